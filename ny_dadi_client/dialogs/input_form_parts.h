// The parts the input dialog's cards are made of (input_form.cpp): the drawn rectangle around
// an edit, the edit inside it (12 pixels in, 8 down), the dialog buttons and their row.
#pragma once

class QFrame;
class QString;
class QWidget;
class TNY_dialog_edit;
class QLabel;
class TOnBitBtn;
struct TNY_font;

[[nodiscard]] QFrame* make_input_shape(QWidget* card, int x, int y, int w, int h);
[[nodiscard]] TNY_dialog_edit* make_input_edit(QFrame* shape, int height);
// Sized to the caption; OK in the button colour, Cancel grey.
[[nodiscard]] TOnBitBtn* make_input_button(QWidget* card, const QString& caption, bool ok);
// OK ends at right, Cancel 10 pixels left of it, both at top.
void place_ok_cancel(TOnBitBtn* ok, TOnBitBtn* cancel, int right, int top);
// A transparent label whose plain text wraps at its width, from its top.
[[nodiscard]] QLabel* make_wrapped_label(QWidget* parent, const QString& text);
// The label's font and text colour from the program's font record.
void set_label_font(QLabel* label, const TNY_font& font);
