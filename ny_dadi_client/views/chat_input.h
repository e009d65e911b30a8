// The input line of a chat window (the main window's chat tab, a chat room window): the send
// button state and the typing notices, the send and line-break keys, the mention picker and
// its chips, pasted pictures, links in the input, and the writable state that follows the
// focus.
//
// The window hands over its input, its send button and a host (TNY_chat_input_host: its send
// routine, the file send of a pasted picture, the mention ids and the typing flag); the chat
// tab's host is its sender of chat_send.h and its paging record. The constructor installs the
// handlers on the input. What belongs to the rest of the program comes through
// TNY_chat_tab_input_calls; each call is skipped (or answers its stated default) while unset.
//
// Threads: main thread only.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>

#include "core/call_slot.h"

class QAction;
class QMenu;
class QWidget;
class TFM_mention_form;
enum class TMentionRules;
class TNY_chat_room_item;
class TNY_chat_tab_sender;
class TNY_contacts_item;
class TNY_form;
class TNY_ns_packet_object;
class TOnChatRichEdit;
struct TNY_chat_tab_view_record;

struct TNY_chat_tab_input_calls {
    // chat_tab_room; null while the tab shows none.
    TNY_call<TNY_chat_room_item*()> room{"chat_tab_input", "room"};
    // The logged-in NS client; default: ns_client().
    TNY_call<TNY_ns_packet_object*()> ns{"chat_tab_input", "ns"};
    // The input got the focus: the tab marks the room read when its history was reloaded
    // after a reconnection and the read state was not sent since.
    TNY_call<void()> entered{"chat_tab_input", "entered"};
    // show_send_msg_to_room: the memo compose window for the room's members in the mode.
    TNY_call<void(TNY_chat_room_item*, const QString& mode)> show_send_msg_to_room{
        "chat_tab_input", "show_send_msg_to_room"};
    // PL_search_ps (6006, user-buddy flag on) for the members' data.
    TNY_call<void(const QString& ids)> search_ps{"chat_tab_input", "search_ps"};
    // Opens a link of the input; default: http, https and mailto through shell_open.
    TNY_call<void(const QString& url)> open_link{"chat_tab_input", "open_link"};
    // Whether the main window stays on top (the pickers follow it).
    TNY_call<bool()> stay_on_top{"chat_tab_input", "stay_on_top"};
    // A work message (command, ids) to the main window's queue.
    TNY_call<void(int command, const QString& ids)> push_work_message{"chat_tab_input",
                                                                      "push_work_message"};
};

// What the input needs of the window it serves; every member is set.
struct TNY_chat_input_host {
    // Sends the input as a line.
    std::function<void()> send;
    // Sends a pasted picture file as a file line; true when its line was added.
    std::function<bool(const QString& path)> send_file;
    // The ids of the mention chips in the input, in the order of their numbers.
    std::function<QStringList&()> target_ids;
    // The typing notice was sent and not yet ended.
    std::function<bool&()> typing;
    // Esc outside the picker: true when the window took it (the key is consumed then).
    std::function<bool()> escape = [] { return false; };
    // While true the send and line-break keys do nothing (the window is busy).
    std::function<bool()> busy = [] { return false; };
    // A room window's picker rules (kept hidden between uses) instead of the chat tab's.
    bool room_rules = false;
    // The room is told when typing starts and ends, and the picker's button for other people
    // acts (neither for a reply thread's input).
    bool typing_notices = true;
    bool other_mentions = true;
};

// The keys of a chat input, decided from the key and the Shift, Alt and Ctrl held: pass (the
// edit control handles it), send the input, break the line, or swallow the key.
enum class TChatInputKey { pass, send, new_line, swallow };
[[nodiscard]] TChatInputKey chat_input_key(int key, Qt::KeyboardModifiers held, bool use_enter,
                                           bool use_chat_bot);

class TNY_chat_tab_input : public QObject {
    Q_OBJECT

public:
    TNY_chat_tab_input(TOnChatRichEdit* edit, QWidget* send_button, TNY_chat_input_host host,
                       QWidget* owner_window);
    // The chat tab's input: its sender and its paging record are the host.
    TNY_chat_tab_input(TOnChatRichEdit* edit, QWidget* send_button, TNY_chat_tab_sender* sender,
                       TNY_chat_tab_view_record* record, QWidget* owner_window);
    ~TNY_chat_tab_input() override;

    TNY_chat_tab_input_calls calls;

    // ---- handlers of ED_chat
    void ED_chatChange();
    void ED_chatKeyDown(int& key, Qt::KeyboardModifiers shift);
    void ED_chatKeyUp(int& key);
    void ED_chatMouseDown(Qt::MouseButton button);
    void ED_chatEnter();
    void ED_chatSetFocus();
    void ED_chatKillFocus();
    void ED_chatURLClick(const QString& url);
    void ED_chatClipboardPaste(bool Ainclude_text, const QString& Asrc_filename,
                               const QString& Afilename, const QString& Atext);

    // ---- mentions
    [[nodiscard]] bool PL_check_mention() const;
    void PL_close_mention();
    void PL_send_key_mention(int key);
    void PL_search_mention(const QString& keyword);
    QString PL_mention_check(bool Aclear);
    void PL_mention_form(bool Avisible);
    void PL_add_mention(TNY_contacts_item* Auser);
    void PL_add_mention_list(const QString& Auser_ids);
    void PL_add_other_mention();
    [[nodiscard]] TFM_mention_form* mention_form() const;
    // The input's window (or the picker) became or left the active one: the picker, a window
    // above every other, goes when neither is active.
    void PL_activation_changed();

    // The room-members popup of the title closed; its invite entry was clicked: the main
    // window is asked to invite others into the shown room.
    void PL_members_popup_closed(bool click_invite);

    // A room was loaded: no typing notice runs, the picker of the last room goes.
    void reset_room();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void send_typing(int chat_cmd);
    void insert_mention_chip(TNY_contacts_item* user);
    void place_mention_form();
    void show_mention_for_caret();

    QPointer<TOnChatRichEdit> ED_chat;
    QPointer<QWidget> BTN_send;
    QPointer<QWidget> owner_;
    TNY_chat_input_host host_;
    QPointer<TFM_mention_form> FC_mention_form;
    bool FC_swapping = false;  // a chip replaces the "@" word
};

// The chat window opener the start-up installs (the room window's PL_show_chat_form); without
// it no window opens.
using TNY_chat_form_opener = std::function<TNY_form*(TNY_chat_room_item* room, bool top_most)>;
void set_chat_form_opener(TNY_chat_form_opener opener);
// Opens (or brings forward) the chat window of the open chat of the key; false when the open
// chat is not listed or no window could be made.
bool PL_join_open_chat(const QString& Aroomkey, bool top_most);
// Asks the server for an open chat of the JSON's users (4668).
bool PL_userlist_open_chat(TNY_ns_packet_object& ns, const QString& Ajson);

// Empties the menu and fills it with the canned phrases of the kind ("chat") from the phrase
// file: caption the subject, name the key, Tag 22, the shortcut, the phrase (deciphered or
// decoded) as the item's tool tip; picked runs with the item. The menu's own entry shows only
// when it has items.
void fill_phrase_menu(QMenu* menu, const QString& kind,
                      const std::function<void(QAction*)>& picked);

// The scheme rule of links from lines, memos and peers: http, https and mailto open, anything
// else is refused and logged. True when it was handed to the desktop.
bool open_chat_link(const QString& url, QObject* owner);
