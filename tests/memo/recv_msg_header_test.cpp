// The read views' decisions without widgets: window keys, header rows and buttons by kind,
// recipient labels, web-window options, the web-notice request and reply, memo links and the
// editor page's import call.
#include "memo/recv_msg_header.h"

#include <gtest/gtest.h>

#include "chatlines/chat_line_data.h"
#include "core/fetch_rows.h"
#include "memo_fixture.h"
#include "model/contacts_item.h"

namespace {

TEST(RecvMsgHeader, WindowKeysUseTheKindNameForWebKinds) {
    struct Case {
        TNY_msg_form_kind kind;
        const char* key;
    } cases[] = {
        {umfk_recv, "K1"},
        {umfk_recv_noti, "K1"},
        {umfk_send, "K1"},
        {umfk_link, "K1"},
        {umfk_web, "umfk_web_K1"},
        {umfk_web_poll, "umfk_web_poll_K1"},
        {umfk_web_edge, "None_K1"},
        {umfk_web_notice, "umfk_web_notice_K1"},
        {umfk_web_button, "None_K1"},
        {umfk_period_web, "None_K1"},
        {umfk_chat_notice, "umfk_chat_notice_K1"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(recv_msg_window_key(c.kind, "K1"), QString::fromLatin1(c.key)) << c.kind;
    EXPECT_TRUE(is_web_form_kind(umfk_period_web));
    EXPECT_FALSE(is_web_form_kind(umfk_chat_notice));
}

TEST(RecvMsgHeader, RowsAndButtonsFollowTheKindAndTheMemo) {
    const QString now = "20261219120000";
    struct Case {
        const char* name;
        TNY_msg_form_kind kind;
        const char* value2;
        const char* res_date;
        bool retrieved;
        // reply, reply_all, forward, del, edit, cancel, resend, state_line, button_bar
        bool expect[9];
    } cases[] = {
        {"received, replies allowed",
         umfk_recv,
         "TRUE",
         "",
         false,
         {true, true, true, true, false, false, false, false, true}},
        {"received, no replies",
         umfk_recv,
         "",
         "",
         false,
         {false, false, true, true, false, false, false, false, true}},
        {"received, no read state",
         umfk_recv,
         "NO_READ",
         "",
         false,
         {false, false, true, true, false, false, false, true, true}},
        {"sent",
         umfk_send,
         "",
         "",
         false,
         {false, false, true, true, false, false, true, false, true}},
        {"reserved later",
         umfk_send,
         "",
         "20261219130000",
         false,
         {false, false, false, false, true, true, false, true, true}},
        {"reserved and retracted",
         umfk_send,
         "",
         "20261219130000",
         true,
         {false, false, false, true, true, false, false, true, true}},
        {"reserved time reached",
         umfk_send,
         "",
         "20261219120000",
         false,
         {false, false, false, false, false, true, false, true, true}},
        {"notice memo",
         umfk_recv_noti,
         "TRUE",
         "",
         false,
         {false, false, false, false, false, false, false, false, false}},
    };
    for (const Case& c : cases) {
        TNYChatLineInfo line;
        line.extra_w().Value2 = c.value2;
        line.extra_w().res_date = c.res_date;
        line.retrieved = c.retrieved;
        const TNY_recv_msg_header_layout h =
            recv_msg_header_layout(c.kind, line, false, now, false);
        const bool got[9] = {h.reply,  h.reply_all, h.forward,    h.del,       h.edit,
                             h.cancel, h.resend,    h.state_line, h.button_bar};
        for (int i = 0; i < 9; ++i) EXPECT_EQ(got[i], c.expect[i]) << c.name << " flag " << i;
    }
    TNYChatLineInfo link;
    link.url = " NO_URL ";
    EXPECT_FALSE(recv_msg_header_layout(umfk_link, link, false, now, false).link_url);
    EXPECT_FALSE(recv_msg_header_layout(umfk_link, link, false, now, false).recipients);
    link.url = "https://hr.example/doc";
    EXPECT_TRUE(recv_msg_header_layout(umfk_link, link, false, now, false).link_url);
    EXPECT_TRUE(recv_msg_header_layout(umfk_web_notice, link, true, now, false).notice_more);
    EXPECT_TRUE(recv_msg_header_layout(umfk_web_notice, link, true, now, false).files);
    EXPECT_FALSE(recv_msg_header_layout(umfk_web, link, true, now, false).files);
}

class RecvMsgLabels : public MemoFixture {};

TEST_F(RecvMsgLabels, TheFirstRecipientIsNamedAndTheOthersCounted) {
    QStringList ids{"lee"};
    for (int i = 0; i < 10; ++i) ids << QStringLiteral("x%1").arg(i);
    EXPECT_EQ(recipients_label(ids.join('|') + "|", {}), "Lee and 10 more");
    EXPECT_EQ(recipients_label("park", {}), "Park");
    // Someone the registry does not know keeps the memo's own name.
    EXPECT_EQ(recipients_label("ghost|lee", "Ghost Kim,Lee"), "Ghost Kim and 1 more");
    EXPECT_EQ(recipients_label("", {}), "");
}

TEST(RecvMsgHeader, WebWindowOptions) {
    const TNY_web_window_options o =
        parse_web_window_options("WD=600,HG=400,LT=-5,TP=x,FIXSIZE=TRUE,TGT_ID=T9,WEB=poll");
    EXPECT_EQ(o.width, 600);
    EXPECT_EQ(o.height, 400);
    EXPECT_EQ(o.left, -5);
    EXPECT_EQ(o.top, -1);
    EXPECT_TRUE(o.fix_size);
    EXPECT_TRUE(o.sized());
    EXPECT_EQ(o.tgt_id, "T9");
    EXPECT_EQ(web_caption_text_number(o.web), 600307);
    EXPECT_EQ(web_caption_text_number("other"), 0);
    EXPECT_FALSE(parse_web_window_options("WD=600").sized());
}

TEST(RecvMsgHeader, WebNoticeRequestEncodesItsValuesAndTheReplyListsFiles) {
    QString root;
    EXPECT_EQ(web_notice_request_url("http://127.0.0.1:8080/app/view/DOC7?x=1&type=a b",
                                     "kim&admin", &root),
              "http://127.0.0.1:8080/app/rest/notice/DOC7?userId=kim%26admin&type=a%20b");
    EXPECT_EQ(root, "http://127.0.0.1:8080/app/");

    TNY_dadi_fetch_result rows;
    auto* first = new TNY_dadi_fetch_fields;
    first->AddString("status", "0");
    first->AddString("userId", "lee");
    first->AddString("writeDate", "2026-12-19 12:00:00");
    rows.Push(first);
    auto* file = new TNY_dadi_fetch_fields;
    file->AddString("filesModel|orgName", "plan a.pdf");
    file->AddString("filesModel|size", "1200");
    file->AddString("filesModel|saveName", "S&1");
    rows.Push(file);
    const TNY_web_notice n = read_web_notice_reply(rows, root);
    EXPECT_TRUE(n.ok);
    EXPECT_EQ(n.sender_id, "lee");
    EXPECT_EQ(n.write_date, "20261219120000");
    EXPECT_EQ(n.file_count, 1);
    EXPECT_EQ(n.files,
              "HTTP|plan a.pdf|1200|http://127.0.0.1:8080/app/rest/file/download?"
              "orgName=plan%20a.pdf&saveName=S%261");

    first->UpdateString("status", "1");
    EXPECT_FALSE(read_web_notice_reply(rows, root).ok);
    EXPECT_FALSE(read_web_notice_reply(TNY_dadi_fetch_result(), root).ok);
}

TEST(RecvMsgHeader, MemoLinksAndTheEditorImport) {
    EXPECT_EQ(memo_link_kind("uplink://poll.example/p?u=(%USER_ID%)"), mlk_poll);
    EXPECT_EQ(poll_link_address("uplink://poll.example/p?u=(%USER_ID%)", "kim"),
              "http://poll.example/p?u=kim");
    EXPECT_EQ(memo_link_kind("uflink://plan.pdf/"), mlk_file);
    EXPECT_EQ(file_link_name("uflink://plan.pdf/"), "plan.pdf");
    EXPECT_EQ(file_link_name("uflink://"), "");
    EXPECT_EQ(memo_link_kind("https://a.example"), mlk_other);
    for (const char* ok : {"http://a", "HTTPS://a", "mailto:x@y"})
        EXPECT_TRUE(outside_link_allowed(ok)) << ok;
    for (const char* bad : {"file:///etc/passwd", "javascript:alert(1)", "smb://h/s", "plain"})
        EXPECT_FALSE(outside_link_allowed(bad)) << bad;
    EXPECT_EQ(link_alert_plain_html("<b>x</b>"), "&lt;b&gt;x&lt;/b&gt;");
    EXPECT_EQ(editor_import_script("<img src=\"T/a\"><img src=\"T/b\">", "T/", "https://img/"),
              "editorAPI.importHTML(\"<img src=\\\"https:\\/\\/img\\/a\\\"><img "
              "src=\\\"https:\\/\\/img\\/b\\\">\");");
}

}  // namespace
