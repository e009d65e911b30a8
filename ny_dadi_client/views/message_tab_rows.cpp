// The rows of the message tab's memo trees: the person picture (whose rectangle the clicks
// test), the sender or the recipients with the memo's date, and the subject, struck out when
// the memo was retracted; unread received memos on a tinted background.
#include <QPainter>

#include "config/dadi_config.h"
#include "controls/on_treeview_widget.h"
#include "core/date_time.h"
#include "graphics/canvas.h"
#include "model/list_rows.h"
#include "rows/row_frame.h"
#include "views/message_tab.h"

namespace {

QColor rgb(TColor c, int alpha = 255) {
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF), alpha);
}

void paint_row(TOnTreeviewWidget* tree, TOnTreeNode* node, TNY_canvas& canvas, const TRect& row,
               unsigned state, int stage, bool& images, bool& draw, bool sent) {
    const TNY_row_scope scope(tree, node, canvas, row, stage, rsk_expanding, images, draw);
    TNY_msglist_item* item = scope.paint() ? node->DataAs<TNY_msglist_item>() : nullptr;
    QPainter* p = canvas.painter();
    if (!item || !item->Flineinfo || !p) return;
    const TNYChatLineInfo& line = *item->Flineinfo;
    const QRect r(row.Left, row.Top, row.Width(), row.Height());
    if (state & cdsSelected)
        p->fillRect(r, rgb(12632256, 80));
    else if (!sent && line.unread_count > 0)
        p->fillRect(r, rgb(5166074, 48));

    const int top = row.Top + (row.Height() - 40) / 2;
    item->Fpic_rect = {12, top, 52, top + 40};
    if (!item->Fpic.isEmpty()) canvas.StretchDraw(item->Fpic_rect, QImage::fromData(item->Fpic));

    const int left = 62, right = row.Right - 12;
    const int size = std::max(9, config()->Env_font_size);
    QFont f = p->font();
    f.setPointSize(size - 1);
    f.setBold(false);
    p->setFont(f);
    p->setPen(rgb(12432813));
    const QString date = relative_date_text(line.real_date, true, false);
    const QFontMetrics small(f);
    const int date_w = small.horizontalAdvance(date);
    const int line_h = small.height() + 2;
    p->drawText(QRect(right - date_w, top, date_w, line_h), Qt::AlignRight, date);

    f.setPointSize(size);
    f.setBold(!sent && line.unread_count > 0);
    p->setFont(f);
    p->setPen(Qt::black);
    const QFontMetrics bold(f);
    const QString who =
        bold.elidedText(line.sender_name, Qt::ElideRight, std::max(0, right - date_w - 8 - left));
    p->drawText(QRect(left, top, right - left, line_h + 2), Qt::AlignLeft, who);

    f.setBold(false);
    f.setStrikeOut(line.retrieved);
    p->setFont(f);
    p->setPen(rgb(10129542));
    const QString subject =
        QFontMetrics(f).elidedText(line.extra().Subject, Qt::ElideRight, std::max(0, right - left));
    p->drawText(QRect(left, top + line_h + 4, right - left, line_h + 2), Qt::AlignLeft, subject);
}

}  // namespace

void hook_message_tab_row_painter(TOnTreeviewWidget* tree, bool sent) {
    hook_row_painter(
        tree, [sent](TOnTreeviewWidget* t, TOnTreeNode* node, TNY_canvas& canvas, const TRect& row,
                     unsigned state, int stage, bool& images, bool& draw) {
            paint_row(t, node, canvas, row, state, stage, images, draw, sent);
        });
}
