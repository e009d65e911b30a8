// TOnCalendarView: the owner-drawn calendar. A month view with a 6 x 7 day grid, a year view
// with the twelve months, Today and second buttons under the grid and, with UseWatch, a clock
// face (TOnWatch) with an AM/PM, hour and minute panel beside it. TOnPopupCalendarView is the
// same control as a drop-down window (the date and time picker opens one).
//
// No date (kNoDate) marks an empty selection end, a pointer over no day and a hit test that
// found nothing. Input reads the hit rectangles of the last painting; painting lays them out
// (on_calendar_view_paint.cpp).
//
// Threads: main thread only.
#pragma once

#include <QTimer>
#include <array>
#include <functional>

#include "core/date_time.h"
#include "edits/on_inplace_popup.h"
#include "forms/component_log.h"
#include "graphics/canvas.h"

class TOnWatch;
class QPainter;

// paintEvent draws a month view or a year view; under nydk_time it leaves just the background and
// the frame.
enum TNY_calendar_display_kind { nydk_time, nydk_month, nydk_year };

class TOnCalendarView : public TOnInplacePopupControl {
    Q_OBJECT

public:
    explicit TOnCalendarView(QWidget* parent = nullptr, bool is_popup = false);
    ~TOnCalendarView() override;

    // ---- colours and fonts ---------------------------------------------------------------
    [[nodiscard]] TColor BackColor() const { return FBackColor; }
    void SetBackColor(TColor v);
    // The one-line colour setters store the value and ask for a repaint even when it is unchanged.
    void SetHeadColor(TColor v) { repaint_with(FHeadColor, v); }
    void SetTodayColor(TColor v) { repaint_with(FTodayColor, v); }
    void SetSundayColor(TColor v) { repaint_with(FSundayColor, v); }
    void SetSaturdayColor(TColor v) { repaint_with(FSaturdayColor, v); }
    void SetDayColor(TColor v) { repaint_with(FDayColor, v); }
    // Plain fields: assigning one schedules no repaint, so call update() after changing them on a
    // visible calendar.
    TColor LineBorderColor = clBtnShadow, BorderColor = clBtnShadow, SelectedColor = clBtnFace,
           NoCurrentMonthColor = clBtnFace, NoSelectColor = clBtnFace, FocusBorderColor = clNone,
           ClearButtonColor = clBtnShadow;
    [[nodiscard]] const TNY_font& Font() const { return FFont; }
    void SetFont(const TNY_font& v);
    void SetHeadFont(const TNY_font& v);
    void SetTimeFont(const TNY_font& v);
    void SetHeaderHeight(int v);
    void SetHeadLeftImgFile(const QString& v);
    void SetHeadRightImgFile(const QString& v);

    // ---- dates ---------------------------------------------------------------------------
    [[nodiscard]] TDateTime FirstDate() const { return FFirstDate; }
    void SetFirstDate(TDateTime v);
    [[nodiscard]] TDateTime LastDate() const;
    [[nodiscard]] TDateTime RealFirstDate() const;
    // The grid has 42 cells, so its last day lies 41 after the first, whatever the length of the
    // month.
    [[nodiscard]] TDateTime RealLastDate() const { return RealFirstDate() + 41; }
    [[nodiscard]] TDateTime SelectedDateTime() const { return FSelectedDateTime; }
    // Only stores the value: no repaint and no OnDateTimeChanged.
    void SetSelectedDateTime(TDateTime v) { FSelectedDateTime = v; }
    // Painting takes kNoDate here as no selection and then ignores the finish. A time part is
    // allowed, because painting cuts both ends to whole days.
    [[nodiscard]] TDateTime SelStart() const;
    void SetSelStart(TDateTime v);
    [[nodiscard]] TDateTime SelFinish() const;
    void SetSelFinish(TDateTime v);
    [[nodiscard]] TDateTime SelTime() const;
    void SetSelTime(TDateTime v);

    // ---- behaviour -----------------------------------------------------------------------
    bool UseClearButton = false, UseSelectBiggerToday = false, UseKorea = false, UseApply = false;
    [[nodiscard]] TNY_calendar_display_kind DisplayKind() const { return FDisplayKind; }
    void SetDisplayKind(TNY_calendar_display_kind v);
    [[nodiscard]] bool UseWatch() const { return FUseWatch; }
    void SetUseWatch(bool v);
    // An empty image name leaves its picture unpainted. The height of the HourUpImgfile picture
    // also moves the whole time row down.
    QString HintTime, HourUpImgfile, HourDownImgfile, MinuteUpImgfile, MinuteDownImgfile,
        CloseImgfile;
    void SetDatePopupToday(const QString& v);
    void SetDatePopupClear(const QString& v);
    // Keep it in this range: the weekday row subtracts 7 only once per column, so with 8 the last
    // column would reach index 7 of the seven day names.
    int StartOfWeek = 0;  // first weekday column, 0 Sunday .. 6 Saturday

    // ---- events --------------------------------------------------------------------------
    std::function<void(TOnCalendarView*)> OnDateTimeChanged, OnHidePopup, Onrepaint;
    // While set, each painting of the month view sends one text for each of the 42 day cells.
    TNY_component_log OnLog;

    // ---- operations ----------------------------------------------------------------------
    void SetSize();
    [[nodiscard]] int GetWidth() const;
    [[nodiscard]] int GetHeight() const;
    void DoHidePopup(bool ByMouse);
    void HidePopup(bool by_mouse) override;
    void ShowPopup() override;
    // The key handling (the picker forwards its keys while the drop-down is open).
    void KeyDown(int key, Qt::KeyboardModifiers modifiers);
    [[nodiscard]] TOnWatch* Watch() const { return FWatch; }

    // ---- hit rectangles (client coordinates) ----------------------------------------------
    [[nodiscard]] int CalendarWidth() const;
    [[nodiscard]] TRect HeaderRect() const;
    [[nodiscard]] TRect PriorButtonRect() const;
    [[nodiscard]] TRect NextButtonRect() const;
    [[nodiscard]] TRect TitleRect() const;
    [[nodiscard]] TRect DayAreaRect() const;
    [[nodiscard]] TRect DayGridRect() const;
    [[nodiscard]] TRect DayCellRect(int column, int row) const;
    [[nodiscard]] TRect TodayButtonRect() const;
    [[nodiscard]] TRect ClearButtonRect() const;
    [[nodiscard]] TRect WatchRect() const;
    [[nodiscard]] int DayColumn(TDateTime d) const;
    [[nodiscard]] TDateTime DateAtPoint(int x, int y) const;
    [[nodiscard]] int MonthAtPoint(int x, int y) const;
    // Time panel rectangles of the last painting.
    TRect FAMPMRect, FHourRect, FSepRect, FMinuteRect, FHourUpRect, FHourDownRect, FMinuteUpRect,
        FMinuteDownRect, FCloseRect;
    // Year-view month cells of the last painting.
    std::array<TRect, 12> FMonths{};
    // True while the repeat timer runs; FTimerKind holds the direction it steps in.
    [[nodiscard]] bool repeating() const { return FTimer.isActive(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool event(QEvent* event) override;

private:
    template <class T>
    void repaint_with(T& field, const T& v) {
        field = v;
        update();
    }
    void press(QMouseEvent* event);
    void ShowSelection();
    void PriorPeriod();
    void NextPeriod();
    void ShiftMonth(int delta);
    void CommitSelection();
    void UpdateSelectedDateTime();
    void CalcMetrics();
    void StartRepeat(int which);
    void StopRepeat();
    void RepeatTimerProc();
    // Painting compares day cells with this by == and <, so it has to be a whole day; a time part
    // would leave no cell marked as today.
    [[nodiscard]] TDateTime today() const;
    [[nodiscard]] bool month_before_current(int month, int year) const;

    // painting (on_calendar_view_paint.cpp)
    void PaintHeader(TNY_canvas& canvas, bool month_view);
    void PaintMonthView(TNY_canvas& canvas);
    void PaintMonthPanel(TNY_canvas& canvas);
    void PaintButton(TNY_canvas& canvas, const TRect& r, const QString& caption, bool second,
                     bool pressed);
    void PaintYearView(TNY_canvas& canvas);
    void PaintTimePanel(TNY_canvas& canvas);
    void PaintClosePicture(TNY_canvas& canvas);
    void SetupWatch();
    void DoLog(const QString& text);
    void draw_centred(TNY_canvas& canvas, const TRect& r, const QString& text, TColor colour);

    // A day painted as highlighted in addition to the selection; kNoDate matches no cell.
    TDateTime FDragDate = kNoDate;
    int FSelYear = -1;
    // The year view numbers its cells 1 to 12, so -1 matches none of them.
    int FDragMonth = -1;
    int FSelMonth = -1;
    // Supplies the month and year of the title. Cells from this day through LastDate count as the
    // current month, so it has to be the month's first day without a time part.
    TDateTime FFirstDate = 0;
    TDateTime FSelectedDateTime = 0;
    TDateTime FSelStart = 0, FSelFinish = 0;
    TNY_font FFont, FHeadFont, FTimeFont;
    TColor FHeadColor = clBtnFace;
    QString FHeadLeftImgFile, FHeadRightImgFile;
    // Written by PaintHeader on each painting of the month or year view; before the first painting
    // they hold no arrow position.
    TRect FHeadLeftRect, FHeadRightRect;
    TColor FBackColor = clWindow;
    TColor FTodayColor = 0x929249, FDayColor = clBlack, FSundayColor = clBlack,
           FSaturdayColor = clBlack;
    // Layout in pixels. The members starting at zero have to be worked out before the first
    // painting, since header, cells and buttons are sized from them.
    int FColWidth = 0, FSideWidth = 20, FVertGapHeight = 10, FRowHeight = 0, FHeaderHeight = 0,
        FDaysOfWeekHeight = 0;
    int FTodayButtonWidth = 0, FClearButtonWidth = 0, FButtonsOffset = 10, FButtonsHeight = 0,
        FButtonsRegionHeight = 0;
    QTimer FTimer;
    int FTimerKind = 0;  // 1 prior, 2 next
    // A button is drawn darkened only while both of its flags are set.
    bool FTodayButtonActive = false, FTodayButtonPressed = false;
    bool FClearButtonActive = false, FClearButtonPressed = false;
    bool FCloseActive = false, FSelectActive = false;
    // Painting uses FWatch without testing it while this is set, so the clock face has to exist
    // before it turns true.
    bool FUseWatch = false;
    bool double_click_ = false;
    TNY_calendar_display_kind FDisplayKind = nydk_month;
    // A child widget once SetupWatch has run: its geometry is then in calendar coordinates, which
    // the time panel is laid out from.
    TOnWatch* FWatch = nullptr;
    // The tool tip the calendar had before the pointer entered the clock face; it is put back when
    // the pointer leaves.
    QString FOldHint;
    bool FFocused = false;
    QString FDatePopupToday, FDatePopupClear;
};

// Declares nothing but a constructor, so painting, input and state all come from the base class.
class TOnPopupCalendarView : public TOnCalendarView {
    Q_OBJECT

public:
    explicit TOnPopupCalendarView(QWidget* parent = nullptr);
};
