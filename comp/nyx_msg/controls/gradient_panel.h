// TOnGradientPanel, the panel every window lays its controls on. One off-screen pass paints a
// background (a two-colour gradient, a plain colour, a skin picture cut into pieces, the image
// of another control, or what lies behind it), an optional icon or person picture with a
// caption, border lines or a rounded frame, and a selection line.
//
// A panel can also be a drop-down frame: shown as a frame with a translucent shade over the
// image of another control, hidden after a delay, or run modally with a column of picture
// buttons (the button menu) until a press, a deactivation or the end of the program.
//
// Controls never log themselves: diagnostic lines go to OnLog.
//
// Threads: main thread only.
#pragma once

#include <QImage>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

#include "config/color_math.h"
#include "controls/control_enums.h"
#include "controls/panel_background.h"
#include "core/rect.h"
#include "forms/component_log.h"
#include "forms/on_help_window.h"
#include "graphics/canvas.h"
#include "graphics/changed_value.h"
#include "graphics/draw_helpers.h"

class QEventLoop;
class QMenu;
class QTimer;
class TOnGradientPanel;

enum TOnImagePosition { ipLeft, ipCenter };
enum TOnPanelBorderStyle { bsNone, bsSingle };
using TNotifyEvent = std::function<void(QObject* sender)>;

// One button of the button menu. Owned by the panel once added.
class TOnButtonMenuItem : public QObject {
    Q_OBJECT

public:
    QString BtnName;     // the owner's key
    QString Caption;     // shown left of the picture, may hold inline markup
    QString ButtonFile;  // picture file
    TRect BtnRect;       // set when the menu is laid out
    bool BtnNoClick = false;
    TNotifyEvent OnClick;  // sender: the item
};

class TOnGradientPanel : public QWidget {
    Q_OBJECT

public:
    explicit TOnGradientPanel(QWidget* parent = nullptr);
    ~TOnGradientPanel() override;

    // ---- background picture (see panel_background.h) ----------------------------------------
    [[nodiscard]] const QString& BackImageFile() const { return back_.BackImageFile(); }
    void SetBackImageFile(const QString& file);
    [[nodiscard]] TOnNYBackgroundStyle BackgroundStyle() const { return back_.BackgroundStyle; }
    void SetBackgroundStyle(TOnNYBackgroundStyle v);
    [[nodiscard]] TOnNYBackgroundLogoStyle BackLogoStyle() const { return back_.BackLogoStyle; }
    void SetBackLogoStyle(TOnNYBackgroundLogoStyle v);
    void SetBackgroundTop(int v) { back_.BackgroundTop = v; }
    void SetBackgroundLeft(int v) { back_.BackgroundLeft = v; }
    void SetBackgroundBottom(int v) { back_.BackgroundBottom = v; }
    void SetBackImageGap(int v) { back_.BackImageGap = v; }
    [[nodiscard]] int BackGroundLastY() const { return back_.BackGroundLastY; }
    [[nodiscard]] const TOnPanelBackground& Background() const { return back_; }

    // ---- borders -----------------------------------------------------------------------------
    [[nodiscard]] TOnPanelBorderStyle BorderStyle() const { return border_style_; }
    void SetBorderStyle(TOnPanelBorderStyle v);
    // Border lines when BorderStyle is bsNone; each writer re-aligns the children.
    void SetBorderSide(bool v) { set_realign(border_side_, v); }
    void SetBorderRight(bool v) { set_realign(border_right_, v); }
    void SetBorderLeft(bool v) { set_realign(border_left_, v); }
    void SetBorderTop(bool v) { set_realign(border_top_, v); }
    void SetBorderBottom(bool v) { set_realign(border_bottom_, v); }
    void SetRightBorderGap(int v) { set_realign(right_border_gap_, v); }
    void SetBorderGap(int v) { set_repaint(border_gap_, v); }
    void SetBorderGapLeft(int v) { set_repaint(border_gap_left_, v); }
    void SetBorderGapUse(bool v) { set_repaint(border_gap_use_, v); }
    void SetBorderColor(TColor v) { set_repaint(border_color_, v); }
    [[nodiscard]] bool BorderSide() const { return border_side_; }
    [[nodiscard]] bool BorderRight() const { return border_right_; }
    [[nodiscard]] bool BorderLeft() const { return border_left_; }
    [[nodiscard]] bool BorderTop() const { return border_top_; }
    [[nodiscard]] bool BorderBottom() const { return border_bottom_; }
    [[nodiscard]] int RightBorderGap() const { return right_border_gap_; }
    [[nodiscard]] int BorderGap() const { return border_gap_; }
    [[nodiscard]] int BorderGapLeft() const { return border_gap_left_; }
    [[nodiscard]] bool BorderGapUse() const { return border_gap_use_; }
    [[nodiscard]] TColor BorderColor() const { return border_color_; }
    // The client rectangle after the border insets (children are laid out inside it).
    [[nodiscard]] TRect ClientRect() const;

    // ---- colours and gradient ----------------------------------------------------------------
    [[nodiscard]] TOnGradientType GradientStyle() const { return gradient_; }
    void SetGradientStyle(TOnGradientType v) { set_repaint(gradient_, v); }
    [[nodiscard]] TColor BeginColor() const { return begin_color_; }
    void SetBeginColor(TColor v);
    [[nodiscard]] TColor EndColor() const { return end_color_; }
    void SetEndColor(TColor v);
    [[nodiscard]] TColor Color() const { return color_; }
    void SetColor(TColor v) { set_repaint(color_, v); }
    void SetframeBrushColor(TColor v) { set_repaint(frame_brush_, v); }
    void SetframePenColor(TColor v) { set_repaint(frame_pen_, v); }
    void SetframeOpacity(int v) { set_repaint(frame_opacity_, v); }
    [[nodiscard]] TColor frameBrushColor() const { return frame_brush_; }
    [[nodiscard]] TColor framePenColor() const {
        return frame_pen_;
    }  // kept; the shade has no outline
    [[nodiscard]] int frameOpacity() const { return frame_opacity_; }
    void SetTransparent(bool v) { set_repaint(transparent_, v); }
    bool Back_transparent = false;
    [[nodiscard]] bool UseSelectline() const { return use_select_line_; }
    void SetUseSelectline(bool v) { set_repaint(use_select_line_, v); }
    TColor SelectLineColor = 0x800000;
    int SelectLineWidth = 0;
    void SetBitmaplayout(TOnImagePosition v) { set_repaint(bitmap_layout_, v); }
    TAlignment Alignment = taCenter;
    QString Caption() const { return caption_; }
    void SetCaption(const QString& text);
    TNY_font Font;

    // ---- public state ------------------------------------------------------------------------
    bool trylock = false;
    bool UseHideTimer = false;
    int HideInterval = 5000;
    int MenuButtonTop = 5, MenuButtonLeft = 0;
    [[nodiscard]] bool IsShowFrame() const { return show_frame_; }
    bool FixFrame = false;
    TColor BottomColor = clNone, TopColor = clNone;
    // A control whose add-button picture is hidden while the modal frame runs (when it is a
    // tree view).
    QPointer<QWidget> ControlPopup;
    // A control whose on-screen image forms the background.
    QPointer<QWidget> ParentImageControl;
    // A menu popped up on a right-button release.
    QPointer<QMenu> PopupMenu;
    bool UsePaintPerson = false, UseInitialName = false;
    TColor UseInitialColor = clWhite;
    QString PersonEmptyFile, PersonFile, person_username;
    int person_round = 3;
    TNYChatDisplayShape person_shape = rvdsCircle;
    int PersonWidth = 50, PersonHeight = 50;
    [[nodiscard]] int RoundRadius() const { return round_radius_; }
    void SetRoundRadius(int v);
    TRect erase_rect;
    bool erase_use = false;
    // The frame of a shown frame was shaded since it was last shown.
    [[nodiscard]] bool FramePainted() const { return frame_paint_; }

    // ---- events ------------------------------------------------------------------------------
    TNotifyEvent OnMouseEnter, OnMouseLeave, OnHide, OnClick;
    std::function<void(QObject* sender, const QImage& bitmap)> OnChangedBackGround;
    TNY_component_log OnLog;

    // ---- operations --------------------------------------------------------------------------
    void ShowFrame();
    void HideFrame();
    // Clears the frame state and hides at once, or after HideInterval ms with UseHideTimer.
    void HideFrameTimer();
    // Runs the panel as a modal frame with its button menu until a press, a deactivation,
    // the end of the frame or of the program.
    void ShowModalFrame();
    [[nodiscard]] bool ModalRunning() const { return modal_loop_ != nullptr; }
    // Slides the panel in over speed ms.
    void ShowAni(int speed);
    void SetPanelColor(TColor colour);
    void AddButtonMenu(TOnButtonMenuItem* button);
    [[nodiscard]] TOnButtonMenuItem* GetButtonMenu(int index) const;
    [[nodiscard]] int ButtonMenuCount() const { return int(menus_.size()); }
    void ClearButtonMenu();
    // Lays the button menu out (BtnRect of every item) and shows it at the next paint.
    void draw_button_menus();
    // The lowest-index menu item whose rectangle holds the point; null when none.
    [[nodiscard]] TOnButtonMenuItem* FindButtonMenu(int x, int y) const;
    void refresh_child(QWidget* form);
    void RefreshSize();
    [[nodiscard]] TColor GetImageColor(int left, int top) const;
    [[nodiscard]] TColor GetBackColor(TColor colour, int left, int width, int top) const;
    [[nodiscard]] TColor erase_color() const;
    [[nodiscard]] TColor erase_bottom_color() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    template <typename T>
    void set_repaint(T& field, T v) {
        set_changed_value(field, std::move(v), [this] { update(); });
    }
    template <typename T>
    void set_realign(T& field, T v) {
        set_changed_value(field, std::move(v), [this] { realign(); });
    }
    void realign();
    void log(const QString& text);
    void apply_mask();
    // The composite of one paint (everything below the border and the selection line).
    void paint_composite(QImage& composite, TRect& r);
    void paint_icon(TNY_canvas& canvas, const TRect& r);
    [[nodiscard]] QImage person_picture(const QImage& composite) const;
    void paint_border(TNY_canvas& canvas, const TRect& r);
    void paint_button_menus(TNY_canvas& canvas);
    [[nodiscard]] QImage image_of(QWidget* control, const QRect& part);
    void end_modal();
    void hide_timer_fired();

    TOnPanelBackground back_;
    TOnPanelBorderStyle border_style_ = bsNone;
    bool border_side_ = false, border_right_ = false, border_left_ = false, border_top_ = false,
         border_bottom_ = false;
    int border_gap_left_ = 0, border_gap_ = 0;
    bool border_gap_use_ = false;
    int right_border_gap_ = 1;
    TColor border_color_ = clBlack;
    TOnGradientType gradient_ = gtLeft;
    bool show_frame_ = false;
    TColor begin_color_ = clWindow, end_color_ = clBtnFace;
    TOnImagePosition bitmap_layout_ = ipLeft;
    bool transparent_ = false;
    bool painting_ = false;
    TColor frame_brush_ = clBtnShadow, frame_pen_ = clBlack;
    int frame_opacity_ = 128;
    QTimer* hide_timer_ = nullptr;
    bool frame_paint_ = false;
    QImage frame_image_;  // the shaded frame of this appearance
    std::vector<std::unique_ptr<TOnButtonMenuItem>> menus_;
    bool menus_shown_ = false;
    TColor erase_color_ = clNone, erase_bottom_color_ = clNone;
    bool use_select_line_ = false;
    TColor color_ = clWindow;
    QString caption_;
    QString add_button_file_;
    int round_radius_ = 0;
    QImage last_composite_;
    QEventLoop* modal_loop_ = nullptr;
    bool modal_swallow_ = false;
};

// A new panel without owner (the caller frees it) laid over the control as a shown frame
// with the control's image shaded by the frame colours; null where the desktop cannot blend
// it.
[[nodiscard]] TOnGradientPanel* make_frame_panel(QWidget* control, TColor colour,
                                                 TColor frame_colour);

// Gives the skinned window frame its inactive caption panel (a gradient panel in frame
// mode). Start-up calls it once, before the first skinned window is made.
void install_frame_panel_hook();
