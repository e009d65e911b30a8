// The rooms and lines the local servers come to know as a messaging server does: each chat
// record that a client sends through the NS makes or refreshes its room on the query server
// (members, names, kind, last line time) and keeps its line, read receipts lower the lines'
// unread counts, so a client that logs in again finds its rooms in the room list and by key,
// and opens them with their history.
#pragma once

#include <QByteArray>
#include <QStringList>
#include <cstdint>

#include "peers/ns_peer.h"

class TFetchPeer;
struct TFetchPeerOptions;
struct TFetchPeerRequest;
struct TDemoOrg;
struct THttpPeerRequest;
struct THttpPeerReply;

// The tables of the lines and the queries of one room by key (GET_CHAT_ROOM_SEARCH) and of a
// room's history page (GET_TBL_CHAT_RECV_LINE_CLUSTER), beside the demo's own.
void add_room_queries(TFetchPeerOptions& options);
// The lines the organisation's rooms hold from the start, the devices they came from and the
// imports of mobile files (after add_room_queries).
void add_demo_lines(const TDemoOrg& org, TFetchPeerOptions& options);
// The answer to an import check (the 25036 record's JSON text with its "approval_key"): the
// file's import record with its approval state, or "file_bring_flag" "F" for a file without one.
// Any thread.
QByteArray answer_import_check(TFetchPeer& fetch, const QByteArray& text);
// The import pages of the web server: opening "/nyweb/file/importing" for a file ("roomKey" of
// its query) files its request, which then waits for the approval; a POST to
// "/nyweb/file/importing_cancel" ({"roomkey"}) withdraws a waiting request ("SUCCESS", else
// "FAIL"). False for any other address. Any thread.
bool answer_import_page(TFetchPeer& fetch, const THttpPeerRequest& request, THttpPeerReply& reply);
// The poll server's overview page of a room ("/nyweb/servey/tr_all", the room by its "roomkey"):
// the room's polls with their choices, counts and voters' names, or a line that it has none.
// False for any other address. Any thread.
bool answer_room_polls_page(const TDemoOrg& org, const THttpPeerRequest& request,
                            THttpPeerReply& reply);
// Keeps what a chat record (5003, 5010 body without its head) tells of its room on the query
// server; typing notices change nothing. Returns the key its line is kept under (the sender's,
// or the server's for a line the sender left to it), empty when no line was kept; a line the
// sender left to the server that it kept before (sent again after the answer with its key was
// lost with the link) is kept once and answered with that key, marked kept before. Any thread.
TNsPeerOptions::TKept keep_room_of_record(TFetchPeer& fetch, std::int32_t command,
                                          const QByteArray& body);
// Keeps a change of a room's members (a 5010 record body without its head) that login's own
// link sent: the people he invites (15001) join the room, he leaves it (15002) or takes a
// member out (15041); a change by one who is not in the room, or in another's name, changes
// nothing. The room's member list and names follow. Any thread.
void keep_member_change(TFetchPeer& fetch, const TDemoOrg& org, const QString& login,
                        const QByteArray& body);
// The members who have the line kept under the key to read (its chat record's body without its
// head names the room), and the user a chat record comes from. Any thread.
[[nodiscard]] QStringList demo_line_unread_members(TFetchPeer& fetch, const QByteArray& body,
                                                   const QString& key);
[[nodiscard]] QString demo_record_sender(const QByteArray& body);
// The answer to the question who has not read a line (a fixed record of 272 bytes: the room key
// at 8, the line key at 137, either of its keys): the record with the length of its text at 268,
// then the members' ids, "|" between them. Any thread.
[[nodiscard]] QByteArray answer_line_unread_members(TFetchPeer& fetch, const QByteArray& record);
// The lines of a room that the user, a member when each came, has not read. Any thread.
[[nodiscard]] int demo_unread_lines(TFetchPeer& fetch, const QString& room, const QString& user);
// Keeps the recall of a line for everyone (a 15040 chat record body without its head) that the
// login sends of his own line: the line stays, as a recalled line ("D"). False, and nothing
// kept, for a recall of another's line or in another's name, which is not relayed either. Any
// thread.
bool keep_line_recall(TFetchPeer& fetch, const QString& login, const QByteArray& body);
// Keeps a read receipt (a 15031 chat record body without its head) as keep_room_of_record
// does and answers the body the members are to get: for a receipt of all unread lines whose
// one key stands for every line up to it, the keys of the lines it read; empty to relay the
// receipt as it came. Any thread.
QByteArray keep_read_receipt(TFetchPeer& fetch, const QByteArray& body);
// Keeps a memo (4011 body without its head) that a client or the bot sends through the NS in
// the query server's memo tables, its content deciphered as its recipients read it, so that a
// memo box read again (after a lost link, at the next login) finds it. A memo kept already is
// kept once. Any thread.
void keep_memo_of_record(TFetchPeer& fetch, const QByteArray& body);
// How long a memo (its 4011 body) waits before it goes to its recipients: a reserved one until
// its time, in milliseconds; 0 for one due now.
[[nodiscard]] qint64 memo_wait_ms(const QByteArray& body);
// Whether a memo (4011 body) names login as its sender.
[[nodiscard]] bool memo_of_login(const QString& login, const QByteArray& body);
// The key of a memo or retraction (4011 or 4025 body); empty when it cannot be read.
[[nodiscard]] QString memo_key_of(std::int32_t command, const QByteArray& body);
// The sender of a memo the memo tables keep; empty for none. Any thread.
[[nodiscard]] QString memo_sender(TFetchPeer& fetch, const QString& key);
// A reserved memo withdrawn by its sender before its time leaves the memo tables. Any thread.
void drop_memo(TFetchPeer& fetch, const QString& key);
// The SQL test of a memo row m whose time came (not reserved, or reserved for now or before).
inline constexpr const char* kMemoDue =
    "(COALESCE(m.msg_res_date, '') = '' OR m.msg_res_date <= strftime('%Y%m%d%H%M%S', 'now'))";
// Keeps a read confirmation (4018 body without its head) that user's own link sent: the
// reader, the user and one of the memo's recipients, read it at the record's stamp; the
// reader's memo box, unread totals and the sender's read list say so from then on. The first
// read counts. False, nothing changed, for a record naming another reader or no memo of his.
// Any thread.
bool keep_memo_read(TFetchPeer& fetch, const QString& user, const QByteArray& body);
// The answer to a room's line-key request (4640 body without its head): the room key as asked
// and a new line key above every key the room holds, made of the server's clock as the clients
// make theirs. Any thread.
QByteArray answer_line_key(TFetchPeer& fetch, const QByteArray& body);
// Keeps or takes back a reaction (4770, 4774, 4775 body without its head: room key, line key,
// user, reaction, "SAVE" or "DEL") and answers with the line's reactions ("like=2|love=1"),
// as the server tells a room's members; `others` gets the room's other members, who hear the
// same answer. Only a member of the room reacts, in his own name (`user`, the connection's):
// anything else is answered with nothing and kept nowhere. Any thread.
QByteArray answer_reaction(TFetchPeer& fetch, const QString& user, const QByteArray& body,
                           QStringList* others = nullptr);
// Keeps a pin list (4686 JSON: "user_id", "room_keys", "chat_gubun") as the user's pins of that
// room kind, which the room list marks at the next login, and answers with the list taken, as
// the server tells the client its new pins; empty for a body that is no such JSON. Any thread.
QByteArray answer_pin_list(TFetchPeer& fetch, const QByteArray& body);
// The answer to the question where a room's summary starts (the 25038 record's JSON text with
// its "room_key"): result "100" with the key of the oldest of the room's last 30 lines, or
// "NO_LINEKEY" for a room without lines. Any thread.
QByteArray answer_summary_line_key(TFetchPeer& fetch, const QByteArray& text);
// The answer to a statement sent as SQL text: the lines of a room the asking user is a member
// of that came after the line of a key, in the order they came (the room sync), or the readers
// of a memo the asking user sent with their read dates; empty rows for any other.
QByteArray answer_room_sql(TFetchPeer& fetch, const TFetchPeerRequest& request);
