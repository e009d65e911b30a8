// The leave-message exchange against the DS peer: pushes reach the main thread only through
// the received-data queue, 4021 asks again and 4016 ends the exchange, malformed heads are
// reported, and a client that goes away stops its receive thread in bounded time.
#include "net/ds_leave_message.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include "ds_requests_fixture.h"
#include "peers/heap_probe.h"
#include "platform/event_wait.h"

namespace {

// The server's 4016 and 4021 carry a record; a bare head would be a size-zero push.
const QByteArray kEndBody(52, '\0');

struct TDelivered {
    std::int32_t cmd = 0;
    std::int32_t size = 0;
    QByteArray bytes;
    bool main_thread = false;
};

class DsLeaveMessages : public DsRequests {
protected:
    void SetUp() override {
        DsRequests::SetUp();
        set_recv_dadi_queue(&queue);
    }
    void TearDown() override {
        set_recv_dadi_queue(nullptr);
        queue.Clear();
        DsRequests::TearDown();
    }
    std::unique_ptr<TNY_ds_packet_object> leave_client(TDsPeer& peer) {
        auto ds = client_for(peer.port(), NS_GET_LEAVE_MSG);
        ds->recv_slice_ms = 20;
        ds->OnProcessRecieved = [this](TNY_ds_packet_object*, TNY_message_recieved_data& d) {
            delivered.push_back(
                {d.cmd, d.size, d.data.Bytes(), QThread::currentThread() == qApp->thread()});
        };
        return ds;
    }
    // Waits (event loop running) until the receive thread has ended.
    static bool wait_end(TNY_ds_packet_object& ds, int ms = 5000) {
        delay_until(ms, {}, [&](const QString&) { return !ds.recv_thread_running(); });
        return !ds.recv_thread_running();
    }
    void pump() {
        while (run_recv_queue_tick()) {
        }
    }
    bool reported(const QString& text) { return texts(false).join('\n').contains(text); }

    TNY_recv_queue queue;
    std::vector<TDelivered> delivered;
};

}  // namespace

TEST_F(DsLeaveMessages, PushesReachTheMainThreadThroughTheQueueUntilTheServerEnds) {
    TDsPeerOptions o;
    o.leave_rounds = {
        {ds_leave_push(4011, "first message"), ds_raw_head(4011, 8), ds_raw_head(4018, 0),
         ds_leave_push(4018, "memo"), ds_leave_push(4999, "dropped"),
         ds_leave_push(NS_MORE_LEAVE_MSG, kEndBody)},
        {ds_leave_push(9001, "link alert"), ds_leave_push(NS_END_LEAVE_MSG, kEndBody)},
    };
    TDsPeer peer(o);
    auto ds = leave_client(peer);
    ASSERT_TRUE(ds->Execute(true)) << joined().toStdString();
    ASSERT_TRUE(wait_end(*ds)) << joined().toStdString();
    EXPECT_FALSE(ds->Connected());

    // Nothing is handed over before the main window's pump runs.
    EXPECT_TRUE(delivered.empty());
    EXPECT_EQ(queue.Count(), 3);
    pump();
    ASSERT_EQ(delivered.size(), 3u);
    const std::pair<std::int32_t, QByteArray> want[] = {
        {4011, "first message"}, {4018, "memo"}, {9001, "link alert"}};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(delivered[i].cmd, want[i].first);
        EXPECT_EQ(delivered[i].bytes, ds_leave_push(want[i].first, want[i].second));
        EXPECT_EQ(delivered[i].size, delivered[i].bytes.size());
        EXPECT_TRUE(delivered[i].main_thread);
    }

    const auto r = peer.requests();
    ASSERT_EQ(r.size(), 2u);  // the first 4013 and the one 4021 asked for
    for (const auto& req : r) {
        EXPECT_EQ(req.raw.size(), 60);
        EXPECT_EQ(field(req.raw, 8, 51), "kim");
    }
    EXPECT_TRUE(reported("FL_data_size size is zero."));
    EXPECT_TRUE(reported("packet size is zero."));
    EXPECT_TRUE(reported("[Dispatch server(recv_thread)] thread is terminated."));
}

TEST_F(DsLeaveMessages, BadHeadsAndBrokenBodiesEndTheExchange) {
    struct Case {
        const char* what;
        std::vector<QByteArray> pushes;
        TPeerFault fault;
        const char* text;
    };
    const Case cases[] = {
        {"no command, a size", {ds_raw_head(0, 5)}, TPeerFault::none, "packet size is 5"},
        {"absurd size", {ds_raw_head(4011, 0x7FFFFFF0)}, TPeerFault::none, "Invalid length"},
        {"body cut off",
         {ds_leave_push(4011, QByteArray(64, 'm'))},
         TPeerFault::close_mid_packet,
         "TCP_NORMAL_TIMEOUT_60SEC"},
        {"server gone", {}, TPeerFault::close_mid_packet, "Read_buffer error[NormalDisconnect=0]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clear_events();
        TDsPeerOptions o;
        o.fault_command = NS_GET_LEAVE_MSG;
        o.fault = c.fault;
        o.leave_rounds = {c.pushes};
        if (c.pushes.empty()) o.leave_rounds = {{ds_raw_head(0, 0)}};  // a no-op head, then close
        TDsPeer peer(o);
        auto ds = leave_client(peer);
        ASSERT_TRUE(ds->Execute(true));
        ASSERT_TRUE(wait_end(*ds));
        EXPECT_TRUE(reported(c.text)) << joined().toStdString();
        EXPECT_FALSE(ds->Connected());
        EXPECT_EQ(queue.Count(), 0);
    }
}

TEST_F(DsLeaveMessages, AnAnnouncedPushTakesNoMemoryBeforeItsBytes) {
    // A push that announces the whole cap and never sends its body.
    TDsPeerOptions o;
    o.leave_rounds = {{ds_raw_head(4011, 8 * 1024 * 1024)}};
    TDsPeer peer(o);
    auto ds = leave_client(peer);
    ds->body_timeout_ms = 300;
    const std::size_t growth = peak_heap_growth([&] {
        ASSERT_TRUE(ds->Execute(true));
        QThread::msleep(500);
    });
    ASSERT_TRUE(wait_end(*ds));
    EXPECT_TRUE(reported("TCP_NORMAL_TIMEOUT_60SEC")) << joined().toStdString();
    EXPECT_LT(growth, std::size_t(4) << 20);
}

TEST_F(DsLeaveMessages, WhileTheThreadRunsOtherRequestsWaitAndAGoneClientStopsIt) {
    TDsPeerOptions o;
    o.leave_rounds = {{ds_leave_push(4011, "kept")}};  // and then silence
    TDsPeer peer(o);
    auto ds = leave_client(peer);
    ASSERT_TRUE(ds->Execute(true));
    delay_until(3000, {}, [&](const QString&) { return queue.Count() == 1; });
    ASSERT_EQ(queue.Count(), 1);
    EXPECT_TRUE(ds->recv_thread_running());

    // The socket belongs to the receive thread: another request is refused, nothing is sent.
    ds->command = DS_GET_ALERT_KEYWORD;
    EXPECT_FALSE(ds->Execute(true));
    EXPECT_EQ(peer.requests().size(), 1u);

    // The client goes away while its thread waits: it stops within the bound, and the record
    // it left in the queue is dropped instead of reaching a freed client.
    QElapsedTimer t;
    t.start();
    ds.reset();
    EXPECT_LT(t.elapsed(), 2000);
    EXPECT_TRUE(run_recv_queue_tick());
    EXPECT_TRUE(delivered.empty());
}

TEST_F(DsLeaveMessages, WithoutAQueueTheRecordIsFreedByItsMaker) {
    set_recv_dadi_queue(nullptr);
    TDsPeer peer({});
    auto ds = leave_client(peer);
    ds->add_msg_data(4011, 12, ds_leave_push(4011, "abcd"));  // ASan reports a leak otherwise
    set_recv_dadi_queue(&queue);
    ds->add_msg_data(4011, 12, ds_leave_push(4011, "abcd"));
    EXPECT_EQ(queue.Count(), 1);
    pump();
    ASSERT_EQ(delivered.size(), 1u);
    EXPECT_EQ(delivered[0].bytes, ds_leave_push(4011, "abcd"));
}
