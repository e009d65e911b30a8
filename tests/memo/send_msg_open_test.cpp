// Opening compose windows: the blocked and limited openers, refused and inactive recipients,
// the modes, new windows every time, and the reply preparation.
#include "memo/send_msg_open.h"

#include <QApplication>
#include <QFile>
#include <QTest>
#include <QWebEngineView>

#include "browser/web_container.h"
#include "chatlines/chat_line_data.h"
#include "core/folders.h"
#include "edits/on_custom_edit.h"
#include "edits/on_list_editor.h"
#include "memo/send_msg_body.h"
#include "memo/send_msg_form.h"
#include "memo_fixture.h"
#include "model/contacts_item.h"
#include "model/friends.h"
#include "peers/http_peer.h"

namespace {

QString to_ids(TFM_send_msg* w) {
    return w->ED_dest_user->GetInputUserid("|", true);
}

// Opens a window for registry entries (unknown ids stand as nulls).
TFM_send_msg* open_entries(const QString& ids) {
    TNY_memo_recipients r;
    for (const QString& id : ids.split('|')) r.contacts.push_back(find_contacts_item_of_id(id));
    return PL_show_send_msg_form(r, {}, {}, {}, {}, false, false, {}, false);
}

}  // namespace

class MemoOpen : public MemoFixture {};

TEST_F(MemoOpen, BlockedSendingAndTooManyRecipientsOpenNothing) {
    update_config([](TNY_dadi_config& c) { c.Env_use_block_msg = true; });
    EXPECT_EQ(open("lee"), nullptr);
    EXPECT_EQ(hints.value(0), "Chats and memos are blocked during focus time.");

    update_config([](TNY_dadi_config& c) {
        c.Env_use_block_msg = false;
        c.Env_max_send_msg_cnt = 3;
    });
    hints.clear();
    EXPECT_EQ(open("lee|park|choi|han"), nullptr);
    EXPECT_EQ(hints, QStringList{"A memo may go to at most 3 people."});
    TFM_send_msg* w = open("lee|park|choi");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(to_ids(w), "lee|park|choi");
}

TEST_F(MemoOpen, RefusedUsersAreNamedInactiveOnesDroppedAndTheWindowStillOpens) {
    TFM_send_msg* w = open_entries("web|lee|wait|kim|nobody");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(to_ids(w), "lee|kim") << "inactive and unknown users dropped, oneself kept";
    EXPECT_EQ(hints.value(0), "These people cannot receive memos: Webby");

    // Five refused: the first name and the count.
    for (const char* id : {"web2", "web3", "web4", "web5"}) add_person(id, id, "A", {"3"});
    hints.clear();
    w = open_entries("web|web2|web3|web4|web5");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(hints.value(0), "These people cannot receive memos: Webby and 5 more");
    EXPECT_EQ(w->ED_dest_user->Count(), 0);

    // The search window's caller kind lets inactive users through.
    TNY_memo_recipients r;
    r.contacts.push_back(find_contacts_item_of_id("wait"));
    w = PL_show_send_msg_form(r, {}, {}, {}, {}, false, false, "SRH_USER", false);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(to_ids(w), "wait");
    EXPECT_TRUE(w->FC_nocheck);
}

// What is typed as the window opens lands: in the subject once there are recipients, in the
// recipients otherwise (before, it went to no control at all).
TEST_F(MemoOpen, TypingAtOnceFillsTheSubjectOrTheRecipients) {
    struct Case {
        const char* ids;
        bool subject;
    } cases[] = {{"lee", true}, {"", false}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.ids);
        TNY_memo_recipients none;
        TFM_send_msg* w =
            k.ids[0] ? open_entries(QString::fromLatin1(k.ids))
                     : PL_show_send_msg_form(none, {}, {}, {}, {}, false, false, {}, false);
        ASSERT_NE(w, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
        QTest::qWait(200);  // the body's page loads meanwhile
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        QTest::keyClicks(focus, "Lunch");
        if (k.subject)
            EXPECT_EQ(w->ED_subject->Text(), "Lunch");
        else
            EXPECT_EQ(w->ED_dest_user->Edit()->Text(), "Lunch") << focus->metaObject()->className();
        w->close();
    }
}

TEST_F(MemoOpen, ModesAreRecordedAndEveryCallMakesANewWindow) {
    TFM_send_msg* a = show_send_msg_to_users("lee", "SEND_CAPTURE", nullptr, false, false);
    TFM_send_msg* b = show_send_msg_to_users("lee", "SEND_CLIPBOARD", nullptr, false, false);
    TFM_send_msg* c = show_send_msg_to_users("lee", {}, nullptr, true, false);
    TFM_send_msg* d = show_send_notice_form();
    TFM_send_msg* e = show_send_msg_to_users("lee", "SEND_POLL", nullptr, false, false);
    ASSERT_TRUE(a && b && c && d && e);
    EXPECT_EQ(QSet<TFM_send_msg*>({a, b, c, d, e}).size(), 5);
    EXPECT_EQ(a->msg_gubun(), "SEND_CAPTURE");
    EXPECT_TRUE(a->FC_send_capture);
    EXPECT_TRUE(b->FC_send_clipboard);
    EXPECT_EQ(c->msg_gubun(), "SEND_DEST_NOTICE");
    EXPECT_EQ(d->msg_gubun(), "SEND_NOTICE");
    EXPECT_TRUE(d->PA_dest_users->isHidden());
    EXPECT_EQ(e->msg_gubun(), "") << "another word is a files list, not a mode";

    TNY_memo_recipients r;
    auto* pick = new TNY_select_users;
    pick->user_id = "lee";
    pick->user_group_code = "SEND_ORG_ALL";
    r.picks.push_back(pick);
    TFM_send_msg* f = PL_show_send_msg_form(r, {}, {}, {}, {}, false, false, {}, false);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->msg_gubun(), "SEND_ORG_ALL");
    EXPECT_TRUE(r.picks.empty());

    const std::vector<TNY_memo_quote_line> view{{"Lee", "hello <b>"}, {"", "system"}};
    TFM_send_msg* g = show_send_msg_to_users("lee", {}, &view, false, false);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->DED_content->text().trimmed(), "Lee : hello <b>\nsystem");
}

TEST_F(MemoOpen, RepliesSetSubjectHeaderAndRecipientsWithoutOneself) {
    update_config([](TNY_dadi_config& c) {
        c.Env_msg_reply_include_user = true;
        c.Env_msg_name_cnt = 1;
    });
    TNYChatLineInfo line;
    line.Linekey = "M1";
    line.extra_w().Subject = "Plan";
    line.sender_id = "lee";
    line.read_user_ids = "kim|han|";
    line.extra_w().refer_read_user_ids = "park|choi|";
    line.write_date = "2026-03-03 09:00";
    line.extra_w().html = "<p>Original body</p>";
    const struct {
        int kind;
        const char *subject, *type, *cc;
    } cases[] = {{mrk_reply, "Re: Plan", "R", ""},
                 {mrk_reply_all, "Re: Plan", "R", "han|park|choi"},
                 {mrk_forward, "Fwd: Plan", "F", ""},
                 {mrk_resend, "Resend: Plan", "", "park|choi"}};
    for (const auto& c : cases) {
        TFM_send_msg* w = open(c.kind == mrk_reply || c.kind == mrk_reply_all ? "lee" : "");
        ASSERT_NE(w, nullptr);
        PL_reply_content_msg_form(c.kind, line, nullptr, w);
        EXPECT_EQ(w->ED_subject->Text(), c.subject) << c.kind;
        EXPECT_EQ(w->FC_reply_type, c.type) << c.kind;
        EXPECT_EQ(w->FC_reply_key, QString(c.type).isEmpty() ? "" : "M1") << c.kind;
        EXPECT_EQ(w->ED_dest_refer_user->GetInputUserid("|", true), c.cc) << c.kind;
        const QString text = w->DED_content->text();
        EXPECT_TRUE(text.contains("----------> Original Message <----------")) << c.kind;
        EXPECT_TRUE(text.contains("> To : Kim and 1 more")) << text.toStdString();
        EXPECT_TRUE(text.contains("> Cc : Park and 1 more")) << c.kind;
        EXPECT_TRUE(text.contains("Original body")) << c.kind;
        EXPECT_FALSE(w->PL_is_content_changed()) << "a prepared reply is the body as opened";
    }
}

namespace {

QString attribute_of_body(TFM_send_msg* w, const QString& name) {
    return w->DED_content->container()
        ->RunAppScript("document.body.getAttribute('" + name + "')||''", 3000)
        .value_or(QVariant())
        .toString();
}

}  // namespace

// A hostile sender's memo, answered with its contents: none of its script runs in the compose
// body (a handler could read and rewrite what the user types, and send the body away with it),
// nothing of it is fetched, and what stays of it is harmless markup.
TEST_F(MemoOpen, AHostileMemoAnsweredWithItsContentsRunsNothingInTheBody) {
    THttpPeer http;
    const QString at = http.url("/m");
    const QString mark = "document.body.setAttribute('data-ran','%1')";
    const QString memo =
        "<p>Original <b>body</b></p>"
        "<img src=\"" +
        at + "?img\" onerror=\"" + mark.arg("img") + ";location='" + at +
        "?typed='+document.body.innerText\">"
        "<img src=\"none.png\" onerror=\"" +
        mark.arg("none") +
        "\">"
        "<script>" +
        mark.arg("script") +
        "</script>"
        "<svg onload=\"" +
        mark.arg("svg") + "\"><a xlink:href=\"javascript:" + mark.arg("svg-link") +
        "\"><text y=\"10\">t</text></a></svg>"
        "<a id=\"j\" href=\" JaVa&#9;Script:" +
        mark.arg("link") +
        "\">link</a>"
        "<iframe src=\"" +
        at +
        "?frame\"></iframe>"
        "<iframe srcdoc=\"<script>parent.document.body.setAttribute('data-ran','frame')"
        "</script>\"></iframe>"
        "<details open ontoggle=\"" +
        mark.arg("toggle") +
        "\"><summary>s</summary></details>"
        "<object data=\"" +
        at + "?object\"></object>";
    TNYChatLineInfo line;
    line.Linekey = "M9";
    line.sender_id = "lee";
    line.extra_w().Subject = "Plan";
    line.read_user_ids = "kim|";
    line.extra_w().html = memo;
    for (const int kind : {int(mrk_reply), int(mrk_quote_received), int(mrk_forward)}) {
        SCOPED_TRACE(kind);
        TFM_send_msg* w = open("lee");
        ASSERT_NE(w, nullptr);
        const QUrl page = w->DED_content->view()->url();
        PL_reply_content_msg_form(kind, line, &memo, w);
        // The user writes the answer from the keyboard.
        w->DED_content->caret_to_start();
        QWidget* input = w->DED_content->view()->focusProxy();
        ASSERT_TRUE(input);
        QTest::keyClicks(input, "my answer");
        QTest::qWait(1000);
        EXPECT_EQ(attribute_of_body(w, "data-ran"), "");
        EXPECT_EQ(http.request_count(), 0);
        EXPECT_EQ(w->DED_content->view()->url(), page);
        // Read back from the page: the markup kept, the hostile parts gone.
        const QString html = w->DED_content->html();
        EXPECT_TRUE(html.contains("<b>body</b>")) << html.toStdString();
        for (const char* gone : {"onerror", "onload", "ontoggle", "<script", "<iframe", "srcdoc",
                                 "<object", "avascript:"})
            EXPECT_FALSE(html.contains(gone, Qt::CaseInsensitive)) << gone;
        EXPECT_TRUE(w->DED_content->text().contains("my answer"));
        EXPECT_TRUE(w->DED_content->text().contains("Original body"));
        delete w;
    }
}

// The body goes nowhere but where its own loads take it, whoever asks it to.
TEST_F(MemoOpen, TheComposeBodyRefusesEveryNavigationButItsOwnLoads) {
    TFM_send_msg* w = open("lee");
    ASSERT_NE(w, nullptr);
    const QUrl page = w->DED_content->view()->url();
    const QString elsewhere = folder_tree().msg_cache_dir + "/elsewhere.html";
    QFile file(elsewhere);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<p>elsewhere</p>");
    file.close();
    w->DED_content->append_html("<p>kept</p>");
    w->DED_content->container()->RunAppScript(
        "location.href=" + QUrl::fromLocalFile(elsewhere).toString().prepend('"').append('"') +
            ";true",
        3000);
    QTest::qWait(1000);
    EXPECT_EQ(w->DED_content->view()->url(), page);
    EXPECT_TRUE(w->DED_content->text().contains("kept"));
    EXPECT_FALSE(w->DED_content->text().contains("elsewhere"));
    // Still the editor it was.
    w->DED_content->caret_to_end();
    w->DED_content->insert_text(" and typed");
    EXPECT_TRUE(w->DED_content->text().contains("kept and typed"));
}
