// Small information windows that never take the focus.
//
// TOnHelpWindow drives one TOnCustomDisplayWindow: a rounded, dark, borderless pop-up with a
// text in markup and emoticons, an optional picture, a percentage caption over the picture
// and a click caption, placed near a control, at a point or at a fixed place, hidden after a
// time or on a click. Tree views, transcripts, the main window and short notices use it.
//
// TOnHintWindow is the application's tooltip look: enabled, it takes every tooltip of the
// program (an event filter on QEvent::ToolTip) and shows it in TOnInternalHintWindow, in the
// client's colours with markup, emoticons and an optional label column.
//
// Threads: main thread only.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <functional>

#include "core/rect.h"
#include "graphics/canvas.h"
#include "graphics/display_shape.h"

class TNY_emoticons;

// Shared by the help and the hint window: the lines of a hint (split at carriage returns,
// line feeds dropped), the first character of a markup delimiter ("/" when empty), and a
// window's bounds held on its monitor: no larger than the monitor, lifted above its bottom,
// moved left to end at right_limit (the monitor's right edge when below 0 or beyond it) when it
// reaches past the right edge, never left of the monitor. The rounded mask of both windows.
[[nodiscard]] QStringList hint_text_lines(const QString& text);
[[nodiscard]] QChar hint_delimiter(const QString& delimiter);
[[nodiscard]] TRect hint_hold_on_monitor(TRect bounds, int right_limit);
void hint_set_round_mask(QWidget* window);

enum TNY_hint_position { uhp_left, uhp_left_top, uhp_right, uhp_right_top, uhp_center };

class TOnCustomDisplayWindow : public QWidget {
public:
    TOnCustomDisplayWindow();

    QString DisplayCaption, ClickCaption, PercentCaption, BitmapFile;
    // The animation: frame files shown in turn every FrameDelay ms instead of the picture.
    QStringList AniImageFiles;
    bool UseAnimate = false;
    int FrameDelay = 50;
    [[nodiscard]] int FrameIndex() const { return frame_index_; }
    // The frames are read on the first animated show after the list changed: the count of
    // readable frame files, the height of the first of them (32 before), and whether that ran.
    [[nodiscard]] int FrameCount() const { return int(frames_.size()); }
    [[nodiscard]] int FrameSize() const { return frame_size_; }
    [[nodiscard]] bool LoadedFrames() const { return loaded_frames_; }
    TNYChatDisplayShape person_shape = rvdsNone;
    int person_width = 60, person_height = 60, person_round = 0;
    // The user's initials drawn over the avatar.
    bool UseInitialName = false;
    TColor UseInitialColor = clBlue;
    QString User_name;
    QPointer<QWidget> HintControl, PositionControl, Form;
    TRect HintRect;
    TNY_hint_position DisplayPos = uhp_center;
    int HintShowInterval = 50, HintHideInterval = 0;
    bool UseShowTimer = false;
    bool NoTopMost = false;
    bool HintDisplayLeft = false;
    QString emoticon_start = QStringLiteral("/"), emoticon_end = QStringLiteral("/");
    const TNY_emoticons* emoticon_list = nullptr;
    TColor Color = 0x414141;
    TNY_font Font;

    std::function<void()> OnHide;
    std::function<void(bool& can_hide)> OnBeforeHide;

    // Shows the window (hiding it first with hide_first), at once or after the show delay.
    void ShowHint(bool hide_first);
    // Sizes, places and shows it without activation.
    void DisplayHint();
    void HideHint(const QString& pos);
    // The size from the text lines, click caption and picture (line breaks only at carriage
    // returns; the placement holds the window on its monitor).
    [[nodiscard]] QSize CalcDisplaySize() const;
    // Whether the last show was animated (a first show after more than 250 ms, with the
    // desktop's tooltip animation on).
    [[nodiscard]] bool LastShowAnimated() const { return last_animated_; }
    bool UseClick = false;

protected:
    void paintEvent(QPaintEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;

private:
    [[nodiscard]] int line_height() const;
    [[nodiscard]] QImage picture() const;
    QTimer show_timer_, hide_timer_, frame_timer_;
    void load_frames();
    QStringList frames_, frames_from_;
    int frame_index_ = -1;
    int frame_size_ = 32;
    bool loaded_frames_ = false;
    QElapsedTimer last_active_;
    bool activating_ = false;
    bool last_animated_ = false;
    mutable int text_height_ = 0;
};

class TOnHelpWindow : public QObject {
public:
    explicit TOnHelpWindow(QObject* owner = nullptr);
    ~TOnHelpWindow() override;

    QString ClickCaption, BitmapFile;
    QStringList ImageFiles;  // animation frames
    int FrameDelay = 50;
    TNY_hint_position DisplayPos = uhp_center;
    TColor Color = 0x414141;
    TNY_font Font{QStringLiteral("맑은 고딕"), 10, clWhite};
    int ScaleM = 100, ScaleD = 100;
    bool hide_work = false;
    bool HintDisplayLeft = false;
    bool NoTopMost = false;
    QString emoticon_start = QStringLiteral("/"), emoticon_end = QStringLiteral("/");
    const TNY_emoticons* emoticon_list = nullptr;
    TNYChatDisplayShape person_shape = rvdsNone;
    int person_width = 60, person_height = 60, person_round = 0;
    bool UseInitialName = false;
    TColor UseInitialColor = 0xFF0000;
    QString User_name;

    std::function<void(TOnHelpWindow*, bool hide_work)> OnHideEvent;
    std::function<void(TOnHelpWindow*, bool& can_hide)> OnBeforeHideEvent;

    [[nodiscard]] TOnCustomDisplayWindow* DisplayWindow() const { return window_; }
    [[nodiscard]] bool Showing() const { return showing_; }

    // First show: after show_ms, hidden after hide_ms; while showing: shown again at once.
    void DisplayHintTimer(QWidget* control, const QString& hint, const TRect& rect, int show_ms,
                          int hide_ms, bool hide_first);
    void DisplayHintRect(QWidget* control, const QString& hint, const TRect& rect, int interval,
                         bool hide_first);
    // At the point (x, y) of control on the screen, kept left of control near the right edge;
    // direct places and shows it without delay, scaling or hide timer.
    void DisplayHintXY(QWidget* form, QWidget* control, const QString& hint, int x, int y,
                       int interval, bool hide_first, bool direct);
    // Centred on control (the active window when null); interval 0 stays up.
    void DisplayHint(QWidget* control, const QString& hint, int interval);
    // A picture alone, as DisplayHint.
    void DisplayImage(QWidget* control, const QString& file, int interval);
    // The text with the frame animation of ImageFiles, as DisplayHint.
    void DisplayAnimate(QWidget* control, const QString& hint, int interval);
    void HideHint(bool hide_work_done);
    void ScaleBy(int scale_m, int scale_d) {
        ScaleM = scale_m;
        ScaleD = scale_d;
    }
    // Runs the event loop while the hint shows, at most 10,000 ms.
    void DelayShow();
    void Refresh(const QString& percent_caption);

private:
    void prepare(const QString& hint);
    TOnCustomDisplayWindow* window_;
    bool showing_ = false;
};
