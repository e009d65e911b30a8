// The transcript view under the pointer and the keys: hover and cursors, tooltips, presses and
// releases on links, senders, row icons and the overlays, the selection drag with its scroll
// timer, double click, the right-button context, copy and row navigation by key, and the
// reaction to a scroll.
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <algorithm>

#include "chatview/on_chat_hint.h"
#include "chatview/on_chat_view_pass.h"
#include "controls/on_scroll_bar.h"

namespace {
// Resolves the pointer position to what lies under it and sets the cursor, the tooltip and the
// hover flags to match. MouseMove tests the overlays first, then row buttons and icons, the
// selection drag, emoticons, senders and links; once a target is chosen, the lower layers are not
// searched. Hover state is kept in members between moves, so that just the changes are repainted,
// and leaveEvent clears it. While the button is held, OnScrollTimer scrolls and feeds the stored
// position back into MouseMove to extend the selection.
constexpr int crDefault = 0, crIBeam = -4;
}  // namespace

void TOnChatView::set_cursor(int Acursor) {
    // The requested number is kept even when the switch does not know it and falls back to the
    // arrow.
    FCursor = Acursor;
    switch (Acursor) {
        case -21:
            setCursor(Qt::PointingHandCursor);
            break;
        case crIBeam:
            setCursor(Qt::IBeamCursor);
            break;
        default:
            setCursor(Qt::ArrowCursor);
    }
}

// ---- tooltips ---------------------------------------------------------------------------------

void TOnChatView::display_hint(const TRect& Arect, const QString& Adata, bool Ahide) {
    // Keeps a late call from creating a tooltip window while the view is being destroyed.
    if (FDestorying) return;
    if (!FHintWindow) FHintWindow = std::make_unique<TOnChatHint>(this);
    if (FHintWindow->showing()) {
        // The same rectangle means the pointer is still on the same target, so the tooltip stays
        // up and is not restarted on each small move.
        if (Arect == FShowHintRect) return;
        if (Ahide) return;
        hide_hint();
    }
    if (Ahide) {
        hide_hint();
        return;
    }
    if (Adata.isEmpty() || !HintShow) {
        FShowHintRect = TRect{};
        return;
    }
    TOnChatHint::Look look = chat_hint_look(FStyle, 0);
    look.emoticon_start = emoticon_start;
    look.emoticon_end = emoticon_end;
    look.emoticons = emoticon_list;
    // Callers pass view coordinates and the window needs screen ones. If the view's corner is at
    // (100, 50), a rectangle at (10, 20) goes to (110, 70) with its size unchanged.
    const QPoint p = mapToGlobal(QPoint(Arect.Left, Arect.Top));
    const TRect screen{p.x(), p.y(), p.x() + Arect.Width(), p.y() + Arect.Height()};
    FShowHintRect = Arect;
    FHintWindow->show(Adata, screen, 500, 5000, look);
}

void TOnChatView::hide_hint(const QString&) {
    // FShowHintRect is left as it is; display_hint compares it only while the window is showing,
    // so an old value does not block the next tooltip.
    if (FDestorying || !FHintWindow) return;
    FHintWindow->hide();
}

QString TOnChatView::hint_text() const {
    return FHintWindow ? FHintWindow->text() : QString();
}

// ---- enter and leave --------------------------------------------------------------------------

void TOnChatView::enterEvent(QEnterEvent* event) {
    TOnChatScroller::enterEvent(event);
    FInClientArea = true;
    if (FVScrollBar) FVScrollBar->ShowScroll();
    // With no current row, the next move has to count as entering one, even if the row number is
    // the same as before.
    if (CurrentDrawInfo == nullptr) OldMouseMoveNo = -1;
    if (OnMouseEnter) OnMouseEnter(this);
}

void TOnChatView::leaveEvent(QEvent* event) {
    TOnChatScroller::leaveEvent(event);
    // Cleared ahead of the early returns, so the flag is right even for a disabled view.
    FInClientArea = false;
    if (FDestorying || !isEnabled()) return;
    if (FVScrollBar) FVScrollBar->HideScroll();
    hide_hint();
    if (FDateHintWindow) FDateHintWindow->hide();
    // An open popup menu takes the pointer out of the view; returning here keeps the row's hover
    // state while the menu is up. The tooltips are already hidden by then.
    if (FPopupMenuOpoen) return;
    if (UseButtonArea) {
        FVisibleAreaButton = false;
        refresh_validate(0);
    }
    // Only passing over a child of the view.
    if (QApplication::widgetAt(QCursor::pos()) == this) return;
    FXMouse = FYMouse = 0;
    OldMouseMoveNo = -1;
    bool repaint = false;
    if ((DrawHover || DrawPushed) && !UseButtonList && !UseOnlyPersonList) {
        DrawHover = DrawPushed = false;
        PushPersonMovedDrawLineNo = PushLinkMovedDrawLineNo = LastLinkMovedDrawLineNo = -1;
    }
    for (bool* flag : {&FDrawTopBtnHover, &FDrawLinkOver, &DrawItemOver, &FDrawCloseOver,
                       &FDrawFavorOver, &FDrawNaviLeftOver, &FDrawNaviRightOver}) {
        // The old value is collected before the flag is cleared, so one repaint at the end covers
        // whichever flags were on.
        repaint = repaint || *flag;
        *flag = false;
    }
    if (OnMouseLeave) OnMouseLeave(this);
    LastLinkMovedDrawLineNo = -1;
    if (repaint) refresh_validate(0);
}

// ---- moves ------------------------------------------------------------------------------------

void TOnChatView::mouseMoveEvent(QMouseEvent* event) {
    TOnChatScroller::mouseMoveEvent(event);
    const QPoint p = event->position().toPoint();
    MouseMove(event->modifiers(), p.x(), p.y());
}

void TOnChatView::MouseMove(Qt::KeyboardModifiers, int X, int Y) {
    // Set before any early return, so that OnScrollTimer sees the current speed even when the move
    // itself is ignored. In a view 400 high, Y of 410 gives 5, 425 gives 10 and -30 gives -10.
    FScrollDelta = 0;
    if (Y < 0) FScrollDelta = Y < -20 ? -10 : -5;
    if (Y > height()) FScrollDelta = Y > height() + 20 ? 10 : 5;
    // The attached bar shows while the pointer is over its strip at the right edge.
    if (FVScrollBar) {
        if (X >= width() - FVScrollBar->DefaultWidth && X <= width())
            FVScrollBar->ShowScroll();
        else
            FVScrollBar->HideScroll();
    }
    FInBottomInfoArea = FInAddButtonArea = FInWorkButtonArea = false;
    if (FDblClickSelection || FPainting || (AniShow && UseThumnail)) return;
    if (X == FXMouse && Y == FYMouse) return;
    // Filters out jitter of up to half a character in both directions: with a font of 8 by 16, a
    // move of 4 by 8 is dropped. The stored position is not updated, so slow moves add up until
    // they pass the limit.
    if (std::abs(X - FXMouse) <= Ffont_width / 2 && std::abs(Y - FYMouse) <= Ffont_height / 2)
        return;
    FXMouse = X;
    FYMouse = Y;
    // Comes after the position is stored, so FXMouse and FYMouse stay current while work is going
    // on.
    if (FWorking) return;
    // The overlays.
    bool chosen = false, repaint = false;
    const int link_cursor = FStyle != nullptr ? FStyle->LinkCursor : -21;
    // Sets a hover flag and notes whether it changed, so that many flags share the single refresh
    // further down.
    auto flag = [&](bool& f, bool value) {
        repaint = repaint || f != value;
        f = value;
    };
    if (UseButtonArea)
        flag(FVisibleAreaButton, IsInButtonAreaRect(X, Y));
    else
        FVisibleAreaButton = true;
    const bool on_close = IsInChatCloseRect(X, Y);
    flag(FDrawCloseOver, on_close);
    const bool on_favor = IsInChatFavorRect(X, Y);
    flag(FDrawFavorOver, on_favor);
    const bool on_picture = IsInChatEmoticonPictRect(X, Y);
    flag(FDrawEmotiOver, on_picture);
    // The three tests have all run before this point, so a flag whose area the pointer has left is
    // cleared even when another one matches.
    if (on_close || on_picture || on_favor) {
        set_cursor(link_cursor);
        chosen = true;
    }
    auto under = [](const TRect& r) {
        // Gives the tooltip an area of the same size directly below the target: top 5 and bottom
        // 25 become 25 and 45.
        return TRect{r.Left, r.Bottom, r.Right, r.Bottom + r.Height()};
    };
    if (!chosen) {
        if (IsInNotiInfoRect(X, Y)) {
            set_cursor(crDefault);
            chosen = true;
        } else if (IsInBottomInfoRect(X, Y)) {
            FInBottomInfoArea = true;
            set_cursor(crDefault);
            chosen = true;
        } else if (IsInAddButtonRect(X, Y)) {
            FInAddButtonArea = true;
            set_cursor(link_cursor);
            display_hint(under(FOverlay.AddButton), AddButtonHint, false);
            chosen = true;
        } else if (IsInWorkButtonRect(X, Y)) {
            FInWorkButtonArea = true;
            set_cursor(link_cursor);
            display_hint(under(FOverlay.WorkButton), WorkButtonHint, false);
            chosen = true;
        } else if (IsInLastChatRect(X, Y) || IsInNoticeFloatBtnRect(X, Y) ||
                   IsInAiFloatBtnRect(X, Y)) {
            set_cursor(link_cursor);
            chosen = true;
        } else if (IsInChatLastBtnRect(X, Y)) {
            set_cursor(link_cursor);
            display_hint(under(FOverlay.ChatLastBtn), ChatLastBtnHint, false);
            chosen = true;
        }
    }
    bool left_arrow = false;
    if (!chosen && IsInNaviButtonRect(X, Y, left_arrow)) {
        set_cursor(link_cursor);
        chosen = true;
        flag(FDrawNaviLeftOver, left_arrow);
        flag(FDrawNaviRightOver, !left_arrow);
    } else {
        // Reached also when another overlay was chosen, so an arrow does not stay lit after the
        // pointer has left it.
        flag(FDrawNaviLeftOver, false);
        flag(FDrawNaviRightOver, false);
    }
    if (!chosen && IsInEmoticonInfoRect(X, Y)) {
        set_cursor(crDefault);
        chosen = true;
    }
    if (CurrentDrawInfo == nullptr) OldMouseMoveNo = -1;
    // cx and cy are content coordinates: Y of 30 at scroll position 200 is 230. Row tests take
    // these, while sender and link boxes take X and Y along with the scroll offsets; mixing the
    // two would apply the scroll twice or not at all.
    const int v = get_vert_pos(), cx = X + Fhorz_pos, cy = Y + v;
    int offs = -1, run = -1, row = -1;
    FindItemForSel(cx, cy, offs, run, row);
    bool entered = false;
    if (row >= 0) DrawItemOver = true;
    // FCurrentLineInfo is set just on the move that enters a new row and is null otherwise,
    // whereas CurrentDrawInfo keeps the last row entered. Code below must test the first for null.
    if (row >= 0 && row != OldMouseMoveNo) {
        entered = true;
        OldMouseMoveNo = row;
        CurrentDrawInfo = GetChatDrawLineInfo(row);
        FCurrentLineInfo = GetChatLineInfo(row);
    } else {
        FCurrentLineInfo = nullptr;
    }
    if (FCurrentLineInfo != nullptr && !FCurrentLineInfo->extra().KindHint.isEmpty() &&
        FCurrentLineInfo->InKindRect(X, Y)) {
        chosen = true;
        const QRect& k = FCurrentLineInfo->kindRect;
        display_hint(
            TRect{k.left() + KindBoxWidth + 4, k.top(), k.right() + KindBoxWidth + 4, k.bottom()},
            FCurrentLineInfo->extra().KindHint, false);
    }
    // The hover buttons of the row.
    if (const TOnChatButton* b = TopButtons.IsInButtonRect(X, Y)) {
        chosen = true;
        // A display-only button still shows its hint but does not get the link cursor.
        if (!b->OnlyDisplay) set_cursor(link_cursor);
        int index = 0;
        while (&TopButtons.Items(index) != b) ++index;
        if (FCurrentLineInfo != nullptr && FCurrentLineInfo->InAlertRect(X, Y)) {
            const QRect& a = FCurrentLineInfo->alert_rect;
            // QRect's bottom and right are inclusive, hence the added 1: top 10 with height 20 has
            // bottom 29, and the hint area runs from 30 to 50.
            display_hint(
                TRect{a.left(), a.bottom() + 1, a.right() + 1, a.bottom() + 1 + a.height()},
                FCurrentLineInfo->extra().AlertHint, false);
        } else {
            const QRect& a = b->BitmapRect;
            display_hint(
                TRect{a.left(), a.bottom() + 1, a.right() + 1, a.bottom() + 1 + a.height()},
                b->Hint, false);
        }
        // Moving straight from one button to its neighbour leaves the hover flag on, so the index
        // has to be compared as well.
        repaint = repaint || !FDrawTopBtnHover || FDrawTopBtnHoverBtn != index;
        FDrawTopBtnHover = true;
        FDrawTopBtnHoverBtn = index;
    } else {
        flag(FDrawTopBtnHover, false);
        FDrawTopBtnHoverBtn = -1;
    }
    if (CurrentDrawInfo != nullptr && FStyle != nullptr &&
        (CurrentDrawInfo->InCancelRect(cx, cy) || CurrentDrawInfo->InFileIconRect(cx, cy) ||
         CurrentDrawInfo->InDeleteIconRect(cx, cy))) {
        set_cursor(link_cursor);
        chosen = true;
    }
    // Tiles take no hover while their files are worked.
    if (FIsFileWorking && UseThumnail) {
        if (!chosen) set_cursor(crDefault);
        return;
    }
    // Must stand before the return below, or a hover change on an overlay would not be painted.
    if (repaint) refresh_validate(1);
    // An overlay or icon under the pointer ends the move here, so a drag does not extend the
    // selection through it.
    if (chosen) return;
    if (entered && !UseThumnail && !UseButtonList) DisplayCurrentDate(CurrentDrawInfo, {}, 0);
    const bool edit = run >= 0 && row >= 0 && IsChatDataEdit(CurrentDrawInfo);
    // The selection drag.
    if (AllowSelection && FMouseDown) {
        // Compared with the previous end of the selection, so it has to be taken before the
        // assignments below overwrite it.
        const bool changed = SelEndNo != row || SelChatStartNo != SelChatEndNo;
        SelEndOffs = offs;
        SelEndNo = row;
        SelChatEndNo = run;
        if (SelStartNo == SelEndNo) {
            // Within one row, the same offset in the same run is an empty selection: offset 5 to 5
            // in run 0 selects nothing, 5 to 8 does.
            Selection = !(SelStartOffs == SelEndOffs && SelChatStartNo == SelChatEndNo);
            if (Selection) refresh_validate(1);
        } else {
            // Over several rows both ends must be real rows; a pointer beyond them gives -1 and
            // switches the selection off.
            Selection = SelEndNo >= 0 && SelStartNo >= 0;
            if (changed) refresh_validate(1);
        }
        hide_hint();
        return;
    }
    // Hover without a drag.
    if (entered && (UseDrawSelected || (AllowSelection && Selection)) && FStyle != nullptr &&
        FStyle->FullRedraw)
        InvalidateDrawInfoRect(CurrentDrawInfo);
    if (CurrentDrawInfo != nullptr && CurrentDrawInfo->StyleNo == lk_list_subject) {
        const auto* L = GetChatLineInfo(CurrentDrawInfo->LineNo);
        // A shortened subject shows its full text as a tooltip. The content position is turned
        // into a view position: Top 500 at scroll 450 with a title height of 24 gives 74.
        if (IsInCutSubjectRect(X, Y, CurrentDrawInfo, L)) {
            const auto& R = *CurrentDrawInfo;
            const int top = R.Top - v + AcceptTitleHeight;
            display_hint(TRect{R.Left - Fhorz_pos, top, R.Left - Fhorz_pos + R.Width, top},
                         L->extra().Subject, false);
            set_cursor(crDefault);
            return;
        }
    }
    if (CurrentDrawInfo != nullptr) {
        for (const auto& caret : CurrentDrawInfo->EmoList)
            if (caret.InRect(cx, cy)) {
                set_cursor(link_cursor);
                return;
            }
    }
    // Senders.
    FInPersonArea = false;
    // The range is widened by one row on both sides and then clamped, so rows 3 to 4 are searched
    // as 2 to 5, while the first and last rows stay within the list.
    const int from = std::max(0, GetDrawLineNo(cy, 1) - 1);
    const int to = std::min(LineCount() - 1, GetDrawLineNo(cy, 2) + 1);
    for (int i = from; i <= to; ++i) {
        const auto* boxes = GetPersoninfo(i);
        for (int b = 0; boxes != nullptr && b < static_cast<int>(boxes->size()); ++b) {
            const auto& box = (*boxes)[static_cast<size_t>(b)];
            const bool picture = box.InRect(X, Y, Fhorz_pos, v);
            if (!picture && !box.InTextRect(X, Y, Fhorz_pos, v)) continue;
            if (FStyle != nullptr && OnPersonClick && PersonUseCursor && !box.NoUseCursor) {
                set_cursor(link_cursor);
                FInPersonArea = true;
            }
            // Reported on each accepted move over a sender, even if the cursor is not changed;
            // links are reported only when their row changes.
            if (OnNYChatMouseMove) OnNYChatMouseMove(this, rvlkPerson, &box, nullptr, b, nullptr);
            if (FInPersonArea && picture) {
                QString hint = PersonHint;
                // The handler receives the general hint before it is shown, along with the user
                // the box belongs to.
                if (OnInPerson) OnInPerson(this, box.user_id, hint);
                const QRect h = box.GetHintRect(v);
                display_hint(
                    TRect{h.left() - Fhorz_pos, h.top(), h.left() - Fhorz_pos + h.width(), h.top()},
                    hint, false);
            } else if (FInPersonArea) {
                const QRect h = box.GetHintTextRect(v, Fhorz_pos);
                display_hint(TRect{h.left(), h.top(), h.left() + h.width(), h.top()},
                             PersonListHint, false);
            }
            // Returning here gives a sender priority over a link at the same place and skips the
            // hide_hint at the end, which would close the tooltip just requested.
            return;
        }
    }
    // Links.
    if (UseThumnail && CollectView && IsFileWork()) return;
    if (UseThumnail && Fskipformatting) {
        LastLinkMovedDrawLineNo = -1;
        return;
    }
    // Starts as an empty range, so the loop does nothing if no rows are reported.
    int link_from = 0, link_to = -1;
    link_scan_range(cy, cy, link_from, link_to);
    for (int i = link_from; i <= link_to; ++i) {
        auto* boxes = GetLinkinfo(i);
        for (int b = 0; boxes != nullptr && b < static_cast<int>(boxes->size()); ++b) {
            const auto& box = (*boxes)[static_cast<size_t>(b)];
            if (!box.InRect(X, Y, Fhorz_pos, v)) {
                FDrawLinkOver = false;
                continue;
            }
            // In multi-select mode without a link handler, just the check box acts as a target and
            // gets the link cursor.
            if (OnLink || !UseMultiSelect)
                set_cursor(link_cursor);
            else if (CurrentDrawInfo != nullptr && CurrentDrawInfo->InCheckBoxRect(cx, cy))
                set_cursor(link_cursor);
            else
                set_cursor(crDefault);
            if (!box.hint.isEmpty()) {
                const QRect h = box.GetHintRect(v);
                display_hint(
                    TRect{h.left() - Fhorz_pos, h.top(), h.left() - Fhorz_pos + h.width(), h.top()},
                    box.hint, false);
            }
            if (LastLinkMovedDrawLineNo != box.LineNo && OnNYChatMouseMove)
                OnNYChatMouseMove(this, rvlkLink, nullptr, &box, b, nullptr);
            FDrawLinkOver = box.kind == rvlkAniGIF || box.kind == rvlkSubject;
            // Only the rows whose hover changed are repainted.
            const int old = LastLinkMovedDrawLineNo;
            if (DrawHover && old != box.LineNo) {
                DrawHover = DrawItemOver = false;
                if (UseThumnail) {
                    // The tile left behind stops on its first frame.
                    FDrawLinkOver = true;
                    // The earlier row may no longer have a line, so the pointer is tested before
                    // its animation is stopped.
                    if (auto* was = GetChatLineInfo(old)) stop_animation(*was);
                }
                InvalidateLinkRect(old);
            }
            LastLinkMovedDrawLineNo = box.LineNo;
            DrawHover = DrawItemOver = true;
            // Starts the animation only when it has a timer that is not running, so moving about
            // within the tile does not restart it.
            if (auto* now = UseThumnail ? GetChatLineInfo(box.LineNo) : nullptr;
                now != nullptr && now->ani_gif_timer && !now->ani_gif_timer->isActive())
                restart_animation(*now);
            if (old != box.LineNo) InvalidateLinkRect(box.LineNo);
            return;
        }
    }
    // No link was hit, so the last hovered row is repainted once without its hover and then
    // forgotten.
    if (DrawHover && LastLinkMovedDrawLineNo >= 0) {
        DrawHover = false;
        InvalidateLinkRect(LastLinkMovedDrawLineNo);
        LastLinkMovedDrawLineNo = -1;
    }
    // Reached when nothing above claimed the pointer: the tooltip goes, the handler is told of a
    // plain row, and the text cursor appears over editable text.
    hide_hint();
    if (OnNYChatMouseMove && CurrentDrawInfo != nullptr)
        OnNYChatMouseMove(this, rvlkNone, nullptr, nullptr, -1,
                          GetChatLineInfo(CurrentDrawInfo->LineNo));
    set_cursor(edit ? crIBeam : crDefault);
}

void TOnChatView::OnScrollTimer() {
    if (!FScrollTimer) return;
    // The timer is stopped during the work and started again at the end, so a slow scroll step
    // does not overlap with the next.
    FScrollTimer->stop();
    if (FScrollDelta != 0 && FMouseDown) {
        SetVertPos(Fvert_pos + FScrollDelta);
        // The selection end follows the rows that moved under the pointer.
        const int x = FXMouse, y = FYMouse;
        // MouseMove drops a repeated position, so the stored one is moved far away first. Half of
        // INT_MIN is used because subtracting it from a coordinate still fits in an int, which
        // INT_MIN itself would not guarantee.
        FXMouse = FYMouse = INT_MIN / 2;
        MouseMove(Qt::NoModifier, x, y);
    }
    // Keeps running while the button is down, even at zero speed, so scrolling starts once the
    // pointer leaves the view again. The timer is tested again because the calls above ran in
    // between.
    if (FMouseDown && FScrollTimer) FScrollTimer->start();
}
