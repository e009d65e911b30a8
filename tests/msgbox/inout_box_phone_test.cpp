// The message box's call history card against the call-history service on the HTTP peer: the
// pages of a kind, the rows, the call memo that follows the chosen call, calling back, and
// the find bar.
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QUrl>
#include <QUrlQuery>
#include <QWheelEvent>
#include <mutex>

#include "chatview/on_chat_view.h"
#include "dialogs/dialog_answerer.h"
#include "edits/on_custom_edit.h"
#include "fetch/rest_requests.h"
#include "inout_box_fixture.h"
#include "peers/http_peer.h"

namespace {

// A field of a multipart form body.
QString form_field(const QByteArray& body, const char* name) {
    const QRegularExpression re(
        QStringLiteral("name=\"%1\"\\r\\n(?:[^\\r\\n]+\\r\\n)*\\r\\n([^\\r]*)")
            .arg(QLatin1String(name)));
    return re.match(QString::fromUtf8(body)).captured(1);
}

QString query_item(const QByteArray& target, const char* name) {
    return QUrlQuery(QUrl(QString::fromUtf8(target)).query())
        .queryItemValue(QLatin1String(name), QUrl::FullyDecoded);
}

struct TCall {
    int made;
    QString user, number;
    bool inner;
};

class InoutBoxPhoneTest : public InoutBoxTest {
protected:
    void SetUp() override {
        InoutBoxTest::SetUp();
        if (HasFatalFailure()) return;
        answers = std::make_unique<TNY_dialog_script>();
        install_rest_requests();
        for (int i = 0; i < 45; ++i)
            received.push_back(
                QJsonObject{{"index", QString::number(i + 1)},
                            {"searchPk", QStringLiteral("P%1").arg(i + 1)},
                            {"callType", "3"},
                            {"ringStartDatetime", QDateTime(QDate(2026, 12, 1), QTime(18, 0))
                                                      .addSecs(-60 * i)
                                                      .toString("yyyyMMddHHmmss")},
                            {"dadiDurationTime", QStringLiteral("00:0%1:10").arg(i % 10)},
                            {"otherPhoneNumber", QStringLiteral("010-555-%1").arg(1000 + i)},
                            {"otherUserName", i == 3 ? "Lee" : "Caller"},
                            {"otherUserId", i == 3 ? "lee" : ""},
                            {"redirectType", i == 1 ? "1" : "0"},
                            {"redirectPhoneNumber", i == 1 ? "2001" : ""},
                            {"redirectUserName", i == 1 ? "Park" : ""}});
        http.set_responder([this](const THttpPeerRequest& r) { return answer(r); });
        update_config([this](TNY_dadi_config& c) {
            c.Env_send_ipphone_inout_web_url = http.url("/svc/history");
            c.Env_send_ipphone_visible = c.Env_send_ipphone_yes = true;
        });
        TNY_inout_box_calls calls = inout_box_calls();
        calls.make_call = [this](const QString& user, const QString& number, bool inner, bool) {
            dialled.push_back({1, user, number, inner});
        };
        // Lee's number belongs to the colleague lee.
        calls.contact_of_phone = [](const QString& number, bool) {
            return number == "010-555-1003" ? QStringLiteral("lee") : QString();
        };
        calls.addr_has_tel = [](const QString& number) { return number == "0105551004"; };
        set_inout_box_calls(calls);
    }
    void TearDown() override {
        answers.reset();
        InoutBoxTest::TearDown();
    }
    THttpPeerReply answer(const THttpPeerRequest& r) {
        std::lock_guard<std::mutex> hold(lock);
        THttpPeerReply reply;
        const QString path = QUrl(QString::fromUtf8(r.target)).path();
        if (path.startsWith("/svc/getUserHistory/")) {
            const QJsonObject search =
                QJsonDocument::fromJson(query_item(r.target, "sSearch").toUtf8()).object();
            const QString word = search.value("searchWord").toString();
            const int start = query_item(r.target, "iDisplayStart").toInt();
            const int size = query_item(r.target, "iDisplayLength").toInt();
            QJsonArray page;
            int matched = 0;
            if (search.value("searchType").toString() == "3")
                for (const QJsonObject& call : received) {
                    if (!word.isEmpty() &&
                        !call.value("otherPhoneNumber").toString().contains(word))
                        continue;
                    if (matched >= start && matched < start + size) {
                        QJsonObject row = call;
                        row["index"] = QString::number(matched + 1);
                        page.append(row);
                    }
                    ++matched;
                }
            reply.body = QJsonDocument(QJsonObject{{"totalDataCnt", QString::number(matched)},
                                                   {"data", page}})
                             .toJson(QJsonDocument::Compact);
        } else if (path == "/svc/getNYMCallMemo") {
            reply.body =
                QJsonDocument(QJsonObject{{"memo", memos.value(form_field(r.body, "showKey"))}})
                    .toJson(QJsonDocument::Compact);
        } else if (path == "/svc/editNYMCallMemo") {
            const QString key = form_field(r.body, "showKey");
            memos[key] = form_field(r.body, "memo");
            saved << key;
            reply.body = R"({"msg":"saved"})";
        } else {
            reply.status = 404;
        }
        return reply;
    }
    // The starts of the history pages asked, in order.
    QStringList page_starts() {
        QStringList out;
        for (const THttpPeerRequest& r : http.requests())
            if (r.target.startsWith("/svc/getUserHistory/"))
                out << query_item(r.target, "iDisplayStart");
        return out;
    }
    TFM_inout_box* open_calls() {
        TFM_inout_box* box = open(uibk_recv_msg);
        if (!box) return nullptr;
        QTest::mouseClick(box->BTN_top_tel, Qt::LeftButton, {}, box->BTN_top_tel->rect().center());
        wait_until(3000,
                   [&] { return box->VIEW_phone_list->LineCount() > 0 && !box->FC_reading_list; });
        return box;
    }
    // A left click on the view's line of that key (found by probing the view).
    static void click_line(TOnChatView* view, const QString& key, bool dbl = false) {
        for (int y = 2; y < view->height(); y += 4)
            if (const TNYChatLineInfo* line = view->GetLineInfoAt(view->width() / 2, y);
                line && line->Linekey == key) {
                const QPoint at(view->width() / 2, y);
                QTest::mouseMove(view, at);
                if (dbl)
                    QTest::mouseDClick(view, Qt::LeftButton, {}, at);
                else
                    QTest::mouseClick(view, Qt::LeftButton, {}, at, 300);
                return;
            }
        ADD_FAILURE() << key.toStdString();
    }
    static void wheel_down(TOnChatView* view) {
        const QPointF at = view->rect().center();
        QWheelEvent e(at, view->mapToGlobal(at), {}, QPoint(0, -120 * 20), Qt::NoButton, {},
                      Qt::NoScrollPhase, false);
        QApplication::sendEvent(view, &e);
    }
    // Types into the control (into its line edit for a find edit).
    static QWidget* type(QWidget* w, const QString& text) {
        if (auto* line = w->findChild<QLineEdit*>()) w = line;
        w->setFocus();
        QTest::keyClicks(w, text);
        return w;
    }

    THttpPeer http;
    std::mutex lock;
    std::vector<QJsonObject> received;
    QMap<QString, QString> memos;
    QStringList saved;
    std::vector<TCall> dialled;
    std::unique_ptr<TNY_dialog_script> answers;
};

TEST_F(InoutBoxPhoneTest, ReceivedCallsComeInThreePagesUntilTheServiceEnds) {
    TFM_inout_box* box = open_calls();
    ASSERT_NE(box, nullptr);
    TOnChatView* view = box->VIEW_phone_list;
    EXPECT_EQ(view->LineCount(), 20);
    // The newest call is chosen and shown.
    ASSERT_NE(box->FC_selected_phone_lineInfo, nullptr);
    EXPECT_EQ(box->FC_selected_phone_lineInfo->Linekey, "P1");
    EXPECT_EQ(box->LA_phone_tel->text(), "010-555-1000");
    EXPECT_TRUE(box->LA_phone_user->text().startsWith(dictionary_text(2426)));
    // Scrolling to the end reads on from the last call's position.
    view->setFocus();
    for (int i = 0; i < 20 && view->LineCount() < 45; ++i) {
        const qsizetype pages = page_starts().size();
        wheel_down(view);
        wait_until(300, [&] { return page_starts().size() > pages && !box->FC_reading_list; });
    }
    EXPECT_EQ(view->LineCount(), 45);
    EXPECT_TRUE(box->FC_phone_last_page);
    EXPECT_EQ(page_starts(), QStringList({"0", "20", "40"}));
    wheel_down(view);
    wait_until(300, [] { return false; });
    EXPECT_EQ(page_starts().size(), 3) << "no page after the service's end";

    // Rows: the number with the duration, the redirected call marked, a colleague's number
    // under his id.
    const TNYChatLineInfo* first = view->find_linekey("P1", false, false);
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->Text.startsWith("/emo_tel.png/010-555-1000 (" + dictionary_text(21232) +
                                       " : 00:00:10)"))
        << first->Text.toStdString();
    const TNYChatLineInfo* forwarded = view->find_linekey("P2", false, false);
    ASSERT_NE(forwarded, nullptr);
    EXPECT_EQ(forwarded->extra().Alert, "TRUE");
    EXPECT_EQ(forwarded->extra().AlertHint, dictionary_text(21609) + "\r2001\rPark");
    EXPECT_EQ(first->extra().Alert, "FALSE");
    EXPECT_EQ(view->find_linekey("P4", false, false)->sender_id, "lee");
    // The colleague of the first page was fetched from the person server with it.
    EXPECT_TRUE(ps_asks.contains("lee")) << ps_asks.join(',').toStdString();
    EXPECT_EQ(inout_phone_cursor(0), "45");
    grab(box, "inout_box_phone_card");
}

TEST_F(InoutBoxPhoneTest, ATypedMemoIsAskedForAndSavedUnderTheCallItWasTypedFor) {
    memos["P2"] = "Call back on Monday";
    TFM_inout_box* box = open_calls();
    ASSERT_NE(box, nullptr);
    TOnChatView* view = box->VIEW_phone_list;
    // Loading a call's memo is no change: moving on asks nothing.
    click_line(view, "P2");
    ASSERT_TRUE(wait_until(2000, [&] {
        return box->FC_selected_phone_lineInfo && box->FC_selected_phone_lineInfo->Linekey == "P2";
    }));
    EXPECT_EQ(box->ED_phone_memo->toPlainText(), "Call back on Monday");
    click_line(view, "P3");
    ASSERT_TRUE(wait_until(2000, [&] { return box->FC_selected_phone_lineInfo->Linekey == "P3"; }));
    EXPECT_TRUE(answers->asked().empty());

    type(box->ED_phone_memo, "Sent the offer");
    answers->answer(umk_ok);
    click_line(view, "P5");
    ASSERT_TRUE(wait_until(2000, [&] { return box->FC_selected_phone_lineInfo->Linekey == "P5"; }));
    ASSERT_EQ(answers->asked().size(), 1u);
    EXPECT_EQ(answers->asked().back().text("title"), dictionary_text(900956));
    {
        std::lock_guard<std::mutex> hold(lock);
        EXPECT_EQ(saved, QStringList({"P3"}));
        EXPECT_EQ(memos.value("P3"), "Sent the offer");
    }
    EXPECT_EQ(box->ED_phone_memo->toPlainText(), "");

    // Cancel drops the edit; Ctrl+S keeps the row and saves.
    type(box->ED_phone_memo, "dropped");
    answers->answer(umk_cancel);
    click_line(view, "P6");
    ASSERT_TRUE(wait_until(2000, [&] { return box->FC_selected_phone_lineInfo->Linekey == "P6"; }));
    type(box->ED_phone_memo, "kept");
    QTest::keyClick(box->ED_phone_memo, Qt::Key_S, Qt::ControlModifier);
    std::lock_guard<std::mutex> hold(lock);
    EXPECT_EQ(saved, QStringList({"P3", "P6"}));
    EXPECT_EQ(memos.value("P6"), "kept");
    EXPECT_FALSE(memos.contains("P5"));
    EXPECT_EQ(box->FC_selected_phone_lineInfo->Linekey, "P6");
}

TEST_F(InoutBoxPhoneTest, CallingBackAndSearchingTheHistory) {
    TFM_inout_box* box = open_calls();
    ASSERT_NE(box, nullptr);
    TOnChatView* view = box->VIEW_phone_list;
    // A double click dials only a colleague's number or an address-book contact's.
    click_line(view, "P3", true);
    EXPECT_TRUE(dialled.empty());
    click_line(view, "P4", true);
    click_line(view, "P5", true);
    ASSERT_EQ(dialled.size(), 2u);
    EXPECT_EQ(dialled[0].number, "0105551003");
    EXPECT_EQ(dialled[1].number, "0105551004");
    EXPECT_EQ(dialled[1].user, "kim");
    EXPECT_TRUE(dialled[1].inner);
    // The party's picture opens a colleague's profile card, nothing for a plain number.
    click_line(view, "P4");
    ASSERT_TRUE(wait_until(2000, [&] { return box->FC_selected_phone_lineInfo->Linekey == "P4"; }));
    QTest::mouseClick(box->IMG_phone_user, Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_EQ(profiles, QStringList({"lee"}));
    click_line(view, "P3");
    ASSERT_TRUE(wait_until(2000, [&] { return box->FC_selected_phone_lineInfo->Linekey == "P3"; }));
    QTest::mouseClick(box->IMG_phone_user, Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_EQ(profiles.size(), 1);
    // The chosen row's call button dials whatever number the row has.
    click_line(view, "P3");
    ASSERT_TRUE(wait_until(2000, [&] { return box->FC_selected_phone_lineInfo->Linekey == "P3"; }));
    box->VIEW_phone_listTopButtonClick(0);
    ASSERT_EQ(dialled.size(), 3u);
    EXPECT_EQ(dialled[2].number, "010-555-1002");
    EXPECT_TRUE(dialled[2].inner);
    // The second button only marks a redirected call.
    box->VIEW_phone_listTopButtonClick(1);
    EXPECT_EQ(dialled.size(), 3u);

    // A blocked word is taken out of the find text with a notice.
    update_config([](TNY_dadi_config& c) { c.Env_search_block_words = "secret,"; });
    type(box->FC_find_phone_edit, "secret");
    ASSERT_TRUE(wait_until(1000, [&] { return !hints.isEmpty(); }));
    EXPECT_TRUE(hints.back().contains("secret"));
    EXPECT_EQ(box->FC_find_phone_edit->Text(), "");
    // Enter restarts the list with the text; emptying the edit restarts it without.
    QWidget* edit = type(box->FC_find_phone_edit, "555-102");
    QTest::keyClick(edit, Qt::Key_Return);
    ASSERT_TRUE(wait_until(2000, [&] { return view->LineCount() == 10 && !box->FC_reading_list; }));
    QString search;
    for (const THttpPeerRequest& r : http.requests())
        if (r.target.startsWith("/svc/getUserHistory/")) search = query_item(r.target, "sSearch");
    EXPECT_TRUE(search.contains("555-102")) << search.toStdString();
    EXPECT_TRUE(box->FC_find_phone_refresh_srh->isEnabled());
    QTest::keyClick(edit, Qt::Key_Escape);
    ASSERT_TRUE(wait_until(2000, [&] { return view->LineCount() == 20 && !box->FC_reading_list; }));
    EXPECT_FALSE(box->FC_find_phone_refresh_srh->isEnabled());
    EXPECT_EQ(page_starts().back(), "0");
}

}  // namespace
