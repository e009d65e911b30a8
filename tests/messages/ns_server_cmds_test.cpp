// Pushed server commands from the NS peer, drained into their handlers as the dispatcher will
// call them, and checked in the button folder, the model and the posted work messages.
#include "messages/ns_server_cmds.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include "config/dadi_button_groups.h"
#include "config/small_lists.h"
#include "core/folders.h"
#include "core/process_state.h"
#include "core/safe_thread_list.h"
#include "core/schedules.h"
#include "messages/pending_uploads.h"
#include "messages_fixture.h"
#include "model/chat_room_item.h"
#include "model/chat_room_lists.h"
#include "model/contacts_item.h"
#include "model/friends.h"
#include "net/ds_client.h"
#include "ns/ns_buttons_in.h"
#include "ns/ns_client.h"
#include "ns/ns_phone.h"
#include "ns/ns_records.h"
#include "ns/ns_requests.h"

namespace {

// A body (the packet without its head) of n zero bytes with texts and ints at packet offsets.
struct Body {
    // packet_size counts the 8-byte head, which is left out of bytes: Body(48) holds 40 bytes, and
    // packet offset 8 is byte 0. Whatever a test appends to bytes therefore lands at packet offset
    // packet_size, right behind the fixed fields.
    explicit Body(int packet_size) : bytes(packet_size - 8, '\0') {}
    // Overwrites in place and writes no terminator; the zero fill behind the text ends it. The
    // text must end inside the body, or the length changes and an appended tail moves to another
    // offset.
    Body& text(int packet_offset, const QByteArray& t) {
        bytes.replace(packet_offset - 8, t.size(), t);
        return *this;
    }
    // Writes four bytes with no range check, so packet_offset + 4 may not exceed the packet size.
    // Body(116).num(112, 7) just fits: it fills bytes 104 to 107 of 108.
    Body& num(int packet_offset, qint32 v) {
        qToLittleEndian<qint32>(v, bytes.data() + packet_offset - 8);
        return *this;
    }
    QByteArray bytes;
};

// The marker keeps a file that cannot be opened apart from an empty one, so a failed comparison
// shows which it was.
QByteArray file_bytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// The content differs from any package the tests push, so a file left alone cannot pass for one
// written by a handler. The assertion ends this helper only, not the calling test.
void touch(const QString& path) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("old");
}

// Joins the chat client to the server command handlers. Pushed packets and posted work messages
// both arrive in dispatch(), which runs the handler under test or logs the message; the tests then
// compare the logs, counters and process-wide lists.
class ServerCmds : public ChatTest {
protected:
    // The base set-up comes first because it creates and logs in the side that on_record is hooked
    // to. The buttons path is read only after the folder tree has been made.
    void SetUp() override {
        ChatTest::SetUp();
        make_folder_tree();
        buttons = folder_tree().buttons_dir;
        ASSERT_FALSE(buttons.isEmpty());
        // The process-wide schedule list now points at a member of this fixture, so TearDown has
        // to set it back to null before the member dies.
        set_dadi_schedule_list(&schedules);
        side->on_record = [this](TNY_message_recieved_data& r) { return dispatch(r); };
        TNY_server_cmd_calls calls;
        // A null form stands for the tab view. A change shown in both places is therefore logged
        // twice, once as "form" and once as "tab", and the order of the entries is part of what
        // the tests compare.
        calls.rename_line = [this](TNY_form* form, const QString& old_key, const QString& new_key) {
            views << QStringLiteral("rename:%1:%2>%3").arg(form ? "form" : "tab", old_key, new_key);
        };
        calls.set_line_unread = [this](TNY_form* form, const QString& key, int count) {
            views << QStringLiteral("unread:%1:%2=%3").arg(form ? "form" : "tab", key).arg(count);
            return true;
        };
        calls.refresh_transcript = [this](TNY_form* form) {
            views << QStringLiteral("refresh:%1").arg(form ? "form" : "tab");
        };
        set_server_cmd_calls(calls);
    }
    // The installed calls capture this fixture, so they are dropped before the base destroys the
    // side. The package list, friends, unread counts and resume mark are process-wide and would
    // otherwise carry over into the next test.
    void TearDown() override {
        set_server_cmd_calls({});
        set_dadi_schedule_list(nullptr);
        button_package_list().clear();
        user_friends().clear();
        unread_counts() = TUnReadCountRecord();
        clear_pc_resume();
        ChatTest::TearDown();
    }

    // The dispatcher's part for the commands under test.
    bool dispatch(TNY_message_recieved_data& r) {
        TNY_ns_packet_object& ns = side->ns();
        const QByteArray p = r.bytes();
        // Counted up front and taken back in the default branch, so handled ends up counting only
        // the packets that have a case of their own.
        ++handled;
        switch (r.cmd) {
            case NS_READ_FUNCTION_BTN:
            case NS_READ_COUNT_BTN:
                recieved_ns_button_data(p);
                return true;
            case 4262:
                recieved_ns_unreadall_count(ns, p, [this] { ++badges; });
                return true;
            case 4857:
            case NS_JOIN_OPEN_CHAT:
                recieved_json_cmd(ns, p);
                return true;
            case NS_CHAT_LINEKEY_RESPONSE:
                recieved_ns_chat_linekey_response(p);
                return true;
            case 4250:
                recieved_ns_chatline_unread_cnt(p);
                return true;
            case IPPHONE_RECV_DATA: {
                TNY_ns_phone_event_object events;
                events.FOnCall = [this](TNY_ns_packet_object*, const TNY_info_ipphone_record& c) {
                    calls_seen << c.call_party + "/" + c.num;
                };
                recieved_ns_phone_recv_data(ns, p, events);
                return true;
            }
            // The result is applied first and then falls through to be logged in work like any
            // other posted message. It shares the decrement there, so it does not end a
            // push_and_wait().
            case DATA_VELMOR_COMMON_JSON_CMD:
                apply_common_json_result(ns, r.user_ids, r.user_data);
                [[fallthrough]];
            default:
                --handled;
                // A record with packet bytes but no case above is turned down and leaves no trace
                // in the logs. Size 0 marks a posted work message, logged as "command|ids|data",
                // for example "99949|ALL|".
                if (r.size != 0) return false;
                work << QStringLiteral("%1|%2|%3").arg(r.cmd).arg(r.user_ids, r.user_data);
                return true;
        }
    }
    // The counter is read before the push, so the wait is for a packet handled after this point.
    // It does not cover work messages the handler posts: tests that check work pump for those
    // separately.
    bool push_and_wait(int command, const QByteArray& body) {
        const int before = handled;
        return peer->push(command, body) &&
               side->pump_until(3000, [&] { return handled > before; });
    }

    QString buttons;
    TNY_schedule_list schedules;
    // work holds the posted messages, views the calls made for a form or the tab, and calls_seen
    // the phone events as "party/number".
    QStringList work, views, calls_seen;
    int handled = 0, badges = 0;
};

TEST_F(ServerCmds, ButtonPackageReplacesOnlyItsOwnVersions) {
    // The group starts at version 1, so the later checks on Fbtn_ver can only pass if the handler
    // itself wrote the new version into the configuration.
    update_config([](TNY_dadi_config& c) {
        c.Env_buttons.Clear();
        auto g = std::make_unique<TNY_dadi_button_group_info>();
        g->Fbtn_code = "grpA";
        g->Fbtn_ver = "1";
        c.Env_buttons.Add_button("grpA", g);
    });
    const QDir dir(buttons);
    // Two of the five names belong to code grpA. The other three trap a loose match: a longer code
    // (grpAB), a code that itself contains "_ver_" (grpA_ver_x), and a code that merely ends in
    // grpA.
    for (const char* name : {"grpA_ver_1.zip", "grpA_ver_1.dat", "grpAB_ver_1.zip",
                             "grpA_ver_x_ver_1.zip", "xgrpA_ver_1.zip"})
        touch(dir.filePath(name));

    // The code sits at offset 8, the version at 41, and the package is everything from offset 48
    // on. The saved file must hold exactly that tail, without any of the head.
    ASSERT_TRUE(push_and_wait(NS_READ_FUNCTION_BTN,
                              Body(48).text(8, "grpA").text(41, "2").bytes + "PK-package"));
    EXPECT_EQ(file_bytes(dir.filePath("grpA_ver_2.zip")), "PK-package");
    EXPECT_FALSE(dir.exists("grpA_ver_1.zip"));
    EXPECT_FALSE(dir.exists("grpA_ver_1.dat"));
    // Other codes' packages stay, even where their names contain this code.
    for (const char* name : {"grpAB_ver_1.zip", "grpA_ver_x_ver_1.zip", "xgrpA_ver_1.zip"})
        EXPECT_TRUE(dir.exists(name)) << name;
    ASSERT_EQ(button_package_list().size(), 1);
    // The entry is the kind, a bar and the path without its ".zip" ending.
    EXPECT_EQ(button_package_list().back(), "FUNC|" + dir.filePath("grpA_ver_2"));
    EXPECT_EQ(config()->Env_buttons.Find_button("grpA")->Fbtn_ver, "2");

    // The bare head records the version and saves nothing.
    ASSERT_TRUE(push_and_wait(NS_READ_COUNT_BTN, Body(48).text(8, "grpA").text(41, "3").bytes));
    // The recorded version and the file on disk part here: the configuration says 3 while
    // grpA_ver_2.zip is still the package present, because old packages go only when a new one is
    // saved.
    EXPECT_EQ(config()->Env_buttons.Find_button("grpA")->Fbtn_ver, "3");
    EXPECT_FALSE(dir.exists("grpA_ver_3.zip"));
    EXPECT_TRUE(dir.exists("grpA_ver_2.zip"));
    EXPECT_EQ(button_package_list().size(), 1);

    // Names that are no single safe file name are refused.
    for (const QByteArray& code : {QByteArray("../evil"), QByteArray(""), QByteArray("a_ver_b")}) {
        // "../evil" would be written beside the buttons folder instead of in it, and "a_ver_b"
        // contains the "_ver_" that separates code from version in a file name. The push still
        // counts as handled, so the proof of refusal is the list staying at one entry.
        ASSERT_TRUE(push_and_wait(NS_READ_FUNCTION_BTN,
                                  Body(48).text(8, code).text(41, "1").bytes + "PK-x"));
        EXPECT_EQ(button_package_list().size(), 1) << code.constData();
    }
    EXPECT_FALSE(QFile::exists(dir.filePath("../evil_ver_1.zip")));
    EXPECT_TRUE(dir.exists("grpA_ver_2.zip"));

    // The closing packets rebuild the bars; the last one also refreshes every count.
    QStringList bars;
    TNY_button_bar_calls bar_calls;
    bar_calls.rebuild_func_buttons = [&] { bars << "func"; };
    bar_calls.rebuild_count_buttons = [&](bool visible) {
        bars << QString("count:%1").arg(visible);
    };
    bar_calls.hide_hint = [&] { bars << "hint"; };
    const QByteArray head = Body(48).text(8, "grpA").text(41, "2").bytes;
    // bars is not cleared between the two calls, so the list compared below is the log of both
    // together. "func" occurs once in it, and "count:0" means the count bar was rebuilt with
    // visible false.
    EXPECT_FALSE(recieved_ns_button_data_ok(
        side->ns(), ns_peer_packet(NS_BUTTON_COUNT_DATA_OK, head), bar_calls));
    EXPECT_TRUE(
        recieved_ns_button_data_ok(side->ns(), ns_peer_packet(NS_BUTTON_DATA_OK, head), bar_calls));
    EXPECT_EQ(bars, (QStringList{"count:0", "hint", "func", "count:0", "hint"}));
    // The refresh is posted, not called, so it shows up only once the side is pumped. Comparing
    // the whole list also shows that a single refresh came out of the two packets.
    ASSERT_TRUE(side->pump_until(2000, [&] { return !work.isEmpty(); }));
    EXPECT_EQ(work, QStringList{"99949|ALL|"});
    update_config([](TNY_dadi_config& c) { c.Env_buttons.Clear(); });
}

TEST_F(ServerCmds, UnreadTotalsAndTheMemoReloadOnResume) {
    // Six counts lie side by side from offset 60 in steps of four. All get different values, so
    // two swapped fields would fail the checks; only the first varies between pushes.
    auto counts = [](int msg) {
        return Body(92).num(60, msg).num(64, 4).num(68, 5).num(72, 6).num(76, 7).num(80, 8).bytes;
    };
    ASSERT_TRUE(push_and_wait(4262, counts(3)));
    // A reference to the process-wide record, not a copy, so the checks after the later pushes
    // read the updated values through it.
    const TUnReadCountRecord& u = unread_counts();
    EXPECT_EQ(u.msg_count, 3);
    EXPECT_EQ(u.chat_count, 4);
    EXPECT_EQ(u.link_count, 5);
    EXPECT_EQ(u.urgent_count, 6);
    EXPECT_EQ(u.agile_count, 7);
    EXPECT_EQ(u.open_count, 8);
    // The chat total goes to two places, the record and the main room list, and the two have to
    // agree.
    EXPECT_EQ(chat_room_list_main().new_chat_count(), 4);
    EXPECT_EQ(badges, 1);

    // After a resume the memo flags follow a change of msg_count: 3 against the stored 3 leaves
    // both false, 9 against 3 raises both. That the second packet still raises them shows the
    // first, unchanged one did not use up the chance.
    set_pc_resume();
    ASSERT_TRUE(push_and_wait(4262, counts(3)));
    EXPECT_FALSE(u.msg_unread_change);
    EXPECT_FALSE(u.msg_recv_change);
    ASSERT_TRUE(push_and_wait(4262, counts(9)));
    EXPECT_TRUE(u.msg_unread_change);
    EXPECT_TRUE(u.msg_recv_change);
    EXPECT_EQ(u.msg_count, 9);
}

TEST_F(ServerCmds, JsonCommandsArePostedByNameAndEndTheJoinWait) {
    // The blanks around the JSON are there to be trimmed: the posted message carries {"a":1}
    // alone, followed by the name that belongs to command 4857.
    ASSERT_TRUE(push_and_wait(4857, R"(  {"a":1}  )"));
    ASSERT_TRUE(side->pump_until(2000, [&] { return !work.isEmpty(); }));
    EXPECT_EQ(work.back(), QStringLiteral(R"(100608|{"a":1}|SEND_CONTACTS)"));
    EXPECT_EQ(json_command_name(4773), "AGILE");

    // The join's answer travels as a pushed command and a work message inside the wait.
    peer->set_reply(NS_JOIN_OPEN_CHAT, NS_JOIN_OPEN_CHAT, 100, [](const TPeerPacket&) {
        return QByteArray(R"({"result":"100","room_key":"OPEN-1"})");
    });
    QString room;
    // This call blocks until the answer is in, so the reply must be set up before it. It returns
    // the answer's result field and fills room from room_key.
    EXPECT_EQ(get_open_chat_join(side->ns(), NS_JOIN_OPEN_CHAT, R"({"room_key":"OPEN-1"})", &room),
              "100");
    EXPECT_EQ(room, "OPEN-1");
}

TEST_F(ServerCmds, RenamedLineKeyReachesCachesViewsAndRoom) {
    TNY_chat_room_item* room = side->room("R41", "kim|lee", 1);
    // With a form on the room, both views are in play, and the rename and the counts are expected
    // for the form as well as for the tab.
    room->Fform = side->fake_form();
    ASSERT_TRUE(push(record(0, "R41", "kim|lee", "lee", "hello", "TMP-1")));
    EXPECT_EQ(cache("R41"), QStringList{"TMP-1|lee|hello"});

    const int before = handled;
    // Offset 137 holds the old and the new key joined by a bar. The handler must replace TMP-1 in
    // the room's last key, in the cached line, whose sender and text stay as they were, and in
    // both views.
    ASSERT_TRUE(peer->push(NS_CHAT_LINEKEY_RESPONSE,
                           Body(268).text(8, "R41").text(137, "TMP-1|1700000000000041").bytes));
    ASSERT_TRUE(side->pump_until(3000, [&] { return handled > before; }));
    EXPECT_EQ(room->Flast_line_key, "1700000000000041");
    EXPECT_EQ(cache("R41"), QStringList{"1700000000000041|lee|hello"});
    EXPECT_TRUE(views.contains("rename:form:TMP-1>1700000000000041"));
    EXPECT_TRUE(views.contains("rename:tab:TMP-1>1700000000000041"));

    // Per-line unread counts: empty keys are skipped, a count that is no number reads 0.
    views.clear();
    // Three entries of "key,count" split at the bars: the first sets 2, ",5" has no key and is
    // dropped, and "X9,x" sets 0. Both views get a line's count before the next line is taken, and
    // the refresh comes once per view after the last line.
    ASSERT_TRUE(push_and_wait(4250, Body(144).text(8, "R41").bytes + "1700000000000041,2|,5|X9,x"));
    EXPECT_EQ(views,
              (QStringList{"unread:form:1700000000000041=2", "unread:tab:1700000000000041=2",
                           "unread:form:X9=0", "unread:tab:X9=0", "refresh:form", "refresh:tab"}));
    // Takes the form back so that the room does not go on pointing at it after the test.
    room->Fform = nullptr;
}

// The list of unconfirmed uploads: entries by room in the order they came, marked sent and
// back, and struck off by the server's key answer for the line (the other room's stays). A
// list that cannot be read is an empty one.
TEST_F(ServerCmds, TheKeyAnswerOfAFileLineStrikesItsUploadOffTheList) {
    // Writes a room's list as line keys in stored order, with "+" behind those marked sent, so one
    // comparison covers order, membership and state.
    const auto keys = [](const QString& room) {
        QStringList out;
        for (const TNY_pending_upload& u : pending_uploads(room))
            out << u.line_key + (u.sent ? "+" : "");
        return out;
    };
    // A list left over from earlier would add entries or change the order, so the test starts
    // without the file.
    QFile::remove(pending_uploads_file());
    // The fields are room, line key, path, size and stamp. The entry for R52 is put between two
    // for R51 to show that filtering by room keeps the order of arrival.
    ASSERT_TRUE(
        note_pending_upload({"R51", "NO_LINE_KEY_kim1", "/tmp/a.txt", 3, "20261228120000"}));
    ASSERT_TRUE(
        note_pending_upload({"R52", "NO_LINE_KEY_kim2", "/tmp/b.txt", 4, "20261228120001"}));
    ASSERT_TRUE(
        note_pending_upload({"R51", "NO_LINE_KEY_kim3", "/tmp/c.txt", 5, "20261228120002"}));
    EXPECT_EQ(keys("R51"), (QStringList{"NO_LINE_KEY_kim1", "NO_LINE_KEY_kim3"}));
    const TNY_pending_upload first = pending_uploads("R51").front();
    EXPECT_EQ(first.path, "/tmp/a.txt");
    EXPECT_EQ(first.size, 3);
    EXPECT_EQ(first.stamp, "20261228120000");
    // Marking and forgetting take no room: the provisional line key alone finds the entry, so
    // these keys must differ across rooms.
    mark_pending_upload_sent("NO_LINE_KEY_kim3", true);
    EXPECT_EQ(keys("R51"), (QStringList{"NO_LINE_KEY_kim1", "NO_LINE_KEY_kim3+"}));
    mark_pending_upload_sent("NO_LINE_KEY_kim3", false);
    EXPECT_EQ(keys("R51"), (QStringList{"NO_LINE_KEY_kim1", "NO_LINE_KEY_kim3"}));

    side->room("R51", "kim|lee", 1);
    const int before = handled;
    // The answer pairs the provisional key with the server's. Only kim1 is named, so kim3 must
    // stay although it waits in the same room.
    ASSERT_TRUE(
        peer->push(NS_CHAT_LINEKEY_RESPONSE,
                   Body(268).text(8, "R51").text(137, "NO_LINE_KEY_kim1|1700000000000051").bytes));
    ASSERT_TRUE(side->pump_until(3000, [&] { return handled > before; }));
    EXPECT_EQ(keys("R51"), QStringList{"NO_LINE_KEY_kim3"});
    EXPECT_EQ(keys("R52"), QStringList{"NO_LINE_KEY_kim2"});
    forget_pending_upload("NO_LINE_KEY_kim3");
    forget_pending_upload("NO_LINE_KEY_kim2");
    EXPECT_TRUE(keys("R51").isEmpty() && keys("R52").isEmpty());
    EXPECT_FALSE(QFile::exists(pending_uploads_file())) << "an empty list leaves no file";

    QFile torn(pending_uploads_file());
    ASSERT_TRUE(torn.open(QIODevice::WriteOnly));
    // The text breaks off inside a string, so it is no valid JSON. Reading gives an empty list,
    // and the next note replaces the broken file instead of failing on it or adding to it.
    torn.write("[{\"room\":\"R51\",\"key\":\"NO_LI");
    torn.close();
    EXPECT_TRUE(pending_uploads("R51").empty());
    ASSERT_TRUE(
        note_pending_upload({"R51", "NO_LINE_KEY_kim4", "/tmp/d.txt", 6, "20261228120003"}));
    EXPECT_EQ(keys("R51"), QStringList{"NO_LINE_KEY_kim4"});
    QFile::remove(pending_uploads_file());
}

// What a kill can leave while the list is replaced (the new list is written aside, the old one
// renamed away, the new one renamed in its place): the new list alone aside is the list and takes
// its name at the next change; a copy aside beside the list is a write cut short, not read, and
// gone once the list empties, so it never comes back as the list.
TEST_F(ServerCmds, AListOfUploadsAKillLeftAsideIsTheList) {
    const QString list = pending_uploads_file(), aside = list + ".new";
    // True only if the file opened and took all the bytes. The file closes on return, so the text
    // is on disk before the list is read.
    const auto put = [](const QString& path, const QByteArray& text) {
        QFile f(path);
        return f.open(QIODevice::WriteOnly) && f.write(text) == text.size();
    };
    const auto keys = [](const QString& room) {
        QStringList out;
        for (const TNY_pending_upload& u : pending_uploads(room))
            out << u.line_key + (u.sent ? "+" : "");
        return out;
    };
    // Neither prepared entry has a sent field; such an entry reads as not sent, which is why the
    // key is expected without "+".
    const QByteArray entry_a =
        R"([{"room":"R61","key":"NO_LINE_KEY_a","path":"/tmp/a.txt","size":1,"stamp":"1"}])";
    const QByteArray entry_c =
        R"([{"room":"R61","key":"NO_LINE_KEY_c","path":"/tmp/c.txt","size":1,"stamp":"3"}])";
    QFile::remove(list);
    ASSERT_TRUE(put(aside, entry_a));
    EXPECT_EQ(keys("R61"), QStringList{"NO_LINE_KEY_a"});
    // The first change after the interruption must keep the entry read from the aside file, write
    // it with the new one under the list's own name, and leave nothing aside.
    ASSERT_TRUE(note_pending_upload({"R61", "NO_LINE_KEY_b", "/tmp/b.txt", 2, "2"}));
    EXPECT_EQ(keys("R61"), (QStringList{"NO_LINE_KEY_a", "NO_LINE_KEY_b"}));
    EXPECT_TRUE(QFile::exists(list));
    EXPECT_FALSE(QFile::exists(aside));

    // Now both files exist and the list wins: key c must not show up, neither when reading nor
    // after the next change.
    ASSERT_TRUE(put(aside, entry_c));
    EXPECT_EQ(keys("R61"), (QStringList{"NO_LINE_KEY_a", "NO_LINE_KEY_b"}));
    mark_pending_upload_sent("NO_LINE_KEY_a", true);
    EXPECT_EQ(keys("R61"), (QStringList{"NO_LINE_KEY_a+", "NO_LINE_KEY_b"}));
    // Put back because a change writes through this same name, so the earlier copy may be gone.
    // Emptying the list must remove it too: left alone, it would be read as the list and bring key
    // c back.
    ASSERT_TRUE(put(aside, entry_c));
    forget_pending_upload("NO_LINE_KEY_a");
    forget_pending_upload("NO_LINE_KEY_b");
    EXPECT_TRUE(keys("R61").isEmpty());
    EXPECT_FALSE(QFile::exists(list) || QFile::exists(aside));
    // The old lists renamed away are removed behind the window: none stays.
    const QFileInfo where(list);
    const auto old_copies = [&] {
        return QDir(where.absolutePath()).entryList({where.fileName() + ".old.*"}, QDir::Files);
    };
    // The removal runs apart from the change that caused it, so the folder is looked at again
    // while the side is pumped, for up to three seconds.
    EXPECT_TRUE(side->pump_until(3000, [&] { return old_copies().isEmpty(); }))
        << qPrintable(old_copies().join(' '));
}

// The builder returns a whole packet while the peer pushes a body, hence mid(8). The CALL element
// names no party, and call_party then reads "IDLE"; the ring state does not end up in it.
TEST_F(ServerCmds, PhoneEventIsWalkedOnTheMainThread) {
    ASSERT_TRUE(push_and_wait(
        IPPHONE_RECV_DATA,
        make_ipphone_packet(IPPHONE_RECV_DATA, "kim", "<E><CALL num='2001' state='ring'/></E>")
            .mid(8)));
    EXPECT_EQ(calls_seen, QStringList{"IDLE/2001"});
}

TEST_F(ServerCmds, CountsAndToolChangesPostOrSchedule) {
    TNY_ns_packet_object& ns = side->ns();
    // The short packet ends before offset 112, where the longer one carries its count, so it is
    // posted as 0 and the other as 7. Code and count are joined by \a.
    recieved_count_put_data(ns, ns_peer_packet(COUNT_PUT_DATA, Body(64).text(8, "MAIL").bytes));
    recieved_count_put_data(
        ns, ns_peer_packet(COUNT_PUT_DATA, Body(116).text(8, "MAIL").num(112, 7).bytes));
    update_config([](TNY_dadi_config& c) { c.Env_use_func_count = true; });
    // Of the two elements only the last is posted, under both commands; A with its count of 1
    // leaves no message. B's count "z" is no number and reads 0.
    recieved_count_user_put_data(
        ns, ns_peer_packet(COUNT_USER_PUT_DATA, Body(64).bytes +
                                                    R"(<R><SYSTEM_NAME value="A" count="1"/>)"
                                                    R"(<SYSTEM_NAME value="B" count="z"/></R>)"));
    ASSERT_TRUE(side->pump_until(2000, [&] { return work.size() >= 4; }));
    EXPECT_EQ(work,
              (QStringList{"99926|MAIL\a0|", "99926|MAIL\a7|", "99926|B\a0|", "99977|B\a0|"}));

    struct Case {
        QByteArray xml;
        QStringList params;
    };
    // The two cases that schedule nothing have to stay first, because they expect an empty
    // schedule list. In the third, chg_code holds two codes split by \a and only the first, C1,
    // becomes a parameter.
    const Case cases[] = {
        {"<x><chg_gubun>0</chg_gubun></x>", {}},
        {"<x><chg_gubun>4</chg_gubun></x>", {}},
        {"<x><chg_gubun>2</chg_gubun><chg_code>C1\aC2</chg_code></x>", {"2", "C1"}}};
    for (const Case& c : cases) {
        const int seconds =
            recieved_ds_tool_apply_env(ns_peer_packet(DS_TOOL_APPLY_ENV, Body(60).bytes + c.xml));
        if (c.params.isEmpty()) {
            EXPECT_EQ(seconds, 0) << c.xml.constData();
            EXPECT_EQ(schedules.Count(), 0);
            continue;
        }
        // The delay is not a fixed number, so a range is checked. 0 is kept for "nothing
        // scheduled".
        EXPECT_GE(seconds, 3);
        EXPECT_LE(seconds, 32);
        ASSERT_EQ(schedules.Count(), 1);
        EXPECT_EQ(schedules.snapshot()[0]->keyname, QStringLiteral("서버룰 적용"));
        EXPECT_EQ(schedules.snapshot()[0]->ArrayParam, c.params);
    }
    const int seconds = recieved_ds_tool_change_buddy(ns_peer_packet(DS_TOOL_CHANGE_BUDDY, {}));
    EXPECT_GE(seconds, 3);
    EXPECT_LE(seconds, 32);
    ASSERT_EQ(schedules.Count(), 2);
    EXPECT_EQ(schedules.snapshot()[1]->command, DATA_VELMOR_MSG_CHANGE_APPLY_ENV);
    EXPECT_EQ(schedules.snapshot()[1]->ArrayParam, QStringList{"5"});
}

TEST_F(ServerCmds, SmallPushesPostTheirWorkMessagesAndChangeTheModel) {
    TNY_ns_packet_object& ns = side->ns();
    // The numbers at 68 and 72 are the lengths of the two texts behind the head: 3 and 4 cut
    // "leeDATA" into lee and DATA, and DATA is posted. The next packet claims 90 bytes that are
    // not there and must post nothing.
    recieved_custom_json_data(
        ns, ns_peer_packet(4680, Body(76).num(68, 3).num(72, 4).bytes + "leeDATA"));
    recieved_custom_json_data(ns,
                              ns_peer_packet(4680, Body(76).num(68, 3).num(72, 90).bytes + "lee"));
    recieved_translate_callback(ns, ns_peer_packet(4757, Body(72).num(68, 2).bytes + "{}"));
    recieved_hs_call_data(ns, ns_peer_packet(10008, Body(72).num(68, 12).bytes + " call "));
    // The part before \a is the user the message is meant for. It matches kim, so the rest is
    // posted; the packet for lee below leaves no entry.
    recieved_hs_data(ns, ns_peer_packet(10010, "kim\aMEMO-1"));
    recieved_hs_data(ns, ns_peer_packet(10011, "lee\aR1"));  // not for this user
    recieved_hs_select_data_chat(
        ns, ns_peer_packet(10012, Body(324).text(68, "A").text(196, "B").bytes));
    recieved_hs_select_data_msg(
        ns, ns_peer_packet(10013, Body(156).text(68, "C").text(148, "D").bytes));
    recieved_ns_new_version(ns, ns_peer_packet(4682, " 6.1.2 "));
    EXPECT_EQ(server_messenger_version(), "6.1.2");
    recieved_ns_new_version(ns, ns_peer_packet(4687, "6.1.3"));
    ASSERT_TRUE(side->pump_until(2000, [&] { return work.size() >= 7; }));
    // Seven posts from ten calls, in call order: the overlong packet and the one for lee post
    // nothing, and the two version packets share a single 100616.
    EXPECT_EQ(work, (QStringList{"100607|DATA|", "100600|{}|", "100617|call|12", "100611|MEMO-1|",
                                 "100615|A|B", "100614|C|D", "100616||"}));

    // A deleted user stays registered, offline for good and without buttons.
    TNY_contacts_item* lee = find_contacts_item_of_id("lee");
    ASSERT_NE(lee, nullptr);
    // Both flags are raised first, so finding them false afterwards is the handler's doing.
    lee->btn_chat_enabled = lee->user_chat_enabled = true;
    recieved_ns_change_user(4055, ns_peer_packet(4055, Body(60).text(8, "lee").bytes));
    EXPECT_EQ(lee->user_state, -9);
    EXPECT_FALSE(lee->btn_chat_enabled);
    EXPECT_FALSE(lee->user_chat_enabled);
    recieved_ns_change_user(4030, ns_peer_packet(4030, Body(60).text(8, "lee").bytes + " Leo "));
    EXPECT_EQ(lee->user_aliasname, "Leo");
    // No check follows: an id without a registered user only has to be passed over.
    recieved_ns_change_user(4052, ns_peer_packet(4052, Body(60).text(8, "nobody").bytes + "x"));

    TNS_coonect_ip_info info;
    EXPECT_TRUE(recieved_dup_user(
        ns_peer_packet(3099, Body(60).bytes + "<d><connect_ip>10.0.0.9</connect_ip>"
                                              "<connect_mac>AA-BB</connect_mac></d>"),
        info));
    EXPECT_EQ(info.connect_ip, "10.0.0.9");
    EXPECT_EQ(info.connect_mac, "AA-BB");
    EXPECT_FALSE(recieved_dup_user(ns_peer_packet(3099, Body(60).bytes), info));

    // Rooms: the new-line count, the translation switch, a reaction removed.
    TNY_chat_room_item* room = side->room("R9", "kim|lee", 1);
    recieved_ns_chatroom_unread_cnt(
        ns_peer_packet(4249, Body(144).text(8, "R9").num(140, 6).bytes));
    EXPECT_EQ(room->Fnew_count, 6);
    recieved_ns_set_trans_lang(
        ns_peer_packet(4758, Body(208).text(68, "R9").text(196, "en").num(204, 1).bytes));
    EXPECT_TRUE(room->Fauto_trans_status);
    EXPECT_EQ(room->Fauto_trans_lang, "en");
    // The packet still carries "en", but with the switch at 0 the stored language must be emptied
    // as well.
    recieved_ns_set_trans_lang(
        ns_peer_packet(4758, Body(208).text(68, "R9").text(196, "en").num(204, 0).bytes));
    EXPECT_FALSE(room->Fauto_trans_status);
    EXPECT_TRUE(room->Fauto_trans_lang.isEmpty());
    QStringList reactions;
    TNY_server_cmd_calls calls;
    calls.update_reaction = [&](TNY_form* form, const QString& key, const QString& text,
                                const QString& own) {
        reactions << QStringLiteral("%1:%2:%3:[%4]").arg(form ? "form" : "tab", key, text, own);
    };
    // Replaces the whole set installed in SetUp, so from here on only update_reaction is set. It
    // refers to a local list, which is fine because TearDown empties the calls before anything
    // else.
    set_server_cmd_calls(calls);
    side->tab_follows_lines = false;
    side->tab_room_key = "R9";
    // An empty packet has no room key or line key to read and must be ignored.
    recieved_ns_chat_linekey_response({});
    // The 6 at offset 364 is the length of "LIKE:2" behind the head. As kim, the logged-in user,
    // takes the reaction back, the own reaction arrives as a single blank, not as an empty text.
    update_reaction(ns_peer_packet(4770, Body(368)
                                                 .text(8, "R9")
                                                 .text(136, "L1")
                                                 .text(264, "kim")
                                                 .text(324, "LIKE")
                                                 .text(352, "DEL")
                                                 .num(360, 0)
                                                 .num(364, 6)
                                                 .bytes +
                                             "LIKE:2"));
    EXPECT_EQ(reactions, QStringList{"tab:L1:LIKE:2:[ ]"});
}

TEST_F(ServerCmds, FriendsAreAnnouncedOnlyWhenTheSetChanges) {
    TNY_ns_packet_object& ns = side->ns();
    user_friends().clear();
    // n is the total of 4078 packets since the test began, not the number since the last call. The
    // newest body is returned; it lists the whole set, with a bar behind each id.
    auto announced = [&](int n) {
        EXPECT_TRUE(peer->wait_count(4078, n, 3000));
        QByteArray last;
        for (const auto& p : peer->received())
            if (p.command == 4078) last = p.body;
        return last;
    };
    EXPECT_FALSE(register_friends(ns, "lee|park", false));
    EXPECT_EQ(announced(1), "lee|park|");
    EXPECT_TRUE(register_friends(ns, "lee", false));  // nothing new to tell
    // park is a buddy (search type 1) and stays; lee is not and goes.
    {
        // The shared user records are changed under the registry lock, and the block releases it
        // before unregister_friends() is called.
        TNY_registry_lock lock;
        find_contacts_item_of_id("park")->user_search_type = 1;
        find_contacts_item_of_id("lee")->user_search_type = 2;
    }
    EXPECT_FALSE(unregister_friends(ns, "lee|park", false));
    EXPECT_EQ(announced(2), "park|");
    EXPECT_FALSE(user_friends().find_user("lee"));
    // With the chat flag nothing removed means nothing sent.
    {
        TNY_registry_lock lock;
        find_contacts_item_of_id("park")->user_search_type = 2;
    }
    // A condition that is never true makes this a plain 100 ms of pumping, giving an unwanted
    // packet time to reach the peer before the count is checked.
    side->pump_until(100, [] { return false; });
    EXPECT_FALSE(unregister_friends(ns, "lee", true));
    side->pump_until(100, [] { return false; });
    EXPECT_EQ(peer->count(4078), 2);
    // The return value does not tell whether something was sent: it is true here and false for lee
    // above, yet the peer's count stays at 2 both times. A set that has become empty is not
    // announced.
    EXPECT_TRUE(unregister_friends(ns, "park", true));  // no tree node: removed, set now empty
    side->pump_until(100, [] { return false; });
    EXPECT_EQ(peer->count(4078), 2);
    EXPECT_EQ(user_friends().Count(), 0);
}

// Needs neither client nor peer, since the handler gets the list as an argument. 4656 rewrites an
// entry and 4655 removes one, but only with result "100": the same removal with "200" leaves A2 in
// place.
TEST(RecommendList, AnswersChangeTheList) {
    TNY_recommend_list list;
    list.add_recommend("A1", "hello", "ADD", "Hello there");
    list.add_recommend("A2", "bye", "ADD", "Bye");
    recieved_recommend_list_change(
        ns_peer_packet(
            4656, R"({"result":"100","answer_id":"A1","keyword":"hi","answer_content":"Hi!"})"),
        list);
    ASSERT_NE(list.find_recommend("A1"), nullptr);
    EXPECT_EQ(list.find_recommend("A1")->keyword, "hi");
    EXPECT_EQ(list.find_recommend("A1")->contents, "Hi!");
    recieved_recommend_list_change(ns_peer_packet(4655, R"({"result":"200","answer_id":"A2"})"),
                                   list);
    EXPECT_NE(list.find_recommend("A2"), nullptr);
    recieved_recommend_list_change(ns_peer_packet(4655, R"({"result":"100","answer_id":"A2"})"),
                                   list);
    EXPECT_EQ(list.find_recommend("A2"), nullptr);
}

}  // namespace
