// Person-search result rows in a result tree and a result list.
#include "model/search_rows.h"

#include "core/text_lookup.h"
#include "model_fixture.h"
#include "treenodes/tree_nodes.h"

namespace {

struct FakeList : TNY_search_list_view {
    QStringList captions;
    struct Row {
        TNY_contacts_item* person;
        int image;
        std::vector<std::pair<QString, int>> subs;
    };
    std::vector<Row> rows;
    QStringList column_captions() const override { return captions; }
    int add_row(TNY_contacts_item* p, int image) override {
        rows.push_back({p, image, {}});
        return int(rows.size()) - 1;
    }
    void add_sub_item(int row, const QString& text, int image) override {
        rows[size_t(row)].subs.push_back({text, image});
    }
};

}  // namespace

using SearchRows = ModelTest;

TEST_F(SearchRows, TreeNodeCarriesThePersonStateAndHeight) {
    TNY_contacts_item* kim = add_user("kim", "Kim");
    kim->user_state = 2;
    TOnTreeview tree;
    TOnTreeNode* group = tree.Items.AddChild(nullptr, "G_USERNAME");
    TOnTreeNode* node = get_search_treeview_column_value(&tree, kim, group);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->Parent(), group);
    EXPECT_EQ(node->Text, "Kim");
    EXPECT_EQ(node->DataAs<TNY_contacts_item>(), kim);
    EXPECT_EQ(node->ImageIndex, 2);
    EXPECT_EQ(node->Height(), 3);
    settings([](TNY_dadi_config& c) { c.Env_view_use_pic = true; });
    EXPECT_EQ(get_search_treeview_column_value(&tree, kim, nullptr)->Height(), 5);
    EXPECT_EQ(get_search_treeview_column_value(&tree, nullptr, group), nullptr);
    EXPECT_EQ(get_search_treeview_column_value(nullptr, kim, group), nullptr);
}

TEST_F(SearchRows, ListRowFollowsTheColumnsThenTheExtraColumns) {
    TNY_contacts_item* lee = add_user("lee", "Lee");
    lee->user_state = 6;
    lee->user_group_name = "Sales";
    lee->user_email = "lee@example.com";
    lee->user_work_name = "orders<BR>returns";
    lee->user_tel_mobile = "01012345678";
    lee->user_tel_office = "0255501234";
    lee->user_paycl_name = "Manager";
    lee->user_paycl_code = "M1";
    lee->user_field2 = "second";
    lee->user_bigo = "note";
    settings([](TNY_dadi_config& c) {
        c.Env_use_gbl_name = false;
        c.Env_user_srh_sort_idx = 1;
        c.FC_listview_search = {"FUNC_USER_10\rRank", "FUNC_USER_13\rMobile",
                                "FUNC_USER_99\rUnknown", "FUNC_USER_67\rField 2",
                                "FUNC_USER_45\rNote"};
    });
    FakeList list;
    list.captions = {dictionary_text(8000411), "Not a column", dictionary_text(4015),
                     dictionary_text(8000413), dictionary_text(10000187)};
    get_search_listview_column_value(&list, lee);
    ASSERT_EQ(list.rows.size(), 1u);
    EXPECT_EQ(list.rows[0].person, lee);
    EXPECT_EQ(list.rows[0].image, 6);
    const std::vector<std::pair<QString, int>> expected = {
        {"Sales", -1},       {"lee@example.com", -1}, {"orders returns", -1}, {"lee", -1},
        {"Manager\aM1", -1}, {"010-1234-5678", 3},    {"second", -1},         {"note", -1}};
    EXPECT_EQ(list.rows[0].subs, expected);
    get_search_listview_column_value(&list, nullptr);
    get_search_listview_column_value(nullptr, lee);
    EXPECT_EQ(list.rows.size(), 1u);
}
