// The buddy list's person search in the tree control over 3,000 users: one control is handed
// the matches unmade (its rows made as they come into view), another every row at once. Keys,
// clicks and paints on both must show the same rows, move the selection alike and open the
// same person; the matched users are those a plain walk of the tree finds.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "controls/on_scroll_bar.h"
#include "controls/on_treeview_widget.h"
#include "graphics/canvas.h"
#include "model/buddy_tree_upkeep.h"
#include "model/buddy_treeview.h"
#include "model/contacts_item.h"
#include "model/contacts_node.h"

namespace {

// A list of 200 x 300 pixels with its bar, recording the rows it paints and the person its
// double click opens.
struct TShownList {
    QWidget form;
    TOnTreeviewWidget* tree = new TOnTreeviewWidget(&form);
    TOnScrollBar* bar = new TOnScrollBar(&form);
    std::unique_ptr<TNY_buddy_treeview> view;
    std::vector<TOnTreeNode*> painted;
    QStringList opened;

    explicit TShownList(bool deferred) {
        form.resize(240, 320);
        tree->setGeometry(10, 10, 200, 300);
        tree->ItemHeight = 20;
        bar->resize(12, 300);
        tree->SetVScrollBar(bar);
        view = std::make_unique<TNY_buddy_treeview>(*tree);
        view->set_defer_rows(deferred);
        tree->OnAdvancedCustomDrawItem = [this](TOnTreeviewWidget*, TOnTreeNode* node, TNY_canvas&,
                                                const TRect&, unsigned, bool& default_draw) {
            painted.push_back(node);
            default_draw = true;
        };
        tree->OnDblClick = [this](TOnTreeviewWidget* t) {
            const TNY_contacts_item* u = TNY_buddy_treeview::node_user(t->Selected());
            opened << (u ? QString(u->user_id) : QStringLiteral("-"));
        };
        form.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&form));
        QCoreApplication::processEvents();
    }
    ~TShownList() {
        view.reset();
        tree->Items.Clear();
    }
    void paint() {
        painted.clear();
        tree->repaint();
    }
};

// What a row shows: its depth, and the group's code or the user's id and text; a last child
// ends in a dot (its guide line stops there).
QString describe(const TOnTreeNode* n) {
    if (!n) return QStringLiteral("(none)");
    const QString lead = QString(n->Level(), u' ') + (n->getNextSibling() ? "" : ".");
    if (const TNY_contacts_node* g = TNY_buddy_treeview::node_group(n))
        return lead + QStringLiteral("G:") + g->Fcode + (n->HasChildren() ? "+" : "");
    const TNY_contacts_item* u = TNY_buddy_treeview::node_user(n);
    return lead + (u ? QString(u->user_id) : QStringLiteral("?")) + QLatin1Char(':') + n->Text;
}

QStringList described(const std::vector<TOnTreeNode*>& nodes) {
    QStringList out;
    for (const TOnTreeNode* n : nodes) out << describe(n);
    return out;
}

}  // namespace

class BuddyTreeSearch : public ::testing::Test {
protected:
    void SetUp() override {
        free_all_contacts_items();
        create_self_tree_user_node();
        root = self_tree_user_node;
        // 40 departments of two teams each under 4 divisions; 3,000 users with Korean names
        // and office numbers 02-555-0000 on.
        static const char16_t family[] = {u'김', u'이', u'박', u'최', u'정', u'강'};
        std::vector<TNY_contacts_node*> teams;
        for (int d = 0; d < 4; ++d) {
            TNY_contacts_node* division = group(root, QStringLiteral("d%1").arg(d));
            for (int g = 0; g < 10; ++g) {
                TNY_contacts_node* dept = group(division, QStringLiteral("d%1g%2").arg(d).arg(g));
                teams.push_back(dept);
                teams.push_back(group(dept, QStringLiteral("d%1g%2t").arg(d).arg(g)));
            }
        }
        unsigned x = 11;
        for (int p = 0; p < 3000; ++p) {
            QString name(family[p % 6]);
            for (int k = 0; k < 2; ++k) {
                x = x * 1103515245u + 12345u;
                name += QChar(char16_t(0xAC00 + (x >> 8) % 11172));
            }
            auto* e = new TNY_contacts_item();
            e->user_id = QStringLiteral("u%1").arg(p);
            e->user_name = name;
            e->user_tel_office = QStringLiteral("02-555-%1").arg(p, 4, 10, QLatin1Char('0'));
            e->user_state = 1 + p % 3;
            register_contacts_item(e, false);
            TNY_contacts_node* team = teams[size_t((p * 7) % int(teams.size()))];
            TNY_contacts_node::add_grop_node(e->user_id, {}, buddy_save, team, team->Flevel + 1, 0,
                                             e, false, false, true, {}, 0, {});
        }
        root->prepare_search_index();
    }
    void TearDown() override {
        lazy.reset();
        eager.reset();
        clear_self_tree_user_node();
        free_all_contacts_items();
    }
    static TNY_contacts_node* group(TNY_contacts_node* parent, const QString& code) {
        return TNY_contacts_node::add_grop_node(code, code, buddy_save, parent, parent->Flevel + 1,
                                                0, nullptr, true, false, true, {}, 0, {});
    }
    // A keystroke in the find edit, as the buddy list's filter builds it.
    void search(const QString& find) {
        for (TShownList* list : {eager.get(), lazy.get()}) {
            root->make_user_buddy_treeview(list->view.get(), find, true, false, false, false, false,
                                           nullptr, false, false, true, true);
            QCoreApplication::processEvents();  // the bar update the build queued
        }
    }
    // The users whose office number holds the text, by a plain walk of the tree.
    QStringList walked(const QString& text) const {
        QStringList out;
        const std::function<void(const TNY_contacts_node*)> walk = [&](const TNY_contacts_node* n) {
            for (const TNY_contacts_node* c : n->subitems()) {
                if (c->Fgroup)
                    walk(c);
                else if (c->Fdata && c->Fdata->user_tel_office.contains(text))
                    out << c->Fdata->user_id;
            }
        };
        walk(root);
        out.sort();
        return out;
    }
    static QStringList users_of(TOnTreeview& tree) {
        QStringList out;
        for (TOnTreeNode* n : tree.Items.Nodes())
            if (const TNY_contacts_item* u = TNY_buddy_treeview::node_user(n)) out << u->user_id;
        out.sort();
        return out;
    }
    // Both lists show the same rows, with the same bar and the same selection.
    void expect_same(const char* where) {
        SCOPED_TRACE(where);
        eager->paint();
        lazy->paint();
        EXPECT_EQ(described(lazy->painted), described(eager->painted));
        EXPECT_EQ(lazy->tree->RowCount(), eager->tree->RowCount());
        EXPECT_EQ(lazy->tree->MaxTopUnits(), eager->tree->MaxTopUnits());
        EXPECT_EQ(lazy->tree->TopUnits(), eager->tree->TopUnits());
        // A bar is kept in step while it shows (a hidden one keeps its last range).
        EXPECT_EQ(lazy->bar->isVisible(), eager->bar->isVisible());
        if (eager->bar->isVisible()) {
            EXPECT_EQ(lazy->bar->Max(), eager->bar->Max());
            EXPECT_EQ(lazy->bar->PageSize(), eager->bar->PageSize());
            EXPECT_EQ(lazy->bar->Position(), eager->bar->Position());
        }
        EXPECT_EQ(describe(lazy->tree->Selected()), describe(eager->tree->Selected()));
        EXPECT_EQ(lazy->tree->NodeRow(lazy->tree->Selected()),
                  eager->tree->NodeRow(eager->tree->Selected()));
    }
    void keys(std::initializer_list<Qt::Key> list) {
        for (const Qt::Key k : list)
            for (TShownList* l : {eager.get(), lazy.get()}) {
                QTest::keyClick(l->tree, k);
                QCoreApplication::processEvents();
            }
    }

    TNY_contacts_node* root = nullptr;
    std::unique_ptr<TShownList> eager = std::make_unique<TShownList>(false);
    std::unique_ptr<TShownList> lazy = std::make_unique<TShownList>(true);
};

TEST_F(BuddyTreeSearch, KeysClicksAndPaintsOverRowsMadeAsTheyComeIntoView) {
    for (const char* find : {"ㄱ", "김", "555-0", "555-01", "ㅇ", "555-2999"}) {
        SCOPED_TRACE(find);
        search(QString::fromUtf8(find));
        // A broad key leaves most rows unmade, counted in the range all the same.
        if (QByteArray(find) == "ㄱ" || QByteArray(find) == "555-0") {
            EXPECT_GT(lazy->tree->PendingRows(), lazy->tree->RowCount() / 2);
            EXPECT_GT(lazy->tree->RowCount(), 400);
        }
        expect_same("after the key");

        lazy->tree->setFocus();
        keys({Qt::Key_Home, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down});
        expect_same("Home and Down");
        keys({Qt::Key_PageDown, Qt::Key_PageDown, Qt::Key_PageDown, Qt::Key_Up});
        expect_same("Page Down");
        // A double click on the fourth row in view opens the person it shows.
        for (TShownList* l : {eager.get(), lazy.get()})
            QTest::mouseDClick(l->tree, Qt::LeftButton, {}, QPoint(60, 3 * 20 * 3 + 10));
        EXPECT_EQ(lazy->opened, eager->opened);
        expect_same("double click");
        // A wheel step and a jump of the bar's thumb to the middle.
        for (TShownList* l : {eager.get(), lazy.get()}) {
            l->tree->SetTopUnits(l->tree->MaxTopUnits() / 2);
            QCoreApplication::processEvents();
        }
        expect_same("the middle");
        keys({Qt::Key_End});
        expect_same("End");
        keys({Qt::Key_Up, Qt::Key_PageUp, Qt::Key_Home});
        expect_same("back to the top");

        // Every row, once all are asked for, and the users a plain walk finds.
        EXPECT_EQ(users_of(*lazy->tree), users_of(*eager->tree));
        EXPECT_EQ(lazy->tree->PendingRows(), 0);
        if (find[0] == '5') EXPECT_EQ(users_of(*lazy->tree), walked(QString::fromLatin1(find)));
    }
    EXPECT_FALSE(lazy->opened.isEmpty());
}

// Users that leave the tree while their rows are not made yet are never made; a rename and
// a move are seen by the next key; the entries' row lists hold exactly the rows made.
TEST_F(BuddyTreeSearch, TreeChangesWhileRowsAreUnmade) {
    root->make_user_buddy_treeview(lazy->view.get(), QStringLiteral("555-"), true, false, false,
                                   false, false, nullptr, false, false, true, true);
    ASSERT_GT(lazy->tree->PendingRows(), 2000);
    // Users far down the list leave their groups, one moves, one is renamed.
    for (const char* id : {"u2990", "u2991", "u2500"}) {
        TNY_contacts_node* n = root->find_user_id(QString::fromLatin1(id));
        ASSERT_NE(n, nullptr);
        n->Fparent->delete_of_user_id(QString::fromLatin1(id));
    }
    TNY_contacts_node* mover = root->find_user_id(QStringLiteral("u2800"));
    ASSERT_TRUE(mover->MoveTo(root->find_code(QStringLiteral("d0g0")), true));
    find_contacts_item_of_id(QStringLiteral("u2700"))->user_name = QStringLiteral("가나다");
    const int rows = lazy->tree->RowCount();
    lazy->tree->SetTopUnits(lazy->tree->MaxTopUnits());
    QCoreApplication::processEvents();
    lazy->paint();
    ASSERT_EQ(lazy->painted.size(), 5u);  // rows of three units
    EXPECT_EQ(lazy->painted.back(), lazy->tree->RowNode(lazy->tree->RowCount() - 1));
    const QStringList shown = users_of(*lazy->tree);
    EXPECT_EQ(lazy->tree->RowCount(), rows);
    EXPECT_EQ(shown.size(), 2997);
    for (const char* id : {"u2990", "u2991", "u2500"})
        EXPECT_FALSE(shown.contains(QString::fromLatin1(id))) << id;
    EXPECT_EQ(shown, walked(QStringLiteral("555-")));
    for (int p = 0; p < 3000; p += 97) {
        const TNY_contacts_item* e = find_contacts_item_of_id(QStringLiteral("u%1").arg(p));
        EXPECT_EQ(e->Ftreenode_items.count(), int(shown.contains(e->user_id))) << p;
    }

    search(QStringLiteral("가나"));
    expect_same("the renamed user");
    EXPECT_EQ(users_of(*lazy->tree), QStringList({"u2700"}));
    search(QStringLiteral("555-2800"));
    expect_same("the moved user");
    EXPECT_TRUE(describe(lazy->tree->RowNode(1)).contains(QStringLiteral("G:d0g0+")));
    // Emptied, no row of either list is left on an entry.
    lazy->tree->Items.Clear();
    eager->tree->Items.Clear();
    EXPECT_EQ(find_contacts_item_of_id(QStringLiteral("u2800"))->Ftreenode_items.count(), 0);
    EXPECT_EQ(lazy->tree->RowCount(), 0);
}
