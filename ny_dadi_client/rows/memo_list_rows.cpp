// The link-alert, memo, message-box memo, temporary-memo and file rows.
#include "rows/memo_list_rows.h"

#include <QBuffer>

#include "config/dadi_config.h"
#include "config/skin_paths.h"
#include "controls/on_treeview_widget.h"
#include "core/common_helpers_text.h"
#include "core/text_lookup.h"
#include "graphics/canvas.h"
#include "graphics/picture_formats.h"
#include "model/contacts_item.h"
#include "model/list_rows.h"
#include "model/user_names.h"
#include "model/work_records.h"
#include "rows/list_row_rules.h"
#include "rows/row_frame.h"

namespace {

const TColor kImportant = row_hex(0xFDEBB2);
const TColor kUrgent = row_hex(0xFFE3E3);
const TColor kLabel = row_hex(0x7A858F);
const TColor kBody = row_hex(0x86909A);
const TColor kSaved = row_hex(0xADB5BD);

// The shaped picture of a row from its bytes; the default picture when they hold none.
void draw_row_picture(TNY_canvas& canvas, const TRect& P, const QByteArray& picture,
                      TColor outside) {
    if (row_draw_shaped(canvas, P, picture, outside)) return;
    canvas.Draw(
        P.Left, P.Top,
        row_person_bitmap(skin_image(QStringLiteral("no_person.png")), P.Width(), outside, {}));
}

// The time box (see row_time_box) level with a title box.
TRect time_box_beside(TNY_canvas& canvas, const TRect& row, const QString& time,
                      const TRect& title_box) {
    return row_time_box(canvas, row, time, title_box.Top + (title_box.Height() - 13) / 2);
}

// The text block of a memo row: line gap a, body width B, one or two body lines, block height
// and top. Leaves the canvas at the body's size.
struct Block {
    int a, B;
    bool two;
    int block, top;
};
Block memo_block(TNY_canvas& canvas, const TRect& row, const TRect& P, const QString& body,
                 int fs) {
    const bool big = fs > 10;
    Block k{};
    k.a = big ? 20 : 16;
    canvas.Font.Size = big ? fs : 10;
    k.B = row.Right - P.Right - 30;
    canvas.Font.Size = big ? fs - 1 : 9;
    k.two = row_text_width(canvas, body) >= k.B;
    k.block = k.two ? 2 * k.a + 23 : k.a + 23;
    k.top = row.Top + (row.Height() - k.block) / 2;
    return k;
}

// A memo row's body (one or two lines, see Block) under its title box, right of the picture P,
// in the body font.
void draw_memo_body(TNY_canvas& canvas, const Block& k, const TRect& P, const TRect& title_box,
                    const QString& body, int fs) {
    row_set_font(canvas, false, kBody, fs > 10 ? fs - 1 : 9);
    row_draw_body(canvas, {P.Right + 6, title_box.Bottom + 4, P.Right + 6 + k.B, k.top + k.block},
                  body, k.two, k.B, k.a);
}

}  // namespace

QString memo_row_time_text(const TNYChatLineInfo& line, bool is_sent) {
    if (is_sent && line.retrieved) {
        if (line.extra().msg_res_gubun == u"20") return dictionary_text(10000274);
        if (line.extra().msg_res_gubun == u"30") return dictionary_text(10000273);
    }
    if (!is_sent && !line.extra().res_date.isEmpty())
        return row_time_text(line.extra().res_date, line.extra().res_date, true, false);
    return row_time_text(line.utc_date, line.real_date, true, false);
}

QString link_alert_body(const QString& html) {
    QString body = html;
    body.replace(QStringLiteral("\r\r\n"), QStringLiteral("\r\n"));
    const auto next_break = [&body](int from, int* length) {
        const int crlf = int(body.indexOf(QStringLiteral("\r\n"), from));
        const int lf = int(body.indexOf(u'\n', from));
        if (crlf >= 0 && crlf <= lf) {
            *length = 2;
            return crlf;
        }
        *length = 1;
        return lf;
    };
    int len = 0;
    const int first = next_break(0, &len);
    if (first < 0) return body;
    const int second = next_break(first + len, &len);
    return second < 0 ? body : body.left(second);
}

void custom_drawitem_treeview_linklist(QObject* /*window*/, TOnTreeviewWidget* Sender,
                                       TOnTreeNode* Node, TNY_canvas& canvas, const TRect& row,
                                       unsigned State, int Stage, bool& PaintImages,
                                       bool& DefaultDraw) {
    const TNY_row_scope scope(Sender, Node, canvas, row, Stage, rsk_expanding, PaintImages,
                              DefaultDraw);
    const auto [item, c, fs, big] = scope.open<TNY_msglist_item>();
    if (!item || !item->Flineinfo) return;
    const TNYChatLineInfo& line = *item->Flineinfo;
    const QString label = line.extra().Value1;
    const QString title = line.extra().Subject;
    const QString body = link_alert_body(line.extra().html);
    const int first_break = int(body.indexOf(u'\n'));
    QString measured = first_break < 0 ? body : body.left(first_break);
    if (measured.endsWith(u'\r')) measured.chop(1);

    if (!row_fill_selection(*c, Sender, Node, State, canvas, row)) {
        if (line.extra().Value5 == u"I")
            canvas.FillRect(row, kImportant);
        else if (line.extra().Value5 == u"E")
            canvas.FillRect(row, kUrgent);
    }

    canvas.Font.Size = big ? fs : 10;
    canvas.Font.Size = big ? fs - 1 : 9;
    const int first_w = row_text_width(canvas, measured);
    const int B = line.unread_count > 0 ? row.Right - 52 : row.Right - 32;
    const bool two = first_w >= B;

    int M = row.Right - 16;
    if (line.unread_count > 0) {
        const int y = two ? row.Bottom - 24 : row.Bottom - 32;
        row_draw_image(canvas, row_mark_image(6), row.Right - 32, y);
        M = row.Right - 32;
    }

    const QString time = row_time_text(line.utc_date, line.real_date, true, false);
    row_set_font(canvas, false, c->Env_treeview_date_color, big ? fs - 2 : 8);
    const TRect time_box = row_time_box(canvas, row, time, row.Top + (two ? 8 : 16));
    row_draw_text(canvas, time_box, time, rtf_right);

    row_set_font(canvas, false, kLabel, big ? fs - 2 : 8);
    const int label_top = row.Top + (two ? 8 : 16);
    const TRect label_box{row.Left + 16, label_top,
                          row.Left + 16 + row_text_width(canvas, label) + 10, label_top + 13};
    row_draw_text(canvas, label_box, label, rtf_line);

    row_set_font(canvas, true, clBlack, big ? fs : 10);
    const TRect title_box{row.Left + 16, label_box.Bottom + 2, row.Right - 16,
                          label_box.Bottom + 22};
    row_draw_text(canvas, title_box, title, rtf_line);

    const int g = big ? 20 : 16;
    row_set_font(canvas, false, kBody, big ? fs - 2 : 9);
    if (two) {
        const TRect Q{row.Left + 16, row.Bottom - g - 8, M, row.Bottom - 8};
        QString kept = body;
        kept.replace(QStringLiteral("\r\n"), QStringLiteral(" ")).replace(u'\n', u' ');
        const auto [first, rest] = row_split_text(canvas, kept, B);
        row_draw_text(canvas, Q, rest, rtf_top_line_cut);
        row_draw_text(canvas, {Q.Left, Q.Top - g - 2, Q.Right, Q.Top - 2}, first, rtf_top_line);
    } else {
        row_draw_text(
            canvas,
            {row.Left + 16, title_box.Bottom + 2, M, title_box.Bottom + g + 9 + canvas.Font.Size},
            body, rtf_wrapped);
    }
    row_draw_divider(canvas, row, c->Env_list_line_color);
}

void custom_drawitem_treeview_msglist(QObject* /*window*/, bool is_sent, bool /*unused*/,
                                      TOnTreeviewWidget* Sender, TOnTreeNode* Node,
                                      TNY_canvas& canvas, const TRect& row, unsigned State,
                                      int Stage, bool& PaintImages, bool& DefaultDraw) {
    const TNY_row_scope scope(Sender, Node, canvas, row, Stage, rsk_expanding, PaintImages,
                              DefaultDraw);
    const auto [item, c, fs, big] = scope.open<TNY_msglist_item>();
    if (!item || !item->Flineinfo) return;
    const TNYChatLineInfo& line = *item->Flineinfo;
    const QString title = line.sender_name;
    const QString body = line.extra().Subject;

    TColor ground = Sender->Color;
    row_fill_selection(*c, Sender, Node, State, canvas, row, &ground);

    TRect P{};
    if (item->Fsend_id != u"GROUP") {
        P = row_picture_box(row);
        // A row without a stored picture shows the default one.
        draw_row_picture(canvas, P, item->Fpic, Sender->Color);
    }

    const Block k = memo_block(canvas, row, P, body, fs);
    const int e = k.top;
    const bool two = k.two;

    TRect unread_mark{};
    if (line.unread_count > 0) {
        const int y = two ? row.Bottom - 24 : row.Bottom - 32;
        row_draw_image(canvas, row_mark_image(6), row.Right - 32, y);
        unread_mark = {row.Right - 32, y, row.Right - 16, y + 16};
    }
    const QString reply = line.extra().reply_type;
    if (reply == u"R" || reply == u"F") {
        const int x = unread_mark.is_empty() ? row.Right - 32 : row.Right - 32 - 18;
        row_draw_image(canvas, row_mark_image(reply == u"R" ? 8 : 9), x,
                       two ? row.Bottom - 24 : row.Bottom - 32);
    }

    // The title box is as wide as the title and one "W" in the body font.
    const int I = canvas.TextWidth(title + u'W');
    TRect title_box{P.Right + 6, e, P.Right + I + 16, e + 19};
    if (line.urgency) {
        const int mark = is_sent || line.unread_count >= 1 ? 0 : 1;
        row_draw_image(canvas, row_mark_image(mark), P.Right + 6, e + 3, 14, 11);
        const int right = P.Right + 6 + 14;
        title_box = {right + 4, e, right + I + 14, e + 19};
    }
    // Black, kept readable on a dark list.
    row_set_font(canvas, true, gfx_contrast_color(ground, clBlack), big ? fs : 10);
    row_draw_text(canvas, title_box, title, rtf_line);
    int x = title_box.Right;
    if (!line.extra().Value1.isEmpty()) {
        row_draw_image(canvas, row_mark_image(4), x, e, 16, 16);
        x += 16;
    }
    if (line.survey) row_draw_image(canvas, row_mark_image(5), x, e, 16, 16);

    draw_memo_body(canvas, k, P, title_box, body, fs);

    const QString time = memo_row_time_text(line, is_sent);
    const TRect time_box = time_box_beside(canvas, row, time, title_box);  // in the body font
    row_set_font(canvas, false, c->Env_treeview_date_color, big ? fs - 2 : 8);
    row_draw_text(canvas, time_box, time, rtf_right);

    item->Fpic_rect = P;
    row_draw_divider(canvas, row, c->Env_list_line_color);
}

void custom_drawitem_treeview_msg_box(QObject* /*window*/, TOnTreeviewWidget* Sender,
                                      TOnTreeNode* Node, TNY_canvas& canvas, const TRect& row,
                                      unsigned State, int Stage, bool& PaintImages,
                                      bool& DefaultDraw) {
    const TNY_row_scope scope(Sender, Node, canvas, row, Stage, rsk_expanding, PaintImages,
                              DefaultDraw);
    const auto [item, c, fs, big] = scope.open<TNY_msglist_item>();
    if (!item || !item->Flineinfo) return;
    const TNYChatLineInfo& line = *item->Flineinfo;
    row_fill_selection(*c, Sender, Node, State, canvas, row);
    const QString title = line.sender_name;
    const QString body = line.extra().Subject;

    TRect P{};
    if (item->Fsend_id != u"GROUP") {
        P = row_picture_box(row);
        if (item->Fpic.isEmpty()) {
            // Composed once: the shaped result is kept for the next paints.
            const QByteArray composed = row_members_picture(item->Fsend_id, 50);
            // Clear outside the pictures: selected and hot rows keep their own ground there.
            QImage shaped = gfx_new_bitmap(44, 44, clNone);
            TNY_canvas sc(&shaped);
            if (row_draw_shaped(sc, {0, 0, 44, 44}, composed, clNone)) {
                sc.flush();
                QByteArray png;
                QBuffer buffer(&png);
                buffer.open(QIODevice::WriteOnly);
                shaped.save(&buffer, "PNG");
                item->Fpic = png;
            }
        }
        if (!item->Fpic.isEmpty())
            canvas.Draw(P.Left, P.Top, gfx_load_picture_stream(item->Fpic));
        else
            draw_row_picture(canvas, P, {}, Sender->Color);
    }
    item->Fpic_rect = P;

    const Block k = memo_block(canvas, row, P, body, fs);
    const int b = k.top;

    TRect title_box{P.Right + 6, b, row.Right - 100, b + 19};
    if (line.urgency) {
        const int mark = item->Fmsg_type == u"send" || line.unread_count >= 1 ? 0 : 1;
        row_draw_image(canvas, row_mark_image(mark), P.Right + 6, b + 3, 14, 11);
        title_box.Left = P.Right + 6 + 14 + 4;
    }
    row_set_font(canvas, true, clBlack, big ? fs : 10);
    row_draw_text(canvas, title_box, title, rtf_line);

    draw_memo_body(canvas, k, P, title_box, body, fs);

    // The search window's rows carry local stamps.
    const QString time = row_time_text(line.utc_date, line.real_date, false, false);
    row_set_font(canvas, false, c->Env_treeview_date_color, 8);
    row_draw_text(canvas, time_box_beside(canvas, row, time, title_box), time, rtf_right);
}

void custom_drawitem_treeview_tmp_msglist(QObject* /*window*/, TOnTreeviewWidget* Sender,
                                          TOnTreeNode* Node, TNY_canvas& canvas, const TRect& row,
                                          unsigned State, int Stage, bool& PaintImages,
                                          bool& DefaultDraw) {
    const TNY_row_scope scope(Sender, Node, canvas, row, Stage, rsk_expanding, PaintImages,
                              DefaultDraw);
    const auto [item, c, fs, big] = scope.open<const TNY_temp_msg_item>();
    if (!item) return;
    row_fill_selection(*c, Sender, Node, State, canvas, row);
    QString title = item->Ftitle;
    title.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    row_set_font(canvas, true, clBlack, 10);
    row_draw_text(canvas, {row.Left + 12, row.Top + 2, row.Right - 12, row.Bottom - 22}, title,
                  rtf_line);
    row_set_font(canvas, false, kSaved, 8);
    row_draw_text(canvas, {row.Left + 12, row.Bottom - 18, row.Right, row.Bottom - 4},
                  stamp_to_minute_text(item->Fdatetime), rtf_wrapped);
}

void custom_drawitem_treeview_filelist(QObject* /*window*/, TOnTreeviewWidget* Sender,
                                       TOnTreeNode* Node, TNY_canvas& canvas, const TRect& row,
                                       unsigned State, int Stage, bool& PaintImages,
                                       bool& DefaultDraw) {
    const TNY_row_scope scope(Sender, Node, canvas, row, Stage, rsk_expanding, PaintImages,
                              DefaultDraw);
    const auto [item, c, fs, big] = scope.open<const TNY_collection_data>();
    if (!item) return;
    TColor ground = Sender->Color;
    row_fill_selection(*c, Sender, Node, State, canvas, row, &ground);
    // The fixed text colours of a light list, made readable on a dark one.
    const auto on = [ground](TColor text) { return gfx_contrast_color(ground, text); };

    const QString k =
        item->gubun == u"msg" || item->send_name.isEmpty() ? item->send_id : item->send_name;
    QString title;
    if (!k.isEmpty()) {
        TNY_registry_lock lock;
        const TNY_contacts_item* user = find_contacts_item_of_id(k);
        title = user ? get_user_display_name(nullptr, user, 0, false, false) : item->send_name;
    }

    const TRect P = row_picture_box(row);
    (void)row_draw_shaped(canvas, P, row_members_picture(item->send_id, 50), clNone);

    const int o = big ? 20 : 16;
    canvas.Font.Size = big ? fs : 10;
    const int t = row.Top + (row.Height() - (o + 23)) / 2;
    const int kind = item->gubun == u"msg" ? 3 : item->gubun == u"open" ? 1 : 0;
    row_draw_image(canvas, chat_kind_image(kind), P.Right + 6, t - 6, 31, 18);
    const TRect title_box{P.Right + 6 + 31 + 6, t, row.Right - 100, t + 19};
    row_set_font(canvas, true, on(clBlack), big ? fs : 10);
    row_draw_text(canvas, title_box, title, rtf_line, false);
    row_set_font(canvas, false, on(kBody), big ? fs - 1 : 9);
    row_draw_text(canvas, {P.Right + 6, title_box.Bottom + 4, row.Right - 24, t + o + 23},
                  item->content, rtf_wrapped, false);

    const QString time = row_time_text(item->send_date, item->send_date, true, false);
    row_set_font(canvas, false, on(c->Env_treeview_date_color), 8);
    row_draw_text(canvas, time_box_beside(canvas, row, time, title_box), time, rtf_right, false);
}
