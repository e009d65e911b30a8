// TOnVertScroller: the one-line news ticker. Its entries come in one after another, each
// sliding up from the bottom edge, pausing at StopHeight for WaitTime ticks and leaving at the
// top; up and down buttons (four-frame PNG strips) step to the previous or next entry, and a
// click on the shown entry is reported through OnDataClick. An entry's text carries its own
// angle-bracket tags (HOT, NEW, BOLD, ITALIC, UNDERLINE, STRIKEOUT and their closing forms,
// COLOR=, FONT_SIZE=, FONT_NAME= and theirs); the runs between them go through the markup
// painter. The texts come from the server's news: colours go through the colour-name reader
// (invalid ones are ignored), sizes are kept to 6..72 and face names to a bounded length.
//
// Threads: main thread only.
#pragma once

#include <QImage>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

#include "controls/control_enums.h"
#include "graphics/canvas.h"
#include "graphics/draw_helpers.h"

class TOnVertScroller;
struct TNY_image_list;

// The record handed to AddItem.
struct TOnVertItemRecord {
    QString BitmapFile;
    TColor BkColor = clWindow;
    QString Text, Data1, Data2, Data3;
    [[nodiscard]] static TOnVertItemRecord Create(const QString& ABitmapFile, TColor ABkColor,
                                                  const QString& AText, const QString& AData1,
                                                  const QString& AData2, const QString& AData3);
};

class TVertScrollerItem {
public:
    explicit TVertScrollerItem(TOnVertScroller* owner);

    [[nodiscard]] const QString& Text() const { return FText; }
    void SetText(const QString& v);
    [[nodiscard]] const QString& BitmapFile() const { return FBitmapFile; }
    void SetBitmapFile(const QString& v);
    [[nodiscard]] TColor Background() const { return FBackground; }
    void SetBackground(TColor v);
    [[nodiscard]] const TNY_font& Font() const { return FFont; }
    void SetFont(const TNY_font& v);
    // Tags change the entry's own font while it is painted; the changes stay.
    TNY_font& font_for_paint() { return FFont; }
    [[nodiscard]] int Margin() const { return FMargin; }
    // 9 or more becomes 8.
    void SetMargin(int v);
    [[nodiscard]] TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment v);
    [[nodiscard]] const QString& Data1() const { return FData1; }
    void SetData1(const QString& v);
    [[nodiscard]] const QString& Data2() const { return FData2; }
    void SetData2(const QString& v);
    [[nodiscard]] const QString& Data3() const { return FData3; }
    void SetData3(const QString& v);
    void Assign(const TVertScrollerItem& other);
    std::function<void(TVertScrollerItem*)> OnChange;

private:
    void Change();

    TOnVertScroller* owner_;
    QString FText, FBitmapFile;
    TColor FBackground = clWindow;
    TNY_font FFont{QStringLiteral("Gulim"), 10};
    int FMargin = 8;
    TAlignment FAlignment = taLeftJustify;
    QString FData1, FData2, FData3;
};

class TVertScrollerCollection {
public:
    explicit TVertScrollerCollection(TOnVertScroller* owner) : owner_(owner) {}
    // A new entry with the ticker's font.
    TVertScrollerItem* Add();
    [[nodiscard]] int Count() const { return int(items_.size()); }
    [[nodiscard]] TVertScrollerItem* Items(int i) const { return items_[size_t(i)].get(); }
    void Delete(int i);
    void Clear() { items_.clear(); }
    void Assign(const TVertScrollerCollection& other);
    [[nodiscard]] TOnVertScroller* Owner() const { return owner_; }

private:
    TOnVertScroller* owner_;
    std::vector<std::unique_ptr<TVertScrollerItem>> items_;
};

class TOnVertScroller : public QWidget {
    Q_OBJECT

public:
    explicit TOnVertScroller(QWidget* parent = nullptr);
    ~TOnVertScroller() override;

    [[nodiscard]] TVertScrollerCollection& Items() { return FItems; }
    void SetItems(const TVertScrollerCollection& v);
    [[nodiscard]] bool Active() const { return FTimer.isActive(); }
    void SetActive(bool v);
    // 10000 / the timer interval; written values are kept to 2..500.
    [[nodiscard]] int Speed() const;
    void SetSpeed(int v);
    [[nodiscard]] int interval() const { return FTimer.interval(); }
    int Step = 5;
    int StopHeight = 0;
    int WaitTime = 0;
    [[nodiscard]] int ItemIndex() const { return FShownIndex; }
    void SetItemIndex(int v);
    QString upbmp, downbmp;
    bool BtnHorz = false;
    bool Border = false, BorderTop = false, BorderBottom = false;
    TColor BorderColor = clBtnShadow;
    const TNY_image_list* ImageList = nullptr;
    int ImageIndex_hot = -1, ImageIndex_new = -1;
    bool NoData = true;
    [[nodiscard]] TOnGradientType GradientType() const { return FGradientType; }
    void SetGradientType(TOnGradientType v);
    TColor Color = clWindow;
    [[nodiscard]] const TNY_font& Font() const { return FFont; }
    void SetFont(const TNY_font& v);
    void set_font_size(int Avalue);
    std::function<void(TOnVertScroller*, TVertScrollerItem*)> OnDataClick;
    TRect uprect, downrect;

    void AddItem(const TOnVertItemRecord& AdataRecord);
    [[nodiscard]] TVertScrollerItem* FindItem(const QString& Atext);
    // Removes the entries whose Data1 (1), Data2 (2) or Data3 (3) equals the key; an active
    // ticker starts over with the first entry.
    void delete_data(int Agubun, const QString& Akey);
    [[nodiscard]] TRect GetWorkRect() const { return TRect{0, 0, width(), height()}; }
    // One step of the timer (the timer calls it; tests step it by hand).
    void TimerTick();
    [[nodiscard]] TVertScrollerItem* shown_item() const { return FShown; }
    [[nodiscard]] int position() const { return FPosition; }
    [[nodiscard]] bool pausing() const { return FWaitCount > 0; }
    // Paints an entry into a bitmap of the size (the ticker paints the shown one this way).
    void PaintItem(TVertScrollerItem* item, QImage& bitmap);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    friend class TVertScrollerItem;
    void item_changed();
    void clear_marks();

    TVertScrollerCollection FItems;
    QTimer FTimer;
    bool FHold = false;  // timer work held off while entries are added or searched
    bool FStop = true;
    int FNextIndex = 0;
    int FShownIndex = -1;
    TVertScrollerItem* FShown = nullptr;
    TVertScrollerItem* FPausedItem = nullptr;
    int FPosition = 0;
    int FWaitCount = 0;
    bool FPausing = false;
    bool FUpPressed = false, FDownPressed = false, FUpHover = false, FDownHover = false;
    TOnGradientType FGradientType = gtNone;
    TNY_font FFont{QStringLiteral("Gulim"), 10};
};
