// The row painters of the memo-style lists: link alerts (main window and link box), memos of
// the main window's received, sent and reserved lists, the memo, temporary-memo and file tabs
// of the search window and the selection popup.
//
// Threads: main thread only.
#pragma once

#include <QString>

#include "core/rect.h"

class QObject;
class TNYChatLineInfo;
class TNY_canvas;
class TOnTreeNode;
class TOnTreeviewWidget;

// A TNY_msglist_item link alert: source label, title, at most two body lines, time and unread
// mark, on a background tinted by importance. No hit rectangle.
void custom_drawitem_treeview_linklist(QObject* window, TOnTreeviewWidget* Sender,
                                       TOnTreeNode* Node, TNY_canvas& canvas, const TRect& row,
                                       unsigned State, int Stage, bool& PaintImages,
                                       bool& DefaultDraw);
// A TNY_msglist_item memo of the main window's lists (is_sent: sent and reserved lists):
// picture, sender, marks, subject and time or retrieval state. Writes Fpic_rect.
void custom_drawitem_treeview_msglist(QObject* window, bool is_sent, bool unused,
                                      TOnTreeviewWidget* Sender, TOnTreeNode* Node,
                                      TNY_canvas& canvas, const TRect& row, unsigned State,
                                      int Stage, bool& PaintImages, bool& DefaultDraw);
// A TNY_msglist_item memo of the search window (local stamps); the picture composed on the
// first paint is kept in Fpic. Writes Fpic_rect.
void custom_drawitem_treeview_msg_box(QObject* window, TOnTreeviewWidget* Sender, TOnTreeNode* Node,
                                      TNY_canvas& canvas, const TRect& row, unsigned State,
                                      int Stage, bool& PaintImages, bool& DefaultDraw);
// A TNY_temp_msg_item: title on one line and the save time.
void custom_drawitem_treeview_tmp_msglist(QObject* window, TOnTreeviewWidget* Sender,
                                          TOnTreeNode* Node, TNY_canvas& canvas, const TRect& row,
                                          unsigned State, int Stage, bool& PaintImages,
                                          bool& DefaultDraw);
// A TNY_collection_data item of the file tab: sender picture, kind mark, sender, content and
// time; emoticon keys stay text.
void custom_drawitem_treeview_filelist(QObject* window, TOnTreeviewWidget* Sender,
                                       TOnTreeNode* Node, TNY_canvas& canvas, const TRect& row,
                                       unsigned State, int Stage, bool& PaintImages,
                                       bool& DefaultDraw);

// The time text of a memo row: the retrieval state of a recalled memo in the sent lists
// ("20" and "30"), else the relative time of res_date in the received list when set, else of
// utc_date (UTC) or real_date.
[[nodiscard]] QString memo_row_time_text(const TNYChatLineInfo& line, bool is_sent);
// The body of a link alert as its row keeps it: CR CR LF counted as one break, cut before the
// second break.
[[nodiscard]] QString link_alert_body(const QString& html);
