// The graphic button: pictures and their measures, the hover animation, the mouse, the
// accelerator and the drop-down menu. Painting is in graphic_button_paint.cpp.
#include "controls/graphic_button.h"

#include <QApplication>
#include <QEnterEvent>
#include <QKeySequence>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QShortcutEvent>
#include <QTimer>

#include "core/text_lookup.h"
#include "forms/ny_form.h"
#include "graphics/markup_text.h"
#include "graphics/picture_cache.h"

// Fills p with the eight corner points of the outline for a box of width R and height B. Open
// sides are made by moving points past the edge, to R, B or -1. p must have room for eight points.
bool graphic_button_outline(TOnBoxStyle style, int R, int B, bool down, QPoint p[8]) {
    // Only the styles without a bottom use b: with B 30 their lower points sit at 29 when up and
    // at 30, one row further, when down.
    const int b = down ? B : B - 1;
    // Writes straight into the caller's array without a bounds check, so each list must hold
    // exactly eight points.
    auto set = [p](std::initializer_list<QPoint> pts) {
        int i = 0;
        for (const QPoint& q : pts) p[i++] = q;
    };
    switch (style) {
        // Corners are cut by two pixels: for R 100 and B 30 the top edge runs from x 2 to 97 and
        // the right edge, at x 99, from y 2 to 27.
        case obs_roundrect:
            set({{2, 0},
                 {R - 3, 0},
                 {R - 1, 2},
                 {R - 1, B - 3},
                 {R - 3, B - 1},
                 {2, B - 1},
                 {0, B - 3},
                 {0, 2}});
            return true;
        case obs_roundrect_no_right:
            set({{2, 0}, {R, 0}, {R, 2}, {R, B}, {R, B - 1}, {2, B - 1}, {0, B - 3}, {0, 2}});
            return true;
        case obs_roundrect_no_bottom:
            set({{2, 0}, {R - 3, 0}, {R - 1, 2}, {R - 1, B}, {R - 1, b}, {0, b}, {0, b}, {0, 2}});
            return true;
        // Square corners need only four points; they are repeated to keep the count at eight.
        case obs_rectangle:
            set({{0, 0},
                 {R - 1, 0},
                 {R - 1, 0},
                 {R - 1, B - 1},
                 {R - 1, B - 1},
                 {0, B - 1},
                 {0, B - 1},
                 {0, 0}});
            return true;
        case obs_rectangle_no_right:
            set({{0, 0}, {R, 0}, {R, 0}, {R, B - 1}, {R, B - 1}, {0, B - 1}, {-1, B - 1}, {0, 0}});
            return true;
        case obs_rect_round_no_right:
            set({{0, 0}, {R, 0}, {R, 0}, {R, B}, {R, B - 1}, {2, B - 1}, {0, B - 3}, {0, 2}});
            return true;
        case obs_rectangle_no_left_right:
            set({{-1, 0}, {R, 0}, {R, 0}, {-1, -1}, {-1, -1}, {-1, -1}, {-1, B - 1}, {R, B - 1}});
            return true;
        case obs_rectangle_no_bottom:
            set({{0, 0},
                 {R - 1, 0},
                 {R - 1, 0},
                 {R - 1, B - 1},
                 {R - 1, b},
                 {0, b},
                 {0, b},
                 {0, 0}});
            return true;
        case obs_rectangle_no_top_bottom:
            set({{0, -1},
                 {R - 1, -1},
                 {R - 1, -1},
                 {R - 1, B - 1},
                 {R - 1, b},
                 {0, b},
                 {0, b},
                 {0, -1}});
            return true;
        default:
            // p is left untouched here, so the caller must test the result before using the
            // points.
            return false;
    }
}

TOnGraphicButton::TOnGraphicButton(QWidget* parent) : QWidget(parent) {
    // Without tracking, move events would arrive only while a button is held, and popup_mouse_
    // could not follow a hovering pointer.
    setMouseTracking(true);
    setCursor(Qt::PointingHandCursor);
    Font.Color = clWindowText;
    DownFontColor = hotFontColor = Font.Color;
    hotFontStyle = Font.Style;
    AccessibleText = dictionary_text_or(1000350, QStringLiteral("그래픽버턴입니다."));
}

TOnGraphicButton::~TOnGraphicButton() {
    if (hot_timer_) hot_timer_->stop();
}

// ---- pictures -------------------------------------------------------------------------------

void TOnGraphicButton::SetBitmapFile(const QString& file) {
    bitmap_file_ = file;
    const QImage img = gfx_cached_picture(file);
    // Whole frames are counted and a remainder is ignored: 100 pixels with frames of 24 give 4.
    // Setframesize does not recount this value, so the frame size has to be set first. An
    // unreadable picture leaves the old count.
    if (img.width() > 0 && frame_size_ > 0) bmp_frame_count_ = img.width() / frame_size_;
    update();
}

// Unlike the normal picture, the hot picture must divide evenly: 120 by 24 gives 5 frames, 100 by
// 24 gives 0, and with 0 Sethotplay does not start.
void TOnGraphicButton::measure_hot() {
    const QImage img = gfx_cached_picture(hot_file_);
    hot_width_ = img.width();
    hot_height_ = img.height();
    frame_count_ = frame_size_ > 0 && hot_width_ % frame_size_ == 0 ? hot_width_ / frame_size_ : 0;
}

void TOnGraphicButton::SetHotImageFile(const QString& file) {
    hot_file_ = file;
    measure_hot();
    update();
}

void TOnGraphicButton::Setframesize(int size) {
    frame_size_ = size;
    // A size of zero or less is stored, which makes GetImageWidth answer with the widget's width,
    // but the frame count stays as it was.
    if (size <= 0) return;
    frame_count_ = hot_width_ % size == 0 ? hot_width_ / size : 0;
    update();
}

int TOnGraphicButton::GetImageWidth() const {
    return frame_size_ > 0 ? frame_size_ : width();
}

void TOnGraphicButton::SetCaption(const QString& text) {
    caption_ = text;
    // The old accelerator is released first, or it would go on triggering after the caption
    // changed. An id of 0 means none is held.
    if (shortcut_id_) releaseShortcut(shortcut_id_);
    shortcut_id_ = 0;
    // Takes the key from the ampersand in the caption: "&Save" gives Alt+S, a caption without one
    // gives an empty sequence.
    const QKeySequence key = QKeySequence::mnemonic(text);
    if (!key.isEmpty()) shortcut_id_ = grabShortcut(key);
    if (!UseNoBoxRect) update();
}

void TOnGraphicButton::SetUseSelectLine(bool on) {
    use_select_line_ = on;
    // Switching the line off again does not reset UseNoBoxRect.
    if (on) UseNoBoxRect = true;
    repaint();
}

// Fits the width to the caption and pictures; the height stays. A caption of 60 alone gives 68,
// with a 20 pixel picture 88, and with a hot picture 90 wide as well 20 + 60 + 30 + 8 = 118.
void TOnGraphicButton::resize_button() {
    // Exists only to give a canvas on which the text can be measured with the button's font.
    TNY_bitmap scratch(1, 1);
    TNY_canvas& canvas = scratch.Canvas();
    canvas.Font = Font;
    const int cw = eml_get_text_width(canvas, caption_, false, false);
    const QImage pic = gfx_cached_picture(bitmap_file_);
    int w = cw + 8;
    if (!pic.isNull()) {
        if (hot_file_.isEmpty() || hot_width_ == 0)
            w = pic.width() + cw + 8;
        else
            w = pic.width() + (caption_.isEmpty() ? 4 : cw + hot_width_ / 3 + 8);
    }
    if (w != width()) {
        resize(w, height());
        repaint();
    }
}

// ---- hover animation ------------------------------------------------------------------------

void TOnGraphicButton::Sethotplay(bool on) {
    if (!on) {
        hotplay_ = false;
        if (hot_timer_) hot_timer_->stop();
        update();
        // update() merely queues a paint, so that paint already runs with the restored value.
        trylock = saved_trylock_;
        return;
    }
    saved_trylock_ = trylock;
    if (hot_timer_) hot_timer_->stop();
    if (hot_width_ == 0) measure_hot();
    // Without whole frames nothing starts, and trylock keeps its value.
    if (frame_count_ == 0) return;
    trylock = true;
    hotplay_ = true;
    hot_frame_ = 0;
    if (!hot_timer_) {
        hot_timer_ = new QTimer(this);
        // Fires once per start; hot_tick starts it again each time, since the delay varies.
        hot_timer_->setSingleShot(true);
        connect(hot_timer_, &QTimer::timeout, this, [this] { hot_tick(); });
    }
    // The first tick comes on the next pass of the event loop and moves the frame from 0 to 1.
    hot_timer_->start(0);
}

void TOnGraphicButton::hot_tick() {
    // Ends the chain when the animation was switched off, because the timer is restarted only
    // below.
    if (!hotplay_) return;
    ++hot_frame_;
    int next = hot_interval_;
    // Frames run from 1 to frame_count_. With 5 frames the sixth tick returns to frame 1, which is
    // then held for the interval plus stopInterval.
    if (hot_frame_ > frame_count_) {
        hot_frame_ = 1;
        next += stopInterval;
    }
    update();
    hot_timer_->start(next);
}

// ---- mouse ----------------------------------------------------------------------------------

void TOnGraphicButton::MouseOnEnter(bool on) {
    mouse_ = press_ = on;
    repaint();
}

// Brings the flags in line with a position. Outside, hover and press are both dropped; inside,
// only hover is set and press_ is left alone. A disabled button keeps its flags.
void TOnGraphicButton::check_pointer(const QPoint& at) {
    if (!isEnabled()) return;
    if (rect().contains(at)) {
        mouse_ = true;
    } else {
        press_ = false;
        mouse_ = popup_mouse_ = false;
    }
}

void TOnGraphicButton::show_popup() {
    // popup() returns at once, without waiting for a choice. The menu opens at the button's lower
    // left corner.
    if (PopupMenu) PopupMenu->popup(mapToGlobal(QPoint(0, height())));
    popup_mouse_ = false;
}

void TOnGraphicButton::enterEvent(QEnterEvent* event) {
    QWidget::enterEvent(event);
    mouse_ = true;
    update();
    if (OnMouseEnter) OnMouseEnter(this);
}

void TOnGraphicButton::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    mouse_ = popup_mouse_ = false;
    update();
    if (OnMouseLeave) OnMouseLeave(this);
}

void TOnGraphicButton::mousePressEvent(QMouseEvent* event) {
    QWidget::mousePressEvent(event);
    const int x = event->position().toPoint().x();
    // A plain button is only marked as pressed here, and the click follows on release. With
    // Image_click_popup the picture opens the menu on the press, while the rest of the button acts
    // as a normal button.
    if (!Image_click_popup && !no_down_action) {
        if (event->button() == Qt::LeftButton) press_ = true;
        check_pointer(event->position().toPoint());
        if (!UseNoBoxRect) update();
    } else if (Image_click_popup && PopupMenu) {
        if (x < image_rect_.Left || x > image_rect_.Right) {
            popup_mouse_ = false;
            press_ = true;
        } else {
            // Runs before the menu opens, so the handler can still change its entries.
            if (OnPopupMenuClick) OnPopupMenuClick(this);
            show_popup();
        }
        check_pointer(event->position().toPoint());
        update();
    }
}

void TOnGraphicButton::mouseReleaseEvent(QMouseEvent* event) {
    // A click may wait with events running (a picker, a menu, a question) while its window
    // closes: the window goes after the click, not under it.
    const TNY_form::TDeleteHold hold(this);
    QWidget::mouseReleaseEvent(event);
    const bool inside = rect().contains(event->position().toPoint());
    if (event->button() == Qt::LeftButton) {
        // Read before press_ is cleared. The other two modes count as pressed because their press
        // may not have set press_.
        const bool was_pressed = press_ || no_down_action || Image_click_popup;
        press_ = false;
        mouse_ = true;
        // A plain button with a menu opens it on release, and OnClick still follows.
        if (!Image_click_popup && PopupMenu && inside) {
            show_popup();
            check_pointer(event->position().toPoint());
            update();
        }
        // Releasing outside the button cancels the click.
        if (inside && was_pressed && isEnabled() && OnClick) {
            // The click may free the button itself (its bar made again meanwhile).
            const QPointer<TOnGraphicButton> self(this);
            OnClick(this);
            if (!self) return event->accept();  // no parent of a freed button is asked
        }
    }
    // A click may run a window's loop of its own (a picker) while the pointer goes elsewhere
    // and leaves: the release's place is stale then, and no leave would come after it.
    if (underMouse()) {
        check_pointer(event->position().toPoint());
    } else {
        press_ = false;
        mouse_ = popup_mouse_ = false;
    }
    if (!UseNoBoxRect) update();
}

void TOnGraphicButton::mouseMoveEvent(QMouseEvent* event) {
    // In this mode OnMouseMove is not called either.
    if (no_down_action) return;
    QWidget::mouseMoveEvent(event);
    if (OnMouseMove) OnMouseMove(this);
    const int x = event->position().toPoint().x();
    // Only x is compared, both ends included, as in the press handler.
    popup_mouse_ = x >= image_rect_.Left && x <= image_rect_.Right;
    if (Image_click_popup) update();
}

void TOnGraphicButton::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::EnabledChange || event->type() == QEvent::FontChange) update();
}

bool TOnGraphicButton::event(QEvent* event) {
    if (event->type() == QEvent::Shortcut) {
        auto* se = static_cast<QShortcutEvent*>(event);
        // The id tells this button's accelerator from others; a hidden or disabled button passes
        // the event to the base class.
        if (se->shortcutId() == shortcut_id_ && isEnabled() && isVisible() && parentWidget()) {
            const TNY_form::TDeleteHold hold(this);
            mouse_ = press_ = true;
            // Painted at once rather than queued, so the pressed look shows before a handler that
            // may take long.
            repaint();
            const QPointer<TOnGraphicButton> self(this);
            if (OnClick) OnClick(this);
            // The handler may have deleted the button, so no member may be touched from here on;
            // the shortcut still counts as handled.
            if (!self) return true;
            mouse_ = press_ = false;
            repaint();
            return true;
        }
    }
    return QWidget::event(event);
}
