// TOnListview: the owner-drawn list view. A report view is a QTreeView with a header the
// control paints itself (gradient, bottom line, separators, column and sort images, and a mark
// when more columns lie to the right); the icon and list views are a QListView. Rows and
// columns live in the control's own model (caption, image, sub-items, data object; column
// caption, width, minimum, alignment, image, tag) that windows fill and read.
//
// Additions: sorting by a header click with the direction toggled per click (the shared
// comparison of forms/list_view_compare.h, or OnSortClick), a border in BorderColor, a
// transparent look whose rows multiply over the parent's background, external TOnScrollBar
// bars in place of the native ones, an add-picture button in a corner, a timed information
// caption, an event at the end of a column resize, and a column-width file.
//
// Threads: main thread only.
#pragma once

#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

#include "config/color_math.h"
#include "controls/on_scroll_bar.h"
#include "controls/view_button_position.h"
#include "core/rect.h"
#include "forms/component_log.h"
#include "forms/list_view_compare.h"
#include "forms/text_alignment.h"
#include "graphics/canvas.h"

class QAbstractItemView;
class QPainter;
class QStyleOptionViewItem;
class TOnListModel;
class TOnListHeader;
struct TNY_image_list;

enum TViewStyle { vsIcon, vsSmallIcon, vsList, vsReport };

struct TOnListColumn {
    QString Caption;
    int Width = 50;
    int MinWidth = 0;
    TAlignment Alignment = taLeftJustify;
    int ImageIndex = -1;
    // The sort direction of the column once sorted (1 ascending, 0 descending).
    int Tag = 0;
};

struct TOnListViewItem : TOnListItem {
    void* Data = nullptr;
    bool Selected = false;
};

class TOnListview : public QWidget {
    Q_OBJECT

public:
    using TNotifyEvent = std::function<void(TOnListview*)>;
    using TNY_add_button_event =
        std::function<void(TOnListview*, int left, int top, int width, int height)>;
    using TOnColumnResizeEvent = std::function<void(TOnListview*, int column, int width)>;
    // Paints one cell; leave default_draw true to let the view paint it.
    using TOnCustomDrawCell = std::function<void(TOnListview*, TOnListViewItem*, int column,
                                                 QPainter*, const QRect&, bool& default_draw)>;

    explicit TOnListview(QWidget* parent = nullptr);
    ~TOnListview() override;

    // ---- columns and rows
    TOnListColumn& AddColumn(const QString& caption, int width);
    [[nodiscard]] int ColumnCount() const { return int(FColumns.size()); }
    [[nodiscard]] TOnListColumn& Column(int i) { return FColumns[size_t(i)]; }
    // The column's width as the view shows it now.
    [[nodiscard]] int ColumnWidth(int i) const;
    void SetColumnWidth(int i, int width);
    TOnListViewItem* AddItem(const QString& caption, const QStringList& sub_items = {},
                             int image_index = -1);
    [[nodiscard]] int ItemCount() const { return int(FItems.size()); }
    [[nodiscard]] TOnListViewItem* Item(int i) const;
    void ClearItems();
    // The row shown at the index (after sorting), and the selected one (-1 none).
    [[nodiscard]] int ItemIndex() const;
    void SetItemIndex(int i);
    [[nodiscard]] TOnListViewItem* Selected() const { return Item(ItemIndex()); }
    // The row's rectangle in the list's coordinates (empty for no such row or none in view).
    [[nodiscard]] QRect ItemRect(int i) const;
    // The items changed in place: the view repaints them.
    void ItemsChanged();

    // ---- look
    [[nodiscard]] TViewStyle ViewStyle() const { return FViewStyle; }
    void SetViewStyle(TViewStyle v);
    [[nodiscard]] bool BorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(bool single);
    [[nodiscard]] TColor BorderColor() const { return FBorderColor; }
    void SetBorderColor(TColor v);
    [[nodiscard]] TColor Color() const { return FColor; }
    void SetColor(TColor v);
    TColor HeaderBeginColor = clBtnFace, HeaderEndColor = clBtnFace, HeaderBorderColor = clBlack;
    void SetHeaderColors(TColor begin, TColor end, TColor border);
    TNY_image_list* ColumnSortImages = nullptr;
    TNY_image_list* HeaderImages = nullptr;
    TNY_image_list* SmallImages = nullptr;
    bool ColumnSort = false;
    [[nodiscard]] int ColumnSortIndex() const { return FColumnSortIndex; }
    [[nodiscard]] TScrollStyle ScrollBars() const { return FScrollBars; }
    void SetScrollBars(TScrollStyle v);
    [[nodiscard]] bool Transparent() const { return FTransparent; }
    void SetTransparent(bool v);
    [[nodiscard]] bool TopBottom_line() const { return FTopBottom_line; }
    void SetTopBottom_line(bool v);
    bool NoHeaderDraw = false;
    bool use_header_style = false;
    bool fix_columns = false;
    TNY_font Font;
    [[nodiscard]] const QString& AddButtonFile() const { return FAddButtonFile; }
    void SetAddButtonFile(const QString& v);
    [[nodiscard]] TRect AddButtonRect() const { return FAddButtonRect; }
    [[nodiscard]] TOnViewBtnPosition ButtonPosition() const { return FButtonPosition; }
    void SetButtonPosition(TOnViewBtnPosition v);
    [[nodiscard]] bool VisibleInfoCaption() const { return FVisibleInfoCaption; }
    [[nodiscard]] const QString& InfoCaption() const { return FInfoCaption; }
    // The rectangle of the information caption box at the last paint (empty when hidden).
    [[nodiscard]] TRect InfoCaptionRect() const { return FInfoRect; }

    // ---- external bars
    [[nodiscard]] TOnScrollBar* VScrollBar() const { return FVScrollBar; }
    void SetVScrollBar(TOnScrollBar* bar);
    [[nodiscard]] TOnScrollBar* HScrollBar() const { return FHScrollBar; }
    void SetHScrollBar(TOnScrollBar* bar);
    void UpDateScrollBars();

    // ---- sorting
    void DoSort(int column, int direction);
    void DoSortIndex(int index, int direction);
    // Sorts by the column; a negative direction toggles.
    void SortColumn(int column, int direction);

    // ---- column-width file
    QString Filename;
    bool loadcolumns = false;
    void SaveToFileColumns();
    void LoadFromToFileColumns();

    void DisplayInfo(const QString& caption, int interval_ms);
    void HeaderPaint();
    void NCpaint() { update(); }

    // ---- events
    TNY_component_log OnLog;
    TNotifyEvent OnHeaderUp, OnSortClick;
    TNY_add_button_event OnAddButtonClick;
    TOnColumnResizeEvent OnEndColumnResizeEvent;
    TOnCustomDrawCell OnCustomDrawCell;
    TNotifyEvent OnSelectItem;

    // The inner views, for tests and windows that tune them.
    [[nodiscard]] QAbstractItemView* View() const { return FView; }
    [[nodiscard]] TOnListHeader* Header() const { return FHeader; }

protected:
    virtual void DoEndColumnResize(int column, int width);
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void showEvent(QShowEvent*) override;
    void hideEvent(QHideEvent*) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    friend class TOnListModel;
    friend class TOnListHeader;
    friend class TOnListDelegate;
    class Overlay;
    void build_view();
    void place_children();
    void apply_native_bars();
    void vbar_changed();
    void hbar_changed();
    void log(const QString& text);
    [[nodiscard]] int border() const;
    [[nodiscard]] int row_height() const;
    [[nodiscard]] int total_column_width() const;
    void paint_overlay(QPainter& p);
    [[nodiscard]] bool in_add_button(const QPoint& at) const;
    void header_resized(int column);
    void header_released();
    void header_double_clicked(int column);
    void update_info_rect();
    // The picture surfaces of the header and the rows at the last paint.
    void paint_header(TOnListHeader* header, QPainter& painter);
    bool custom_draw(QPainter* p, const QStyleOptionViewItem& option, int row, int column);

    std::vector<TOnListColumn> FColumns;
    std::vector<std::unique_ptr<TOnListViewItem>> FItems;
    std::unique_ptr<TOnListModel> FModel;
    QAbstractItemView* FView = nullptr;
    TOnListHeader* FHeader = nullptr;
    Overlay* FOverlay = nullptr;
    TViewStyle FViewStyle = vsReport;
    bool FBorderStyle = true;
    TColor FBorderColor = 0x6B2408;
    TColor FColor = clWindow;
    int FColumnSortIndex = -1;
    TScrollStyle FScrollBars = ssNone;
    bool FTransparent = false;
    bool FTopBottom_line = false;
    bool FHeader_track = false;
    int FResizedColumn = -1;
    QPointer<TOnScrollBar> FVScrollBar, FHScrollBar;
    bool FfromScrollbar = false, FInCheckScrollBars = false;
    int FOldVScrollBarPos = 0, FOldHScrollBarPos = 0;
    QString FAddButtonFile;
    TRect FAddButtonRect, FInfoRect;
    TOnViewBtnPosition FButtonPosition = vbpRight;
    std::unique_ptr<QTimer> FInfoTimer;
    bool FVisibleInfoCaption = false;
    QString FInfoCaption;
};
