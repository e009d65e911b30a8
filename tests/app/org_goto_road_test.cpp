// The organisation tab's person search in the assembled client finds departments by their name
// when the search kind is "Group"; a double click on a found department opens its organisation's
// chart down to it, or says that no tab shows that organisation. Every step is an input event.
#include <QComboBox>
#include <QLineEdit>

#include "assembled_client.h"
#include "config/skin_paths.h"
#include "controls/graphic_button.h"
#include "controls/on_bit_btn.h"
#include "controls/on_treeview_widget.h"
#include "core/text_lookup.h"
#include "dialogs/select_user.h"
#include "forms/on_help_window.h"
#include "layout/layout_panels.h"
#include "layout/main_layout.h"
#include "layout/person_menus.h"
#include "layout/title_find_bars.h"
#include "model/buddy_tree_upkeep.h"
#include "model/buddy_treeview.h"
#include "model/contacts_node.h"
#include "web/hint_windows.h"

namespace {

class OrgGotoRoad : public AssembledClient {
protected:
    QLineEdit* find_input() { return form->main_layout().FC_find_edit->findChild<QLineEdit*>(); }
    // The departments whose name holds the word, in the search's hits; the hit of the name.
    TOnTreeNode* find_department(const char* word, const char* name) {
        TNY_main_layout& m = form->main_layout();
        find_input()->setFocus();
        find_input()->selectAll();
        QTest::keyClicks(find_input(), word);
        QTest::keyClick(find_input(), Qt::Key_Return);
        QComboBox* kind = m.bars().CB_search_type;
        if (!run_until([&] { return kind->isVisible(); }, 5000)) return nullptr;
        kind->setFocus();
        while (kind->currentData().toString() != "GROUP" &&
               kind->currentIndex() + 1 < kind->count())
            QTest::keyClick(kind, Qt::Key_Down);
        TOnTreeviewWidget* hits = m.TR_user_search;
        TOnTreeNode* found = nullptr;
        run_until(
            [&] {
                found = hits->isVisible() ? row(hits, name) : nullptr;
                return found != nullptr;
            },
            10000);
        return found;
    }
    void double_click(TOnTreeviewWidget* tree, TOnTreeNode* n) {
        QTest::mouseClick(tree, Qt::LeftButton, {}, on_row(tree, n), apart());
        QTest::mouseDClick(tree, Qt::LeftButton, {}, on_row(tree, n));
    }
    // The organisation tab opened by its button, once the bar shows it.
    bool open_chart() {
        TNY_main_layout& m = form->main_layout();
        if (!run_until([&] { return m.PA_org_select->isVisible(); }, 10000)) return false;
        auto* org = form->findChild<TOnGraphicButton*>("BTN_tab_org");
        if (!org) return false;
        QTest::mouseClick(org, Qt::LeftButton, {}, org->rect().center());
        return true;
    }
    static QStringList row_texts(TOnTreeviewWidget* tree) {
        QStringList out;
        for (TOnTreeNode* n = tree->Items.GetFirstNode(); n; n = n->GetNext()) out << n->Text;
        return out;
    }
};

}  // namespace

TEST_F(OrgGotoRoad, AFoundDepartmentOpensItsOrganisationsChartAtIt) {
    ASSERT_TRUE(start_client({rule("FUNC_ORG_30")}));
    ASSERT_TRUE(log_in());
    TNY_main_layout& m = form->main_layout();
    ASSERT_TRUE(open_chart());
    ASSERT_TRUE(run_until([&] { return m.TR_org1_buddy->isVisible(); }, 10000));
    // The word, then the kind of the search: departments.
    TOnTreeviewWidget* hits = m.TR_user_search;
    TOnTreeNode* found = find_department("platform", "Platform team");
    ASSERT_TRUE(found) << qPrintable(row_texts(hits).join(','));
    grab("org-goto-found-departments");
    double_click(hits, found);
    // The company's chart shows, open down to the department, which is selected.
    TOnTreeviewWidget* chart = nullptr;
    ASSERT_TRUE(run_until(
        [&] {
            for (TOnTreeviewWidget* t : {m.TR_org1_buddy, m.TR_org2_buddy, m.TR_org3_buddy})
                if (t->isVisible() && t->Selected() &&
                    t->Selected()->Text.startsWith("Platform team"))
                    chart = t;
            return chart != nullptr;
        },
        10000));
    TOnTreeNode* department = chart->Selected();
    ASSERT_TRUE(department->Parent());
    EXPECT_TRUE(department->Parent()->Expanded());
    EXPECT_TRUE(department->Expanded());
    grab("org-goto-department-in-chart");
    // The research lab has no tab of its own here: its department is not shown.
    TOnTreeNode* lab = find_department("materials", "Materials research");
    ASSERT_TRUE(lab) << qPrintable(row_texts(hits).join(','));
    double_click(hits, lab);
    EXPECT_TRUE(run_until(
        [] {
            TOnHelpWindow* hint = message_hint_window();
            return hint && hint->DisplayWindow() &&
                   hint->DisplayWindow()->DisplayCaption == dictionary_text(10000110);
        },
        5000));
}

// Dev works in Engineering, not in the chart's first department: his chart opens with his own
// department chosen, and no department shows open with nothing under it.
TEST_F(OrgGotoRoad, TheChartOfAnotherDepartmentShowsNoOpenDepartmentWithoutRows) {
    ASSERT_TRUE(start_client({}));
    ASSERT_TRUE(log_in("demo4", "demo4pw"));
    TNY_main_layout& m = form->main_layout();
    ASSERT_TRUE(open_chart());
    TOnTreeviewWidget* chart = m.TR_org1_buddy;
    ASSERT_TRUE(run_until(
        [&] { return chart->Selected() && chart->Selected()->Text.startsWith("Engineering"); },
        10000))
        << qPrintable(row_texts(chart).join(','));
    grab("org-chart-other-department");
    for (TOnTreeNode* n = chart->Items.GetFirstNode(); n; n = n->GetNext())
        EXPECT_FALSE(n->Expanded() && !n->HasChildren()) << qPrintable(n->Text);
    // His own department opens at a click with all it holds.
    TOnTreeNode* own = chart->Selected();
    QTest::mouseClick(chart, Qt::LeftButton, {}, on_row(chart, own), apart());
    EXPECT_TRUE(run_until([&] { return own->Expanded() && row(chart, "Client team"); }, 10000))
        << qPrintable(row_texts(chart).join(','));
    // The first department opens with its people at a click.
    TOnTreeNode* sales = row(chart, "Sales");
    ASSERT_TRUE(sales);
    QTest::mouseClick(chart, Qt::LeftButton, {}, on_row(chart, sales), apart());
    EXPECT_TRUE(run_until([&] { return sales->Expanded() && sales->HasChildren(); }, 10000));
}

// Ben's buddy list holds neither Tom nor Priya: the chart of his department and the person
// search of the organisation tab show their pictures of the picture server all the same.
TEST_F(OrgGotoRoad, TheChartAndItsSearchFetchThePicturesOfPeopleOutsideTheBuddyList) {
    ASSERT_TRUE(start_client({}));
    ASSERT_TRUE(log_in("demo2", "demo2pw"));
    TNY_main_layout& m = form->main_layout();
    ASSERT_TRUE(cached_person_picture("tbecker").isEmpty());
    ASSERT_TRUE(open_chart());
    ASSERT_TRUE(run_until([&] { return row(m.TR_org1_buddy, "Tom Becker") != nullptr; }, 10000))
        << qPrintable(row_texts(m.TR_org1_buddy).join(','));
    EXPECT_TRUE(run_until([] { return !cached_person_picture("tbecker").isEmpty(); }, 10000));
    grab("org-chart-pictures");

    ASSERT_TRUE(cached_person_picture("pnair").isEmpty());
    find_input()->setFocus();
    QTest::keyClicks(find_input(), "Priya");
    QTest::keyClick(find_input(), Qt::Key_Return);
    ASSERT_TRUE(run_until([&] { return row(m.TR_user_search, "Priya Nair") != nullptr; }, 10000));
    EXPECT_TRUE(run_until([] { return !cached_person_picture("pnair").isEmpty(); }, 10000));
}

// Ben adds Tom, whom the chart shows, to his group "My team" from Tom's menu: the picker asks
// for the group, and the notice says who went where.
TEST_F(OrgGotoRoad, APersonOfTheChartGoesIntoAGroupChosenInThePickerAndANoticeSaysSo) {
    ASSERT_TRUE(start_client({}));
    ASSERT_TRUE(log_in("demo2", "demo2pw"));
    ASSERT_TRUE(run_until([] { return self_tree_user_node != nullptr; }, 10000));
    TNY_main_layout& m = form->main_layout();
    ASSERT_TRUE(open_chart());
    TOnTreeviewWidget* chart = m.TR_org1_buddy;
    ASSERT_TRUE(run_until([&] { return row(chart, "Tom Becker") != nullptr; }, 10000));
    TNY_person_menus& menus = m.person_menus();
    QTest::mousePress(chart, Qt::RightButton, {}, on_row(chart, row(chart, "Tom Becker")), apart());
    ASSERT_TRUE(run_until([&] { return menus.PM_user_buddy->isVisible(); }, 3000));
    ASSERT_TRUE(menus.PM_user_add_to_grp->isVisible());
    bool chosen = false;
    // The picker lists the groups once it has read them (the rows paint their group's name).
    const auto group_row = [](TOnTreeviewWidget* groups, const char* name) -> TOnTreeNode* {
        for (TOnTreeNode* n = groups->Items.GetFirstNode(); n; n = n->GetNext())
            if (const TNY_contacts_node* g = TNY_buddy_treeview::node_group(n);
                g && g->Fcaption == QLatin1String(name))
                return n;
        return nullptr;
    };
    once_window_ready<TFM_select_user>(
        form.get(),
        [&](TFM_select_user* w) { return group_row(w->TR_sel_user_buddy, "My team") != nullptr; },
        [&](TFM_select_user* w) {
            TOnTreeviewWidget* groups = w->TR_sel_user_buddy;
            QTest::mouseClick(groups, Qt::LeftButton, {},
                              on_row(groups, group_row(groups, "My team")));
            QTest::mouseClick(w->BTN_ok1, Qt::LeftButton, {}, w->BTN_ok1->rect().center());
            chosen = true;
        });
    menus.PM_user_buddy->setActiveAction(menus.PM_user_add_to_grp);
    QTest::keyClick(menus.PM_user_buddy, Qt::Key_Return);
    ASSERT_TRUE(run_until([&] { return chosen && !shown_window<TFM_select_user>(); }, 10000));
    const QString said =
        fill_text_argument(fill_text_argument(dictionary_text(500316), QStringLiteral("1")),
                           QStringLiteral("My team"));
    EXPECT_TRUE(run_until(
        [&] {
            TOnHelpWindow* hint = message_hint_window();
            return hint && hint->DisplayWindow() && hint->DisplayWindow()->DisplayCaption == said;
        },
        5000));
    // Tom's row joins the group in the buddy tree as the server answers.
    EXPECT_TRUE(run_until(
        [&] {
            const TOnTreeNode* tom = row(m.TR_user_buddy, "Tom Becker");
            return tom && tom->Parent() && tom->Parent()->Text.startsWith("My team");
        },
        5000))
        << qPrintable(row_texts(m.TR_user_buddy).join(','));
}
