// The list-line builders: memo, link-alert, notice and call rows, the chat-room row updaters,
// the recipient texts, and the rows' ownership in a view.
#include "model/list_lines.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <mutex>

#include "core/log_thread.h"
#include "core/process_state.h"
#include "core/text_lookup.h"
#include "model/chat_room_item.h"
#include "model_fixture.h"
#include "treenodes/tree_nodes.h"

namespace {

class ListLines : public ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        ASSERT_TRUE(dir.isValid());
        PL_create_log(dir.filePath("log/"), {}, [this](TNY_dadi_log_thread& log) {
            log.Memo = [this](const QString& line) {
                std::lock_guard<std::mutex> guard(lock);
                lines << line;
            };
        });
        clear_lists();
        set_list_line_calls({});
    }
    void TearDown() override {
        stop_log();
        clear_lists();
        set_list_line_calls({});
        unread_counts().noti_dml_user = false;
        ModelTest::TearDown();
    }
    static void clear_lists() {
        for (TNY_msg_list* l :
             {&msg_list_link(), &msg_list_recv(), &msg_list_send(), &msg_list_res()})
            l->clear_all_msg_list();
    }
    int log_count(const QString& needle) {
        if (auto log = current_log()) log->wait_idle(2000);
        std::lock_guard<std::mutex> guard(lock);
        int n = 0;
        for (const QString& l : lines) n += l.contains(needle);
        return n;
    }
    static TNY_add_view_args memo(int kind, const QString& sender) {
        TNY_add_view_args a;
        a.kind = kind;
        a.key = "M1";
        a.sender_id = sender;
        a.date = "20240102030405";
        a.subject = "Subject";
        return a;
    }

    QTemporaryDir dir;
    std::mutex lock;
    QStringList lines;
};

using Line = std::unique_ptr<TNYChatLineInfo>;

}  // namespace

TEST(MsgRecvIds, FieldsByKindAndCount) {
    const QString text = QStringLiteral("a|b|\rc\r\rd");
    EXPECT_EQ(get_msg_recv_ids(text, 0), "a|b|c|d");
    EXPECT_EQ(get_msg_recv_ids(text, 1), "a|b|");
    EXPECT_EQ(get_msg_recv_ids(text, 2), "c|");
    EXPECT_EQ(get_msg_recv_ids(text, 3), "");
    EXPECT_EQ(get_msg_recv_ids(text, 4), "d");
    EXPECT_EQ(get_msg_recv_count(text), 3);  // the fourth field is not counted
    EXPECT_EQ(get_msg_recv_count(""), 0);
}

TEST_F(ListLines, SentMemoNamesTheFirstRecipientAndCountsTheOthers) {
    add_user("a", "Ann");
    add_user("b", "Bob");
    add_user("c", "Cho");
    TNY_add_view_args a = memo(utvk_send_msg, "me");
    a.sender_text = "a|b|c";
    a.count = 3;
    Line line(add_view(a));
    EXPECT_EQ(line->sender_name,
              dictionary_text(500106) + " Ann " + fill_text_argument(dictionary_text(3110), "2"));
    EXPECT_EQ(line->StyleNo, lk_list_subject);
    EXPECT_EQ(line->Owner, nullptr);

    a.sender_text = "b";
    a.count = 1;
    line.reset(add_view(a));
    EXPECT_EQ(line->sender_name, dictionary_text(500106) + " Bob");
}

TEST_F(ListLines, UnregisteredSenderWithoutNameShowsNoUserAndLogsOnce) {
    Line line(add_view(memo(utvk_recv_msg, "ghost")));
    EXPECT_EQ(line->sender_name, dictionary_text(8000257));
    EXPECT_EQ(log_count("[add_view] NO_USER - send_id = ghost"), 1);

    TNY_add_view_args a = memo(utvk_recv_msg, "ghost2");
    a.send_name = "Ghost";
    line.reset(add_view(a));
    EXPECT_EQ(line->sender_name, "Ghost");
    EXPECT_EQ(log_count("NO_USER - send_id = ghost2"), 0);

    // A link alert never logs: it falls back to the sender text, then the id.
    a = memo(utvk_link, "sys");
    line.reset(add_view(a));
    EXPECT_EQ(line->sender_name, " [sys]");
    EXPECT_EQ(line->extra().display_id, "sys");
    EXPECT_EQ(log_count("NO_USER - send_id = sys"), 0);
}

TEST_F(ListLines, SortValuesFollowTheOrderKind) {
    add_user("kim", "Kim");
    struct Case {
        int kind;
        QString order;
        QString v1, v2;
    } cases[] = {
        {utvk_recv_msg, "RECENT", "20240102030405000", ""},
        {utvk_recv_msg, "NAME", "Kim", "20240102030405000"},
        {utvk_recv_msg, "FAVOR", "TRUE", "20240102030405000"},
        {utvk_recv_msg, "OTHER", "4", "20240102030405000"},
        {utvk_phone_send, "NAME", "Kim", "20240102030405000"},
        {utvk_chat_list, "RECENT", "20240102030405000", ""},
        {utvk_chat_list, "NAME", "4", "20240102030405000"},  // chat rows: count first
        {utvk_link, "FAVOR", "4", "20240102030405000"},
    };
    for (const Case& c : cases) {
        TNY_add_view_args a = memo(c.kind, "kim");
        a.order_kind = c.order;
        a.favour = "TRUE";
        a.count = 4;
        Line line(add_view(a));
        EXPECT_EQ(line->extra().sort_value, c.v1) << c.kind << c.order.toStdString();
        EXPECT_EQ(line->extra().sort_value2, c.v2) << c.kind << c.order.toStdString();
    }
}

TEST_F(ListLines, RowTextsByKind) {
    add_user("kim", "Kim");
    settings([](TNY_dadi_config& c) { c.Env_use_view_button = true; });

    TNY_add_view_args a = memo(utvk_recv_msg, "kim");
    a.file = "a.doc|b.doc|";
    a.count = 2;
    a.confirm = "TRUE";
    a.content = "Subject";  // equal to the subject: no caption
    Line line(add_view(a));
    EXPECT_EQ(line->sender_name, "Kim");
    EXPECT_EQ(line->extra().Value1, "a.doc|b.doc|");
    EXPECT_EQ(line->extra().subject_hint, dictionary_text(500115));
    EXPECT_EQ(line->unread_count, 2);
    EXPECT_EQ(line->AcceptKind, rdakNotRead);
    EXPECT_EQ(line->extra().Value2, "TRUE");
    EXPECT_EQ(line->extra().Button1, dictionary_text(500105));
    EXPECT_TRUE(line->caption.isEmpty());

    // Chat rows: count, prefixed name, member hint and picture-only buttons.
    a = memo(utvk_chat, "kim");
    a.count = 3;
    a.member_count = 3;
    a.content = "first<BR>second";
    line.reset(add_view(a));
    EXPECT_EQ(line->sender_name, dictionary_text(500104) + " Kim");
    EXPECT_EQ(line->unread_count, 3);
    EXPECT_EQ(line->extra().subject_hint, dictionary_text(500116));
    EXPECT_EQ(line->GetHintButton2(), dictionary_text(30040));
    EXPECT_EQ(line->caption, "first");

    // Notices: the prefix text before the name; the second button only for notice editors.
    a = memo(utvk_noti_all, "kim");
    a.image = "HR";
    line.reset(add_view(a));
    EXPECT_EQ(line->sender_name, dictionary_text(500104) + " HR-Kim");
    EXPECT_TRUE(line->extra().Button2.isEmpty());
    unread_counts().noti_dml_user = true;
    line.reset(add_view(a));
    EXPECT_EQ(line->extra().Button2, dictionary_text(30012));

    // Calls: an unknown caller shows the sender text (the number).
    a = memo(utvk_phone_recv, "");
    a.sender_text = "010-1234";
    line.reset(add_view(a));
    EXPECT_EQ(line->sender_name, dictionary_text(500104) + " 010-1234");
}

TEST_F(ListLines, LinkAlertCaptionIsPlainFirstLine) {
    set_list_line_calls(
        {.html_to_text = [](const QString& h) { return QString(h).replace("&amp;", "&"); }});
    struct Case {
        QString content, caption;
    } cases[] = {
        {"<b>R&amp;D</b> news<br>more", "R&D news"},
        {"one\\ntwo", "one"},
        {"one\ntwo", "one"},
        {"one<BR>two", "one"},
        {"plain", "plain"},
    };
    for (const Case& c : cases) {
        TNY_add_view_args a = memo(utvk_link, "sys");
        a.content = c.content;
        a.image = "SYS";
        a.count = 1;
        Line line(add_view(a));
        EXPECT_EQ(line->caption, c.caption) << c.content.toStdString();
        EXPECT_EQ(line->extra().Value1, "SYS");
        EXPECT_EQ(line->unread_count, 1);
    }
}

TEST_F(ListLines, FilePictureRowsTakeTheThumbnailSizeAndIcon) {
    set_list_line_calls({.gfx_system_icon_index = [](const QString& f) { return f.size(); },
                         .gfx_hex_image_to_bitmap_stream =
                             [](const QString& hex, QByteArray* s) {
                                 *s = QByteArray::fromHex(hex.toLatin1());
                                 return QSize(32, 24);
                             }});
    TNY_add_view_args a = memo(utvk_chat_list, "x");
    a.ctrl_kind = vck_picture;
    a.file = "pic.png";
    a.image = "89504e47";
    a.picture_files = {"f1"};
    a.picture_rects = {"0,0,1,1"};
    Line line(add_view(a));
    EXPECT_EQ(line->file_name, "pic.png");
    EXPECT_EQ(line->image_index, 7);
    EXPECT_EQ(line->width, 32);
    EXPECT_EQ(line->OgHeight, 24);
    EXPECT_EQ(line->extra().Picturefiles, QStringList{"f1"});
    EXPECT_EQ(line->extra().PictureRects, QStringList{"0,0,1,1"});
}

TEST_F(ListLines, MemoLineConfirmTextsAndRows) {
    add_user("kim", "Kim");
    QStringList drawn;
    set_list_line_calls({.display_persons_image = [&](const QString& ids, const QString& fb,
                                                      int width, QStringList*, QStringList*) {
        drawn << ids + "/" + fb + "/" + QString::number(width);
        return QByteArray("PIC");
    }});
    TOnTreeview tree;
    install_list_line_deleter(&tree);
    EXPECT_EQ(make_msg_lineinfo(nullptr, utvk_recv_msg, {}, "RECENT"), nullptr);

    struct Case {
        QString gubun, confirm;
    } cases[] = {{"CONFIRM", "TRUE"},
                 {"CONFIRM_PD", "TRUE"},
                 {"NO_READ", "NO_READ"},
                 {"INVEST", "INVEST"},
                 {"COMMON", "FALSE"}};
    int n = 0;
    for (const Case& c : cases) {
        TNY_info_message_record m;
        m.msg_key = QStringLiteral("K%1").arg(n++);
        m.send_id = "kim";
        m.send_name = "Kim";
        m.msg_gubun = c.gubun;
        m.hot_message = "1";
        TNYChatLineInfo* line = make_msg_lineinfo(&tree, utvk_recv_msg, m, "RECENT");
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->extra().Value2, c.confirm) << c.gubun.toStdString();
        EXPECT_EQ(line->invest_msg, c.gubun == "INVEST");
        EXPECT_TRUE(line->urgency);
        EXPECT_FALSE(line->survey);
        // Added first, as a received row holding the picture.
        TOnTreeNode* node = tree.Items.GetFirstNode();
        ASSERT_NE(node->DataAs<TNY_msglist_item>(), nullptr);
        EXPECT_EQ(node->DataAs<TNY_msglist_item>()->Flineinfo, line);
        EXPECT_EQ(node->DataAs<TNY_msglist_item>()->Fmsg_type, "recv");
        EXPECT_EQ(node->DataAs<TNY_msglist_item>()->Fpic, "PIC");
        EXPECT_EQ(node->Height(), 2);
        EXPECT_EQ(msg_list_recv().find_msg_key(m.msg_key), line);
    }
    EXPECT_EQ(drawn.first(), "kim/Kim/40");
    EXPECT_FALSE(tree.FBeginUpdated);

    // Sent memos draw all recipients and count them; a link alert gets no row.
    TNY_info_message_record m;
    m.msg_key = "S1";
    m.send_id = "me";
    m.all_recvids = "a|b|\rc";
    TNYChatLineInfo* sent = make_msg_lineinfo(&tree, utvk_send_msg, m, "");
    EXPECT_EQ(drawn.last(), "a|b|c//40");
    EXPECT_EQ(msg_list_send().find_msg_key("S1"), sent);
    m.msg_key = "L1";
    m.send_id = "nobody";
    const int nodes = tree.Items.Count();
    Line link(make_msg_lineinfo(&tree, utvk_link, m, ""));
    EXPECT_EQ(tree.Items.Count(), nodes);
    EXPECT_EQ(drawn.size(), 6);  // unregistered link sender: no picture

    // Deleting the rows frees their lines and takes them out of the lists.
    tree.Items.Clear();
    EXPECT_EQ(msg_list_recv().check_count(), 0);
    EXPECT_EQ(msg_list_send().check_count(), 0);
}

TEST_F(ListLines, LinkAlertAndCallRows) {
    TOnTreeview tree;
    install_list_line_deleter(&tree);
    tree.Visible = false;
    EXPECT_EQ(add_link_alert_line(&tree, nullptr, true, true), nullptr);

    auto* first = new TNYChatLineInfo;
    first->Linekey = "A";
    auto* second = new TNYChatLineInfo;
    second->Linekey = "B";
    add_link_alert_line(&tree, first, false, true);
    TOnTreeNode* top = add_link_alert_line(&tree, second, true, true);
    EXPECT_TRUE(tree.Visible);
    EXPECT_EQ(tree.Items.GetFirstNode(), top);
    EXPECT_EQ(top->DataAs<TNY_msglist_item>()->Fmsg_type, "alert");
    EXPECT_EQ(msg_list_link().check_count(), 2);

    // Without a node the line only joins the list, once per key.
    TNYChatLineInfo loose;
    loose.Linekey = "A";
    add_link_alert_line(&tree, &loose, false, false);
    EXPECT_EQ(msg_list_link().find_msg_key("A"), first);

    TNY_phone_list_data call;
    TOnTreeNode* row = add_phone_list_node(&tree, &call, true);
    EXPECT_EQ(tree.Items.GetFirstNode(), row);
    EXPECT_EQ(row->DataAs<TNY_phone_list_data>(), &call);
    tree.Items.Clear();  // frees the two alert rows, leaves the call row alone
    EXPECT_EQ(msg_list_link().check_count(), 0);
}

TEST_F(ListLines, ChatRowFromARoomWhoseLastLineWasDeleted) {
    add_user("kim", "Kim");
    set_list_line_calls({.gfx_system_icon_index = [](const QString&) { return 5; }});
    TNY_chat_room_item room(nullptr);
    room.Fchat_type = "D";
    room.Flast_chat_data = "secret text";
    room.Flast_line_numdate = "20240102030405";
    room.Futc_line_numdate = "20240101180405000";
    room.Fsend_id = "kim";
    room.Fnew_count = 3;
    TNYChatLineInfo row;
    row.url = "link";
    update_chat_line_info(&row, &room, vck_file, "a.pdf", "RECENT");
    EXPECT_EQ(row.caption, dictionary_text(600238));
    EXPECT_EQ(room.Flast_chat_data, dictionary_text(600238));
    EXPECT_EQ(row.image_index, -1);
    EXPECT_EQ(row.file_name, "a.pdf");
    EXPECT_EQ(row.url, "link");  // the deleted text is not a plain caption
    EXPECT_EQ(row.unread_count, 3);
    EXPECT_EQ(row.sender_name, dictionary_text(500104) + " Kim");
    EXPECT_EQ(row.extra().sort_value, "20240102030405000");
    EXPECT_EQ(log_count("secret text"), 0);

    room.Fchat_type = "U";
    room.Flast_chat_data = "hello";
    update_chat_line_info(&row, &room, vck_file, "a.pdf", "NAME");
    EXPECT_EQ(row.image_index, 5);
    EXPECT_EQ(row.caption, "hello");
    EXPECT_TRUE(row.url.isEmpty());
    EXPECT_EQ(row.extra().sort_value, "3");
    EXPECT_EQ(row.extra().sort_value2, "20240102030405");

    room.Fchat_type = "RP";
    room.Flast_chat_data = "TYPE=x|CONTENTS=the reply";
    update_chat_line_info(&row, &room, vck_None, "", "RECENT");
    EXPECT_EQ(row.caption, "the reply");
    EXPECT_EQ(room.Flast_chat_data, "the reply");
    EXPECT_TRUE(row.file_name.isEmpty());

    room.Fchat_type = "U";
    update_chat_line_info(&row, &room, vck_poll, "", "RECENT");
    EXPECT_EQ(row.caption, dictionary_text(8000551));
    EXPECT_EQ(room.Flast_chat_data, dictionary_text(8000551));
    update_chat_line_info(nullptr, &room, vck_None, "", "");  // nothing without a row
}

TEST_F(ListLines, CountUpdateSortsTheTreeOfTheRoomFamily) {
    std::vector<TOnTreeview*> sorted;
    set_list_line_calls({.tr_chat_item_sort = [&](TOnTreeview* t, bool) { sorted.push_back(t); }});
    TOnTreeview chat, open;
    TNY_chat_room_item room(nullptr);
    room.Fnew_count = 7;
    TNYChatLineInfo row;
    room.Fchat_gubun = "open";
    update_chat_line_info_count(&row, &room, "RECENT");  // no open list yet: skipped
    EXPECT_TRUE(sorted.empty());
    EXPECT_EQ(row.unread_count, 7);
    main_list_views().TR_chat_list = &chat;
    main_list_views().TR_open_chat_list = &open;
    update_chat_line_info_count(&row, &room, "RECENT");
    room.Fchat_gubun = "chat";
    update_chat_line_info_count(&row, &room, "RECENT");
    main_list_views() = {};
    EXPECT_EQ(sorted, (std::vector<TOnTreeview*>{&open, &chat}));
}

TEST_F(ListLines, DeletedLineTextGoesToTheView) {
    QString shown;
    set_list_line_calls({.update_line_text = [&](TNYChatLineInfo* l, const QString& t) {
        shown = l->Linekey + "=" + t;
    }});
    TNYChatLineInfo line;
    line.Linekey = "K";
    set_deleted_line_text(&line);
    set_deleted_line_text(nullptr);
    EXPECT_EQ(shown, "K=" + dictionary_text(600238));
}
