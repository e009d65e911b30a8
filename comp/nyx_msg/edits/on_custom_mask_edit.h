// The standard edit with an input mask (edit_mask.h): the edit text always has one character
// per mask position, literals at their places and the blank where nothing was typed; the
// caret is a one-character selection over the current input position; typed, pasted and
// committed characters are tested position by position; leaving with an incomplete value
// reports "[mask] " and the caption and keeps the focus, and Esc restores the value of
// focus-in. With an empty mask the edit is the standard edit unchanged. The drop-down edits
// derive from it.
//
// Threads: main thread only.
#pragma once

#include "edits/on_custom_edit.h"

class TOnCustomMaskEdit : public TOnCustomEdit {
    Q_OBJECT

public:
    explicit TOnCustomMaskEdit(QWidget* parent = nullptr);

    [[nodiscard]] const QString& EditMask() const { return FEditMask; }
    void SetEditMask(const QString& mask) { DoSetEditMask(mask); }
    // The raw text, literals and blanks included.
    [[nodiscard]] QString EditText() const { return TOnCustomEdit::Text(); }
    void SetEditText(const QString& text) { TOnCustomEdit::SetText(text); }
    [[nodiscard]] QString Text() const override;
    void SetText(const QString& text) override;
    [[nodiscard]] bool IsMasked() const { return !FEditMask.isEmpty(); }
    [[nodiscard]] int MaxChars() const { return FMaxChars; }
    bool IgnoreMaskBlank = false;  // blanks in required positions pass validation
    bool StopKeyDown = false;      // set by a failed validation for the rest of that key
    [[nodiscard]] const QString& ValidateErrorCaption() const { return FValidateErrorCaption; }
    void SetValidateErrorCaption(const QString& v) { FValidateErrorCaption = v; }
    // The edit text with every input position blank.
    [[nodiscard]] QString GetBlankText() const;
    [[nodiscard]] int GetTextLen() const { return int(Text().size()); }

    virtual void GetSelRange(int& start, int& stop) const;
    virtual void DoSetEditMask(const QString& value);
    virtual void ReportMaskError();
    [[nodiscard]] virtual bool CheckMaskedText(const QString& text, int& position) const;

    void Clear() override;
    void ClearSelection() override;
    void CutToClipboard() override;
    void SetSelTextBuf(const QString& text) override;
    [[nodiscard]] int DefaultMaxLength() const override { return IsMasked() ? FMaxChars : 0; }
    void DoSetMaxLength(int value) override;
    [[nodiscard]] QString GetEditValue() const override { return Text(); }
    [[nodiscard]] QString GetEditingText() const override;
    [[nodiscard]] bool GetDisableCloseEditor() const override {
        return DisableCloseEditor && GetModified();
    }
    bool ValidateEdit() override;

protected:
    void KeyDown(int& key, Qt::KeyboardModifiers shift) override;
    void KeyPress(QChar& ch) override;
    void DoSetFocus() override;
    void DoEnter() override;
    [[nodiscard]] bool WantsEscape() const override { return IsMasked() && GetModified(); }
    [[nodiscard]] bool ShowsPreedit() const override { return !IsMasked(); }
    void DoPaste(const QString& text) override;
    void NativeMouseReleased() override;
    void NativeTextChanged() override;

private:
    // The caret as a one-character selection over position (at the end past the last one).
    void SetCaret(int position);
    // The caret moved forward over literals to the next input position.
    void FixCaret();
    [[nodiscard]] int next_input(int position) const;
    [[nodiscard]] int prev_input(int position) const;
    // Blanks the input positions of [start, stop) in the edit text, literals kept.
    void blank_range(int start, int stop);
    void replace_edit_text(int start, const QString& chars);

    bool FMaskSave = true;
    bool FReentering = false;  // entered again after a failed validation
    int FMaxChars = 0;
    int FCaretPos = 0;
    QString FEditMask;
    QChar FMaskBlank = u'_';
    QString FValidateErrorCaption;
};
