// Painting of the list view: the header (gradient, lines, images, the more-columns mark), the
// border, rows drawn by the window or multiplied over the parent, the information caption and
// the add button with its press.
#include <QAbstractItemView>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QTimer>
#include <QToolTip>
#include <QTreeView>

#include "controls/control_pictures.h"
#include "controls/on_list_view.h"
#include "controls/on_list_view_parts.h"
#include "core/token_strings.h"
#include "graphics/draw_helpers.h"
#include "graphics/draw_text.h"
#include "graphics/markup_pictures.h"
#include "graphics/picture_cache.h"

namespace {

// Any value other than right or centre falls through to left alignment.
unsigned align_flags(TAlignment a) {
    return a == taRightJustify ? tfRight : a == taCenter ? tfCenter : tfLeft;
}

// An image of the list drawn transparent at (x, y) when the band is wide enough for it.
void draw_list_image(TNY_canvas& canvas, const TNY_image_list* list, int index, int left, int right,
                     int header_h) {
    // A missing list, the -1 that means no image and an index past the end are all skipped, so
    // callers may pass a column's index or tag unchecked.
    if (!list || index < 0 || index >= int(list->Images.size())) return;
    const QImage& img = list->Images[size_t(index)];
    // The picture is drawn whole or not at all: a column narrower than the image shows none. It
    // sits one pixel above the middle, so a 16-pixel image in a 20-pixel header starts at y = 1.
    if (right - left >= img.width()) canvas.Draw(left, (header_h - img.height()) / 2 - 1, img);
}

}  // namespace

void TOnListHeader::paintEvent(QPaintEvent* e) {
    // With NoHeaderDraw the stock Qt header paints itself, and rect_ keeps the value of the last
    // own paint.
    if (owner_->NoHeaderDraw) return QHeaderView::paintEvent(e);
    QPainter p(viewport());
    owner_->paint_header(this, p);
}

// Builds the whole header in an off-screen bitmap and copies it to the viewport in one step.
// Columns are placed by a running x that starts at the negative scroll offset, so the header
// follows the rows when they scroll sideways.
void TOnListview::paint_header(TOnListHeader* header, QPainter& painter) {
    const int w = header->viewport()->width(), h = header->viewport()->height();
    header->rect_ = TRect{0, 0, w, h};
    QImage bitmap = gfx_new_bitmap(w, h, HeaderBeginColor);
    if (bitmap.isNull()) return;
    {
        TNY_canvas canvas(&bitmap);
        canvas.Font = Font;
        if (FTransparent)
            bitmap.fill(Qt::transparent);
        else
            gfx_gradient_fill(canvas, TRect{0, 0, w, h}, HeaderBeginColor, false, gtDown,
                              HeaderEndColor);
        // The bottom line is drawn on a transparent header too; only the gradient is left out
        // there.
        canvas.FillRect(TRect{0, h - 1, w, h}, HeaderBorderColor);
        const int text_top = (h - gfx_text_height(canvas, QStringLiteral("Wg"))) / 2 - 1;
        // Scrolled by 30 pixels, a first column 100 wide spans -30 to 69, and what lies left of 0
        // is cut off by the bitmap.
        int o = -header->offset();
        // Both limits matter: FColumns is indexed by i, and the header is asked for the size of
        // section i.
        for (int i = 0; i < ColumnCount() && i < header->count(); ++i) {
            const TOnListColumn& c = FColumns[size_t(i)];
            const int cw = header->sectionSize(i);
            int left = i == 0 ? o : o + 1;
            int right = o + cw - 1;
            const bool last = i == ColumnCount() - 1;
            if (!last) {
                // The separator takes the column's last pixel, which is why later columns start
                // their content at o + 1.
                canvas.FillRect(TRect{right, 2, right + 1, h - 2}, HeaderBorderColor);
            } else if (o + cw > w + 2) {
                // More columns to the right: a small triangle of four strokes.
                const int mid = h / 2;
                // The strokes shrink from 7 pixels to 1 while x moves right, so the triangle
                // points right: with w = 200 they stand at x = 191 - 2 = 189 up to 192. It appears
                // only while the last column's right edge lies more than two pixels past the
                // viewport.
                for (int k = 0; k < 4; ++k) {
                    const int len = 7 - 2 * k;
                    const int x = w + 2 - 13 + k;
                    canvas.FillRect(TRect{x, mid - len / 2, x + 1, mid - len / 2 + len},
                                    HeaderBorderColor);
                }
            } else {
                canvas.FillRect(TRect{right - 1, 2, right, h - 2}, HeaderBorderColor);
            }
            if (HeaderImages && c.ImageIndex != -1) {
                draw_list_image(canvas, HeaderImages, c.ImageIndex, left, right, h);
                // The room is reserved by the list's Width even when the picture itself was
                // skipped, so the caption does not shift as the column is narrowed.
                left += HeaderImages->Width;
            }
            if (ColumnSortImages && ColumnSort && i == FColumnSortIndex) {
                // The column's Tag is the image index: image 1 stands for ascending and image 0
                // for descending.
                draw_list_image(canvas, ColumnSortImages, c.Tag, left, right, h);
                left += ColumnSortImages->Width;
            }
            // Padding for the caption: a later column at o = 100 and 80 wide, without images, has
            // its text between 106 and 169.
            left += 5;
            right -= 10;
            // A copy, so the header style changes colour, weight and size here while the control's
            // own Font stays as set.
            TNY_font font = Font;
            if (use_header_style) {
                font.Color = 0x575049;
                font.Style |= fsBold;
                font.Size = 9;
            }
            canvas.Font = font;
            TRect tr{left, text_top, right, h - 1};
            canvas.DrawText(
                c.Caption, tr,
                align_flags(c.Alignment) | tfSingleLine | tfVCenter | tfEndEllipsis | tfNoPrefix);
            o += cw;
        }
    }
    painter.drawImage(0, 0, bitmap);
}

// The border is drawn in one of three ways: nothing without BorderStyle, just a top and a bottom
// line with TopBottom_line, or else a frame in BorderColor with a second one in Color inside it.
// TopBottom_line therefore has no effect while BorderStyle is off.
void TOnListview::paintEvent(QPaintEvent*) {
    QPainter p(this);
    TNY_canvas canvas(&p);
    const TRect all{0, 0, width(), height()};
    if (!FBorderStyle) return;
    if (FTopBottom_line) {
        canvas.FillRect(TRect{0, 0, width(), 1}, FBorderColor);
        canvas.FillRect(TRect{0, height() - 1, width(), height()}, FBorderColor);
        return;
    }
    canvas.FrameRect(all, FBorderColor);
    canvas.FrameRect(TRect{1, 1, width() - 1, height() - 1}, FColor);
}

// ---- rows ------------------------------------------------------------------------------------

bool TOnListview::custom_draw(QPainter* p, const QStyleOptionViewItem& option, int row,
                              int column) {
    if (!OnCustomDrawCell) return false;
    // Starts as true, so a handler that ignores the flag still gets the normal cell painted on top
    // of whatever it drew.
    bool default_draw = true;
    OnCustomDrawCell(this, Item(row), column, p, option.rect, default_draw);
    return !default_draw;
}

void TOnListTree::drawRow(QPainter* p, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const {
    p->save();
    // Set before the base call so that the selection band and row background multiply as well, not
    // just the cell contents. The mode is also in force when a window's own cell drawing runs
    // inside this row.
    if (owner_->Transparent()) p->setCompositionMode(QPainter::CompositionMode_Multiply);
    QTreeView::drawRow(p, option, index);
    p->restore();
}

void TOnListDelegate::paint(QPainter* p, const QStyleOptionViewItem& option,
                            const QModelIndex& index) const {
    // A cell the window has drawn itself ends here; the default text, image and selection are not
    // added.
    if (owner_->custom_draw(p, option, index.row(), index.column())) return;
    p->save();
    // Over the parent's background the rows multiply: white shows what lies below.
    if (owner_->Transparent()) p->setCompositionMode(QPainter::CompositionMode_Multiply);
    QStyledItemDelegate::paint(p, option, index);
    p->restore();
}

bool TOnListDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view,
                                const QStyleOptionViewItem& option, const QModelIndex& index) {
    if (!event || !view || event->type() != QEvent::ToolTip || !index.isValid())
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    QStyleOptionViewItem opt = option;
    // Fills opt with the cell's text, font and icon; without it the text rectangle and the width
    // below would be measured for an empty cell.
    initStyleOption(&opt, index);
    const QStyle* style = view->style();
    // The text area and its margins as the style lays the cell out.
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
    const int room =
        style->subElementRect(QStyle::SE_ItemViewItemText, &opt, view).width() - 2 * margin;
    const QString& text = opt.text;
    // The tip appears only when the text is really cut: a 100-pixel text area with a margin of 3
    // leaves 94, so a 95-pixel text gets a tip and a 94-pixel one does not.
    if (!text.isEmpty() && opt.fontMetrics.horizontalAdvance(text) > room) {
        QToolTip::showText(event->globalPos(), text, view->viewport());
        return true;
    }
    QToolTip::hideText();
    event->ignore();
    return true;
}

// ---- add button and information caption ------------------------------------------------------

void TOnListview::SetAddButtonFile(const QString& v) {
    FAddButtonFile = v;
    const QImage p = gfx_cached_picture(v);
    // Only the size is known here; paint_overlay puts the rectangle in its place. A picture that
    // does not load gives an empty rectangle, which in_add_button never matches.
    FAddButtonRect = p.isNull() ? TRect{} : TRect{0, 0, p.width(), p.height()};
    if (!FOverlay) FOverlay = new Overlay(this);
    place_children();
    FOverlay->raise();
    FOverlay->show();
    FOverlay->update();
}

void TOnListview::SetButtonPosition(TOnViewBtnPosition v) {
    FButtonPosition = v;
    if (FOverlay) FOverlay->update();
}

void TOnListview::DisplayInfo(const QString& caption, int interval_ms) {
    // The old timer goes first, or its timeout would hide the new caption too early. An empty
    // caption hides the box, and an interval of zero or less keeps the caption until the next
    // call.
    if (FInfoTimer) {
        FInfoTimer->stop();
        FInfoTimer.reset();
    }
    FInfoCaption = caption;
    FVisibleInfoCaption = !caption.isEmpty();
    if (!FOverlay) FOverlay = new Overlay(this);
    place_children();
    FOverlay->raise();
    FOverlay->show();
    update_info_rect();
    FOverlay->update();
    if (interval_ms <= 0) return;
    FInfoTimer = std::make_unique<QTimer>();
    FInfoTimer->setSingleShot(true);
    connect(FInfoTimer.get(), &QTimer::timeout, this, [this] {
        FVisibleInfoCaption = false;
        FInfoRect = TRect{};
        if (FOverlay) FOverlay->update();
        // Released after the tick has returned.
        QTimer::singleShot(0, this, [this] { FInfoTimer.reset(); });
    });
    FInfoTimer->start(interval_ms);
}

void TOnListview::update_info_rect() {
    if (!FVisibleInfoCaption || !FOverlay) {
        FInfoRect = TRect{};
        return;
    }
    TNY_canvas measure(static_cast<QImage*>(nullptr));
    // Lines of the caption are separated by character 13; a caption without one counts as a single
    // line.
    const int n = std::max(1, count_tokens(FInfoCaption, QChar(13)));
    const int line_h = gfx_text_size_font(Font, QStringLiteral("Wg")).height();
    int o = 0;
    for (int i = 1; i <= n; ++i) {
        const int lw = gfx_text_size_font(Font, get_token(i, FInfoCaption, QChar(13))).width();
        // The 10 pixels of padding are added only when a line beats the running width: after a
        // line of 80 the width is 90, and a later line of 85 leaves it there.
        if (o < lw) o = lw + 10;
    }
    const int cw = FOverlay->width(), ch = FOverlay->height();
    const int left = (cw - o) / 2 - 5;
    const int top = (ch - line_h * (n + 2)) / 2;
    // The height is one line more than the text. With 2 lines of 16 pixels in an overlay 200 high,
    // the box runs from 68 to 116.
    FInfoRect = TRect{left, top, left + o + gfx_text_size_font(Font, QStringLiteral("W")).width(),
                      top + line_h * n + line_h};
}

bool TOnListview::in_add_button(const QPoint& at) const {
    if (FAddButtonFile.isEmpty() || FAddButtonRect.is_empty()) return false;
    return at.x() >= FAddButtonRect.Left && at.x() <= FAddButtonRect.Right &&
           at.y() >= FAddButtonRect.Top && at.y() <= FAddButtonRect.Bottom;
}

void TOnListview::Overlay::paintEvent(QPaintEvent*) {
    QPainter p(this);
    owner_->paint_overlay(p);
}

void TOnListview::paint_overlay(QPainter& p) {
    TNY_canvas canvas(&p);
    canvas.Font = Font;
    const int cw = FOverlay->width(), ch = FOverlay->height();
    if (FVisibleInfoCaption) {
        // Computed again at each paint, so the box stays centred after a resize.
        update_info_rect();
        gfx_alpha_shape(canvas, FInfoRect, 0x414141, psSolid, 0, 245, 0x393939);
        const int n = std::max(1, count_tokens(FInfoCaption, QChar(13)));
        const int line_h = gfx_text_size_font(Font, QStringLiteral("Wg")).height();
        canvas.Font.Color = clWhite;
        for (int i = 1; i <= n; ++i) {
            // Half a line stays free above and below: in a box from 68 to 116 with 16-pixel lines,
            // the text rows are 76 to 92 and 92 to 108.
            TRect r{FInfoRect.Left, FInfoRect.Top + line_h / 2 + (i - 1) * line_h, FInfoRect.Right,
                    FInfoRect.Top + line_h / 2 + i * line_h};
            canvas.DrawText(get_token(i, FInfoCaption, QChar(13)), r,
                            tfCenter | tfSingleLine | tfEndEllipsis | tfNoPrefix);
        }
    }
    if (!FAddButtonFile.isEmpty()) {
        QImage b = gfx_cached_picture(FAddButtonFile);
        if (b.isNull()) {
            FAddButtonRect = TRect{};
            return;
        }
        if (ctl_is_png(FAddButtonFile) && !isEnabled()) b = ctl_greyed(b);
        // In an overlay 300 wide, a 40-pixel picture starts at 130 when centred and at 245
        // otherwise.
        const int left = FButtonPosition == vbpCenter ? (cw - b.width()) / 2 : cw - 15 - b.width();
        const int top = ch - 8 - b.height();
        // This is the rectangle that in_add_button tests and OnAddButtonClick reports, so the
        // press area follows the picture as last painted.
        FAddButtonRect = TRect{left, top, left + b.width(), top + b.height()};
        log(QStringLiteral("Button pos=>%1,%2").arg(left).arg(top));
        canvas.Draw(left, top, b);
    }
}

bool TOnListview::eventFilter(QObject* watched, QEvent* e) {
    // FView is tested first because the comparison needs its viewport; events of other watched
    // objects go to the base class.
    if (!FView || watched != FView->viewport()) return QWidget::eventFilter(watched, e);
    const auto type = e->type();
    if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick ||
        type == QEvent::MouseMove) {
        auto* me = static_cast<QMouseEvent*>(e);
        // In a report the viewport begins below the header, so the point is moved into the view's
        // coordinates before it is compared with the button.
        const QPoint at = FView->viewport()->mapTo(FView, me->position().toPoint());
        const bool on_button = in_add_button(at);
        if (type == QEvent::MouseMove) {
            if (on_button)
                FView->viewport()->setCursor(Qt::PointingHandCursor);
            else
                FView->viewport()->unsetCursor();
            // The move is not consumed, so the view still does its own tracking.
            return false;
        }
        // The second press of a quick pair arrives as a double click, and it fires the event again
        // like a first press. The press is swallowed even when no handler is set.
        if (on_button && me->button() == Qt::LeftButton) {
            if (OnAddButtonClick) {
                const QPoint screen =
                    FOverlay->mapToGlobal(QPoint(FAddButtonRect.Left, FAddButtonRect.Top));
                OnAddButtonClick(this, screen.x(), screen.y(), FAddButtonRect.Width(),
                                 FAddButtonRect.Height());
            }
            return true;  // the row under the button is not selected
        }
    }
    if (type == QEvent::Wheel || type == QEvent::KeyPress || type == QEvent::MouseButtonRelease) {
        // The filter runs before the view handles the event, but update() only schedules a paint,
        // so the overlay is redrawn over the new state of the rows.
        if (FOverlay && (FTransparent || !FAddButtonFile.isEmpty())) FOverlay->update();
    }
    return QWidget::eventFilter(watched, e);
}
