// The shared part of the check box and radio button: properties, hover and focus, the
// accelerator, and the paint: background, frame, indicator (glyph or drawn) and caption.
#include "controls/on_check_control.h"

#include <QEvent>
#include <QKeySequence>
#include <QPainter>
#include <QShortcutEvent>

#include "controls/glyph_pictures.h"
#include "graphics/bitmap_effects.h"
#include "graphics/draw_text.h"
#include "graphics/markup_pictures.h"
#include "graphics/picture_loading.h"

// Setters store a value and ask Qt for a repaint. The next paint event then builds the whole
// control in an off-screen bitmap: background, frame, indicator, decoration and caption. The
// indicator comes before the caption because it sets FBoxWidth, from which the caption's left edge
// is computed. Derived controls supply the state picture and the drawn shapes through the virtual
// hooks and share the hover, focus, margin and box fields with this class. Both glyphs call back
// into update(), so changing a picture also repaints.
TOnCheckControl::TOnCheckControl(QWidget* parent)
    : QWidget(parent),
      FGlyph_check(std::make_unique<TOnGlyph>([this] { update(); })),
      FGlyph_uncheck(std::make_unique<TOnGlyph>([this] { update(); })) {
    // The unchecked picture keeps its colours on a disabled control, because paint_glyph_box grays
    // only glyphs that allow it.
    FGlyph_uncheck->SetAllowGrayed(false);
    // FTabStop is already false; the call matters for the focus policy, which a plain QWidget
    // starts with as NoFocus and which becomes ClickFocus here.
    SetTabStop(false);
    resize(120, 20);
    setCursor(Qt::PointingHandCursor);
}

// Defined here because the header only forward-declares TOnGlyph, and unique_ptr needs the
// complete type to delete it.
TOnCheckControl::~TOnCheckControl() = default;

void TOnCheckControl::SetCaption(const QString& v) {
    // The old shortcut goes first, as only one id is kept and the former letter would otherwise
    // stay grabbed. "&Save" grabs Alt+S; a caption without a mnemonic leaves the id at 0, meaning
    // none.
    if (FShortcutId) releaseShortcut(FShortcutId);
    FShortcutId = 0;
    FCaption = v;
    const QKeySequence key = QKeySequence::mnemonic(v);
    if (!key.isEmpty()) FShortcutId = grabShortcut(key);
    update();
}

bool TOnCheckControl::is_accelerator(QEvent* event) const {
    return event->type() == QEvent::Shortcut && FShortcutId != 0 &&
           static_cast<QShortcutEvent*>(event)->shortcutId() == FShortcutId;
}

void TOnCheckControl::SetNoControl(bool v) {
    FNoControl = v;
    // The tab stop keeps its value; the call rebuilds the focus policy, which also depends on
    // FNoControl.
    SetTabStop(FTabStop);
}

void TOnCheckControl::SetTabStop(bool v) {
    FTabStop = v;
    // Without ClickFocus a press does not focus the control before the control sees it.
    int policy = v ? Qt::TabFocus : Qt::NoFocus;
    if (!FNoControl) policy |= Qt::ClickFocus;
    setFocusPolicy(Qt::FocusPolicy(policy));
}

void TOnCheckControl::SetUseRectangle(bool v) {
    FUseRectangle = v;
    // The caption moves with the indicator: beside a 14 pixel box it starts at 18 without the
    // frame and at 22 with it.
    FMarginLeft = v ? 4 : 0;
    FMarginTop = v ? 2 : 0;
    update();
}

void TOnCheckControl::SetGlyph_check(std::unique_ptr<TOnGlyph> glyph) {
    // Ignoring null keeps the member set at all times, which the getter and paint_glyph_box rely
    // on when they dereference it.
    if (!glyph || glyph.get() == FGlyph_check.get()) return;
    FGlyph_check = std::move(glyph);
    // Replaces whatever callback the glyph arrived with, so its later changes repaint this
    // control.
    FGlyph_check->OnChange = [this] { update(); };
    update();
}

void TOnCheckControl::SetGlyph_uncheck(std::unique_ptr<TOnGlyph> glyph) {
    if (!glyph || glyph.get() == FGlyph_uncheck.get()) return;
    FGlyph_uncheck = std::move(glyph);
    FGlyph_uncheck->OnChange = [this] { update(); };
    update();
}

void TOnCheckControl::SetStatePictures(const QString& check_file, const QString& uncheck_file) {
    FGlyph_check->SetBitmapFile(check_file);
    FGlyph_uncheck->SetBitmapFile(uncheck_file);
    update();
}

void TOnCheckControl::set_hover(bool on) {
    FHover = on;
    update();
}

void TOnCheckControl::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    FFocused = true;
    update();
}

void TOnCheckControl::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    FFocused = false;
    update();
}

void TOnCheckControl::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::EnabledChange)
        setCursor(isEnabled() ? Qt::PointingHandCursor : Qt::ArrowCursor);
    update();
}

// ---- painting --------------------------------------------------------------------------------

void TOnCheckControl::paintEvent(QPaintEvent*) {
    TNY_bitmap picture(width(), height());
    if (picture.Empty()) return;
    paint_control(picture.Canvas());
    QPainter p(this);
    p.drawImage(0, 0, picture.image());
}

void TOnCheckControl::paint_control(TNY_canvas& canvas) {
    const TRect client{0, 0, width(), height()};
    if (!FTransparent) canvas.FillRect(client, FColor);
    if (FUseRectangle)
        canvas.FrameRect({1, 1, client.Right - 1, client.Bottom - 1},
                         (FHover || FFocused) ? FLineBoderHotColor : FLineBoderColor);
    if (Fimage_check) {
        paint_glyph_box(canvas);
    } else {
        FBoxWidth = FBoxHeight = 14;
        // At height 20 without margins, top is (20 - 14) / 2 = 3 and the box rectangle is 1, 3,
        // 15, 17.
        const int top = (height() - 14 - FMarginTop) / 2;
        FBoxRect = {FMarginLeft + 1, top, FMarginLeft + 15, top + 14};
        paint_drawn_box(canvas);
    }
    paint_caption(canvas);
}

void TOnCheckControl::paint_glyph_box(TNY_canvas& canvas) {
    TOnGlyph& glyph = FChecked ? *FGlyph_check : *FGlyph_uncheck;
    bool is_png = false;
    QImage picture = state_picture(glyph, is_png);
    glyph.IsPngImage = is_png;
    // This path leaves the box fields alone, so unless the hook sets them the caption is placed by
    // the indicator drawn before.
    if (picture.isNull() || picture.width() * picture.height() <= 0) {
        paint_missing_picture(canvas);
        return;
    }
    if (!isEnabled() && glyph.AllowGrayed() && !is_png)
        gfx_gray_bitmap(picture, clBtnFace, clBtnShadow);
    FBoxWidth = picture.width();
    FBoxHeight = picture.height();
    const int x = FMarginLeft + 1;
    const int y = (height() - FBoxHeight - 2 * FMarginTop) / 2 + FMarginTop;
    FBoxRect = {x, y, x + FBoxWidth, y + FBoxHeight};
    const bool from_list = !glyph_list_picture(glyph).isNull();
    draw_glyph_picture(canvas, x, y, picture, is_png || from_list);
}

void TOnCheckControl::paint_caption(TNY_canvas& canvas) {
    canvas.Font = FFont;
    canvas.Brush.Style = bsClear;
    canvas.BkTransparent = true;
    // Measured after the font is set, and capped at the control's width for the decoration.
    const int caption_width = std::min(gfx_text_width(canvas, FCaption), width());
    if (isEnabled()) paint_decoration(canvas, caption_width);
    TRect r{FMarginLeft + FBoxWidth + 4, 1, width() - 1, height() - 1};
    const unsigned flags = FWordBreak ? tfWordBreak : (tfEndEllipsis | tfSingleLine | tfVCenter);
    if (!isEnabled()) {
        // A disabled caption sits one pixel lower and further right. Only the canvas font takes
        // the disabled colour; FFont keeps its own.
        r = {r.Left + 1, r.Top + 1, r.Right + 1, r.Bottom + 1};
        canvas.Font.Color = FColorDisableFont;
    }
    canvas.DrawText(FCaption, r, flags);
}
