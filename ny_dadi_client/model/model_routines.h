// Small routines of the data model: the time and name texts of the list rows, the birthday
// list, the file-send check before files go to several people, the mail starter, the
// remote-PC share starter, and the helpers that read users and nodes out of tree views
// (model_routines_tree.cpp).
//
// What these routines need of windows reaches them through small interfaces that the window
// layer installs at start-up (the shared message box, the link opener, the remote-PC
// starter); while one is missing the routine logs and carries on without it.
//
// Threads: the text routines and the birthday list may be used from any thread; everything
// else is main thread only.
#pragma once

#include <QString>
#include <QStringList>
#include <vector>

#include "core/date_time.h"

class QObject;
class TNY_contacts_item;
class TNY_contacts_node;
class TNY_chat_room_item;
class TOnTreeview;
class TOnTreeNode;
struct TNY_remote_info;
struct TNY_select_users;

// ---- texts ------------------------------------------------------------------------------------

// "yyyymmdd", then "hhnnss" when the stamp has at least 14 characters and milliseconds when
// it has more than 16. False for fewer than 8 characters, a year, month or day that is not
// positive, or an impossible date or time.
bool try_stamp_to_datetime(const QString& stamp, TDateTime& value);
// How long ago the stamp was, against local_now() (set_clock replaces the clock): "just now"
// under a minute, minutes under an hour, whole hours on the same day; "yesterday" one day
// apart; else "mm-dd" in the current year and "yyyy-mm-dd" before. from_utc converts the
// stamp to local time first. Empty for an unreadable stamp.
[[nodiscard]] QString get_elapsed_time_text(const QString& stamp, bool from_utc);
// The plain display names of the registered ids of a "|" list, joined by ", "; the no-user
// text when none is registered.
[[nodiscard]] QString get_user_names_text_of_ids(const QString& ids);
// The first name of an id list and how many more: the ids are split at delimiter without
// blanks and repeats; the name is that of the first registered id (in the UI language), else
// fallback_name. No id: empty; one: the name; n: "<name> and n - 1 others".
[[nodiscard]] QString get_first_name_and_count_text(const QString& ids, const QString& delimiter,
                                                    const QString& fallback_name);

// ---- the birthday list ------------------------------------------------------------------------

// The person search fills it with "<user id>" BEL "<birthday stamp>" entries. Any thread.
[[nodiscard]] QStringList birthday_list();
void set_birthday_list(const QStringList& entries);
// The ids whose birthday stamp starts with date ("yyyymmdd"; every entry for an empty date),
// joined by "|".
[[nodiscard]] QString get_birthday_user_ids(const QString& date);
// Birthday rows are not shown in the buddy tree: this changes nothing.
void add_birthday_nodes(TOnTreeview* view, const QString& date);

// ---- window services --------------------------------------------------------------------------

// The shared message box.
class TNY_model_message_box {
public:
    virtual ~TNY_model_message_box() = default;
    virtual void show_message(QObject* owner, const QString& title, const QString& text) = 0;
};

// The link opener of the main window.
class TNY_model_link_opener {
public:
    virtual ~TNY_model_link_opener() = default;
    // Opens a templated link by method: the link's destination-user values are cleared, filled
    // from each user in turn with delimiter between them, and finished before the link is made.
    virtual void run_explorer(QObject* owner, const QString& url, const QString& url_opt,
                              const std::vector<TNY_select_users>& users, const QString& delimiter,
                              const QString& method) = 0;
    // Opens a "mailto:" link with the desktop's mail program.
    virtual bool open_url(const QString& url) = 0;
};

// The programs of a remote-PC share.
class TNY_remote_pc_starter {
public:
    virtual ~TNY_remote_pc_starter() = default;
    // Keeps the share flag (this side shares its screen) and room key of the share.
    virtual void store_share(bool self, const QString& room_key) = 0;
    // Starts the remote-host program; returns its process id, or 0 or an error number, and a
    // status text for the log.
    virtual int start_remote_host(QObject* owner, const TNY_remote_info& info,
                                  QString& status_text) = 0;
    // Chooses the relay server of the outside viewer: its address, port and relay port; false
    // when none was chosen.
    virtual bool choose_relay_server(QString& ip, int& port, int& relay_port) = 0;
    // Starts the outside viewer as host (self) or guest for the ids; non-zero when it started.
    virtual int start_outside_viewer(bool as_host, QObject* owner, const QString& ids) = 0;
};

// Installed by the window layer (not owned); null removes. The link opener defaults to the
// desktop opener for "mailto:" links (a mail button is then not opened).
void set_model_message_box(TNY_model_message_box* box);
void set_model_link_opener(TNY_model_link_opener* opener);
void set_remote_pc_starter(TNY_remote_pc_starter* starter);

// ---- file send, mail and remote PC ------------------------------------------------------------

// Whether the files may go to every listed user. False with a log line for a missing list or
// missing file names. Otherwise every user (last first) that may not receive one of the
// files (while Env_can_send_file_ext is set) or no files at all is named, once per failed
// test; with names the check fails, and with show_message the shared message box names them
// (the first and a count of the others when they are more than 5).
bool check_send_file(QObject* owner, bool show_message,
                     const std::vector<const TNY_select_users*>* users, const QStringList* files);
// The same for user entries, each taken as a picked user.
bool check_send_file(QObject* owner, bool show_message,
                     const std::vector<const TNY_contacts_item*>* users, const QStringList* files);

// Starts a mail to the users: through the configured mail button's link when there is one,
// else as a "mailto:" link with their addresses joined by ";". The lines form is
// "<id>" BEL "<name>" BEL "<e-mail>".
void send_mailto_users(QObject* owner, const TNY_contacts_item* user);
void send_mailto_users(QObject* owner, const std::vector<const TNY_select_users*>& users);
void send_mailto_users(QObject* owner, const QStringList& lines);
// The "mailto:" link of the addresses (blank ones left out, each percent-encoded so that an
// address cannot add header fields to the link).
[[nodiscard]] QString make_mailto_url(const QStringList& addresses);

// set_remote_pc_server: asks the installed starter for the relay of the outside viewer and keeps
// it in the settings (Env_rs_ip, Env_rs_port, Env_rs_relay_port); false without a starter or a
// choice.
bool set_remote_pc_server();

// Starts a remote-PC share with the room's other member (or the given id). Address and port
// are Env_rs_ip and Env_rs_port unless the remote info gives others. Returns the remote-host
// program's result, 0 when the ids are not exactly one registered user or no starter is
// installed. With Env_rs_company "LINUX" the outside viewer is started instead, as host when
// self is set, with the given ids.
int ny_self_call_pcshare(bool self, QObject* owner, TNY_chat_room_item* room,
                         const QString& user_ids, const TNY_remote_info& remote);

// ---- tree views ------------------------------------------------------------------------------

// The user entry of a leaf node with an image index above 1: the node's own entry or that of
// its organisation-group row; else null.
[[nodiscard]] TNY_contacts_item* get_treenode_user_item(const TOnTreeNode* node);
// The tree-model node of a group node, or of a user node's parent.
[[nodiscard]] TNY_contacts_node* get_treenode_contacts_node(const TOnTreeNode* node);
// The first node (display order) whose chat-list row has that agile key.
[[nodiscard]] TOnTreeNode* find_agile_treenode(const TOnTreeview* view, const QString& agile_key);
// The codes of every tree-model node of the view, each put in front, joined by "|".
[[nodiscard]] QString get_treeview_node_codes(const TOnTreeview* view);
// The ids of all user nodes, each put in front, joined by "|"; skip_no_delete leaves out the
// entries marked no-delete. Each entry is also appended to select_list when one is given.
[[nodiscard]] QString get_treeview_user_ids(const TOnTreeview* view,
                                            std::vector<TNY_contacts_item*>* select_list,
                                            bool skip_no_delete);
// The same for the selected nodes only.
[[nodiscard]] QString get_selected_user_ids(const TOnTreeview* view,
                                            std::vector<TNY_contacts_item*>* select_list);
