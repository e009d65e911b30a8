// The person menu of the assembled client offers the organisation's popup function buttons: the
// demo's "Board posts" entry opens the board page of the person chosen in the buddy list in a
// page window of the messenger. Every step is an input event.
#include <QAction>
#include <QFile>
#include <QMenu>

#include "app/main_menus_wiring.h"
#include "assembled_client.h"
#include "config/dadi_buttons.h"
#include "controls/on_treeview_widget.h"
#include "layout/main_layout.h"
#include "layout/person_menus.h"
#include "memo/recv_msg_form.h"
#include "web/web_launchers.h"

namespace {

class PersonMenuButtonsRoad : public AssembledClient {
protected:
    void TearDown() override {
        force_close_other_windows();
        AssembledClient::TearDown();
    }
    // The menu's entries made from the popup buttons.
    static QList<QAction*> button_entries(QMenu* menu) {
        QList<QAction*> out;
        for (QAction* a : menu->actions())
            if (a->statusTip().startsWith("user_popup|")) out << a;
        return out;
    }
};

}  // namespace

TEST_F(PersonMenuButtonsRoad, ThePopupButtonOpensItsPageForTheChosenPerson) {
    ASSERT_TRUE(start_client(company_rules()));
    ASSERT_TRUE(log_in());
    ASSERT_TRUE(start_button_ran());
    TOnTreeviewWidget* tree = form->main_layout().TR_user_buddy;
    TNY_person_menus& menus = form->main_layout().person_menus();
    ASSERT_TRUE(run_until([&] { return row(tree, "My team"); }, 10000));
    ASSERT_TRUE(choose_person(tree, "My team", "Ben Demo"));
    QTest::mousePress(tree, Qt::RightButton, {}, on_row(tree, tree->Selected()), apart());
    ASSERT_TRUE(run_until([&] { return menus.PM_user_buddy->isVisible(); }, 3000));
    // One entry, however many packages came: each package makes the entries again.
    const QList<QAction*> entries = button_entries(menus.PM_user_buddy);
    ASSERT_EQ(entries.size(), 1);
    QAction* posts = entries.front();
    EXPECT_EQ(posts->statusTip(), "user_popup|0");
    EXPECT_EQ(posts->text(), "Board posts");
    EXPECT_TRUE(posts->isVisible());
    grab_with("main-person-menu-button-entry", menus.PM_user_buddy);
    menus.PM_user_buddy->setActiveAction(posts);
    QTest::keyClick(menus.PM_user_buddy, Qt::Key_Return);
    TFM_recv_msg* page = nullptr;
    ASSERT_TRUE(run_until([&] { return (page = shown_window<TFM_recv_msg>()) != nullptr; }, 5000));
    EXPECT_TRUE(page->FC_url.startsWith("http://127.0.0.1:")) << qPrintable(page->FC_url);
    EXPECT_TRUE(page->FC_url.endsWith("/notice/board.do?writer=demo2")) << qPrintable(page->FC_url);
}

// A bar button's search entry of the person menu: its popup address by GET, the person's name
// as the query data; a blank name opens nothing.
TEST(PersonMenuSearchEntry, ThePopupAddressOpensWithTheNameAsItsQuery) {
    QStringList opened;
    set_web_launcher({[&](const QString& program, const QStringList& arguments) {
                          opened << program + ' ' + arguments.join(' ');
                          return true;
                      },
                      [&](const QString& target) {
                          opened << target;
                          return true;
                      }});
    TNY_dadi_btn_object button(utfk_func);
    button.Fpopup_url = QStringLiteral("https://intra.example/people?q=(%QUERY_DATA%)");
    run_btn_popup_url(nullptr, &button, QStringLiteral("   "));
    run_btn_popup_url(nullptr, nullptr, QStringLiteral("Ben Demo"));
    EXPECT_TRUE(opened.isEmpty());
    run_btn_popup_url(nullptr, &button, QStringLiteral("Ben Demo"));
    set_web_launcher({});
    ASSERT_EQ(opened.size(), 1);
    // The browser gets the address itself or the page that sends it on there.
    QString address = opened.front();
    if (QFile page(address); !address.startsWith("https://") && page.open(QIODevice::ReadOnly))
        address = QString::fromUtf8(page.readAll());
    EXPECT_TRUE(address.contains("intra.example/people")) << qPrintable(address);
    EXPECT_TRUE(address.contains("Ben")) << qPrintable(address);
}
