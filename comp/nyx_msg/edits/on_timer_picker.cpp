// The date and time picker field and its drop-down calendar.
#include "edits/on_timer_picker.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

#include "controls/on_watch.h"
#include "core/text_lookup.h"
#include "edits/on_calendar_view.h"
#include "forms/form_controls.h"
#include "forms/form_helpers.h"
#include "graphics/markup_text.h"

// Shows a date, with an optional time and label, and lets the user change it in a drop-down
// calendar. Click creates the calendar on first use, copies the field's settings into it, places
// it and shows it. The calendar answers through callbacks: CalendarChanged takes the choice back
// and CalendarHidden ends the open state. FPopupCalendar is that state; while it is set, key
// presses go to the calendar and a further click opens nothing. The field keeps the focus
// throughout, and losing it closes the drop-down.
TOnTimerPicker::TOnTimerPicker(QWidget* parent) : QWidget(parent) {
    // A window's font walk gives the field its font and the calendar header the name and a
    // size 2 points larger; the character-set walk reaches the field's font.
    static const bool registered = [] {
        // Runs once, when the first picker is built; the functions then serve every picker, since
        // they get the widget as an argument.
        TNY_control_appliers a;
        a.font = [](QWidget* w, const QString& name, int size) {
            auto* p = static_cast<TOnTimerPicker*>(w);
            p->Font.Name = name;
            p->Font.Size = size;
            p->CalendarHeadFont.Name = name;
            p->CalendarHeadFont.Size = size + 2;
            p->update();
        };
        a.charset = [](QWidget* w, int charset, bool) {
            static_cast<TOnTimerPicker*>(w)->Font.Charset = charset;
        };
        register_control_appliers("TOnTimerPicker", a);
        return true;
    }();
    (void)registered;
    const TDateTime now = server_now();
    // The whole part of the value is the day and the fraction the time, so 45000.75 becomes 45000.
    // FTime keeps the full value.
    FDate = std::floor(now);
    FTime = now;
    CalendarUseKorea = is_korean_locale();
    CalendarDatePopupToday = dictionary_text(500174);
    CalendarDatePopupClear = dictionary_text(10000);
    Font = TNY_font{QStringLiteral("맑은 고딕"), 9, clWindowText, 0};
    // Copied after Font is set, so the header starts with the same face and size.
    CalendarHeadFont = Font;
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
}

TOnTimerPicker::~TOnTimerPicker() {
    // The calendar is created without a Qt parent, so nothing else deletes it with the field.
    delete FCalendarView;
}

// Changes the field only: OnChange is not called, and an open calendar keeps its own selection
// until the next opening.
void TOnTimerPicker::SetSelectedDate(TDateTime v) {
    FDate = v;
    repaint();
}

void TOnTimerPicker::SetSelectedTime(TDateTime v) {
    FTime = v;
    repaint();
}

void TOnTimerPicker::SetTextAlignment(Qt::Alignment v) {
    FTextAlignment = v;
    update();
}

// ---- texts ------------------------------------------------------------------------------

QString TOnTimerPicker::DisplayText() const {
    const QString d = format_date_text(true, CalendarUseKorea, false, FDate);
    // A field without a date has no weekday to look up, so the name stays empty.
    const QString w = FDate == kNoDate
                          ? QString()
                          : date_locale().short_day_names[decode_date_time(FDate).weekday];
    const QString t = format_date_time(QStringLiteral("t"), FTime);
    // The weekday in brackets appears only with UseDateShort and CalendarUseKorea both on. The
    // time is appended only when CalendarWatch is on, after one blank, or after two in the short
    // form without the weekday.
    if (CalendarWatch) {
        if (!UseDateShort) return d + u' ' + t;
        return CalendarUseKorea ? d + u'(' + w + QStringLiteral(") ") + t
                                : d + QStringLiteral("  ") + t;
    }
    if (UseDateShort && CalendarUseKorea) return d + u'(' + w + u')';
    return d;
}

QString TOnTimerPicker::Caption() const {
    if (LabelCaption.isEmpty()) return DisplayText();
    return LabelCaption + u' ' + DisplayText();
}

QString TOnTimerPicker::DateString() const {
    return datetime_to_stamp(true, FDate);
}

// ---- painting and input -----------------------------------------------------------------

void TOnTimerPicker::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    TNY_canvas canvas(&painter);
    TRect r{0, 0, width(), height()};
    canvas.FillRect(r, Color);
    canvas.FrameRect(r, FFocused ? FocusBorderColor : BorderColor);
    r.Left += 5;
    r.Right -= 5;
    r.Top -= 1;
    r.Bottom += 1;
    canvas.Font = Font;
    canvas.BkTransparent = true;
    TNY_markup_options options;
    options.Center = !(FTextAlignment & Qt::AlignLeft);
    eml_draw_markup_text(canvas, r, r, Caption(), u'/', u'/', nullptr, nullptr, nullptr, options);
}

void TOnTimerPicker::mouseReleaseEvent(QMouseEvent* event) {
    QWidget::mouseReleaseEvent(event);
    // A release outside the field does not count, so the user can drag off it to cancel the click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) Click();
}

void TOnTimerPicker::keyPressEvent(QKeyEvent* event) {
    if (FPopupCalendar && FCalendarView) {
        FCalendarView->KeyDown(event->key(), event->modifiers());
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool TOnTimerPicker::event(QEvent* event) {
    // While the drop-down is open the arrows, Home, End and Tab-free keys belong to it.
    if (event->type() == QEvent::KeyPress && FPopupCalendar) {
        // Has to come before QWidget::event, which would use Tab and Backtab to move the focus and
        // so close the drop-down.
        keyPressEvent(static_cast<QKeyEvent*>(event));
        return true;
    }
    // Consumed without further work; the open state is cleared in CalendarHidden.
    if (event->type() == TOnPopupClosedEvent::type()) return true;
    return QWidget::event(event);
}

void TOnTimerPicker::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    FFocused = true;
    update();
}

void TOnTimerPicker::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    FFocused = false;
    update();
    // The drop-down never holds the focus: leaving the field closes it without a choice.
    if (FPopupCalendar && FCalendarView) FCalendarView->HidePopup(false);
}

void TOnTimerPicker::Click() {
    // Called even while the drop-down is open. It comes before the setup, so a handler can still
    // change the calendar settings for this opening.
    if (OnClick) OnClick(this);
    if (FPopupCalendar) return;
    // Created once and reused; later openings only refresh its settings and selection.
    if (!FCalendarView) FCalendarView = new TOnPopupCalendarView(nullptr);
    FCalendarView->OwnerControl = this;
    SetupCalendar();
    FCalendarView->SetSize();
    FCalendarView->SetSelStart(FDate);
    FCalendarView->SetSelTime(FTime);
    FCalendarView->SetUseWatch(CalendarWatch);
    // Reads the calendar's width and height, so the calendar must have been sized before.
    PlaceCalendar();
    FCalendarView->ShowPopup();
    FPopupCalendar = true;
    // Keys reach the calendar only through this field, so the field needs the focus for as long as
    // the drop-down is open.
    setFocus(Qt::MouseFocusReason);
}

// Runs at every opening, which is why a change to the public Calendar fields shows the next time
// the drop-down opens, not in one already open.
void TOnTimerPicker::SetupCalendar() {
    TOnCalendarView* c = FCalendarView;
    c->BorderColor = BorderColor;
    c->FocusBorderColor = FocusBorderColor;
    c->SetBackColor(CalendarColor);
    c->SetHeadColor(CalendarColor);
    c->ClearButtonColor = ClearButtonColor;
    c->SetHeaderHeight(CalendarHeaderHeight);
    c->SetFont(Font);
    TNY_font time_font = Font;
    // Text colours are derived from the calendar's background, so that a dark CalendarColor does
    // not leave dark text on it.
    time_font.Color = gfx_contrast_color(CalendarColor, clWindowText);
    c->SetTimeFont(time_font);
    c->SetHeadFont(CalendarHeadFont);
    c->SetDayColor(gfx_contrast_color(CalendarColor, clWindowText));
    c->NoSelectColor = 0x6C6C6C;
    c->NoCurrentMonthColor = 0x59CDF8;
    c->SetTodayColor(0x59CDF8);
    c->SetSaturdayColor(0x0000DF);
    c->SetSundayColor(0x0000DF);
    c->SelectedColor = gfx_color_shade_strong(CalendarColor, 150);
    c->UseKorea = CalendarUseKorea;
    c->UseSelectBiggerToday = CalendarSelectBiggerToday;
    c->SetDisplayKind(nydk_month);
    c->SetHeadLeftImgFile(CalendarHeadLeftImgFile);
    c->SetHeadRightImgFile(CalendarHeadRightImgFile);
    c->HourUpImgfile = CalendarHourUpImgfile;
    c->HourDownImgfile = CalendarHourDownImgfile;
    c->MinuteUpImgfile = CalendarMinuteUpImgfile;
    c->MinuteDownImgfile = CalendarMinuteDownImgfile;
    c->CloseImgfile = CalendarCloseImgFile;
    c->HintTime = CalendarHintTime;
    c->SetDatePopupToday(CalendarDatePopupToday);
    c->SetDatePopupClear(CalendarDatePopupClear);
    c->UseClearButton = true;
    c->UseApply = true;
    c->SetSelStart(FDate);
    c->SetSelTime(FTime);
    // The callbacks capture this field; that holds because the field owns the calendar and deletes
    // it in its destructor.
    c->OnDateTimeChanged = [this](TOnCalendarView* s) { CalendarChanged(s); };
    c->OnHidePopup = [this](TOnCalendarView* s) { CalendarHidden(s); };
    c->Onrepaint = [this](TOnCalendarView* s) { CalendarRepaint(s); };
}

void TOnTimerPicker::PlaceCalendar() {
    const QPoint top_left = mapToGlobal(QPoint(0, 0));
    // The field's rectangle, stretched by 2 pixels above and below, so the calendar starts
    // slightly under it: a field at y 100 with height 24 puts it at 126.
    const QRect r(top_left.x(), top_left.y() - 2, width(), height() + 4);
    int x = r.left(), y = r.top() + r.height();
    const int w = FCalendarView->width(), h = FCalendarView->height();
    bool moved_left = false;
    (void)fit_popup_to_work_area(moved_left, x, y, w, r.height(), h);
    const QList<QScreen*> screens = QGuiApplication::screens();
    // With several screens a negative x can be a real place, on a screen left of the primary one,
    // so it is corrected only when there is a single screen.
    if (x < 0 && screens.size() <= 1) x = 0;
    if (y < 0) y = 0;
    // Moves the calendar up when it would pass the bottom of the chosen screen: at y 900 with
    // height 300 on a screen of 1080, it goes to 900 - 330 = 570. A Monitor index without a screen
    // skips this step.
    if (Monitor >= 0 && Monitor < screens.size() && y != 0 &&
        screens[Monitor]->geometry().height() < y + h)
        y -= h + 30;
    FCalendarView->setGeometry(x, y, w, h);
}

void TOnTimerPicker::CalendarChanged(TOnCalendarView* sender) {
    FDate = std::floor(sender->SelStart());
    FTime = sender->SelectedDateTime();
    // Done before OnChange, so a handler already sees the new width together with the new date.
    FitWidthToCaption();
    if (OnChange) OnChange(this);
}

void TOnTimerPicker::FitWidthToCaption() {
    // The one-pixel bitmap is never shown; it only provides a canvas on which text can be
    // measured.
    QImage scratch = gfx_new_bitmap(1, 1);
    TNY_canvas canvas(&scratch);
    canvas.Font = Font;
    setFixedWidth(eml_get_text_width(canvas, Caption(), true, false));
}

void TOnTimerPicker::CalendarHidden(TOnCalendarView*) {
    // The only place that ends the open state; until the calendar calls it, Click does not open
    // the drop-down again.
    FPopupCalendar = false;
}

void TOnTimerPicker::CalendarRepaint(TOnCalendarView*) {
    repaint();
}
