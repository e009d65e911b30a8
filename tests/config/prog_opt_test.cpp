// The program options: the two default sets, the key rules, damaged files, the security
// section and what the options decide about folders.
#include "config/prog_opt.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <mutex>

#include "config/dadi_config.h"
#include "core/folders.h"
#include "core/log_thread.h"

namespace {

class ProgOpt : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(QDir(dir.path()).mkpath("prog"));
        ASSERT_TRUE(QDir(dir.path()).mkpath("docs"));
        set_program_path_override(dir.filePath("prog/Tandrel6"));
        set_shell_folder_override(TShellFolder::documents, dir.filePath("docs"));
        set_shell_folder_override(TShellFolder::downloads, dir.filePath("dl"));
        PL_create_log(dir.filePath("log/"), {}, [this](TNY_dadi_log_thread& log) {
            log.Memo = [this](const QString& line) {
                std::lock_guard<std::mutex> guard(lock);
                lines << line;
            };
        });
    }
    void TearDown() override {
        stop_log();
        set_program_path_override({});
        set_shell_folder_override(TShellFolder::documents, {});
        set_shell_folder_override(TShellFolder::downloads, {});
        set_folder_options({});
    }
    QString opt_path() const { return dir.filePath("prog/nyx_prog.opt"); }
    void write_opt(const QByteArray& bytes) {
        QFile f(opt_path());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
    QStringList log_lines() {
        if (auto log = current_log()) log->wait_idle(2000);
        std::lock_guard<std::mutex> guard(lock);
        return lines;
    }

    QTemporaryDir dir;
    std::mutex lock;
    QStringList lines;
};

struct Defaults {
    bool message_cache, save_message, left_menu_hidden, server_delete, cs_hint_off, prog_document;
};

void expect_defaults(const TNY_dadi_prog_opt& o, const Defaults& d) {
    EXPECT_EQ(o.opt_use_message_cache, d.message_cache);
    EXPECT_EQ(o.opt_save_message_data, d.save_message);
    EXPECT_EQ(o.opt_no_visible_left_menu, d.left_menu_hidden);
    EXPECT_EQ(o.opt_delete_server_message_term, d.server_delete);
    EXPECT_EQ(o.opt_no_use_cs_hint, d.cs_hint_off);
    EXPECT_EQ(o.opt_use_prog_document, d.prog_document);
    for (bool off :
         {o.opt_use_prog_download_document, o.opt_use_default_download, o.opt_use_prog_home_db,
          o.opt_use_mssql, o.opt_use_oracle, o.opt_is_out_user, o.opt_use_nat, o.opt_use_remote,
          o.opt_auto_hangule_mode, o.opt_no_visible_top_contacts, o.opt_no_alram})
        EXPECT_FALSE(off);
    EXPECT_EQ(o.opt_picture_width, 0);
    EXPECT_TRUE(o.opt_cs_chg_login_url.isEmpty() && o.opt_rs_kind.isEmpty());
    EXPECT_EQ(o.server_db_kind(), 1);
}

const Defaults kNoFile{true, false, false, false, false, true};
const Defaults kEmptyFile{false, true, true, true, true, true};

TEST_F(ProgOpt, NoFileKeepsTheInitialValuesAndTheProgramFolder) {
    const TNY_dadi_prog_opt& o = create_prog_opt();
    EXPECT_EQ(o.FFilename, opt_path());
    EXPECT_TRUE(o.FNoFile);
    expect_defaults(o, kNoFile);
    // use_prog_document is on by default, but without a file it is not honoured.
    EXPECT_EQ(get_program_data_dir(true), dir.filePath("prog/"));
    EXPECT_EQ(&prog_opt(), &o);
}

TEST_F(ProgOpt, EmptyFileTakesTheReadDefaults) {
    write_opt("");
    const TNY_dadi_prog_opt& o = create_prog_opt();
    EXPECT_FALSE(o.FNoFile);
    expect_defaults(o, kEmptyFile);
    EXPECT_EQ(get_program_data_dir(true), dir.filePath("docs/"));
    EXPECT_TRUE(log_lines().isEmpty());
}

TEST_F(ProgOpt, ReadsEveryKeyOfTheOptionSection) {
    write_opt(
        "[OPTION]\r\nuse_prog_download_document=1\r\nuse_default_download=1\r\n"
        "picture_width=120\r\npicture_height=-5\r\nuse_prog_document=0\r\nuse_prog_home_db=1\r\n"
        "use_oracle=1\r\nUSE_MSSQL = 1\r\nno_visible_top_contacts=1\r\nuse_message_cache=1\r\n"
        "save_message_data=0\r\nno_use_cs_hint=0\r\nis_out_user=1\r\nuse_nat=1\r\nuse_remote=1\r\n"
        "auto_hangule_mode=1\r\nno_visible_left_menu=0\r\nno_alram=1\r\n"
        "cs_chg_login_url = \"https://x/chg?a=1\"\r\ncs_chg_login_url_opt=o1\r\n"
        "cs_retry_login_url=r\r\ncs_retry_login_url_opt=ro\r\nrs_kind=K1\r\n"
        "delete_server_message_term=0\r\n[elsewhere]\r\nuse_nat=0\r\n");
    const TNY_dadi_prog_opt& o = create_prog_opt(opt_path());
    for (bool on : {o.opt_use_prog_download_document, o.opt_use_default_download,
                    o.opt_use_prog_home_db, o.opt_use_oracle, o.opt_use_mssql,
                    o.opt_no_visible_top_contacts, o.opt_use_message_cache, o.opt_is_out_user,
                    o.opt_use_nat, o.opt_use_remote, o.opt_auto_hangule_mode, o.opt_no_alram})
        EXPECT_TRUE(on);
    for (bool off : {o.opt_use_prog_document, o.opt_save_message_data, o.opt_no_use_cs_hint,
                     o.opt_no_visible_left_menu, o.opt_delete_server_message_term})
        EXPECT_FALSE(off);
    EXPECT_EQ(o.opt_picture_width, 120);
    EXPECT_EQ(o.opt_picture_height, -5);
    EXPECT_EQ(o.opt_cs_chg_login_url, "https://x/chg?a=1");
    EXPECT_EQ(o.opt_cs_chg_login_url_opt, "o1");
    EXPECT_EQ(o.opt_cs_retry_login_url, "r");
    EXPECT_EQ(o.opt_cs_retry_login_url_opt, "ro");
    EXPECT_EQ(o.opt_rs_kind, "K1");
    EXPECT_TRUE(folder_options().use_prog_home_db);
    EXPECT_FALSE(folder_options().use_prog_document);
}

TEST_F(ProgOpt, DatabaseKindAndPictureSize) {
    struct Case {
        const char* text;
        int kind;
    } kinds[] = {{"", 1},
                 {"use_mssql=1", 2},
                 {"use_oracle=1", 4},
                 {"use_oracle=1\nuse_mssql=1", 4},
                 {"use_mssql=yes", 1}};
    for (const Case& c : kinds) {
        write_opt(QByteArray("[option]\n") + c.text + "\n");
        EXPECT_EQ(create_prog_opt(opt_path()).server_db_kind(), c.kind) << c.text;
    }
    for (const char* width : {"0", "-5"}) {
        write_opt(QByteArray("[option]\npicture_width=") + width + "\n");
        const TNY_dadi_prog_opt& o = create_prog_opt(opt_path());
        EXPECT_EQ(o.picture_width_or_default(), 100) << width;
        EXPECT_EQ(o.picture_height_or_default(false), 100);
        EXPECT_EQ(o.picture_height_or_default(true), 112);  // 100 / 6 first, then * 7
    }
    write_opt("[option]\npicture_width=80\npicture_height=90\n");
    EXPECT_EQ(create_prog_opt(opt_path()).picture_width_or_default(), 80);
    EXPECT_EQ(create_prog_opt(opt_path()).picture_height_or_default(true), 90);
}

TEST_F(ProgOpt, DamagedOrUnreadableFilesGiveTheReadDefaultsAndOneLogLine) {
    ASSERT_TRUE(QDir(dir.path()).mkdir("prog/nyx_prog.opt"));  // exists, cannot be read
    const TNY_dadi_prog_opt& o = create_prog_opt(opt_path());
    EXPECT_FALSE(o.FNoFile);
    expect_defaults(o, kEmptyFile);
    EXPECT_EQ(log_lines().filter("[prog_opt]").size(), 1);
    ASSERT_TRUE(QDir(dir.path()).rmdir("prog/nyx_prog.opt"));

    QByteArray junk("[option]\nuse_oracle=1\n");
    junk.append('\0');
    for (int i = 0; i < 2000; ++i) junk += char((i * 37 + 11) % 256);
    write_opt(junk);
    const TNY_dadi_prog_opt& damaged = create_prog_opt(opt_path());
    EXPECT_TRUE(damaged.opt_use_oracle);  // what could be read stands
    EXPECT_TRUE(damaged.opt_save_message_data);
    EXPECT_EQ(log_lines().filter("[prog_opt]").size(), 2);
}

TEST_F(ProgOpt, SecuritySectionIsKeptAndNeverLogged) {
    write_opt(
        "[option]\nuse_oracle=1\n[Security]\nAes_Key = \"s3cret-key-value\"\nots_key=1234\n"
        "[security]\nots_key=second copy ignored\n");
    const TNY_dadi_prog_opt& o = create_prog_opt(opt_path());
    EXPECT_EQ(o.security_value("aes_key"), "s3cret-key-value");
    EXPECT_EQ(o.security_value("OTS_KEY"), "1234");
    EXPECT_TRUE(o.has_security_value("ots_key"));
    EXPECT_FALSE(o.has_security_value("api_token"));
    EXPECT_EQ(o.security_value("api_token", "fallback"), "fallback");
    for (const QString& line : log_lines())
        EXPECT_FALSE(line.contains("s3cret")) << line.toStdString();
}

TEST_F(ProgOpt, SecurityValuesReplaceTheKeySettings) {
    write_opt(
        "[security]\nsession_key=5511\nsql_cipher_key=sqlkey\nrest_auth_login_key=login20\n"
        "rest_auth_server_public_key=pub\nrest_auth_client_secret_key=sec\n");
    TNY_dadi_config c;
    const QString session_default = c.Env_session_key;
    c.apply_security_options(create_prog_opt(opt_path()));
    EXPECT_NE(session_default, "5511");
    EXPECT_EQ(c.Env_session_key, "5511");
    EXPECT_EQ(c.Env_sql_cipher_key, "sqlkey");
    EXPECT_EQ(c.Env_rest_auth_login_key, "login20");
    EXPECT_EQ(c.Env_rest_auth_server_public_key, "pub");
    EXPECT_EQ(c.Env_rest_auth_client_secret_key, "sec");
    // A key the section does not name keeps its built-in value.
    EXPECT_EQ(c.Env_ots_key, TNY_dadi_config().Env_ots_key);
}

TEST_F(ProgOpt, DownloadFolderAsTheOptionsChoose) {
    struct Case {
        const char* text;
        QString want;
    } cases[] = {
        {"", dir.filePath("docs/downloads")},  // empty file: program data folder is Documents
        {"use_prog_document=0", dir.filePath("prog/downloads")},
        {"use_prog_download_document=1\nuse_prog_document=0", dir.filePath("docs/downloads")},
        {"use_prog_download_document=1\nuse_default_download=1", dir.filePath("dl")},
    };
    for (const Case& c : cases) {
        write_opt(QByteArray("[option]\n") + c.text + "\n");
        create_prog_opt(opt_path());
        EXPECT_EQ(prog_opt_download_dir("downloads"), c.want) << c.text;
    }
    write_opt("[option]\nuse_prog_document=0\n");
    create_prog_opt(opt_path());
    EXPECT_EQ(prog_opt_download_dir("../up"), dir.filePath("prog/downloads"));
}

}  // namespace
