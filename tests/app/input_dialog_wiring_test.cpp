// The input dialog's cards and the verification-code box as the start-up wires them: the
// login's password input runs the password card, which certifies through the login at the CS
// peer and changes the password at the DS peer; the login's SMS step runs the code box against
// the HTTP peer as the SMS service.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QRegularExpression>

#include "app/compose_dispatch.h"
#include "client_fixture.h"
#include "config/dadi_config.h"
#include "config/login_identity.h"
#include "controls/on_bit_btn.h"
#include "core/process_state.h"
#include "dialogs/dialog_answerer.h"
#include "dialogs/dialog_edit.h"
#include "dialogs/dialogs_fixture.h"
#include "dialogs/input_form.h"
#include "dialogs/input_msgbox.h"
#include "main/main_form.h"
#include "main/main_login.h"
#include "model/contacts_item.h"
#include "net/ds_client.h"
#include "peers/cs_peer.h"
#include "peers/ds_peer.h"
#include "peers/http_peer.h"
#include "web/rest_web_calls.h"

namespace {

// Keys go to the native edit inside the wrapper and nothing is cleared first, so a caller that
// types a second value into the same box has to empty it beforehand.
void type(TNY_dialog_edit* e, const QString& text) {
    e->NativeEdit()->setFocus();
    QTest::keyClicks(e->NativeEdit(), text);
}

void click(TOnBitBtn* b) {
    QTest::mouseClick(b, Qt::LeftButton, {}, b->rect().center());
}

class InputDialogWiring : public ClientTest {
protected:
    // The window exists only after start(), and the dispatch is composed onto that window, so the
    // order of these three calls is fixed.
    void SetUp() override {
        ClientTest::SetUp();
        start();
        compose_main_dispatch(window());
    }
    // The DS link, the dispatch and the own password are state of the process, not of the window;
    // what stays set here would reach the next test.
    void TearDown() override {
        global_ds_client().DisConnect("test end");
        release_main_dispatch();
        set_own_user_pass({});
        ClientTest::TearDown();
    }
};

}  // namespace

TEST_F(InputDialogWiring, ThePasswordCardChangesThePasswordThroughTheLogin) {
    TCsPeerOptions o;
    o.users = {{"kim", "Old-pass9"}};
    TCsPeer cs(o);
    TDsPeer ds(TDsPeerOptions{});
    // The peers are built before this because the settings need the ports they listen on. The
    // plain-text method is what lets the CS peer's decoded request be compared with the typed
    // password. "Nupi7x3z" has exactly eight characters and no special one, so it fits the length
    // of 8 with the special check off.
    update_config([&](TNY_dadi_config& c) {
        c.Env_cs_ip = "127.0.0.1";
        c.Env_cs_port = cs.port();
        c.Env_ds_ip = "127.0.0.1";
        c.Env_ds_port = ds.port();
        c.Env_login_encrypt_method = "PLAIN-TEXT";
        c.Env_check_special_check = false;
        c.Env_password_length = 8;
    });
    set_own_user_id("kim");
    set_own_user_pass("Old-pass9");
    TNY_main_login& login = window().login();
    ASSERT_TRUE(login.calls.password_input.is_set());
    // Registered before the card is asked for, because password_input below returns only when the
    // card is done; the steps run while it is open.
    when_running<TFM_input>([](TFM_input* f) {
        EXPECT_EQ(f->input_kind(), uik_change_pass);
        type(f->ED_profile_pass_curr, "Old-pass9");
        type(f->ED_profile_pass_new, "Nupi7x3z");
        type(f->ED_profile_pass_renew, "Nupi7x3z");
        click(f->BTN_chg_pass);
    });
    QString fresh;
    EXPECT_EQ(login.calls.password_input(false, fresh), umk_ok);
    EXPECT_EQ(fresh, "Nupi7x3z");
    // One request only: the CS peer certifies the current password and is not asked about the new
    // one.
    ASSERT_EQ(cs.requests().size(), 1u);
    EXPECT_EQ(cs.requests()[0].decoded, "Old-pass9");
    // The change may reach the DS peer after the card has returned, so it is waited for rather
    // than read at once.
    EXPECT_TRUE(run_until([&] {
        for (const TDsPeerRequest& r : ds.requests())
            if (r.command == DS_CHANGE_PASSWORD) return true;
        return false;
    }));
    EXPECT_EQ(own_user_pass(), "Nupi7x3z");
    EXPECT_EQ(login.password_hash(), login_sha256_hex("Nupi7x3z"));
    for (const QString& line : log->lines()) EXPECT_FALSE(line.contains("Nupi7x3z"));
}

TEST_F(InputDialogWiring, TheLoginsSmsStepAsksWithTheCodeBox) {
    // A target other than the token and the send one gets the SUCC answer, whatever code it
    // carries, so a refusal in this test can come only from the program's own comparison.
    THttpPeer sms([](const THttpPeerRequest& r) {
        if (r.target == "/oauth/token")
            return THttpPeerReply{200, "application/json", R"({"access_token":"AT1"})"};
        if (r.target == "/api/send/sms")
            return THttpPeerReply{200, "application/json", R"({"message":"success"})"};
        return THttpPeerReply{200, "application/json",
                              R"({"message":"success","data":{"CODE":"SUCC"}})"};
    });
    update_config([&](TNY_dadi_config& c) {
        c.Env_login_SMS_URL = sms.url();
        c.Env_login_SMS_ID = "client";
        c.Env_login_SMS_KEY = "key";
    });
    // The code is made by the program, so the test learns it from the request to the SMS service:
    // the digits after the blank line of the multipart field "refkey".
    when_running<TFM_input_msgbox>([&sms](TFM_input_msgbox* box) {
        QString code;
        for (const THttpPeerRequest& r : sms.requests())
            if (r.target == "/api/send/sms")
                code = QRegularExpression("name=\"refkey\"\\r\\n\\r\\n(\\d+)")
                           .match(QString::fromUtf8(r.body))
                           .captured(1);
        // Another code than the one sent is refused although the service says "succ".
        type(box->ED_refkey, "000000");
        click(box->BTN_ok);
        // No result yet means the box is still open and can take a second try.
        EXPECT_EQ(box->DialogResult, umk_none);
        // Without this the right code would be typed behind the six zeros.
        box->ED_refkey->SetText({});
        type(box->ED_refkey, code);
        click(box->BTN_ok);
    });
    EXPECT_TRUE(PL_Check_SMS());
}
