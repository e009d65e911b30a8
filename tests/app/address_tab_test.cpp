// The assembled client's address-book tab and organisation trees against the local servers,
// driven by clicks and keys; dialogs are answered through the answering seam.
#include "trees/address_tab.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDateTimeEdit>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPointer>
#include <QStackedWidget>
#include <QTest>
#include <QWheelEvent>
#include <QtEndian>
#include <mutex>

#include "addons/sms_form.h"
#include "addrbook/addr_node.h"
#include "app/address_tab_wiring.h"
#include "assembled_client.h"
#include "chatview/on_chat_view.h"
#include "config/dadi_config.h"
#include "controls/graphic_button.h"
#include "controls/on_bit_btn.h"
#include "controls/on_treeview_widget.h"
#include "core/process_state.h"
#include "core/text_lookup.h"
#include "dialogs/dialog_answerer.h"
#include "forms/ny_form_menus.h"
#include "forms/on_help_window.h"
#include "forms/scheme_form.h"
#include "layout/layout_panels.h"
#include "layout/main_layout.h"
#include "localdb/addr_store.h"
#include "localdb/db_files.h"
#include "looks_pixels.h"
#include "main_window/addr_menus.h"
#include "memo/addr_form.h"
#include "model/addr_records.h"
#include "model/contacts_item.h"
#include "model/search_text.h"
#include "model/user_names.h"
#include "peers/peer_server.h"
#include "sheets/excel.h"
#include "trees/org_trees.h"
#include "trees/tree_interaction.h"
#include "web/control_factories.h"
#include "web/hint_windows.h"

namespace {

// Wait in milliseconds given to a simulated click. It is longer than the double-click interval, so
// two clicks in a row on the same spot stay two single clicks.
int apart() {
    return QApplication::doubleClickInterval() + 50;
}

// Walks the rows in tree order, nested ones included, and returns the first whose text is exactly
// equal. Null means no such row yet, so the call can stand as the condition of a run_until.
// Contacts show up only after their group has been expanded.
TOnTreeNode* row_named(TOnTreeviewWidget* tree, const QString& text) {
    for (TOnTreeNode* n = tree->Items.GetFirstNode(); n; n = n->GetNext())
        if (n->Text == text) return n;
    return nullptr;
}

// Every row's text in tree order. It mostly serves failure messages, where the list tells what the
// tree held instead of the expected row.
QStringList rows_of(TOnTreeviewWidget* tree) {
    QStringList names;
    for (TOnTreeNode* n = tree->Items.GetFirstNode(); n; n = n->GetNext()) names << n->Text;
    return names;
}

// A point on the row's text, left of its buttons.
QPoint on_text(TOnTreeviewWidget* tree, TOnTreeNode* n) {
    // The point depends on the current layout of the rows, so callers that have just changed the
    // tree repaint it first. For a row from 40 to 76 the click goes to y 58.
    const TRect r = tree->DisplayRect(n);
    return {r.Left + 60, (r.Top + r.Bottom) / 2};
}

// Waits for the menu, finds the entry by its object name and clicks the middle of its painted
// area, so the command runs the way a user starts it. An ASSERT in here leaves this function only:
// the calling test goes on and notices by what fails to happen.
void click_item(QMenu* menu, const char* name) {
    ASSERT_TRUE(menu);
    ASSERT_TRUE(AssembledClient::run_until([menu] { return menu->isVisible(); }, 3000));
    // findChild finds actions that the menu owns. An action can also be shown in a menu while
    // another object owns it, so the menu's own action list is searched next.
    QAction* action = menu->findChild<QAction*>(QLatin1String(name));
    if (!action)
        for (QAction* a : menu->actions())
            if (a->objectName() == QLatin1String(name)) action = a;
    ASSERT_TRUE(action) << name;
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
}

// Starts the assembled client for each test, logs in and leaves the address tab unopened. Tests
// store their contacts first and then call open_tab, so that the book is read with the contacts in
// it. Derived fixtures change the start through skinned() and settings().
class AddressTab : public AssembledClient {
protected:
    // With the skin the build drew beside the program.
    [[nodiscard]] virtual bool skinned() const { return false; }
    // The settings file the client starts with (none: a new PC's).
    [[nodiscard]] virtual QByteArray settings() const { return {}; }
    // The order counts: the skin has to lie in the program folder and the settings have to be
    // given before the client starts, and logging in needs the running client. The virtual calls
    // reach the derived fixtures because the test library calls SetUp after construction.
    void SetUp() override {
        AssembledClient::SetUp();
        if (skinned()) ASSERT_TRUE(link_built_skin());
        ASSERT_TRUE(start_client(company_rules(), settings()));
        ASSERT_TRUE(log_in());
        // The function bar comes with the buddy list's first rows.
        ASSERT_TRUE(run_until(
            [&] {
                // The team's row stands for a buddy list that has arrived. Clicking before that
                // would find no function bar.
                for (TOnTreeNode* n = form->main_layout().TR_user_buddy->Items.GetFirstNode(); n;
                     n = n->GetNext())
                    if (n->Text.startsWith("My team")) return true;
                return false;
            },
            10000));
        ASSERT_TRUE(start_button_ran());
    }
    TOnTreeviewWidget* tree() { return form->main_layout().TR_user_addr; }
    // The address list's SMS command on the entry of that name, from its menu; the SMS window
    // it opened, or null.
    TFM_sms_form* sms_from_menu(const QString& name) {
        // Takes the user's way: open the tab, expand all contacts, select the entry, open the row
        // menu, choose the command. Callers store the contact beforehand. Null is returned when a
        // row or the window does not come, so each caller has to check the result.
        open_tab();
        TOnTreeviewWidget* t = tree();
        TOnTreeNode* all = row_named(t, dictionary_text(900963));
        if (!all) return nullptr;
        // The entry's row exists in the tree only below the expanded group, so it is awaited after
        // this.
        t->SetExpanded(all, true);
        if (!run_until([&] { return row_named(t, name); }, 3000)) return nullptr;
        // Repainted and with events handled, the rows have their final places before a click point
        // is worked out from them.
        t->repaint();
        QApplication::processEvents();
        // The left click selects the entry and the right click opens the menu on it.
        QTest::mouseClick(t, Qt::LeftButton, {}, on_text(t, row_named(t, name)), apart());
        QTest::mouseClick(t, Qt::RightButton, {}, on_text(t, row_named(t, name)), apart());
        click_item(address_tab()->PM_addr_list(), "PM_addr_sms");
        TFM_sms_form* sms = nullptr;
        run_until(
            [&] {
                // Looks through all top-level windows because the menu command returns nothing. If
                // several SMS windows were visible, the last one in the list would be taken.
                for (QWidget* w : QApplication::topLevelWidgets())
                    if (auto* f = qobject_cast<TFM_sms_form*>(w); f && f->isVisible()) sms = f;
                return sms != nullptr;
            },
            5000);
        return sms;
    }
    // The address-book button of the function bar opens the tab.
    // A click on the function bar's button of that tooltip.
    void click_function(const QString& tooltip) {
        // The bar is looked up by name and awaited before its buttons, since it is filled after
        // the login.
        QWidget* bar = form->findChild<QWidget*>("PA_func_btns");
        ASSERT_TRUE(bar && run_until([bar] { return bar->isVisible(); }, 5000));
        TOnGraphicButton* button = nullptr;
        ASSERT_TRUE(run_until(
            [&] {
                // The function buttons share one object name, so the tooltip tells them apart. The
                // match is exact, and callers pass the English tooltips.
                for (TOnGraphicButton* b : bar->findChildren<TOnGraphicButton*>("BTN_func_server"))
                    if (b->toolTip() == tooltip) button = b;
                return button != nullptr;
            },
            10000))
            << qPrintable(tooltip);
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center(), apart());
    }
    // With with_rows it also waits for the tree and its all-contacts row, which most tests click
    // next. Pass false when just the tab matters or when that row need not be there, as after a
    // change of user.
    void open_tab(bool with_rows = true) {
        TNY_main_layout& m = form->main_layout();
        // Moved there from elsewhere: the window of an earlier test stood at the same place.
        QTest::mouseMove(m.TR_user_buddy, QPoint(60, 200));
        QTest::mouseMove(m.TR_user_buddy, QPoint(20, 4));
        click_function("Address book");
        ASSERT_TRUE(run_until(
            [&] {
                // The card being current does not mean that the book has been read, so the row is
                // asked for as well.
                return m.PA_tab_card->currentWidget() == m.CARD_tab_addr &&
                       (!with_rows ||
                        (tree()->isVisible() && row_named(tree(), dictionary_text(900963))));
            },
            5000))
            << qPrintable(rows_of(tree()).join(','));
    }
    // A new group of that name, and a right click on its row: the row menu opens.
    void right_click_new_group(TNY_dialog_script& script, const QString& name) {
        // add_group leaves a new row behind, so the tree is repainted before the row's place is
        // used for the right click.
        TOnTreeviewWidget* t = tree();
        add_group(script, name);
        t->repaint();
        QApplication::processEvents();
        QTest::mouseClick(t, Qt::RightButton, {}, on_text(t, row_named(t, name)), apart());
    }
    // A click on the tree's add button.
    void click_add_button() {
        TOnTreeviewWidget* t = tree();
        // The skin's add picture, which the test's program folder lacks (a linked skin has its
        // own, left as it is).
        ASSERT_FALSE(t->AddButtonFile().isEmpty());
        // The folder may be missing along with the picture, and save() does not create folders.
        QDir().mkpath(QFileInfo(t->AddButtonFile()).path());
        QImage plus(20, 20, QImage::Format_ARGB32);
        plus.fill(Qt::darkGreen);
        if (!QFileInfo::exists(t->AddButtonFile())) ASSERT_TRUE(plus.save(t->AddButtonFile()));
        // Naming the file again after it exists lets the tree load it. The repaint then places the
        // button, and AddButtonRect is read after that.
        t->SetAddButtonFile(t->AddButtonFile());
        t->repaint();
        ASSERT_FALSE(t->AddButtonRect().is_empty()) << qPrintable(t->AddButtonFile());
        const TRect add = t->AddButtonRect();
        QTest::mouseClick(t, Qt::LeftButton, {},
                          QPoint((add.Left + add.Right) / 2, (add.Top + add.Bottom) / 2), apart());
    }
    // A top-level group made with the add button while nothing is selected.
    void add_group(TNY_dialog_script& script, const QString& name) {
        // The answer is queued before the click, because the input dialog is answered while the
        // click is still being handled. The selection is cleared because with a selected row the
        // button opens its panel instead of asking for a name.
        script.answer(umk_ok, name, udk_input);
        tree()->SetSelectedNode(nullptr);
        click_add_button();
        ASSERT_TRUE(run_until([&] { return row_named(tree(), name); }, 3000));
    }
    // A contact stored in the address book, filed under all contacts.
    static void store_contact(const QString& id, const QString& name, const QString& mail) {
        // Writes straight to the address database, past the window, so it belongs before open_tab.
        // Each contact made here has the mobile number 010-1234-5678, and the tests on dialling,
        // the number menu and SMS rely on it. An entry without a number has to be built by hand.
        TNY_addr_record r;
        init_addr_record(r);
        r.addr_kind = uak_user;
        r.addr_id = id;
        r.addr_caption = name;
        r.addr_mail = mail;
        r.addr_tel_mobile = "010-1234-5678";
        r.addr_group_id = QLatin1String(kAddrAllId);
        QString error;
        ASSERT_TRUE(db_save_addr_user_rel(udml_insert, r, nullptr, error)) << qPrintable(error);
    }
};

TEST_F(AddressTab, TheAddButtonMakesAGroupEnterRenamesItAndDeleteKeepsAllContacts) {
    open_tab();
    TOnTreeviewWidget* t = tree();
    TNY_dialog_script script;
    // Nothing selected: the add button asks for a top-level group at once.
    t->SetSelectedNode(nullptr);
    // A scripted answer consists of the button pressed, the text entered and the kind of dialog it
    // is meant for.
    script.answer(umk_ok, "Friends", udk_input);
    click_add_button();
    ASSERT_TRUE(run_until([&] { return row_named(t, "Friends"); }, 3000))
        << qPrintable(rows_of(t).join(','));
    ASSERT_EQ(script.asked().size(), 1u);
    EXPECT_EQ(script.asked()[0].text("title"), dictionary_text(11700));
    // Enter on the selected group renames it.
    QTest::mouseClick(t, Qt::LeftButton, {}, on_text(t, row_named(t, "Friends")), apart());
    // Enter and Delete act on the selection, so it is checked before the key is sent.
    ASSERT_EQ(t->Selected(), row_named(t, "Friends"));
    script.answer(umk_ok, "Family", udk_input);
    t->setFocus();
    QTest::keyClick(t, Qt::Key_Return);
    EXPECT_TRUE(run_until([&] { return row_named(t, "Family"); }, 3000))
        << qPrintable(rows_of(t).join(','));
    grab("main-addr-groups");
    // Both groups selected and Delete: the group goes, all contacts stays, also in the store.
    t->Selections = {row_named(t, dictionary_text(900963)), row_named(t, "Family")};
    // One confirmation is queued for both selected rows.
    script.answer(umk_ok, {}, udk_message_box);
    QTest::keyClick(t, Qt::Key_Delete);
    ASSERT_TRUE(run_until([&] { return !row_named(t, "Family"); }, 3000))
        << qPrintable(rows_of(t).join(','));
    EXPECT_EQ(script.asked().back().text("title"), dictionary_text(900978));
    EXPECT_TRUE(row_named(t, dictionary_text(900963)));
    ASSERT_TRUE(self_addr_node());
    // The book in memory is asked as well as the tree on screen: all contacts is still there
    // although it was part of the deleted selection.
    EXPECT_TRUE(self_addr_node()->FindNode(nullptr, kAddrAllId, true));
    EXPECT_FALSE(self_addr_node()->FindNode(nullptr, "Family", true));
    // With a row selected the add button opens its panel, whose first button makes a group.
    QTest::mouseClick(t, Qt::LeftButton, {}, on_text(t, row_named(t, dictionary_text(900963))),
                      apart());
    ASSERT_TRUE(t->Selected());
    script.answer(umk_ok, "Work", udk_input);
    click_add_button();
    // This time a row is selected, so the click opened the panel and the name is asked after its
    // entry is chosen.
    click_item(address_tab()->PopupPanel_addr(), "BTN_add_addr");
    EXPECT_TRUE(run_until([&] { return row_named(t, "Work"); }, 3000))
        << qPrintable(rows_of(t).join(','));
}

// "Add a contact" of the add button's panel opens the entry editor for the chosen group; its
// save keeps the contact in the address book under that group (the command did nothing).
TEST_F(AddressTab, AddAContactOpensTheEditorWhoseSaveKeepsTheContactUnderTheChosenGroup) {
    open_tab();
    TOnTreeviewWidget* t = tree();
    TNY_dialog_script script;
    add_group(script, "Partners");
    // The selected row decides under which group the new contact is filed.
    QTest::mouseClick(t, Qt::LeftButton, {}, on_text(t, row_named(t, "Partners")), apart());
    ASSERT_EQ(t->Selected(), row_named(t, "Partners"));
    click_add_button();
    click_item(address_tab()->PopupPanel_addr(), "BTN_add_addr_user");
    TFM_addr_form* editor = nullptr;
    // The editor is a window of its own and comes some time after the click, so it is polled for.
    ASSERT_TRUE(
        run_until([&] { return (editor = shown_window<TFM_addr_form>()) != nullptr; }, 5000));
    QTest::keyClicks(editor->ED_name, "Nora Lind");
    QTest::keyClicks(editor->ED_group_name, "Purchasing");
    QTest::keyClicks(editor->ED_tel_mobile, "010-5555-0101");
    QTest::keyClicks(editor->ED_email, "nora@harbor.example");
    // Turns null when the window is destroyed, so the wait below accepts a closed window whether
    // it was hidden or deleted.
    const QPointer<TFM_addr_form> open(editor);
    QTest::mouseClick(editor->BTN_save, Qt::LeftButton, {}, editor->BTN_save->rect().center());
    ASSERT_TRUE(run_until([&] { return row_named(t, "Nora Lind"); }, 5000))
        << qPrintable(rows_of(t).join(','));
    EXPECT_TRUE(run_until([&] { return !open || !open->isVisible(); }, 3000));
    TOnTreeNode* contact = row_named(t, "Nora Lind");
    ASSERT_TRUE(contact->Parent());
    // The parent row shows the filing under Partners. What was typed into ED_group_name is a
    // different matter and is checked below as the department.
    EXPECT_EQ(contact->Parent()->Text, "Partners");
    EXPECT_EQ(t->Selected(), contact);
    // Kept in the store: the tree was made anew from it, and the stored contact holds what was
    // typed.
    const QString id = db_find_addr_user_id("Nora Lind");
    // The id was made by the client while saving, so the test looks it up by name and then finds
    // the node by that id.
    ASSERT_FALSE(id.isEmpty());
    const TNY_addr_tree_node* kept = self_addr_node()->FindNode(nullptr, id, true);
    ASSERT_TRUE(kept && kept->Data);
    // The text typed into ED_group_name is kept as addr_dept.
    EXPECT_EQ(kept->Data->addr_record.addr_dept, "Purchasing");
    EXPECT_EQ(kept->Data->addr_record.addr_tel_mobile, "010-5555-0101");
    EXPECT_EQ(kept->Data->addr_record.addr_mail, "nora@harbor.example");
    grab("main-addr-contact-added");
}

// A line of the address list by the entry's key, found by probing the view; its point.
QPoint addr_line_point(TOnChatView* view, const QString& key) {
    // The view is probed down its middle every 3 pixels, which hits any line at least that tall. A
    // line that is scrolled out of view is not found. The result (-1, -1) means no such line, so
    // callers check that y is not negative.
    for (int y = 2; y < view->height(); y += 3)
        if (const TNYChatLineInfo* line = view->GetLineInfoAt(view->width() / 2, y);
            line && line->Linekey == key)
            return {view->width() / 2, y};
    return {-1, -1};
}

// One contact has a number and one has none. The test goes through the list in the order hover,
// Enter, call button, menu, Delete, and leaves both lines in place until the end.
TEST_F(AddressTab, TheAddressListHidesTheCallButtonWithoutNumbersEnterFindsTheRowDeleteAsks) {
    store_contact("addr_l1", "Mina Kim", "mina@example.com");
    {
        // Built by hand because store_contact gives every entry a mobile number, and this one must
        // have none.
        TNY_addr_record r;
        init_addr_record(r);
        r.addr_kind = uak_user;
        r.addr_id = "addr_l2";
        r.addr_caption = "Noel Park";
        r.addr_group_id = QLatin1String(kAddrAllId);
        QString error;
        ASSERT_TRUE(db_save_addr_user_rel(udml_insert, r, nullptr, error)) << qPrintable(error);
    }
    open_tab();
    TOnChatView* view = form->main_layout().VIEW_addr_list;
    ASSERT_TRUE(run_until([&] { return view->isVisible() && view->LineCount() == 2; }, 5000))
        << view->LineCount();
    // The third button, index 2, is the call button. It is the one whose visibility changes in
    // this test.
    ASSERT_EQ(view->TopButtons.Count(), 3);
    // The skin's button pictures, which the test's program folder lacks.
    for (int i = 0; i < 3; ++i) {
        TOnChatButton& b = view->TopButtons.Items(i);
        ASSERT_FALSE(b.BitmapFile().isEmpty());
        if (!QFileInfo::exists(b.BitmapFile())) {
            QDir().mkpath(QFileInfo(b.BitmapFile()).path());
            QImage picture(20, 20, QImage::Format_ARGB32);
            picture.fill(i == 2 ? Qt::darkGreen : Qt::darkGray);
            ASSERT_TRUE(picture.save(b.BitmapFile()));
        }
        const QString file = b.BitmapFile();
        // The name is emptied first, so that setting the same file again is a change and the
        // picture written just now is loaded.
        b.SetBitmapFile({});
        b.SetBitmapFile(file);
    }
    const QPoint mina = addr_line_point(view, "addr_l1");
    const QPoint noel = addr_line_point(view, "addr_l2");
    ASSERT_GE(mina.y(), 0);
    ASSERT_GE(noel.y(), 0);
    // The call button follows the numbers of the line under the mouse.
    QTest::mouseMove(view, noel);
    // A condition that never holds makes run_until a plain wait that still handles events, here
    // for 50 ms.
    run_until([] { return false; }, 50);
    EXPECT_FALSE(view->TopButtons.Items(2).Visible);
    QTest::mouseMove(view, mina);
    run_until([] { return false; }, 50);
    EXPECT_TRUE(view->TopButtons.Items(2).Visible);
    // Paints the button that has just become visible, because its BitmapRect is read further down
    // for the click.
    view->repaint();
    grab("main-addr-list-hover");

    // Enter chooses the entry's row in the address-book tree.
    QTest::mouseClick(view, Qt::LeftButton, {}, mina, apart());
    // Enter in the list moves the selection in the other widget, the tree. FindAddrItem then leads
    // from the selected row to its record.
    QTest::keyClick(view, Qt::Key_Return);
    TNY_addr_item* chosen = self_addr_node()->FindAddrItem(tree()->Selected());
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->addr_record.addr_id, "addr_l1");

    // The call button opens the entry's numbers.
    const QRect call = view->TopButtons.Items(2).BitmapRect;
    if (!call.isEmpty()) {
        QTest::mouseClick(view, Qt::LeftButton, {}, call.center(), apart());
        QMenu* numbers = PM_addr_tel();
        ASSERT_TRUE(run_until([numbers] { return numbers->isVisible(); }, 3000));
        QStringList shown;
        // Entries without a number stay in the menu but hidden, so just the visible ones are
        // collected. This contact has one number and shows one entry.
        for (QAction* a : numbers->actions())
            if (a->isVisible()) shown << a->text();
        EXPECT_EQ(shown, QStringList({"010-1234-5678"}));
        // Closed by hand so that the menu checks below start with no popup open.
        numbers->hide();
    } else {
        // Reported without ending the test, so the menu and Delete are still checked.
        ADD_FAILURE() << "the call button was not painted";
    }

    // The list's menu offers mail and SMS as the settings say.
    for (const bool on : {true, false}) {
        // Both settings are switched together: with true the menu shows five entries, with false
        // the three for adding, changing and deleting.
        update_config([on](TNY_dadi_config& c) { c.Env_prog_mail_yes = c.Env_send_sms_yes = on; });
        QTest::mouseClick(view, Qt::RightButton, {}, mina, apart());
        QMenu* menu = PM_addr_form();
        ASSERT_TRUE(run_until([menu] { return menu->isVisible(); }, 3000));
        QStringList shown;
        for (QAction* a : menu->actions())
            if (a->isVisible()) shown << a->objectName();
        // The order is part of the check, because the lists are compared as a whole.
        QStringList expected{"PM_form_addr_enroll", "PM_form_addr_modify", "PM_form_addr_delete"};
        if (on)
            expected << "PM_form_addr_mail"
                     << "PM_form_addr_sms";
        EXPECT_EQ(shown, expected);
        if (on) grab_with("main-addr-list-menu", menu);
        menu->hide();
    }

    // Delete asks, then the entry goes from the list and from both books.
    TNY_dialog_script script;
    // Cancelled first, to show that asking alone removes nothing; the line count stays 2. The
    // second Delete is confirmed.
    script.answer(umk_cancel, {}, udk_message_box);
    QTest::mouseClick(view, Qt::LeftButton, {}, noel, apart());
    QTest::keyClick(view, Qt::Key_Delete);
    ASSERT_EQ(script.asked().size(), 1u);
    EXPECT_EQ(script.asked()[0].text("title"), dictionary_text(900976));
    EXPECT_EQ(view->LineCount(), 2);
    script.answer(umk_ok, {}, udk_message_box);
    QTest::keyClick(view, Qt::Key_Delete);
    ASSERT_TRUE(run_until([&] { return view->LineCount() == 1; }, 3000));
    // Two books are kept, one behind the tree and one for finding, and the entry has to leave
    // both. The other contact and the tree's rows are checked too.
    EXPECT_FALSE(self_addr_node()->FindNode(nullptr, "addr_l2", true));
    EXPECT_FALSE(self_find_addr_node()->FindNode(nullptr, "addr_l2", true));
    EXPECT_TRUE(self_addr_node()->FindNode(nullptr, "addr_l1", true));
    EXPECT_FALSE(row_named(tree(), "Noel Park"));
}

TEST_F(AddressTab, ADoubleClickOnTheAddressListChoosesTheEntryInTheTree) {
    // The numbers are padded to two digits, so the ids run from addr_p00 to addr_p11.
    for (int i = 0; i < 12; ++i)
        store_contact(QStringLiteral("addr_p%1").arg(i, 2, 10, QChar('0')),
                      QStringLiteral("Person %1").arg(i, 2, 10, QChar('0')), {});
    open_tab();
    TOnChatView* view = form->main_layout().VIEW_addr_list;
    ASSERT_TRUE(run_until([&] { return view->isVisible() && view->LineCount() == 12; }, 5000))
        << view->LineCount();
    // A double click on a line chooses its entry in the tree.
    view->GotoTop();
    run_until([] { return false; }, 50);
    QPoint at(-1, -1);
    QString key;
    // Takes the first line that the probe meets, whichever entry that is, and remembers its key.
    // The test thus makes no assumption about how the list is sorted.
    for (int y = 2; y < view->height() && key.isEmpty(); y += 3)
        if (const TNYChatLineInfo* line = view->GetLineInfoAt(view->width() / 2, y)) {
            at = {view->width() / 2, y};
            key = line->Linekey;
        }
    ASSERT_FALSE(key.isEmpty());
    QTest::mouseMove(view, at);
    // A real double click begins with a single one, so the pair is sent, the second without a
    // wait.
    QTest::mouseClick(view, Qt::LeftButton, {}, at, apart());
    QTest::mouseDClick(view, Qt::LeftButton, {}, at);
    ASSERT_TRUE(
        run_until([&] { return self_addr_node()->FindAddrItem(tree()->Selected()); }, 3000));
    // The record behind the selected tree row has to carry the key read from the list line.
    EXPECT_EQ(self_addr_node()->FindAddrItem(tree()->Selected())->addr_record.addr_id, key);
}

// The drag is tried twice with the same movement, first while the list is marked as being filled
// and then normally, so the mark alone makes the difference.
TEST_F(AddressTab, ADragFromTheAddressListCarriesTheChosenLineButNotWhileTheListFills) {
    store_contact("addr_d1", "Mina Kim", "mina@example.com");
    store_contact("addr_d2", "Noel Park", "");
    open_tab();
    TOnChatView* view = form->main_layout().VIEW_addr_list;
    ASSERT_TRUE(run_until([&] { return view->isVisible() && view->LineCount() == 2; }, 5000));
    const QPoint mina = addr_line_point(view, "addr_d1");
    ASSERT_GE(mina.y(), 0);
    QWidget* source = nullptr;
    QStringList carried;
    bool pictured = false;
    // Puts a recorder in place of the real drag, which would keep the test waiting for a drop. It
    // notes the source, the text and whether there is a picture. The runner used before is kept
    // for putting back.
    const TNY_tree_drag_runner before = set_tree_drag_runner(
        [&](QWidget* from, QMimeData* data, const QPixmap& picture, Qt::DropActions) {
            source = from;
            // The lines travel as plain text too.
            carried = data->text().split("\r\n", Qt::SkipEmptyParts);
            pictured = !picture.isNull();
            // The runner frees the data it is handed, so the text is copied out first.
            delete data;
            return Qt::IgnoreAction;
        });
    // A drag starts once the pointer has moved by startDragDistance with the button down. Ten
    // pixels more leave no doubt; with a distance of 10 the pointer moves 20.
    const auto drag = [&] {
        QTest::mousePress(view, Qt::LeftButton, {}, mina, apart());
        QTest::mouseMove(view, mina + QPoint(0, QApplication::startDragDistance() + 10));
        QTest::mouseRelease(view, Qt::LeftButton, {},
                            mina + QPoint(0, QApplication::startDragDistance() + 10));
        run_until([] { return false; }, 50);
    };
    QTest::mouseClick(view, Qt::LeftButton, {}, mina, apart());
    // While the list fills no drag starts.
    address_tab()->FC_reading_addr_list = true;
    drag();
    // Still null means that the runner was not called at all.
    EXPECT_EQ(source, nullptr);
    address_tab()->FC_reading_addr_list = false;
    drag();
    // Put back before the checks, because a failing ASSERT would leave the test with a recorder
    // installed that refers to variables which no longer exist.
    set_tree_drag_runner(before);
    EXPECT_EQ(source, view);
    EXPECT_TRUE(pictured);
    ASSERT_FALSE(carried.isEmpty());
    EXPECT_TRUE(carried.join('\n').contains("addr_d1")) << qPrintable(carried.join('\n'));
    // The other contact is in the list too but not chosen, so its key must not travel along.
    EXPECT_FALSE(carried.join('\n').contains("addr_d2"));
}

// Goes over the parts of a contact's row with the pointer and then replaces the tab's calls by
// recorders. That way mail, SMS and dialling are seen as the data handed over, and nothing is
// sent.
TEST_F(AddressTab, AContactsMailButtonShowsTheHandAndItsTooltipAndWithoutMailNothingOpens) {
    store_contact("addr_t1", "Mina Kim", "mina@example.com");
    store_contact("addr_t2", "Noel Park", "");
    open_tab();
    TOnTreeviewWidget* t = tree();
    TOnTreeNode* all = row_named(t, dictionary_text(900963));
    ASSERT_TRUE(all);
    t->SetExpanded(all, true);
    ASSERT_TRUE(run_until([&] { return row_named(t, "Mina Kim"); }, 3000))
        << qPrintable(rows_of(t).join(','));
    TOnTreeNode* mina = row_named(t, "Mina Kim");
    // Both lines of a contact fit its row.
    EXPECT_GE(t->DisplayRect(mina).Height(), 36);
    t->repaint();
    QApplication::processEvents();
    // The painter writes the places of the mail address and the number into this record. They are
    // empty until the row has been painted, so the repaint comes first, and the clicks below use
    // them.
    auto* item = mina->DataAs<TNY_addr_tree_node>()->Data;
    ASSERT_TRUE(item);
    // The pointer is parked near the bottom of the tree, away from the contact's buttons, so the
    // hand seen later is caused by the next move.
    QTest::mouseMove(t, QPoint(t->width() / 2, t->height() - 20));
    run_until([] { return false; }, 300);
    grab("main-addr-contacts");
    // The painter placed the mail address: over it the hand and the mail tooltip.
    ASSERT_FALSE(item->rect_mail.isEmpty());
    QTest::mouseMove(t, item->rect_mail.center());
    EXPECT_TRUE(run_until([&] { return t->cursor().shape() == Qt::PointingHandCursor; }, 2000));
    EXPECT_EQ(t->property("Hint").toString(), dictionary_text(21327));
    // Away from the buttons the cursor is the normal one again.
    QTest::mouseMove(t, QPoint(t->width() / 2, t->height() - 20));
    EXPECT_TRUE(run_until([&] { return t->cursor().shape() != Qt::PointingHandCursor; }, 2000));
    // Mail to a contact without an address opens nothing: no mail line is made.
    TOnTreeNode* noel = row_named(t, "Noel Park");
    ASSERT_TRUE(noel);
    QTest::mouseClick(t, Qt::LeftButton, {}, on_text(t, noel), apart());
    ASSERT_EQ(t->Selected(), noel);
    TNY_address_tab* tab = address_tab();
    ASSERT_TRUE(tab);
    QStringList sent;
    tab->calls.send_mail = [&](const QStringList& lines) { sent << lines; };
    // "MAIL" works on the tree's selected row. Noel Park has no address, so the call is not made
    // with an empty line either.
    tab->PL_send_addr_sms_mail("MAIL");
    EXPECT_TRUE(sent.isEmpty());
    QTest::mouseClick(t, Qt::LeftButton, {}, on_text(t, mina), apart());
    tab->PL_send_addr_sms_mail("MAIL");
    // A mail line is id, name and address with the control character \a between them, which cannot
    // be mistaken for a part of a name.
    EXPECT_EQ(sent, QStringList{QStringLiteral("addr_t1\aMina Kim\amina@example.com")});
    // The find list's selected lines go to the mail the same way.
    TOnChatView* view = form->main_layout().VIEW_addr_list;
    QPoint on_mina;
    for (int y = 2; y < view->height() && on_mina.isNull(); y += 4)
        if (const TNYChatLineInfo* line = view->GetLineInfoAt(view->width() / 2, y);
            line && line->Linekey == u"addr_t1")
            on_mina = QPoint(view->width() / 2, y);
    ASSERT_FALSE(on_mina.isNull());
    QTest::mouseClick(view, Qt::LeftButton, {}, on_mina, apart());
    ASSERT_EQ(view->SelectedLineCount(), 1);
    // Emptied so that the next comparison sees just what comes from the list.
    sent.clear();
    // The names ending in VIEW_LIST take the lines selected in the find list in place of the
    // tree's row.
    tab->PL_send_addr_sms_mail("MAIL_VIEW_LIST");
    EXPECT_EQ(sent, QStringList{QStringLiteral("addr_t1\aMina Kim\amina@example.com")});
    QStringList texted;
    tab->calls.send_sms = [&](const QStringList& ids) { texted << ids; };
    tab->PL_send_addr_sms_mail("SMS_VIEW_LIST");
    // For SMS the ids alone are handed over; the numbers are looked up later from them.
    EXPECT_EQ(texted, QStringList{"addr_t1"});
    // A click on the mobile number dials it; during a call the hint comes instead.
    t->repaint();
    QApplication::processEvents();
    ASSERT_FALSE(item->rect_tel_mobile.isEmpty());
    QStringList dialled;
    tab->calls.dial = [&](const QString& number, int) { dialled << number; };
    bool in_call = false;
    // The flag is read through a reference at each click, so setting it to true below is enough to
    // act as a running call.
    tab->calls.call_active = [&] { return in_call; };
    QStringList notices;
    tab->calls.notice = [&](const QString& text, int) { notices << text; };
    QTest::mouseClick(t, Qt::LeftButton, {}, item->rect_tel_mobile.center(), apart());
    EXPECT_EQ(dialled, QStringList{"010-1234-5678"});
    in_call = true;
    QTest::mouseClick(t, Qt::LeftButton, {}, item->rect_tel_mobile.center(), apart());
    // Still the one number from before: the second click gave the notice in place of a call.
    EXPECT_EQ(dialled.size(), 1);
    EXPECT_EQ(notices, QStringList{dictionary_text(90921)});
}

// Runs the client with the skin pictures linked, for checks that depend on what is drawn.
class AddressTabSkinned : public AddressTab {
protected:
    [[nodiscard]] bool skinned() const override { return true; }
};

// The same in the dark skin.
class AddressTabDark : public AddressTabSkinned {
protected:
    // The client reads this file at its start, so the theme is set before any window exists.
    [[nodiscard]] QByteArray settings() const override { return "[skin]\nthema=1\n"; }
};

// A contact's row marks its mobile number and its mail address with the skin's pictures, in
// the boxes the pointer's hand and tooltip answer.
TEST_F(AddressTabSkinned, AContactsRowShowsThePhoneAndMailMarksBeforeTheNumberAndTheAddress) {
    store_contact("addr_s1", "Mina Kim", "mina@example.com");
    open_tab();
    TOnTreeviewWidget* t = tree();
    TOnTreeNode* all = row_named(t, dictionary_text(900963));
    ASSERT_TRUE(all);
    t->SetExpanded(all, true);
    ASSERT_TRUE(run_until([&] { return row_named(t, "Mina Kim"); }, 3000));
    // Painting fills in the two boxes and makes the picture show the final row.
    t->repaint();
    QApplication::processEvents();
    auto* item = row_named(t, "Mina Kim")->DataAs<TNY_addr_tree_node>()->Data;
    ASSERT_TRUE(item);
    const QImage shot = t->grab().toImage();
    // Pixels of the skin's glyph grey in a box.
    const auto marked = [&](const QRect& box) {
        // Counts pixels close to the glyph colour: the differences of the three channels are added
        // and must stay below 40. A pixel that is off by 10 in each channel sums to 30 and counts;
        // one off by 14 in each sums to 42 and does not. The right and bottom edges of a QRect
        // belong to it, hence the <= in the loops.
        int n = 0;
        for (int y = box.top(); y <= box.bottom(); ++y)
            for (int x = box.left(); x <= box.right(); ++x) {
                const QColor c = shot.pixelColor(x, y);
                n += std::abs(c.red() - 0x5F) + std::abs(c.green() - 0x67) +
                         std::abs(c.blue() - 0x72) <
                     40;
            }
        return n;
    };
    ASSERT_FALSE(item->rect_tel_mobile.isEmpty());
    ASSERT_FALSE(item->rect_mail.isEmpty());
    // Without the marks the boxes hold only the first letters of the texts (6 and 23 such
    // pixels; 20 and 65 with the marks).
    EXPECT_GE(marked(item->rect_tel_mobile), 14);
    // Each limit lies between the two counts given above, 14 between 6 and 20 and 45 between 23
    // and 65, so small differences in drawing do not decide the result.
    EXPECT_GE(marked(item->rect_mail), 45);
    grab("main-addr-contact-marks");
}

// The SMS window's frame: its caption, the controls whole below it, the pin that keeps it above
// the others and the close button.
TEST_F(AddressTabSkinned, TheSmsWindowsFrameNamesItPinsItAndClosesIt) {
    // Switched on before the menu is opened, because the SMS command is offered by this setting.
    update_config([](TNY_dadi_config& c) { c.Env_send_sms_yes = true; });
    store_contact("addr_s1", "Kim <Co>", "kim@example.com");
    // The window may be deleted on closing, and the pointer then turns null instead of dangling.
    QPointer<TFM_sms_form> sms = sms_from_menu("Kim <Co>");
    ASSERT_TRUE(sms);
    TOnSchemeForm* frame = sms->Skin_form;
    ASSERT_TRUE(frame && frame->SkinActive());
    EXPECT_EQ(frame->Caption.Text, dictionary_text(57000));
    // The panel starts where the frame ends. If the caption's height were left out, the frame
    // would cover the panel's upper part.
    EXPECT_EQ(sms->PA_form->y(), frame->CaptionHeight + frame->BorderWidth());
    EXPECT_EQ(sms->PA_form->size(), QSize(350, 520));
    // The buttons lie whole inside the panel, below the caption.
    EXPECT_TRUE(sms->PA_form->rect().contains(sms->BTN_cancel->geometry()));
    // The frame's buttons are addressed by number: 4 is the pin here and 1, further down, closes
    // the window.
    ASSERT_TRUE(click_frame_button(frame, 4));
    EXPECT_TRUE(sms->top_most);
    // The form's own mark and the window flag are both checked, since the flag is what keeps the
    // window above others.
    EXPECT_TRUE(sms->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    grab_with("sms-window-frame", sms);
    ASSERT_TRUE(click_frame_button(frame, 1));
    EXPECT_TRUE(run_until([&] { return sms.isNull() || !sms->isVisible(); }, 5000));
}

// In the dark skin the SMS window's own texts (the byte counter, the call-back number's label)
// read on its dark ground.
TEST_F(AddressTabDark, TheSmsWindowsTextsReadOnTheDarkSkin) {
    update_config([](TNY_dadi_config& c) { c.Env_send_sms_yes = true; });
    store_contact("addr_s1", "Kim <Co>", "kim@example.com");
    QPointer<TFM_sms_form> sms = sms_from_menu("Kim <Co>");
    ASSERT_TRUE(sms);
    // Makes sure that the settings file took effect; in the light skin the checks below would say
    // nothing.
    ASSERT_EQ(config()->Env_thema, 1);
    run_until([] { return false; }, 200);
    const QImage shot = sms->grab().toImage();
    for (QLabel* l : {sms->LA_edit_count, sms->LA_tel_mobile}) {
        // The label's rectangle is moved into the window's coordinates, because the picture is of
        // the whole window.
        const QRect r(l->mapTo(sms, QPoint()), l->size());
        // One pixel inside the label's corner is taken as the ground. A grey value under 100 of
        // 255 counts as dark, and more than 20 pixels have to stand out from it for the text to
        // count as readable.
        const QRgb ground = shot.pixel(r.left() + 1, r.top() + 1);
        EXPECT_LT(qGray(ground), 100) << qPrintable(l->text());
        EXPECT_GT(marked_pixels(shot, r, ground, kReadable), 20) << qPrintable(l->text());
    }
    grab_with("sms-window-dark", sms);
    sms->close();
}

TEST_F(AddressTab, TheMenusUploadRunsUnderAShadeThatGoesAfterwards) {
    open_tab();
    TNY_dialog_script script;
    right_click_new_group(script, "Friends");
    click_item(address_tab()->PM_addr_list(), "PM_addr_upload");
    // The upload request of the fetch client ran, and the work ended.
    bool sent = false, ended = false;
    EXPECT_TRUE(run_until(
        [&] {
            // The log is read from its start at each poll. The request and the end of the work
            // have to appear both, in whichever order the lines are met.
            for (const QString& l : log->lines()) {
                if (l.contains("[dml_addr_local_to_server")) sent = true;
                if (l.contains("[PL_addr_group_work] upload_addr")) ended = true;
            }
            return sent && ended;
        },
        10000));
    // Checked after the end of the work was logged, so a shade found now would be one that was
    // left behind.
    EXPECT_FALSE(find_shade_frame(form.get()));
}

TEST_F(AddressTab, TheBooksTitleBarKeepsNoCreateButtonOfTheListShownBefore) {
    TNY_main_layout& m = form->main_layout();
    // The rows are not needed here: the test looks at the title bar, so it waits for the tab
    // alone.
    open_tab(false);
    // Each of the three other lists is shown once just before the address book, because what is
    // left in the title bar depends on the list shown last.
    for (const char* before : {"Messages", "Chat", "Organisation"}) {
        click_function(QString::fromLatin1(before));
        ASSERT_TRUE(
            run_until([&] { return m.PA_tab_card->currentWidget() != m.CARD_tab_addr; }, 5000));
        open_tab(false);
        // isVisibleTo asks whether the button would show inside the form, so the result does not
        // depend on the form itself being on screen.
        for (TOnGraphicButton* b : {m.FC_create_group_menu, m.FC_create_msg_menu,
                                    m.FC_create_chat_menu, m.FC_open_list_menu})
            EXPECT_FALSE(b->isVisibleTo(form.get())) << before << ": " << qPrintable(b->toolTip());
    }
}

TEST_F(AddressTab, TheRowMenuDrawsItsPicturesBesideTheCaptionsNotTheirFileNames) {
    open_tab();
    TNY_dialog_script script;
    right_click_new_group(script, "Friends");
    QMenu* menu = address_tab()->PM_addr_list();
    ASSERT_TRUE(menu);
    ASSERT_TRUE(run_until([menu] { return menu->isVisible(); }, 3000));
    // Gives the menu time to finish its drawing before the picture is taken.
    QTest::qWait(50);
    menu->grab().save(QStringLiteral(NY_SCREENS_DIR "/address_row_menu.png"));
    // A caption carries its picture's file after a separator: only the menu's own drawing
    // splits it; drawn plainly the file's path stood in the text.
    int pictured = 0;
    for (QAction* a : menu->actions()) {
        // The character with code 20 separates caption and picture file. Hidden entries, separator
        // lines and captions without a picture are passed over.
        if (!a->isVisible() || a->isSeparator() || !a->text().contains(QChar(20))) continue;
        ++pictured;
        EXPECT_TRUE(menu_item_owner_drawn(a)) << a->objectName().toStdString();
    }
    // Without this count the loop would also pass for a menu in which no entry has a picture.
    EXPECT_GE(pictured, 2);
    // A second sign of the same thing, independent of the entries: a path drawn as text would make
    // the menu wide.
    EXPECT_LT(menu->width(), 400) << "no file path widens the menu";
    menu->close();
}

TEST_F(AddressTab, ACsvFileImportsIntoAllContactsAndTheExportHoldsTheColumnsInOrder) {
    open_tab();
    TOnTreeviewWidget* t = tree();
    TNY_dialog_script script;
    // The group gives a row whose menu can be opened. The import does not file the contacts under
    // it.
    add_group(script, "Friends");
    // A CSV file: a header, two contacts and a row without a name.
    const QString csv = dir.path() + "/contacts.csv";
    {
        // The inner block closes the file before the import opens it, so all bytes are on disk by
        // then.
        QFile f(csv);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The second contact fills three columns and leaves the rest empty. The row that starts
        // with a comma has no name and must not come in.
        f.write(
            "Name,Position,Mobile,E-mail,Home,Office,Fax,Company,Department,Birthday,"
            "Home code,Home address,Office code,Office address\n"
            "Mina Kim,Team lead,010-1111-2222,mina@example.com,02-555-1111,02-555-2222,02-555-3333,"
            "Acme,Sales,19900101,01234,Home street 1,05678,Office road 2\n"
            ",No name,010-0000-0000,,,,,,,,,,,\n"
            "Noel Park,Engineer,010-3333-4444,,,,,,,,,,,\n");
    }
    t->repaint();
    QApplication::processEvents();
    // Two dialogs belong to one import: a message box to confirm and the file dialog that gets the
    // path.
    script.answer(umk_ok, {}, udk_message_box);
    script.answer(umk_ok, csv, udk_file_dialog);
    QTest::mouseClick(t, Qt::RightButton, {}, on_text(t, row_named(t, "Friends")), apart());
    click_item(address_tab()->PM_addr_list(), "PM_addr_load_excel");
    TOnTreeNode* all = nullptr;
    ASSERT_TRUE(run_until(
        [&] {
            // The row is looked up afresh at each poll, because the import can build the tree anew
            // and close the group again. The contacts are found once it is expanded.
            all = row_named(t, dictionary_text(900963));
            if (all && !all->Expanded()) t->SetExpanded(all, true);
            return row_named(t, "Mina Kim") && row_named(t, "Noel Park");
        },
        5000))
        << qPrintable(rows_of(t).join(','));
    // The text of the nameless row's second column must not turn up as a name.
    EXPECT_FALSE(row_named(t, "No name"));
    EXPECT_TRUE(row_named(t, "Friends"));
    // The export of the find list: one row per contact, the columns in the table's order.
    const QString out = dir.path() + "/book.xlsx";
    t->repaint();
    QApplication::processEvents();
    // Exported from the menu of a group that holds no contacts; the file still gets both, since
    // the find list is written and not the chosen group.
    script.answer(umk_ok, out, udk_file_dialog);
    QTest::mouseClick(t, Qt::RightButton, {}, on_text(t, row_named(t, "Friends")), apart());
    click_item(address_tab()->PM_addr_list(), "PM_addr_save_excel");
    ASSERT_TRUE(run_until([&] { return QFileInfo::exists(out); }, 5000));
    QStringList rows;
    // Reads the written file back with the import's own reader, so the test covers both
    // directions.
    ASSERT_TRUE(import_excel_user_list(form.get(), out, rows));
    // The match is on a whole row: nine columns from the name to the department, in that order,
    // joined with bars.
    EXPECT_TRUE(
        rows.contains("Mina Kim|Team lead|010-1111-2222|mina@example.com|02-555-1111|02-555-2222|"
                      "02-555-3333|Acme|Sales"))
        << qPrintable(rows.join('\n'));
    // Two rows for two contacts, so the header line is not among them.
    EXPECT_EQ(rows.size(), 2) << qPrintable(rows.join('\n'));
    grab("main-addr-imported");
    // The group goes; all contacts and its contacts stay.
    QTest::mouseClick(t, Qt::LeftButton, {}, on_text(t, row_named(t, "Friends")), apart());
    script.answer(umk_ok, {}, udk_message_box);
    t->setFocus();
    QTest::keyClick(t, Qt::Key_Delete);
    // Deleting the group changes neither all contacts nor what is filed under it.
    ASSERT_TRUE(run_until([&] { return !row_named(t, "Friends"); }, 3000));
    EXPECT_TRUE(row_named(t, dictionary_text(900963)));
}

TEST_F(AddressTab, ALegacyBookSavedByLibreOfficeImportsFromTheMenu) {
    // Empty text cells, a date, a formula in the name column, Hangul, an international number.
    open_tab();
    TOnTreeviewWidget* t = tree();
    TNY_dialog_script script;
    add_group(script, "Friends");
    t->repaint();
    QApplication::processEvents();
    script.answer(umk_ok, {}, udk_message_box);
    // A finished file from the test folder, since the point is a book that another program has
    // written.
    script.answer(umk_ok, QStringLiteral(NY_SHEET_FILES_DIR "/book.xls"), udk_file_dialog);
    QTest::mouseClick(t, Qt::RightButton, {}, on_text(t, row_named(t, "Friends")), apart());
    click_item(address_tab()->PM_addr_list(), "PM_addr_load_excel");
    ASSERT_TRUE(run_until(
        [&] {
            // The four rows are awaited together, so no check below runs on a half-finished
            // import.
            TOnTreeNode* all = row_named(t, dictionary_text(900963));
            if (all && !all->Expanded()) t->SetExpanded(all, true);
            return row_named(t, "홍길동") && row_named(t, "이순신") && row_named(t, "박영희") &&
                   row_named(t, "Kim \"KJ\" Jin");
        },
        5000))
        << qPrintable(rows_of(t).join(','));
    // Read from the database file instead of the tree. The date is stored as eight digits, and the
    // comma in the company and the line break inside the address cell are kept.
    EXPECT_EQ(column(db_file_paths().addr,
                     "SELECT user_birthday || '|' || user_company || '|' || user_address FROM "
                     "tbl_users WHERE user_name = '홍길동'"),
              QStringList{"19850315|Acme, Inc.|서울시 중구\n세종대로 110"});
    // A number with a leading plus keeps its own grouping, and quotes in a name come through
    // unchanged.
    EXPECT_EQ(column(db_file_paths().addr,
                     "SELECT user_tel_mobile FROM tbl_users WHERE user_name = 'Kim \"KJ\" Jin'"),
              QStringList{"+82-10-2222-3333"});
    t->repaint();
    grab("main-addr-xls-imported");
}

TEST_F(AddressTab, AVcardFileImportsNamedCardsAndOverwritesADuplicateInPlace) {
    // The address is meant to be replaced and the id to stay, so both are chosen to be recognised
    // afterwards.
    store_contact("addr_t1", "Mina Kim", "old@example.com");
    // Set before the menu is used, because the command for cards is chosen from it further down.
    update_config([](TNY_dadi_config& c) { c.Env_user_use_outlook_addr = true; });
    open_tab();
    TOnTreeviewWidget* t = tree();
    // Four cards: Hangul in quoted-printable, one without a name, the duplicate, and one with
    // a mobile and a business fax.
    const QString vcf = dir.path() + "/contacts.vcf";
    {
        QFile f(vcf);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The cards write the telephone's kind in three ways: a bare CELL, TYPE=CELL and a quoted
        // list "work,fax". Line ends are mixed as well.
        f.write(
            "BEGIN:VCARD\r\nVERSION:2.1\r\n"
            "N;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:=EA=B9=80;=EB=AF=BC=EC=88=98\r\n"
            "TEL;CELL:010-7777-0001\r\nEND:VCARD\r\n"
            "BEGIN:VCARD\nVERSION:3.0\nTEL;TYPE=CELL:010-0000-0000\nEND:VCARD\n"
            "BEGIN:VCARD\nVERSION:3.0\nFN:Mina Kim\nEMAIL:mina@example.com\n"
            "ORG:Acme;Sales\nEND:VCARD\n"
            "BEGIN:VCARD\nVERSION:4.0\nFN:Faye Lim\nTEL;TYPE=cell:010-7777-0002\n"
            "TEL;TYPE=\"work,fax\":02-555-0003\nEND:VCARD\n");
    }
    TNY_dialog_script script;
    add_group(script, "Friends");
    t->repaint();
    QApplication::processEvents();
    // Queued before the menu is opened. Just one question is expected, for the one name that is
    // already stored.
    script.answer(umk_ok, vcf, udk_file_dialog);
    script.answer(umk_btn2, {}, udk_message_box);  // overwrite
    QTest::mouseClick(t, Qt::RightButton, {}, on_text(t, row_named(t, "Friends")), apart());
    click_item(address_tab()->PM_addr_list(), "PM_addr_load_outlook");
    TOnTreeNode* all = nullptr;
    ASSERT_TRUE(run_until(
        [&] {
            all = row_named(t, dictionary_text(900963));
            if (all && !all->Expanded()) t->SetExpanded(all, true);
            return row_named(t, "김민수") && row_named(t, "Faye Lim") && row_named(t, "Mina Kim");
        },
        5000))
        << qPrintable(rows_of(t).join(','));
    const QString book = db_file_paths().addr;
    // Id and fields in one row: addr_t1 is still the same entry, now with the card's address and
    // company.
    EXPECT_EQ(column(book,
                     "SELECT user_id || '|' || user_email || '|' || user_company FROM "
                     "tbl_users WHERE user_name = 'Mina Kim'"),
              QStringList{"addr_t1|mina@example.com|Acme"});
    EXPECT_EQ(column(book,
                     "SELECT user_tel_mobile || '|' || user_tel_fax FROM tbl_users WHERE "
                     "user_name = 'Faye Lim'"),
              QStringList{"010-7777-0002|02-555-0003"});
    // Of four cards two are new, one replaced the stored contact and the nameless one left no row.
    EXPECT_EQ(column(book, "SELECT count(*) FROM tbl_users"), QStringList{"3"});
    t->repaint();
    grab("main-addr-vcard-imported");
}

// An etc server: one packet per connection.
class EtcPeer {
public:
    // The handler reads one packet and stores it under the lock, because the test polls the list
    // while connections are being served. A connection that brings no whole packet is dropped and
    // leaves nothing in the list.
    EtcPeer()
        : server_([this](TPeerConnection& c) {
              TPeerPacket p;
              if (!c.read_packet(p)) return;
              std::lock_guard g(lock_);
              packets_.push_back(p);
          }) {}
    quint16 port() const { return server_.port(); }
    // Returns a copy made under the lock, so the test can look at the packets while more arrive.
    std::vector<TPeerPacket> packets() {
        std::lock_guard g(lock_);
        return packets_;
    }

private:
    std::mutex lock_;
    std::vector<TPeerPacket> packets_;
    // Declared last on purpose of order: members are built from top to bottom and destroyed in
    // reverse, so the lock and the list exist before the first connection and outlive the server.
    TPeerServer server_;
};

TEST_F(AddressTab, TheSmsCommandOpensTheWindowThatSendsALongMessageToTheEtcServer) {
    // Started first, because its port goes into the settings below.
    EtcPeer etc;
    store_contact("addr_s1", "Kim <Co>", "kim@example.com");
    // The message limit is 100 and long messages are allowed, so a text of 81 units can be sent.
    // The two keys are kept in one setting and told apart by their names.
    update_config([&](TNY_dadi_config& c) {
        c.Env_send_sms_yes = true;
        c.Env_send_sms_company = "VELMOR_DB";
        c.Env_sms_key = "SMS_KEY=s-key,LMS_KEY=l-key";
        c.Env_send_sms_nms = true;
        c.Env_send_sms_max_data = 100;
        c.Env_etc_ip = "127.0.0.1";
        c.Env_etc_port = etc.port();
    });
    TFM_sms_form* sms = sms_from_menu("Kim <Co>");
    ASSERT_TRUE(sms);
    // A recipient from the address book is known by the entry's id.
    EXPECT_EQ(sms->recipient_keys(), QStringList{"addr_s1"});
    // A typed number through the list's add button, a recipient of its own.
    TNY_dialog_script script;
    // Answers the input dialog that the add button opens; the number belongs to no entry of the
    // book.
    script.answer(umk_ok, "010-2222-3333", udk_input);
    // The skin's add picture, which the test's program folder lacks.
    const QString add_file = sms->VIEW_sms_list->AddBtnFile;
    ASSERT_FALSE(add_file.isEmpty());
    QDir().mkpath(QFileInfo(add_file).path());
    QImage plus(20, 20, QImage::Format_ARGB32);
    plus.fill(Qt::darkGreen);
    if (!QFileInfo::exists(add_file)) ASSERT_TRUE(plus.save(add_file));
    // The view reads the picture's size at its next paint.
    sms->VIEW_sms_list->update();
    // The button has no place until the view has painted it, so the rectangle is awaited before
    // the click point is taken from it.
    run_until([&] { return !sms->VIEW_sms_list->overlay_rects().AddButton.is_empty(); }, 2000);
    const TRect add = sms->VIEW_sms_list->overlay_rects().AddButton;
    ASSERT_FALSE(add.is_empty());
    QTest::mouseClick(sms->VIEW_sms_list, Qt::LeftButton, {},
                      QPoint((add.Left + add.Right) / 2, (add.Top + add.Bottom) / 2), apart());
    ASSERT_TRUE(run_until([&] { return sms->recipient_keys().size() == 2; }, 3000));
    // Forty Hangul syllables and one letter: 81 units, a long message.
    sms->ED_sms->setFocus();
    // Typed as text events: the test library's key table knows no Hangul.
    for (QChar ch : QString(40, QChar(0xC548)) + u'a') {
        // Each character is sent as a key press that carries its text, which passes through the
        // editor's own key handling and its counter.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(sms->ED_sms, &press);
    }
    // A syllable counts two and a letter one, so 40 * 2 + 1 = 81. That is above the 80 of a short
    // message and below the 100 allowed here.
    EXPECT_EQ(sms->LA_edit_count->text(), "81/100 Bytes");
    QDir().mkpath(NY_SCREENS_DIR);
    sms->grab().save(QStringLiteral(NY_SCREENS_DIR "/sms-window.png"));
    QTest::mouseClick(sms->BTN_send, Qt::LeftButton, {}, sms->BTN_send->rect().center());
    // The packet arrives over a socket some time after the click.
    ASSERT_TRUE(run_until([&] { return !etc.packets().empty(); }, 5000));
    const TPeerPacket p = etc.packets().front();
    EXPECT_EQ(p.command, 7714);
    // The body starts with 32-bit little-endian numbers: the size of the XML at offset 0 and the
    // value checked next at offset 8. The XML begins at byte 64 and the key fills the rest. With
    // an XML of 300 bytes the key starts at 364.
    const qint32 xml_size = qFromLittleEndian<qint32>(p.body.constData());
    EXPECT_EQ(qFromLittleEndian<qint32>(p.body.constData() + 8), 2);  // dml
    const QString xml = QString::fromUtf8(p.body.mid(64, xml_size));
    // A long message goes out with the value of LMS_KEY.
    EXPECT_EQ(p.body.mid(64 + xml_size), "l-key");
    const QString typed = dictionary_text(57034) + " [010-2222-3333]";
    // The recipients may stand in either order, so both are accepted. The angle brackets of the
    // name have to be escaped, or they would break the XML.
    EXPECT_TRUE(xml.contains("<recv_names>Kim &lt;Co&gt;|" + typed + "|</recv_names>") ||
                xml.contains("<recv_names>" + typed + "|Kim &lt;Co&gt;|</recv_names>"))
        << qPrintable(xml);
    // The dashes are removed from both numbers, the stored one and the typed one, and each ends
    // with a bar.
    EXPECT_TRUE(xml.contains("01012345678|")) << qPrintable(xml);
    EXPECT_TRUE(xml.contains("01022223333|")) << qPrintable(xml);
    EXPECT_TRUE(xml.contains("<sms_kind>M</sms_kind>")) << qPrintable(xml);
    // Esc closes the window.
    QTest::keyClick(sms, Qt::Key_Escape);
    EXPECT_TRUE(run_until([&] { return !sms || !sms->isVisible(); }, 3000));
}

// The demo's own rules and gateway: the SMS settings come from the server rules, the gateway's
// address from the server list, and the message reaches the local servers' gateway.
TEST_F(AddressTab, TheDemoRulesSetUpSmsAndTheDemoGatewayTakesTheMessage) {
    // Nothing is changed by the test: these values come from the fixture's rules and the login,
    // unlike in the tests that set them by hand.
    const auto c = config();
    EXPECT_TRUE(c->Env_send_sms_yes);
    EXPECT_EQ(c->Env_send_sms_company, "VELMOR_DB");
    EXPECT_EQ(c->Env_sms_key, "SMS_KEY=demo-sms,LMS_KEY=demo-lms");
    EXPECT_EQ(c->Env_etc_ip, "127.0.0.1");
    // Compared with the port that the local server was really given, since it is not a fixed
    // number.
    EXPECT_EQ(c->Env_etc_port, ports.value("etc"));
    store_contact("addr_s1", "Kim <Co>", "kim@example.com");
    QPointer<TFM_sms_form> sms = sms_from_menu("Kim <Co>");
    ASSERT_TRUE(sms);
    sms->ED_sms->setFocus();
    QTest::keyClicks(sms->ED_sms, "hello");
    QTest::mouseClick(sms->BTN_send, Qt::LeftButton, {}, sms->BTN_send->rect().center());
    QByteArray said;
    EXPECT_TRUE(run_until(
        [&] {
            // Each read returns just what is new, so the output is collected. A line that comes in
            // two pieces is still found.
            said += servers.readAllStandardOutput();
            return said.contains("sms    request 7714");
        },
        5000))
        << said.constData();
    // The window may have closed itself after sending.
    if (sms) sms->close();
}

// An entry dragged out of the address list onto the SMS window's list becomes a recipient, once.
TEST_F(AddressTab, AnEntryDraggedFromTheAddressListJoinsTheSmsRecipients) {
    store_contact("addr_s1", "Mina Kim", "mina@example.com");
    open_tab();
    TOnChatView* view = form->main_layout().VIEW_addr_list;
    ASSERT_TRUE(run_until([&] { return view->isVisible() && view->LineCount() == 1; }, 5000))
        << view->LineCount();
    QPoint on_mina;
    // Stops at the first hit, as the found point is no longer null. A point at a third of the
    // width is used for the press that starts the drag.
    for (int y = 2; y < view->height() && on_mina.isNull(); y += 4)
        if (const TNYChatLineInfo* line = view->GetLineInfoAt(view->width() / 3, y);
            line && line->Linekey == u"addr_s1")
            on_mina = QPoint(view->width() / 3, y);
    ASSERT_FALSE(on_mina.isNull());
    // Opened without recipients, so whatever is in the list later came from the drag.
    QPointer<TFM_sms_form> sms = show_sms(form.get(), {}, {}, false);
    ASSERT_TRUE(sms);
    TOnChatView* list = sms->VIEW_sms_list;
    drag_between(view, on_mina, list, list->rect().center());
    ASSERT_TRUE(run_until([&] { return sms->recipient_keys() == QStringList{"addr_s1"}; }, 3000))
        << qPrintable(sms->recipient_keys().join(','));
    // The same entry dropped a second time. No change is expected, so there is nothing to wait for
    // but time, and the list is compared after 200 ms.
    drag_between(view, on_mina, list, list->rect().center());
    run_until([] { return false; }, 200);
    EXPECT_EQ(sms->recipient_keys(), QStringList{"addr_s1"});
    sms->close();
}

TEST_F(AddressTab, PerRecipientSmsSkipsAUserWithoutMobileAndSendsOneElementEach) {
    EtcPeer etc;
    store_contact("addr_s1", "Mina Kim", "mina@example.com");
    // With individual sending each recipient gets an element of its own. The booking setting makes
    // the box for a later time appear.
    update_config([&](TNY_dadi_config& c) {
        c.Env_send_sms_company = "VELMOR_DB";
        c.Env_sms_key = "SMS_KEY=s-key,LMS_KEY=l-key";
        c.Env_send_sms_individual = true;
        c.Env_send_sms_booking = "TRUE";
        c.Env_etc_ip = "127.0.0.1";
        c.Env_etc_port = etc.port();
    });
    open_tab();  // the book loads
    TNY_contacts_item* ben = find_contacts_item_of_id("demo2");
    TNY_contacts_item* cleo = find_contacts_item_of_id("demo3");
    ASSERT_TRUE(ben && cleo);
    {
        // Contact records are shared with the rest of the client, so the change is made under the
        // registry's lock. The inner block releases it before the window is opened.
        TNY_registry_lock lock;
        cleo->user_tel_mobile = TNY_search_text(QString());
    }
    QPointer<TFM_sms_form> sms =
        show_sms(form.get(), {"demo2", "demo3", "demo2"}, {"addr_s1"}, false);
    ASSERT_TRUE(sms);
    QStringList keys = sms->recipient_keys();
    // Sorted because the order of the recipients does not matter here.
    keys.sort();
    EXPECT_EQ(keys, (QStringList{"addr_s1", "demo2"}));
    // The colleague's line shows his picture (the cached one, or the default for his name).
    ASSERT_TRUE(sms->VIEW_sms_list->FindUsers("demo2"));
    EXPECT_FALSE(sms->VIEW_sms_list->FindUsers("demo2")->image_file.isEmpty());
    // Booked sending: the picker shows once the box is ticked.
    ASSERT_TRUE(sms->CB_book->isVisible());
    EXPECT_FALSE(sms->ED_book_picker->isVisible());
    // Six pixels from the left edge hit the box itself, whatever the width of its caption.
    QTest::mouseClick(sms->CB_book, Qt::LeftButton, {}, QPoint(6, sms->CB_book->height() / 2));
    EXPECT_TRUE(sms->ED_book_picker->isVisible());
    sms->ED_sms->setFocus();
    QTest::keyClicks(sms->ED_sms, "hello");
    QTest::mouseClick(sms->BTN_send, Qt::LeftButton, {}, sms->BTN_send->rect().center());
    ASSERT_TRUE(run_until([&] { return !etc.packets().empty(); }, 5000));
    const TPeerPacket p = etc.packets().front();
    const qint32 xml_size = qFromLittleEndian<qint32>(p.body.constData());
    // This field is 6 for one element per recipient, where the joint message to several had 2.
    EXPECT_EQ(qFromLittleEndian<qint32>(p.body.constData() + 8), 6);  // dml
    const QString xml = QString::fromUtf8(p.body.mid(64, xml_size));
    // Two recipients, two elements, each ended by a carriage return, the last one included.
    EXPECT_EQ(xml.count("<sms>"), 2) << qPrintable(xml);
    EXPECT_EQ(xml.count(u'\r'), 2) << qPrintable(xml);
    EXPECT_TRUE(xml.endsWith("</sms>\r")) << qPrintable(xml);
    // The number of demo2, without dashes.
    EXPECT_TRUE(xml.contains("<recv_phone>01055500102</recv_phone>")) << qPrintable(xml);
    EXPECT_TRUE(xml.contains("<booking>True</booking>")) << qPrintable(xml);
    EXPECT_TRUE(xml.contains("<sms_res>R</sms_res>")) << qPrintable(xml);
    // A short text takes the value of SMS_KEY.
    EXPECT_EQ(p.body.mid(64 + xml_size), "s-key");
    sms->close();
}

TEST_F(AddressTab, TheSmsListMenuDeletesTheSelectedRecipientOrAll) {
    store_contact("addr_s1", "Mina Kim", "mina@example.com");
    store_contact("addr_s2", "Noel Park", "noel@example.com");
    open_tab();  // the book loads
    QPointer<TFM_sms_form> sms = show_sms(form.get(), {}, {"addr_s1", "addr_s2"}, false);
    ASSERT_TRUE(sms);
    TOnChatView* list = sms->VIEW_sms_list;
    // Lays the two lines out, so that the point near the top lies on the first.
    list->repaint();
    ASSERT_EQ(sms->recipient_keys().size(), 2);
    // The first line chosen and deleted through the menu, then the rest at once.
    const QPoint first(list->width() / 2, 20);
    // The left click selects the line that the menu's delete works on; the right click opens the
    // menu at the same place.
    QTest::mouseClick(list, Qt::LeftButton, {}, first, apart());
    QTest::mouseClick(list, Qt::RightButton, {}, first, apart());
    click_item(sms->PM_sms_menu, "PM_sms_del");
    ASSERT_TRUE(run_until([&] { return sms->recipient_keys().size() == 1; }, 3000));
    // Deleting all is chosen straight from the menu, without selecting a line again.
    QTest::mouseClick(list, Qt::RightButton, {}, first, apart());
    click_item(sms->PM_sms_menu, "PM_sms_del_all");
    ASSERT_TRUE(run_until([&] { return sms->recipient_keys().isEmpty(); }, 3000));
    sms->close();
}

TEST_F(AddressTab, TheSmsTextStopsAtTheLimitWhileBackspaceStillWorks) {
    update_config([](TNY_dadi_config& c) {
        c.Env_send_sms_max_data = 0;  // the default limit, 80
        c.Env_send_sms_company = "";
    });
    QPointer<TFM_sms_form> sms = show_sms(form.get(), {}, {}, false);
    ASSERT_TRUE(sms);
    sms->ED_sms->setFocus();
    // Five characters more than the limit are typed; 80 are kept and the others have no effect.
    QTest::keyClicks(sms->ED_sms, QString(85, u'x'));
    EXPECT_EQ(sms->ED_sms->toPlainText(), QString(80, u'x'));
    EXPECT_EQ(sms->LA_edit_count->text(), "80/80 Bytes");
    // At the limit the editor turns characters away but must let the keys through that shorten the
    // text: 80 becomes 79.
    QTest::keyClick(sms->ED_sms, Qt::Key_Backspace);
    EXPECT_EQ(sms->LA_edit_count->text(), "79/80 Bytes");
    // Without recipients the send button refuses; F4 closes.
    QTest::mouseClick(sms->BTN_send, Qt::LeftButton, {}, sms->BTN_send->rect().center());
    // The click left no line of the send step in the log, so it was refused before anything was
    // sent.
    EXPECT_TRUE(log->lines().filter("[BTN_sendClick]").isEmpty());
    QTest::keyClick(sms, Qt::Key_F4);
    EXPECT_TRUE(run_until([&] { return !sms || !sms->isVisible(); }, 3000));
}

TEST_F(AddressTab, TheSmsSendButtonRefusesWithItsNotices) {
    store_contact("addr_s1", "Mina Kim", "mina@example.com");
    store_contact("addr_s2", "Noel Park", "noel@example.com");
    open_tab();  // the book loads
    // Reads the text of the hint that is showing, or empty text when there is none, so that a
    // refusal without a notice fails the comparison.
    const auto balloon = [] {
        TOnHelpWindow* hint = message_hint_window();
        return hint && hint->DisplayWindow() ? hint->DisplayWindow()->DisplayCaption : QString();
    };
    // Each row breaks one condition. A limit of 0 stands for the default of 80, so 81 letters are
    // one too many, and the notice differs with the nms setting. Two entries against a maximum of
    // 1 put that 1 into the text in place of %d. An empty text, no recipient and no company make
    // up the rest.
    const struct {
        QString text;
        QStringList entries;
        bool nms;
        int max_cnt;
        QString company;
        QString expected;
    } cases[] = {
        {QString(81, u'a'), {"addr_s1"}, true, 0, "VELMOR_DB", dictionary_text(55016)},
        {QString(81, u'a'), {"addr_s1"}, false, 0, "VELMOR_DB", dictionary_text(55002)},
        {"", {"addr_s1"}, false, 0, "VELMOR_DB", dictionary_text(55003)},
        {"hi", {}, false, 0, "VELMOR_DB", dictionary_text(55004)},
        {"hi",
         {"addr_s1", "addr_s2"},
         false,
         1,
         "VELMOR_DB",
         QString(dictionary_text(55011)).replace("%d", "1")},
        {"hi", {"addr_s1"}, false, 0, "", dictionary_text(10000964)},
    };
    for (const auto& c : cases) {
        // Written before the window is opened, so each case gets a window made under its own
        // settings.
        update_config([&](TNY_dadi_config& s) {
            s.Env_send_sms_max_data = 0;
            s.Env_send_sms_nms = c.nms;
            s.Env_send_sms_max_cnt = c.max_cnt;
            s.Env_send_sms_company = c.company;
        });
        QPointer<TFM_sms_form> sms = show_sms(form.get(), {}, c.entries, false);
        ASSERT_TRUE(sms);
        // Makes sure that the refusal is not simply caused by recipients that failed to load.
        EXPECT_EQ(sms->recipient_keys().size(), c.entries.size());
        // A pasted text may pass the limit; the button refuses it.
        sms->ED_sms->setPlainText(c.text);
        QTest::mouseClick(sms->BTN_send, Qt::LeftButton, {}, sms->BTN_send->rect().center());
        EXPECT_EQ(balloon(), c.expected) << qPrintable(c.expected);
        sms->close();
        // The pointer turns null when the window is gone. Waiting for that keeps two windows from
        // overlapping between the cases.
        run_until([&] { return !sms; }, 1000);
    }
}

TEST_F(AddressTab, TheAddressListShowsAPageAndReadsTheNextWhenScrolledToItsEnd) {
    // Ten more than one page of 50, so exactly one further read is needed.
    for (int i = 0; i < 60; ++i)
        store_contact(QStringLiteral("addr_p%1").arg(i, 2, 10, QLatin1Char('0')),
                      QStringLiteral("Person %1").arg(i, 2, 10, QLatin1Char('0')), {});
    open_tab();
    TOnChatView* view = form->main_layout().VIEW_addr_list;
    ASSERT_TRUE(run_until([&] { return view->isVisible() && view->LineCount() == 50; }, 5000))
        << view->LineCount();
    // False as long as the store has entries which the list has not read.
    EXPECT_FALSE(view->LastReadData);
    // The wheel down to the list's end reads the other ten.
    const QPoint at = view->rect().center();
    EXPECT_TRUE(run_until(
        [&] {
            // -120 is one notch of the wheel downwards. One notch is sent at each poll until the
            // rest has come, so the test needs no knowledge of the line height.
            QWheelEvent wheel(at, view->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(view, &wheel);
            return view->LineCount() == 60;
        },
        5000))
        << view->LineCount();
    // After the second read the list knows that nothing follows.
    EXPECT_TRUE(view->LastReadData);
    grab("main-addr-list-paged");
}

TEST_F(AddressTab, TheMenuButtonBesideTheFindEditExportsAndImportsSpreadsheets) {
    store_contact("addr_m1", "Mina Kim", "mina@example.com");
    open_tab();
    TNY_main_layout& m = form->main_layout();
    auto* button = m.PA_addr_find->findChild<TOnGraphicButton*>("BTN_addr_menu");
    ASSERT_TRUE(button);
    ASSERT_TRUE(run_until([button] { return button->isVisible(); }, 3000));
    EXPECT_EQ(button->toolTip(), dictionary_text(600408));
    QMenu* menu = PM_addr_connect();
    // Opens the menu with a click and says whether it came up. It is used once for the export and
    // once for the import.
    const auto open_menu = [&] {
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center(), apart());
        return run_until([menu] { return menu && menu->isVisible(); }, 3000);
    };
    ASSERT_TRUE(open_menu());
    // Under the button, a little to its left.
    const QPoint corner = button->mapToGlobal(QPoint(0, button->height()));
    // Five pixels below the button and five to its left, with a tolerance of 2.
    EXPECT_NEAR(menu->pos().y(), corner.y() + 5, 2);
    EXPECT_NEAR(menu->pos().x(), corner.x() - 5, 2);
    QStringList shown_items;
    // Hidden entries stay in the menu's action list, so visibility decides what counts as offered.
    for (const QAction* a : menu->actions())
        if (a->isVisible()) shown_items << a->objectName();
    EXPECT_EQ(shown_items, QStringList({"PM_addr_save_excel", "PM_addr_load_excel"}));
    grab_with("main-addr-connect-menu", menu);
    TNY_dialog_script script;
    const QString out = dir.path() + "/menu_book.xlsx";
    script.answer(umk_ok, out, udk_file_dialog);
    click_item(menu, "PM_addr_save_excel");
    ASSERT_TRUE(run_until([&] { return QFileInfo::exists(out); }, 5000));
    QStringList rows;
    ASSERT_TRUE(import_excel_user_list(form.get(), out, rows));
    // The row is indexed next, so the count has to be right first.
    ASSERT_EQ(rows.size(), 1) << qPrintable(rows.join('\n'));
    EXPECT_TRUE(rows[0].startsWith("Mina Kim|")) << qPrintable(rows[0]);
    // The import of a spreadsheet file through the same menu.
    const QString csv = dir.path() + "/menu_contacts.csv";
    {
        QFile f(csv);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Three columns are enough for an import; the ones that are missing at the end are not
        // required.
        f.write("Name,Position,Mobile\nNoel Park,Engineer,010-3333-4444\n");
    }
    script.answer(umk_ok, {}, udk_message_box);
    script.answer(umk_ok, csv, udk_file_dialog);
    ASSERT_TRUE(open_menu());
    click_item(menu, "PM_addr_load_excel");
    TOnTreeviewWidget* t = tree();
    EXPECT_TRUE(run_until(
        [&] {
            // As in the other imports, the group is looked up and expanded at each poll until the
            // new row is found.
            TOnTreeNode* all = row_named(t, dictionary_text(900963));
            if (all && !all->Expanded()) t->SetExpanded(all, true);
            return row_named(t, "Noel Park") != nullptr;
        },
        5000))
        << qPrintable(rows_of(t).join(','));
    // Without the spreadsheet rule the menu offers nothing.
    update_config([](TNY_dadi_config& c) { c.Env_user_use_excel = false; });
    // Clicked directly and not through open_menu, which would wait for a menu that is not expected
    // to show.
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center(), apart());
    QTest::qWait(100);
    for (const QAction* a : menu->actions())
        EXPECT_FALSE(a->isVisible()) << qPrintable(a->objectName());
    menu->hide();
    // Put back, as the settings are shared within the process.
    update_config([](TNY_dadi_config& c) { c.Env_user_use_excel = true; });
}

TEST_F(AddressTab, AnotherUserDoesNotSeeThePreviousUsersBook) {
    store_contact("addr_t1", "Mina Kim", "mina@example.com");
    open_tab();
    // Shows the first user's contact in the tree first; without that its absence later would prove
    // nothing.
    TOnTreeNode* all = row_named(tree(), dictionary_text(900963));
    ASSERT_TRUE(all);
    tree()->SetExpanded(all, true);
    ASSERT_TRUE(run_until([&] { return row_named(tree(), "Mina Kim"); }, 3000));
    // Another user signed in on the same process (the node sets outlive a logout).
    const QString first_user = own_user_id();
    // Just the id is changed, while the window and the loaded books stay as they are. That is the
    // state in which an old book could still be shown.
    set_own_user_id("demo3");
    // The all-contacts row is not waited for: what counts is that the other user's contact is
    // gone.
    open_tab(false);
    EXPECT_FALSE(row_named(tree(), "Mina Kim")) << qPrintable(rows_of(tree()).join(','));
    // The rest of the test, with its closing down, runs as the user who logged in.
    set_own_user_id(first_user);
}

// The rules of the organisation tabs with the own department on tab 2 of the same company.
QJsonArray own_department_rules() {
    // The second value of the rule is added to the object afterwards, since rule() is called with
    // a code and one value.
    QJsonObject dept = AssembledClient::rule("FUNC_ORG_6", "2");
    dept["value2"] = "My departments";
    return {AssembledClient::rule("FUNC_ORG_30"), AssembledClient::rule("FUNC_ORG_2", "VELMOR"),
            dept};
}

// Has no start of its own: each test starts the client with its own rules and logs in itself.
class OrgTrees : public AssembledClient {};

TEST_F(OrgTrees, TheOrganisationTabFindsTheOwnPersonsGroupAndTab2BuildsTheOwnDepartments) {
    // The rules give the first organisation tab and the own departments on the second; the
    // settings line switches the organisation tab on.
    ASSERT_TRUE(start_client(own_department_rules(), "use_org_tab=1\n"));
    ASSERT_TRUE(log_in());
    {
        // The user's record names one concurrent department.
        TNY_registry_lock lock;
        // Set before the second tab is opened, because its rows are built from this record. The
        // lock covers the shared contact record.
        self_contacts_item().user_add_group_code1 = "D121";
    }
    TNY_main_layout& m = form->main_layout();
    ASSERT_TRUE(run_until([&] { return m.PA_org_select->isVisible(); }, 10000));
    TOnGraphicButton* org = form->findChild<TOnGraphicButton*>("BTN_tab_org");
    ASSERT_TRUE(org);
    QTest::mouseClick(org, Qt::LeftButton, {}, org->rect().center(), apart());
    TOnTreeviewWidget* org1 = m.TR_org1_buddy;
    // The own person is not among the first rows: the path to him is asked (6031) and his
    // department selected.
    ASSERT_TRUE(run_until([&] { return org1->Selected() != nullptr; }, 10000))
        << qPrintable(rows_of(org1).join(','));
    // The row selected is the department and not the person himself.
    EXPECT_EQ(org1->Selected()->Text, "Sales");
    bool path_asked = false;
    // The selection alone could come from rows that were already loaded. The log line shows that
    // the path was asked for with the own user's id.
    for (const QString& l : log->lines())
        if (l.contains("[PL_org_treeview_find_buddy] index[") && l.contains("user_id[demo1]"))
            path_asked = true;
    EXPECT_TRUE(path_asked);
    grab("main-org-find-self");
    // While a request runs no other starts, from a row's opening either: the row stays shut.
    TOnTreeNode* eng = row_named(org1, "Engineering");
    ASSERT_TRUE(eng);
    // The row must not have its children yet, or the refused click could not be told from a
    // successful one.
    ASSERT_FALSE(eng->HasChildren());
    // Set by hand to act as a request that is still running, which saves the test from having to
    // time a real one.
    form->org_trees().self_read_org_server = true;
    // The rectangle serves both clicks. That works because the first one is refused and moves no
    // row.
    const TRect r = org1->DisplayRect(eng);
    QTest::mouseClick(org1, Qt::LeftButton, {}, QPoint(r.Left + 40, (r.Top + r.Bottom) / 2),
                      apart());
    run_until([] { return false; }, 300);
    EXPECT_FALSE(eng->HasChildren());
    EXPECT_NE(eng->ImageIndex, 1);  // not taken for an empty department
    bool refused = false;
    for (const QString& l : log->lines())
        if (l.contains("[PL_search_ps_org] self_read_org_server is True")) refused = true;
    EXPECT_TRUE(refused);
    form->org_trees().self_read_org_server = false;
    // The same click again, now with the mark cleared, so the mark is shown to be the one thing
    // that held it back.
    QTest::mouseClick(org1, Qt::LeftButton, {}, QPoint(r.Left + 40, (r.Top + r.Bottom) / 2),
                      apart());
    EXPECT_TRUE(run_until([&] { return eng->HasChildren() && eng->Expanded(); }, 5000));
    // The same find twice steps from one hit to the next, bringing in the path to a person
    // who is not loaded yet.
    form->org_trees().PL_org_treeview_find_buddy("Demo", org1, 1);
    ASSERT_TRUE(org1->Selected());
    // Copied as text, because the next find moves the selection.
    const QString first = org1->Selected()->Text;
    EXPECT_TRUE(first.contains("Demo")) << qPrintable(first);
    form->org_trees().PL_org_treeview_find_buddy("Demo", org1, 1);
    ASSERT_TRUE(org1->Selected());
    EXPECT_TRUE(org1->Selected()->Text.contains("Demo")) << qPrintable(org1->Selected()->Text);
    // A find that started from the top again would return the first hit a second time.
    EXPECT_NE(org1->Selected()->Text, first);
    // The second organisation label: the own department and the concurrent one.
    QLabel* second = form->findChild<QLabel*>("LA_org_2");
    ASSERT_TRUE(second);
    ASSERT_TRUE(run_until([&] { return second->isVisible(); }, 3000));
    QTest::mouseClick(second, Qt::LeftButton, {}, second->rect().center(), apart());
    TOnTreeviewWidget* org2 = m.TR_org2_buddy;
    // Two top rows at least: the own department and the concurrent one.
    ASSERT_TRUE(run_until([&] { return org2->isVisible() && org2->Items.TopCount() >= 2; }, 10000))
        << qPrintable(rows_of(org2).join(','));
    const QStringList rows = rows_of(org2);
    EXPECT_TRUE(rows.contains("Ada Demo")) << qPrintable(rows.join(','));
    EXPECT_TRUE(rows.contains("Priya Nair") || rows.contains("Platform team"))
        << qPrintable(rows.join(','));
    grab("main-org-own-departments");
}

TEST_F(OrgTrees, TheDepartmentListsTabBuildsOneRowPerListedDepartmentWithACode) {
    // Puts the department lists on the third tab, with the first organisation on its own rule.
    QJsonObject lists = AssembledClient::rule("FUNC_ORG_7", "3");
    lists["value2"] = "Lists";
    ASSERT_TRUE(start_client({AssembledClient::rule("FUNC_ORG_30"),
                              AssembledClient::rule("FUNC_ORG_3", "VELMOR"), lists},
                             "use_org_tab=1\n"));
    ASSERT_TRUE(log_in());
    // The user's department lists: one with a group code, one without.
    update_config([](TNY_dadi_config& c) {
        // An entry is a company and a group code with $ between them. The second has a blank for
        // its code, so it must not make a row.
        c.Env_ps_user_org_groups = QStringList{"VELMOR$D120", "VELMOR$ "};
    });
    TNY_main_layout& m = form->main_layout();
    ASSERT_TRUE(run_until([&] { return m.PA_org_select->isVisible(); }, 10000));
    TOnGraphicButton* org = form->findChild<TOnGraphicButton*>("BTN_tab_org");
    ASSERT_TRUE(org);
    QTest::mouseClick(org, Qt::LeftButton, {}, org->rect().center(), apart());
    QLabel* third = form->findChild<QLabel*>("LA_org_3");
    ASSERT_TRUE(third);
    // The label of the tab comes with the rules after the login, so it is awaited before the
    // click.
    ASSERT_TRUE(run_until([&] { return third->isVisible(); }, 5000));
    QTest::mouseClick(third, Qt::LeftButton, {}, third->rect().center(), apart());
    TOnTreeviewWidget* org3 = m.TR_org3_buddy;
    ASSERT_TRUE(run_until([&] { return org3->isVisible() && org3->Items.Count() > 1; }, 10000))
        << qPrintable(rows_of(org3).join(','));
    QStringList tops;
    // Rows without a parent are the listed departments. Rows with empty text are passed over, so a
    // placeholder does not count as one.
    for (TOnTreeNode* n = org3->Items.GetFirstNode(); n; n = n->GetNext())
        if (!n->Parent() && !n->Text.isEmpty()) tops << n->Text;
    EXPECT_EQ(tops, QStringList{"Engineering"}) << qPrintable(rows_of(org3).join(','));
    // The department is filled and not just named: a row from below it is there as well.
    EXPECT_TRUE(row_named(org3, "Platform team")) << qPrintable(rows_of(org3).join(','));
}

}  // namespace
