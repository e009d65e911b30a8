// The calendar's painting: frame, header, weekday row, day cells, year view, buttons, the time
// panel beside the clock face and the clock face's styling. Painting lays out the rectangles
// that input reads (arrows, month cells, time panel).
#include <QPainter>
#include <QPainterPath>
#include <cmath>

#include "controls/on_watch.h"
#include "core/text_lookup.h"
#include "edits/on_calendar_view.h"
#include "forms/form_helpers.h"
#include "graphics/draw_helpers.h"
#include "graphics/markup_text.h"
#include "graphics/picture_cache.h"

namespace {

// QColor::fromRgb ignores the alpha byte of the pixel value, so the result is opaque.
QColor qc(TColor c) {
    return QColor::fromRgb(gfx_rgb_to_pixel(c));
}

// The cell filled with the background, then a rounded mark with 10-pixel corners inset by 1,
// filled and outlined 2 pixels wide in the mark colour.
void draw_mark(TNY_canvas& canvas, const TRect& r, TColor mark, TColor back) {
    canvas.FillRect(r, back);
    QPainter* p = canvas.painter();
    if (!p) return;
    // Saved and restored so that the antialiasing, pen and brush do not reach the text and cells
    // drawn next.
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    p->setPen(QPen(qc(mark), 2));
    p->setBrush(qc(mark));
    // The pen is 2 wide and straddles the path, so an inset of 2 puts its outer edge 1 pixel
    // inside the cell: in a cell from 0 to 40 the path runs from 2 to 38 and the ink from 1 to 39.
    p->drawRoundedRect(QRectF(r.Left + 2, r.Top + 2, r.Right - r.Left - 4, r.Bottom - r.Top - 4), 5,
                       5);
    p->restore();
}

// A picture of the skin (or a file); null when there is none.
QImage picture_of(const QString& file) {
    return file.isEmpty() ? QImage() : gfx_cached_picture(file);
}

}  // namespace

void TOnCalendarView::draw_centred(TNY_canvas& canvas, const TRect& r, const QString& text,
                                   TColor colour) {
    // The colour stays on the canvas afterwards; painters that need their old font assign it
    // again.
    canvas.Font.Color = colour;
    // The text must not paint its own background, or it would cover the mark or button face
    // already drawn under it.
    canvas.BkTransparent = true;
    TNY_markup_options options;
    options.Center = true;
    eml_draw_markup_text(canvas, r, r, text, u'/', u'/', nullptr, nullptr, nullptr, options);
}

void TOnCalendarView::DoLog(const QString& text) {
    if (OnLog) OnLog(this, text);
}

// Clears the whole client area, frames it and hands over to the view. The views switch canvas
// fonts as they go and put FFont back before they return, so each step can start from FFont.
void TOnCalendarView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    TNY_canvas canvas(&painter);
    const TRect client{0, 0, width(), height()};
    canvas.FillRect(client, FBackColor);
    canvas.FrameRect(client, FFocused ? FocusBorderColor : BorderColor);
    canvas.Font = FFont;
    if (FDisplayKind == nydk_month)
        PaintMonthView(canvas);
    else if (FDisplayKind == nydk_year)
        PaintYearView(canvas);
}

// Shared by the month and year views. It also stores the arrow rectangles that input reads, so
// those are only as fresh as the last painting.
void TOnCalendarView::PaintHeader(TNY_canvas& canvas, bool month_view) {
    canvas.Font = FHeadFont;
    const TRect header = HeaderRect();
    canvas.FillRect(header, FHeadColor);
    const int right = CalendarWidth() - 1;
    // Both arrows are 30 wide and keep FSideWidth clear of the edge. With a side width of 20 and a
    // calendar 300 wide, the left one spans 21 to 51 and the right one 249 to 279.
    FHeadLeftRect = {FSideWidth + 1, 1, FSideWidth + 31, 1 + FHeaderHeight};
    FHeadRightRect = {right - FSideWidth - 30, 1, right - FSideWidth, 1 + FHeaderHeight};
    const TNY_date_fields f = decode_date_time(FFirstDate);
    const TNY_date_fields t = decode_date_time(today());
    // Strictly later than the current period. The year view compares years alone; the month view
    // compares months only within the same year, so next January counts as after this May.
    const bool after =
        month_view ? (f.year > t.year || (f.year == t.year && f.month > t.month)) : f.year > t.year;
    // While the current month is shown, after is false, so with UseSelectBiggerToday the way back
    // is closed there already.
    const bool left_enabled = !UseSelectBiggerToday || after;
    auto arrow = [&](const QString& file, TRect r, bool left, bool enabled) {
        const QImage picture = picture_of(file);
        // Without a picture a plain scroll arrow is drawn, which takes the enabled state itself; a
        // picture needs the veil below.
        if (picture.isNull()) return gfx_draw_scroll_arrow(canvas, r, left, clBtnFace, enabled);
        // Centres the picture in the header: a height of 40 and a picture of 16 give 1 + 12 = 13.
        const int top = r.Top + (r.Bottom - r.Top - picture.height()) / 2;
        canvas.Draw(r.Left, top, picture);
        // A disabled arrow: veiled in the header colour.
        if (!enabled)
            canvas.AlphaDraw(TRect{r.Left, top, r.Left + picture.width(), top + picture.height()},
                             gfx_new_bitmap(1, 1, FHeadColor), 160);
    };
    arrow(FHeadLeftImgFile, FHeadLeftRect, true, left_enabled);
    arrow(FHeadRightImgFile, FHeadRightRect, false, true);
    const TNY_date_locale names = date_locale();
    // Month 0 would index the names at -1, so it yields an empty name instead.
    const QString month = f.month >= 1 ? names.long_month_names[f.month - 1] : QString();
    const QString year = QString::number(f.year);
    QString title;
    if (UseKorea)
        title = month_view ? year + dictionary_text(500176) + u' ' + month
                           : year + dictionary_text(500176);
    else
        title = month_view ? month + u' ' + year : year;
    // The title keeps 35 pixels free on both sides for the arrows.
    const TRect title_rect{header.Left + 35, header.Top, header.Right - 35, header.Bottom};
    // A head font without a colour falls back to the window text colour; either one is then
    // adjusted for contrast with the header.
    draw_centred(
        canvas, title_rect, title,
        gfx_contrast_color(FHeadColor, FHeadFont.Color == clNone ? clWindowText : FHeadFont.Color));
    canvas.Font = FFont;
}

void TOnCalendarView::PaintMonthView(TNY_canvas& canvas) {
    PaintHeader(canvas, true);
    PaintMonthPanel(canvas);
    // The separating line above the buttons, measured up from the bottom edge by the height of the
    // button region less two gaps.
    const int y = height() + 2 * FVertGapHeight - FButtonsRegionHeight;
    // With the default gap of 10 and side width of 20 the right end comes to CalendarWidth() - 20,
    // the same margin as on the left.
    canvas.FillRect(
        TRect{FSideWidth, y, CalendarWidth() + 2 * FVertGapHeight - 2 * FSideWidth, y + 1},
        LineBorderColor);
    PaintButton(canvas, TodayButtonRect(), FDatePopupToday, false,
                FTodayButtonActive && FTodayButtonPressed);
    if (UseClearButton)
        PaintButton(canvas, ClearButtonRect(), FDatePopupClear, true,
                    FClearButtonActive && FClearButtonPressed);
    // PaintTimePanel draws the close picture itself, so it is painted here only when there is no
    // time panel.
    if (FUseWatch)
        PaintTimePanel(canvas);
    else
        PaintClosePicture(canvas);
}

void TOnCalendarView::PaintClosePicture(TNY_canvas& canvas) {
    const QImage picture = picture_of(CloseImgfile);
    if (picture.isNull()) return;
    const int w = picture.width(), h = picture.height();
    // Keeps 10 pixels from the top right corner: at a width of 400 a 16 x 16 picture covers 374 to
    // 390 across and 10 to 26 down.
    FCloseRect = {width() - w - 10, 10, width() - 10, 10 + h};
    canvas.Draw(FCloseRect.Left, FCloseRect.Top, picture);
}

// Draws the weekday row and then the 42 day cells. A cell is decided in steps where the later one
// wins: highlight, past day, today's mark, then the text colour.
void TOnCalendarView::PaintMonthPanel(TNY_canvas& canvas) {
    const TDateTime now = today();
    const TNY_date_locale names = date_locale();
    canvas.Font = FFont;
    // Bold is for the weekday row only; FFont is assigned again before the day cells.
    canvas.Font.Style |= fsBold;
    const int line_y = 1 + FHeaderHeight + FDaysOfWeekHeight - 2;
    canvas.FillRect(TRect{FSideWidth, line_y, CalendarWidth() - FSideWidth, line_y + 1},
                    LineBorderColor);
    for (int i = 0; i < 7; ++i) {
        // s counts from 1 for Sunday to 7 for Saturday. With StartOfWeek 1 the first column gives
        // 2, Monday, and the last gives 8, which wraps to 1, Sunday.
        int s = StartOfWeek + i + 1;
        if (s > 7) s -= 7;
        const TRect cell{FSideWidth + i * FColWidth, FHeaderHeight,
                         FSideWidth + (i + 1) * FColWidth, FHeaderHeight + FRowHeight};
        const TColor c = s == 1 ? FSundayColor : s == 7 ? FSaturdayColor : clWindowText;
        draw_centred(canvas, cell, names.short_day_names[s - 1], gfx_contrast_color(FBackColor, c));
    }
    canvas.Font = FFont;
    const TDateTime first = RealFirstDate(), last_of_month = LastDate();
    const TDateTime sel_start = SelStart(), sel_finish = SelFinish();
    for (int c = 0; c < 7; ++c) {
        for (int r = 0; r < 6; ++r) {
            // Each row is one week: column 2 of row 3 is the first day plus 23.
            const TDateTime d = first + 7 * r + c;
            const TRect cell = DayCellRect(c, r);
            // Cells are whole days while the selection may carry a time. Without the floor a start
            // of 10.75 would leave out day 10, the very day it falls on.
            bool highlighted = (sel_start != kNoDate && d >= std::floor(sel_start) &&
                                d <= std::floor(sel_finish)) ||
                               d == FDragDate;
            // Tested here although DoLog tests it too: this avoids building the text for 42 cells
            // at each painting when nobody listens.
            if (OnLog)
                DoLog(QStringLiteral("=>FL_selected=") +
                      (highlighted ? QStringLiteral("True") : QStringLiteral("False")) + u'=' +
                      date_time_to_text(d) + u'=' + date_time_to_text(sel_start) + u'=' +
                      date_time_to_text(sel_finish));
            // Today itself is not past. A past day gives up its highlight, even inside the
            // selected range or under the pointer.
            const bool past = UseSelectBiggerToday && d < now;
            if (past) highlighted = false;
            TColor fill = FBackColor;
            // Today's mark takes precedence, so a selected today keeps FTodayColor.
            if (d == now) {
                fill = FTodayColor;
                draw_mark(canvas, cell, fill, FBackColor);
            } else if (highlighted) {
                fill = SelectedColor;
                draw_mark(canvas, cell, fill, FBackColor);
            }
            // Here Sunday is 0 and Saturday 6, unlike the 1 to 7 of the weekday row above.
            const int weekday = decode_date_time(d).weekday;
            TColor colour = NoCurrentMonthColor;
            // A highlighted day of a neighbouring month gets the normal day colours, so that it
            // does not fade inside its mark.
            if (highlighted || (d >= FFirstDate && d <= last_of_month))
                colour = weekday == 0 ? FSundayColor : weekday == 6 ? FSaturdayColor : FDayColor;
            // Comes last so that it overrides the weekday and month colours chosen above.
            if (past) colour = NoSelectColor;
            draw_centred(canvas, cell, QString::number(decode_date_time(d).day),
                         gfx_contrast_color(fill, colour));
        }
    }
}

void TOnCalendarView::PaintButton(TNY_canvas& canvas, const TRect& r, const QString& caption,
                                  bool second, bool pressed) {
    // Resolved to plain RGB first, because the pressed look does arithmetic on the single
    // channels.
    TColor face = color_to_rgb(second ? ClearButtonColor : clBtnShadow);
    if (pressed) {
        // Clamped at 0 so that a dark channel cannot turn negative: 200 becomes 180, 15 becomes 0.
        auto down = [](int v) { return std::max(v - 20, 0); };
        face = make_rgb(down(color_red(face)), down(color_green(face)), down(color_blue(face)));
    }
    canvas.FillRect(r, face);
    canvas.FrameRect(r, 0xDEE2E6);
    draw_centred(canvas, r, caption, clWhite);
}

// Lays out twelve square cells, four across and three down, centred between the header and the
// bottom, and stores them for input.
void TOnCalendarView::PaintYearView(TNY_canvas& canvas) {
    PaintHeader(canvas, false);
    const TRect header = HeaderRect();
    const TRect area{header.Left, FHeaderHeight + FVertGapHeight, header.Right,
                     height() - 2 * FVertGapHeight};
    // The side of a square cell: an area 300 wide with side margins of 20 gives (300 - 40) / 4 =
    // 65. At least 1, so a very narrow control still gets cells of positive size.
    const int s = std::max((area.Right - area.Left - 2 * FSideWidth) / 4, 1);
    // Centres the three rows: cells of 65 in an area 255 high leave 60, so 30 above and 30 below.
    const int t = (area.Bottom - area.Top - 3 * s) / 2;
    canvas.Font = FHeadFont;
    const TNY_date_fields today_fields = decode_date_time(today());
    const TNY_date_locale names = date_locale();
    const bool korean = is_korean_locale();
    for (int i = 1; i <= 12; ++i) {
        // July, i = 7, gives row 1 and column 2.
        const int r = (i - 1) / 4, c = (i - 1) % 4;
        const TRect cell{area.Left + FSideWidth + c * s, area.Top + t + r * s,
                         area.Left + FSideWidth + (c + 1) * s, area.Top + t + (r + 1) * s};
        // January is stored at index 0, while FDragMonth and FSelMonth count from 1.
        FMonths[i - 1] = cell;
        const bool disabled = UseSelectBiggerToday && month_before_current(i, FSelYear);
        TColor fill = FBackColor;
        if (i == FSelMonth && FSelYear == today_fields.year) {
            fill = FTodayColor;
            draw_mark(canvas, cell, fill, FBackColor);
        } else if (FSelMonth >= 1 && FSelMonth <= 12 && i == FDragMonth && !disabled) {
            fill = SelectedColor;
            draw_mark(canvas, cell, fill, FBackColor);
        }
        // The locale decides here, not UseKorea, which affects only the title.
        const QString text =
            korean ? names.long_month_names[i - 1] : names.short_month_names[i - 1];
        draw_centred(canvas, cell, text,
                     gfx_contrast_color(fill, disabled ? NoSelectColor : FDayColor));
    }
    canvas.Font = FFont;
    if (FUseWatch) PaintTimePanel(canvas);
}

// Lays out and draws the AM/PM, hour and minute boxes below the clock face, with the up and down
// pictures around them. Needs FWatch; both callers check FUseWatch first.
void TOnCalendarView::PaintTimePanel(TNY_canvas& canvas) {
    canvas.Font = FTimeFont;
    // Formatted once and split at the commas, so the three parts come from one reading of the
    // clock.
    const QString time_text = format_date_time(QStringLiteral("ampm,hh,nn"), FWatch->Time());
    const QString ampm = time_text.section(u',', 0, 0);
    const QString hour = time_text.section(u',', 1, 1);
    const QString minute = time_text.section(u',', 2, 2);
    const QString sep = QStringLiteral(":");
    const QImage hour_up = picture_of(HourUpImgfile);
    const QImage hour_down = picture_of(HourDownImgfile);
    const QImage minute_up = picture_of(MinuteUpImgfile);
    const QImage minute_down = picture_of(MinuteDownImgfile);
    // Room above the row for the up pictures, taken from the hour's picture alone.
    const int p = hour_up.isNull() ? 0 : hour_up.height();
    const QRect face = FWatch->geometry();
    const int x0 = CalendarWidth();
    // A face at 40 with a height of 120 and an up picture of 12 put the row at 182. The picture
    // then starts at 168, 8 pixels below the face.
    const int y0 = p + face.top() + face.height() + 10;
    const int d = eml_get_text_height(canvas, QStringLiteral("Wg"), false) + 4;
    const int wa = eml_get_text_width(canvas, ampm, false, false);
    const int wh = eml_get_text_width(canvas, hour, false, false);
    const int ws = eml_get_text_width(canvas, sep, false, false);
    const int wm = eml_get_text_width(canvas, minute, false, false);
    // One third of the width left over by the texts goes in front of the row: a face of 120 and
    // texts of 90 in total give (180 - 90) / 3 = 30.
    const int x = x0 + (face.width() + 60 - wa - wh - wm - ws) / 3;
    // Each box is its text plus 8 pixels and starts from the right edge of the one before, so this
    // order matters. The colon sits 2 pixels higher.
    FAMPMRect = {x, y0, x + wa + 8, y0 + d};
    FHourRect = {FAMPMRect.Right + 5, y0, FAMPMRect.Right + 5 + wh + 8, y0 + d};
    FSepRect = {FHourRect.Right + 2, y0 - 2, FHourRect.Right + 2 + ws + 2, y0 - 2 + d};
    FMinuteRect = {FSepRect.Right + 2, y0, FSepRect.Right + 2 + wm + 8, y0 + d};
    PaintClosePicture(canvas);
    // Puts a picture 2 pixels above or 4 below its box, centred when it is narrower: 10 in a box
    // of 30 moves in by 10. A wider one starts at the box's left edge. Without a picture the
    // rectangle is not written.
    auto place = [&](const QImage& picture, const TRect& anchor, bool above, TRect& out) {
        if (picture.isNull()) return;
        const int w = picture.width(), h = picture.height();
        int left = anchor.Left;
        const int box = anchor.Right - anchor.Left;
        if (w < box) left += (box - w) / 2;
        const int top = above ? anchor.Top - h - 2 : anchor.Bottom + 4;
        out = {left, top, left + w, top + h};
        canvas.Draw(left, top, picture);
    };
    place(hour_up, FHourRect, true, FHourUpRect);
    place(hour_down, FHourRect, false, FHourDownRect);
    place(minute_up, FMinuteRect, true, FMinuteUpRect);
    place(minute_down, FMinuteRect, false, FMinuteDownRect);
    const TColor box = gfx_color_darken(FBackColor, 8);
    canvas.Brush.Color = box;
    canvas.Brush.Style = bsSolid;
    canvas.Pen.Color = gfx_color_shade_strong(FBackColor, 64);
    // The colon gets no box, which is why its colour is contrasted with FBackColor below and not
    // with the box colour.
    for (const TRect& r : {FAMPMRect, FHourRect, FMinuteRect}) canvas.Rectangle(r);
    const TColor text =
        gfx_contrast_color(box, FTimeFont.Color == clNone ? clWindowText : FTimeFont.Color);
    draw_centred(canvas, FAMPMRect, ampm, text);
    draw_centred(canvas, FHourRect, hour, text);
    draw_centred(canvas, FSepRect, sep, gfx_contrast_color(FBackColor, text));
    draw_centred(canvas, FMinuteRect, minute, text);
    canvas.Font = FFont;
}

// Styles the clock face from the calendar's colours and time font. The values are worked out at
// the time of the call, so a later change of FBackColor or FTimeFont reaches the face only through
// another call.
void TOnCalendarView::SetupWatch() {
    if (!FWatch) return;
    // Qt hides a widget whose parent changes, so the face has to be shown again after its first
    // setup.
    FWatch->setParent(this);
    FWatch->Animation = false;
    FWatch->TimeAuto = false;
    // Set before the hour font, marks and pointers, because their colours are derived from it.
    FWatch->AppearBorderColor = FWatch->AppearAMPMBorderColor =
        gfx_color_shade_strong(FBackColor, 64);
    FWatch->AppearAMPMColor = gfx_color_darken(FBackColor, 8);
    FWatch->AppearBackgroundColor = FWatch->AppearBackgroundColorTo = FBackColor;
    FWatch->AppearAMPMFont =
        TNY_font{FTimeFont.Name, FTimeFont.Size, gfx_contrast_color(FBackColor, clWindowText), 0};
    FWatch->AppearHourFont =
        TNY_font{FTimeFont.Name, FTimeFont.Size,
                 gfx_color_shade_strong(FWatch->AppearBorderColor, 64), fsBold};
    FWatch->AppearHourMarkLength = 10;
    FWatch->AppearHourColor = gfx_color_darken(FWatch->AppearBorderColor, 64);
    FWatch->AppearHourPointer = FWatch->AppearMinutePointer = FWatch->AppearBorderColor;
    FWatch->AppearHourPointerShadow = FWatch->AppearMinutePointerShadow = clNone;
    FWatch->AppearHourPointerSize = 8;
    FWatch->AppearMinutePointerSize = 4;
    FWatch->AppearMinuteColor = gfx_color_shade_strong(FBackColor, 40);
    FWatch->AppearMinuteMarkLength = 5;
    FWatch->AppearCenterPointSize = 16;
    FWatch->AppearCenterPointColor = FWatch->AppearCenterPointBorderColor =
        FWatch->AppearCenterPointOuterBorderColor =
            gfx_color_darken(gfx_contrast_color(FBackColor, clWindowText), 16);
    // The digits are read from the face during painting, so a repaint is enough to show the new
    // time.
    FWatch->OnChange = [this](TOnWatch*) {
        UpdateSelectedDateTime();
        update();
    };
    // HintTime is read on entry, so a text set later still takes effect. The calendar's own tool
    // tip is kept for the leave handler.
    FWatch->OnMouseEnter = [this](TOnWatch*) {
        FOldHint = toolTip();
        setToolTip(HintTime);
        FWatch->setToolTip(HintTime);
    };
    FWatch->OnMouseLeave = [this](TOnWatch*) { setToolTip(FOldHint); };
    FWatch->Invalidate();
}
