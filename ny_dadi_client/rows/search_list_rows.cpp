// The search window's chat-room and memo result rows.
#include "rows/search_list_rows.h"

#include "config/dadi_config.h"
#include "config/names_search.h"
#include "controls/on_treeview_widget.h"
#include "core/common_helpers_text.h"
#include "core/log_thread.h"
#include "core/process_state.h"
#include "core/record_defaults.h"
#include "core/text_lookup.h"
#include "graphics/canvas.h"
#include "model/contacts_item.h"
#include "model/model_routines.h"
#include "rows/list_row_rules.h"
#include "rows/row_frame.h"

namespace {

// The layout of a result row: line heights, gap and picture box.
struct Layout {
    int T = 0, H9 = 0, Ht = 0, q = 0;
    TRect P;
};

Layout layout_of(TNY_canvas& canvas, const TRect& row, bool chat) {
    Layout l;
    row_set_font(canvas, true, clBlack, 10);
    l.T = row_line_height(canvas);
    row_set_font(canvas, false, clBlack, 9);
    l.H9 = row_line_height(canvas) + 2;
    l.Ht = chat ? l.T + 2 : l.T;
    l.q = l.Ht + l.H9 < row.Height() - 4 ? (row.Height() - 4 - l.Ht - l.H9) / 3 : 0;
    return l;
}

// Clear around the pictures, over whatever ground the row has.
void draw_picture(TNY_canvas& canvas, const TRect& P, const QString& ids) {
    row_draw_shaped(canvas, P, row_members_picture(ids, 40), clNone);
}

// Background of the row; the mention background and the row's ground (what the texts are
// made readable on) come back.
struct Back {
    TColor mention, ground;
    // The fixed text colours of a light list, made readable on a dark one.
    [[nodiscard]] TColor on(TColor text) const { return gfx_contrast_color(ground, text); }
};
Back paint_back(const TNY_dadi_config& c, TOnTreeviewWidget* tree, TOnTreeNode* node,
                unsigned state, TNY_canvas& canvas, const TRect& row) {
    TColor ground = tree->Color;
    const bool marked = row_fill_selection(c, tree, node, state, canvas, row, &ground);
    return {marked ? c.Env_select_item_color : tree->Color, ground};
}

TRect draw_time(TNY_canvas& canvas, const TRect& row, const QString& time, TColor ground) {
    row_set_font(canvas, false, gfx_contrast_color(ground, row_hex(0xADB5BD)), 8);
    const TRect box = row_time_box(canvas, row, time, row.Top + 10);
    row_draw_text(canvas, box, time, rtf_right);
    return box;
}

}  // namespace

TNY_search_chat_texts search_chat_texts(const TNY_local_chat_room& room) {
    TNY_search_chat_texts t;
    const QString gubun = room.room_gubun.toUpper();
    if (gubun == u"OPEN" || gubun == u"AGILE") {
        t.title = room.room_title;
    } else if (room.list_etc2.isEmpty()) {
        t.title = room.room_title;
    } else {
        t.title = row_names_of_ids(room.list_etc2);
        if (t.title.isEmpty()) t.title = dictionary_text(8000257);
    }
    if (room.room_title_chg == u"1") t.title = room.room_title;

    const QString& type = room.last_chat_type;
    const QString& data = room.last_chat_data;
    if (type == u"RP") {
        const int at = int(data.indexOf(QStringLiteral("|CONTENTS=")));
        t.last = at < 0 ? data : data.mid(at + 10);
    } else if (type == u"LA") {
        t.last = dictionary_text(8000476);
    } else if (type == u"VM" || type == u"ZM") {
        t.last = dictionary_text(700082);
    } else if (type == u"P") {
        t.last = dictionary_text(8000551);
    } else if (type == u"PE") {
        t.last = dictionary_text(8000552);
    } else if (type == u"PD") {
        t.last = dictionary_text(8000553);
    } else {
        t.last = data;
    }
    t.last = utf8_left(t.last, 90, true);
    t.members =
        room.room_type == u"2" ? int(room.list_etc1.split(u'|', Qt::SkipEmptyParts).size()) : 0;
    t.picture = room.room_gubun != u"agile" && room.room_gubun != u"open";
    return t;
}

QString search_msg_title(const TNY_local_message& msg) {
    if (msg.msg_kind != u"recv")
        return get_first_name_and_count_text(msg.msg_recv_ids, QStringLiteral("|"),
                                             get_gbl_name(msg.msg_recv_name, QString()));
    TNY_registry_lock lock;
    if (const TNY_contacts_item* user = find_contacts_item_of_id(msg.msg_send_id))
        return get_gbl_name(user->user_name, user->user_gbl_name);
    return get_gbl_name(msg.msg_send_name, QString());
}

QString search_msg_time(const TNY_local_message& msg) {
    if (msg.msg_kind == u"send" && msg.msg_etc1 == u"Y") {
        if (msg.msg_res_gubun == u"20") return dictionary_text(10000274);
        if (msg.msg_res_gubun == u"30") return dictionary_text(10000273);
    }
    return get_elapsed_time_text(msg.msg_send_date, true);
}

void custom_drawitem_treeview_search_chatlist(QObject* /*window*/, TOnTreeviewWidget* Sender,
                                              TOnTreeNode* Node, TNY_canvas& canvas,
                                              const TRect& row, unsigned State, int Stage,
                                              bool& PaintImages, bool& DefaultDraw) {
    const TNY_row_scope scope(Sender, Node, canvas, row, Stage, rsk_added, PaintImages,
                              DefaultDraw);
    const auto [room, c, fs, big] = scope.open<const TNY_local_chat_room>();
    if (!room || row.is_empty()) return;
    const Back back = paint_back(*c, Sender, Node, State, canvas, row);
    const TColor mention_back = back.mention;
    const TNY_search_chat_texts texts = search_chat_texts(*room);
    Layout l = layout_of(canvas, row, true);
    if (texts.picture) {
        l.P = row_picture_box(row);
        const QString ids = room->list_etc2.isEmpty() ? own_user_id() : room->list_etc2;
        draw_picture(canvas, l.P, ids);
    }
    const QString time = get_elapsed_time_text(room->last_date_time, false);
    const TRect time_box = draw_time(canvas, row, time, back.ground);

    row_set_font(canvas, true, back.on(clBlack), 10);
    const QString count = texts.members > 0 ? QString::number(texts.members) : QString();
    const int count_w = row_text_width(canvas, count) + 10;
    const int title_w = row_text_width(canvas, texts.title) + 10;
    const int top = row.Top + 2 + l.q;
    const int right = time_box.Left - count_w - l.P.Right - 22 < title_w
                          ? time_box.Left - count_w - 8
                          : l.P.Right + 6 + title_w;
    const TRect title_box{l.P.Right + 6, top, right, top + l.Ht};
    // Only the boxes are traced: a room's last line is a message body and stays out of the log.
    add_log(QStringLiteral("%1/%2").arg(title_box.Top).arg(title_box.Left), 0);
    row_draw_text(canvas, title_box, texts.title, rtf_line);
    if (texts.members > 0) {
        row_set_font(canvas, true, back.on(row_hex(0x7A858F)), big ? fs : 10);
        row_draw_text(
            canvas,
            {title_box.Right + 6, title_box.Top, title_box.Right + 6 + count_w, title_box.Bottom},
            count, rtf_wrapped);
    }
    const TRect last_box{l.P.Right + 6, title_box.Bottom + l.q, row.Right - 24,
                         title_box.Bottom + l.q + l.H9};
    row_set_font(canvas, false, back.on(row_hex(0x808080)), 9);
    add_log(QStringLiteral("%1/%2").arg(last_box.Top).arg(last_box.Left), 0);
    row_draw_text(canvas, last_box, texts.last, rtf_line, true, mention_back, c->Env_mention_color);
    row_draw_divider(canvas, row, c->Env_list_line_color);
}

void custom_drawitem_treeview_search_msglist(QObject* /*window*/, TOnTreeviewWidget* Sender,
                                             TOnTreeNode* Node, TNY_canvas& canvas,
                                             const TRect& row, unsigned State, int Stage,
                                             bool& PaintImages, bool& DefaultDraw) {
    const TNY_row_scope scope(Sender, Node, canvas, row, Stage, rsk_added, PaintImages,
                              DefaultDraw);
    const auto [msg, c, fs, big] = scope.open<const TNY_local_message>();
    if (!msg || row.is_empty()) return;
    const Back back = paint_back(*c, Sender, Node, State, canvas, row);
    Layout l = layout_of(canvas, row, false);
    l.P = row_picture_box(row);
    draw_picture(canvas, l.P, msg->msg_kind != u"recv" ? msg->msg_recv_ids : msg->msg_send_id);
    // The retrieval state keeps the box measured for the time text.
    row_set_font(canvas, false, back.on(row_hex(0xADB5BD)), 8);
    const QString elapsed = get_elapsed_time_text(msg->msg_send_date, true);
    const TRect time_box = row_time_box(canvas, row, elapsed, row.Top + 10);
    row_draw_text(canvas, time_box, search_msg_time(*msg), rtf_right);

    const QString title = search_msg_title(*msg);
    row_set_font(canvas, true, back.on(clBlack), 10);
    const int top = row.Top + 2 + l.q;
    const int tw = row_text_width(canvas, title);
    const TRect title_box{l.P.Right + 6, top, l.P.Right + 6 + tw + 20, top + l.T};
    row_draw_text(canvas, title_box, title, rtf_line);
    row_set_font(canvas, false, back.on(row_hex(0x86909A)), 9);
    row_draw_text(canvas,
                  {l.P.Right + 6, title_box.Bottom + l.q,
                   l.P.Right + 6 + (row.Right - l.P.Right - 50), title_box.Bottom + l.q + l.H9},
                  msg->msg_subject, rtf_wrapped);
    int x = title_box.Right;
    if (!msg->msg_file_list.isEmpty()) {
        row_draw_image(canvas, row_mark_image(4), x, title_box.Top, 16, 16);
        x += 16;
    }
    if (msg->msg_etc3 == u"1") row_draw_image(canvas, row_mark_image(5), x, title_box.Top, 16, 16);
    row_draw_divider(canvas, row, c->Env_list_line_color);
}
