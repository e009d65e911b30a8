// The waiting requests against the NS peer (answers late, early, never, pushed), the layouts of
// the small command records as the peer receives them, and the "not connected" reports.
#include "ns/ns_requests.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QObject>
#include <QTemporaryDir>
#include <QtEndian>

#include "config/dadi_buttons.h"
#include "core/date_time.h"
#include "core/folders.h"
#include "ns/ns_commands.h"
#include "ns_fixture.h"

namespace {

QByteArray zeros(int n) {
    return QByteArray(n, '\0');
}

void put_text(QByteArray& body, int packet_offset, const QByteArray& text) {
    body.replace(packet_offset - 8, text.size(), text);
}

void put_int(QByteArray& body, int packet_offset, qint32 value) {
    qToLittleEndian<qint32>(value, body.data() + packet_offset - 8);
}

// A field of a received packet (offset into the whole packet) up to its NUL.
QByteArray field(const TPeerPacket& p, int packet_offset, int count) {
    QByteArray f = p.body.mid(packet_offset - 8, count);
    const qsizetype nul = f.indexOf('\0');
    return nul >= 0 ? f.left(nul) : f;
}

qint32 int_at(const TPeerPacket& p, int packet_offset) {
    return qFromLittleEndian<qint32>(p.body.constData() + packet_offset - 8);
}

class NsRequests : public NsFixture {
protected:
    // The main window's 1 ms pump: pushed answers are handled inside the waits.
    void SetUp() override {
        NsFixture::SetUp();
        pump = std::make_unique<TTestQueuePump>();
        login();
    }
    void TearDown() override {
        ns.reset();
        pump.reset();
        NsFixture::TearDown();
    }
    std::unique_ptr<TTestQueuePump> pump;
    // The last packet of command the peer received, after waiting for the n-th.
    TPeerPacket last(std::int32_t command, int n = 1) {
        EXPECT_TRUE(peer->wait_count(command, n, 3000)) << command;
        TPeerPacket found;
        for (const auto& p : peer->received())
            if (p.command == command) found = p;
        return found;
    }
};

TEST_F(NsRequests, LineKeyAnsweredLateOrNeverAndRefusedWithoutRoomKey) {
    peer->set_reply(NS_CHAT_LINEKEY, NS_CHAT_LINEKEY, 300, [](const TPeerPacket& p) {
        QByteArray body = zeros(260);
        body.replace(0, 128, p.body.left(128));  // the room key as asked
        put_text(body, 137, "L-0001");
        return body;
    });
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(get_recv_line_key(*ns, QStringLiteral("room-1")), QStringLiteral("L-0001"));
    EXPECT_GE(clock.elapsed(), 250);
    EXPECT_LT(clock.elapsed(), 900);
    const TPeerPacket asked = last(NS_CHAT_LINEKEY);
    EXPECT_EQ(asked.size, 268);
    EXPECT_EQ(field(asked, 8, 129), "room-1");

    // No answer: empty after the full second, and no report.
    peer->set_reply(NS_CHAT_LINEKEY, 0, 0, nullptr);
    const size_t reports = errors.size();
    clock.restart();
    EXPECT_TRUE(get_recv_line_key(*ns, QStringLiteral("room-1")).isEmpty());
    EXPECT_GE(clock.elapsed(), 950);
    EXPECT_LT(clock.elapsed(), 1800);
    EXPECT_EQ(errors.size(), reports);

    // A late answer stays in the slot until the next request of its kind clears it.
    peer->push(NS_CHAT_LINEKEY, [] {
        QByteArray body = zeros(260);
        put_text(body, 137, "L-late");
        return body;
    }());
    ASSERT_TRUE(pump_until(2000, [&] { return !ns->Replies.Frecv_line_key.get().isEmpty(); }));
    EXPECT_EQ(ns->Replies.Frecv_line_key.get(), QStringLiteral("L-late"));

    clock.restart();
    const int sent = peer->count(NS_CHAT_LINEKEY);
    EXPECT_TRUE(get_recv_line_key(*ns, QString()).isEmpty());
    EXPECT_LT(clock.elapsed(), 200);
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ(errors.back(),
              QStringLiteral("[send_get_line_key] [Did not exists the room key]..."));
    EXPECT_TRUE(ns->Replies.Frecv_line_key.get().isEmpty());
    pump_until(100, [] { return false; });
    EXPECT_EQ(peer->count(NS_CHAT_LINEKEY), sent);
}

// A room without a vacation line is answered with an empty date: that answer ends the wait as
// a date does; only no answer costs the full second.
TEST_F(NsRequests, TheVacationKeyWaitEndsAtTheAnswerEvenWhenItIsEmpty) {
    struct Case {
        QByteArray answer;  // empty: none
        QString key;
        int at_least, below;
    };
    for (const Case& c : {Case{R"({"line_date":"2026123009"})", "2026123009", 0, 600},
                          Case{R"({"line_date":""})", "", 0, 600},
                          Case{R"({"result":"100"})", "", 0, 600}, Case{{}, "", 950, 1800}}) {
        SCOPED_TRACE(c.answer.constData());
        if (c.answer.isEmpty())
            peer->set_reply(NS_VACATION_LINE_KEY, 0, 0, nullptr);
        else
            peer->set_reply(NS_VACATION_LINE_KEY, NS_VACATION_LINE_KEY, 0,
                            [a = c.answer](const TPeerPacket&) { return a; });
        const int asked = peer->count(NS_VACATION_LINE_KEY);
        QElapsedTimer clock;
        clock.start();
        EXPECT_EQ(get_vacation_line_key(*ns, R"({"user_id":"kim","room_key":"room-1"})"), c.key);
        EXPECT_GE(clock.elapsed(), c.at_least);
        EXPECT_LT(clock.elapsed(), c.below);
        EXPECT_EQ(last(NS_VACATION_LINE_KEY, asked + 1).body,
                  R"({"user_id":"kim","room_key":"room-1"})");
    }
}

TEST_F(NsRequests, OpenChatJoinEndsOnThePushedAnswerAndRefusesASecondWait) {
    // The server answers the join with a pushed 4670; the main thread's common-JSON handler
    // fills the slot while the wait runs.
    peer->set_reply(NS_JOIN_OPEN_CHAT, NS_JOIN_OPEN_CHAT, 200, [](const TPeerPacket&) {
        return QByteArray(R"({"result":"100","room_key":"OPEN-7"})");
    });
    QString inner = QStringLiteral("unset");
    on_record = [&](TNY_message_recieved_data& r) {
        if (r.cmd != NS_JOIN_OPEN_CHAT) return;
        inner = get_open_chat_join(*ns, NS_JOIN_OPEN_CHAT, QStringLiteral(R"({"x":1})"));
        apply_common_json_result(*ns, QString::fromUtf8(r.bytes().mid(8)),
                                 QStringLiteral("JOIN_OPEN_CHAT"));
    };
    QElapsedTimer clock;
    clock.start();
    QString room;
    EXPECT_EQ(
        get_open_chat_join(*ns, NS_JOIN_OPEN_CHAT, QStringLiteral(R"({"room":"OPEN-7"})"), &room),
        QStringLiteral("100"));
    EXPECT_LT(clock.elapsed(), 2000);
    EXPECT_EQ(room, QStringLiteral("OPEN-7"));
    EXPECT_TRUE(inner.isEmpty());  // refused at once: the slot belongs to the first wait
    EXPECT_EQ(peer->count(NS_JOIN_OPEN_CHAT), 1);
    // An empty JSON text sends nothing and waits for nothing.
    clock.restart();
    EXPECT_TRUE(get_open_chat_join(*ns, NS_JOIN_OPEN_CHAT, QString()).isEmpty());
    EXPECT_LT(clock.elapsed(), 200);
}

TEST_F(NsRequests, AnswersDecideTheResults) {
    peer->set_reply(NS_HOT_MESSAGE, NS_HOT_MESSAGE, 0, [](const TPeerPacket&) {
        QByteArray body = zeros(80);
        put_int(body, 8, 3);
        put_int(body, 12, 5);
        put_text(body, 16, "kim");
        return body;
    });
    EXPECT_TRUE(check_hot_message(*ns));
    const TNY_hot_check_reply hot = ns->Replies.Fhot.get();
    EXPECT_EQ(hot.current, 3);
    EXPECT_EQ(hot.avail, 5);
    const TPeerPacket h = last(NS_HOT_MESSAGE);
    EXPECT_EQ(h.size, 88);
    EXPECT_EQ(int_at(h, 8), -1);
    EXPECT_EQ(int_at(h, 12), -1);
    EXPECT_EQ(field(h, 16, 60), "kim");
    EXPECT_EQ(QString::fromUtf8(field(h, 76, 12)), get_today_stamp(true));

    struct Case {
        QByteArray answer;
        bool result;
        QString memo;
    };
    const Case memos[] = {{R"({"result":"100","memo":"lunch"})", true, "lunch"},
                          {R"({"result":"100"})", false, "NO_RESULT"},
                          {R"({"result":"200"})", true, "200"}};
    for (const Case& c : memos) {
        peer->set_reply(NS_USER_MEMO, NS_USER_MEMO, 0,
                        [&](const TPeerPacket&) { return c.answer; });
        QString memo;
        EXPECT_EQ(get_usermemo(*ns, NS_USER_MEMO, QStringLiteral(R"({"id":"lee"})"), &memo),
                  c.result)
            << c.answer.constData();
        EXPECT_EQ(memo, c.memo);
    }

    peer->set_reply(NS_READ_DELETE_ALL, NS_READ_DELETE_ALL, 100,
                    [](const TPeerPacket&) { return QByteArray("x"); });
    EXPECT_TRUE(send_msg_read_or_delete_all(*ns, QStringLiteral("MSG"), QStringLiteral("RECV"),
                                            QStringLiteral("READ")));
    const TPeerPacket rd = last(NS_READ_DELETE_ALL);
    EXPECT_EQ(rd.size, 92);
    EXPECT_EQ(field(rd, 8, 60), "kim");
    EXPECT_EQ(field(rd, 68, 8), "MSG");
    EXPECT_EQ(field(rd, 76, 8), "RECV");
    EXPECT_EQ(field(rd, 84, 8), "READ");

    peer->set_reply(4655, 4655, 0, [](const TPeerPacket&) {
        return QByteArray(R"({"result":"100","answer_id":"A1"})");
    });
    EXPECT_TRUE(send_recommend(*ns, 4655, QStringLiteral(R"({"answer_id":"A1"})")));
    EXPECT_EQ(ns->Replies.Frec.get().key, QStringLiteral("A1"));
    // The list change waits on the queue for the main thread.
    EXPECT_TRUE(pump_until(2000, [&] { return drained_count(4655) == 1; }));
}

TEST_F(NsRequests, CommandRecordsReachThePeerInTheirLayout) {
    QTemporaryDir dir;
    set_program_path_override(dir.path() + "/prog/Tandrel6");
    QDir().mkpath(dir.path() + "/prog");
    set_folder_options({});
    make_folder_tree();
    const QString buttons = folder_tree().buttons_dir;
    ASSERT_FALSE(buttons.isEmpty());
    QFile dat(QDir(buttons).filePath("grpA_ver_3.dat"));
    ASSERT_TRUE(dat.open(QIODevice::WriteOnly));
    dat.close();

    EXPECT_TRUE(send_set_trans_lang(*ns, false, QStringLiteral("R1"), QStringLiteral("en")));
    TPeerPacket p = last(NS_SET_TRANS_LANG);
    EXPECT_EQ(p.size, 208);
    EXPECT_EQ(field(p, 68, 128), "R1");
    EXPECT_EQ(field(p, 196, 8), "");
    EXPECT_EQ(int_at(p, 204), 0);
    EXPECT_TRUE(send_set_trans_lang(*ns, true, QStringLiteral("R1"), QStringLiteral("en")));
    p = last(NS_SET_TRANS_LANG, 2);
    EXPECT_EQ(field(p, 196, 8), "en");
    EXPECT_EQ(int_at(p, 204), 1);

    const std::pair<const char*, int> kinds[] = {{"open", 4775}, {"agile", 4774}, {"chat", 4770}};
    for (const auto& [kind, command] : kinds) {
        EXPECT_TRUE(send_reaction(*ns, "R1", "L1", "LIKE", "20260303120000", "ADD", "lee|park",
                                  QLatin1String(kind)));
        p = last(command);
        EXPECT_EQ(p.size, 368 + 8) << kind;
        EXPECT_EQ(int_at(p, 360), 8);
        EXPECT_EQ(p.body.mid(360), "lee|park");
        EXPECT_EQ(field(p, 264, 60), "kim");
        EXPECT_EQ(field(p, 324, 8), "LIKE");
    }

    EXPECT_TRUE(send_custom_json_data(*ns, QStringLiteral("lee"), QStringLiteral("{}")));
    p = last(NS_CUSTOM_JSON_DATA);
    EXPECT_EQ(p.size, 76 + 3 + 2);
    EXPECT_EQ(p.body.mid(68), "lee{}");

    EXPECT_TRUE(send_favor_message(*ns, QStringLiteral("LK9"), "MSG", "ADD"));
    p = last(NS_FAVOR_MESSAGE);
    EXPECT_EQ(p.size, 88 + 3);
    EXPECT_EQ(int_at(p, 84), 3);
    EXPECT_EQ(p.body.mid(80), "LK9");

    EXPECT_TRUE(send_change_buddy(*ns, QStringLiteral("  <buddy/>  ")));
    p = last(NS_CHANGE_BUDDY);
    EXPECT_EQ(p.size, 60 + 8);
    EXPECT_EQ(p.body.mid(52), "<buddy/>");

    // Written at once, not through the queue: the peer has it when the call returns.
    EXPECT_TRUE(save_buddy_data(*ns, QStringLiteral("<all/>"), true));
    EXPECT_EQ(last(NS_SAVE_BUDDY_DATA).body.mid(52), "<all/>");

    EXPECT_TRUE(send_custom_link(*ns, QStringLiteral("30"), QStringLiteral("SYS"), "G"));
    p = last(NS_CUSTOM_LINK);
    EXPECT_EQ(p.size, 120);
    EXPECT_EQ(int_at(p, 8), 30);
    EXPECT_EQ(field(p, 72, 40), "SYS");

    EXPECT_TRUE(send_delete_link(*ns, QStringLiteral("K1")));
    EXPECT_EQ(last(NS_DELETE_LINK).body.mid(64), "K1");
    EXPECT_TRUE(req_deputy_user_list(*ns));
    EXPECT_EQ(last(4254).size, 64);
    EXPECT_TRUE(send_count_info(*ns));
    EXPECT_EQ(last(NS_USER_COUNT_INFO).size, 60);
    EXPECT_FALSE(send_json_cmd_packet(*ns, 4661, QString()));

    // Function groups: the version only where its unpacked file exists, then the end marker.
    update_config([](TNY_dadi_config& c) {
        c.Env_buttons_grp_caption.Clear();
        for (const auto& [code, ver] : {std::pair{"grpA", "3"}, std::pair{"grpB", "2"}}) {
            auto g = std::make_unique<TNY_dadi_button_group_info>();
            g->Fbtn_code = code;
            g->Fbtn_ver = ver;
            g->Fbtn_kind = utfk_func;
            g->Fbtn_new = true;
            c.Env_buttons_grp_caption.Add_button(code, g);
        }
    });
    EXPECT_TRUE(send_group_buttons(*ns, utfk_func, false));
    ASSERT_TRUE(peer->wait_count(NS_GET_BTN_END, 1, 3000));
    std::vector<QByteArray> asked;
    for (const auto& r : peer->received())
        if (r.command == NS_GET_BTN_FUNC) asked.push_back(field(r, 8, 33) + "/" + field(r, 41, 6));
    EXPECT_EQ(asked, (std::vector<QByteArray>{"grpA/3", "grpB/"}));
    EXPECT_FALSE(config()->Env_buttons_grp_caption.Find_button("grpA")->Fbtn_new);
    update_config([](TNY_dadi_config& c) { c.Env_buttons_grp_caption.Clear(); });
    set_program_path_override({});
}

TEST(NsRequestsOffline, WritersReportTheLinkDown) {
    auto ns = make_test_ns_client(QStringLiteral("kim"), 300, 10);
    std::vector<QString> errors;
    ns->FOnError = [&](TNY_ns_packet_object*, const QString& text, TNY_error_position) {
        errors.push_back(text);
    };
    const std::pair<std::function<bool()>, const char*> cases[] = {
        {[&] { return send_get_line_key(*ns, "R1"); }, "send_get_line_key"},
        {[&] { return send_status_trans_lang(*ns, "R1"); }, "send_status_trans_lang"},
        {[&] { return send_hot_message(*ns); }, "send_hot_message"},
        {[&] { return save_buddy_data(*ns, "<x/>", false); }, "save_buddy_data"},
        {[&] { return send_user_data(*ns, 4052, "t"); }, "send_user_data"},
        {[&] { return req_deputy_user_list(*ns); }, "req_deputy_user_list"},
        {[&] { return send_delete_link(*ns, "K"); }, "send_delete_msg"},
        {[&] { return send_custom_link(*ns, "1", "S", "G"); }, "send_delete_msg"},
    };
    for (const auto& [send, name] : cases) {
        errors.clear();
        EXPECT_FALSE(send()) << name;
        ASSERT_EQ(errors.size(), 1u) << name;
        EXPECT_EQ(errors[0], QStringLiteral("[%1] [Did not NS_client.Connected]...").arg(name));
    }
    errors.clear();
    EXPECT_FALSE(send_count_info(*ns));
    EXPECT_TRUE(errors.empty());
    ns->set_user_id({});
    EXPECT_FALSE(send_change_buddy(*ns, "<x/>"));
    EXPECT_EQ(errors.back(), QStringLiteral("send_change_buddy : The user id field is empty."));
}

}  // namespace
