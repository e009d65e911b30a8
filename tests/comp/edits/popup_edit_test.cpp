// The pop-up edit on a form: an edit that lifts a panel (with an OK button and a second
// pop-up edit that lifts a smaller panel) into its pop-up window. The pop-up runs its own
// loop, so what a person does while it is open is scripted in steps that run inside it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>

#include "edits/on_popup_edit.h"
#include "forms/form_message_box.h"
#include "forms/ny_form.h"
#include "forms_fixture.h"

namespace {

// Halves the sum of opposite edges in whole numbers, so Left 180 and Right 200 give x 190. The
// point stays in the coordinates of the rectangle passed in.
QPoint centre(const TRect& r) {
    return {(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
}

class PopupForm : public TNY_form {
public:
    // Builds the tree once, with both panels hidden. The geometry given to the two panels here is
    // repeated in expect_content_home(), so a change to one needs the same change there.
    PopupForm() {
        setObjectName("FM_popup_t");
        resize(420, 300);
        edit = new TOnWinPopupEdit(this);
        edit->setObjectName("ED_colour");
        edit->setGeometry(10, 10, 200, 26);
        edit->EditLabel().SetWidth(0);
        content = new QWidget(this);
        content->setObjectName("PA_content");
        content->setGeometry(20, 150, 180, 120);
        content->setAutoFillBackground(true);
        ok = new QPushButton("OK", content);
        ok->setGeometry(10, 80, 60, 26);
        // The pop-up window is asked for at the moment of the click, not here, since the panel is
        // handed over further down. Setting ModalResult to mrOk is how the content ends the pop-up
        // with an accepted result; the button closes nothing itself.
        QObject::connect(ok, &QPushButton::clicked,
                         [this] { edit->PopupForm()->ModalResult = mrOk; });
        inner = new TOnWinPopupEdit(content);
        inner->setObjectName("ED_inner");
        inner->setGeometry(10, 10, 160, 26);
        inner->EditLabel().SetWidth(0);
        inner_content = new QWidget(content);
        inner_content->setObjectName("PA_inner");
        inner_content->setGeometry(0, 0, 140, 70);
        // Hidden explicitly, because a child that was never hidden would appear together with its
        // parent as soon as the outer panel is shown in its pop-up.
        inner_content->hide();
        inner->SetPopupControl(inner_content);
        content->hide();
        edit->SetPopupControl(content);
        outside = new QPushButton("Elsewhere", this);
        outside->setGeometry(300, 250, 100, 30);
    }
    // Plain pointers to children that Qt's parent chain deletes. A test that deletes the edit
    // itself sets its pointer to null.
    TOnWinPopupEdit *edit, *inner;
    QWidget *content, *inner_content;
    QPushButton *ok, *outside;
};

// Steps run one after another inside whatever loop is running, 40 ms apart.
class Script {
public:
    explicit Script(std::vector<std::function<void()>> steps) : steps_(std::move(steps)) {}
    void start() { schedule(0); }
    // Turns true when the last step begins, since next_ is raised before the step is called. With
    // three steps it holds from the moment step index 2 is entered.
    [[nodiscard]] bool done() const { return next_ >= steps_.size(); }

private:
    // Runs step i after 40 ms and arms the timer for the next one only when step i has returned,
    // so a step that blocks holds back those after it. The callbacks use this object while their
    // timer context is qApp, so the Script has to stay alive until its last step has run.
    void schedule(size_t i) {
        QTimer::singleShot(40, qApp, [this, i] {
            next_ = i + 1;
            if (i < steps_.size()) steps_[i]();
            if (i + 1 < steps_.size()) schedule(i + 1);
        });
    }
    std::vector<std::function<void()>> steps_;
    size_t next_ = 0;
};

class PopupEditTest : public ::testing::Test {
protected:
    // Gives each test a shown and active form with the focus in the native edit, because the focus
    // and key checks need an active window. If activation fails, the ASSERT leaves SetUp and the
    // test body is not run. Message boxes are recorded as text in place of being shown.
    void SetUp() override {
        use_two_monitors();
        set_form_message_box(
            [this](QWidget*, TNY_form_box_kind, const QString& text) { boxes << text; });
        form = new PopupForm;
        form->move(100, 100);
        form->show();
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form));
        form->edit->OnCloseUp = [this](QWidget*, QString&, bool& accept) { closes << accept; };
        form->edit->OnInitPopup = [this] { ++inits; };
        form->edit->NativeEdit()->setFocus();
        settle();
    }
    // The form goes first, so a message raised during its destruction still finds a live handler.
    // The handler captures the fixture and must be taken out before the fixture dies. The monitors
    // are set again because a test may have replaced the layout.
    void TearDown() override {
        delete form;
        set_form_message_box({});
        use_two_monitors();
    }
    static void settle() {
        // Several rounds, because handling one batch of events can post another that a single pass
        // might leave waiting.
        for (int i = 0; i < 5; ++i) QApplication::processEvents();
    }
    static void click(QWidget* w, const QPoint& p) { QTest::mouseClick(w, Qt::LeftButton, {}, p); }
    static void click_button(TOnCustomDropDownEdit* e) { click(e, centre(e->ButtonRects()[0])); }
    static void key(QWidget* w, int k, Qt::KeyboardModifiers m = Qt::NoModifier) {
        QTest::keyClick(w, Qt::Key(k), m);
    }
    // Runs the steps while the pop-up opened by the click is running; a last step closes
    // whatever is left, so a failing step cannot hang the test.
    void run_open(TOnCustomDropDownEdit* e, std::vector<std::function<void()>> steps,
                  const std::function<void()>& open = {}) {
        steps.push_back([] {
            for (TOnPopupEditForm* f : TOnPopupEditForm::OpenPopups()) f->ClosePopup(false);
        });
        // The closing step has been appended by now, so even a call with one step makes a script
        // of two, and the caller's checks run before that closing.
        Script script(std::move(steps));
        // The timer is armed before the opening click, because a loop run by that click must find
        // the steps already waiting. Started afterwards, they would not run until the pop-up had
        // closed.
        script.start();
        if (open)
            open();
        else
            click_button(e);
        // Covers an opening that returns before the steps have finished. It waits up to 400 rounds
        // of 10 ms, about 4 seconds, while a script of seven steps needs little more than 280 ms.
        for (int i = 0; i < 400 && !script.done(); ++i) QTest::qWait(10);
        settle();
        EXPECT_TRUE(script.done());
    }
    QRect global_rect(QWidget* w) { return {w->mapToGlobal(QPoint(0, 0)), w->size()}; }
    // Checks that a closed pop-up gave back what it borrowed: the parent, the place inside that
    // parent and the hidden state. The nested panel is checked as well, since it travels inside
    // the outer one.
    void expect_content_home() {
        EXPECT_EQ(form->content->parentWidget(), form);
        EXPECT_EQ(form->content->geometry(), QRect(20, 150, 180, 120));
        EXPECT_FALSE(form->content->isVisible());
        EXPECT_EQ(form->inner_content->parentWidget(), form->content);
        EXPECT_EQ(form->inner_content->geometry(), QRect(0, 0, 140, 70));
        EXPECT_TRUE(TOnPopupEditForm::OpenPopups().empty());
    }
    PopupForm* form = nullptr;
    QStringList boxes;
    // One entry for each OnCloseUp call, holding its accept flag, so comparing the whole list also
    // catches a close that is reported twice.
    QList<bool> closes;
    int inits = 0;
};

}  // namespace

TEST_F(PopupEditTest, ThePanelIsLiftedUnderTheEditAndAcceptedByItsContent) {
    TOnWinPopupEdit* e = form->edit;
    bool lifted = false, running = false;
    QRect popup, edit;
    run_open(e, {[&] {
                     TOnPopupEditForm* f = e->PopupForm();
                     // While lifted, the panel's top-level window is the pop-up, no longer the
                     // form.
                     lifted = form->content->window() == f && form->content->isVisible();
                     running = e->PopupFormVisible() && f->isVisible() && e->DroppedDown();
                     popup = f->geometry();
                     edit = global_rect(e);
                     EXPECT_EQ(f->ClientSize(), QSize(180, 120));  // the panel's own size
                     EXPECT_TRUE(e->hasFocus());                   // the edit keeps the keys
                     // The form with its pop-up, as a person sees it.
                     QImage img = form->grab().toImage();
                     // QRect::right() is the last column inside the rectangle, hence the added 1.
                     // A pop-up ending at column 299 over a form at x 100 needs 200 columns, and
                     // expandedTo() then keeps the form's 420. The canvas grows just when the
                     // pop-up sticks out.
                     QImage out(img.size().expandedTo(QSize(popup.right() - form->x() + 1,
                                                            popup.bottom() - form->y() + 1)),
                                QImage::Format_ARGB32);
                     out.fill(Qt::white);
                     QPainter p(&out);
                     p.drawImage(0, 0, img);
                     // Both positions are on the screen, so their difference is the pop-up's place
                     // inside the picture of the form.
                     p.drawImage(popup.topLeft() - form->pos(), f->grab().toImage());
                     p.end();
                     QDir().mkpath(NY_SCREENS_DIR);
                     EXPECT_TRUE(out.save(NY_SCREENS_DIR "/forms_popup_edit_open.png"));
                 },
                 [&] { click(form->ok, QPoint(10, 10)); }});
    EXPECT_TRUE(lifted);
    EXPECT_TRUE(running);
    // QRect::bottomLeft() lies on the edit's last row. An edit 26 high at row 110 ends on row 135,
    // so the pop-up has to begin on row 136, with no gap and no overlap.
    EXPECT_EQ(popup.topLeft(), edit.bottomLeft() + QPoint(0, 1));
    EXPECT_EQ(e->PopupForm()->SizingCorner(), coBottomRight);
    EXPECT_EQ(closes, QList<bool>{true});
    EXPECT_EQ(inits, 1);
    EXPECT_FALSE(e->PopupFormVisible());
    expect_content_home();
}

TEST_F(PopupEditTest, EscClosesWithoutAcceptingAndAClickOnTheButtonOnlyCloses) {
    TOnWinPopupEdit* e = form->edit;
    run_open(e, {[&] { key(e->NativeEdit(), Qt::Key_Escape); }});
    EXPECT_EQ(closes, QList<bool>{false});
    expect_content_home();
    bool was_open = false;
    // The button click closes the open pop-up and must not open it again. The next step looks
    // before the closing step of run_open() could hide a reopened window, and the count of two
    // inits confirms it afterwards.
    run_open(e, {[&] {
                     was_open = e->PopupFormVisible();
                     click_button(e);
                 },
                 [&] { EXPECT_FALSE(e->PopupFormVisible()); }});
    settle();
    EXPECT_TRUE(was_open);
    EXPECT_EQ(closes, (QList<bool>{false, false}));
    EXPECT_EQ(inits, 2);  // not opened a third time
    EXPECT_FALSE(e->PopupFormVisible());
    expect_content_home();
}

TEST_F(PopupEditTest, TheWindowSitsRightAlignedOrAboveWhereTheScreenEnds) {
    TOnWinPopupEdit* e = form->edit;
    // With automatic sizing off, the width and height set below decide the window's size, not the
    // panel's 180 by 120.
    e->PopupAutoSize = false;
    e->SetPopupWidth(300);  // wider than the edit
    e->SetPopupHeight(150);
    const QRect edit = global_rect(e);
    // Replaces the screens by a single monitor whose two rectangles are the same, so no other
    // monitor can offer room.
    auto layout_to = [](const TRect& work) {
        TNY_screen_layout layout;
        layout.monitors.push_back({work, work});
        set_screen_layout(layout);
    };
    // Left-aligned, a window 300 wide would reach about 100 pixels past the right end of the 200
    // wide edit, and just 40 are there. It has to line up with the edit's right end and grow
    // leftwards.
    layout_to({0, 0, edit.right() + 40, 1000});
    QRect popup;
    // Starts with a corner that neither case expects, so a step that did not run fails the check.
    TOnCorner corner = coTopLeft;
    run_open(e, {[&] {
                 popup = e->PopupForm()->geometry();
                 corner = e->PopupForm()->SizingCorner();
             }});
    EXPECT_EQ(popup.right(), edit.right());
    EXPECT_EQ(popup.top(), edit.bottom() + 1);
    EXPECT_EQ(corner, coBottomLeft);
    // Now there is width to spare but about 60 rows under the edit for a window 150 high, so it
    // goes above and is left-aligned again. The sizing corner is the one diagonally opposite the
    // corner touching the edit, here the top right.
    layout_to({0, 0, 1900, edit.bottom() + 60});
    run_open(e, {[&] {
                 popup = e->PopupForm()->geometry();
                 corner = e->PopupForm()->SizingCorner();
             }});
    EXPECT_EQ(popup.bottom(), edit.top() - 1);
    EXPECT_EQ(popup.left(), edit.left());
    EXPECT_EQ(corner, coTopRight);
    expect_content_home();
}

TEST_F(PopupEditTest, AResizedWindowKeepsItsSizeWithoutAutoSize) {
    TOnWinPopupEdit* e = form->edit;
    e->PopupAutoSize = false;
    e->PopupFormBorderStyle = pbsSysPanel;
    QSize first, second;
    run_open(e, {[&] {
                 TOnPopupEditForm* f = e->PopupForm();
                 first = f->ClientSize();
                 // An ASSERT inside a lambda leaves just that lambda. The Escape below would then
                 // not be sent, and the closing step of run_open() ends the pop-up.
                 ASSERT_FALSE(f->GripRect().isEmpty());
                 // Drag the size grip at the bottom right by (40, 30).
                 const QPoint g = f->GripRect().center();
                 // Delivers a mouse event straight to the pop-up. The held buttons are those down
                 // after the event, so the release passes none. The global point can be worked out
                 // from the local one throughout, because dragging the bottom right corner leaves
                 // the window's origin in place.
                 auto send = [&](QEvent::Type type, QPoint at, Qt::MouseButtons held) {
                     QMouseEvent m(type, QPointF(at), QPointF(f->mapToGlobal(at)), Qt::LeftButton,
                                   held, {});
                     QApplication::sendEvent(f, &m);
                 };
                 send(QEvent::MouseButtonPress, g, Qt::LeftButton);
                 send(QEvent::MouseMove, g + QPoint(40, 30), Qt::LeftButton);
                 send(QEvent::MouseButtonRelease, g + QPoint(40, 30), Qt::NoButton);
                 key(e->NativeEdit(), Qt::Key_Escape);
             }});
    EXPECT_EQ(first, QSize(250, 200));
    // The drag is written back to the edit: 250 + 40 gives 290 and 200 + 30 gives 230. Closing
    // with Escape does not undo it, and the next opening starts from these values.
    EXPECT_EQ(e->PopupWidth(), 290);
    EXPECT_EQ(e->PopupHeight(), 230);
    run_open(e, {[&] { second = e->PopupForm()->ClientSize(); }});
    EXPECT_EQ(second, QSize(290, 230));
    // Not below the minimum.
    e->SetPopupWidth(20);
    // The setter raises 20 to 100, so the value read back differs from the one given.
    EXPECT_EQ(e->PopupWidth(), 100);
    expect_content_home();
}

TEST_F(PopupEditTest, ANestedPopupKeepsTheOuterOpenAndOneClickOutsideClosesBoth) {
    TOnWinPopupEdit* e = form->edit;
    QList<bool> inner_closes;
    form->inner->OnCloseUp = [&](QWidget*, QString&, bool& a) { inner_closes << a; };
    size_t open_with_inner = 0, open_after_inner_click = 0, open_after_outer_click = 0;
    // The count of open windows goes from 2 to 2 after a click in the inner pop-up, to 1 after a
    // click in the outer one, back to 2 on reopening, and to 0 after a click on the form.
    run_open(e, {[&] { click_button(form->inner); },
                 [&] {
                     open_with_inner = TOnPopupEditForm::OpenPopups().size();
                     EXPECT_EQ(form->inner_content->window(), form->inner->PopupForm());
                     click(form->inner_content, QPoint(5, 5));  // inside the inner pop-up
                 },
                 [&] {
                     open_after_inner_click = TOnPopupEditForm::OpenPopups().size();
                     // The lifted panel's window is the outer pop-up. The point (100, 100) misses
                     // both the OK button, which ends near x 70, and the inner edit, which ends
                     // near y 36, so the click does nothing but land outside the inner pop-up.
                     click(form->ok->window(), QPoint(100, 100));  // inside the outer one only
                 },
                 [&] {
                     open_after_outer_click = TOnPopupEditForm::OpenPopups().size();
                     click_button(form->inner);  // the inner one again
                 },
                 [&] {
                     EXPECT_EQ(TOnPopupEditForm::OpenPopups().size(), 2u);
                     click(form->outside, QPoint(5, 5));  // outside both
                 },
                 [&] { EXPECT_TRUE(TOnPopupEditForm::OpenPopups().empty()); }});
    EXPECT_EQ(open_with_inner, 2u);
    EXPECT_EQ(open_after_inner_click, 2u);
    EXPECT_EQ(open_after_outer_click, 1u);
    // The inner pop-up closes twice, at the click in the outer one and at the click on the form;
    // the outer closes once. None of these accepts.
    EXPECT_EQ(inner_closes, (QList<bool>{false, false}));
    EXPECT_EQ(closes, QList<bool>{false});
    expect_content_home();
}

TEST_F(PopupEditTest, LeavingTheProgramClosesWithoutAccepting) {
    run_open(form->edit, {[&] {
                 // Sent directly to the application object, so no other program has to take the
                 // focus for the test.
                 QEvent leave(QEvent::ApplicationDeactivate);
                 QApplication::sendEvent(qApp, &leave);
             }});
    EXPECT_EQ(closes, QList<bool>{false});
    expect_content_home();
}

TEST_F(PopupEditTest, ARefusedCloseQueryKeepsAnAcceptingCloseOpen) {
    TOnWinPopupEdit* e = form->edit;
    int asked = 0;
    // The counter is raised before the comparison: the first query gives 1 > 1 and refuses, the
    // second gives 2 > 1 and allows.
    e->OnCloseQuery = [&](QWidget*, bool& can) { can = ++asked > 1; };
    bool open_after_refusal = false;
    run_open(e, {[&] { click(form->ok, QPoint(10, 10)); },
                 [&] {
                     open_after_refusal = e->PopupFormVisible();
                     // A refused close has to reset the result, so that the pop-up goes on and a
                     // later key can accept anew. The refused attempt also leaves no entry in
                     // closes.
                     EXPECT_EQ(e->PopupForm()->ModalResult, mrNone);
                     key(e->NativeEdit(), Qt::Key_Return);  // accepting again
                 }});
    EXPECT_TRUE(open_after_refusal);
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(closes, QList<bool>{true});
    expect_content_home();
}

TEST_F(PopupEditTest, AControlHoldingTheEditIsRefused) {
    TOnWinPopupEdit* e = form->edit;
    // The form contains the edit, so lifting it would put the edit inside its own pop-up. The
    // click must end in a message, with no window opened and the form still without a parent.
    e->SetPopupControl(form);
    click_button(e);
    settle();
    EXPECT_EQ(boxes, QStringList{"[FM_popup_t] Occurs an error..."});
    EXPECT_FALSE(e->PopupFormVisible());
    EXPECT_TRUE(TOnPopupEditForm::OpenPopups().empty());
    EXPECT_EQ(form->parentWidget(), nullptr);
}

TEST_F(PopupEditTest, DestroyingTheEditWhileOpenReturnsThePanelAndFreesTheWindow) {
    // A QPointer becomes null when its object is destroyed, which lets the test see that the
    // window went without touching freed memory.
    QPointer<TOnPopupEditForm> window;
    run_open(form->edit, {[&] {
                 window = form->edit->PopupForm();
                 delete form->edit;
                 form->edit = nullptr;
             }});
    settle();
    EXPECT_TRUE(window.isNull());
    EXPECT_EQ(form->content->parentWidget(), form);
    EXPECT_FALSE(form->content->isVisible());
    EXPECT_TRUE(TOnPopupEditForm::OpenPopups().empty());
}

TEST_F(PopupEditTest, WithoutACaretAClickOnTheTextOpensAndThePanelsCloseButtonCloses) {
    TOnWinPopupEdit* e = form->edit;
    // With the native edit hidden, the click at (20, 12) reaches the pop-up edit itself. That is
    // why this test passes its own opening action in place of the button click.
    e->SetHideEditCursor(true);
    e->PopupFormBorderStyle = pbsSysPanel;
    EXPECT_FALSE(e->NativeEdit()->isVisible());
    bool opened = false;
    QRect panel, client;
    run_open(e, {[&] {
                 TOnPopupEditForm* f = e->PopupForm();
                 opened = e->PopupFormVisible();
                 panel = f->SysPanelRect();
                 client = f->rect().marginsRemoved(f->FrameMargins());
                 click(f, f->CloseButtonRect().center());
             }},
             [&] { click(e, QPoint(20, 12)); });
    EXPECT_TRUE(opened);
    EXPECT_GE(panel.top(), client.bottom());  // the panel under the content, by the grip corner
    EXPECT_EQ(closes, QList<bool>{false});
    expect_content_home();
}
