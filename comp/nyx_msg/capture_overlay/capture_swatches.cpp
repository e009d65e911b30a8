// The width samples and colour swatches of the capture tool bar (see capture_swatches.h).
#include "capture_overlay/capture_swatches.h"

#include <QMouseEvent>
#include <QPainter>

#include "graphics/canvas.h"

namespace {

// The swatch is centred in its cell: (30 - 26) / 2 leaves a margin of 2 pixels on each side.
constexpr int kItem = 30, kSwatch = 26, kGap = 4;

QColor qcolor(TColor c) {
    return QColor::fromRgb(gfx_rgb_to_pixel(c));
}

}  // namespace

TNY_capture_swatches::TNY_capture_swatches(QWidget* parent) : QWidget(parent) {
    setCursor(Qt::PointingHandCursor);
}

const std::array<TColor, 36>& TNY_capture_swatches::palette() {
    static const std::array<TColor, 36> colours = {
        make_rgb(0, 0, 0),       make_rgb(64, 64, 64),    make_rgb(128, 128, 128),
        make_rgb(192, 192, 192), make_rgb(224, 224, 224), make_rgb(255, 255, 255),
        make_rgb(128, 0, 0),     make_rgb(192, 0, 0),     make_rgb(255, 0, 0),
        make_rgb(255, 96, 96),   make_rgb(255, 160, 160), make_rgb(255, 208, 208),
        make_rgb(160, 80, 0),    make_rgb(249, 148, 96),  make_rgb(255, 128, 0),
        make_rgb(255, 192, 0),   make_rgb(255, 255, 0),   make_rgb(255, 255, 160),
        make_rgb(0, 96, 0),      make_rgb(0, 160, 0),     make_rgb(0, 255, 0),
        make_rgb(128, 255, 128), make_rgb(0, 128, 128),   make_rgb(0, 255, 255),
        make_rgb(0, 0, 128),     make_rgb(0, 0, 255),     make_rgb(0, 112, 192),
        make_rgb(96, 160, 255),  make_rgb(160, 200, 255), make_rgb(208, 232, 255),
        make_rgb(64, 0, 128),    make_rgb(128, 0, 192),   make_rgb(192, 0, 192),
        make_rgb(255, 0, 255),   make_rgb(255, 128, 255), make_rgb(255, 192, 224)};
    return colours;
}

void TNY_capture_swatches::VIEW_line_thicness(int width) {
    items_.clear();
    selected_ = -1;
    // Width 12 marks index 2; a width that is no multiple of 4 between 4 and 24 leaves selected_
    // at -1, so nothing is marked.
    for (int w = 4; w <= 24; w += 4) {
        if (w == width) selected_ = int(items_.size());
        items_.push_back(Item{false, clNone, w, {}});
    }
    layout_items();
}

void TNY_capture_swatches::VIEW_color(TColor colour) {
    VIEW_colors(colour, std::vector<TColor>(palette().begin(), palette().end()));
}

void TNY_capture_swatches::VIEW_colors(TColor colour, const std::vector<TColor>& colours) {
    items_.clear();
    selected_ = -1;
    // The wanted colour is turned into plain RGB first, while the list entries are compared as
    // they stand, so callers should pass RGB values in the list. If a colour occurs twice, the
    // last one is marked.
    const TColor wanted = color_to_rgb(colour);
    for (TColor c : colours) {
        if (c == wanted) selected_ = int(items_.size());
        items_.push_back(Item{true, c, 0, {}});
    }
    layout_items();
}

void TNY_capture_swatches::layout_items() {
    // A width of 208 gives (208 - 4) / 34 = 6 cells in a row. The lower bound of 1 keeps the
    // division and remainder below valid while the widget is still narrower than a cell.
    const int per_row = qMax(1, (width() - kGap) / (kItem + kGap));
    for (int i = 0; i < int(items_.size()); ++i) {
        const int x = kGap + (i % per_row) * (kItem + kGap),
                  y = kGap + (i / per_row) * (kItem + kGap);
        // Right and Bottom lie just outside the cell. The click test relies on this, and a click
        // in a gap hits no item.
        items_[i].rect = TRect{x, y, x + kItem, y + kItem};
    }
    update();
}

void TNY_capture_swatches::resizeEvent(QResizeEvent*) {
    layout_items();
}

void TNY_capture_swatches::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), qcolor(Color));
    const QColor sample = qcolor(gfx_color_darken(clBtnShadow, 64));
    for (int i = 0; i < int(items_.size()); ++i) {
        const Item& it = items_[i];
        const QRect r(it.rect.Left, it.rect.Top, kItem, kItem);
        if (i == selected_) {
            p.fillRect(r, qcolor(gfx_color_darken(Color, 32)));
            p.setPen(qcolor(gfx_color_darken(Color, 128)));
            // A one-pixel pen draws the right and bottom edges one pixel beyond the rectangle's
            // size, so the frame is shrunk by one to stay inside the cell.
            p.drawRect(r.adjusted(0, 0, -1, -1));
        }
        if (it.is_colour) {
            const int m = (kItem - kSwatch) / 2;
            const QRect s = r.adjusted(m, m, -m, -m);
            p.fillRect(s, qcolor(it.colour));
            p.setPen(qcolor(gfx_color_darken(it.colour, 64)));
            p.drawRect(s.adjusted(0, 0, -1, -1));
        } else {
            // The cap is 30 - 6 = 24, exactly the widest sample, so a line never fills its cell
            // from top to bottom. The flat cap keeps thick lines from growing past their end
            // points.
            p.setPen(QPen(sample, qMin(it.width, kItem - 6), Qt::SolidLine, Qt::FlatCap));
            const int y = r.center().y();
            p.drawLine(r.left() + 3, y, r.right() - 3, y);
        }
    }
}

void TNY_capture_swatches::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return;
    const QPoint at = e->position().toPoint();
    for (const Item& it : items_)
        if (at.x() >= it.rect.Left && at.x() < it.rect.Right && at.y() >= it.rect.Top &&
            at.y() < it.rect.Bottom) {
            // A refill clears items_, which would leave the reference dangling during the call;
            // returning right after it also keeps the loop from going on over a changed list.
            const Item copy = it;  // the handler may refill the list
            if (OnLink) OnLink(copy);
            return;
        }
}
