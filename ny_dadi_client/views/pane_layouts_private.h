// The small placing steps that the detail panes' layouts share.
#pragma once

#include <QWidget>
#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace pane_layout {

inline bool shown(const QWidget* w) {
    return w && !w->isHidden();
}
inline void set_shown(QWidget* w, bool on) {
    if (w) w->setVisible(on);
}
inline int right_of(const QWidget* w) {
    return w ? w->x() + w->width() : 0;
}
inline int bottom_of(const QWidget* w) {
    return w ? w->y() + w->height() : 0;
}
inline int width_of(const QWidget* w) {
    return w ? w->width() : 0;
}
inline int height_of(const QWidget* w) {
    return w ? w->height() : 0;
}
inline void place(QWidget* w, int x, int y) {
    if (w) w->move(x, y);
}
// A negative size is taken as 0.
inline void place(QWidget* w, int x, int y, int width, int height) {
    if (w) w->setGeometry(x, y, std::max(0, width), std::max(0, height));
}

// A size of the design at the display scale.
inline int scaled(int v, double scale) {
    return int(std::lround(v * scale));
}

// The edges of its parent a placed control keeps its distance to when the parent is resized
// between two layout runs; with both opposite edges it stretches.
enum TNY_pane_anchor { ua_left = 1, ua_top = 2, ua_right = 4, ua_bottom = 8 };
// Records the control's present distances to the anchored edges (call after placing it).
void set_anchors(QWidget* w, int anchors);

// A row filled from the right edge leftwards: the first shown control ends at right, each
// next shown one stands gap pixels left of the previous; hidden ones take no place.
template <class Controls>
void row_right_to_left(const Controls& controls, int right, int top, int gap) {
    int x = right;
    bool first = true;
    for (QWidget* w : controls) {
        if (!shown(w)) continue;
        x = first ? right - w->width() : x - gap - w->width();
        first = false;
        w->move(x, top);
    }
}
inline void row_right_to_left(std::initializer_list<QWidget*> controls, int right, int top,
                              int gap) {
    row_right_to_left<std::initializer_list<QWidget*>>(controls, right, top, gap);
}

}  // namespace pane_layout
