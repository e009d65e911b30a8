// Calls of a call set: an unset call is reported once by name when tested or called, a call
// keeps its name across copies and assignments, and calling it unset answers a default.
#include "core/call_slot.h"

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

namespace {

struct TProbeCalls {
    TNY_call<void(int)> tell{"probe", "tell"};
    TNY_call<int(const QString&)> count{"probe", "count"};
    TNY_call<QString()> name{"probe", "name"};
};

TEST(CallSlot, AnUnsetCallIsReportedOnceByItsNameAndAnswersADefault) {
    QStringList seen;
    set_unset_call_observer([&](const QString& n) { seen << n; });
    TProbeCalls calls;
    EXPECT_FALSE(calls.tell);
    EXPECT_FALSE(calls.tell);
    calls.tell(3);  // skipped, no throw
    EXPECT_EQ(calls.count(QStringLiteral("x")), 0);
    EXPECT_TRUE(calls.name().isEmpty());
    // A copy of the set (as windows take them) does not report a name twice.
    TProbeCalls copy = calls;
    EXPECT_FALSE(copy.count);
    EXPECT_EQ(seen, (QStringList{"probe.tell", "probe.count", "probe.name"}));
    // Testing without a report.
    TProbeCalls other;
    EXPECT_FALSE(other.tell.is_set());
    set_unset_call_observer({});
}

TEST(CallSlot, ASetCallRunsAndAnAssignedCallKeepsItsOwnName) {
    QStringList seen;
    set_unset_call_observer([&](const QString& n) { seen << n; });
    struct TOtherCalls {
        TNY_call<int(const QString&)> size{"other", "size"};
    } other;
    // Names of their own: a name is reported once per process.
    struct TAssignedCalls {
        TNY_call<void(int)> tell{"assigned", "tell"};
        TNY_call<int(const QString&)> count{"assigned", "count"};
    } calls;
    calls.count = [](const QString& s) { return int(s.size()); };
    EXPECT_TRUE(calls.count);
    EXPECT_EQ(calls.count(QStringLiteral("abc")), 3);
    // Taking another set's unset call takes its (empty) function, not its name.
    calls.count = other.size;
    EXPECT_FALSE(calls.count);
    // A std::function hands over as one.
    std::function<void(int)> f;
    int got = 0;
    calls.tell = [&](int v) { got = v; };
    f = calls.tell;
    f(7);
    EXPECT_EQ(got, 7);
    calls.tell = nullptr;
    EXPECT_TRUE(calls.tell == nullptr);
    EXPECT_TRUE(seen.contains(QStringLiteral("assigned.count")));
    EXPECT_FALSE(seen.contains(QStringLiteral("other.size")));
    set_unset_call_observer({});
}

}  // namespace
