// The open-window registry, the dialog list and the picker registry.
#include "forms/form_list.h"

#include <gtest/gtest.h>

#include <QEvent>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <utility>

#include "config/dadi_config.h"
#include "core/process_state.h"
#include "forms_fixture.h"

namespace {

// Windows of every kind, shown and ready to close, registered in a fresh registry.
struct ListFixture : ::testing::Test {
    // Declared before the windows, so it is destroyed after them: a window takes itself out of the
    // registry when it dies and needs the registry to be there still.
    TNY_form_list list;
    std::map<TNY_form_type, std::unique_ptr<TNY_form>> windows;

    // Makes ten windows, one for each kind, with the kind's number in both name and key: kind 5 is
    // named FM_nyx_kind_5 and has the key key_5. Neither reading nor saving is allowed, so stored
    // geometry plays no part.
    void SetUp() override {
        set_form_list(&list);
        for (TNY_form_type t : {uft_backup, uft_modal, uft_thread, uft_chat, uft_message, uft_web,
                                uft_recv_message, uft_profile, uft_alert, uft_sms}) {
            auto form = std::make_unique<TNY_form>();
            form->setObjectName(QStringLiteral("FM_nyx_kind_%1").arg(int(t)));
            form->NoSaveForm = true;
            form->NoReadForm = true;
            // Set by hand because an ordinary close is refused until the window has finished
            // showing.
            form->showing_end = true;
            form->show();
            list.add_form(t, form.get(), false, QStringLiteral("key_%1").arg(int(t)));
            // When SetUp runs a second time in one test, this assignment destroys the old window
            // of the kind, by then already replaced in the registry by the new one.
            windows[t] = std::move(form);
        }
    }
    void TearDown() override {
        windows.clear();
        set_form_list(nullptr);
    }
    // Qt still reports a minimised window as visible, so both conditions are needed to tell an
    // open window from a minimised one.
    bool open(TNY_form_type t) { return windows[t]->isVisible() && !windows[t]->isMinimized(); }
};

// Keys match exactly and with their case, while names match on a part and without regard to case.
// The profile search also looks at the kind, so a chat window's key finds nothing there.
TEST_F(ListFixture, FindsByExactKeyAndByAnyPartOfTheName) {
    EXPECT_EQ(list.find_form("key_4"), windows[uft_chat].get());
    EXPECT_EQ(list.find_form("KEY_4"), nullptr);
    EXPECT_EQ(list.find_form_name("nyx_KIND_5"), windows[uft_message].get());
    EXPECT_EQ(list.find_profile_form("key_14"), windows[uft_profile].get());
    EXPECT_EQ(list.find_profile_form("key_4"), nullptr);
    EXPECT_EQ(windows[uft_chat]->form_type, uft_chat);  // add_form sets the kind
    // A window marked as closing is left out of the collected list but still counted by
    // find_form_type().
    windows[uft_chat]->form_close = true;
    std::vector<TNY_form*> found;
    list.find_form_list(found, uft_chat);
    EXPECT_TRUE(found.empty());
    EXPECT_EQ(list.find_form_type(uft_chat), 1);

    windows.erase(uft_sms);  // a destroyed window leaves the registry
    EXPECT_EQ(list.count(), 9);
    // Clear() forgets the windows without closing or deleting them; the map in the fixture owns
    // them.
    list.Clear();
    EXPECT_EQ(list.count(), 0);
    EXPECT_TRUE(open(uft_chat));  // the windows stay
}

TEST_F(ListFixture, CloseKindsCloseTheirWindowsAndNeverTheBackupWindow) {
    // This kind treats windows differently: chat and message windows are minimised, while the
    // thread window is really closed.
    list.close_windows(uft_mini_chat, "test");
    EXPECT_TRUE(windows[uft_chat]->isMinimized());
    EXPECT_TRUE(windows[uft_message]->isMinimized());
    EXPECT_FALSE(windows[uft_thread]->isVisible());
    EXPECT_TRUE(open(uft_backup));

    SetUp();  // a fresh set
    list.close_windows(ufct_web, "test");
    EXPECT_FALSE(windows[uft_web]->isVisible());
    EXPECT_FALSE(windows[uft_recv_message]->isVisible());
    EXPECT_TRUE(open(uft_chat));
    // The widest of the kinds tried here. After it the backup window alone is visible, including
    // among those the web step had left open.
    list.close_windows(ufct_modal, "test");
    for (auto& [type, form] : windows)
        EXPECT_EQ(form->isVisible(), type == uft_backup) << int(type);
    EXPECT_TRUE(windows[uft_chat]->force_close);
}

// A window's close runs events, in which another window of the list may go: the closing goes
// on past it and closes the rest.
TEST_F(ListFixture, AWindowThatGoesWhileAnotherClosesIsPassedOver) {
    struct TCloseHook : QObject {
        std::function<void()> on_close;
        bool eventFilter(QObject*, QEvent* e) override {
            // The hook is emptied before it is called, so it runs once even if closing leads to
            // further close events. Returning false afterwards lets the window handle its own
            // close.
            if (e->type() == QEvent::Close && on_close) std::exchange(on_close, {})();
            return false;
        }
    } hook;
    // Erasing the map entry destroys a registered window while close_windows() is still going
    // through its list, so a pointer the loop took earlier may no longer be valid.
    hook.on_close = [this] { windows.erase(uft_profile); };
    windows[uft_sms]->installEventFilter(&hook);
    list.close_windows(ufct_modal, "test");
    EXPECT_EQ(windows.count(uft_profile), 0u);
    for (auto& [type, form] : windows)
        EXPECT_EQ(form->isVisible(), type == uft_backup) << int(type);
}

// The modal step already closes every window but the backup one; the chat and message steps
// are skipped at a power suspend when the settings keep those windows.
TEST_F(ListFixture, CloseAllSkipsTheChatStepAtASuspendWhenTheSettingSaysSo) {
    QStringList reports;
    list.OnError = [&](QObject*, const QString& text) { reports << text; };
    const TNY_dadi_config saved = *config();
    update_config([](TNY_dadi_config& c) {
        c.Env_noclose_chat_yes = true;
        c.Env_noclose_msg_yes = true;
    });
    // Turns the reports into the kinds that were closed. The prefix is 32 characters long, so a
    // report that ends in close_windows(2) leaves "2)". Clearing the reports makes each call cover
    // just the run before it.
    const auto steps = [&] {
        QStringList kinds;
        for (const QString& r : reports)
            if (r.startsWith("[close_all_forms] close_windows(")) kinds << r.mid(32);
        reports.clear();
        return kinds;
    };
    // During a suspend the argument decides: false reports no step at all with both settings on,
    // true reports all three. Once the suspend is cleared, false reports all three too.
    set_pc_suspended();
    list.close_all_forms(false);
    EXPECT_EQ(steps(), QStringList());
    list.close_all_forms(true);
    EXPECT_EQ(steps(), (QStringList{"2)", "4)", "5)"}));
    clear_pc_suspended();
    list.close_all_forms(false);
    EXPECT_EQ(steps(), (QStringList{"2)", "4)", "5)"}));
    for (auto& [type, form] : windows)
        EXPECT_EQ(form->isVisible(), type == uft_backup) << int(type);
    update_config([&](TNY_dadi_config& c) { c = saved; });
    // The handler refers to a local list, so it must be gone before the fixture destroys the
    // windows.
    list.OnError = nullptr;
}

TEST_F(ListFixture, CloseFormClosesAWindowThatHasNotFinishedShowing) {
    TNY_form& chat = *windows[uft_chat];
    // The plain close is refused in this state, yet close_form() closes the window by its key and
    // ends its blinking as well.
    chat.showing_end = false;
    chat.blink_mode = true;
    EXPECT_FALSE(chat.close());
    list.close_form("key_4");
    EXPECT_FALSE(chat.isVisible());
    EXPECT_FALSE(chat.blink_mode);
}

// A window that records the skin colours it is given, and may fail at it.
class ColourWindow : public TNY_form {
public:
    ColourWindow(const QString& name, std::vector<QString>* order, bool fails = false)
        : order_(order), fails_(fails) {
        setObjectName(name);
        NoSaveForm = NoReadForm = true;
    }
    // Records the name and colour before throwing, so a failing window still shows in the order
    // and the test can tell that it was reached.
    void PL_apply_skin_color(TColor colour) override {
        TNY_form::PL_apply_skin_color(colour);
        order_->push_back(objectName());
        colour_ = colour;
        if (fails_) throw std::runtime_error("no colour for this one");
    }
    // clNone marks a window that was given no colour.
    TColor colour_ = clNone;

private:
    std::vector<QString>* order_;
    bool fails_;
};

TEST(FormListColours, TheMainWindowTakesTheColourFirstAndTheSettingsWindowNever) {
    TNY_form_list list;
    std::vector<QString> order;
    ColourWindow main("FM_nyx_main", &order), chat("FM_nyx_chat_1", &order, true),
        setup("FM_nyx_option_setup", &order), memo("FM_nyx_memo", &order);
    // The main window is both set here and registered third, after chat and setup. It must still
    // come first and just once, with the others following in the order they were added.
    list.MainForm = &main;
    list.add_form(uft_chat, &chat, true, "chat");
    list.add_form(uft_modaless, &setup, true, "setup");
    list.add_form(uft_modaless, &main, true, "main");  // registered too: still once
    list.add_form(uft_message, &memo, true, "memo");
    list.apply_skin_color_windows(0x00302A26);
    // The failing chat window stops nobody after it.
    EXPECT_EQ(order, (std::vector<QString>{"FM_nyx_main", "FM_nyx_chat_1", "FM_nyx_memo"}));
    EXPECT_EQ(main.colour_, TColor(0x00302A26));
    EXPECT_EQ(setup.colour_, clNone);
}

// The list owns the picker but not its pop-up, which lives on the stack. Removal goes by the
// pop-up's address: a stranger's address changes nothing, the right one deletes the picker, and
// the QPointer shows it.
TEST(PickerList, RemovingByPopupFreesThePickerAndItsRecord) {
    TNY_select_picker_list pickers;
    QPointer<QObject> picker = new QObject;
    TNY_form popup;
    pickers.add_picker(picker, "date", &popup);
    QObject stranger;
    pickers.remove_picker(&stranger);
    EXPECT_EQ(pickers.count(), 1);
    EXPECT_EQ(pickers.find_picker("date"), picker.data());
    EXPECT_EQ(pickers.find_picker("DATE"), nullptr);
    pickers.close_picker();
    EXPECT_TRUE(popup.form_close);  // its pop-up loop ends
    pickers.remove_picker(&popup);
    EXPECT_EQ(pickers.count(), 0);
    EXPECT_TRUE(picker.isNull());
}

TEST(DialogList, ClosingDialogsClosesThemAutomatically) {
    TNY_form_list_nofree dialogs;
    TNY_form a, b;
    for (TNY_form* d : {&a, &b}) {
        d->NoReadForm = true;
        d->NoSaveForm = true;
        d->showing_end = true;
        d->show();
        dialogs.add_dialog(d);
    }
    // Only takes the dialog off the list. It stays open when close_dialogs() closes the remaining
    // one and empties the list.
    dialogs.delete_dialog(&b);
    dialogs.close_dialogs();
    EXPECT_TRUE(a.auto_close);
    EXPECT_FALSE(a.isVisible());
    EXPECT_TRUE(b.isVisible());
    EXPECT_EQ(dialogs.count(), 0);
}

}  // namespace
