// The content of the capture tool bar's width and colour pop-ups: six line-width samples or 36
// colour swatches, the current one marked; a click names the item. A small owner-drawn grid of
// our own: the transcript view has no thumbnail lists of widths and colours.
//
// Threads: main thread only.
#pragma once

#include <QWidget>
#include <array>
#include <functional>
#include <vector>

#include "config/color_math.h"
#include "core/rect.h"

class TNY_capture_swatches : public QWidget {
    Q_OBJECT

public:
    explicit TNY_capture_swatches(QWidget* parent = nullptr);

    // The 36 colours of the colour list.
    static const std::array<TColor, 36>& palette();
    // Six samples of the widths 4, 8, 12, 16, 20 and 24; the one equal to width marked.
    void VIEW_line_thicness(int width);
    // The 36 swatches; the one of the colour marked.
    void VIEW_color(TColor colour);
    // Swatches of the colours given, in their order; the one of the colour marked.
    void VIEW_colors(TColor colour, const std::vector<TColor>& colours);

    struct Item {
        bool is_colour = false;
        TColor colour = clNone;
        int width = 0;
        TRect rect;
    };
    [[nodiscard]] const std::vector<Item>& items() const { return items_; }
    [[nodiscard]] int selected() const { return selected_; }
    TColor Color = make_rgb(247, 247, 247);  // the background
    // An item was clicked.
    std::function<void(const Item& item)> OnLink;

protected:
    void paintEvent(QPaintEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void layout_items();
    std::vector<Item> items_;
    int selected_ = -1;
};
