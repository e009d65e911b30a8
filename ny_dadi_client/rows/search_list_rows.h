// The row painters of the search window's results: chat rooms found (TNY_local_chat_room) and
// memos found (TNY_local_message). Texts are laid out by the font's line height, the free
// height spread evenly, with the compact time text. Nothing is written back into the rows.
//
// Threads: main thread only.
#pragma once

#include <QString>

#include "core/rect.h"

class QObject;
class TNY_canvas;
class TOnTreeNode;
class TOnTreeviewWidget;
struct TNY_local_chat_room;
struct TNY_local_message;

void custom_drawitem_treeview_search_chatlist(QObject* window, TOnTreeviewWidget* Sender,
                                              TOnTreeNode* Node, TNY_canvas& canvas,
                                              const TRect& row, unsigned State, int Stage,
                                              bool& PaintImages, bool& DefaultDraw);
void custom_drawitem_treeview_search_msglist(QObject* window, TOnTreeviewWidget* Sender,
                                             TOnTreeNode* Node, TNY_canvas& canvas,
                                             const TRect& row, unsigned State, int Stage,
                                             bool& PaintImages, bool& DefaultDraw);

// The texts a chat-room result shows: title, last text and member count (0: none shown).
struct TNY_search_chat_texts {
    QString title, last;
    int members = 0;
    bool picture = false;
};
[[nodiscard]] TNY_search_chat_texts search_chat_texts(const TNY_local_chat_room& room);
// The title and time text of a memo result.
[[nodiscard]] QString search_msg_title(const TNY_local_message& msg);
[[nodiscard]] QString search_msg_time(const TNY_local_message& msg);
