// The verification-code box against the HTTP peer as the SMS service: an empty code, a wrong
// code, an expired token renewed once, an unreachable service, Esc, and the answering seam.
#include "dialogs/input_msgbox.h"

#include <QLabel>
#include <QLineEdit>
#include <mutex>

#include "config/dadi_config.h"
#include "controls/on_bit_btn.h"
#include "controls/on_section_label.h"
#include "core/log_thread.h"
#include "core/text_lookup.h"
#include "dialogs/dialog_answerer.h"
#include "dialogs/dialog_edit.h"
#include "dialogs_fixture.h"
#include "log_capture.h"
#include "peers/http_peer.h"

namespace {

// The SMS service: tokens from /oauth/token, the code check from /api/result_log.
struct TSmsService {
    std::mutex mutex;
    QList<QByteArray> checks;  // answers of the code check, in turn; then "fail"
    int tokens = 0;
    THttpPeer peer{[this](const THttpPeerRequest& r) {
        std::lock_guard lock(mutex);
        if (r.target == "/oauth/token")
            return THttpPeerReply{
                200, "application/json",
                "{\"access_token\":\"AT" + QByteArray::number(++tokens + 1) + "\"}"};
        const QByteArray answer =
            checks.isEmpty() ? QByteArray(R"({"message":"fail","code":"E9"})") : checks.takeFirst();
        return THttpPeerReply{200, "application/json", answer};
    }};
};

const QByteArray kSucc = R"({"message":"success","data":{"CODE":"SUCC"}})";
const QByteArray kExpired = R"({"message":"fail","code":"TOKEN_EXPIRED"})";

class VerifyBox : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = *config();
        update_config([&](TNY_dadi_config& c) {
            c.Env_login_SMS_URL = service.peer.url();
            c.Env_login_SMS_ID = "client";
            c.Env_login_SMS_KEY = "secret-key";
            c.Env_login_SMS_ACCESS_TOKEN = "AT1";
        });
    }
    void TearDown() override {
        update_config([this](TNY_dadi_config& c) { c = saved_; });
    }
    TNY_modal_kind ask(std::function<void(TFM_input_msgbox*)> act) {
        when_running<TFM_input_msgbox>(std::move(act));
        return showmodal_input_msgbox(&test_owner(), nullptr, dictionary_text(1000120),
                                      dictionary_text(1000121), dictionary_text(90978),
                                      dictionary_text(90979));
    }
    [[nodiscard]] int checks_asked() {
        int n = 0;
        for (const THttpPeerRequest& r : service.peer.requests())
            n += r.target.startsWith("/api/result_log");
        return n;
    }
    TNY_dadi_config saved_;
    TSmsService service;
};

void click(TOnBitBtn* b) {
    QTest::mouseClick(b, Qt::LeftButton, {}, b->rect().center());
}

void type(TNY_dialog_edit* e, const QString& text) {
    e->NativeEdit()->setFocus();
    QTest::keyClicks(e->NativeEdit(), text);
}

}  // namespace

TEST_F(VerifyBox, ExpiredTokenIsRenewedAndTheCodeConfirmedInOneClick) {
    service.checks = {kExpired, kSucc};
    TLogCapture log;
    const TNY_modal_kind r = ask([](TFM_input_msgbox* box) {
        EXPECT_TRUE(box->LA_descript->isHidden());
        EXPECT_EQ(box->ED_refkey->EmptyText(), dictionary_text(1000121));
        EXPECT_EQ(box->PA_title->height(), 40);
        EXPECT_EQ(box->focusWidget(), box->BTN_ok);  // also before the window is active
        type(box->ED_refkey, "482913");
        grab_png(box, "dialogs_input_msgbox");
        click(box->BTN_ok);
    });
    EXPECT_EQ(r, umk_ok);
    EXPECT_EQ(checks_asked(), 2);
    EXPECT_EQ(service.tokens, 1);
    EXPECT_EQ(config()->Env_login_SMS_ACCESS_TOKEN, "AT2");
    const std::vector<THttpPeerRequest> requests = service.peer.requests();
    EXPECT_EQ(requests.back().header("Authorization"),
              "Basic " + QByteArray("client:AT2").toBase64());
    for (const QString& line : log.lines()) {
        EXPECT_FALSE(line.contains("482913"));
        EXPECT_FALSE(line.contains("secret-key"));
        EXPECT_FALSE(line.contains("AT2")) << line.toStdString();
    }
    EXPECT_TRUE(log.lines().join('\n').contains("[BTN_okClick] - SMS result : succ"));
}

TEST_F(VerifyBox, EmptyAndWrongCodesKeepTheBoxOpen) {
    service.checks = {R"({"message":"fail","code":"WRONG"})"};
    const TNY_modal_kind r = ask([this](TFM_input_msgbox* box) {
        click(box->BTN_ok);
        EXPECT_EQ(last_dialog_notice().text, dictionary_text(1000121));
        EXPECT_EQ(checks_asked(), 0);
        type(box->ED_refkey, "111111");
        click(box->BTN_ok);
        EXPECT_EQ(last_dialog_notice().text, dictionary_text(1000122));
        EXPECT_EQ(box->DialogResult, umk_none);
        EXPECT_EQ(box->ED_refkey->Text(), "111111");
        // An expired token renewed once, then refused again: still open.
        service.checks = {kExpired, kExpired};
        click(box->BTN_ok);
        EXPECT_EQ(box->DialogResult, umk_none);
        QTest::keyClick(box, Qt::Key_Escape);
    });
    EXPECT_EQ(r, umk_close);
    EXPECT_EQ(service.tokens, 1);
}

TEST_F(VerifyBox, UnreachableServiceIsAWrongCode) {
    update_config([](TNY_dadi_config& c) { c.Env_login_SMS_URL = "http://127.0.0.1:1"; });
    const TNY_modal_kind r = ask([](TFM_input_msgbox* box) {
        type(box->ED_refkey, "123456");
        click(box->BTN_ok);
        EXPECT_EQ(last_dialog_notice().text, dictionary_text(1000122));
        click(box->BTN_cancel);
    });
    EXPECT_EQ(r, umk_cancel);
}

TEST_F(VerifyBox, GivenCheckReplacesTheServiceAndTheSeamAnswers) {
    QStringList seen;
    when_running<TFM_input_msgbox>([](TFM_input_msgbox* box) {
        type(box->ED_refkey, "654321");
        click(box->BTN_ok);
    });
    const TNY_modal_kind r = showmodal_input_msgbox(&test_owner(), nullptr, "t", "d", "OK",
                                                    "Cancel", {}, {}, [&](const QString& code) {
                                                        seen << code;
                                                        return QStringLiteral("succ");
                                                    });
    EXPECT_EQ(r, umk_ok);
    EXPECT_EQ(seen, QStringList{"654321"});
    EXPECT_EQ(checks_asked(), 0);

    TNY_dialog_script script;
    script.answer(umk_close, {}, udk_verify_box);
    EXPECT_EQ(showmodal_input_msgbox(&test_owner(), nullptr, "t", "d", "OK", "Cancel"), umk_close);
    ASSERT_EQ(script.asked().size(), 1u);
    EXPECT_EQ(script.asked()[0].text("description"), "d");
}
