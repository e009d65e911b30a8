// User rows of the buddy painter: check box, picture, presence mark, buttons, text columns.
#include <QHash>
#include <QPainter>

#include "config/color_text.h"
#include "config/dadi_config.h"
#include "config/names_search.h"
#include "config/skin_paths.h"
#include "controls/on_treeview_widget.h"
#include "core/process_state.h"
#include "core/text_lookup.h"
#include "graphics/canvas.h"
#include "graphics/composed_pictures.h"
#include "graphics/graphic_colors.h"
#include "graphics/picture_loading.h"
#include "model/buddy_treeview.h"
#include "model/contacts_item.h"
#include "model/contacts_node.h"
#include "model/list_rows.h"
#include "model/user_names.h"
#include "rows/buddy_row.h"
#include "rows/persons_image.h"
#include "rows/row_frame.h"

namespace buddy_row_detail {

namespace {

// The markup is written into the column strings themselves, so the separator is measured and cut
// together with the text around it.
const QString kSeparator = QStringLiteral("/emo_on_off_cnt.png/");

// The shaped picture of a file at a size on a colour, made once.
const QImage& shaped_picture(const QString& file, int size, TColor back, int shape) {
    // The table has no lock because rows are painted on the main thread only. The colour is part
    // of the key since the shape is drawn on that ground, so one file can have several entries,
    // one for each ground it was shown on.
    static QHash<QString, QImage> pictures;
    const QString key = file + u'|' + QString::number(size) + u'|' + QString::number(back) + u'|' +
                        QString::number(shape);
    auto it = pictures.find(key);
    if (it == pictures.end()) {
        // The table is emptied as a whole once it holds more than 512 pictures, and before the new
        // one is inserted, so that the picture asked for is still there to return.
        if (pictures.size() > 512) pictures.clear();
        QImage image = gfx_new_bitmap(size, size, back);
        gdi_draw_shaped_image_file(shape, {0, 0, size, size}, image, false, 0,
                                   gfx_rgb_to_pixel(back), false, file);
        it = pictures.insert(key, image);
    }
    // The reference is good only until the next call, which may clear or regrow the table. The
    // painter copies the image at once.
    return *it;
}

// The user, offline and alias colours are derived from the tree colour, while the buddy and
// organisation trees keep their own row ground (white): a colour too close to the ground the row
// really has gives way to the colour the same rule gives for that ground.
bool stands_out(TColor ground, TColor text) {
    // The text must differ from the ground by at least 80 in luma, in either direction: on a
    // ground of 255 a text of 170 passes (85), one of 180 does not (75).
    const float d = gfx_color_luma_f(ground) - gfx_color_luma_f(text);
    return d >= 80.0f || d <= -80.0f;
}
struct TRowTextColours {
    TColor user, offline, alias;
};
TRowTextColours text_colours_on(const TNY_dadi_config& c, TColor ground) {
    const TColor user = c.Env_user_color == clNone ? TColor(clWindowText) : c.Env_user_color;
    TRowTextColours out{user, c.get_offline_font_color(user), text_to_color(c.Env_alias_color)};
    const TColor readable = gfx_contrast_color(ground, clWindowText);
    const bool light = gfx_is_light_color(ground);
    if (!stands_out(ground, out.user)) out.user = readable;
    // The comparison is with the configured user colour, not with out.user, which the line above
    // may have replaced. Equality means that offline users have no colour of their own.
    if (out.offline != user && !stands_out(ground, out.offline))
        out.offline = light ? clBtnShadow : gfx_color_darken(readable, 32);
    // An offline colour that was the same as the user colour has to follow its replacement.
    // Otherwise the painter, which compares the two, would take offline users for specially
    // coloured.
    if (out.offline == user) out.offline = out.user;
    // clNone is passed on untouched: it means that the alias has no colour of its own, and the
    // painter then leaves it in the colour of the other companion texts.
    if (out.alias != clNone && !stands_out(ground, out.alias))
        out.alias = light ? gfx_color_lighten(readable, 64) : gfx_color_darken(clWindow, 64);
    return out;
}

// These entries are painted as users but get neither a check box nor a presence mark. The painter
// also hands the answer to the choice of buttons and to the fitting of the columns.
bool is_system_user(const QString& id) {
    return id == velmor_sys_chat_bot || id == velmor_sys_birthday;
}

// The texts of the columns: with pictures the name, the id, then the lower line's three
// fields; without pictures the memo, the name, then the id and the other fields on one line.
struct Columns {
    QString text[5];
    int name = 0;    // the column of the name
    int alias = -1;  // the column holding the alias, -1 for none
};

// Fields from column 2 on, one per column with the separator picture between them; the rest
// joins the last column.
void fill_columns(Columns& col, const QStringList& fields, int alias_field) {
    for (int i = 0; i < fields.size(); ++i) {
        // Four fields A, B, C, D give column 2 the text A, column 3 a separator and B, and column
        // 4 a separator, C, a separator and D. An alias that lands in column 4 shares that column,
        // and so its colour and rectangle, with the fields beside it.
        const int at = std::min(2 + i, 4);
        if (i > 0) col.text[at] += kSeparator;
        col.text[at] += fields[i];
        if (i == alias_field) col.alias = at;
    }
}

Columns user_columns(const TNY_dadi_config& c, const TNY_buddy_paint_args& args,
                     const TNY_contacts_group_item* org, const TNY_contacts_item& user) {
    Columns col;
    const QString name = get_user_display_name(org, &user, 0, false, false);
    const QString id = QStringLiteral("(") + user.user_id + u')';
    // These lists ignore the view settings: name, id, company and group are always filled in,
    // without separators, and no alias column is reported.
    if (args.is_selected_list || args.is_picker_list) {
        col.text[0] = name;
        col.text[1] = id;
        col.text[2] = get_user_comp_name(org, &user);
        col.text[3] = get_user_group_name(org, &user);
        return col;
    }
    // Every layout value gets the one layout the settings window writes.
    QString shown = name;
    if (args.is_buddy_tree && user.user_f_status == u"W")
        shown = dictionary_text(8100001) + u' ' + name;
    // A memo switched off becomes an empty string, which needs no case of its own: the loop below
    // drops it from the fields, and as column 0 it measures to a width of 0.
    const QString memo = c.Env_view_memo ? user.user_memo : QString();
    QStringList fields;
    if (args.use_pic) {
        col.text[0] = shown;
        if (c.Env_view_id) col.text[1] = id;
        fields << memo;
    } else {
        col.text[0] = memo;
        col.text[1] = shown;
        // The name moves to column 1 here, and col.name must say so, because the painter uses it
        // to give the name its colour and strike-out.
        col.name = 1;
        if (c.Env_view_id) fields << id;
    }
    if (c.Env_view_company) fields << get_user_comp_name(org, &user);
    if (c.Env_view_groupname) fields << get_user_group_name(org, &user);
    int alias_field = -1;
    if (c.Env_view_alias && !user.user_aliasname.isEmpty()) {
        fields << get_multi_lang_name(c, user.user_aliasname);
        // The position is noted before empty fields are removed, so the removal below has to keep
        // it in step.
        alias_field = int(fields.size()) - 1;
    }
    // Empty fields take no column (the alias stays the last).
    for (int i = int(fields.size()) - 1; i >= 0; --i)
        if (fields[i].isEmpty()) {
            // Walking backwards keeps the positions still to be visited valid. With an empty memo,
            // a company and an alias, alias_field goes from 2 to 1 and the alias lands in column
            // 3. If the alias itself comes out empty, its index ends up equal to the number of
            // fields left and matches none of them.
            fields.removeAt(i);
            if (alias_field > i) --alias_field;
        }
    fill_columns(col, fields, alias_field);
    return col;
}

// The entry's picture, check box and device rectangles copied into its model node that this
// row shows, where the buddy tree's handlers look for them.
void add_icon_rect(TNY_contacts_item& user, const TOnTreeNode* node) {
    // An entry can stand under several nodes, while its own rectangles are overwritten by each row
    // painted for it. The copy in the matching node keeps the values of this row. The search stops
    // at the first match.
    user.Fcontacts_nodes.with_locked([&](std::vector<TNY_contacts_node*>& nodes) {
        for (TNY_contacts_node* n : nodes)
            if (n && n->Ftreenode && TNY_buddy_treeview::node_of(n->Ftreenode) == node) {
                n->Ficon_rect = user.Ficon_rect;
                n->Fcheck_rect = user.Fcheck_rect;
                n->Fweb_con_rect = user.Fweb_con_rect;
                return;
            }
    });
}

}  // namespace

void draw_picture(TNY_canvas& canvas, const QImage& picture, const TRect& r, bool enabled) {
    // A skin without the picture gives a null image; the part is then left blank while its
    // rectangle stays as the caller set it.
    if (picture.isNull()) return;
    QPainter* p = canvas.painter();
    if (!p) return;
    p->setOpacity(enabled ? 1.0 : 0.4);
    // The picture is drawn in its own size, and r.Right plays no part: a picture 16 high in a box
    // 40 high starts 12 below the top, and one taller than the box starts above it.
    p->drawImage(r.Left, r.Top + (r.Bottom - r.Top - picture.height()) / 2, picture);
    // The painter belongs to the canvas and is used for the rest of the row, so the fading must be
    // undone here.
    p->setOpacity(1.0);
}

Back row_back(const TNY_dadi_config& c, const TNY_buddy_paint_args& args,
              const TOnTreeviewWidget* tree, const TOnTreeNode* node, unsigned state,
              bool entry_selected) {
    const bool selected = state & cdsSelected;
    const bool hot = tree->Fhot_node == node && tree->Fhot_use_track;
    // The entry's own selected flag counts as a check in the other trees, but in the list of
    // selected users only the node's check does.
    const bool checked = tree->StateChecked(node) || (!args.is_selected_list && entry_selected);
    bool highlighted = selected || checked || hot;
    // Hovering alone highlights a row only when the setting allows it; a selected or checked row
    // stays highlighted either way.
    if (hot && !selected && !checked && !c.Env_use_view_list_over_color) highlighted = false;
    TColor colour = args.is_search_tree ? c.get_treeview_color() : c.Env_treebuddy_common_color;
    // An unchecked highlighted row takes the general selection colour. A checked one takes the
    // picker's fixed colour, else sel_st_color when it is hot but not selected, else hot_color.
    if (highlighted && !checked)
        colour = c.Env_select_item_color;
    else if (highlighted)
        colour = args.is_picker_list  ? TColor(0xEFECE9)
                 : (hot && !selected) ? args.sel_st_color
                                      : args.hot_color;
    return {colour, highlighted, checked && highlighted};
}

void paint_user_row(const TNY_buddy_paint_args& args, TOnTreeviewWidget* tree, TOnTreeNode* node,
                    TNY_canvas& canvas, const TRect& row, unsigned state, bool) {
    const auto c = config();
    TNY_contacts_group_item* org = node->DataAs<TNY_contacts_group_item>();
    // An organisation node carries its user inside the group item, other nodes carry the user
    // directly. A node with neither is left unpainted.
    TNY_contacts_item* user = org ? org->Fuser_item : node->DataAs<TNY_contacts_item>();
    if (!user) return;
    // The lock lasts to the end of the function, because the user's fields are read and its
    // rectangles written right up to the last line.
    TNY_registry_lock lock;
    const Sizes s = sizes();
    const bool system = is_system_user(user->user_id);
    // This writes to the model during painting. One's own entry therefore never counts as waiting
    // (W) further down, whatever status it had before.
    if (user->user_id == own_user_id()) user->user_f_status = QStringLiteral("A");
    const int level = node->Level();
    const int row_h = row.Bottom - row.Top;
    const int indent = c->get_treeview_ident_width();
    const bool selected = state & cdsSelected;
    const bool hot = tree->Fhot_node == node && tree->Fhot_use_track;

    step() = QStringLiteral("background");
    const Back back = row_back(*c, args, tree, node, state, user->selected);
    // The list of selected users gets no fill here, but back.colour is still needed below for the
    // picture's ground and the text colours.
    if (!args.is_selected_list) canvas.FillRect(row, back.colour);

    const bool check_col = c->Env_use_treeview_checkbox && !args.is_selected_list &&
                           !args.is_picker_list && !args.is_search_tree && !system;
    const int check_w = check_col ? s.check_w + 4 : 0;
    // Unlike a group row, a user row takes the tree's indent once and then 10 for each level: with
    // an indent of 20 on level 2, base_x is row.Left + 56. A check box 16 wide moves the picture
    // on to 76.
    const int base_x = row.Left + indent + 10 * level + 16;
    const int pic_x = base_x + check_w;
    // Old rectangles go first, since the code below sets one only when its part is shown; a stale
    // one would leave a hidden button clickable.
    user->initial_rect();
    for (TRect* r : {&user->Ficon_rect, &user->Fcamera_rect, &user->Fjstate_rect,
                     &user->Fclose_rect, &user->Fflex_work_rect, &user->Falias_rect})
        *r = TRect{};
    if (check_col) {
        step() = QStringLiteral("check");
        const int top = row.Top + (row_h - s.check_h) / 2;
        user->Fcheck_rect = {base_x, top, base_x + s.check_w, top + s.check_h};
        const bool on = tree->StateChecked(node);
        draw_picture(canvas,
                     skin_picture(on ? QStringLiteral("btn_check_on.png")
                                     : QStringLiteral("btn_check_off.png")),
                     user->Fcheck_rect, true);
    }

    // Picture with the presence mark on its lower right corner.
    const bool use_pic = args.use_pic;
    // The picture leaves 5 free above and below, and the setting can only make it smaller: a row
    // 50 high gives 40, or 36 with a scaled setting of 36. A row of 10 or less leaves no picture,
    // and the branch without pictures is taken.
    int pic = row_h - 10;
    if (c->Env_buddy_pic_height > 0)
        pic = std::min(pic, c->get_scale_factor(c->Env_buddy_pic_height));
    const int work_w = args.work_image ? args.work_image->width() : 0;
    // Room between picture and text for up to two work images. With an image 30 wide and both
    // settings on, extra is 60 and the gap 12; without an image the widths add nothing and only
    // the gap changes.
    int extra = 0, gap = 15;
    if (c->Env_use_disp_celerbrate && !c->Env_no_visible_celebrate) {
        extra = work_w;
        gap = 14;
    }
    if (c->Env_use_disp_flexible_work) {
        extra += work_w;
        gap = 12;
    }
    int text_left = 0;
    if (use_pic && pic > 0) {
        step() = QStringLiteral("picture");
        const int top = row.Top + (row_h - pic) / 2;
        user->Ficon_rect = {pic_x, top, pic_x + pic, top + pic};
        const QString file = user_picture_file(user);
        const int shape = person_shape_kind(*c);
        // On a highlighted row the picture's corners take the colour already under them.
        TColor outside = back.colour;
        // The sample reads pixels that the picture is about to cover, so it must be taken before
        // the picture is drawn. A canvas without a bitmap has nothing to sample and uses the row's
        // colour.
        if (back.highlighted && canvas.bitmap())
            outside = gfx_sample_dominant_color(canvas, pic_x + pic / 4, top + pic / 2, pic / 2,
                                                back.colour);
        QImage shaped = shaped_picture(file, pic, color_to_rgb(outside), shape);
        if (c->Env_use_buddy_initial_name && file == default_person_picture(user->user_name)) {
            // The initials go on a copy because the cached default picture is shared by other
            // users without a picture of their own and must stay free of letters.
            shaped = shaped.copy();
            TNY_canvas pc(&shaped);
            eml_draw_initial_name(pc, {0, 0, pic, pic}, user->user_name, 0xF6F6F6, 17, false,
                                  false);
        }
        canvas.Draw(pic_x, top, shaped);
        if (org) org->Ficon_rect = user->Ficon_rect;
        // With the picture at 76, 40 wide, no extra room and a gap of 15, the texts start at 131.
        text_left = pic_x + pic + extra + gap;
    } else {
        // Without a picture the presence mark stands in its place, so the texts start after the
        // mark's width. The space is kept even when no mark is shown.
        text_left = s.state_w + pic_x + extra + 8;
    }

    const TNY_contacts_node* parent_group =
        node->Parent() ? node->Parent()->DataAs<TNY_contacts_node>() : nullptr;
    // Users in these three kinds of group get no presence mark at all, and neither do the system
    // entries.
    const bool shared_group =
        args.is_buddy_tree && parent_group &&
        (parent_group->Fcontacts_type == u"coop" || parent_group->Fcontacts_type == u"share" ||
         parent_group->Fcontacts_type == u"agile");
    const int state_pic = system || shared_group ? -1 : buddy_state_picture(*c, *user);
    if (state_pic >= 0) {
        step() = QStringLiteral("state");
        if (use_pic && pic > 0) {
            const int right = user->Ficon_rect.Right;
            // The mark sits inside the picture's right edge: with the picture ending at 116 and a
            // mark 14 wide the rectangle covers 101 to 114. It reaches down to the row's bottom,
            // further than the mark, which is drawn from its upper left corner.
            user->Fstate_rect = {right - s.state_w - 1, row.Bottom - s.state_h - 4, right - 2,
                                 row.Bottom};
        } else {
            const int top = row.Top + (row_h - s.state_h) / 2;
            user->Fstate_rect = {pic_x - 1, top, pic_x - 1 + s.state_w, top + s.state_h};
        }
        const QImage& mark = skin_picture(state_list_picture(state_pic));
        canvas.Draw(user->Fstate_rect.Left, user->Fstate_rect.Top, mark);
    }

    // Buttons, right to left.
    step() = QStringLiteral("buttons");
    const TNY_buddy_buttons b = buddy_user_buttons(*c, *user, args, selected, hot, system);
    const int limit = right_limit(tree);
    const int btn_top = row.Top + (row_h - s.button_h) / 2;
    int cursor = limit;  // right edge of the next box
    int leftmost = limit;
    // A box is state_w wide but the cursor moves on by button_w, which makes the space between
    // boxes. With limit at 300, a box of 16 and a step of 20, the boxes cover 284 to 300, then 264
    // to 280. leftmost records how far the texts may reach.
    const auto place = [&](TRect& rect, const QString& picture, bool enabled) {
        rect = {cursor - s.state_w, btn_top, cursor, row.Bottom};
        cursor -= s.button_w;
        leftmost = std::min(leftmost, rect.Left);
        if (!picture.isEmpty()) draw_picture(canvas, skin_picture(picture), rect, enabled);
    };
    if (b.ipphone)
        place(user->Fipphone_rect, buddy_ipphone_picture(*c, *user), user->user_phone_enabled);
    if (b.office) place(user->Fcall_office_rect, QStringLiteral("btn_tree_tel_office.png"), true);
    if (b.close) {
        const int w = tree->width();
        // The close button has its fixed place at the tree's right edge. It limits the texts
        // through leftmost but does not move the cursor, so it uses up no slot.
        user->Fclose_rect = {w - 34, btn_top, w - 14, row.Bottom};
        leftmost = std::min(leftmost, user->Fclose_rect.Left);
        draw_picture(canvas, skin_picture(QStringLiteral("btn_tree_close.png")), user->Fclose_rect,
                     true);
    }
    if (b.file_share)
        place(user->Ffile_rect, QStringLiteral("btn_tree_sndfile.png"),
              user->user_snd_file_enabled);
    else if (b.file_slot) {
        // An empty slot keeps the buttons to its left in line with rows that do show the file
        // button. Its rectangle is a local one, so nothing there reacts to the mouse.
        TRect reserved;
        place(reserved, {}, true);
    }
    if (b.homepage)
        place(user->Fhomepage_rect, QStringLiteral("btn_tree_home.png"), user->user_home_enabled);
    const auto message = [&] {
        if (b.message)
            place(user->Fmessage_rect, QStringLiteral("btn_tree_msg.png"), user->user_msg_enabled);
    };
    const auto chat = [&] {
        if (b.chat)
            place(user->Fchat_rect, QStringLiteral("btn_tree_chat.png"), user->user_chat_enabled);
    };
    // Placing runs from right to left, so the button called first stands further right. With this
    // setting chat goes first and the message button ends up in front of it.
    if (c->Env_use_top_msg_first) {
        chat();
        message();
    } else {
        message();
        chat();
    }
    if (b.device && c->Env_use_disp_device_forward) {
        // In front of the texts; it takes no button slot.
        const int top = row.Top + (row_h - s.button_h) / 2;
        user->Fweb_con_rect = {text_left, top, text_left + s.button_w, top + s.button_h};
        draw_picture(canvas, skin_picture(buddy_device_picture(*user)), user->Fweb_con_rect, true);
        // This has to happen before avail and the text rectangles are worked out, since they start
        // from text_left.
        text_left += s.button_w + 4;
    } else if (b.device) {
        place(user->Fweb_con_rect, buddy_device_picture(*user), true);
    }
    // A width above 0 also proves that work_image is not null, which the lines below rely on.
    if (b.flex_work && work_w > 0) {
        // The work image with the user's work caption written on it.
        step() = QStringLiteral("flex_work");
        user->Fflex_work_rect = {leftmost - work_w, btn_top, leftmost, row.Bottom};
        // The image is set against leftmost, which takes in the close button too. Both values then
        // move to its left edge, so the camera, work and birthday buttons follow to its left.
        cursor = leftmost = user->Fflex_work_rect.Left;
        const int top = row.Top + (row_h - args.work_image->height()) / 2;
        canvas.Draw(user->Fflex_work_rect.Left, top, *args.work_image);
        TNY_row_closure{canvas}.set_font(clBlack, 8);
        canvas.Font.Style = c->Env_use_bold_disp_flexible_work ? fsBold : 0;
        TRect label{user->Fflex_work_rect.Left, top, user->Fflex_work_rect.Right,
                    top + args.work_image->height()};
        canvas.DrawText(user->user_caption4, label, tfCenter | tfVCenter | tfSingleLine);
    }
    if (b.camera)
        place(user->Fcamera_rect, QStringLiteral("btn_camera.png"), user->user_video_enabled);
    if (b.jobstate)
        place(user->Fjstate_rect, QStringLiteral("btn_work.png"), user->user_job_enabled);
    if (b.birthday) place(user->Fbirthday_rect, QStringLiteral("btn_birth_prev.png"), true);

    // Text columns.
    step() = QStringLiteral("texts");
    // avail never falls below text_left, so no column gets a negative width; when the buttons
    // reach over the texts, the columns shrink to nothing. With leftmost at 204 and text_left at
    // 131, avail is 200.
    const int avail = std::max(text_left, leftmost - 4);
    // This rectangle counts from the row's own top, 0 to row_h, while Ftext_rect below is in
    // canvas coordinates.
    user->Fuser_rect = {0, 0, avail, row_h};
    user->Ftext_rect = {text_left, row.Top, avail, row.Bottom};
    const Columns col = user_columns(*c, args, org, *user);
    const bool lower = !col.text[2].isEmpty() || !col.text[3].isEmpty() || !col.text[4].isEmpty();
    // The birthday entry without an alias stays on one line, as do rows without pictures and rows
    // under the single-line setting.
    const bool two_lines =
        use_pic && !c->Env_singline_caption &&
        !(user->user_id == velmor_sys_birthday && user->user_aliasname.isEmpty());

    const TRowTextColours on_ground = text_colours_on(*c, back.colour);
    const TColor base_colour = on_ground.user;
    TColor colour = base_colour;
    if (!user->online_user() && !args.is_selected_list && !args.is_picker_list)
        colour = on_ground.offline;
    // When the offline colour equals the normal one this is false, and the companion texts of an
    // offline user stay grey like those of the others.
    const bool offline_colour = colour != base_colour;
    TColor name_colour = colour;
    int name_style = 0;
    // The order of the next steps decides the name's colour: red for this state, then the drop
    // target's colour over it, then silver over both. The strike-out is kept apart in name_style
    // and survives the later colours.
    if (user->user_state == -9) {
        name_colour = clRed;
        name_style |= fsStrikeOut;
    }
    // A drop target while nodes or files are dragged over it.
    if ((args.dragging_nodes || args.dragging_files) && args.current_node == node)
        name_colour = c->Env_group_selected_color;
    const bool waiting = args.is_buddy_tree && user->user_f_status == u"W";
    const bool silver = back.checked || waiting;
    if (silver) name_colour = colour = clSilver;
    int style[5] = {use_pic ? fsBold : 0, use_pic ? 0 : fsBold, 0, 0, 0};
    if (c->Env_buddy_text2 == u"paycl" || c->Env_buddy_text2 == u"payra" ||
        c->Env_buddy_text2 == u"class")
        style[1] = fsBold;
    // Added to the column's style rather than assigned, so a struck-out name stays bold.
    style[col.name] |= name_style;
    for (int& st : style)
        if (silver) st |= fsBold;
    TColor colours[5];
    for (int i = 0; i < 5; ++i)
        // Companion texts in grey; an offline user's in the offline colour when that applies.
        colours[i] = i == col.name              ? name_colour
                     : silver || offline_colour ? colour
                                                : TColor(clGray);
    // The alias colour is used only on a row in its normal state; silver and offline rows show the
    // alias like their other texts.
    if (col.alias >= 0 && !silver && !offline_colour) {
        if (on_ground.alias != clNone) colours[col.alias] = on_ground.alias;
    }
    const int size = c->get_font_size(0);
    TNY_row_closure closure{canvas};
    closure.set_font(colour, size);
    int w[5];
    for (int i = 0; i < 5; ++i) {
        // Each column is measured in the style it is later drawn in, because bold text is wider
        // and would be cut in a box measured for plain text.
        canvas.Font.Style = style[i];
        // Without pictures the name column counts its separator pictures as blanks.
        w[i] =
            text_width(canvas, i == 0 && !use_pic
                                   ? QString(col.text[0]).replace(kSeparator, QStringLiteral(" "))
                                   : col.text[i]);
    }
    // An id 40 wide gets 48. A width of 0 must stay 0, as it marks a column without text that
    // takes no room.
    if (w[1] > 0) w[1] += 8;
    buddy_fit_columns(*c, system, w);

    TRect* rects[5] = {&user->Ftext1_rect, &user->Ftext2_rect, &user->Ftext3_rect,
                       &user->Ftext4_rect, &user->Ftext5_rect};
    const auto clamp = [avail](int v) { return std::min(v, avail); };
    const int mid = row.Top + row_h / 2;
    // In a row 50 high starting at 100, two filled lines take 104 to 125 and 125 to 146. With
    // nothing on the lower line the upper one takes 100 to 144, and a one-line row uses the full
    // height.
    const int upper_top = two_lines && lower ? row.Top + 4 : row.Top;
    const int upper_bottom = two_lines ? (lower ? mid : row.Bottom - 6) : row.Bottom;
    int x = text_left;
    for (int i = 0; i < 5; ++i) {
        // Column 2 opens the lower line, so the position returns to the start of the texts. On a
        // one-line row it simply runs on.
        if (two_lines && i == 2) x = text_left;
        const int top = two_lines && i >= 2 ? mid : upper_top;
        const int bottom = two_lines && i >= 2 ? row.Bottom - 4 : upper_bottom;
        // A column without text still gets an empty rectangle at its place, which replaces the one
        // from the last paint.
        if (w[i] == 0) {
            *rects[i] = {clamp(x), top, clamp(x), bottom};
            continue;
        }
        *rects[i] = {clamp(x), top, clamp(x + w[i]), bottom};
        // x runs on without a limit, and only the rectangles are held to avail. With texts from
        // 131 to 200 and a name 60 wide, the name covers 131 to 191, x becomes 201, and the id
        // collapses to an empty box at 200.
        x += w[i] + (i == 0 && !col.text[1].isEmpty() ? 10 : 4);
    }
    if (col.alias >= 0) user->Falias_rect = *rects[col.alias];
    const bool fixed = c->Env_show_item_fit;
    for (int i = 0; i < 5; ++i) {
        canvas.Font.Style = style[i];
        closure.set_font(colours[i], size);
        // The markup painter cuts a text that exactly fills its box; a little room keeps it
        // whole. Fixed columns keep their width and cut.
        TRect box = *rects[i];
        // Only the local box grows; the stored rectangle keeps the measured width for the mouse.
        // With avail at 200 a text ending at 180 is drawn in a box to 192, one ending at 195 in a
        // box to 200.
        if (!fixed && box.Right < avail) box.Right = std::min(avail, box.Right + 12);
        draw_line(canvas, box, col.text[i]);
    }

    step() = QStringLiteral("LineDDA-9");
    row_draw_divider(canvas, row, c->Env_list_line_color);
    // User rows also get the connectors when the group line setting is on, not only in the
    // organisation tree.
    if ((c->Env_show_addr_line && args.is_org_tree) || c->Env_treeview_group_use_line)
        draw_guide_lines(tree, node, canvas, row);
    // This must come after the picture, check box and device rectangles are final, because it
    // copies their values into the node.
    add_icon_rect(*user, node);
    user->Fmore_rect = {};
}

}  // namespace buddy_row_detail
