// TNY_line_handlers: what a transcript does when the user clicks its lines - links, action and
// information cards, reactions, the unread list, the jump to a quoted line, and the file
// actions with their transfers on the view's file thread. One object is bound to a room, a
// host window and the host's transcript view; the chat room window, the chat tab, the message
// box and the read window each make one (a memo attachment goes through the same file path
// as a file line: give it a line of kind lk_file and queue it).
//
// The host's and the main window's services come through TNY_line_handler_calls, which app/
// fills; every call is skipped (or answers its stated default) while unset.
//
// Split: line_handlers.cpp (binding, link dispatch, cards, reactions, reply jump, hover),
// line_handlers_files.cpp (file actions, targets, save dialogs, the file icon),
// line_handlers_transfer.cpp (the transfer and its follow-up on the file thread).
//
// Threads: main thread only, except the two transfer events, which run on the view's file
// thread, touch no widget and reach the main thread through queued calls that are dropped
// once the handler object is gone or its host is closing.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <atomic>
#include <functional>
#include <memory>

#include "chatlines/chat_line_data.h"
#include "chatlines/chat_line_rows.h"
#include "core/call_slot.h"
#include "core/work_queue.h"

class TNY_form;
class TOnChatView;
class TOnChatRichEdit;
class TNY_chat_room_item;
class TNY_ns_packet_object;
struct TNYChatPersonInfo;

inline constexpr int DATA_VELMOR_VIEW_FILE = 99961;
// A file fetched before: ids "True"/"False" (open any file, not only a picture), data the path.
inline constexpr int DATA_VELMOR_VIEW_FILE_2 = 100625;
inline constexpr int DATA_VELMOR_CHAT_UPLOAD_FILE = 99964;
inline constexpr int DATA_VELMOR_GET_CHAT_HISTORY = 100001;

// The line a transfer work message carries: a copy of the transfer fields, owned by the
// message (the view's line may go before the main window handles it).
class TNY_line_work_object : public TNY_work_object {
public:
    [[nodiscard]] QString work_object_class() const override {
        return QStringLiteral("TNYChatLineInfo");
    }
    QString Linekey, line_type, file_name, file_svr_name, downurl, url, caption, sender_id;
    // Where the file is kept, as the room's file announcement names it.
    QString ftp_host, ftp_all_host;
    int ftp_port = 0;
    QByteArray graphic_stream;
    double file_size = 0;
    bool heavy_file = false, ftp_p2p = false, savefile = false;
    TNYChatFileKind ftp_kind = rdkUp;
    TNYChatDownloadState DownloadState = rdsNoDown;
    int StyleNo = 0;
    TNYChatViewCtrlKind ViewCtrlKind = vck_None;
};

// Icons of the notices.
enum TNY_hint_icon { uhi_info, uhi_error };

struct TNY_line_handler_calls {
    // ---- the host and the notices
    // display_hint at the form (null centres it) with the title text; default: the chat
    // window calls' hint.
    TNY_call<void(TNY_form*, const QString& text, const QString& title, int ms, TNY_hint_icon icon)>
        hint{"line_handler", "hint"};
    // The NS client; null while logged out (nothing is sent).
    TNY_call<TNY_ns_packet_object*()> ns{"line_handler", "ns"};
    // PG_push_work_message; the message owns object.
    TNY_call<void(int command, std::shared_ptr<TNY_line_work_object> object,
                  const QString& user_ids, const QString& data, const QString& temp_data)>
        push_work{"line_handler", "push_work"};
    // The host's chat input takes the text as its whole text (a link group's button).
    TNY_call<void(const QString& text)> set_input_text{"line_handler", "set_input_text"};
    // The host's taskbar button: progress 0 and the tool tip.
    TNY_call<void(TNY_form*, const QString& tool_tip)> reset_taskbar{"line_handler",
                                                                     "reset_taskbar"};

    // ---- opening things
    // PL_run_explorer (url, options, method) of the main window.
    TNY_call<void(TNY_form*, const QString& url, const QString& options, const QString& method)>
        run_explorer{"line_handler", "run_explorer"};
    // Opens an address or a file with the desktop; default: shell_open_url for an address,
    // shell_open for a file.
    TNY_call<bool(const QString& target)> shell_open{"line_handler", "shell_open"};
    // The REST token is at hand (PL_get_ny_token); default: a token is in rest_tokens().
    TNY_call<bool()> get_ny_token{"line_handler", "get_ny_token"};
    // A web page in a read window of the web kind (url, options, line key, top-most, parent).
    TNY_call<void(const QString& url, const QString& options, const QString& line_key,
                  TNY_form* parent)>
        show_web_window{"line_handler", "show_web_window"};
    // The read window of a poll line.
    TNY_call<void(const QString& room_key, TNYChatLineInfo* line, TNY_form* parent)> show_poll_line{
        "line_handler", "show_poll_line"};
    // The room's notice window for a notice line (room key, parent).
    TNY_call<void(TNYChatLineInfo* line, const QString& room_key, TNY_form* parent)>
        show_notice_form{"line_handler", "show_notice_form"};
    // The host's schedule step of a recommendation card; unset: the schedule page of the room
    // (Env_schedule_call_url) in a web read window.
    TNY_call<void()> call_schedule{"line_handler", "call_schedule"};
    // PL_down_doc (agile code, room key, file name, folder, target, server name, seed).
    TNY_call<void(const QString& agile_code, const QString& room_key, const QString& name,
                  const QString& folder, const QString& target, const QString& server_name,
                  const QString& seed)>
        down_doc{"line_handler", "down_doc"};
    TNY_call<QString()> get_seed_data{"line_handler", "get_seed_data"};  // PL_get_seed_data
    // The text viewer on a line (its text without the shortening marks).
    TNY_call<void(TNYChatLineInfo* line)> show_text_viewer{"line_handler", "show_text_viewer"};
    // The AI window: job (room summary), data (line key), title.
    TNY_call<void(const QString& line_key, const QString& title, TNY_form* parent)> show_ai{
        "line_handler", "show_ai"};
    // The web document viewer: the result code ("200" when shown).
    TNY_call<QString(TNYChatLineInfo* line, const QString& gubun, const QString& room_key)>
        mobile_viewer{"line_handler", "mobile_viewer"};
    TNY_call<QString(const QString& code)> check_viewer_error_code{"line_handler",
                                                                   "check_viewer_error_code"};

    // ---- the room's lists and queries
    // PL_view_unread_count_list (query, parent, y, x, line key, room, view).
    TNY_call<void(int query, TNY_form* parent, int y, int x, const QString& line_key,
                  TNY_chat_room_item* room, TOnChatView* view)>
        view_unread_count_list{"line_handler", "view_unread_count_list"};
    // PL_get_reaction_list; empty when none.
    TNY_call<QString(const QString& room_key, const QString& line_key, const QString& gubun)>
        get_reaction_list{"line_handler", "get_reaction_list"};
    // The list of who reacted, anchored at (x, y) of the view.
    TNY_call<void(const QString& list, int x, int y, TOnChatView* view)> show_reaction_list{
        "line_handler", "show_reaction_list"};
    // PL_send_reaction (room key, line key, reaction, date, action, ids, room kind); default:
    // the NS reaction packet.
    TNY_call<void(const QString& room_key, const QString& line_key, const QString& reaction,
                  const QString& send_date, const QString& action, const QString& ids,
                  const QString& gubun)>
        send_reaction{"line_handler", "send_reaction"};
    // The query whether the room has the line (27012): 1 it has, 0 it does not, -1 the query
    // failed. Default: -1.
    TNY_call<int(const QString& room_key, const QString& line_key)> move_linekey{"line_handler",
                                                                                 "move_linekey"};
    // ny_self_call_pcshare for the room with the pending request's requester.
    TNY_call<bool(TNY_chat_room_item* room, const QString& user_id)> start_pcshare{"line_handler",
                                                                                   "start_pcshare"};
    // The profile card of a contact anchored at the view (user id, rectangle).
    TNY_call<void(const QString& user_id, const QRect& rect, TOnChatView* view)> show_profile{
        "line_handler", "show_profile"};
    // A "Yes/No" question; true only for the first button. Default: the shared message box.
    TNY_call<bool(TNY_form*, const QString& text)> confirm{"line_handler", "confirm"};
    // A file-server message of a transfer, on the file thread: the text and whether it is an
    // error. When set the host reports it; otherwise it is only logged.
    TNY_call<void(const QString& text, bool error)> ftp_error{"line_handler", "ftp_error"};
};

// A collaboration page's login values: "(%USER_STR_ID%)", "(%USER_JWT%)",
// "(%USER_REFRESH_JWT%)" from the REST tokens and "(%LANG%)" the UI language code.
[[nodiscard]] QString fill_login_values(QString url);

// Replaces the input's text with text, the caret at its end and the focus in the input.
void put_into_input(TOnChatRichEdit* input, const QString& text);

// The program's set, which app/ fills once; each host starts from a copy and adds its own.
void set_line_handler_calls(const TNY_line_handler_calls& calls);
[[nodiscard]] TNY_line_handler_calls& line_handler_calls();

class TNY_line_handlers : public QObject {
    Q_OBJECT

public:
    // room_of gives the host's room (null while it has none); the handlers, the view and the
    // host live on the main thread; the object is a child of host.
    TNY_line_handlers(TNY_form* host, TOnChatView* view,
                      std::function<TNY_chat_room_item*()> room_of,
                      TNY_line_handler_calls calls = {});
    // Ends the view's file thread first, so no transfer reaches a handler that is gone.
    ~TNY_line_handlers() override;

    TNY_line_handler_calls calls;
    // A save dialog of this host is open.
    bool FC_dialog_file_open = false;
    // The user whose profile card the transcript opened last.
    QString FC_user_id;
    // The form word of the history reload a jump to an unloaded quoted line asks for:
    // "CHAT_FORM" reloads the room's chat window, "TAB_FORM" the main window's chat tab.
    QString history_form = QStringLiteral("CHAT_FORM");
    // Where the view asked for the previous history page; set by the host.
    std::function<void()> OnPrevReadData;
    // A file list's open-folder box (main thread): each finished download carries its state,
    // and while it is ticked only the last of several queued downloads is announced.
    std::function<bool()> open_folder;

    // Binds the view's link, file-icon, person and transfer events and starts its file thread.
    void bind();

    // ---- events of the view (main thread)
    void VIEW_chatLink(TNYChatLineInfo* line, TNYChatDrawLineInfo* draw,
                       const TNYChatLinkInfo* link, const QString& data, const QString& url);
    void chatFileLink(TNYChatDrawLineInfo* draw, TNYChatLineInfo* line);
    // A link on a file-list line (a memo's attachment list): the download gate, then the
    // file actions of a file line, the targets named after the line's file name.
    void VIEW_filelistLink(TNYChatLineInfo* line, TNYChatDrawLineInfo* draw,
                           const TNYChatLinkInfo* link);
    void VIEW_chatPersonClick(const TNYChatPersonInfo* person);
    // The hover panel may stand beside this line: text, file, card and emoticon lines but
    // deleted lines and conference cards.
    [[nodiscard]] static bool hover_allowed(const TNYChatLineInfo* line);

    // ---- window routines
    // Shows the line with the key (highlighted), or reloads the history around it.
    void PL_reply_jump(const QString& line_key);
    void PL_send_reaction_packet(const QString& room_key, const QString& line_key,
                                 const QString& reaction, const QString& send_date,
                                 const QString& action, const QString& ids, const QString& gubun);
    // The save-as download of an imported file (its approved copy on the server).
    void PL_external_file_download(TNYChatLineInfo* line, TNYChatDrawLineInfo* draw);
    // Queues the line's transfer (the queue step of the file actions).
    void queue_file(TNYChatLineInfo* line, TNYChatDrawLineInfo* draw);
    // A file command (open, save, save-to-other, open-folder) on an entry of a file list, such
    // as a memo's attachments: the targets and the queue of a file line's link of that kind.
    void PL_file_list_command(TNYChatLineInfo* line, TNYChatDrawLineInfo* draw,
                              TNYChatLinkKind kind);

    // ---- the transfer (view's file thread)
    void VIEW_chatNYChatFileExecute(TNYChatLineInfo* line, TNYChatDrawLineInfo* draw);
    void VIEW_chatNYChatFileExecuteFinal(TNYChatLineInfo* line, TNYChatDrawLineInfo* draw);

    // Opens an address from a line: http, https and mailto with the desktop, as the encoded
    // URL; any other text is shown in a message box and never opened or run.
    void open_line_address(const QString& url);
    // The address with the login values appended and filled when its host is trusted
    // (Env_token_trusted_hosts); unchanged otherwise, empty when a token was needed and none
    // was at hand (notice 8000866 shown).
    [[nodiscard]] QString with_login_tokens(const QString& url, const QString& tail);
    // with_login_tokens, then open_line_address; an address with the tokens filled in reaches
    // the opener only through an owner-only page, wherever the tokens stand in it.
    void open_with_login_tokens(const QString& url, const QString& tail);

    [[nodiscard]] TNY_form* host() const;
    [[nodiscard]] TOnChatView* view() const;
    [[nodiscard]] TNY_chat_room_item* room() const { return room_of_ ? room_of_() : nullptr; }
    // The host is closing (any thread).
    [[nodiscard]] bool closing() const;

    void notice(int text_no, int ms, TNY_hint_icon icon, bool title = true);

private:
    void action_card(TNYChatLineInfo* line, const TNYChatLinkInfo* link);
    void info_card(TNYChatLineInfo* line);
    void remote_card(TNYChatLineInfo* line, TNYChatDrawLineInfo* draw, const TNYChatLinkInfo* link);
    void unread_list(TNYChatLineInfo* line, const TNYChatLinkInfo* link);
    void reaction_toggle(TNYChatLineInfo* line, const TNYChatLinkInfo* link);
    void reaction_list(TNYChatLineInfo* line, const TNYChatLinkInfo* link);
    void file_actions(TNYChatLineInfo* line, TNYChatDrawLineInfo* draw,
                      const TNYChatLinkInfo* link);
    // Notice 8000570 and true for a transfer link while downloads are not allowed.
    bool refuses_download(const TNYChatLineInfo* line, TNYChatLinkKind kind);
    // An own text line shown as not sent goes again (its error button).
    void resend_unsent(TNYChatLineInfo* line, const TNYChatLinkInfo* link);
    // Sets the line's target for a kind that chooses one; false stops the click (opened,
    // cancelled, refused). chose says whether the kind chose a target.
    bool choose_target(TNYChatLineInfo* line, TNYChatLinkKind kind, bool& chose);
    // The save dialog: the chosen path ("" when cancelled).
    QString ask_save_path(const QString& proposed_name, const QString& ext);
    void open_local_file(const QString& path);
    // Runs fn on the main thread unless the handler is gone or the host closes first.
    void post_main(std::function<void()> fn);

    QPointer<TNY_form> host_;
    QPointer<TOnChatView> view_;
    std::function<TNY_chat_room_item*()> room_of_;
};
