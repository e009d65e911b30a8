// Group rows of the buddy painter (buddy-tree groups and organisation groups) and the chart's
// guide lines.
#include "config/dadi_config.h"
#include "config/names_search.h"
#include "controls/on_treeview_widget.h"
#include "graphics/canvas.h"
#include "model/contacts_node.h"
#include "model/list_rows.h"
#include "rows/buddy_row.h"
#include "rows/row_frame.h"

namespace buddy_row_detail {

// Each row paints only its own slice of the chart. The verticals run to the row's upper and lower
// edge so that the slices of neighbouring rows join into unbroken lines. Call it after the row's
// ground is filled, as both row painters do, or the fill would wipe the lines out.
void draw_guide_lines(const TOnTreeviewWidget* tree, const TOnTreeNode* node, TNY_canvas& canvas,
                      const TRect& row) {
    const auto c = config();
    const int indent = c->get_treeview_ident_width();
    const int half = sizes().expander_w / 2;
    canvas.Pen = {gfx_color_shade(c->get_treeview_color(), 40),
                  c->Env_treeview_dot_line ? psDot : psSolid, 1};
    const int level = node->Level();
    // A top-level row has nothing above it to connect to, so it only leaves the pen set.
    if (level == 0) return;
    const int mid = row.Top + (row.Bottom - row.Top) / 2;
    // With an indent of 20 and an expander 16 wide, a row on level 2 gets its vertical at row.Left
    // + 48 (40 - 8 + 16) and its elbow ends at row.Left + 58.
    const int x = row.Left + level * indent - half + 16;
    // Its own connector: down to the middle, or through when more siblings follow.
    canvas.MoveTo(x, row.Top);
    canvas.LineTo(x, node->getNextSibling() ? row.Bottom : mid);
    canvas.MoveTo(x, mid);
    canvas.LineTo(x + indent / 2, mid);
    // The ancestors' lines, except below an ancestor that is the last of its siblings.
    const TOnTreeNode* up = node->Parent();
    // The level and the ancestor step up together, so up is the node on level l throughout. For a
    // row on level 3 the loop looks at level 2, then level 1. Level 0 is left out because
    // top-level rows have no connector to carry on.
    for (int l = level - 1; l >= 1 && up; --l, up = up->Parent()) {
        if (!up->getNextSibling()) continue;
        const int ax = row.Left + l * indent - half + 16;
        canvas.MoveTo(ax, row.Top);
        canvas.LineTo(ax, row.Bottom);
    }
    (void)tree;
}

QString group_state_picture(bool top_level, bool expanded) {
    if (top_level)
        return expanded ? QStringLiteral("state_minus.png") : QStringLiteral("state_plus.png");
    return expanded ? QStringLiteral("state_minus_s.png") : QStringLiteral("state_plus_s.png");
}

// The parts are laid out from both ends: expander, check box or icon push text_left to the right,
// buttons pull buttons_left to the left, and the name gets what remains. The ground therefore
// comes first and the name after the buttons.
void paint_group_row(const TNY_buddy_paint_args& args, TOnTreeviewWidget* tree, TOnTreeNode* node,
                     TNY_canvas& canvas, const TRect& row, unsigned state, bool) {
    const auto c = config();
    TNY_contacts_node* group = node->DataAs<TNY_contacts_node>();
    TNY_contacts_group_item* org = node->DataAs<TNY_contacts_group_item>();
    const Sizes s = sizes();
    const int level = node->Level();
    const bool top_level = level == 0;
    const int row_h = row.Bottom - row.Top;
    const int indent = c->get_treeview_ident_width();
    // The node must carry one of the two model objects. The references let the shared code below
    // write to whichever it is, and org is used as soon as group is null.
    TRect& text_rect = group ? group->Ftext_rect : org->Ftext_rect;
    TRect& check_rect = group ? group->Fcheck_rect : org->Fcheck_rect;
    TRect& more_rect = group ? group->Fmore_rect : org->Fmore_rect;
    TRect& icon_rect = group ? group->Ficon_rect : org->Ficon_rect;
    // The rectangles are cleared before painting because the code below sets one only when its
    // part is drawn. A rectangle left from an earlier paint would still answer the mouse where the
    // button is gone.
    if (group) {
        group->Fmore_rect = group->Fnote_rect = group->Fremote_rect = {};
        group->Flink_rect = group->Flink2_rect = group->Fcheck_rect = {};
    } else {
        org->initial_rect();
    }

    step() = QStringLiteral("group-name");
    QString name;
    if (org) {
        name = get_multi_lang_name(*c, org->Fgroup_name.isEmpty() ? org->FText : org->Fgroup_name);
        // People are counted except in search results, which show the group's path on a second
        // line, and in the picker of kind 3, which appends the lower-group count instead.
        if (!args.is_search_tree && !(args.is_picker_list && args.kind == 3))
            name += buddy_group_count_text(get_group_user_count(*c, *org));
        if (args.is_picker_list && args.kind == 3)
            name += buddy_group_count_text(org->Flower_group);
    } else {
        // A positive count wins over the node's own text: the caption Sales with 12 users becomes
        // "Sales (12)". With a count of 0 the node's text is shown, and the caption only when that
        // text is empty.
        name = group->Fuser_cnt > 0 ? group->Fcaption + QStringLiteral(" (") +
                                          QString::number(group->Fuser_cnt) + u')'
               : node->Text.isEmpty() ? group->Fcaption
                                      : node->Text;
    }
    if (name.isEmpty()) name = QStringLiteral("No item");

    step() = QStringLiteral("Paint_Gradient-2");
    const bool selected = state & cdsSelected;
    const bool hot = tree->Fhot_node == node && tree->Fhot_use_track;
    TColor back = args.is_search_tree ? c->get_treeview_color() : c->Env_treebuddy_common_color;
    // clNone as line colour also switches off the separate ground of the lower groups, which then
    // keep the same ground as the top level.
    const bool line_colour = c->Env_treeview_group_line_color != clNone;
    if (!top_level && line_colour) back = c->Env_treeview_group_back_color;
    // Assigned last, so a selection covers both grounds chosen above. A row that is merely hot
    // changes colour only when the setting for it is on.
    if (selected || (hot && c->Env_use_view_list_over_color)) back = c->Env_select_item_color;
    canvas.FillRect(row, back);
    const TColor pen = (c->Env_treeview_group_line_color == clWindow || !line_colour)
                           ? gfx_color_shade(c->get_treeview_color(), 32)
                           : c->Env_list_line_color;
    if (c->Env_show_addr_line && args.is_org_tree) {
        canvas.Pen = {pen, psSolid, 1};
        canvas.Brush = {back, bsSolid};
        canvas.RoundRect({row.Left + 2, row.Top + 1, row.Right - 2, row.Bottom - 1}, 6, 6);
    } else {
        canvas.Pen = {pen, psSolid, 1};
        canvas.MoveTo(row.Left, row.Bottom - 1);
        canvas.LineTo(row.Right, row.Bottom - 1);
    }

    // Expander, check box.
    const int base_x = row.Left + indent * level + 4;
    // A department not read yet opens to its people and sub-departments: it shows the closed
    // mark before its first opening, as one with rows does; one read empty (picture 1) not.
    const bool openable =
        node->HasChildren() || (org && !org->Fuser_item && !org->Fread_ps && node->ImageIndex != 1);
    if (c->Env_tree_use_state && openable) {
        // Top-level groups take the large open and closed pictures, deeper ones the small.
        const QImage& e = skin_picture(group_state_picture(top_level, node->Expanded()));
        const int x = top_level ? base_x : base_x + 3;
        draw_picture(canvas, e, {x, row.Top, x + s.expander_w, row.Bottom}, true);
    }
    // The expander's width is reserved even when no mark is drawn, so names on the same level line
    // up. With an indent of 20, level 1 and an expander 16 wide, base_x is row.Left + 24 and the
    // name starts at row.Left + 48.
    int text_left = base_x + s.expander_w + 8;
    const QString code = group ? group->Fcode : org->Fgroup_code;
    const bool system_group =
        code == velmor_sys_chat_bot || code == velmor_sys_self_group || code == velmor_sys_birthday;
    // Only a row that really gets the box moves its name to the right; in the lists, pickers and
    // search results, and for the three system groups, the name starts where the box would have
    // stood.
    if (c->Env_use_treeview_checkbox && !args.is_selected_list && !args.is_picker_list &&
        !args.is_search_tree && !system_group) {
        const int top = row.Top + (row_h - s.check_h) / 2;
        check_rect = {text_left, top, text_left + s.check_w, top + s.check_h};
        draw_picture(canvas,
                     skin_picture(tree->StateChecked(node) ? QStringLiteral("btn_check_on.png")
                                                           : QStringLiteral("btn_check_off.png")),
                     check_rect, true);
        text_left += s.check_w + 4;
    }

    // Buttons.
    step() = QStringLiteral("group-buttons");
    const int limit = right_limit(tree);
    const int btn_top = row.Top + (row_h - s.button_h) / 2;
    // It stays equal to limit as long as no button is placed; the text's right edge below tells
    // the two cases apart by this.
    int buttons_left = limit;
    if (args.is_selected_list) {
        const int pic = c->Env_use_picture ? 38 : 20;
        const int top = row.Top + (row_h - pic) / 2;
        // This layout starts again from row.Left and drops the level's indent and the expander's
        // space. With a 38 wide icon the icon covers 16 to 54 and the name starts at 69.
        icon_rect = {row.Left + 16, top, row.Left + 16 + pic, top + pic};
        draw_picture(canvas, skin_picture(QStringLiteral("btn_add_group.png")), icon_rect, true);
        text_left = icon_rect.Right + 15;
        // The close button is measured from the tree's width, not from limit: in a tree 300 wide
        // it covers 266 to 286.
        const int w = tree->width();
        more_rect = {w - 34, btn_top, w - 14, row.Bottom};
        draw_picture(canvas, skin_picture(QStringLiteral("btn_tree_close.png")), more_rect, true);
        buttons_left = more_rect.Left;
    } else if (group && group->Fwork_group) {
        // With limit at 300 the message button covers 234 to 310 and the status button 154 to 230,
        // and the name has to end left of 154.
        group->Flink2_rect = {limit - 66, btn_top, limit + 10, row.Bottom};
        group->Flink_rect = {group->Flink2_rect.Left - 80, btn_top, group->Flink2_rect.Left - 4,
                             row.Bottom};
        draw_picture(canvas, skin_picture(QStringLiteral("tree_call_msg.png")), group->Flink2_rect,
                     true);
        draw_picture(canvas, skin_picture(QStringLiteral("tree_call_status.png")),
                     group->Flink_rect, true);
        buttons_left = group->Flink_rect.Left;
    } else {
        bool create = false;
        if (group && group->Fcreate_group && args.is_buddy_tree && !args.is_picker_list)
            create = true;
        // The two conditions exclude each other, since one needs a picker and the other forbids
        // it. In a picker the button appears for kind 3, for groups below the top level and in the
        // organisation tree, but not in the buddy tree of kind 1.
        if (args.is_picker_list && !(args.kind == 1 && args.is_buddy_tree))
            create = args.kind == 3 || !top_level || args.is_org_tree;
        if (create) {
            // The same rectangle serves the close button, this one and the call centre's call
            // button. The branches exclude each other, so what a click in it means depends on the
            // kind of row and tree.
            more_rect = {limit - s.state_w, btn_top, limit, row.Bottom};
            draw_picture(canvas, skin_picture(QStringLiteral("btn_tree_create_group.png")),
                         more_rect, true);
            buttons_left = more_rect.Left;
        } else if (group && group->Fcontacts_type.toUpper() == u"CALLCENTER") {
            int right = limit - 6;
            // The buttons go right to left without gaps, and a missing number or address takes no
            // room because right moves only when a button is placed. With limit at 300 the first
            // covers 274 to 294, the second 254 to 274.
            const auto put = [&](TRect& rect, const QString& picture) {
                rect = {right - 20, btn_top, right, row.Bottom};
                draw_picture(canvas, skin_picture(picture), rect, true);
                buttons_left = rect.Left;
                right -= 20;
            };
            if (!group->Fphone_no1.isEmpty())
                put(group->Fmore_rect, QStringLiteral("btn_tree_callcenter_call.png"));
            if (!group->Fphone_no2.isEmpty())
                put(group->Fremote_rect, QStringLiteral("btn_tree_callcenter_remote.png"));
            if (!group->Fphone_url.isEmpty())
                put(group->Fnote_rect, QStringLiteral("btn_tree_callcenter_note.png"));
        }
    }

    step() = QStringLiteral("group-text");
    // A row with buttons keeps 20 clear before the leftmost one, a row without any keeps 10 before
    // limit: with limit at 300 and a button starting at 280 the name ends at 260, without it at
    // 290.
    const int text_right = buttons_left < limit ? buttons_left - 20 : limit - 10;
    TNY_row_closure closure{canvas};
    const int size = c->Env_grp_font_big < 0 ? c->get_font_size(c->Env_grp_font_big)
                                             : c->get_plus_font_size(c->Env_grp_font_big);
    canvas.Font.Style = top_level || (selected && tree->StateChecked(node)) ? fsBold : 0;
    // Black, kept readable on a group ground derived from a dark tree colour.
    closure.set_font(selected && tree->StateChecked(node) ? c->Env_group_selected_color
                                                          : gfx_contrast_color(back, clBlack),
                     size);
    if (args.is_search_tree && org) {
        text_rect = {text_left, row.Top + 2, text_right, row.Top + row_h / 2};
        draw_line(canvas, text_rect, name);
        canvas.Font.Style = 0;
        closure.set_font(clSilver, size);
        TRect path{text_left, row.Top + row_h / 2, text_right, row.Bottom - 2};
        draw_line(canvas, path, org->Fpull_group_name);
        // The stored rectangle is stretched over the path line so that both lines count as the
        // row's text. In a row 40 high starting at 100 the name has 102 to 120, the path 120 to
        // 138, and text_rect ends up as 102 to 138.
        text_rect.Bottom = path.Bottom;
    } else {
        text_rect = {text_left, row.Top, text_right, row.Bottom};
        draw_line(canvas, text_rect, name);
    }
    if (c->Env_show_addr_line && args.is_org_tree) draw_guide_lines(tree, node, canvas, row);
}

}  // namespace buddy_row_detail
