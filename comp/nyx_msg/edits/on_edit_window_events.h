// The events a text window hands to its edit first: keys, input-method commits, the menu,
// painting, focus and the mouse release. Base is the Qt text widget under the edit.
//
// Threads: main thread only.
#pragma once

#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>

#include "edits/on_custom_edit.h"
#include "edits/on_edit_window.h"

template <class Base>
class TOnEditWindowEvents : public Base, public TOnEditWindow {
public:
    explicit TOnEditWindowEvents(TOnCustomEdit* owner) : Base(owner), owner_(owner) {}
    QWidget* widget() override { return this; }
    void base_key(QKeyEvent* e) override { Base::keyPressEvent(e); }
    void base_input(QInputMethodEvent* e) override { Base::inputMethodEvent(e); }
    void base_paint() override { Base::paintEvent(paint_event_); }

protected:
    void keyPressEvent(QKeyEvent* e) override { owner_->native_key(e); }
    void inputMethodEvent(QInputMethodEvent* e) override { owner_->native_input_method(e); }
    void contextMenuEvent(QContextMenuEvent* e) override { owner_->native_context_menu(e); }
    void paintEvent(QPaintEvent* e) override {
        paint_event_ = e;
        owner_->native_paint();
    }
    void focusInEvent(QFocusEvent* e) override {
        Base::focusInEvent(e);
        owner_->HandleFocusIn(e->reason());
    }
    void focusOutEvent(QFocusEvent* e) override {
        Base::focusOutEvent(e);
        owner_->HandleFocusOut(e->reason());
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        Base::mouseReleaseEvent(e);
        owner_->NativeMouseReleased();
    }

    TOnCustomEdit* owner_;
    QPaintEvent* paint_event_ = nullptr;
};
