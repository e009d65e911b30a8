// Paging lists of line objects and call rows, and the caption routines of list lines.
#include "model/list_paging.h"

#include <gtest/gtest.h>

#include <memory>

#include "core/text_lookup.h"
#include "model_fixture.h"

namespace {

struct FakeLine {
    QString Linekey;
    int tag = 0;
};

using ListPaging = ModelTest;

}  // namespace

TEST_F(ListPaging, MsgListKeepsOneEntryPerKeyAndFindsTheLatest) {
    FakeLine a{"K1", 1}, b{"K2", 2}, a2{"K1", 3};
    TNY_msg_list_of<FakeLine> list;
    list.add_msg_lineinfo(&a);
    list.add_msg_lineinfo(&b);
    list.add_msg_lineinfo(&a2);  // replaces a, at the end
    ASSERT_EQ(list.check_count(), 2);
    EXPECT_EQ(list.msg_list().back(), &a2);
    EXPECT_EQ(list.find_msg_key("K1"), &a2);
    EXPECT_EQ(list.find_msg_key("none"), nullptr);

    // Deleting removes the last entry of the key only; the objects are the caller's.
    list.add_msg_lineinfo(&b);
    list.delete_msg_lineinfo(&b);
    EXPECT_EQ(list.check_count(), 1);
    EXPECT_EQ(list.find_msg_key("K2"), nullptr);

    list.FFirstReadData = list.FEndData = true;
    list.FOffset = 40;
    list.clear_all_msg_list();
    EXPECT_EQ(list.check_count(), 0);
    EXPECT_FALSE(list.FFirstReadData || list.FEndData);
    EXPECT_EQ(list.FOffset, 0);
    EXPECT_EQ(a2.tag, 3);  // not freed
}

TEST_F(ListPaging, PhoneListRefusesADuplicateSearchKey) {
    TNY_phone_list list;
    auto* r1 = new TNY_phone_list_data;
    r1->searchPk = "P1";
    auto r2 = std::make_unique<TNY_phone_list_data>();
    r2->searchPk = "P1";
    EXPECT_TRUE(list.add_list(r1));
    EXPECT_FALSE(list.add_list(r2.get()));  // stays ours
    EXPECT_EQ(list.Count(), 1);
    EXPECT_EQ(list.find_list("P1"), r1);
    EXPECT_EQ(list.find_list(""), nullptr);
    EXPECT_EQ(list.find_list("P9"), nullptr);
    EXPECT_TRUE(list.modify_list("P1", "call back"));
    EXPECT_EQ(r1->memo, "call back");
    EXPECT_EQ(r1->originalMemo, "call back");
    EXPECT_FALSE(list.modify_list("P9", "x"));
}

TEST_F(ListPaging, ChatSenderCaption) {
    TNY_contacts_item* u = add_user("lee", "Lee");
    EXPECT_EQ(get_chat_sender_name(nullptr, "lee"), "Lee");
    u->user_comp_name = "Acme";
    EXPECT_EQ(get_chat_sender_name(nullptr, "lee"), "Lee (Acme)");
    u->user_group_name = "Sales";
    EXPECT_EQ(get_chat_sender_name(u, "ignored"), "Lee (Acme | Sales)");
    u->user_comp_name.clear();
    EXPECT_EQ(get_chat_sender_name(u, "lee"), "Lee (Sales)");
    u->user_aliasname = "  Bob ";
    EXPECT_EQ(get_chat_sender_name(u, "lee"), "Lee (Sales)");
    settings([](TNY_dadi_config& c) { c.Env_chat_display_alias = true; });
    EXPECT_EQ(get_chat_sender_name(u, "lee"), "Lee (Sales) - Bob");

    EXPECT_EQ(get_chat_sender_name(nullptr, "nobody"), "");
    EXPECT_EQ(get_chat_sender_name(nullptr, velmor_sys_chat_bot), dictionary_text(91820));
    EXPECT_EQ(get_chat_sender_name(nullptr, velmor_sys_birthday), dictionary_text(500311));
}

TEST_F(ListPaging, LineCaptionByKindAndText) {
    struct Case {
        TNYChatViewCtrlKind kind;
        QString text;
        int number;  // -1: the text unchanged
    } cases[] = {
        {vck_conference, "x", 700082},
        {vck_poll, "x", 8000551},
        {vck_poll_del, "x", 8000553},
        {vck_poll_end, "x", 8000552},
        {vck_None, "a SCHEDULE_SHARE|b", 8000712},
        {vck_None, "SCHEDULE_REGIST|b", 8000713},
        {vck_file, "report.pdf", -1},
    };
    for (const Case& c : cases) {
        const QString want = c.number < 0 ? c.text : dictionary_text(c.number);
        EXPECT_EQ(get_line_caption(c.kind, c.text), want) << c.number;
        // With a row: the caption is set, and only a plain text clears the link parts.
        TNYChatLineInfo row;
        row.extra_w().btnimg_file1 = row.url = row.extra_w().Button1 = "set";
        EXPECT_EQ(get_line_caption(c.kind, c.text, &row), want) << c.number;
        EXPECT_EQ(row.caption, want);
        EXPECT_EQ(row.url.isEmpty(), c.number < 0) << c.number;
        EXPECT_EQ(row.extra().btnimg_file1.isEmpty() && row.extra().Button1.isEmpty(),
                  c.number < 0);
    }
    const QString deleted = dictionary_text(600238);
    EXPECT_EQ(get_line_caption(vck_poll, deleted), deleted);
    TNYChatLineInfo row;
    row.url = "u";
    EXPECT_EQ(get_line_caption(vck_None, deleted, &row), deleted);
    EXPECT_EQ(row.url, "u");
}
