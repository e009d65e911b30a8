// The labels of the windows: they show their text as written.
//
// Why: a QLabel left in its automatic format renders a text that starts with an element as
// rich text. Names, room titles, notices, survey texts and file names come from other people;
// as rich text such a text could pose as the program's own warning, or make the label read a
// picture from the reader's own disk (<img src="...">). Every label of the windows is made
// here, in plain text; a label that means markup sets Qt::RichText itself, over texts it
// escaped.
//
// Threads: main thread only.
#pragma once

class QLabel;
class QString;
class QWidget;

[[nodiscard]] QLabel* plain_label(QWidget* parent = nullptr);
[[nodiscard]] QLabel* plain_label(const QString& text, QWidget* parent);

// A tooltip text that shows as written: tooltips take the automatic format too, so a text
// that may read as markup is escaped inside a rich-text frame; any other stays as it is.
[[nodiscard]] QString plain_tooltip(const QString& text);

// A one-line label whose text is wider than the label shows it ending in an ellipsis, and the
// whole text as its tooltip when it has none of its own; its text() stays whole, so a wider
// layout shows it all again.
void elide_cut_text(QLabel* label);
