// The demo organisation file: the shipped one reads, and a fault anywhere names its entry.
#include "demo_org.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QFile>
#include <QTimeZone>

#include "config/dadi_config.h"
#include "core/process_state.h"
#include "demo_answers.h"
#include "fetch/fetch_jobs.h"
#include "fetch/memo_list_requests.h"
#include "net/rest_auth.h"

namespace {

// Reads the file afresh on every call, so a caller may alter its copy. Only an EXPECT can stand
// here, since gtest's ASSERT needs a function returning void; a file that does not open therefore
// gives empty bytes, and the caller's own check for the text it wants stops the test.
QByteArray shipped() {
    QFile f(NY_DEMO_ORG);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return f.readAll();
}

TEST(DemoOrg, TheShippedFileReads) {
    TDemoOrg org;
    QString error;
    ASSERT_TRUE(read_demo_org(NY_DEMO_ORG, org, error)) << qPrintable(error);
    EXPECT_EQ(org.ports.value("ds"), 12551);
    // person() gives a pointer that is null for an unknown id, so this has to be an ASSERT: the
    // lines below dereference it.
    ASSERT_TRUE(org.person("demo1") && org.person("demo2"));
    EXPECT_EQ(org.person("demo2")->password, "demo2pw");
    EXPECT_FALSE(org.person("demo1")->groups.empty());
    EXPECT_FALSE(org.rooms.empty());
    EXPECT_FALSE(org.memos.empty());
    EXPECT_FALSE(org.rules.empty());

    // Enough people in enough departments that the lists scroll, and a second organisation.
    EXPECT_GE(org.people.size(), 30u);
    EXPECT_GE(org.departments.size(), 8u);
    ASSERT_EQ(org.org_groups.size(), 1u);
    EXPECT_EQ(org.organisation_name("VLAB"), "Velmor Research Lab");
    const TDemoDepartment* lab = org.department("L110");
    ASSERT_TRUE(lab);
    EXPECT_EQ(lab->organisation, "VLAB");
    EXPECT_EQ(org.department("D121")->organisation, "VELMOR");  // the company's by default
    // Class ids are the file places; a child's parent comes first.
    for (const TDemoDepartment& d : org.departments) {
        // Compares addresses, not contents: the lookup must lead back to this very element. That
        // is why the loop takes d by reference; a copy would never match.
        EXPECT_EQ(org.department_of_seq(d.seq), &d);
        if (!d.parent.isEmpty())
            EXPECT_LT(org.department(d.parent)->seq, d.seq) << qPrintable(d.code);
    }
    // Counts places in groups, not distinct people: someone listed in two groups counts twice.
    int buddies = 0;
    for (const TDemoGroup& g : org.person("demo1")->groups) buddies += int(g.members.size());
    EXPECT_GE(buddies, 20);
    // A line's key starts with its time (seconds since 1970, UTC), as the servers make keys:
    // a transcript's period is asked for by keys.
    for (const TDemoRoom& r : org.rooms)
        for (const TDemoLine& l : r.lines) {
            QDateTime sent = QDateTime::fromString(l.date, "yyyyMMddHHmmss");
            // fromString reads the stamp as local time. This keeps the clock reading and calls it
            // UTC; without it the seconds would be off by the machine's own offset. Key
            // 1796635800000101 starts with 1796635800, which is 2026-12-07 09:30:00 UTC.
            sent.setTimeZone(QTimeZone::utc());
            EXPECT_EQ(l.key.left(10).toLongLong(), sent.toSecsSinceEpoch()) << qPrintable(l.key);
        }
}

// Reads the same file twice, once with the demo day set and once without, and compares the two
// entry by entry. The day is state shared by demo_stamp and read_demo_org, so it must be set
// before the first read and cleared before the second.
TEST(DemoOrg, ADemoDayMovesEveryStampSoItsNewestDayIsTheEveOfThatDay) {
    set_demo_day(QDate(2027, 1, 10));  // 2026-12-28 becomes 2027-01-09: twelve days on
    // Only the date part changes: the time, the separators and digits after the seconds stay as
    // they were. Adding days follows the calendar, so 2026-12-21 plus twelve crosses into
    // 2027-01-02.
    const struct {
        const char* stamp;
        const char* moved;
    } cases[] = {
        {"20261228090000", "20270109090000"},
        {"2026120109590000000", "2026121309590000000"},
        {"2026-12-21 09:00:00", "2027-01-02 09:00:00"},
        {"00000000000000", "00000000000000"},  // no day: as it is
        {"NO_URL", "NO_URL"},
        {"20261201", "20261201"},  // no time: no stamp
    };
    for (const auto& c : cases) EXPECT_EQ(demo_stamp(c.stamp), c.moved) << c.stamp;
    TDemoOrg org;
    QString error;
    ASSERT_TRUE(read_demo_org(NY_DEMO_ORG, org, error)) << qPrintable(error);
    // A null date turns the shift off again, for the plain read below and for the tests that run
    // after this one.
    set_demo_day({});
    TDemoOrg plain;
    ASSERT_TRUE(read_demo_org(NY_DEMO_ORG, plain, error)) << qPrintable(error);
    EXPECT_EQ(demo_stamp("20261228090000"), "20261228090000");
    // The rooms' lines and the memos moved alike, the memos' keys not.
    ASSERT_EQ(org.memos.size(), plain.memos.size());
    // The size check above makes the shared index valid in both lists. A memo's key is a fixed
    // name such as MEMO_DEMO_WELCOME and tells no time, so it must stay the same while the date
    // moves.
    for (size_t i = 0; i < org.memos.size(); ++i) {
        EXPECT_EQ(org.memos[i].key, plain.memos[i].key);
        EXPECT_EQ(org.memos[i].date, QDateTime::fromString(plain.memos[i].date, "yyyyMMddHHmmss")
                                         .addDays(12)
                                         .toString("yyyyMMddHHmmss"));
    }
    // Counts the lines compared, so that the check after the loops fails if the rooms held none
    // and nothing was tested.
    int lines = 0;
    for (size_t r = 0; r < org.rooms.size(); ++r)
        for (size_t i = 0; i < org.rooms[r].lines.size(); ++i, ++lines) {
            EXPECT_EQ(org.rooms[r].lines[i].date.left(8),
                      QDate::fromString(plain.rooms[r].lines[i].date.left(8), "yyyyMMdd")
                          .addDays(12)
                          .toString("yyyyMMdd"));
            // A line's key tells its time: it moves with the date.
            const QString& key = org.rooms[r].lines[i].key;
            const QString& was = plain.rooms[r].lines[i].key;
            // Twelve days are 12 * 86400 = 1036800 seconds, so 1796635800 becomes 1797672600. The
            // digits after the first ten tell lines apart and stay: 000101 in that key.
            EXPECT_EQ(key.left(10).toLongLong(), was.left(10).toLongLong() + 12 * 86400);
            EXPECT_EQ(key.mid(10), was.mid(10));
        }
    EXPECT_GT(lines, 0);
}

// Each case breaks the shipped text in one place and expects the exact message. Indexes in the
// messages count from zero, so people[1] is the second person. The "rooms" case has two faults, a
// number for the list and a key "x", and expects the unknown key to be the one reported.
TEST(DemoOrg, AFaultNamesTheEntry) {
    const struct {
        const char *from, *to, *message;
    } cases[] = {
        {R"("password": "demo2pw", )", "", R"(people[1] (demo2): missing field "password")"},
        {R"("id": "demo3", )", R"("id": "demo3", "colour": "red", )",
         R"(people[2] (demo3): unknown key "colour")"},
        {R"("members": ["demo4"])", R"("members": ["demo9"])",
         R"(people (demo1) group G2: unknown person "demo9")"},
        {R"("department": "D120")", R"("department": "D999")",
         R"(people[3] (demo4): unknown department "D999")"},
        {R"("demo4pw", "picture": true)", R"("demo4pw", "picture": 1)",
         R"(people[3] (demo4): a picture that is not true or false)"},
        {R"("ds": 12551)", R"("ds": "x")", R"(ports: "ds" is not a port number)"},
        {R"("date": "20261201090000")", R"("date": "2026-12-01")",
         R"(memos[0] (MEMO_DEMO_WELCOME): date "2026-12-01" is not yyyymmddhhnnss)"},
        {R"("id": "demo4")", R"("id": "demo3")", R"(people[3] (demo3): "demo3" is given twice)"},
        {R"("rooms": [)", R"("rooms": 5, "x": [)", R"(the file: unknown key "x")"},
        {R"("parent": "L100", "organisation": "VLAB"},)", R"("parent": "L100"},)",
         R"(departments[9] (L110): parent "L100" lies in another organisation)"},
        {R"("parent": "", "organisation": "VLAB")", R"("parent": "", "organisation": "VX")",
         R"(departments[8] (L100): unknown organisation "VX")"},
        {R"({"code": "D121", "name": "Platform team", "parent": "D120"})",
         R"({"code": "D121", "name": "Platform team", "parent": "D122"})",
         R"(departments[3] (D121): unknown parent "D122" (parents come first))"},
        {R"([{"code": "VLAB", )", R"([{"code": "VELMOR", )",
         R"(organisation_groups[0] (VELMOR): "VELMOR" is given twice)"},
        {R"("from": "demo2", "type": "U")", R"("from": "demo4", "type": "U")",
         R"(lines[1] (1796636700000102): "demo4" is no member of the room)"},
        {R"("reactions": {"demo1": "like", )", R"("reactions": {"demo4": "like", )",
         R"(lines[0] (1796635800000101): "demo4" is no member of the room)"},
        {R"("reactions": {"demo1": "like", )", R"("reactions": {"demo1": "wink", )",
         R"(lines[0] (1796635800000101): reaction of "demo1" is none of )"
         R"(like,love,angry,cry,amaze,smile,curious,check)"},
        {R"("voters": ["demo1"]})", R"("voters": ["demo4"]})",
         R"(choices[1] (Pizza place): "demo4" is no member of the room)"},
        {R"("voters": ["demo1"]})", R"("voters": ["demo2"]})",
         R"(choices[1] (Pizza place): "demo2" chose twice)"},
        {R"("parent": "AGILE_DEMO_LAUNCH")", R"("parent": "AGILE_DEMO_LAUNCH_PRESS")",
         R"(rooms[3] (AGILE_DEMO_LAUNCH_DESIGN): parent "AGILE_DEMO_LAUNCH_PRESS" is no earlier)"
         R"( board room)"},
        {R"("survey": true})", R"("survey": "yes"})",
         R"(memos[3] (MEMO_DEMO_POLL_OPEN): "survey" is no true or false)"},
        {R"("survey": true})", R"("survey": true, "survey_reply": {}})",
         R"(memos[3] (MEMO_DEMO_POLL_OPEN): "survey" with a "survey_reply" of its own)"},
    };
    for (const auto& c : cases) {
        QByteArray text = shipped();
        // Stops the test when the shipped file no longer holds the text to break. Otherwise
        // indexOf would give -1 and the case would not test its fault.
        ASSERT_TRUE(text.contains(c.from)) << c.from;
        // Replaces the first occurrence only. A snippet that stands several times in the file
        // breaks its earliest entry, and the index in the expected message depends on that.
        text.replace(text.indexOf(c.from), qstrlen(c.from), c.to);
        TDemoOrg org;
        QString error;
        EXPECT_FALSE(parse_demo_org(text, org, error)) << c.message;
        // As std::string a mismatch prints as readable text in gtest's output.
        EXPECT_EQ(error.toStdString(), c.message);
    }
    TDemoOrg org;
    QString error;
    // Text cut short fails in the JSON parser, before any entry is looked at. Only the start of
    // the message is compared, as the byte position follows it.
    EXPECT_FALSE(parse_demo_org("{\"people\": [", org, error));
    EXPECT_TRUE(error.startsWith("not JSON at byte")) << qPrintable(error);
    // Valid JSON with an array at the top is refused too. The same error string is used again, so
    // the exact match also shows that the old message is replaced, not added to.
    EXPECT_FALSE(parse_demo_org("[1]", org, error));
    EXPECT_EQ(error, "the file: is not an object");
}

}  // namespace

namespace {

// The memo boxes of the demo as the client's own fetch jobs ask them.
TEST(DemoFetch, EachUserGetsHisOwnMemoBoxes) {
    TDemoOrg org;
    QString error;
    ASSERT_TRUE(read_demo_org(NY_DEMO_ORG, org, error)) << qPrintable(error);
    TFetchPeer peer(demo_fetch_options(org, 0));
    // A copy, not a reference: the configuration is shared by the whole process, and the last line
    // of the test puts this copy back.
    const TNY_dadi_config saved = *config();
    update_config([&](TNY_dadi_config& c) {
        c.Env_fetch_ip = QStringLiteral("127.0.0.1");
        c.Env_fetch_port = peer.port();
    });
    install_memo_list_requests();
    // Runs one fetch job as the given user and returns its row count. The user id and the digest
    // are process state, set again on each call before Execute, so the calls may change users in
    // any order. A new job object each time keeps one query's rows out of the next count.
    const auto rows = [&](int command, const QString& user, const QStringList& params) {
        TNY_net_options o;
        // No wait between retries, so a failing job does not slow the test.
        o.retry_pause_ms = 0;
        TNY_fetch_packet_object f(nullptr, o);
        f.command = command;
        set_own_user_id(user);
        set_login_digest(get_sha256_text(user, 1, true));
        f.set_user_id(user);
        f.sqlParams = params;
        // An EXPECT, because the lambda returns a value. It also tells an empty box from a failed
        // job: a count of 0 passes only if Execute succeeded.
        EXPECT_TRUE(f.Execute()) << command;
        return f.DataRowCount;
    };
    // The same parameters go with every call, so the counts below differ only by command and user.
    const QStringList first_page{"99999999999999999", "", ""};
    // The welcome memo and the team lunch survey, to demo1 and demo2 (and more).
    EXPECT_EQ(rows(25803, "demo1", first_page), 2);
    EXPECT_EQ(rows(25803, "demo4", first_page), 0);
    EXPECT_EQ(rows(25805, "demo3", first_page), 2);  // both sent by demo3
    EXPECT_EQ(rows(25805, "demo1", first_page), 1);  // demo1's survey memo
    EXPECT_EQ(rows(25805, "demo4", first_page), 0);
    // Clears the login state and restores the configuration, so later tests in this process do not
    // run as demo4 or ask this test's peer, which ends with the test.
    set_login_digest({});
    set_own_user_id({});
    update_config([&](TNY_dadi_config& c) { c = saved; });
}

}  // namespace
