// Sending from the main window's chat tab: text lines with mentions and replies, big
// emoticons, translated lines, files (chosen, dropped or pasted from the clipboard) and the
// schedule command, into the room the tab shows.
//
// The chat tab owns the controls and hands them over in TNY_chat_tab_send_controls; what
// belongs to the rest of the main window (the shown room, the NS client, line keys, the memo
// window, the tab's line adder) comes through TNY_chat_tab_send_calls. Each call is skipped
// (or answers its stated default) while unset.
//
// A refusal before the input is cleared keeps what the user wrote; a failed NS send keeps the
// mentions and the reply bar.
//
// Threads: main thread only.
#pragma once

#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "core/call_slot.h"
#include "core/info_records.h"

class QWidget;
class TNY_form;
class TNY_ns_packet_object;
class TNY_chat_params;
class TNY_chat_room_item;
class TNYChatLineInfo;
class TOnChatRichEdit;
class TOnChatView;

struct TNY_chat_tab_send_controls {
    TNY_form* form = nullptr;  // the main window: owner of notices and questions
    QPointer<TOnChatRichEdit> ED_chat;
    QPointer<TOnChatView> VIEW_chat;
    QPointer<QWidget> PA_tab_right_chat_reply;  // the reply bar
    QPointer<QWidget> BTN_capture;
};

struct TNY_chat_tab_send_calls {
    // chat_tab_room: the room the tab shows; null when none.
    TNY_call<TNY_chat_room_item*()> room{"chat_tab_send", "room"};
    // The logged-in NS client; default: ns_client().
    TNY_call<TNY_ns_packet_object*()> ns{"chat_tab_send", "ns"};
    // The network path to the host is alive; default: is_network_alive.
    TNY_call<bool(const QString& host)> network_alive{"chat_tab_send", "network_alive"};
    // get_recv_line_key (1,000 ms); default: the chat handlers' main-window call.
    TNY_call<QString(TNY_chat_room_item*)> get_recv_line_key{"chat_tab_send", "get_recv_line_key"};
    // PL_add_chat_custom_msg, PL_check_vacation_line and PL_check_vacation_user of the
    // dispatcher, as the start-up installs them; each skipped while unset.
    TNY_call<void(TNY_chat_room_item*, const QString& kind, const QString& user_id)>
        add_chat_custom_msg{"chat_tab_send", "add_chat_custom_msg"};
    TNY_call<QString(TNY_chat_room_item*)> check_vacation_line{"chat_tab_send",
                                                               "check_vacation_line"};
    TNY_call<QString(const QString& ids, const QString& gubun)> check_vacation_user{
        "chat_tab_send", "check_vacation_user"};
    // PL_add_chat_at_chat_tab with an own line, appended: the line shown, or null.
    TNY_call<TNYChatLineInfo*(TNY_chat_params&)> add_chat_at_chat_tab{"chat_tab_send",
                                                                      "add_chat_at_chat_tab"};
    // The memo compose window for the "|" ids with the text as its body.
    TNY_call<void(const QString& ids, const QString& body)> show_send_msg_form{
        "chat_tab_send", "show_send_msg_form"};
    // show_recv_msg_form_kind (kind 4) keyed by the room key with the options and the URL,
    // centred on the main window.
    TNY_call<void(const QString& key, const QString& options, const QString& url)> show_web_form{
        "chat_tab_send", "show_web_form"};
    // The line of the shown big-emoticon preview (owned by the tab, alive until the next
    // preview), or null while none shows; hide_preview hides it and stops its animation.
    TNY_call<TNYChatLineInfo*()> preview_line{"chat_tab_send", "preview_line"};
    TNY_call<void()> hide_preview{"chat_tab_send", "hide_preview"};
    // Waits while the notice is shown; default: delay_show_hint.
    TNY_call<void()> wait_hint{"chat_tab_send", "wait_hint"};
};

// The line the reply bar quotes.
struct TNY_chat_reply_line {
    QString line_key, line_type, sender_id, text, thread_key;
    bool no_text = false;  // an empty line of style -4: quoted as text 2506
};
[[nodiscard]] TNY_chat_reply_line chat_reply_line_of(const TNYChatLineInfo& line);

class TNY_chat_tab_sender {
public:
    // ---- chat commands with 5003
    static constexpr int kChatPlain = 0;
    static constexpr int kChatMyTranslate = 15777;
    static constexpr int kChatOtherTranslate = 15778;
    static constexpr int kChatReply = 15784;
    static constexpr int kChatSchedule = 15028;

    TNY_chat_tab_send_controls controls;
    TNY_chat_tab_send_calls calls;

    // Ids of the mention chips in the input, in the order of their numbers.
    QStringList FC_target_ids;
    // The line replied to while the reply bar shows.
    std::optional<TNY_chat_reply_line> FC_reply_line;
    TNYChatViewFontInfo FC_chat_font;
    // The offline and vacation checks ran for the shown room.
    bool FC_offline_line = false, FC_vacation_line = false;

    // A room was loaded into the tab: both checks run again.
    void reset_room();
    // Quotes the line in FC_reply_line (the tab shows the bar).
    void set_reply_line(const TNYChatLineInfo& line);

    // Sends the input (or the given text, a translation: own_translation tells which) into the
    // shown room. True when the line was handed to the NS client.
    bool PL_send_chat(bool use_given, bool own_translation, const QString& given);
    // The quick input under a room row: its text, or a picked emoticon line (picture: as its
    // "/<key>/" with the default picture), into the shown room, after the offline and vacation
    // checks. True when the line was handed to the NS client.
    bool PL_send_chat_data(const QString& text, TNYChatLineInfo* line, bool picture);
    // A recommended answer as a reply (15784) to the question line, after the network,
    // blocked-word, offline and vacation checks. True when the line was handed to the NS
    // client; the input gets the focus whatever happens.
    bool PL_send_recommend(const QString& answer, const TNY_chat_reply_line& question);
    // True when the input holds a blocked word and the send must stop (notice 60200).
    bool PL_check_block_words_send();
    // A sent big emoticon goes last in the recent list.
    void PL_save_recent_emoticon(const TNYChatLineInfo& line);
    // Checks the file and adds its upload line to the tab; the line, or null when refused.
    TNYChatLineInfo* PL_send_file_at_chat_tab(const QString& path);
    // Every file of the clipboard's file list (folders: their direct files not starting
    // with "."), after question 10068.
    void PL_paste_files_at_chat_tab();
    // "ADD": the schedule recommendation (15028 into the room, then its page); anything else
    // the schedule page of Env_schedule_call_url. False when nothing opened.
    bool PL_call_schedule(const QString& Atype);

    // The JSON options of a text line, members in their fixed order.
    [[nodiscard]] QString PL_make_json_data(const QStringList& targets,
                                            const QString& thread_key) const;
    // The display length of the text is within Env_send_chat_data_size.
    [[nodiscard]] static bool within_send_limit(const QString& text);

private:
    [[nodiscard]] TNY_chat_room_item* room() const;
    [[nodiscard]] TNY_ns_packet_object* ns() const;
    void hint(const QString& text, int ms) const;
    void wait_hint() const;
    [[nodiscard]] QString line_key_for(const QString& what);
    void offline_check();
    void vacation_check();
    void after_send(bool given);
};

// The files a chat window's file button sends: the open dialog (filter text 3001, several
// files, read-only files hidden) run for the owner's window, or the answering seam's answer
// (kind udk_file_dialog, mode "open_files", the paths one a line). Empty when cancelled.
// dialog_open is true while the dialog runs (the window refuses drops meanwhile).
[[nodiscard]] QStringList choose_files_to_send(QWidget* owner, bool* dialog_open);

// The shown texts of a schedule URL template: the user, the room key, the language (lower
// case) and the room kind ("chat" when empty).
[[nodiscard]] QString fill_schedule_url(const QString& url, const TNY_chat_room_item& room);

// The schedule page of a room, as every chat window opens it: "ADD" the recommendation page
// (Env_schedule_add_url, else the built-in page on Env_schedule_host), announced to the room
// with chat command 15028 in the font first; any other type the page of Env_schedule_call_url.
// The address with its placeholders filled and in options the type's options setting; empty
// when nothing is to open (no room or client, no address, the 15028 line refused).
[[nodiscard]] QString schedule_page_url(TNY_ns_packet_object* ns, TNY_chat_room_item* room,
                                        const QString& type, TNY_form* form,
                                        const TNYChatViewFontInfo* font, QString* options);
// The options a schedule page opens with when its setting is empty.
[[nodiscard]] QString schedule_default_options();
