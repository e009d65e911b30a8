// The mask edit: the raw edit text, the caret over input positions, typing, deleting,
// pasting and validation by the mask.
#include "edits/on_custom_mask_edit.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QTimer>

#include "edits/edit_mask.h"
#include "forms/form_message_box.h"

// Typing, deleting and pasting all end in replace_edit_text, which overwrites as many characters
// as it inserts and so keeps the text in step with the mask. Each of them reads its range with
// GetSelRange and afterwards puts the caret back with SetCaret. Validation runs on Enter through
// KeyDown and, when it fails, leaves two marks: StopKeyDown for the key being handled and
// FReentering for the next DoEnter.
TOnCustomMaskEdit::TOnCustomMaskEdit(QWidget* parent) : TOnCustomEdit(parent) {}

// ---- mask and text -----------------------------------------------------------------------------

void TOnCustomMaskEdit::DoSetEditMask(const QString& value) {
    if (value == FEditMask) return;
    // Read before the text is replaced, which moves the caret.
    const int start = SelStart();
    QString current = EditText();
    // Runs while FEditMask and FMaskBlank still describe the old text. With a literal at position
    // 2 and the blank "_", "12-3_" gives "123", which is then laid out by the new mask.
    if (IsMasked()) {  // the value without literals and blanks
        QString plain;
        for (int i = 0; i < current.size(); ++i)
            if (!mask_is_literal_at(FEditMask, i) && current[i] != FMaskBlank) plain += current[i];
        current = plain;
    }
    // From here on IsMasked answers for the new mask, so the blank, the length and the layout
    // below belong together and must follow this line.
    FEditMask = value;
    FMaxChars = mask_edit_length(value);
    FMaskSave = mask_save_literals(value);
    FMaskBlank = mask_blank_char(value);
    set_native_text(IsMasked() ? mask_format_text(value, current, FMaskBlank) : current);
    // An empty mask passes 0 and so drops the length the old mask had set.
    DoSetMaxLength(IsMasked() ? FMaxChars : 0);
    if (IsFocused()) SetCaret(start);
}

QString TOnCustomMaskEdit::Text() const {
    return IsMasked() ? mask_text_value(FEditMask, EditText()) : TOnCustomEdit::Text();
}

// Lays the value out by the mask and sets it only if the edit text changes. It calls the standard
// edit's version with the finished text, since calling itself would lay it out again.
void TOnCustomMaskEdit::SetText(const QString& text) {
    if (!IsMasked()) return TOnCustomEdit::SetText(text);
    const QString edit_text = mask_edit_text(FEditMask, text);
    if (edit_text != EditText()) TOnCustomEdit::SetText(edit_text);
    // A text set by code starts the caret again at the first input position.
    if (IsFocused()) SetCaret(next_input(0));
}

QString TOnCustomMaskEdit::GetBlankText() const {
    return mask_format_text(FEditMask, QString(), FMaskBlank);
}

// With a mask and nothing typed the answer is empty rather than a row of blanks and literals:
// "__-__" gives "". IgnoreMaskBlank asks for the raw text instead.
QString TOnCustomMaskEdit::GetEditingText() const {
    if (IgnoreMaskBlank) return EditText();
    if (IsMasked()) return EditText() == GetBlankText() ? QString() : Text();
    return Text();
}

// While a mask is set its length wins over the value passed in, because a shorter limit would cut
// off positions.
void TOnCustomMaskEdit::DoSetMaxLength(int value) {
    TOnCustomEdit::DoSetMaxLength(IsMasked() ? FMaxChars : value);
}

void TOnCustomMaskEdit::NativeTextChanged() {
    // Undo or a middle-button paste can leave a text of another length: lay it out again.
    if (IsMasked() && !FCreating && EditText().size() != FMaxChars) {
        SetText(Text());
        SetModified(true);
        return;
    }
    TOnCustomEdit::NativeTextChanged();
}

// ---- caret and positions
// -------------------------------------------------------------------------

void TOnCustomMaskEdit::GetSelRange(int& start, int& stop) const {
    // The range is half open. The caret over position 3 reads as 3 and 4, so callers take a length
    // of more than 1 as a real selection.
    start = SelStart();
    stop = start + SelLength();
}

// The position itself counts if it takes input. With five positions and a literal at 2, 2 gives 3;
// when no input position follows, the answer is FMaxChars, 5 here.
int TOnCustomMaskEdit::next_input(int position) const {
    int p = qMax(0, position);
    while (p < FMaxChars && mask_is_literal_at(FEditMask, p)) ++p;
    return qMin(p, FMaxChars);
}

// The counterpart to the left, again starting with the position itself: with a literal at 2, 2
// gives 1. It answers -1 when there is none, which callers must test.
int TOnCustomMaskEdit::prev_input(int position) const {
    int p = qMin(position, FMaxChars - 1);
    while (p >= 0 && mask_is_literal_at(FEditMask, p)) --p;
    return p;
}

// Negative positions count as 0. Behind the last position there is no character to select, so a
// plain cursor stands there. FCaretPos is kept because the arrow keys need to know which end of a
// selection is the active one.
void TOnCustomMaskEdit::SetCaret(int position) {
    const int p = qMax(0, position);
    if (p < FMaxChars)
        NativeEdit()->setSelection(p + 1, -1);  // backwards: the caret stands at its left
    else
        NativeEdit()->setCursorPosition(FMaxChars);
    FCaretPos = p;
}

void TOnCustomMaskEdit::FixCaret() {
    // The caret is itself a selection, so once it is in place further calls change nothing, and a
    // range the user has selected survives.
    if (!IsMasked() || NativeEdit()->hasSelectedText()) return;
    SetCaret(next_input(NativeEdit()->cursorPosition()));
}

// Selecting as many characters as are inserted makes this an overwrite, so the text keeps its
// length. An empty string returns early; selecting nothing would remove the caret's selection.
void TOnCustomMaskEdit::replace_edit_text(int start, const QString& chars) {
    if (chars.isEmpty()) return;
    QLineEdit* edit = NativeEdit();
    edit->setSelection(start, int(chars.size()));
    edit->insert(chars);  // undoable, and marks the edit modified
}

// Literals are written back in their places so that one insertion covers the whole range: [1, 4)
// of "12-34" becomes "1_-_4". Positions past the mask are left out, and an empty range does
// nothing.
void TOnCustomMaskEdit::blank_range(int start, int stop) {
    QString chars;
    for (int p = start; p < stop && p < FMaxChars; ++p) {
        const QChar lit = mask_literal_at(FEditMask, p);
        chars += lit.isNull() ? FMaskBlank : lit;
    }
    replace_edit_text(start, chars);
}

// ---- keys
// ----------------------------------------------------------------------------------------

void TOnCustomMaskEdit::KeyDown(int& key, Qt::KeyboardModifiers shift) {
    if (key == Qt::Key_Escape) Reset();
    StopKeyDown = false;
    if (key == Qt::Key_Insert && (shift & Qt::ShiftModifier)) {
        // Pasting waits until this key has been handled; key 0 tells the callers that it is used
        // up.
        QTimer::singleShot(0, this, [this] { PasteFromClipboard(); });
        key = 0;
        return;
    }
    // The standard edit goes first. It may use the key up or run a validation that fails and sets
    // StopKeyDown, and in both cases the mask must not act on the key as well.
    TOnCustomEdit::KeyDown(key, shift);
    if (!IsMasked() || key == 0 || (shift & Qt::AltModifier) || StopKeyDown) return;
    const bool with_shift = shift & Qt::ShiftModifier, with_ctrl = shift & Qt::ControlModifier;
    int s, e;
    GetSelRange(s, e);
    switch (key) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            ValidateEdit();
            break;
        case Qt::Key_Left:
        case Qt::Key_Right:
            if (with_shift) return;  // the line edit grows the selection
            if (with_ctrl) {
                // The line edit has yet to move its cursor by a word, so the step onto an input
                // position comes afterwards.
                QTimer::singleShot(0, this, [this] { FixCaret(); });
                return;
            }
            // A longer selection collapses to its active end: for [1, 4) that is 3 with the caret
            // at 4, or 1 with the caret at 1. Otherwise the caret steps over literals: with one at
            // 2, Right goes from 1 to 3 and Left from 3 to 1, staying put when no input position
            // is left.
            if (e - s >= 2)
                SetCaret(FCaretPos == e ? e - 1 : FCaretPos);
            else if (key == Qt::Key_Left)
                SetCaret(prev_input(s - 1) < 0 ? s : prev_input(s - 1));
            else
                SetCaret(next_input(s + 1));
            key = 0;
            break;
        case Qt::Key_Up:
        case Qt::Key_Down:
            key = 0;
            break;
        case Qt::Key_Home:
        case Qt::Key_End:
            if (with_shift) return;  // the line edit selects to there
            SetCaret(key == Qt::Key_Home ? next_input(0) : FMaxChars);
            key = 0;
            break;
        case Qt::Key_Delete:
        case Qt::Key_Backspace: {
            if (key == Qt::Key_Delete && (with_shift || with_ctrl)) return;
            // The key is used up even when the edit may not change; otherwise the line edit would
            // still get it.
            if (!EditCanModify()) {
                key = 0;
                return;
            }
            // With just the caret, Backspace blanks the input position before it: from 3, with a
            // literal at 2, that is position 1. At the first input position nothing happens.
            if (key == Qt::Key_Backspace && e - s <= 1) {
                const int p = prev_input(s - 1);
                key = 0;
                if (p < 0) return;
                s = p;
                e = p + 1;
            } else if (e == s) {
                e = s + 1;
            }
            // Decided before the blanking, which changes the selection. After a single character
            // the caret stays where it was blanked; after a range it goes to the first input
            // position.
            const bool single = e - s <= 1;
            blank_range(s, e);
            SetCaret(single ? s : next_input(s));
            key = 0;
            break;
        }
        default:
            FixCaret();
            break;
    }
}

// Puts one typed character into the mask. Clearing ch keeps the line edit from inserting it a
// second time.
void TOnCustomMaskEdit::KeyPress(QChar& ch) {
    if (!IsMasked() || !EditCanModify()) return TOnCustomEdit::KeyPress(ch);
    int s, e;
    GetSelRange(s, e);
    // The range is blanked first, so the character lands in its first input position.
    if (e - s > 1) blank_range(s, e);
    const int p = next_input(s);
    QChar c = ch;
    ch = QChar();
    if (p >= FMaxChars) {
        QApplication::beep();
        return;
    }
    if (mask_accepts_char(FEditMask, p, c)) {
        replace_edit_text(p, QString(c));
        SetCaret(next_input(p + 1));
        return;
    }
    // The literal that follows: typing it jumps behind it.
    int q = p + 1;
    while (q < FMaxChars && !mask_is_literal_at(FEditMask, q)) ++q;
    if (q < FMaxChars && c == mask_literal_at(FEditMask, q))
        SetCaret(next_input(q + 1));
    else
        QApplication::beep();
}

// ---- clipboard
// -------------------------------------------------------------------------------------

void TOnCustomMaskEdit::Clear() {
    // Goes through SetText, so a masked edit gets its blanks and literals back instead of an empty
    // text.
    SetText(QString());
}

void TOnCustomMaskEdit::ClearSelection() {
    if (!IsMasked()) return TOnCustomEdit::ClearSelection();
    if (!EditCanModify()) return;
    int s, e;
    GetSelRange(s, e);
    // The caret is a one-character selection, so with no longer range selected this blanks the
    // character under it.
    blank_range(s, e);
    SetModified(true);
    SetCaret(next_input(s));
}

void TOnCustomMaskEdit::CutToClipboard() {
    if (!IsMasked()) return TOnCustomEdit::CutToClipboard();
    // Copying has to come first, as the blanking replaces the selected text.
    CopyToClipboard();
    ClearSelection();
}

void TOnCustomMaskEdit::SetSelTextBuf(const QString& text) {
    // A replacement of another length would shift the characters behind it off their mask
    // positions.
    if (IsMasked() && text.size() != SelLength()) return;
    TOnCustomEdit::SetSelTextBuf(text);
}

// Lays the pasted characters over the mask from the start of the selection. With a literal "-" at
// 2, both "12-34" and "1234" pasted at 0 give "12-34": a literal in the text is matched with its
// position, and a missing one is stepped over. Text beyond the last position is dropped.
void TOnCustomMaskEdit::DoPaste(const QString& text) {
    if (!IsMasked()) return TOnCustomEdit::DoPaste(text);
    int s, e;
    GetSelRange(s, e);
    if (e > s) blank_range(s, e);
    // Read after the blanking, so the positions the paste does not reach show blanks.
    QString et = EditText();
    int p = s;
    for (QChar c : text) {
        bool taken = false;
        while (p < FMaxChars && mask_is_literal_at(FEditMask, p)) {
            taken = c == mask_literal_at(FEditMask, p);
            ++p;
            if (taken) break;
        }
        if (taken) continue;
        if (p >= FMaxChars) break;
        QChar cc = c;
        // A character the mask refuses leaves a blank and still uses up its position, so those
        // after it keep their places.
        et[p] = mask_accepts_char(FEditMask, p, cc) ? cc : FMaskBlank;
        ++p;
    }
    replace_edit_text(0, et);
    SetModified(true);
    SetCaret(s);
}

// ---- focus and validation
// --------------------------------------------------------------------------

void TOnCustomMaskEdit::DoSetFocus() {
    TOnCustomEdit::DoSetFocus();
    FixCaret();
}

void TOnCustomMaskEdit::DoEnter() {
    // The flag holds for one entry. Coming back after a failed validation skips the standard
    // edit's own focus-in work and runs the in-place edit's alone.
    if (FReentering) {
        FReentering = false;
        TOnInplaceEdit::DoEnter();
    } else {
        TOnCustomEdit::DoEnter();
    }
    FixCaret();
}

void TOnCustomMaskEdit::NativeMouseReleased() {
    if (!IsMasked()) return;
    // After a drag the native cursor marks the selection's active end, which the arrow keys use
    // later. After a plain click the caret moves to an input position.
    if (NativeEdit()->hasSelectedText())
        FCaretPos = NativeEdit()->cursorPosition();
    else
        FixCaret();
}

bool TOnCustomMaskEdit::CheckMaskedText(const QString& text, int& position) const {
    return mask_check_text(FEditMask, text, IgnoreMaskBlank, position);
}

void TOnCustomMaskEdit::ReportMaskError() {
    // The default is stored in the field, so after the first report ValidateErrorCaption returns
    // it too.
    if (FValidateErrorCaption.isEmpty())
        FValidateErrorCaption = QStringLiteral(
            "The input value is the invalide format.\r\rif you want to return the previous "
            "value, you press a ESC key");
    show_form_message(this, fbk_warning,
                      u'[' + FEditMask + QStringLiteral("] ") + FValidateErrorCaption);
}

// Tests a text only if it has a mask and was modified. While closing, a wrong value is reset,
// since holding the focus would keep the edit from closing.
bool TOnCustomMaskEdit::ValidateEdit() {
    bool ok = true;
    int position = 0;
    if (IsMasked() && GetModified() && !CheckMaskedText(EditText(), position)) {
        if (CloseFlag) {
            Reset();
        } else {
            ok = false;
            FReentering = true;
            StopKeyDown = true;
            // Waits for the event loop, because a focus change or a key may still be under way.
            // The position is captured by value, as the local is gone by then. Focus and caret
            // come before the message, so the faulty position is already marked when it appears.
            QTimer::singleShot(0, this, [this, position] {
                if (isVisible()) setFocus(Qt::OtherFocusReason);
                SetCaret(position);
                ReportMaskError();
            });
        }
    }
    FixCaret();
    // The standard validation stands first in the expression, so it runs even when the mask test
    // has failed.
    return TOnCustomEdit::ValidateEdit() && ok;
}
