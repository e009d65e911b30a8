// The open-chat directory rows and the call-history rows.
#include "rows/list_row_painters.h"

#include "config/dadi_config.h"
#include "config/names_search.h"
#include "config/skin_paths.h"
#include "controls/on_treeview_widget.h"
#include "core/text_lookup.h"
#include "graphics/canvas.h"
#include "graphics/markup_text.h"
#include "model/chat_room_item.h"
#include "model/chat_room_lists.h"
#include "model/contacts_item.h"
#include "model/list_rows.h"
#include "model/user_names.h"
#include "rows/buddy_row.h"
#include "rows/row_frame.h"

using buddy_row_detail::draw_picture;
using buddy_row_detail::right_limit;
using buddy_row_detail::skin_picture;

namespace {

// Paints the rows of the open-chat directory and of the call history, and builds the strings they
// show. Both painters open a row scope, fill the ground through fill_back, draw a picture at a
// fixed left position and then place the texts beside or below it. Icon choice, titles, time text
// and box height sit in small functions that need no canvas, so the painters mainly do geometry.
// Fonts are set before each measurement or drawing step, since the canvas keeps its font between
// calls.
const QString kBar = QStringLiteral("  |  ");

// Selected or hot rows in the selection colour (hot only: lightened); others as the tree.
// The row's ground comes back.
TColor fill_back(const TNY_dadi_config& c, const TOnTreeviewWidget* tree, const TOnTreeNode* node,
                 unsigned state, TNY_canvas& canvas, const TRect& row) {
    // A row counts as hot only while the tree has hot tracking switched on.
    const bool hot = tree->Fhot_node == node && tree->Fhot_use_track;
    TColor ground = tree->Color;
    // Selection is tested first, so a row both selected and hot gets the full colour. Any other
    // row returns without filling and keeps what the tree has put there; the caller still learns
    // the ground colour for its text contrast.
    if (state & cdsSelected)
        ground = c.Env_select_item_color;
    else if (hot)
        ground = gfx_color_lighten(c.Env_select_item_color, 128);
    else
        return ground;
    canvas.FillRect(row, ground);
    return ground;
}

// Too long a text ends in an ellipsis. Wrapped text is also aligned to the top, so its first line
// stays in place whether or not a second follows. A null emoticon table, chosen by the setting,
// leaves emoticons undrawn.
void draw_text(TNY_canvas& canvas, const TRect& r, const QString& text, bool wrap) {
    TNY_markup_options o;
    o.EndEllipsis = true;
    o.WordBreak = wrap;
    o.TopAlign = wrap;
    eml_draw_markup_text(canvas, r, r, text, u'/', u'/', nullptr, nullptr,
                         config()->Env_display_imoticon ? &eml_emoticons() : nullptr, o);
}

void set_font(TNY_canvas& canvas, bool bold, TColor colour, int size) {
    // The style is assigned outright, so bold from an earlier text on the same canvas does not
    // carry over.
    canvas.Font.Style = bold ? fsBold : 0;
    TNY_row_closure{canvas}.set_font(colour, size);
}

// The open-chat lock list in skin order.
const QString kOpenIcons[] = {
    QStringLiteral("btn_new_openchat.png"), QStringLiteral("btn_room_lock.png"),
    QStringLiteral("btn_new_openchat_en.png"), QStringLiteral("btn_room_lock.png")};

}  // namespace

// The result indexes kOpenIcons, so the order there and the sums here must change together.
// "Korean" with a password gives 1, another language without one gives 2. The name is compared
// without regard to case.
int open_chat_icon_index(bool use_pass, const QString& language_name) {
    const bool korean = language_name.toUpper() == u"KOREAN";
    return (korean ? 0 : 2) + (use_pass ? 1 : 0);
}

// Joins owner, member count and, for a room already joined, a third part, with kBar between them.
// An owner missing from the contacts is shown by a dictionary text, so the line does not begin
// with a bar.
QString open_chat_second_line(const TNY_chat_room_item& room) {
    const TNY_contacts_item* owner = find_contacts_item_of_id(room.Fopen_owner);
    QString text =
        owner ? get_user_display_name(nullptr, owner, 0, false, false) : dictionary_text(8000257);
    // The dictionary's member-count text carries one "%s".
    text += kBar + dictionary_text(8000259).replace(QStringLiteral("%s"), room.Fopen_cur_count);
    if (room.Fopen_join) text += kBar + dictionary_text(8000260);
    return text;
}

void custom_drawitem_treeview_open_chatlist(TOnTreeviewWidget* Sender, TOnTreeNode* Node,
                                            TNY_canvas& canvas, const TRect& row, unsigned State,
                                            int Stage, bool& PaintImages, bool& DefaultDraw) {
    const TNY_row_scope scope(Sender, Node, canvas, row, Stage, rsk_none, PaintImages, DefaultDraw);
    const auto [item, c, fs, big] = scope.open<TNY_open_chatlist_item>();
    TNY_chat_room_item* room =
        item ? chat_room_list_openchat().get_chat_item_in_chattingroom(item->Froom_key) : nullptr;
    // The room is looked up by key on each paint, so a row whose room has left the directory list
    // stays unpainted, as does a row without an item.
    if (!room) return;
    // The title's black and the second line's grey stay readable on a dark list.
    const TColor ground = fill_back(*c, Sender, Node, State, canvas, row);
    const TRect text = row_text_rect(Sender, Node, row);
    const int w = Sender->width();
    // A box of 44 by 18 at a fixed distance from the left. It is stored in the row object and also
    // sets the height of both text lines below.
    item->Fpic_rect = {10, text.Top + 8, 54, text.Top + 26};
    const int icon = open_chat_icon_index(room->Fopen_use_pass, c->Env_language_name);
    draw_picture(canvas, skin_picture(kOpenIcons[icon]), item->Fpic_rect, true);
    set_font(canvas, true, gfx_contrast_color(ground, clBlack), 10);
    // The right end is the smaller of w - 74 and the tree's right limit, so the title stays inside
    // both.
    draw_text(
        canvas,
        {64, item->Fpic_rect.Top, std::min(w - 74, right_limit(Sender)), item->Fpic_rect.Top + 19},
        room->Fopen_title, false);
    set_font(canvas, false, gfx_contrast_color(ground, 0x9A9086), 9);
    // Begins under the icon at x 10, not under the title, and takes the height that remains in the
    // text area.
    draw_text(canvas, {10, item->Fpic_rect.Bottom + 2, w - 20, text.Bottom},
              open_chat_second_line(*room), false);
    // Divider on the row's last pixel line, 10 pixels in from both ends, in a shade derived from
    // the tree colour.
    canvas.Pen = {gfx_color_shade(c->get_treeview_color(), 24), psSolid, 1};
    canvas.MoveTo(10, row.Bottom - 1);
    canvas.LineTo(row.Right - row.Left - 10, row.Bottom - 1);
}

// ---- call history -------------------------------------------------------------------------------

QString phone_call_icon(const QString& call_type) {
    // The two types are matched exactly. An empty, unknown or lower-case type ends at the absent
    // icon.
    if (call_type == u"SEND") return QStringLiteral("tree_phone_send.png");
    if (call_type == u"RECEIVE") return QStringLiteral("tree_phone_recv.png");
    return QStringLiteral("tree_phone_absent.png");
}

// The short form is the second blank-separated field, with repeated blanks counted as one: "DATE
// 10:20:30" gives "10:20:30". A stamp without a blank gives an empty text.
QString phone_call_time(const QString& ring_start, bool full_date) {
    return full_date ? ring_start : ring_start.section(u' ', 1, 1, QString::SectionSkipEmpty);
}

// Builds "Name(Dept) / 123". Department and number are each left out with their punctuation when
// empty, so a bare call shows "Name" or, without a name, " / 123". The name and department go
// through get_multi_lang_name with the current configuration.
QString phone_call_title(const TNY_phone_list_data& call) {
    const auto c = config();
    QString title = get_multi_lang_name(*c, call.otherUserName);
    if (!call.otherDeptName.isEmpty())
        title += u'(' + get_multi_lang_name(*c, call.otherDeptName) + u')';
    if (!call.otherPhoneNumber.isEmpty()) title += QStringLiteral(" / ") + call.otherPhoneNumber;
    return title;
}

// A text exactly as wide as the room already gets the two-line height: 200 in 200 gives 36, 199
// gives 20.
int phone_second_box_height(int text_width, int room) {
    return text_width >= room ? 36 : 20;
}

// The second line decides the layout: its height is found first, then the whole block is centred
// and the time and title are placed from its top.
void custom_drawitem_treeview_phonelist(TOnTreeviewWidget* Sender, TOnTreeNode* Node,
                                        TNY_canvas& canvas, const TRect& row, unsigned State,
                                        int Stage, bool& PaintImages, bool& DefaultDraw,
                                        bool full_date) {
    const TNY_row_scope scope(Sender, Node, canvas, row, Stage, rsk_expanding, PaintImages,
                              DefaultDraw);
    const auto [call, c, fs, big] = scope.open<const TNY_phone_list_data>();
    if (!call) return;
    fill_back(*c, Sender, Node, State, canvas, row);
    const TRect text = row_text_rect(Sender, Node, row);
    const QString title = phone_call_title(*call);
    // The 36-pixel icon is centred in the text area on its own, apart from the text block: an area
    // 60 high puts it 12 below the top.
    const int icon_top = text.Top + (text.Bottom - text.Top - 36) / 2;
    const TRect icon{15, icon_top, 51, icon_top + 36};
    draw_picture(canvas, skin_picture(phone_call_icon(call->callType)), icon, true);

    // Set before the width is taken, because the measured size has to be the 9 the text is later
    // drawn in.
    set_font(canvas, false, clGray, 9);
    // The same width serves for measuring and for the box drawn at the end, so the chosen height
    // fits the wrapping.
    const int room = row.Right - icon.Right - 50;
    const int second_h = phone_second_box_height(
        eml_get_text_width(canvas, call->dadiDurationTime, false, true), room);
    // Title 19, gap 2 and the second box make 40 + 1 = 41 or 57 in total. In a row 60 high the
    // block starts 9 or 1 below the top.
    const int block_top = row.Top + (row.Bottom - row.Top - (19 + 2 + second_h)) / 2;
    set_font(canvas, false, c->Env_treeview_date_color, 8);
    // The time needs its own font in place before it is measured, as its width fixes the left edge
    // of time_box and with it the end of the title.
    const QString time = phone_call_time(call->ringStartDatetime, full_date);
    const int time_w = eml_get_text_width(canvas, time, false, true);
    TRect time_box{row.Right - 16 - time_w, block_top + 3, row.Right - 16, block_top + 16};
    TNY_markup_options right;
    right.RightAlign = true;
    eml_draw_markup_text(canvas, time_box, time_box, time, u'/', u'/', nullptr, nullptr, nullptr,
                         right);
    set_font(canvas, true, clBlack, 10);
    // Ends 10 pixels before the time, so a long title is shortened by the ellipsis and does not
    // run into it.
    const TRect title_box{icon.Right + 6, block_top, time_box.Left - 10, block_top + 19};
    draw_text(canvas, title_box, title, false);
    set_font(canvas, false, 0x9A9086, 9);
    // Drawn with wrapping on, so a duration text too wide for one line uses the taller box.
    draw_text(canvas,
              {icon.Right + 6, title_box.Bottom + 2, icon.Right + 6 + room,
               title_box.Bottom + 2 + second_h},
              call->dadiDurationTime, true);
    row_draw_divider(canvas, row, c->Env_list_line_color);
}
