// Shared by the control tests: pixels of a widget as painted, as TColor values.
#pragma once

#include <QAccessible>
#include <QImage>
#include <QWidget>

#include "config/color_math.h"
#include "controls/on_check_box.h"

// The widget rendered through its own paint, at one pixel per point.
inline QImage grab_widget(QWidget& w) {
    return w.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

inline TColor pixel_at(const QImage& image, int x, int y) {
    const QRgb p = image.pixel(x, y);
    return make_rgb(qRed(p), qGreen(p), qBlue(p));
}

// Screen-reader events the check box sends about one object while alive.
struct ReaderEvents {
    static inline QObject* watched = nullptr;
    static inline int value_changes = 0, focus = 0;
    static inline QString last_value;
    explicit ReaderEvents(QObject* object) {
        watched = object;
        value_changes = focus = 0;
        set_reader_event_sink([](QAccessibleEvent* e) {
            if (e->object() != watched) return;
            if (e->type() == QAccessible::ValueChanged) {
                ++value_changes;
                last_value = static_cast<QAccessibleValueChangeEvent*>(e)->value().toString();
            }
            if (e->type() == QAccessible::Focus) ++focus;
        });
    }
    ~ReaderEvents() { set_reader_event_sink({}); }
};
