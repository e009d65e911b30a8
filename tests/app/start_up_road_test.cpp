// The start of the assembled client: the web engine (its threads and its page processes) stays
// unstarted through the login until a page is shown.
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QWebEnginePage>
#include <QWebEngineView>

#include "assembled_client.h"

namespace {

// Whether the web engine runs in this process: its browser threads ("Chrome_...") or a page
// process started by this one.
bool web_engine_started() {
    for (const QString& task :
         QDir("/proc/self/task").entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm("/proc/self/task/" + task + "/comm");
        if (comm.open(QIODevice::ReadOnly) && comm.readAll().startsWith("Chrome_")) return true;
    }
    const QByteArray own = QByteArray::number(qint64(::getpid()));
    for (const QString& pid : QDir("/proc").entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (!pid.front().isDigit()) continue;
        QFile stat("/proc/" + pid + "/stat");
        if (!stat.open(QIODevice::ReadOnly)) continue;
        const QByteArray line = stat.readAll();
        // "pid (comm) state ppid ...": the name may hold spaces, the fields after it do not.
        const qsizetype close = line.lastIndexOf(')');
        const QList<QByteArray> rest = line.mid(close + 2).split(' ');
        if (rest.size() > 1 && rest[1] == own && line.contains("QtWebEngine")) return true;
    }
    return false;
}

class StartUpRoad : public AssembledClient {};

}  // namespace

TEST_F(StartUpRoad, TheWebEngineStartsOnlyWithTheFirstPage) {
    ASSERT_TRUE(start_client(company_rules()));
    EXPECT_FALSE(web_engine_started()) << "before the login";
    ASSERT_TRUE(log_in());
    ASSERT_TRUE(start_button_ran());
    // The logged-in window with its buddy tree and tabs: still no page anywhere.
    QTest::qWait(200);
    EXPECT_FALSE(web_engine_started()) << "after the login";

    // A page shown starts it, and the check sees that.
    QWebEngineView view;
    bool loaded = false;
    QObject::connect(&view, &QWebEngineView::loadFinished, [&](bool ok) { loaded = ok; });
    view.setHtml(QStringLiteral("<p>page</p>"));
    view.show();
    ASSERT_TRUE(run_until([&] { return loaded; }, 30000));
    EXPECT_TRUE(run_until([] { return web_engine_started(); }, 10000));
}
