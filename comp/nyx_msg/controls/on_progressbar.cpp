// The captioned progress bar: range writers, the bar length and the buffer it is painted from.
#include "controls/on_progressbar.h"

#include <QPainter>
#include <cmath>

#include "forms/form_controls.h"
#include "graphics/draw_helpers.h"
#include "graphics/markup_text.h"

// Setters store a value, raise FIsChanged when the picture is affected, and call Rebuild, which
// repaints FBuffer and clears the flag. Range writers go through changed_percent, which compares
// the whole percent and lets UpdateTail compare the bar length in pixels, so a tiny move costs no
// repaint. A resize always rebuilds, and paintEvent normally just copies the buffer. The first
// construction also registers the font appliers for the class.
TOnProgressbar::TOnProgressbar(QWidget* parent) : QWidget(parent) {
    // A window's font and character-set walks reach the bar's font.
    static const bool registered = [] {
        TNY_control_appliers a;
        // Works on a copy of the current font so that the character set and other attributes
        // survive, then goes through SetFont to get a rebuild. The cast is unchecked, so this may
        // only ever be handed a TOnProgressbar.
        a.font = [](QWidget* w, const QString& name, int size) {
            auto* bar = static_cast<TOnProgressbar*>(w);
            TNY_font f = bar->Font();
            f.Name = name;
            f.Size = size;
            bar->SetFont(f);
        };
        a.charset = [](QWidget* w, int charset, bool) {
            auto* bar = static_cast<TOnProgressbar*>(w);
            TNY_font f = bar->Font();
            f.Charset = charset;
            bar->SetFont(f);
        };
        register_control_appliers("TOnProgressbar", a);
        return true;
    }();
    (void)registered;
    // Qt holds back the resize event of a widget that is not yet shown, so the first buffer comes
    // from a setter or from the first show.
    resize(150, 20);
}

TOnProgressbar::~TOnProgressbar() = default;

// Halves go to the even neighbour under the default rounding mode: in a range of 0 to 8, position
// 1 is 12.5 and gives 12, position 3 is 37.5 and gives 38.
int TOnProgressbar::PercentDone() const {
    if (FMaximum == FMinimum) return 0;
    return int(std::lrint((FPosition - FMinimum) / (FMaximum - FMinimum) * 100.0));
}

// Takes the percentage from before the write, so callers must read it first. UpdateTail may
// already rebuild, and the last call then finds the flag cleared; it is needed when the percentage
// changed but the pixel length did not.
void TOnProgressbar::changed_percent(int before) {
    if (PercentDone() != before) FIsChanged = true;
    UpdateTail();
    Rebuild();
}

void TOnProgressbar::SetPosition(double v) {
    if (v == FPosition) return;
    const int before = PercentDone();
    FPosition = v;
    if (FPosition > FMaximum) FPosition = FMaximum;
    if (FPosition < FMinimum) FPosition = FMinimum;
    changed_percent(before);
}

// A value below the minimum is raised to it, which empties the range: with 10 to 100 and position
// 50, writing 5 stores 10 as both maximum and position.
void TOnProgressbar::SetMaximum(double v) {
    if (v == FMaximum) return;
    const int before = PercentDone();
    FMaximum = v < FMinimum ? FMinimum : v;
    if (FPosition > v) FPosition = FMaximum;
    changed_percent(before);
}

// Capped at the current maximum, so the order of writes matters: going from 0..100 to 200..300,
// set the maximum first, or the minimum stops at 100.
void TOnProgressbar::SetMinimum(double v) {
    if (v == FMinimum) return;
    const int before = PercentDone();
    FMinimum = v > FMaximum ? FMaximum : v;
    if (v > FPosition) FPosition = FMinimum;
    changed_percent(before);
}

void TOnProgressbar::SetLineColor(TColor v) {
    if (v == FLineColor) return;
    FLineColor = v;
    FIsChanged = true;
    Rebuild();
}

void TOnProgressbar::SetBorderSingle(bool v) {
    if (v == FBorderSingle) return;
    FBorderSingle = v;
    FIsChanged = true;
    Rebuild();
}

void TOnProgressbar::SetDispPercent(bool v) {
    FDispPercent = v;
    FIsChanged = true;
    Rebuild();
}

void TOnProgressbar::SetGradient(bool v) {
    FGradient = v;
    FIsChanged = true;
    Rebuild();
}

void TOnProgressbar::SetTransparent(bool v) {
    FTransparent = v;
    update();
}

void TOnProgressbar::SetBarFont(const TNY_font& v) {
    FBarFont = v;
    update();
}

// The caption line is measured in this font, so a new one can also move the top of the bar.
void TOnProgressbar::SetFont(const TNY_font& v) {
    FFont = v;
    FIsChanged = true;
    Rebuild();
}

void TOnProgressbar::SetColor(TColor v) {
    FColor = v;
    FIsChanged = true;
    Rebuild();
}

void TOnProgressbar::SetCaption(const QString& v) {
    if (v == FCaption) return;
    FCaption = v;
    FIsChanged = true;
    Rebuild();
}

void TOnProgressbar::UpdateTail() {
    if (FMaximum == FMinimum || width() < 2) return;
    // The frame takes one pixel at each side. At width 150 a full bar is 148 pixels, and position
    // 25 of 0 to 100 gives 37.
    const int t = int(std::lrint((FPosition - FMinimum) / (FMaximum - FMinimum) * (width() - 2)));
    if (t == FTail) return;
    FTail = t;
    FIsChanged = true;
    Rebuild();
}

void TOnProgressbar::Rebuild() {
    if (!FIsChanged) return;
    // Cleared even when there is no area to paint; nothing is lost, because resizeEvent raises it
    // again.
    FIsChanged = false;
    if (width() == 0 || height() == 0) return;
    ++rebuilds_;
    FBuffer = gfx_new_bitmap(width(), height(), FColor);
    FProgbarRect = TRect{0, 0, width(), height()};
    // The painter must end with this block: Qt allows one active painter per device, and the
    // canvas opens on the same image next.
    if (FTransparent && parentWidget()) {
        // The parent's own background under the bar (its children are not drawn).
        QPainter p(&FBuffer);
        parentWidget()->render(&p, QPoint(), QRegion(geometry()),
                               QWidget::RenderFlags(QWidget::DrawWindowBackground));
    }
    TNY_canvas canvas(&FBuffer);
    canvas.Font = FFont;
    if (!FCaption.isEmpty())
        FProgbarRect.Top += eml_get_text_height(canvas, QStringLiteral("Wg"), false) + 5;
    // Order matters: the text goes over the fill, and the frame goes over both.
    PaintBar(canvas);
    PaintPercent(canvas);
    canvas.FrameRect(FProgbarRect, FBorderSingle ? FLineColor : FColor);
    canvas.flush();
    // At once, so a bar driven from a long blocking loop still shows each step.
    if (in_paint_ || !isVisible())
        update();
    else
        repaint();
}

void TOnProgressbar::PaintBar(TNY_canvas& canvas) {
    const int h = FProgbarRect.Bottom - FProgbarRect.Top, t = FProgbarRect.Top;
    if (FTail <= 0) return;
    if (!FGradient) {
        canvas.FillRect(TRect{1, t + 1, FTail + 1, t + h - 1}, BarColor);
        return;
    }
    // Splits the inside of the bar into two mirrored gradients that meet at m. With t 0 and h 20,
    // m is 10, so the halves run from 1 to 10 and from 10 to 19.
    const int m = t + 1 + (h - 2) / 2;
    const TColor light = gfx_color_lighten(BarColor, 64);
    gfx_gradient_fill(canvas, TRect{1, t + 1, FTail, m}, light, false, gtDown, BarColor);
    gfx_gradient_fill(canvas, TRect{1, m, FTail, t + h - 1}, light, false, gtUp, BarColor);
}

void TOnProgressbar::PaintPercent(TNY_canvas& canvas) {
    if (!FDispPercent) return;
    const QString p = QString::number(PercentDone()) + u'%';
    const int bar_w = FProgbarRect.Right - FProgbarRect.Left;
    const int bar_h = FProgbarRect.Bottom - FProgbarRect.Top;
    TNY_markup_options options;
    options.EndEllipsis = true;
    canvas.BkTransparent = true;
    auto draw = [&](const TRect& r, const QString& text) {
        eml_draw_markup_text(canvas, r, r, text, u'/', u'/', nullptr, nullptr, nullptr, options);
    };
    if (!FCaption.isEmpty()) {
        canvas.Font = FFont;
        // With height 40 and a text height of 14, the bar starts at 19 and y is (40 - 19 - 14) / 2
        // = 3.
        const int y = (height() - FProgbarRect.Top -
                       eml_get_text_height(canvas, QStringLiteral("Wg"), false)) /
                      2;
        // Measured while the canvas still holds FFont, the font the caption is drawn in. The
        // caption starts at 4, so adding 14 below leaves a gap of 10 pixels before the percentage.
        const int caption_w = eml_get_text_width(canvas, FCaption, false, false);
        // Both texts keep to the caption line, so descenders never reach the bar.
        const int line_bottom = std::max(FProgbarRect.Top, y + 1);
        draw(TRect{4, y, bar_w, line_bottom}, FCaption);
        canvas.Font = FBarFont;
        // The percentage on the caption's line, after the caption.
        const int x = caption_w + 14;
        draw(TRect{x, y, bar_w, line_bottom}, p);
        return;
    }
    const int x = std::max((bar_w - eml_get_text_width(canvas, p, false, false)) / 2, 0);
    canvas.Font = FBarFont;
    // Centred on the bar's height by the painter's vertical centring.
    draw(TRect{x, FProgbarRect.Top, bar_w, FProgbarRect.Top + bar_h}, p);
}

void TOnProgressbar::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Raised even if the bar length stays the same, since the buffer must match the new size.
    FIsChanged = true;
    UpdateTail();
    Rebuild();
}

void TOnProgressbar::paintEvent(QPaintEvent*) {
    if (FBuffer.size() != size()) {
        // Makes Rebuild queue an update instead of calling repaint, which would re-enter this
        // paint handler. The queued paint then finds the sizes equal and only copies.
        in_paint_ = true;
        FIsChanged = true;
        UpdateTail();
        Rebuild();
        in_paint_ = false;
    }
    if (width() <= 2 || height() <= 2) return;
    QPainter p(this);
    p.drawImage(0, 0, FBuffer);
}
