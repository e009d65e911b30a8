// The news ticker: entries, the timer that moves them, buttons, clicks and painting.
#include "controls/on_vert_scroller.h"

#include <QMouseEvent>
#include <algorithm>
#include <cmath>

#include "forms/form_controls.h"
#include "forms/form_helpers.h"

TOnVertItemRecord TOnVertItemRecord::Create(const QString& ABitmapFile, TColor ABkColor,
                                            const QString& AText, const QString& AData1,
                                            const QString& AData2, const QString& AData3) {
    return TOnVertItemRecord{ABitmapFile, ABkColor, AText, AData1, AData2, AData3};
}

// ---- entries --------------------------------------------------------------------------

TVertScrollerItem::TVertScrollerItem(TOnVertScroller* owner) : owner_(owner) {}

void TVertScrollerItem::Change() {
    if (owner_) owner_->item_changed();
    if (OnChange) OnChange(this);
}

void TVertScrollerItem::SetText(const QString& v) {
    FText = v;
    Change();
}
void TVertScrollerItem::SetBitmapFile(const QString& v) {
    FBitmapFile = v;
    Change();
}
void TVertScrollerItem::SetBackground(TColor v) {
    FBackground = v;
    Change();
}
void TVertScrollerItem::SetFont(const TNY_font& v) {
    FFont = v;
    Change();
}
void TVertScrollerItem::SetMargin(int v) {
    FMargin = v >= 9 ? 8 : v;
    Change();
}
void TVertScrollerItem::SetAlignment(TAlignment v) {
    FAlignment = v;
    Change();
}
void TVertScrollerItem::SetData1(const QString& v) {
    FData1 = v;
    Change();
}
void TVertScrollerItem::SetData2(const QString& v) {
    FData2 = v;
    Change();
}
void TVertScrollerItem::SetData3(const QString& v) {
    FData3 = v;
    Change();
}

void TVertScrollerItem::Assign(const TVertScrollerItem& other) {
    FAlignment = other.FAlignment;
    FBackground = other.FBackground;
    FData1 = other.FData1;
    FData2 = other.FData2;
    FData3 = other.FData3;
    FText = other.FText;
    FMargin = other.FMargin;
    FBitmapFile = other.FBitmapFile;
    FFont = other.FFont;
    Change();
}

TVertScrollerItem* TVertScrollerCollection::Add() {
    items_.push_back(std::make_unique<TVertScrollerItem>(owner_));
    TVertScrollerItem* item = items_.back().get();
    if (owner_) item->font_for_paint() = owner_->Font();
    return item;
}

void TVertScrollerCollection::Delete(int i) {
    if (i >= 0 && i < Count()) items_.erase(items_.begin() + i);
}

void TVertScrollerCollection::Assign(const TVertScrollerCollection& other) {
    items_.clear();
    for (const auto& item : other.items_) {
        auto copy = std::make_unique<TVertScrollerItem>(owner_);
        copy->Assign(*item);
        items_.push_back(std::move(copy));
    }
}

// ---- the ticker -----------------------------------------------------------------------

TOnVertScroller::TOnVertScroller(QWidget* parent) : QWidget(parent), FItems(this) {
    // A window's font and character-set walks reach the ticker's font and every entry's.
    static const bool registered = [] {
        TNY_control_appliers a;
        auto each_font = [](QWidget* w, const std::function<void(TNY_font&)>& change) {
            auto* ticker = static_cast<TOnVertScroller*>(w);
            TNY_font f = ticker->Font();
            change(f);
            ticker->SetFont(f);
            for (int i = 0; i < ticker->Items().Count(); ++i) {
                TVertScrollerItem* item = ticker->Items().Items(i);
                TNY_font g = item->Font();
                change(g);
                item->SetFont(g);
            }
        };
        a.font = [each_font](QWidget* w, const QString& name, int size) {
            each_font(w, [&](TNY_font& f) {
                f.Name = name;
                f.Size = size;
            });
        };
        a.charset = [each_font](QWidget* w, int charset, bool) {
            each_font(w, [&](TNY_font& f) { f.Charset = charset; });
        };
        register_control_appliers("TOnVertScroller", a);
        return true;
    }();
    (void)registered;
    resize(70, 18);
    FTimer.setInterval(10);
    connect(&FTimer, &QTimer::timeout, this, [this] { TimerTick(); });
    setMouseTracking(true);
}

TOnVertScroller::~TOnVertScroller() = default;

void TOnVertScroller::item_changed() {
    if (!Active()) update();
}

void TOnVertScroller::SetItems(const TVertScrollerCollection& v) {
    FShown = FPausedItem = nullptr;
    FShownIndex = -1;
    FItems.Assign(v);
    update();
}

int TOnVertScroller::Speed() const {
    return int(std::lrint(10000.0 / std::max(FTimer.interval(), 1)));
}

void TOnVertScroller::SetSpeed(int v) {
    v = std::clamp(v, 2, 500);
    FTimer.setInterval(int(std::lrint(10000.0 / v)));
}

void TOnVertScroller::SetGradientType(TOnGradientType v) {
    FGradientType = v;
    update();
}

void TOnVertScroller::SetFont(const TNY_font& v) {
    FFont = v;
    update();
}

void TOnVertScroller::set_font_size(int Avalue) {
    FFont.Size = Avalue;
    update();
}

void TOnVertScroller::SetActive(bool v) {
    FStop = !v;
    if (v)
        FTimer.start();
    else
        FTimer.stop();
    FPosition = 0;
    FPausing = false;
    FWaitCount = 0;
    FNextIndex = 0;
    if (v && FItems.Count() > 0) {
        FShown = FItems.Items(0);
        FShownIndex = 0;
        FNextIndex = 1;
    }
    update();
}

void TOnVertScroller::SetItemIndex(int v) {
    FHold = true;
    const int count = FItems.Count();
    if (v < 0) v = count > 0 ? count - 1 : 0;
    if (v >= count) v = 0;
    FShownIndex = count > 0 ? v : -1;
    FShown = count > 0 ? FItems.Items(v) : nullptr;
    FPosition = 0;
    FPausing = false;
    FWaitCount = 0;
    update();
    FNextIndex = count > 0 ? (v + 1) % count : 0;
    FHold = false;
}

void TOnVertScroller::AddItem(const TOnVertItemRecord& AdataRecord) {
    if (FindItem(AdataRecord.Text)) return;
    FHold = true;
    TVertScrollerItem* item = FItems.Add();
    item->SetBitmapFile(AdataRecord.BitmapFile);
    item->SetBackground(AdataRecord.BkColor);
    item->SetText(AdataRecord.Text);
    item->SetData1(AdataRecord.Data1);
    item->SetData2(AdataRecord.Data2);
    item->SetData3(AdataRecord.Data3);
    FHold = false;
}

TVertScrollerItem* TOnVertScroller::FindItem(const QString& Atext) {
    FHold = true;
    TVertScrollerItem* found = nullptr;
    for (int i = FItems.Count() - 1; i >= 0 && !found; --i)
        if (FItems.Items(i)->Text() == Atext) found = FItems.Items(i);
    FHold = false;
    return found;
}

void TOnVertScroller::delete_data(int Agubun, const QString& Akey) {
    const bool was_active = Active();
    if (was_active) SetActive(false);
    for (int i = FItems.Count() - 1; i >= 0; --i) {
        const TVertScrollerItem* item = FItems.Items(i);
        const QString& v = Agubun == 1   ? item->Data1()
                           : Agubun == 2 ? item->Data2()
                                         : item->Data3();
        if ((Agubun >= 1 && Agubun <= 3) && v == Akey) {
            if (FShown == item) FShown = nullptr;
            if (FPausedItem == item) FPausedItem = nullptr;
            FItems.Delete(i);
        }
    }
    if (FShownIndex >= FItems.Count()) FShownIndex = -1;
    if (!FShown) FShownIndex = -1;
    if (was_active) SetActive(true);
    update();
}

void TOnVertScroller::TimerTick() {
    if (FStop || FHold) return;
    const int count = FItems.Count();
    if (count == 0) {
        SetActive(false);
        return;
    }
    if (FPosition < 0) {
        if (FNextIndex >= count) FNextIndex = 0;
        FShown = FItems.Items(FNextIndex);
        FShownIndex = FNextIndex;
        FNextIndex = FNextIndex + 1 >= count ? 0 : FNextIndex + 1;
        FPosition = height();
        if (count == 1) FPausedItem = nullptr;
    } else {
        if (FPosition > StopHeight) FPausing = false;
        if (FPosition <= StopHeight && !FPausing && FShown != FPausedItem) {
            FPausedItem = FShown;
            FWaitCount = WaitTime;
            FPausing = true;
        }
        if (FWaitCount > 0) {
            --FWaitCount;
            return;
        }
        FPosition -= Step;
    }
    update();
}

// ---- mouse ----------------------------------------------------------------------------

void TOnVertScroller::mousePressEvent(QMouseEvent* event) {
    QWidget::mousePressEvent(event);
    const QPoint p = event->position().toPoint();
    if (pt_in_rect_inclusive(p.x(), p.y(), uprect)) FUpPressed = true;
    if (pt_in_rect_inclusive(p.x(), p.y(), downrect)) FDownPressed = true;
    update();
}

void TOnVertScroller::mouseMoveEvent(QMouseEvent* event) {
    QWidget::mouseMoveEvent(event);
    const QPoint p = event->position().toPoint();
    FUpHover = pt_in_rect_inclusive(p.x(), p.y(), uprect);
    FDownHover = pt_in_rect_inclusive(p.x(), p.y(), downrect);
    if (FUpHover || FDownHover)
        setCursor(Qt::PointingHandCursor);
    else if (FItems.Count() == 0)
        unsetCursor();
    update();
}

void TOnVertScroller::mouseReleaseEvent(QMouseEvent* event) {
    QWidget::mouseReleaseEvent(event);
    const bool pressed = FUpPressed || FDownPressed;
    if (FItems.Count() > 0) {
        if (FUpPressed) SetItemIndex(FShownIndex - 1);
        if (FDownPressed) SetItemIndex(FShownIndex + 1);
    }
    if (!pressed && event->button() == Qt::LeftButton && isEnabled() && FShown && OnDataClick)
        OnDataClick(this, FShown);
    FUpPressed = FDownPressed = false;
    if (!rect().contains(event->position().toPoint())) clear_marks();
    update();
}

void TOnVertScroller::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    if (!isEnabled()) return;
    clear_marks();
}

void TOnVertScroller::clear_marks() {
    FUpPressed = FDownPressed = FUpHover = FDownHover = false;
    update();
}
