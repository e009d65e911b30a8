// The dialogs on a real X display (run under xvfb-run, alone and with a window manager): the
// shared message box and the input box stay out of the desktop's taskbar and pager while they
// ask (panels that list utility windows showed each of them), and so do the controls' pop-ups.
// The message box is shown twice in a row as it opens, the case a window manager loses the
// states in.
#include <QFileDialog>
#include <QLineEdit>

#include "config/skin_paths.h"
#include "core/text_lookup.h"
#include "desktop/velmor_dialogs.h"
#include "dialogs/input_form.h"
#include "dialogs/msgbox.h"
#include "dialogs_fixture.h"
#include "edits/on_inplace_popup.h"
#include "edits/on_popup_edit.h"
#include "forms/on_help_window.h"
#include "qt_wait.h"
#include "window_test_main.h"
#include "x_wm_states.h"

namespace {

template <typename T>
void expect_off_taskbar_while_asking(const std::function<void()>& ask) {
    bool seen = false;
    when_running<T>([&seen](T* box) {
        seen = true;
        EXPECT_TRUE(QTest::qWaitForWindowExposed(box));
        // A window manager handles the request in its own time.
        NY_TRY_VERIFY_WITH_TIMEOUT(off_taskbar(box), 3000);
        QTest::keyClick(box, Qt::Key_Escape);
    });
    ask();
    EXPECT_TRUE(seen);
}

TEST(DialogsX11, TheAskingBoxesStayOutOfTheTaskbar) {
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    {
        SCOPED_TRACE("message box");
        expect_off_taskbar_while_asking<TFM_msgbox>([] {
            (void)showmodal_dialog(&test_owner(), nullptr, {},
                                   fill_text_argument(dictionary_text(10068), "1"),
                                   dictionary_text(90978), dictionary_text(90979));
        });
    }
    {
        SCOPED_TRACE("input box");
        expect_off_taskbar_while_asking<TFM_input>([] {
            QString text;
            (void)showmodal_input(&test_owner(), uik_input, text, QStringLiteral("Group name"));
        });
    }
}

// A question or a file dialog over a window turns the window off while it asks; the answer
// gives the keyboard focus back to the box that had it, so what is typed next goes on there (it
// went to the window's first box, a room's member strip instead of its input).
TEST(DialogsX11, AfterTheAnswerTheKeysGoToTheBoxThatHadTheFocus) {
    struct TCase {
        const char* name;
        std::function<void(QWidget*)> ask;  // asks over the window, answered by Escape
    };
    const TCase cases[] = {
        {"message box",
         [](QWidget* window) {
             when_running<TFM_msgbox>([](TFM_msgbox* box) {
                 EXPECT_TRUE(QTest::qWaitForWindowExposed(box));
                 QTest::keyClick(box, Qt::Key_Escape);
             });
             EXPECT_EQ(showmodal_dialog(window, nullptr, {},
                                        fill_text_argument(dictionary_text(10068), "1"),
                                        dictionary_text(90978), dictionary_text(90979)),
                       umk_close);
         }},
        {"file dialog",
         [](QWidget* window) {
             std::function<void()> escape;
             escape = [&escape] {
                 auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
                 if (!dialog || !dialog->isVisible()) {
                     later(20, escape);
                     return;
                 }
                 EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog));
                 QTest::keyClick(dialog, Qt::Key_Escape);
             };
             later(50, escape);
             EXPECT_TRUE(TVelmor_OpenDialog::choose_files(window, "Files (*)", true).isEmpty());
         }},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget window;
        auto* first = new QLineEdit(&window);
        auto* typed = new QLineEdit(&window);
        first->setGeometry(10, 10, 200, 24);
        typed->setGeometry(10, 50, 200, 24);
        window.resize(240, 100);
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        typed->setFocus();
        QTest::keyClicks(QApplication::focusWidget(), "hi ");
        ASSERT_EQ(typed->text(), "hi ");
        c.ask(&window);
        // Active again, as a window manager or a click makes it (without one nothing does).
        window.activateWindow();
        NY_TRY_VERIFY_WITH_TIMEOUT(window.isActiveWindow() && QApplication::focusWidget(), 3000);
        QTest::keyClicks(QApplication::focusWidget(), "there");
        EXPECT_EQ(typed->text(), "hi there");
        EXPECT_EQ(first->text(), "");
    }
}

// A notice given over a window right after a question over it closed (a vote's "sent"): no
// window is active at that moment, and the balloon stands over the window all the same (it
// stood in the middle of the screen).
TEST(DialogsX11, ANoticeRightAfterAQuestionStandsOverItsWindow) {
    QWidget window;
    window.setGeometry(80, 60, 360, 300);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    when_running<TFM_msgbox>([](TFM_msgbox* box) {
        EXPECT_TRUE(QTest::qWaitForWindowExposed(box));
        QTest::keyClick(box->focusWidget() ? box->focusWidget() : box, Qt::Key_Return);
    });
    EXPECT_EQ(
        showmodal_dialog(&window, nullptr, {}, fill_text_argument(dictionary_text(10068), "1"),
                         dictionary_text(90978), dictionary_text(90979)),
        umk_ok);
    TOnHelpWindow help;
    help.DisplayHint(&window, QStringLiteral("Your vote was sent."), 0);
    const QWidget* balloon = help.DisplayWindow();
    ASSERT_TRUE(balloon && balloon->isVisible());
    EXPECT_TRUE(window.frameGeometry().contains(balloon->geometry().center()))
        << balloon->geometry().center().x() << "," << balloon->geometry().center().y();
    help.HideHint(true);
}

// The pop-ups of the controls (a calendar, a combo's list, a pop-up edit's window) are no forms
// of the program's: they stay out of the taskbar as well.
TEST(DialogsX11, TheControlsPopUpsStayOutOfTheTaskbar) {
    TOnInplacePopupControl calendar(nullptr, true);
    TOnPopupEditForm edit_window;
    for (QWidget* popup : std::initializer_list<QWidget*>{&calendar, &edit_window}) {
        popup->resize(200, 150);
        popup->move(300, 300);
        popup->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(popup));
        NY_TRY_VERIFY_WITH_TIMEOUT(off_taskbar(popup), 3000);
        popup->hide();
    }
}

}  // namespace

int main(int argc, char** argv) {
    TWindowTestStart start;
    start.platform = "xcb";
    start.prepare = [](const QString&) {
        set_form_skin_directory(QStringLiteral("default"), QStringLiteral(NY_PROGRAM_DIR));
        return true;
    };
    return run_window_tests(argc, argv, start);
}
