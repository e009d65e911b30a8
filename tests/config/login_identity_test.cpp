// The login id and its domain, the saved id and password (settings file and registry stand-in
// in a temporary folder), the login flags and the login programs.
#include "config/login_identity.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "config/dadi_config.h"
#include "config/ini_file.h"
#include "core/cipher_hash.h"
#include "core/process_state.h"
#include "core/shell_helpers.h"
#include "core/shell_registry.h"
#include "platform/event_wait.h"
#include "platform/registry.h"

namespace {

TNY_dadi_config domain_config(int position, const QString& sep = QStringLiteral("@")) {
    TNY_dadi_config c;
    c.Env_domain_position = position;
    c.Env_domain_sep = sep;
    return c;
}

TEST(LoginIdentity, DomainPartsByPosition) {
    struct Case {
        int position;
        QString sep, id, domain, bare;
    } cases[] = {
        {1, "@", "corp@kim", "corp", "kim"},
        {1, "@", "kim", "", ""},  // position 1 without a separator: no bare id
        {0, "@", "kim@corp", "corp", "kim"},
        {0, "@", "kim", "", "kim"},
        {0, "", "kim@corp", "corp", "kim"},  // an empty separator setting means "@"
        {1, "\\", "corp\\kim", "corp", "kim"},
    };
    for (const Case& t : cases) {
        const TNY_dadi_config c = domain_config(t.position, t.sep);
        EXPECT_EQ(get_user_domain(c, t.id), t.domain) << t.id.toStdString();
        EXPECT_EQ(make_domain_user_id(c, t.id, false), t.bare) << t.id.toStdString();
    }
    TNY_dadi_config keys = domain_config(1);
    keys.FC_domain_key_items = QStringList{"K1"};
    EXPECT_EQ(make_domain_user_id(keys, "kim", false), "kim");
    EXPECT_EQ(make_domain_user_id(keys, "corp@kim", false), "kim");
    // keep holds the domain only where the server ids carry another separator.
    EXPECT_EQ(make_domain_user_id(keys, "corp@kim", true), "corp@kim");
    keys.Env_user_domain_sep = "@";
    EXPECT_EQ(make_domain_user_id(keys, "corp@kim", true), "kim");

    EXPECT_EQ(get_domain_sep(domain_config(0, "")), "@");
    EXPECT_EQ(get_domain_sep_char(domain_config(0, "#!")), QChar(u'#'));
}

TEST(LoginIdentity, SetLoginUserIdFillsTheLoginTexts) {
    TNY_dadi_config c = domain_config(0);
    c.Env_no_domain_user_id_search = true;
    QString login;
    set_login_user_id(c, "kim@corp", false, false, login);
    EXPECT_EQ(own_user_id(), "kim@corp");
    EXPECT_EQ(own_bare_user_id(), "kim");
    EXPECT_EQ(search_user_id(), "kim%");
    EXPECT_EQ(login, "kim@corp");  // the login id keeps its domain unless asked

    c.Env_userid_text_use = true;
    c.Env_domain_use = true;
    set_login_user_id(c, "kim@corp", false, true, login, "X_");
    EXPECT_EQ(login, "kim");
    EXPECT_EQ(own_user_id(), "X_kim@corp");

    TNY_dadi_config front = domain_config(1);
    front.Env_no_domain_user_id_search = true;
    set_login_user_id(front, "corp@lee", false, false, login);
    EXPECT_EQ(search_user_id(), "%lee");
    front.Env_no_domain_user_id_search = false;
    set_login_user_id(front, "corp@lee", false, false, login);
    EXPECT_EQ(search_user_id(), "corp@lee");

    // "Save id" shown and unticked, no automatic login: a clearing call forgets everything.
    front.Env_save_user_id_show = true;
    set_login_user_id(front, "corp@lee", true, false, login);
    EXPECT_TRUE(own_user_id().isEmpty() && own_bare_user_id().isEmpty() &&
                search_user_id().isEmpty() && login.isEmpty());
    front.Env_autologin = true;
    set_login_user_id(front, "corp@lee", true, false, login);
    EXPECT_EQ(own_user_id(), "corp@lee");
    set_own_user_id({});
}

TEST(LoginIdentity, AuthMethodVisibilityAndSwitches) {
    TNY_dadi_config c;
    c.Env_cert_user_method = "LDAP";
    EXPECT_EQ(get_auth_method(c, 3), "LDAP");
    c.FC_domain_auth_kind = QStringList{"AD", "DB"};
    EXPECT_EQ(get_auth_method(c, 1), "DB");
    EXPECT_EQ(get_auth_method(c, -1), "");
    EXPECT_EQ(get_auth_method(c, 2), "");
    c.Env_local_certify = true;
    EXPECT_EQ(get_auth_method(c, 0), "LOCAL");

    EXPECT_FALSE(get_domain_visible(c));
    c.FC_domain_items = QStringList{"corp"};
    EXPECT_TRUE(get_domain_visible(c));
    c.Env_no_login_screen = true;
    EXPECT_FALSE(get_domain_visible(c));

    EXPECT_FALSE(get_change_password(c));
    c.Env_member_chg_pass = true;
    EXPECT_TRUE(get_change_password(c));

    c.Env_use_self_user_empno = true;
    set_own_empno({});
    EXPECT_TRUE(use_self_user_empno(c, false));
    EXPECT_FALSE(use_self_user_empno(c, true));
    set_own_empno("E1");
    EXPECT_TRUE(use_self_user_empno(c, true));
    set_own_empno({});
}

struct SavedCredentials : ::testing::Test {
    QTemporaryDir dir;
    QString ini_path, reg_path;
    void SetUp() override {
        ini_path = dir.filePath("nyx_config.ini");
        reg_path = dir.filePath("registry.ini");
        set_registry_file(TRegRoot::current_user, reg_path);
    }
    void TearDown() override {
        set_registry_file(TRegRoot::current_user, {});
        set_own_user_id({});
        set_own_user_pass({});
    }
    const TRegValue* saved_value(TRegKey& key, const QString& name) {
        bool found = false;
        registry_read_key(TRegRoot::current_user, saved_password_key(), &key, &found);
        return found ? key.find(name) : nullptr;
    }
};

TEST_F(SavedCredentials, PasswordIsEncipheredAndClearedToAnEmptyValue) {
    TNY_dadi_config c(ini_path);
    c.Env_builtin_aes_key = "0123456789abcdef0123456789ABCDEF";
    set_own_user_id("Kim");
    set_own_user_pass(QStringLiteral("p@ss 워드"));
    save_user_info(c);

    TNY_ini_file ini;
    ASSERT_EQ(ini.load(ini_path), TNY_ini_file::Status::ok);
    EXPECT_EQ(des_decrypt_text(ini.read_string("system", "userid")), "Kim");

    TRegKey key;
    const TRegValue* v = saved_value(key, "Kim");
    ASSERT_TRUE(v);
    EXPECT_FALSE(v->text.contains("p@ss"));
    EXPECT_EQ(v->text, aes_cbc_encrypt_text(c.Env_builtin_aes_key.toUtf8(), own_user_pass()));
    EXPECT_EQ(read_saved_user_pass(c, "Kim"), QStringLiteral("p@ss 워드"));
    // Under another key the value does not decipher: the box stays empty.
    TNY_dadi_config other = c;
    other.Env_builtin_aes_key = "ffffffffffffffffffffffffffffffff";
    EXPECT_EQ(read_saved_user_pass(other, "Kim"), "");
    EXPECT_EQ(read_saved_user_pass(c, "Nobody"), "");
    struct stat st {};
    ASSERT_EQ(::stat(reg_path.toLocal8Bit().constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    QFile raw(reg_path);
    ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
    EXPECT_FALSE(raw.readAll().contains("p@ss"));

    // With the check box rule on, what the user did not keep is removed; the value stays.
    c.Env_change_login_checkbox = true;
    c.Env_save_user_id = true;
    c.Env_save_user_pass = false;
    save_user_info(c);
    ASSERT_EQ(ini.load(ini_path), TNY_ini_file::Status::ok);
    EXPECT_EQ(des_decrypt_text(ini.read_string("system", "userid")), "Kim");
    TRegKey key2;
    v = saved_value(key2, "Kim");
    ASSERT_TRUE(v);
    EXPECT_EQ(v->text, "");

    c.Env_save_user_id = false;
    check_user_info(c);
    ASSERT_EQ(ini.load(ini_path), TNY_ini_file::Status::ok);
    EXPECT_TRUE(ini.has_key("system", "userid"));
    EXPECT_EQ(ini.read_string("system", "userid", "x"), "");
}

TEST_F(SavedCredentials, LoginFlagsAreWrittenAtOnce) {
    TNY_dadi_config c(ini_path);
    save_auto_login(c, true);
    login_check(c, true);
    save_offline_login(c, true);
    EXPECT_TRUE(c.Env_autologin && c.Env_login_check && c.Env_use_offline_login);
    c.Env_save_user_id = true;
    c.Env_save_user_pass = true;
    c.Env_save_user_pass_show = true;  // the id check box is not shown: not written
    save_login_info(c);
    TNY_ini_file ini;
    ASSERT_EQ(ini.load(ini_path), TNY_ini_file::Status::ok);
    EXPECT_EQ(ini.read_string("general", "autologin"), "1");
    EXPECT_EQ(ini.read_string("general", "login_check"), "1");
    EXPECT_EQ(ini.read_string("system", "use_offline_login"), "1");
    EXPECT_EQ(ini.read_string("general", "save_user_pass"), "1");
    EXPECT_FALSE(ini.has_key("general", "save_user_id"));
    save_auto_login(c, false);
    ASSERT_EQ(ini.load(ini_path), TNY_ini_file::Status::ok);
    EXPECT_EQ(ini.read_string("general", "autologin"), "0");
}

struct Started {
    QString program;
    QStringList arguments;
    bool as_admin = false;
};

struct LoginPrograms : ::testing::Test {
    QTemporaryDir dir;
    QList<Started> started;
    void SetUp() override {
        set_login_program_starter([this](const QString& p, const QStringList& a, bool admin) {
            started.push_back({p, a, admin});
            return true;
        });
        set_own_user_id("Kim");
        set_own_user_pass("s3cr et\"x");
    }
    void TearDown() override {
        set_login_program_starter({});
        set_own_user_id({});
        set_own_user_pass({});
    }
    QString make_file(const QString& name) {
        const QString path = dir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        return path;
    }
};

TEST_F(LoginPrograms, RunFillsThePlaceholdersPerArgument) {
    const QString app = make_file("LoginApp.sh");
    TNY_dadi_config c;
    c.FC_login_programs = QStringList{
        "  " + app + "\rGUBUN=run,PROGRAM_OPT=/u (%USER_ID%) -p (%user_pass%),RUN_ADMIN=true ",
        dir.filePath("missing.sh") + "\rGUBUN=RUN,PROGRAM_OPT=/x",
        app + "\rGUBUN=OTHER,PROGRAM_OPT=/y",
        app + "\rGUBUN=RUN",
    };
    run_login_programs(c);
    ASSERT_EQ(started.size(), 2);
    EXPECT_EQ(started[0].program, app);  // the path keeps its case
    EXPECT_EQ(started[0].arguments, QStringList({",/U", "Kim", "-P", "s3cr et\"x"}));
    EXPECT_TRUE(started[0].as_admin);
    EXPECT_EQ(started[1].arguments, QStringList({","}));
    EXPECT_FALSE(started[1].as_admin);
}

TEST_F(LoginPrograms, CheckStopsTheListWhileTheProgramRuns) {
    const QString app = make_file("later.sh");
    QProcess sleeper;
    sleeper.start("sleep", {"30"});
    ASSERT_TRUE(sleeper.waitForStarted());
    TNY_dadi_config c;
    c.FC_login_programs =
        QStringList{"/nonexistent/ny_no_such_prog_x\rGUBUN=CHECK", app + "\rGUBUN=RUN",
                    "/usr/bin/sleep\rGUBUN=CHECK", app + "\rGUBUN=RUN,PROGRAM_OPT=/after"};
    run_login_programs(c);
    ASSERT_EQ(started.size(), 1);
    EXPECT_EQ(started[0].arguments, QStringList({","}));
    sleeper.kill();
    sleeper.waitForFinished();
}

TEST_F(LoginPrograms, KillEndsProcessesOfThatName) {
    const QString probe = dir.filePath("ny_login_kill_probe");
    ASSERT_TRUE(QFile::copy("/usr/bin/sleep", probe));
    QFile::setPermissions(probe, QFile::ReadOwner | QFile::ExeOwner);
    QProcess victim;
    victim.start(probe, {"30"});
    ASSERT_TRUE(victim.waitForStarted());
    TNY_dadi_config c;
    c.FC_login_programs = QStringList{"ny_login_kill_probe\rGUBUN=KILL"};
    run_login_programs(c);
    EXPECT_TRUE(victim.waitForFinished(3000));
}

TEST_F(LoginPrograms, DefaultStarterPassesEveryArgumentWhole) {
    set_login_program_starter({});
    // No elevator: the administrator start falls back to a plain one with the same arguments.
    set_shell_programs("xdg-open", dir.filePath("no-elevator"));
    const QString out = dir.filePath("args.txt");
    const QString script = dir.filePath("record.sh");
    {
        QFile f(script);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(
            QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$@\" > \"%1.tmp\"; mv \"%1.tmp\" \"%1\"\n")
                .arg(out)
                .toUtf8());
    }
    QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    for (const bool admin : {false, true}) {
        QFile::remove(out);
        TNY_dadi_config c;
        c.FC_login_programs = QStringList{script + "\rGUBUN=RUN,PROGRAM_OPT=-p (%USER_PASS%)" +
                                          (admin ? ",RUN_ADMIN=TRUE" : "")};
        run_login_programs(c);
        delay_until(5000, out, [](const QString& p) { return QFile::exists(p); });
        ASSERT_TRUE(QFile::exists(out)) << admin;
        QFile f(out);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(QString::fromUtf8(f.readAll()), ",-P\ns3cr et\"x\n") << admin;
    }
    set_shell_programs("xdg-open", "pkexec");
}

}  // namespace
