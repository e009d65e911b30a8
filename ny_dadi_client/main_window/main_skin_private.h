// Helpers shared by the main window's look passes.
#pragma once

#include <QColor>
#include <QList>
#include <QString>
#include <QWidget>

#include "config/color_math.h"
#include "forms/form_controls.h"

// The window's control of that name and class; null when there is none.
template <class T>
[[nodiscard]] T* named(QWidget& w, const char* name) {
    for (QWidget* child : w.findChildren<QWidget*>(QString::fromLatin1(name)))
        if (T* control = dynamic_cast<T*>(child)) return control;
    return nullptr;
}

// Sets the control's font size (points) and boldness; nothing for none.
void set_font(QWidget* control, int size, bool bold);
// The text width of the caption plus one "W" in the control's font.
[[nodiscard]] int caption_w_width(const QWidget* control, const QString& caption);

// The colour as Qt paints it.
[[nodiscard]] inline QColor qcolor(TColor colour) {
    const TColor rgb = color_to_rgb(colour);
    return QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
}
// The control's text colour (labels, check boxes); nothing for none.
void set_text_color(QWidget* control, TColor colour);
// The control's background, filled.
void set_back_color(QWidget* control, TColor colour);

// The window property a login or lock look sets once it has sized the window.
inline constexpr char kCardLook[] = "ny_card_look";
