// TOnWatch: an owner-drawn analog clock face. As a live clock (TimeAuto) its hands follow the
// local clock plus TimeOffset minutes; as a time picker they show Time: a left click inside
// the dial sets the hour from the angle, a right click (or a click outside the dial) the
// minute, and a click on the AM/PM box flips the half of the day. Hour and minute changes may
// be animated by stepping the hands towards the new value.
//
// The dial, marks, numbers and AM/PM box are painted once into FBKGCache; the 100 ms tick and
// time changes only draw the hands over that cache. Appearance fields are plain writes: call
// Invalidate() (or let the next full painting) show them.
//
// Threads: main thread only.
#pragma once

#include <QImage>
#include <QTimer>
#include <QWidget>
#include <cstdint>
#include <functional>

#include "core/date_time.h"
#include "forms/component_log.h"
#include "graphics/canvas.h"

enum TOnWatchStyle { wsClassic, wsBlack, wsBlackWhite };
enum TOnWatchShape { wsCircle, wsRect, wsRoundRect };
enum TOnWatchBorderStyle { wbLine, wbDoubleLine, wbNone };
enum TOnHourMarkStyle { hmsLine, hmsQuartDblLine };
enum TOnTickMarks { tmAll, tmHours, tmQuartHours, tmNone };
enum TOnAMPMFrame { apRect, apRoundRect };
// How SetHour and SetMinute treat their value: take it, one step up or down, or one minute up
// or down with carry into the hour.
enum TOnWatchCalc { wscNone, wscInc, wscDec, wscIncAuto, wscDecAuto };

class TOnWatch : public QWidget {
    Q_OBJECT

public:
    explicit TOnWatch(QWidget* parent = nullptr);
    ~TOnWatch() override;

    // ---- time ----------------------------------------------------------------------------
    [[nodiscard]] TDateTime Time() const { return FTime; }
    void SetTime(TDateTime v);
    [[nodiscard]] bool AM() const { return FAM; }
    void SetAM(bool v);
    void SetHour(int Value, TOnWatchCalc Aadd);
    void SetMinute(int Value, TOnWatchCalc Aadd);
    void ApplyAMPM();
    [[nodiscard]] int XYToHour(int X, int Y) const;
    [[nodiscard]] int XYToMinute(int X, int Y) const;
    // The shown time: the live clock with TimeAuto, else Time.
    [[nodiscard]] TDateTime CurrentTime() const;

    // ---- behaviour -----------------------------------------------------------------------
    bool Animation = true;
    int AnimationFactor = 10;
    bool TimeAuto = true;
    int TimeOffset = 0;  // minutes added to the live clock
    bool TimeSeconds = true;
    bool MouseWheel = false;  // set by a parent while it handles the wheel: presses are ignored
    [[nodiscard]] bool ShowAMPM() const { return FShowAMPM; }
    void SetShowAMPM(bool v);
    [[nodiscard]] bool ShowNumbers() const { return FShowNumbers; }
    void SetShowNumbers(bool v);
    [[nodiscard]] TOnWatchStyle Style() const { return FStyle; }
    // Applies a preset (nothing when it is the current one); the next painting shows it.
    void SetStyle(TOnWatchStyle v);

    // ---- appearance (plain writes) ---------------------------------------------------------
    int AppearSize = 0;  // dial side; 0 or less: the smaller client side minus 20
    TColor AppearHourPointer = clBlack, AppearMinutePointer = clBlack,
           AppearSecondPointer = clBlack;
    TColor AppearHourPointerShadow = clWhite, AppearMinutePointerShadow = clWhite,
           AppearSecondPointerShadow = clNone;
    TColor AppearBackgroundColor = clBtnFace, AppearBackgroundColorTo = clBtnFace;
    TColor AppearBorderColor = clBlack, AppearHourColor = clBlack, AppearMinuteColor = clBlack;
    TColor AppearCenterPointColor = clBlack, AppearCenterPointBorderColor = clBlack,
           AppearCenterPointOuterBorderColor = clNone;
    TColor AppearAMPMColor = clBtnFace, AppearAMPMBorderColor = clBlack;
    QImage AppearPicture;  // replaces the painted dial background when not null
    TNY_font AppearHourFont, AppearAMPMFont;
    TOnAMPMFrame AppearAMPMFrame = apRect;
    TOnWatchShape AppearWatchShape = wsCircle;
    TOnWatchBorderStyle AppearBorderStyle = wbLine;
    int AppearHourPointerSize = 1, AppearSecondPointerSize = 1, AppearMinutePointerSize = 1;
    int AppearCenterPointSize = 0;
    int AppearRounding = 0;  // stored only
    int AppearHourMarkLength = 0, AppearHourMarkWidth = 1, AppearMinuteMarkLength = 0,
        AppearMinuteMarkWidth = 1;
    int AppearBorderWidth = 5;
    TOnTickMarks AppearTickMarks = tmAll;
    TOnHourMarkStyle AppearHourMarkStyle = hmsLine;

    // ---- events ----------------------------------------------------------------------------
    std::function<void(TOnWatch*)> OnChange;  // after every applied hour or minute change
    std::function<void(TOnWatch*)> OnMouseEnter, OnMouseLeave;
    TNY_component_log OnLog;  // refused values

    // Repaints the whole face (after appearance writes).
    void Invalidate();
    // The dial square, its centre and radius, and the AM/PM box ((-1,-1,-1,-1) without it).
    [[nodiscard]] TRect FaceRect() const;
    [[nodiscard]] QPoint FaceCenter() const;
    [[nodiscard]] int FaceRadius() const;
    [[nodiscard]] TRect AMPMRect() const;
    // How often the face itself was painted into the cache (the hands alone do not count).
    [[nodiscard]] int face_paints() const { return face_paints_; }
    [[nodiscard]] const QImage& background_cache() const { return FBKGCache; }
    // The AM or PM word of a time (the locale's).
    [[nodiscard]] static QString ampm_text(TDateTime value);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void StoreTime(TDateTime x);
    void AnimationStep();
    void PaintHands();
    void ResetAppearance();
    void PaintFace();
    void PaintBackground(QPainter& p);
    void PaintTickMarks(QPainter& p);
    void PaintNumbers(QPainter& p);
    void PaintAMPM(QPainter& p, int wipe_rows);
    void DrawHands(QPainter& p);
    void log(const QString& text);
    bool apply_hour(int hour);  // stores the time with that hour

    TDateTime FTime = 0;
    QImage FBKGCache;
    QTimer FWatchTimer;
    QTimer FAnimationTimer;
    int FCurrentHourTo = 0, FCurrentMinuteTo = 0;
    int FMinuteFrom = 0;
    bool FHourAnimating = false;
    bool FInternalCall = false;
    bool FAM = true;
    bool FShowAMPM = true, FShowNumbers = true;
    bool FInternalSet = false;
    TOnWatchStyle FStyle = wsClassic;
    bool face_dirty_ = true;
    int wipe_rows_ = -1;  // rows of the AM/PM box drawn while it is being wiped
    int face_paints_ = 0;
};
