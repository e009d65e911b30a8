// The modal and pop-up loops driven from an offscreen owner window: how dialogs end, what is
// disabled meanwhile and enabled again, nesting, pop-ups closed by presses, keys and their
// parent, vetoes, and where pop-ups and side windows are placed.
#include <gtest/gtest.h>

#include <QCursor>
#include <QGuiApplication>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <functional>
#include <stdexcept>

#include "core/process_state.h"
#include "edits/on_combo_edit.h"
#include "forms/form_list.h"
#include "forms/ny_form.h"
#include "forms_fixture.h"

namespace {

void later(int ms, std::function<void()> fn) {
    QTimer::singleShot(ms, qApp, std::move(fn));
}

// A window that places itself from defaults and may close at once.
void prepare(TNY_form& form, const char* name, int width, int height) {
    form.setObjectName(name);
    form.NoReadForm = form.NoSaveForm = true;
    form.showing_end = true;
    form.resize(width, height);
}

// An owner window with a button, and a dialog whose OK button sets umk_ok.
struct ModalFixture {
    TNY_form owner;
    QPushButton anchor{"anchor", &owner};
    TNY_form dialog;
    QPushButton ok{"OK", &dialog};
    ModalFixture() {
        prepare(owner, "FM_owner", 400, 300);
        owner.move(100, 100);
        anchor.setGeometry(20, 20, 80, 24);
        owner.show();
        prepare(dialog, "FM_dialog", 200, 120);
        ok.setGeometry(10, 10, 60, 24);
        QObject::connect(&ok, &QPushButton::clicked, [this] { dialog.DialogResult = umk_ok; });
        // Never blocks the test run: a dialog nobody ends is cancelled.
        later(4000, [d = QPointer<TNY_form>(&dialog)] {
            if (d) d->form_close = true;
        });
    }
};

TEST(ModalLoop, EndsByEachPathAndEnablesTheOwnerAgain) {
    struct Case {
        const char* name;
        std::function<void(ModalFixture&)> act;
        TNY_modal_kind want;
    };
    QWidget other;
    other.setWindowTitle("other window");
    const Case cases[] = {
        {"ok click", [](ModalFixture& f) { QTest::mouseClick(&f.ok, Qt::LeftButton); }, umk_ok},
        {"ok and form_close in one handler",
         [](ModalFixture& f) {
             f.dialog.DialogResult = umk_ok;
             f.dialog.form_close = true;
         },
         umk_cancel},
        {"its close", [](ModalFixture& f) { f.dialog.close(); }, umk_close},
        {"close of another window", [&](ModalFixture&) { other.close(); }, umk_close},
        {"modal result of a button", [](ModalFixture& f) { f.dialog.ModalResult = mrOk; },
         umk_close},
        {"power suspend", [](ModalFixture&) { set_pc_suspended(); }, umk_close},
        {"hidden by someone", [](ModalFixture& f) { f.dialog.hide(); }, umk_cancel},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        other.show();
        ModalFixture f;
        f.dialog.hide_ctrl = &f.anchor;
        bool owner_disabled = false, anchor_disabled = false, painted = false;
        later(30, [&] {
            owner_disabled = !f.owner.isEnabled();
            anchor_disabled = !f.anchor.isEnabled();
            f.owner.repaint();  // other windows keep working meanwhile
            painted = true;
            c.act(f);
        });
        EXPECT_EQ(f.dialog.ShowModalDelay(true, false, false, false), c.want);
        clear_pc_suspended();
        EXPECT_EQ(f.dialog.DialogResult, c.want);
        EXPECT_TRUE(owner_disabled);
        EXPECT_TRUE(anchor_disabled);
        EXPECT_TRUE(painted);
        EXPECT_TRUE(f.owner.isEnabled());
        EXPECT_TRUE(f.anchor.isEnabled());
        EXPECT_TRUE(other.isEnabled());
    }
}

TEST(ModalLoop, ProgramCloseLeavesAtOnceWithoutAnswer) {
    ModalFixture f;
    EXPECT_EQ(f.dialog.ShowModalDelay(false, false, false, true), umk_none);
    EXPECT_TRUE(f.owner.isEnabled());
}

TEST(ModalLoop, HideControlOnlyKeepsItsOwnWindowEnabled) {
    ModalFixture f;
    QWidget third;
    third.show();
    f.dialog.hide_ctrl = &f.anchor;
    bool owner_enabled = false, third_enabled = true;
    later(20, [&] {
        owner_enabled = f.owner.isEnabled();
        third_enabled = third.isEnabled();
        QTest::mouseClick(&f.ok, Qt::LeftButton);
    });
    EXPECT_EQ(f.dialog.ShowModalDelay(false, false, false, false), umk_ok);
    EXPECT_TRUE(owner_enabled);
    EXPECT_FALSE(third_enabled);
    EXPECT_TRUE(third.isEnabled());
    EXPECT_TRUE(f.anchor.isEnabled());
}

TEST(ModalLoop, NestedDialogsEndInnermostFirst) {
    ModalFixture f;
    TNY_form inner;
    inner.NoReadForm = inner.NoSaveForm = true;
    inner.showing_end = true;
    inner.resize(150, 100);
    std::vector<std::string> order;
    bool outer_disabled_inside = false, outer_enabled_after = false;
    later(20, [&] {
        // The outer dialog's own end condition, set while the inner one runs, waits for it.
        later(20, [&] {
            outer_disabled_inside = !f.dialog.isEnabled();
            f.dialog.DialogResult = umk_btn2;
            later(20, [&] { inner.DialogResult = umk_ok; });
        });
        inner.ShowModalDelay(true, false, false, false);
        order.push_back("inner");
        outer_enabled_after = f.dialog.isEnabled();
    });
    f.dialog.ShowModalDelay(true, false, false, false);
    order.push_back("outer");
    EXPECT_EQ((std::vector<std::string>{"inner", "outer"}), order);
    EXPECT_EQ(inner.DialogResult, umk_ok);
    EXPECT_EQ(f.dialog.DialogResult, umk_btn2);
    EXPECT_TRUE(outer_disabled_inside);
    EXPECT_TRUE(outer_enabled_after);
    EXPECT_TRUE(f.owner.isEnabled());
    // A second call while the loop runs returns at once instead of nesting the same window.
    TNY_form again;
    again.showing_end = again.NoReadForm = again.NoSaveForm = true;
    TNY_modal_kind reentered = umk_ok;
    later(20, [&] {
        reentered = again.ShowModalDelay(false, false, false, false);
        again.DialogResult = umk_btn3;
    });
    EXPECT_EQ(again.ShowModalDelay(false, false, false, false), umk_btn3);
    EXPECT_EQ(reentered, umk_none);
}

TEST(ModalLoop, DestroyedDialogAndEscapingErrors) {
    ModalFixture f;
    auto* dialog = new TNY_form;
    dialog->showing_end = dialog->NoReadForm = dialog->NoSaveForm = true;
    later(20, [&] { throw std::runtime_error("handler failed"); });
    later(60, [&] { delete dialog; });
    EXPECT_EQ(dialog->ShowModalDelay(true, false, false, false), umk_cancel);
    EXPECT_TRUE(f.owner.isEnabled());
}

// ---- the pop-up loop ------------------------------------------------------------------------

struct PopupFixture : ModalFixture {
    TNY_form popup;
    QPushButton inside{"in", &popup};
    PopupFixture() {
        prepare(popup, "FM_picker", 160, 120);
        inside.setGeometry(5, 5, 50, 20);
        popup.PopupAtControl = &anchor;
        popup.no_mouse_move = true;
        later(4000, [p = QPointer<TNY_form>(&popup)] {
            if (p) p->use_parent = true;
        });
    }
};

TEST(PopupLoop, ListClicksKeepItAndOutsideClicksCloseIt) {
    PopupFixture f;
    // The drop-down list of a combo (the loop knows it by its class name).
    TOnComboEdit combo;
    TOnCustomPopupListBox& list = *combo.PickList();
    list.setGeometry(600, 600, 100, 100);
    list.show();
    bool open_after_list = false, open_after_inside = false;
    later(20, [&] {
        QTest::mouseClick(&list, Qt::LeftButton);
        QTest::mouseClick(&f.inside, Qt::LeftButton);
        later(40, [&] {
            open_after_list = f.popup.looping && f.popup.isVisible();
            open_after_inside = open_after_list;
            QTest::mouseClick(&f.owner, Qt::LeftButton, {}, QPoint(300, 200));
        });
    });
    f.popup.PL_popup_at_control(&f.anchor);
    EXPECT_TRUE(open_after_list);
    EXPECT_TRUE(open_after_inside);
    EXPECT_FALSE(f.popup.looping);
    EXPECT_FALSE(f.popup.isVisible());
    EXPECT_EQ(f.popup.popup_break_reason, "break-FL_msg.hwnd <> Handle");
    EXPECT_TRUE(f.popup.windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus));
    EXPECT_EQ(f.popup.windowType(), Qt::Tool);
}

TEST(PopupLoop, EscWorkingAndVeto) {
    PopupFixture f;
    int asked = 0;
    bool open_while_working = false, open_after_veto = false;
    f.popup.OnPopupLoopBreak = [&](TNY_form*, bool& close) {
        close = ++asked > 1;  // the first end is vetoed, the next one allowed
    };
    later(20, [&] {
        f.popup.working = true;
        QTest::keyClick(&f.owner, Qt::Key_Escape);
        later(30, [&] {
            open_while_working = f.popup.looping;
            f.popup.working = false;
            QTest::keyClick(&f.owner, Qt::Key_Escape);
            later(30, [&] {
                open_after_veto = f.popup.looping;
                f.popup.form_close = true;  // tested again on a later pass
            });
        });
    });
    f.popup.PL_popup_at_control(&f.anchor);
    EXPECT_TRUE(open_while_working);
    EXPECT_TRUE(open_after_veto);
    EXPECT_EQ(asked, 2);
    EXPECT_TRUE(f.popup.popup_closed_at_end);
    EXPECT_FALSE(f.popup.isVisible());
    EXPECT_TRUE(f.popup.popup_break_reason.startsWith("break-FC_form_close["));
}

TEST(PopupLoop, ModalResultEndsWithoutClosingAndPopupOnlyMovesWhileLooping) {
    PopupFixture f;
    later(20, [&] {
        f.popup.PL_popup(300, 310);  // the loop runs: only a move, no second loop
        f.popup.ModalResult = mrOk;
    });
    f.popup.PL_popup_at_control(&f.anchor);
    EXPECT_FALSE(f.popup.popup_closed_at_end);
    EXPECT_TRUE(f.popup.isVisible());
    EXPECT_EQ(f.popup.pos(), QPoint(300, 310));
}

TEST(PopupLoop, AClickOutsideBothClosesTheParentPopupToo) {
    PopupFixture f;
    TNY_form child;
    child.showing_end = child.NoReadForm = child.NoSaveForm = true;
    child.resize(100, 80);
    child.PopupAtControl = &f.inside;
    child.no_mouse_move = true;
    child.parent_form = &f.popup;
    later(20, [&] {
        later(20, [&] { QTest::mouseClick(&f.owner, Qt::LeftButton, {}, QPoint(300, 200)); });
        child.PL_popup_at_control(&f.inside);
    });
    f.popup.PL_popup_at_control(&f.anchor);
    EXPECT_FALSE(child.isVisible());
    EXPECT_FALSE(f.popup.isVisible());
    EXPECT_TRUE(f.popup.popup_break_reason.startsWith("break-FC_form_close["));
}

TEST(PopupLoop, LeavingTheAnchorClosesUnlessHeldOpen) {
    const struct {
        const char* name;
        bool no_deactive;
        QPoint at;  // a new point each time, so that every case moves the pointer
        bool closes;
    } cases[] = {{"leaves", false, {120, 250}, true}, {"no_deactive", true, {140, 260}, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PopupFixture f;
        f.owner.setMouseTracking(true);
        f.popup.no_mouse_move = false;
        f.popup.no_deactive = c.no_deactive;
        bool open_after_move = false;
        // Timers die with the pop-up: a loop that ended at the move leaves none behind.
        QTimer::singleShot(20, &f.popup, [&] {
            QTest::mouseMove(&f.owner, c.at);
            QTimer::singleShot(40, &f.popup, [&] {
                open_after_move = f.popup.looping;
                f.popup.form_close = true;
            });
        });
        f.popup.PL_popup_at_control(&f.anchor);
        EXPECT_EQ(open_after_move, !c.closes) << f.popup.popup_break_reason.toStdString();
        if (c.closes) {
            EXPECT_TRUE(
                f.popup.popup_break_reason.startsWith("break-FL_msg.hwnd <> Handle classname="));
        }
    }
}

// A menu the pop-up opens (a list's right-click menu) is part of it: the pointer going over to
// the menu and its click keep the pop-up open (it closed, so a list lost its place at each
// command of its menu).
TEST(PopupLoop, ItsOwnMenuKeepsItOpen) {
    PopupFixture f;
    f.owner.setMouseTracking(true);
    f.popup.no_mouse_move = false;
    QMenu menu(&f.popup);
    QAction* item = menu.addAction(QStringLiteral("Delete"));
    bool chosen = false, open_after_menu = false;
    QObject::connect(item, &QAction::triggered, [&] { chosen = true; });
    // The pointer starts on the anchor (an earlier test may have left it over another window).
    QTest::mouseMove(&f.anchor, f.anchor.rect().center());
    QTimer::singleShot(20, &f.popup, [&] {
        menu.popup(QPoint(600, 500));
        QTimer::singleShot(30, &f.popup, [&] {
            const QPoint at = menu.actionGeometry(item).center();
            QTest::mouseMove(&menu, at);
            QTest::mouseClick(&menu, Qt::LeftButton, {}, at);
            QTimer::singleShot(40, &f.popup, [&] {
                open_after_menu = f.popup.looping;
                f.popup.form_close = true;
            });
        });
    });
    f.popup.PL_popup_at_control(&f.anchor);
    EXPECT_TRUE(chosen);
    EXPECT_TRUE(open_after_menu) << f.popup.popup_break_reason.toStdString();
}

// ---- placement ------------------------------------------------------------------------------

TEST(PopupLoop, AQuittingApplicationEndsTheRunningAndTheLaterLoops) {
    PopupFixture f;
    later(20, [] { QCoreApplication::exit(0); });
    EXPECT_EQ(f.dialog.ShowModalDelay(false, false, false, false), umk_close);
    // After the quit no loop can run: the pop-up ends at once instead of spinning.
    f.popup.PL_popup_at_control(&f.anchor);
    EXPECT_FALSE(f.popup.looping);
    // The application's own loop clears the quit for the tests after this one.
    QTimer::singleShot(0, qApp, [] { QCoreApplication::quit(); });
    QCoreApplication::exec();
}

TEST(PopupPlacement, ScreenCornersAndBelowOrAboveARectangle) {
    // The taskbar's monitor: the primary one, work area 1920 x 1040.
    const struct {
        int position;
        QPoint at;
    } corners[] = {{1, {0, 940}}, {2, {1720, 0}}, {3, {0, 0}}, {0, {1720, 940}}};
    for (const auto& c : corners) {
        TNY_form p;
        p.resize(200, 100);
        p.popup_position = c.position;
        p.PL_popup_at_screen();
        EXPECT_EQ(p.pos(), c.at) << c.position;
    }
    TNY_form p;
    p.resize(200, 100);
    p.PL_popup_at(TRect{500, 300, 600, 320});
    EXPECT_EQ(p.edge, 3);
    EXPECT_EQ(p.pos(), QPoint(490, 320));
    p.hide();
    p.PL_popup_at(TRect{1800, 1000, 1900, 1020});  // no room below nor right: above, moved left
    EXPECT_EQ(p.edge, 1);
    EXPECT_TRUE(p.pos_left);
    EXPECT_EQ(p.pos(), QPoint(1715, 1020 - 100 - 20));
}

TEST(PopupPlacement, SideWindowsCascadeThirtyPixels) {
    TNY_form main;
    main.NoReadForm = true;
    main.setGeometry(200, 200, 300, 400);
    main.show();
    TNY_form_list list;
    set_form_list(&list);
    std::vector<std::unique_ptr<TNY_form>> chats;
    std::vector<QPoint> at;
    for (int i = 0; i < 3; ++i) {
        chats.push_back(std::make_unique<TNY_form>());
        list.add_form(uft_chat, chats.back().get(), true, QString("chat_%1").arg(i));
        chats.back()->resize(250, 300);
        chats.back()->set_position_at_side(&main, false, true);
        at.push_back(chats.back()->pos());
    }
    EXPECT_EQ(at[2] - at[1], QPoint(30, 30));
    EXPECT_EQ(at[1] - at[0], QPoint(30, 30));
    for (auto& c : chats) list.remove_window(c.get(), "test");
    set_form_list(nullptr);
}

TEST(PopupPlacement, ParentCornersAndTheMouse) {
    TNY_form parent;
    parent.resize(300, 150);
    const struct {
        int position;
        QPoint at;
    } corners[] = {{1, {0, 790}}, {2, {1720, 150}}, {3, {0, 0}}, {0, {1720, 790}}};
    for (const auto& c : corners) {
        TNY_form p;
        p.resize(200, 100);
        p.parent_form = &parent;
        p.popup_position = c.position;
        p.PL_popup_at_screen_parent();
        EXPECT_EQ(p.pos(), c.at) << c.position;
        EXPECT_EQ(p.pos_rect, (TRect{c.at.x(), c.at.y(), c.at.x() + 20, c.at.y() + 20}));
    }

    // At the pointer, kept inside the primary screen.
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const struct {
        QPoint cursor, at;
    } mouse[] = {{{100, 120}, {100, 120}},
                 {{screen.width() - 50, screen.height() - 10},
                  {screen.width() - 200, screen.height() - 100}}};
    for (const auto& m : mouse) {
        QCursor::setPos(m.cursor);
        if (QCursor::pos() != m.cursor) GTEST_SKIP() << "the platform cannot move the pointer";
        TNY_form p;
        p.resize(200, 100);
        p.PL_popup_at_mouse();
        EXPECT_EQ(p.pos(), m.at);
        EXPECT_EQ(p.pos_rect.Left, m.at.x());
    }
    QCursor::setPos(QPoint(1910, 1030));  // out of the way of later tests' windows
}

// An owner window with a control at (50, 40), 100 x 20, and a 200 x 100 pop-up.
struct AnchorFixture {
    TNY_form owner, popup;
    QWidget control{&owner};
    explicit AnchorFixture(QPoint owner_at) {
        prepare(owner, "FM_anchor_owner", 400, 300);
        owner.move(owner_at);
        control.setGeometry(50, 40, 100, 20);
        owner.show();
        popup.resize(200, 100);
    }
};

TEST(PopupPlacement, UnderARectangleOfAControlAndAtItsSide) {
    {
        AnchorFixture f({100, 100});
        const QPoint o = f.owner.geometry().topLeft();  // the owner's client origin
        // No rectangle: under the control's bottom line, 5 pixels in, less the 10 of the rule.
        f.popup.PL_popup_at_rect(&f.control, TRect{});
        EXPECT_EQ(f.popup.pos(), o + QPoint(50 + 5 - 10, 40 + 19));
        f.popup.hide();
        f.popup.PL_popup_at_rect(&f.control, TRect{10, 5, 30, 15});
        EXPECT_EQ(f.popup.pos(), o + QPoint(50 + 10 + 5 - 10, 40 + 15));
        EXPECT_EQ(f.popup.edge, 3);
        f.popup.hide();
        f.popup.PL_popup_at_rect(nullptr, TRect{500, 300, 600, 320});  // screen coordinates
        EXPECT_EQ(f.popup.pos(), QPoint(490, 320));
        f.popup.hide();
        // Beside the control, at the rectangle's height in it (the control's bottom line): the
        // left side would be off the screen's left, so the right.
        f.popup.PL_popup_at_side(&f.control, TRect{});
        EXPECT_EQ(f.popup.pos(), o + QPoint(50 + 100 - 10 + 5 - 10, 40 + 19));
        f.popup.hide();
        f.popup.PL_popup_at_side(&f.control, TRect{10, 5, 30, 15});
        EXPECT_EQ(f.popup.pos(), o + QPoint(50 + 100 - 10 + 5 - 10, 40 + 5));
    }
    {
        AnchorFixture f({400, 100});
        const QPoint o = f.owner.geometry().topLeft();
        f.popup.PL_popup_at_side(&f.control, TRect{});
        EXPECT_EQ(f.popup.pos(), o + QPoint(50 - 200 + 15 + 5 - 10, 40 + 19));
    }
}

TEST(PopupPlacement, CentreOfTheControlsMonitorAndBesideAWindow) {
    // The centre of the work area of the control's monitor, measured from the screen origin.
    TNY_form owner;
    prepare(owner, "FM_centre_owner", 300, 200);
    TNY_form w;
    w.resize(400, 240);
    for (const auto& [owner_at, want] :
         {std::pair{QPoint(100, 100), QPoint((1920 - 400) / 2, (1040 - 240) / 2)},
          std::pair{QPoint(-1000, 100), QPoint((1280 - 400) / 2, (1024 - 240) / 2)}}) {
        owner.move(owner_at);
        owner.show();
        w.set_position_at_center(&owner);
        EXPECT_EQ(w.pos(), want);
        EXPECT_EQ(w.size(), QSize(400, 240));
    }

    // Beside a window without cascade: 2 pixels right of its frame, or left of it when there
    // is no room, taking its outer height when asked.
    TNY_form main;
    main.NoReadForm = true;
    TNY_form side;
    side.NoReadForm = true;
    side.resize(250, 300);
    side.show();
    main.setGeometry(200, 200, 300, 400);
    main.show();
    side.set_position_at_side(&main, false, false);
    QRect m = main.frameGeometry();
    EXPECT_EQ(side.pos(), QPoint(m.right() + 1 + 2, m.top()));
    main.setGeometry(1600, 200, 300, 400);
    side.set_position_at_side(&main, true, false);
    m = main.frameGeometry();
    EXPECT_EQ(side.frameGeometry().right() + 1, m.left() - 2);
    EXPECT_EQ(side.pos().y(), m.top());
    EXPECT_EQ(side.frameGeometry().height(), m.height());
    // Taller than the room below the window's top, on either side: it stays within the work
    // area (0 to 1040 high), where its buttons can be reached.
    side.resize(250, 700);
    for (const int main_x : {200, 1600}) {
        main.setGeometry(main_x, 500, 300, 400);
        side.set_position_at_side(&main, false, false);
        EXPECT_LE(side.frameGeometry().bottom() + 1, 1040) << main_x;
        EXPECT_GE(side.frameGeometry().top(), 0) << main_x;
    }
}

}  // namespace

// A window closed while code of its own waits with events running is freed after the wait:
// the waiting code still reads it; without a hold it goes at once.
TEST(DeleteHold, AWindowClosedDuringAHeldWaitIsFreedWhenTheWaitEnds) {
    QPointer<TNY_form> held = new TNY_form;
    held->setAttribute(Qt::WA_DeleteOnClose);
    prepare(*held, "FM_held", 200, 100);
    held->show();
    {
        const TNY_form::TDeleteHold outer(held);
        {
            const TNY_form::TDeleteHold inner(held.data());
            held->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            ASSERT_FALSE(held.isNull());
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_FALSE(held.isNull()) << "the outer wait still runs";
        EXPECT_FALSE(held->isVisible());
    }
    QCoreApplication::sendPostedEvents();
    EXPECT_TRUE(held.isNull());

    // Freed by its owner at once, or after the hold.
    QPointer<TNY_form> owned = new TNY_form;
    {
        const TNY_form::TDeleteHold hold(owned);
        owned->free_unless_held();
        ASSERT_FALSE(owned.isNull());
    }
    QCoreApplication::sendPostedEvents();
    EXPECT_TRUE(owned.isNull());
    owned = new TNY_form;
    owned->free_unless_held();
    EXPECT_TRUE(owned.isNull());

    QPointer<TNY_form> plain = new TNY_form;
    plain->setAttribute(Qt::WA_DeleteOnClose);
    prepare(*plain, "FM_plain", 200, 100);
    plain->show();
    plain->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(plain.isNull());
}
