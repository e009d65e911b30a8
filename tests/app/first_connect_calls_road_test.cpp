// The first connection's set-up in the assembled client: a login typed on the login card reaches
// no call of the notification connection's set, of the change handlers' set or of the error
// handlers' set that is still unset (each would be reported by name), and the title-area tab
// rows stand built from the demo's settings.
#include <QMutex>

#include "assembled_client.h"
#include "core/call_slot.h"

namespace {

class FirstConnectCalls : public AssembledClient {
protected:
    void TearDown() override {
        set_unset_call_observer({});
        AssembledClient::TearDown();
    }
    // The unset calls reported since the observer was set (from any thread).
    QStringList reported() {
        QMutexLocker hold(&lock);
        return names;
    }
    void watch_unset_calls() {
        set_unset_call_observer([this](const QString& name) {
            QMutexLocker hold(&lock);
            names << name;
        });
    }

private:
    QMutex lock;
    QStringList names;
};

}  // namespace

TEST_F(FirstConnectCalls, TheLoginReachesNoUnsetCallOfTheConnection) {
    // Each name is reported once per process: the observer is set before anything can ask.
    watch_unset_calls();
    ASSERT_TRUE(start_client(company_rules()));
    ASSERT_TRUE(log_in());
    ASSERT_TRUE(start_button_ran());
    // The set-up's deferred part and the button answer's run on later ticks.
    run_until([] { return false; }, 1500);

    QStringList wrong;
    for (const QString& name : reported()) {
        // Nothing in this program keeps a user-defined state to restore after a login.
        if (name == u"change_handler.login_after_change_state") continue;
        if (name.startsWith(u"ns_connection.") || name.startsWith(u"change_handler.") ||
            name.startsWith(u"error_window."))
            wrong << name;
    }
    EXPECT_TRUE(wrong.isEmpty()) << qPrintable(wrong.join(", "));

    // The rows the set-up builds: the organisation row (contacts and the organisation), the
    // three memo tabs (the memos received, sent and waiting for their time).
    const TNY_title_tab_buttons& tabs = form->main_layout().title_tabs();
    QStringList org;
    for (const TOnGraphicButton* b : tabs.FC_tit_tab_btns) org << b->Code;
    EXPECT_EQ(org, QStringList({"contacts", "org"}));
    QStringList memo, captions;
    for (const TOnGraphicButton* b : tabs.FC_msg_tab_btns) {
        memo << b->Code;
        captions << b->Caption();
    }
    EXPECT_EQ(memo, QStringList({"msg_recv", "msg_send", "msg_res"}));
    EXPECT_EQ(captions.join(u','), "Received,Sent,Reserved");
}
