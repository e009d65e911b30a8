// The message boxes that the controls of this library show (a refused edit value, a file
// that could not be read). The shared message box of the dialogs lives above this library:
// it installs itself here; until then a plain box with an OK button is shown.
//
// Threads: main thread only.
#pragma once

#include <QString>
#include <functional>

class QWidget;

enum TNY_form_box_kind { fbk_warning, fbk_information };

// Shows the text with an OK button over the owner's window and returns when it is closed.
using TNY_form_message_box =
    std::function<void(QWidget* owner, TNY_form_box_kind kind, const QString& text)>;
// Installs the box (empty restores the plain one).
void set_form_message_box(TNY_form_message_box box);
void show_form_message(QWidget* owner, TNY_form_box_kind kind, const QString& text);
