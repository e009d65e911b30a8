// The address book's tree view and list view filled from the model, the find-text match, the
// list rows' content lines, paging, and the drag lines of a group and of selected rows.
#include "addrbook/addr_views.h"

#include <QMimeData>
#include <QTest>
#include <memory>

#include "addr_views_fixture.h"
#include "chatview/on_chat_view.h"
#include "controls/on_treeview_widget.h"
#include "desktop/on_custom_drop_target.h"
#include "model/user_drag_format.h"

namespace {

// The shown tree as text: one node a line, its level in blanks, "*" for an open group.
std::string shown(const TOnTreeview& tree) {
    QStringList out;
    for (TOnTreeNode* n : tree.Items.Nodes())
        out << QString(n->Level(), u' ') + n->Text +
                   (n->HasChildren() && n->Expanded() ? QStringLiteral("*") : QString());
    return out.join(u'|').toStdString();
}

QString field(const QString& line, int n) {
    return line.section(QChar(7), n - 1, n - 1);
}

}  // namespace

TEST(AddrFind, MatchRules) {
    const TNY_addr_record kim = addr_contact("kim", "김철수", "010-1234", "", "kim@velmor.kr");
    const TNY_addr_record sun = addr_contact("sun", "KIM Sun", "", "", "", "Velmor");
    struct Case {
        const char* find;
        bool kim, sun;
    };
    const Case cases[] = {
        {"", true, true},      {"   ", true, true},  // blank: everything
        {"ㄱ", true, false},   {"ㅊ", true, false},  // a syllable's initial consonant
        {"ㅎ", false, false},  {"철수", true, false},
        {"kim", true, false},  // lower case: only the mail address holds it
        {"KIM", false, true},  {"Velmor", false, true},
        {"1234", true, false}, {"velmor.kr", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.find);
        EXPECT_EQ(addr_find_match(kim, QString::fromUtf8(c.find)), c.kim);
        EXPECT_EQ(addr_find_match(sun, QString::fromUtf8(c.find)), c.sun);
    }
}

TEST_F(AddrFixture, TreeViewShowsTheBookAndHidesEmptyGroupsWhileFiltering) {
    TOnTreeview tree;
    tree.SetItemHeightPixels(24);
    book->ApplyView(&tree, {});
    EXPECT_EQ(book->FTreeview, &tree);
    // Model order: contacts by caption before groups by their order number; top groups open.
    EXPECT_EQ(shown(tree),
              "Friends*| KIM Sun| 김철수| 이영희|Work*| Team|  Park Jiho|Empty|Unfiled*| Noah");
    // The tree keeps the row unit its window gave it.
    EXPECT_EQ(tree.ItemHeight, 24);
    // Both ways linked; a contact two rows high with pictures; the empty group's picture.
    for (TOnTreeNode* n : tree.Items.Nodes()) {
        const TNY_addr_tree_node* node = n->DataAs<TNY_addr_tree_node>();
        ASSERT_TRUE(node && node->Data);
        EXPECT_EQ(node->Data->TreeNode, n);
        EXPECT_EQ(n->Height(), node->Data->addr_record.addr_kind == uak_user ? 2 : 1)
            << n->Text.toStdString();
    }
    EXPECT_EQ(empty->Data->TreeNode->SelectedIndex, 1);
    EXPECT_EQ(empty->Data->TreeNode->ImageIndex, 1);

    book->ApplyView(&tree, QStringLiteral("ㄱ"));
    EXPECT_EQ(shown(tree), "Friends*| 김철수");
    EXPECT_EQ(work->Data->TreeNode, nullptr);
    EXPECT_EQ(team->Data->TreeNode, nullptr);
    EXPECT_EQ(empty->Data->TreeNode, nullptr);
    EXPECT_EQ(book->FindNode(nullptr, "park", true)->Data->TreeNode, nullptr);

    book->ApplyView(&tree, QStringLiteral("Velmor"));  // a company deep down: all opened
    EXPECT_EQ(shown(tree), "Work*| Team*|  Park Jiho");

    settings(false);
    update_config([](TNY_dadi_config& c) { c.Env_address_use_root_node = true; });
    book->ApplyView(&tree, {});
    ASSERT_EQ(tree.Items.TopCount(), 1);
    TOnTreeNode* top = tree.Items.GetFirstNode();
    EXPECT_EQ(top->DataAs<TNY_addr_tree_node>(), book->FRootNode);
    EXPECT_TRUE(top->Expanded());
    EXPECT_EQ(top->Count(), 4);
    EXPECT_EQ(book->FindNode(nullptr, "kim", true)->Data->TreeNode->Height(), 1);
}

TEST_F(AddrFixture, RowContentLines) {
    struct Case {
        const char *mobile, *office, *mail, *remarks, *content;
    };
    const Case cases[] = {
        {"010-1", "02-2", "a@b.kr", "",
         "/emo_mobile.png/010-1  /emo_tel.png/02-2\r/emo_mail.png/a@b.kr"},
        {"010-1", "", "", "", "/emo_mobile.png/010-1\r"},
        {"", "02-2", "", "", "/emo_tel.png/02-2\r"},
        {"", "", "a@b.kr", "", "\r/emo_mail.png/a@b.kr"},
        {" ", " ", "", "line one\nline two", "\r\rline oneline two"},
        {"", "", "", "\n", "\r"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.content);
        TNY_addr_record r = addr_contact("x", "X", c.mobile, c.office, c.mail);
        r.addr_bigo = QString::fromUtf8(c.remarks);
        TNY_addr_node_ptr node = flat->AddChild(nullptr, r);
        EXPECT_EQ(flat->GetNodeChatViewContent(node), QString::fromUtf8(c.content));
    }
    EXPECT_EQ(flat->GetNodeChatViewContent(nullptr), QString());
}

struct AddrListFixture : AddrFixture {
    QWidget form;
    TOnChatStyle style;
    TOnChatView* view = nullptr;
    void SetUp() override {
        AddrFixture::SetUp();
        form.resize(420, 600);
        view = new TOnChatView(&form);
        view->setGeometry(0, 0, 400, 580);
        view->SetStyle(&style);
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    }
    QStringList keys() const {
        QStringList out;
        for (int i = 0; i < view->LineCount(); ++i) out << view->GetChatLineInfo(i)->Linekey;
        return out;
    }
};

TEST_F(AddrListFixture, RowsCarryTheirEntryAndContent) {
    flat->FTotalCount = 5;
    flat->ApplyList(view, {}, false);
    EXPECT_EQ(flat->FChatView, view);
    // Sorted by caption (ordinal: Latin before Hangul).
    EXPECT_EQ(keys(), (QStringList{"sun", "noah", "park", "kim", "lee"}));
    EXPECT_TRUE(view->LastReadData);  // all five of five shown
    TNYChatLineInfo* kim = view->find_linekey("kim", false, false);
    ASSERT_TRUE(kim);
    EXPECT_EQ(kim->sender_id, u"kim");
    EXPECT_EQ(kim->sender_name, QString::fromUtf8("김철수  "));
    EXPECT_EQ(kim->caption,
              QStringLiteral("/emo_mobile.png/010-1234-5678  /emo_tel.png/02-555-1000\r"
                             "/emo_mail.png/kim@velmor.kr"));
    // The row's own copy of the entry, not the model's.
    const auto* copy = static_cast<const TNY_addr_item*>(kim->ObjectData);
    ASSERT_TRUE(copy);
    const TNY_addr_node_ptr model = flat->FindNode(nullptr, "kim", false);
    EXPECT_NE(copy, model->Data);
    EXPECT_EQ(copy->addr_record.addr_mail, u"kim@velmor.kr");
    // A contact already shown is not added twice.
    EXPECT_EQ(flat->AddNodeToChatView(model), nullptr);
    EXPECT_EQ(view->LineCount(), 5);

    // The model's list side: a new contact shows up sorted, a deleted one goes.
    ASSERT_TRUE(flat->on_list_view_added && flat->on_list_view_removed);
    flat->on_list_view_added(flat->AddChild(nullptr, addr_contact("amy", "Amy")));
    EXPECT_EQ(keys().first(), u"amy");
    flat->on_list_view_removed("park");
    EXPECT_EQ(view->find_linekey("park", false, false), nullptr);

    flat->Clear_view();
    EXPECT_EQ(view->LineCount(), 0);
    EXPECT_EQ(flat->FReadedIndex, -1);

    flat->ApplyList(view, QStringLiteral("velmor"), false);
    EXPECT_EQ(keys(), (QStringList{"sun", "kim"}));
}

TEST_F(AddrListFixture, PagesOfFiftyOnTheFlatList) {
    flat->Clear_view();
    for (int i = 0; i < 120; ++i) {
        const QByteArray id = QByteArray("p") + QByteArray::number(1000 + i);
        flat->AddChild(nullptr, addr_contact(id.constData(), ("Person " + id).constData()));
    }
    flat->FTotalCount = flat->FRootNode->Count();  // 125
    const int counts[] = {50, 100, 125};
    for (int page = 0; page < 3; ++page) {
        SCOPED_TRACE(page);
        flat->ApplyList(view, {}, false);
        EXPECT_EQ(view->LineCount(), counts[page]);
        EXPECT_EQ(view->LastReadData, page == 2);
    }
    QStringList all = keys();
    all.removeDuplicates();
    EXPECT_EQ(all.size(), 125);
    flat->ApplyList(view, {}, false);  // nothing left
    EXPECT_EQ(view->LineCount(), 125);

    flat->FChatView = view;
    flat->Clear_view();
    view->set_LastReadData(false);
    flat->ApplyList(view, {}, true);
    EXPECT_EQ(view->LineCount(), 125);
    EXPECT_TRUE(view->LastReadData);
}

TEST_F(AddrListFixture, DragLinesOfAGroupAndOfSelectedRows) {
    TNY_user_DataFormat drag;
    EXPECT_EQ(book->GetChildUsers(work, &drag), QStringLiteral("[Work]\rPark Jiho"));
    EXPECT_EQ(book->GetChildUsers(friends, &drag),
              QString::fromUtf8("[Friends]\rKIM Sun,김철수,이영희"));
    ASSERT_EQ(drag.drag_user().size(), 4);
    const QString park = drag.drag_user()[0];
    EXPECT_EQ(field(park, 1), u"park");
    EXPECT_EQ(field(park, 2), u"g_team");
    EXPECT_EQ(field(park, 3), u"Park Jiho");
    EXPECT_EQ(field(park, 4), u"9");
    EXPECT_EQ(field(park, 5), u"USER");
    EXPECT_EQ(park.count(QChar(7)), 9);
    // A group without contacts is dragged as itself.
    drag.Clear();
    EXPECT_EQ(book->GetChildUsers(empty, &drag), QStringLiteral("[Empty]"));
    ASSERT_EQ(drag.drag_user().size(), 1);
    EXPECT_EQ(field(drag.drag_user()[0], 1), u"g_empty");
    EXPECT_EQ(field(drag.drag_user()[0], 5), u"GROUP");
    EXPECT_EQ(book->GetChildUsers(nullptr, &drag), QString());
    EXPECT_EQ(book->GetChildUsers(empty, nullptr), QString());

    // Selected list rows, in the order they were selected.
    flat->ApplyList(view, {}, false);
    drag.Add_text_of_chatview(view);
    EXPECT_FALSE(drag.HasData());  // nothing selected, no current row
    view->add_seleted_lineinfo(view->find_linekey("lee", false, false), -1, -1);
    view->add_seleted_lineinfo(view->find_linekey("sun", false, false), -1, -1);
    drag.Add_text_of_chatview(view);
    ASSERT_EQ(drag.drag_user().size(), 2);
    EXPECT_EQ(field(drag.drag_user()[0], 1), u"lee");
    EXPECT_EQ(field(drag.drag_user()[0], 2), u"lee");
    EXPECT_EQ(field(drag.drag_user()[1], 1), u"sun");
    drag.Add_text_of_chatview(nullptr);
    EXPECT_EQ(drag.drag_user().size(), 2);
}

TEST(AddrDrag, TheDropTargetReadsTheOfferedLines) {
    EXPECT_STREQ(kUserDragFormatName, kNYDadiFormatName);
    EXPECT_EQ(TNY_user_ClipboardFormat::GetClipboardFormat(),
              TOnCustomDropTarget::format_code(QLatin1String(kUserDragFormatName)));
    register_user_drag_formats();
    TNY_user_DataFormat drag;
    drag.Add_text("k1", "kim", "one");
    std::unique_ptr<QMimeData> data(drag.make_mime_data());
    unregister_user_drag_formats();
    // The own format comes first; the plain text beside it is what a text drop reads.
    EXPECT_EQ(data->formats().first(), QLatin1String(kNYDadiFormatName));
    EXPECT_EQ(TOnCustomDropTarget::find_drop_format(data.get()), kDropUnicodeText);
    EXPECT_EQ(data->text().section(QChar(7), 0, 0), u"k1");
}
