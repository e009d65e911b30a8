// TOnCheckControl: what the owner-drawn check box and radio button share. A small indicator,
// drawn or taken from the two state glyphs (skin pictures or an image list), with a caption
// beside it; hover and focus decoration; an optional frame around the whole control. The
// state, the keys and the mouse are each control's own (on_check_box.h, on_radio_btn.h).
//
// Every writer repaints. The control owns the two glyph objects it holds.
//
// Threads: main thread only.
#pragma once

#include <QWidget>
#include <functional>
#include <memory>

#include "graphics/canvas.h"

class TOnGlyph;

class TOnCheckControl : public QWidget {
    Q_OBJECT

public:
    explicit TOnCheckControl(QWidget* parent = nullptr);
    ~TOnCheckControl() override;

    [[nodiscard]] bool Checked() const { return FChecked; }
    virtual void SetChecked(bool v) = 0;

    // "&" marks the accelerator.
    [[nodiscard]] const QString& Caption() const { return FCaption; }
    void SetCaption(const QString& v);
    [[nodiscard]] const TNY_font& Font() const { return FFont; }
    void SetFont(const TNY_font& v) { assign(FFont, v); }
    [[nodiscard]] TColor Color() const { return FColor; }
    void SetColor(TColor v) { assign(FColor, v); }
    [[nodiscard]] bool Transparent() const { return FTransparent; }
    void SetTransparent(bool v) { assign(FTransparent, v); }
    [[nodiscard]] TColor ColorBorder() const { return FColorBorder; }
    void SetColorBorder(TColor v) { assign(FColorBorder, v); }
    [[nodiscard]] TColor ColorBrush() const { return FColorBrush; }
    void SetColorBrush(TColor v) { assign(FColorBrush, v); }
    [[nodiscard]] TColor ColorInBrush() const { return FColorInBrush; }
    void SetColorInBrush(TColor v) { assign(FColorInBrush, v); }
    [[nodiscard]] TColor ColorDisableFont() const { return FColorDisableFont; }
    void SetColorDisableFont(TColor v) { assign(FColorDisableFont, v); }
    [[nodiscard]] bool FocusPaintBox() const { return FFocusPaintBox; }
    void SetFocusPaintBox(bool v) { assign(FFocusPaintBox, v); }
    [[nodiscard]] bool WordBreak() const { return FWordBreak; }
    void SetWordBreak(bool v) { assign(FWordBreak, v); }
    [[nodiscard]] bool image_check() const { return Fimage_check; }
    void Setimage_check(bool v) { assign(Fimage_check, v); }
    // Frames the whole control; also moves the indicator 4 pixels right and 2 down.
    [[nodiscard]] bool UseRectangle() const { return FUseRectangle; }
    void SetUseRectangle(bool v);
    [[nodiscard]] TColor LineBoderColor() const { return FLineBoderColor; }
    void SetLineBoderColor(TColor v) { assign(FLineBoderColor, v); }
    [[nodiscard]] TColor LineBoderHotColor() const { return FLineBoderHotColor; }
    void SetLineBoderHotColor(TColor v) { assign(FLineBoderHotColor, v); }
    // The mouse neither changes the state nor focuses the control.
    [[nodiscard]] bool NoControl() const { return FNoControl; }
    void SetNoControl(bool v);
    // In the Tab order.
    [[nodiscard]] bool TabStop() const { return FTabStop; }
    void SetTabStop(bool v);

    // The two state pictures; a glyph handed to a writer becomes the control's.
    [[nodiscard]] TOnGlyph& Glyph_check() const { return *FGlyph_check; }
    [[nodiscard]] TOnGlyph& Glyph_uncheck() const { return *FGlyph_uncheck; }
    void SetGlyph_check(std::unique_ptr<TOnGlyph> glyph);
    void SetGlyph_uncheck(std::unique_ptr<TOnGlyph> glyph);
    // The picture files of the checked and the unchecked state, then a repaint.
    void SetStatePictures(const QString& check_file, const QString& uncheck_file);

    std::function<void(TOnCheckControl*)> OnClick;

    // The indicator as last drawn.
    [[nodiscard]] int CheckBoxWidth() const { return FBoxWidth; }
    [[nodiscard]] TRect BoxRect() const { return FBoxRect; }
    [[nodiscard]] bool Focused() const { return FFocused; }
    [[nodiscard]] bool Hovered() const { return FHover; }

protected:
    template <typename T>
    void assign(T& field, const T& v) {
        field = v;
        update();
    }
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;

    // ---- what the two controls paint differently ---------------------------------------------
    // The state picture of the glyph (null: none): loaded as a PNG with alpha or another
    // picture type at its size; list pictures as they are.
    [[nodiscard]] virtual QImage state_picture(const TOnGlyph& glyph, bool& is_png) const = 0;
    // The drawn indicator in the box rectangle.
    virtual void paint_drawn_box(TNY_canvas& canvas) = 0;
    // With image_check, when the state has no picture (or one without area).
    virtual void paint_missing_picture(TNY_canvas& canvas) = 0;
    // The dotted decoration of the caption while focused (or hovered), inside the client.
    virtual void paint_decoration(TNY_canvas& canvas, int caption_width) = 0;

    void set_hover(bool on);
    // Accelerator shortcuts are grabbed for the caption; true for such an event.
    [[nodiscard]] bool is_accelerator(QEvent* event) const;

    bool FChecked = false;
    bool FFocused = false, FHover = false;
    int FMarginLeft = 0, FMarginTop = 0;
    int FBoxWidth = 0, FBoxHeight = 0;
    TRect FBoxRect;

private:
    void paint_control(TNY_canvas& canvas);
    void paint_glyph_box(TNY_canvas& canvas);
    void paint_caption(TNY_canvas& canvas);

    QString FCaption;
    int FShortcutId = 0;
    bool FNoControl = false, FTabStop = false;
    TNY_font FFont;
    TColor FColor = clBtnFace;
    bool FTransparent = false;
    TColor FColorBorder = clSilver, FColorBrush = clBtnFace, FColorInBrush = clBtnShadow;
    TColor FColorDisableFont = clRed;
    bool FFocusPaintBox = true, FWordBreak = false, Fimage_check = false, FUseRectangle = false;
    TColor FLineBoderColor = clSilver, FLineBoderHotColor = clSilver;
    std::unique_ptr<TOnGlyph> FGlyph_check, FGlyph_uncheck;
};
