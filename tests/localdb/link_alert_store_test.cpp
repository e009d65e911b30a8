// The link-alert store on a real enciphered link file.
#include "localdb/link_alert_store.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QThread>
#include <thread>

#include "config/alert_groups.h"
#include "core/date_time.h"
#include "core/text_lookup.h"
#include "stores_fixture.h"

namespace {

TNY_info_message_record alert(const QString& key, const QString& system,
                              const QString& read_date = {}) {
    TNY_info_message_record a;
    a.msg_key = key;
    a.sysname = system;
    a.subject = "approve " + key;
    a.send_id = "approval";
    a.send_name = "Approval system";
    a.send_date = "20240105090000";
    a.recv_real_date = "20240105090001";
    a.read_date = read_date;
    a.link_opt = "POPUP";
    a.url = "https://intra.example/doc?id=" + key;
    a.srh_contents = "approve";
    a.contents = "please approve " + key;
    a.action = "open";
    return a;
}

struct Registered {
    QStringList folders;
    Registered() {
        set_link_group_registrar(
            [this](const QString& id, const QString& name) { folders << id + "=" + name; });
    }
    ~Registered() { set_link_group_registrar({}); }
};

}  // namespace

TEST_F(Stores, FirstAlertOfASystemMakesItsFolderAndTheNextReusesIt) {
    Registered reg;
    const QString id =
        QCryptographicHash::hash("kim01Approval", QCryptographicHash::Md5).toHex().toUpper();
    EXPECT_EQ(link_group_id("kim01", "Approval"), id);

    TNY_info_message_record first = alert("A1", "Approval");
    first.send_id = QString(60, u'x');
    ASSERT_TRUE(db_save_link_data(first));
    ASSERT_TRUE(db_save_link_data(alert("A2", "Approval")));
    EXPECT_EQ(reg.folders, QStringList{id + "=Approval"});
    EXPECT_EQ(rows(paths.link,
                   "SELECT owner_id, group_id, group_name, group_type, group_order, "
                   "filename FROM tbl_group_alram"),
              QStringList{"kim01;" + id + ";Approval;1;0;"});
    EXPECT_EQ(rows(paths.link,
                   "SELECT msg_key, group_id, msg_system, msg_owner_id, length(msg_send_id), "
                   "msg_recv_id, msg_recv_name, msg_recv_date, msg_read_date, msg_url_option, "
                   "msg_etc1, msg_content FROM tbl_alram_message ORDER BY msg_key"),
              (QStringList{"A1;" + id +
                               ";Approval;kim01;50;kim01;Kim;20240105090001;;POPUP;OPEN;"
                               "please approve A1",
                           "A2;" + id +
                               ";Approval;kim01;8;kim01;Kim;20240105090001;;POPUP;OPEN;"
                               "please approve A2"}));
    EXPECT_FALSE(logged("please approve"));  // the text stays out of the log

    // The same key again fails; the folder stays as it was.
    EXPECT_FALSE(db_save_link_data(alert("A1", "Approval")));
    EXPECT_TRUE(
        logged("DB error - db_save_link_data [key : A1 system : Approval]  subject : "
               "approve A1] "));
}

TEST_F(Stores, UnreadCountsAndMarkingRead) {
    ASSERT_TRUE(db_save_link_data(alert("U1", "Mail")));
    ASSERT_TRUE(db_save_link_data(alert("U2", "Mail", "00000000000000000")));
    ASSERT_TRUE(db_save_link_data(alert("U3", "Mail", "20240105100000")));
    ASSERT_TRUE(db_save_link_data(alert("U4", "Board")));
    ASSERT_TRUE(exec_on(link_connection(),
                        "UPDATE tbl_alram_message SET msg_read_date = NULL WHERE msg_key = 'U4'"));
    EXPECT_EQ(db_select_link_count("Mail"), 2);
    EXPECT_EQ(db_select_link_count("Board"), 1);
    EXPECT_EQ(db_select_link_count("None"), 0);
    EXPECT_EQ(db_get_local_link_count(), 3);

    EXPECT_TRUE(db_update_link_confirm("U2"));
    EXPECT_EQ(db_select_link_count("Mail"), 1);
    EXPECT_EQ(rows(paths.link, "SELECT msg_read_date FROM tbl_alram_message WHERE msg_key='U2'")
                  .value(0)
                  .size(),
              14);
    TNY_info_message_record board = alert("", "Board");
    EXPECT_TRUE(db_update_link_confirm_all(board));
    EXPECT_EQ(db_get_local_link_count(), 1);
    EXPECT_TRUE(db_update_link_confirm_all(alert("", "")));
    EXPECT_EQ(db_get_local_link_count(), 0);

    EXPECT_TRUE(db_delete_link_confirm("U1"));
    EXPECT_EQ(rows(paths.link, "SELECT count(*) FROM tbl_alram_message"), QStringList{"3"});
    EXPECT_TRUE(db_delete_link_system(board));
    EXPECT_EQ(rows(paths.link, "SELECT group_name FROM tbl_group_alram"), QStringList{"Mail"});
    EXPECT_EQ(rows(paths.link, "SELECT count(*) FROM tbl_alram_message"), QStringList{"2"});
    EXPECT_TRUE(db_delete_link_system(alert("", "")));
    EXPECT_EQ(rows(paths.link,
                   "SELECT (SELECT count(*) FROM tbl_alram_message) || "
                   "(SELECT count(*) FROM tbl_group_alram)"),
              QStringList{"00"});
}

TEST_F(Stores, GroupDeletionKeepsAFolderThatHoldsAlertsUnlessAsked) {
    Registered reg;
    TNY_info_message_record announced;
    announced.msg_group_id = "SRV-1";
    announced.sysname = "Approval";
    EXPECT_TRUE(db_save_link_group(announced));
    EXPECT_TRUE(db_save_link_group(announced));  // announced again at the next login
    EXPECT_EQ(reg.folders, (QStringList{"SRV-1=Approval", "SRV-1=Approval"}));
    ASSERT_TRUE(db_save_link_data(alert("G1", "Approval")));
    EXPECT_EQ(rows(paths.link, "SELECT group_id FROM tbl_alram_message"), QStringList{"SRV-1"});

    EXPECT_FALSE(db_delete_group("SRV-1", false));
    EXPECT_EQ(rows(paths.link, "SELECT count(*) FROM tbl_group_alram"), QStringList{"1"});
    EXPECT_TRUE(db_delete_group("SRV-1", true));
    EXPECT_EQ(rows(paths.link,
                   "SELECT (SELECT count(*) FROM tbl_alram_message) || "
                   "(SELECT count(*) FROM tbl_group_alram)"),
              QStringList{"00"});
    EXPECT_TRUE(db_save_link_group(announced));
    EXPECT_TRUE(db_delete_group("SRV-1", false));
    EXPECT_FALSE(logged("DB error"));
}

TEST_F(Stores, LinkFailuresGiveMinusOneAndTellTheUser) {
    QStringList notices;
    set_link_notice([&](const QString& text, const QString& caption, int ms) {
        notices << caption + "|" + QString::number(ms) + "|" + text;
    });
    ASSERT_TRUE(exec_on(link_connection(), "DROP TABLE tbl_alram_message"));
    EXPECT_EQ(db_select_link_count("Mail"), -1);
    EXPECT_EQ(db_get_local_link_count(), -1);
    EXPECT_TRUE(logged("DB error - db_select_link_count [key : Mail] no such table"));
    EXPECT_TRUE(logged("DB error - db_get_local_link_countno such table"));
    EXPECT_FALSE(db_delete_group("X", true));
    EXPECT_TRUE(logged("DB error[SQL_delete_tbl_group_group_id] - db_delete_group : no such"));
    ASSERT_EQ(notices.size(), 1);
    EXPECT_TRUE(notices[0].startsWith(dictionary_text(91739) + "|3000|no such table"));
    EXPECT_FALSE(db_update_link_confirm_all(alert("", "")));
    set_link_notice({});
}

TEST_F(Stores, InstalledHooksFileFoldersInTheAlertMenuAndShowFailuresOnTheMainThread) {
    alert_list().ClearAll();
    TNY_menu_entry menu;
    alert_list().PopupMenuGroup = &menu;
    QStringList balloons;
    bool balloon_on_main = false;
    install_link_alert_hooks([&](const QString& text, const QString& caption, int ms) {
        balloon_on_main = QThread::currentThread() == QCoreApplication::instance()->thread();
        balloons << caption + "|" + QString::number(ms) + "|" + text;
    });
    // Stored from a worker, as the link worker does: the folder reaches the menu afterwards.
    std::thread worker([] { ASSERT_TRUE(db_save_link_data(alert("W1", "Approval"))); });
    worker.join();
    EXPECT_EQ(alert_list().Count(), 0);
    QCoreApplication::processEvents();
    ASSERT_EQ(alert_list().Count(), 1);
    EXPECT_EQ(alert_list().index_alert(0)->db_group_id, link_group_id("kim01", "Approval"));
    ASSERT_EQ(menu.Count(), 1);
    EXPECT_EQ(menu.Items(0)->Caption, "Approval");
    // A second alert of the system and the server's announcement of that folder add nothing.
    ASSERT_TRUE(db_save_link_data(alert("W2", "Approval")));
    EXPECT_EQ(alert_list().Count(), 1);

    ASSERT_TRUE(exec_on(link_connection(), "DROP TABLE tbl_alram_message"));
    std::thread failing([] { EXPECT_FALSE(db_delete_group("X", true)); });
    failing.join();
    EXPECT_TRUE(balloons.isEmpty());
    QCoreApplication::processEvents();
    ASSERT_EQ(balloons.size(), 1);
    EXPECT_TRUE(balloons[0].startsWith(dictionary_text(91739) + "|3000|"));
    EXPECT_TRUE(balloon_on_main);

    set_link_group_registrar({});
    set_link_notice({});
    alert_list().ClearAll();
    alert_list().PopupMenuGroup = nullptr;
}
