// The text window under a standard edit: the native control that holds the text, the caret,
// the selection and the undo history. A single-line edit stands on a line edit, the memo on a
// plain-text edit; both hand their keys, input-method commits, menus and paint events to the
// edit first, which passes on what it keeps.
//
// Threads: main thread only.
#pragma once

#include <QString>
#include <Qt>

class QInputMethodEvent;
class QKeyEvent;
class QRect;
class QWidget;

class TOnEditWindow {
public:
    virtual ~TOnEditWindow() = default;
    [[nodiscard]] virtual QWidget* widget() = 0;
    // Where the window paints its text (the viewport of a scrolling window).
    [[nodiscard]] virtual QWidget* paint_surface() = 0;
    [[nodiscard]] virtual QString text() const = 0;
    virtual void set_text(const QString& text) = 0;
    // 0: no limit of the edit's own.
    virtual void set_max_length(int length) = 0;
    // A null character shows the text as typed.
    virtual void set_password_char(QChar c) = 0;
    [[nodiscard]] virtual bool masked() const = 0;
    [[nodiscard]] virtual bool modified() const = 0;
    virtual void set_modified(bool value) = 0;
    virtual void set_read_only(bool value) = 0;
    virtual void set_alignment(Qt::Alignment alignment) = 0;
    [[nodiscard]] virtual int cursor() const = 0;
    [[nodiscard]] virtual bool has_selection() const = 0;
    [[nodiscard]] virtual int selection_start() const = 0;
    [[nodiscard]] virtual QString selected_text() const = 0;
    virtual void set_cursor(int position) = 0;
    // A negative length selects backwards from start.
    virtual void set_selection(int start, int length) = 0;
    [[nodiscard]] virtual bool can_undo() const = 0;
    virtual void select_all() = 0;
    virtual void deselect_to_end() = 0;
    virtual void delete_selection() = 0;
    virtual void copy() = 0;
    virtual void cut() = 0;
    virtual void undo() = 0;
    // Replaces the selection.
    virtual void insert(const QString& text) = 0;
    // Forgets the undo history, keeping text, caret and modified mark.
    virtual void clear_undo() = 0;
    // The caret's rectangle in the window, for a menu opened by the keyboard.
    [[nodiscard]] virtual QRect caret_rect() const = 0;
    // The window's own handling of what the edit passed on.
    virtual void base_key(QKeyEvent* event) = 0;
    virtual void base_input(QInputMethodEvent* event) = 0;
    virtual void base_paint() = 0;
};
