// Presses, releases and double clicks of the transcript view, the link and sender clicks they
// dispatch, the keys, and the reaction to every scroll.
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <algorithm>

#include "chatview/on_chat_view_pass.h"
#include "controls/on_scroll_bar.h"

namespace {
// Sets a flag of the view for the length of a call, also when the call throws. The call may
// wait with events running (a menu, a person's card) and the view's window go meanwhile: a
// freed view's flag is left alone.
struct TFlagScope {
    // A tracking pointer that becomes null when the view is destroyed; flag is a bare reference
    // into that view and cannot tell by itself that its target has gone.
    QPointer<QObject> owner;
    bool& flag;
    TFlagScope(QObject* view, bool& f) : owner(view), flag(f) { flag = true; }
    // The flag goes back to false, not to the value it had before, so two scopes on the same flag
    // must not nest: the inner one would clear it while the outer call still runs.
    ~TFlagScope() {
        if (owner) flag = false;
    }
};
}  // namespace

// Works out what lies under the press in a fixed order: file-work icons, floating buttons, then
// the row. After that it updates the selected lines, sets the start of a text selection, and
// either begins a drag or hands the press to the sender and link clicks. Most button actions wait
// for mouseReleaseEvent.
void TOnChatView::mousePressEvent(QMouseEvent* event) {
    TOnChatScroller::mousePressEvent(event);
    setFocus(Qt::MouseFocusReason);
    const Qt::MouseButton Button = event->button();
    const Qt::KeyboardModifiers Shift = event->modifiers();
    const int X = qRound(event->position().x()), Y = qRound(event->position().y());
    if (FDblClickSelection) return;
    FDblclicked = false;  // a single click ends the double-click mark
    const bool left = Button == Qt::LeftButton, right = Button == Qt::RightButton;
    // Only the drag branch near the end sets this to true again, so a left press that returns
    // early leaves the release no text selection to finish.
    if (left) FMouseDown = false;
    // X and Y are view coordinates, cx and cy content coordinates. With a horizontal offset of 20
    // and a vertical one of 500, a press at (100, 30) is tested against row rectangles at (120,
    // 530).
    const int v = get_vert_pos(), cx = X + Fhorz_pos, cy = Y + v;
    // CurrentDrawInfo is still the row set before this press, because the row under the pointer is
    // looked up further down.
    if (left && CurrentDrawInfo != nullptr && FIsFileWorking && FStyle != nullptr &&
        CurrentDrawInfo->InCancelRect(cx, cy)) {
        cancel_filework(GetChatLineInfo(CurrentDrawInfo->LineNo), CurrentDrawInfo);
        return;
    }
    if (left && CurrentDrawInfo != nullptr && !FIsFileWorking &&
        CurrentDrawInfo->InFileIconRect(cx, cy)) {
        if (OnFileIconClick)
            OnFileIconClick(this, CurrentDrawInfo, GetChatLineInfo(CurrentDrawInfo->LineNo));
        // The press is used up even without a handler, so pressing a file icon does not change the
        // selection.
        return;
    }
    if ((UseThumnail && (AniShow || (CollectView && IsFileWork()))) || FWorking) return;
    FXClicked = X;
    FYClicked = Y;
    // These areas act on release. Returning here leaves the current row as it was, and the release
    // over the bottom info needs that: it calls its handler only while FCurrentLineInfo is set.
    if (left && (IsInAddButtonRect(X, Y) || IsInWorkButtonRect(X, Y) || IsInBottomInfoRect(X, Y) ||
                 IsInLastChatRect(X, Y) || IsInChatLastBtnRect(X, Y)))
        return;
    int offs = -1, run = -1, row = -1;
    bool handled = false;
    const bool ctrl = Shift & Qt::ControlModifier, shift = Shift & Qt::ShiftModifier;
    if (LineCount() == 0) {
        CurrentDrawInfo = nullptr;
        FCurrentLineInfo = nullptr;
    } else {
        FindItemForSel(cx, cy, offs, run, row);
        if (row >= 0) {
            CurrentDrawInfo = GetChatDrawLineInfo(row);
            FCurrentLineInfo = GetChatLineInfo(row);
            const bool on_check = CurrentDrawInfo->InCheckBoxRect(cx, cy);
            // Without multi-selection, a press on a row drops the selected lines whatever the
            // button. With it, Ctrl, Shift, the check box, a line drag or the right button keep
            // them for the branches below to decide.
            if (!UseMultiSelect || !(ctrl || shift || on_check || DraggingLineInfo || right)) {
                const bool many = FSelectedList.size() > 1;
                clear_seleted_lineinfo();
                if (many) {
                    LastLinkMovedDrawLineNo = -1;
                    refresh_all(rf_None);
                    LastLinkMovedDrawLineNo = row;
                }
            }
            if (FMouseDownDrawInfo != nullptr) {
                OldlinkinfoNo = FMouseDownDrawInfo->LineNo;
                InvalidateLinkRect(OldlinkinfoNo);
            }
            FMouseDownDrawInfo = CurrentDrawInfo;
            if (UseThumnail) {
                // A press on a tile toggles it; a press on a text row goes to its links.
                const int k = CurrentDrawInfo->StyleNo;
                // Both side edges count as inside: with CtrlLeft 10 and CtrlWidth 90, cx may run
                // from 10 to 100.
                if (k == lk_thumnail && left && CurrentDrawInfo->IsCtrlBounds(cy) &&
                    cx >= CurrentDrawInfo->CtrlLeft &&
                    cx <= CurrentDrawInfo->CtrlLeft + CurrentDrawInfo->CtrlWidth) {
                    add_seleted_lineinfo(FCurrentLineInfo, -1, -1);
                    handled = true;
                } else if (k == lk_text) {
                    // handled stays false here, so a left press on a text row of the thumbnail
                    // view also clears the selected lines further down.
                    DoLink(Button, v, X, Y);
                } else if (k != lk_thumnail) {
                    // Other kinds of row cannot be current in the thumbnail view, which is why
                    // CurrentDrawInfo is tested for null again after this block.
                    CurrentDrawInfo = nullptr;
                    FCurrentLineInfo = nullptr;
                }
                InvalidateLinkRect(LastLinkMovedDrawLineNo);
            } else if (left) {
                handled = true;
                if (UseMultiSelect && ctrl) {
                    // The pair -1, -1 stands for this one line; the Shift branch passes the first
                    // and last line of a range instead.
                    add_seleted_lineinfo(FCurrentLineInfo, -1, -1);
                } else if (UseMultiSelect && shift && OldlinkinfoNo >= 0) {
                    add_seleted_lineinfo(FCurrentLineInfo, OldlinkinfoNo, FCurrentLineInfo->LineNo);
                } else {
                    // A single selected line makes way for the pressed one. With two or more,
                    // which get this far through the check box for instance, the others stay
                    // selected.
                    if (UseMultiSelect && FSelectedList.size() == 1 && FSelectedLineInfo != nullptr)
                        delete_seleted_lineinfo(FSelectedLineInfo);
                    add_seleted_lineinfo(FCurrentLineInfo, -1, -1);
                }
            } else if (right) {
                // A right press while several lines are selected keeps them all, so the menu can
                // act on the group; with one line or none, the selection moves to the pressed row.
                if (FSelectedList.size() <= 1) {
                    clear_seleted_lineinfo();
                    add_seleted_lineinfo(FCurrentLineInfo, -1, -1);
                }
                handled = true;
            }
            // The range start holds for this press only; the next press takes it afresh from
            // FMouseDownDrawInfo.
            OldlinkinfoNo = -1;
            if (CurrentDrawInfo != nullptr)
                CurrentDrawInfo->edit_part = CurrentDrawInfo->ctrl_part = false;
        }
    }
    // This outlives the clearing of FCurrentLineInfo below, and the top buttons fall back on it
    // when there is no current line.
    if (FCurrentLineInfo != nullptr && !UseThumnail) FSelectedLineInfo = FCurrentLineInfo;
    // A press elsewhere lets go of the pressed look of another row.
    if (DrawPushed) {
        bool on_arrow = false;
        // A press on the very row that looks pressed leaves its look alone; only a different row,
        // or no row (-1), releases it.
        if (UseButtonList && !IsInNaviButtonRect(X, Y, on_arrow) &&
            row != PushLinkMovedDrawLineNo) {
            DrawPushed = false;
            InvalidateLinkRect(PushLinkMovedDrawLineNo);
            PushLinkMovedDrawLineNo = -1;
        }
        if (UseOnlyPersonList && !IsInAddButtonRect(X, Y) && row != PushPersonMovedDrawLineNo) {
            DrawPushed = false;
            if (left)
                refresh_validate(1);
            else
                InvalidatePersonRect(PushPersonMovedDrawLineNo);
            PushPersonMovedDrawLineNo = -1;
        }
    } else if (left && UseOnlyPersonList) {
        refresh_validate(1);
    }
    // Reached by a left press that selected nothing, such as one below the last row or in an empty
    // view. With CurrentDrawInfo null, DoPersonLink then returns at once.
    if (left && !handled) {
        clear_seleted_lineinfo();
        FCurrentLineInfo = nullptr;
        CurrentDrawInfo = nullptr;
        LastLinkMovedDrawLineNo = -1;
        refresh_all(rf_None);
    }
    // Left presses on the last-chat area have already returned above, so for that area this stops
    // the other buttons. It also keeps a text selection from starting underneath the emoticon
    // panel.
    if (IsInLastChatRect(X, Y) || IsInEmoticonInfoRect(X, Y)) return;
    if (left) {
        // Start and end are the same point, an empty selection; the release moves only the end.
        // All three values can be -1 when no text was hit.
        SelStartNo = SelEndNo = row;
        SelChatStartNo = SelChatEndNo = run;
        SelStartOffs = SelEndOffs = offs;
    }
    if (AllowSelection && left && !shift && !ctrl && !UseOnlyPersonList) {
        FDblClickSelection = false;
        // The release extends the selection only if Selection has become true in the meantime, so
        // a plain click selects no text.
        Selection = false;
        FMouseDown = true;
        refresh_validate(1);
        // The timer ticks ten times a second while the button is held. Its callback captures the
        // view without a context object, so the connection must end with the timer; the view owns
        // it, and the release and the double click destroy it.
        if (!FScrollTimer && !UseThumnail && !UseButtonList) {
            FScrollTimer = std::make_unique<QTimer>();
            FScrollTimer->setInterval(100);
            QObject::connect(FScrollTimer.get(), &QTimer::timeout, [this] { OnScrollTimer(); });
            FScrollTimer->start();
        }
        return;
    }
    // The release tests for the opposite value of MouseDownLink, so these two places do not both
    // answer the same click.
    if (left && MouseDownLink && !shift && !ctrl && !DraggingLineInfo) {
        if (!DoPersonLink(Button, v, X, Y)) DoLink(Button, v, X, Y);
    } else if (right) {
        // A right press on the row where the text selection starts keeps the selected text for the
        // menu. On another row the selection collapses to the pressed point.
        if (SelectedCount() <= 1 && SelStartNo != row && AllowSelection) {
            FMouseDown = false;
            SelStartNo = SelEndNo = row;
            SelChatStartNo = SelChatEndNo = run;
            SelStartOffs = SelEndOffs = offs;
            refresh_validate(1);
        } else if (UseFileList || UseButtonList) {
            refresh_validate(1);
        }
        if (UseThumnail) InvalidateLinkRect(LastLinkMovedDrawLineNo);
        // During file work a file list shows no menu for this press; the menu itself stays.
        if (UseFileList && IsFileWork()) FNoMenuThisPress = true;
        // DoPersonLink passes a right press on to OnOwnerClick, but it leaves at once when
        // OnPersonClick is unset, so the owner click needs both handlers.
        if (UseOnlyPersonList && OnOwnerClick) DoPersonLink(Button, v, X, Y);
    }
}

// Ends what the press began: it stops the scrolling, completes a text selection, then offers the
// point to the panels and buttons from the topmost down. Only a left release that none of them
// takes reaches the sender and link clicks.
void TOnChatView::mouseReleaseEvent(QMouseEvent* event) {
    TOnChatScroller::mouseReleaseEvent(event);
    const Qt::MouseButton Button = event->button();
    const Qt::KeyboardModifiers Shift = event->modifiers();
    const int X = qRound(event->position().x()), Y = qRound(event->position().y());
    FScrollTimer.reset();
    // Read and cleared before any early return, so the mark set by one press cannot suppress the
    // menu of a later one.
    const bool no_menu = std::exchange(FNoMenuThisPress, false);
    if (UseThumnail && (AniShow || (CollectView && IsFileWork()))) return;
    if (FWorking) {
        FMouseDown = false;
        return;
    }
    // This is the release that ends a double click which marked a word. Going on would treat it as
    // a click of its own and could open a link under the word.
    if (FDblClickSelection) {
        FDblClickSelection = false;
        return;
    }
    const bool left = Button == Qt::LeftButton, right = Button == Qt::RightButton;
    if (right && PopupMenu != nullptr && !PopupAutoPopup && !no_menu) {
        // The view's own menu opens instead of the right-click event.
        TFlagScope open(this, FPopupMenuOpoen);
        // exec waits in its own event loop, during which the view may be destroyed, so nothing of
        // the view is used after it.
        PopupMenu->exec(mapToGlobal(QPoint(X, Y)));
        return;
    }
    FXClicked = X;
    FYClicked = Y;
    const int v = get_vert_pos();
    int offs = -1, run = -1, row = -1;
    FindItemForSel(X + Fhorz_pos, Y + v, offs, run, row);
    // Selection stays true afterwards, and DoLink refuses to act while it is, so a drag that ends
    // on a link does not open it.
    if (AllowSelection && Selection && FMouseDown && left) {
        SelEndNo = row;
        SelChatEndNo = run;
        SelEndOffs = offs;
        refresh_validate(1);
        if (OnSelect) OnSelect(this);
    }
    FMouseDown = false;
    // Callers return the result of this call, so a click on a button is used up even when its
    // handler is unset.
    auto fire = [this](const std::function<void(QObject*)>& e) {
        if (e) e(this);
    };
    // The three small targets of the emoticon panel are tested before IsInEmoticonInfoRect, which
    // swallows clicks on the rest of the panel. They answer to any button.
    if (IsInChatCloseRect(X, Y)) {
        EmoticonInfoVisible = FDrawFavorDown = false;
        InfoGraphicStream.clear();
        refresh_validate(0);
        return;
    }
    if (IsInChatEmoticonPictRect(X, Y)) {
        if (FSelectLineinfo) restart_animation(*FSelectLineinfo);
        refresh_validate(0);
        return;
    }
    if (IsInChatFavorRect(X, Y)) {
        FDrawFavorDown = !FDrawFavorDown;
        refresh_validate(0);
        return;
    }
    const bool on_last = IsInLastChatRect(X, Y) || IsInChatLastBtnRect(X, Y);
    if (left && on_last) {
        if (ChatLastBtnKind == vgoto_top)
            GotoTop();
        else
            GotoBottom();
        return;
    }
    if (!on_last && IsInEmoticonInfoRect(X, Y)) return;
    if (left && !on_last) {
        if (IsInBottomInfoRect(X, Y)) {
            if (FCurrentLineInfo != nullptr && OnBottomInfoClick && BottomInfoLininfo != nullptr)
                OnBottomInfoClick(this, BottomInfoLininfo, BottomInfoLininfo->DrawLineInfo);
            // The panel closes with or without a handler, and its line pointer is dropped only
            // after the handler has received it.
            BottomInfoVisible = false;
            BottomInfoLininfo = nullptr;
            refresh_validate(0);
            return;
        }
        if (IsInAddButtonRect(X, Y)) return fire(OnAddBtnClick);
        if (IsInNoticeFloatBtnRect(X, Y)) return fire(OnNoticeFloatBtnClick);
        if (IsInAiFloatBtnRect(X, Y)) return fire(OnAiFloatBtnClick);
        if (IsInWorkButtonRect(X, Y)) return fire(OnWorkBtnClick);
        if (IsInNotiInfoRect(X, Y)) return fire(OnNotifyClick);
        bool left_arrow = false;
        if (IsInNaviButtonRect(X, Y, left_arrow)) {
            const int n = LineCount();
            if (left_arrow) {
                LastListIndex = std::max(0, LastListIndex - 1);
            } else {
                ++LastListIndex;
                // Keeps the last column full. With 10 entries and 4 per column, stepping on from 6
                // gives 7, and as 7 + 4 exceeds 9 the index returns to 6, showing entries 6 to 9.
                if (LastListIndex + ListCountPerCol > n - 1)
                    LastListIndex = n - ListCountPerCol < 0 ? n - 1 : n - ListCountPerCol;
            }
            format_button_list();
            return;
        }
        // Without a handler the click is not taken here and goes on to the sender and link clicks.
        if (const TOnChatButton* b = TopButtons.IsInButtonRect(X, Y); b && OnTopButtonClick) {
            TNYChatLineInfo* L = FCurrentLineInfo != nullptr ? FCurrentLineInfo : FSelectedLineInfo;
            if (L != nullptr) {
                add_seleted_lineinfo(L, -1, -1);
                OnTopButtonClick(this, L, L->DrawLineInfo, b);
            }
            return;
        }
    }
    if (right) {
        if (IsInNotiInfoRect(X, Y) || !OnNYChatRightClick) return;
        const bool edit = run >= 0 && row >= 0 && IsChatDataEdit(CurrentDrawInfo);
        if (CurrentDrawInfo != nullptr && CurrentDrawInfo->DrawNo != row) {
            DrawItemOver = true;
            if (FStyle != nullptr && FStyle->FullRedraw) InvalidateDrawInfoRect(CurrentDrawInfo);
        }
        if (CurrentDrawInfo != nullptr) {
            int r = -1;
            CurrentDrawInfo->edit_part = edit;
            // True when the point hits a run of text or when the text selection spans more than
            // one row, wherever in the view the click fell.
            CurrentDrawInfo->ctrl_part =
                find_run_at(true, FXClicked + Fhorz_pos, r, FYClicked + v) >= 0 ||
                (SelectionExists() && SelStartNo != SelEndNo);
        }
        const QPoint screen = mapToGlobal(QPoint(X, Y));
        OnNYChatRightClick(this, QString(), CurrentDrawInfo, -99, screen.x(), screen.y());
        return;
    }
    const bool ctrl = Shift & Qt::ControlModifier, shift = Shift & Qt::ShiftModifier;
    if (left && !MouseDownLink && !shift && !ctrl && !DraggingLineInfo) {
        if (!DoPersonLink(Button, v, X, Y)) DoLink(Button, v, X, Y);
    }
}

// Qt sends this in place of the second press. A word under the pointer is selected and reported;
// otherwise the current row is reported with an empty text.
void TOnChatView::mouseDoubleClickEvent(QMouseEvent* event) {
    // The press that belongs to a double click is not handled as a press.
    if (event->button() != Qt::LeftButton) return TOnChatScroller::mouseDoubleClickEvent(event);
    Selection = FMouseDown = false;
    // DoPersonLink refuses while this is set, so the release that follows does not open the sender
    // a second time. The next single press clears it.
    FDblclicked = true;
    FScrollTimer.reset();
    if (FInPersonArea) return;
    FXClicked = qRound(event->position().x());
    FYClicked = qRound(event->position().y());
    TNYChatDrawLineInfo* R = nullptr;
    // Holds the run, then the first and last character of the word. A negative first character
    // means there is nothing to mark, though the word is still reported.
    int range[3];
    int style = 0;
    QString word;
    // With SingleClick on, DoLink already reports words through this same handler on a single
    // click, so the double click stays silent.
    if (UseViewList || !FindClickedWord(R, range, style, word)) {
        if (CurrentDrawInfo != nullptr && OnNYChatDblClick && !SingleClick)
            OnNYChatDblClick(this, QString(), CurrentDrawInfo, 0);
        return;
    }
    CurrentDrawInfo = R;
    FCurrentLineInfo = GetChatLineInfo(R->LineNo);
    if (!UseThumnail) FSelectedLineInfo = FCurrentLineInfo;
    if (SelectedCount() <= 1 && AllowSelection && range[1] >= 0) {
        FDblClickSelection = Selection = true;
        SelStartNo = SelEndNo = R->LineNo;
        SelChatStartNo = SelChatEndNo = range[0];
        SelStartOffs = range[1];
        SelEndOffs = range[2];
        refresh_validate(1);
    }
    if (OnNYChatDblClick && !SingleClick) OnNYChatDblClick(this, word, CurrentDrawInfo, style);
}

// ---- link and sender clicks -------------------------------------------------------------------

bool TOnChatView::DoLink(Qt::MouseButton Button, int Atop, int X, int Y) {
    // Finds the first link box under the point, scanning only the rows in view. The result on a
    // hit is SingleClick, so false does not mean that no link was there.
    if (Selection) return false;
    const int v = get_vert_pos();
    FCollapseDrawInfo = nullptr;
    if (OnLink) {
        // An empty range to begin with: if link_scan_range leaves it unchanged, the loop does not
        // run.
        int from = 0, to = -1;
        link_scan_range(Atop, Atop + height(), from, to);
        for (int i = from; i <= to; ++i) {
            const auto* boxes = GetLinkinfo(i);
            if (boxes == nullptr) continue;
            for (const auto& box : *boxes) {
                if (!box.InRect(X, Y, Fhorz_pos, v)) continue;
                if (UseButtonList && box.LineNo >= 0) PushedButton(true, box.LineNo, -1);
                auto* R = GetChatDrawLineInfo(box.LineNo);
                auto* L = GetChatLineInfo(box.LineNo);
                if (UseFileList && (box.kind == rvlkCancel || box.kind == rvlkError))
                    ++CancelFileCount;
                if (box.kind == rvlkBreakDate) {
                    toggle_collapse(R);
                    return SingleClick;
                }
                // An emoticon restarts its GIF and still goes on to OnLink; an animated picture
                // stops at the next test.
                if ((box.kind == rvlkAniGIF || box.kind == rvlkEmoticon) && L != nullptr &&
                    L->graphic_type.compare(QLatin1String("GIF"), Qt::CaseInsensitive) == 0)
                    restart_animation(*L);
                if (box.kind == rvlkAniGIF) return SingleClick;
                if (L != nullptr && R != nullptr && Button == Qt::LeftButton) {
                    // The boxes are handed out as const, but the handler receives the stored box,
                    // so the click position is written into it first.
                    auto& hit = const_cast<TNYChatLinkInfo&>(box);
                    hit.MouseX = X;
                    hit.MouseY = Y;
                    // The handler may change the lines; the box is not used after it.
                    const QString caption = box.Caption, url = box.url;
                    OnLink(this, L, R, &box, caption, url);
                }
                return SingleClick;
            }
        }
    }
    if (SingleClick) {
        TNYChatDrawLineInfo* R = nullptr;
        int range[3];
        int style = 0;
        QString word;
        if (FindClickedWord(R, range, style, word) && OnNYChatDblClick)
            OnNYChatDblClick(this, word, R, style);
    }
    return false;
}

bool TOnChatView::DoPersonLink(Qt::MouseButton Button, int Atop, int X, int Y) {
    // FloadingPerson bars a second entry: a handler that shows a card can let further clicks
    // arrive before it returns.
    if (!OnPersonClick || FloadingPerson || FDblclicked || CurrentDrawInfo == nullptr) return false;
    const int v = get_vert_pos(), cx = X + Fhorz_pos, cy = Y + v;
    // The delete icon is kept in content coordinates, as it is painted.
    if (UsePersonDeleteButton && CurrentDrawInfo->InDeleteIconRect(cx, cy)) {
        if (OnCustomClick)
            OnCustomClick(this, CurrentDrawInfo, GetChatLineInfo(CurrentDrawInfo->LineNo));
        // False even though the icon was hit, so the caller still tries DoLink at this point.
        return false;
    }
    bool result = false;
    const bool left = Button == Qt::LeftButton;
    TFlagScope loading(this, FloadingPerson);
    // The range reaches one row past the visible bottom and is clamped to existing rows. In an
    // empty view the upper end is -1 and the loop does not run.
    const int from = std::max(0, GetDrawLineNo(Atop, 1));
    const int to = std::min(LineCount() - 1, GetDrawLineNo(Atop + height(), 2) + 1);
    for (int i = from; i <= to && !result; ++i) {
        const auto* boxes = GetPersoninfo(i);
        if (boxes == nullptr) continue;
        for (const auto& box : *boxes) {
            const bool picture = box.InRect(X, Y, Fhorz_pos, v);
            const bool name = !UseOnlyPersonList && box.InTextRect(X, Y, Fhorz_pos, v);
            if (!picture && !name) continue;
            auto& hit = const_cast<TNYChatPersonInfo&>(box);
            PushedButton(true, box.LineNo, lk_person);
            if (left) {
                // The picture wins where both rectangles contain the point; text_click is true
                // only for a hit on the name alone.
                hit.text_click = !picture;
                // Set before the handler runs, because the view may be gone afterwards: from there
                // to the return, only local variables are read.
                result = true;
                OnPersonClick(this, &box, cx, cy);
            } else if (UseOnlyPersonList && !left && OnOwnerClick) {
                result = true;
                OnOwnerClick(this, &box, cx, cy);
            }
            break;
        }
    }
    if (result) return true;
    // An emoticon that carries a user: a record valid for the call only.
    for (const auto& caret : CurrentDrawInfo->EmoList) {
        if (caret.userid.isEmpty() || !caret.InRect(cx, cy)) continue;
        TNYChatPersonInfo person;
        person.user_id = caret.userid;
        person.LineNo = CurrentDrawInfo->LineNo;
        OnPersonClick(this, &person, cx, cy);
        return true;
    }
    return false;
}

// ---- keys and scrolls -------------------------------------------------------------------------

void TOnChatView::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    // With text selected, Ctrl serves only copying, selecting all, Home and End; other Ctrl
    // combinations stop here and do not reach the base class.
    if (ctrl && SelectionExists()) {
        if (key == Qt::Key_C || key == Qt::Key_Insert) return CopyText(true, false);
        if (key == Qt::Key_A) return SelectAll();
        if (key != Qt::Key_Home && key != Qt::Key_End) return;
    } else if (ctrl && key == Qt::Key_A) {
        return SelectAll();
    }
    const bool down = key == Qt::Key_PageDown || key == Qt::Key_End || key == Qt::Key_Right ||
                      key == Qt::Key_Down;
    const bool up =
        key == Qt::Key_PageUp || key == Qt::Key_Home || key == Qt::Key_Left || key == Qt::Key_Up;
    if (down || up) {
        CheckReadData(down);
        // Tested after CheckReadData, so if that call leaves a read in progress, the selected
        // lines and the position stay as they are.
        if (UseKeyDown && !ReadingData) {
            clear_seleted_lineinfo();
            GotoDrawLine(key);
        }
    }
    TOnChatScroller::keyPressEvent(event);
}

// AChange tells whether the position really moved. A scroll that could not move asks for more
// lines in its direction: a downward wheel at the bottom arrives as false, false and calls
// CheckReadData(true), just as the Down key does.
void TOnChatView::ChangeVertScrolled(bool AChange, bool AMouseUpWheel) {
    try {
        FMovedLineHint = true;
        if (UseThumnail) {
            DrawHover = DrawItemOver = FLoadedThumnail = false;
            LastLinkMovedDrawLineNo = -1;
        }
        // While the view paints or formatting is held back, a scroll must not request another
        // repaint; the check for more lines below still runs.
        if (!FPainting && !Fskipformatting) {
            if (FDateTimer) FDateTimer->stop();
            if (AChange) {
                if (FVScrollBar) FVScrollBar->SimplySetPosition(Fvert_pos);
                visible_range();
                update();
                if (!UseThumnail && !UseButtonList) DisplayCurrentDate(nullptr, {}, 0);
            }
        }
        if (!AChange) CheckReadData(!AMouseUpWheel);
    } catch (...) {
        // A scroll never fails for a handler that threw.
    }
}
