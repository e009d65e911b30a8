// Received memos and read confirmations: two users (lee sends, kim receives) log in at one NS
// peer in turn (one NS client runs per process), and the test hands each packet the peer got
// to the other side as the server does; kim's memo files and picture folder are real files in a
// temporary folder.
#include "messages/memo_in.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <memory>
#include <mutex>

#include "config/dadi_config.h"
#include "core/builtin_keys.h"
#include "core/common_helpers_image.h"
#include "core/folders.h"
#include "core/log_thread.h"
#include "core/process_state.h"
#include "core/shell_registry.h"
#include "core/text_lookup.h"
#include "core/work_queue.h"
#include "localdb/db_files.h"
#include "localdb/memo_store.h"
#include "localdb/sqlite_db.h"
#include "messages/window_calls.h"
#include "model/work_records.h"
#include "ns/memo_packet.h"
#include "ns/ns_client.h"
#include "ns/ns_test_client.h"
#include "peers/ns_peer.h"
#include "platform/event_wait.h"

namespace {

// The peer keeps a packet's command and body apart; this joins them again for record readers that
// expect the complete packet, header included.
QByteArray whole(const TPeerPacket& p) {
    return ns_peer_packet(p.command, p.body);
}

// Holds one user's client at a time against a local peer. Received packets wait in queue until a
// test pumps it, and the handlers then fill memos, confirms, alerts and marked. Log lines and
// collection jobs arrive from worker threads instead, so those lists are guarded by lock.
class MemoIn : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        root = dir.path() + "/prog/";
        // The configuration is process-wide: it is copied before being reset to defaults, so that
        // TearDown can put back what was there before.
        saved = *config();
        update_config([](TNY_dadi_config& c) { c = TNY_dadi_config(); });
        set_recv_dadi_queue(&queue);
        ASSERT_TRUE(QDir().mkpath(root));
        // The program path has to point into the temporary folder before make_folder_tree runs,
        // because the picture folder the tests inspect lies below it, at prog/image/msg.
        set_program_path_override(root + "Tandrel6");
        set_registry_file(TRegRoot::current_user, dir.path() + "/registry.ini");
        set_folder_options({});
        make_folder_tree();
        set_own_user_id("kim");
        set_own_user_name("Lee Sunsin");
        PL_create_log(dir.path() + "/log/", {}, [this](TNY_dadi_log_thread& log) {
            // The logger calls this while the test thread may be reading the lines, hence the
            // lock.
            log.Memo = [this](const QString& line) {
                std::lock_guard g(lock);
                log_lines << line;
            };
        });
        db_create_components();
        ASSERT_TRUE(db_create_all_tables());
        install_memo_read_recorder();
        set_lang_library_dir(NY_LANG_LIB_DIR);
        set_language_folder(NY_SKIN_LANGUAGE_DIR);
        QString language = "English";
        ASSERT_TRUE(load_language_dictionary(language));

        create_work_queue_workers();
        // Jobs are recorded rather than carried out, flattened to "cmd:key:content". A memo M100
        // with the file report.xlsx thus shows up as "2:M100:report.xlsx".
        collection_queue()->set_job_handler([this](TNY_thread*,
                                                   std::unique_ptr<TNY_collection_data> job) {
            std::lock_guard g(lock);
            collected << QStringLiteral("%1:%2:%3").arg(job->cmd).arg(job->msg_key, job->content);
        });

        TNY_chat_window_calls calls;
        calls.shell.display_hint = [this](TNY_form*, const QString& text, const QString& title,
                                          int ms) { hints << text + "|" + title; };
        set_chat_window_calls(calls);
        TNY_memo_view_calls mv;
        mv.alert_confirm = [this](const TNY_info_message_record& m, const QString& text) {
            alerts << m.msg_key + "|" + m.send_id + "|" + text;
        };
        mv.mark_received_read = [this](const QString& key) { marked << key; };
        set_memo_view_calls(mv);

        // The peer must be listening before become, since login takes the port from it.
        peer = std::make_unique<TNsPeer>();
        become("kim");
        // become returns nothing and leaves both clients null when a login fails, so success is
        // checked through the pointer.
        ASSERT_TRUE(kim);
    }
    void TearDown() override {
        // Clients go before the peer they are connected to, and the workers stop before the hooks
        // and the database they may use are taken away.
        kim.reset();
        lee.reset();
        peer.reset();
        free_work_queue_workers();
        set_memo_read_recorder({});
        set_memo_view_calls({});
        release_dictionary();
        set_language_folder({});
        set_lang_library_dir({});
        reset_chat_window_state();
        db_free_components();
        // The log callback captures this fixture, so logging has to end before its members are
        // destroyed.
        stop_log();
        set_own_user_id({});
        set_own_user_name({});
        set_program_path_override({});
        set_registry_file(TRegRoot::current_user, {});
        // queue is a member of the fixture, so the process-wide pointer to it is cleared before it
        // dies.
        set_recv_dadi_queue(nullptr);
        update_config([this](TNY_dadi_config& c) { c = saved; });
    }

    // One NS client runs per process: the current one logs out and the user id logs in at the
    // peer with the dispatcher of that side (kim reads memos, lee reads confirmations).
    void become(const QString& id) {
        // Both clients are closed before the next login, even when the same user returns. Anything
        // the old client sent must therefore have reached the peer beforehand, which is why tests
        // call wait_count first.
        kim.reset();
        lee.reset();
        auto ns = login(id);
        if (!ns) return;
        TNY_ns_packet_object* self = ns.get();
        if (id == "kim") {
            // Replaces the handler that login installed, which refers to a local of login. Nothing
            // may pump the queue between the return of login and this assignment.
            ns->FOnProcessRecieved = [this, self](TNY_ns_packet_object*,
                                                  TNY_message_recieved_data& r) {
                // Memos, retractions and refusals share one reader, and every result is kept,
                // failed ones too. That lets deliver wait for a new entry whatever the outcome.
                if (r.cmd == NS_SEND_MSG || r.cmd == NS_SEND_RETRIEVE ||
                    r.cmd == NS_RES_SEND_MSG_EXEED)
                    memos.push_back(recieved_ns_send_msg(*self, r.bytes(), false));
                if (r.cmd == NS_CONFIRM_MSG) {
                    // The lookup argument is empty on this side: kim's confirmations are judged
                    // without the test supplying a sent memo.
                    recieved_ns_confirm_msg(*self, r.bytes(), false, {}, true);
                    ++confirms;
                }
            };
            kim = std::move(ns);
            return;
        }
        ns->FOnProcessRecieved = [this, self](TNY_ns_packet_object*, TNY_message_recieved_data& r) {
            if (r.cmd != NS_CONFIRM_MSG) return;
            // Stands in for lee's store of sent memos. Only sent_key is known, so a confirmation
            // for another key finds no subject.
            recieved_ns_confirm_msg(
                *self, r.bytes(), false,
                [this](const QString& key, QString& subject, QString& second) {
                    if (key != sent_key) return false;
                    subject = "Plan";
                    second = "TRUE";
                    return true;
                },
                true);
            ++confirms;
        };
        lee = std::move(ns);
    }
    std::unique_ptr<TNY_ns_packet_object> login(const QString& id) {
        point_ns_settings_at(peer->port());
        auto ns = make_test_ns_client(id, 2000, 50);
        // Called on the client's receive thread: both clients may report at once.
        ns->FOnError = [this](TNY_ns_packet_object*, const QString& text, TNY_error_position) {
            std::lock_guard hold(errors_lock);
            errors << text;
        };
        bool answered = false;
        // This temporary handler only notes the 4006 answer. Execute succeeding is not enough; the
        // login counts once that answer has been pumped, within three seconds.
        ns->FOnProcessRecieved = [&](TNY_ns_packet_object*, TNY_message_recieved_data& r) {
            answered |= r.cmd == 4006;
        };
        if (!ns->Execute() || !pump_until(3000, [&] { return answered; })) return nullptr;
        return ns;
    }
    bool pump_until(int ms, const std::function<bool()>& done) {
        return pump_recv_queue_until(ms, done);
    }
    // Hands the n-th packet of command the peer got to the client now logged in, as the server
    // does.
    bool relay(int command, int n = 1) {
        // n counts from 1 and only among packets of the same command. With n = 2, the first match
        // raises k to 1 and is passed over, and the second is pushed with its body unchanged.
        if (!peer->wait_count(command, n, 3000)) return false;
        int k = 0;
        for (const auto& p : peer->received())
            if (p.command == command && ++k == n) return peer->push(p.command, p.body);
        return false;
    }
    // Pushes a memo packet to kim and waits until it was handled.
    TNY_info_message_record deliver(const TNY_memo_packet_fields& f) {
        // The count is taken before the push because memos keeps earlier results; waiting for it
        // to be merely non-empty would return at once from the second call on.
        const size_t before = memos.size();
        // push takes the command and the body separately, so the 8 bytes in front of the body are
        // cut off here.
        EXPECT_TRUE(peer->push(f.command, make_memo_packet(f).mid(8)));
        EXPECT_TRUE(pump_until(3000, [&] { return memos.size() > before; }));
        // After a timeout an empty record is returned, so the caller's comparisons run without
        // touching back() of an empty vector.
        return memos.size() > before ? memos.back() : TNY_info_message_record{};
    }
    // Builds a plain, unencrypted memo. The ids go into both recipient fields, while the name
    // stays "Kim" whatever the ids are, so recipient checks here rest on ids alone.
    static TNY_memo_packet_fields memo(const QString& key, const QString& ids, int reg = 1,
                                       const QString& gubun = "COMMON",
                                       const QString& sender = "lee") {
        TNY_memo_packet_fields f;
        f.msg_key = key;
        f.msg_gubun = gubun;
        f.subject = "Subject " + key;
        f.send_id = sender;
        f.send_name = "Lee";
        f.send_date = "20260303120000";
        f.msg_reg_gubun = reg;
        f.encrypt_key = "NO|";
        f.content = "<p>text</p>";
        f.all_recvids = ids;
        f.recvids = ids;
        f.recvnames = "Kim";
        return f;
    }
    // Reads through a connection of its own, so it sees what was really written to the file.
    // Failures come back as words, which neither a date check nor the zero prefix check accepts.
    QString read_date(const QString& key) {
        TNY_sqlite_db db;
        const QByteArray password = config()->Env_db_encrypt ? db_session_key() : QByteArray();
        if (!db.open(db_file_paths().msg, password, false)) return "open failed";
        TNY_sqlite_statement st =
            db.prepare("SELECT msg_read_date FROM tbl_message WHERE msg_key = :k");
        st.bind(":k", key);
        return st.next() ? st.text(0) : QString("no row");
    }
    // A read time "yyyymmddhhnnss" (an unread memo holds seventeen zeros).
    static bool is_read_stamp(const QString& date) {
        // "20260303120000" passes. Seventeen zeros fail on their length, and "open failed" or "no
        // row" fail as numbers.
        bool digits = false;
        date.toLongLong(&digits);
        return digits && date.size() == 14 && !date.startsWith("0000");
    }
    QStringList logged() {
        // Waits before taking the lock: the log callback needs the same lock to append, so holding
        // it here would stall the very lines being waited for.
        if (auto log = current_log()) log->wait_idle(2000);
        std::lock_guard g(lock);
        return log_lines;
    }
    QStringList files_under(const QString& path) {
        QStringList out;
        // Names are cut relative to path. Given a folder without a trailing slash they keep a
        // leading one, as in "/M100/a.png".
        QDirIterator it(path, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) out << it.next().mid(path.size());
        // Directory order is not fixed, so the list is sorted to make it comparable.
        out.sort();
        return out;
    }
    QString image_msg() { return folder_tree().image_msg_dir; }

    QTemporaryDir dir;
    QString root;
    TNY_dadi_config saved;
    TNY_recv_queue queue;
    std::unique_ptr<TNsPeer> peer;
    std::unique_ptr<TNY_ns_packet_object> lee, kim;
    // Grows in arrival order and is not cleared by become, so tests may index it by the order of
    // their deliveries.
    std::vector<TNY_info_message_record> memos;
    QStringList hints, alerts, marked, errors;
    std::mutex errors_lock;
    // Counts confirmations handled by either user over the whole test; a later wait has to expect
    // the running total.
    int confirms = 0;
    QString sent_key;
    // Guards log_lines and collected; errors has a lock of its own.
    std::mutex lock;
    QStringList log_lines, collected;
};

// Follows one memo the whole way: lee sends, kim stores and opens it, the confirmation returns to
// lee, and lee acknowledges it. Each change of user first waits until the peer holds the packet to
// be relayed.
TEST_F(MemoIn, MemoWithFilesAndPicturesRoundTripsWithReadReceiptBackToTheSender) {
    update_config([](TNY_dadi_config& c) {
        c.Env_encrypt_method = "OTS";
        c.Env_alert_confirm_msg = true;
    });
    // lee's compose window: two pictures in the package, kim in Bcc.
    const QString pics = dir.path() + "/pics/";
    ASSERT_TRUE(QDir().mkpath(pics));
    for (const char* n : {"a.png", "b.gif"}) {
        QFile f(pics + n);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray("picture ") + n);
    }
    ASSERT_GT(pack_images(dir.path() + "/pkg.dat", "M100", {pics + "a.png", pics + "b.gif"}), 0);
    QFile pkg(dir.path() + "/pkg.dat");
    ASSERT_TRUE(pkg.open(QIODevice::ReadOnly));
    const QByteArray package = pkg.readAll();

    // Set before lee receives anything, as the lookup in lee's handler compares against it.
    sent_key = "M100";
    TNY_info_message_record out;
    out.msg_gubun = "CONFIRM";
    const QString secret = "<p>quarterly secret 7731</p>";
    become("lee");
    ASSERT_TRUE(lee);
    // The recipient text is split by carriage returns: "park", an empty field, then "kim" in the
    // third, which is Bcc. The names follow the same layout, and the trailing comma after "Kim" is
    // expected to be gone on arrival. The JSON options come back as hot_message "1" and
    // send_device "P".
    ASSERT_TRUE(send_msg_data(*lee, "M100", true, false, false, "park\r\rkim", "Park\r\rKim,",
                              "Plan", secret, "report.xlsx", package, 0, false, out,
                              R"({"useUrgentOpt":"1","sendDevice":"P"})"))
        << [&] {
               std::lock_guard hold(errors_lock);
               return errors.join("\n").toStdString();
           }();
    ASSERT_TRUE(peer->wait_count(NS_SEND_MSG, 1, 3000));
    become("kim");
    ASSERT_TRUE(kim);
    ASSERT_TRUE(relay(NS_SEND_MSG));
    ASSERT_TRUE(pump_until(3000, [&] { return !memos.empty(); }));

    // A reference into the vector, still used after lee's login; it holds because no further memo
    // is delivered in this test.
    const TNY_info_message_record& m = memos.front();
    EXPECT_EQ(m.msg_result, "");
    EXPECT_EQ(m.msg_kind, "recv");
    EXPECT_EQ(m.decypt_content, secret);
    EXPECT_NE(m.contents, secret) << "travels enciphered";
    // The search text is the deciphered content with its markup removed.
    EXPECT_EQ(m.srh_contents, "quarterly secret 7731");
    EXPECT_EQ(m.hot_message, "1");
    EXPECT_EQ(m.send_device, "P");
    EXPECT_EQ(m.dest_hidden_recvnames, "Kim");
    EXPECT_TRUE(db_exists_message("M100", "recv"));
    // The list must match exactly, so a package file left in the folder would fail it too.
    EXPECT_EQ(files_under(image_msg()), (QStringList{"/M100/a.png", "/M100/b.gif"}))
        << "unpacked beside the package, which is gone";
    QFile a(image_msg() + "/M100/a.png");
    ASSERT_TRUE(a.open(QIODevice::ReadOnly));
    EXPECT_EQ(a.readAll(), "picture a.png");
    // The job reaches the handler on a worker, so the list is polled, taking the lock each time.
    EXPECT_TRUE(pump_until(2000, [&] {
        std::lock_guard g(lock);
        return collected == QStringList{"2:M100:report.xlsx"};
    })) << collected.join(",").toStdString();

    // kim opens it: 4018 to lee, the read date in kim's store.
    EXPECT_TRUE(read_date("M100").startsWith("00000000")) << read_date("M100").toStdString();
    // One call does both halves: it writes the read date to kim's store and sends the confirmation
    // to the memo's sender.
    ASSERT_TRUE(send_confirm_msg(*kim, "M100", m.send_id));
    EXPECT_TRUE(is_read_stamp(read_date("M100"))) << read_date("M100").toStdString();
    ASSERT_TRUE(peer->wait_count(NS_CONFIRM_MSG, 1, 3000));
    become("lee");
    ASSERT_TRUE(lee);
    ASSERT_TRUE(relay(NS_CONFIRM_MSG));
    ASSERT_TRUE(pump_until(3000, [&] { return confirms == 1; }));
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_TRUE(alerts[0].startsWith("M100|kim|")) << alerts[0].toStdString();
    EXPECT_TRUE(alerts[0].contains("Plan"));
    ASSERT_TRUE(peer->wait_count(NS_SEND_CONFIRM_OK, 1, 3000));
    for (const auto& p : peer->received())
        if (p.command == NS_SEND_CONFIRM_OK) {
            TNY_memo_confirm_fields c;
            ASSERT_TRUE(read_memo_confirm_record(whole(p), c));
            // The acknowledgement names lee, the user who received the confirmation, not kim who
            // read the memo.
            EXPECT_EQ(c.msg_key + "|" + c.reader_id, "M100|lee");
        }

    for (const QString& line : logged()) {
        EXPECT_FALSE(line.contains("7731")) << line.toStdString();
        // mid(4) drops the "OTS|" prefix and leaves the key itself. An empty remainder would be
        // contained in every line, so this also fails if sending filled in no key.
        EXPECT_FALSE(line.contains(out.encrypt_key.mid(4))) << "no cipher key in the log";
    }
    // Shows that the memo was logged at all; otherwise the two checks above would pass on an empty
    // log.
    EXPECT_TRUE(logged().join("\n").contains("key[M100] gubun[CONFIRM]"));
}

// Each row sends one memo to kim and states the result, the kind it was filed under and whether it
// landed among received memos. T4 shows that ids are compared whole: "kim01" does not count as
// "kim".
TEST_F(MemoIn, WhoTheMemoIsForDecidesStoringRefusingOrFilingAsSent) {
    const struct {
        const char* key;
        const char* ids;
        int reg;
        const char* gubun;
        const char* sender;
        const char* result;
        const char* kind;  // msg_kind after reading
        // Asks about the "recv" kind only, so T7, filed as a sent copy, is false here.
        bool stored_recv;
    } cases[] = {
        {"T1", "kim|park", 1, "COMMON", "lee", "", "recv", true},
        {"T2", "park\r\rkim", 1, "CONFIRM_IN", "lee", "", "recv", true},  // Bcc
        {"T3", "park\r\r\rkim", 1, "COMMON", "lee", "", "recv", true},    // field 4
        {"T4", "kim01|park", 1, "COMMON", "lee", "", "", false},          // not me, kept as handled
        {"T5", "park", 0, "COMMON", "lee", "ERROR", "", false},           // unknown recipient kind
        {"T6", "park", 0, "ADMIN", "lee", "", "", false},                 // ADMIN passes the check
        {"T7", "park", 1, "COMMON", "kim", "", "send", false},            // own memo: a sent copy
        {"T8", "park", 2, "COMMON", "kim", "ERROR", "", false},           // own, no copy kept
        {"T9", "kim", 1, "SURVEY_X", "lee", "", "", false},               // not a received kind
    };
    for (const auto& c : cases) {
        const TNY_info_message_record r = deliver(memo(c.key, c.ids, c.reg, c.gubun, c.sender));
        EXPECT_EQ(r.msg_result, c.result) << c.key;
        EXPECT_EQ(r.msg_kind, c.kind) << c.key;
        EXPECT_EQ(db_exists_message(c.key, "recv"), c.stored_recv) << c.key;
    }
    // Index 6 is T7, since each row adds exactly one entry; a row inserted above it shifts this
    // index.
    EXPECT_TRUE(memos[6].send_save && memos[6].send_kind_msg);
    // A duplicate is not stored twice nor reported.
    deliver(memo("T1", "kim"));
    // Covers the rows as well: T5 and T8 end in "ERROR" without a hint being shown.
    EXPECT_TRUE(hints.isEmpty());
}

TEST_F(MemoIn, ReservationRefusalAndRetraction) {
    // With a fixed clock the date of receipt can be compared exactly. The memo itself carries
    // 20260303120000, so 20260501081530 can only come from this clock.
    set_clock([] { return QDateTime({2026, 5, 1}, {8, 15, 30}, Qt::UTC); });
    TNY_memo_packet_fields r = memo("R1", "kim");
    r.res_date = "20260501090000";
    const TNY_info_message_record reserved = deliver(r);
    EXPECT_EQ(reserved.send_date, "20260501081530") << "dated when received";
    EXPECT_EQ(reserved.recv_real_date, "20260501081530");
    EXPECT_EQ(reserved.res_date, "20260501090000");

    TNY_memo_packet_fields refused = memo("R2", "kim");
    // Same record, different command: the command alone turns it into a refusal, which shows a
    // hint with the subject and stores nothing.
    refused.command = NS_RES_SEND_MSG_EXEED;
    EXPECT_EQ(deliver(refused).msg_result, "ERROR");
    ASSERT_EQ(hints.size(), 1);
    EXPECT_EQ(hints[0],
              "The memo \"Subject R2\" could not be sent: the limit was exceeded.|Notice");
    EXPECT_FALSE(db_exists_message("R2", "recv"));

    TNY_memo_packet_fields retract;
    // The finished packet is split back into fields because deliver takes fields and builds the
    // packet itself.
    ASSERT_TRUE(split_memo_packet(make_retrieve_packet("lee", "R1", "20260501", "kim||"), retract));
    EXPECT_EQ(deliver(retract).msg_result, "NS_SEND_RETRIEVE");
    EXPECT_TRUE(pump_until(2000, [&] {
        std::lock_guard g(lock);
        return collected.contains("3:R1:");
    })) << "a retraction is collected even without files";
    // The clock is process-wide and TearDown does not reset it, so it is put back here.
    set_clock({});
}

TEST_F(MemoIn, PicturePackagesNeverWriteOutsideTheMemoFolder) {
    const QString pics = dir.path() + "/pics/";
    ASSERT_TRUE(QDir().mkpath(pics));
    // The second name is a placeholder whose first three letters are overwritten in the finished
    // package. "wxy" and "../" are equally long, so the name's length and all later offsets stay
    // as they were.
    for (const char* n : {"ok.png", "wxyzevil.png"}) {
        QFile f(pics + n);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
    }
    ASSERT_GT(pack_images(dir.path() + "/p.dat", "K", {pics + "ok.png", pics + "wxyzevil.png"}), 0);
    QFile pf(dir.path() + "/p.dat");
    ASSERT_TRUE(pf.open(QIODevice::ReadOnly));
    QByteArray package = pf.readAll();
    const qsizetype at = package.lastIndexOf("wxyzevil.png");
    ASSERT_GT(at, 0);
    package.replace(at, 3, "../");  // the entry now reads "../zevil.png"

    TNY_memo_packet_fields f = memo("P1", "kim");
    f.pictures = package;
    EXPECT_EQ(deliver(f).msg_result, "");
    // Only the entry that climbs out is dropped; ok.png from the same package is still unpacked.
    // Had the other been followed, "P1/../zevil.png" would appear in this list as "/zevil.png".
    EXPECT_EQ(files_under(image_msg()), QStringList{"/P1/ok.png"});

    // Here the memo key is the odd part, since it names the folder. From prog/image/msg,
    // "../../escape" would lead to prog/escape and ".." to prog/image, while "a/b" would nest a
    // folder.
    for (const char* hostile : {"../../escape", "a/b", ".."}) {
        f = memo(hostile, "kim");
        f.pictures = package;
        EXPECT_EQ(deliver(f).msg_result, "") << hostile << ": the memo itself is still handled";
    }
    f = memo("P2", "kim", 1, "POLL_RST");
    f.pictures = package;
    deliver(f);
    // The unchanged list also covers the three keys above, which left no file in the picture
    // folder.
    EXPECT_EQ(files_under(image_msg()), QStringList{"/P1/ok.png"}) << "POLL_RST writes nothing";
    // Looks one level higher, where pictures of a memo keyed ".." would have landed.
    EXPECT_EQ(files_under(dir.path() + "/prog/image"), QStringList{"/msg/P1/ok.png"});
    EXPECT_TRUE(files_under(dir.path() + "/prog").filter("evil").isEmpty());
    EXPECT_TRUE(files_under(dir.path() + "/prog").filter("escape").isEmpty());
    EXPECT_FALSE(QFile::exists(dir.path() + "/zevil.png"));
    EXPECT_TRUE(logged().join("\n").contains("ERROR [recieved_ns_send_msg] extact image file."));
}

// kim is both the reader named in the record and the user logged in, so the confirmation updates
// kim's own copy instead of being reported as someone else's reading.
TEST_F(MemoIn, ConfirmationByTheOwnUserMarksTheMemoReadWithoutAnAlert) {
    deliver(memo("C1", "kim"));
    ASSERT_TRUE(db_exists_message("C1", "recv"));
    ASSERT_TRUE(peer->push(
        NS_CONFIRM_MSG, make_memo_confirm_record(NS_CONFIRM_MSG, "C1", "kim", "lee", "x").mid(8)));
    ASSERT_TRUE(pump_until(3000, [&] { return confirms == 1; }));
    EXPECT_EQ(marked, QStringList{"C1"});
    EXPECT_TRUE(is_read_stamp(read_date("C1")));
    EXPECT_TRUE(alerts.isEmpty());
    // No acknowledgement goes back for one's own reading, unlike for lee in the round trip test.
    EXPECT_EQ(peer->count(NS_SEND_CONFIRM_OK), 0);

    // With receipts tied to the stored sent memo, a memo that did not ask gets no alert.
    update_config([](TNY_dadi_config& c) { c.Env_send_use_confirm_msg = true; });
    // Now park is the reader and kim the sender, but no memo C9 was ever stored here, so there is
    // none that asked for a receipt.
    ASSERT_TRUE(peer->push(
        NS_CONFIRM_MSG, make_memo_confirm_record(NS_CONFIRM_MSG, "C9", "park", "kim", "x").mid(8)));
    // The total is 2 because the confirmation for C1 was counted before.
    ASSERT_TRUE(pump_until(3000, [&] { return confirms == 2; }));
    EXPECT_TRUE(alerts.isEmpty());
}

}  // namespace
