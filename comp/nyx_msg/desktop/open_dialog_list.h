// The dialogs that are running now: the file dialogs enter this list when they start, so that
// logout and program end can close every one of them, and a form frees a dialog after its run
// only while it is listed (a dialog that its parent window took with it is not freed twice).
// With it, set_control_disabled, the one way a form is switched off while a dialog or an own
// modal loop runs.
//
// The list holds QPointers and owns nothing. Threads: main thread only.
#pragma once

class QDialog;
class QWidget;

// Appends the dialog; nothing for null.
void add_open_dialog(QDialog* dialog);
// Takes the dialog out of the list (the dialogs' destructors call it).
void remove_open_dialog(QDialog* dialog);
// Deletes the dialog when it is listed; a dialog that is not listed is left alone.
void free_open_dialog(QDialog* dialog);
// Cancels every listed dialog that still exists, the last listed first, as the close button of
// its window would.
void close_open_dialogs();
// The number of listed dialogs that still exist.
[[nodiscard]] int open_dialog_count();
// The control's enabled state becomes the negation of disabled (enabled again, the box in it
// that had the keyboard focus gets it back); nothing for null.
void set_control_disabled(bool disabled, QWidget* control);
