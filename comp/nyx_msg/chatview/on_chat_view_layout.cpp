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
#include "core/date_time.h"

// ---- the pass ---------------------------------------------------------------------------------

namespace {
// Transcripts from this many rows lay out only what is shown when they are given at once.
constexpr int kDeferFromRows = 500;
}  // namespace

int TOnChatView::text_width_for_size() const {
    int W = width() - LeftMargin - RightMargin;
    if (MinTextWidth > 0 && W < MinTextWidth) W = MinTextWidth;
    return (MaxTextWidth >= 1 && MaxTextWidth < W) ? MaxTextWidth : W;
}

bool TOnChatView::layout_current() const {
    return !UseCollapse && !UseThumnail && !UseButtonList &&
           FLastLineFormatted == LineCount() - 1 && dirty_from_ == INT_MAX &&
           Fstale_from_ == INT_MAX && Fins_count_ == 0 && !tops_stale_ &&
           FTextWidth == text_width_for_size() && static_cast<int>(tops_.size()) == LineCount();
}

void TOnChatView::apply_format(TNYChatRefresh Arefresh, int Akind) {
    if (Fsmall_step <= 0 || FStyle == nullptr || Fskipformatting) return;
    Fskipformatting = true;
    // Lines only inserted since the last pass: the rows below them just move, once each when
    // next read, and inserted rows outside the band wait for their measure.
    const bool inserted_only = Akind == rvfkInsert && Fonly_inserts_ && Fins_count_ > 0 &&
                               dirty_from_ == INT_MAX && Fstale_from_ == INT_MAX &&
                               FLastLineFormatted == LineCount() - 1 &&
                               static_cast<int>(tops_.size()) + Fins_count_ == LineCount();
    if (!inserted_only) renumber();
    // Folded days measure their height again after passes that may change it.
    if (UseCollapse && (Arefresh == rf_Resize || Arefresh == rf_Sort || Arefresh == rf_Change))
        for (auto& e : entries_) e->line->ChildHeight = 0;
    const int old_width = FTextWidth;
    FTextWidth = text_width_for_size();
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
    const bool lazy = inserted_only && !rewidth && !UseCollapse;
    // A long transcript given at once (a room opening) shows its first screen before the rest is
    // measured: rows never laid out that lie outside the band wait for their measure. A short
    // one is laid out whole, and so are lines appended one at a time.
    const bool defer_new = !UseCollapse && !UseThumnail && !Fmeasure_every_ &&
                           n >= kDeferFromRows && (Akind == rvfkFull || Akind == rvfkInsert);
    if (inserted_only && !lazy) renumber();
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
        if (lazy && Fins_lo_ > 0 && Fins_lo_ < n) {
            // The rows above the inserted span neither change nor move.
            start = Fins_lo_;
            const auto& p = *settled(start - 1).row;
            y = p.baseline + p.CtrlHeight + (p.CtrlHeight > 0 ? lineGap : 0);
        }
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
    if (lazy) {
        // The old rows keep their tops, moved below the inserted span by the deferred shift.
        tops_.insert(static_cast<size_t>(std::min(Fins_lo_, static_cast<int>(tops_.size()))),
                     static_cast<size_t>(Fins_count_));
        tops_stale_ = false;
    }
    const int estimate = Fmeasured_count_ > 0 ? static_cast<int>(Fmeasured_sum_ / Fmeasured_count_)
                                              : 3 * std::max(1, Fper_height_div);
    int i = start;
    for (; i < n; ++i) {
        if (auto* p = entries_[static_cast<size_t>(i)].pending()) {
            // A line not read yet keeps waiting outside the band: its place alone is kept.
            settle_slot(i);
            if (lazy && i > Fins_hi_) {
                const int dy = y - p->baseline;
                defer_shift(i, dy);
                y = FLastBaseline + dy;
                break;
            }
            if (lazy || defer_new) {
                if (y + estimate < band_top || y > band_bottom) {
                    if (p->placed && p->baseline == y && p->height == estimate) {
                        y += estimate + lineGap;  // still waiting where it stands
                        continue;
                    }
                    // As place_estimated: the heights measured so far in this pass count.
                    if (!p->placed) ++Festimated_;
                    p->placed = true;
                    p->baseline = std::max(0, y);
                    p->height = Fmeasured_count_ > 0
                                    ? static_cast<int>(Fmeasured_sum_ / Fmeasured_count_)
                                    : 3 * std::max(1, Fper_height_div);
                    if (!tops_stale_) tops_[static_cast<size_t>(i)] = slot_top(size_t(i));
                    y += p->height + lineGap;
                    continue;
                }
            }
        }
        auto& e = settled(i);
        // A tile's place depends on the tiles before it in its row: tiles are placed afresh.
        const bool measure = e.dirty || e.laid_width != FTextWidth || UseThumnail;
        if (lazy && i > Fins_hi_) {
            // Everything from here was placed by the last pass (rows still waiting for their
            // measure included): it moves as one.
            const int dy = y - e.row->baseline;
            defer_shift(i, dy);
            y = FLastBaseline + dy;
            break;
        }
        if (measure && e.line->Visible && !e.measure_soon &&
            (lazy || (defer_new && (e.laid_width < 0 || e.estimated)))) {
            const int h = e.laid_width >= 0 && e.row->CtrlHeight > 0 ? e.row->CtrlHeight : estimate;
            if (y + h < band_top || y > band_bottom) {
                if (e.estimated && e.row->baseline == y && e.row->CtrlHeight == h) {
                    y += h + lineGap;  // still waiting where it stands
                    continue;
                }
                place_estimated(i, y);
                if (!tops_stale_) tops_[static_cast<size_t>(i)] = top_of(e);
                continue;
            }
        }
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
        if (!tops_stale_) tops_[static_cast<size_t>(i)] = top_of(e);
    }
    if (tops_stale_) {
        tops_.resize(static_cast<size_t>(n));
        for (int k = 0; k < n; ++k)
            tops_[static_cast<size_t>(k)] = slot_top(static_cast<size_t>(k));
        tops_stale_ = false;
    }
    if (i >= n) dirty_from_ = INT_MAX;
    Fonly_inserts_ = true;
    Fins_count_ = 0;
    Fins_lo_ = INT_MAX;
    Fins_hi_ = -1;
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
    measure_band();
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
        tops_[static_cast<size_t>(k)] = top_of(*entries_[static_cast<size_t>(k)]);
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
    measure_band();
    FPaintStartLine = std::max(0, GetDrawLineNo(get_vert_pos(), 1));
    FPaintEndLine = std::min(LineCount() - 1, GetDrawLineNo(get_vert_pos() + height(), 2));
    // The pointer's hit test follows a scroll: the band's boxes are on their way meanwhile.
    if (!tops_stale_ && FPaintStartLine <= FPaintEndLine)
        tops_.prefetch(static_cast<size_t>(FPaintStartLine), static_cast<size_t>(FPaintEndLine));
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
    if (!layout_current()) format_resize(rf_Resize);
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
    drop_find_rows();
    Ffind_cur_entry_ = nullptr;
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
    FPendingKeys.clear();
    drop_paint_caches();
    CurrentDrawInfo = nullptr;  // its row is gone
    tops_.clear();
    tops_stale_ = false;
    users_.clear();
    users_by_id_.clear();
    FTextHeight = FLastBaseline = 0;
    FLastLineFormatted = -1;
    renumber_from_ = -1;
    Fshifts_.clear();
    ++Fshift_gen_;
    Fins_count_ = 0;
    Fins_lo_ = INT_MAX;
    Fins_hi_ = -1;
    Festimated_ = 0;
    Fonly_inserts_ = false;
    dirty_from_ = INT_MAX;
    SetScrollSize(0, 0);
    FClearing = false;
}

// ---- look-ups ---------------------------------------------------------------------------------

int TOnChatView::GetDrawLineNo(int y, int mode) {
    const int n = LineCount();
    if (n == 0) return -1;
    auto row = [&](int i) -> const TNYChatDrawLineInfo& { return *settled(i).row; };
    if (row(0).IsCtrlBounds(y)) return 0;
    if (mode == 2 && row(n - 1).IsCtrlBounds(y)) return n - 1;
    // Rows are laid out top to bottom, so the last row whose top is at or above y holds it or
    // the gap below it; hidden rows (top -1) sort as if they stood at their neighbour's top.
    auto top = [&](int i) {
        return tops_stale_ ? row(i).CtrlTop : tops_.top(static_cast<size_t>(i));
    };
    int lo = 0, hi = n - 1;
    // The samples narrow the search to a line or two of rows; most look-ups fall near the
    // painted band.
    if (!tops_stale_) tops_.bracket(y, lo, hi, FPaintStartLine);
    int found = lo;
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
    if (UseCollapse) return collapsed_line_no(index, mode);
    // The first visible row is reported one early, so a row cut at the top is laid out too.
    return mode == 1 ? std::max(0, index - 1) : index;
}

// Folded days hide their rows (top -1): the first visible row skips forward over them, the
// last one is the nearest shown row at or before the one found (one before would leave the
// row cut at the window's bottom unpainted).
int TOnChatView::collapsed_line_no(int index, int mode) {
    const int n = LineCount();
    if (mode == 1) {
        int i = std::max(0, index - 1);
        while (i < n - 1 && settled(i).row->CtrlTop < 0) ++i;
        return i;
    }
    for (int i = index; i >= 0; --i)
        if (settled(i).row->CtrlTop > 0) return i;
    return index;
}

int TOnChatView::get_draw_no(int Aindex) {
    const auto* R = GetChatDrawLineInfo(Aindex);
    return R == nullptr ? -1 : R->DrawNo;
}

int TOnChatView::TopButtonWidth() {
    if (TopButtons.Count() == 0) return 0;
    if (NoUseDrawTopButton) return TopButtons.Items(0).Width;
    return TopButtons.GetTopButtonWidth();
}

QString TOnChatView::chat_get_time(const QString& Adate, bool Ause_time, bool Asecond,
                                   double Anow) const {
    return date_caption(Adate, chat_display_timedate, UseViewList, UseDay, TodayCaption, false,
                        Asecond, Ause_time, Anow);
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
    // Lines appended since the last layout have no row yet: a view that showed its last row
    // before they came is at its tail, and its layout follows them to the end.
    const int rows = std::min(LineCount(), FLastLineFormatted + 1);
    return rows <= 0 || LastLineVisible() + 1 >= rows;
}

const TNYChatLinkInfo* TOnChatView::link_at(int X, int Y) {
    const int y = Y + get_vert_pos();
    const int i = GetDrawLineNo(y, 2);
    for (int k = std::max(0, i - 1); k <= std::min(LineCount() - 1, i + 1); ++k) {
        // A row's boxes stay inside its band: the row above reaches only the shared edge, the
        // row below starts under y; and a row whose boxes all lie above or below y has none
        // there. Skipping those spares reading rows that cannot hold the point.
        if (!tops_stale_) {
            const int own = tops_.top(static_cast<size_t>(i));
            if (k < i && own >= 0 && y > own) continue;
            if (k > i && tops_.top(static_cast<size_t>(k)) > y) continue;
            const int b = tops_.hit(static_cast<size_t>(k), X + Fhorz_pos, y);
            if (b == TOnChatTops::kNone) continue;
            if (b >= 0) {
                // The boxes before it hold no such point: the row's own box answers, unless
                // boxes went since (then the walk below decides). With no number or move
                // deferred the arrays' copy of the box is the box: its address is the answer,
                // and neither the row's line nor the box is read.
                if (renumber_from_ < 0 && Fshifts_.empty())
                    if (const auto* box = tops_.box(static_cast<size_t>(k), b); box != nullptr)
                        return box;
                const auto& links = entry(k)->links;
                if (links.size() == tops_.boxes(static_cast<size_t>(k)) &&
                    links[static_cast<size_t>(b)].InRect(X, Y, Fhorz_pos, get_vert_pos()))
                    return &links[static_cast<size_t>(b)];
            }
        }
        for (const auto& box : entry(k)->links)
            if (box.InRect(X, Y, Fhorz_pos, get_vert_pos())) return &box;
    }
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

// ---- rows that wait for their measure ---------------------------------------------------------

void TOnChatView::place_estimated(int index, int& y) {
    auto& e = *entries_[static_cast<size_t>(index)];
    auto& R = *e.row;
    const int h = e.laid_width >= 0 && R.CtrlHeight > 0
                      ? R.CtrlHeight
                      : (Fmeasured_count_ > 0 ? static_cast<int>(Fmeasured_sum_ / Fmeasured_count_)
                                              : 3 * std::max(1, Fper_height_div));
    R.ChatLines.clear();
    R.EmoList.clear();
    R.FindList.clear();
    R.UrlList.clear();
    R.last_chat.clear();
    e.links.clear();
    e.persons.clear();
    R.baseline = R.Top = R.CtrlTop = R.BubbleTop = R.PersonTop = std::max(0, y);
    R.Height = R.CtrlHeight = R.RealHeight = h;
    e.dirty = true;
    if (!e.estimated) {
        e.estimated = true;
        ++Festimated_;
    }
    y += h + lineGap;
}

void TOnChatView::move_row_now(int index, int dy) {
    auto& e = settled(index);
    if (e.line->Visible && e.row->CtrlTop >= 0)
        shift_entry(e, dy);
    else
        e.row->baseline += dy;
    if (!tops_stale_) tops_[static_cast<size_t>(index)] = top_of(e);
}

void TOnChatView::measure_band() {
    if (Festimated_ <= 0 || Fskipformatting || FStyle == nullptr || FTextWidth < 0 ||
        UseButtonList || UseThumnail)
        return;
    Fskipformatting = true;
    const int n = LineCount();
    // The first measured row of the band stays where it is on the screen (else the rows below
    // the window's top): what the rows above it grow is scrolled away.
    int keep = 0;
    // A measured row can pull further estimated rows into the band: a few rounds settle it.
    for (int round = 0; round < 8; ++round) {
        const int top = get_vert_pos() + keep, bottom = top + height();
        const int first = std::max(0, GetDrawLineNo(top, 1));
        const int last = std::min(n - 1, GetDrawLineNo(bottom, 2) + 1);
        int anchor = -1;
        for (int i = first; i <= last && anchor < 0; ++i)
            if (const auto& e = settled(i); !e.estimated && e.line->Visible && e.row->CtrlTop >= 0)
                anchor = i;
        const int anchor_top = anchor >= 0 ? settled(anchor).row->CtrlTop : 0;
        int above = 0;
        bool measured = false;
        // What the measured rows grew moves the band's rows below them at once, the rest of
        // the transcript by one deferred move.
        int carry = 0;
        for (int i = first; i <= last; ++i) {
            auto& e = settled(i);
            if (carry != 0) move_row_now(i, carry);
            if (!e.estimated || !e.line->Visible) continue;
            const int old_top = e.row->baseline;
            const int old_end = old_top + e.row->CtrlHeight + lineGap;
            int y = old_top;
            format_line(i, false, rvfkInsert, y);
            tops_[static_cast<size_t>(i)] = top_of(e);
            const int dy = y - old_end;
            if (dy != 0) {
                carry += dy;
                FLastBaseline += dy;
                FTextHeight += dy;
                if (old_top < top) above += dy;
            }
            measured = true;
        }
        if (carry != 0) defer_shift(last + 1, carry);
        keep += anchor >= 0 ? settled(anchor).row->CtrlTop - anchor_top : above;
        if (!measured) break;
    }
    SetScrollSize(LeftMargin + FTextWidth + RightMargin, FLastBaseline / Fsmall_step);
    if (keep != 0) SetVertPos(Fvert_pos + keep / Fsmall_step);
    FPaintStartLine = std::max(0, GetDrawLineNo(get_vert_pos(), 1));
    FPaintEndLine = std::min(n - 1, GetDrawLineNo(get_vert_pos() + height(), 2));
    update_scroll_bars();
    Fskipformatting = false;
}

void TOnChatView::measure_all(bool Aonly_marked) {
    if (Festimated_ <= 0 || Fskipformatting) return;
    // A pass from the top measures every row that waits (or the marked ones: the others keep
    // their estimate and just move); the row at the window's top stays.
    const int anchor = GetDrawLineNo(get_vert_pos(), 2);
    const int offset = anchor >= 0 ? get_vert_pos() - settled(anchor).row->CtrlTop : 0;
    dirty_from_ = 0;
    Fonly_inserts_ = false;  // a pass of inserts alone stops below them
    Fmeasure_every_ = !Aonly_marked;
    apply_format(rf_Change, rvfkInsert);
    Fmeasure_every_ = false;
    if (anchor >= 0) ScrollTo(std::max(0, settled(anchor).row->CtrlTop + offset));
    visible_range();
}
