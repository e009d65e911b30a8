// The message box's alert box over a real alert store: the folders of the sending systems,
// the chosen folder's alerts newest or unread first, an opened alert marked read, and the
// options menu's read-all and delete by age in the store and at the NS peer.
#include <QAction>
#include <QMenu>
#include <QTimer>

#include "chatlines/chat_line_rows.h"
#include "chatview/on_chat_view.h"
#include "config/alert_groups.h"
#include "dialogs/dialog_answerer.h"
#include "fetch/fetch_write_jobs.h"
#include "fetch/link_alert_requests.h"
#include "inout_box_fixture.h"
#include "localdb/link_alert_store.h"
#include "msgbox/view_kinds.h"
#include "msgbox/view_kinds_form.h"
#include "ns/ns_commands.h"

namespace {

class InoutBoxAlertsTest : public InoutBoxTest {
protected:
    void SetUp() override {
        InoutBoxTest::SetUp();
        if (HasFatalFailure()) return;
        answers = std::make_unique<TNY_dialog_script>();
        install_link_alert_requests();
        install_fetch_write_jobs();
        alert_list().ClearAll();
        alert_list().add_alert(QString::fromUtf16(kAllAlertGroupId), "All alerts", true, {}, 0, {});
        for (const char* system : {"HR", "IT"})
            alert_list().add_alert(link_group_id("kim", system), system, false, {}, 0, {});
        // 15 alerts a system, one every second day back from today; every third one unread.
        for (const char* system : {"HR", "IT"})
            for (int i = 0; i < 15; ++i) {
                TNY_info_message_record a;
                a.msg_key = QStringLiteral("%1-%2").arg(system).arg(i, 2, 10, QChar('0'));
                a.sysname = system;
                a.subject = QStringLiteral("%1 notice %2").arg(system).arg(i);
                a.send_id = "lee";
                a.send_name = "Lee";
                // Received in UTC, as the receiver stamps alerts: the newest an hour before
                // now, the older ones at noon of their day, so that no run near midnight moves
                // an alert across the day an age limit counts from.
                const QDateTime at =
                    i == 0 ? QDateTime::currentDateTimeUtc().addSecs(-3600)
                           : QDateTime(QDateTime::currentDateTimeUtc().date().addDays(-2 * i),
                                       QTime(12, 0), Qt::UTC);
                const QString day = at.toString("yyyyMMddHHmmss") + "000";
                a.send_date = a.recv_real_date = day;
                a.read_date = i % 3 == 0 ? QString() : day;
                a.contents = a.srh_contents = "body " + a.msg_key;
                ASSERT_TRUE(db_save_link_data(a));
            }
        TNY_inout_box_calls calls = inout_box_calls();
        calls.execute_fetch = [](int command, const QString& key, const QString& value) {
            return PL_dml_execute_fetch(command, key, {}, value);
        };
        calls.send_custom_link = [this](const QString& term, const QString& system,
                                        const QString& action) {
            (void)send_custom_link(*ns, term, system, action);
        };
        calls.push_work = [this](int command, const QString&) { work << command; };
        calls.link_read = [this](const QString& key) { read_keys << key; };
        set_inout_box_calls(calls);
    }
    void TearDown() override {
        answers.reset();
        alert_list().ClearAll();
        InoutBoxTest::TearDown();
    }
    static QStringList keys(TOnChatView* view) {
        QStringList out;
        for (int i = 0; i < view->LineCount(); ++i) out << view->PeekChatLineInfo(i)->Linekey;
        return out;
    }
    static void click_folder(TFM_inout_box* box, const QString& name) {
        for (TOnTreeNode* node : box->TR_msg_box->Items.Nodes())
            if (node->Text == name) {
                const TRect r = box->TR_msg_box->DisplayRect(node);
                QTest::mouseClick(box->TR_msg_box, Qt::LeftButton, {},
                                  QPoint(r.Left + r.Width() / 2, r.Top + r.Height() / 2));
                return;
            }
        ADD_FAILURE() << name.toStdString();
    }

    std::unique_ptr<TNY_dialog_script> answers;
    QList<int> work;
    QStringList read_keys;
};

TEST_F(InoutBoxAlertsTest, UnreadFirstAndDeletingOneFoldersOldAlerts) {
    TFM_inout_box* box = open(uibk_link);
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(box->FC_link_box);
    TOnChatView* view = box->VIEW_msg_list;
    ASSERT_TRUE(view->isVisible());
    EXPECT_FALSE(box->TR_msg_list->isVisible());
    // All folders first, newest first.
    EXPECT_EQ(view->LineCount(), 30);
    QStringList newest = keys(view).mid(0, 2);
    newest.sort();
    EXPECT_EQ(newest, QStringList({"HR-00", "IT-00"}));

    click_folder(box, "HR");
    ASSERT_TRUE(wait_until(2000, [&] { return view->LineCount() == 15; }));
    EXPECT_EQ(keys(view).first(), "HR-00");
    EXPECT_EQ(keys(view).last(), "HR-14");
    // Unread first, newest first among them.
    box->PM_link_opt_unread_order->trigger();
    EXPECT_EQ(box->FC_link_order, "NOREAD");
    EXPECT_EQ(keys(view).mid(0, 5), QStringList({"HR-00", "HR-03", "HR-06", "HR-09", "HR-12"}));
    EXPECT_EQ(view->PeekChatLineInfo(5)->unread_count, 0);
    grab(box, "inout_box_alerts");

    // Older than 15 days in HR: the alerts of 16 to 28 days ago go, IT keeps all of its own.
    update_config([](TNY_dadi_config& c) { c.Env_use_save_server_alert = true; });
    answers->answer(umk_ok);
    box->PM_link_opt_del[1]->trigger();
    ASSERT_EQ(answers->asked().size(), 1u);
    EXPECT_EQ(answers->asked()[0].text("title"), fill_text_argument(dictionary_text(500199), "HR"));
    EXPECT_EQ(view->LineCount(), 8) << "the list starts again";
    EXPECT_FALSE(keys(view).contains("HR-08"));
    EXPECT_TRUE(keys(view).contains("HR-07"));
    EXPECT_EQ(work, QList<int>({100017, 100016}));
    ASSERT_TRUE(peer->wait_count(NS_CUSTOM_LINK, 1, 3000));
    const QByteArray sent = peer->received().back().body;
    EXPECT_TRUE(sent.contains("HR") && sent.contains("DELETE"));
    click_folder(box, "All alerts");
    ASSERT_TRUE(wait_until(2000, [&] { return view->LineCount() == 23; }));

    // Cancel leaves everything; "delete all" on all folders empties the list for good.
    answers->answer(umk_cancel);
    box->PM_link_opt_del[3]->trigger();
    EXPECT_EQ(view->LineCount(), 23);
    update_config([](TNY_dadi_config& c) { c.Env_use_save_server_alert = false; });
    work.clear();
    answers->answer(umk_ok);
    box->PM_link_opt_del[3]->trigger();
    EXPECT_EQ(view->LineCount(), 0);
    EXPECT_EQ(work, QList<int>({100017}));
    EXPECT_EQ(db_get_local_link_count(), 0);
}

// More alerts than the list shows: it opens, and a folder chosen opens, at the newest.
TEST_F(InoutBoxAlertsTest, TheListOpensAtItsNewestAlert) {
    TFM_inout_box* box = open(uibk_link);
    ASSERT_NE(box, nullptr);
    TOnChatView* view = box->VIEW_msg_list;
    ASSERT_EQ(view->LineCount(), 30);
    QTest::qWait(30);
    ASSERT_GT(view->LastBaseline(), view->height()) << "the alerts do not all fit";
    EXPECT_EQ(view->get_vert_pos(), 0);
    click_folder(box, "HR");
    ASSERT_TRUE(wait_until(2000, [&] { return view->LineCount() == 15; }));
    QTest::qWait(30);
    EXPECT_EQ(view->get_vert_pos(), 0);
}

TEST_F(InoutBoxAlertsTest, AnOpenedAlertIsReadAndReadAllMarksTheFolder) {
    TFM_inout_box* box = open(uibk_link, "IT");
    ASSERT_NE(box, nullptr);
    TOnChatView* view = box->VIEW_msg_list;
    // The target names the folder the box opens on.
    ASSERT_NE(box->FC_curr_link_info, nullptr);
    EXPECT_EQ(box->FC_curr_link_info->group_name, "IT");
    ASSERT_EQ(view->LineCount(), 15);
    const int unread = db_select_link_count("IT");
    EXPECT_EQ(unread, 5);
    // Opening the newest (unread) alert shows it and marks it read once.
    view->SetSelectedLineInfo(view->find_linekey("IT-00", false, false));
    view->setFocus();
    QTest::keyClick(view, Qt::Key_Return);
    EXPECT_EQ(box->FC_select_msg_lineinfo, view->find_linekey("IT-00", false, false));
    EXPECT_TRUE(box->PA_card_msg_sub_client->isVisible());
    EXPECT_EQ(read_keys, QStringList({"IT-00"}));
    EXPECT_EQ(db_select_link_count("IT"), 4);
    QTest::keyClick(view, Qt::Key_Return);
    EXPECT_EQ(read_keys.size(), 1);

    answers->answer(umk_ok);
    box->PM_link_opt_read_all->trigger();
    EXPECT_EQ(answers->asked().back().text("title"),
              fill_text_argument(dictionary_text(500200), "IT"));
    EXPECT_EQ(db_select_link_count("IT"), 0);
    EXPECT_EQ(db_select_link_count("HR"), 5);
    EXPECT_EQ(view->LineCount(), 15);
    for (int i = 0; i < view->LineCount(); ++i)
        EXPECT_EQ(view->PeekChatLineInfo(i)->unread_count, 0);

    // Back on the memo box its own lists return.
    QTest::mouseClick(box->BTN_top_msg, Qt::LeftButton, {}, box->BTN_top_msg->rect().center());
    EXPECT_FALSE(box->FC_link_box);
    EXPECT_FALSE(view->isVisible());
}

TEST_F(InoutBoxAlertsTest, APersonOfALineOpensTheCardOrTheListOfTheLinesPeople) {
    TFM_inout_box* box = open(uibk_link, "IT");
    ASSERT_NE(box, nullptr);
    TOnChatView* view = box->VIEW_msg_list;
    ASSERT_GT(view->LineCount(), 0);
    ASSERT_TRUE(view->OnPersonClick);
    TNYChatPersonInfo person;
    person.LineNo = 0;
    person.Width = person.Height = 40;
    // The system accounts open nothing; a colleague his card.
    for (const char* id : {"velmor_sys_chat_bot", "velmor_sys_birthday", "lee"}) {
        person.user_id = id;
        view->OnPersonClick(view, &person, 5, 5);
    }
    EXPECT_EQ(profiles, QStringList{"lee"});
    // A line that stands for several people lists them under the list's title.
    QString title;
    int kind = -1;
    std::function<void(int)> when_shown = [&](int tries) {
        QTimer::singleShot(30, qApp, [&, tries] {
            TFM_view_kinds* f = current_view_kinds_form();
            if ((!f || !f->looping) && tries > 0) return when_shown(tries - 1);
            if (!f) return;
            title = f->FC_title;
            kind = f->FC_kind;
            f->request_close();
        });
    };
    when_shown(200);
    person.user_id = "lee|park|choi";
    view->OnPersonClick(view, &person, 5, 5);
    EXPECT_EQ(title, dictionary_text(500192));
    EXPECT_EQ(kind, utvk_person);
    EXPECT_EQ(profiles.size(), 1);
    EXPECT_FALSE(picker_open_flag());
}

}  // namespace
