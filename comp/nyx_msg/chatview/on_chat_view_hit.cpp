// Hit tests of the transcript view: the row, text run and character under a content point,
// the word under the last click, the line under a client point and the overlay areas.
#include <algorithm>

#include "chatview/on_chat_view_pass.h"
#include "forms/form_helpers.h"

namespace {
// Edges included; an empty rectangle (a hidden overlay) holds no point.
bool in_area(int X, int Y, const TRect& r) {
    return !r.is_empty() && pt_in_rect_inclusive(X, Y, r);
}
// The bottom edge used for grouping rows. A multitext row gives up the button strip at its foot:
// with CtrlTop 100, CtrlHeight 80 and a strip of 20 it ends at 160, not 180.
int row_bottom(const TNYChatDrawLineInfo& r, int multi_button) {
    return r.CtrlTop + r.CtrlHeight - (r.multitext ? multi_button : 0);
}
}  // namespace

void TOnChatView::FindItemForSel(int AX, int AY, int& AOffs, int& AChatNo, int& ALineNo) {
    const int n = LineCount();
    // An empty view leaves all three outputs as the caller set them, so callers preset them, as
    // GetLineInfoAt does with -1.
    if (n == 0) return;
    // With selection off, the current row answers at once if it holds the point. Only ALineNo is
    // written on this path; AOffs and AChatNo keep the caller's values.
    if (!AllowSelection && CurrentDrawInfo != nullptr && CurrentDrawInfo->IsCtrlBounds(AX, AY)) {
        ALineNo = CurrentDrawInfo->LineNo;
        return;
    }
    AChatNo = -1;
    ALineNo = -1;
    try {
        auto row = [&](int i) -> TNYChatDrawLineInfo* { return GetChatDrawLineInfo(i); };
        // The start row: a halving search over the painted band.
        int s = 0;
        if (!(AY < row(0)->CtrlTop + row(0)->CtrlHeight)) {
            // The painted range is clamped to the rows that exist now, and hi reaches one row past
            // it. A range of 10 to 17 among 100 rows starts with lo 10, hi 18 and mid 14.
            int lo = std::clamp(FPaintStartLine, 0, n - 1);
            int hi = std::clamp(std::min(FPaintEndLine + 1, n - 1), lo, n - 1);
            bool found = false;
            while (hi - lo > 1) {
                const int mid = (hi + lo) / 2;
                const auto* m = row(mid);
                if (m->IsCtrlBounds(AY)) {
                    s = mid;
                    found = true;
                    break;
                }
                if (AY < m->CtrlTop)
                    hi = mid;
                else
                    lo = mid;
            }
            // The loop stops with lo and hi adjacent and no match at a midpoint, so the top of hi
            // decides. A point in the gap above hi goes to lo.
            if (!found) s = AY >= row(hi)->CtrlTop ? hi : lo;
        }
        // The group of s: rows sharing its vertical space (tiles side by side).
        const auto* S = row(s);
        int top = S->CtrlTop, bottom = row_bottom(*S, MultiTextBtnHeight);
        int first = s, last = s;
        while (first > 0) {
            const auto* p = row(first - 1);
            if (p->CtrlTop + p->CtrlHeight <= top) break;
            --first;
        }
        // A hidden row has top -1 and would pass the first comparison, so the second one ends the
        // group there.
        while (last < n - 1 && row(last + 1)->CtrlTop < bottom && row(last + 1)->CtrlTop >= 0)
            ++last;
        int left = S->Left, right = S->Left + S->Width;
        for (int k = first; k <= last; ++k) {
            const auto* K = row(k);
            top = std::min(top, K->CtrlTop);
            if (K->CtrlTop + K->CtrlHeight > bottom) bottom = row_bottom(*K, MultiTextBtnHeight);
            left = std::min(left, K->Left);
            right = std::max(right, K->Left + K->Width);
        }
        // Above or left of the group the answer snaps to its first row and FSelOverRange is
        // raised; AChatNo stays -1.
        if (AY < top || AX < left) {
            FSelOverRange = true;
            ALineNo = first;
            AOffs = GetChatLineInfo(first)->StyleNo < 0 ? 0 : 1;
            return;
        }
        // Below or right it snaps to the last row instead. AOffs is written only for a negative
        // style number; otherwise the caller's value stands.
        if (AY > bottom || AX > right) {
            FSelOverRange = true;
            ALineNo = last;
            const int kind = GetChatLineInfo(last)->StyleNo;
            if (kind < 0) AOffs = 0;
            if (kind == lk_list_subject) ALineNo = -1;
            return;
        }
        // Only the run index is wanted here. The returned row is dropped, because the loop below
        // picks the row itself.
        find_run_at(false, AX, AChatNo, AY);
        FSelOverRange = false;
        // There is no early exit, so where rows overlap the last one holding the point wins. In a
        // gap between tiles none does, and ALineNo stays -1 with FSelOverRange false.
        for (int k = first; k <= last; ++k) {
            const auto* K = row(k);
            if (!K->IsCtrlBounds(AX, AY)) continue;
            ALineNo = k;
            AOffs = 0;
            const int kind = GetChatLineInfo(k)->StyleNo;
            if (kind >= 0 || kind == lk_emoticon || kind == lk_open_graphic) {
                // The index needs this check: find_run_at reports run 1 when no run matched, even
                // for a row with fewer than two runs.
                if (AChatNo >= 0 && AChatNo < static_cast<int>(K->ChatLines.size()))
                    AOffs = char_offset(*K, AChatNo, AX);
            } else {
                AOffs = 1;
            }
        }
    } catch (...) {
        // A search over rows that changed under it keeps what it found so far.
    }
}

// Gives the 1-based character of the run under AX. With text starting at 10 and characters 8 wide,
// AX 30 gives 3, as the first two end at 18 and 26 and the third at 34.
int TOnChatView::char_offset(const TNYChatDrawLineInfo& R, int Arun, int AX) {
    const auto& run = R.ChatLines[static_cast<size_t>(Arun)];
    const QString& T = run.Value;
    const int L = static_cast<int>(T.size());
    const TOnChatRunFont font{run.font_name, run.font_size, run.font_style, run.font_color};
    int pos = 1, from = 0;
    int x = chat_run_text_left(run);
    // Measuring restarts at the emoticon's right edge, so the text before it is not measured. With
    // col 3 and len 2, pos becomes 7 and from 6, and the first piece measured is one character
    // long.
    if (const auto* caret = R.IsEmoticon(Arun, AX)) {
        x = caret->left + caret->width;
        pos += caret->col + caret->len + 1;
        from = pos - 1;
    }
    // The text up to each character is measured whole, as it is drawn: a sum of single
    // characters drifts from it along a row.
    while (pos <= L) {
        if (x + metrics_->text_width(font, T.mid(from, pos - from)) > AX) break;
        ++pos;
    }
    int offs = pos;
    if (const auto* caret = R.IsColEmoticon(Arun, pos))
        offs = caret->col - 1;
    else if (R.IsColEmoticon(Arun, pos - 1) != nullptr)
        offs = pos - 1;
    // Right of the text pos ends at L + 1 and is cut to L. An empty run is not lifted to 1.
    offs = std::min(offs, L);
    if (offs < 1 && L > 0) offs = 1;
    return offs;
}

// Returns the row and sets ARun to its run, looking at painted rows only; -1 means no row there
// holds the point.
int TOnChatView::find_run_at(bool ACtrl, int AX, int& ARun, int AY) {
    ARun = -1;
    const int n = LineCount();
    if (n == 0) return -1;
    const int from = std::clamp(FPaintStartLine, 0, n - 1);
    const int to = std::clamp(FPaintEndLine, from, n - 1);
    for (int i = from; i <= to; ++i) {
        const auto* R = GetChatDrawLineInfo(i);
        if (!R->IsCtrlBounds(AY)) continue;
        // The right edge is excluded, so a point on the border of two touching tiles belongs to
        // the right one.
        const bool in = ACtrl ? (R->CtrlLeft <= AX && AX < R->CtrlLeft + R->CtrlWidth)
                              : (R->Left <= AX && AX < R->Left + R->Width);
        if (!in) continue;
        ARun = 1;
        for (int k = 0; k < static_cast<int>(R->ChatLines.size()); ++k) {
            const auto& run = R->ChatLines[static_cast<size_t>(k)];
            // The height picks the run: its right limit uses the row's width, so a point beyond a
            // short text still hits it. On a shared edge the earlier run wins.
            if (run.Top <= AY && AY <= run.Top + run.Height && R->Left <= AX &&
                AX <= run.Left + R->Width) {
                ARun = k;
                break;
            }
        }
        return i;
    }
    return -1;
}

// Works from the stored click, moved into content coordinates by the scroll position. True means a
// row was hit, even if no word was; on false AStyle and AWord are untouched.
bool TOnChatView::FindClickedWord(TNYChatDrawLineInfo*& ADrawinfo, int ARange[3], int& AStyle,
                                  QString& AWord) {
    ADrawinfo = nullptr;
    ARange[0] = ARange[1] = ARange[2] = -1;
    const int cx = FXClicked + Fhorz_pos;
    int r = -1;
    const int i = find_run_at(false, cx, r, FYClicked + get_vert_pos());
    if (i < 0) return false;
    ADrawinfo = GetChatDrawLineInfo(i);
    AStyle = ADrawinfo->StyleNo;
    const bool has_run = r >= 0 && r < static_cast<int>(ADrawinfo->ChatLines.size());
    if (has_run) AWord = ADrawinfo->ChatLines[static_cast<size_t>(r)].Value;
    if (AStyle >= 0 && !AWord.isEmpty() && has_run) {
        if (FStyle != nullptr && AStyle >= FStyle->TextStyles.Count()) AStyle = 0;
        const auto& run = ADrawinfo->ChatLines[static_cast<size_t>(r)];
        const TOnChatRunFont font{run.font_name, run.font_size, run.font_style, run.font_color};
        // How many characters fit left of the click.
        const int room = cx - chat_run_text_left(run);
        int fit = 0;
        while (fit < AWord.size() && metrics_->text_width(font, AWord.left(fit + 1)) <= room) ++fit;
        const int len = static_cast<int>(AWord.size());
        // The character under the click is the one after those that fit. At 8 per character and
        // room 20, two fit and p is 3; a click right of the text takes the last character.
        const int p = std::min(fit + 1, len);
        auto delimiter = [&](int pos) { return Delimiters.contains(AWord[pos - 1]); };
        // A click on a delimiter still returns true, with an empty word and ARange left at -1.
        if (delimiter(p)) {
            AWord.clear();
        } else {
            int s = p;
            while (s > 1 && !delimiter(s - 1)) --s;
            int cnt = p - s + 1;
            while (s + cnt - 1 < len && !delimiter(s + cnt)) ++cnt;
            AWord = AWord.mid(s - 1, cnt);
            ARange[0] = r;
            ARange[1] = s;
            // The end is the word's last character, except that a one-character word reports s +
            // 1, so start and end always differ.
            ARange[2] = cnt == 1 ? s + 1 : s + cnt - 1;
        }
    } else if (AStyle == lk_picture) {
        AWord = QStringLiteral("IMAGE");
    } else if (AStyle == lk_emoticon) {
        AWord = QStringLiteral("EMOTICON");
    }
    return true;
}

// Takes a client point. Points beside the rows snap to a near one as in FindItemForSel, and the
// call also updates FSelOverRange.
TNYChatLineInfo* TOnChatView::GetLineInfoAt(int X, int Y) {
    int offs = -1, run = -1, row = -1;
    FindItemForSel(X + Fhorz_pos, Y + get_vert_pos(), offs, run, row);
    return row >= 0 ? GetChatLineInfo(row) : nullptr;
}

// True when the point is over the subject and its text does not fit. With a row width of 200 and
// Button1Width 30, that means text wider than 160.
bool TOnChatView::IsInCutSubjectRect(int X, int Y, const TNYChatDrawLineInfo* R,
                                     const TNYChatLineInfo* L) {
    if (L == nullptr || R == nullptr) return false;
    const int v = get_vert_pos(), W = L->btnimg_subject_rect.width();
    if (!(R->Top - v < Y && Y < R->Top + AcceptTitleHeight - v + 10)) return false;
    if (!(R->Left + W - Fhorz_pos < X && X < R->Left + R->Width + W - Fhorz_pos)) return false;
    draw_assign_font(lk_list_subject, L, rvdtkSubject);
    const int w = metrics_->text_width(FCurFont, L->extra().Subject);
    return R->Width < w + R->Button1Width + 10;
}

// ---- overlay areas ----------------------------------------------------------------------------

bool TOnChatView::IsInLastChatRect(int X, int Y) const {
    return LastChatVisible && in_area(X, Y, FOverlay.LastChat);
}
bool TOnChatView::IsInChatCloseRect(int X, int Y) const {
    return EmoticonInfoVisible && in_area(X, Y, FOverlay.EmoticonInfoClose);
}
bool TOnChatView::IsInChatFavorRect(int X, int Y) const {
    return EmoticonInfoVisible && in_area(X, Y, FOverlay.EmoticonInfoFavor);
}
bool TOnChatView::IsInEmoticonInfoRect(int X, int Y) const {
    return EmoticonInfoVisible && in_area(X, Y, FOverlay.EmoticonInfo);
}
bool TOnChatView::IsInChatEmoticonPictRect(int X, int Y) const {
    return EmoticonInfoVisible && in_area(X, Y, FOverlay.EmoticonInfoPict);
}
bool TOnChatView::IsInBottomInfoRect(int X, int Y) const {
    return BottomInfoVisible && in_area(X, Y, FOverlay.BottomInfo);
}
bool TOnChatView::IsInNoticeFloatBtnRect(int X, int Y) const {
    // No visibility flag guards this area or the next four: only an empty rectangle switches them
    // off.
    return in_area(X, Y, FOverlay.NoticeFloatBtn);
}
bool TOnChatView::IsInAiFloatBtnRect(int X, int Y) const {
    return in_area(X, Y, FOverlay.AiFloatBtn);
}
bool TOnChatView::IsInChatLastBtnRect(int X, int Y) const {
    return in_area(X, Y, FOverlay.ChatLastBtn);
}
bool TOnChatView::IsInNotiInfoRect(int X, int Y) const {
    return in_area(X, Y, FOverlay.NotiInfo);
}
bool TOnChatView::IsInButtonAreaRect(int X, int Y) const {
    return in_area(X, Y, FOverlay.ButtonArea);
}
bool TOnChatView::IsInAddButtonRect(int X, int Y) const {
    return (UseAddButton || UseOnlyPersonList) && in_area(X, Y, FOverlay.AddButton);
}
bool TOnChatView::IsInWorkButtonRect(int X, int Y) const {
    return (UseAddButton || UseOnlyPersonList) && in_area(X, Y, FOverlay.WorkButton);
}
// Aleft is set before the enabled state is returned, so a disabled button gives false but still
// names its side. Outside both areas Aleft is untouched.
bool TOnChatView::IsInNaviButtonRect(int X, int Y, bool& Aleft) const {
    if (!UseButtonList) return false;
    if (in_area(X, Y, FOverlay.ButtonListLeft)) {
        Aleft = true;
        return FOverlay.ButtonListLeftEnabled;
    }
    if (in_area(X, Y, FOverlay.ButtonListRight)) {
        Aleft = false;
        return FOverlay.ButtonListRightEnabled;
    }
    return false;
}
