// The message box's folders in the assembled client: demo1 kept the folder "Project A" from an
// earlier run; once the box has read its folders, a memo "ProjectA ..." that demo3 sends through
// the notification server is filed into it as it arrives, and stays in the received list.
// (The settings reader keeps the folder tree itself hidden, so no click reaches it.)
#include "config/alert_groups.h"
#include "controls/on_treeview_widget.h"
#include "inout_box_road.h"
#include "localdb/db_files.h"
#include "localdb/memo_store.h"
#include "model/list_rows.h"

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

class InoutBoxFoldersRoad : public InoutBoxRoad {};

TEST_F(InoutBoxFoldersRoad, AMemoArrivingWithAFoldersNameIsFiledIntoItAndStaysInTheReceivedList) {
    QJsonArray rules = company_rules();
    rules.append(rule("FUNC_BOX_1"));
    control = true;
    bot = "demo3";
    ASSERT_TRUE(start_client(rules));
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

}  // namespace
