// The HTTP count poller: intervals, entries, due reads, results and the worker's start and stop.
#include "net/count_poller.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <mutex>

#include "core/log_thread.h"

namespace {

TEST(CountPoller, RefreshIntervals) {
    struct Case {
        const char* rf;
        uint32_t step, ms;
    } cases[] = {
        {"5", 0, 5 * 60000},
        {"9", 11, 9 * 60000},
        {"30", 0, 28 * 60000},
        {"30", 11, 28 * 60000 + 55000},
        {"", 0, 13 * 60000},
        {"", 11, 13 * 60000 + 55000},
        {"abc", 3, 13 * 60000 + 15000},
        {"0", 0, 13 * 60000},
    };
    for (const Case& c : cases)
        EXPECT_EQ(count_refresh_interval(QString::fromLatin1(c.rf), c.step), c.ms) << c.rf;
}

TEST(CountPoller, PostBodyFromQuery) {
    QString url = QStringLiteral("https://h/count?a=1&b=x%3Fy&&c=%ED");
    EXPECT_EQ(post_body_from_url(url), QByteArray("a=1&b=x?y&c=%ED&"));
    EXPECT_EQ(url, QStringLiteral("https://h/count"));
    QString plain = QStringLiteral("https://h/count");
    EXPECT_TRUE(post_body_from_url(plain).isEmpty());
    EXPECT_EQ(plain, QStringLiteral("https://h/count"));
}

struct Fake {
    std::mutex m;
    uint64_t now = 1000;
    bool connected = true;
    QList<TNY_http_request> requests;
    TNY_http_result next;
    TNY_http_result lo;
    QStringList results;

    void wire(TNY_http_action_thread& p) {
        p.Tick = [this] { return now; };
        p.IsConnected = [this] { return connected; };
        p.Perform = [this](const TNY_http_request& r) {
            std::lock_guard g(m);
            requests << r;
            return r.method == QLatin1String("GET") && r.url.contains(QLatin1String("lo")) ? lo
                                                                                           : next;
        };
        p.MakeUrl = [](const QString& t, const QString&) {
            QString u = t;
            return u.replace(QLatin1String("{TOKEN}"), QLatin1String("s3cret"));
        };
        p.OnHTTPActionResult = [this](const QString& url, const QString& sn, const QString& text,
                                      bool error) {
            std::lock_guard g(m);
            results << QStringLiteral("%1|%2|%3|%4").arg(url, sn, text).arg(error);
        };
        p.OnROHTTPActionResult = [this](const QString& url, const QString& sn, const QString& text,
                                        bool) {
            std::lock_guard g(m);
            results << QStringLiteral("RO %1|%2|%3").arg(url, sn, text);
        };
    }
};

TNY_http_result reply(int status, const char* body) {
    TNY_http_result r;
    r.ok = true;
    r.status = status;
    r.body = body;
    return r;
}

TEST(CountPoller, EntriesNeedSnAndKeepOptions) {
    Fake f;
    TNY_http_action_thread p;
    f.wire(p);
    EXPECT_FALSE(
        p.Add(QStringLiteral("mail"), QStringLiteral("https://m/c"), QStringLiteral("RF=5")));
    TNY_count_http* get = p.Add(QStringLiteral("mail"), QStringLiteral("https://m/c?t={TOKEN}"),
                                QStringLiteral("SN=M1,UM=get,RF=5,UE=utf8,LO=https://m/lo"));
    ASSERT_TRUE(get);
    EXPECT_FALSE(p.Add(QStringLiteral("mail"), QStringLiteral("x"), QStringLiteral("SN=M2")));
    EXPECT_EQ(p.find_count_http(QStringLiteral("mail")), get);
    EXPECT_EQ(get->OptionUM, QStringLiteral("GET"));
    EXPECT_EQ(get->OptionUE, QStringLiteral("UTF8"));
    EXPECT_EQ(get->OptionRF, 5u * 60000);
    EXPECT_EQ(get->URL, QStringLiteral("https://m/c?t=s3cret"));
    EXPECT_EQ(get->SRC_URL, get->URL);
    EXPECT_EQ(get->LastTick, 1000u);

    TNY_count_http* put = p.Add(QStringLiteral("appr"), QStringLiteral("https://a/c?u=1&t=2"),
                                QStringLiteral("SN=A,UM=put,RF=30"));
    ASSERT_TRUE(put);
    EXPECT_EQ(put->OptionUM, QStringLiteral("POST"));
    EXPECT_EQ(put->URL, QStringLiteral("https://a/c"));
    EXPECT_EQ(put->SRC_URL, QStringLiteral("https://a/c?u=1&t=2"));
    EXPECT_EQ(put->RequestStream, QByteArray("u=1&t=2&"));
    EXPECT_GE(put->OptionRF, 28u * 60000);
    EXPECT_LE(put->OptionRF, 28u * 60000 + 55000);
    EXPECT_EQ((put->OptionRF - 28u * 60000) % 5000, 0u);
}

TEST(CountPoller, DueReadsResultsAndPostponement) {
    // Declared before the poller: its destructor still reports through OnError.
    Fake f;
    QStringList logged;
    TNY_http_action_thread p;
    f.wire(p);
    p.OnError = [&](TNY_thread*, const QString& text, int) { logged << text; };
    TNY_count_http* e = p.Add(QStringLiteral("mail"), QStringLiteral("https://m/c?t={TOKEN}"),
                              QStringLiteral("SN=M1,UM=GET,RF=5,LO=https://m/lo"));
    ASSERT_TRUE(e);
    f.next = reply(200, "7");
    f.lo = reply(200, "ok");
    p.work_step();  // never read: read at once
    ASSERT_EQ(f.requests.size(), 2);
    EXPECT_EQ(f.requests[0].url, QStringLiteral("https://m/c?t=s3cret"));
    EXPECT_EQ(f.requests[1].url, QStringLiteral("https://m/lo"));
    EXPECT_EQ(f.results, (QStringList{QStringLiteral("https://m/c?t=s3cret|M1|7|0"),
                                      QStringLiteral("RO https://m/lo|M1|ok")}));
    for (const QString& line : logged)
        EXPECT_FALSE(line.contains(QLatin1String("s3cret"))) << line.toStdString();

    f.now += 5 * 60000 - 1;
    p.work_step();
    EXPECT_EQ(f.requests.size(), 2);  // not yet due

    // Due while the notification connection is down: pushed back a full interval, not read.
    f.now += 1;
    f.connected = false;
    p.work_step();
    EXPECT_EQ(f.requests.size(), 2);
    EXPECT_EQ(e->LastTick, f.now);
    f.connected = true;
    f.now += 5 * 60000 - 1;
    p.work_step();
    EXPECT_EQ(f.requests.size(), 2);

    // 404: no result event; a failed transfer: the event with the error flag.
    f.results.clear();
    f.now += 1;
    f.next = reply(404, "missing");
    p.work_step();
    EXPECT_EQ(f.requests.size(), 3);
    EXPECT_TRUE(f.results.isEmpty());
    f.now += 5 * 60000;
    f.next = TNY_http_result{};
    f.next.error_text = QStringLiteral("Could not connect");
    p.work_step();
    EXPECT_EQ(f.results,
              QStringList{QStringLiteral("https://m/c?t=s3cret|M1|Could not connect|1")});
}

TEST(CountPoller, StartedWorkerPollsAndStops) {
    Fake f;
    f.next = reply(200, "3");
    TNY_http_action_thread* p = start_count_thread([&](TNY_http_action_thread* t) {
        f.wire(*t);
        t->Add(QStringLiteral("mail"), QStringLiteral("https://m/c"),
               QStringLiteral("SN=M1,UM=GET"));
    });
    ASSERT_TRUE(p);
    EXPECT_EQ(start_count_thread(), p);  // at most one
    EXPECT_EQ(p->ThreadName, QStringLiteral("NY_http_count_thread"));
    QElapsedTimer t;
    t.start();
    for (;;) {
        {
            std::lock_guard g(f.m);
            if (!f.results.isEmpty() || t.elapsed() > 5000) break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    {
        std::lock_guard g(f.m);
        EXPECT_EQ(f.results, QStringList{QStringLiteral("https://m/c|M1|3|0")});
        EXPECT_EQ(f.requests.size(), 1);  // the next read is 13 minutes away
    }
    stop_count_thread();
    EXPECT_EQ(count_poller(), nullptr);
    EXPECT_FALSE(wait_count_thread_end());
}

}  // namespace
