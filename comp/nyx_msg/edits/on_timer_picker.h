// TOnTimerPicker: the date (and optionally time) field of the dialogs. An owner-drawn box with
// the chosen date, optionally followed by the time and preceded by a label, that opens a
// drop-down calendar (TOnPopupCalendarView) when clicked and takes the calendar's choice back
// when the user confirms it. While the drop-down is open the field keeps the keyboard focus
// and hands its keys to the calendar.
//
// Threads: main thread only.
#pragma once

#include <QWidget>
#include <functional>

#include "core/date_time.h"
#include "graphics/canvas.h"

class TOnPopupCalendarView;
class TOnCalendarView;

class TOnTimerPicker : public QWidget {
    Q_OBJECT

public:
    explicit TOnTimerPicker(QWidget* parent = nullptr);
    ~TOnTimerPicker() override;

    TColor BorderColor = clBtnShadow, FocusBorderColor = clHighlight,
           ClearButtonColor = clBtnShadow;
    TColor CalendarColor = clWindow;
    TColor Color = clWindow;
    TNY_font Font, CalendarHeadFont;
    int CalendarHeaderHeight = 50;
    bool CalendarUseKorea = false;
    QString CalendarHeadLeftImgFile, CalendarHeadRightImgFile, CalendarHourUpImgfile,
        CalendarHourDownImgfile, CalendarMinuteUpImgfile, CalendarMinuteDownImgfile,
        CalendarCloseImgFile;
    QString CalendarHintTime;
    QString CalendarDatePopupToday, CalendarDatePopupClear;
    bool CalendarSelectBiggerToday = false;
    bool CalendarWatch = false;
    bool UseDateShort = true;
    QString LabelCaption;
    int Monitor = 0;  // index of the screen whose height bounds the drop-down

    [[nodiscard]] TDateTime SelectedDate() const { return FDate; }
    void SetSelectedDate(TDateTime v);
    [[nodiscard]] TDateTime SelectedTime() const { return FTime; }
    void SetSelectedTime(TDateTime v);
    [[nodiscard]] Qt::Alignment TextAlignment() const { return FTextAlignment; }
    void SetTextAlignment(Qt::Alignment v);

    // The label, a blank and the display text (the display text alone without a label).
    [[nodiscard]] QString Caption() const;
    [[nodiscard]] QString DateCaption() const { return DisplayText(); }
    // The date as "YYYYMMDDHHMMSSZZZ".
    [[nodiscard]] QString DateString() const;
    [[nodiscard]] TOnPopupCalendarView* CalendarView() const { return FCalendarView; }
    [[nodiscard]] bool popup_open() const { return FPopupCalendar; }

    // The width of the caption plus one "W": the field grows or shrinks to its text.
    void FitWidthToCaption();
    // Opens the drop-down (nothing while it is open).
    void Click();
    std::function<void(TOnTimerPicker*)> OnClick;
    // After a choice was taken back.
    std::function<void(TOnTimerPicker*)> OnChange;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool event(QEvent* event) override;

private:
    [[nodiscard]] QString DisplayText() const;
    void SetupCalendar();
    void PlaceCalendar();
    void CalendarChanged(TOnCalendarView* sender);
    void CalendarHidden(TOnCalendarView* sender);
    void CalendarRepaint(TOnCalendarView* sender);

    TDateTime FDate = 0;
    TDateTime FTime = 0;
    bool FFocused = false;
    TOnPopupCalendarView* FCalendarView = nullptr;
    bool FPopupCalendar = false;
    Qt::Alignment FTextAlignment = Qt::AlignLeft;
};
