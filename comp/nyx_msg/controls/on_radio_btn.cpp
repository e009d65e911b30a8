// The radio button: the group rule, its mouse and accelerator, and its indicator.
#include "controls/on_radio_btn.h"

#include <QMouseEvent>

#include "controls/glyph_pictures.h"
#include "forms/ny_form.h"
#include "graphics/draw_helpers.h"
#include "graphics/picture_loading.h"

// Keeps at most one button of a group checked when the change goes through SetChecked, which the
// mouse path also uses. Press only takes the focus; release inside the button does the checking.
// SetChecked clears the siblings first and runs OnClick last, and since that handler may delete
// the button, both SetChecked and the release handler test a QPointer before touching members
// again. The paint overrides supply the indicator and the focus frame.
TOnRadioButton::TOnRadioButton(QWidget* parent) : TOnCheckControl(parent) {}

void TOnRadioButton::SetChecked(bool v) {
    if (FChecked == v) return;
    SetTabStop(v);
    // Stored before the siblings are cleared. Their calls pass false and skip the block below, so
    // the recursion is one level deep and fires no OnClick for them.
    FChecked = v;
    if (v) {
        if (QWidget* parent = parentWidget()) {
            for (QObject* child : parent->children()) {
                auto* other = qobject_cast<TOnRadioButton*>(child);
                if (other && other != this && other->GroupIndex == GroupIndex)
                    other->SetChecked(false);
            }
        }
        // Runs after the loop, so the handler sees the group already settled.
        if (OnClick) {
            const QPointer<TOnRadioButton> self(this);
            OnClick(this);
            if (!self) return;
        }
    }
    repaint();
}

bool TOnRadioButton::event(QEvent* event) {
    if (is_accelerator(event)) {
        if (isEnabled()) setFocus(Qt::ShortcutFocusReason);
        // Consumed even when the button is disabled, so the base class never acts on the
        // accelerator.
        return true;
    }
    return TOnCheckControl::event(event);
}

bool TOnRadioButton::takes_mouse(const QMouseEvent* event) const {
    return event->button() == Qt::LeftButton && isEnabled() && !NoControl();
}

void TOnRadioButton::mousePressEvent(QMouseEvent* event) {
    if (!takes_mouse(event)) return;
    setFocus(Qt::MouseFocusReason);
    repaint();
    TOnCheckControl::mousePressEvent(event);
}

// Qt sends this in place of the second press of a quick pair, so it is handled as a press.
void TOnRadioButton::mouseDoubleClickEvent(QMouseEvent* event) {
    mousePressEvent(event);
}

void TOnRadioButton::mouseReleaseEvent(QMouseEvent* event) {
    if (!takes_mouse(event)) return;
    // The click may close the window with events running (a question): it goes after the click.
    const TNY_form::TDeleteHold hold(this);
    const QPoint p = event->position().toPoint();
    // Edges included: a release on the last column or row still checks.
    if (p.x() >= 0 && p.y() >= 0 && p.x() <= width() && p.y() <= height() && !FChecked) {
        // SetChecked has its own guard, but it cannot tell this caller that the button is gone,
        // and the repaint and base call below need a live object.
        const QPointer<TOnRadioButton> self(this);
        SetChecked(true);
        if (!self) return event->accept();  // no parent of a freed button is asked
    }
    repaint();
    TOnCheckControl::mouseReleaseEvent(event);
}

void TOnRadioButton::enterEvent(QEnterEvent* event) {
    TOnCheckControl::enterEvent(event);
    set_hover(true);
}

void TOnRadioButton::leaveEvent(QEvent* event) {
    TOnCheckControl::leaveEvent(event);
    set_hover(false);
}

QImage TOnRadioButton::state_picture(const TOnGlyph& glyph, bool& is_png) const {
    // Set up front because a picture from the list returns before the file loader can write it.
    is_png = false;
    const QImage listed = glyph_list_picture(glyph);
    if (!listed.isNull()) return listed;
    return load_glyph_file(glyph.BitmapFile(), !isEnabled(), is_png);
}

void TOnRadioButton::paint_drawn_box(TNY_canvas& canvas) {
    canvas.Pen = {ColorBorder(), psSolid, 1};
    canvas.Brush = {ColorBrush(), bsSolid};
    // When set, this draws a rounded rectangle; when clear, a circle.
    if (FShapeRound)
        canvas.RoundRect(FBoxRect, 5, 5);
    else
        canvas.Ellipse(FBoxRect);
    // An unchecked dot is painted in the fill colour, so it disappears into the box.
    const TColor dot = FChecked ? ColorInBrush() : ColorBrush();
    canvas.Pen = {dot, psSolid, 1};
    canvas.Brush = {dot, bsSolid};
    canvas.Ellipse({FBoxRect.Left + 3, FBoxRect.Top + 3, FBoxRect.Left + 10, FBoxRect.Top + 10});
}

void TOnRadioButton::paint_decoration(TNY_canvas& canvas, int caption_width) {
    if (!FFocused || !FocusPaintBox()) return;
    // The frame is the caption's width plus 4: with left margin 2, box 13 and caption 50 it runs
    // from 17 to 71.
    canvas.Pen.Color = gfx_color_darken(ColorBorder(), 32);
    gfx_dotted_frame(canvas,
                     {FMarginLeft + FBoxWidth + 2, FMarginTop + 2,
                      FBoxWidth + caption_width + FMarginLeft + 6, height() - FMarginTop - 4});
}
