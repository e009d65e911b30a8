// Phone events walked from their XML (which events fire, where the walk stops, the call rule)
// and the SMS request on the etc connection against a loopback etc peer.
#include "ns/ns_phone.h"

#include <QtEndian>
#include <atomic>
#include <mutex>

#include "ns_fixture.h"
#include "peers/peer_server.h"

namespace {

struct Fired {
    QStringList names;
    TNY_ns_phone_event_object events() {
        TNY_ns_phone_event_object e;
        auto rec = [this](const char* name) {
            return [this, name](TNY_ns_packet_object*, const TNY_info_ipphone_record&) {
                names << QLatin1String(name);
            };
        };
        e.FOnCause = rec("cause");
        e.FOnCatchCall = rec("catch");
        e.FOnMonitorError = rec("monitor_error");
        e.FOnResult = rec("result");
        e.FOnError = rec("error");
        e.FOnForward = rec("forward");
        e.FOnDND = rec("dnd");
        e.FOnRec = rec("rec");
        e.FOnCall = rec("call");
        return e;
    }
};

TEST(NsPhone, EventWalk) {
    auto ns = make_test_ns_client(QStringLiteral("kim"), 300, 10);
    const TNY_dadi_config saved = *config();
    update_config([](TNY_dadi_config& c) {
        c.Env_user_no_format_tel.clear();
        c.FC_did_include_blocks.clear();
    });
    struct Case {
        const char* xml;
        QStringList fired;
        std::function<void(const TNY_info_ipphone_record&)> check;
    };
    const Case cases[] = {
        {"<E><RECORDMONITOR/><DEVICE kind='rec'/></E>",
         {},
         [](const auto& r) {
             EXPECT_TRUE(r.voc_use);
             EXPECT_EQ(r.voc_kind, "REC");
         }},
        {"<E><DEVICE kind='rec'/></E>",
         {},
         [](const auto& r) { EXPECT_TRUE(r.voc_kind.isEmpty()); }},
        {"<E><CAUSE>E42</CAUSE><DND/><CALL num='1'/></E>",
         {"monitor_error"},
         [](const auto& r) {
             EXPECT_EQ(r.error_code, "E42");
             EXPECT_TRUE(r.num.isEmpty());
         }},
        {"<E><CALL num='2001' callid='c1'/></E>",
         {"call"},
         [](const auto& r) {
             EXPECT_EQ(r.call_party, "IDLE");
             EXPECT_TRUE(r.join_num.isEmpty());
             EXPECT_EQ(r.call_id, "c1");
         }},
        {"<E><CALL num='WAKE-UP' callparty='called'/></E>",
         {"call"},
         [](const auto& r) {
             EXPECT_EQ(r.num, "WAKE-UP");
             EXPECT_EQ(r.call_party, "CALLED");
         }},
        {"<E><CALL num='01012345678' callparty='calling' call_count='x'/></E>",
         {"call"},
         [](const auto& r) {
             EXPECT_EQ(r.join_num, "01012345678");
             EXPECT_EQ(r.phone, "01012345678");
             EXPECT_EQ(r.num, "010-1234-5678");
             EXPECT_EQ(r.call_count, 0);
         }},
        {"<E><FWD type='On' fwdnum='3001'/><FWD type='busy'/></E>",
         {"forward", "forward"},
         [](const auto& r) {
             EXPECT_TRUE(r.fwd_use);
             EXPECT_EQ(r.fwd_type, "BUSY");
         }},
        {"<E><FWD type='ON'/><FWD type='off'/></E>",
         {"forward", "forward"},
         [](const auto& r) { EXPECT_FALSE(r.fwd_use); }},
        {"<E><RESULT code='ok' make_gubun='m'/><ERROR/><REC type='a'/></E>",
         {"result", "error"},
         [](const auto& r) {
             EXPECT_EQ(r.succ_code, "OK");
             EXPECT_EQ(r.call_make_gubun, "M");
             EXPECT_TRUE(r.rec_type.isEmpty());
         }},
    };
    for (const Case& c : cases) {
        Fired fired;
        const TNY_info_ipphone_record r = recieved_ns_phone_recv_data(
            *ns, make_ipphone_packet(IPPHONE_RECV_DATA, "kim", QString::fromUtf8(c.xml)),
            fired.events());
        EXPECT_EQ(fired.names, c.fired) << c.xml;
        c.check(r);
    }
    // A length beyond the packet reads nothing.
    QByteArray bad = make_ipphone_packet(IPPHONE_RECV_DATA, "kim", "<E><DND/></E>");
    qToLittleEndian<qint32>(4000, bad.data() + 60);
    Fired fired;
    recieved_ns_phone_recv_data(*ns, bad, fired.events());
    EXPECT_TRUE(fired.names.isEmpty());
    update_config([&](TNY_dadi_config& c) { c = saved; });
}

TEST(NsPhone, IpphoneHead) {
    const QByteArray p = make_ipphone_packet(IPPHONE_DATA, "kim", "<X/>");
    ASSERT_EQ(p.size(), 64 + 4);
    EXPECT_EQ(qFromLittleEndian<qint32>(p.constData() + 4), 68);
    EXPECT_EQ(qFromLittleEndian<qint32>(p.constData() + 60), 4);
    EXPECT_EQ(p.mid(8, 4), QByteArray("kim\0", 4));
    EXPECT_EQ(p.mid(64), "<X/>");
}

// An etc server: reads one packet per connection, then notes whether the client closed.
class EtcPeer {
public:
    EtcPeer()
        : server_([this](TPeerConnection& c) {
              TPeerPacket p;
              const bool got = c.read_packet(p);
              char more;
              const bool closed = !c.read_exact(&more, 1);
              std::lock_guard g(lock_);
              if (got) packets_.push_back(p);
              closed_ += closed;
          }) {}
    quint16 port() const { return server_.port(); }
    std::vector<TPeerPacket> packets() {
        std::lock_guard g(lock_);
        return packets_;
    }
    int closed() {
        std::lock_guard g(lock_);
        return closed_;
    }

private:
    std::mutex lock_;
    std::vector<TPeerPacket> packets_;
    int closed_ = 0;
    TPeerServer server_;
};

TEST(NsSms, RequestInOneWriteThenClosed) {
    const TNY_dadi_config saved = *config();
    EtcPeer etc;
    update_config([&](TNY_dadi_config& c) {
        c.Env_etc_ip = QStringLiteral("127.0.0.1");
        c.Env_etc_port = etc.port();
        c.Env_use_proxy = false;
        c.Env_use_ssl_handler = false;
    });
    auto ns = make_test_ns_client(QStringLiteral("kim"), 300, 10);
    std::vector<QString> errors;
    ns->FOnError = [&](TNY_ns_packet_object*, const QString& text, TNY_error_position) {
        errors.push_back(text);
    };
    EXPECT_TRUE(send_sms_data(*ns, SEND_SMS_JAVA, QStringLiteral("KEY-123"), 2,
                              QStringLiteral("kim"), QStringLiteral("<sms>안녕</sms>")));
    EXPECT_FALSE(ns->ConnectedEtc());
    ASSERT_TRUE(pump_recv_queue_until(3000, [&] { return etc.closed() == 1; }));
    const auto packets = etc.packets();
    ASSERT_EQ(packets.size(), 1u);
    const TPeerPacket& p = packets[0];
    const QByteArray xml = QStringLiteral("<sms>안녕</sms>").toUtf8();
    EXPECT_EQ(p.command, SEND_SMS_JAVA);
    EXPECT_EQ(p.size, 72 + xml.size() + 7);
    EXPECT_EQ(qFromLittleEndian<qint32>(p.body.constData()), xml.size());
    EXPECT_EQ(qFromLittleEndian<qint32>(p.body.constData() + 4), 7);
    EXPECT_EQ(qFromLittleEndian<qint32>(p.body.constData() + 8), 2);
    EXPECT_EQ(p.body.mid(12, 4), QByteArray("kim\0", 4));
    EXPECT_EQ(p.body.mid(64), xml + "KEY-123");
    EXPECT_TRUE(errors.empty());

    // Nobody listening: reported, nothing left open.
    update_config([](TNY_dadi_config& c) { c.Env_etc_port = 1; });
    EXPECT_FALSE(send_sms_data(*ns, SEND_SMS_JAVA, "K", 1, "kim", "<x/>"));
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ(errors.back(), QStringLiteral("[send_sms_data] [Did not SMS_client.Connected]..."));
    EXPECT_FALSE(ns->ConnectedEtc());
    update_config([&](TNY_dadi_config& c) { c = saved; });
}

}  // namespace
