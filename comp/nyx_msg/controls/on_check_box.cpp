// The check box: its state writer with the screen-reader text, keys, mouse and its box.
#include "controls/on_check_box.h"

#include <QAccessible>
#include <QApplication>
#include <QCursor>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMouseEvent>

#include "config/skin_paths.h"
#include "controls/glyph_pictures.h"
#include "core/common_helpers_image.h"
#include "core/text_lookup.h"
#include "desktop/on_accessible_provider.h"
#include "forms/form_controls.h"
#include "forms/ny_form.h"
#include "graphics/draw_helpers.h"
#include "graphics/markup_pictures.h"
#include "graphics/picture_loading.h"

namespace {

std::function<void(QAccessibleEvent*)>& reader_event_sink() {
    static std::function<void(QAccessibleEvent*)> sink;
    return sink;
}

void send_reader_event(QAccessibleEvent* event) {
    if (reader_event_sink())
        reader_event_sink()(event);
    else
        QAccessible::updateAccessibility(event);
}

// The caption as a reader says it: "&" marks an accelerator, "&&" is one "&".
QString spoken_caption(const QString& caption) {
    QString out;
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption[i] == u'&') {
            if (i + 1 == caption.size()) break;
            ++i;  // the marked character (or the second "&" of "&&") is said
        }
        out += caption[i];
    }
    return out;
}

bool is_toggle_key(const QKeyEvent* key) {
    return key->key() == Qt::Key_Space || key->key() == Qt::Key_Return ||
           key->key() == Qt::Key_Enter;
}

}  // namespace

void set_reader_event_sink(std::function<void(QAccessibleEvent*)> sink) {
    reader_event_sink() = std::move(sink);
}

TOnCheckBox::TOnCheckBox(QWidget* parent) : TOnCheckControl(parent) {
    static const bool answered = [] {
        accessible_provider().answer_class(
            "TOnCheckBox", [](QWidget* control, QString& default_text, QString& text) {
                auto* box = static_cast<TOnCheckBox*>(control);
                box->FAccessibleMade = true;
                default_text = box->ComponentName;
                text = box->FAccessibleText;
            });
        return true;
    }();
    (void)answered;
    // A window's picture walk gives every check box the skin's check pictures.
    static const bool registered = [] {
        TNY_control_appliers a;
        a.images = [](QWidget* w) {
            static_cast<TOnCheckBox*>(w)->SetStatePictures(
                skin_image(QStringLiteral("btn_check_on.png")),
                skin_image(QStringLiteral("btn_check_off.png")));
        };
        register_control_appliers("TOnCheckBox", a);
        return true;
    }();
    (void)registered;
    ComponentName = dictionary_text(94230);
    SetTabStop(true);
}

void TOnCheckBox::SetChecked(bool v) {
    if (FChecked == v) return;
    FChecked = v;
    update();
    FAccessibleText =
        spoken_caption(Caption()) + u' ' + (v ? dictionary_text(94231) : dictionary_text(94232));
    if (!FAccessibleMade) return;
    // A reader object keeps the text it was made with: the next lookup makes one that tells
    // the new state.
    if (QAccessibleInterface* old = QAccessible::queryAccessibleInterface(this))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(old));
    QAccessibleValueChangeEvent changed(this, FAccessibleText);
    send_reader_event(&changed);
    QAccessibleEvent focus(this, QAccessible::Focus);
    send_reader_event(&focus);
}

void TOnCheckBox::Reset() {
    const QSize size = gdi_get_image_size(Glyph_check().BitmapFile());
    FBoxWidth = size.width();
    FBoxHeight = size.height();
    update();
}

void TOnCheckBox::toggle() {
    FChecked = !FChecked;
    repaint();
}

// ---- keys ------------------------------------------------------------------------------------

bool TOnCheckBox::event(QEvent* event) {
    if (is_accelerator(event)) {
        if (focusPolicy() != Qt::NoFocus && isEnabled()) {
            setFocus(Qt::ShortcutFocusReason);
            toggle();
        }
        return true;
    }
    // Space and Enter belong to the focused box, not to a default button of the window.
    if (event->type() == QEvent::ShortcutOverride &&
        is_toggle_key(static_cast<QKeyEvent*>(event))) {
        event->accept();
        return true;
    }
    return TOnCheckControl::event(event);
}

void TOnCheckBox::keyPressEvent(QKeyEvent* event) {
    if (is_toggle_key(event)) {
        toggle();
        event->accept();
        return;
    }
    TOnCheckControl::keyPressEvent(event);
}

// ---- mouse and hover -------------------------------------------------------------------------

void TOnCheckBox::retest_hover() {
    set_hover(QApplication::widgetAt(QCursor::pos()) == this);
}

void TOnCheckBox::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && isEnabled() && !NoControl()) {
        setFocus(Qt::MouseFocusReason);
        toggle();
        retest_hover();
    }
    TOnCheckControl::mousePressEvent(event);
}

void TOnCheckBox::mouseReleaseEvent(QMouseEvent* event) {
    // The click may close the window with events running (a question): it goes after the click.
    const TNY_form::TDeleteHold hold(this);
    if (event->button() == Qt::LeftButton && isEnabled() && !NoControl()) {
        set_hover(true);
        retest_hover();
        if (rect().contains(event->position().toPoint()) && OnClick) {
            const QPointer<TOnCheckBox> self(this);
            OnClick(this);
            if (!self) return event->accept();  // no parent of a freed box is asked
        }
    }
    TOnCheckControl::mouseReleaseEvent(event);
}

void TOnCheckBox::enterEvent(QEnterEvent* event) {
    TOnCheckControl::enterEvent(event);
    set_hover(true);
}

void TOnCheckBox::leaveEvent(QEvent* event) {
    TOnCheckControl::leaveEvent(event);
    set_hover(false);
}

// ---- the box ---------------------------------------------------------------------------------

QImage TOnCheckBox::state_picture(const TOnGlyph& glyph, bool& is_png) const {
    is_png = false;
    const QImage listed = glyph_list_picture(glyph);
    if (!listed.isNull()) return listed;
    const QString& file = glyph.BitmapFile();
    const bool png = QFileInfo(file).suffix().toUpper() == QLatin1String("PNG");
    // The checked picture takes the skin colour only on a dark skin; the unchecked one always.
    const bool over_back =
        UseBackColor && (&glyph == &Glyph_uncheck() || !gfx_is_light_color(BackColor));
    if (png && over_back) {
        QImage picture;
        is_png = true;
        eml_assign_png_image_file_backcolor(picture, file, BackColor, true);
        return picture;
    }
    return load_glyph_file(file, !isEnabled(), is_png);
}

void TOnCheckBox::paint_drawn_box(TNY_canvas& canvas) {
    const TColor brush = ColorBrush();
    gfx_gradient_fill(canvas, FBoxRect, brush, false, gtDown,
                      gfx_color_multiply_blend(brush, gfx_color_darken(brush, 32), clBtnFace));
    paint_marks(canvas);
}

void TOnCheckBox::paint_missing_picture(TNY_canvas& canvas) {
    FBoxRect = {};
    if (Glyph_uncheck().ImageIndex() == -1) paint_marks(canvas);
}

void TOnCheckBox::paint_marks(TNY_canvas& canvas) {
    if (FChecked && Glyph_check().ImageIndex() < 0) {
        static constexpr int kTick[6][4] = {{3, 4, 7, 8}, {3, 5, 6, 8}, {3, 6, 6, 9},
                                            {9, 2, 5, 6}, {9, 3, 5, 7}, {9, 4, 6, 7}};
        canvas.Pen = {isEnabled() ? ColorInBrush() : clBtnShadow, psSolid, 1};
        for (const auto& s : kTick) {
            canvas.MoveTo(FBoxRect.Left + s[0], FBoxRect.Top + s[1]);
            canvas.LineTo(FBoxRect.Left + s[2], FBoxRect.Top + s[3]);
        }
    }
    canvas.FrameRect(FBoxRect, ColorBorder());
}

void TOnCheckBox::paint_decoration(TNY_canvas& canvas, int caption_width) {
    if (!FFocused && !FHover) return;
    if (!FocusPaintBox() && !FFocusPaintLine) return;
    canvas.Pen.Color = gfx_color_darken(ColorBorder(), 32);
    const int x0 = FMarginLeft + FBoxWidth + 1;
    const int x1 = FBoxWidth + caption_width + FMarginLeft + 6;
    const int bottom = height() - FMarginTop - 1;
    if (FocusPaintBox())
        gfx_dotted_frame(canvas, {x0, FMarginTop + 1, x1, bottom});
    else
        gfx_line_dda(x0, bottom, x1, bottom, gfx_dotted_pixel_proc, &canvas);
}
