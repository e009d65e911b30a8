// Removing transcript lines with their rows, the unread counters of list entries, the
// membership state of a user's lines, the one embedded control, and folding the lines of a
// day under its date separator.
//
// A removal drops every reference the view holds to the line and its row (current, selected,
// pressed, hovered, banner, embedded-control, twist, queued requests, file jobs, picture
// caches) before the objects are freed.
#include <algorithm>

#include "chatview/on_chat_file_job.h"
#include "chatview/on_chat_view.h"
#include "graphics/emoticons.h"

// Runs while the line and row still exist; delete_lines erases the entry afterwards. Any further
// pointer to a line, row or entry that the view comes to hold has to be cleared here too, or it
// would dangle.
void TOnChatView::forget_line(TOnChatEntry& e) {
    auto* L = e.line.get();
    auto* R = e.row.get();
    if (e.estimated) {
        e.estimated = false;
        --Festimated_;
    }
    if (FCurrentLineInfo == L) FCurrentLineInfo = nullptr;
    if (FSelectedLineInfo == L) FSelectedLineInfo = nullptr;
    if (BottomInfoLininfo == L) hide_bottom_notify(L);
    if (FSelectedUserCompLineInfo == L) FSelectedUserCompLineInfo = nullptr;
    delete_seleted_lineinfo(L);
    if (CurrentDrawInfo == R) CurrentDrawInfo = nullptr;
    if (FCurrentTopDrawinfo == R) FCurrentTopDrawinfo = nullptr;
    if (FMouseDownDrawInfo == R) FMouseDownDrawInfo = nullptr;
    if (FCollapseDrawInfo == R) FCollapseDrawInfo = nullptr;
    if (FTwistRow == R) FTwistRow = nullptr;
    findchats.erase(std::remove(findchats.begin(), findchats.end(), R), findchats.end());
    // Found rows stay in their list with a null entry, so the positions of the others do not
    // shift.
    for (auto& f : Ffind_rows_)
        if (f.entry == &e) f.entry = nullptr;
    if (Ffind_cur_entry_ == &e) Ffind_cur_entry_ = nullptr;
    Fpictures.erase(L);
    if (auto* gif = dynamic_cast<TNYX_GDI_GIFImage*>(L->ani_gif.get()))
        Fgifimages.erase(std::remove(Fgifimages.begin(), Fgifimages.end(), gif), Fgifimages.end());
    // A job of the row goes on with its own copies; its results find no row any more.
    if (const auto it = FJobs.find(R); it != FJobs.end()) {
        // A null row makes apply_job_state return false, which is how later reports of this job
        // are dropped.
        it->second->row = nullptr;
        it->second->removed = true;
        FJobs.erase(it);
    }
    // The requests themselves stay queued with empty targets, and DrawTimer does nothing for a row
    // request whose row is null.
    FDrawQueue->ForEachLocked(
        [&](TNYChatDrawTimer* request) {
            if (request->drawinfo == R) request->drawinfo = nullptr;
            if (request->lineinfo == L) request->lineinfo = nullptr;
        },
        false);
    if (L->StyleNo == lk_component) L->UserComponent = nullptr;
    unindex_key(e);
}

// An index out of range, a count of zero or less, or a call made while another removal is running
// removes nothing, so callers must not take it for granted that the line is gone.
void TOnChatView::delete_lines(int AFirstLine, int ACount, bool Arefresh) {
    if (AFirstLine < 0 || AFirstLine >= LineCount() || FWorking || ACount <= 0) return;
    FWorking = true;
    // Resets the flag on every way out; if it stayed set, each later removal would be refused.
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{FWorking};
    const bool bar_visible = VScrollVisible();
    Deselect();
    renumber();
    // With 10 lines, a removal of 5 from index 8 is cut to 2, and last becomes 9.
    ACount = std::min(ACount, LineCount() - AFirstLine);
    const int last = AFirstLine + ACount - 1;
    int sum = 0;
    for (int i = AFirstLine; i <= last; ++i) {
        auto& e = *entries_[static_cast<size_t>(i)];
        auto& L = *e.line;
        // The sender's picture of a group moves down to the line that continues it.
        if (L.display_left && i + 1 < LineCount()) {
            auto& next = *entries_[static_cast<size_t>(i + 1)]->line;
            if (next.display_left && next.person_info == nullptr) {
                next.person_info = L.person_info;
                if (i + 1 > last) {
                    next.SameUser = false;
                    entries_[static_cast<size_t>(i + 1)]->dirty = true;
                }
            }
        }
        forget_line(e);
        sum += e.row->CtrlHeight;
    }
    entries_.erase(static_cast<size_t>(AFirstLine), static_cast<size_t>(last) + 1);
    // The cached tops can be cut in step only if they cover the last removed line; a shorter list
    // is marked stale instead.
    if (static_cast<int>(tops_.size()) > last)
        tops_.erase(static_cast<size_t>(AFirstLine), static_cast<size_t>(last) + 1);
    else
        tops_stale_ = true;
    Fonly_inserts_ = false;
    // After a removal at the very end there is no line below that needs a new number, position or
    // layout.
    if (AFirstLine < LineCount()) {
        Fstale_from_ = std::min(Fstale_from_, AFirstLine);
        // A negative value means no renumbering is pending, and a plain minimum would wrongly keep
        // it.
        renumber_from_ = renumber_from_ < 0 ? AFirstLine : std::min(renumber_from_, AFirstLine);
        dirty_from_ = std::min(dirty_from_, AFirstLine);
    }
    FLastLineFormatted = std::min(FLastLineFormatted, AFirstLine - 1);
    if (AFirstLine > 0)
        FLastBaseline = entries_[static_cast<size_t>(AFirstLine - 1)]->row->baseline +
                        entries_[static_cast<size_t>(AFirstLine - 1)]->row->CtrlHeight + lineGap;
    else
        FLastBaseline = 0;
    if (UseThumnail) LastLinkMovedDrawLineNo = -1;
    FCurrentTopDrawinfo = nullptr;
    // Row heights are converted to scroll steps: 120 removed at a step of 10 moves the position
    // back by 12.
    SetVertPos(Fvert_pos - sum / Fsmall_step);
    if (Arefresh || !bar_visible) refresh_all(rf_Change);
}

void TOnChatView::delete_drawinfo(TNYChatDrawLineInfo* Adrawinfo) {
    if (Adrawinfo == nullptr) return;
    if (CurrentDrawInfo == Adrawinfo) CurrentDrawInfo = nullptr;
    Adrawinfo->delete_ = true;
    delete_lines(Adrawinfo->LineNo, 1, true);
}

void TOnChatView::delete_lineinfo(TNYChatLineInfo* Alineinfo) {
    if (Alineinfo == nullptr) return;
    if (FCurrentLineInfo == Alineinfo) FCurrentLineInfo = nullptr;
    // LineNo may lag behind after earlier changes and has to be current before it is used as an
    // index.
    renumber();
    delete_lines(Alineinfo->LineNo, 1, true);
}

void TOnChatView::delete_line_break(int Aindex) {
    auto* e = entry(Aindex);
    if (e == nullptr || e->row->StyleNo != lk_break) return;
    delete_lines(e->row->LineNo, 1, false);
}

void TOnChatView::delete_linekey(const QString& Alinekey) {
    if (Alinekey.trimmed().isEmpty()) return;
    auto* e = entry(first_line_of_key(Alinekey, false));
    if (e == nullptr) return;
    auto* L = e->line.get();
    if (L == BottomInfoLininfo) hide_bottom_notify(L);
    if (L == FSelectedLineInfo) SetSelectedLineInfo(nullptr);
    delete_seleted_lineinfo(L);
    delete_drawinfo(e->row.get());
}

// After a removal the next line moves into index i, so i advances only past lines that stay. With
// counts 0, 0 and 3 the first two passes both remove index 0.
void TOnChatView::delete_unread_zero() {
    for (int i = 0; i < LineCount();) {
        auto* e = entry(i);
        if (e->line->unread_count > 0) {
            ++i;
            continue;
        }
        auto* L = e->line.get();
        if (L == BottomInfoLininfo) hide_bottom_notify(L);
        if (L == FSelectedLineInfo) SetSelectedLineInfo(nullptr);
        delete_seleted_lineinfo(L);
        const int before = LineCount();
        delete_drawinfo(e->row.get());
        if (LineCount() == before) ++i;  // a removal already running keeps the line
    }
}

// ACount is a difference, not the new total: 3 unread with an ACount of -3 gives 0.
void TOnChatView::change_count(int Ano, int ACount, TNYChatSortItem Asort_kind) {
    if (Ano < 0 || Ano >= LineCount()) return;
    Deselect();
    auto* e = entry(Ano);
    auto& L = *e->line;
    L.unread_count += ACount;
    e->dirty = true;
    dirty_from_ = std::min(dirty_from_, Ano);
    if (Asort_kind != si_None) {
        set_line_sort_keys(L, Asort_kind);
        SortLines(false, 0);
    }
    const bool painted = Ano >= FPaintStartLine && Ano <= FPaintEndLine;
    // A line outside the painted range that still has unread items is not redrawn now; its dirty
    // mark is enough. At zero the code goes on, because the count run may have to be taken out.
    if (L.unread_count >= 1 && !painted) return;
    if (Asort_kind != si_None) {
        refresh_all(rf_Change);
        return;
    }
    show_unread_count(L);
}

// Changes the count directly in the laid-out runs, without formatting the row. At zero the run is
// erased, except in lk_list_subject lines, and a row without such a run is left alone.
void TOnChatView::show_unread_count(TNYChatLineInfo& L) {
    TNYChatDrawLineInfo* row = L.DrawLineInfo;
    if (!row) return;
    auto& runs = row->ChatLines;
    const auto it = std::find_if(runs.begin(), runs.end(),
                                 [](const TNYChatDrawText& r) { return r.kind == rvdtkCount; });
    if (it == runs.end()) return;
    if (L.unread_count > 0)
        it->Value = QString::number(L.unread_count);
    else if (L.StyleNo != lk_list_subject)
        runs.erase(it);
    RefreshDrawInfo(row);
}

// Aroom_state names the state a line must already be in, not the one it gets. Given rvrsleave,
// this user's lines in rvrsleave switch to rvrsleaveNoinvite, and the reverse; the others are
// skipped.
void TOnChatView::change_room_state_user_id(const QString& Auser_id, TNYChatRoomState Aroom_state) {
    if (Auser_id.trimmed().isEmpty()) return;
    for (int i = 0; i < LineCount(); ++i) {
        auto& e = *entries_[static_cast<size_t>(i)];
        auto& L = *e.line;
        if (L.sender_id != Auser_id) continue;
        if (Aroom_state == rvrsleave && L.room_state == rvrsleave)
            L.room_state = rvrsleaveNoinvite;
        else if (Aroom_state == rvrsleaveNoinvite && L.room_state == rvrsleaveNoinvite)
            L.room_state = rvrsleave;
        else
            continue;
        e.row->room_state = L.room_state;
        e.dirty = true;
        dirty_from_ = std::min(dirty_from_, i);
    }
    refresh_all(rf_None);
}

void TOnChatView::add_component(QWidget* AValue) {
    if (AValue == nullptr) return;
    // The former control is hidden and detached but not deleted. Without a parent it is no longer
    // freed along with the view, so its holder has to do that.
    if (FUserComponent != nullptr && FUserComponent != AValue) {
        FUserComponent->hide();
        FUserComponent->setParent(nullptr);
    }
    FUserComponent = AValue;
    AValue->setParent(this);
}

void TOnChatView::assign_component(TNYChatLineInfo* Alineinfo, QWidget* AValue) {
    if (Alineinfo == nullptr) return;
    // The rows that gain or lose the control are measured again.
    auto remeasure = [this](TNYChatLineInfo* L) {
        renumber();
        if (auto* e = entry(L->LineNo); e != nullptr && e->line.get() == L) {
            e->dirty = true;
            dirty_from_ = std::min(dirty_from_, L->LineNo);
        }
    };
    // The old line gives up the control before the new one receives it, which also works when both
    // are the same line: cleared first, then set.
    if (FSelectedUserCompLineInfo != nullptr) {
        FSelectedUserCompLineInfo->UserComponent = nullptr;
        remeasure(FSelectedUserCompLineInfo);
    }
    Alineinfo->UserComponent = AValue;
    remeasure(Alineinfo);
    if (AValue != nullptr) {
        FSelectedUserCompLineInfo = Alineinfo;
    } else {
        FSelectedUserCompLineInfo = nullptr;
        if (FUserComponent != nullptr) FUserComponent->hide();
    }
    refresh_all(rf_None);
}

// ---- day folding --------------------------------------------------------------------------

int TOnChatView::collapse_group_height(const TNYChatDrawLineInfo* Adrawinfo) {
    if (!UseCollapse || Adrawinfo == nullptr) return 0;
    auto* head = entry(Adrawinfo->DrawNo);
    if (head == nullptr) return 0;
    const QString day = head->line->write_date;
    int sum = 0;
    // The head's own height is not counted. Lines of one day have to stand together, as the first
    // different date ends the sum.
    for (int i = Adrawinfo->DrawNo + 1; i < LineCount(); ++i) {
        const auto& e = *entries_[static_cast<size_t>(i)];
        if (e.line->write_date != day) break;
        sum += e.row->RealHeight;
    }
    return sum;
}

// The line's collapse flag must already hold its new value. The height argument is unnamed and
// ignored, because apply_format works out the new positions.
void TOnChatView::ChangeVisibleDrawInfo(TNYChatLineInfo* Alineinfo, int) {
    if (!UseCollapse || Alineinfo == nullptr) return;
    renumber();
    const QString day = Alineinfo->write_date;
    for (int i = Alineinfo->LineNo + 1; i < LineCount(); ++i) {
        auto& e = *entries_[static_cast<size_t>(i)];
        if (e.line->write_date != day) break;  // later days only move
        if (e.line->StyleNo == lk_break) continue;
        e.line->Visible = !Alineinfo->collapse;
        e.dirty = true;
    }
    dirty_from_ = std::min(dirty_from_, Alineinfo->LineNo + 1);
    Fstale_from_ = std::min(Fstale_from_, Alineinfo->LineNo + 1);
    Fonly_inserts_ = false;
    // The hidden rows take no room; the later days shift up or down by the day's height
    // without being measured again.
    apply_format(rf_None, rvfkFull);
    update();
    FCollapseDrawInfo = nullptr;
}

void TOnChatView::toggle_collapse(TNYChatDrawLineInfo* R) {
    if (!UseCollapse || R == nullptr) return;
    auto* L = GetChatLineInfo(R->LineNo);
    if (L == nullptr || L->StyleNo != lk_break) return;
    FCollapseDrawInfo = R;
    // Measured before the fold is switched and then kept: once ChildHeight is positive, later
    // toggles use it again. A height of 300 is passed on as -300 when folding.
    if (L->ChildHeight <= 0) L->ChildHeight = collapse_group_height(R);
    L->collapse = !L->collapse;
    ChangeVisibleDrawInfo(L, L->collapse ? -L->ChildHeight : L->ChildHeight);
}
