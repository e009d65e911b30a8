// The rows of the buddy tree, the organisation trees, the person-search results, the list of
// selected users and the user pickers: one painter for people and groups. A user row shows an
// optional check box, the picture with the presence mark on its corner, the name and its
// companion texts, and a strip of buttons at the right; a group row its name and counts and,
// for some groups, buttons of its own. Every drawn part's rectangle is written into the row
// object, where the trees' mouse handlers look for it.
//
// Threads: main thread only.
#pragma once

#include <QImage>
#include <QString>
#include <atomic>

#include "config/color_math.h"
#include "core/rect.h"

class TNY_canvas;
class TOnTreeNode;
class TOnTreeviewWidget;
class TNY_contacts_item;
struct TNY_dadi_config;

// What the calling window says about its tree.
struct TNY_buddy_paint_args {
    // The window's colours for checked rows (hot, selected-and-hot) and its pen.
    TColor hot_color = 0xF5E6D6, sel_st_color = 0xEEDCC8, pen_color = clSilver;
    int kind = 0;  // 0 main window; pickers 1, 2 (group list) or 3 (lower-group counts)
    bool use_pic = true;
    bool is_selected_list = false, is_picker_list = false, is_buddy_tree = false,
         is_org_tree = false, is_search_tree = false;
    bool dragging_files = false;
    const QImage* work_image = nullptr;
    TOnTreeNode* current_node = nullptr;  // the node under a drag
    bool dragging_nodes = false;
    // The buddy tree's build flag: no row is painted while it is set.
    const std::atomic<bool>* building = nullptr;
};

// The buttons a user row gets, before layout.
struct TNY_buddy_buttons {
    bool message = false, chat = false, file_slot = false, file_share = false, camera = false,
         homepage = false, jobstate = false, ipphone = false, office = false, close = false,
         celebrate = false, birthday = false, device = false, flex_work = false;
};
[[nodiscard]] TNY_buddy_buttons buddy_user_buttons(const TNY_dadi_config& c,
                                                   const TNY_contacts_item& user,
                                                   const TNY_buddy_paint_args& args, bool selected,
                                                   bool hot, bool system_user);
// The presence picture a user row shows, -1 for none.
[[nodiscard]] int buddy_state_picture(const TNY_dadi_config& c, const TNY_contacts_item& user);
// The IP phone button's picture for the user's phone state.
[[nodiscard]] QString buddy_ipphone_picture(const TNY_dadi_config& c,
                                            const TNY_contacts_item& user);
// The connected-device mark of a user: several clients, a web, mobile or PC client, or none.
[[nodiscard]] QString buddy_device_picture(const TNY_contacts_item& user);
// The text columns' widths (name, id, the lower line's three) from their measured widths
// (0: no text): the fixed widths of the settings where they apply.
void buddy_fit_columns(const TNY_dadi_config& c, bool system_user, int widths[5]);
// The count a group name carries, empty for none.
[[nodiscard]] QString buddy_group_count_text(const QString& count);

void custom_drawitem_treeview_buddy(const TNY_buddy_paint_args& args, TOnTreeviewWidget* Sender,
                                    TOnTreeNode* Node, TNY_canvas& canvas, const TRect& row,
                                    unsigned State, int Stage, bool& PaintImages,
                                    bool& DefaultDraw);

// ---- shared by the user and group parts -------------------------------------------------------

namespace buddy_row_detail {
// A skin picture by file name (cached; a null image when the skin has none).
const QImage& skin_picture(const QString& file);
// Button width and height, presence-mark size, expander width, check box size.
struct Sizes {
    int button_w, button_h, state_w, state_h, expander_w, check_w, check_h;
};
Sizes sizes();
// The step label of the row being painted (for the exception log).
QString& step();
// Markup text in a box: one line, vertically centred, cut with an ellipsis.
void draw_line(TNY_canvas& canvas, const TRect& r, const QString& text);
[[nodiscard]] int text_width(TNY_canvas& canvas, const QString& text);
// Right limit of the rows for buttons and texts.
[[nodiscard]] int right_limit(const TOnTreeviewWidget* tree);
// The row's background colour and whether it is highlighted.
struct Back {
    TColor colour;
    bool highlighted, checked;
};
// A picture at r's left, vertically centred in r (faded when not enabled).
void draw_picture(TNY_canvas& canvas, const QImage& picture, const TRect& r, bool enabled);
Back row_back(const TNY_dadi_config& c, const TNY_buddy_paint_args& args,
              const TOnTreeviewWidget* tree, const TOnTreeNode* node, unsigned state,
              bool entry_selected);
// The connectors of the organisation chart left of the row's text.
void draw_guide_lines(const TOnTreeviewWidget* tree, const TOnTreeNode* node, TNY_canvas& canvas,
                      const TRect& row);
void paint_user_row(const TNY_buddy_paint_args& args, TOnTreeviewWidget* tree, TOnTreeNode* node,
                    TNY_canvas& canvas, const TRect& row, unsigned state, bool draw);
// The open or closed picture of a group row: large on the top level, small below.
QString group_state_picture(bool top_level, bool expanded);
void paint_group_row(const TNY_buddy_paint_args& args, TOnTreeviewWidget* tree, TOnTreeNode* node,
                     TNY_canvas& canvas, const TRect& row, unsigned state, bool draw);
}  // namespace buddy_row_detail
