// The blocked-address check and the user's button file.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "config/dadi_buttons.h"
#include "config/dadi_config.h"
#include "config/dadi_rules_globals.h"
#include "core/folders.h"
#include "core/process_state.h"

namespace {

class LocalLists : public ::testing::Test {
protected:
    void SetUp() override {
        saved = config();
        update_config([](TNY_dadi_config& c) {
            c.Env_send_file_yes = true;
            c.Env_download_file_yes = true;
        });
    }
    void TearDown() override {
        set_blocked_ips({});
        user_button_list().clear();
        const auto old = saved;
        update_config([&](TNY_dadi_config& c) { c = *old; });
    }
    std::shared_ptr<const TNY_dadi_config> saved;
};

TEST_F(LocalLists, BlockedAddressSwitchesFileTransfersOff) {
    const QString pc = "10.0.0.5, 192.168.7.21";
    set_blocked_ips({"172.16.", ""});  // neither matches: an empty entry blocks nothing
    EXPECT_FALSE(check_blocked_ip(pc));
    EXPECT_TRUE(config()->Env_send_file_yes);
    set_blocked_ips({"172.16.", "192.168.7.", "10.0."});
    EXPECT_TRUE(check_blocked_ip(pc));
    EXPECT_FALSE(config()->Env_send_file_yes);
    EXPECT_FALSE(config()->Env_download_file_yes);
}

TEST_F(LocalLists, ButtonFileOfTheOwnUser) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    set_program_path_override(dir.path() + "/prog/Tandrel6");
    set_folder_options({});
    make_folder_tree();
    const QString folder = folder_tree().user_buttons_dir;
    ASSERT_TRUE(QDir().mkpath(folder));
    set_own_user_id("h45_button_user");
    const QString file = folder + "/h45_button_user.dat";
    QFile::remove(file);

    user_button_list() = QStringList{"stale"};
    EXPECT_FALSE(load_btnlist("start"));  // missing file: the list stays
    EXPECT_EQ(user_button_list(), QStringList{"stale"});
    EXPECT_EQ(QDir::cleanPath(user_button_list_file()), QDir::cleanPath(file));

    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QString::fromUtf8("MAIL|메일|1\r\nPOLL|설문|2\r\n").toUtf8());
    f.close();
    EXPECT_TRUE(load_btnlist("login"));
    EXPECT_EQ(user_button_list(), (QStringList{"MAIL|" + QString::fromUtf8("메일") + "|1",
                                               "POLL|" + QString::fromUtf8("설문") + "|2"}));

    set_own_user_id("../other");  // an id that is no file name is never a path
    EXPECT_FALSE(load_btnlist("login"));
    EXPECT_TRUE(user_button_list_file().isEmpty());
    QFile::remove(file);
    set_own_user_id({});
}

}  // namespace
