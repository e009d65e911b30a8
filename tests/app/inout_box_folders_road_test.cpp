// The message box's folders in the assembled client: demo1 kept the folder "Project A" from an
// earlier run; once the box has read its folders, a memo "ProjectA ..." that demo3 sends through
// the notification server is filed into it as it arrives, and stays in the received list. A
// settings file hides the folder tree (its reader says so whatever the file holds); a new PC,
// whose first run has none, shows it: there the folder is made, filled and deleted by clicks.
#include <algorithm>
#include <memory>

#include "config/alert_groups.h"
#include "controls/on_bit_btn.h"
#include "controls/on_treeview_widget.h"
#include "dialogs/dialog_answerer.h"
#include "edits/on_custom_edit.h"
#include "forms/scheme_form.h"
#include "inout_box_road.h"
#include "localdb/db_files.h"
#include "localdb/memo_store.h"
#include "model/list_rows.h"
#include "settings_ui/setup_form.h"
#include "trees/tree_interaction.h"

namespace {

// The keys of one query's first column on a memo file of the logged-in user.
QStringList memo_keys(TNY_db_connection& connection, const QString& sql) {
    TNY_db_session s(connection);
    if (!s) return {"no session"};
    TNY_sqlite_statement st = s.prepare(sql);
    QStringList out;
    while (st.next()) out << st.text(0);
    return out;
}

class InoutBoxFoldersRoad : public InoutBoxRoad {
protected:
    // The login card's settings from its main menu: the dispatch server's port typed on the
    // connection page and saved; true once the window closed with it stored. (A first run's
    // login card shows no caption, so the menu is popped where its button would drop it.)
    bool type_server_port() { return type_ds_port_in_settings(*form, ports.value("ds")); }
    // An item of the folder heading's menu, chosen as a person does.
    static bool choose_folder_item(TFM_inout_box* box, QAction* item) {
        QWidget* heading = box->PA_card_msg_kind_user_btns;
        QTest::mouseClick(heading, Qt::LeftButton, {}, heading->rect().center(), apart());
        QMenu* menu = box->PM_msg_rule;
        if (!run_until([menu] { return menu->isVisible(); }, 3000) || !item->isEnabled())
            return false;
        menu->setActiveAction(item);
        QTest::keyClick(menu, Qt::Key_Return);
        return true;
    }
    // A memo row dragged onto the first folder. The system hands the drag to the widget under
    // the pointer (offscreen windows have no drag loop): enter, a move, and the drop when the
    // move was accepted.
    static bool drag_onto_folder(TFM_inout_box* box, TOnTreeNode* row) {
        TOnTreeviewWidget* folders = box->TR_msg_box;
        const QPoint end = on_row(folders, folders->Items.Item(0));
        bool accepted = false;
        TNY_tree_drag_runner previous = set_tree_drag_runner(
            [&accepted, end, target = QPointer<QWidget>(folders)](
                QWidget*, QMimeData* data, const QPixmap&, Qt::DropActions actions) {
                std::unique_ptr<QMimeData> owned(data);
                if (!target) return Qt::IgnoreAction;
                QDragEnterEvent enter(end, actions, data, Qt::LeftButton, {});
                QApplication::sendEvent(target, &enter);
                QDragMoveEvent move(end, actions, data, Qt::LeftButton, {});
                QApplication::sendEvent(target, &move);
                accepted = move.isAccepted();
                if (!accepted) {
                    QDragLeaveEvent leave;
                    QApplication::sendEvent(target, &leave);
                    return Qt::IgnoreAction;
                }
                QDropEvent drop(QPointF(end), actions, data, Qt::LeftButton, {});
                QApplication::sendEvent(target, &drop);
                return drop.dropAction();
            });
        box->TR_msg_list->MakeVisible(row);
        const QPoint start = on_row(box->TR_msg_list, row);
        const QPoint moved = start + QPoint(0, QApplication::startDragDistance() + 4);
        QTest::mousePress(box->TR_msg_list, Qt::LeftButton, {}, start, apart());
        QTest::mouseMove(box->TR_msg_list, moved);
        QTest::mouseRelease(box->TR_msg_list, Qt::LeftButton, {}, moved);
        set_tree_drag_runner(std::move(previous));
        return accepted;
    }
};

TEST_F(InoutBoxFoldersRoad, AMemoArrivingWithAFoldersNameIsFiledIntoItAndStaysInTheReceivedList) {
    ASSERT_TRUE(start_with_box_rules());
    ASSERT_TRUE(log_in());
    ASSERT_TRUE(
        run_until([&] { return row(form->main_layout().TR_user_buddy, "My team"); }, 10000));
    // The folder of an earlier run, in the user's folder file.
    TNY_inout_box_info kept;
    kept.group_id = "20261201080000000";
    kept.group_caption = "Project A";
    kept.group_type = 1;
    ASSERT_TRUE(dml_insert_message_group(kept));
    inout_box_infos().Clear();
    TFM_inout_box* box = open_inout_box_from_menu(*form);
    ASSERT_TRUE(box);
    ASSERT_EQ(inout_box_infos().Count(), 1);
    ASSERT_TRUE(config()->Env_msg_use_auto_goto_local_box);
    const QString id = kept.group_id;

    ASSERT_TRUE(tell_servers("memos demo1 1 ProjectA"));
    QStringList stored;
    ASSERT_TRUE(run_until(
        [&] {
            stored = memo_keys(msg_connection(),
                               "SELECT msg_key FROM tbl_message WHERE "
                               "msg_subject LIKE 'ProjectA%'");
            return stored.size() == 1;
        },
        15000))
        << qPrintable(stored.join(','));
    const QString copies_sql =
        QStringLiteral("SELECT msg_key FROM tbl_message WHERE group_id = '%1'").arg(id);
    EXPECT_TRUE(
        run_until([&] { return memo_keys(msg_usr_connection(), copies_sql) == stored; }, 5000))
        << qPrintable(memo_keys(msg_usr_connection(), copies_sql).join(','));
    // The memo itself is a received one of the box.
    ASSERT_TRUE(run_until(
        [&] {
            for (TOnTreeNode* n : box->TR_msg_list->Items.Nodes())
                if (const auto* r = n->DataAs<TNY_msglist_item>();
                    r && r->Flineinfo && r->Flineinfo->Linekey == stored.value(0))
                    return true;
            return false;
        },
        10000));
    grab_with("inout-box-folder-filed", box);
}

TEST_F(InoutBoxFoldersRoad, OnANewPcAFolderIsMadeFilledByArrivalAndDragsAndDeletedWithoutMemos) {
    first_run = true;
    ASSERT_TRUE(start_with_box_rules());
    ASSERT_TRUE(type_server_port());
    ASSERT_TRUE(log_in());
    ASSERT_TRUE(
        run_until([&] { return row(form->main_layout().TR_user_buddy, "My team"); }, 10000));
    ASSERT_FALSE(config()->Env_no_msg_rule_box);
    // The program's folder list of an earlier test of this program goes; the new user has none.
    inout_box_infos().Clear();
    TFM_inout_box* box = open_inout_box_from_menu(*form);
    ASSERT_TRUE(box);
    ASSERT_TRUE(run_until(
        [&] {
            return box->PA_card_msg_kind_user_btns->isVisible() && box->TR_msg_box->isVisible();
        },
        5000));
    ASSERT_EQ(box->TR_msg_box->Items.Count(), 0);

    // Made from the heading's menu.
    TNY_dialog_script answers;
    answers.answer(umk_ok, "Project A", udk_input);
    ASSERT_TRUE(choose_folder_item(box, box->PM_msg_rule_add));
    ASSERT_TRUE(run_until([&] { return box->TR_msg_box->Items.Count() == 1; }, 5000));
    EXPECT_EQ(box->TR_msg_box->Items.Item(0)->Text, "Project A");
    ASSERT_EQ(inout_box_infos().Count(), 1);
    const QString id = inout_box_infos().Items(0)->group_id;
    const QString copies_sql =
        QStringLiteral("SELECT msg_key FROM tbl_message WHERE group_id = '%1' ORDER BY msg_key")
            .arg(id);
    const auto copies = [&] { return memo_keys(msg_usr_connection(), copies_sql); };

    // A memo named for it arrives and is filed.
    // The memos the bot sent with the tag, once there are n of them in the box's list.
    const auto arrived = [&](const char* tag, int n) {
        QStringList keys;
        run_until(
            [&] {
                keys = memo_keys(msg_connection(),
                                 QStringLiteral("SELECT msg_key FROM tbl_message WHERE "
                                                "msg_subject LIKE '%1 %'")
                                     .arg(QLatin1String(tag)));
                return keys.size() == n &&
                       std::all_of(keys.begin(), keys.end(),
                                   [&](const QString& k) { return memo_row(box, k) != nullptr; });
            },
            15000);
        return keys;
    };
    ASSERT_TRUE(tell_servers("memos demo1 1 ProjectA"));
    const QStringList filed = arrived("ProjectA", 1);
    ASSERT_EQ(filed.size(), 1);
    ASSERT_TRUE(run_until([&] { return copies() == filed; }, 5000))
        << qPrintable(copies().join(','));

    // Two other memos dragged onto it, one by one.
    ASSERT_TRUE(tell_servers("memos demo1 2 Weekly"));
    const QStringList weekly = arrived("Weekly", 2);
    ASSERT_EQ(weekly.size(), 2);
    for (const QString& key : weekly) ASSERT_TRUE(drag_onto_folder(box, memo_row(box, key)));
    QStringList all = filed + weekly;
    all.sort();
    ASSERT_TRUE(run_until([&] { return copies() == all; }, 5000)) << qPrintable(copies().join(','));
    grab_with("inout-box-folder-dragged", box);

    // Deleted after its question: the copies go, the memos stay.
    TOnTreeNode* folder = box->TR_msg_box->Items.Item(0);
    QTest::mouseClick(box->TR_msg_box, Qt::LeftButton, {}, on_row(box->TR_msg_box, folder),
                      apart());
    ASSERT_TRUE(run_until([&] { return box->TR_msg_box->Selected() == folder; }, 3000));
    answers.answer(umk_ok);
    ASSERT_TRUE(choose_folder_item(box, box->PM_msg_rule_del));
    ASSERT_TRUE(run_until([&] { return box->TR_msg_box->Items.Count() == 0; }, 5000));
    EXPECT_EQ(answers.asked().back().text("title"), dictionary_text(900937));
    EXPECT_EQ(inout_box_infos().Count(), 0);
    EXPECT_TRUE(copies().isEmpty()) << qPrintable(copies().join(','));
    EXPECT_TRUE(
        memo_keys(msg_usr_connection(), "SELECT group_id FROM tbl_group_message").isEmpty());
    QStringList kept = memo_keys(msg_connection(), "SELECT msg_key FROM tbl_message");
    for (const QString& key : all) EXPECT_TRUE(kept.contains(key)) << qPrintable(key);
    for (const QString& key : all) EXPECT_TRUE(memo_row(box, key)) << qPrintable(key);
}

}  // namespace
