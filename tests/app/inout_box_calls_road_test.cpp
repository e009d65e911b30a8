// The message box's call history card in the assembled client: demo1 opens the box from the
// function bar's menu, goes to the calls and keeps a memo for a call of the call-history
// service (an HTTP peer), asked once when he moves on to the next call.
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QUrl>
#include <QUrlQuery>
#include <mutex>

#include "chatview/on_chat_view.h"
#include "controls/graphic_button.h"
#include "dialogs/dialog_answerer.h"
#include "inout_box_road.h"
#include "peers/http_peer.h"

namespace {

// Reads one field of a multipart form body: the pattern finds the quoted name, skips any further
// header lines of that part and the blank line, and captures up to the next carriage return. Only
// the first line of a value comes back, and a field that is not there gives an empty string.
QString form_field(const QByteArray& body, const char* name) {
    const QRegularExpression re(
        QStringLiteral("name=\"%1\"\\r\\n(?:[^\\r\\n]+\\r\\n)*\\r\\n([^\\r]*)").arg(name));
    return re.match(QString::fromUtf8(body)).captured(1);
}

// Plays the call-history service for the client: the three calls are fixed, while the memos live
// in a map that the edit request fills and the memo request reads back.
class InoutBoxCallsRoad : public InoutBoxRoad {
protected:
    THttpPeerReply answer(const THttpPeerRequest& r) {
        // The test body reads the memos under this same lock, so it is held for the whole reply.
        std::lock_guard<std::mutex> hold(lock);
        THttpPeerReply reply;
        const QString path = QUrl(QString::fromUtf8(r.target)).path();
        if (path.startsWith("/calls/getUserHistory/demo1")) {
            QJsonArray page;
            // A request without the parameter starts at 0 and gets all three calls; a start of 3
            // or more gets an empty page, though the total still says 3.
            const int start = QUrlQuery(QUrl(QString::fromUtf8(r.target)).query())
                                  .queryItemValue("iDisplayStart")
                                  .toInt();
            // With i = 1 the call has the key C2, rings on 20261202093000 and comes from
            // 02-555-0101.
            for (int i = start; i < 3; ++i)
                page.append(
                    QJsonObject{{"index", QString::number(i + 1)},
                                {"searchPk", QStringLiteral("C%1").arg(i + 1)},
                                {"ringStartDatetime", QStringLiteral("2026120%1093000").arg(i + 1)},
                                {"dadiDurationTime", "00:02:30"},
                                {"otherPhoneNumber", QStringLiteral("02-555-010%1").arg(i)},
                                {"otherUserName", "Customer"}});
            reply.body = QJsonDocument(QJsonObject{{"totalDataCnt", "3"}, {"data", page}}).toJson();
        } else if (path == "/calls/getNYMCallMemo") {
            reply.body =
                QJsonDocument(QJsonObject{{"memo", memos.value(form_field(r.body, "showKey"))}})
                    .toJson();
        } else if (path == "/calls/editNYMCallMemo") {
            memos[form_field(r.body, "showKey")] = form_field(r.body, "memo");
            reply.body = R"({"msg":"saved"})";
        } else {
            reply.status = 404;
        }
        return reply;
    }
    // Probes the middle of the view every 4 pixels from the top until a line with the key is hit,
    // so the row must be scrolled into view. A key not found fails the test without stopping it.
    static void click_line(TOnChatView* view, const QString& key) {
        for (int y = 2; y < view->height(); y += 4)
            if (const TNYChatLineInfo* line = view->GetLineInfoAt(view->width() / 2, y);
                line && line->Linekey == key) {
                QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(view->width() / 2, y), 300);
                return;
            }
        ADD_FAILURE() << key.toStdString();
    }

    THttpPeer calls{[this](const THttpPeerRequest& r) { return answer(r); }};
    std::mutex lock;
    QMap<QString, QString> memos;
};

TEST_F(InoutBoxCallsRoad, TheCallsButtonListsTheHistoryAndATypedMemoIsSavedForItsCall) {
    QJsonArray rules = company_rules();
    rules.append(rule("FUNC_BOX_1"));
    ASSERT_TRUE(start_client(rules));
    ASSERT_TRUE(log_in());
    ASSERT_TRUE(
        run_until([&] { return row(form->main_layout().TR_user_buddy, "My team"); }, 10000));
    // The organisation's desk phones keep their call history behind this address.
    update_config([this](TNY_dadi_config& c) {
        // Set before the box opens. The address shares its /calls/ prefix with the paths answer()
        // serves; /calls/history itself would get a 404.
        c.Env_send_ipphone_visible = c.Env_send_ipphone_yes = true;
        c.Env_send_ipphone_no_func = c.Env_no_use_inout_phone_box = false;
        c.Env_send_ipphone_inout_web_url = calls.url("/calls/history");
    });
    TFM_inout_box* box = open_inout_box_from_menu(*form);
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(run_until([&] { return box->FC_curr_inout_top_btn != nullptr; }, 5000));
    ASSERT_TRUE(box->BTN_top_tel->isVisible());
    QTest::mouseClick(box->BTN_top_tel, Qt::LeftButton, {}, box->BTN_top_tel->rect().center());
    TOnChatView* view = box->VIEW_phone_list;
    ASSERT_TRUE(run_until([&] { return view->LineCount() == 3 && !box->FC_reading_list; }, 10000));
    ASSERT_TRUE(box->CARD_phone->isVisible());
    // No row has been clicked yet: the card already shows the first call, C1.
    EXPECT_EQ(box->LA_phone_tel->text(), "02-555-0100");

    TNY_dialog_script answers;
    // The answer is queued before the click that leaves the edited memo, since that click raises
    // the question.
    answers.answer(umk_ok);
    box->ED_phone_memo->setFocus();
    QTest::keyClicks(box->ED_phone_memo, "Wants the price list");
    click_line(view, "C2");
    ASSERT_TRUE(run_until(
        [&] {
            return box->FC_selected_phone_lineInfo &&
                   box->FC_selected_phone_lineInfo->Linekey == "C2";
        },
        5000));
    ASSERT_EQ(answers.asked().size(), 1u);
    EXPECT_EQ(answers.asked()[0].text("title"), dictionary_text(900956));
    {
        std::lock_guard<std::mutex> hold(lock);
        // The memo belongs to C1, the call that was left, not to C2, which is selected by now.
        EXPECT_EQ(memos.value("C1"), "Wants the price list");
    }
    EXPECT_EQ(box->LA_phone_tel->text(), "02-555-0101");
    grab_with("inout_box_calls_road", box);
}

}  // namespace
