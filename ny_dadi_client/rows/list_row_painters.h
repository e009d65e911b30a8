// Two small row painters in the shared frame: the rooms of the open-chat directory and the
// call history of the phone tabs.
//
// Threads: main thread only.
#pragma once

#include <QString>

#include "core/rect.h"

class TNY_canvas;
class TOnTreeNode;
class TOnTreeviewWidget;
class TNY_chat_room_item;
struct TNY_phone_list_data;

// The lock-list icon of an open room: 0/1 (open, password) in the Korean interface, else 2/3.
[[nodiscard]] int open_chat_icon_index(bool use_pass, const QString& language_name);
// The second line of an open room: owner, member count and the joined mark.
[[nodiscard]] QString open_chat_second_line(const TNY_chat_room_item& room);
// Paints a row whose data is a TNY_open_chatlist_item (its room found by key in the open-chat
// directory); writes Fpic_rect.
void custom_drawitem_treeview_open_chatlist(TOnTreeviewWidget* Sender, TOnTreeNode* Node,
                                            TNY_canvas& canvas, const TRect& row, unsigned State,
                                            int Stage, bool& PaintImages, bool& DefaultDraw);

// The icon file of a call type and the time text of a call row.
[[nodiscard]] QString phone_call_icon(const QString& call_type);
[[nodiscard]] QString phone_call_time(const QString& ring_start, bool full_date);
// The title of a call row: the other party's name and department in the UI language, then
// " / " and the number.
[[nodiscard]] QString phone_call_title(const TNY_phone_list_data& call);
// Paints a row whose data is a TNY_phone_list_data; full_date in the search window.
void custom_drawitem_treeview_phonelist(TOnTreeviewWidget* Sender, TOnTreeNode* Node,
                                        TNY_canvas& canvas, const TRect& row, unsigned State,
                                        int Stage, bool& PaintImages, bool& DefaultDraw,
                                        bool full_date);
// The second-line box of a call row is two lines high when its text needs them.
[[nodiscard]] int phone_second_box_height(int text_width, int room);
