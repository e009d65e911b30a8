// The layout of one transcript line: the common frame with the sender block, the separator,
// picture, card, information, tile and file-list kinds, the text-bearing kinds, and the time
// and unread-count runs beside a line.
#include <QFileInfo>
#include <algorithm>
#include <climits>

#include "chatlines/chat_support.h"
#include "chatview/on_chat_layout.h"
#include "chatview/on_chat_view.h"
#include "graphics/picture_cache.h"
#include "graphics/picture_loading.h"

// Turns one transcript line into row geometry: format_line clears the row, runs the frame, then
// calls one layout method chosen by StyleNo. Stacked kinds fill the row's rectangles and add
// CtrlHeight plus lineGap to y, where the next line starts. Tiles and list buttons flow sideways
// and share FLastLeftline as a running left edge, so their lines must be laid out in order. With
// Ashift set, a visible row is moved by shift_entry instead of being laid out again.
void TOnChatLayout::button_list() {
    // Row 0 fixes the column width for the rows after it, so it has to be laid out first: a width
    // of 60 gives columns of 64.
    if (R.LineNo == 0 && L.width > 0) v.ButtonListWidth = L.width + 4;
    Wa -= 2 * v.ButtonListNaviWidth + v.BubbleLeftWidth + v.BubbleRightWidth;
    // Both floors of 1 matter: the inner one prevents a division by zero while no width is set,
    // the outer one keeps one button when the view is narrower than a column. With Wa at 300 and
    // columns of 64 the count is 4.
    v.ListCountPerCol = std::max(1, Wa / std::max(1, v.ButtonListWidth));
    if (v.FLastLeftline >= Wa && v.LastListIndex + v.ListCountPerCol - 1 >= R.LineNo)
        v.ListCountPerCol = std::max(1, v.ListCountPerCol - 1);
    R.Top = R.CtrlTop = S;
    R.url = L.url;
    R.downurl = L.downurl;
    R.ImageWidth = L.width;
    R.ImageHeight = L.height;
    R.Left = R.CtrlLeft = v.FLastLeftline + v.ButtonListNaviWidth;
    R.Width = L.width;
    R.Height = R.CtrlHeight = L.height;
    R.CtrlWidth = v.ButtonListWidth;
    // Moving the shared edge puts the next button to the right of this one; y is not touched, so
    // the buttons stay on one level.
    v.FLastLeftline += R.CtrlWidth;
    link(nullptr, rvlkLineButton, L.Text, QStringLiteral("BUTTONLIST"));
}

void TOnChatLayout::separator(int& y) {
    v.draw_assign_font(L.StyleNo, &L, rvdtkBreakDate);
    // Only the height of the measured text is used, to size the row and centre the run in it.
    const int h = v.calc_text_size(L.write_date.isEmpty() ? L.Text : L.write_date).height();
    R.Left = v.LeftMargin;
    R.Top = S + 5;
    R.Width = Wa - v.RightMargin;
    R.Height = h + 10;
    R.CtrlTop = S;
    R.CtrlLeft = R.Left;
    R.CtrlWidth = R.Width;
    R.CtrlHeight = R.Height + v.BreakLineGap + 8;
    R.write_date = L.write_date;
    TNYChatDrawTextKind kind = rvdtkBreakDate;
    if (L.StyleNo == lk_center_button || L.StyleNo == lk_center_button2) kind = rvdtkCenterButton;
    // These two styles replace the roomier geometry set above. With a text height of 14 the row
    // becomes 18 high and takes 22, without BreakLineGap.
    if (L.StyleNo == lk_break_new_line || L.StyleNo == lk_break_new_line2) {
        kind = L.StyleNo == lk_break_new_line2 && L.Linekey == QLatin1String("ai_title_top")
                   ? rvdtkNewLine2
                   : rvdtkNewLine;
        R.Top = S;
        R.Height = h + 4;
        R.CtrlHeight = R.Height + 4;
    }
    // Uses the final Top and Height, so it must follow the style branch: for h of 14 an ordinary
    // separator is 24 high and its text starts 5 below Top.
    const int top = R.Top + (R.Height - h) / 2;
    if (L.StyleNo == lk_center_button2) {
        // The text holds two captions split by a bar. The second is placed from the measured width
        // of the first, so their order cannot be swapped, and the link tags AI_BTN1 and AI_BTN2
        // tell the two apart.
        const auto first =
            place(L.Text.section(u'|', 0, 0), kind, R.Left + v.LeftMargin + 30, top, Wa);
        link(&first, rvlkCenterButton2, first.Value, QStringLiteral("AI_BTN1"));
        const int left = first.Left + first.Width + v.LeftMargin + 30;
        const auto second = place(L.Text.section(u'|', 1, 1), kind, left, top, Wa);
        link(&second, rvlkCenterButton2, second.Value, QStringLiteral("AI_BTN2"));
    } else {
        const int left = R.Left + v.LeftMargin + (L.StyleNo == lk_break_new_line2 ? 0 : 10);
        const auto run = place(L.Text, kind, left, top, Wa);
        if (L.StyleNo == lk_center_button)
            link(&run, rvlkCenterButton, run.Value, QStringLiteral("AISUMMARY"));
    }
    if (v.UseCollapse) link(nullptr, rvlkBreakDate, L.Text, QStringLiteral("BREAK"));
    y += R.CtrlHeight + v.lineGap;
}

void TOnChatLayout::line_button(int& y) {
    v.draw_assign_font(L.StyleNo, &L, rvdtkNone);
    const QSize c = v.calc_text_size(L.Text);
    R.Left = v.LeftMargin;
    R.Top = S;
    R.url = L.url;
    // Image width 20, text width 50 and a margin of 8 give 88. A centred row spans Wa instead, but
    // its text run keeps this natural width.
    const int natural = L.width + c.width() + (L.display_left ? v.LeftMargin : v.RightMargin) + 10;
    R.Width = L.Center ? Wa : natural;
    R.Height = L.height < 1 ? c.height() + 1 : L.height;
    R.btnimg_file1 = L.extra().btnimg_file1;
    if (!L.display_left)
        R.Left = Wa - (L.width + c.width() + v.BubbleLeftWidth + v.BubbleRightWidth);
    R.CtrlTop = R.Top;
    R.CtrlLeft = R.Left;
    R.CtrlWidth = R.Width;
    R.CtrlHeight = R.Height + 4;
    place(L.Text, rvdtkLineButton, R.Left, R.Top + (R.Height - c.height()) / 2, natural);
    // Relies on the place call just above having appended the run, since back() needs a non-empty
    // list.
    R.ChatLines.back().Width = natural;
    R.ChatLines.back().Imgfile = L.extra().btnimg_file1;
    auto& box = link(nullptr, rvlkLineButton, L.Text, QStringLiteral("LINEBUTTON"));
    // The clickable box covers the whole row height, 4 more than the button itself.
    box.Height = R.CtrlHeight;
    y += R.CtrlHeight + v.lineGap;
}

void TOnChatLayout::picture(int& y) {
    // Without image data there is no picture height to use, so five text lines are reserved: a
    // text height of 14 gives 70. The value is written to the line itself, and R.Height below
    // reads it.
    if (L.StyleNo == lk_open_graphic && L.graphic_stream.isEmpty()) {
        v.draw_assign_font(0, nullptr, rvdtkNone);
        L.height = 5 * v.calc_text_size(QStringLiteral("Xy")).height();
    }
    R.Top = S;
    R.CtrlTop = y;
    R.url = L.url;
    R.downurl = L.downurl;
    R.ImageWidth = L.ImageRect.width();
    R.ImageHeight = L.ImageRect.height();
    R.write_date = L.write_date;
    R.last_chat = v.PictureCaption;
    R.Width = L.width;
    R.CtrlWidth = std::max(R.CtrlWidth, R.PersonTextWidth);
    R.Height = L.height + 1;
    if (L.Center)
        R.Left = std::max(X, (Wa - L.width) / 2) + v.LeftMargin;
    else if (L.display_left)
        R.Left = X + (v.NoUseBubble ? 0 : v.NoBubbleTriangle);
    else
        R.Left = Wa - R.Width - v.NoBubbleTriangle;
    time_text(0, 0);
    R.CtrlHeight = R.Height + (sender ? v.Fper_height_div + 2 : 4);
    if (L.StyleNo == lk_open_graphic) {
        link(nullptr, rvlkLink, L.open_graphic.og_title, QStringLiteral("OPEN_GRAPHIC"));
        R.last_chat = v.PictureCaption + QLatin1Char(' ') + L.open_graphic.og_url;
    } else if (L.display_left) {
        const int top = R.Top + R.Height + 2;
        const auto open =
            place(v.OpenCaption, rvdtkButton, R.Left + v.BubbleLeftWidth + 5, top, Wa);
        link(&open, rvlkOpen, open.Value, QStringLiteral("OPEN_IMAGE"));
        // Open starts 5 after the bubble edge and Save 15 plus Open's width after it, which leaves
        // a gap of 10: with Open 40 wide, it ends at 45 and Save starts at 55.
        const int left = R.Left + v.BubbleLeftWidth + open.Width + 15;
        const auto save = place(v.SaveCaption, rvdtkButton, left, top, Wa);
        link(&save, rvlkSave, save.Value, QStringLiteral("SAVE_IMAGE"));
        // The captions hang below the picture, so the row must grow before y is advanced, or the
        // next line would cover them.
        R.CtrlHeight += save.Height + 2;
    }
    y += R.CtrlHeight + v.lineGap;
}

void TOnChatLayout::info(int& y) {
    R.room_state = L.room_state;
    R.url = L.url;
    R.Left = v.LeftMargin;
    R.Top = S;
    R.Width = Wa - v.RightMargin;
    R.write_date = L.write_date;
    // A state icon named by the url stands before the text.
    const int icon = R.url.isEmpty() ? 0 : gfx_cached_picture(R.url).width();
    // The gap of 8 is added only when there is an icon: a width of 16 reserves 24, while an empty
    // url or a picture without width reserves nothing.
    const int reserve = icon > 0 ? icon + 8 : 0;
    int widest = 0;
    const int h =
        v.splite_add_drawtext(-1, 0, e, rvdtkBreakDate, R.Left + v.BubbleLeftWidth + reserve,
                              Wa - v.RightMargin, Wy, L.Text, &widest);
    R.Height = std::max(h, L.height);
    if (!L.file_name.isEmpty()) R.Height = std::max(R.Height, L.file_rect.height());
    // Text shorter than the row is centred after wrapping, when its height is known: h of 20 in a
    // row of 48 moves each run down by 14.
    if (R.Height > h)
        for (auto& run : R.ChatLines) run.Top += (R.Height - h) / 2;
    R.CtrlTop = R.Top;
    R.CtrlLeft = R.Left;
    R.CtrlWidth = R.Width;
    R.CtrlHeight = R.Height + 4;
    y += R.CtrlHeight + v.lineGap;
}

void TOnChatLayout::thumbnail(int& y) {
    const int tw = L.width, th = L.height;
    v.ListCountPerCol = tw < 1 ? 0 : Wa / (tw + v.lineGap);
    // Rounds up so that a partly visible tile row counts: a view height of 500 with tiles of 120
    // gives 5. A zero tile size gives 0 and avoids the division.
    v.ListCountPerRow = th < 1 ? 0 : v.height() / th + (v.height() % th != 0 ? 1 : 0);
    // The marker closes a tile row and draws nothing. If the edge is back at BubbleLeftWidth, the
    // last tile has already wrapped and moved y, so y is not moved a second time.
    if (L.ThumnailEndOfLine) {
        if (v.FLastLeftline < Wa - tw - v.lineGap && v.FLastLeftline > v.BubbleLeftWidth)
            y += th + v.lineGap;
        v.FLastLeftline = v.BubbleLeftWidth;
        return;
    }
    R.Top = R.CtrlTop = S;
    R.Left = R.CtrlLeft = v.FLastLeftline;
    R.url = L.url;
    R.downurl = L.downurl;
    R.ImageWidth = L.ImageRect.width() < 1 ? tw : L.ImageRect.width();
    R.ImageHeight = L.ImageRect.height() < 1 ? th : L.ImageRect.height();
    R.Width = R.CtrlWidth = tw;
    R.Height = R.CtrlHeight = th;
    if (v.CollectView) {
        // The check mark inside the top right corner, the remove button centred at the top.
        const QImage strip = gfx_cached_picture(v.CheckBoxImageFile);
        const int fw = gdi_strip_frame_width_of(strip.width(), 8);
        // The 5 pixel inset is measured from the tile's right edge: a frame of 16 in a tile of 120
        // starts 99 from its left. Without a usable strip the rectangle is empty.
        R.checkbox_rect =
            fw > 0 ? QRect(R.Left + tw - fw - 5, R.Top + 5, fw, strip.height()) : QRect();
        const QImage add = gfx_cached_picture(v.AddBtnFile);
        R.cancel_rect = add.isNull() ? QRect()
                                     : QRect(R.Left + (tw - add.width()) / 2, R.Top + 5,
                                             add.width(), add.height());
    }
    v.FLastLeftline += R.CtrlWidth + v.lineGap;
    // Wraps when another tile would not fit. With Wa 400, tiles of 90, a gap of 10 and a start of
    // 5, the edge runs 105, 205, 305, and the fourth tile takes it to 405 and wraps.
    if (v.FLastLeftline >= Wa - tw) {
        y += th + v.lineGap;
        v.FLastLeftline = v.BubbleLeftWidth;
    }
    link(nullptr, rvlkEmoticon, L.url, QStringLiteral("THUMNAIL"));
}

int TOnChatView::time_column_width(const TNYChatLineInfo& L) {
    if (NoUseChatDateTime) return 0;
    const int w = time_font_width(L.write_time);
    if (L.StyleNo == lk_list_subject) return LeftMargin + w + ChatInfoGap + 8;
    // The floor of 1 keeps a small gap beside the time even when the font width is still zero.
    const int chars = 3 * std::max(FCFontWidth, 1);
    return L.display_left ? chars + w + RightMargin + ChatInfoGap
                          : chars + w + LeftMargin + ChatInfoGap + Fperson_width;
}

int TOnChatView::time_font_width(const QString& text) {
    // Assigns the time font before measuring and does not restore the earlier one, so a caller
    // that goes on measuring other text must assign its own font.
    draw_assign_font(0, nullptr, rvdtkTime);
    return calc_text_size(text).width();
}

void TOnChatView::shift_entry(TOnChatEntry& e, int dy) {
    if (dy == 0) return;
    auto& r = *e.row;
    // The Modify_ calls receive the new baseline, whereas the boxes moved below take the
    // difference dy.
    r.Modify_ChatLines(r.baseline + dy);
    r.Modify_FindList(r.baseline + dy);
    r.Modify_UrlList(r.baseline + dy);
    r.Modify_Tops(r.baseline + dy);
    for (auto& box : e.links) box.Top += dy;
    for (auto& box : e.persons) {
        box.Top += dy;
        box.Top_text += dy;
    }
    for (auto& emo : r.EmoList) emo.top += dy;
    // The row's own top moves too: bubbles, file cards and pictures are painted from it, and a
    // row left at its old top draws them where the row was before a line came in above.
    if (r.Top >= 0) r.Top += dy;
    // Translating an empty rectangle leaves it empty, so rows without these icons need no test.
    r.checkbox_rect.translate(0, dy);
    r.cancel_rect.translate(0, dy);
}

void TOnChatView::format_line(int index, bool Ashift, int, int& y) {
    auto& e = *entries_[static_cast<size_t>(index)];
    auto& R = *e.row;
    auto& L = *e.line;
    // The quick path reuses the stored height. A row with baseline 200 and y at 260 moves by 60;
    // with height 40 and a gap of 4, y becomes 304. Hidden lines go on to the reset below.
    if (Ashift && L.Visible) {
        shift_entry(e, y - R.baseline);
        y += R.CtrlHeight + lineGap;
        return;
    }
    R.baseline = std::max(0, y);
    R.ChatLines.clear();
    R.EmoList.clear();
    R.FindList.clear();
    R.UrlList.clear();
    R.multitext = false;
    R.last_chat.clear();
    R.Width = R.CtrlWidth = R.CtrlHeight = R.Height = 0;
    R.PersonTextWidth = 0;
    e.links.clear();
    e.persons.clear();
    e.dirty = false;
    e.measure_soon = false;
    e.laid_width = FTextWidth;
    // The flag is cleared together with the count, so laying the same row out again does not lower
    // Festimated_ twice.
    if (e.estimated) {
        e.estimated = false;
        --Festimated_;
    }
    // A hidden line leaves y alone and so takes no space. The -1 in Top also tells shift_entry not
    // to move it.
    if (!L.Visible) {
        R.BubbleTop = R.PersonTop = R.Top = R.Left = R.CtrlTop = R.CtrlLeft = -1;
        return;
    }
    TOnChatLayout layout{*this, e, L, R};
    layout.frame(y);
    const int k = L.StyleNo;
    if (separator_kind(k))
        layout.separator(y);
    else if (k == lk_picture || k == lk_open_graphic)
        layout.picture(y);
    else if (k == lk_emoticon)
        layout.emoticon(y);
    else if (k == lk_filelist)
        layout.file_list(y);
    else if (k == lk_info || k == lk_room_state)
        layout.info(y);
    else if (k == lk_thumnail)
        layout.thumbnail(y);
    else if (k == lk_linebutton)
        layout.line_button(y);
    else if (k == lk_button_list)
        layout.button_list();
    else if (k >= 0)
        layout.text(y);
    // Totals for laid-out heights: rows of 40 and 60 add 100 to the sum and 2 to the count.
    // Shifted rows returned earlier and are not added again.
    if (R.CtrlHeight > 0) {
        R.RealHeight = R.CtrlHeight;
        Fmeasured_sum_ += R.CtrlHeight;
        ++Fmeasured_count_;
    }
    // A row that was hidden before still carries -1 here if its layout method set no CtrlTop.
    if (R.CtrlTop < 0) R.CtrlTop = R.baseline;
    // The layout has just written fresh horizontal positions, so the sideways offset of this row
    // must be applied again.
    if (&R == FTwistRow && Ftwist_left != 0) shift_entry_x(e, Ftwist_left);
}
