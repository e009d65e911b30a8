// The client's send path under threads: senders on other threads while the main thread drops
// the link and logs in again, again and again.
#include <thread>

#include "ns_fixture.h"

namespace {

using NsThreads = NsFixture;

TEST_F(NsThreads, PacketsQueuedWhileTheLinkDropsReachOnlyLiveWorkers) {
    ns->FOnError = nullptr;         // the senders report queue overflows on their own threads
    ns->Timings.read_slice_ms = 1;  // a quick teardown: many short gaps between links
    login();
    std::atomic<bool> stop{false};
    std::atomic<int> queued{0}, refused{0};
    std::vector<std::thread> senders;
    // More senders than cores, so that some are put aside between their look at the link and
    // their queueing, as happens on a busy machine.
    const int count = int(std::thread::hardware_concurrency()) + 3;
    for (int k = 0; k < count; ++k)
        senders.emplace_back([&] {
            const QByteArray packet = ns_peer_packet(5003, "x");
            while (!stop.load()) {
                if (ns->add_send_data(5003, packet))
                    queued.fetch_add(1);
                else
                    refused.fetch_add(1);
            }
        });
    int logins = 0;
    for (int i = 0; i < 200; ++i) {
        ns->DisConnect();
        if (!ns->Execute()) break;
        ++logins;
    }
    stop.store(true);
    for (auto& t : senders) t.join();
    EXPECT_EQ(logins, 200);
    EXPECT_GT(queued.load(), 0);
    EXPECT_GT(refused.load(), 0);
    // The last link still carries a packet to the server.
    ASSERT_TRUE(ns->add_send_data(5004, ns_peer_packet(5004, "end")));
    EXPECT_TRUE(peer->wait_count(5004, 1, 3000));
    // A refused packet is never sent.
    EXPECT_LE(peer->count(5003), queued.load());
}

}  // namespace
