// User rows of the buddy painter: check box, picture, presence mark, buttons, text columns.
#include <QHash>
#include <QPainter>

#include "config/dadi_config.h"
#include "config/skin_paths.h"
#include "controls/on_treeview_widget.h"
#include "core/process_state.h"
#include "core/text_lookup.h"
#include "graphics/canvas.h"
#include "graphics/composed_pictures.h"
#include "graphics/picture_loading.h"
#include "model/contacts_item.h"
#include "model/contacts_node.h"
#include "model/list_rows.h"
#include "model/user_names.h"
#include "rows/buddy_row.h"
#include "rows/persons_image.h"
#include "rows/row_frame.h"

namespace buddy_row_detail {

namespace {

const QString kSeparator = QStringLiteral("/emo_on_off_cnt.png/");

QString state_picture_file(int index) {
    if (index == 14) return QStringLiteral("state_m_on.png");
    if (index == 15) return QStringLiteral("state_m_off.png");
    return QStringLiteral("state_%1.png").arg(index);
}

// The shaped picture of a file at a size on a colour, made once.
const QImage& shaped_picture(const QString& file, int size, TColor back, int shape) {
    static QHash<QString, QImage> pictures;
    const QString key = file + u'|' + QString::number(size) + u'|' + QString::number(back) + u'|' +
                        QString::number(shape);
    auto it = pictures.find(key);
    if (it == pictures.end()) {
        if (pictures.size() > 512) pictures.clear();
        QImage image = gfx_new_bitmap(size, size, back);
        gdi_draw_shaped_image_file(shape, {0, 0, size, size}, image, false, 0,
                                   gfx_rgb_to_pixel(back), false, file);
        it = pictures.insert(key, image);
    }
    return *it;
}

bool is_system_user(const QString& id) {
    return id == velmor_sys_chat_bot || id == velmor_sys_birthday;
}

// The texts of the columns: name, id, then the lower line's three fields.
struct Columns {
    QString text[5];
};

Columns user_columns(const TNY_dadi_config& c, const TNY_buddy_paint_args& args,
                     const TNY_contacts_group_item* org, const TNY_contacts_item& user) {
    Columns col;
    const QString name = get_user_display_name(org, &user, 0, false, false);
    const QString id = QStringLiteral("(") + user.user_id + u')';
    if (args.is_selected_list || args.is_picker_list) {
        col.text[0] = name;
        col.text[1] = id;
        col.text[2] = get_user_comp_name(org, &user);
        col.text[3] = get_user_group_name(org, &user);
        return col;
    }
    // Every layout value gets the one layout the settings window writes.
    col.text[0] = name;
    if (args.is_buddy_tree && user.user_f_status == u"W")
        col.text[0] = dictionary_text(8100001) + u' ' + name;
    if (c.Env_view_id) col.text[1] = id;
    QStringList lower;
    if (c.Env_view_memo && !user.user_memo.isEmpty()) lower << user.user_memo;
    if (c.Env_view_company) lower << get_user_comp_name(org, &user);
    if (c.Env_view_groupname) lower << get_user_group_name(org, &user);
    if (c.Env_view_alias) lower << user.user_aliasname;
    lower.removeAll(QString());
    for (int i = 0; i < lower.size() && i < 3; ++i)
        col.text[2 + i] = (i > 0 ? kSeparator : QString()) + lower[i];
    if (lower.size() > 3) col.text[4] += kSeparator + lower.mid(3).join(kSeparator);
    return col;
}

}  // namespace

void draw_picture(TNY_canvas& canvas, const QImage& picture, const TRect& r, bool enabled) {
    if (picture.isNull()) return;
    QPainter* p = canvas.painter();
    if (!p) return;
    p->setOpacity(enabled ? 1.0 : 0.4);
    p->drawImage(r.Left, r.Top + (r.Bottom - r.Top - picture.height()) / 2, picture);
    p->setOpacity(1.0);
}

Back row_back(const TNY_dadi_config& c, const TNY_buddy_paint_args& args,
              const TOnTreeviewWidget* tree, const TOnTreeNode* node, unsigned state,
              bool entry_selected) {
    const bool selected = state & cdsSelected;
    const bool hot = tree->Fhot_node == node && tree->Fhot_use_track;
    const bool checked = tree->StateChecked(node) || (!args.is_selected_list && entry_selected);
    bool highlighted = selected || checked || hot;
    if (hot && !selected && !checked && !c.Env_use_view_list_over_color) highlighted = false;
    TColor colour = args.is_search_tree ? c.get_treeview_color() : c.Env_treebuddy_common_color;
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
    TNY_contacts_item* user = org ? org->Fuser_item : node->DataAs<TNY_contacts_item>();
    if (!user) return;
    TNY_registry_lock lock;
    const Sizes s = sizes();
    const bool system = is_system_user(user->user_id);
    if (user->user_id == own_user_id()) user->user_f_status = QStringLiteral("A");
    const int level = node->Level();
    const int row_h = row.Bottom - row.Top;
    const int indent = c->get_treeview_ident_width();
    const bool selected = state & cdsSelected;
    const bool hot = tree->Fhot_node == node && tree->Fhot_use_track;

    step() = QStringLiteral("background");
    const Back back = row_back(*c, args, tree, node, state, user->selected);
    if (!args.is_selected_list) canvas.FillRect(row, back.colour);

    const bool check_col = c->Env_use_treeview_checkbox && !args.is_selected_list &&
                           !args.is_picker_list && !args.is_search_tree && !system;
    const int check_w = check_col ? s.check_w + 4 : 0;
    const int base_x = row.Left + indent + 10 * level + 16;
    const int pic_x = base_x + check_w;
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
    int pic = row_h - 10;
    if (c->Env_buddy_pic_height > 0)
        pic = std::min(pic, c->get_scale_factor(c->Env_buddy_pic_height));
    int extra = 0, gap = 15;
    if (args.work_image && c->Env_use_disp_flexible_work) {
        extra = args.work_image->width();
        gap = 12;
    }
    int text_left = 0;
    if (use_pic && pic > 0) {
        step() = QStringLiteral("picture");
        const int top = row.Top + (row_h - pic) / 2;
        user->Ficon_rect = {pic_x, top, pic_x + pic, top + pic};
        const QString file = user_picture_file(user);
        const int shape = person_shape_kind(*c);
        QImage shaped = shaped_picture(file, pic, color_to_rgb(back.colour), shape);
        if (c->Env_use_buddy_initial_name && file == default_person_picture(user->user_name)) {
            shaped = shaped.copy();
            TNY_canvas pc(&shaped);
            eml_draw_initial_name(pc, {0, 0, pic, pic}, user->user_name, 0xF6F6F6, 17, false,
                                  false);
        }
        canvas.Draw(pic_x, top, shaped);
        if (org) org->Ficon_rect = user->Ficon_rect;
        text_left = pic_x + pic + extra + gap;
    } else {
        text_left = s.state_w + pic_x + extra + 8;
    }

    const TNY_contacts_node* parent_group =
        node->Parent() ? node->Parent()->DataAs<TNY_contacts_node>() : nullptr;
    const bool shared_group =
        args.is_buddy_tree && parent_group &&
        (parent_group->Fcontacts_type == u"coop" || parent_group->Fcontacts_type == u"share" ||
         parent_group->Fcontacts_type == u"agile");
    const int state_pic = system || shared_group ? -1 : buddy_state_picture(*c, *user);
    if (state_pic >= 0) {
        step() = QStringLiteral("state");
        if (use_pic && pic > 0) {
            const int right = user->Ficon_rect.Right;
            user->Fstate_rect = {right - s.state_w - 1, row.Bottom - s.state_h - 4, right - 2,
                                 row.Bottom};
        } else {
            const int top = row.Top + (row_h - s.state_h) / 2;
            user->Fstate_rect = {pic_x - 1, top, pic_x - 1 + s.state_w, top + s.state_h};
        }
        const QImage& mark = skin_picture(state_picture_file(state_pic));
        canvas.Draw(user->Fstate_rect.Left, user->Fstate_rect.Top, mark);
    }

    // Buttons, right to left.
    step() = QStringLiteral("buttons");
    const TNY_buddy_buttons b = buddy_user_buttons(*c, *user, args, selected, hot, system);
    const int limit = right_limit(tree);
    const int btn_top = row.Top + (row_h - s.button_h) / 2;
    int slot = 0;
    int leftmost = limit;
    const auto place = [&](TRect& rect, const QString& picture, bool enabled) {
        const int right = limit - slot * s.button_w;
        rect = {right - s.state_w, btn_top, right, row.Bottom};
        ++slot;
        leftmost = std::min(leftmost, rect.Left);
        if (!picture.isEmpty()) draw_picture(canvas, skin_picture(picture), rect, enabled);
    };
    if (b.ipphone)
        place(user->Fipphone_rect,
              user->user_phone_enabled ? QStringLiteral("btn_ipphone.png")
                                       : QStringLiteral("btn_ipphone_stop.png"),
              user->user_phone_enabled);
    if (b.office) place(user->Fcall_office_rect, QStringLiteral("btn_tree_tel_office.png"), true);
    if (b.close) {
        const int w = tree->width();
        user->Fclose_rect = {w - 34, btn_top, w - 14, row.Bottom};
        leftmost = std::min(leftmost, user->Fclose_rect.Left);
        draw_picture(canvas, skin_picture(QStringLiteral("btn_tree_close.png")), user->Fclose_rect,
                     true);
    }
    if (b.file_share)
        place(user->Ffile_rect, QStringLiteral("btn_tree_sndfile.png"),
              user->user_snd_file_enabled);
    else if (b.file_slot) {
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
    if (c->Env_use_top_msg_first) {
        chat();
        message();
    } else {
        message();
        chat();
    }
    if (b.device) {
        const QString mark = !user->online_user()           ? QStringLiteral("btn_con_none.png")
                             : user->connect_type_any()     ? QStringLiteral("btn_con_any.png")
                             : user->connect_type_mobile()  ? QStringLiteral("btn_con_mobile.png")
                             : user->connect_type_web_con() ? QStringLiteral("btn_web_con.png")
                                                            : QStringLiteral("btn_con_pc.png");
        place(user->Fweb_con_rect, mark, true);
    }
    if (b.camera)
        place(user->Fcamera_rect, QStringLiteral("btn_camera.png"), user->user_video_enabled);
    if (b.jobstate)
        place(user->Fjstate_rect, QStringLiteral("btn_work.png"), user->user_job_enabled);
    if (b.birthday) place(user->Fbirthday_rect, QStringLiteral("btn_birth_prev.png"), true);

    // Text columns.
    step() = QStringLiteral("texts");
    const int avail = std::max(text_left, leftmost - 4);
    user->Fuser_rect = {0, 0, avail, row_h};
    user->Ftext_rect = {text_left, row.Top, avail, row.Bottom};
    const Columns col = user_columns(*c, args, org, *user);
    const bool lower = !col.text[2].isEmpty() || !col.text[3].isEmpty() || !col.text[4].isEmpty();
    const bool two_lines =
        use_pic && !c->Env_singline_caption &&
        !(user->user_id == velmor_sys_birthday && user->user_aliasname.isEmpty());

    const TColor base_colour =
        c->Env_user_color == clNone ? TColor(clWindowText) : c->Env_user_color;
    TColor colour = base_colour;
    if (!user->online_user() && !args.is_selected_list && !args.is_picker_list)
        colour = c->get_offline_font_color(colour);
    int name_style = use_pic ? fsBold : 0;
    if (user->user_state == -9) {
        colour = clRed;
        name_style |= fsStrikeOut;
    }
    if (args.dragging_nodes && args.current_node == node) colour = c->Env_group_selected_color;
    const bool waiting = args.is_buddy_tree && user->user_f_status == u"W";
    if (back.checked || waiting) {
        colour = clSilver;
        name_style |= fsBold;
    }
    const int size = c->get_font_size(0);
    TNY_row_closure closure{canvas};
    closure.set_font(colour, size);
    canvas.Font.Style = name_style;
    int w[5];
    w[0] = text_width(canvas, col.text[0]);
    canvas.Font.Style = use_pic ? 0 : fsBold;
    w[1] = text_width(canvas, col.text[1]);
    if (w[1] > 0) w[1] += 8;
    canvas.Font.Style = 0;
    for (int i = 2; i < 5; ++i) w[i] = text_width(canvas, col.text[i]);

    TRect* rects[5] = {&user->Ftext1_rect, &user->Ftext2_rect, &user->Ftext3_rect,
                       &user->Ftext4_rect, &user->Ftext5_rect};
    const auto clamp = [avail](int v) { return std::min(v, avail); };
    const int mid = row.Top + row_h / 2;
    const int upper_top = two_lines && lower ? row.Top + 4 : row.Top;
    const int upper_bottom = two_lines ? (lower ? mid : row.Bottom - 6) : row.Bottom;
    int x = text_left;
    for (int i = 0; i < 5; ++i) {
        if (two_lines && i == 2) x = text_left;
        const int top = two_lines && i >= 2 ? mid : upper_top;
        const int bottom = two_lines && i >= 2 ? row.Bottom - 4 : upper_bottom;
        if (w[i] == 0) {
            *rects[i] = {clamp(x), top, clamp(x), bottom};
            continue;
        }
        *rects[i] = {clamp(x), top, clamp(x + w[i]), bottom};
        x += w[i] + (i == 0 && w[1] > 0 ? 10 : 4);
    }
    for (int i = 0; i < 5; ++i) {
        canvas.Font.Style = i == 0 ? name_style : (i == 1 && !use_pic) ? fsBold : 0;
        if (i == 1 && (c->Env_buddy_text2 == u"paycl" || c->Env_buddy_text2 == u"payra" ||
                       c->Env_buddy_text2 == u"class"))
            canvas.Font.Style = fsBold;
        if (back.checked || waiting) canvas.Font.Style |= fsBold;
        // Companion texts in grey; an offline user's in the offline colour when that applies.
        const bool own_colour =
            i == 0 || back.checked || waiting || (!user->online_user() && colour != base_colour);
        closure.set_font(own_colour ? colour : TColor(clGray), size);
        // The markup painter cuts a text that exactly fills its box; a little room keeps it whole.
        TRect box = *rects[i];
        if (box.Right < avail) box.Right = std::min(avail, box.Right + 12);
        draw_line(canvas, box, col.text[i]);
    }

    step() = QStringLiteral("LineDDA-9");
    canvas.Pen = {c->Env_list_line_color, psSolid, 1};
    canvas.MoveTo(row.Left + 5, row.Bottom - 1);
    canvas.LineTo(row.Right - 5, row.Bottom - 1);
    if (c->Env_show_addr_line && args.is_org_tree) draw_guide_lines(tree, node, canvas, row);
    user->Fmore_rect = {};
}

}  // namespace buddy_row_detail
