// Alert pop-ups near the taskbar: where they stand and stack, the sizes they accept, clicks
// that close or keep them, time-outs, what closing reports, names, and a dialog ended by an
// owner-drawn button's modal result.
#include <gtest/gtest.h>

#include <QDir>
#include <QTest>
#include <QTimer>
#include <set>

#include "controls/on_bit_btn.h"
#include "controls/on_section_label.h"
#include "forms/on_ny_popup.h"
#include "forms_fixture.h"

namespace {

// One monitor whose work area is 600 wide, so that the fourth stacked alert wraps.
struct NarrowScreen {
    // The screen and its work area differ only in the 40 pixel strip at the bottom that the
    // taskbar takes, so alerts are placed upwards from y = 1040.
    NarrowScreen() {
        TNY_screen_layout layout;
        layout.monitors.push_back({{0, 0, 600, 1080}, {0, 0, 600, 1040}});
        layout.taskbar = {0, 1040, 600, 1080};
        layout.taskbar_edge = 3;
        set_screen_layout(layout);
    }
    // Restoring the layout in the destructor keeps the narrow screen from reaching later tests,
    // even when a test returns early.
    ~NarrowScreen() { use_two_monitors(); }
};

// Opens a new form per call through the final true, with no click handler. A time-out of 0 leaves
// the alert up until it is closed, and a width or height of 0 takes the default of 170 x 120.
TNY_PopupForm* show(TOnNyPopup& c, const QString& title, int timeout = 0, int w = 0, int h = 0) {
    return c.ShowPopup(title, "a new memo", {}, "Kim", timeout, w, h, nullptr, "key", "url", true);
}

TEST(PopupAlerts, ThreeStackFromTheRightAndTheNextWraps) {
    NarrowScreen screen;
    TOnNyPopup c;
    c.options = uptCascadePopups;
    std::vector<int> right_offsets;
    for (int i = 0; i < 4; ++i) {
        TNY_PopupForm* f = show(c, QString("alert %1").arg(i));
        EXPECT_EQ(f->size(), QSize(170, 120));
        EXPECT_EQ(f->y(), 1040 - 2 - 120);
        // Measures how far each alert stands left of the corner position x = 600 - 6 - 170 = 424.
        // Steps of 170 + 2 give x = 424, 252 and 80; a fourth step would reach -92, off the
        // screen, so the fourth alert returns to the corner.
        right_offsets.push_back(600 - 6 - 170 - f->x());
        EXPECT_TRUE(f->isVisible());
        // An alert must not take the keyboard from the window the user is typing in.
        EXPECT_FALSE(f->isActiveWindow());
        EXPECT_TRUE(f->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus));
        EXPECT_TRUE(f->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    }
    EXPECT_EQ((std::vector<int>{0, 172, 344, 0}), right_offsets);
    c.ClosePopups();
    EXPECT_EQ(c.count(), 0);

    // Without stacking every alert stands in the same corner.
    c.options = 0;
    const int x0 = show(c, "one")->x();
    EXPECT_EQ(show(c, "two")->x(), x0);
    c.ClosePopups();
}

TEST(PopupAlerts, TooLargeSizesFallBackToTheDefaults) {
    // The primary work area is 1920 x 1040.
    TOnNyPopup c;
    // The pairs stand on both sides of each limit: a width of 880 and a height of 960 are
    // accepted, one pixel more is not. A side given as 0 takes its default while the other keeps
    // the size asked for.
    const struct {
        int w, h;
        QSize want;
    } cases[] = {{881, 0, {170, 120}},
                 {880, 0, {880, 120}},
                 {0, 961, {170, 120}},
                 {0, 960, {170, 960}},
                 {-5, -5, {170, 120}}};
    for (const auto& k : cases)
        EXPECT_EQ(show(c, "size", 0, k.w, k.h)->size(), k.want) << k.w << " x " << k.h;
    c.ClosePopups();
}

TEST(PopupAlerts, ClicksTimeOutsAndWhatClosingReports) {
    TOnNyPopup c;
    c.options = uptCascadePopups;
    std::vector<QString> closed;
    // Records the two options of each closed alert in closing order, which the checks on closed
    // below rely on.
    c.OnCloseForm = [&](QObject*, const QString& opt1, const QString& opt2, const QString&,
                        const QString&) { closed.push_back(opt1 + "|" + opt2); };
    int clicks = 0;
    QString got;
    // The handler's last parameter works as a request to stay: setting it to true keeps the alert
    // open after the click.
    TNY_PopupForm* kept = c.ShowPopup(
        "kept", "stays after a click", {}, "Kim", 0, 0, 0,
        [&](QObject*, const QString& a1, const QString& a2, bool& aclose) {
            ++clicks;
            got = a1 + "|" + a2;
            aclose = true;
        },
        "room_1", "", true);
    // This handler leaves the last parameter alone, so the click closes the alert. QPointer turns
    // null once the form is freed, which makes the deletion visible to the test.
    QPointer<TNY_PopupForm> clicked = c.ShowPopup(
        "clicked", "closes on a click", {}, "Lee", 0, 0, 0,
        [&](QObject*, const QString&, const QString&, bool&) { ++clicks; }, "", "u2", true);
    QPointer<TNY_PopupForm> timed = show(c, "timed", 60);
    EXPECT_TRUE(timed->exit_timer().isActive());
    EXPECT_FALSE(kept->exit_timer().isActive());  // time-out 0: until closed

    QTest::mouseClick(kept->text_label(), Qt::LeftButton);
    // The click on the title adds nothing to the count, which stays at 1 from the click on the
    // text.
    QTest::mouseClick(kept->title_label(), Qt::LeftButton);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(got, "room_1|");
    EXPECT_TRUE(kept->isVisible());
    EXPECT_FALSE(kept->isActiveWindow());

    QTest::mouseClick(clicked->text_label(), Qt::LeftButton);
    EXPECT_EQ(clicks, 2);
    // The form is hidden at once but freed only later from the event loop, so the null check has
    // to wait.
    EXPECT_FALSE(clicked->isVisible());

    EXPECT_TRUE(QTest::qWaitFor([&] { return !timed || !timed->isVisible(); }, 2000));
    QTest::qWait(10);  // closed new-form alerts are freed
    EXPECT_TRUE(clicked.isNull());
    EXPECT_TRUE(timed.isNull());
    EXPECT_EQ(c.count(), 1);

    // No form key: the second option is reported; a form key takes its place.
    ASSERT_EQ(closed.size(), 2u);
    // The clicked alert closed first with an empty first option and "u2"; the timed one followed
    // with the "key" and "url" that show() passes.
    EXPECT_EQ(closed[0], "|u2");
    EXPECT_EQ(closed[1], "key|url");
    kept->FC_form_key = "FORM_KEY";
    kept->set_timer(40);
    kept->exit_timer().start();
    // A time-out of 0 also stops a timer that is already running.
    kept->set_timer(0);
    EXPECT_FALSE(kept->exit_timer().isActive());
    QTest::mouseClick(kept->close_button(), Qt::LeftButton);
    // kept was opened with an empty second option, so "FORM_KEY" can only come from the form key
    // set above.
    EXPECT_EQ(closed.back(), "room_1|FORM_KEY");
    EXPECT_EQ(c.count(), 0);
}

TEST(PopupAlerts, NamesAreUniqueAndFoundByName) {
    TOnNyPopup c;
    std::set<QString> names;
    std::vector<TNY_PopupForm*> forms;
    for (int i = 0; i < 5; ++i) {
        forms.push_back(show(c, "n"));
        names.insert(forms.back()->objectName());
        EXPECT_TRUE(forms.back()->objectName().startsWith("Popup_"));
    }
    // All five alerts share the title "n", so uniqueness cannot come from the title.
    EXPECT_EQ(names.size(), 5u);
    const QString second = forms[1]->objectName();
    EXPECT_TRUE(c.FindName(second));
    c.ClosePopup(second);
    EXPECT_FALSE(c.FindName(second));
    EXPECT_EQ(c.count(), 4);

    // The shared form is reused and only hidden.
    TNY_PopupForm* shared = c.ShowPopup("shared", "one", {}, "", 0, 0, 0, nullptr, "k", "", false);
    QPointer<TNY_PopupForm> guard(shared);
    EXPECT_EQ(c.ShowPopup("shared", "two", {}, "", 0, 0, 0, nullptr, "k", "", false), shared);
    EXPECT_EQ(shared->text_label()->Caption(), "two");
    c.ClosePopups();
    // Pending deletions get a chance to run here; without the wait, a form queued for deletion
    // would still pass the next check.
    QTest::qWait(10);
    EXPECT_FALSE(guard.isNull());
    EXPECT_FALSE(shared->isVisible());
}

TEST(PopupAlerts, AlertWithButtonsIsGrabbed) {
    TOnNyPopup c;
    c.btn_caption1 = "Reply";
    c.btn_caption2 = "View";
    c.begincolor = make_rgb(255, 255, 255);
    c.endcolor = make_rgb(232, 240, 250);
    int viewed = 0;
    // This overload takes separate options for the two buttons. The viewer handler receives "o1",
    // "d1" and "d2", and the "o2" of this call is not among them.
    TNY_PopupForm* f =
        c.ShowPopup("Kim Minji", "Lunch at /smile/ noon?\nIn the lobby.", {}, "Kim", true, true, 0,
                    240, 140, "o1", "o2", "d1", "d2", nullptr,
                    [&](QObject*, const QString& a1, const QString& a2, const QString& a3, bool&) {
                        viewed++;
                        EXPECT_EQ(a1 + a2 + a3, "o1d1d2");
                    });
    EXPECT_TRUE(f->answer_button()->isVisible());
    EXPECT_TRUE(f->viewer_button()->isVisible());
    // Saving an image does not create missing folders, so the folder has to exist first.
    QDir().mkpath(NY_SCREENS_DIR);
    EXPECT_TRUE(f->grab().save(NY_SCREENS_DIR "/alert_popup.png"));
    QTest::mouseClick(f->viewer_button(), Qt::LeftButton);
    EXPECT_EQ(viewed, 1);
    // The viewer handler did not ask to stay, so the click also closed the alert.
    EXPECT_EQ(c.count(), 0);
}

// The owner-drawn buttons hand their modal result to the dialog, which then ends.
TEST(PopupAlerts, BitButtonModalResultEndsTheDialog) {
    TNY_form owner;
    owner.NoReadForm = owner.NoSaveForm = owner.showing_end = true;
    owner.show();
    TNY_form dialog;
    dialog.NoReadForm = dialog.NoSaveForm = dialog.showing_end = true;
    dialog.resize(200, 100);
    TOnBitBtn ok(&dialog);
    ok.SetKind(bkOK);
    ok.setGeometry(10, 10, 80, 26);
    // The click is queued beforehand because ShowModalDelay does not return until the dialog ends.
    QTimer::singleShot(20, &ok, [&] { QTest::mouseClick(&ok, Qt::LeftButton); });
    // Ends the dialog after three seconds if the click has no effect, so a failure cannot hang the
    // run. With the dialog as its context, the timer is dropped when the dialog is destroyed.
    QTimer::singleShot(3000, &dialog, [&] { dialog.form_close = true; });
    EXPECT_EQ(dialog.ShowModalDelay(true, false, false, false), umk_close);
    // The button's result is found in ModalResult, while the call itself returns umk_close.
    EXPECT_EQ(dialog.ModalResult, mrOk);
    EXPECT_TRUE(owner.isEnabled());
}

}  // namespace
