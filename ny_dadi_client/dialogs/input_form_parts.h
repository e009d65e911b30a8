// The parts the input dialog's cards are made of (input_form.cpp): the drawn rectangle around
// an edit, the edit inside it (12 pixels in, 8 down), the dialog buttons and their row.
#pragma once

class QFrame;
class QString;
class QWidget;
class TNY_dialog_edit;
class TOnBitBtn;

[[nodiscard]] QFrame* make_input_shape(QWidget* card, int x, int y, int w, int h);
[[nodiscard]] TNY_dialog_edit* make_input_edit(QFrame* shape, int height);
// Sized to the caption; OK in the button colour, Cancel grey.
[[nodiscard]] TOnBitBtn* make_input_button(QWidget* card, const QString& caption, bool ok);
// OK ends at right, Cancel 10 pixels left of it, both at top.
void place_ok_cancel(TOnBitBtn* ok, TOnBitBtn* cancel, int right, int top);
