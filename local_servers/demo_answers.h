// What the local servers answer for the demo organisation: the DS server list and rules, the
// CS passwords, the PS buddy groups and profiles, the fetch peer's rooms, the HTTP answers and
// who watches whose presence at the NS.
#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QMap>
#include <QStringList>
#include <functional>
#include <optional>

#include "demo_org.h"
#include "peers/cs_peer.h"
#include "peers/ds_peer.h"
#include "peers/fetch_peer.h"
#include "peers/http_peer.h"
#include "peers/ns_peer.h"
#include "peers/ps_peer.h"

// The 3093 server list naming each server at 127.0.0.1 on the given ports.
[[nodiscard]] QByteArray demo_server_list(const QMap<QString, quint16>& ports);
// The 3095 rules: the default group with the demo's rules and buttons.
[[nodiscard]] QByteArray demo_rules_xml(const TDemoOrg& org);
// The chat groups of a person's contacts answer as the demo file gives them (6201's elements).
[[nodiscard]] QJsonArray demo_chat_groups(const TDemoOrg& org, const QString& user_id);
// The 6201 answer of one person: a chat part with his groups and their members (the kept ones
// when given, else the file's) and his call address book.
[[nodiscard]] QByteArray demo_contacts_answer(const TDemoOrg& org, const QString& user_id,
                                              const std::optional<QJsonArray>& kept = {});
// A user's presence now (wire code, 0 offline), as the NS knows it.
using TDemoPresence = std::function<int(const QString& user_id)>;
// Profiles (6005, 6006) of the ids that are people of the file, with their presence, as node
// XML.
[[nodiscard]] QByteArray demo_profiles(const TDemoOrg& org, const QStringList& ids,
                                       const TDemoPresence& presence);
// The status messages people set in their profile (4030), which every profile of theirs gives:
// kept in the store. demo_read_status_messages makes their table when missing and reads it;
// demo_keep_status_message keeps the message of a 4030 body (without its 8-byte head) that its
// sender `login` sent in his own name, and says whether it did. Any thread.
void demo_read_status_messages(TFetchPeer& fetch);
bool demo_keep_status_message(TFetchPeer& fetch, const QString& login, const QByteArray& body);
[[nodiscard]] QString demo_status_message(const QString& user_id);
// The node fields of one person: profile, department, organisation and tree row seq.
inline constexpr int kDemoPersonSeq = 100000;
[[nodiscard]] TPsFields demo_person_fields(const TDemoOrg& org, const TDemoPerson& p,
                                           const TDemoPresence& presence);
// The organisation chart's answers as node XML: 6009 (top departments with their children and
// people), 6013 (one department: itself as "T", its children and people), 6030 (people whose
// name or id holds the text), 6031 (the path down to a person) and 6032 (one department by
// class id); also their compressed wire codes. Empty for an unknown organisation or
// department.
[[nodiscard]] QByteArray demo_org_answer(const TDemoOrg& org, const TPsPeerRequest& r,
                                         const TDemoPresence& presence);
// The person searches' JSON answers (6050, 6051, 6053, 6056, 6059, 6060: people whose asked
// fields hold the search word; 6054: departments by name).
[[nodiscard]] QByteArray demo_search_answer(const TDemoOrg& org, const TPsPeerRequest& r,
                                            const TDemoPresence& presence);

// The NS answer (4859 as well) to a department-group change of the contacts: "c" creates,
// "d" deletes; anything else fails.
[[nodiscard]] QByteArray demo_dept_contacts_answer(const TPeerPacket& request);

// A new open room (4661, the wizard's JSON) that login makes: the room with its creator and
// the people he invites (known to the organisation), in the directory, kept with its
// password when it asks for one. The answer (4661's JSON: "result" "100" and the new
// "room_key", or "102" for a room in another's name or without a title) goes to the creator,
// and to the invited when it is made (their ids in invited). Any thread.
[[nodiscard]] QByteArray demo_open_create_answer(const TDemoOrg& org, TFetchPeer& fetch,
                                                 const QString& login, const QByteArray& body,
                                                 QStringList* invited);
// A new channel of a board (4652, the wizard's JSON: "user_id", "agile_code" the board's top
// room, "channel_name", "dest_id" the members as "id|id|") that login makes: a member of the
// board makes it with the board's members he names. Its members' ids, the creator first, or
// none when nothing was made (another's name, no name, no board of his). Any thread.
[[nodiscard]] QStringList demo_board_channel_create(const TDemoOrg& org, TFetchPeer& fetch,
                                                    const QString& login, const QByteArray& body,
                                                    QString* room_key);
// The password of the demo's open rooms that ask for one.
inline constexpr char kDemoOpenRoomPassword[] = "letmein";
// The NS answer (4670) to a join of an open room, as the command's JSON: "100" (the user
// becomes a member of the room and of the room list), "101" for a wrong password, "102" for
// a room or user the organisation does not hold. Any thread.
[[nodiscard]] QByteArray demo_open_join_answer(const TDemoOrg& org, TFetchPeer& fetch,
                                               const TPeerPacket& request);

// The private memos people keep about each other: 4683 writes one (answered "100"), 4684
// reads it back ({"result":"100","memo":...}, no "memo" when there is none); they are kept in
// the query server's table user_memos (demo_fetch_options). Any thread.
class TDemoUserMemos {
public:
    explicit TDemoUserMemos(TFetchPeer& fetch) : fetch_(fetch) {}
    [[nodiscard]] QByteArray edit(const TPeerPacket& request);
    [[nodiscard]] QByteArray read(const TPeerPacket& request);

private:
    TFetchPeer& fetch_;
};

// The recommended answers each person keeps on the server: 4654 adds one (answered with its new
// id), 4656 changes one, 4655 deletes one; each is answered with "result" "100" and the answer,
// or "200" for a request of another person than the asking login or an answer not his. A
// login's answers go to him as 4657 ("answer_list"). Kept in the query server's table
// recommend_answers (demo_fetch_options). Any thread.
class TDemoRecommendAnswers {
public:
    explicit TDemoRecommendAnswers(TFetchPeer& fetch) : fetch_(fetch) {}
    [[nodiscard]] QByteArray change(std::int32_t command, const QString& login,
                                    const TPeerPacket& request);
    // The 4657 body of the user's answers, oldest first; empty when he keeps none.
    [[nodiscard]] QByteArray list(const QString& user);

private:
    TFetchPeer& fetch_;
};

[[nodiscard]] TDsPeerOptions demo_ds_options(const TDemoOrg& org,
                                             const QMap<QString, quint16>& ports);
[[nodiscard]] TCsPeerOptions demo_cs_options(const TDemoOrg& org, quint16 port);
[[nodiscard]] TNsPeerOptions demo_ns_options(const TDemoOrg& org, quint16 port);
// A person's kept chat groups (none: the file's), for the contacts answer.
using TDemoKeptGroups = std::function<std::optional<QJsonArray>(const QString& user_id)>;
// The answer to the pending buddy requests query (its JSON text in); none: nothing pending.
using TDemoPendingRequests = std::function<QByteArray(const QString& query)>;
[[nodiscard]] TPsPeerOptions demo_ps_options(const TDemoOrg& org, quint16 port,
                                             TDemoPresence presence, TDemoKeptGroups kept = {},
                                             TDemoPendingRequests pending = {});
[[nodiscard]] TFetchPeerOptions demo_fetch_options(const TDemoOrg& org, quint16 port);
// The terms check as agreed, the notice board (demo_notices.h) of the peer on port, the AI
// service's translation (a fixed demo text, marked as such, around the text it was given), the
// profile pictures of the people who have one ("/picture/<id>.jpg", 404 for the others; an
// upload or deletion of the profile page, a multipart form with CMD PROFILE_PICTURE_UPDATE or
// PROFILE_PICTURE_DELETE, USER_ID and PIC_FILE, changes the user's until the servers stop),
// every other path "{}".
[[nodiscard]] THttpPeer::Responder demo_http_responder(const TDemoOrg& org, quint16 port);

// Keeps an urgent memo (4011 body without its head) for its recipients and answers them; none
// for any other memo. Any thread.
[[nodiscard]] QStringList keep_urgent_memo(TFetchPeer& fetch, const QByteArray& body);
// Urgent memos a person may send a day, as the organisation's server allows.
inline constexpr int kDemoUrgentMemosADay = 3;
// The answer (the 4800 body) to a person's question how many urgent memos he sent on the day
// the request names (the own id at 16 of the packet, the day "yyyymmdd" at 76): that count,
// the day's allowance and his id. Any thread.
[[nodiscard]] QByteArray demo_urgent_count_answer(TFetchPeer& fetch, const QByteArray& body);
// The server's unread totals of the user (the 4262 body) as the query server keeps them: memos,
// the lines of his rooms by their kind, alerts and urgent memos. Any thread.
[[nodiscard]] QByteArray demo_unread_totals(TFetchPeer& fetch, const QString& user);

// A text file the file server offers under kDemoReportFile (rooms may name it in a file line),
// several blocks long.
inline constexpr char kDemoReportFile[] = "demo_report.txt";
[[nodiscard]] QByteArray demo_report_file();
