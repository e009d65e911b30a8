// Typed registry values over a registry file in a temporary folder, and the log lines of
// damaged files.
#include "core/shell_registry.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <mutex>

#include "core/log_thread.h"

namespace {

class ShellRegistry : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        path = dir.path() + "/Tandrel/registry.ini";
        set_registry_file(TRegRoot::current_user, path);
        PL_create_log(dir.path() + "/log/", {}, [this](TNY_dadi_log_thread& log) {
            log.Memo = [this](const QString& line) {
                std::lock_guard<std::mutex> guard(lock);
                lines << line;
            };
        });
    }
    void TearDown() override {
        stop_log();
        set_registry_file(TRegRoot::current_user, {});
    }
    QStringList log_lines() {
        if (auto log = current_log()) log->wait_idle(2000);
        std::lock_guard<std::mutex> guard(lock);
        return lines;
    }
    void put_raw(const QString& name, const TRegValue& v) {
        ASSERT_EQ(registry_update_key(TRegRoot::current_user, key,
                                      [&](TRegKey& k) {
                                          k.set(name, v);
                                          return true;
                                      }),
                  TRegStatus::ok);
    }
    const TRegValue* raw(const QString& name) {
        bool found = false;
        registry_read_key(TRegRoot::current_user, key, &stored, &found);
        return found ? stored.find(name) : nullptr;
    }
    void write_file(const QByteArray& bytes) {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    QTemporaryDir dir;
    QString path;
    const QString key = QString::fromUtf16(kTandrelRegKey) + "someone";
    TRegKey stored;
    std::mutex lock;
    QStringList lines;
};

TEST_F(ShellRegistry, ReadGivesTextIntegerOrEmptyByType) {
    put_raw("s", TRegValue::from_text("text"));
    put_raw("x", {TRegType::expand_sz, "%HOME%", 0, {}});
    put_raw("d", TRegValue::from_int(-3));
    put_raw("q", {TRegType::qword, {}, 1LL << 33, {}});
    put_raw("b", {TRegType::binary, {}, 0, "\x01\x02"});
    const struct {
        const char* name;
        QVariant want;
    } cases[] = {
        {"s", QString("text")},      {"X", QString("%HOME%")}, {"d", -3},
        {"q", qlonglong(1LL << 33)}, {"b", QString()},         {"missing", QString()},
    };
    for (const auto& c : cases) {
        const QVariant got = reg_get_value(TRegRoot::current_user, key, c.name, false);
        EXPECT_EQ(got, c.want) << c.name;
        EXPECT_EQ(got.typeId(), c.want.typeId()) << c.name;
    }
    EXPECT_TRUE(log_lines().isEmpty());
}

TEST_F(ShellRegistry, MissingKeyIsCreatedOnlyWhenAsked) {
    EXPECT_EQ(reg_get_value(TRegRoot::current_user, "New\\Key", "v", false), QVariant(QString()));
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_EQ(reg_get_value(TRegRoot::current_user, "New\\Key", "v", true), QVariant(QString()));
    bool found = false;
    TRegKey k;
    EXPECT_EQ(registry_read_key(TRegRoot::current_user, "new\\key", &k, &found), TRegStatus::ok);
    EXPECT_TRUE(found);
}

TEST_F(ShellRegistry, WriteKeepsTheStoredType) {
    EXPECT_TRUE(reg_set_value(TRegRoot::current_user, key, "new", 42));
    EXPECT_EQ(raw("new")->type, TRegType::sz);  // a new value is text
    EXPECT_EQ(raw("new")->text, "42");

    put_raw("count", TRegValue::from_int(1));
    EXPECT_TRUE(reg_set_value(TRegRoot::current_user, key, "COUNT", "17"));
    EXPECT_EQ(raw("count")->type, TRegType::dword);
    EXPECT_EQ(raw("count")->number, 17);
    // Text that is no number is refused rather than stored as 0.
    EXPECT_FALSE(reg_set_value(TRegRoot::current_user, key, "count", "seventeen"));
    EXPECT_EQ(raw("count")->number, 17);
    EXPECT_EQ(log_lines().filter("not a number").size(), 1);

    put_raw("path", {TRegType::expand_sz, "%A%", 0, {}});
    EXPECT_TRUE(reg_set_value(TRegRoot::current_user, key, "path", "%B%"));
    EXPECT_EQ(raw("path")->type, TRegType::expand_sz);
    EXPECT_EQ(raw("path")->text, "%B%");

    put_raw("blob", {TRegType::binary, {}, 0, "\x07"});
    EXPECT_TRUE(reg_set_value(TRegRoot::current_user, key, "blob", "text"));
    EXPECT_EQ(raw("blob")->type, TRegType::binary);
    EXPECT_EQ(raw("blob")->bytes, QByteArray("\x07"));
}

TEST_F(ShellRegistry, DamagedFileGivesDefaultsAndOneLogLine) {
    write_file("this is not a registry file\n");
    EXPECT_EQ(reg_get_value(TRegRoot::current_user, key, "v", false), QVariant(QString()));
    QStringList got = log_lines();
    ASSERT_EQ(got.size(), 1);
    EXPECT_TRUE(got[0].contains("[reg_get_value]registry file is corrupt"));
    // A write starts a fresh file and keeps the damaged one aside.
    EXPECT_TRUE(reg_set_value(TRegRoot::current_user, key, "v", "x"));
    EXPECT_TRUE(QFile::exists(path + ".bad"));
    EXPECT_EQ(reg_get_value(TRegRoot::current_user, key, "v", false), QVariant(QString("x")));

    // Unreadable: nothing is written over it and the write says so.
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_TRUE(QDir().mkpath(path));
    EXPECT_FALSE(reg_set_value(TRegRoot::current_user, key, "v", "y"));
    EXPECT_EQ(log_lines().filter("cannot be read").size(), 1);
}

TEST_F(ShellRegistry, ScriptDebuggerValueLandsUnderTheBrowserKey) {
    set_ie_script_debugger("yes");
    EXPECT_EQ(reg_get_value(TRegRoot::current_user, "Software\\Microsoft\\Internet Explorer\\Main",
                            "DisableScriptDebuggerIE", false),
              QVariant(QString("yes")));
}

}  // namespace
