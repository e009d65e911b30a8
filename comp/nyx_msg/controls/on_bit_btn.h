// TOnBitBtn: the owner-drawn push button of the dialogs and windows. It keeps a button's
// behaviour (focus, Default and Cancel keys, the modal result it hands its window, the caption's
// accelerator, clicks) and paints itself: an outline chosen by BoxStyle, a two-colour gradient
// face, the caption and a picture from an image list or a file. Kinds give dialog buttons their
// standard caption and modal result; an image-list animation steps through frames on a timer;
// OnButtonDraw lets a window paint the button itself.
//
// Hovering only reports OnMouseEnter and OnMouseLeave; it changes nothing on screen.
//
// Threads: main thread only.
#pragma once

#include <QAbstractButton>
#include <QPoint>
#include <array>
#include <cstdint>
#include <functional>

#include "controls/control_enums.h"
#include "graphics/canvas.h"
#include "graphics/draw_helpers.h"

class QShortcut;
class QTimer;
struct TNY_image_list;

enum TOnBitBtnKind {
    bkCustom,
    bkOK,
    bkCancel,
    bkHelp,
    bkYes,
    bkNo,
    bkClose,
    bkAbort,
    bkRetry,
    bkIgnore,
    bkAll
};
enum TOnBitBtnLayout { blImageLeft, blImageRight };

// State bits of a draw item.
enum TOnDrawItemState : unsigned { odsSelected = 0x1, odsDisabled = 0x4, odsFocus = 0x10 };

// What a paint of the button is given: the canvas to draw on (the button's Canvas for the
// call), the client rectangle and the state bits.
struct TOnBitBtnDrawItem {
    TNY_canvas* Canvas = nullptr;
    TRect Rect;
    unsigned State = 0;
};

class TOnBitBtn : public QAbstractButton {
    Q_OBJECT

public:
    explicit TOnBitBtn(QWidget* parent = nullptr);
    ~TOnBitBtn() override;

    // ---- properties (writers repaint) ------------------------------------------------------
    [[nodiscard]] TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment v);
    [[nodiscard]] bool Animate() const { return FAnimate; }
    void SetAnimate(bool v);
    [[nodiscard]] int AnimateFrames() const { return FAnimateFrames; }
    void SetAnimateFrames(int v);
    [[nodiscard]] unsigned AnimateInterval() const { return FAnimateInterval; }
    void SetAnimateInterval(unsigned v);
    [[nodiscard]] bool ImageVisible() const { return FImageVisible; }
    void SetImageVisible(bool v);
    [[nodiscard]] TOnBitBtnKind Kind() const { return FKind; }
    void SetKind(TOnBitBtnKind v);
    [[nodiscard]] TOnBitBtnLayout Layout() const { return FLayout; }
    void SetLayout(TOnBitBtnLayout v);
    [[nodiscard]] int Margin() const { return FMargin; }
    void SetMargin(int v);  // below -1 ignored; -1 centres image and caption
    [[nodiscard]] bool OwnerDraw() const { return FOwnerDraw; }
    void SetOwnerDraw(bool v);
    [[nodiscard]] int Spacing() const { return FSpacing; }
    void SetSpacing(int v);
    [[nodiscard]] TOnGradientType Style() const { return FStyle; }
    void SetStyle(TOnGradientType v);
    [[nodiscard]] TColor StartColor() const { return FStartColor; }
    void SetStartColor(TColor v);
    [[nodiscard]] TColor EndColor() const { return FEndColor; }
    void SetEndColor(TColor v);
    [[nodiscard]] TColor LineColor() const { return FLineColor; }
    void SetLineColor(TColor v);
    [[nodiscard]] int LineWidth() const { return FLineWidth; }
    void SetLineWidth(int v);  // at least 1
    [[nodiscard]] std::uint16_t Steps() const { return FSteps; }
    void SetSteps(std::uint16_t v);
    [[nodiscard]] TOnBoxStyle BoxStyle() const { return FBoxStyle; }
    void SetBoxStyle(TOnBoxStyle v);
    [[nodiscard]] const QString& BitmapFile() const { return FBitmapFile; }
    void SetBitmapFile(const QString& v);

    // The caption; "&" marks the accelerator.
    [[nodiscard]] QString Caption() const { return text(); }
    void SetCaption(const QString& v);
    // Not owned; the list must outlive the button or be taken away first.
    [[nodiscard]] const TNY_image_list* Images() const { return FImages; }
    void SetImages(const TNY_image_list* v);
    [[nodiscard]] int ImageIndex() const { return FImageIndex; }
    void SetImageIndex(int v);

    // Enter clicks the Default button unless the focus is on another button; Esc clicks the
    // Cancel button.
    [[nodiscard]] bool Default() const { return FDefault; }
    void SetDefault(bool v);
    [[nodiscard]] bool Cancel() const { return FCancel; }
    void SetCancel(bool v);
    int ModalResult = 0;  // TModalResult handed to the window by a click
    // The help context the help kind looks for, from the button up through its parents (a
    // widget's "HelpContext" property; 0 is none).
    [[nodiscard]] int HelpContext() const;
    void SetHelpContext(int v);

    TNY_font Font;  // set it with SetFont to repaint
    void SetFont(const TNY_font& v);

    // ---- events ----------------------------------------------------------------------------
    std::function<void(TOnBitBtn*)> OnClick;
    std::function<void(TOnBitBtn*, const TOnBitBtnDrawItem&)> OnButtonDraw;
    std::function<void(TOnBitBtn*, std::uint8_t frame, int& image_index)> OnGetAnimateIndex;
    std::function<void(TOnBitBtn*)> OnMouseEnter, OnMouseLeave;

    // ---- public state ----------------------------------------------------------------------
    bool trylock = false;  // paints inside the canvas's try-lock (one painter: changes nothing)
    bool use_focus_rect = true;
    bool use_default_cursor = false;  // the arrow instead of the hand over the button
    [[nodiscard]] TNY_canvas* Canvas() const { return FCanvas; }  // only while painting
    [[nodiscard]] std::uint8_t CurrentAnimateFrame() const { return FCurrentAnimateFrame; }
    [[nodiscard]] bool MouseInControl() const { return FMouseInControl; }
    [[nodiscard]] bool IsFocusedLook() const { return FIsFocused; }
    // The outline polygon of the last paint.
    [[nodiscard]] const std::array<QPoint, 8>& OutlinePoints() const { return FPoint; }
    // The image-list index shown now (the animation frame and OnGetAnimateIndex applied).
    [[nodiscard]] int CurrentImageIndex();
    // The standard caption of the kind, from the dictionary; empty for bkCustom.
    [[nodiscard]] QString GetKindCaption() const;

    // ---- painting steps (for OnButtonDraw handlers that paint part of the default look) ---
    void DrawButton(const TOnBitBtnDrawItem& item);
    void DrawButtonFrame(const TOnBitBtnDrawItem& item, TRect& content);
    void DrawButtonGradient();
    void DrawButtonText(const TRect& text_bounds, bool text_enabled);
    void DrawButtonImage(const TRect& image_bounds, int image_index);
    void DrawButtonFocusRect(const TRect& content);

    // The click of the button: the help and close kinds, else OnClick and the modal result.
    void Click();

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void repaint_now() { update(); }
    [[nodiscard]] QString caption_text() const;
    [[nodiscard]] bool has_image(int image_index) const;
    void compute_points();
    void start_animation();
    void stop_animation();
    void advance_animation();
    void update_focus_look();
    void update_shortcuts();

    TOnBoxStyle FBoxStyle = obs_roundrect;
    TAlignment FAlignment = taCenter;
    bool FAnimate = false;
    int FAnimateFrames = 0;
    unsigned FAnimateInterval = 200;
    bool FAnimating = false;
    TNY_canvas* FCanvas = nullptr;
    std::uint8_t FCurrentAnimateFrame = 0;
    bool FIsFocused = false;
    TOnBitBtnKind FKind = bkCustom;
    TOnBitBtnLayout FLayout = blImageLeft;
    bool FOwnerDraw = false;
    int FLineWidth = 1;
    int FSpacing = 4;
    int FMargin = -1;
    bool FMouseInControl = false;
    bool FImageVisible = true;
    bool FIsdown = false;
    QString FBitmapFile;
    TOnGradientType FStyle = gtDown;
    TColor FStartColor = clWhite;
    TColor FEndColor = 0xF9F1E4;
    TColor FLineColor;
    std::uint16_t FSteps = 100;
    std::array<QPoint, 8> FPoint{};
    const TNY_image_list* FImages = nullptr;
    int FImageIndex = -1;
    bool FDefault = false, FCancel = false;
    QTimer* FTimer = nullptr;
    QShortcut* FDefaultKey = nullptr;
    QShortcut* FCancelKey = nullptr;
};

// A button in one solid face (gradient ends and line alike) with its caption in text.
void set_solid_button(TOnBitBtn* button, TColor face, TColor text);
