// The AI window against the HTTP peer as the AI service: the summary and translation jobs, the
// failures, a window closed while the service is slow, and the apply and copy buttons.
#include "addons/ai_form.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QStackedWidget>
#include <QTest>
#include <QTextEdit>

#include "addons_fixture.h"
#include "controls/on_bit_btn.h"
#include "core/process_state.h"
#include "forms/scheme_form.h"
#include "peers/http_peer.h"
#include "qt_wait.h"

namespace {

void click(QWidget* w) {
    QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
}

QString member(const QByteArray& body, const char* name) {
    return QJsonDocument::fromJson(body).object().value(QLatin1String(name)).toVariant().toString();
}

class AiWindow : public AddonsTest {
protected:
    void SetUp() override {
        AddonsTest::SetUp();
        update_config([&](TNY_dadi_config& c) {
            c.Env_utile_ip = QStringLiteral("127.0.0.1");
            c.Env_utile_port = peer.port();
            c.Env_api_token = QStringLiteral("tok-1");
            c.Env_use_ssl_handler = false;
        });
        set_ai_calls({});
    }
    void TearDown() override {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* ai = qobject_cast<TFM_ai*>(w)) delete ai;
        set_ai_calls({});
    }
    TFM_ai* open(TNY_ai_kind kind, const QString& source = {}, const QString& data = {}) {
        QString result = QStringLiteral("kept");
        TFM_ai* w = show_ai(&test_owner(), kind, result, QStringLiteral("AI"), &test_owner(),
                            nullptr, source, data);
        EXPECT_EQ(result, QStringLiteral("kept"));
        return w;
    }
    THttpPeer peer;
};

}  // namespace

TEST_F(AiWindow, MemoSummaryIsAskedOnceShownAndCopied) {
    peer.set_responder(
        http_reply(200, R"({"result":"success","contents":"Three memos about the launch."})"));
    TFM_ai* w = open(uak_msg_detail_summary, {}, QStringLiteral("M-17"));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->PA_main_card_panel->currentWidget(), w->CARD_summary);
    EXPECT_FALSE(w->BTN_summary_ok->isEnabled());
    NY_TRY_COMPARE(w->ED_summary_content->toPlainText(),
                   QStringLiteral("Three memos about the launch."));
    EXPECT_TRUE(w->BTN_summary_ok->isEnabled());
    // The card at its size below the skinned frame, which carries the window's title.
    ASSERT_TRUE(w->Skin_form && w->Skin_form->SkinActive());
    EXPECT_EQ(w->Skin_form->Caption.Text, w->windowTitle());
    EXPECT_EQ(w->PA_main_card_panel->size(), QSize(400, 550));
    EXPECT_EQ(w->PA_form->height(), 550);
    grab_png(w, "ai_summary");
    const auto requests = peer.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].target, "/ai/note/summary");
    EXPECT_EQ(requests[0].header("Authorization"), "Bearer tok-1");
    EXPECT_EQ(member(requests[0].body, "userID"), QStringLiteral("kim01"));
    EXPECT_EQ(member(requests[0].body, "msgKey"), QStringLiteral("M-17"));
    click(w->BTN_summary_ok);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("Three memos about the launch."));
    EXPECT_EQ(w->last_notice, 8000804);
}

TEST_F(AiWindow, SummaryKindsAskTheirServiceWithTheirCaption) {
    const struct {
        TNY_ai_kind kind;
        const char* path;
        const char* key;
        const char* value;
        QString caption;
    } cases[] = {
        {uak_msg_all_summary, "/ai/note/summary", "msgKey", "UNREAD",
         QStringLiteral("The last 10 unread memos are summarised.")},
        {uak_chat_room_summary, "/ai/chat/summary", "lineKey", "L-5",
         QStringLiteral("The last 30 chat lines are summarised.")},
    };
    for (const auto& c : cases) {
        THttpPeer own(http_reply(200, R"({"result":"success","contents":"ok"})"));
        update_config([&](TNY_dadi_config& k) { k.Env_utile_port = own.port(); });
        TFM_ai* w = open(c.kind, {}, QStringLiteral("L-5"));
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->LA_summary_caption->text(), c.caption) << c.path;
        NY_TRY_COMPARE(w->summary_content(), QStringLiteral("ok"));
        ASSERT_EQ(own.request_count(), 1) << c.path;
        EXPECT_EQ(own.requests()[0].target, QByteArray(c.path));
        EXPECT_EQ(member(own.requests()[0].body, c.key), QLatin1String(c.value));
        delete w;
    }
}

TEST_F(AiWindow, FailedSummariesShowTheFailureNotice) {
    const struct {
        const char* name;
        int status;
        QByteArray body;
    } cases[] = {
        {"error word", 200, R"({"result":"error","contents":"x"})"},
        {"success without contents", 200, R"({"result":"success"})"},
        {"server fault", 500, R"({"result":"success","contents":"x"})"},
        {"no JSON", 200, "not json"},
    };
    for (const auto& c : cases) {
        peer.set_responder(http_reply(c.status, c.body));
        TFM_ai* w = open(uak_msg_detail_summary, {}, QStringLiteral("M1"));
        ASSERT_NE(w, nullptr);
        NY_TRY_COMPARE_WITH_TIMEOUT(w->last_notice, 10000120, 6000);
        EXPECT_TRUE(w->summary_content().isEmpty()) << c.name;
        EXPECT_FALSE(w->BTN_summary_ok->isEnabled()) << c.name;
        EXPECT_TRUE(w->isVisible()) << c.name;
        delete w;
    }
}

TEST_F(AiWindow, AnswerAfterCloseTouchesNothing) {
    peer.set_responder(
        http_reply(200, R"({"result":"success","contents":"late"})", THttpPeerMode::slow, 600));
    QPointer<TFM_ai> w = open(uak_msg_detail_summary, {}, QStringLiteral("M1"));
    ASSERT_TRUE(w);
    NY_TRY_COMPARE(peer.request_count(), 1);
    w->close();
    NY_TRY_VERIFY(w.isNull());
    // The answer arrives and is dropped; a later window is not touched by it either.
    TFM_ai* next = open(uak_msg_trans);
    QTest::qWait(1000);
    ASSERT_NE(next, nullptr);
    EXPECT_TRUE(next->summary_content().isEmpty());
    EXPECT_EQ(peer.request_count(), 1);
}

TEST_F(AiWindow, InputTranslationFillsTargetAndApplies) {
    peer.set_responder(http_reply(200, R"({"result":"success","contents":"Hello"})"));
    bool to_main = true;
    TNY_form* to = nullptr;
    QString applied;
    TNY_ai_calls calls;
    calls.put_chat_input = [&](bool main, TNY_form* parent, const QString& text) {
        to_main = main;
        to = parent;
        applied = text;
    };
    set_ai_calls(calls);
    TFM_ai* w = open(uak_chat_send_trans, QStringLiteral("안녕하세요"));
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(w->BTN_chat_send_trans_ok->isEnabled());
    NY_TRY_COMPARE(w->ED_chat_send_trans_tgt->toPlainText().trimmed(), QStringLiteral("Hello"));
    EXPECT_TRUE(w->ED_chat_send_trans_tgt->toPlainText().endsWith(QLatin1Char('\n')));
    EXPECT_TRUE(w->BTN_chat_send_trans_ok->isEnabled());
    grab_png(w, "ai_translate");
    ASSERT_EQ(peer.request_count(), 1);
    const QByteArray body = peer.requests()[0].body;
    EXPECT_EQ(peer.requests()[0].target, "/ai/translate");
    EXPECT_EQ(member(body, "text"), QStringLiteral("안녕하세요"));
    // Sent as escapes, the body itself is plain ASCII.
    EXPECT_TRUE(body.contains(R"("text":"\uc548\ub155\ud558\uc138\uc694")")) << body.constData();
    // The second language of the list is the first target.
    EXPECT_EQ(member(body, "targetLang"), w->CB_chat_send_trans_tgt->itemData(1).toString());
    EXPECT_EQ(member(body, "isHtml"), QStringLiteral("false"));
    click(w->BTN_chat_send_trans_ok);
    EXPECT_FALSE(to_main);  // the test owner is no main window
    EXPECT_EQ(to, &test_owner());
    EXPECT_TRUE(applied.startsWith(QStringLiteral("Hello")));
}

TEST_F(AiWindow, TranslateButtonRules) {
    peer.set_responder(
        http_reply(200, R"({"result":"success","contents":"  "})", THttpPeerMode::slow, 300));
    // An empty source sends nothing.
    TFM_ai* w = open(uak_chat_send_trans);
    ASSERT_NE(w, nullptr);
    QTest::qWait(200);
    EXPECT_EQ(peer.request_count(), 0);
    // Blanks: the notice, and it is sent all the same; a second click while it runs is refused.
    w->ED_chat_send_trans_src->setPlainText(QStringLiteral("   "));
    click(w->BTN_chat_send_trans);
    EXPECT_TRUE(w->trans_running());
    click(w->BTN_chat_send_trans);
    EXPECT_EQ(w->last_notice, 10000116);
    NY_TRY_COMPARE(peer.request_count(), 1);
    NY_TRY_VERIFY(!w->trans_running());
    // A blank answer keeps the apply button off.
    QTest::qWait(100);
    EXPECT_FALSE(w->BTN_chat_send_trans_ok->isEnabled());
    EXPECT_EQ(peer.request_count(), 1);
}

TEST_F(AiWindow, TranslationErrorShowsNotice) {
    peer.set_responder(http_reply(200, R"({"result":"error"})"));
    TFM_ai* w = open(uak_chat_send_trans, QStringLiteral("text"));
    ASSERT_NE(w, nullptr);
    NY_TRY_COMPARE(w->last_notice, 10000118);
    EXPECT_TRUE(w->ED_chat_send_trans_tgt->toPlainText().isEmpty());
}

TEST_F(AiWindow, LineTranslationTranslatesAgainOnTargetChange) {
    peer.set_responder(http_reply(200, R"({"result":"success","contents":"Bonjour"})"));
    TFM_ai* w = open(uak_chat_line_trans, QStringLiteral("Hello"));
    ASSERT_NE(w, nullptr);
    NY_TRY_COMPARE(peer.request_count(), 1);  // the set-up's target choice asks nothing more
    NY_TRY_VERIFY(!w->trans_running());
    EXPECT_FALSE(w->BTN_chat_send_trans->isVisible());
    NY_TRY_VERIFY(w->BTN_copy->isVisible());
    w->CB_chat_send_trans_tgt->setFocus();
    QTest::keyClick(w->CB_chat_send_trans_tgt, Qt::Key_Down);
    NY_TRY_COMPARE(peer.request_count(), 2);
    EXPECT_EQ(member(peer.requests()[1].body, "targetLang"),
              w->CB_chat_send_trans_tgt->itemData(2).toString());
}
