// The clock face, the calendar and the date and time picker, driven by clicks, keys and the
// wheel with the program clock fixed.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>
#include <utility>
#include <vector>

#include "controls/on_watch.h"
#include "edits/on_calendar_view.h"
#include "edits/on_timer_picker.h"
#include "forms/form_controls.h"

namespace {

// Builds dates, clicks, keys and wheel turns and compares the resulting dates and times of three
// controls: the clock face, the calendar, which can show that face, and the picker, which drops
// the calendar down. A fixture fixes the program clock at 15 March 2026, 10:20 and sets English
// day names, since today's date and the captions depend on both. The clock and the locale are
// shared by the whole program, so the fixture puts them back after each test. Several rectangles
// are filled by painting, which is why some tests grab a control before they click it.
TDateTime at(int y, int mo, int d, int h = 0, int mi = 0) {
    TNY_date_fields f;
    f.year = y;
    f.month = mo;
    f.day = d;
    f.hour = h;
    f.minute = mi;
    TDateTime v = 0;
    EXPECT_TRUE(encode_date_time(f, &v));
    return v;
}

// Halves are rounded by integer division. An empty rectangle still gives a point, and a click
// there would hit something else, so rectangles that can be empty are checked first.
QPoint centre(const TRect& r) {
    return {(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
}

// One notch of a usual mouse wheel is 120; a positive delta turns it away from the user.
void wheel(QWidget* w, QPoint pos, int delta) {
    QWheelEvent e(pos, w->mapToGlobal(pos), {}, {0, delta}, Qt::NoButton, Qt::NoModifier,
                  Qt::NoScrollPhase, false);
    QApplication::sendEvent(w, &e);
}

class Calendar : public ::testing::Test {
protected:
    void SetUp() override {
        // Captions such as "Thursday, March 05" are compared as text and need the English names.
        set_date_locale(english_date_locale());
        // Sunday 15 March 2026, 10:20 local time.
        set_clock([] { return QDateTime(QDate(2026, 3, 15), QTime(10, 20)); });
    }
    // Runs even when an ASSERT ended the test early, so the fixed clock does not leak into the
    // next test.
    void TearDown() override {
        set_clock({});
        set_date_locale(korean_date_locale());
    }
};

TEST_F(Calendar, WatchPointsGiveMinutesAndHours) {
    TOnWatch w;
    // With the live clock off the time that was set stays put, and with the animation off a new
    // hour takes effect at once.
    w.TimeAuto = false;
    w.Animation = false;
    w.SetTime(at(2026, 3, 15, 9, 30));
    // The points below are measured from this centre: (90, 20) is 70 px straight above it, (150,
    // 90) is 60 px to its right.
    ASSERT_EQ(w.FaceCenter(), QPoint(90, 90));
    // Straight above, on both axes (1 px off) and below.
    EXPECT_EQ(w.XYToMinute(90, 20), 0);
    EXPECT_EQ(w.XYToMinute(150, 90), 15);
    EXPECT_EQ(w.XYToMinute(90, 150), 30);
    EXPECT_EQ(w.XYToMinute(30, 90), 45);
    // Two pixels left of the axis at a height of 70 is about 358.4 degrees, or minute 59.7; it has
    // to come out as 0 and not as 59 or 60.
    EXPECT_EQ(w.XYToMinute(88, 20), 0);
    QTest::mouseClick(&w, Qt::LeftButton, {}, QPoint(90, 20));
    EXPECT_EQ(decode_date_time(w.Time()).hour, 0);
    w.SetTime(at(2026, 3, 15, 15, 30));
    QTest::mouseClick(&w, Qt::LeftButton, {}, QPoint(89, 20));
    // The face shows twelve hours, so a click keeps the half of the day: the top gives 0 when the
    // time was 9:30 and 12 when it was 15:30.
    EXPECT_EQ(decode_date_time(w.Time()).hour, 12);
    // A right click sets the minute; the time of the AM/PM box flips the half of the day.
    QTest::mouseClick(&w, Qt::RightButton, {}, QPoint(150, 90));
    EXPECT_EQ(decode_date_time(w.Time()).minute, 15);
    QTest::mouseClick(&w, Qt::LeftButton, {}, centre(w.AMPMRect()));
    EXPECT_EQ(decode_date_time(w.Time()).hour, 0);
    EXPECT_TRUE(w.AM());
    // A live clock ignores presses.
    w.TimeAuto = true;
    const TDateTime before = w.Time();
    QTest::mouseClick(&w, Qt::LeftButton, {}, QPoint(150, 90));
    EXPECT_EQ(w.Time(), before);
}

TEST_F(Calendar, WatchStepsCarryAndRefuse) {
    TOnWatch w;
    w.TimeAuto = false;
    w.Animation = false;
    // The Auto kinds carry into the hour, 0:00 back to 23:59 and 23:59 on to 0:00. The plain kinds
    // wrap the minute alone, so 7:59 plus one is 7:00.
    struct Case {
        int hour, minute;
        TOnWatchCalc calc;
        int want_hour, want_minute;
    } cases[] = {{5, 0, wscDec, 5, 59},
                 {0, 0, wscDecAuto, 23, 59},
                 {23, 59, wscIncAuto, 0, 0},
                 {7, 59, wscInc, 7, 0},
                 {7, 10, wscNone, 7, 10}};
    for (const Case& c : cases) {
        w.SetTime(at(2026, 3, 15, c.hour, c.minute));
        // With a step kind the 0 passed in is not taken as the minute: 5:00 with wscDec ends at
        // 5:59. With wscNone the 10 is the minute itself.
        w.SetMinute(c.calc == wscNone ? 10 : 0, c.calc);
        const TNY_date_fields f = decode_date_time(w.Time());
        // Hour and minute are compared as one number, 23:59 as 2359.
        EXPECT_EQ(f.hour * 100 + f.minute, c.want_hour * 100 + c.want_minute) << c.calc;
    }
    std::vector<QString> logs;
    w.OnLog = [&](QObject*, const QString& t) { logs.push_back(t); };
    const TDateTime before = w.Time();
    // 60 and 24 are one past the valid range: each call leaves the time as it was and writes one
    // log line.
    w.SetMinute(60, wscNone);
    w.SetHour(24, wscNone);
    EXPECT_EQ(w.Time(), before);
    EXPECT_EQ(logs.size(), 2u);
}

TEST_F(Calendar, WatchAnimatesEveryHourAndTicksOnlyTheHands) {
    TOnWatch w;
    w.TimeAuto = false;
    w.SetTime(at(2026, 3, 15, 2, 0));
    std::vector<int> hours;
    // Hooked up after SetTime, so the list holds the steps of the animation and not the starting
    // time.
    w.OnChange = [&](TOnWatch* s) { hours.push_back(decode_date_time(s->Time()).hour); };
    w.SetHour(14, wscNone);
    // Waits at most 200 x 5 ms, about a second, so a stuck animation ends in a failed comparison
    // and not in an endless loop.
    for (int i = 0; i < 200 && decode_date_time(w.Time()).hour != 14; ++i) QTest::qWait(5);
    std::vector<int> want;
    for (int h = 3; h <= 14; ++h) want.push_back(h);
    // From 2 to 14 o'clock the hour passes through 3, 4 and so on up to 14, with one change
    // reported for each of the 12 steps.
    EXPECT_EQ(hours, want);

    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    // Lets the first paints after showing settle before they are counted.
    QTest::qWait(50);
    const int faces = w.face_paints();
    EXPECT_GE(faces, 1);
    QTest::qWait(350);  // three ticks of the redraw timer
    // The timer redraws the hands over a face that is kept, so the count of face paints stands
    // still.
    EXPECT_EQ(w.face_paints(), faces);
    const TColor back = w.AppearBackgroundColor;
    w.SetStyle(wsClassic);  // the current style: nothing changes
    EXPECT_EQ(w.AppearBackgroundColor, back);
    w.SetStyle(wsBlack);
    EXPECT_EQ(w.AppearBackgroundColor, TColor(0x202020));
}

TEST_F(Calendar, GridDatesAndKeys) {
    TOnCalendarView c;
    c.SetSelStart(at(2026, 2, 10));  // 1 February 2026 is a Sunday
    // Even when the month starts on a Sunday, a full week of the month before comes first.
    EXPECT_EQ(c.RealFirstDate(), at(2026, 1, 25));
    // A difference of 41 days means 42 cells, six weeks of seven days.
    EXPECT_EQ(c.RealLastDate() - c.RealFirstDate(), 41);
    // Page Up and Page Down keep the day where they can and otherwise take the last day of the
    // month: 31 March goes to 29 February in 2024 and to 28 February in 2023. Home and End stay
    // inside the week from Sunday to Saturday, so Tuesday 10 March goes to the 14th; with Ctrl
    // they go to the ends of the month.
    struct Case {
        TDateTime from;
        int key;
        Qt::KeyboardModifiers mods;
        TDateTime want;
    } cases[] = {
        {at(2024, 3, 31), Qt::Key_PageUp, {}, at(2024, 2, 29)},
        {at(2023, 3, 31), Qt::Key_PageUp, {}, at(2023, 2, 28)},
        {at(2023, 1, 31), Qt::Key_PageDown, {}, at(2023, 2, 28)},
        {at(2026, 3, 31), Qt::Key_End, Qt::ControlModifier, at(2026, 3, 31)},
        {at(2026, 3, 10), Qt::Key_End, Qt::ControlModifier, at(2026, 3, 31)},
        {at(2026, 3, 10), Qt::Key_Home, Qt::ControlModifier, at(2026, 3, 1)},
        {at(2026, 3, 10), Qt::Key_End, {}, at(2026, 3, 14)},
        {at(2026, 3, 8), Qt::Key_Home, {}, at(2026, 3, 8)},
        {at(2026, 3, 10), Qt::Key_Down, {}, at(2026, 3, 17)},
        {at(2026, 3, 1), Qt::Key_Left, {}, at(2026, 2, 28)},
    };
    for (const Case& k : cases) {
        c.SetSelStart(k.from);
        QTest::keyClick(&c, Qt::Key(k.key), k.mods);
        EXPECT_EQ(c.SelStart(), k.want) << k.key;
        // The month shown follows the selection, as when Left goes from 1 March to 28 February.
        EXPECT_EQ(decode_date_time(c.FirstDate()).month, decode_date_time(k.want).month);
    }
}

TEST_F(Calendar, YearViewKeepsDaysInsideFebruary) {
    TOnCalendarView c;
    for (int day : {29, 30, 31}) {
        for (int year : {2024, 2025}) {
            const TDateTime from = at(year, 1, day);
            c.SetSelStart(from);
            c.SetDisplayKind(nydk_year);
            (void)c.grab();  // lays out the month cells
            // The months count from 0, so index 1 is February.
            QTest::mouseClick(&c, Qt::LeftButton, {}, centre(c.FMonths[1]));
            // The days 29, 30 and 31 come down to the 28th in the leap year 2024 too, unlike Page
            // Up, which reaches 29 February.
            EXPECT_EQ(c.SelStart(), at(year, 2, 28)) << year << " " << day;
            EXPECT_EQ(c.DisplayKind(), nydk_month);
        }
    }
}

TEST_F(Calendar, NoPastDaysWhenBiggerToday) {
    TOnCalendarView c;
    c.UseSelectBiggerToday = true;
    c.SetSelStart(at(2026, 3, 15));
    QTest::keyClick(&c, Qt::Key_Left);
    // Today is the 15th under the fixed clock, so one day back is refused and the selection stays.
    EXPECT_EQ(c.SelStart(), at(2026, 3, 15));
    QTest::mouseClick(&c, Qt::LeftButton, {}, centre(c.PriorButtonRect()));
    // The month before holds nothing but past days, so the arrow does not leave March.
    EXPECT_EQ(c.FirstDate(), at(2026, 3, 1));
    // A past day of the grid (the first cell) and the wheel back over the grid.
    QTest::mouseClick(&c, Qt::LeftButton, {}, centre(c.DayCellRect(0, 0)));
    EXPECT_EQ(c.SelStart(), at(2026, 3, 15));
    // A notch up over the grid is one day back and is refused; a notch down is one day on and is
    // accepted.
    wheel(&c, centre(c.DayCellRect(3, 3)), 120);
    EXPECT_EQ(c.SelStart(), at(2026, 3, 15));
    wheel(&c, centre(c.DayCellRect(3, 3)), -120);
    EXPECT_EQ(c.SelStart(), at(2026, 3, 16));
    // A right press changes nothing.
    QTest::mouseClick(&c, Qt::RightButton, {}, centre(c.DayCellRect(5, 4)));
    EXPECT_EQ(c.SelStart(), at(2026, 3, 16));
}

TEST_F(Calendar, ArrowRepeatsWhileThePointerStaysOnIt) {
    TOnCalendarView c;
    c.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&c));
    const QPoint arrow = centre(c.NextButtonRect());
    // The repeat looks at the real pointer position, which a synthetic press does not move, so the
    // pointer is placed by hand.
    QCursor::setPos(c.mapToGlobal(arrow));
    QTest::mousePress(&c, Qt::LeftButton, {}, arrow);
    // The press itself already takes one step; the timer adds the later ones.
    EXPECT_EQ(c.FirstDate(), at(2026, 4, 1));
    EXPECT_TRUE(c.repeating());
    QTest::qWait(400);
    const int after_hold = decode_date_time(c.FirstDate()).month;
    // A lower bound, because the number of repeats in 400 ms depends on how busy the machine is.
    EXPECT_GE(after_hold, 5);
    QCursor::setPos(c.mapToGlobal(centre(c.DayCellRect(3, 3))));
    QTest::qWait(400);
    // With the button still down but the pointer off the arrow the month stands still; the release
    // is what ends the repeat.
    EXPECT_EQ(decode_date_time(c.FirstDate()).month, after_hold);
    QTest::mouseRelease(&c, Qt::LeftButton, {}, arrow);
    EXPECT_FALSE(c.repeating());
}

TEST_F(Calendar, ButtonsActOnlyWhenReleasedOnThem) {
    TOnCalendarView c;
    c.UseClearButton = true;
    c.SetSelStart(at(2026, 3, 20));
    const QPoint today_button = centre(c.TodayButtonRect());
    const QPoint off = centre(c.DayCellRect(1, 1));
    QTest::mousePress(&c, Qt::LeftButton, {}, today_button);
    QTest::mouseMove(&c, off);
    QTest::mouseRelease(&c, Qt::LeftButton, {}, off);
    // Released away from the button, the press counts for nothing.
    EXPECT_EQ(c.SelStart(), at(2026, 3, 20));
    QTest::mousePress(&c, Qt::LeftButton, {}, today_button);
    QTest::mouseMove(&c, off);
    QTest::mouseMove(&c, today_button);
    QTest::mouseRelease(&c, Qt::LeftButton, {}, today_button);
    // Leaving the button and coming back before the release still counts as a click, and today is
    // the 15th of the fixed clock.
    EXPECT_EQ(c.SelStart(), at(2026, 3, 15));
    // The second button without UseApply clears the selection, the committed value stays.
    c.SetSelectedDateTime(at(2026, 3, 20, 8, 0));
    QTest::mouseClick(&c, Qt::LeftButton, {}, centre(c.ClearButtonRect()));
    // The selection shown and the committed value are held apart, so clearing one leaves the
    // other.
    EXPECT_EQ(c.SelStart(), kNoDate);
    EXPECT_EQ(c.SelectedDateTime(), at(2026, 3, 20, 8, 0));
}

TEST_F(Calendar, WheelOverTheFaceCarriesIntoTheHour) {
    TOnCalendarView c;
    c.SetUseWatch(true);
    c.SetSelTime(at(2026, 3, 15, 10, 59));
    wheel(&c, centre(c.WatchRect()), 120);
    const TNY_date_fields f = decode_date_time(c.SelTime());
    // 10:59 plus one minute is 11:00, compared here as the number 1100.
    EXPECT_EQ(f.hour * 100 + f.minute, 1100);
    // A turn of the wheel goes straight into the committed value.
    EXPECT_EQ(decode_date_time(c.SelectedDateTime()).hour, 11);
    // Without up and down pictures the panel has no buttons and starts 10 px below the face.
    (void)c.grab();
    EXPECT_EQ(c.FAMPMRect.Top, c.WatchRect().Bottom + 10);
    EXPECT_TRUE(c.FHourUpRect.is_empty());
}

TEST_F(Calendar, TimePanelButtonsStepTheFace) {
    QTemporaryDir dir;
    // The control takes its pictures by file name, so small ones of 12 x 8 px are painted and
    // saved for it.
    auto picture = [&](const char* name, QColor colour) {
        QImage p(12, 8, QImage::Format_ARGB32);
        p.fill(colour);
        const QString path = dir.filePath(QLatin1String(name));
        p.save(path);
        return path;
    };
    TOnCalendarView c;
    c.HourUpImgfile = c.MinuteUpImgfile = picture("up.png", Qt::darkGreen);
    c.HourDownImgfile = c.MinuteDownImgfile = picture("down.png", Qt::darkRed);
    c.CloseImgfile = picture("close.png", Qt::black);
    c.SetUseWatch(true);
    c.SetSelTime(at(2026, 3, 15, 23, 0));
    (void)c.grab();
    // The height of the picture, 8 px, is added to the usual gap of 10.
    EXPECT_EQ(c.FAMPMRect.Top, c.WatchRect().Bottom + 8 + 10) << "below the up pictures";
    // An empty rectangle would send the next click to some other spot.
    ASSERT_FALSE(c.FHourUpRect.is_empty());
    QTest::mouseClick(&c, Qt::LeftButton, {}, centre(c.FHourUpRect));
    EXPECT_EQ(decode_date_time(c.SelTime()).hour, 0);
    QTest::mouseClick(&c, Qt::LeftButton, {}, centre(c.FMinuteDownRect));
    EXPECT_EQ(decode_date_time(c.SelTime()).minute, 59);
    QTest::mouseClick(&c, Qt::LeftButton, {}, centre(c.FAMPMRect));
    // Midnight flipped to the other half is 12. Had the minute step from 0 to 59 taken an hour
    // with it, the hour would be 23 and the flip would give 11.
    EXPECT_EQ(decode_date_time(c.SelTime()).hour, 12);
    (void)QDir().mkpath(NY_SCREENS_DIR);
    c.grab().save(QStringLiteral(NY_SCREENS_DIR "/calendar_time_panel.png"));
}

TEST_F(Calendar, PaintingMarksTodayAndHidesPastMarks) {
    TOnCalendarView c;
    c.SetBackColor(clWhite);
    // Colours are written $BBGGRR: this one is pure green and the selection colour below is pure
    // blue.
    c.SetTodayColor(0x00FF00);
    c.SelectedColor = 0xFF0000;
    c.SetSelStart(at(2026, 3, 15));
    c.SetSelFinish(at(2026, 3, 15));
    // 15 March 2026: column 0 (Sunday), row 3 (the grid opens on 22 February).
    const TRect today_cell = c.DayCellRect(0, 3);
    const QImage shot = c.grab().toImage();
    (void)QDir().mkpath(NY_SCREENS_DIR);
    shot.save(QStringLiteral(NY_SCREENS_DIR "/calendar_month.png"));
    // The day is both today and selected, and the fill shows that the today colour wins. The pixel
    // is converted to the same colour order before it is compared.
    EXPECT_EQ(gfx_pixel_to_rgb(shot.pixel(today_cell.Left + 6, centre(today_cell).y())),
              TColor(0x00FF00));
    c.UseSelectBiggerToday = true;
    c.SetSelStart(at(2026, 3, 15));
    // A past day under the pointer shows no mark.
    QTest::mouseMove(&c, centre(c.DayCellRect(2, 1)));
    // Column 2, row 1 is Tuesday 3 March, twelve days before today.
    const TRect past = c.DayCellRect(2, 1);
    const QImage shot2 = c.grab().toImage();
    // The cell keeps the plain background although the pointer is on it.
    EXPECT_EQ(gfx_pixel_to_rgb(shot2.pixel(past.Left + 6, centre(past).y())), clWhite);
}

TEST_F(Calendar, AHoveredDayOutsideTheMonthTakesItsWeekdayColour) {
    TOnCalendarView c;
    c.SetBackColor(clWhite);
    c.SetSundayColor(0xC00000);  // blue ($BBGGRR)
    c.NoCurrentMonthColor = 0x00C000;
    c.SelectedColor = clWhite;  // the hover mark blends into the cell: only the text shows
    // Another day is selected, so the cell under test gets its look from the pointer alone.
    c.SetSelStart(at(2026, 3, 20));
    // 22 February 2026, a Sunday, opens the March grid.
    const TRect cell = c.DayCellRect(0, 0);
    // Counts strongly blue and strongly green pixels in the cell. One channel has to be above 120
    // and the other two below 90, which leaves out the white ground and the pale edges of the
    // letters.
    auto ink = [&](const QImage& shot) {
        int blue = 0, green = 0;
        for (int y = cell.Top; y < cell.Bottom; ++y)
            for (int x = cell.Left; x < cell.Right; ++x) {
                const QColor p = shot.pixelColor(x, y);
                blue += p.blue() > 120 && p.red() < 90 && p.green() < 90;
                green += p.green() > 120 && p.red() < 90 && p.blue() < 90;
            }
        return std::pair{blue, green};
    };
    c.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&c));
    auto [blue0, green0] = ink(c.grab().toImage());
    // Without the pointer the day is drawn in the colour for days outside the month, even though
    // it is a Sunday.
    EXPECT_GT(green0, 0);
    EXPECT_EQ(blue0, 0);
    QTest::mouseMove(&c, centre(cell));
    auto [blue1, green1] = ink(c.grab().toImage());
    EXPECT_GT(blue1, 0) << "hovered: the Sunday colour";
    EXPECT_EQ(green1, 0);
}

TEST_F(Calendar, APastPickerDateIsRefusedByTheCalendar) {
    TOnTimerPicker p;
    p.resize(200, 24);
    p.CalendarSelectBiggerToday = true;
    p.SetSelectedDate(at(2026, 1, 10));
    p.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&p));
    QTest::mouseClick(&p, Qt::LeftButton, {}, QPoint(20, 12));
    ASSERT_TRUE(p.popup_open());
    // 10 January lies before today, so the calendar does not take it over and opens on March.
    EXPECT_EQ(p.CalendarView()->FirstDate(), at(2026, 3, 1)) << "the current month";
    // The key goes to the picker, which keeps the focus and has to act for its open calendar.
    QTest::keyClick(&p, Qt::Key_Escape);
    EXPECT_FALSE(p.popup_open());
    EXPECT_EQ(p.SelectedDate(), at(2026, 1, 10)) << "the field keeps its date";
}

TEST_F(Calendar, TheWindowsFontWalkReachesThePickerAndItsCalendarHeader) {
    QWidget window;
    // A child of the window, since the font walk goes down from the window to its controls.
    auto* p = new TOnTimerPicker(&window);
    apply_form_font(&window, QStringLiteral("NanumGothic"), false, QStringLiteral("English"), 10);
    EXPECT_EQ(p->Font.Name, "NanumGothic");
    EXPECT_EQ(p->Font.Size, 10);
    EXPECT_EQ(p->CalendarHeadFont.Name, "NanumGothic");
    // The calendar header is set two sizes larger than the 10 given for the form.
    EXPECT_EQ(p->CalendarHeadFont.Size, 12);
}

TEST_F(Calendar, PickerTextsStampAndDropDown) {
    TOnTimerPicker p;
    p.resize(200, 24);
    p.SetSelectedDate(at(2026, 3, 5));
    p.SetSelectedTime(at(2026, 3, 5, 14, 7));
    // Eight digits of date and nine zeros: the time of 14:07 that was set does not go into this
    // text.
    EXPECT_EQ(p.DateString(), "20260305000000000");
    // The short flag adds the weekday to the Korean form; in the English form it does no more than
    // put a second space before the time. 14:07 is shown as 2:07 PM.
    struct Case {
        bool watch, shrt, korea;
        const char* text;
    } cases[] = {
        {true, true, true, "2026년 03월 05일(Thu) 2:07 PM"},
        {true, true, false, "Thursday, March 05, 2026  2:07 PM"},
        {true, false, false, "Thursday, March 05, 2026 2:07 PM"},
        {false, true, true, "2026년 03월 05일(Thu)"},
        {false, true, false, "Thursday, March 05, 2026"},
        {false, false, true, "2026년 03월 05일"},
    };
    for (const Case& c : cases) {
        p.CalendarWatch = c.watch;
        p.UseDateShort = c.shrt;
        p.CalendarUseKorea = c.korea;
        EXPECT_EQ(p.DateCaption(), QString::fromUtf8(c.text));
    }
    p.LabelCaption = QStringLiteral("At");
    // The flags of the last row still hold, so the label stands before the Korean date without
    // weekday or time.
    EXPECT_EQ(p.Caption(), QString::fromUtf8("At 2026년 03월 05일"));
    p.LabelCaption.clear();

    p.CalendarWatch = true;
    p.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&p));
    QTest::mouseClick(&p, Qt::LeftButton, {}, QPoint(20, 12));
    ASSERT_TRUE(p.popup_open());
    TOnCalendarView* cal = p.CalendarView();
    // The calendar opens 2 px below the field.
    EXPECT_EQ(cal->y(), p.mapToGlobal(QPoint(0, 0)).y() + p.height() + 2);
    // Moved aside by 40 px, so that a second opening would show by putting it back in its place.
    cal->move(cal->x() + 40, cal->y());
    QTest::mouseClick(&p, Qt::LeftButton, {}, QPoint(20, 12));  // second click: nothing
    EXPECT_EQ(cal->x(), p.mapToGlobal(QPoint(0, 0)).x() + 40);
    QTest::keyClick(&p, Qt::Key_Right);
    // The arrow key was sent to the picker and still moves the day in the open calendar, from the
    // 5th to the 6th.
    EXPECT_EQ(cal->SelStart(), at(2026, 3, 6));
    (void)QDir().mkpath(NY_SCREENS_DIR);
    cal->grab().save(QStringLiteral(NY_SCREENS_DIR "/calendar_picker_open.png"));
    const int wide = p.width();
    p.CalendarUseKorea = true;
    // In the picker this button takes the chosen day over and closes the calendar, while in the
    // bare calendar it clears the selection.
    QTest::mouseClick(cal, Qt::LeftButton, {}, centre(cal->ClearButtonRect()));
    EXPECT_FALSE(p.popup_open());
    EXPECT_EQ(p.SelectedDate(), at(2026, 3, 6));
    // The time moves to the new day and keeps its 14:07.
    EXPECT_EQ(p.SelectedTime(), at(2026, 3, 6, 14, 7));
    // Taking the date over also refits the field, so it no longer has the width it had while the
    // calendar was open.
    EXPECT_NE(p.width(), wide);
}

}  // namespace
