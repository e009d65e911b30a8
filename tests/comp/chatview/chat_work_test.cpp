// The transcript's file worker and redraw queue: the queue and worker classes on their own, a
// file list whose transfers a handler on the worker performs in four progress steps, the
// file-state requests, the collapse of progress posts and the highlight shake.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <atomic>
#include <chrono>
#include <future>
#include <mutex>
#include <set>
#include <thread>

#include "chat_view_fixture.h"

namespace {

void pump_until(const std::function<bool()>& done, int ms = 5000) {
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

TNYChatLineData entry(const QString& name, TNYChatFileKind kind, TNYChatDownloadState state) {
    auto d = ViewFixture::line(QStringLiteral("a"), QStringLiteral("01"));
    d.Linekey = name;
    d.url = name;
    d.file_name = name;
    d.ftp_kind = kind;
    d.DownloadState = state;
    return d;
}

struct Item {
    int id = 0;
};

}  // namespace

TEST(ChatQueue, DuplicatesPopOnEmptyAndClearOwnership) {
    TOnChatQueue<Item*> queue;
    int deletes = 0;
    queue.DeleteEvent = [&](TOnChatQueue<Item*>*) { ++deletes; };
    auto* a = new Item{1};
    EXPECT_TRUE(queue.Push(a));
    EXPECT_FALSE(queue.Push(a));
    EXPECT_EQ(queue.Count(), 1);
    EXPECT_EQ(queue.Pop(), a);
    EXPECT_EQ(queue.Pop(), nullptr);
    EXPECT_EQ(deletes, 2);  // also for the empty queue
    delete a;

    // Without freeing, Clear leaves the items to their owner.
    Item kept{2};
    TOnChatQueue<Item*> keeping;
    keeping.Use_free_memory = false;
    keeping.Push(&kept);
    keeping.Clear();
    EXPECT_EQ(keeping.Count(), 0);
    EXPECT_EQ(kept.id, 2);
}

TEST(ChatQueue, WorkerRunsOncePerItemInOrderThenOnceEmpty) {
    TOnChatQueueThread<std::shared_ptr<Item>> worker;
    std::mutex lock;
    std::vector<int> order;
    std::atomic<int> runs{0}, empty_runs{0};
    std::promise<void> go;
    auto started = go.get_future().share();
    worker.OnExecute = [&](TOnChatQueueThread<std::shared_ptr<Item>>* t) {
        if (runs++ == 0) started.wait();  // all three are queued before the first is taken
        auto item = t->Pop();
        if (!item) {
            ++empty_runs;
            return;
        }
        std::lock_guard<std::mutex> guard(lock);
        order.push_back(item->id);
    };
    for (int i = 1; i <= 3; ++i) worker.Add(std::make_shared<Item>(Item{i}));
    go.set_value();
    QElapsedTimer t;
    t.start();
    while (empty_runs == 0 && t.elapsed() < 3000) QThread::msleep(1);
    QThread::msleep(30);  // a sleeping worker runs no more
    std::lock_guard<std::mutex> guard(lock);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(runs, 4);
    EXPECT_EQ(empty_runs, 1);
}

TEST(ChatQueue, AFailingHandlerEndsTheWorkerWithAReport) {
    TOnChatQueueThread<std::shared_ptr<Item>> worker;
    std::atomic<bool> reported{false};
    worker.OnExecute = [](auto*) { throw std::runtime_error("boom"); };
    worker.OnError = [&](auto*, const QString& text, bool error) {
        reported = error && text.contains(QStringLiteral("Execute(FOnExecute)->boom"));
    };
    worker.Add(std::make_shared<Item>());
    QElapsedTimer t;
    t.start();
    while (!worker.Quited() && t.elapsed() < 3000) QThread::msleep(1);
    EXPECT_TRUE(worker.Quited());
    EXPECT_TRUE(reported);
    worker.Add(std::make_shared<Item>());  // nothing once it has quit
    EXPECT_EQ(worker.DataList.Count(), 1);
}

// A file list whose handler writes each file into "<name>.part" in four steps and renames it.
struct FileListFixture {
    QTemporaryDir dir;
    ViewFixture f;
    std::mutex lock;
    std::vector<QString> worked, finals;
    std::map<QString, std::vector<double>> shown;  // progress seen on the main thread
    std::atomic<int> step_ms{5};
    std::set<QString> mid_shown;  // under lock: rows whose progress the view showed
    QString hold;                 // the row that waits for its cancel at its second step

    // Worker: waits (bounded) until done says true.
    static void wait_for(const std::function<bool()>& done) {
        QElapsedTimer t;
        t.start();
        while (!done() && t.elapsed() < 5000)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }

    FileListFixture() {
        f.view->UseFileList = true;
        f.view->set_IsFileQueue(true);
        f.view->OnDrawTimer = [this](QObject*, const TNYChatDrawTimer& r) {
            EXPECT_EQ(QThread::currentThread(), QCoreApplication::instance()->thread());
            if (r.drawinfo == nullptr) return;
            shown[r.drawinfo->LineKey].push_back(r.drawinfo->ProgressPos);
            if (r.drawinfo->ProgressPos > 0 && r.drawinfo->ProgressPos < 100) {
                std::lock_guard<std::mutex> guard(lock);
                mid_shown.insert(r.drawinfo->LineKey);
            }
        };
        f.view->OnNYChatFileExecute = [this](QObject* sender, TNYChatLineInfo* L,
                                             TNYChatDrawLineInfo* R) {
            auto* view = static_cast<TOnChatView*>(sender);
            {
                std::lock_guard<std::mutex> guard(lock);
                worked.push_back(L->Linekey);
            }
            QFile part(L->file_name + QStringLiteral(".part"));
            if (!part.open(QIODevice::WriteOnly)) return;
            for (int step = 1; step <= 4; ++step) {
                if (view->is_file_cancelled(L)) {
                    part.close();
                    L->DownloadState = rdsCancel;
                    view->AddDrawDataDrawinfo(true, TOnChatView::rvdrtDrawinfo, R, "cancel");
                    return;
                }
                part.write(QByteArray(100, 'x'));
                part.flush();
                L->DownloadState = rdsDownloading;
                R->ProgressPos = 25.0 * step - (step == 4 ? 1 : 0);
                view->AddDrawDataDrawinfo(false, TOnChatView::rvdrtDrawinfo, R, "progress");
                std::this_thread::sleep_for(std::chrono::milliseconds(step_ms));
                if (step != 1) continue;
                // The transfer goes on once the view has shown its progress (or, for the held
                // row, once it was cancelled), however slowly the main thread runs.
                const QString key = L->Linekey;
                wait_for([&] {
                    std::lock_guard<std::mutex> guard(lock);
                    return mid_shown.count(key) > 0;
                });
                if (key == hold) wait_for([&] { return view->is_file_cancelled(L); });
            }
            part.close();
            QFile::remove(L->file_name);
            part.rename(L->file_name);
            L->DownloadState = rdsComplete;
            R->ProgressPos = R->ProgressMax;
            view->AddDrawDataDrawinfo(true, TOnChatView::rvdrtDrawinfo, R, "done");
        };
        f.view->OnNYChatFileExecuteFinal = [this](QObject*, TNYChatLineInfo* L,
                                                  TNYChatDrawLineInfo*) {
            std::lock_guard<std::mutex> guard(lock);
            finals.push_back(L->Linekey);
        };
        for (const char* name : {"a.txt", "b.txt", "c.txt"})
            f.view->add_filelist(entry(QString::fromLatin1(name), rdkDown, rdsNoDown));
    }
    TNYChatLineInfo* line(int i) { return f.view->GetChatLineInfo(i); }
};

TEST(ChatFileWork, SendAllTransfersTheEntriesInOrderWithProgress) {
    FileListFixture x;
    EXPECT_EQ(x.f.view->send_file_all(rdsDownloading, false, x.dir.path()), 3);
    EXPECT_TRUE(x.f.view->RunAllFileWork);
    EXPECT_TRUE(x.f.view->wait_file_work());
    EXPECT_EQ(x.worked, (std::vector<QString>{"a.txt", "b.txt", "c.txt"}));
    EXPECT_EQ(x.finals, x.worked);
    for (int i = 0; i < 3; ++i) {
        auto* L = x.line(i);
        EXPECT_EQ(L->DownloadState, rdsComplete) << i;
        EXPECT_EQ(L->ftp_kind, rdkAllDown);
        EXPECT_EQ(L->DrawLineInfo->ProgressPos, 0);
        EXPECT_EQ(QFile(L->file_name).size(), 400);
        EXPECT_EQ(L->file_name, x.dir.filePath(L->Linekey));
        const auto& seen = x.shown[L->Linekey];
        EXPECT_TRUE(
            std::any_of(seen.begin(), seen.end(), [](double p) { return p > 0 && p < 100; }))
            << "no progress shown for " << i;
    }
    EXPECT_FALSE(x.f.view->RunAllFileWork);
    EXPECT_FALSE(x.f.view->IsFileWork());
}

TEST(ChatFileWork, CancelInTheMiddleRemovesOnlyItsPartFile) {
    FileListFixture x;
    x.hold = QStringLiteral("b.txt");
    // A finished file of the same name stays where it is.
    const QString finished = x.dir.filePath(QStringLiteral("b.txt"));
    {
        QFile f(finished);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("kept");
    }
    ASSERT_EQ(x.f.view->send_file_all(rdsDownloading, true, x.dir.path()), 3);
    pump_until([&] {
        const auto& seen = x.shown[QStringLiteral("b.txt")];
        return !seen.empty() && seen.back() > 0;
    });
    ASSERT_TRUE(QFileInfo::exists(finished + QStringLiteral(".part")));
    x.f.view->cancel_filequeue(true);
    EXPECT_FALSE(x.f.view->IsFileWork());  // returned after the handler returned
    EXPECT_FALSE(x.f.view->wait_file_work());
    EXPECT_EQ(x.line(0)->DownloadState, rdsComplete);
    EXPECT_EQ(x.line(1)->DownloadState, rdsNoDown);
    EXPECT_EQ(x.line(1)->ClickDownloadState, rdsCancel);
    EXPECT_EQ(x.line(1)->DrawLineInfo->ProgressPos, 0);
    EXPECT_FALSE(QFileInfo::exists(finished + QStringLiteral(".part")));
    QFile kept(finished);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("kept"));
    EXPECT_EQ(x.worked.size(), 2U);  // the third never started
    EXPECT_EQ(x.line(2)->DownloadState, rdsCancel);
}

TEST(ChatFileWork, SendAllChoosesItsEntries) {
    QTemporaryDir dir;
    ViewFixture f;
    f.view->UseFileList = true;
    // Finished uploads and forwarded files are never queued; the choice of a finished
    // download looks at the old local path.
    auto up = entry(QStringLiteral("up.txt"), rdkUp, rdsComplete);
    up.url = png_file(dir, QStringLiteral("up.png"), 2, 2, clRed);  // an upload lists its file
    ASSERT_NE(f.view->add_filelist(up), nullptr);
    auto fwd = entry(QStringLiteral("fwd.txt"), rdkDown, rdsNoDown);
    f.view->add_filelist(fwd)->forward_file = true;
    const QString old_copy = png_file(dir, QStringLiteral("old.png"), 2, 2, clRed);
    auto done = entry(QStringLiteral("done.png"), rdkDown, rdsComplete);
    auto* done_line = f.view->add_filelist(done);
    done_line->forward_file = false;
    done_line->downurl = old_copy;
    // A finished download whose file is gone is offered again: this one is in the new folder.
    png_file(dir, QStringLiteral("done.png"), 2, 2, clRed);
    EXPECT_EQ(f.view->send_file_all(rdsDownloading, false, dir.path()), 0);
    EXPECT_FALSE(f.view->RunAllFileWork);
    EXPECT_EQ(done_line->DownloadState, rdsComplete);
    EXPECT_EQ(done_line->downurl, dir.filePath(QStringLiteral("done.png")));
    EXPECT_EQ(f.view->send_file_all(rdsDownloading, true, dir.path()), 1);
    EXPECT_EQ(done_line->DownloadState, rdsDownloading);
    EXPECT_EQ(done_line->ftp_kind, rdkAllDown);
    // Without a worker nothing runs and an upload loses its sending mark.
    auto file = ViewFixture::line(QStringLiteral("a"), QStringLiteral("02"));
    file.file_name = QStringLiteral("x.zip");
    file.ftp_kind = rdkUp;
    file.DownloadState = rdsNoSend;
    auto* L = f.view->add_file(file, QStringLiteral("x.zip"), false);
    L->DrawLineInfo->sending = true;
    f.view->AddFileQueue(L->DrawLineInfo);
    EXPECT_FALSE(L->DrawLineInfo->sending);
    EXPECT_FALSE(f.view->IsFileWork());
}

TEST(ChatFileWork, CancelledAndRetryRowsGetOnlyTheirFinalEvent) {
    FileListFixture x;
    x.line(0)->DownloadState = rdsCancel;
    x.line(1)->DownloadState = rdsRetry;
    x.f.view->AddFileQueue(x.line(0)->DrawLineInfo);
    x.f.view->AddFileQueue(x.line(1)->DrawLineInfo);
    pump_until([&] {
        std::lock_guard<std::mutex> guard(x.lock);
        return x.finals.size() >= 2;
    });
    EXPECT_TRUE(x.f.view->wait_file_work());
    EXPECT_TRUE(x.worked.empty());
    EXPECT_EQ(x.finals, (std::vector<QString>{"a.txt", "b.txt"}));
    // A cancel makes every wake-up do nothing until the next row is queued.
    x.f.view->CancelFileWork = true;
    x.line(2)->DownloadState = rdsNoDown;
    x.line(2)->file_name = x.dir.filePath(QStringLiteral("c.txt"));
    x.f.view->AddFileQueue(x.line(2)->DrawLineInfo);
    EXPECT_FALSE(x.f.view->CancelFileWork);
    EXPECT_TRUE(x.f.view->wait_file_work());
    EXPECT_EQ(x.worked, (std::vector<QString>{"c.txt"}));
}

TEST(ChatFileWork, StatesAndPictureNames) {
    ViewFixture f;
    auto up = entry(QStringLiteral("u.txt"), rdkUp, rdsNoSend);
    up.forward_file = true;
    auto* L = f.view->add_filelist(up);
    ASSERT_NE(L, nullptr);
    EXPECT_FALSE(f.view->is_file_updown_end(rdkUp));
    EXPECT_TRUE(f.view->is_file_updown_end(rdkDown));
    L->DownloadState = rdsError;
    EXPECT_TRUE(f.view->is_file_updown_end(rdkUp));
    EXPECT_TRUE(f.view->is_file_updown_error());
    EXPECT_TRUE(ViewFixture().view->is_check_exists_file_all(true));
    EXPECT_FALSE(ViewFixture().view->is_check_exists_file_all(false));
    for (const char* yes : {"a.JpEg", "b.apng", "c.WMF", "d.gif"})
        EXPECT_TRUE(TOnChatView::IsImageFile(QString::fromLatin1(yes))) << yes;
    for (const char* no : {"a.mp4", "noext", "png"})
        EXPECT_FALSE(TOnChatView::IsImageFile(QString::fromLatin1(no))) << no;
    // A cancel of a line that is not transferring changes nothing.
    L->DownloadState = rdsNoDown;
    f.view->cancel_filework(L, L->DrawLineInfo);
    EXPECT_EQ(L->DownloadState, rdsNoDown);
}

// ---- the redraw queue ---------------------------------------------------------------------

TEST(ChatRedraw, UnforcedPostsCollapseAndFileStatesEnd) {
    ViewFixture f;
    QTemporaryDir dir;
    auto* L = f.view->add_filelist(entry(QStringLiteral("a.txt"), rdkDown, rdsDownloading));
    L->downurl = png_file(dir, QStringLiteral("a.txt"), 2, 2, clRed);  // the finished file
    auto* R = L->DrawLineInfo;
    for (int i = 0; i < 20; ++i)
        f.view->AddDrawDataDrawinfo(false, TOnChatView::rvdrtDrawinfo, R, "progress");
    EXPECT_EQ(f.view->DrawQueueCount(), 1);
    f.view->AddDrawDataDrawinfo(true, TOnChatView::rvdrtDrawinfo, R, "state");
    EXPECT_EQ(f.view->DrawQueueCount(), 2);
    f.view->DrawTimer();
    EXPECT_EQ(f.view->DrawQueueCount(), 1);  // one request per tick
    pump_until([&] { return f.view->DrawQueueCount() == 0; });
    EXPECT_EQ(f.view->DrawQueueCount(), 0);

    struct Case {
        TNYChatFileKind kind;
        TNYChatDownloadState state, click;
        double pos;
        TNYChatDownloadState want, want_click;
    } cases[] = {
        {rdkDown, rdsDownloading, rdsDownloading, 100, rdsComplete, rdsComplete},
        {rdkUp, rdsCancel, rdsSending, 40, rdsNoSend, rdsCancel},
        {rdkDown, rdsCancel, rdsDownloading, 40, rdsNoDown, rdsCancel},
        {rdkDown, rdsError, rdsDownloading, 40, rdsError, rdsError},
    };
    for (const auto& c : cases) {
        L->ftp_kind = c.kind;
        L->DownloadState = c.state;
        L->ClickDownloadState = c.click;
        R->ProgressPos = c.pos;
        f.view->AddDrawDataDrawinfo(true, TOnChatView::rvdrtDrawinfo, R, "case");
        f.view->DrawTimer();
        EXPECT_EQ(L->DownloadState, c.want) << c.state;
        EXPECT_EQ(L->ClickDownloadState, c.want_click) << c.state;
        EXPECT_EQ(R->ProgressPos, 0) << c.state;
        EXPECT_FALSE(R->working);
    }
}

TEST(ChatRedraw, RequestCodesAreCarriedOutOnePerTick) {
    ViewFixture f;
    for (int i = 0; i < 60; ++i)
        f.view->add_text(ViewFixture::line("a", "01"), QStringLiteral("line"), false);
    f.view->GotoTop();
    auto* last = f.view->GetChatDrawLineInfo(59);
    auto* first = f.view->GetChatDrawLineInfo(0);
    // A row inside the painted range does not scroll; one below it does.
    f.view->AddDrawDataDrawinfo(true, TOnChatView::rvdrtFileScroll, first, "scroll");
    f.view->DrawTimer();
    EXPECT_EQ(f.view->VScrollPos(), 0);
    f.view->AddDrawDataDrawinfo(true, TOnChatView::rvdrtFileScroll, last, "scroll");
    f.view->DrawTimer();
    EXPECT_GT(f.view->VScrollPos(), 0);
    f.view->UseAddButton = false;
    f.view->AddDrawDataLineinfo(TOnChatView::rvdrtAddButton, nullptr, "add");
    f.view->AddDrawDataLineinfo(TOnChatView::rvdrtRefresh, nullptr, "refresh");
    EXPECT_EQ(f.view->DrawQueueCount(), 2);
    f.view->DrawTimer();
    EXPECT_TRUE(f.view->UseAddButton);
    EXPECT_EQ(f.view->DrawQueueCount(), 1);
    int resized = 0;
    f.view->OnResized = [&](QObject*) { ++resized; };
    auto* resize = new TNYChatDrawTimer;
    resize->No = TOnChatView::rvdrtResize;
    resize->width = f.view->width();
    resize->height = f.view->height();
    f.view->AddDrawData(resize);
    auto* stale = new TNYChatDrawTimer;  // a size the view no longer has
    stale->No = TOnChatView::rvdrtResize;
    stale->width = 1;
    f.view->AddDrawData(stale);
    pump_until([&] { return f.view->DrawQueueCount() == 0; });
    EXPECT_EQ(resized, 1);
    // A delete request removes only a row marked for deletion.
    auto* R = f.view->GetChatDrawLineInfo(3);
    f.view->AddDrawDataDrawinfo(true, TOnChatView::rvdrtDelete, R, "keep");
    f.view->DrawTimer();
    EXPECT_EQ(f.view->LineCount(), 60);
    R->delete_ = true;
    f.view->AddDrawDataDrawinfo(true, TOnChatView::rvdrtDelete, R, "delete");
    f.view->DrawTimer();
    EXPECT_EQ(f.view->LineCount(), 59);
}

TEST(ChatRedraw, TwistShakesTheRowAndEndsInPlace) {
    for (const bool left : {true, false}) {
        ViewFixture f;
        f.view->add_text(ViewFixture::line("a", "01", left), QStringLiteral("shake me"), false);
        auto* R = f.view->GetChatDrawLineInfo(0);
        const int home = R->Left;
        std::vector<int> offsets;
        // Per step seen: the check before it (the step came after) and the one that saw it
        // (the step came before), so that a check delayed on a loaded machine cannot make two
        // steps look closer than they were.
        std::vector<qint64> after, before;
        QElapsedTimer clock;
        clock.start();
        qint64 last_check = 0;
        int last_twist = 99;
        f.view->Twist(R, true);
        pump_until([&] {
            const qint64 now = clock.nsecsElapsed();
            if (R->twist != last_twist) {
                last_twist = R->twist;
                offsets.push_back(R->Left - home);
                after.push_back(last_check);
                before.push_back(now);
            }
            last_check = now;
            return R->twist < 0 && f.view->DrawQueueCount() == 0;
        });
        const int s = left ? 1 : -1;
        // The first entry is before the first step.
        const std::vector<int> want = {0, 40 * s, 0, 6 * s, 0, 4 * s, 0, 2 * s, 0, 0, 0, 0};
        EXPECT_EQ(offsets, want) << left;
        // Steps are at least 70 ms apart (less 1 ms: the view counts whole milliseconds).
        constexpr qint64 kStep = 69'000'000;
        ASSERT_GE(before.size(), 3U);
        for (size_t i = 2; i < before.size(); ++i) EXPECT_GE(before[i] - after[i - 1], kStep) << i;
        EXPECT_GE(before.back() - after[1], 10 * kStep);
        EXPECT_EQ(R->Left, home);
        EXPECT_FALSE(R->working);
    }
}

TEST(ChatFileWork, AnOwnUploadGoesToTheWorkerWhenItIsLaidOut) {
    ViewFixture f;
    f.view->set_IsFileQueue(true);
    std::atomic<int> sent{0};
    f.view->OnNYChatFileExecute = [&](QObject* sender, TNYChatLineInfo* L, TNYChatDrawLineInfo* R) {
        if (L->Linekey == QStringLiteral("up")) ++sent;
        L->DownloadState = rdsComplete;
        static_cast<TOnChatView*>(sender)->AddDrawDataDrawinfo(true, TOnChatView::rvdrtDrawinfo, R,
                                                               "sent");
    };
    f.view->SelfUserId = QStringLiteral("me");
    auto up = ViewFixture::line("me", "03", false);
    up.Linekey = QStringLiteral("up");
    up.file_name = QStringLiteral("report.txt");
    up.ftp_kind = rdkUp;
    up.DownloadState = rdsSending;
    auto* L = f.view->add_file(up, QStringLiteral("report.txt"), false);
    EXPECT_TRUE(L->DrawLineInfo->sending);
    EXPECT_TRUE(f.view->wait_file_work());
    f.resize(640, 400);  // laid out again: not queued a second time
    EXPECT_TRUE(f.view->wait_file_work());
    EXPECT_EQ(sent, 1);
    EXPECT_EQ(L->DownloadState, rdsComplete);
}
