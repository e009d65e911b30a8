// The builders of the list lines behind the memo, link-alert, notice, call-history and chat-room
// lists: add_view makes the line object of one row, make_msg_lineinfo the line of a memo, the
// add_* routines put rows into a tree view and the process-wide paging lists, and the
// update_* routines rewrite a chat-room row from its room. Also here: the process-wide paging
// lists, the main window's list views, and the hooks through which the builders reach the
// graphics and the transcript view.
//
// Ownership: a line object made by add_view belongs to the caller until a row takes it. The
// rows that add_msg_list_node and add_link_alert_line put into a view (TNY_msglist_item node
// data) own their line object; the view's owner frees both with free_list_line_node, which
// install_list_line_deleter makes the view's OnDeletion. The paging lists never own lines.
//
// Threads: main thread only.
#pragma once

#include <QByteArray>
#include <QSize>
#include <QString>
#include <QStringList>
#include <functional>

#include "chatlines/chat_line_data.h"
#include "core/call_slot.h"
#include "core/info_records.h"
#include "model/list_paging.h"

class TOnTreeview;
class TOnTreeNode;
class TNY_chat_room_item;
struct TNY_msglist_item;

// The line and list kinds of the builders and of the list popup (0 to 40).
enum TNY_dadi_ViewKinds : int {
    utvk_chat = 0,
    utvk_chat_list_content = 1,
    utvk_chat_list = 2,
    utvk_chat_list_collect = 3,
    utvk_recv_msg = 4,
    utvk_send_msg = 5,
    utvk_send_msg_res = 6,
    utvk_link = 7,
    utvk_survey = 8,
    utvk_person = 9,
    utvk_chat_open_person = 10,
    utvk_chat_person = 11,
    utvk_msg_person = 12,
    utvk_send_msg_person = 13,
    utvk_recv_msg_person = 14,
    utvk_person_find = 15,
    utvk_group_find = 16,
    utvk_filelist = 17,
    utvk_emo = 18,
    utvk_pattern = 19,
    utvk_color = 20,
    utvk_color_left = 21,
    utvk_color_right = 22,
    utvk_font_color = 23,
    utvk_font_back_color = 24,
    utvk_back_color = 25,
    utvk_birth_person = 26,
    utvk_menu = 27,
    utvk_noti_all = 28,
    utvk_noti_part = 29,
    utvk_msg_tmp_list = 30,
    utvk_phone_recv = 31,
    utvk_phone_send = 32,
    utvk_zoom_list = 33,
    utvk_phone_recv_absent = 34,
    utvk_phone_absent = 35,
    utvk_translate_filelist = 36,
    utvk_mention = 37,
    utvk_reaction_list = 38,
    utvk_chat_person_server = 39,
    utvk_chat_open_person_server = 40
};

// ---- the hooks to graphics, the transcript view and the list sorters --------------------------

struct TNY_list_line_calls {
    // The combined picture of the persons in the '|' list ids (fall-back name for one without
    // a picture), width pixels wide on the window background; fills the member picture files
    // and their rectangles. Empty bytes: no picture.
    TNY_call<QByteArray(const QString& ids, const QString& fallback_name, int width,
                        QStringList* files, QStringList* rects)>
        display_persons_image{"list_line", "display_persons_image"};
    // The system icon of a file; -1 on failure.
    TNY_call<int(const QString& file_name)> gfx_system_icon_index{"list_line",
                                                                  "gfx_system_icon_index"};
    // Decodes a hex picture into stream and gives its size.
    TNY_call<QSize(const QString& hex, QByteArray* stream)> gfx_hex_image_to_bitmap_stream{
        "list_line", "gfx_hex_image_to_bitmap_stream"};
    // Sort a chat-list tree by its order kind (the main window's PL_tr_chat_item_sort and
    // PL_tr_chat_item_sort_agile).
    TNY_call<void(TOnTreeview*, bool force)> tr_chat_item_sort{"list_line", "tr_chat_item_sort"};
    TNY_call<void(TOnTreeview*, bool force)> tr_chat_item_sort_agile{"list_line",
                                                                     "tr_chat_item_sort_agile"};
    // Replaces the text of the line in its transcript view (the line's Owner; may be null).
    TNY_call<void(TNYChatLineInfo* line, const QString& text)> update_line_text{"list_line",
                                                                                "update_line_text"};
    // HTML to plain text; absent: the text stays as it is.
    TNY_call<QString(const QString& html)> html_to_text{"list_line", "html_to_text"};
    // A list's line is about to be freed: windows that show it let go of it.
    TNY_call<void(TNYChatLineInfo* line)> line_freed{"list_line", "line_freed"};
};
void set_list_line_calls(const TNY_list_line_calls& calls);
[[nodiscard]] const TNY_list_line_calls& list_line_calls();

// The sorters of the main window; nothing for a null tree or without a hook.
void PL_tr_chat_item_sort(TOnTreeview* tree, bool force);
void PL_tr_chat_item_sort_agile(TOnTreeview* tree, bool force);

// ---- the main window's list views (set by the main window; null = skipped) -------------------

struct TNY_main_list_views {
    TOnTreeview* TR_chat_list = nullptr;
    TOnTreeview* TR_open_chat_list = nullptr;
    TOnTreeview* TR_agile_chat_list = nullptr;
    TOnTreeview* TR_recv_msg_list = nullptr;
    TOnTreeview* TR_send_msg_list = nullptr;
    TOnTreeview* TR_res_msg_list = nullptr;
    TOnTreeview* TR_link_list = nullptr;
    TOnTreeview* TR_phone_list = nullptr;
};
[[nodiscard]] TNY_main_list_views& main_list_views();
inline TOnTreeview* TR_chat_list() {
    return main_list_views().TR_chat_list;
}
inline TOnTreeview* TR_open_chat_list() {
    return main_list_views().TR_open_chat_list;
}
inline TOnTreeview* TR_agile_chat_list() {
    return main_list_views().TR_agile_chat_list;
}
inline TOnTreeview* TR_recv_msg_list() {
    return main_list_views().TR_recv_msg_list;
}
inline TOnTreeview* TR_send_msg_list() {
    return main_list_views().TR_send_msg_list;
}
inline TOnTreeview* TR_res_msg_list() {
    return main_list_views().TR_res_msg_list;
}

// ---- the process-wide paging lists (live to the end of the process) --------------------------

[[nodiscard]] TNY_msg_list& msg_list_link();      // link alerts
[[nodiscard]] TNY_msg_list& msg_list_recv();      // received memos (TR_recv_msg_list)
[[nodiscard]] TNY_msg_list& msg_list_send();      // sent memos (TR_send_msg_list)
[[nodiscard]] TNY_msg_list& msg_list_res();       // memos with answers (TR_res_msg_list)
[[nodiscard]] TNY_msg_list& box_recv_msg_list();  // the message-box window's lists
[[nodiscard]] TNY_msg_list& box_send_msg_list();
[[nodiscard]] TNY_msg_list& box_res_msg_list();
[[nodiscard]] TNY_msg_list& box_link_msg_list();
[[nodiscard]] TNY_phone_list& phone_list();      // the main window's call history
[[nodiscard]] TNY_phone_list& srh_phone_list();  // the search window's call history
[[nodiscard]] TNY_phone_list& box_phone_list();  // the message-box window's call history

// ---- memo recipient texts ----------------------------------------------------------------------

// The ids of the chosen CR fields of a memo recipient text: kind 0 fields 1 to 4, kinds 1 to 4
// that field. Each non-empty field loses one trailing "|" and is added as a token; after fields
// 3 and 4 one trailing "|" leaves the result (kinds 1 and 2 keep theirs).
[[nodiscard]] QString get_msg_recv_ids(const QString& Arecv_text, int Akind);
// The number of ids in fields 1 to 3 (field 4 is not counted).
[[nodiscard]] int get_msg_recv_count(const QString& Arecv_text);

// ---- the builders ------------------------------------------------------------------------------

// The arguments of add_view in their order (numbers as the builders' callers know them).
struct TNY_add_view_args {
    TOnTreeview* view = nullptr;               // 1: not used (the caller adds the row)
    int kind = utvk_chat;                      // 2: TNY_dadi_ViewKinds
    TNYChatViewCtrlKind ctrl_kind = vck_None;  // 3
    int unused4 = 0;                           // 4
    QString key;                               // 5: room key or memo key
    QString sender_id;                         // 6
    QString sender_text;                       // 7: sent memos: '|' recipient ids; else a text
    QString date;                              // 8: blank or all-zero: now
    QString recv_date;                         // 9
    QString res_date;                          // 10
    QString utc_date;                          // 11: 17 digits
    QString subject;                           // 12
    QString content;                           // 13
    QString file;                              // 14: file list or file name
    QString image;                             // 15: hex thumbnail, system name or prefix
    QString confirm;                           // 16: read/confirm state text
    int count = 0;                             // 17: unread count or number of recipients
    int unused18 = 0;                          // 18
    QByteArray picture;                        // 19: member picture (the caller's row keeps it)
    QString order_kind;                        // 20: "RECENT", "NAME", "FAVOR" or other
    int member_count = 0;                      // 21
    QStringList picture_files;                 // 22
    QStringList picture_rects;                 // 23
    QString favour;                            // 24
    QString room_state;                        // 25: not used
    QString send_name;                         // 26
    QString reply_key;                         // 27
    QString reply_type;                        // 28
};

// Builds the line object of one list row (kind 11 list entry, no owner). The caller owns it.
[[nodiscard]] TNYChatLineInfo* add_view(const TNY_add_view_args& a);
// The row data add_view builds, for a list view that adds the line itself; caption gets the
// row's content caption.
[[nodiscard]] TNYChatLineData add_view_data(const TNY_add_view_args& a, QString& caption);

// The read word of a memo row by its gubun: "TRUE" for the confirm kinds, "NO_READ" and
// "INVEST" as they are, other for any other gubun (a page's rows carry the word over).
[[nodiscard]] QString memo_read_state_text(const QString& gubun, const QString& other);

// Builds the line of a memo or link alert (add_view) and, for kinds other than 7, adds its row
// to the view (add_msg_list_node). Null without a view. The line belongs to the row when one
// was added, else to the caller.
TNYChatLineInfo* make_msg_lineinfo(TOnTreeview* Atreeview, int Akind, TNY_info_message_record Amsg,
                                   const QString& Aorder_kind);

// Adds a first node (height 2) whose data is a new row of the line ("recv" for kind 4, "send"
// otherwise) holding the picture, inside the view's update bracket; then lists the line in
// msg_list_recv (kind 4), msg_list_send (5) or msg_list_res (others) unless its key is listed.
// The row owns the line from here on. Nothing without view or line.
TOnTreeNode* add_msg_list_node(TOnTreeview* Atreeview, int Akind, TNYChatLineInfo* Alineinfo,
                               const QByteArray& Apicture);
// The same row for any list: first or last, kind text "recv" or "send", and the line listed in
// Alist (when given) unless its key is listed there.
TOnTreeNode* add_msg_row_node(TOnTreeview* Atreeview, TNYChatLineInfo* Alineinfo,
                              const QString& Akind_text, const QByteArray& Apicture, bool Afirst,
                              TNY_msg_list* Alist);

// With Anode, adds a node (first or last, height 2) whose row ("alert") owns the line and shows
// a hidden view; in every case the line joins Alist (msg_list_link when null) unless its key is
// listed. Nothing for a null line; without Anode the line stays the caller's.
TOnTreeNode* add_link_alert_line(TOnTreeview* Atreeview, TNYChatLineInfo* Alineinfo, bool Afirst,
                                 bool Anode, TNY_msg_list* Alist = nullptr);

// Adds a node (first or last) whose data is the call row (the phone list keeps owning it).
TOnTreeNode* add_phone_list_node(TOnTreeview* Atreeview, TNY_phone_list_data* Aitem, bool Afirst);

// Rewrites a chat-list row from its room's last line. Nothing without row or room.
void update_chat_line_info(TNYChatLineInfo* Alineinfo, TNY_chat_room_item* Aroom,
                           TNYChatViewCtrlKind Akind, const QString& Afile_name,
                           const QString& Aorder_kind);
// Copies the room's new-line count into the row and sorts the family's main-window tree.
void update_chat_line_info_count(TNYChatLineInfo* Alineinfo, TNY_chat_room_item* Aroom,
                                 const QString& Aorder_kind);
// Shows the deleted-line text in place of the line's text in its view.
void set_deleted_line_text(TNYChatLineInfo* Alineinfo);

// ---- row ownership -----------------------------------------------------------------------------

// Frees the row of a node made by add_msg_list_node or add_link_alert_line and its line, after
// removing the line from every process-wide paging list; other nodes are left alone.
void free_list_line_node(TOnTreeNode* node);
// Makes free_list_line_node the view's OnDeletion.
void install_list_line_deleter(TOnTreeview* tree);
