// Shared by the control tests: pixels of a widget as painted, as TColor values.
#pragma once

#include <QImage>
#include <QWidget>

#include "config/color_math.h"

// The widget rendered through its own paint, at one pixel per point.
inline QImage grab_widget(QWidget& w) {
    return w.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

inline TColor pixel_at(const QImage& image, int x, int y) {
    const QRgb p = image.pixel(x, y);
    return make_rgb(qRed(p), qGreen(p), qBlue(p));
}
