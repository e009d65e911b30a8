#include "platform/context_post.h"

#include <gtest/gtest.h>

#include <QThread>
#include <QThreadPool>
#include <vector>

// Each call runs once on a thread of its own pool, and what the calls wrote is there for the
// waiter, in plain memory (the ThreadSanitizer build checks that this hand-over is ordered).
TEST(ContextPost, PoolCallsRunOnTheirPoolAndTheWaiterSeesWhatTheyWrote) {
    QThreadPool pool;
    pool.setMaxThreadCount(3);
    std::vector<int> written(64, 0);
    std::vector<QThread*> threads(written.size(), nullptr);
    for (size_t i = 0; i < written.size(); ++i)
        start_in_pool(&pool, [&, i] {
            written[i] = int(i) + 1;
            threads[i] = QThread::currentThread();
        });
    start_in_pool(&pool, {});  // nothing to run: nothing started
    wait_for_pool(pool);
    for (size_t i = 0; i < written.size(); ++i) {
        EXPECT_EQ(written[i], int(i) + 1);
        EXPECT_NE(threads[i], QThread::currentThread());
    }
    EXPECT_EQ(pool.activeThreadCount(), 0);
}
