// The capture overlay's drawing tools, undo records and text boxes (see capture_rect_form.h).
#include <QKeyEvent>
#include <QPainter>

#include "capture_overlay/capture_btns_form.h"
#include "capture_overlay/capture_rect_form.h"
#include "controls/graphic_button.h"
#include "edits/on_chat_rich_edit.h"

namespace {

// Draws the markup strokes into IMG_capture->Picture and manages the undo records and the text
// editor laid over the picture. While the button is down, draw_figure changes only the shown
// picture; after release push_record stores the undo step and commit_picture copies the selection
// into FC_dest_bitmap. CancelDraw restores the shown picture and commits it again. Text takes a
// longer path: its frame is an ordinary figure, text_box_release opens the editor inside it, and
// commit_text later paints the words.
QColor qcolor(TColor c) {
    return QColor::fromRgb(gfx_rgb_to_pixel(c));
}

QRect qrect(const TRect& r) {
    return QRect(r.Left, r.Top, r.Width(), r.Height());
}

bool is_shape_tool(TNY_capture_draw_style s) {
    return s >= NYDS_pen && s <= NYDS_mosaic;
}

}  // namespace

// ---- the pen -----------------------------------------------------------------------------------

void TFM_capture_rect::set_pen_info(int width, TColor colour, TNY_capture_pen_mode mode) {
    FC_pen_width = width;
    FC_pen_color = colour;
    pen_width_applied_ = width;
    pen_color_applied_ = colour;
    pen_mode_ = mode == cpm_mask && !pen_highlighter ? cpm_copy : mode;
}

void TFM_capture_rect::set_pen_width(int width) {
    set_pen_info(width, FC_pen_color, cpm_mask);
}

void TFM_capture_rect::set_pen_color(TColor colour) {
    set_pen_info(FC_pen_width, colour, cpm_mask);
}

void TFM_capture_rect::apply_tool_pen() {
    // Run at each press and each drawing move, so a changed tool or highlighter switch takes
    // effect by itself. The text tool needs copy mode because its white box must cover the
    // picture; white ANDed with a pixel leaves that pixel unchanged.
    set_pen_info(FC_pen_width, FC_pen_color, FC_cur_draw_style == NYDS_edit ? cpm_copy : cpm_mask);
}

void TFM_capture_rect::set_text_color(TColor colour) {
    FC_text_color = colour;
    LA_font.Color = colour;
    FEdit->SetFont(LA_font);
}

void TFM_capture_rect::set_text_size(int size) {
    FC_text_size = size;
    LA_font.Size = size;
    FEdit->SetFont(LA_font);
}

void TFM_capture_rect::set_text_bold(bool bold) {
    FC_text_bold = bold;
    LA_font.Style = bold ? fsBold : 0;
    FEdit->SetFont(LA_font);
}

bool TFM_capture_rect::inside_inset(int x, int y) const {
    const int w = FC_pen_width;
    const TRect& r = FC_capture_rect;
    // The bounds are strict: with a pen width of 4 and a selection from 100 to 300, x may run from
    // 105 to 295. At that width a selection under 10 pixels wide accepts no point.
    return x > r.Left + w && x < r.Right - w && y > r.Top + w && y < r.Bottom - w;
}

// ---- strokes -----------------------------------------------------------------------------------

void TFM_capture_rect::draw_figure(int x, int y) {
    // The start point is tested too, so a drag begun outside the inset draws nothing for its whole
    // length.
    if (!inside_inset(FC_X1, FC_Y1) || !inside_inset(x, y)) return;
    apply_tool_pen();
    QImage& picture = IMG_capture->Picture;
    const TNY_capture_draw_style style = FC_cur_draw_style;
    // The rubber band: only the latest shape shows. Shapes stay inside the selection, so only
    // that area comes back from the press-time snapshot.
    if (style != NYDS_pen && style != NYDS_erase)
        gfx_copy_image_area(picture, IMG_reverse, FC_capture_rect);
    FC_X2 = x;
    FC_Y2 = y;
    if (style == NYDS_mosaic) {
        const TRect r = gfx_normalize_rect(TRect{FC_X1, FC_Y1, x, y});
        if (r.Width() * r.Height() > 0) gfx_mosaic_image_area(picture, r, 3);
        repaint_area(FC_capture_rect);
        return;
    }
    QPainter p(&picture);
    // The inset follows the pen width, but the eraser is 20 wide whatever the pen: at pen width 4
    // it can sit 5 pixels from the edge and reach 10, so the clip keeps it off the dimmed screen.
    p.setClipRect(qrect(FC_capture_rect));
    const bool white = style == NYDS_erase;
    QPen pen(white ? QColor(Qt::white) : qcolor(pen_color_applied_),
             white ? 20 : pen_width_applied_, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    // The highlighter ANDs the stroke with the picture: dark text under it stays dark.
    if (pen_mode_ == cpm_mask && !white)
        p.setCompositionMode(QPainter::RasterOp_SourceAndDestination);
    const QRect box = QRect(QPoint(FC_X1, FC_Y1), QPoint(x, y)).normalized();
    switch (style) {
        case NYDS_pen:
            p.drawLine(pen_pos_, QPoint(x, y));
            // Moves on only when a segment is drawn: if the pointer leaves the inset and returns,
            // a straight line joins the last inside point to the new one.
            pen_pos_ = QPoint(x, y);
            break;
        case NYDS_rect:
            p.drawRect(box);
            break;
        case NYDS_circle:
            p.drawEllipse(box);
            break;
        case NYDS_line:
            p.drawLine(QPoint(x, y), QPoint(FC_X1, FC_Y1));
            break;
        case NYDS_line_arrow:
            p.drawLine(QPoint(x, y), QPoint(FC_X1, FC_Y1));
            gfx_draw_arrow_head(p, pen_width_applied_, FC_X1, FC_Y1, x, y);
            break;
        case NYDS_erase:
            p.drawPoint(x, y);
            break;
        case NYDS_edit:
            p.setBrush(Qt::white);
            p.drawRect(box);
            break;
        default:
            break;
    }
    p.end();
    repaint_area(FC_capture_rect);
}

void TFM_capture_rect::push_record(const TRect& figure) {
    auto record = std::make_unique<TNY_figure_bitmap>();
    // FC_dest_bitmap must still lack the new stroke here: it is the only picture the record gets
    // to undo from.
    record->Draw(FC_dest_bitmap, FC_cur_draw_style, figure, FC_capture_rect);
    FC_bitmap_list.push_back(std::move(record));
}

void TFM_capture_rect::commit_picture() {
    gfx_copy_image_area(FC_dest_bitmap, IMG_capture->Picture, FC_capture_rect);
}

void TFM_capture_rect::CancelDraw(TOnGraphicButton* button) {
    if (FC_bitmap_list.empty()) return;
    if (FEdit->isVisible()) {
        FEdit->resize(0, 0);
        FEdit->hide();
    }
    FC_bitmap_list.back()->CancelDraw(IMG_capture->Picture);
    FC_bitmap_list.pop_back();
    repaint_area(FC_capture_rect);
    // Without this commit FC_dest_bitmap would still hold the undone stroke, and the next record
    // would be made from it.
    commit_picture();
    if (button) button->setEnabled(!FC_bitmap_list.empty());
}

// ---- text boxes --------------------------------------------------------------------------------

void TFM_capture_rect::text_box_release(int x, int y) {
    const TRect r = gfx_normalize_rect(TRect{FC_X1, FC_Y1, x, y});
    if (r.Width() * r.Height() <= 10) return;
    if (!inside_inset(x, y)) {
        // Released outside: no box opens and its rectangle is undone at once.
        FEdit->clear();
        FEdit->resize(0, 0);
        // commit_text undoes an empty box only when the editor was visible, so it is shown at size
        // zero to take that path and drop the record pushed on release.
        FEdit->setVisible(true);
        commit_text();
        commit_picture();
        return;
    }
    const int w = FC_pen_width;
    FC_text_rect = TRect{r.Left + w, r.Top + w, r.Right - 2 * w, r.Bottom - 2 * w};
    TNY_font f = LA_font;
    f.Charset = btns_info.lang_codepage == 949 ? 129 : 1;  // Hangul or the default set
    FEdit->setGeometry(r.Left + w, r.Top + w, r.Width() - 2 * w, r.Height() - 2 * w);
    FEdit->clear();
    FEdit->SetFont(f);
    FEdit->show();
    FEdit->raise();
    FEdit->setFocus();
    FEdit->update();
}

void TFM_capture_rect::text_key_down(int& key, Qt::KeyboardModifiers shift) {
    if (key == Qt::Key_Escape) {
        FEdit->hide();
        TFM_capture_btns* bar = capture_btns();
        CancelDraw(bar ? bar->BTN_prev : nullptr);
        key = 0;
    } else if ((key == Qt::Key_Return || key == Qt::Key_Enter) && (shift & Qt::ControlModifier)) {
        FEdit->insert_chat_line();
        key = 0;
    }
}

void TFM_capture_rect::commit_text() {
    const QString text = FEdit->toPlainText().trimmed();
    const bool visible = FEdit->isVisible();
    FEdit->resize(0, 0);
    if (text.isEmpty()) {
        if (visible) {
            TFM_capture_btns* bar = capture_btns();
            CancelDraw(bar ? bar->BTN_prev : nullptr);
        }
        FEdit->hide();
        return;
    }
    FEdit->hide();
    // Drawn once: a later commit must not paint this text again.
    FEdit->clear();
    TNY_canvas c(&IMG_capture->Picture);
    c.Font = LA_font;
    c.BkTransparent = true;
    c.SetClip(FC_capture_rect);
    const TRect& t = FC_text_rect;
    const int line_height = qMax(1, c.TextHeight(QStringLiteral("Wg")));
    TRect measure{t.Left + 5, t.Top, t.Right - 5, t.Bottom};
    const int height = c.DrawText(text, measure, tfWordBreak | tfNoPrefix | tfCalcRect);
    // Rounds the measured height to whole lines: 37 pixels at a line height of 18 gives (37 + 9) /
    // 18 = 2. Several lines are centred vertically as a block, so in a box 100 high those two
    // start (100 - 36) / 2 = 32 below its top.
    const int lines = qMax(1, (height + line_height / 2) / line_height);
    if (lines <= 1 && !text.contains(QLatin1Char('\n'))) {
        TRect r = t;
        c.DrawText(text, r, tfCenter | tfVCenter | tfSingleLine | tfNoPrefix);
    } else {
        TRect r{t.Left + 5, t.Top + (t.Height() - line_height * lines) / 2, t.Right - 5, t.Bottom};
        c.DrawText(text, r, tfWordBreak | tfNoPrefix);
    }
    c.flush();
    // FC_dest_bitmap does not have the text yet; the callers here run commit_picture next.
    repaint_area(FC_capture_rect);
}
