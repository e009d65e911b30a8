// The memo rows of the message box: the two-line row painter with the person picture and the
// relative date, and the row's clicks, keys and mouse.
#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>
#include <cmath>

#include "config/dadi_config.h"
#include "controls/on_treeview_widget.h"
#include "core/common_helpers_text.h"
#include "core/date_time.h"
#include "core/log_thread.h"
#include "core/text_lookup.h"
#include "edits/on_custom_edit.h"
#include "graphics/canvas.h"
#include "graphics/markup_text.h"
#include "graphics/picture_formats.h"
#include "main_context/main_context.h"
#include "model/contacts_item.h"
#include "model/list_rows.h"
#include "model/model_routines.h"
#include "msgbox/inout_box.h"
#include "rows/buddy_row.h"
#include "rows/list_row_rules.h"
#include "rows/persons_image.h"
#include "rows/row_frame.h"
#include "views/trans_notice_bar.h"

namespace {

// The stamp that counts as no UTC date at all. msg_row_date_text tests for it, as for an empty
// string, before it parses, and takes the real date instead.
const QString kZeroStamp = QStringLiteral("00000000000000000");

// Half-open test: the left and top edges belong to the rectangle, the right and bottom ones do
// not. For a picture from x 15 to 59, x 58 hits and x 59 misses. A rectangle without width or
// height contains no point.
bool inside(const TRect& r, const QPoint& p) {
    return p.x() >= r.Left && p.x() < r.Right && p.y() >= r.Top && p.y() < r.Bottom;
}

// The first line break of a subject too wide for room: the first character at which the
// measured width plus 10 pixels reaches it.
int wrap_at(const TNY_canvas& canvas, const QString& text, int room) {
    // The result is a count of characters that still fit. With room 200 the loop stops at the
    // first prefix 190 pixels wide or more; if that is the 25th character, 24 is returned. A room
    // too small for one character gives 0, and the whole subject moves to the next line.
    for (int i = 1; i <= text.size(); ++i)
        if (canvas.TextWidth(text.left(i)) + 10 >= room) return i - 1;
    // The whole text fits. The caller compares the result with the text's size, so this value, 0
    // for an empty subject included, means that no second part is drawn.
    return int(text.size());
}

}  // namespace

// The UTC stamp goes first and is converted to local time. When it is empty, all zeros or
// unreadable, the real stamp is parsed and used as it stands, without conversion. If that fails
// too, the text is empty and the row shows no date.
QString msg_row_date_text(const QString& utc_stamp, const QString& real_stamp, double now_local) {
    TDateTime ref = 0;
    if (!utc_stamp.isEmpty() && utc_stamp != kZeroStamp && try_stamp_to_datetime(utc_stamp, ref))
        ref = utc_to_local(ref);
    else if (!try_stamp_to_datetime(real_stamp, ref))
        return {};
    // Both ways leave ref as a local time, so now_local must be local as well or the relative text
    // would be off by the zone's offset.
    return row_relative_time_text(ref, now_local, real_stamp);
}

namespace {

// Paints one memo row.
void paint_msg_row(TFM_inout_box* box, TOnTreeviewWidget* tree, TOnTreeNode* node,
                   TNY_canvas& canvas, const TRect& row, unsigned state, int stage,
                   bool& paint_images, bool& default_draw) {
    const TNY_row_scope scope(tree, node, canvas, row, stage, rsk_expanding, paint_images,
                              default_draw);
    const auto [item, c, fs, big] = scope.open<TNY_msglist_item>();
    if (!item || !item->Flineinfo) return;
    const TNYChatLineInfo& line = *item->Flineinfo;
    QPainter* p = canvas.painter();
    if (!p) return;
    const QRect r(row.Left, row.Top, row.Width(), row.Height());
    const bool hot = tree->Fhot_node == node && tree->Fhot_use_track;
    // A row gets one tint at most. Selection and hover come before unread, so an unread row loses
    // its own colour while it is selected or under the mouse. The alpha of 64 lets about three
    // quarters of the background through.
    if ((state & cdsSelected) || hot)
        p->fillRect(
            r, box_qcolor((state & cdsSelected) ? 12632256 : gfx_color_lighten(12632256, 128), 64));
    else if (line.unread_count > 0)
        p->fillRect(r, box_qcolor(5166074, 64));

    // The text starts at 15 on a GROUP row, which has no picture, and at 69 on the others: 15
    // margin, 44 picture, 10 gap.
    int left = 15;
    if (item->Fsend_id != u"GROUP") {
        const int top = row.Top + (row.Height() - 44) / 2;
        // The stream already holds the members composed in the person shape.
        if (!item->Fpic.isEmpty())
            canvas.StretchDraw({15, top, 59, top + 44}, gfx_load_picture_stream(item->Fpic));
        // Kept for the mouse: the click and the hand cursor test their position against this
        // rectangle. It is set at each painting because it moves with the row when the list
        // scrolls, and also without picture data, so the empty place answers clicks too.
        item->Fpic_rect = {15, top, 59, top + 44};
        left = 59 + 10;
    }
    const int size = c->Env_font_size > 10 ? c->Env_font_size : 10;
    const int line_h = c->Env_font_size > 10 ? 20 : 16;
    const bool sent = line.extra().Value3 == u"send";

    // The date at the right.
    canvas.Font.Style = 0;
    canvas.Font.Size = std::max(8, size - 2);
    canvas.Font.Color = 12432813;
    const QString date = msg_row_date_text(line.utc_date, line.real_date, utc_to_local(utc_now()));
    // TextWidth measures with the font set at that moment, so the date is measured after its font
    // is set and before the name's. Its width is needed first because the name gets what the date
    // leaves.
    const int date_w = canvas.TextWidth(date);
    const int right = row.Right - 16;
    // Two lines and the 4 pixels between them, centred in the row. With lines of 20 the block is
    // 44, so in a row 60 high it starts 8 below the top.
    const int block = line_h * 2 + 4;
    const int top = row.Top + (row.Height() - block) / 2;
    canvas.TextOut(right - date_w, top + 2, date);

    // The first line: urgency, sender or recipients, attachment and survey marks.
    int x = left;
    using buddy_row_detail::skin_picture;
    // The "ok" mark appears on a received memo with nothing unread; a sent memo keeps the plain
    // urgency mark whatever its count. The 18 pixels are taken even if the picture fails to load,
    // so the name's position does not depend on the skin.
    if (line.urgency) {
        const bool read = line.unread_count <= 0;
        const QImage& mark = skin_picture(!sent && read ? QStringLiteral("view_list_urgency_ok.png")
                                                        : QStringLiteral("view_list_urgency.png"));
        if (!mark.isNull()) canvas.StretchDraw({x, top, x + 16, top + 16}, mark);
        x += 18;
    }
    canvas.Font.Style = fsBold;
    canvas.Font.Size = size;
    // Black, kept readable on a dark list (the row fills above are light veils over it).
    canvas.Font.Color = gfx_contrast_color(tree->Color, clBlack);
    // What lies between x and 10 pixels before the date. With the row's right edge at 400, a date
    // 60 wide and x at 69, right is 384 and room is 245.
    const int room = right - date_w - 10 - x;
    TNY_markup_options one;
    one.EndEllipsis = true;
    const QString name = line.sender_name;
    // Space held back for the marks after the name, so that a long name is shortened and does not
    // push them into the date. With both marks 40 of a room of 245 are kept and the name gets at
    // most 205. The 22 is the 4 pixel gap after the name plus the 18 of the attachment mark.
    const int marks = (line.extra().Value1.isEmpty() ? 0 : 22) + (line.survey ? 18 : 0);
    // The measured width is rounded; the ellipsis works on the exact one, so the name gets
    // the pixel it may lack.
    const int name_w = std::min(canvas.TextWidth(name) + 1, std::max(0, room - marks));
    const TRect name_box{x, top, x + name_w, top + line_h};
    // The emoticon table is handed over only when the setting is on. The rest of the subject
    // further down is drawn with null in its place.
    eml_draw_markup_text(canvas, name_box, name_box, name, u'/', u'/', nullptr, nullptr,
                         c->Env_display_imoticon ? &eml_emoticons() : nullptr, one);
    x += name_w + 4;
    if (!line.extra().Value1.isEmpty()) {
        const QImage& mark = skin_picture(QStringLiteral("tree_msg_file.png"));
        if (!mark.isNull()) canvas.StretchDraw({x, top, x + 16, top + 16}, mark);
        x += 18;
    }
    if (line.survey) {
        const QImage& mark = skin_picture(QStringLiteral("tree_msg_vote.png"));
        if (!mark.isNull()) canvas.StretchDraw({x, top, x + 16, top + 16}, mark);
    }

    // The second line: the subject, struck out when retracted, wrapped once when too wide.
    canvas.Font.Style = line.retrieved ? fsStrikeOut : 0;
    canvas.Font.Size = std::max(9, size - 1);
    canvas.Font.Color = 10129542;
    // The subject lies below the date, so it may use the full width up to the right margin, unlike
    // the name.
    const int sub_room = right - left;
    const QString subject = line.extra().Subject;
    // Must follow the font settings above, since the cut is measured with the subject's own size
    // and style. It falls between characters, not at word ends.
    const int cut = wrap_at(canvas, subject, sub_room);
    const int sub_top = top + line_h + 4;
    canvas.TextOut(left, sub_top, subject.left(cut));
    // The remainder gets one line, shortened with an ellipsis, so a subject takes two lines at
    // most however long it is.
    if (cut < subject.size()) {
        TRect rest{left, sub_top + line_h, right, sub_top + 2 * line_h};
        eml_draw_markup_text(canvas, rest, rest, subject.mid(cut), u'/', u'/', nullptr, nullptr,
                             nullptr, one);
    }
    (void)box;
}

}  // namespace

void TFM_inout_box::hook_msg_row_painter() {
    hook_row_painter(TR_msg_list,
                     [this](TOnTreeviewWidget* tree, TOnTreeNode* node, TNY_canvas& canvas,
                            const TRect& row, unsigned state, int stage, bool& images, bool& draw) {
                         paint_msg_row(this, tree, node, canvas, row, state, stage, images, draw);
                     });
}

// ---- selection --------------------------------------------------------------------------------

void TFM_inout_box::TR_msg_listClick() {
    const auto& calls = inout_box_calls();
    // The working flag keeps a second click out while the first is still waiting with events
    // running further down.
    if (working || (calls.logging_out && calls.logging_out())) return;
    if (PL_files_working()) {
        hint(dictionary_text(91607), 3000, true);
        return;
    }
    TOnTreeNode* node = TR_msg_list->Selected();
    TNY_msglist_item* row = node ? node->DataAs<TNY_msglist_item>() : nullptr;
    if (!row || !row->Flineinfo) return;
    TNYChatLineInfo* line = row->Flineinfo;
    // The key of the shown memo is compared, not its row. Releasing an arrow key also ends up
    // here, so a key press that did not move the selection does not load the same memo again.
    if (line->Linekey == FC_prev_select_msg_key) return;
    FC_select_msg_treenode = node;
    FC_select_msg_lineinfo = line;
    FC_prev_select_msg_key = line->Linekey;
    PA_card_msg_sub_client->setEnabled(true);
    // From here to the reset at the end there is no return, and the catch takes every exception. A
    // way out added in between must clear the flag, or the list would ignore all later clicks.
    working = true;
    try {
        // Button set by memo: received gives 3, anything neither received nor sent gives 0. A sent
        // memo gives 1 when it has a res_date and 2 when it has none.
        const int set = line->extra().Value3 == u"recv"     ? 3
                        : line->extra().Value3 != u"send"   ? 0
                        : !line->extra().res_date.isEmpty() ? 1
                                                            : 2;
        PL_set_msg_tab_buttons(set);
        // Another memo starts untranslated.
        FC_trans_msg = false;
        if (PM_msg_trans) PM_msg_trans->setText(dictionary_text(700057));
        if (PA_msg_notice) PA_msg_notice->hide();
        PA_card_msg_sub_client->show();
        // The header and the page wait with events running: a delete or the list read again
        // meanwhile forgets the shown memo and frees its row, and the click ends without it
        // (the memo stays unread).
        const auto shown = [&] { return FC_select_msg_lineinfo == line; };
        PL_view_msg_header(line);
        // shown() compares pointers and does not read the line, so it can be asked even after the
        // row is freed. It has to be asked again after each call that may have run events, before
        // line is used.
        if (shown())
            PL_view_msg_content(line->extra().html, line->Linekey,
                                !FC_find_edit_msg_txt.trimmed().isEmpty());
        // shown() stands first in the condition below so that line->extra() is not read from a
        // freed row. A memo is reported as read when the list shows one of the received kinds or
        // when the memo itself is marked "recv".
        const int kind = shown_msg_kind();
        if (shown() &&
            (kind == mkb_recv || kind == mkb_unread || kind == mkb_noti ||
             line->extra().Value3 == u"recv") &&
            calls.PL_read_msg)
            calls.PL_read_msg(this, line);
    } catch (...) {
        add_log(QStringLiteral("[TR_msg_listClick] ") + current_exception_text(), 1);
    }
    // Again a comparison of pointers only: if the memo was forgotten meanwhile, its panel is not
    // brought back.
    if (FC_select_msg_lineinfo == line) PA_card_msg_sub_client->show();
    working = false;
    TR_msg_list->update();
}

// The line's own clicked flag stops a second double click from opening the same memo while the
// first is still at work. The binary data is fetched before the window opens, and the empty catch
// makes sure the flag is cleared after an error too.
void TFM_inout_box::TR_msg_listDblClick() {
    const auto& calls = inout_box_calls();
    if (calls.logging_out && calls.logging_out()) return;
    TOnTreeNode* node = TR_msg_list->Selected();
    TNY_msglist_item* row = node ? node->DataAs<TNY_msglist_item>() : nullptr;
    if (!row || !row->Flineinfo || row->Flineinfo->clicked) return;
    TNYChatLineInfo* line = row->Flineinfo;
    line->clicked = true;
    try {
        if (calls.get_binary_data) calls.get_binary_data(line);
        const int kind = shown_msg_kind();
        if (calls.show_recv_msg_form)
            calls.show_recv_msg_form(line, kind == mkb_send || kind == mkb_book, top_most);
    } catch (...) {
    }
    line->clicked = false;
}

// In the received and unread lists the picture stands for the sender and opens the profile. In the
// other lists it opens the read status, unless Value2 is "FALSE". The rectangle comes from the
// last painting and is in list coordinates, hence the conversion to screen positions.
void TFM_inout_box::TR_msg_list_picture_click(TOnTreeNode* node) {
    TNY_msglist_item* row = node ? node->DataAs<TNY_msglist_item>() : nullptr;
    if (!row || !row->Flineinfo) return;
    const auto& calls = inout_box_calls();
    const TRect& pic = row->Fpic_rect;
    const QPoint top_left = TR_msg_list->mapToGlobal(QPoint(pic.Left, pic.Top));
    const int kind = shown_msg_kind();
    if (kind == mkb_recv || kind == mkb_unread) {
        // The system's chat bot and birthday accounts have no card.
        if (is_system_account(row->Flineinfo->sender_id)) return;
        if (calls.show_profile)
            calls.show_profile(row->Flineinfo->sender_id,
                               QRect(top_left, QSize(pic.Width(), pic.Height())));
    } else if (row->Flineinfo->extra().Value2 != u"FALSE" && calls.show_read_status) {
        calls.show_read_status(this, row->Flineinfo->Linekey, row->Flineinfo->extra().display_id,
                               top_left + QPoint(10, 10));
    }
}

// ---- keys and the mouse -----------------------------------------------------------------------

bool TFM_inout_box::TR_msg_listKeyDown(int key) {
    // The event filter returns this result as its own: true swallows the key and the selection
    // stays, false lets the tree handle it. Keys other than up and down pass at once.
    if (key != Qt::Key_Up && key != Qt::Key_Down) return false;
    // Rows open one at a time: a held key moves at most once per 500 ms.
    return working || PL_is_too_soon(FC_list_tickcnt, 500);
}

// The memo opens on release because the tree has moved its selection on the press by then, and
// TR_msg_listClick reads the selected node.
void TFM_inout_box::TR_msg_listKeyUp(int key) {
    if (key == Qt::Key_Up || key == Qt::Key_Down)
        TR_msg_listClick();
    else if (key == Qt::Key_Delete)
        PL_delete_tree_msg(true);
}

// The start point from which the event filter measures whether a move with the left button has
// become a drag.
void TFM_inout_box::TR_msg_listMouseDown(const QMouseEvent* e) {
    FC_drag_from = e->position().toPoint();
}

// The node is looked up by position, not by selection, so the picture and the menu belong to the
// row under the mouse. Both need a click without Shift or Ctrl, which leaves those for selecting
// rows.
void TFM_inout_box::TR_msg_listMouseUp(const QMouseEvent* e) {
    const QPoint p = e->position().toPoint();
    TOnTreeNode* node = TR_msg_list->GetNodeAt(p.x(), p.y());
    const TNY_msglist_item* row = node ? node->DataAs<TNY_msglist_item>() : nullptr;
    if (row && e->button() == Qt::LeftButton && e->modifiers() == Qt::NoModifier &&
        inside(row->Fpic_rect, p))
        TR_msg_list_picture_click(node);
    if (node && e->button() == Qt::RightButton && e->modifiers() == Qt::NoModifier)
        PL_popup_row_menu(node, e->globalPosition().toPoint());
}

// Alpha runs from 0, invisible, to 255, solid. The row tints use 64, about a quarter.
QColor box_qcolor(TColor colour, int alpha) {
    // The canvas's conversion also resolves the system colours (clWindow ...).
    QColor c = QColor::fromRgb(gfx_rgb_to_pixel(colour));
    c.setAlpha(alpha);
    return c;
}

// Returning true ends the event here; false passes it on to the watched widget. The phone card is
// asked first, then the line list, and what either takes does not reach the tests below.
bool TFM_inout_box::eventFilter(QObject* watched, QEvent* event) {
    if (phone_card_event(watched, event) || line_list_event(watched, event)) return true;
    const QEvent::Type type = event->type();
    // The two resize cases do their layout without returning, so the event goes on to the base
    // class.
    if (watched == PA_tab_right_msg_btns && type == QEvent::Resize) place_msg_buttons();
    if (watched == PA_tab_right_msg_title && type == QEvent::Resize) {
        auto* e = static_cast<QResizeEvent*>(event);
        // The header sets its own height: only a new width lays it out again.
        if (e->oldSize().width() != e->size().width()) PL_align_msg_header();
    }
    if (watched == IMG_msg_users && type == QEvent::MouseButtonRelease) {
        // The card of the person whose picture is under the click, a colleague only.
        const QPoint p = static_cast<QMouseEvent*>(event)->position().toPoint();
        const QString id =
            hit_text_in_rects(FC_tab_image_rect_list, FC_tab_image_user_list, p.x(), p.y());
        // A click between the pictures gives an empty id and shows nothing. System accounts and
        // people not found in the contacts have no card to show either.
        if (!id.isEmpty() && !is_system_account(id) && find_contacts_item_of_id(id) &&
            inout_box_calls().show_profile) {
            // The card's anchor is a strip 5 pixels high and as wide as the pictures, starting 5
            // pixels below them.
            const QPoint at = IMG_msg_users->mapToGlobal(QPoint(0, IMG_msg_users->height() + 5));
            inout_box_calls().show_profile(id, QRect(at, QSize(IMG_msg_users->width(), 5)));
        }
        return true;
    }
    if (watched == PA_tab_right_chat_top && type == QEvent::Resize) {
        PL_fit_chat_title();
        return false;
    }
    if (watched == PA_card_msg_kind_user_btns && type == QEvent::MouseButtonRelease) {
        PA_card_msg_kind_user_btnsClick();
        return true;
    }
    if (watched == TR_msg_box && (type == QEvent::DragEnter || type == QEvent::DragMove ||
                                  type == QEvent::Drop || type == QEvent::DragLeave))
        return msg_box_drop(event);
    // Each path for the list returns within this block, so its events reach neither the label and
    // find box tests nor the base class.
    if (watched == TR_msg_list) {
        if (type == QEvent::KeyPress || type == QEvent::KeyRelease) {
            auto* e = static_cast<QKeyEvent*>(event);
            if (type == QEvent::KeyPress) return TR_msg_listKeyDown(e->key());
            // A held key sends repeated releases as well. They are skipped, so the memo opens
            // once, when the key is really let go.
            if (!e->isAutoRepeat()) TR_msg_listKeyUp(e->key());
            return false;
        }
        if (type == QEvent::MouseButtonRelease)
            TR_msg_listMouseUp(static_cast<QMouseEvent*>(event));
        if (type == QEvent::MouseButtonPress)
            TR_msg_listMouseDown(static_cast<QMouseEvent*>(event));
        if (type == QEvent::MouseMove) {
            auto* e = static_cast<QMouseEvent*>(event);
            const QPoint p = e->position().toPoint();
            // The distance is the horizontal plus the vertical way. With a start distance of 10, 6
            // right and 5 down make 11 and start the drag, while a slight tremble during a click
            // does not.
            if ((e->buttons() & Qt::LeftButton) &&
                (p - FC_drag_from).manhattanLength() >= QApplication::startDragDistance()) {
                PL_drag_msg_rows();
                return true;
            }
            TOnTreeNode* node = TR_msg_list->GetNodeAt(p.x(), p.y());
            const TNY_msglist_item* row = node ? node->DataAs<TNY_msglist_item>() : nullptr;
            if (row && inside(row->Fpic_rect, p)) TR_msg_list->setCursor(Qt::PointingHandCursor);
        }
        return false;
    }
    if (type == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        if (watched == LA_msg_survey_detail) {
            LA_msg_survey_detailClick();
            return true;
        }
        if (watched == LA_msg_filelist) {
            LA_msg_filelistClick(true);
            return true;
        }
        // The hand cursor doubles as the mark of a label that can be clicked. A label without it
        // falls through, and its release is handled as usual.
        for (QLabel* l : {LA_msg_send_user, LA_msg_recv_user, LA_msg_recv_refer_user,
                          LA_msg_recv_hidden_refer_user})
            if (watched == l && l->cursor().shape() == Qt::PointingHandCursor) {
                LA_msg_userClick(l);
                return true;
            }
    }
    // The children are included because the key may arrive at an inner widget of the find box and
    // not at the box itself. Enter and Escape are consumed here; other keys go on, so typing
    // works.
    if (FC_find_edit &&
        (watched == FC_find_edit || FC_find_edit->isAncestorOf(qobject_cast<QWidget*>(watched))) &&
        type == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape) {
            PL_find_edit_key(key);
            return true;
        }
    }
    return TNY_form::eventFilter(watched, event);
}
