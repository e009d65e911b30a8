// Going to lines by key, the keyboard move of the selected line, the test whether a line lies
// wholly in view, and the floating date (painted over the rows or in the date hint window)
// with its timer.
#include <QApplication>
#include <QFileInfo>
#include <QKeyEvent>
#include <algorithm>

#include "chatview/on_chat_hint.h"
#include "chatview/on_chat_view_pass.h"
#include "controls/on_scroll_bar.h"
#include "core/token_strings.h"

void TOnChatView::init_interaction() {
    setMouseTracking(true);
    FDateTimer = std::make_unique<QTimer>();
    FDateTimer->setSingleShot(true);
    FDateTimer->setInterval(DisapearDateInterval);
    QObject::connect(FDateTimer.get(), &QTimer::timeout, [this] { DateTimer(); });
}

const QTimer& TOnChatView::date_timer() const {
    return *FDateTimer;
}

QString TOnChatView::date_hint_text() const {
    return FDateHintWindow ? FDateHintWindow->text() : QString();
}

TNYChatLineInfo* TOnChatView::find_linekey(const QString& Alinekey, bool AGotoPosition,
                                           bool Aterm) {
    if (is_blank(Alinekey)) return nullptr;
    renumber();  // the caller reads the line's number and position
    auto* e = first_entry_of_key(Alinekey, false);
    auto* L = e != nullptr ? e->line.get() : nullptr;
    if (L != nullptr && AGotoPosition) GotoLine(L, false, Aterm);
    return L;
}

void TOnChatView::GotoLine(TNYChatLineInfo* Alineinfo, bool ASelect, bool Aterm) {
    if (Alineinfo == nullptr || Alineinfo->DrawLineInfo == nullptr) return;
    renumber();
    auto* R = Alineinfo->DrawLineInfo;
    if (ASelect) {
        CurrentDrawInfo = R;
        FCurrentLineInfo = FSelectedLineInfo = Alineinfo;
    }
    try {
        // The line comes 220 pixels below the top; a view lower than that (a small window with
        // its find row open) puts it as far down as it still shows whole.
        const int below = std::clamp(height() - R->CtrlHeight - 8, 0, 220);
        ScrollTo(Aterm ? R->baseline : R->baseline - below);
        DisplayCurrentDate(R, {}, 0);
    } catch (...) {
        // A jump that cannot be shown leaves the view where it was.
    }
}

bool TOnChatView::CheckGotoLine(const TNYChatLineInfo* Alineinfo) const {
    if (Alineinfo == nullptr || Alineinfo->DrawLineInfo == nullptr) return false;
    const auto* R = Alineinfo->DrawLineInfo;
    const int v = get_vert_pos();
    return R->CtrlTop > v && R->CtrlTop + R->CtrlHeight < v + height();
}

void TOnChatView::GotoDrawLine(int Key) {
    if (CollectView || LineCount() == 0) return;
    renumber();
    if (FSelectedLineInfo == nullptr) {
        SetSelectedLineInfo(GetChatLineInfo(0));
        if (FSelectedLineInfo->DrawLineInfo == nullptr) return;
    }
    const bool arrow =
        Key == Qt::Key_Left || Key == Qt::Key_Up || Key == Qt::Key_Right || Key == Qt::Key_Down;
    const int step = arrow ? 1 : 5;
    const int last = LineCount() - 1;
    int edge = 0;
    if (Key == Qt::Key_Home) {
        SetSelectedLineInfo(GetChatLineInfo(0));
    } else if (Key == Qt::Key_End) {
        SetSelectedLineInfo(GetChatLineInfo(last));
    } else if (Key == Qt::Key_PageUp || Key == Qt::Key_Left || Key == Qt::Key_Up) {
        SetSelectedLineInfo(GetChatLineInfo(std::max(0, FSelectedLineInfo->LineNo - step)));
        if (auto* R = FSelectedLineInfo->DrawLineInfo) edge = R->CtrlTop;
    } else {
        SetSelectedLineInfo(GetChatLineInfo(std::min(last, FSelectedLineInfo->LineNo + step)));
        if (auto* R = FSelectedLineInfo->DrawLineInfo) edge = R->CtrlTop + R->CtrlHeight;
    }
    if (FSelectedLineInfo == nullptr) return;
    auto* R = FSelectedLineInfo->DrawLineInfo;
    if (R == nullptr) return;
    DrawItemOver = true;
    const int v = get_vert_pos();
    // Visible when the row's edge lies inside the client rectangle.
    const bool in_band = R->DrawNo >= FPaintStartLine && R->DrawNo <= FPaintEndLine;
    const bool visible = in_band && edge - v >= 0 && edge - v <= height() && edge != 0;
    if (visible)
        refresh_validate(1);
    else
        ScrollTo(R->CtrlTop);
    OldMouseMoveNo = R->DrawNo;
    DisplayCurrentDate(R, {}, 0);
}

void TOnChatView::DisplayCurrentDate(TNYChatDrawLineInfo* Adrawinfo, const QString& ACaption,
                                     int Ainterval) {
    if (FDestorying || !isEnabled() || UseThumnail) return;
    FDateTimer->stop();
    refresh_validate(1);
    FComeOutMessage = ACaption;
    if (!UseVisibleCurrentDate) return;
    bool show = false;
    TNYChatDrawLineInfo* R = Adrawinfo;
    // Without a row, the row beside the attached bar's thumb, else the first one painted.
    const TOnScrollBar* bar = FVScrollBar.data();
    const TRect thumb = bar != nullptr ? bar->ThumbRect() : TRect{};
    if (R == nullptr && FComeOutMessage.isEmpty()) {
        const int i = bar != nullptr
                          ? GetDrawLineNo(thumb.Top + thumb.Height() / 2 + get_vert_pos(), 1)
                          : FPaintStartLine + insert_index;
        if (i >= 0) R = GetChatDrawLineInfo(i);
    }
    if (R != nullptr) {
        if (R->StyleNo == lk_info) {
            if (FDateHintWindow) FDateHintWindow->hide();
            return;
        }
        show = true;
        FCurrentTopDrawinfo = R;
        const bool foreground = QApplication::activeWindow() == window();
        if (UseHintCurrentDate && foreground && (hasFocus() || FMovedLineHint)) {
            FMovedLineHint = false;
            const QPoint P = mapToGlobal(QPoint(width() + 2, 0));
            const int v = get_vert_pos();
            const int b = R->Top + R->Height - v;
            if (b <= 0) return;
            int c = R->CtrlTop - v;
            if (c < 0 && b > 10) c = 5;
            if (c >= height()) c -= b;
            QString text = R->write_date;
            if (UseHintSequence)
                text += QStringLiteral(" /emo_seq.png/") + QString::number(R->DrawNo + 1);
            const int w = metrics_->text_width(FCurFont, text);
            TRect rect{P.x(), P.y() + c, P.x() + w + 20, P.y() + c + 10};
            if (bar != nullptr && R->DrawNo != OldMouseMoveNo)
                rect = TRect{P.x(), P.y() + thumb.Top, P.x() + w + 20, P.y() + thumb.Bottom};
            if (!FDateHintWindow) FDateHintWindow = std::make_unique<TOnChatHint>(this);
            TOnChatHint::Look look = chat_hint_look(FStyle, 1);
            FDateHintWindow->show(text, rect, 1, 1000, look);
        }
    } else {
        FCurrentTopDrawinfo = nullptr;
        show = !FComeOutMessage.isEmpty();
    }
    if (show) {
        FVisibleCurrentDate = true;
        FDateTimer->setInterval(Ainterval > 0 ? Ainterval : DisapearDateInterval);
        if (!FDestorying) FDateTimer->start();
    }
}

void TOnChatView::DateTimer() {
    FDateTimer->stop();
    FVisibleCurrentDate = false;
    FComeOutMessage.clear();
    refresh_validate(0);
}

// ---- the attached vertical bar ---------------------------------------------------------------

void TOnChatView::SetVScrollBar(TOnScrollBar* Abar) {
    if (FVScrollBar != nullptr) {
        FVScrollBar->OnChange = nullptr;
        FVScrollBar->OnUpButtonClick = FVScrollBar->OnDownButtonClick = nullptr;
        FVScrollBar->OnChangeVisible = nullptr;
    }
    FVScrollBar = Abar;
    if (Abar != nullptr) {
        Abar->OnChange = [this](TOnScrollBar* b) { SetVertPos(b->Position()); };
        // The arrows step one line, but not past either end.
        Abar->OnUpButtonClick = [this](TOnScrollBar* b) {
            if (b->Position() < b->Max() - b->PageSize() + 1) WMVScroll(SB_LINEDOWN);
        };
        Abar->OnDownButtonClick = [this](TOnScrollBar* b) {
            if (b->Position() > 0) WMVScroll(SB_LINEUP);
        };
        Abar->OnChangeVisible = [this](TOnScrollBar* b, bool hide) {
            if (UseThumnail || UseButtonList) return;
            if (FVScrollBarHidden == hide) {
                update();
                return;
            }
            VScrollBarWidth = hide ? 0 : b->width();
            FVScrollBarHidden = hide;
        };
    }
    update_scroll_bars();
}

TOnScrollBar* TOnChatView::VScrollBar() const {
    return FVScrollBar.data();
}

void TOnChatView::update_scroll_bars() {
    const int max = VScrollRange() - 1, page = VScrollPage();
    const bool needed = max > 0 && max >= page;
    SetVScrollVisible(needed);
    TOnScrollBar* bar = FVScrollBar.data();
    if (bar == nullptr) return;
    if (!needed) {
        bar->hide();
        bar->SetRange(0, 0, 0, 0);
        return;
    }
    bar->resize(bar->width() > 0 ? bar->width() : bar->DefaultWidth, height());
    if (bar->parentWidget() == this) bar->move(width() - bar->width(), 0);
    bar->SetRange(0, max, page, Fvert_pos);
    bar->show();
    bar->HideScroll();
    hide_hint();
}

// ---- the loading animation ---------------------------------------------------------------------

void TOnChatView::LoadAniImagefile(const QString& Afilename, int Acount) {
    AniImageFiles.clear();
    for (int n = 1; n <= Acount; ++n) {
        const QString file = Afilename + QStringLiteral("%1.png").arg(n, 2, 10, QChar(u'0'));
        if (QFileInfo::exists(file)) AniImageFiles << file;
    }
    if (!AniImageFiles.isEmpty()) AniFrameIndex = 0;
}

void TOnChatView::ShowAni() {
    if (FormClose || FDestorying || AniShow || AniImageFiles.isEmpty()) return;
    AniShow = true;
    if (!FAniTimer) {
        FAniTimer = std::make_unique<QTimer>();
        FAniTimer->setSingleShot(true);
        FAniTimer->setInterval(50);
        QObject::connect(FAniTimer.get(), &QTimer::timeout, [this] { AniTimer(); });
    }
    FAniTimer->start();
}

void TOnChatView::AniTimer() {
    FAniTimer->stop();
    if (!AniShow || AniImageFiles.isEmpty()) return;
    if (AniFrameIndex >= AniImageFiles.size()) AniFrameIndex = 0;
    update();
    AniFrameIndex = (AniFrameIndex + 1) % static_cast<int>(AniImageFiles.size());
    FAniTimer->start();
}

void TOnChatView::StopAni() {
    if (FormClose || FDestorying) return;
    AniShow = false;
    if (FAniTimer) FAniTimer->stop();
    update();
}
