// The list view: model, inner views, rows and columns, sorting, the external bars and the
// column-width file. Painting of the header, the border and the overlay is in
// on_list_view_paint.cpp.
#include "controls/on_list_view.h"

#include <QFile>
#include <QGuiApplication>
#include <QListView>
#include <QMouseEvent>
#include <QSaveFile>
#include <QScreen>
#include <QScrollBar>
#include <QTextStream>
#include <QTreeView>
#include <algorithm>

#include "controls/on_list_view_parts.h"
#include "controls/on_scroll_bar.h"
#include "graphics/draw_text.h"
#include "graphics/markup_pictures.h"
#include "graphics/picture_cache.h"

// ---- model -----------------------------------------------------------------------------------

int TOnListModel::rowCount(const QModelIndex& parent) const {
    // Only the invisible root has rows. Returning 0 under a real row keeps the model flat, so a
    // tree view finds no children.
    return parent.isValid() ? 0 : owner_->ItemCount();
}

int TOnListModel::columnCount(const QModelIndex& parent) const {
    // One column is reported even before any is defined, so a row still has a cell for its
    // caption.
    return parent.isValid() ? 0 : std::max(1, owner_->ColumnCount());
}

QVariant TOnListModel::data(const QModelIndex& index, int role) const {
    const TOnListViewItem* item = owner_->Item(index.row());
    if (!item) return {};
    const int c = index.column();
    // Column 0 is the item itself, and column c reads sub_items[c - 1]. A row with one sub item
    // therefore has nothing for column 2, and sub stays null.
    const TOnListSubItem* sub =
        c > 0 && c - 1 < int(item->sub_items.size()) ? &item->sub_items[size_t(c - 1)] : nullptr;
    if (role == Qt::DisplayRole) {
        const QString text = c == 0 ? item->caption : sub ? sub->text : QString();
        // A BEL-separated field list shows its first field.
        return text.section(QChar(7), 0, 0);
    }
    if (role == Qt::DecorationRole && owner_->SmallImages) {
        // A missing sub item counts as image -1, which the range test below rejects along with
        // indexes past the end of the image list.
        const int image = c == 0 ? item->image_index : sub ? sub->image_index : -1;
        const auto& images = owner_->SmallImages->Images;
        if (image >= 0 && image < int(images.size())) return images[size_t(image)];
    }
    // The column test matters when no columns are defined: the model still reports column 0, but
    // there is no column record to ask for an alignment.
    if (role == Qt::TextAlignmentRole && c < owner_->ColumnCount()) {
        switch (owner_->Column(c).Alignment) {
            case taRightJustify:
                return int(Qt::AlignRight | Qt::AlignVCenter);
            case taCenter:
                return int(Qt::AlignCenter);
            default:
                return int(Qt::AlignLeft | Qt::AlignVCenter);
        }
    }
    return {};
}

QVariant TOnListModel::headerData(int section, Qt::Orientation o, int role) const {
    if (o == Qt::Horizontal && role == Qt::DisplayRole && section < owner_->ColumnCount())
        return owner_->Column(section).Caption;
    return {};
}

// ---- header ----------------------------------------------------------------------------------

TOnListHeader::TOnListHeader(TOnListview* owner) : QHeaderView(Qt::Horizontal), owner_(owner) {
    setSectionsClickable(true);
    setStretchLastSection(false);
    setHighlightSections(false);
    // Lets mouseMoveEvent run with no button held, so the header is repainted as the pointer
    // crosses it.
    setMouseTracking(true);
}

void TOnListHeader::mouseReleaseEvent(QMouseEvent* e) {
    // The base handler runs first: it ends a section drag and emits sectionClicked, so a click has
    // already sorted the list when OnHeaderUp is called.
    QHeaderView::mouseReleaseEvent(e);
    if (e->button() != Qt::LeftButton) return;
    owner_->header_released();
    if (owner_->OnHeaderUp) owner_->OnHeaderUp(owner_);
    viewport()->update();
}

void TOnListHeader::mouseMoveEvent(QMouseEvent* e) {
    QHeaderView::mouseMoveEvent(e);
    viewport()->update();
}

// ---- the control -----------------------------------------------------------------------------

TOnListview::TOnListview(QWidget* parent)
    : QWidget(parent), FModel(std::make_unique<TOnListModel>(this)) {
    resize(250, 150);
    build_view();
}

TOnListview::~TOnListview() {
    if (FInfoTimer) FInfoTimer->stop();
    // The callbacks stored in the bars capture this list, and a bar can outlive it. Clearing them
    // keeps a later scroll from calling into a destroyed object.
    for (TOnScrollBar* bar : {FVScrollBar.data(), FHScrollBar.data()})
        if (bar) bar->OnChange = nullptr;
    // The views go before the model they show.
    delete FView;
    FView = nullptr;
}

void TOnListview::log(const QString& text) {
    if (OnLog) OnLog(this, text);
}

int TOnListview::border() const {
    return FBorderStyle ? 2 : 0;
}

// Replaces the inner view with one that fits FViewStyle. The new view starts with Qt's defaults,
// so everything set on the old one (connections, font, widths, colours, bar policies, geometry) is
// applied again here. The widths are collected before the delete because ColumnWidth reads them
// from the header, which goes with the old view.
void TOnListview::build_view() {
    std::vector<int> widths;
    for (int i = 0; i < ColumnCount(); ++i) widths.push_back(ColumnWidth(i));
    delete FView;
    // The header died with its view. Null makes ColumnWidth fall back to the stored widths, and it
    // stays null in the icon and list styles.
    FHeader = nullptr;
    if (FViewStyle == vsReport) {
        auto* tree = new TOnListTree(this);
        tree->setRootIsDecorated(false);
        tree->setItemsExpandable(false);
        // row_height measures only the first row and UpDateScrollBars divides by the result, so
        // the rows have to be equally high.
        tree->setUniformRowHeights(true);
        tree->setAllColumnsShowFocus(true);
        // Vertical scroll values count rows and horizontal ones count pixels. UpDateScrollBars and
        // the two bar handlers pass these values to and from the external bars unconverted, so
        // changing a mode here means changing the ranges there.
        tree->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
        tree->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
        FHeader = new TOnListHeader(this);
        tree->setHeader(FHeader);
        tree->setModel(FModel.get());
        // The tree view resets these when it takes the header and the model.
        FHeader->setSectionResizeMode(QHeaderView::Interactive);
        FHeader->setSectionsClickable(true);
        // A low floor for the header as a whole; the MinWidth of a single column is enforced in
        // header_resized.
        FHeader->setMinimumSectionSize(4);
        connect(FHeader, &QHeaderView::sectionClicked, this,
                [this](int column) { SortColumn(column, -1); });
        connect(FHeader, &QHeaderView::sectionResized, this,
                [this](int column, int, int) { header_resized(column); });
        connect(FHeader, &QHeaderView::sectionHandleDoubleClicked, this,
                [this](int column) { header_double_clicked(column); });
        FView = tree;
    } else {
        auto* list = new QListView(this);
        list->setViewMode(FViewStyle == vsIcon ? QListView::IconMode : QListView::ListMode);
        // The list style fills downwards and wraps into further columns, so it scrolls sideways.
        // UpDateScrollBars relies on that when it never shows the vertical bar for vsList.
        list->setFlow(FViewStyle == vsList ? QListView::TopToBottom : QListView::LeftToRight);
        list->setWrapping(FViewStyle != vsReport);
        list->setResizeMode(QListView::Adjust);
        list->setModel(FModel.get());
        FView = list;
    }
    FView->setFrameShape(QFrame::NoFrame);
    FView->setItemDelegate(new TOnListDelegate(this));
    FView->setSelectionMode(QAbstractItemView::SingleSelection);
    FView->setSelectionBehavior(QAbstractItemView::SelectRows);
    FView->setFont(Font.to_qfont());
    FView->viewport()->installEventFilter(this);
    FView->viewport()->setMouseTracking(true);
    // The selection model came with setModel, so this connection has to follow it and be made
    // again for each new view. When the current row changes, the Selected flag is cleared on all
    // items and set again on the one that Selected() returns.
    connect(FView->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] {
        for (auto& item : FItems) item->Selected = false;
        if (TOnListViewItem* s = Selected()) s->Selected = true;
        if (OnSelectItem) OnSelectItem(this);
    });
    for (QScrollBar* bar : {FView->verticalScrollBar(), FView->horizontalScrollBar()})
        connect(bar, &QScrollBar::valueChanged, this, [this] {
            // When the scroll came from an external bar, that bar already holds the new position
            // and must not be written back to.
            if (!FfromScrollbar) UpDateScrollBars();
            if (FOverlay) FOverlay->update();
        });
    // Must follow setModel: until then the header has no sections, and a width would reach only
    // FColumns.
    for (size_t i = 0; i < widths.size(); ++i) SetColumnWidth(int(i), widths[i]);
    SetTransparent(FTransparent);
    apply_native_bars();
    place_children();
    // A new child widget is stacked above its siblings, so the overlay has to be raised over the
    // new view.
    if (FOverlay) FOverlay->raise();
    // A child created after its parent was shown stays hidden until it is shown itself.
    FView->show();
}

void TOnListview::place_children() {
    // At 250 by 150, a plain border puts the view at 2, 2 with size 246 by 146. With
    // FTopBottom_line only the top and bottom are inset, by one pixel: 0, 1 with size 250 by 148.
    const int b = border();
    const int top = FTopBottom_line && FBorderStyle ? 1 : b;
    const int side = FTopBottom_line && FBorderStyle ? 0 : b;
    if (FView) FView->setGeometry(side, top, width() - 2 * side, height() - 2 * top);
    if (FOverlay) FOverlay->setGeometry(FView ? FView->geometry() : rect());
}

void TOnListview::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    place_children();
    UpDateScrollBars();
}

void TOnListview::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // UpDateScrollBars keeps the external bars hidden while the list is not visible, so they have
    // to be worked out again once it is.
    UpDateScrollBars();
}

void TOnListview::hideEvent(QHideEvent* e) {
    QWidget::hideEvent(e);
    // An external bar need not be a child of the list, so hiding the list does not hide it.
    for (TOnScrollBar* bar : {FVScrollBar.data(), FHScrollBar.data()})
        if (bar) bar->hide();
}

// ---- columns and rows ------------------------------------------------------------------------

TOnListColumn& TOnListview::AddColumn(const QString& caption, int width) {
    FColumns.push_back(TOnListColumn{caption, width});
    // The model reports one column even when there are none, so the first real column leaves the
    // count at 1 and needs a reset. The second takes it from 1 to 2 and is announced as an added
    // column with index 1.
    if (FColumns.size() > 1)
        FModel->column_added(ColumnCount() - 1);
    else
        FModel->reset_all();
    // Comes after the model's notice, when the header can have a section to resize; it also raises
    // the width to MinWidth.
    SetColumnWidth(ColumnCount() - 1, width);
    return FColumns.back();
}

int TOnListview::ColumnWidth(int i) const {
    if (i < 0 || i >= ColumnCount()) return 0;
    // The header's current size wins over the stored Width, which serves views without a header
    // and columns the header does not have yet.
    return FHeader && i < FHeader->count() ? FHeader->sectionSize(i) : FColumns[size_t(i)].Width;
}

void TOnListview::SetColumnWidth(int i, int width) {
    if (i < 0 || i >= ColumnCount()) return;
    width = std::max(width, FColumns[size_t(i)].MinWidth);
    FColumns[size_t(i)].Width = width;
    // The header answers with sectionResized, so header_resized runs from here too and refreshes
    // the external bars.
    if (FHeader && i < FHeader->count()) FHeader->resizeSection(i, width);
}

TOnListViewItem* TOnListview::AddItem(const QString& caption, const QStringList& sub_items,
                                      int image_index) {
    auto item = std::make_unique<TOnListViewItem>();
    item->caption = caption;
    item->image_index = image_index;
    for (const QString& s : sub_items) item->sub_items.push_back(TOnListSubItem{s, -1});
    FItems.push_back(std::move(item));
    FModel->row_added(ItemCount() - 1);
    UpDateScrollBars();
    // The list owns the item. It lives on the heap, so the pointer stays valid while rows are
    // added or sorted, and ends with ClearItems or the list itself.
    return FItems.back().get();
}

TOnListViewItem* TOnListview::Item(int i) const {
    return i >= 0 && i < ItemCount() ? FItems[size_t(i)].get() : nullptr;
}

void TOnListview::ClearItems() {
    FItems.clear();
    FModel->reset_all();
    UpDateScrollBars();
}

int TOnListview::ItemIndex() const {
    const QModelIndex current = FView ? FView->currentIndex() : QModelIndex();
    // Both tests are needed: clearSelection leaves the current index in place, so after
    // SetItemIndex(-1) a current row can remain that is no longer selected.
    return current.isValid() && FView->selectionModel()->isSelected(current) ? current.row() : -1;
}

void TOnListview::SetItemIndex(int i) {
    if (!FView) return;
    if (i < 0 || i >= ItemCount()) return FView->clearSelection();
    FView->setCurrentIndex(FModel->index(i, 0));
}

QRect TOnListview::ItemRect(int i) const {
    if (!FView || i < 0 || i >= ItemCount()) return {};
    const QRect r = FView->visualRect(FModel->index(i, 0));
    if (r.isEmpty()) return {};
    const QWidget* port = FView->viewport();
    // The whole row, across every column.
    return QRect(port->mapTo(this, QPoint(0, r.top())), QSize(port->width(), r.height()));
}

void TOnListview::ItemsChanged() {
    FModel->rows_changed();
    UpDateScrollBars();
}

// ---- look ------------------------------------------------------------------------------------

void TOnListview::SetViewStyle(TViewStyle v) {
    // A rebuild throws away the inner view with its selection and scroll position, so setting the
    // same style again does nothing.
    if (v == FViewStyle) return;
    FViewStyle = v;
    build_view();
    UpDateScrollBars();
}

void TOnListview::SetBorderStyle(bool single) {
    FBorderStyle = single;
    place_children();
    NCpaint();
}

void TOnListview::SetBorderColor(TColor v) {
    FBorderColor = v;
    NCpaint();
}

void TOnListview::SetColor(TColor v) {
    FColor = v;
    // Called with the unchanged flag because it is the method that writes FColor into the palettes
    // of the view and its viewport.
    SetTransparent(FTransparent);
    NCpaint();
}

void TOnListview::SetHeaderColors(TColor begin, TColor end, TColor border) {
    HeaderBeginColor = begin;
    HeaderEndColor = end;
    HeaderBorderColor = border;
    HeaderPaint();
}

void TOnListview::SetTopBottom_line(bool v) {
    FTopBottom_line = v;
    place_children();
    NCpaint();
}

void TOnListview::SetTransparent(bool v) {
    FTransparent = v;
    if (!FView) return;
    QWidget* vp = FView->viewport();
    // Transparent: the viewport paints no base, the rows multiply over what lies below.
    vp->setAutoFillBackground(!v);
    FView->setAutoFillBackground(false);
    QPalette pal = vp->palette();
    pal.setColor(QPalette::Base, QColor::fromRgba(gfx_rgb_to_pixel(FColor)));
    vp->setPalette(pal);
    FView->setPalette(pal);
    HeaderPaint();
    update();
}

void TOnListview::SetScrollBars(TScrollStyle v) {
    FScrollBars = v;
    apply_native_bars();
}

void TOnListview::apply_native_bars() {
    if (!FView) return;
    // One external bar, on either axis, switches off both native bars.
    const bool external = FVScrollBar || FHScrollBar;
    const bool vertical = !external && (FScrollBars == ssVertical || FScrollBars == ssBoth);
    const bool horizontal = !external && (FScrollBars == ssHorizontal || FScrollBars == ssBoth);
    // AlwaysOff only hides a native bar. Its range and value keep working, and the external bars
    // read and set them.
    FView->setVerticalScrollBarPolicy(vertical ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    FView->setHorizontalScrollBarPolicy(horizontal ? Qt::ScrollBarAsNeeded
                                                   : Qt::ScrollBarAlwaysOff);
}

void TOnListview::HeaderPaint() {
    if (FHeader) FHeader->viewport()->update();
}

// ---- sorting ---------------------------------------------------------------------------------

void TOnListview::SortColumn(int column, int direction) {
    if (column < 0 || column >= ColumnCount() || !ColumnSort) return;
    TOnListColumn& c = FColumns[size_t(column)];
    // A negative direction, as sent by a header click, means toggle. Tag 1 turns into 0
    // (descending), and the next click turns 0 into 1 (ascending); -1 also leads to 1. Only the
    // low byte of Tag is tested for zero.
    if (direction < 0) direction = (c.Tag == -1 || (c.Tag & 0xFF) == 0) ? 1 : 0;
    c.Tag = direction;
    FColumnSortIndex = column;
    // Set before the handler or the sort runs, since list_view_column_compare is given no
    // direction.
    list_view_sort_ascending = direction == 1;
    // With a handler set, the sorting is left to it. It can call DoSortIndex, which never calls
    // OnSortClick; DoSort would lead straight back here.
    if (OnSortClick) {
        OnSortClick(this);
    } else {
        // A stable sort keeps equal rows in their former order: sorting by column 1 and then by
        // column 0 leaves ties in column 0 ordered by column 1.
        std::stable_sort(FItems.begin(), FItems.end(), [column](const auto& a, const auto& b) {
            return list_view_column_compare(a.get(), b.get(), column) < 0;
        });
        FModel->rows_changed();
    }
    HeaderPaint();
}

void TOnListview::DoSort(int column, int direction) {
    SortColumn(column, direction);
}

// Sorts even when ColumnSort is off and does not call OnSortClick. The direction is stored as
// given: -1 is not a toggle here but sorts as not ascending, and the next header click then picks
// ascending.
void TOnListview::DoSortIndex(int index, int direction) {
    if (index < 0 || index >= ColumnCount()) return;
    FColumnSortIndex = index;
    FColumns[size_t(index)].Tag = direction;
    list_view_sort_ascending = direction == 1;
    std::stable_sort(FItems.begin(), FItems.end(), [index](const auto& a, const auto& b) {
        return list_view_column_compare(a.get(), b.get(), index) < 0;
    });
    FModel->rows_changed();
    HeaderPaint();
}

// ---- column resizing and the width file ------------------------------------------------------

void TOnListview::DoEndColumnResize(int column, int width) {
    if (OnEndColumnResizeEvent) OnEndColumnResizeEvent(this, column, width);
}

// Runs for each section resize, whether dragged or set through SetColumnWidth.
void TOnListview::header_resized(int column) {
    if (column >= 0 && column < ColumnCount()) {
        FColumns[size_t(column)].Width = FHeader->sectionSize(column);
        // resizeSection emits the signal again and re-enters this method. With MinWidth 40, a drag
        // to 25 first stores 25, then the nested call stores 40 and stops, because 40 is not below
        // the minimum.
        if (FHeader->sectionSize(column) < FColumns[size_t(column)].MinWidth)
            FHeader->resizeSection(column, FColumns[size_t(column)].MinWidth);
    }
    // Only marks the resize as pending. The event and the file write wait for the mouse release,
    // so a drag does not write the file at each move.
    FHeader_track = true;
    FResizedColumn = column;
    NoHeaderDraw = false;
    UpDateScrollBars();
}

void TOnListview::header_released() {
    // A release with no resize pending, such as a plain sorting click, neither raises the event
    // nor writes the file.
    if (!FHeader_track) return;
    FHeader_track = false;
    const int column = FResizedColumn;
    // Flag and index are cleared before the handler runs, so a resize made inside it is recorded
    // as a new one and not wiped afterwards.
    FResizedColumn = -1;
    UpDateScrollBars();
    DoEndColumnResize(column, column >= 0 ? ColumnWidth(column) : -1);
    SaveToFileColumns();
}

void TOnListview::header_double_clicked(int column) {
    if (column < 0 || column >= ColumnCount()) return;
    // The cast holds because this signal comes from FHeader, which exists only in report style,
    // where the inner view is the tree.
    static_cast<QTreeView*>(FView)->resizeColumnToContents(column);
    // With small images, a column whose Tag is positive gets 4 extra pixels: a fitted width of 80
    // becomes 84.
    if (FColumns[size_t(column)].Tag > 0 && SmallImages)
        FHeader->resizeSection(column, FHeader->sectionSize(column) + 4);
    // The fit above went through header_resized and set the flag. Clearing it keeps the release
    // that ends the double click from reporting and saving once more.
    FHeader_track = false;
    SaveToFileColumns();
}

void TOnListview::SaveToFileColumns() {
    if (Filename.trimmed().isEmpty()) return;
    // From here on LoadFromToFileColumns does nothing, so the file cannot overwrite widths set in
    // this session. This holds even if the write below fails.
    loadcolumns = true;
    // QSaveFile writes to a temporary file and replaces the target only in commit(), so a failed
    // write leaves the previous widths intact. The format is one width per line, in column order.
    QSaveFile file(Filename);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text)) {
        log(QStringLiteral("[SaveToFileColumns] cannot write ") + Filename);
        return;
    }
    QTextStream out(&file);
    for (int i = 0; i < ColumnCount(); ++i) out << ColumnWidth(i) << '\n';
    // The stream buffers its text; it has to reach the file before commit() closes it.
    out.flush();
    if (!file.commit()) log(QStringLiteral("[SaveToFileColumns] cannot write ") + Filename);
}

void TOnListview::LoadFromToFileColumns() {
    if (loadcolumns || Filename.trimmed().isEmpty()) return;
    QFile file(Filename);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return;
    QStringList lines;
    QTextStream in(&file);
    while (!in.atEnd()) lines << in.readLine();
    // The file counts only if it has one line per column, so the columns must be added before
    // loading. On a mismatch loadcolumns stays false and a later call can try again.
    if (lines.size() != ColumnCount()) return;
    loadcolumns = true;
    const QScreen* screen = QGuiApplication::primaryScreen();
    const int work = screen ? screen->availableGeometry().width() : 1920;
    for (int i = 0; i < ColumnCount(); ++i) {
        bool ok = false;
        int w = lines[i].trimmed().toInt(&ok);
        // Replaces unusable values. For a list 250 wide on a 1920 work area the limit is 2170:
        // "abc" gives 10, -5 gives 20 and 3000 gives 125. SetColumnWidth then still applies
        // MinWidth.
        if (!ok)
            w = 10;
        else if (w < 0)
            w = 20;
        else if (w >= work + width())
            w = width() / 2;
        SetColumnWidth(i, w);
    }
    apply_native_bars();
    update();
}

// ---- external bars ---------------------------------------------------------------------------

void TOnListview::SetVScrollBar(TOnScrollBar* bar) {
    // A bar that is being replaced must stop scrolling this list.
    if (FVScrollBar && FVScrollBar != bar) FVScrollBar->OnChange = nullptr;
    FVScrollBar = bar;
    if (bar) {
        bar->SetKind(sbVertical);
        bar->setEnabled(true);
        // Starts hidden; UpDateScrollBars shows it once there is something to scroll.
        bar->hide();
        bar->OnChange = [this](TOnScrollBar*) { vbar_changed(); };
    }
    apply_native_bars();
    UpDateScrollBars();
}

void TOnListview::SetHScrollBar(TOnScrollBar* bar) {
    if (FHScrollBar && FHScrollBar != bar) FHScrollBar->OnChange = nullptr;
    // Null detaches the bar. The native bars return only when neither external bar is left.
    FHScrollBar = bar;
    if (bar) {
        bar->SetKind(sbHorizontal);
        bar->setEnabled(true);
        bar->hide();
        bar->OnChange = [this](TOnScrollBar*) { hbar_changed(); };
    }
    apply_native_bars();
    UpDateScrollBars();
}

int TOnListview::row_height() const {
    // 0 means there are no rows to measure. With rows the result is at least 1, so it can be used
    // as a divisor.
    if (!FView || ItemCount() == 0) return 0;
    return std::max(1, FView->visualRect(FModel->index(0, 0)).height());
}

int TOnListview::total_column_width() const {
    int sum = 0;
    for (int i = 0; i < ColumnCount(); ++i) sum += ColumnWidth(i);
    return sum;
}

// Copies range, page and position from the inner view to the external bars, then shows or hides
// them. It does nothing while an external bar is driving the scroll or while its own visibility
// changes are under way.
void TOnListview::UpDateScrollBars() {
    TOnScrollBar* v = FVScrollBar;
    TOnScrollBar* h = FHScrollBar;
    if ((!v && !h) || !FView || FfromScrollbar || FInCheckScrollBars) return;
    if (width() <= 5 || height() <= 5) return;
    const bool shown = isVisible();
    QScrollBar* nv = FView->verticalScrollBar();
    QScrollBar* nh = FView->horizontalScrollBar();
    // isHidden reports the bar's own hidden state, whereas isVisible would also be false when just
    // a parent is hidden.
    const bool v_before = v && !v->isHidden(), h_before = h && !h->isHidden();
    bool v_visible = false, h_visible = false;
    const int item_h = row_height();
    if (FViewStyle == vsReport) {
        const int viewport_h = FView->viewport()->height();
        const int per_page = item_h > 0 ? viewport_h / item_h : 0;
        if (v) {
            // Example: a viewport 100 high with rows of 18 holds 5 full rows. With 20 items the
            // bar is shown, with range 0 to 19 and page 5.
            v_visible = shown && ItemCount() > 0 && per_page < ItemCount();
            v->SetRange(0, std::max(0, ItemCount() - 1), per_page, nv->value());
            v->SmallChange = 1;
            v->LargeChange = std::max(1, per_page);
        }
        if (h) {
            const int total = total_column_width();
            h_visible = shown && FView->viewport()->width() < total;
            h->SetRange(0, std::max(0, total - 1), FView->viewport()->width(), nh->value());
        }
    } else {
        // Icon and list views: the inner view's own ranges, in its own units.
        const int step = std::max(1, item_h / 2);
        if (v) {
            v_visible = shown && FViewStyle != vsList && nv->maximum() > 0;
            // Qt's maximum is the last scroll position, while the external range runs to the end
            // of the last page. A maximum of 300 with page 100 gives 0 to 399, matching the report
            // style, where the range ends at the last row.
            v->SetRange(0, nv->maximum() + nv->pageStep() - 1, nv->pageStep(), nv->value());
            v->SmallChange = v->LargeChange = step;
        }
        if (h) {
            h_visible = shown && nh->maximum() > 0;
            h->SetRange(0, nh->maximum() + nh->pageStep() - 1, nh->pageStep(), nh->value());
            h->SmallChange = h->LargeChange = FViewStyle == vsList ? 1 : step;
        }
    }
    // Showing or hiding a bar can make a layout resize the list, and resizeEvent calls this method
    // again. The flag stops that nested call.
    FInCheckScrollBars = true;
    if (v && v_visible != v_before) v->setVisible(v_visible);
    if (h && h_visible != h_before) h->setVisible(h_visible);
    if (h) h->SetBoth(v && v_visible);
    FInCheckScrollBars = false;
    FOldVScrollBarPos = v ? v->Position() : 0;
    FOldHScrollBarPos = h ? h->Position() : 0;
}

void TOnListview::vbar_changed() {
    if (!FVScrollBar || !FView) return;
    // Closes an editor left open on the current cell before the rows move under it.
    FView->closePersistentEditor(FView->currentIndex());
    // setValue emits valueChanged before it returns, and the handler from build_view would then
    // reset the bar that is being moved. The flag has to be up for exactly this call.
    FfromScrollbar = true;
    FView->verticalScrollBar()->setValue(FVScrollBar->Position());
    FfromScrollbar = false;
    FOldVScrollBarPos = FVScrollBar->Position();
    FView->viewport()->update();
}

void TOnListview::hbar_changed() {
    if (!FHScrollBar || !FView) return;
    FView->closePersistentEditor(FView->currentIndex());
    FfromScrollbar = true;
    FView->horizontalScrollBar()->setValue(FHScrollBar->Position());
    FfromScrollbar = false;
    FOldHScrollBarPos = FHScrollBar->Position();
    FView->viewport()->update();
    // The header scrolls sideways with the columns, so unlike after a vertical scroll it is
    // repainted too.
    HeaderPaint();
}
