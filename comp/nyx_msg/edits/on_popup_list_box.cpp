// The combo's drop-down list: rows, scrolling, keys forwarded by the combo, the pointer's hot
// tracking and the row painting with images, bars and emoticon markup.
#include <QApplication>
#include <QKeyEvent>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QWheelEvent>

#include "edits/on_combo_edit.h"
#include "graphics/draw_helpers.h"
#include "graphics/draw_text.h"
#include "graphics/markup_pictures.h"
#include "graphics/markup_text.h"

// Paints a scrolling column of rows and turns keys, wheel and pointer into changes of FItemIndex,
// the selected row, and FTopIndex, the first row shown. Selection changes from the input handlers
// run through SetItemIndex, which scrolls by way of SetTopIndex, and that keeps the scroll bar in
// step. FrameMargins and rows_rect give the geometry to both painting and hit testing, so a row is
// hit where it is drawn. While the list is shown, an event filter on the whole application watches
// for presses elsewhere. The combo hears how a pointer action ended through ListMouseSelect; keys
// change the selection without calling it.
TOnCustomPopupListBox::TOnCustomPopupListBox(TOnCustomComboEdit* owner)
    : TOnInplacePopupControl(owner, true), owner_(owner) {
    OwnerControl = owner;
    FBarFont.Name = QStringLiteral("맑은 고딕");
    FBarFont.Size = 10;
    FBarFont.Color = clWhite;
    setMouseTracking(true);
    setFocusPolicy(Qt::NoFocus);
    scroll_ = new QScrollBar(Qt::Vertical, this);
    scroll_->setFocusPolicy(Qt::NoFocus);
    scroll_->hide();
    // The bar and FTopIndex mirror each other. SetTopIndex stores the new index before it moves
    // the bar, so the signal that comes back finds equal values and stops here.
    QObject::connect(scroll_, &QScrollBar::valueChanged, this, [this](int v) {
        if (v != FTopIndex) SetTopIndex(v);
    });
    SetPopupBorderStyle(edit_pbSingle);
    measure_item_height();
    hide();
}

void TOnCustomPopupListBox::SetBarFont(const TNY_font& v) {
    FBarFont = v;
    measure_item_height();
    update();
}

void TOnCustomPopupListBox::SetImageList(const TNY_image_list* v) {
    // The pointer is kept and read again at every measuring and painting, so the image list has to
    // outlive this control or be replaced with null first.
    FImageList = v;
    measure_item_height();
    update();
}

void TOnCustomPopupListBox::measure_item_height() {
    // "Wg" stands for a full line, with a tall capital and a descender. With a text height of 15,
    // images of 16 and a bar font of 18, the row needs 18 + 5 = 23 pixels.
    int h = gfx_text_size_font(Font, QStringLiteral("Wg")).height();
    if (FImageList) h = qMax(h, FImageList->Height);
    h = qMax(h, gfx_text_size_font(FBarFont, QStringLiteral("Wg")).height());
    // The row grows to fit its fonts and never shrinks.
    FItemHeight = qMax(FItemHeight, h + 5);
}

// The one way to lower the row height, and only down to what the fonts and images need: if they
// need 23, a request for 30 gives 30 and a request for 10 gives 23. Zero or less keeps the present
// height.
void TOnCustomPopupListBox::SetItemHeight(int height) {
    if (height > 0) FItemHeight = height;
    measure_item_height();
    update_scroll_bar();
    update();
}

// The selection is kept by position, not by text, and dropped to -1 when the new list is too short
// for it. The view goes back to the top even if the selected row then lies below it.
void TOnCustomPopupListBox::SetItems(const QStringList& items) {
    FItems = items;
    if (FItemIndex >= FItems.size()) FItemIndex = -1;
    FTopIndex = 0;
    update_scroll_bar();
    update();
}

QMargins TOnCustomPopupListBox::FrameMargins() const {
    switch (PopupBorderStyle()) {
        case edit_pbSingle:
            return {1, 1, 1, 1};
        case edit_pbFrame3D:
            return {4, 4, 4, 4};
        case edit_pbFlat:
            return {2, 2, 2, 2};
        // One pixel of border on each side, plus two more at the right and bottom for the shadow
        // strip.
        case edit_pbShadow:
            return {1, 1, 3, 3};
        case edit_pbDefault:
            break;
    }
    return {};
}

// Takes the size of the area inside the border. With the shadow style, 200 x 100 makes a control
// of 204 x 104.
void TOnCustomPopupListBox::SetClientSize(int width, int height) {
    const QMargins m = FrameMargins();
    resize(width + m.left() + m.right(), height + m.top() + m.bottom());
}

QRect TOnCustomPopupListBox::rows_rect() const {
    QRect r = rect().marginsRemoved(FrameMargins());
    // Rows end where the bar begins, so a click on the bar's strip is never taken for a row.
    if (scroll_->isVisible()) r.setRight(r.right() - scroll_->width());
    return r;
}

// Counts whole rows only: 100 pixels at 23 a row give 4, though a cut-off fifth is still painted.
// The result is at least 1, which keeps the scrolling sums valid in a very small list.
int TOnCustomPopupListBox::VisibleRows() const {
    const QRect r = rect().marginsRemoved(FrameMargins());
    return FItemHeight > 0 ? qMax(1, r.height() / FItemHeight) : 1;
}

void TOnCustomPopupListBox::update_scroll_bar() {
    const int rows = VisibleRows();
    // The highest first row that still fills the view: 10 items with 4 visible rows give 6, and a
    // list that fits gives 0, which hides the bar.
    const int max_top = qMax(0, int(FItems.size()) - rows);
    const QRect r = rect().marginsRemoved(FrameMargins());
    const int w = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    // QRect::right() is the last pixel inside the rectangle, hence the + 1 to make the bar end
    // flush with it.
    scroll_->setGeometry(r.right() - w + 1, r.top(), w, r.height());
    // Narrowing the range can clamp the bar's value, and its signal then pulls FTopIndex down as
    // well. The range therefore has to be set before FTopIndex is written back to the bar.
    scroll_->setRange(0, max_top);
    scroll_->setPageStep(rows);
    scroll_->setValue(FTopIndex);
    scroll_->setVisible(max_top > 0);
}

void TOnCustomPopupListBox::resizeEvent(QResizeEvent* e) {
    TOnInplacePopupControl::resizeEvent(e);
    update_scroll_bar();
}

void TOnCustomPopupListBox::changeEvent(QEvent* e) {
    TOnInplacePopupControl::changeEvent(e);
    // The list never keeps the activation: a window system that gives it back goes on to
    // the combo's window, so the keyboard stays with the combo.
    if (e->type() == QEvent::ActivationChange && isActiveWindow() && owner_)
        owner_->window()->activateWindow();
}

void TOnCustomPopupListBox::showEvent(QShowEvent* e) {
    TOnInplacePopupControl::showEvent(e);
    swallow_press_ = false;
    // Installing a filter that is still there from a swallowed press does not double it; Qt only
    // moves it to the front.
    qApp->installEventFilter(this);
}

void TOnCustomPopupListBox::hideEvent(QHideEvent* e) {
    // Closed by a press (a focus change comes before the press itself): that press and its
    // release are still the list's.
    swallow_press_ = QGuiApplication::mouseButtons() != Qt::NoButton;
    // With a button still down the filter outlives the list, and eventFilter removes it at the
    // release.
    if (!swallow_press_) qApp->removeEventFilter(this);
    TOnInplacePopupControl::hideEvent(e);
}

// Returning true eats the event. Presses inside the list pass, as do those on the combo while the
// list is open; other presses on widgets are eaten, so the control under the pointer does not
// react to a click that merely closes the list.
bool TOnCustomPopupListBox::eventFilter(QObject* watched, QEvent* e) {
    const QEvent::Type t = e->type();
    if (swallow_press_ && t == QEvent::MouseButtonRelease) {
        swallow_press_ = false;
        qApp->removeEventFilter(this);
        return !isVisible();
    }
    if (t != QEvent::MouseButtonPress && t != QEvent::MouseButtonDblClick &&
        t != QEvent::NonClientAreaMouseButtonPress)
        return false;
    // An application-wide filter also sees events sent to objects that are not widgets, such as
    // native window objects; these pass untouched.
    auto* w = qobject_cast<QWidget*>(watched);
    if (!w) return false;
    // Climbs from the pressed widget to its ancestors, so children such as the scroll bar count as
    // the list. Once the list is hidden the combo no longer passes, which keeps the press that
    // closed the list from reaching it.
    for (const QWidget* p = w; p; p = p->parentWidget())
        if (p == this || (p == owner_ && isVisible())) return false;
    if (isVisible() && owner_) owner_->ListMouseSelect(false);
    return true;
}

void TOnCustomPopupListBox::SetTopIndex(int index) {
    const int max_top = qMax(0, int(FItems.size()) - VisibleRows());
    index = qBound(0, index, max_top);
    if (index == FTopIndex) return;
    // Stored before the bar is moved; the other way round, the bar's signal would call this method
    // again with the old index still in place.
    FTopIndex = index;
    scroll_->setValue(index);
    update();
}

// An index out of range means no selection. The view scrolls just far enough: with 4 visible rows
// from row 0, selecting row 5 makes row 2 the first. The combo is not notified here.
void TOnCustomPopupListBox::SetItemIndex(int index) {
    if (index < -1 || index >= FItems.size()) index = -1;
    FItemIndex = index;
    if (index >= 0) {
        const int rows = VisibleRows();
        if (index < FTopIndex) SetTopIndex(index);
        if (index >= FTopIndex + rows) SetTopIndex(index - rows + 1);
    }
    update();
}

int TOnCustomPopupListBox::ItemAt(const QPoint& p) const {
    const QRect r = rows_rect();
    if (!r.contains(p) || FItemHeight <= 0) return -1;
    // With FTopIndex 3 and rows of 20 pixels, a point 45 pixels below the top gives 3 + 2 = 5. The
    // blank space under the last item gives -1.
    const int i = FTopIndex + (p.y() - r.top()) / FItemHeight;
    return i < FItems.size() ? i : -1;
}

// ---- input -----------------------------------------------------------------------------------

void TOnCustomPopupListBox::keyPressEvent(QKeyEvent* e) {
    const int n = int(FItems.size());
    // The clamps below need at least one row; with none, End would compute -1.
    if (n == 0) return;
    const int rows = VisibleRows();
    int i = FItemIndex;
    switch (e->key()) {
        case Qt::Key_Up:
        case Qt::Key_Left:
            i = qMax(0, i - 1);
            break;
        case Qt::Key_Down:
        case Qt::Key_Right:
            i = qMin(n - 1, i + 1);
            break;
        case Qt::Key_PageUp:
            // A page is one row less than the view, so a row of the old page stays in sight: with
            // 4 visible rows, Page Down goes from row 2 to row 5.
            i = qMax(0, i - (rows - 1));
            break;
        case Qt::Key_PageDown:
            i = qMin(n - 1, qMax(0, i) + rows - 1);
            break;
        case Qt::Key_Home:
            i = 0;
            break;
        case Qt::Key_End:
            i = n - 1;
            break;
        default: {
            // A letter goes to the next item that starts with it.
            const QString t = e->text();
            // Keys without printable text, such as Escape or Enter, leave before accept() and
            // change nothing.
            if (t.isEmpty() || !t[0].isPrint()) return;
            const QString c = QLocale().toLower(t.left(1));
            // Starts after the current row, wraps round and tries the current row last: with 5
            // items and row 3 selected, the order is 4, 0, 1, 2, 3. Pressing the same letter again
            // thus steps through its matches.
            for (int k = 1; k <= n; ++k) {
                const int j = (qMax(0, i) + k) % n;
                if (QLocale().toLower(FItems[j].left(1)) == c) {
                    i = j;
                    break;
                }
            }
            break;
        }
    }
    SetItemIndex(i);
    e->accept();
}

// Only moves the bar; the choice is reported at the release.
void TOnCustomPopupListBox::mousePressEvent(QMouseEvent* e) {
    const int i = ItemAt(e->position().toPoint());
    if (i != -1) SetItemIndex(i);
}

void TOnCustomPopupListBox::mouseMoveEvent(QMouseEvent* e) {
    if (!HotTrack) return;
    const int i = ItemAt(e->position().toPoint());
    // Skipping the row that is already selected saves a repaint for each small movement within it.
    if (i != -1 && i != FItemIndex) SetItemIndex(i);
}

void TOnCustomPopupListBox::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return;
    // Qt sends the release to the widget that was pressed, so it can come from outside the rows,
    // for example after a drag off the list; that is reported as false.
    const bool inside = rows_rect().contains(e->position().toPoint());
    if (inside) {
        const int i = ItemAt(e->position().toPoint());
        if (i != -1) SetItemIndex(i);
    }
    if (owner_) owner_->ListMouseSelect(inside);
}

void TOnCustomPopupListBox::wheelEvent(QWheelEvent* e) {
    const int dy = e->angleDelta().y();
    // One row for each wheel event, whatever the size of its delta; SetTopIndex stops it at both
    // ends.
    if (dy != 0) SetTopIndex(FTopIndex + (dy > 0 ? -1 : 1));
    e->accept();
}

// ---- painting --------------------------------------------------------------------------------

void TOnCustomPopupListBox::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    TNY_canvas canvas(&painter);
    const QRect full = rect();
    const QMargins m = FrameMargins();
    canvas.FillRect({0, 0, full.width(), full.height()}, Color);
    // Only the shadow style has unequal margins, so only there does the frame end 2 pixels short
    // of the control, leaving room for the two strips filled below.
    TRect frame{0, 0, full.width() - (m.right() - m.left()),
                full.height() - (m.bottom() - m.top())};
    switch (PopupBorderStyle()) {
        case edit_pbFrame3D:
            gfx_draw_edge_3d(canvas, frame, true);
            break;
        case edit_pbShadow: {
            canvas.FillRect({frame.Right, 2, full.width(), full.height()}, clBtnShadow);
            canvas.FillRect({2, frame.Bottom, full.width(), full.height()}, clBtnShadow);
            TRect f = frame;
            gfx_frame_rect(canvas, f, BorderColor, false);
            break;
        }
        case edit_pbSingle:
        case edit_pbFlat: {
            TRect f = frame;
            gfx_frame_rect(canvas, f, BorderColor, false);
            if (PopupBorderStyle() == edit_pbFlat) gfx_frame_rect(canvas, f, clBtnFace, false);
            break;
        }
        case edit_pbDefault:
            break;
    }
    const QRect rows = rows_rect();
    canvas.SetClip({rows.left(), rows.top(), rows.right() + 1, rows.bottom() + 1});
    // Goes on to the last row that begins inside the area, even if it does not fit; the clip set
    // above cuts it off at the border.
    for (int i = FTopIndex, y = rows.top(); i < FItems.size() && y <= rows.bottom();
         ++i, y += FItemHeight)
        draw_row(canvas, i, {rows.left(), y, rows.right() + 1, y + FItemHeight});
    canvas.ClearClip();
}

// Paints from back to front: fill, edges, picture, text, dotted frame. On the way r shrinks to the
// space that is left for the text, while the untouched copy in before keeps the full row.
void TOnCustomPopupListBox::draw_row(TNY_canvas& canvas, int index, const TRect& row) {
    TRect r = row;
    const TRect before = row;
    int image = -1;
    // ImageItems runs parallel to FItems and holds image numbers as text. It may be shorter than
    // the list; a missing or non-numeric entry means no picture.
    if (FImageList && index < ImageItems.size()) {
        bool ok = false;
        image = ImageItems[index].toInt(&ok);
        if (!ok) image = -1;
    }
    // The list never takes the focus, so the selected row is the focused one as well.
    const bool selected = index == FItemIndex;
    // The selection bar wins over the alternating colours, and those win over the plain one.
    // Counting starts at 0, so the first row takes ColorEven.
    TColor fill = Color;
    if (selected)
        fill = ColorBar;
    else if (ColorsOddEven)
        fill = index % 2 ? ColorOdd : ColorEven;
    canvas.FillRect(r, fill);
    if (List3D) gfx_draw_edge_3d(canvas, r, true);
    if (selected) {
        FImageIndex = image;
        if (BarStyle == lb_bsLowered) gfx_draw_edge_3d(canvas, r, false);
        if (BarStyle == lb_bsRaised) gfx_draw_edge_3d(canvas, r, true);
    } else {
        r = gfx_inset_rect(r, 1);
    }
    const bool has_image = FImageList && image >= 0 && image < int(FImageList->Images.size());
    if (has_image) {
        const int w = FImageList->Width;
        // Centres the picture in the row: 21 pixels of height and an image of 16 leave 2 above it.
        const int y = r.Top + (r.Height() - FImageList->Height) / 2;
        if (Imagepos == lb_imageright) {
            FImageList->Draw(canvas, r.Right - w - 4, y, image);
            // 4 pixels outside the picture and 3 between it and the text area. Rows without a
            // picture give up none of this width.
            r.Right -= w + 7;
        } else {
            FImageList->Draw(canvas, r.Left + 4, y, image);
            r.Left += w + 7;
        }
    }
    if (FImageList) {
        r.Left += Alignment == taLeftJustify && Imagepos == lb_imageright ? 4 : 3;
        r.Right -= Alignment == taRightJustify && Imagepos == lb_imageleft ? 4 : 3;
    } else {
        if (Alignment == taLeftJustify) r.Left += 4;
        r.Right -= Alignment == taRightJustify ? 5 : 1;
    }
    --r.Bottom;
    const TNY_font& font = selected ? FBarFont : Font;
    if (owner_ && owner_->emoticon()) {
        TNY_markup_options o;
        o.Center = Alignment == taCenter;
        o.RightAlign = Alignment == taRightJustify;
        canvas.Font = font;
        // Only the first character of each delimiter setting counts; an empty setting falls back
        // to a slash.
        const QChar start = owner_->emoticon_start.isEmpty() ? u'/' : owner_->emoticon_start[0];
        const QChar end = owner_->emoticon_end.isEmpty() ? u'/' : owner_->emoticon_end[0];
        TRect tr = r;
        // Moves the starting line down so that one line of this font sits in the middle of the
        // row; the plain branch gets the same from tfVCenter.
        tr.Top += (r.Height() - gfx_text_size_font(font, QStringLiteral("Wg")).height()) / 2;
        eml_draw_markup_text(canvas, tr, r, FItems[index], start, end, owner_->emoticon_imageList(),
                             nullptr, owner_->emoticon_list, o);
    } else {
        const int align = Alignment == taRightJustify ? 1 : (Alignment == taCenter ? 2 : 0);
        gfx_draw_text_3d(FItems[index], canvas, font, font.Color,
                         tfSingleLine | tfVCenter | tfNoPrefix, align, false, tsNone, r);
    }
    // Drawn last and on the full row, because by now r covers only the text area.
    if (selected) gfx_dotted_frame(canvas, before);
}
