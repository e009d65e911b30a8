// The presence-server (PS) client: one question about people or the organisation per client.
// The caller sets command and the search fields, calls Execute, and finds the answer in the
// result texts (Fuser_contacts and the id lists) or, for the XML and JSON commands, handed to
// the reply reader it installed (FReader, the model layer's readers), one call per reply part.
//
// Wire: a request is {wire command, 8 + n} and n bytes of UTF-8 text (organisation requests put
// a 44-byte record, or the 40-byte manager record, in front). A reply is an 8-byte head {code,
// total size}; 6999 means busy, 6832 says another part follows. A body starting "OTS" is
// enciphered (separator, 7-character key, RC4 hex) when Env_ps_encrypt_method is "OTS".
//
// Threads: a client is used by one thread, the one that calls Execute (the main thread or a PS
// thread); FQuering is a plain re-entry guard, not a lock. Its waits keep the event loop
// running on the main thread.
#pragma once

#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>
#include <stdexcept>

#include "core/dadi_buffer.h"
#include "net/fs_client.h"
#include "net/network_component.h"

class TNY_tcp_client;
class TNY_ps_packet_object;
class TNY_contacts_item;

// Reply codes and commands handled specially.
inline constexpr int PS_GET_USERS_INFO = 6005;
inline constexpr int PS_GET_USERS_REFRESH = 6006;
inline constexpr int PS_GET_CONDITION = 6007;
inline constexpr int PS_GET_DATA_CONTINUE = 6832;
inline constexpr int PS_SERVER_BUSY = 6999;
inline constexpr int PS_GET_MY_MANAGER = 6106;

// Who asked; drives the after-read events of the readers.
enum TNY_picture_thread_type {
    upict_none,
    upict_self,
    upict_chat_item,
    upict_chat_item_want_pic,
    upict_alert,
    upict_chat_form,
    upict_buddy_treeview,
    upict_select_treeview,
    upict_user_form,
    upict_inout_item,
    upict_all_item,
    upict_all_item_recall
};

enum TNY_ps_read_after_kind {
    uprsk_refresh,
    uprsk_expand,
    uprsk_http_image,
    uprsk_http_image_inout,
    uprsk_http_image_chat,
    uprsk_http_image_all
};

// Which reader a reply body goes to.
enum class TNY_ps_reader {
    json_users,          // 6050
    json_groups,         // 6054
    json_search_fields,  // 6053
    json_search_detail,  // 6056, 6059, 6060
    xml_users,           // 6005, 6006, 6007, 6015, 6017, 6018
    xml_base_groups,     // 6009 with kind "GROUP"
    xml_base_tree,       // 6009, 6031, 6032, 6106
    xml_child_groups,    // 6013 with kind "GROUP"
    xml_child_tree,      // 6013
    xml_class_users      // 6030
};

// The model layer's readers, installed by the search routines. read() runs on the thread of
// Execute, once per reply part; an exception it throws ends Execute like a socket failure.
class TNY_ps_reply_reader {
public:
    virtual ~TNY_ps_reply_reader() = default;
    virtual void read(TNY_ps_packet_object& client, TNY_ps_reader kind, const QString& body) = 0;
    // Before a JSON search is sent: a tree view shown by the readers is emptied.
    virtual void clear_view(TNY_ps_packet_object& client) { (void)client; }
};

// A failure raised inside Execute (socket or reader); Execute reports it and passes it on.
class TNY_ps_exception : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

using TNY_ps_after_read_event =
    std::function<void(TNY_ps_packet_object* Sender, int Aprev_state, TNY_contacts_item* Auser,
                       TNY_ps_read_after_kind Akind)>;
using TNY_ps_notify_event = std::function<void(TNY_ps_packet_object* Sender)>;
using TNY_ps_error_event = std::function<void(TNY_ps_packet_object* Sender, const QString& Adata,
                                              TNY_error_position Aposition)>;
// Recount a group row of a tree (the node is the caller's tree node; opaque here).
using TNY_ps_calculate_event = std::function<void(TNY_ps_packet_object* Sender, void* Anode)>;

// The wire command of a logical command for the compression type (0 left, 1 bracketed, other
// types 0: nothing is sent).
[[nodiscard]] int ps_wire_command(int command, int compress_type);
// The body of an "OTS" reply deciphered, up to its first NUL (the bytes unchanged when the
// form does not fit).
[[nodiscard]] QByteArray ps_decipher_ots(const QByteArray& body);
// A reply or request text for the log: the values of sip_pass and user_jumin (XML value
// attributes or JSON members) replaced by "****".
[[nodiscard]] QString ps_mask_secrets(const QString& text);

// Texts kept by the client itself for the JSON search commands (6051, 6053, 6056, 6059,
// 6060); any thread (guarded).
[[nodiscard]] QString ps_last_search_json();
void set_ps_last_search_json(const QString& text);

class TNY_ps_packet_object : public TNY_network_component {
public:
    explicit TNY_ps_packet_object(const TNY_net_options& options = {});
    ~TNY_ps_packet_object() override;

    // Env_ps_ip:Env_ps_port with the user's proxy, 2 tries; logs start and end.
    bool Connect();
    void DisConnect();
    // Runs Fcommand (see the command table in ps_client.cpp). Always disconnects and fires
    // FOnAfterEndEvent at the end. True at once while this client is already in Execute.
    // A socket or reader failure is reported as "[<command name>] <message>" and rethrown as
    // TNY_ps_exception.
    bool Execute();

    // The buffer up to its first NUL: UTF-8 text trimmed, or the bytes.
    [[nodiscard]] QString return_string() const;
    [[nodiscard]] QByteArray return_ansi_string() const;
    [[nodiscard]] const char* return_memory() const { return FBuffer.Memory(); }

    // "|"-separated ids; ids answered from the registry are skipped (memory_lookup decides,
    // see the setter) and counted in FMemoryCount.
    void set_search_user_id(const QString& ids);
    [[nodiscard]] const QString& search_user_id() const { return Fsearch_user_id; }
    [[nodiscard]] const QByteArray& ansi_user_id() const { return Fansi_user_id; }

    void report_network_error(const QString& text, bool log_and_hint, int code);
    void report_result(const QString& text, TNY_error_position position);

    [[nodiscard]] TNY_tcp_client* TCP_client() const { return FTCP_client.get(); }
    [[nodiscard]] bool Connected() const { return FConnected; }
    [[nodiscard]] const QString& error() const { return FError; }
    [[nodiscard]] bool quering() const { return FQuering; }

    // ---- request fields, set by the caller -------------------------------------------------
    int Fcommand = -1;
    QString Fsearch_condition;
    QString Fsearch_kind;  // "ALL", "GROUP" or the caller's own
    int Fsearch_class_id = -1;
    QString Fsearch_org_code;
    QString Fsearch_group_code;
    QString Forg_user_id;
    bool Fbuddy_user = true;
    int Fread_hint_count = 0;  // at most this many ids of the list are taken (0 = all)
    bool Fdraw_user_buddy = false;
    bool Fdraw_user_buddy_height = false;
    TNY_picture_thread_type Fpicture_type = upict_none;
    // The model layer's readers (not owned); without one a reply is read into nothing.
    TNY_ps_reply_reader* FReader = nullptr;

    // ---- results, kept for the caller after Execute ----------------------------------------
    QString Fregister_friends;  // "|"-ended ids gathered by the readers
    QString Freturn_user_ids;   // "|"-ended ids gathered by the class readers
    QString Fuser_contacts;     // reply text of the text commands
    bool FOccursError = false;
    int FRecordCount = 0;
    int FMemoryCount = 0;

    // ---- events --------------------------------------------------------------------------
    TNY_ps_after_read_event FOnAfterReadEvent;
    TNY_ps_notify_event FOnAfterEndEvent;
    TNY_ps_calculate_event FOnCalculate;
    TNY_ps_error_event FOnError;
    std::function<void(void* Sender)> FOnUsersClick;

    // Hooks into the user registry for the id routines (the model layer sets them; without
    // them every id counts as unknown). find_user: 0 unknown, 1 known without name, 2 known
    // with name. take_refind: clears and returns the entry's refind flag. mark_refind sets it.
    // is_friend: the id is in the friends list.
    std::function<int(const QString& id)> find_user;
    std::function<bool(const QString& id)> take_refind;
    std::function<void(const QString& id)> mark_refind;
    std::function<bool(const QString& id)> is_friend;

    // Bounds of the reply reads and of an announced body.
    int reply_timeout_ms = 60000;
    qint64 body_cap = 64 * 1024 * 1024;
    // Most parts one reply may come in: a server that keeps announcing more ends the request.
    int part_cap = 4096;

    // ---- request routines, run by Execute on the open connection ---------------------------
    bool get_user_info();
    bool get_condition();
    bool get_condition_json();
    bool get_search_group();
    bool get_expired_user_name();
    bool get_user_state();
    bool get_group_userlist();
    bool get_buddy_request_list();
    bool get_user_buddy();
    bool get_user_buddy_tree();
    bool get_user_buddy_tree_group();
    // The organisation routines share one body; name is the routine's for the reports.
    bool get_org(const QString& name);

    // Sends {wire, 8 + n} + text; reads the XML user reply parts into xml_users.
    bool send_user_info(int wire, const QString& text);
    // Sends the organisation record with wire; reads the parts into the reader by command.
    bool send_org_info(int wire);

private:
    enum class TextUse {
        contacts_24,
        contacts_24_quiet,
        contacts_any,
        contacts_ansi,
        json_users,
        json_groups
    };
    // The shared send routine of the text and JSON commands.
    bool send_text_request(const QString& routine, int wire, TextUse use);
    bool run_condition(const QString& routine, const std::function<bool()>& send);
    bool dispatch();
    // Writes the request; empties the buffer and drops pending input. Raises on failure.
    void write_request(const QByteArray& frame);
    // Reads one reply part into head and body; false (reported) for busy or zero size.
    bool read_part(const QString& routine, const QString& request_text, int& code,
                   QByteArray& body);
    void read_reply(TNY_ps_reader kind, const QByteArray& body);
    void keep_body(const QByteArray& body);
    // The event handed to the socket helpers: their failures reach CallbackErrorEvent through
    // the same text rule as the client's own reports.
    [[nodiscard]] TNY_callback_network_error helper_event();
    void forward_error(const QString& text, bool hint, int code);

    std::unique_ptr<TNY_tcp_client> FTCP_client;
    TNY_dadi_safe_thread_buffer FBuffer;
    int parts_read_ = 0;  // parts of the current reply (request thread)
    bool FConnected = false;
    bool FQuering = false;
    QString FError;
    QString Fsearch_user_id;
    QByteArray Fansi_user_id;
};
