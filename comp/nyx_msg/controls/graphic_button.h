// TOnGraphicButton, the image button of the client: a picture (a file, a frame of a picture
// strip, or an image-list entry) with a caption beside, below or over it, an optional box with
// a gradient in one of eleven outline styles, hover and pressed looks made by picture effects,
// an animated hover strip, a count badge, a selection bar and a drop-down menu.
//
// The hover animation steps on a main-thread timer with the worker's timing (frames 1 to n at
// hotInterval, then a pause of stopInterval on frame 1): a window may only be repainted from
// the main thread.
//
// Pictures come through the decoded-picture cache, so a paint reads no file.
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
#include "controls/control_enums.h"
#include "core/rect.h"
#include "graphics/canvas.h"
#include "graphics/draw_helpers.h"

class QMenu;
class QTimer;
struct TNY_image_list;

enum TOnImageEffect { ieBright, ieBlend, ieOver, ieNone };
enum TOnButtonEffect { beAllways, beMouseon, beNone };
enum TOnImageLayout { ilTop, ilTopCenter, ilBottom, ilLeft, ilRight };

// The eight outline points of a box style for a client of width r and height b (down: the
// button is down); false for the styles without an outline of their own.
bool graphic_button_outline(TOnBoxStyle style, int r, int b, bool down, QPoint points[8]);

class TOnGraphicButton : public QWidget {
    Q_OBJECT

public:
    explicit TOnGraphicButton(QWidget* parent = nullptr);
    ~TOnGraphicButton() override;

    // ---- pictures ------------------------------------------------------------------------------
    [[nodiscard]] const QString& BitmapFile() const { return bitmap_file_; }
    void SetBitmapFile(const QString& file);
    [[nodiscard]] const QString& HotImageFile() const { return hot_file_; }
    void SetHotImageFile(const QString& file);
    [[nodiscard]] int framesize() const { return frame_size_; }
    void Setframesize(int size);
    [[nodiscard]] int HotImageWidth() const { return hot_width_; }
    // Frames of the hover strip and of the picture strip.
    [[nodiscard]] int FrameCount() const { return frame_count_; }
    [[nodiscard]] int BitmapFrameCount() const { return bmp_frame_count_; }
    [[nodiscard]] int GetImageWidth() const;
    QString StateFile;
    const TNY_image_list* ImageList = nullptr;
    int ImageIndex = -1;

    // ---- looks ---------------------------------------------------------------------------------
    TOnImageEffect Effect = ieBright;
    int Value = 30;
    TColor BlendColor = clBtnShadow;
    TColor BackColor = clWindow;
    bool UseBackColor = false;
    bool UseBackTextColor = true;
    TOnButtonEffect Button = beAllways;
    TOnBoxStyle BoxStyle = obs_none;
    TColor StartColor = make_rgb(255, 255, 255);
    TColor EndColor = make_rgb(239, 235, 231);
    TOnGradientType GradientType = gtDown;
    TColor LineColor = make_rgb(0, 56, 115);
    int LineWidth = 1;
    TColor DisableColor = make_rgb(100, 100, 100);
    TColor DownFontColor = clWindowText;
    TOnImageLayout ImageLayout = ilLeft;
    int ImageGap = 0;
    bool AllwaysBitmapPaint = false;
    bool OnlyUsePng = false;
    [[nodiscard]] int Multi_div() const { return multi_div_; }
    void SetMulti_div(int v) {
        multi_div_ = v < 0 ? 0 : v;
        update();
    }
    QString WorkCaption;
    TAlignment Alignment = taCenter;
    QPointer<QMenu> PopupMenu;
    QPointer<QWidget> ParentImageControl;
    TNY_font Font;
    TColor hotFontColor = clWindowText;
    int hotFontStyle = 0;
    TColor InitialFontColor = clNone;
    TColor SelectLineColor = gfx_color_darken(clWindow, 64);
    bool UseNoBoxRect = false, UseRightLine = false, no_button_style = false;
    [[nodiscard]] bool UseSelectLine() const { return use_select_line_; }
    void SetUseSelectLine(bool on);
    unsigned self_color = 0;
    bool use_press = true;
    bool trylock = false;
    QString AccessibleText;
    QString Code;

    // ---- state ---------------------------------------------------------------------------------
    [[nodiscard]] bool down() const { return down_; }
    void Setdown(bool v) {
        down_ = v;
        update();
    }
    [[nodiscard]] bool Hovered() const { return mouse_; }
    [[nodiscard]] bool Pressed() const { return press_; }
    [[nodiscard]] const QString& Caption() const { return caption_; }
    void SetCaption(const QString& text);
    // The picture's rectangle of the last paint.
    [[nodiscard]] const TRect& image_rect() const { return image_rect_; }
    // The strip frame the last paint showed (ieOver), -1 when none.
    [[nodiscard]] int ShownFrame() const { return shown_frame_; }
    // The badge rectangle and its text of the last paint (empty when none was drawn).
    [[nodiscard]] const TRect& BadgeRect() const { return badge_rect_; }
    [[nodiscard]] const QString& BadgeText() const { return badge_text_; }

    // ---- hover animation -----------------------------------------------------------------------
    [[nodiscard]] bool hotplay() const { return hotplay_; }
    void Sethotplay(bool on);
    [[nodiscard]] int hotInterval() const { return hot_interval_; }
    void SethotInterval(int ms) { hot_interval_ = ms <= 0 ? 150 : ms; }
    int stopInterval = 5000;
    int hot_top = 0, hot_left = 0;
    bool hot_loop = true;
    [[nodiscard]] int hotframe() const { return hot_frame_; }

    // ---- count badge ---------------------------------------------------------------------------
    bool hot_count = false;
    int hot_count_int = 0;
    bool use_hot_count_new_char = false;

    // ---- public fields -------------------------------------------------------------------------
    bool Image_click_popup = false, EndEllipsis = false, MultiEllipsis = false, UseCaption = true,
         OverlapCaption = false, InitialName = false, hot_count_use = false,
         hot_count_int_use = false, hot_count_small_use = false, hot_count_front = false,
         hot_count_top = false, hot_count_new = false, dec_top_bottom = false,
         no_down_action = false, self_profile_use = false, use_bitmap_margin = false;
    int left_add_img_margin = 4, left_add_txt_margin = 10;
    bool no_fix_text_left = false;
    int use_hot_image_top = 0, use_hot_image_left = 0;

    // ---- events --------------------------------------------------------------------------------
    std::function<void(QObject*sender)> OnClick, OnMouseEnter, OnMouseLeave, OnMouseMove,
        OnPopupMenuClick;

    // ---- operations ----------------------------------------------------------------------------
    void resize_button();
    void MouseOnEnter(bool on);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool event(QEvent* event) override;

private:
    void measure_hot();
    void hot_tick();
    // After a press or release at the point: hover when the pointer is over the button.
    void check_pointer(const QPoint& at);
    void show_popup();
    void paint_box(TNY_canvas& canvas, TRect& r);
    // Picture P and the layout frame F of a paint.
    void pictures(QImage& p, QImage& f);
    void paint_caption(TNY_canvas& canvas, TRect t, const QImage& p, const QImage& f, int v,
                       const QImage& hot);

    QString bitmap_file_, hot_file_;
    int hot_width_ = 0, hot_height_ = 0;
    int frame_size_ = 20;
    int frame_count_ = 0, bmp_frame_count_ = 0;
    int multi_div_ = 1;
    bool use_select_line_ = false;
    bool down_ = false, press_ = false, mouse_ = false, popup_mouse_ = false;
    bool pressed_frame_ = false;
    QString caption_;
    int shortcut_id_ = 0;
    TRect image_rect_;
    int shown_frame_ = -1;
    TRect badge_rect_;
    QString badge_text_;
    bool hotplay_ = false;
    int hot_frame_ = 0;
    int hot_interval_ = 150;
    bool saved_trylock_ = false;
    QTimer* hot_timer_ = nullptr;
    QPoint points_[8];

    // The box and the brightened picture are made once per look and size, not per paint.
    struct TBoxKey {
        int w = -1, h = -1, style = -1, gradient = -1, line_width = 0, button = 0;
        bool down = false, enabled = false, dec = false;
        TColor line = 0, back = 0, start = 0, end = 0, disable = 0;
        bool operator==(const TBoxKey&) const = default;
    };
    TBoxKey box_key_;
    QImage box_image_;
    TRect box_rect_;
    qint64 picture_source_ = 0;
    int picture_mode_ = -1;
    TColor picture_back_ = clNone;
    QImage picture_image_;
    qint64 bright_source_ = 0;
    TColor bright_back_ = clNone;
    int bright_value_ = 0;
    QImage bright_image_;
};
