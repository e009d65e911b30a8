// The clock face: geometry, time changes, animation, mouse and painting.
#include "controls/on_watch.h"

#include <QCursor>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <algorithm>
#include <cmath>
#include <numbers>

#include "forms/form_helpers.h"
#include "graphics/draw_text.h"

namespace {

// Shows a time of day as a dial with hands and turns clicks on it into changes of that time. The
// dial is kept as an image in FBKGCache and redrawn only when face_dirty_ is set or the size
// differs, while the hands are drawn over it at each paint. SetHour and SetMinute either store the
// new time at once or note a target and start FAnimationTimer. AnimationStep then calls the same
// setters with FInternalCall set, which makes them store each step instead of starting another
// animation. StoreTime writes FTime and keeps FAM, the half of the day, in line with it.
QColor qc(TColor c, int alpha = 255) {
    QColor q = QColor::fromRgb(gfx_rgb_to_pixel(c));
    q.setAlpha(alpha);
    return q;
}

// lrint follows the current rounding mode, which by default takes halves to the even neighbour:
// 2.5 gives 2 and 3.5 gives 4.
int round_even(double v) {
    return int(std::lrint(v));
}

double deg_to_rad(double deg) {
    return deg * std::numbers::pi / 180.0;
}

// The time of day of value with one field changed; false when it cannot be built.
bool with_fields(TDateTime value, int hour, int minute, TDateTime* out) {
    // The other decoded fields, the date among them, are carried over from value. A decoded year
    // of 0 counts as failure and leaves out untouched.
    TNY_date_fields f = decode_date_time(value);
    if (f.year == 0) return false;
    f.hour = hour;
    f.minute = minute;
    return encode_date_time(f, out);
}

}  // namespace

TOnWatch::TOnWatch(QWidget* parent) : QWidget(parent) {
    FTime = local_now();
    FAM = decode_date_time(FTime).hour < 12;
    resize(180, 180);
    AppearHourFont = TNY_font{};
    AppearAMPMFont = TNY_font{};
    FWatchTimer.setInterval(100);
    // Ten repaint requests a second keep the hands moving while the time follows the clock.
    connect(&FWatchTimer, &QTimer::timeout, this, [this] { PaintHands(); });
    FWatchTimer.start();
    FAnimationTimer.setInterval(1);
    connect(&FAnimationTimer, &QTimer::timeout, this, [this] { AnimationStep(); });
    // Without tracking, Qt sends move events only while a button is held, and the cursor would not
    // change when the mouse merely passes over the AM/PM box.
    setMouseTracking(true);
}

TOnWatch::~TOnWatch() = default;

void TOnWatch::log(const QString& text) {
    if (OnLog) OnLog(this, text);
}

void TOnWatch::Invalidate() {
    // Needed for anything that is part of the cached dial; update() alone would draw the hands
    // over the old image. For a mere change of the hands, PaintHands is enough.
    face_dirty_ = true;
    update();
}

// ---- geometry ---------------------------------------------------------------------------

TRect TOnWatch::FaceRect() const {
    const int w = width(), h = height();
    // A set AppearSize is capped by the widget; otherwise the face leaves 20 pixels of the shorter
    // side free. A widget of 300 x 180 gets a face of 160 at left 70, top 10. Below 20 pixels the
    // difference is negative, hence the floor of 0 that follows.
    int s = AppearSize > 0 ? std::min({AppearSize, h, w}) : std::min(w, h) - 20;
    s = std::max(s, 0);
    const int left = (w - s) / 2, top = (h - s) / 2;
    return TRect{left, top, left + s, top + s};
}

QPoint TOnWatch::FaceCenter() const {
    const TRect f = FaceRect();
    return {f.Left + (f.Right - f.Left) / 2, f.Top + (f.Bottom - f.Top) / 2};
}

int TOnWatch::FaceRadius() const {
    const TRect f = FaceRect();
    return (f.Right - f.Left) / 2;
}

TRect TOnWatch::AMPMRect() const {
    // An empty box outside the widget stands for a hidden one, so callers need no separate flag.
    if (!FShowAMPM) return TRect{-1, -1, -1, -1};
    // The morning text is measured at all hours, so the box does not change its size at noon.
    const QString text = is_korean_locale() ? QStringLiteral("오전") : QStringLiteral("AM");
    const QSize size = gfx_text_size_font(AppearAMPMFont, text);
    const QPoint c = FaceCenter();
    const int w = size.width() + 16, h = size.height() + 4;
    const int left = c.x() - w / 2;
    // The box starts a third of the way down the room left below the centre: radius 80 and height
    // 20 put its top 20 pixels under the centre.
    const int top = c.y() + round_even(double(FaceRadius() - h) / 3.0);
    return TRect{left, top, left + w, top + h};
}

QString TOnWatch::ampm_text(TDateTime value) {
    return format_date_time(QStringLiteral("ampm"), value);
}

// ---- time -------------------------------------------------------------------------------

TDateTime TOnWatch::CurrentTime() const {
    // A TDateTime counts in days, so TimeOffset is in minutes: 90 adds 90 / 1440 = 0.0625 of a
    // day.
    if (TimeAuto) return local_now() + TimeOffset / 1440.0;
    return FTime;
}

int TOnWatch::XYToMinute(int X, int Y) const {
    const QPoint c = FaceCenter();
    const int cx = c.x(), cy = c.y();
    int a = std::abs(cy - Y), b = std::abs(cx - X);
    // A distance of 0 becomes 1, which keeps the division below defined and shifts the angle only
    // slightly.
    if (a == 0) a = 1;
    if (b == 0) b = 1;
    // m is the angle from the horizontal in steps of 6 degrees, 0 to 15, the same for all four
    // quarters; the branches below place it on the dial. A click 50 pixels right of the centre
    // gives m = 0 and minute 15.
    const int m = round_even(std::atan(double(a) / double(b)) * 180.0 / std::numbers::pi / 6.0);
    int r = 0;
    if (X >= cx && Y >= cy)
        r = m + 15;
    else if (X <= cx && Y >= cy)
        r = 45 - m;
    else if (X <= cx && Y <= cy)
        r = m + 45;
    else
        r = 15 - m;
    // Straight above the centre the upper left branch applies with m = 15, which makes 60; that is
    // minute 0.
    return r < 0 || r > 59 ? 0 : r;
}

int TOnWatch::XYToHour(int X, int Y) const {
    // The nearest hour mark wins: minute 58 gives 11.6, rounded to 12, and the remainder makes it
    // 0. FAM decides between 0 to 11 and 12 to 23.
    const int h = round_even(XYToMinute(X, Y) / 5.0) % 12;
    return FAM ? h : h + 12;
}

// Does not ask for a repaint of the hands; callers follow it with PaintHands. Only a change of the
// half of the day triggers a redraw here, because the AM/PM box belongs to the cached dial.
void TOnWatch::StoreTime(TDateTime x) {
    if (x == FTime) return;
    FTime = x;
    // The AM flag follows every stored time, so that a click on the dial after a change of the
    // half of the day picks an hour of that half and the AM/PM box shows the stored half.
    const bool am = decode_date_time(x).hour < 12;
    if (am != FAM) {
        FAM = am;
        Invalidate();
    }
}

void TOnWatch::SetTime(TDateTime v) {
    if (v == FTime) return;
    StoreTime(v);
    PaintHands();
}

// Changes the flag and the box only, not the stored time; the caller has to move the hour itself.
void TOnWatch::SetAM(bool v) {
    if (v == FAM) return;
    FAM = v;
    // FInternalSet is set when the call comes from DrawHands, in the middle of a paint event,
    // where the repaint() calls below would re-enter painting.
    if (Animation && FShowAMPM && AppearAMPMColor != clNone && !FInternalSet) {
        const TRect box = AMPMRect();
        const int rows = box.Bottom - box.Top - 2;
        for (int i = 1; i <= rows; ++i) {
            wipe_rows_ = i;
            // repaint() paints at once, so every row count becomes visible; update() requests
            // would be merged into one paint showing the last state.
            repaint();
        }
        // A value of 0 or less tells paintEvent to leave the wipe out.
        wipe_rows_ = -1;
    }
    Invalidate();
}

bool TOnWatch::apply_hour(int hour) {
    const TNY_date_fields f = decode_date_time(CurrentTime());
    TDateTime t = 0;
    // On failure nothing is stored, and SetHour skips OnChange as well.
    if (!with_fields(CurrentTime(), hour, f.minute, &t)) return false;
    StoreTime(t);
    PaintHands();
    return true;
}

void TOnWatch::SetHour(int Value, TOnWatchCalc Aadd) {
    const int h = decode_date_time(CurrentTime()).hour;
    // Value matters only for a direct setting; the step kinds replace it with the neighbour of the
    // current hour. Stepping up from 23 gives 0 and down from 0 gives 23, with the date unchanged.
    int n = Value;
    if (Aadd == wscInc || Aadd == wscIncAuto)
        n = h + 1 > 23 ? 0 : h + 1;
    else if (Aadd == wscDec || Aadd == wscDecAuto)
        n = h - 1 < 0 ? 23 : h - 1;
    if (n < 0 || n > 23) {
        // Refused here instead of raising through the event loop.
        log(QStringLiteral("[TOnWatch.SetHour] Invalid time: ") + QString::number(Value));
        return;
    }
    if (n == h) return;
    // During an animation this branch runs for each step, so OnChange is called for the hours
    // passed on the way too, not just for the final one.
    if (!Animation || FInternalCall) {
        if (!apply_hour(n)) return;
        if (OnChange) OnChange(this);
        return;
    }
    // Only the target is noted here; the time moves later, step by step, in AnimationStep. Hours
    // and minutes share one timer, so a new target takes the place of a running one.
    FCurrentHourTo = n;
    FHourAnimating = true;
    FAnimationTimer.start();
}

void TOnWatch::SetMinute(int Value, TOnWatchCalc Aadd) {
    const TDateTime now = CurrentTime();
    if (now == kNoDate) return;
    TNY_date_fields f = decode_date_time(now);
    // Value is checked before the kind of step is looked at, so even a step, which does not use
    // it, needs a value from 0 to 59.
    if (Value >= 60 || Value < 0) {
        log(QStringLiteral("[TOnWatch.SetMinute] Invalid time: ") + QString::number(Value));
        return;
    }
    const int m = f.minute;
    int n = Value;
    if (Aadd == wscInc || Aadd == wscIncAuto)
        n = m + 1 > 59 ? 0 : m + 1;
    else if (Aadd == wscDec || Aadd == wscDecAuto)
        n = m - 1 < 0 ? 59 : m - 1;
    if (n == m) return;
    if (!Animation || FInternalCall) {
        if (!Animation) FMinuteFrom = m;
        int h = f.hour;
        // Only the Auto kinds carry into the hour. With Animation off, wscIncAuto at 10:59 stores
        // 11:00 where wscInc stores 10:00, and wscDecAuto at 10:00 stores 9:59. The hour wraps
        // between 23 and 0.
        if (Aadd == wscIncAuto && n == 0 && FMinuteFrom > 30) {
            h = h + 1 > 23 ? 0 : h + 1;
            FMinuteFrom = n;
        } else if (Aadd == wscDecAuto && n >= 59) {
            h = h - 1 < 0 ? 23 : h - 1;
            FMinuteFrom = n;
        }
        TDateTime t = 0;
        if (with_fields(now, h, n, &t)) {
            StoreTime(t);
            PaintHands();
        }
        if (OnChange) OnChange(this);
        return;
    }
    FCurrentMinuteTo = n;
    FHourAnimating = false;
    FMinuteFrom = m;
    FAnimationTimer.start();
}

void TOnWatch::ApplyAMPM() {
    const int h = decode_date_time(CurrentTime()).hour;
    // Moves by twelve hours within the same day, 9 to 21 or 21 to 9; going through SetHour, it is
    // animated when Animation is on.
    SetHour(h < 12 ? h + 12 : h - 12, wscNone);
}

void TOnWatch::AnimationStep() {
    // Switching Animation off during a run ends it where it stands; the target is not applied.
    if (!Animation) {
        FAnimationTimer.stop();
        return;
    }
    const TNY_date_fields f = decode_date_time(CurrentTime());
    // A factor of 0 or less would break the divisions below.
    const int factor = std::max(AnimationFactor, 1);
    bool done = false;
    FInternalCall = true;
    if (FHourAnimating) {
        const int h = f.hour, to = FCurrentHourTo;
        // Each step covers a share of the remaining way, so the hand slows down near its target.
        // From 2 to 14 with a factor of 4 the first steps are 3, 2 and 2, giving 5, 7 and 9. The
        // minimum of 1 keeps a short remainder from rounding to no movement.
        const int step = std::max(1, round_even(std::abs(to - h) / double(factor)));
        // Arrival is noticed on the tick after the last move; the setter then finds nothing to
        // change, and the timer is stopped.
        if (h == to) {
            SetHour(to, wscNone);
            done = true;
        } else {
            SetHour(h < to ? std::min(h + step, to) : std::max(h - step, to), wscNone);
        }
    } else {
        const int m = f.minute, to = FCurrentMinuteTo;
        // A target of 0 from the second half of the hour is reached forwards over the top. From 50
        // the distance is 60 - 50 = 10, not 50 backwards, and a value of 60 or more below becomes
        // 0, the target itself.
        const bool over_top = to == 0 && m > 30;
        const int distance = over_top ? 60 - m : to - m;
        const int step = std::max(1, round_even(std::abs(distance) / double(factor)));
        if (m == to) {
            SetMinute(to, wscNone);
            done = true;
        } else {
            int next = m >= to && !over_top ? m - step : m + step;
            if (next >= 60) next = 0;
            SetMinute(next, wscNone);
        }
    }
    // Has to be cleared again, or the next setting from outside would be stored at once instead of
    // being animated.
    FInternalCall = false;
    if (done) FAnimationTimer.stop();
}

// ---- presets ----------------------------------------------------------------------------

void TOnWatch::SetShowAMPM(bool v) {
    if (v == FShowAMPM) return;
    FShowAMPM = v;
    Invalidate();
}

void TOnWatch::SetShowNumbers(bool v) {
    if (v == FShowNumbers) return;
    FShowNumbers = v;
    Invalidate();
}

// Common starting point for the presets, so that SetStyle has to name only the differences.
// AppearPicture is not among the values set here and outlasts a change of style.
void TOnWatch::ResetAppearance() {
    AppearRounding = 5;
    AppearSize = 0;
    AppearBackgroundColor = AppearBackgroundColorTo = clWhite;
    AppearHourPointerShadow = AppearMinutePointerShadow = AppearSecondPointerShadow = clBtnShadow;
    AppearSecondPointer = 0x0000FF;
    AppearHourPointer = AppearMinutePointer = AppearBorderColor = AppearHourColor =
        AppearCenterPointColor = clBlack;
    AppearBorderWidth = 4;
    AppearHourFont = TNY_font{QStringLiteral("Tahoma"), 10, clBlack, 0};
    AppearAMPMFont = TNY_font{QStringLiteral("Tahoma"), 10, clBlack, 0};
    AppearAMPMColor = clWhite;
    AppearAMPMBorderColor = clBlack;
    AppearAMPMFrame = apRect;
    AppearWatchShape = wsCircle;
    AppearBorderStyle = wbLine;
    AppearHourPointerSize = 4;
    AppearSecondPointerSize = 1;
    AppearMinutePointerSize = 3;
    AppearMinuteColor = 0x808080;
    AppearCenterPointSize = 4;
    AppearCenterPointBorderColor = AppearCenterPointOuterBorderColor = clNone;
    // A mark length of 0 means proportional to the dial: PaintTickMarks then draws hour marks over
    // the outer tenth and minute marks over the outer twentieth of the radius.
    AppearHourMarkLength = AppearMinuteMarkLength = 0;
    AppearHourMarkWidth = AppearMinuteMarkWidth = 1;
    AppearTickMarks = tmAll;
    AppearHourMarkStyle = hmsLine;
}

void TOnWatch::SetStyle(TOnWatchStyle v) {
    // Choosing the current style again keeps individually changed colours and sizes; choosing
    // another one discards them through the reset.
    if (v == FStyle) return;
    FStyle = v;
    ResetAppearance();
    const QString sans = QStringLiteral("MS Sans Serif");
    switch (v) {
        case wsClassic:
            AppearAMPMFont.Name = sans;
            AppearAMPMFont.Style = 0;
            AppearHourFont = TNY_font{QStringLiteral("Comic Sans MS"), 10, clBlack, fsBold};
            AppearBackgroundColor = AppearBackgroundColorTo = clWindow;
            AppearHourMarkLength = 8;
            AppearHourPointer = clBlack;
            AppearHourPointerShadow = clBtnShadow;
            AppearHourPointerSize = 5;
            AppearMinutePointerShadow = clBtnShadow;
            AppearMinuteMarkLength = 4;
            break;
        case wsBlack:
            AppearAMPMFont.Name = sans;
            AppearAMPMFont.Style = 0;
            AppearHourFont = TNY_font{QStringLiteral("Century Gothic"), 11, clWhite, 0};
            AppearBackgroundColor = 0x202020;
            // With clNone as the outer colour, PaintBackground uses the inner colour for both ends
            // of the gradient, which gives a flat face.
            AppearBackgroundColorTo = clNone;
            AppearBorderColor = clBlack;
            AppearHourColor = AppearMinuteColor = 0x585858;
            AppearHourPointer = AppearMinutePointer = clWhite;
            AppearHourPointerShadow = AppearMinutePointerShadow = clBtnShadow;
            AppearHourPointerSize = 5;
            AppearMinuteMarkLength = 4;
            AppearCenterPointColor = AppearCenterPointBorderColor =
                AppearCenterPointOuterBorderColor = clWhite;
            break;
        case wsBlackWhite:
            AppearHourFont = TNY_font{QStringLiteral("Century Gothic"), 14, clBlack, fsBold};
            AppearBackgroundColor = clWhite;
            AppearBackgroundColorTo = clNone;
            AppearBorderColor = clBlack;
            AppearBorderWidth = 8;
            AppearHourColor = 0x585858;
            AppearHourPointer = AppearMinutePointer = clBlack;
            AppearHourPointerShadow = AppearMinutePointerShadow = clBtnShadow;
            AppearHourPointerSize = 5;
            AppearMinuteMarkLength = 4;
            AppearCenterPointColor = AppearCenterPointBorderColor =
                AppearCenterPointOuterBorderColor = clBlack;
            AppearCenterPointSize = 8;
            AppearSecondPointer = 0x000080;
            // Leaves only the marks at 12, 3, 6 and 9, and PaintNumbers shows just those four
            // numbers.
            AppearTickMarks = tmQuartHours;
            break;
    }
}

// ---- mouse ------------------------------------------------------------------------------

void TOnWatch::mousePressEvent(QMouseEvent* event) {
    QWidget::mousePressEvent(event);
    if (TimeAuto || MouseWheel) return;
    const QPoint pt = event->position().toPoint();
    const bool in_dial = point_in_ellipse(pt.x(), pt.y(), FaceRect());
    // A left click inside the dial sets the hour. Any other button, or a click outside the dial,
    // sets the minute from the direction to the centre.
    if (!in_dial || event->button() != Qt::LeftButton) {
        SetMinute(XYToMinute(pt.x(), pt.y()), wscNone);
        return;
    }
    if (point_in_rect(pt.x(), pt.y(), AMPMRect())) {
        // Run before the hour changes, so the wipe is shown first; StoreTime then finds FAM
        // already right. Without Animation, StoreTime flips the flag itself.
        if (Animation) SetAM(!FAM);
        // Makes SetHour store the other half of the day at once; otherwise the hour hand would
        // travel through the twelve hours between.
        FInternalCall = true;
        const int h = decode_date_time(FTime).hour;
        FCurrentHourTo = h < 12 ? h + 12 : h - 12;
        SetHour(FCurrentHourTo, wscNone);
        FInternalCall = false;
        return;
    }
    SetHour(XYToHour(pt.x(), pt.y()), wscNone);
}

void TOnWatch::mouseMoveEvent(QMouseEvent* event) {
    QWidget::mouseMoveEvent(event);
    const QPoint pt = event->position().toPoint();
    setCursor(point_in_rect(pt.x(), pt.y(), AMPMRect()) ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void TOnWatch::enterEvent(QEnterEvent* event) {
    QWidget::enterEvent(event);
    if (OnMouseEnter) OnMouseEnter(this);
}

void TOnWatch::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    if (OnMouseLeave) OnMouseLeave(this);
}

void TOnWatch::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    face_dirty_ = true;
}

// ---- painting ---------------------------------------------------------------------------

void TOnWatch::PaintHands() {
    // Timer ticks on a hidden clock ask for nothing.
    if (!isVisible()) return;
    update();
}

void TOnWatch::paintEvent(QPaintEvent*) {
    if (face_dirty_ || FBKGCache.size() != size()) PaintFace();
    QPainter p(this);
    p.drawImage(0, 0, FBKGCache);
    // The wipe lies over the cached dial but under the hands, which are drawn afterwards.
    if (wipe_rows_ > 0) PaintAMPM(p, wipe_rows_);
    p.setRenderHint(QPainter::Antialiasing);
    DrawHands(p);
}

void TOnWatch::PaintFace() {
    face_dirty_ = false;
    ++face_paints_;
    // The image is at least 1 x 1, since a QPainter cannot work on an empty one.
    FBKGCache = gfx_new_bitmap(std::max(width(), 1), std::max(height(), 1), clNone);
    QPainter p(&FBKGCache);
    p.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform |
                     QPainter::TextAntialiasing);
    PaintBackground(p);
    PaintTickMarks(p);
    PaintNumbers(p);
    if (FShowAMPM) PaintAMPM(p, -1);
}

void TOnWatch::PaintBackground(QPainter& p) {
    // Writes the darkened colour back into the setting, so the darkening happens once and later
    // paints find the result.
    if (AppearBackgroundColorTo == clWindow)
        AppearBackgroundColorTo = gfx_color_darken(clWindow, 8);
    const TColor edge =
        AppearBackgroundColorTo == clNone ? AppearBackgroundColor : AppearBackgroundColorTo;
    const QPoint c = FaceCenter();
    const int r = FaceRadius();
    QPainterPath shape;
    if (AppearWatchShape == wsCircle)
        shape.addEllipse(QPointF(c), r, r);
    else if (AppearWatchShape == wsRect)
        shape.addRect(QRectF(0, 0, width(), height()));
    else
        shape.addRoundedRect(QRectF(0, 0, width(), height()), 8, 8);
    if (AppearPicture.isNull()) {
        if (AppearBackgroundColor != clNone) {
            QRadialGradient gradient(QPointF(c), std::max(r, 1));
            gradient.setColorAt(0, qc(AppearBackgroundColor));
            gradient.setColorAt(1, qc(edge == clNone ? AppearBackgroundColor : edge));
            p.fillPath(shape, gradient);
        }
    } else {
        // The picture is stretched over the whole widget and is not cut to the watch shape.
        p.drawImage(QRect(0, 0, width(), height()), AppearPicture);
    }
    if (AppearBorderStyle == wbNone || AppearBorderWidth <= 0 || AppearBorderColor == clNone)
        return;
    p.setPen(QPen(qc(AppearBorderColor), AppearBorderWidth));
    p.setBrush(Qt::NoBrush);
    if (AppearWatchShape == wsCircle)
        p.drawEllipse(QPointF(c), r, r);
    else if (AppearWatchShape == wsRect)
        p.drawRect(QRectF(0, 0, width() - 1, height() - 1));
    else
        p.drawRoundedRect(QRectF(0, 0, width() - 1, height() - 1), 8, 8);
}

void TOnWatch::PaintTickMarks(QPainter& p) {
    if (AppearTickMarks == tmNone) return;
    const QPointF c = FaceCenter();
    // The border pen is centred on the circle, so half of its width lies inside; the marks start
    // at that inner edge. A border of 4 takes 2 off the radius.
    const double r0 = FaceRadius() - AppearBorderWidth / 2;
    const double r1 = AppearHourMarkLength > 0 ? r0 - AppearHourMarkLength : 0.9 * r0;
    const double r1m = AppearMinuteMarkLength > 0 ? r0 - AppearMinuteMarkLength : 0.95 * r0;
    auto mark = [&](double deg, double inner, QPointF shift) {
        const double a = deg_to_rad(deg);
        // Angle 0 points to 3 o'clock, and as y grows downwards the angles run clockwise: 90 is 6
        // o'clock. The hands count from 12 instead.
        const QPointF dir(std::cos(a), std::sin(a));
        p.drawLine(c + dir * inner + shift, c + dir * r0 + shift);
    };
    p.setPen(QPen(qc(AppearHourColor), AppearHourMarkWidth));
    // The quarter marks are drawn for every setting except tmNone. The loops below pass over the
    // positions already taken, multiples of 3 among the hours and of 5 among the minutes.
    for (int q = 0; q < 4; ++q) {
        const double deg = q * 90.0;
        if (AppearHourMarkStyle == hmsQuartDblLine) {
            // Across the mark: vertical shift at 3 and 9 o'clock, horizontal at 6 and 12.
            const QPointF across = q % 2 == 0 ? QPointF(0, 2) : QPointF(2, 0);
            mark(deg, r1, -across);
            mark(deg, r1, across);
        } else {
            mark(deg, r1, {});
        }
    }
    if (AppearTickMarks == tmAll || AppearTickMarks == tmHours)
        for (int i = 0; i < 12; ++i)
            if (i % 3 != 0) mark(i * 30.0, r1, {});
    if (AppearTickMarks != tmAll || AppearMinuteColor == clNone) return;
    p.setPen(QPen(qc(AppearMinuteColor), AppearMinuteMarkWidth));
    for (int i = 0; i < 60; ++i)
        if (i % 5 != 0) mark(i * 6.0, r1m, {});
}

void TOnWatch::PaintNumbers(QPainter& p) {
    if (!FShowNumbers) return;
    if (AppearTickMarks != tmAll && AppearTickMarks != tmQuartHours) return;
    const QPoint c = FaceCenter();
    const int rb = FaceRadius() - AppearBorderWidth / 2;
    const int l = AppearHourMarkLength > 0 ? AppearHourMarkLength : round_even(rb - 0.9 * rb) + 2;
    p.setFont(AppearHourFont.to_qfont());
    p.setPen(qc(AppearHourFont.Color == clNone ? clWindowText : AppearHourFont.Color));
    for (int i = 1; i <= 12; ++i) {
        if (AppearTickMarks == tmQuartHours && i % 3 != 0) continue;
        const QString text = QString::number(i);
        const QSize size = gfx_text_size_font(AppearHourFont, text);
        // The ring for the numbers lies inside the hour marks. With rb = 88 and l = 8 it is 88 -
        // 16 - 2 + 4 = 74.
        double r = rb - 2 * l - 2 + l / 2;
        if (i == 10) r -= round_even(0.2 * size.height());
        if (i == 11) r -= round_even(0.15 * size.height());
        const double a = deg_to_rad(30.0 * i);
        // Half the text size is taken off so that the middle of the number, not its corner, sits
        // on the ring.
        const int x = c.x() + round_even(r * std::sin(a)) - size.width() / 2;
        const int y = c.y() - round_even(r * std::cos(a)) - size.height() / 2;
        p.drawText(QRect(x, y, size.width(), size.height()), Qt::AlignCenter, text);
    }
}

// The box with its text; wipe_rows > 0 draws only that many rows of the filled inner box
// over the face (the wipe after a change of the half of the day).
void TOnWatch::PaintAMPM(QPainter& p, int wipe_rows) {
    const TRect box = AMPMRect();
    const QRect qbox(box.Left, box.Top, box.Right - box.Left, box.Bottom - box.Top);
    auto outline = [&] {
        if (AppearAMPMBorderColor == clNone) return;
        p.setPen(qc(AppearAMPMBorderColor));
        p.setBrush(Qt::NoBrush);
        if (AppearAMPMFrame == apRoundRect)
            p.drawRoundedRect(qbox.adjusted(0, 0, -1, -1), 2.5, 2.5);
        else
            p.drawRect(qbox.adjusted(0, 0, -1, -1));
    };
    if (wipe_rows > 0) {
        // Starts one pixel inside the box, which matches the row count in SetAM, the box height
        // less 2, and keeps the fill off the outline.
        p.fillRect(QRect(qbox.left() + 1, qbox.top() + 1, qbox.width() - 2, wipe_rows),
                   qc(AppearAMPMColor));
        outline();
        return;
    }
    if (AppearAMPMColor != clNone) p.fillRect(qbox, qc(AppearAMPMColor));
    outline();
    p.setFont(AppearAMPMFont.to_qfont());
    p.setPen(qc(AppearAMPMFont.Color == clNone ? clWindowText : AppearAMPMFont.Color));
    p.drawText(qbox, Qt::AlignCenter | Qt::TextSingleLine, ampm_text(CurrentTime()));
}

void TOnWatch::DrawHands(QPainter& p) {
    const TDateTime now = CurrentTime();
    const TNY_date_fields f = decode_date_time(now);
    if (TimeAuto && (f.hour < 12) != FAM) {
        // This runs inside a paint event, so SetAM must skip its wipe. Its Invalidate marks the
        // dial as outdated, and the box is redrawn with the next paint.
        FInternalSet = true;
        SetAM(f.hour < 12);
        FInternalSet = false;
    }
    const QPointF c = FaceCenter();
    const double r = FaceRadius();
    auto hand = [&](double deg, double tip, double tail, TColor colour, int alpha, int width,
                    QPointF shift) {
        if (colour == clNone) return;
        const double a = deg_to_rad(deg);
        // Here 0 degrees points to 12 and angles run clockwise. Tip and tail are shares of the
        // radius: with 80, a tip of 0.5 reaches 40 pixels out and a tail of 0.1 reaches 8 behind
        // the centre.
        const QPointF dir(std::sin(a), -std::cos(a));
        QPen pen(qc(colour, alpha), std::max(width, 1));
        pen.setCapStyle(Qt::RoundCap);
        p.setPen(pen);
        p.drawLine(c - dir * (tail * r) + shift, c + dir * (tip * r) + shift);
    };
    const int h = f.hour % 12;
    // The hour hand moves on with the minutes, half a degree each: 10:30 gives 300 + 15 = 315
    // degrees.
    const double hour_deg = 30.0 * h + f.minute / 2.0;
    // Each shadow is drawn before its hand, so the hand covers it where they overlap; it is
    // shorter, translucent and slightly shifted.
    hand(hour_deg, 0.46, 0.1, AppearHourPointerShadow, 80, AppearHourPointerSize, {-1, 3});
    hand(hour_deg, 0.5, 0.1, AppearHourPointer, 255, AppearHourPointerSize, {});
    hand(6.0 * f.minute, 0.65, 0.1, AppearMinutePointerShadow, 80, AppearMinutePointerSize, {0, 3});
    hand(6.0 * f.minute, 0.7, 0.1, AppearMinutePointer, 255, AppearMinutePointerSize, {});
    // A time set by hand has no running seconds, so this hand appears only when the clock is
    // followed.
    if (TimeAuto && TimeSeconds)
        hand(6.0 * f.second, 0.9, 0.2, AppearSecondPointer, 255, AppearSecondPointerSize, {});
    if (AppearCenterPointSize <= 0) return;
    const double d = AppearCenterPointSize;
    p.setBrush(Qt::NoBrush);
    if (AppearCenterPointColor != clNone) {
        p.setPen(Qt::NoPen);
        p.setBrush(qc(AppearCenterPointColor));
        p.drawEllipse(c, d / 2, d / 2);
        p.setBrush(Qt::NoBrush);
    }
    // The outer ring's width is taken off the inner ring's diameter: a point size of 20 gives
    // outer = 4 and an inner radius of 8. Without an outer ring the inner one keeps the full size.
    int outer = 0;
    if (AppearCenterPointOuterBorderColor != clNone) {
        outer = round_even(0.2 * d);
        p.setPen(QPen(qc(AppearCenterPointOuterBorderColor), std::max(outer, 1)));
        p.drawEllipse(c, d / 2, d / 2);
    }
    if (AppearCenterPointBorderColor != clNone) {
        const double inner = (d - outer) / 2;
        p.setPen(QPen(qc(AppearCenterPointBorderColor), std::max(round_even(0.1 * d), 1)));
        p.drawEllipse(c, inner, inner);
    }
}
