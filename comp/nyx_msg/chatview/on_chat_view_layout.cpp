// The layout pass of the transcript view, the per-line layout of every line kind, the time
// and count runs, the look-ups by position and the end-of-range events.
#include <QFileInfo>
#include <QPaintEvent>
#include <QPainter>
#include <algorithm>
#include <climits>

#include "chatlines/chat_support.h"
#include "chatview/on_chat_file_job.h"
#include "chatview/on_chat_view.h"

// ---- the pass ---------------------------------------------------------------------------------

void TOnChatView::apply_format(TNYChatRefresh Arefresh, int Akind) {
    if (Fsmall_step <= 0 || FStyle == nullptr || Fskipformatting) return;
    Fskipformatting = true;
    renumber();
    // Folded days measure their height again after passes that may change it.
    if (UseCollapse && (Arefresh == rf_Resize || Arefresh == rf_Sort || Arefresh == rf_Change))
        for (auto& e : entries_) e->line->ChildHeight = 0;
    int W = width() - LeftMargin - RightMargin;
    if (MinTextWidth > 0 && W < MinTextWidth) W = MinTextWidth;
    const int old_width = FTextWidth;
    FTextWidth = (MaxTextWidth >= 1 && MaxTextWidth < W) ? MaxTextWidth : W;
    const int n = LineCount();
    if (Akind == rvfkButtonList) {
        lay_out_button_grid();
        Fskipformatting = false;
        return;
    }
    const int band_top = get_vert_pos();
    // A new width changes every height above the band too: lay out from the top and keep the
    // line that was at the top of the window where it was.
    const bool rewidth = old_width != FTextWidth && Akind != rvfkTail;
    const int anchor = rewidth ? GetDrawLineNo(band_top, 2) : -1;
    const int anchor_offset =
        anchor >= 0 ? band_top - entries_[static_cast<size_t>(anchor)]->row->CtrlTop : 0;
    const int band_bottom = band_top + height();
    const int old_row = Fvert_pos;
    int start = 0, y = ViewBaseLine;
    if (Akind == rvfkTail || Akind == rvfkAdd) {
        start = std::max(0, FLastLineFormatted + 1);
        y = FLastBaseline < 1 ? ViewBaseLine : FLastBaseline;
        // A line laid out before is laid out again from its own top.
        if (start < n && entries_[static_cast<size_t>(start)]->laid_width >= 0)
            y = entries_[static_cast<size_t>(start)]->row->baseline;
    } else {
        if (Akind != rvfkInsert && Akind != rvfkThumnail && !rewidth)
            start = std::max(0, GetDrawLineNo(band_top, 1));
        if (start > 0) {
            const auto& r = *entries_[static_cast<size_t>(start)]->row;
            y = r.CtrlTop >= 0 ? r.baseline : ViewBaseLine;
        }
        if (start == 0) FLastLeftline = BubbleLeftWidth;
    }
    if (Fstale_from_ <= start && Fstale_from_ < n) {
        // Rows from there stand where removed or folded rows left them: they move up to the
        // bottom of the row above.
        start = Fstale_from_;
        y = ViewBaseLine;
        if (start > 0) {
            const auto& p = *entries_[static_cast<size_t>(start - 1)]->row;
            y = p.baseline + p.CtrlHeight + (p.CtrlHeight > 0 ? lineGap : 0);
        }
    }
    Fstale_from_ = INT_MAX;
    const int band_end = (Arefresh == rf_Sort || Arefresh == rf_Change || Akind == rvfkInsert)
                             ? n - 1
                             : GetDrawLineNo(band_bottom, 2);
    int i = start;
    for (; i < n; ++i) {
        auto& e = *entries_[static_cast<size_t>(i)];
        const bool measure = e.dirty || e.laid_width != FTextWidth;
        if (!measure && i > band_end && i >= dirty_from_ && e.row->baseline == y &&
            e.line->Visible) {
            // Everything below is laid out for this width and already in place.
            y = FLastBaseline;
            break;
        }
        if (measure || !e.line->Visible)
            format_line(i, false, Akind, y);
        else
            format_line(i, true, Akind, y);
        if (!tops_stale_) tops_[static_cast<size_t>(i)] = e.row->CtrlTop;
    }
    if (tops_stale_) {
        tops_.resize(static_cast<size_t>(n));
        for (int k = 0; k < n; ++k)
            tops_[static_cast<size_t>(k)] = entries_[static_cast<size_t>(k)]->row->CtrlTop;
        tops_stale_ = false;
    }
    if (i >= n) dirty_from_ = INT_MAX;
    FLastBaseline = y;
    FTextHeight = y - lineGap;
    FLastLineFormatted = n - 1;
    SetScrollSize(LeftMargin + FTextWidth + RightMargin, FLastBaseline / Fsmall_step);
    if (Akind == rvfkTail)
        ScrollTo(FLastBaseline);
    else if (anchor >= 0)
        ScrollTo(std::max(0, entries_[static_cast<size_t>(anchor)]->row->CtrlTop + anchor_offset));
    else if (Akind != rvfkInsert)
        SetVertPos(old_row);
    visible_range();
    update_scroll_bars();
    Fskipformatting = false;
}

// The grid shows the buttons from LastListIndex that fit in one row; the others take no room.
void TOnChatView::lay_out_button_grid() {
    const int n = LineCount();
    if (n > 0 && entries_[0]->line->width > 0) ButtonListWidth = entries_[0]->line->width + 4;
    const int room = FTextWidth - 2 * ButtonListNaviWidth - BubbleLeftWidth - BubbleRightWidth;
    const int cols = std::max(1, room / std::max(1, ButtonListWidth));
    LastListIndex = std::clamp(LastListIndex, 0, std::max(0, n - 1));
    const int start = LastListIndex, end = std::min(n - 1, start + cols - 1);
    FLastLeftline = BubbleLeftWidth;
    int y = ViewBaseLine, bottom = ViewBaseLine;
    for (int i = 0; i < n; ++i) {
        auto& line = *entries_[static_cast<size_t>(i)]->line;
        const bool shown = line.Visible;
        if (i < start || i > end) line.Visible = false;
        format_line(i, false, rvfkButtonList, y);
        line.Visible = shown;
        const auto& r = *entries_[static_cast<size_t>(i)]->row;
        if (r.CtrlTop >= 0) bottom = std::max(bottom, r.CtrlTop + r.CtrlHeight);
    }
    tops_.resize(static_cast<size_t>(n));
    for (int k = 0; k < n; ++k)
        tops_[static_cast<size_t>(k)] = entries_[static_cast<size_t>(k)]->row->CtrlTop;
    tops_stale_ = false;
    dirty_from_ = INT_MAX;
    FTextHeight = bottom;
    FLastBaseline = bottom + lineGap;
    FLastLineFormatted = n - 1;
    SetScrollSize(LeftMargin + FTextWidth + RightMargin, FLastBaseline / Fsmall_step);
    FPaintStartLine = start;
    FPaintEndLine = end;
}

void TOnChatView::link_scan_range(int Atop, int Abottom, int& Afrom, int& Ato) {
    const int n = LineCount();
    if (UseButtonList) {
        Afrom = std::max(0, LastListIndex);
        Ato = std::min(n - 1, LastListIndex + ListCountPerCol);
        return;
    }
    // Tiles side by side share a top: the scan reaches a grid row further each way.
    const int row = UseThumnail ? std::max(1, ListCountPerCol) : 0;
    Afrom = std::max(0, GetDrawLineNo(Atop, 1) - row);
    Ato = std::min(n - 1, GetDrawLineNo(Abottom, 2) + 1 + row);
}

void TOnChatView::format_button_list() {
    UseButtonList = true;
    apply_format(rf_None, rvfkButtonList);
    update();
}

void TOnChatView::button_list_init() {
    LastListIndex = FPaintStartLine = FPaintEndLine = 0;
    ListCountPerCol = 0;
}

void TOnChatView::format_thumnail() {
    UseThumnail = true;
    FLoadedThumnail = false;
    apply_format(rf_None, rvfkThumnail);
    const int hovered = LastLinkMovedDrawLineNo;
    LastLinkMovedDrawLineNo = -1;
    repaint();
    LastLinkMovedDrawLineNo = hovered;
}

void TOnChatView::PushedButton(bool Apushed, int Aindex, int Astyleno) {
    DrawPushed = Apushed;
    if (Astyleno == lk_person) {
        PushPersonMovedDrawLineNo = Aindex;
        InvalidatePersonRect(Aindex);
    } else {
        PushLinkMovedDrawLineNo = Aindex;
        InvalidateLinkRect(Aindex);
    }
}

void TOnChatView::visible_range() {
    FPaintStartLine = std::max(0, GetDrawLineNo(get_vert_pos(), 1));
    FPaintEndLine = std::min(LineCount() - 1, GetDrawLineNo(get_vert_pos() + height(), 2));
}

void TOnChatView::format_view(bool Atail, bool Arefresh) {
    if (!Arefresh || FWorking) return;
    FWorking = true;
    const int old = Fvert_pos;
    if (Atail || IsTail())
        format_tail();
    else
        format_add();
    if (old == 0 && Fvert_pos != old) format_chat();
    FWorking = false;
    update();
}

void TOnChatView::refresh_all(TNYChatRefresh Arefresh) {
    if (FormClose) return;
    open_graphic_count = 0;
    format_resize(Arefresh);
    update();
}

void TOnChatView::GotoTop() {
    if (LineCount() == 0) return;
    ScrollTo(0);
    refresh_all(rf_None);
}

void TOnChatView::GotoBottom() {
    if (FormClose || LineCount() == 0) return;
    format_resize(rf_Resize);
    ScrollTo(FLastBaseline);
    visible_range();
}

void TOnChatView::clear_all(bool Agubun) {
    FClearing = true;
    FInsertLineCount = 0;
    CancelFileCount = 0;
    clear_filequeue();
    clear_drawqueue();
    for (auto& [row, job] : FJobs) {
        job->row = nullptr;
        job->removed = true;
    }
    FJobs.clear();
    FKeyIndex.clear();
    FTwistRow = nullptr;
    Fgifimages.clear();
    findchats.clear();
    FSelectedUserCompLineInfo = nullptr;
    FCollapseDrawInfo = nullptr;
    FCurrentLineInfo = FSelectedLineInfo = nullptr;
    FCurrentTopDrawinfo = FMouseDownDrawInfo = nullptr;
    BottomInfoLininfo = nullptr;
    clear_seleted_lineinfo();
    UseThumnail = false;
    FormClose = false;
    if (Agubun) FirstReadData = LastReadData = false;
    entries_.clear();
    drop_paint_caches();
    CurrentDrawInfo = nullptr;  // its row is gone
    tops_.clear();
    tops_stale_ = false;
    users_.clear();
    FTextHeight = FLastBaseline = 0;
    FLastLineFormatted = -1;
    renumber_from_ = -1;
    dirty_from_ = INT_MAX;
    SetScrollSize(0, 0);
    FClearing = false;
}

// ---- look-ups ---------------------------------------------------------------------------------

int TOnChatView::GetDrawLineNo(int y, int mode) {
    const int n = LineCount();
    if (n == 0) return -1;
    auto row = [&](int i) -> const TNYChatDrawLineInfo& {
        return *entries_[static_cast<size_t>(i)]->row;
    };
    if (row(0).IsCtrlBounds(y)) return 0;
    if (mode == 2 && row(n - 1).IsCtrlBounds(y)) return n - 1;
    // Rows are laid out top to bottom, so the last row whose top is at or above y holds it or
    // the gap below it; hidden rows (top -1) sort as if they stood at their neighbour's top.
    auto top = [&](int i) { return tops_stale_ ? row(i).CtrlTop : tops_[static_cast<size_t>(i)]; };
    int lo = 0, hi = n - 1, found = 0;
    while (lo <= hi) {
        const int mid = lo + (hi - lo) / 2;
        int m = mid;
        while (m > lo && top(m) < 0) --m;
        if (top(m) >= 0 && top(m) <= y) {
            found = mid;
            lo = mid + 1;
        } else {
            hi = mid - 1;
        }
    }
    int index = std::min(found, n - 1);
    // The first visible row is reported one early, so a row cut at the top is laid out too.
    return mode == 1 ? std::max(0, index - 1) : index;
}

int TOnChatView::FirstLineVisible() {
    if (LineCount() == 0) return -1;
    const int i = std::min(GetDrawLineNo(get_vert_pos(), 1), LineCount() - 1);
    return i < 0 ? -1 : GetChatDrawLineInfo(i)->LineNo;
}

int TOnChatView::LastLineVisible() {
    return std::min(GetDrawLineNo(get_vert_pos() + height(), 2), LineCount() - 1);
}

bool TOnChatView::IsTail() {
    return LineCount() == 0 || LastLineVisible() + 1 == LineCount();
}

const TNYChatLinkInfo* TOnChatView::link_at(int X, int Y) {
    const int i = GetDrawLineNo(Y + get_vert_pos(), 2);
    for (int k = std::max(0, i - 1); k <= std::min(LineCount() - 1, i + 1); ++k)
        for (const auto& box : entry(k)->links)
            if (box.InRect(X, Y, Fhorz_pos, get_vert_pos())) return &box;
    return nullptr;
}

// ---- end of range -----------------------------------------------------------------------------

bool TOnChatView::CheckReadData(bool ADown) {
    if (ReadingData || NoReadDataEvent || FClearing || FWorking) return true;
    const qint64 pos = Fvert_pos, page = VScrollPage(), max = Fy_size;
    auto fire = [&](const std::function<void(QObject*)>& event, bool no_more) {
        if (!event) return false;
        ReadingData = NoReadDataEvent = true;
        if (no_more) {
            NoReadDataEvent = false;
            ReadingData = false;
            return false;
        }
        struct Reset {
            bool& flag;
            ~Reset() { flag = false; }
        } reset{ReadingData};
        try {
            event(this);
        } catch (...) {
            // A failing handler must not leave the wheel blocked for good.
            NoReadDataEvent = false;
            throw;
        }
        FOldVScrollnMax = static_cast<int>(max);
        return true;
    };
    if (ADown && (pos + page + 1 >= max || (page == 1 && pos <= 0)))
        return fire(OnReadData, LastReadData);
    if (!ADown && pos <= 0) return fire(OnPrevReadData, FirstReadData);
    return false;
}

void TOnChatView::resizeEvent(QResizeEvent* event) {
    TOnChatScroller::resizeEvent(event);
    format_resize(rf_Resize);
}
