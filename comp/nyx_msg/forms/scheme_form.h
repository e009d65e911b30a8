// TOnSchemeForm, the skinned window frame: a window that holds one draws its own caption
// strip, border, icon, caption texts and caption buttons (close, maximise, minimise, pushpin,
// mini mode, menu and a transparency slider) instead of the window manager's.
//
// The frame is a child widget that covers its owner's whole client area behind the owner's
// content panel (Panel), which it keeps fitted below the caption and inside the border.
// Switching SkinActive on makes the owner frameless; the frame then decides what a press
// means anywhere in the window (HitTest): the caption band moves the window, the 12-pixel
// edge bands and 20-pixel corners resize it (through the window system's own move and resize,
// so it works on X11 and Wayland alike), the caption buttons are pressed like controls.
//
// What the window system asks of a window by itself (close, minimise and restore from the
// taskbar or window menu) goes through SystemCommand: a frame that is not Moveable swallows
// them, and a restore while the owner blinks is swallowed.
//
// Threads: main thread only.
#pragma once

#include <QImage>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <vector>

#include "config/color_math.h"
#include "core/rect.h"
#include "forms/window_helpers.h"
#include "graphics/canvas.h"

class QScreen;
class QTimer;
class TNY_common_form;
class TOnSchemeForm;

// The picture set of one frame; the file setters load the pictures.
class TOnScheme {
public:
    explicit TOnScheme(TOnSchemeForm* owner) : Owner(owner) {}
    QImage ActiveCaption, InactiveCaption, CaptionBackGround;
    bool UseBackColor = false;
    int CaptionBackGap = 0;
    int LastTop = 0;

    [[nodiscard]] const QString& ActiveCaptionFile() const { return active_file_; }
    // Loads the strip; the frame's title colour and caption height follow it.
    void SetActiveCaptionFile(const QString& file);
    [[nodiscard]] const QString& InactiveCaptionFile() const { return inactive_file_; }
    void SetInactiveCaptionFile(const QString& file);
    // The caption-button strip; loaded when painted.
    QString CaptionButtonsFile;
    void SetCaptionBackFile(const QString& file);
    [[nodiscard]] const QString& FormIconFile() const { return icon_file_; }
    void SetFormIconFile(const QString& file);
    [[nodiscard]] bool UseTopButton() const { return use_top_button_; }
    void SetUseTopButton(bool on);
    [[nodiscard]] int TopGap() const { return top_gap_; }
    void SetTopGap(int gap);

    TOnSchemeForm* Owner;

private:
    QString active_file_, inactive_file_, back_file_, icon_file_;
    bool use_top_button_ = false;
    int top_gap_ = 0;
};

// One caption text with its font and place.
struct TOnSkinCaption {
    QString Text;
    TNY_font Font;
    int Top = 5;
    int Left = 20;
};

// The panel a frame lays over its caption band while its window is inactive. The control
// library supplies it, since the form framework does not link the controls; without a hook a
// frame shows none.
struct TOnFramePanelHook {
    // A new hidden panel, child of the owner.
    std::function<QWidget*(QWidget* owner)> make;
    // Lays the panel over the owner's top band of the height and shows it shaded.
    std::function<void(QWidget* panel, QWidget* owner, int height, TColor border, TColor brush)>
        show;
    std::function<void(QWidget* panel)> hide;
};
void set_frame_panel_hook(TOnFramePanelHook hook);

using TCaptionBtnsNotifyEvent = std::function<void(TOnSchemeForm* sender, int index)>;

// One laid-out caption button: kind 0 slider, 1 close, 2 maximise, 3 minimise, 4 pushpin,
// 5 mini, 6 menu; -1 an empty entry.
struct TOnSkinBtnRect {
    TRect R;
    int kind = -1;
    QString Hint;
    bool pushed = false;
    bool checked = false;
    TCaptionBtnsNotifyEvent Action;
};

enum TOnFormBorderStyle { fbsSingle, fbsRaised };
// Border icons: which of close (system menu), minimise and maximise the window offers.
enum TNY_border_icon : int { biSystemMenu = 1, biMinimize = 2, biMaximize = 4 };

// System commands the window system may ask of a window.
enum TNY_system_command : int {
    SC_SIZE = 0xF000,
    SC_MOVE = 0xF010,
    SC_MINIMIZE = 0xF020,
    SC_MAXIMIZE = 0xF030,
    SC_CLOSE = 0xF060,
    SC_RESTORE = 0xF120,
};

class TOnSchemeForm : public QWidget {
    Q_OBJECT

public:
    // The owner is the window the frame skins.
    explicit TOnSchemeForm(TNY_common_form* owner);
    ~TOnSchemeForm() override;

    // ---- properties ------------------------------------------------------------------------
    TOnFormBorderStyle FormBorderStyle = fbsSingle;
    [[nodiscard]] bool SkinActive() const { return skin_active_; }
    void SetSkinActive(bool on);
    [[nodiscard]] QWidget* Panel() const { return panel_; }
    void SetPanel(QWidget* panel);
    int BorderIcons = biSystemMenu | biMinimize | biMaximize;
    TOnScheme Scheme{this};
    bool Sizeable = true;
    bool Moveable = true;
    bool ShowCaption = true;
    [[nodiscard]] bool ShowAlpha() const { return show_alpha_; }
    void SetShowAlpha(bool on) { set_button_flag(show_alpha_, on); }
    [[nodiscard]] bool ShowPushpin() const { return show_pushpin_; }
    void SetShowPushpin(bool on) { set_button_flag(show_pushpin_, on); }
    [[nodiscard]] bool ShowMini() const { return show_mini_; }
    void SetShowMini(bool on) { set_button_flag(show_mini_, on); }
    [[nodiscard]] bool ShowMaximize() const { return show_maximize_; }
    void SetShowMaximize(bool on) { set_button_flag(show_maximize_, on); }
    TOnSkinCaption Caption, SecondCaption;
    [[nodiscard]] TColor Color() const { return color_; }
    void SetColor(TColor colour);
    int Formiconleft = 8;
    TColor BorderColor = clNone;
    [[nodiscard]] int BorderWidth() const { return border_width_; }
    void SetBorderWidth(int width);
    bool Menuenable = false;
    [[nodiscard]] int RoundValue() const { return round_value_; }
    void SetRoundValue(int value);
    int BtnMenuWidth = 20;
    int BtnMenuFrameSize = 0;
    [[nodiscard]] const QString& SlidePosImgFile() const { return slide_file_; }
    void SetSlidePosImgFile(const QString& file);
    [[nodiscard]] int SlideBarPosition() const { return slide_position_; }
    // Clamped to SlideBarMin..SlideBarMax; a change repaints and fires OnSlidbarPositionChange.
    void SetSlideBarPosition(int value);
    [[nodiscard]] int SlideBarMax() const { return slide_max_; }
    void SetSlideBarMax(int v) { slide_max_ = v < 0 ? 100 : v; }
    // The slider's size: 60 wide, as high as its knob picture (20 without one).
    [[nodiscard]] int SlideBarWidth() const { return slide_width_; }
    [[nodiscard]] int SlideBarHeight() const { return slide_height_; }
    [[nodiscard]] int SlideBarMin() const { return slide_min_; }
    void SetSlideBarMin(int v) { slide_min_ = v < 0 ? 0 : v; }
    TColor SlidebarColor = clBtnShadow, SlidebarPenColor = clBtnShadow;

    // ---- public state ----------------------------------------------------------------------
    bool Maximized = false;
    [[nodiscard]] bool IsMinimized() const { return minimized_; }
    bool FormActive = false;
    [[nodiscard]] bool MiniWorking() const { return mini_working_; }
    bool Resizing = false;
    bool LoadedForm = false;
    int CaptionHeight = 0;
    bool OnlyPng = true;
    TColor blend_color = clNone, inactive_color = clNone, LoginColor = clNone;
    TColor CurrentColor = clBtnFace;
    [[nodiscard]] int FormiconWidth() const { return icon_width_; }
    // A resize lays the buttons out at once and fits the panel and fires OnSized once, 10 ms
    // after the last resize of a run, instead of at every step.
    bool UseSizeTimer = false;
    bool UseDrawBorder = true;
    bool UseBlendColor = false;
    bool UseTray = false;
    [[nodiscard]] bool NoFormSize() const { return no_form_size_; }
    // A window of fixed size: neither resized nor maximised or minimised by system commands.
    void SetNoFormSize(bool on);
    int SaveFormWidth = 0, SaveFormHeight = 0;
    // The smallest size the window can be made. A new value reaches the window at once (a
    // window of fixed size keeps its size); the window grows to it when it is smaller.
    [[nodiscard]] int FormMinWidth() const { return min_width_; }
    [[nodiscard]] int FormMinHeight() const { return min_height_; }
    void SetFormMinWidth(int width);
    void SetFormMinHeight(int height);
    // The frame space of the window system; a frameless window has none.
    [[nodiscard]] int borderSpace() const { return 0; }
    bool UseSizeableFrame = false;
    int SKIN_FORM_BtnWidth = 16, SKIN_FORM_BtnHeight = 16;
    int DrawLineLeft = 0;
    TColor DrawLineColor = clNone;  // kept for the windows that set it; the line is not drawn
    [[nodiscard]] int RectGap() const { return rect_gap_; }
    void SetRectGap(int v) {
        rect_gap_ = v;
        update();
    }
    bool UseDrawLineCaption = false;
    [[nodiscard]] bool TopmostPushed() const { return topmost_pushed_; }
    // Marks the pushpin, sets the owner's top_most and keeps it above other windows or not.
    void SetTopmostPushed(bool on);
    bool ShowMiniPushed = false;
    int LeftDistance = 0;
    // Shade the caption band with the frame panel while the window is inactive.
    bool ShowFrame = false;
    // The frame panel (null until it was first needed).
    [[nodiscard]] QWidget* FramePanel() const { return frame_panel_; }
    QString CloseHint, MaximizeHint, MinimizeHint, PushpinHint, MenuHint, AlphaHint;
    // The controls a window places into the caption band (not owned).
    std::vector<QPointer<QWidget>> InControls;
    [[nodiscard]] TColor TitleColor();

    // ---- events ----------------------------------------------------------------------------
    std::function<void(QObject* sender, bool& size)> OnSized;
    std::function<void(QObject*sender)> OnExistSize, OnMinimizeButton, OnMaximizeButton,
        OnMenuButton, OnRestoreForm, OnCloseButton, OnActivate, OnDeActivate, OnSetFocus,
        OnTitleMove, OnTitleDblClick, OnMouseEnter, OnMouseLeave, OnHitTest;
    std::function<void(QObject* sender, bool mini_mode)> OnMiniForm;
    std::function<void(QObject* sender, const QString& text)> OnLog;
    std::function<void(QObject* sender, int value)> OnSlidbarPositionChange;
    std::function<void(QObject*sender, int x, int y, Qt::MouseButton)> OnTitleDown, OnTitleUp;

    // ---- operations ------------------------------------------------------------------------
    // Fits the frame over the owner and the panel below the caption and inside the border.
    void ResizePanel();
    void RefreshFrame(bool resize_panel);
    // Lays the caption buttons out again; without force only when the width changed.
    void ResetButtonPosition(bool force);
    void AddControl(QWidget* control);
    void VisibleControls(bool on);
    void EnableControls(bool on);
    void BringToFrontControls();
    void BlendTopColor(TColor colour, int amount);
    void FillCaption(TColor colour);
    void ChangeVisible(bool) { RefreshFrame(true); }
    // The active and inactive button strips (and their dark-title variants).
    void ApplyCaptionBtnFile(const QString& active, const QString& inactive,
                             const QString& dark_inactive, const QString& dark_active);
    void ApplySlidePosFile(const QString& bright, const QString& dark);
    // Clears the closing flag (a window whose close rule refused calls it).
    void NoClose() { closing_ = false; }
    [[nodiscard]] bool Closing() const { return closing_; }

    // More than one monitor is attached.
    [[nodiscard]] static bool CheckMultiMonitors();
    // The primary monitor's work area (work_area), else its whole rectangle.
    static void GetPrimaryMonitorWorkArea(bool work_area, TRect& rect);
    // The same for the monitor under the window's centre (the primary one while there is only
    // one monitor); rect stays as it is without a window.
    static void GetMonitorWorkArea(const QWidget* window, bool work_area, TRect& rect);
    // The monitors or their work areas changed: a window now larger than the work area of its
    // monitor is fitted again.
    void DisplayChanged();

    // What a press at the point (frame coordinates) means: HTCLIENT, HTCAPTION or a resize
    // band (form_helpers.h codes). Sets Resizing for a band.
    int HitTest(int x, int y);
    // A command the window system asks for; false when the frame swallows it.
    bool SystemCommand(int command);

    // The laid-out buttons (BtnsCount of them) and the index of the pushpin (-1: none).
    [[nodiscard]] const TOnSkinBtnRect& Button(int i) const { return buttons_[size_t(i)]; }
    [[nodiscard]] int BtnsCount() const { return buttons_count_; }
    [[nodiscard]] int TopMostBtn_idx() const { return topmost_idx_; }
    [[nodiscard]] int ButtonAt(int x, int y) const;
    // The left end of the button row (0 without buttons).
    [[nodiscard]] int ButtonsLeft() const { return buttons_left_; }
    [[nodiscard]] int ButtonKindDown() const { return down_kind_; }
    [[nodiscard]] int ButtonKindHover() const { return move_kind_; }

    // The button actions.
    void DoClose();
    void MaximizeButtonClick();
    void MinimizeButtonClick();
    void PushpinButtonClick(int index);
    void MiniButtonClick(int index);
    void MenuButtonClick();

    // Paints the whole frame into a picture of the owner's client size (measure_only: only
    // the colours and caption height are computed).
    QImage PaintFrame(bool measure_only);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class TOnScheme;
    void fire_sized();
    void hold_tracking_size();
    void watch_screen(QScreen* screen);
    void set_button_flag(bool& flag, bool on);
    void log(const QString& text);
    void paint_buttons(TNY_canvas& canvas, bool active);
    void paint_slider(TNY_canvas& canvas, const TOnSkinBtnRect& b);
    void set_slider_from(int x, const TOnSkinBtnRect& b);
    void apply_window_region();
    void track_activation(bool active);
    void show_frame_panel(bool active);
    // Whether a drag at the hit may move (caption) or size (edge bands) the window.
    [[nodiscard]] bool drag_allowed(int hit) const;
    // Moves or resizes the window through the window system.
    bool start_system_drag(int hit);
    // A press at the hit: a drag from there moves (caption) or sizes (edge bands) the window.
    void press_drag(int hit, const QPoint& global);
    [[nodiscard]] QWidget* caption_control_at(int x, int y) const;
    [[nodiscard]] int caption_band() const;

    TNY_common_form* owner_;
    QPointer<QWidget> panel_;
    bool skin_active_ = false;
    bool show_alpha_ = false, show_pushpin_ = false, show_mini_ = false, show_maximize_ = false;
    TColor color_ = clBtnFace;
    int border_width_ = 1;
    int round_value_ = 0;
    QString slide_file_, slide_bright_, slide_dark_;
    QString strip_active_, strip_inactive_, strip_dark_active_, strip_dark_inactive_;
    int slide_position_ = 0, slide_max_ = 100, slide_min_ = 0;
    int slide_width_ = 60, slide_height_ = 20;
    int rect_gap_ = 2;
    bool minimized_ = false, mini_working_ = false, restore_ = false, closing_ = false;
    bool old_form_active_ = false, call_activate_ = false;
    bool no_form_size_ = false;
    int min_width_ = 300, min_height_ = 300;
    bool topmost_pushed_ = false;
    bool filter_on_window_ = false;
    int icon_width_ = 0;
    int text_top_ = 0;  // the smaller of icon and text top of the last paint
    TOnSkinBtnRect buttons_[8];
    int buttons_count_ = 0;
    int topmost_idx_ = -1;
    int last_layout_x_ = -1;
    int buttons_left_ = 0;
    int menu_x_ = 0;
    int down_kind_ = -1, down_idx_ = -1, move_kind_ = -1, move_idx_ = -1;
    TNY_press_drag drag_;
    bool edge_press_ = false;  // the window's edge-band press, its moves and release taken
    QPointer<QWidget> over_in_control_;
    QPointer<QWidget> frame_panel_;
    QTimer* size_timer_ = nullptr;  // UseSizeTimer's single tick
};

// The width of one state frame of a caption-button strip of n frames (n of 0 or less means
// 4): the whole strip when a frame would be 5 pixels or narrower, or n is below 4.
[[nodiscard]] int caption_strip_frame_width(int strip_width, int n);

// Sets the six caption-button hints of any window's skinned frame from the dictionary (every
// window calls it from its language pass); nothing for none.
void PL_skin_form_hint_lang(TOnSchemeForm* skin_form);
