// The row painters of the lists of chat rooms and chat lines: the chat-room row every room
// list shows (main, agile and open lists, the message box, the thread list, the collection
// window, the search window) and the chat-data row of the message box's line view.
//
// Each paints the whole row itself in the tree's pre-paint stage and writes the hit
// rectangles back into the row object for the window's mouse handling.
//
// Threads: main thread only.
#pragma once

#include <QString>

#include "core/rect.h"

class QObject;
class TNY_chat_room_item;
struct TNY_chatlist_item;
struct TNY_chat_data_item;
class TNY_canvas;
class TOnTreeNode;
class TOnTreeviewWidget;

// Which list a chat-room row is painted in.
struct TNY_chatlist_flags {
    bool is_open = false, is_agile = false, is_collect = false, is_search = false,
         is_thread = false, is_inout = false;
};

// What a chat-room row shows of its room: the room found in the lists (null: the row stays
// blank), the title, the last line and the member count with whether it is shown.
struct TNY_chat_row_texts {
    TNY_chat_room_item* room = nullptr;
    bool found = false;
    QString title, last;
    int members = 0;
    bool count_shown = false;
};
[[nodiscard]] TNY_chat_row_texts chat_row_texts(const TNY_chatlist_flags& flags,
                                                TNY_chatlist_item& item);

// Paints a TNY_chatlist_item row: picture, title with member count, last line on one or two
// lines, relative time, unread badge and marks. Writes Fpic_rect, Ftitle_rect and
// Flastchat_rect. A row whose room is in none of the room lists stays blank.
void custom_drawitem_treeview_chatlist(QObject* window, const TNY_chatlist_flags& flags,
                                       TOnTreeviewWidget* Sender, TOnTreeNode* Node,
                                       TNY_canvas& canvas, const TRect& row, unsigned State,
                                       int Stage, bool& PaintImages, bool& DefaultDraw);

// Paints a TNY_chat_data_item row: sender picture, name, text and time (local stamps).
// Writes Fpic_rect.
void custom_drawitem_treeview_chatdata(QObject* window, TOnTreeviewWidget* Sender,
                                       TOnTreeNode* Node, TNY_canvas& canvas, const TRect& row,
                                       unsigned State, int Stage, bool& PaintImages,
                                       bool& DefaultDraw);

// The text and time a chat-data row shows: carriage returns as blanks after the "/@" repair;
// the time of the local stamp against the local clock.
struct TNY_chat_data_texts {
    QString text, time;
};
[[nodiscard]] TNY_chat_data_texts chat_data_texts(const TNY_chat_data_item& item);

// The agile and open lists' default picture for the first character of an agile key.
[[nodiscard]] QString agile_default_picture(const QString& agile_key, bool initial_colours);
