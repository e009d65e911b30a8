// The tree control's painting, scrolling, scroll-bar synchronisation, hints and add button.
// Mouse, keys and the rubber band are in on_treeview_input.cpp.
#include "controls/on_treeview_widget.h"

#include <QCursor>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>
#include <algorithm>
#include <cmath>

#include "forms/on_help_window.h"
#include "graphics/canvas.h"
#include "graphics/picture_cache.h"

namespace {
constexpr int kScrollLoopMs = 10000;
constexpr int kGroupHintMs = 1000;

QString yes_no(bool b) {
    return b ? QStringLiteral("True") : QStringLiteral("False");
}
}  // namespace

TOnTreeviewWidget::TOnTreeviewWidget(QWidget* parent) : QWidget(parent) {
    // Without tracking, Qt sends moves only while a button is held, and the hot row, the add
    // button's hint and the bar's showing on approach would not work.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    // Qt no longer clears the background for this widget, so paintEvent has to fill each exposed
    // rectangle itself before drawing rows.
    setAttribute(Qt::WA_OpaquePaintEvent);
    hint_ = new TOnHelpWindow(this);
    hint_->Color = HintColor;
    hint_->Font.Color = HintFontColor;
    hint_->Font.Size = HintFontSize;
}

TOnTreeviewWidget::~TOnTreeviewWidget() {
    // The nodes go with the base; nothing may reach the widget half gone, and the bars,
    // which are not ours, stop calling it.
    OnChange = nullptr;
    OnDeletion = nullptr;
    for (TOnScrollBar* bar : {vbar_.data(), hbar_.data()}) {
        if (!bar) continue;
        bar->OnChange = nullptr;
        bar->OnChangeVisible = nullptr;
    }
}

void TOnTreeviewWidget::log(const QString& text) const {
    if (OnLog) OnLog(const_cast<TOnTreeviewWidget*>(this), text);
}

// A burst of node changes costs one layout and one bar update, on the next event-loop turn.
void TOnTreeviewWidget::TreeChanged() {
    TOnTreeview::TreeChanged();
    // Further changes before the queued call runs find the flag set and return. With the widget as
    // its context, the call is discarded if the widget is destroyed first.
    if (sync_pending_) return;
    sync_pending_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            sync_pending_ = false;
            // Inside an update block the bars are left alone.
            if (!FBeginUpdated) CheckScrollBars(false);
        },
        Qt::QueuedConnection);
}

// Drops the band's pointers to a node that is going away. end_band checks for null, so a band
// whose first or last node vanished selects nothing.
void TOnTreeviewWidget::NodeForgotten(TOnTreeNode* node) {
    if (start_node_ == node) start_node_ = nullptr;
    if (end_node_ == node) end_node_ = nullptr;
    if (old_node_ == node) old_node_ = nullptr;
}

// ---- look ----------------------------------------------------------------------------------

void TOnTreeviewWidget::SetBackImageFile(const QString& file) {
    BackImageFile = file;
    update();
}

void TOnTreeviewWidget::SetAddButtonFile(const QString& file) {
    add_button_file_ = file;
    const QImage picture = file.isEmpty() ? QImage() : gfx_cached_picture(file);
    add_button_exists_ = !picture.isNull();
    if (add_button_exists_) {
        add_button_picture_ = picture;  // kept when a later file is missing
        // The rectangle holds only the size for now; the next paint moves it into place through
        // CalcButtonRects.
        add_button_rect_ = {0, 0, picture.width(), picture.height()};
    } else {
        add_button_rect_ = {};
    }
    update();
}

void TOnTreeviewWidget::CalcButtonRects() {
    add_button_exists_ = !add_button_file_.isEmpty() && QFileInfo::exists(add_button_file_);
    if (!add_button_exists_) {
        add_button_rect_ = button_area_rect_ = {};
        add_button_drawn_ = false;
        return;
    }
    // Only the drawing depends on VisibleButtonArea. The rectangles below are set either way, so
    // the pointer can be found in the strip while the button is not shown.
    add_button_drawn_ = VisibleButtonArea;
    const int w = add_button_picture_.width(), h = add_button_picture_.height();
    // In a tree 300 wide, a picture 40 wide starts at 130 when centred and at 250 otherwise, which
    // leaves 10 pixels to its right.
    const int left = ButtonPosition == vbpCenter ? (width() - w) / 2 : width() - w - 10;
    const int top = height() - h - 8;
    add_button_rect_ = {left, top, left + w, top + h};
    button_area_rect_ = {0, top - 10, width(), top + h + 5};
}

namespace {
// Both edges inclusive; a rectangle that is all zero or negative holds nothing.
bool in_button_rect(const TRect& r, int x, int y) {
    if (r.Left <= 0 && r.Top <= 0 && r.Right <= 0 && r.Bottom <= 0) return false;
    if (r.Right <= 1 && r.Bottom <= 1) return false;
    return x >= r.Left && x <= r.Right && y >= r.Top && y <= r.Bottom;
}
}  // namespace

// The file's presence is taken at each paint, so a pointer move costs no file check.
bool TOnTreeviewWidget::IsInAddButtonRect(int x, int y) const {
    return add_button_exists_ && in_button_rect(add_button_rect_, x, y);
}

bool TOnTreeviewWidget::IsInButtonAreaRect(int x, int y) const {
    return add_button_exists_ && in_button_rect(button_area_rect_, x, y);
}

// ---- geometry ------------------------------------------------------------------------------

int TOnTreeviewWidget::PageUnits() const {
    // Only whole units count: a height of 205 with rows of 20 gives 10. The result is at least 1,
    // so that paging moves even in a tiny widget.
    return std::max(1, height() / std::max(1, ItemHeight));
}

int TOnTreeviewWidget::MaxTopUnits() const {
    // The top of the row after the last is the total height in units, which differs from the row
    // count when rows span several units. A total of 30 with a page of 10 can scroll to 20.
    return std::max(0, RowTopUnits(RowCount()) - PageUnits());
}

// Clamps and repaints but does not touch the scroll bar; callers follow with CheckScrollBars where
// the thumb has to move too.
void TOnTreeviewWidget::SetTopUnits(int units) {
    units = std::clamp(units, 0, MaxTopUnits());
    if (units == top_units_) return;
    top_units_ = units;
    update();
}

TOnTreeNode* TOnTreeviewWidget::TopItem() const {
    return RowNode(RowAtUnits(top_units_));
}

TOnTreeNode* TOnTreeviewWidget::GetNodeAt(int x, int y) const {
    if (x < 0 || y < 0 || x >= width() || y >= height()) return nullptr;
    // Dividing as double keeps the part of a unit: with rows of 20 and 4 units scrolled off, y 50
    // is at 6.5 units, inside the unit that starts at 6.
    return RowNode(RowAtUnits(top_units_ + double(y) / std::max(1, ItemHeight)));
}

unsigned TOnTreeviewWidget::GetHitTestInfoAt(int x, int y) const {
    const TOnTreeNode* node = GetNodeAt(x, y);
    if (!node) return y >= 0 && y < height() ? (htNowhere | htBelow) : htNowhere;
    // The label: the indent of the level, then the text with a margin on each side.
    const int label_end =
        Indent * (node->Level() + 1) + fontMetrics().horizontalAdvance(node->Text) + 8;
    return x < label_end ? htOnItem : htOnRight;
}

TRect TOnTreeviewWidget::DisplayRect(const TOnTreeNode* node) const {
    const int row = NodeRow(node);
    // A node in no visible row, such as a child of a collapsed parent, gives an empty rectangle. A
    // row scrolled out of view gives a real one that lies above or below the widget.
    if (row < 0) return {};
    const int top = (RowTopUnits(row) - top_units_) * ItemHeight;
    return {0, top, width(), top + node->Height() * ItemHeight};
}

void TOnTreeviewWidget::InvalidateNode(const TOnTreeNode* node) {
    if (!node) {
        update();
        return;
    }
    const TRect r = DisplayRect(node);
    if (r.is_empty() || r.Bottom <= 0 || r.Top >= height()) return;
    update(QRect(r.Left, r.Top, r.Width(), r.Height()));
}

void TOnTreeviewWidget::SetItemHeight(TOnTreeNode* node, int units) {
    if (!node) return;
    node->SetHeight(units);
    CheckScrollBars(false);
}

void TOnTreeviewWidget::SetExpanded(TOnTreeNode* node, bool expanded) {
    if (!node || node->Expanded() == expanded) return;
    node->SetExpanded(expanded);
    if (node->Expanded() != expanded) return;  // refused by the owner
    // A selection inside the branch being closed would lose its row, so it moves up to the closed
    // node.
    if (!expanded && Selected() && IsChild(node, Selected())) SetSelectedNode(node);
    CheckScrollBars(false);
}

void TOnTreeviewWidget::SetSelectedNode(TOnTreeNode* node) {
    if (node == Selected()) return;
    TOnTreeNode* old = Selected();
    SetSelected(node);
    // With nothing selected before or after, the null node makes InvalidateNode repaint the whole
    // widget.
    InvalidateNode(old);
    InvalidateNode(node);
    selection_changed();
}

void TOnTreeviewWidget::selection_changed() {
    TOnTreeNode* node = Selected();
    // The last row selected: show the end of the list (owners load more there).
    if (node && NodeRow(node) == RowCount() - 1) SetTopUnits(MaxTopUnits());
    // Tells CheckScrollBars, on the next line, to show the group hint for the selected node and
    // not for the one under the pointer.
    changed_node_ = true;
    CheckScrollBars(true);
}

// ---- scrolling -----------------------------------------------------------------------------

void TOnTreeviewWidget::TopScroll() {
    SetTopUnits(0);
    CheckScrollBars(false);
    update();
}

void TOnTreeviewWidget::EndScroll() {
    SetTopUnits(MaxTopUnits());
    CheckScrollBars(false);
    update();
}

void TOnTreeviewWidget::MakeVisible(TOnTreeNode* node) {
    // The parents are opened on the nodes themselves, so the bars are synchronised once at the end
    // and not once per level.
    for (TOnTreeNode* p = node ? node->Parent() : nullptr; p; p = p->Parent())
        if (!p->Expanded()) p->SetExpanded(true);
    // Asked only after the parents are open. If an expansion was refused, the node still has no
    // row and nothing scrolls.
    const int row = NodeRow(node);
    if (row < 0) return;
    const int top = RowTopUnits(row), bottom = RowTopUnits(row + 1);
    if (top < top_units_)
        SetTopUnits(top);
    else if (bottom > top_units_ + PageUnits())
        SetTopUnits(bottom - PageUnits());
    CheckScrollBars(false);
}

void TOnTreeviewWidget::ScrollUpDwon(bool Adown, int Aline, TOnTreeNode* Anode) {
    TOnTreeNode* node = Anode ? Anode : Selected();
    if (!node) return;
    // While this is set, CheckScrollBars asks for no repaint of its own; it is cleared before the
    // closing call, which then does.
    scroll_down_ = true;
    TRect r = DisplayRect(node);
    const int line = std::max(1, Aline);
    QElapsedTimer clock;
    clock.start();
    if (Adown) {
        if (r.Top <= 0) {
            // The loop steps back until the row's top is in view. The scroll limit and the clock
            // both end it, so a row that cannot be reached does not hang the thread.
            while (r.Top < 0 && clock.elapsed() < kScrollLoopMs && top_units_ > 0) {
                SetTopUnits(top_units_ - line);
                r = DisplayRect(node);
            }
        } else if (r.Top > height()) {
            while (clock.elapsed() < kScrollLoopMs && top_units_ < MaxTopUnits()) {
                SetTopUnits(top_units_ + line);
                r = DisplayRect(node);
                if (r.Top < height()) {
                    // The loop stops as soon as the row's top edge enters at the bottom; one more
                    // unit shows more of the row.
                    SetTopUnits(top_units_ + 1);
                    break;
                }
            }
        } else if (r.Top > (height() / 5) * 3) {
            SetTopUnits(top_units_ + PageUnits());
        }
    } else if (r.Top - r.Height() < 0) {
        SetTopUnits(top_units_ - line);
    }
    scroll_down_ = false;
    CheckScrollBars(false);
}

// ---- scroll bars ---------------------------------------------------------------------------

void TOnTreeviewWidget::SetVScrollBar(TOnScrollBar* bar) {
    // The previous bar may live on, so its callbacks into this tree are cut before the new one is
    // taken.
    if (vbar_) {
        vbar_->OnChange = nullptr;
        vbar_->OnChangeVisible = nullptr;
    }
    vbar_ = bar;
    if (bar) {
        bar->SetKind(sbVertical);
        const QRect r = rect_in_parent_of(bar);
        // QRect::right is the last pixel inside, hence the 1: a tree at 10 and 200 wide ends at
        // 210, and a bar of 12 starts at 198, over the tree's own right edge.
        bar->setGeometry(r.right() + 1 - bar->width(), r.top(), bar->width(), r.height());
        bar->setEnabled(true);
        // The bar starts hidden; CheckScrollBars at the end shows it if the rows overflow.
        bar->hide();
        bar->OnChange = [this](TOnScrollBar* b) {
            SetTopUnits(b->Position());
            CheckReadData();
        };
        bar->OnChangeVisible = [this](TOnScrollBar*, bool) { update(); };
    }
    CheckScrollBars(true);
}

void TOnTreeviewWidget::SetHScrollBar(TOnScrollBar* bar) {
    if (hbar_) hbar_->OnChangeVisible = nullptr;
    hbar_ = bar;
    if (bar) {
        const QRect r = rect_in_parent_of(bar);
        bar->setGeometry(r.left(), r.bottom() + 1, r.width(), bar->height());
        bar->setEnabled(true);
        bar->hide();
        bar->OnChangeVisible = [this](TOnScrollBar*, bool) { update(); };
    }
    CheckScrollBars(false);
}

void TOnTreeviewWidget::HideScrollBar() {
    if (vbar_ && vbar_->UseHideScoll) vbar_->HideScroll();
}

void TOnTreeviewWidget::CheckScrollBars(bool allow_group_hint) {
    // Setting the bar and calling the owner's handlers can lead back here through row or selection
    // changes; such nested calls return at once, and the running one finishes the work.
    if (in_check_bars_ || updating_bars_) return;
    updating_bars_ = true;
    if (!FBeginUpdated && !scroll_down_ && !FMovingNode && !wheeling_ && !FNoCustomDraw) update();
    if (hint_->Showing()) hint_->HideHint(true);
    // Rows may have been removed or the widget made taller since the last scroll, so the top is
    // brought back into range before the bar is told of it.
    top_units_ = std::clamp(top_units_, 0, MaxTopUnits());
    if (TOnScrollBar* bar = vbar_) {
        const int max = RowTopUnits(RowCount()) - 1, page = PageUnits();
        const QString before =
            QStringLiteral(" pos=%1 before min=0 max=%2 page=%3 left=%4 top=%5 caption=")
                .arg(top_units_)
                .arg(max)
                .arg(page)
                .arg(bar->ThumbRect().Left)
                .arg(bar->ThumbRect().Top);
        if (OnLog) OnLog(this, before);
        if (OnDisplayData) OnDisplayData(this, before);
        in_check_bars_ = true;
        // max is the index of the last unit, so 10 units on a page of 10 give 9 and no bar, while
        // 11 units give 10 and show it.
        const bool visible = isVisible() && max > 0 && max >= page;
        if (visible) {
            const QRect r = rect_in_parent_of(bar);
            bar->setGeometry(r.right() + 1 - bar->width(), r.top(), bar->width(), r.height());
            bar->SetRange(0, max, page, top_units_);
            // The bar lies over the tree's right edge and has to stay above it.
            bar->raise();
            if (OnDisplayData)
                OnDisplayData(this,
                              QStringLiteral("after min=0 max=%1 page=%2").arg(max).arg(page));
        }
        if (visible != bar->isVisible()) bar->setVisible(visible);
        if (visible) {
            CheckReadData();
            if (bar->UseHideScoll && in_focused_) bar->HideScroll();
        }
        in_check_bars_ = false;
        if (allow_group_hint) {
            TOnTreeNode* node = changed_node_ ? Selected() : Fhot_node;
            // With no row selected or hot, the row level with the thumb's top stands in, so the
            // hint names the group being scrolled through.
            if (!node) {
                const TRect t = bar->ThumbRect();
                node = GetNodeAt(t.Left + 10, t.Top + 5);
            }
            group_hint(node);
        }
    }
    // A horizontal bar leaves the corner free while the vertical one shows.
    if (hbar_) hbar_->SetBoth(vbar_ && vbar_->isVisible());
    updating_bars_ = false;
}

void TOnTreeviewWidget::CheckReadData() {
    // The handler usually adds rows, and that can lead back here; without the flag it would be
    // called again from inside itself.
    if (reading_data_) return;
    const int max = RowTopUnits(RowCount()) - 1, page = PageUnits();
    if (OnDisplayData)
        OnDisplayData(this, QStringLiteral("min =>0\rmax =>%1\rpage =>%2\rtrackpos =>%3\rnpos =>%3"
                                           "\rnpos + npage =>%4")
                                .arg(max)
                                .arg(page)
                                .arg(top_units_)
                                .arg(qint64(top_units_) + page - 1));
    // Data is asked for when the last unit of the page reaches the last unit of the tree: top 15
    // with a page of 10 gives 24, which meets a max of 24. A tree shorter than its page always
    // qualifies, an empty one never does.
    if (max < 0 || qint64(top_units_) + page - 1 < max || !OnReadData) return;
    reading_data_ = true;
    struct Reset {
        bool& flag;
        // The flag is reset however the handler ends, by exception too. It is a reference to a
        // member, so the handler must leave the widget alive.
        ~Reset() { flag = false; }
    } reset{reading_data_};
    OnReadData(this);
}

// ---- hints ---------------------------------------------------------------------------------

QRect TOnTreeviewWidget::rect_in_parent_of(const QWidget* bar) const {
    const QWidget* parent = bar->parentWidget();
    // The bar need not share the tree's parent, so the position goes through screen coordinates
    // into the bar's own parent.
    const QPoint at = parent ? parent->mapFromGlobal(mapToGlobal(QPoint(0, 0))) : pos();
    return {at, size()};
}

// Shows the caption of the node's parent beside the tree's right edge, level with the row;
// top-level nodes have no parent and get no hint.
void TOnTreeviewWidget::group_hint(TOnTreeNode* node) {
    if (!node || !isVisible() || !in_focused_ || !UseGroupHint || FDragged || painting_) return;
    const QString caption = node->Parent() ? node->Parent()->Text : QString();
    const QPoint p = mapToGlobal(QPoint(width() + 2, 0));
    // The position of the last hint is remembered; once the tree has moved more than 5 pixels
    // sideways no hint appears until mouseMoveEvent resets the value to 0.
    if (hint_x_ > 0 && std::abs(p.x() - hint_x_) > 5) return;
    hint_x_ = p.x();
    const TRect r = DisplayRect(node);
    if (caption.isEmpty() || r.Top < 0 || r.Bottom > height()) return;
    hint_->DisplayHintRect(nullptr, caption,
                           {p.x(), p.y() + r.Top + 5, p.x() + 100, p.y() + r.Bottom}, kGroupHintMs,
                           false);
}

void TOnTreeviewWidget::display_hint(const TRect& screen_rect, const QString& hint,
                                     int interval_ms) {
    // A hint on screen is not replaced, so a caller that wants a new one hides the old one first.
    if (hint_->Showing() || FDragged) return;
    log(QStringLiteral("display_hint"));
    hint_->Color = HintColor;
    hint_->Font.Color = HintFontColor;
    hint_->Font.Size = HintFontSize;
    hint_->DisplayHintTimer(nullptr, hint, screen_rect, 10, interval_ms, false);
}

void TOnTreeviewWidget::Hidehint(const QString& pos) {
    log(pos);
    hint_->HideHint(true);
}

// ---- animation -----------------------------------------------------------------------------

void TOnTreeviewWidget::LoadAniImagefile(const QString& file, int count) {
    AniImageFiles.clear();
    for (int i = 1; i <= count; ++i) {
        // Numbers below 10 get a leading zero: image 3 of "a" is a03.png and image 12 is a12.png.
        // Missing files are skipped, so the list can be shorter than count.
        const QString name = file + (i < 10 ? QStringLiteral("0") : QString()) +
                             QString::number(i) + QStringLiteral(".png");
        if (QFileInfo::exists(name)) AniImageFiles.append(name);
    }
}

void TOnTreeviewWidget::StopAni() {
    AniShow = false;
    update();
}

// Every expansion change runs with the FExpanding flag set (row painters skip meanwhile); a
// refused change does not set it. No pending messages run here: inside a node change they
// could reach a tree that a caller is walking.
bool TOnTreeviewWidget::NodeExpanding(TOnTreeNode* node, bool expand) {
    if (!TOnTreeview::NodeExpanding(node, expand)) return false;
    if (!AniShow) ShowAni();
    FExpanding = true;
    return true;
}

void TOnTreeviewWidget::NodeExpanded(TOnTreeNode* node, bool expanded) {
    TOnTreeview::NodeExpanded(node, expanded);
    FExpanding = false;
    if (AniShow) StopAni();
}

// ---- painting ------------------------------------------------------------------------------

void TOnTreeviewWidget::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    CheckScrollBars(false);
}

void TOnTreeviewWidget::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    CheckScrollBars(false);
}

void TOnTreeviewWidget::paintEvent(QPaintEvent* e) {
    const QString flags = QStringLiteral("FWheeling=%1,FPainting=%2,NoCustomDraw=%3")
                              .arg(yes_no(wheeling_), yes_no(painting_), yes_no(FNoCustomDraw));
    // Leaves whatever is on screen as it was: during an update block the rows may be half changed,
    // and a paint started from inside a paint must not run.
    if (painting_ || FBeginUpdated || FAdded || FNoCustomDraw) {
        log(flags);
        return;
    }
    log(QStringLiteral("PAINT-") + flags);
    painting_ = true;
    // The button's place is worked out at each paint, and the hit tests between paints use the
    // result.
    CalcButtonRects();
    QPainter painter(this);
    TNY_canvas canvas(&painter);
    // Row by row for each band of the region, so two far-apart rows cost two rows.
    int last_row = -1;
    // All the fills come before any row, because rows are painted at full width and height and can
    // reach into the next rectangle, where a later fill would erase them.
    for (const QRect& c : e->region())
        canvas.FillRect({c.left(), c.top(), c.right() + 1, c.bottom() + 1}, Color);
    for (const QRect& c : e->region())
        last_row = paint_rows(canvas, {c.left(), c.top(), c.right() + 1, c.bottom() + 1}, last_row);
    paint_back_image(canvas);
    if (add_button_drawn_)
        canvas.Draw(add_button_rect_.Left, add_button_rect_.Top, add_button_picture_);
    if (band_) {
        // The band is an overlay of this pass: a translucent fill with an outline.
        TRect band = sel_rect_;
        canvas.Pen = {clBtnShadow, psSolid, 2};
        painter.setOpacity(0.35);
        canvas.FillRect(band, 0x222222);
        // Full opacity comes back before the outline, so that only the fill is translucent.
        painter.setOpacity(1);
        canvas.FrameRect(band, clBtnShadow);
    }
    if (BorderSingle) {
        canvas.FrameRect({0, 0, width(), height()}, BorderColor);
        canvas.FrameRect({1, 1, width() - 1, height() - 1}, Color);
    }
    painting_ = false;
}

int TOnTreeviewWidget::paint_rows(TNY_canvas& canvas, const TRect& clip, int last_row) {
    const int ih = std::max(1, ItemHeight);
    const int first =
        std::max(last_row + 1, RowAtUnits(top_units_ + double(std::max(0, clip.Top)) / ih));
    if (RowAtUnits(top_units_ + double(std::max(0, clip.Top)) / ih) < 0) return last_row;
    const int rows = RowCount();
    int i = first;
    for (; i < rows; ++i) {
        const int top = (RowTopUnits(i) - top_units_) * ih;
        if (top >= clip.Bottom) break;
        TOnTreeNode* node = RowNode(i);
        const TRect r{0, top, width(), top + node->Height() * ih};
        unsigned state = 0;
        if (IsNodeSelected(node)) state |= cdsSelected;
        if (node == Selected() && hasFocus()) state |= cdsFocused;
        if (node == Fhot_node) state |= cdsHot;
        // The owner may draw the row itself and clear this to keep the default drawing off it.
        bool default_draw = true;
        if (OnAdvancedCustomDrawItem)
            OnAdvancedCustomDrawItem(this, node, canvas, r, state, default_draw);
        if (default_draw) paint_default_row(canvas, node, r, state);
    }
    // The index of the last row painted. When the loop paints none, it is first - 1, which is
    // never less than the last_row passed in.
    return i - 1;
}

void TOnTreeviewWidget::paint_default_row(TNY_canvas& canvas, TOnTreeNode* node, const TRect& r,
                                          unsigned state) const {
    if (state & cdsSelected) canvas.FillRect(r, clHighlight);
    canvas.Font.Color = (state & cdsSelected) ? clHighlightText : clWindowText;
    TRect text{r.Left + Indent * (node->Level() + 1), r.Top, r.Right, r.Bottom};
    canvas.Font.Style = node->Bold ? fsBold : 0;
    if (HotTrack && (state & cdsHot)) canvas.Font.Style |= fsUnderline;
    canvas.DrawText(node->Text, text, tfVCenter | tfSingleLine | tfNoPrefix | tfEndEllipsis);
}

void TOnTreeviewWidget::paint_back_image(TNY_canvas& canvas) {
    if (Transparent || BackImageFile.isEmpty()) return;
    QImage picture = gfx_cached_picture(BackImageFile);
    if (picture.isNull()) return;
    if (!isEnabled())
        picture = picture.convertToFormat(QImage::Format_Grayscale8)
                      .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const int w = std::min(picture.width(), width()), h = std::min(picture.height(), height());
    // The picture sits in the bottom right corner: 120 by 80 in a tree of 300 by 200 starts at
    // 180, 120. One larger than the tree starts at 0 and shows its top left part.
    const int left = std::max(0, width() - w), top = std::max(0, height() - h);
    QPainter* p = canvas.painter();
    if (!p) return;
    // The clip and the opacity set below must not reach the add button, the band and the border,
    // which are drawn afterwards with the same painter.
    p->save();
    if (round_shape) {
        QPainterPath path;
        path.addRoundedRect(QRectF(left + 10, top + 10, w - 20, h - 10), 12.5, 12.5);
        p->setClipPath(path, Qt::IntersectClip);
    }
    if (Blend) p->setOpacity(128.0 / 255.0);
    p->drawImage(QPoint(left, top), picture, QRect(0, 0, w, h));
    p->restore();
}

void TOnTreeviewWidget::SetItemBold(TOnTreeNode* node, bool bold) {
    if (!node || node->Bold == bold) return;
    node->Bold = bold;
    InvalidateNode(node);
}

void TOnTreeviewWidget::ScaleHint(double scale_d, double scale) {
    // Both values are rounded to whole numbers first, so a ratio survives only as a pair such as
    // 120 and 96; a factor of 1.25 would become 1.
    hint_->ScaleBy(int(std::lround(scale)), int(std::lround(scale_d)));
}

bool TOnTreeviewWidget::RowTextClipped(const TOnTreeNode* node) const {
    const TRect r = DisplayRect(node);
    if (r.Width() <= 0) return false;
    QFont f = font();
    // Measured in the weight in which paint_default_row draws the text, since bold runs wider. In
    // a tree 200 wide with Indent 16, a level 1 row has 168 pixels of room.
    f.setBold(node->Bold);
    const int room = r.Right - (r.Left + Indent * (node->Level() + 1));
    return QFontMetrics(f).horizontalAdvance(node->Text) > room;
}

bool TOnTreeviewWidget::GetCheckedIndex(int index) const {
    return index >= 0 && IsChecked(Items.Item(index));
}

void TOnTreeviewWidget::SetCheckedIndex(int index, bool checked) {
    TOnTreeNode* node = index >= 0 ? Items.Item(index) : nullptr;
    if (!node) return;
    // 0 is the checked image and 1 the unchecked one.
    node->CheckImage = checked ? 0 : 1;
    clear_band();
    InvalidateNode(node);
}

bool TOnTreeviewWidget::event(QEvent* e) {
    if (e->type() != QEvent::ToolTip) return QWidget::event(e);
    const auto* help = static_cast<QHelpEvent*>(e);
    TOnTreeNode* node = GetNodeAt(help->pos().x(), help->pos().y());
    // A tip appears only for a row whose text is cut off, and not during a band or a drag.
    // Otherwise an older tip is taken down, and the event is marked ignored but still reported as
    // handled.
    if (!ToolTips || band_ || FDragged || !node || !RowTextClipped(node)) {
        QToolTip::hideText();
        e->ignore();
        return true;
    }
    const TRect r = DisplayRect(node);
    QToolTip::showText(help->globalPos(), node->Text, this,
                       QRect(r.Left, r.Top, r.Width(), r.Height()));
    return true;
}
