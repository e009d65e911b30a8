// Queued calls to the thread of a context object: the one way a worker hands work to the main
// thread. post_to_context is what QMetaObject::invokeMethod(context, fn, Qt::QueuedConnection)
// does - fn runs later on the context's thread, in the order of posting, and is dropped (freed
// on that thread) when the context is gone by then - but for a main-thread context the call
// waits in a queue of our own under a lock, and only a wake-up event made by Qt travels through
// Qt's event queue, so a race detector sees the hand-over that Qt's own, not instrumented,
// event queue hides from it.
//
// Threads: any thread.
#pragma once

#include <functional>

class QObject;
class QThreadPool;

// Queues fn for the thread of context. False (fn dropped) without a context, a function or an
// application object.
bool post_to_context(QObject* context, std::function<void()> fn);

// Runs fn on a thread of pool (null: the global pool), as QThreadPool::start does, with the
// hand-over to the worker one that a race detector sees.
void start_in_pool(QThreadPool* pool, std::function<void()> fn);

// Waits until every call started in pool has ended (QThreadPool::waitForDone); what the calls
// wrote is then ordered, for a race detector too, before what the caller does next.
void wait_for_pool(QThreadPool& pool);
