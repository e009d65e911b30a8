// Memos that the live link did not bring, in the assembled client against the local servers
// with the demo's bot: one the bot sends while demo1's notification link is being cut, and one
// that came just before the program ended without storing it. Each ends up once in the local
// memo file and once in the message tab's received list, opened from the function bar.
#include <gtest/gtest.h>

#include "app/message_tab_wiring.h"
#include "assembled_client.h"
#include "localdb/db_files.h"
#include "localdb/memo_store.h"
#include "model/list_rows.h"
#include "ns/ns_client.h"
#include "views/message_tab.h"

namespace {

class MemoCatchUpRoad : public AssembledClient {
protected:
    MemoCatchUpRoad() {
        control = true;
        bot = "demo3";
    }
    void SetUp() override {
        AssembledClient::SetUp();
        ASSERT_TRUE(start_client(company_rules()));
        ASSERT_TRUE(log_in());
        ASSERT_TRUE(
            run_until([&] { return row(form->main_layout().TR_user_buddy, "My team"); }, 10000));
    }
    void TearDown() override {
        force_close_other_windows();
        AssembledClient::TearDown();
    }

    // The keys of the received memos whose subject starts with tag in the local memo file.
    static QStringList stored(const QString& tag) {
        TNY_db_session s(msg_connection());
        if (!s) return {"no session"};
        TNY_sqlite_statement st = s.prepare(QStringLiteral(
            "SELECT msg_key FROM tbl_message WHERE msg_kind = 'recv' AND msg_subject LIKE :tag"));
        st.bind(":tag", tag + u'%');
        QStringList out;
        while (st.next()) out << st.text(0);
        return out;
    }
    static bool forget(const QString& key) {
        TNY_db_session s(msg_connection());
        if (!s) return false;
        TNY_sqlite_statement st =
            s.prepare(QStringLiteral("DELETE FROM tbl_message WHERE msg_key = :key"));
        st.bind(":key", key);
        return st.exec();
    }
    // The message tab by its function-bar button, once its received list shows rows.
    TNY_message_tab* show_memos() {
        TNY_message_tab* tab = main_message_tab();
        TOnGraphicButton* memos = func_button("DEMO_MSG");
        if (!tab || !memos) return nullptr;
        QTest::mouseClick(memos, Qt::LeftButton, {}, memos->rect().center(), apart());
        TOnTreeviewWidget* tree = tab->ctl.TR_recv_msg_list;
        return run_until([&] { return tree->Items.Count() > 0; }, 10000) ? tab : nullptr;
    }
    // The keys of the received list's rows whose subject starts with tag.
    static QStringList listed(TNY_message_tab* tab, const QString& tag) {
        QStringList out;
        TOnTreeviewWidget* tree = tab->ctl.TR_recv_msg_list;
        for (TOnTreeNode* n = tree->Items.GetFirstNode(); n; n = n->GetNext())
            if (const auto* r = n->DataAs<TNY_msglist_item>();
                r && r->Flineinfo && r->Flineinfo->extra().Subject.startsWith(tag))
                out << r->Flineinfo->Linekey;
        return out;
    }
    static bool link_back() {
        const TNY_ns_packet_object* ns = ns_client();
        return ns && ns->Connected() && !ns->renewing();
    }
};

// The servers cut demo1's link and the bot's memo comes right after: no link takes it then.
// Once the link is back the memo is in the local file, once (the servers hand it to the new
// login and the client reads its received box too), and the received list shows it once.
TEST_F(MemoCatchUpRoad, AMemoSentWhileTheLinkIsCutArrivesOnceAfterTheRenewal) {
    ASSERT_TRUE(tell_servers("drop demo1"));
    ASSERT_TRUE(tell_servers("memos demo1 1 CUTMEMO"));
    ASSERT_TRUE(run_until([] { return !link_back(); }, 10000));
    ASSERT_TRUE(run_until(link_back, 30000));
    QStringList keys;
    EXPECT_TRUE(run_until([&] { return (keys = stored("CUTMEMO")).size() == 1; }, 20000))
        << qPrintable(keys.join(','));
    // Both ways in have had their time: still one.
    run_until([] { return false; }, 2000);
    EXPECT_EQ(stored("CUTMEMO"), keys);
    force_close_other_windows();
    TNY_message_tab* tab = show_memos();
    ASSERT_TRUE(tab);
    EXPECT_TRUE(run_until([&] { return listed(tab, "CUTMEMO").size() == 1; }, 10000))
        << qPrintable(listed(tab, "CUTMEMO").join(','));
    EXPECT_EQ(listed(tab, "CUTMEMO"), keys);
    grab("memo-catch-up-after-cut");
}

// The memo came on the link, but the program ended before it stored it (the disk as such an
// end leaves it: the servers delivered the memo, the local file lacks it). At the next login
// the memo is stored, once, and the received list shows it once.
TEST_F(MemoCatchUpRoad, AMemoTheProgramEndedBeforeStoringReachesTheLocalFileAtTheNextLogin) {
    ASSERT_TRUE(tell_servers("memos demo1 1 ENDMEMO"));
    QStringList keys;
    ASSERT_TRUE(run_until([&] { return (keys = stored("ENDMEMO")).size() == 1; }, 20000));
    force_close_other_windows();
    ASSERT_TRUE(forget(keys[0]));
    ASSERT_TRUE(stored("ENDMEMO").isEmpty());
    form->PL_copy_data(QStringLiteral("LOGOUT"));
    ASSERT_TRUE(run_until([&] { return form->visible_card() == mc_login; }, 10000));
    ASSERT_TRUE(log_in());
    ASSERT_TRUE(
        run_until([&] { return row(form->main_layout().TR_user_buddy, "My team"); }, 10000));
    QStringList now;
    EXPECT_TRUE(run_until([&] { return (now = stored("ENDMEMO")) == keys; }, 20000))
        << qPrintable(now.join(','));
    TNY_message_tab* tab = show_memos();
    ASSERT_TRUE(tab);
    EXPECT_TRUE(run_until([&] { return listed(tab, "ENDMEMO") == keys; }, 10000))
        << qPrintable(listed(tab, "ENDMEMO").join(','));
    run_until([] { return false; }, 1000);
    EXPECT_EQ(stored("ENDMEMO"), keys);
    grab("memo-catch-up-after-end");
}

}  // namespace
