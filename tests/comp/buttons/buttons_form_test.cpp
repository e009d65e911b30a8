// A dialog built of the four controls, driven as a person would: two radio groups, a check box,
// three labels (comment, table, markup) and an OK button. The dialog is grabbed into
// build/test/screens/buttons_form.png.
#include <gtest/gtest.h>

#include <QDir>
#include <QTest>

#include "buttons_fixture.h"
#include "controls/on_bit_btn.h"
#include "controls/on_check_box.h"
#include "controls/on_radio_btn.h"
#include "controls/on_section_label.h"
#include "forms/ny_form.h"
#include "qt_wait.h"

namespace {

// The form becomes the parent and deletes the label, so the returned pointer is good only while
// the form lives. The height of 24 suits one line; the caller sets a new geometry for a caption of
// several lines, as the table does.
TOnSectionLabel* add_label(QWidget* form, int y, const QString& caption) {
    auto* l = new TOnSectionLabel(form);
    l->setGeometry(16, y, 428, 24);
    l->SetColor(clWindow);
    l->SetCaption(caption);
    return l;
}

// Buttons exclude each other only when they share both parent and GroupIndex, so the group is set
// here, before any of them is checked.
TOnRadioButton* add_radio(QWidget* form, int group, int x, int y, const QString& caption) {
    auto* r = new TOnRadioButton(form);
    r->GroupIndex = group;
    r->setGeometry(x, y, 130, 20);
    r->SetColor(clWindow);
    r->SetCaption(caption);
    return r;
}

}  // namespace

TEST(ButtonsForm, DrivenAsAPersonWould) {
    TNY_form form;
    form.resize(460, 300);
    form.setAutoFillBackground(true);
    form.setStyleSheet("background: white");

    TOnSectionLabel* comment = add_label(&form, 10, "Members");
    comment->SetCaption_comment("12 people online");
    comment->SetCaption_left(120);
    comment->SetcommentAlign(taLeftJustify);
    TOnSectionLabel* table = add_label(&form, 40, "Name:Kim Minsu\nTeam:Platform\nTime:10:30");
    table->setGeometry(16, 40, 428, 52);
    table->SetLabel_char(":");
    table->SetLabel_width(60);
    table->SetLineDraw(false);
    TOnSectionLabel* markup = add_label(
        &form, 96,
        "Status: /S_FONT_BOLD/online/E_FONT_BOLD/ /S_FONT_COLOR=clRed/busy/E_FONT_COLOR/");
    // The font is copied, stripped of its style and written back, so that bold text in the label
    // comes from the markup and not from the label's own font.
    TNY_font plain = markup->Font();
    plain.Style = 0;
    markup->SetFont(plain);
    markup->Setemoticon(true);

    TOnRadioButton* a1 = add_radio(&form, 0, 20, 130, "&Daily");
    TOnRadioButton* a2 = add_radio(&form, 0, 20, 155, "&Weekly");
    TOnRadioButton* a3 = add_radio(&form, 0, 20, 180, "&Monthly");
    TOnRadioButton* b1 = add_radio(&form, 1, 200, 130, "Sound on");
    TOnRadioButton* b2 = add_radio(&form, 1, 200, 155, "Sound off");
    b2->SetShapeRound(false);
    auto* notify = new TOnCheckBox(&form);
    notify->setGeometry(20, 215, 160, 20);
    notify->SetColor(clWindow);
    notify->SetColorInBrush(clBlack);
    notify->SetCaption("&Notify me");
    auto* ok = new TOnBitBtn(&form);
    ok->setGeometry(360, 255, 84, 28);
    ok->SetKind(bkOK);

    std::vector<QObject*> clicked;
    for (TOnRadioButton* r : {a1, a2, a3, b1, b2})
        r->OnClick = [&](TOnCheckControl* s) { clicked.push_back(s); };
    // One button is checked in each group: a1 has to give way when a2 is clicked, and b1 has to
    // stay.
    a1->SetChecked(true);
    b1->SetChecked(true);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    // Checking by the writer fires OnClick too, so the two calls above have already been recorded.
    // Without this the list would hold a1 and b1 before a2.
    clicked.clear();

    QTest::mouseClick(a2, Qt::LeftButton);
    EXPECT_EQ(clicked, (std::vector<QObject*>{a2}));
    EXPECT_FALSE(a1->Checked());
    EXPECT_TRUE(a2->Checked());
    EXPECT_TRUE(b1->Checked()) << "the other group is left alone";

    // The watched object and the counters are static, so use one ReaderEvents at a time. It is
    // declared after the form and so removes its sink before the form deletes the check box.
    ReaderEvents events(notify);
    notify->setFocus();
    QTest::keyClick(notify, Qt::Key_Space);
    EXPECT_TRUE(notify->Checked());
    // The space key toggles the box without going through the writer, so no text has been made
    // yet.
    EXPECT_TRUE(notify->AccessibleText().isEmpty());
    // Both calls change the value, so each sends one value change and one focus event: two of
    // each. The earlier setFocus() is not among them. The text drops the & of the caption.
    notify->SetChecked(false);
    notify->SetChecked(true);
    EXPECT_EQ(notify->AccessibleText(), QString::fromUtf8("Notify me 체크됨"));
    EXPECT_EQ(events.value_changes, 2);
    EXPECT_EQ(events.focus, 2);

    QTest::mouseClick(ok, Qt::LeftButton);
    EXPECT_EQ(form.ModalResult, mrOk);

    // Saving an image does not create missing directories, so the path is made first.
    QDir().mkpath(NY_SCREENS_DIR);
    EXPECT_TRUE(form.grab().save(QStringLiteral(NY_SCREENS_DIR "/buttons_form.png")));
}

// A click whose handler closes the window (a question answered while events run, the window
// freed by its close) leaves the window alive until the click is done, then frees it.
TEST(ButtonsForm, AClickThatFreesItsWindowEndsFirst) {
    enum Kind { check, radio, label };
    for (const Kind kind : {check, radio, label}) {
        SCOPED_TRACE(kind);
        // QPointer turns null when the form is deleted, which lets the test watch a form that it
        // does not delete itself.
        QPointer<TNY_form> form = new TNY_form;
        form->resize(200, 100);
        QWidget* control = nullptr;
        bool alive_in_click = false;
        // Everything is captured by reference, which holds because the click and the wait for the
        // deletion both end within this pass of the loop.
        const auto click = [&] {
            form->free_unless_held();
            // Read while the click is still running: the form has been told to go but must still
            // exist, or the control would return into freed memory.
            alive_in_click = !form.isNull();
        };
        if (kind == check) {
            auto* box = new TOnCheckBox(form);
            box->OnClick = [&](TOnCheckControl*) { click(); };
            control = box;
        } else if (kind == radio) {
            auto* button = add_radio(form, 0, 10, 10, "One");
            button->OnClick = [&](TOnCheckControl*) { click(); };
            control = button;
        } else {
            TOnSectionLabel* caption = add_label(form, 10, "Open");
            caption->OnClick = [&](TOnSectionLabel*) { click(); };
            control = caption;
        }
        // This replaces the geometry set by the helpers, so the point (8, 8) lies inside the
        // control for all three kinds.
        control->setGeometry(10, 10, 120, 24);
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
        QTest::mouseClick(control, Qt::LeftButton, {}, QPoint(8, 8));
        EXPECT_TRUE(alive_in_click);
        // The form may go only after mouseClick has returned, so the check waits for it instead of
        // looking once.
        NY_TRY_VERIFY(form.isNull());
    }
}
