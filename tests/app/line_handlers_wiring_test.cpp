// The main window's services behind the transcript handlers, against the local peers: the
// uploaded file announced on NS and the downloaded file opened (work messages 99964, 99961), the
// line questions of the query server, the document viewer, the seed and document services,
// the reaction list popup of a click, and the notice window's mention marks.
#include "app/line_handlers_wiring.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <QtEndian>

#include "../ns/ns_test_client.h"
#include "app/chat_tab_wiring.h"
#include "app/compose_dispatch.h"
#include "app/phone_wiring.h"
#include "chatlines/chat_style.h"
#include "chatview/on_chat_view.h"
#include "client_fixture.h"
#include "config/dadi_config.h"
#include "config/prog_opt.h"
#include "core/cipher_hash.h"
#include "core/fetch_rows.h"
#include "core/private_pages.h"
#include "core/process_state.h"
#include "core/shell_helpers.h"
#include "dialogs/input_form.h"
#include "dispatch/dispatch_table.h"
#include "fetch/chat_history_requests.h"
#include "fetch/local_chat_requests.h"
#include "fetch/read_status_requests.h"
#include "forms/ny_form.h"
#include "memo/recv_msg_form.h"
#include "memo/recv_msg_open.h"
#include "model/chat_room_item.h"
#include "model/chat_room_lists.h"
#include "msgbox/view_kinds.h"
#include "msgbox/view_kinds_form.h"
#include "net/http_client.h"
#include "net/internet_transfer.h"
#include "ns/memo_packet.h"
#include "ns/ns_requests.h"
#include "peers/fetch_peer.h"
#include "peers/http_peer.h"
#include "peers/ns_peer.h"
#include "peers/peer_server.h"
#include "peers/test_pki.h"
#include "room/room_services.h"
#include "views/chat_tab.h"
#include "views/line_handlers.h"

namespace {

// A work message as the transfer posts it.
struct TWork {
    // The record carries only a raw pointer to the object, which the shared pointer beside it
    // keeps alive; a TWork therefore has to outlive the call that processes its record. The
    // object's fields can still be filled in after construction, since the record points at the
    // same object.
    TNY_message_recieved_data record;
    std::shared_ptr<TNY_line_work_object> object = std::make_shared<TNY_line_work_object>();
    TWork(int command, const QString& ids, const QString& data) {
        record.cmd = command;
        record.user_ids = ids;
        record.user_data = data;
        record.user_obj = object.get();
    }
};

}  // namespace

// Base of the tests below: a started client logged in by name only as kim, with the dispatch, the
// chat tab and the line handler calls in place and a small script standing where the desktop
// opener would be. Tests drive the PL_ functions or work messages, then read what the peers
// received and what the script was given.
class LineServices : public ClientTest {
protected:
    void SetUp() override {
        ClientTest::SetUp();
        start();
        set_own_user_id("kim");
        set_own_user_name("Kim");
        compose_main_dispatch(window());
        // The tab comes before the install, which hands its calls to the transcripts that exist by
        // then.
        tab = compose_chat_tab(window());
        install_line_handler_calls();
        opener = dir.path() + "/opener";
        QFile f(opener);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The script adds its first argument to a side file and then renames that file to ".out".
        // The rename happens in one step, so opened() finds either no file or a whole line, not
        // one still being written.
        f.write("#!/bin/sh\nprintf '%s\\n' \"$1\" >> \"$0.tmp\"; mv \"$0.tmp\" \"$0.out\"\n");
        // Closed before it is used: the text has to be on disk, and Linux refuses to execute a
        // file that is still open for writing.
        f.close();
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // The opener is a setting of the whole process; TearDown puts xdg-open back.
        set_shell_programs(opener, "pkexec");
    }
    void TearDown() override {
        // The windows are collected first and held by QPointer, so one that goes away together
        // with another turns null, and deleting null does nothing.
        QList<QPointer<QWidget>> opened;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (qobject_cast<TFM_recv_msg*>(top)) opened << top;
        for (const QPointer<QWidget>& top : opened) delete top.data();
        set_shell_programs("xdg-open", "pkexec");
        // Releasing takes the calls back from the chat tab's transcript as well, so it runs while
        // the tab is still there.
        release_line_handler_calls();
        release_main_dispatch();
        release_chat_tab();
        ClientTest::TearDown();
    }
    // What the desktop opener was given, one line per opening; empty after 1.5 s of nothing.
    QStringList opened(int expected = 1) {
        QElapsedTimer t;
        t.start();
        QStringList lines;
        // The loop sleeps without running events, as the script is a process of its own. A check
        // that nothing was opened costs the full 1.5 s; one that expects a line ends as soon as it
        // is there. On a time-out the lines read so far are returned, even if fewer than expected.
        while (t.elapsed() < 1500) {
            QFile f(opener + ".out");
            if (f.open(QIODevice::ReadOnly)) {
                lines = QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
                if (lines.size() >= expected) break;
            }
            QThread::msleep(10);
        }
        // Removed so that the next call reports only later openings.
        QFile::remove(opener + ".out");
        return lines;
    }
    // Each call rewrites the whole file, so options that are needed together have to be passed
    // together. A failed assertion leaves only this helper, and the test goes on.
    void security_options(const QByteArray& lines) {
        const QString file = dir.path() + "/prog.opt";
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[security]\n" + lines);
        // Closing flushes the text before create_prog_opt reads the file.
        f.close();
        create_prog_opt(file);
    }
    TNY_chat_tab* tab = nullptr;
    QString opener;
};

// The chat tab is made with the main window, before the install; its transcript gets the set too,
// and gives it back at the end.
TEST_F(LineServices, TheChatTabsTranscriptTakesTheProgramsCalls) {
    ASSERT_TRUE(tab && tab->line_handlers);
    // A reference, not a copy: it follows the transcript's set as it is released and installed
    // again.
    const TNY_line_handler_calls& c = tab->line_handlers->calls;
    EXPECT_TRUE(c.move_linekey && c.get_reaction_list && c.show_reaction_list &&
                c.view_unread_count_list && c.show_notice_form && c.show_text_viewer);
    release_line_handler_calls();
    EXPECT_FALSE(tab->line_handlers->calls.move_linekey);
    // Installed again so that TearDown releases the same state as after the other tests.
    install_line_handler_calls();
}

TEST_F(LineServices, AnUploadIsAnnouncedToTheRoomAndADownloadOpensAsItWasSaved) {
    TNsPeer peer;
    point_ns_settings_at(peer.port());
    auto ns = make_test_ns_client("kim", 2000, 50);
    ASSERT_TRUE(login_test_ns_client(*ns));
    // The client of the start is remembered and put back before the test ends, because the test's
    // own client is gone once this function returns.
    TNY_ns_packet_object* started = ns_client();
    set_ns_client(ns.get());
    update_config([](TNY_dadi_config& c) { c.Env_use_send_file_histroy = true; });
    TNY_dadi_fetch_fields fields;
    fields.AddInteger("room_type", 0);
    fields.AddString("room_key", "R_UP");
    fields.AddString("room_entry_ids", "kim|lee");
    fields.AddString("chat_type", "U");
    // The room has to be in the main list before the upload is processed: the message names it
    // only by its key.
    TNY_chat_room_item* room = chat_room_list_main().create_room_item(utnck_none, fields, 0, true,
                                                                      false, false, false, true);
    ASSERT_NE(room, nullptr);

    // For an upload the data is the room key. The announcement is put together from the object:
    // "/data/report.pdf" gives the bare name report.pdf, then come the size 1234, host and port as
    // "fs.example;7000" and the path on the server, joined by bars. The local folder is not told.
    TWork up(99964, "lee", "R_UP");
    up.object->Linekey = "L1";
    up.object->file_name = "/data/report.pdf";
    up.object->file_svr_name = "2026/report_1.pdf";
    up.object->ftp_all_host = "fs.example";
    up.object->ftp_port = 7000;
    up.object->file_size = 1234;
    PL_ns_processRecieved(&up.record);
    ASSERT_TRUE(peer.wait_count(4045, 1, 3000));
    ASSERT_TRUE(peer.wait_count(NS_FILE_HISTORY, 1, 3000));
    QByteArray announced;
    for (const TPeerPacket& p : peer.received())
        if (p.command == 4045) announced = p.body;
    EXPECT_TRUE(
        announced.contains("report.pdf|1234|SAVE_SERVER|fs.example;7000|2026/report_1.pdf"));
    // An unknown room announces nothing.
    TWork lost(99964, "lee", "R_GONE");
    lost.object->file_name = "/data/x.pdf";
    // Its silence is checked further down, where the count of 4045 packets must still be 1. By
    // then the last opened() has waited out its 1.5 s, which gives a stray packet time to arrive.
    PL_ns_processRecieved(&lost.record);

    // A temporary copy opens itself; a saved one shows its folder unless the company says not.
    ASSERT_TRUE(QDir().mkpath(dir.path() + "/dn") && QDir().mkpath(dir.path() + "/Downloads"));
    for (const char* name : {"/dn/a.png", "/Downloads/b.txt"}) {
        QFile f(dir.path() + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // The data "TEMP" marks the temporary copy, so the file itself is opened; the empty data of
    // the next record makes it a saved file, and the opener gets the folder instead.
    TWork temp(99961, {}, "TEMP");
    temp.object->downurl = dir.path() + "/dn/a.png";
    PL_ns_processRecieved(&temp.record);
    EXPECT_EQ(opened(), QStringList{dir.path() + "/dn/a.png"});
    TWork saved(99961, {}, {});
    saved.object->downurl = dir.path() + "/Downloads/b.txt";
    PL_ns_processRecieved(&saved.record);
    EXPECT_EQ(opened(), QStringList{dir.path() + "/Downloads"});
    // The same saved record again, with only the company changed: this time the opener must not be
    // started.
    update_config([](TNY_dadi_config& c) { c.Env_comp_company = "KESTRUM_GROUP"; });
    PL_ns_processRecieved(&saved.record);
    EXPECT_TRUE(opened().isEmpty());

    int announcements = 0;
    for (const TPeerPacket& p : peer.received()) announcements += p.command == 4045;
    EXPECT_EQ(announcements, 1);

    // The profile card's memo about a colleague comes from the notification server.
    QByteArray memo = R"({"result":"100","memo":"lunch at 12"})";
    // The reply reads memo by reference, so assigning another text to it below changes what the
    // server answers next.
    peer.set_reply(NS_USER_MEMO, NS_USER_MEMO, 0, [&](const TPeerPacket&) { return memo; });
    EXPECT_EQ(PL_get_user_memo("lee"), "lunch at 12");
    QByteArray asked;
    for (const TPeerPacket& p : peer.received())
        if (p.command == NS_USER_MEMO) asked = p.body;
    EXPECT_TRUE(asked.contains(R"({"friend_id":"lee","user_id":"kim"})")) << asked.constData();
    // A good result without a memo field reads as an empty memo.
    memo = R"({"result":"100"})";
    EXPECT_EQ(PL_get_user_memo("lee"), "");
    set_ns_client(nullptr);
    EXPECT_EQ(PL_get_user_memo("lee"), "");  // logged out: nothing asked
    set_ns_client(started);
    // The room list belongs to the process, so the room is taken out again for the tests that
    // follow.
    chat_room_list_main().delete_chat_item(room, "test");
}

TEST_F(LineServices, TheQueryServerAnswersWhetherALineExistsAndWhoReacted) {
    TFetchPeerOptions o;
    // The peer runs these as SQL with the request's parameters bound. The first yields its row
    // only for the line key HAS and so stands for a line that exists; the second gives two
    // reactions whenever both keys are filled.
    o.queries = {{"GET_CHAT_LINE_INFO",
                  "select substr('xxxxxxxxxxxxxxxxxxxxxxxxxxxxxx', 1, 30) as c "
                  "where :LINE_KEY = 'HAS' and :ROOM_KEY <> ''"},
                 {"CHAT_LINE_LIKE",
                  "select 'lee' like_send_id, 'LIKE' like_type union all "
                  "select 'park', 'SAD' where :LINE_KEY <> '' and :ROOM_KEY <> ''"}};
    TFetchPeer peer(o);
    update_config([&](TNY_dadi_config& c) {
        c.Env_fetch_ip = "127.0.0.1";
        c.Env_fetch_port = peer.port();
    });
    install_local_chat_requests();
    install_chat_history_requests();
    // The answer has three values: 1 when the query finds a row, 0 when it finds none, and -1,
    // seen at the end of the test, when the query itself fails.
    EXPECT_EQ(PL_move_linekey("R1", "HAS"), 1);
    EXPECT_EQ(PL_move_linekey("R1", "GONE"), 0);
    // Each row becomes type=sender with a comma behind it, the last one too: (lee, LIKE) and
    // (park, SAD) give "LIKE=lee,SAD=park,".
    EXPECT_EQ(PL_get_reaction_list("R1", "L7", "agile"), "LIKE=lee,SAD=park,");
    EXPECT_EQ(PL_get_reaction_list("", "L7", "agile"), "");  // nothing asked
    const auto seen = peer.requests();
    // Two line questions and one reaction question; the call with the empty room key would have
    // been a fourth.
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].params, "ROOM_KEY=R1|LINE_KEY=HAS");
    EXPECT_EQ(seen[2].params, "ROOM_KEY=R1|LINE_KEY=L7");
    peer.set_fault(TFetchPeerFault::fail_code);
    EXPECT_EQ(PL_move_linekey("R1", "HAS"), -1);
    // A failed query gives the same empty list as a line without reactions; unlike the line
    // question, this call does not tell the two apart.
    EXPECT_EQ(PL_get_reaction_list("R1", "L7", "agile"), "");
}

TEST_F(LineServices, TheDocumentViewerOpensItsPageOrNamesTheFailure) {
    THttpPeer peer;
    QByteArray answer =
        R"({"common":{"resultCode":"200"},"data":{"fid":"F1","filePath":"/d/a b.pdf"}})";
    // The responder reads answer by reference, so the table further down can swap the reply
    // without a new peer.
    peer.set_responder([&](const THttpPeerRequest&) {
        THttpPeerReply r;
        r.body = answer;
        return r;
    });
    update_config([&](TNY_dadi_config& c) {
        // The extensions are matched without regard to case: the list has "pdf" and the line's
        // file ends in ".PDF".
        c.Env_mobile_viewer_ext = "pdf,DOCX";
        c.Env_viewer_get_url = peer.url("/viewer_job");
        // The two marks are replaced by the fid and the filePath of the reply. The path is escaped
        // on the way: "/d/a b.pdf" becomes "/d/a%20b%2Epdf", with the slashes kept and both the
        // space and the dot encoded.
        c.Env_viewer_server_url = peer.url("/view?fid=(%FID%)&p=(%FILEPATH%)");
    });
    TNYChatLineInfo line;
    line.Linekey = "L9";
    line.url = "/up/a b.PDF";
    // The service is told this server name as file_path, while the extension is judged by url.
    line.extra_w().file_svr_name = "2026/a_b.pdf";
    EXPECT_EQ(PL_mobile_viewer(line, "note", "R1"), "200");
    // An address with a query reaches the opener as the owner-only page that leads to it.
    const QStringList page = opened();
    ASSERT_EQ(page.size(), 1);
    QFile sent(page[0]);
    ASSERT_TRUE(sent.open(QIODevice::ReadOnly));
    EXPECT_EQ(sent.readAll(), redirect_page_text(peer.url("/view?fid=F1&p=/d/a%20b%2Epdf")));
    const QJsonDocument asked = QJsonDocument::fromJson(peer.requests().back().body);
    EXPECT_EQ(asked["data_key"].toString(), "L9");
    EXPECT_EQ(asked["file_path"].toString(), "2026/a_b.pdf");
    EXPECT_EQ(PL_mobile_viewer(line, "agile", "R1"), "200");
    // For "agile" the key sent is room and line together, R1|L9, where "note" sends the line key
    // alone.
    EXPECT_EQ(QJsonDocument::fromJson(peer.requests().back().body)["data_key"].toString(), "R1|L9");
    (void)opened();

    const struct {
        // What the rows stand for, in order: an extension outside the list (404), a reply that is
        // not JSON (405), the service's own code passed on (403), a reply without a fid (406) and
        // one without a filePath (407).
        QByteArray answer;
        const char* url;
        const char* code;
    } rows[] = {
        {answer, "/up/a.exe", "404"},
        {"not json", "/up/a.pdf", "405"},
        {R"({"common":{"resultCode":"403"}})", "/up/a.pdf", "403"},
        {R"({"common":{"resultCode":"200"},"data":{"filePath":"x"}})", "/up/a.pdf", "406"},
        {R"({"common":{"resultCode":"200"},"data":{"fid":"F"}})", "/up/a.pdf", "407"},
    };
    for (const auto& row : rows) {
        answer = row.answer;
        line.url = row.url;
        EXPECT_EQ(PL_mobile_viewer(line, "note", "R1"), row.code) << row.url;
    }
    // The pages of the two good calls were already read and removed, so a line found here could
    // only come from a failing row.
    EXPECT_TRUE(opened().isEmpty());
    EXPECT_EQ(PL_check_viewer_error_code("403"), dictionary_text(8000792));
    EXPECT_EQ(PL_check_viewer_error_code("500"), dictionary_text(8000797));
    EXPECT_EQ(PL_check_viewer_error_code("999"), dictionary_text(8000798));
}

TEST_F(LineServices, TheSeedAndTheCollaborationDocumentComeFromTheCustomersServices) {
    THttpPeer peer;
    // The slash and the plus are there to show the escaping later: in the document request this
    // seed arrives as "S33D/%2B". The responder reads the variable by reference, so it can be
    // changed between calls.
    QByteArray seed = "S33D/+";
    peer.set_responder([&](const THttpPeerRequest& r) {
        THttpPeerReply reply;
        reply.content_type = "text/plain";
        reply.body = r.target.startsWith("/nyweb/rest/security") ? seed : QByteArray("DOC BODY");
        return reply;
    });
    EXPECT_EQ(PL_get_seed_data(), "");  // no service set: nothing asked
    EXPECT_EQ(peer.request_count(), 0);
    const QByteArray key = "0123456789abcdef0123456789ABCDEF";
    // The seed option holds only the server's base address; the program adds the path and the own
    // user id, as the target checked below shows.
    security_options("seed_service_url=" + peer.url().toUtf8() +
                     "\nagile_download_url=" + peer.url("/nyweb/rest/aglDownload").toUtf8() +
                     "\nagile_download_key=" + key + "\n");
    EXPECT_EQ(PL_get_seed_data(), "S33D/+");
    EXPECT_EQ(peer.requests().back().target, "/nyweb/rest/security?empNo=kim");
    // The literal text "null" counts as no seed and is not handed on as one.
    seed = "null";
    EXPECT_EQ(PL_get_seed_data(), "");

    const QString folder = dir.path() + "/docs";
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(PL_down_doc("AG1", "R1", "plan 1.hwp", folder, "T", "srv/plan.hwp", "S33D/+"));
    const QByteArray target = peer.requests().back().target;
    ASSERT_TRUE(target.startsWith("/nyweb/rest/aglDownload?"));
    // The query is a single sealed value: all that follows the question mark is percent-decoded
    // and then decrypted with the configured key, and only then does it split into name=value
    // parts.
    const QString sealed = QUrl::fromPercentEncoding(target.mid(target.indexOf('?') + 1));
    const QStringList query = aes_cbc_decrypt_text(key, sealed).split('&');
    // Nine parts are fixed and compared in their order. The tenth is the request time, which
    // changes with each run, so only its name and the century are checked.
    ASSERT_EQ(query.size(), 10);
    // Compared as std::string so that a failure prints readable text. "plan 1.hwp" appears as
    // "plan%201%2Ehwp", and the folder is escaped by the same rule the program uses.
    EXPECT_EQ(query.mid(0, 9).join('&').toStdString(),
              (QStringList{"cmpCd=ki", "collabId=AG1", "chatRoomId=R1", "empNo=S33D/%2B",
                           "empName=Kim", "localFileName=srv/plan.hwp", "ownTrgtSe=C",
                           "filePath=" + url_encode_path(folder), "fileName=plan%201%2Ehwp"})
                  .join('&')
                  .toStdString());
    EXPECT_TRUE(query[9].startsWith("reqTime=20"));
    QFile saved(folder + "/plan 1.hwp");
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), "DOC BODY");
    // No partial file may be left beside the finished one.
    EXPECT_FALSE(QFile::exists(folder + "/plan 1.hwp.part"));
    EXPECT_EQ(opened(), QStringList{folder + "/plan 1.hwp"});
    // A name that would leave the folder is refused before anything is asked.
    const int asked = peer.request_count();
    // The unchanged request count shows that the name is checked before the service is contacted.
    EXPECT_FALSE(PL_down_doc("AG1", "R1", "../x.hwp", folder, "P", "srv/x", ""));
    EXPECT_EQ(peer.request_count(), asked);
}

// A document card whose name is a file the user already has: the user's file stays as it was
// and the download takes a free name beside it.
TEST_F(LineServices, ADocumentCardNeverReplacesAUsersFile) {
    THttpPeer peer(http_reply(200, "PEER BODY"));
    security_options("agile_download_url=" + peer.url("/doc").toUtf8() +
                     "\nagile_download_key=0123456789abcdef0123456789ABCDEF\n");
    const QString folder = dir.path() + "/docs";
    ASSERT_TRUE(QDir().mkpath(folder));
    QFile mine(folder + "/budget-2027.xlsx");
    ASSERT_TRUE(mine.open(QIODevice::WriteOnly));
    mine.write("MY FIGURES");
    mine.close();
    // The same document is fetched twice: the first round finds the user's name taken and uses
    // (1), the second finds (1) taken as well and uses (2).
    for (const char* expected : {"budget-2027(1).xlsx", "budget-2027(2).xlsx"}) {
        ASSERT_TRUE(PL_down_doc("AG1", "R1", "budget-2027.xlsx", folder, "P", "srv/b", "S"));
        EXPECT_EQ(opened().join(u','), folder + "/" + expected);
        QFile saved(folder + "/" + expected);
        ASSERT_TRUE(saved.open(QIODevice::ReadOnly)) << expected;
        EXPECT_EQ(saved.readAll(), "PEER BODY");
    }
    ASSERT_TRUE(mine.open(QIODevice::ReadOnly));
    EXPECT_EQ(mine.readAll(), "MY FIGURES");
}

// Someone on the network path answers with a certificate that a trust store accepts (here:
// the CA file holds its authority too, as the system store would hold a public one) but with
// a key other than the organisation's pin. Every outside request reaches the pinned server
// and refuses that one, tokens and passwords unsent.
TEST_F(LineServices, EveryOutsideRequestKeepsTheOrganisationsTrust) {
    // Both authorities issue for the same host name and address, and both go into the CA file, so
    // name and chain hold for either server. The key, and with it the pin, is the only difference
    // left.
    TTestPki own_pki{{"localhost"}, {"127.0.0.1"}}, other_pki{{"localhost"}, {"127.0.0.1"}};
    const QString own_ca = dir.path() + "/own.pem", other_ca = dir.path() + "/other.pem";
    ASSERT_TRUE(own_pki.write_ca(own_ca) && other_pki.write_ca(other_ca));
    QFile own_file(own_ca), other_file(other_ca);
    ASSERT_TRUE(own_file.open(QIODevice::ReadOnly) && other_file.open(QIODevice::ReadOnly));
    const QString trusted = dir.path() + "/trusted.pem";
    QFile both(trusted);
    ASSERT_TRUE(both.open(QIODevice::WriteOnly));
    both.write(own_file.readAll() + other_file.readAll());
    // Closed so that both certificates are written out before a request reads the file.
    both.close();
    THttpPeer own(http_reply(200, "{}"), own_pki.server_ctx());
    THttpPeer other(http_reply(200, "{}"), other_pki.server_ctx());
    update_config([&](TNY_dadi_config& c) {
        c.Env_use_ssl_handler = true;
        // Without a proxy the requests go straight to the two local servers.
        c.Env_use_proxy = false;
        c.Env_tls_ca_file = trusted;
        c.Env_tls_pin_sha256 = QString::fromLatin1(own_pki.server_pin_hex());
        c.Env_http_ip = "127.0.0.1";
    });
    const QString folder = dir.path() + "/docs";
    ASSERT_TRUE(QDir().mkpath(folder));
    TNY_chat_room_item room{nullptr};
    ASSERT_TRUE(room.set_room_key("R1"));
    // Numbers the files the calls save, so each run writes under a name of its own and a file from
    // an earlier run cannot affect it.
    int n = 0;
    // The peer is handed to each entry because two of them take a full address as argument; the
    // others find the server through the settings written before each run.
    const struct {
        const char* call;
        std::function<void(const THttpPeer&)> run;
    } calls[] = {
        {"PL_create_conference",
         [&](const THttpPeer&) { (void)PL_create_conference("kim|meet|1|2|pw", &room); }},
        {"rest_json_post (terms check)",
         [&](const THttpPeer&) {
             (void)http_perform_here(rest_json_post("/terms_agree_search", 3000));
         }},
        {"PL_get_seed_data", [&](const THttpPeer&) { (void)PL_get_seed_data(); }},
        {"PL_down_doc",
         [&](const THttpPeer&) {
             (void)PL_down_doc("AG1", "R1", QString("d%1.hwp").arg(++n), folder, "P", "s", "S");
         }},
        {"download_translated_file",
         [&](const THttpPeer& p) {
             QString error;
             (void)download_translated_file(p.url("/t.docx"), folder + QString("/t%1").arg(++n),
                                            error);
         }},
        {"PL_down_sample", [&](const THttpPeer&) { (void)PL_down_sample(false, false); }},
        {"internet transfer",
         [&](const THttpPeer& p) {
             QByteArray answer;
             (void)TOnInterNetDownLoad::DoHttpRequest(false, "GET", {}, {}, p.url("/x"), nullptr,
                                                      {}, &answer, {}, {});
         }},
    };
    for (const auto& c : calls) {
        // Each call runs against both servers. The one request at the pinned server proves that
        // the call really sends something; without it, the zero at the other server would say
        // nothing about the pin.
        for (THttpPeer* peer : {&own, &other}) {
            const bool pinned = peer == &own;
            SCOPED_TRACE(std::string(c.call) +
                         (pinned ? " to the pinned server" : " to the other"));
            update_config([&](TNY_dadi_config& s) { s.Env_http_port = peer->port(); });
            security_options("seed_service_url=" + peer->url().toUtf8() +
                             "\nagile_download_url=" + peer->url("/doc").toUtf8() +
                             "\nagile_download_key=0123456789abcdef0123456789ABCDEF\n");
            // Both servers serve the whole table, so only the difference in the count belongs to
            // this call.
            const int before = peer->request_count();
            c.run(*peer);
            // Zero means that the connection was given up before any request was sent, so no
            // content reached the other server.
            EXPECT_EQ(peer->request_count() - before, pinned ? 1 : 0);
        }
    }
}

// Answers each unread-member record with a record announcing the ids, then the ids.
struct TUnreadPeer {
    explicit TUnreadPeer(QByteArray ids)
        : ids_(std::move(ids)), server_([this](TPeerConnection& c) { serve(c); }) {}
    quint16 port() const { return server_.port(); }

private:
    void serve(TPeerConnection& c) {
        // Requests have a fixed size, and the answer is the request itself with the byte length of
        // the id list written at offset 268 as a little-endian 32-bit number. For "park|choi" that
        // is 9, and the nine bytes follow right behind the record.
        QByteArray record(kUnreadUserRecordSize, '\0');
        // One connection may carry several requests; the loop ends when a whole record can no
        // longer be read.
        while (c.read_exact(record.data(), record.size())) {
            QByteArray answer = record;
            qToLittleEndian<qint32>(qint32(ids_.size()), answer.data() + 268);
            if (!c.write(answer + ids_)) return;
        }
    }
    // Declared before the server because members are built in this order and destroyed in reverse:
    // the ids are there before the first connection is served and outlast the server that reads
    // them.
    QByteArray ids_;
    TPeerServer server_;
};

// A transcript of a room through the program's calls.
class LineClicks : public LineServices {
protected:
    void SetUp() override {
        LineServices::SetUp();
        view = new TOnChatView(&host);
        view->setGeometry(0, 0, 500, 400);
        view->SetStyle(&style);
        host.resize(520, 420);
        host.show();
        ASSERT_TRUE(room.set_room_key("R_RX"));
        // The handlers ask for the room through the function at the time they need it, and take
        // the same set of calls that the base's SetUp installed.
        handlers = new TNY_line_handlers(
            &host, view, [this] { return &room; }, line_handler_calls());
        handlers->bind();
    }
    void TearDown() override {
        // Deleted before the base releases the calls and while the room and the view are still
        // there.
        delete handlers;
        LineServices::TearDown();
    }
    void point_fetch_at(quint16 port) {
        update_config([&](TNY_dadi_config& c) {
            c.Env_fetch_ip = "127.0.0.1";
            c.Env_fetch_port = port;
        });
    }
    TNYChatLineInfo* notice_card() {
        TNYChatLineData d;
        // The initialiser gives each field a defined value first; only those the tests rely on are
        // set after it.
        init_chat_line_data(d);
        d.Linekey = "N1";
        d.sender_id = "lee";
        d.AcceptKind = rdakCard;
        d.line_type = "NT";
        return view->add_accept(d, "card", false);
    }
    // Clicks the link; the list popup it opens runs its own loop, so it is read (kind and
    // list) and closed from a timer.
    QString click_reading_popup(TNYChatLineInfo* L, TNYChatLinkInfo link) {
        // Returned unchanged when no popup shows within the five seconds, so the comparison fails
        // with a telling text instead of hanging.
        QString seen = "<no popup>";
        // Asked again and again through posted calls (timers may starve behind other posted
        // work of the process) until the popup, which opens once the query server has
        // answered, is there.
        QObject guard;
        QElapsedTimer waited;
        waited.start();
        std::function<void()> look = [&] {
            if (TFM_view_kinds* form = current_view_kinds_form()) {
                // Read before the pickers are closed, since the form may be gone afterwards. The
                // result is the kind's number, a colon and the list.
                seen = QString::number(form->FC_kind) + ":" + form->FC_value;
                close_view_kinds_pickers();
            } else if (waited.elapsed() < 5000) {
                QMetaObject::invokeMethod(&guard, look, Qt::QueuedConnection);
            }
        };
        // Posted before the click because OnLink returns only after the popup has closed; the call
        // then runs inside the popup's own loop. The guard is its receiver: a call still queued
        // when this function ends is dropped with it and does not touch the dead locals.
        QMetaObject::invokeMethod(&guard, look, Qt::QueuedConnection);
        // The link is a copy, so the caller's one keeps its own line number and can be used for
        // the next click.
        link.LineNo = L->LineNo;
        view->OnLink(view, L, L->DrawLineInfo, &link, {}, {});
        return seen;
    }
    // Declared before host, and therefore destroyed after it: the view is host's child and holds a
    // pointer to this style.
    TOnChatStyle style;
    TNY_form host;
    TOnChatView* view = nullptr;
    TNY_chat_room_item room{nullptr};
    TNY_line_handlers* handlers = nullptr;
};

TEST_F(LineClicks, TheReactionAndUnreadMarksListTheirPersons) {
    TFetchPeerOptions o;
    o.queries = {{"CHAT_LINE_LIKE",
                  "select 'lee' like_send_id, 'LIKE' like_type "
                  "where :LINE_KEY <> '' and :ROOM_KEY <> ''"}};
    TFetchPeer peer(o);
    point_fetch_at(peer.port());
    install_chat_history_requests();
    install_read_status_requests();
    TNYChatLineInfo* L = notice_card();
    TNYChatLinkInfo link;
    link.kind = rvlkReactionList;
    // The single row (lee, LIKE) arrives as the list "LIKE=lee,", trailing comma included.
    EXPECT_EQ(click_reading_popup(L, link), QString::number(utvk_reaction_list) + ":LIKE=lee,");

    TUnreadPeer unread("park|choi");
    // From here on the settings lead to the second peer, which speaks the unread-member records
    // and not the SQL queries.
    point_fetch_at(unread.port());
    // The count agrees with the two ids the peer sends.
    L->unread_count = 2;
    link.kind = rvlkUnreadCount;
    link.MouseX = 30;
    link.MouseY = 40;
    EXPECT_EQ(click_reading_popup(L, link), QString::number(utvk_person) + ":park|choi");
}

TEST_F(LineClicks, TheNoticeWindowShowsTheMentionsAsPlainMarks) {
    TNYChatLineInfo* L = notice_card();
    // Two spellings of a mention: "/@Lee/" with a slash on both sides, and "/ @park" with a slash
    // and a space before it. Only the slashes go, so the space after the second one stays and the
    // expected text has two spaces before @park.
    L->extra_w().html = "see /@Lee/ and / @park now";
    TNYChatLinkInfo link;
    link.kind = rvlkBtn1;
    link.LineNo = L->LineNo;
    view->OnLink(view, L, L->DrawLineInfo, &link, {}, {});
    // The window is looked up by its kind together with the room key, not by the line. It is left
    // open here; the base's TearDown deletes it.
    TFM_recv_msg* notice = find_recv_msg_form(recv_msg_window_key(umfk_chat_notice, "R_RX"));
    ASSERT_NE(notice, nullptr);
    ASSERT_NE(notice->msg_lineinfo(), nullptr);
    EXPECT_EQ(notice->msg_lineinfo()->extra().html, "see @Lee and  @park now");
    EXPECT_EQ(L->extra().html, "see /@Lee/ and / @park now");  // the transcript keeps its marks
}
