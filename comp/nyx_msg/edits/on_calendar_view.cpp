// The calendar: metrics, grid dates, selection, navigation and input.
#include "edits/on_calendar_view.h"

#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "controls/on_watch.h"
#include "core/text_lookup.h"
#include "forms/form_helpers.h"
#include "graphics/draw_text.h"
#include "graphics/markup_text.h"

namespace {

TDateTime whole_day(TDateTime v) {
    return std::floor(v);
}

// Yields kNoDate when encode_date_time refuses the fields. NextPeriod(), ShiftMonth() and press()
// rely on that instead of checking ranges beforehand.
TDateTime make_date(int y, int m, int d) {
    TDateTime v = kNoDate;
    TNY_date_fields f;
    f.year = y;
    f.month = m;
    f.day = d;
    if (!encode_date_time(f, &v)) return kNoDate;
    return v;
}

}  // namespace

TOnCalendarView::TOnCalendarView(QWidget* parent, bool is_popup)
    : TOnInplacePopupControl(parent, is_popup) {
    const TDateTime now = today();
    const TNY_date_fields t = decode_date_time(now);
    FFirstDate = make_date(t.year, t.month, 1);
    FSelStart = FSelFinish = FSelectedDateTime = now;
    SelectedColor = NoCurrentMonthColor = clBtnFace;
    NoSelectColor = gfx_color_darken(clBtnFace, 128);
    FSundayColor = FSaturdayColor = gfx_color_darken(0x0000FF, 32);
    FDayColor = gfx_color_darken(clBtnShadow, 64);
    LineBorderColor = BorderColor = clBtnShadow;
    FocusBorderColor = gfx_color_darken(clBtnShadow, 64);
    FDatePopupToday = dictionary_text(91632);
    FDatePopupClear = dictionary_text(10000);
    StartOfWeek = first_day_of_week();
    FFont = TNY_font{QStringLiteral("맑은 고딕"), 9, clWindowText, 0};
    FHeadFont = FTimeFont = FFont;
    setFocusPolicy(Qt::StrongFocus);
    // With tracking on, move events also arrive with no button held, which the hover handling in
    // mouseMoveEvent() needs.
    setMouseTracking(true);
    resize(100, 100);
    // The widget is the watch's parent, so Qt deletes the watch with it and the destructor has
    // nothing to do.
    FWatch = new TOnWatch(this);
    FWatch->SetStyle(wsClassic);
    FWatch->hide();
    FWatch->resize(200, 200);
    FTimer.setInterval(150);
    connect(&FTimer, &QTimer::timeout, this, [this] { RepeatTimerProc(); });
    // Comes last because it measures the fonts and captions set above and then sizes the widget
    // from them.
    CalcMetrics();
}

TOnCalendarView::~TOnCalendarView() = default;

TOnPopupCalendarView::TOnPopupCalendarView(QWidget* parent) : TOnCalendarView(parent, true) {}

// Day limits and the today button go by the clock of server_now(), cut to a whole day.
TDateTime TOnCalendarView::today() const {
    return whole_day(server_now());
}

// ---- properties -------------------------------------------------------------------------

void TOnCalendarView::SetBackColor(TColor v) {
    FBackColor = v;
    update();
}

// FFont alone determines the cell sizes, so only this font setter measures again; the head and
// time fonts do not enter CalcMetrics().
void TOnCalendarView::SetFont(const TNY_font& v) {
    FFont = v;
    CalcMetrics();
    update();
}

void TOnCalendarView::SetHeadFont(const TNY_font& v) {
    FHeadFont = v;
    update();
}

void TOnCalendarView::SetTimeFont(const TNY_font& v) {
    FTimeFont = v;
    SetupWatch();
    update();
}

void TOnCalendarView::SetHeaderHeight(int v) {
    FHeaderHeight = v;
    update();
}

void TOnCalendarView::SetHeadLeftImgFile(const QString& v) {
    FHeadLeftImgFile = v;
    update();
}

void TOnCalendarView::SetHeadRightImgFile(const QString& v) {
    FHeadRightImgFile = v;
    update();
}

void TOnCalendarView::SetDatePopupToday(const QString& v) {
    FDatePopupToday = v;
    CalcMetrics();
}

void TOnCalendarView::SetDatePopupClear(const QString& v) {
    FDatePopupClear = v;
    CalcMetrics();
}

// Resets the hovered month and day, so a highlight from one view is not carried into the other.
void TOnCalendarView::SetDisplayKind(TNY_calendar_display_kind v) {
    FDisplayKind = v;
    FDragMonth = -1;
    FDragDate = kNoDate;
    update();
}

void TOnCalendarView::SetUseWatch(bool v) {
    FUseWatch = v;
    // Must run before the move below, which uses width() and height(). With a watch 200 wide the
    // widget gains 260 pixels and the watch starts at width() - 230, leaving 30 pixels to its
    // right.
    SetSize();
    if (!v) return;
    FWatch->move(width() - 30 - FWatch->width(), (height() - FWatch->height()) / 2);
    SetupWatch();
    FWatch->show();
}

TDateTime TOnCalendarView::SelTime() const {
    return FWatch->Time();
}

// Changes the watch alone; FSelectedDateTime takes the new time when UpdateSelectedDateTime() next
// runs.
void TOnCalendarView::SetSelTime(TDateTime v) {
    FWatch->SetTime(v);
    update();
}

// ---- metrics and rectangles -------------------------------------------------------------

void TOnCalendarView::CalcMetrics() {
    const QSize wg = gfx_text_size_font(FFont, QStringLiteral("Wg"));
    const int cx = wg.width(), cy = wg.height();
    FColWidth = cx + 20;
    FRowHeight = cy + 20;
    // Raises the header to fit the text but never lowers it: at a text height of 15, a header of
    // 30 becomes 35 and one of 50 stays 50.
    FHeaderHeight = std::max(FHeaderHeight, cy + 20);
    FSideWidth = 20;
    FVertGapHeight = 10;
    FDaysOfWeekHeight = FRowHeight + 2;
    // The one-pixel bitmap exists only to give the text measurement below a canvas; nothing is
    // drawn on it.
    QImage scratch = gfx_new_bitmap(1, 1);
    TNY_canvas canvas(&scratch);
    canvas.Font = FFont;
    FTodayButtonWidth = eml_get_text_width(canvas, FDatePopupToday, false, false) + 10;
    FClearButtonWidth = eml_get_text_width(canvas, FDatePopupClear, false, false) + 10;
    FButtonsOffset = 10;
    FButtonsHeight = cy + 10;
    FButtonsRegionHeight = 2 * FVertGapHeight + cy + 30;
    SetSize();
}

int TOnCalendarView::GetWidth() const {
    return 2 * FSideWidth + 7 * FColWidth + (FUseWatch ? FWatch->width() + 60 : 0);
}

// Six week rows are reserved whatever the month, so the height does not change while navigating.
int TOnCalendarView::GetHeight() const {
    return FHeaderHeight + FDaysOfWeekHeight + 6 * FRowHeight + FButtonsRegionHeight + 1;
}

void TOnCalendarView::SetSize() {
    resize(GetWidth(), GetHeight());
}

// The width left for the calendar beside the watch. GetWidth() adds 60 for the watch's
// surroundings and 50 is taken off here, so with a watch this is 10 pixels more than the margins
// and seven columns need.
int TOnCalendarView::CalendarWidth() const {
    return width() - (FUseWatch ? FWatch->width() + 50 : 0);
}

TRect TOnCalendarView::HeaderRect() const {
    return {1, 1, CalendarWidth() - 1, 1 + FHeaderHeight};
}
TRect TOnCalendarView::PriorButtonRect() const {
    return {1, 1, FColWidth - 1, FHeaderHeight - 1};
}
TRect TOnCalendarView::NextButtonRect() const {
    return {CalendarWidth() - FColWidth, 1, CalendarWidth() - 1, FHeaderHeight - 1};
}
TRect TOnCalendarView::TitleRect() const {
    return {FColWidth, 1, CalendarWidth() - FColWidth, FHeaderHeight - 1};
}
TRect TOnCalendarView::DayAreaRect() const {
    return {0, FHeaderHeight, CalendarWidth(),
            FHeaderHeight + FDaysOfWeekHeight + 6 * FRowHeight + 1};
}
TRect TOnCalendarView::DayGridRect() const {
    const int top = FHeaderHeight + FRowHeight + FVertGapHeight;
    return {FSideWidth, top, CalendarWidth() - FSideWidth, top + 6 * FRowHeight};
}
TRect TOnCalendarView::DayCellRect(int column, int row) const {
    const int left = FSideWidth + column * FColWidth;
    const int top = FHeaderHeight + FDaysOfWeekHeight + FVertGapHeight + row * FRowHeight;
    return {left, top, left + FColWidth, top + FRowHeight};
}
// With both buttons the free width is split in three: at a width of 320 and buttons of 50 and 60,
// each gap is 70, so this button starts at 70 and the clear button at 190. Alone it is centred, at
// 135.
TRect TOnCalendarView::TodayButtonRect() const {
    const int cw = CalendarWidth();
    const int left = UseClearButton ? (cw - FTodayButtonWidth - FClearButtonWidth) / 3
                                    : (cw - FTodayButtonWidth) / 2;
    // The terms reduce to the widget height minus the text height minus 20, which leaves the
    // button 10 pixels above the bottom edge.
    const int top = height() + FButtonsOffset + 2 * FVertGapHeight - FButtonsRegionHeight;
    return {left, top, left + FTodayButtonWidth, top + FButtonsHeight};
}
TRect TOnCalendarView::ClearButtonRect() const {
    const int cw = CalendarWidth();
    const int left = cw - FClearButtonWidth - (cw - FTodayButtonWidth - FClearButtonWidth) / 3;
    const int top = height() + FButtonsOffset + 2 * FVertGapHeight - FButtonsRegionHeight;
    return {left, top, left + FClearButtonWidth, top + FButtonsHeight};
}
TRect TOnCalendarView::WatchRect() const {
    const QRect g = FWatch->geometry();
    // QRect::right() and bottom() name the last pixel inside, one less than left plus width; the
    // sums give the exclusive edges used by the other rectangles here.
    return {g.left(), g.top(), g.left() + g.width(), g.top() + g.height()};
}

// ---- grid dates -------------------------------------------------------------------------

int TOnCalendarView::DayColumn(TDateTime d) const {
    // Turns a weekday into a column from 0 to 6, counted from StartOfWeek. A day equal to
    // StartOfWeek gives k = 1 and column 0; the weekday number just below it gives k = 0 and wraps
    // to column 6.
    const int k = decode_date_time(d).weekday + 1 - StartOfWeek;
    return k > 0 ? k - 1 : k + 6;
}

TDateTime TOnCalendarView::LastDate() const {
    const TNY_date_fields f = decode_date_time(FFirstDate);
    return make_date(f.year, f.month, days_in_month(f.year, f.month));
}

// The date in the top left cell. A month starting in column 3 shows three days before it; one
// starting in column 0 shows a full week before it, so the first is never in the top left cell.
// Even then 7 + 31 = 38 cells fit into the 42 of the grid.
TDateTime TOnCalendarView::RealFirstDate() const {
    const int column = DayColumn(FFirstDate);
    return FFirstDate - (column == 0 ? 7 : column);
}

TDateTime TOnCalendarView::DateAtPoint(int x, int y) const {
    if (x < 0 || y < 0 || x >= width() || y >= height()) return kNoDate;
    const int left = FSideWidth, top = FHeaderHeight + FDaysOfWeekHeight + FVertGapHeight;
    const int right = CalendarWidth() - FSideWidth, bottom = top + 6 * FRowHeight;
    // The size tests also keep the divisions below from dividing by zero.
    if (x < left || x >= right || y < top || y >= bottom || FColWidth <= 0 || FRowHeight <= 0)
        return kNoDate;
    const int column = (x - left) / FColWidth, row = (y - top) / FRowHeight;
    // Beside a watch the area is 10 pixels wider than seven columns. With columns of 40 it runs
    // from 20 to 310, and x = 305 would give column 7, the first day of the next row.
    if (column > 6) return kNoDate;
    const TDateTime d = RealFirstDate() + 7 * row + column;
    // Days before today cannot be picked under this option, so clicks and drags both see them as
    // no date.
    if (UseSelectBiggerToday && d < today()) return kNoDate;
    return d;
}

// Compares year and month together. With today in May 2024, April 2024 and December 2023 are
// before it, May 2024 and January 2025 are not.
bool TOnCalendarView::month_before_current(int month, int year) const {
    const TNY_date_fields t = decode_date_time(today());
    return (month < t.month && year <= t.year) || year < t.year;
}

int TOnCalendarView::MonthAtPoint(int x, int y) const {
    for (int i = 0; i < 12; ++i) {
        // The test includes the borders, so where two month boxes touch, the lower month wins.
        if (!pt_in_rect_inclusive(x, y, FMonths[i])) continue;
        if (UseSelectBiggerToday && month_before_current(i + 1, FSelYear)) return -1;
        return i + 1;
    }
    return -1;
}

// ---- selection --------------------------------------------------------------------------

TDateTime TOnCalendarView::SelStart() const {
    // The ends may be stored in either order; the getters sort them. Without a finish, both return
    // the stored start.
    if (FSelFinish == kNoDate) return FSelStart;
    return std::min(FSelStart, FSelFinish);
}

TDateTime TOnCalendarView::SelFinish() const {
    if (FSelFinish == kNoDate) return FSelStart;
    return std::max(FSelStart, FSelFinish);
}

void TOnCalendarView::SetSelStart(TDateTime v) {
    const TDateTime old = FSelStart;
    FSelStart = v;
    // A day before today leaves the old selection standing. kNoDate is let through, so the
    // selection can still be cleared.
    if (UseSelectBiggerToday && v != kNoDate && whole_day(v) < today()) {
        FSelStart = old;
        return;
    }
    // Without this reset, SetSelFinish() would return early when v equals the old finish, and the
    // view would neither follow nor repaint. When v is kNoDate it does return early, leaving both
    // ends empty.
    FSelFinish = kNoDate;
    SetSelFinish(v);
    const TNY_date_fields f = decode_date_time(FSelStart);
    // Zero marks month and year as unknown; press() then takes the year from FFirstDate.
    FSelMonth = FSelStart == kNoDate ? 0 : f.month;
    FSelYear = FSelStart == kNoDate ? 0 : f.year;
    update();
}

// Moves the start along with the finish, so dragging carries a one-day selection across the grid.
// An unchanged date returns at once, which spares a repaint for each move inside one cell.
void TOnCalendarView::SetSelFinish(TDateTime v) {
    if (v == FSelFinish) return;
    FSelStart = v;
    ShowSelection();
    FSelFinish = v;
    ShowSelection();
    repaint();
}

void TOnCalendarView::ShowSelection() {
    if (FSelStart == kNoDate) return;
    // Only month numbers are compared, so the same month of another year passes here and is left
    // to the two range tests below.
    if (decode_date_time(FFirstDate).month != decode_date_time(FSelStart).month)
        SetFirstDate(FSelStart);
    if (RealFirstDate() > FSelStart) SetFirstDate(FSelStart);
    if (FSelStart > RealLastDate()) SetFirstDate(double(round_nudged(FSelStart)));
}

// Accepts any day and goes back to the first of its month: for the 17th it subtracts 17 and adds
// 1. It does not repaint; that is left to the callers.
void TOnCalendarView::SetFirstDate(TDateTime v) {
    const double day = double(round_nudged(v));
    const TDateTime first = day - decode_date_time(day).day + 1;
    if (first != FFirstDate) FFirstDate = first;
}

// ---- navigation -------------------------------------------------------------------------

void TOnCalendarView::PriorPeriod() {
    TNY_date_fields f = decode_date_time(FFirstDate);
    const TNY_date_fields t = decode_date_time(today());
    int y = f.year, m = f.month;
    if (FDisplayKind == nydk_month) {
        // The current month is the lower limit. With today in May 2024, June 2024 and January 2025
        // may step back, May 2024 may not.
        if (UseSelectBiggerToday && !((m > t.month && y >= t.year) || y > t.year)) return;
        dec_month(y, m);
    } else {
        // In the year view the shown year must be later than the current one. Months already past
        // in the year reached are refused by MonthAtPoint().
        if (UseSelectBiggerToday && !(y > t.year)) return;
        dec_year(y);
    }
    // Header year and month move while the selected day stays. MonthAtPoint() and press() read
    // FSelYear, so it must match the year shown.
    FSelYear = y;
    FSelMonth = m;
    SetFirstDate(make_date(y, m, 1));
    repaint();
}

void TOnCalendarView::NextPeriod() {
    const TNY_date_fields f = decode_date_time(FFirstDate);
    int y = f.year, m = f.month;
    if (FDisplayKind == nydk_month)
        inc_month(y, m);
    else
        inc_year(y);
    const TDateTime first = make_date(y, m, 1);
    // Leaves before anything is stored when the date cannot be encoded, so FSelYear, FSelMonth and
    // FFirstDate stay in step.
    if (first == kNoDate) return;
    FSelYear = y;
    FSelMonth = m;
    SetFirstDate(first);
    repaint();
}

// which is 1 for the prior arrow and 2 for the next. press() has already made the first step, so
// the timer adds the following ones, 150 ms apart.
void TOnCalendarView::StartRepeat(int which) {
    if (FTimer.isActive()) return;
    FTimerKind = which;
    FTimer.start();
}

void TOnCalendarView::StopRepeat() {
    FTimer.stop();
    FTimerKind = 0;
}

// Repeats the arrow's step while the pointer stays on that arrow.
void TOnCalendarView::RepeatTimerProc() {
    // The pointer is read afresh at each tick. Leaving the arrow only pauses the steps and coming
    // back resumes them; releasing the button or hiding the popup ends them.
    const QPoint pt = mapFromGlobal(QCursor::pos());
    if (FTimerKind == 1 && point_in_rect(pt.x(), pt.y(), PriorButtonRect()))
        PriorPeriod();
    else if (FTimerKind == 2 && point_in_rect(pt.x(), pt.y(), NextButtonRect()))
        NextPeriod();
}

// Only the sign of delta counts: the step is one month either way. The day is clamped to the new
// month, so 31 January goes to 28 or 29 February.
void TOnCalendarView::ShiftMonth(int delta) {
    const TNY_date_fields f = decode_date_time(SelStart());
    if (SelStart() == kNoDate) return;
    int y = f.year, m = f.month;
    if (delta < 0)
        dec_month(y, m);
    else
        inc_month(y, m);
    const TDateTime d = make_date(y, m, clamp_day(y, m, f.day));
    if (d != kNoDate) SetSelStart(d);
}

void TOnCalendarView::CommitSelection() {
    if (FDisplayKind != nydk_month) return;
    // Must precede the handlers, so that they find the new value in FSelectedDateTime.
    UpdateSelectedDateTime();
    if (OnDateTimeChanged) {
        OnDateTimeChanged(this);
        if (Onrepaint) Onrepaint(this);
    }
}

// Joins the selected day with the watch's time of day. If the result cannot be encoded, the
// previous value stays.
void TOnCalendarView::UpdateSelectedDateTime() {
    const TNY_date_fields d = decode_date_time(SelStart());
    TNY_date_fields t = decode_date_time(FWatch->Time());
    t.year = d.year;
    t.month = d.month;
    t.day = d.day;
    TDateTime v = 0;
    if (encode_date_time(t, &v)) FSelectedDateTime = v;
    update();
}

// ---- popup ------------------------------------------------------------------------------

void TOnCalendarView::DoHidePopup(bool ByMouse) {
    // Does nothing for a calendar embedded in a form, so the key and mouse code can call it
    // without asking.
    if (IsPopupControl()) HidePopup(ByMouse);
}

void TOnCalendarView::HidePopup(bool by_mouse) {
    if (isVisible()) {
        // The mouse grab and the repeat timer are given up before hiding; otherwise a hidden
        // calendar could keep taking the mouse or stepping through months.
        if (mouseGrabber() == this) releaseMouse();
        StopRepeat();
        FTodayButtonActive = FClearButtonActive = false;
    }
    if (OnHidePopup) OnHidePopup(this);
    TOnInplacePopupControl::HidePopup(by_mouse);
}

void TOnCalendarView::ShowPopup() {
    // The compositor's drop shadow of the original has no stand-in here.
    TOnInplacePopupControl::ShowPopup();
}

// ---- keyboard ---------------------------------------------------------------------------

void TOnCalendarView::keyPressEvent(QKeyEvent* event) {
    KeyDown(event->key(), event->modifiers());
    event->accept();
}

void TOnCalendarView::KeyDown(int key, Qt::KeyboardModifiers modifiers) {
    if (FDisplayKind != nydk_month) return;
    const TDateTime start = SelStart();
    // Keys of the numeric keypad carry an extra modifier; masking it lets Ctrl+Home and Ctrl+End
    // work from there too. Ctrl together with Shift does not count.
    const bool ctrl_only = (modifiers & ~Qt::KeypadModifier) == Qt::ControlModifier;
    switch (key) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // The popup closes first, so OnDateTimeChanged runs after it is gone. Escape closes
            // without committing, which leaves FSelectedDateTime as it was.
            DoHidePopup(false);
            CommitSelection();
            return;
        case Qt::Key_Escape:
            DoHidePopup(false);
            return;
        case Qt::Key_PageUp:
            ShiftMonth(-1);
            return;
        case Qt::Key_PageDown:
            ShiftMonth(1);
            return;
        default:
            break;
    }
    // The keys below move relative to the selected day and do nothing without one.
    if (start == kNoDate) return;
    const TNY_date_fields f = decode_date_time(start);
    switch (key) {
        case Qt::Key_End:
            // Ctrl+End goes to the last day of the month, End alone to the last day of the week
            // row: from column 2 it adds 4 days. Home mirrors this, going back 2 days.
            if (ctrl_only)
                SetSelStart(make_date(f.year, f.month, days_in_month(f.year, f.month)));
            else
                SetSelStart(start + 6 - DayColumn(start));
            return;
        case Qt::Key_Home:
            if (ctrl_only)
                SetSelStart(make_date(f.year, f.month, 1));
            else
                SetSelStart(start - DayColumn(start));
            return;
        case Qt::Key_Left:
            SetSelStart(start - 1);
            return;
        case Qt::Key_Right:
            SetSelStart(start + 1);
            return;
        case Qt::Key_Up:
            SetSelStart(start - 7);
            return;
        case Qt::Key_Down:
            SetSelStart(start + 7);
            return;
        default:
            return;
    }
}

bool TOnCalendarView::event(QEvent* event) {
    // Tab-like handling must not take the arrows, Home and End from the grid.
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Tab and Backtab go to the base class, so they can still move the focus out of the
        // calendar.
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab)
            return TOnInplacePopupControl::event(event);
        keyPressEvent(key);
        return true;
    }
    return TOnInplacePopupControl::event(event);
}

// ---- mouse ------------------------------------------------------------------------------

void TOnCalendarView::mousePressEvent(QMouseEvent* event) {
    double_click_ = false;
    press(event);
}

void TOnCalendarView::mouseDoubleClickEvent(QMouseEvent* event) {
    // Qt sends a double click in place of the second press. The mark lasts until the release that
    // follows, which then skips the second commit.
    double_click_ = true;
    press(event);
}

void TOnCalendarView::press(QMouseEvent* event) {
    FCloseActive = FSelectActive = false;
    if (event->button() != Qt::LeftButton) return;
    const int x = event->position().toPoint().x(), y = event->position().toPoint().y();
    auto in = [&](const TRect& r) { return point_in_rect(x, y, r); };
    if (in(FCloseRect)) return DoHidePopup(false);
    if (in(FAMPMRect)) return FWatch->ApplyAMPM();
    if (in(FHourUpRect)) return FWatch->SetHour(0, wscInc);
    if (in(FHourDownRect)) return FWatch->SetHour(0, wscDec);
    if (in(FMinuteUpRect)) return FWatch->SetMinute(0, wscInc);
    if (in(FMinuteDownRect)) return FWatch->SetMinute(0, wscDec);
    if (in(TodayButtonRect())) {
        // Pressing only arms the button; the release carries out the action, so the pointer can
        // still be moved off to cancel it.
        FTodayButtonActive = FTodayButtonPressed = true;
        update();
        return;
    }
    if (in(ClearButtonRect())) {
        FClearButtonActive = FClearButtonPressed = true;
        update();
        return;
    }
    // The strip around the buttons takes no further clicks.
    if (y >= height() - FButtonsRegionHeight) return;
    if (in(TitleRect())) {
        SetDisplayKind(FDisplayKind == nydk_month ? nydk_year : nydk_month);
        return;
    }
    bool arrow = false;
    if (in(PriorButtonRect())) {
        PriorPeriod();
        StartRepeat(1);
        arrow = true;
    } else if (in(NextButtonRect())) {
        NextPeriod();
        StartRepeat(2);
        arrow = true;
    }
    if (FDisplayKind == nydk_month) {
        const TDateTime d = DateAtPoint(x, y);
        // With a watch both flags stay false, so clicking a day selects it without closing or
        // committing, and the time can still be set.
        if (!FUseWatch) FSelectActive = FCloseActive = true;
        FDragDate = SelStart();
        if (d != kNoDate) SetSelStart(d);
        return;
    }
    FDragMonth = MonthAtPoint(x, y);
    update();
    // A click on an arrow has already changed the year and must not also choose a month.
    if (arrow || FDragMonth <= 0) return;
    static constexpr int kMonthDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    int d = decode_date_time(SelStart()).day;
    // Fits the selected day to the chosen month: the 31st becomes 30 in April. February is taken
    // as 28 days in leap years too.
    d = std::min(d, kMonthDays[FDragMonth - 1]);
    // Before any year is known the year in the header stands in for it.
    const int year = FSelYear > 0 ? FSelYear : decode_date_time(FFirstDate).year;
    TDateTime date = make_date(year, FDragMonth, d);
    if (date == kNoDate) date = make_date(year, FDragMonth, 1);
    if (date != kNoDate) SetSelStart(date);
    // SetSelStart() has already brought the chosen month into view, so the switch shows it
    // directly.
    SetDisplayKind(nydk_month);
}

void TOnCalendarView::mouseMoveEvent(QMouseEvent* event) {
    TOnInplacePopupControl::mouseMoveEvent(event);
    // Hover tracking rests while an arrow repeats.
    if (FTimer.isActive()) return;
    const int x = event->position().toPoint().x(), y = event->position().toPoint().y();
    auto in = [&](const TRect& r) { return point_in_rect(x, y, r); };
    // While the button is armed, the pointer only switches its pressed look on and off; nothing
    // else reacts until the release.
    if (FTodayButtonActive) {
        const bool on = in(TodayButtonRect());
        if (on != FTodayButtonPressed) {
            FTodayButtonPressed = on;
            update();
        }
        return;
    }
    if (in(TodayButtonRect())) return setCursor(Qt::PointingHandCursor);
    if (FClearButtonActive) {
        const bool on = in(ClearButtonRect());
        if (on != FClearButtonPressed) {
            FClearButtonPressed = on;
            update();
        }
        return;
    }
    for (const TRect& r :
         {ClearButtonRect(), FCloseRect, FAMPMRect, FHourUpRect, FHourDownRect, FMinuteUpRect,
          FMinuteDownRect, TitleRect(), FHeadLeftRect, FHeadRightRect})
        if (in(r)) return setCursor(Qt::PointingHandCursor);
    bool found = false;
    if (FDisplayKind == nydk_month) {
        found = in(DayGridRect());
        FDragDate = found ? DateAtPoint(x, y) : kNoDate;
    } else {
        FDragMonth = MonthAtPoint(x, y);
        found = FDragMonth >= 1;
    }
    setCursor(found ? Qt::PointingHandCursor : Qt::ArrowCursor);
    update();
    if (FDisplayKind == nydk_month && (event->buttons() & Qt::LeftButton)) {
        const TDateTime d = DateAtPoint(x, y);
        if (d != kNoDate) SetSelFinish(d);
    }
}

void TOnCalendarView::mouseReleaseEvent(QMouseEvent* event) {
    const bool second_click = double_click_;
    // Cleared before the early returns below, so the mark cannot leak into the next click.
    double_click_ = false;
    if (FTimer.isActive()) {
        StopRepeat();
        return;
    }
    const int x = event->position().toPoint().x(), y = event->position().toPoint().y();
    auto in = [&](const TRect& r) { return point_in_rect(x, y, r); };
    if (FTodayButtonActive) {
        FTodayButtonActive = false;
        update();
        if (!in(TodayButtonRect())) return;
        // press() returned before setting the select and close flags, so this selects today
        // without committing or closing.
        SetSelStart(today());
    }
    if (FClearButtonActive) {
        FClearButtonActive = false;
        update();
        // With UseApply this button closes and commits the present selection instead of clearing
        // it.
        if (UseApply) {
            DoHidePopup(false);
            CommitSelection();
        } else if (in(ClearButtonRect())) {
            SetSelStart(kNoDate);
        } else {
            return;
        }
    }
    // Closes before committing, as Enter does. HidePopup() leaves FSelectActive alone, so the
    // commit still follows.
    if (in(DayGridRect()) && FCloseActive) DoHidePopup(false);
    if (!second_click && in(DayGridRect()) && FSelectActive) CommitSelection();
    TOnInplacePopupControl::mouseReleaseEvent(event);
}

void TOnCalendarView::wheelEvent(QWheelEvent* event) {
    event->accept();
    // The watch's flag also guards against re-entry: a wheel event arriving while one is handled
    // is dropped. Any new exit below must clear it, or the wheel stays dead.
    if (FWatch->MouseWheel) return;
    FWatch->MouseWheel = true;
    const int delta = event->angleDelta().y();
    const QPoint pt = event->position().toPoint();
    auto in = [&](const TRect& r) { return point_in_rect(pt.x(), pt.y(), r); };
    if (in(FHourRect)) FWatch->SetHour(0, delta > 0 ? wscInc : wscDec);
    if (in(FMinuteRect)) FWatch->SetMinute(0, delta > 0 ? wscInc : wscDec);
    if (in(WatchRect())) FWatch->SetMinute(0, delta > 0 ? wscIncAuto : wscDecAuto);
    // Wheel up goes one day back, wheel down one day on; SetSelStart() still applies the limit at
    // today.
    if (in(DayGridRect()) && SelStart() != kNoDate)
        SetSelStart(delta <= 0 ? SelStart() + 1 : SelStart() - 1);
    FWatch->MouseWheel = false;
}

// ---- focus ------------------------------------------------------------------------------

void TOnCalendarView::focusInEvent(QFocusEvent* event) {
    TOnInplacePopupControl::focusInEvent(event);
    FFocused = true;
    update();
}

void TOnCalendarView::focusOutEvent(QFocusEvent* event) {
    FFocused = false;
    update();
    TOnInplacePopupControl::focusOutEvent(event);
}

void TOnCalendarView::changeEvent(QEvent* event) {
    TOnInplacePopupControl::changeEvent(event);
    // Measuring again also resizes the widget, since CalcMetrics() ends in SetSize().
    if (event->type() == QEvent::FontChange) CalcMetrics();
}
