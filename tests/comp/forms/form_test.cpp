// The common and base form: names and classes, derived colours, the close rule and the
// geometry it saves, key-specific size limits, the font step and the blink and flash modes.
#include <gtest/gtest.h>

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <vector>

#include "config/dadi_config.h"
#include "config/ini_file.h"
#include "core/callbacks.h"
#include "core/dadi_queue.h"
#include "forms/form_controls.h"
#include "forms/form_list.h"
#include "forms_fixture.h"

namespace {

// Records the events of the kinds a widget receives, in order.
class TEventRecorder : public QObject {
public:
    // Keeps a reference to the caller's vector, which must outlive the recorder. As an event
    // filter it sees each event before the widget does, and returning false passes the event on.
    TEventRecorder(QWidget* widget, std::vector<QEvent::Type> kinds,
                   std::vector<QEvent::Type>& seen)
        : kinds_(std::move(kinds)), seen_(seen) {
        widget->installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* event) override {
        if (std::find(kinds_.begin(), kinds_.end(), event->type()) != kinds_.end())
            seen_.push_back(event->type());
        return false;
    }

private:
    std::vector<QEvent::Type> kinds_;
    std::vector<QEvent::Type>& seen_;
};

TEST(BaseForm, NamesClassesAndSelectionColours) {
    TNY_form form;
    form.setObjectName("FM_test_names");
    EXPECT_TRUE(form.inherits("TNY_form"));
    EXPECT_TRUE(form.inherits("TNY_common_form"));
    EXPECT_EQ(form.form_type, uft_modaless);
    EXPECT_EQ(form.popup_position, 1);
    EXPECT_TRUE(form.cascade);
    EXPECT_EQ(form.DialogResult, umk_none);

    form.set_bodyColor(make_rgb(20, 20, 60));  // dark body: a light text colour, lightened
    // The chain starts at the body colour: its contrasting text colour, lightened by 64, becomes
    // the selection's background, and the contrast to that becomes the selection's text. The last
    // check rules out that the chain started from plain black.
    const TColor text = gfx_contrast_color(make_rgb(20, 20, 60), clWindowText);
    EXPECT_EQ(form.select_bodyColor, gfx_color_lighten(text, 64));
    EXPECT_EQ(form.select_textColor, gfx_contrast_color(form.select_bodyColor, clWindowText));
    EXPECT_NE(form.select_bodyColor, gfx_color_lighten(clBlack, 64));
}

TEST(BaseForm, KeysNameFilesOnlyWhenSafe) {
    // Setting the key is enough to give this form a file that loads and holds a width of 270. The
    // fallback 0 in the read would show a missing value.
    TNY_form dial;
    dial.set_form_key("dial_phone");
    ASSERT_FALSE(dial.config_file().isEmpty());
    TNY_ini_file ini;
    ASSERT_EQ(ini.load(dial.config_file()), TNY_ini_file::Status::ok);
    EXPECT_EQ(ini.read_integer("dial_phone", "Width", 0), 270);

    TNY_form room;
    // A key with path parts in it gets an empty file name, so it cannot lead to a file elsewhere.
    room.set_form_key("chat_form_../../evil");
    EXPECT_TRUE(room.config_file().isEmpty());

    // Panels are stored under their parent's and their own names.
    TNY_form form;
    form.set_form_key("panel_form");
    // Declared after the form and in parent order, so the children on the stack are destroyed
    // before their parents and Qt does not delete them a second time.
    QWidget body(&form), top(&body);
    body.setObjectName("PA_body");
    top.setObjectName("PA_top");
    top.resize(300, 120);
    form.PL_save_panel(&top, true, false);
    // Shrunk after saving, so that 300 by 120 can come only from the stored values. Height and
    // width are loaded by separate calls, and the 50 passed to each does not replace the stored
    // number.
    top.resize(10, 10);
    form.PL_load_panel_height(&top, 50, false);
    form.PL_load_panel_width(&top, 50);
    EXPECT_EQ(top.size(), QSize(300, 120));
}

// Goes through the reasons for refusing a close one at a time, then through the cases in which a
// close succeeds without saving. The form lives in an inner block so that it is gone before the
// queue is taken away.
TEST(BaseForm, CloseIsRefusedUntilShownAndWhileACallbackRunsThenSavesTheGeometry) {
    TNY_callback_queue queue;
    set_dadi_callback_queue(&queue);
    {
        TNY_form form;
        form.setObjectName("FM_close_rule");
        form.set_form_key("close_rule_form");
        // Removes what an earlier run may have left, otherwise the check that a refused close
        // writes nothing would mean little.
        QFile::remove(form.config_file());
        form.setGeometry(200, 150, 520, 470);
        form.show();
        EXPECT_FALSE(form.close());  // not finished showing
        EXPECT_FALSE(QFile::exists(form.config_file()));
        form.showing_end = true;
        queue.Use = true;
        EXPECT_FALSE(form.close());
        queue.Use = false;
        // Moved after showing, so the stored Left of 300 proves that the geometry is taken at the
        // close and not from the first placement at 200.
        form.move(300, 160);
        EXPECT_TRUE(form.close());
        TNY_ini_file ini;
        ASSERT_EQ(ini.load(form.config_file()), TNY_ini_file::Status::ok);
        EXPECT_EQ(ini.read_integer("close_rule_form", "Left", 0), 300);
        EXPECT_EQ(ini.read_integer("close_rule_form", "Width", 0), 520);

        // Minimised and NoSaveForm windows save nothing.
        QFile::remove(form.config_file());
        form.show();
        form.showMinimized();
        EXPECT_TRUE(form.close());
        form.NoSaveForm = true;
        form.showNormal();
        EXPECT_TRUE(form.close());
        EXPECT_FALSE(QFile::exists(form.config_file()));
    }
    set_dadi_callback_queue(nullptr);
}

TEST(BaseForm, KeysCarryTheirSizeLimits) {
    // A wanted maximum of 0 stands for no limit, which Qt expresses as QWIDGETSIZE_MAX. The plain
    // dialog shows the default minimum of 300 by 450; for confirm_box the 450 is cut to its
    // maximum height of 400.
    struct Case {
        const char* key;
        int want_max_w, want_max_h, want_min_w, want_min_h;
    } cases[] = {
        {"confirm_box", 350, 400, 300, 400},  // the default minimum stays below the maximum
        {"float_bar", 0, 40, 200, 40},       {"recv_msg_1", 0, 0, 400, 450},
        {"plain_dialog", 0, 0, 300, 450},    {"main_form", 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        TNY_form form;
        form.set_form_key(c.key);
        QFile::remove(form.config_file());
        // Larger than each maximum in the table, so loading has to shrink the limited windows:
        // confirm_box must end at 400 or less, while a form without a maximum may keep its 900.
        form.resize(900, 900);
        form.PL_load_form();
        EXPECT_EQ(form.maximumWidth() >= QWIDGETSIZE_MAX ? 0 : form.maximumWidth(), c.want_max_w)
            << c.key;
        EXPECT_EQ(form.maximumHeight() >= QWIDGETSIZE_MAX ? 0 : form.maximumHeight(), c.want_max_h)
            << c.key;
        EXPECT_EQ(form.minimumWidth(), c.want_min_w) << c.key;
        EXPECT_EQ(form.minimumHeight(), c.want_min_h) << c.key;
        EXPECT_LE(form.height(), c.want_max_h ? c.want_max_h : 900) << c.key;
    }
}

TEST(BaseForm, FontStepScalesAndSetsTheMenuHeights) {
    // The configuration is shared by the whole process, so it is copied here and put back at the
    // end.
    const TNY_dadi_config saved = *config();
    update_config([](TNY_dadi_config& c) {
        c.Env_scalefactor = 1.5f;
        c.Env_scalefactor_d = 1.0f;
        c.Env_font_name = "";
        c.Env_language_name = "Korean";
        c.Env_menu_default_height = 60;
        c.Env_menu_add_height = 4;
        c.Env_menu_seperate_height = 9;
    });
    TNY_form form;
    QLabel label("x", &form);
    form.resize(400, 300);
    // The size is scaled by the new factor against the earlier one: 1.5 to 1.0 turns 400 by 300
    // into 600 by 450. An empty font name with a Korean language gives the Korean family name, for
    // the form and its label alike.
    form.DoSetFont();
    EXPECT_EQ(form.size(), QSize(600, 450));
    EXPECT_EQ(form.font().family(), QStringLiteral("굴림"));
    EXPECT_EQ(label.font().family(), QStringLiteral("굴림"));
    EXPECT_EQ(form.menuItemHeight, 60);  // raised to the default height
    EXPECT_EQ(form.separator_height, 9);
    EXPECT_GT(config()->Env_font_height, 0);
    // With equal factors the size must stay at 600 by 450. The menu default of 4 is now too low to
    // count, so the item height is the font height plus the added 4, where before the default of
    // 60 won.
    update_config([](TNY_dadi_config& c) {
        c.Env_scalefactor = 1.0f;
        c.Env_menu_default_height = 4;
    });
    form.DoSetFont();
    EXPECT_EQ(form.size(), QSize(600, 450));  // equal factors scale nothing
    EXPECT_EQ(form.menuItemHeight, config()->Env_font_height + 4);
    update_config([&](TNY_dadi_config& c) { c = saved; });
}

TEST(ControlWalks, FontsCharsetsAndRegisteredAppliers) {
    // The name SYSTEM_FONT stands for the application's menu font. An empty name falls back to
    // Gulim, and an ordinary name is used as it is.
    EXPECT_EQ(resolve_form_font_name("SYSTEM_FONT", false, "english"),
              QApplication::font("QMenu").family());
    EXPECT_EQ(resolve_form_font_name("", false, "english"), "Gulim");
    EXPECT_EQ(resolve_form_font_name("Nanum", false, "korean"), "Nanum");

    struct Case {
        int code_page;
        const char* language;
        bool auto_hangul;
        int charset;
        bool hangul;
    } cases[] = {{0, "english", true, kDefaultCharset, false},
                 {949, "english", true, kHangulCharset, true},
                 {0, "Korea", true, kHangulCharset, true},
                 {0, "korean", false, kDefaultCharset, false}};
    for (const Case& c : cases) {
        const TNY_form_charset cs = form_charset_for(c.code_page, c.language, c.auto_hangul);
        EXPECT_EQ(cs.charset, c.charset) << c.language << c.code_page;
        EXPECT_EQ(cs.hangul_input, c.hangul) << c.language << c.code_page;
    }

    // The nearest registered class of each control answers: a label uses the label entry,
    // a plain frame the frame entry.
    QStringList seen;
    // QLabel derives from QFrame, so the label could match both entries. The expected list shows
    // that it is handled once, by the closer class; a search from the base upwards would give
    // frame:LB_title.
    register_control_appliers(
        "QFrame", {.dictionary = [&](QWidget* w) { seen << "frame:" + w->objectName(); }});
    register_control_appliers(
        "QLabel", {.dictionary = [&](QWidget* w) { seen << "label:" + w->objectName(); }});
    TNY_form form;
    QFrame frame(&form);
    frame.setObjectName("PA_body");
    QLabel label(&frame);
    label.setObjectName("LB_title");
    form.PL_assign_dictionary();
    EXPECT_EQ(seen, (QStringList{"frame:PA_body", "label:LB_title"}));
    // Registering empty entries replaces the two above, whose lambdas refer to a local list that
    // dies with this test.
    register_control_appliers("QFrame", {});
    register_control_appliers("QLabel", {});
}

TEST(CommonForm, AFlashStoppedInTimeNeverComesAndBlinkWaitsForActivation) {
    TNY_form form;
    // The interval is shortened so that the wait of 120 ms spans three of them. A flash that
    // survived flash_stop() would have been counted by then.
    form.flash_timer()->setInterval(40);
    form.flash_start();
    form.flash_stop();
    QTest::qWait(120);
    EXPECT_EQ(form.flash_count(), 0);
    form.flash_start();
    // It comes, however late a loaded machine runs its timer.
    for (int waited = 0; form.flash_count() == 0 && waited < 3000; waited += 20) QTest::qWait(20);
    EXPECT_EQ(form.flash_count(), 1);

    TNY_form blink;
    blink.NoReadForm = true;
    // Blinking brings the window up minimised and without activation, and IsHide() counts that as
    // hidden. The mode lasts until ShowForeground() makes the window active.
    blink.ShowBlink();
    EXPECT_TRUE(blink.blink_mode);
    EXPECT_TRUE(blink.isMinimized());
    EXPECT_FALSE(blink.isActiveWindow());
    EXPECT_TRUE(blink.IsHide());
    EXPECT_TRUE(blink.flashing());
    blink.ShowForeground();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&blink));
    EXPECT_FALSE(blink.blink_mode);
    EXPECT_FALSE(blink.isMinimized());

    blink.HideForm(false);
    EXPECT_TRUE(blink.IsHide());
}

TEST(CommonForm, ShowDelayAnimatesOnlyTheFirstTime) {
    TNY_form form;
    form.NoReadForm = true;
    // A window not yet on screen is shown once: a show, a hide and a show at once can leave it
    // unmapped under a window manager.
    std::vector<QEvent::Type> seen;
    TEventRecorder recorder(&form, {QEvent::Show, QEvent::Hide}, seen);
    form.ShowDelay(false);
    // Compares the whole list, so a Hide or a second Show during the first display fails the test.
    EXPECT_EQ(seen, std::vector<QEvent::Type>{QEvent::Show});
    EXPECT_TRUE(form.isVisible());
    EXPECT_TRUE(form.showing_end);
    const qint64 first = form.last_activation_tick;
    EXPECT_GT(first, 0);
    // Lets the clock move on, so that a second stamp would differ from the first. The move to
    // (333, 222) serves the same purpose for the position: placing the window again would be seen.
    QTest::qWait(5);
    form.move(333, 222);
    form.ShowDelay(false);
    EXPECT_EQ(form.last_activation_tick, first);
    EXPECT_EQ(form.pos(), QPoint(333, 222));

    // Going to the tray hides the window, and coming back must keep the place it had, not choose a
    // new one.
    form.SetTray(true);
    EXPECT_TRUE(form.IsHide());
    form.SetTray(false);
    EXPECT_FALSE(form.IsHide());
    EXPECT_EQ(form.pos(), QPoint(333, 222));
}

}  // namespace

namespace {

TEST(FormHelpers, PostedKeysReachTheFocusedControl) {
    TNY_form form;
    form.NoReadForm = true;
    auto* edit = new QLineEdit(&form);
    form.show();
    edit->setFocus();
    // Keys go to the focused control, so the window has to be active before any are sent.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    // Shift with A gives a capital and B without it a small letter, hence "Ab". The text is read
    // with no event processing in between, so the keys must have been delivered by the time each
    // call returns.
    post_key_to_window(&form, Qt::Key_A, kmShift);
    post_key_to_window(&form, Qt::Key_B, 0);
    EXPECT_EQ(edit->text(), "Ab");
    post_key_to_window(&form, Qt::Key_A, kmCtrl);  // select all
    post_key_to_window(&form, Qt::Key_Backspace, 0);
    EXPECT_TRUE(edit->text().isEmpty());
}

}  // namespace
