// The edit of the dialogs' cards: the program's edit with two hooks on typed keys, so that a
// card can refuse characters and act on Enter and Esc without subclassing per card.
//
// Threads: main thread only.
#pragma once

#include <functional>

#include "edits/on_custom_edit.h"

class TNY_dialog_edit : public TOnEdit {
public:
    // Without the label column and border of its own: the card draws the rectangle around it.
    explicit TNY_dialog_edit(QWidget* parent = nullptr) : TOnEdit(parent) {
        EditLabel().SetWidth(0);
        EditLabel().SetStyle(edit_lsNone);
        EditStyle().SetBorderStyle(edit_bsNone);
        EditStyle().SetBorderHotStyle(edit_bsNone);
    }
    // A typed character; setting it to QChar() refuses it.
    std::function<void(QChar& ch)> OnKeyChar;
    // A key before the edit handles it; setting it to 0 swallows it.
    std::function<void(int& key, Qt::KeyboardModifiers mods)> OnKeyDownHook;

protected:
    void KeyPress(QChar& ch) override {
        if (OnKeyChar) OnKeyChar(ch);
        if (!ch.isNull()) TOnEdit::KeyPress(ch);
    }
    void KeyDown(int& key, Qt::KeyboardModifiers mods) override {
        if (OnKeyDownHook) OnKeyDownHook(key, mods);
        if (key != 0) TOnEdit::KeyDown(key, mods);
    }
};
