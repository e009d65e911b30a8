// The chat-room rows and the chat-data rows.
#include "rows/chat_list_rows.h"

#include <QFontMetrics>
#include <QHash>

#include "config/dadi_config.h"
#include "config/skin_paths.h"
#include "controls/on_treeview_widget.h"
#include "core/process_state.h"
#include "core/text_lookup.h"
#include "graphics/canvas.h"
#include "graphics/composed_pictures.h"
#include "model/chat_room_item.h"
#include "model/chat_room_lists.h"
#include "model/contacts_item.h"
#include "model/list_rows.h"
#include "rows/buddy_row.h"
#include "rows/list_row_rules.h"
#include "rows/persons_image.h"
#include "rows/row_frame.h"

using buddy_row_detail::skin_picture;

namespace {

// Paints two kinds of tree row, chat rooms and single chat lines, and works out the texts they
// show. For a room row, chat_row_texts first finds the room and settles title, last line and
// member count, and the painter stops there if no room was found. Painting then runs in a fixed
// order, because later boxes are built from earlier ones: picture, badge and alert mark, last-line
// width, block height, time, title marks, title. The boxes are stored in the row object at the
// end. Chat-data rows follow the same plan without badge, marks or count.
const TColor kPinBack = row_hex(0xF4F6F8);
const TColor kFolderBack = row_hex(0xDEE2E6);
const TColor kFolderText = row_hex(0x495057);
const TColor kLastLine = row_hex(0x808080);
const TColor kCount = row_hex(0x7A858F);

// The number of '|' fields of a list.
int field_count(const QString& ids) {
    // Empty fields are skipped, so "a||b|" counts 2 and an empty list counts 0.
    return int(ids.split(u'|', Qt::SkipEmptyParts).size());
}

// Asks the lists in the order given and stops at the first hit, so a key held by two lists
// resolves to the earlier one. Null means no list has it.
TNY_chat_room_item* room_in(const QString& key, std::initializer_list<TNY_chat_room_list*> lists) {
    for (TNY_chat_room_list* list : lists)
        if (TNY_chat_room_item* room = list->get_chat_item_in_chattingroom(key)) return room;
    return nullptr;
}

// The lookup for rows that are not open-chat rows. Open rows search the open list and
// chat_room_list_inout(1) instead.
TNY_chat_room_item* room_of_lists(const QString& key) {
    return room_in(key, {&chat_room_list_main(), &chat_room_list_agile(), &chat_room_list_open(),
                         &chat_room_list_inout(0)});
}

// The badge picture: the left half of the skin badge, its middle column repeated, its right
// half, to the width.
QImage make_badge_picture(const QImage& skin, int width) {
    const int h = skin.isNull() ? 18 : skin.height();
    QImage badge = gfx_new_bitmap(std::max(width, 1), h, clNone);
    // Without a skin picture a plain pill is drawn. Passing the height as both corner sizes rounds
    // the ends fully.
    if (skin.isNull()) {
        TNY_canvas bc(&badge);
        bc.Brush.Color = row_hex(0xFA5252);
        bc.Pen = {row_hex(0xFA5252), psSolid, 1};
        bc.RoundRect({0, 0, width, h}, h, h);
        return badge;
    }
    TNY_canvas bc(&badge);
    const int half = skin.width() / 2;
    // Both ends shrink when the badge is narrower than the skin. With a skin 18 wide, a badge of
    // 30 gets left 9 and right 9, leaving 12 columns to fill; a badge of 15 gets 7 and 8, and the
    // loop below copies nothing.
    const int left = std::min(half, width / 2), right = std::min(skin.width() - half, width - left);
    bc.CopyRect({0, 0, left, h}, skin, {0, 0, left, h});
    for (int x = left; x < width - right; ++x)
        bc.CopyRect({x, 0, x + 1, h}, skin, {half, 0, half + 1, h});
    // The right end is taken from the skin's right edge, so a narrow badge loses columns from the
    // middle and keeps its rounded end.
    bc.CopyRect({width - right, 0, width, h}, skin, {skin.width() - right, 0, skin.width(), h});
    return badge;
}

// The badge of a width, made once per skin picture.
const QImage& badge_picture(int width) {
    // The cache is unsynchronised and relies on the main-thread rule. The returned reference
    // points into the hash, and a later insert or clear can invalidate it, so a caller that keeps
    // the picture must copy it.
    static QHash<qint64, QImage> badges;
    static qint64 skin_key = -1;
    const QImage& skin = skin_picture(QStringLiteral("noti_badge.png"));
    // A changed cache key means another skin picture is loaded, so the badges cut from the former
    // one are dropped together.
    if (skin.cacheKey() != skin_key) {
        badges.clear();
        skin_key = skin.cacheKey();
    }
    auto it = badges.find(width);
    if (it == badges.end()) it = badges.insert(width, make_badge_picture(skin, width));
    return *it;
}

// The plain width of a text in a scratch bitmap's default font.
int scratch_width(const QString& text) {
    // Built on the first call and kept. The badge is sized with this default font, not with the
    // bold font its number is drawn in; the caller adds 10 pixels around the result.
    static const QFontMetrics metrics(TNY_font{}.to_qfont());
    return metrics.horizontalAdvance(text);
}

}  // namespace

// Sorts keys into four picture groups by their first character, case-sensitively. "B12" gives
// no_person2.png, "C12" no_person3.png and "D12" no_person4.png. An empty key, or a first
// character in none of the three sets such as "A" or "2", gets the name without a number.
QString agile_default_picture(const QString& agile_key, bool initial_colours) {
    const QChar first = agile_key.isEmpty() ? QChar() : agile_key.at(0);
    QString number;
    if (QStringLiteral("BFJNRVZ37").contains(first) && !first.isNull())
        number = QStringLiteral("2");
    else if (QStringLiteral("CGKOSW048").contains(first) && !first.isNull())
        number = QStringLiteral("3");
    else if (QStringLiteral("DHLPTX159").contains(first) && !first.isNull())
        number = QStringLiteral("4");
    return (initial_colours ? QStringLiteral("no_person_color") : QStringLiteral("no_person")) +
           number + QStringLiteral(".png");
}

// Each early return leaves found false, though title may already be filled, so a caller must test
// found before using the other fields.
TNY_chat_row_texts chat_row_texts(const TNY_chatlist_flags& flags, TNY_chatlist_item& item) {
    TNY_chat_row_texts t;
    if (!item.Flineinfo) return t;
    const TNYChatLineInfo& line = *item.Flineinfo;
    const QString key = line.Linekey;
    TNY_chat_room_item* room = nullptr;
    // The part of the subject before the first '|' is the starting title. It stays for open, agile
    // and thread rows unless a room title replaces it below.
    t.title = line.extra().Subject.section(u'|', 0, 0);
    if (flags.is_open) {
        room = room_in(key, {&chat_room_list_open(), &chat_room_list_inout(1)});
        if (!room) return t;
        // The counted list leaves out the own user, hence the added one: "a|b" gives 3 members.
        t.members = field_count(room->Fattend_ids_noself) + 1;
    } else {
        // Ordinary rooms build their title from the attendees. With others present it is
        // Fattend_names if the room has a title of its own, else the names looked up from the ids.
        // With nobody else it depends on the line info, and Froom_members serves when there is
        // none.
        if (!flags.is_agile && !flags.is_thread) {
            room = room_of_lists(key);
            if (!room) return t;
            if (!room->Fattend_ids_noself.isEmpty())
                t.title = room->Froom_title ? room->Fattend_names
                                            : row_names_of_ids(room->Fattend_ids_noself);
            else if (room->FLineInfo)
                t.title = room->FLineInfo->my_room ? row_names_of_ids(room->Fattend_ids)
                                                   : own_user_name();
            else
                t.title = room->Froom_members;
            // A dictionary text fills in when the names come out empty, so the row does not lose
            // its title.
            if (t.title.isEmpty()) t.title = dictionary_text(8000257);
        }
        // Group headers skip this lookup. An agile or thread header therefore leaves with found
        // true, a null room and 0 members, which is why the code after this point tests room
        // before using it.
        if (!item.Fgroup) {
            room = room_of_lists(key);
            if (!room) return t;
            if (room->Froom_title) t.title = room->Fattend_names;
            // Fattend_ids is counted as it stands, without the extra one the open branch adds.
            t.members = field_count(room->Fattend_ids);
        }
    }
    t.room = room;
    t.found = true;
    t.last = row_mention_repair(line.caption);
    // For a remote-control room a fixed dictionary text replaces the stored last line.
    if (room && room->Fviewctrl_kind == vck_remote_pc) t.last = dictionary_text(2570);
    // Outside open lists the count appears from three members up: 2 hides it, 3 shows it. Thread
    // rows do not show it.
    t.count_shown = !flags.is_thread && (flags.is_open ? t.members > 0 : t.members > 2);
    return t;
}

// Leaves before the background is filled when the item or its line info is null, or when
// chat_row_texts found no room. Folder headers and collection rows also return early, after their
// own shorter drawing.
void custom_drawitem_treeview_chatlist(QObject* /*window*/, const TNY_chatlist_flags& flags,
                                       TOnTreeviewWidget* Sender, TOnTreeNode* Node,
                                       TNY_canvas& canvas, const TRect& row, unsigned State,
                                       int Stage, bool& PaintImages, bool& DefaultDraw) {
    const TNY_row_scope scope(Sender, Node, canvas, row, Stage, rsk_expanding, PaintImages,
                              DefaultDraw);
    const auto [item, c, fs, big] = scope.open<TNY_chatlist_item>();
    if (!item || !item->Flineinfo) return;
    const TNYChatLineInfo& line = *item->Flineinfo;

    const TNY_chat_row_texts texts = chat_row_texts(flags, *item);
    if (!texts.found) return;
    TNY_chat_room_item* room = texts.room;
    const QString& title = texts.title;
    const QString& last = texts.last;
    const int members = texts.members;

    // Background.
    TColor back = Sender->Color;
    // Selection wins over the pinned ground, which is tried only when row_fill_selection reports
    // that it filled nothing. back has to follow what is on the row, since the composed picture
    // and the title's contrast colour are derived from it.
    if (!row_fill_selection(*c, Sender, Node, State, canvas, row, &back) && item->Fuse_pin) {
        back = kPinBack;
        canvas.FillRect(row, back);
    }

    // A folder header: arrow and bold title only.
    if (item->Fgroup) {
        // The header ground covers the selection or pin colour filled above. This branch returns
        // before the hit rectangles are written.
        canvas.FillRect(row, kFolderBack);
        row_draw_image(canvas,
                       skin_picture(Node->Expanded() ? QStringLiteral("icon_agile_close.png")
                                                     : QStringLiteral("icon_agile_open.png")),
                       row.Right - 36, row.Top + 3);
        row_set_font(canvas, true, kFolderText, big ? fs - 1 : 9);
        row_draw_text(canvas, {row.Left + 16, row.Top, row.Right - 36, row.Bottom}, title,
                      rtf_line);
        return;
    }

    // Picture.
    TRect P = row_picture_box(row);
    // The channel test comes first, so a channel shows the channel icon and not the default
    // picture for its key.
    if ((flags.is_agile || flags.is_open) && item->Fchannel) {
        row_draw_image(canvas, skin_picture(QStringLiteral("icon_agile_ch.png")), P.Left, P.Top);
    } else if (flags.is_agile || flags.is_open) {
        if (flags.is_agile) {
            // back changes along with the fill so that the 44-pixel picture below is composed on
            // the same ground as the row.
            back = kPinBack;
            canvas.FillRect(row, back);
        }
        const QString file =
            skin_image(agile_default_picture(item->Fagile_key, c->Env_use_buddy_initial_name));
        // Default picture and initials are put together in a bitmap of their own. The inner canvas
        // ends with its block, so nothing is still painting into the bitmap when it is drawn on
        // the row.
        QImage picture = gfx_new_bitmap(44, 44, back);
        {
            TNY_canvas pc(&picture);
            pc.Draw(0, 0, row_person_bitmap(file, 44, back, {}));
            eml_draw_initial_name(pc, {0, 0, 44, 44}, title.trimmed(), 0xF6F6F6, canvas.Font.Size,
                                  false, false);
        }
        // Centred in the row and then raised by 2: in a row 60 high the picture starts 6 below the
        // top.
        canvas.Draw(15, row.Top + (row.Height() - 44) / 2 - 2, picture);
    } else if (item->Fuserids != u"GROUP") {
        // An empty id list is replaced by the own id in the item itself, so later paints find it
        // filled.
        if (item->Fuserids.isEmpty()) item->Fuserids = own_user_id();
        const QByteArray picture =
            item->Fpic.isEmpty() ? row_members_picture(item->Fuserids, 50) : item->Fpic;
        // Without any known member the default picture stands in.
        if (!row_draw_shaped(canvas, P, picture, Sender->Color))
            canvas.Draw(P.Left, P.Top,
                        row_person_bitmap(skin_image(QStringLiteral("no_person.png")), 44,
                                          Sender->Color, {}));
    } else {
        // With an empty box P.Right is 0, so the texts of a "GROUP" row start at the left edge,
        // and the stored picture rectangle is empty too.
        P = {};
    }

    // Sizes.
    const int S = 19, V = big ? 20 : 16;
    // The size must be set before the widths are measured: title and count use the title size, the
    // last line is measured at 9.
    canvas.Font.Size = big ? fs : 10;
    const QString count_text = QString::number(members);
    const int count_w = row_text_width(canvas, count_text) + 10;
    const int title_w = row_text_width(canvas, title) + 20;
    canvas.Font.Size = 9;
    const int last_w = row_text_width(canvas, last);

    // The collection window shows just picture and title, centred vertically. The last-line
    // rectangle is emptied so that no area from an earlier paint remains for the mouse handling.
    if (flags.is_collect) {
        const int top = row.Top + (row.Height() - 19) / 2;
        const TRect box{P.Right + 6, top, row.Right - 10, top + 19};
        row_set_font(canvas, true, gfx_contrast_color(back, clBlack), big ? fs : 10);
        row_draw_text(canvas, box, title, rtf_line);
        item->Fpic_rect = P;
        item->Ftitle_rect = box;
        item->Flastchat_rect = {};
        return;
    }

    // Unread badge and alerts-off mark.
    const int unread = line.unread_count;
    TRect badge{};
    if (unread > 0) {
        const QString text = QString::number(unread);
        // The right edge stays 16 pixels from the row's end and the badge grows to the left with
        // the number of digits.
        const int w = scratch_width(text) + 10;
        const QImage picture = badge_picture(w);
        const int bottom = row.Bottom - (item->Fchannel ? 10 : 14);
        badge = {row.Right - 16 - w, bottom - picture.height(), row.Right - 16, bottom};
        canvas.Draw(badge.Left, badge.Top, picture);
        row_set_font(canvas, true, clWhite, big ? fs - 2 : 8);
        row_draw_text(canvas, badge, text, rtf_centred);
    }
    TRect alert{};
    if (room && room->FNoUseAlertPopup) {
        const QImage& mark = skin_picture(QStringLiteral("tit_notify.png"));
        // A missing skin picture still reserves a box of 12 by 12, so the layout that depends on
        // alert works without it.
        const int w = mark.isNull() ? 12 : mark.width(), h = mark.isNull() ? 12 : mark.height();
        // With unread messages the mark stands 6 pixels left of the badge; otherwise it takes the
        // badge's corner.
        if (unread > 0)
            alert = {badge.Left - 6 - w, badge.Top, badge.Left - 6, badge.Top + h};
        else
            alert = {row.Right - 16 - w, row.Bottom - 14 - h, row.Right - 16, row.Bottom - 14};
        row_draw_image(canvas, mark, alert.Left, alert.Top);
    }
    // Width left for the last line, measured to the leftmost thing at the right. With P.Right 59
    // and row.Right 300 it is 211 on an unmarked row; a badge starting at 267 cuts it to 188.
    const int L = !alert.is_empty() ? alert.Left - P.Right - 20
                  : unread > 0      ? badge.Left - P.Right - 20
                                    : row.Right - P.Right - 30;

    // Vertical layout.
    const bool two = !item->Fchannel && last_w >= L;
    // In the small font a block is 19 + 16 + 4 = 39 high, or 55 with two body lines. In a row 60
    // high the first starts 10 below the top.
    const int block = two ? S + 2 * V + 4 : S + V + 4;
    const int d = row.Top + (row.Height() - block) / 2;
    const int block_end = d + block;

    // Time.
    const QString time =
        row_time_text(line.utc_date, line.real_date, !flags.is_inout, flags.is_inout);
    row_set_font(canvas, false, c->Env_treeview_date_color, big ? fs - 2 : 8);
    // The time is placed before the title because the title ends where time_box begins.
    const TRect time_box = row_time_box(canvas, row, time, d + 3);
    row_draw_text(canvas, time_box, time, rtf_right);

    // Marks on the title line.
    int e = P.Right;
    // -1 stands for no mark. e is the x the title is placed after, first the picture's edge and
    // then the end of the last mark.
    int mark_right = -1;
    if (flags.is_search) {
        // A null room or an unmatched room kind falls back to picture 0.
        const int kind = room && room->Fchat_gubun == u"open"    ? 1
                         : room && room->Fchat_gubun == u"agile" ? 2
                                                                 : 0;
        row_draw_image(canvas, chat_kind_image(kind), P.Right + 6, d - 6, 31, 18);
        e = P.Right + 6 + 31 + 4;
        if (room && room->Froom_state == u"O") {
            row_draw_image(canvas, row_mark_image(3), P.Right + 6 + 31 + 6, d + 2, 14, 11);
            mark_right = P.Right + 6 + 31 + 6 + 14;
        }
    } else if (flags.is_open) {
        if (room && room->Fopen_use_pass) {
            row_draw_image(canvas, row_mark_image(2), P.Right + 6, d + 1, 14, 11);
            mark_right = P.Right + 6 + 14;
        }
    } else if (room && room->Froom_state == u"O") {
        row_draw_image(canvas, row_mark_image(3), P.Right + 6, d + 3, 14, 11);
        mark_right = P.Right + 6 + 14;
    }
    // The mark's end overrides the earlier e. In the search window that moves it from P.Right + 41
    // to P.Right + 57.
    if (mark_right >= 0) e = mark_right;
    if (!flags.is_inout && !flags.is_search && room && room->Fchat_list_item &&
        room->Fchat_list_item->Fuse_pin) {
        // The pin goes behind a mark if there is one. After a 14-pixel mark it sits at P.Right +
        // 26 and e becomes P.Right + 40; alone it sits at P.Right + 6.
        const int x = mark_right >= 0 ? mark_right + 6 : P.Right + 6;
        row_draw_image(canvas, row_mark_image(7), x, d, 14, 14);
        e = x + 14;
    }

    // Title, last line, member count, divider.
    const TRect title_box = time_box.Left - count_w - e - 22 < title_w
                                ? TRect{e + 6, d, time_box.Left - count_w - 8, d + S}
                                : TRect{e + 6, d, e + 6 + title_w, d + S};
    // Black, kept readable on a dark list.
    row_set_font(canvas, true, gfx_contrast_color(back, clBlack), big ? fs : 10);
    // The box is cut short when the title would run into count and time. With time_box.Left 250,
    // count_w 17 and e 59 there is room for 152: a title of 120 gets 65 to 185, one of 200 gets 65
    // to 225, leaving the count 231 to 248.
    row_draw_text(canvas, title_box, title, rtf_line);

    // Starts from the picture, not from e, so marks shift the title alone. The height left down to
    // block_end is exactly V, or 2 * V for two lines.
    const TRect last_box{P.Right + 6, title_box.Bottom + 4, P.Right + 6 + L, block_end};
    row_set_font(canvas, false, kLastLine, big ? fs - 1 : 9);
    row_draw_body(canvas, last_box, last, two, L, V);
    if (texts.count_shown) {
        row_set_font(canvas, true, kCount, big ? fs : 10);
        row_draw_text(
            canvas,
            {title_box.Right + 6, title_box.Top, title_box.Right + 6 + count_w, title_box.Bottom},
            count_text, rtf_wrapped);
    }
    row_draw_divider(canvas, row, c->Env_list_line_color, 10);

    // Stored last, when the boxes are final, and in the coordinates just painted.
    item->Fpic_rect = P;
    item->Ftitle_rect = title_box;
    item->Flastchat_rect = last_box;
}

// ---- chat-data rows ------------------------------------------------------------------------

TNY_chat_data_texts chat_data_texts(const TNY_chat_data_item& item) {
    TNY_chat_data_texts t;
    t.text = row_mention_repair(item.Fcontents);
    // The pair is replaced before the single '\r', so a line end becomes one blank: "a\r\nb\rc"
    // gives "a b c". A lone '\n' is left in the text.
    t.text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    t.text.replace(u'\r', u' ');
    // Local stamps on both sides: the time is never shifted.
    t.time = row_time_text(item.Fsend_date, item.Fsend_date, false, true);
    return t;
}

// Uses the room painter's layout with a 40-pixel picture, and stores just the picture box.
void custom_drawitem_treeview_chatdata(QObject* /*window*/, TOnTreeviewWidget* Sender,
                                       TOnTreeNode* Node, TNY_canvas& canvas, const TRect& row,
                                       unsigned State, int Stage, bool& PaintImages,
                                       bool& DefaultDraw) {
    const TNY_row_scope scope(Sender, Node, canvas, row, Stage, rsk_expanding, PaintImages,
                              DefaultDraw);
    const auto [item, c, fs, big] = scope.open<TNY_chat_data_item>();
    if (!item) return;
    const QString title = item->Fsender_name;
    const auto [text, time] = chat_data_texts(*item);

    TColor back = Sender->Color;
    row_fill_selection(*c, Sender, Node, State, canvas, row, &back);

    const TRect P = row_picture_box(row, 40);
    QString file, name;
    bool known = false;
    {
        // File name and user name are copied while the registry is locked, and drawing starts
        // after the lock is released. The sender pointer must not be used beyond this block.
        TNY_registry_lock lock;
        if (const TNY_contacts_item* sender = find_contacts_item_of_id(item->Fsender_id)) {
            known = true;
            file = user_picture_file(sender);
            name = sender->user_name;
        }
    }
    // An unknown sender gets no picture, but P keeps its place, so the texts line up with the
    // other rows.
    if (known) {
        // Initials belong on the default picture only, which is recognised by comparing paths
        // under the current colour setting.
        const bool is_default =
            file == skin_image(c->Env_use_buddy_initial_name ? QStringLiteral("no_person_color.png")
                                                             : QStringLiteral("no_person.png"));
        QImage picture = gfx_new_bitmap(40, 40, back);
        {
            TNY_canvas pc(&picture);
            pc.Draw(0, 0, row_person_bitmap(file, 40, back, {}));
            if (is_default)
                eml_draw_initial_name(pc, {0, 0, 40, 40}, name, 0xF6F6F6, canvas.Font.Size, false,
                                      false);
        }
        canvas.Draw(15, P.Top, picture);
    }
    item->Fpic_rect = P;

    const int S = 19, V = big ? 20 : 16;
    canvas.Font.Size = big ? fs : 10;
    const int title_w = row_text_width(canvas, title) + 20;
    canvas.Font.Size = 9;
    const int text_w = row_text_width(canvas, text);
    // No badge or mark takes space here, so the width is that of an unmarked room row.
    const int L = row.Right - P.Right - 30;
    const bool two = text_w >= L;
    const int block = two ? S + 2 * V + 4 : S + V + 4;
    const int d = row.Top + (row.Height() - block) / 2;

    row_set_font(canvas, false, c->Env_treeview_date_color, big ? fs - 2 : 8);
    const TRect time_box = row_time_box(canvas, row, time, d + 3);
    row_draw_text(canvas, time_box, time, rtf_right);

    // With time_box.Left 250 and P.Right 55 there is room for 159: a name of 100 gets 65 to 165,
    // one of 200 is cut at 232.
    const TRect title_box = time_box.Left - P.Right - 36 < title_w
                                ? TRect{P.Right + 10, d, time_box.Left - 18, d + 19}
                                : TRect{P.Right + 10, d, P.Right + 10 + title_w, d + 19};
    // Black, kept readable on a dark list.
    row_set_font(canvas, true, gfx_contrast_color(back, clBlack), big ? fs : 10);
    row_draw_text(canvas, title_box, title, rtf_line);

    // The body begins 4 pixels left of the title and fills the rest of the block, one or two lines
    // of V.
    const TRect box{P.Right + 6, title_box.Bottom + 4, P.Right + 6 + L, d + block};
    row_set_font(canvas, false, kLastLine, big ? fs - 1 : 9);
    row_draw_body(canvas, box, text, two, L, V);
}
