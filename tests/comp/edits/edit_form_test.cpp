// The edit family on a form of five edits chained by FocusNextEdit (plain, digits only,
// password, placeholder, mask), driven by keys, input-method commits, the clipboard and the
// context menu as a person would; refused values are answered through the message-box hook.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "core/text_lookup.h"
#include "edits/on_custom_mask_edit.h"
#include "edits/on_inplace_popup.h"
#include "forms/form_message_box.h"
#include "forms/ny_form.h"

// A panel that publishes its colours as the gradient panel does.
class ColourPanel : public QWidget {
    Q_OBJECT
    Q_PROPERTY(int Color MEMBER color)
    Q_PROPERTY(int BeginColor MEMBER begin)
    Q_PROPERTY(int EndColor MEMBER end)

public:
    using QWidget::QWidget;
    // MEMBER properties with no notify signal: setProperty writes straight into these ints, and
    // the tests read the ints back.
    int color = 0, begin = 0, end = 0;
};

namespace {

// One message the hook received. The owner is a borrowed pointer, and the box kind is not kept.
struct Box {
    QWidget* owner;
    QString text;
};

// The edits are children of the form, so deleting the form deletes them with it. Key presses that
// the edits do not consume end up in keys_reached.
class EditForm : public TNY_form {
public:
    EditForm() {
        setObjectName("FM_edit_t");
        resize(360, 230);
        const char* names[5] = {"ED_name", "ED_digits", "ED_password", "ED_search", "ED_phone"};
        for (int i = 0; i < 5; ++i) {
            edits[i] = new TOnCustomMaskEdit(this);
            edits[i]->setObjectName(names[i]);
            // Tops run 10, 42, 74, 106, 138, so the last edit ends at 164 and the strip from y =
            // 200 down stays free for the controls some tests add.
            edits[i]->setGeometry(10, 10 + i * 32, 330, 26);
        }
        // The ampersand makes Alt+N the accelerator that LabelAcceleratorFocusesTheEdit presses.
        name()->EditLabel().SetCaption("&Name");
        digits()->SetValidChars("0123456789");
        digits()->EditLabel().SetCaption("Digits");
        password()->EditLabel().SetCaption("Password");
        password()->SetUseCustomPassword(true);
        search()->EditLabel().SetWidth(0);
        search()->SetEmptyText("Search people");
        phone()->EditLabel().SetCaption("Phone");
        // Three fields split by semicolons: the positions, 1 to keep the hyphen in Text(), and the
        // character shown at an unfilled position.
        phone()->SetEditMask("000-0000;1;_");
        // Four links join five edits. The phone edit gets no FocusNextEdit, which the Enter test
        // needs for its last step.
        for (int i = 0; i + 1 < 5; ++i) {
            edits[i]->FocusNextEdit = edits[i + 1];
            edits[i + 1]->FocusPrevEdit = edits[i];
        }
    }
    TOnCustomMaskEdit* name() { return edits[0]; }
    TOnCustomMaskEdit* digits() { return edits[1]; }
    TOnCustomMaskEdit* password() { return edits[2]; }
    TOnCustomMaskEdit* search() { return edits[3]; }
    TOnCustomMaskEdit* phone() { return edits[4]; }
    TOnCustomMaskEdit* edits[5];
    QList<int> keys_reached;  // keys the edits left to the window

protected:
    void keyPressEvent(QKeyEvent* e) override {
        // QTest sends a press of the modifier itself before a key with modifiers. Shift, Control
        // and Meta fall in this range and are skipped, so Ctrl+Enter adds one entry, Key_Return.
        // The base handler is not called, so a recorded key goes no further from here.
        if (e->key() < Qt::Key_Shift || e->key() > Qt::Key_Meta) keys_reached << e->key();
    }
};

// Every test gets a new form and an empty list of boxes.
class EditFormTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Set before the form exists, so a message raised while it is built or shown is recorded
        // too. The lambda holds this, which is why TearDown has to take it out again.
        set_form_message_box([this](QWidget* owner, TNY_form_box_kind, const QString& text) {
            boxes.push_back({owner, text});
        });
        form = new EditForm;
        form->show();
        form->activateWindow();
        // The window must be active, not merely visible, or QApplication::focusWidget() would not
        // report its edits. A failed ASSERT here skips the test body, but TearDown still runs.
        ASSERT_TRUE(QTest::qWaitForWindowActive(form));
    }
    void TearDown() override {
        // The form goes first, while the hook is still in place, so a message raised during its
        // destruction still lands in boxes.
        delete form;
        set_form_message_box({});
    }
    // Focus goes to the inner line edit as if by Tab. With that reason a plain QLineEdit selects
    // all its text, so a test that wants to append presses End first.
    void focus(TOnCustomEdit* e) {
        e->NativeEdit()->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
    }
    static QWidget* focused() { return QApplication::focusWidget(); }
    // Keys go to whatever has the focus at that moment, so after Enter or Tab the next call types
    // into the new edit.
    static void type(const QString& text) { QTest::keyClicks(focused(), text); }
    static void key(int k, Qt::KeyboardModifiers m = Qt::NoModifier) {
        QTest::keyClick(focused(), Qt::Key(k), m);
    }
    // An input-method event carries finished text in the commit string and unfinished text in the
    // preedit. It does not pass through the key handlers, so the edits have to apply their rules
    // to it separately.
    static void commit(TOnCustomEdit* e, const QString& text, const QString& preedit = {}) {
        QInputMethodEvent ev(preedit, {});
        ev.setCommitString(text);
        QApplication::sendEvent(e->NativeEdit(), &ev);
    }
    // The widget holding the focus once queued focus moves have run.
    static QWidget* settle() {
        // Several rounds, because an event handled in one may queue another, as when a refused
        // value sends the focus back.
        for (int i = 0; i < 5; ++i) QApplication::processEvents();
        return focused();
    }
    EditForm* form = nullptr;
    std::vector<Box> boxes;
};

// Pixels of the painted text area right of x whose grey level lies in [low, high].
int pixels_in(QWidget* w, int x0, int low, int high) {
    const QImage img = w->grab().toImage();
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = x0; x < img.width(); ++x) {
            const int g = qGray(img.pixel(x, y));
            n += g >= low && g <= high;
        }
    return n;
}

}  // namespace

TEST_F(EditFormTest, EnterChainsShiftEnterGoesBackCtrlEnterAndTheLastLeaveTheKey) {
    focus(form->name());
    type("Kim");
    key(Qt::Key_Return);
    EXPECT_EQ(focused(), form->digits()->NativeEdit());
    key(Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(focused(), form->name()->NativeEdit());
    key(Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(focused(), form->name()->NativeEdit());
    // Return was pressed three times but is listed once: the two presses that moved the focus were
    // consumed by the edits.
    EXPECT_EQ(form->keys_reached, QList<int>{Qt::Key_Return});  // Ctrl+Enter goes to the form
    focus(form->phone());
    key(Qt::Key_Return);  // no target: the form has it
    EXPECT_EQ(focused(), form->phone()->NativeEdit());
    EXPECT_EQ(form->keys_reached.size(), 2);
    // None of the Enter presses changed the text.
    EXPECT_EQ(form->name()->Text(), "Kim");
}

TEST_F(EditFormTest, EscRestoresTheTextAndModifiedFlagOfFocusIn) {
    form->name()->SetText("Lee");
    // Leaves the name edit so that the next line is a real focus-in, taking "Lee" as the value to
    // go back to.
    focus(form->digits());
    focus(form->name());
    // Drops the selection made on focus-in, so "son" is appended to "Lee" instead of replacing it.
    key(Qt::Key_End);
    type("son");
    EXPECT_TRUE(form->name()->Modified());
    key(Qt::Key_Escape);
    EXPECT_EQ(form->name()->Text(), "Lee");
    EXPECT_FALSE(form->name()->Modified());
    EXPECT_EQ(form->keys_reached, QList<int>{Qt::Key_Escape});  // the form's cancel key
}

TEST_F(EditFormTest, DigitsOnlyDropLettersTypedOrCommittedButNotPasted) {
    focus(form->digits());
    // The letter is dropped and typing goes on behind it: 1, 2, then 3 give "123".
    type("12a3");
    EXPECT_EQ(form->digits()->Text(), "123");
    key(Qt::Key_Backspace);
    EXPECT_EQ(form->digits()->Text(), "12");
    key(Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(form->digits()->SelText(), "12");
    key(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), "12");
    // Ctrl+A left "12" selected. Without End the paste would replace it and the result would be
    // "x9", not "12x9".
    key(Qt::Key_End);
    QApplication::clipboard()->setText("x9");
    key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(form->digits()->Text(), "12x9");
    // Hangul and Latin letters committed by an input method are dropped like typed ones; a
    // composition is shown without being checked.
    commit(form->digits(), QStringLiteral("가4b5"));
    // From the committed text only 4 and 5 pass, and they go in at the caret behind "12x9".
    EXPECT_EQ(form->digits()->Text(), "12x945");
    // An empty commit with a preedit is a composition in progress, and Text() does not include it.
    // The next commit delivers the finished syllable, which is then dropped.
    commit(form->digits(), {}, QStringLiteral("ㅎ"));
    EXPECT_EQ(form->digits()->Text(), "12x945");
    commit(form->digits(), QStringLiteral("하"));
    EXPECT_EQ(form->digits()->Text(), "12x945");
    // Dropping characters is silent, unlike refusing a value on leaving the edit.
    EXPECT_TRUE(boxes.empty());
}

TEST_F(EditFormTest, CommitsKeepReadOnlyAndTheLengthLimit) {
    // A negative limit is stored as 0.
    form->name()->SetMaxLength(-5);
    EXPECT_EQ(form->name()->MaxLength(), 0);
    form->name()->SetMaxLength(4);
    focus(form->name());
    // A commit that is too long is cut, not refused: of six characters the first four stay.
    commit(form->name(), "abcdef");
    EXPECT_EQ(form->name()->Text(), "abcd");
    form->name()->SetReadOnly(true);
    form->name()->SetEditingText("zz");  // refused, yet marked modified
    EXPECT_EQ(form->name()->Text(), "abcd");
    EXPECT_TRUE(form->name()->Modified());
    form->name()->SetModifiedFlag(false);
    commit(form->name(), "q");
    type("q");
    EXPECT_EQ(form->name()->Text(), "abcd");
}

TEST_F(EditFormTest, RefusedValueIsAnsweredKeptAndTheFocusTakenBack) {
    // The handler gets the value and a flag by reference. Clearing the flag refuses the value.
    form->name()->OnValidate = [](TOnInplaceEdit*, QString&, bool& accept) { accept = false; };
    focus(form->name());
    type("x");
    key(Qt::Key_Tab);
    // Tab may first move the focus on, so the check waits until queued events have brought it
    // back.
    EXPECT_EQ(settle(), form->name()->NativeEdit());
    // Exactly one box: taking the focus back must not validate and report a second time. ASSERT
    // also guards the index below.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "The input value is the invalid value.");
    EXPECT_EQ(boxes[0].owner, form->name());
    // Refusing does not revert the edit: the text and its modified flag stay for the user to
    // correct.
    EXPECT_EQ(form->name()->Text(), "x");
    EXPECT_TRUE(form->name()->Modified());
}

TEST_F(EditFormTest, PasswordPaintsTheCustomMaskAndNeverCutsOrCopies) {
    EXPECT_EQ(form->password()->PasswordChar(), QChar(0x26AB));
    focus(form->password());
    type("secret");
    key(Qt::Key_A, Qt::ControlModifier);
    // A marker value. Any copy or cut that got through would overwrite it.
    QApplication::clipboard()->setText("before");
    key(Qt::Key_C, Qt::ControlModifier);
    key(Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), "before");
    EXPECT_EQ(form->password()->Text(), "secret");
    // A menu request as the keyboard makes it, sent to the inner line edit, which is the widget
    // that would receive it.
    QContextMenuEvent menu(QContextMenuEvent::Keyboard, {2, 2}, form->mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(form->password()->NativeEdit(), &menu);
    QMenu* m = form->password()->EditPopupMenu();
    // The menu is already open when sendEvent returns, so showing it must not block in a loop of
    // its own.
    ASSERT_TRUE(m->isVisible());
    QStringList enabled;
    // Items are told apart by the number in their data, not by their captions. The text was
    // selected with Ctrl+A above, so cut and copy are missing because of the password and not for
    // want of a selection.
    for (QAction* a : m->actions())
        if (!a->isSeparator() && a->isEnabled()) enabled << QString::number(a->data().toInt());
    EXPECT_EQ(enabled, (QStringList{"-1", "-4", "-5", "-6"}));  // no cut, no copy
    m->hide();
}

TEST_F(EditFormTest, PlaceholderShowsGreyUntilTheFirstCharacter) {
    QLineEdit* area = form->search()->NativeEdit();
    // Right of the caret and of one typed letter, only the placeholder paints: in grey, never
    // in the black of the text.
    EXPECT_GT(pixels_in(area, 20, 130, 230), 20);
    EXPECT_EQ(pixels_in(area, 20, 0, 100), 0);
    // Gaining the focus alone must not remove the placeholder.
    focus(form->search());
    EXPECT_GT(pixels_in(area, 20, 130, 230), 20);
    type("p");
    // The range reaches up to 250, so even faint remains of the placeholder would be counted.
    EXPECT_EQ(pixels_in(area, 20, 0, 250), 0);
    // Counting from column 0 takes in the typed letter, which shows that the text itself is
    // painted dark.
    EXPECT_GT(pixels_in(area, 0, 0, 100), 0);
}

// A hint longer than the edit shows as its first letters and an ellipsis: it paints as the
// first of its prefixes with an ellipsis that paints the same, and that prefix alone does not
// (a hint cut at the edge paints as any prefix long enough to reach the edge).
TEST_F(EditFormTest, ALongPlaceholderEndsInAnEllipsis) {
    TOnCustomMaskEdit* edit = form->search();
    // Narrow enough that the hint cannot fit, while the other edits stay 330 wide.
    edit->setGeometry(edit->x(), edit->y(), 140, edit->height());
    const QString hint = "Search by name, department or phone number";
    QLineEdit* area = edit->NativeEdit();
    // Sets the placeholder and returns a picture of the text area, so two hints can be compared by
    // what they paint.
    const auto painted = [&](const QString& text) {
        edit->SetEmptyText(text);
        return area->grab().toImage();
    };
    const QImage whole = painted(hint);
    // Zero means no match yet and also ends the search at the first hit. Lengths run from 1 to one
    // less than the whole hint, so the full text is not tried.
    qsizetype first = 0;
    for (qsizetype n = 1; n < hint.size() && !first; ++n)
        if (painted(hint.left(n) + QChar(0x2026)) == whole) first = n;
    ASSERT_GT(first, 0);
    // If the bare prefix painted the same picture, the match would prove nothing about an ellipsis
    // being visible.
    EXPECT_NE(painted(hint.left(first)), whole) << qPrintable(hint.left(first));
}

TEST_F(EditFormTest, MaskTakesDigitsAcrossTheHyphenAndReadsByTheSaveFlag) {
    TOnCustomMaskEdit* phone = form->phone();
    // EditText() is what the edit shows, blanks and literals included. Text() is the value read
    // through the mask.
    EXPECT_EQ(phone->EditText(), "___-____");
    focus(phone);
    // No hyphen is typed: after 123 the caret passes over it, and 4 lands behind it.
    type("1234567");
    EXPECT_EQ(phone->EditText(), "123-4567");
    EXPECT_EQ(phone->Text(), "123-4567");
    // The new mask keeps the entered digits, but its second field is 0, so Text() leaves the
    // hyphen out.
    phone->SetEditMask("000-0000;0");
    EXPECT_EQ(phone->Text(), "1234567");

    // The > turns letters into capitals and L takes a letter. Without further fields the mask
    // saves its literals and shows underscores.
    phone->SetEditMask(">LL-L");
    // Removes the digits entered under the old mask, so typing starts from an empty edit.
    phone->Clear();
    focus(phone);
    type("ab-c");
    EXPECT_EQ(phone->EditText(), "AB-C");
    // Backspace blanks the position instead of shortening the text, which keeps the length of the
    // mask.
    key(Qt::Key_Backspace);
    EXPECT_EQ(phone->EditText(), "AB-_");
}

TEST_F(EditFormTest, HyphenOnTheFirstDigitJumpsBehindIt) {
    focus(form->phone());
    // The hyphen fits no digit position, so the caret goes behind the literal, to index 4, and 5
    // lands there. The three positions passed over stay blank.
    type("-5");
    EXPECT_EQ(form->phone()->EditText(), "___-5___");
    commit(form->phone(), "67");  // a commit fills positions as typed keys do
    EXPECT_EQ(form->phone()->EditText(), "___-567_");
}

TEST_F(EditFormTest, IncompleteMaskIsReportedKeepsTheFocusAndEscRestores) {
    form->phone()->SetText("555-1234");
    focus(form->phone());
    // The two digits start the number afresh and leave position 2 blank. Had they only overwritten
    // the first two, the text would be the complete 125-1234 and Tab would pass.
    type("12");
    key(Qt::Key_Tab);
    EXPECT_EQ(settle(), form->phone()->NativeEdit());
    ASSERT_EQ(boxes.size(), 1u);
    // Only the start of the message is compared. It names the mask in brackets.
    EXPECT_TRUE(boxes[0].text.startsWith(
        "[000-0000;1;_] The input value is the invalide format.\r\rif you want to return"));
    EXPECT_EQ(form->phone()->SelStart(), 2);  // the caret on the failing position
    // Esc goes back to the value from before the typing: the failed attempt to leave did not make
    // the incomplete text the new value to restore.
    key(Qt::Key_Escape);
    EXPECT_EQ(form->phone()->Text(), "555-1234");
    EXPECT_TRUE(form->keys_reached.isEmpty());  // a modified masked edit keeps Esc
    // The restored number is complete, so the same key now leaves the edit, and the count of boxes
    // stays at 1.
    key(Qt::Key_Tab);
    EXPECT_NE(settle(), form->phone()->NativeEdit());
    EXPECT_EQ(boxes.size(), 1u);
}

TEST_F(EditFormTest, PasteIntoTheMaskFillsPositionsAndBlanksInvalidOnes) {
    focus(form->phone());
    // The a does not fit position 2 and leaves it blank, the hyphen meets the literal, and 4 and 5
    // follow. The two positions left over stay blank.
    QApplication::clipboard()->setText("12a-45");
    key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(form->phone()->EditText(), "12_-45__");
    EXPECT_TRUE(form->phone()->Modified());

    // Without a mask the edit is the standard one.
    form->phone()->SetEditMask({});
    form->phone()->SetText("");
    focus(form->phone());
    type("ab-c");
    EXPECT_EQ(form->phone()->Text(), "ab-c");
    int pasted = 0;
    form->phone()->OnPaste = [&] { ++pasted; };
    // The flag swallows one paste and clears itself. The first Ctrl+V changes nothing and does not
    // call OnPaste; the second pastes the clipboard text unfiltered.
    form->phone()->SkipNextPaste = true;
    key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(form->phone()->Text(), "ab-c");
    key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(form->phone()->Text(), "ab-c12a-45");
    EXPECT_EQ(pasted, 1);
}

TEST_F(EditFormTest, MenuCaptionsFromTheDictionaryAndOwnerItemsLoadSaveAndToggle) {
    form->PL_assign_dictionary();
    QMenu* m = form->name()->EditPopupMenu();
    // Compared with the dictionary itself, so the test does not depend on the wording. The last
    // item is checked before the test adds its own, which would take its place.
    EXPECT_EQ(m->actions()[0]->text(), dictionary_text(20006));
    EXPECT_EQ(m->actions().last()->text(), dictionary_text(20003));

    QTemporaryDir dir;
    const QString in = dir.filePath("in.txt"), out = dir.filePath("out.txt");
    QFile f(in);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Loading turns each CR LF into one line feed and drops the final break, so the edit gets
    // "first\nsecond".
    f.write("first\r\nsecond\r\n");
    f.close();
    // Types the path into the next file dialog once it runs, as a person does: into its name box
    // (selectFile leaves a focused name box as it is).
    auto choose = [](const QString& path) {
        auto* poll = new QTimer;
        QObject::connect(poll, &QTimer::timeout, [poll, path] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            auto* name = dialog ? dialog->findChild<QLineEdit*>("fileNameEdit") : nullptr;
            // Until the dialog is up and visible, the timer simply tries again 10 ms later.
            if (!name || !dialog->isVisible()) return;
            // Stopped before accepting, so it cannot fire again while the dialog closes. The timer
            // is deleted later because its own slot is still running.
            poll->stop();
            poll->deleteLater();
            name->setText(path);
            // Called by name through the meta-object, since accept() is protected in QFileDialog.
            QMetaObject::invokeMethod(dialog, "accept");
        });
        poll->start(10);
    };
    QAction* load = m->addAction("Load");
    // The menu acts on the number in the data, so an item added by the owner gets built-in
    // behaviour from its id.
    load->setData(int(emt_load_file));
    QAction* save = m->addAction("Save");
    save->setData(int(emt_save_file));
    QAction* lock = m->addAction("Lock");
    lock->setData(int(emt_toggle_read_only));
    choose(in);
    load->trigger();
    EXPECT_EQ(form->name()->Text(), "first\nsecond");
    // The form must be usable again once the dialog has closed.
    EXPECT_TRUE(form->isEnabled());
    form->name()->SetText("saved text");
    choose(out);
    save->trigger();
    QFile written(out);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    // Saving ends the text with a line break, the counterpart of the one dropped on loading.
    EXPECT_EQ(written.readAll(), "saved text\n");
    lock->trigger();
    EXPECT_TRUE(form->name()->ReadOnly());
    EXPECT_TRUE(boxes.empty());
}

TEST_F(EditFormTest, AMenuOfAParentWinsOverTheBuiltInOne) {
    auto* panel = new QWidget(form);
    panel->setGeometry(0, 200, 360, 30);
    auto* edit = new TOnEdit(panel);
    edit->setGeometry(5, 2, 200, 26);
    panel->show();
    int asked = 0;
    // With this policy Qt emits the signal instead of opening a menu, which marks the panel as
    // having its own.
    panel->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(panel, &QWidget::customContextMenuRequested, [&] { ++asked; });
    QContextMenuEvent e(QContextMenuEvent::Mouse, {5, 5},
                        edit->NativeEdit()->mapToGlobal(QPoint(5, 5)));
    // Sent to the line edit inside the edit, so the request has to travel up past the edit to
    // reach the panel.
    QApplication::sendEvent(edit->NativeEdit(), &e);
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(edit->EditPopupMenu()->isVisible());
}

TEST_F(EditFormTest, LabelAcceleratorFocusesTheEdit) {
    focus(form->phone());
    // The key is sent to the form while the phone edit has the focus, so the move can come only
    // from the accelerator.
    QTest::keyClick(form, Qt::Key_N, Qt::AltModifier);
    EXPECT_EQ(focused(), form->name()->NativeEdit());
}

TEST_F(EditFormTest, EdgesClipTheControlAndKillColourRepaintsAtOnce) {
    TOnCustomEdit* e = form->name();
    const QRegion whole(0, 0, e->width(), e->height());
    EXPECT_EQ(e->mask(), whole);  // a single frame on all four sides
    e->EditStyle().SetEdges(edit_dgLeft | edit_dgRight);
    // Without the top and bottom edges the mask loses one row at each end: it starts at y = 1 and
    // is two rows shorter.
    EXPECT_EQ(e->mask(), QRegion(0, 1, e->width(), e->height() - 2));
    e->EditStyle().SetEdges(kAllEdges);
    e->EditStyle().SetBorderHotStyle(edit_bs3D);  // the edit has the focus
    e->EditStyle().SetBorderStyle(edit_bs3D);
    // For QWidget::mask() an empty region means that no mask is set, so the control is not
    // clipped.
    EXPECT_TRUE(e->mask().isEmpty());

    e->EditStyle().SetKillColor(clRed);
    EXPECT_EQ(e->Color(), clRed);
    const QImage img = e->NativeEdit()->grab().toImage();
    // Sampled near the right border at mid-height; the edit holds no text that could cover the
    // spot.
    EXPECT_EQ(img.pixelColor(img.width() - 2, img.height() / 2), QColor(Qt::red));
}

TEST_F(EditFormTest, ColoursAndFrameFollowFocusHoverAndEnabledState) {
    TOnCustomEdit* d = form->digits();
    d->EditStyle().SetFocusColor(clYellow);
    d->EditStyle().SetKillColor(clWhite);
    d->EditStyle().SetBorderHotColor(clRed);
    // back reads the fill of the inner line edit, and frame reads column 0 of the outer control,
    // so the two are checked separately.
    auto back = [d] {
        const QImage img = d->NativeEdit()->grab().toImage();
        return img.pixelColor(img.width() - 2, img.height() / 2);
    };
    auto frame = [d] { return d->grab().toImage().pixelColor(0, d->height() / 2); };
    EXPECT_EQ(back(), QColor(Qt::white));
    EXPECT_EQ(frame(), QColor(192, 192, 192));
    // A made-up enter event, sent to the control itself, so the real mouse position does not
    // matter.
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(d, &enter);
    EXPECT_EQ(frame(), QColor(Qt::red));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(d, &leave);
    EXPECT_EQ(frame(), QColor(192, 192, 192));
    focus(d);
    EXPECT_EQ(back(), QColor(Qt::yellow));
    // Focus turns the frame to the hot colour just as hovering does, here with no enter event.
    EXPECT_EQ(frame(), QColor(Qt::red));
    d->setEnabled(false);
    // The disabled grey wins over both the focus colour and the kill colour.
    EXPECT_EQ(back(), QColor(128, 128, 128));
}

TEST_F(EditFormTest, UseParentColorRecoloursAPanelParent) {
    auto* panel = new ColourPanel(form);
    panel->setGeometry(0, 200, 360, 30);
    auto* edit = new TOnEdit(panel);
    edit->UseParentColor = true;
    edit->EditStyle().SetFocusColor(clYellow);
    edit->EditStyle().SetKillColor(clAqua);
    int entered = 0;
    edit->OnEnter = [&] { ++entered; };
    panel->show();
    focus(edit);
    // The focus colour is written to all three properties of the panel and to the label of the
    // edit.
    EXPECT_EQ(panel->begin, clYellow);
    EXPECT_EQ(panel->end, clYellow);
    EXPECT_EQ(panel->color, clYellow);
    EXPECT_EQ(edit->EditLabel().Color(), clYellow);
    EXPECT_EQ(entered, 2);  // the enter notification runs once more
    // Losing the focus puts the kill colour into the panel.
    focus(form->name());
    EXPECT_EQ(panel->begin, clAqua);
    // A parent that publishes no colours is left alone.
    auto* plain = new TOnEdit(form);
    plain->UseParentColor = true;
    plain->show();
    focus(plain);
    // setProperty with an undeclared name would create a dynamic property, so an invalid QVariant
    // shows that nothing was written to the form.
    EXPECT_EQ(form->property("BeginColor"), QVariant());
}

TEST_F(EditFormTest, PopupShowsWithoutActivationAndGivesTheFocusBack) {
    // Counts the closed notice and passes every event on, so the edit still behaves as usual.
    struct Owner : TOnEdit {
        using TOnEdit::TOnEdit;
        int closed = 0;
        bool event(QEvent* e) override {
            if (e->type() == TOnPopupClosedEvent::type()) ++closed;
            return TOnEdit::event(e);
        }
    };
    auto* owner = new Owner(form);
    owner->setGeometry(10, 200, 200, 24);
    owner->show();
    // Lives on the stack, so it is gone before TearDown deletes the form and the owner it points
    // to.
    TOnInplacePopupControl popup;
    popup.OwnerControl = owner;
    popup.SetPopupBorderStyle(edit_pbSingle);
    popup.setGeometry(100, 100, 150, 80);
    focus(form->name());
    popup.ShowPopup();
    EXPECT_TRUE(popup.isVisible());
    EXPECT_TRUE(popup.windowFlags() & Qt::WindowStaysOnTopHint);
    // The popup is visible, yet the form stays the active window.
    EXPECT_EQ(QApplication::activeWindow(), form);
    EXPECT_EQ(popup.contentsMargins().left(), 1);
    popup.HidePopup(false);
    EXPECT_FALSE(popup.isVisible());
    settle();
    // The focus goes to the owner, not back to the name edit that had it before. The form's own
    // focusWidget() is asked, which does not depend on the window being active.
    EXPECT_EQ(form->focusWidget(), owner->NativeEdit());
    EXPECT_EQ(owner->closed, 1);
}

TEST_F(EditFormTest, ScreenshotOfTheFiveEdits) {
    form->name()->SetText("김민수");
    form->digits()->SetText("01012345678");
    form->password()->SetText("secret");
    form->phone()->SetText("555-1234");
    form->password()->setEnabled(false);
    focus(form->name());
    // save() does not create directories, so the folder is made first. The check is that the
    // picture could be written; its content is not compared.
    QDir().mkpath(NY_SCREENS_DIR);
    EXPECT_TRUE(form->grab().save(NY_SCREENS_DIR "/forms_edit_family.png"));
}

#include "edit_form_test.moc"
