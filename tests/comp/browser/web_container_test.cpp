// The browser host over a real web view in a shown window, with pages from the loopback HTTP
// peer or set HTML: the host style sheet checked through the DOM, the key rule driven by key
// presses, script close and new-window requests, the context menu, focus and Enter in a
// dialog, drops handed to the window's drop target, and refused certificates.
#include "browser/web_container.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QDir>
#include <QDragEnterEvent>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <QWindow>
#include <functional>

#include "desktop/on_custom_drop_target.h"
#include "peers/http_peer.h"
#include "peers/test_pki.h"

namespace {

constexpr int kWait = 10000;

// The pages of the peer: a long page, a second page, and a page with a text box that records
// the keys it sees.
THttpPeerReply serve_page(const THttpPeerRequest& request) {
    THttpPeerReply reply;
    reply.content_type = "text/html; charset=utf-8";
    if (request.target.startsWith("/long")) {
        QByteArray body = "<html><body><p id=first>Long page 긴 페이지</p>";
        for (int i = 0; i < 200; ++i) body += "<p>line " + QByteArray::number(i) + "</p>";
        reply.body = body + "</body></html>";
    } else if (request.target.startsWith("/keys")) {
        reply.body =
            "<html><body><textarea id=box></textarea><script>"
            "window.box=document.getElementById('box');window.keys=[];document.addEventListener('"
            "keydown',function(e){keys.push(e.keyCode)});"
            "</script></body></html>";
    } else {
        reply.body = "<html><body><p>Second page</p></body></html>";
    }
    return reply;
}

struct BrowserHost : ::testing::Test {
    QWidget window;
    QWebEngineView* view = new QWebEngineView(&window);
    THttpPeer peer{serve_page};

    BrowserHost() {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(view);
        window.resize(480, 320);
        window.show();
        window.activateWindow();
        (void)QTest::qWaitForWindowActive(&window);
    }
    // Loads a page of the peer (or set HTML) and waits until it is shown.
    bool load(TOnNullWebContainer& host, const QString& path, const QString& html = {}) {
        QSignalSpy loaded(view->page(), &QWebEnginePage::loadFinished);
        if (html.isEmpty())
            host.Navigate(QUrl(peer.url(path)));
        else
            host.LoadHtml(html, QUrl(peer.url(path)));
        return loaded.wait(kWait) && loaded.first().first().toBool();
    }
    QVariant run(TOnNullWebContainer& host, const QString& script) {
        return host.RunScript(script, kWait).value_or(QVariant());
    }
    QWidget* input() { return view->focusProxy(); }
    // The page drops the first key presses that follow its load: Shift goes to it until it
    // has seen one, then the record of keys starts afresh.
    // Bounded by time, not by tries: a try takes as long as the script's answer, which can
    // come back before the page takes keys.
    void prime_keys(TOnNullWebContainer& host) {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < kWait) {
            QTest::keyClick(input(), Qt::Key_Shift);
            if (run(host, QStringLiteral("keys.length")).toInt() > 0) break;
            QTest::qWait(20);
        }
        run(host, QStringLiteral("keys=[]"));
    }
    // Waits until the page has handled every input sent so far (a script runs after them).
    void settle(TOnNullWebContainer& host) {
        (void)run(host, QStringLiteral("1"));
        QTest::qWait(50);
    }
};

TEST_F(BrowserHost, HostStyleSheetFollowsSettingsOnEveryDocument) {
    TWebContainer host(view);
    ASSERT_TRUE(load(host, QStringLiteral("/long")));
    // The scroll bar's width, the border, whether anything can be selected, the text colour.
    const QString probe = QStringLiteral(
        "[window.innerWidth-document.documentElement.clientWidth-2*parseInt("
        "getComputedStyle(document.documentElement).borderLeftWidth),"
        "getComputedStyle(document.documentElement).borderTopWidth,"
        "(document.execCommand('selectAll'),getSelection().toString().length>0),"
        "getComputedStyle(document.body).color]");
    EXPECT_EQ(run(host, probe).toList(), (QVariantList{QVariant(15), QStringLiteral("2px"), true,
                                                       QStringLiteral("rgb(0, 0, 0)")}));
    run(host, QStringLiteral("getSelection().removeAllRanges()"));
    QTest::qWait(200);
    QDir().mkpath(QStringLiteral(NY_SCREENS_DIR));
    view->grab().save(QStringLiteral(NY_SCREENS_DIR "/browser_host_defaults.png"));

    host.SetShowScrollBars(false);
    host.SetShow3DBorder(false);
    host.SetAllowTextSelection(false);
    host.SetCSS(QStringLiteral("body{color:rgb(1, 2, 3)}"));
    const QVariantList changed{QVariant(0), QStringLiteral("0px"), false,
                               QStringLiteral("rgb(1, 2, 3)")};
    EXPECT_EQ(run(host, probe).toList(), changed) << "applied to the shown document";
    run(host, QStringLiteral("getSelection().removeAllRanges()"));
    QTest::qWait(200);
    view->grab().save(QStringLiteral(NY_SCREENS_DIR "/browser_host_long_page.png"));

    ASSERT_TRUE(load(host, QStringLiteral("/long?again")));
    EXPECT_EQ(run(host, probe).toList(), changed) << "applied to a new document";
}

TEST_F(BrowserHost, KeyRuleDecidesWhatThePageSees) {
    TOnNullWebContainer host(view);
    QList<quint16> sys_keys;
    bool answer_ok = true;
    int changes = 0;
    host.OnSysKeyDown = [&](QObject* sender, quint16 key, bool& ok) {
        EXPECT_EQ(sender, &host);
        sys_keys << key;
        ok = answer_ok;
    };
    host.OnChangeData = [&](QObject*) { ++changes; };
    host.UseCtrlV = true;
    host.no_copy = true;
    ASSERT_TRUE(load(host, QStringLiteral("/keys")));
    host.SetFocus();
    run(host, QStringLiteral("box.focus()"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return host.Focused(); }, kWait));

    prime_keys(host);
    changes = 0;
    QTest::keyClicks(input(), QStringLiteral("ab"));
    QApplication::clipboard()->setText(QStringLiteral("pasted"));
    QTest::keyClick(input(), Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(input(), Qt::Key_S, Qt::ControlModifier);
    QTest::keyClick(input(), Qt::Key_X, Qt::AltModifier);  // Alt and X handled by the host
    answer_ok = false;
    QTest::keyClick(input(), Qt::Key_Y, Qt::AltModifier);  // not handled: the page has them
    settle(host);
    // Alt itself is a system key too.
    EXPECT_EQ(sys_keys, (QList<quint16>{86, 83, 18, 88, 18, 89}));
    EXPECT_EQ(run(host, QStringLiteral("box.value")).toString(), QStringLiteral("aby"))
        << "nothing pasted";
    QList<int> codes;
    for (const QVariant& code : run(host, QStringLiteral("keys")).toList()) codes << code.toInt();
    // Ctrl itself goes to the page.
    EXPECT_EQ(codes, (QList<int>{65, 66, 17, 17, 18, 89}));
    EXPECT_EQ(changes, 6);

    QTest::keyClick(input(), Qt::Key_A, Qt::ControlModifier);  // the page selects all
    QTest::keyClick(input(), Qt::Key_C, Qt::ControlModifier);
    settle(host);
    EXPECT_TRUE(QApplication::clipboard()->text().isEmpty()) << "Ctrl+C empties the clipboard";

    // Without the switches Ctrl+C copies and Ctrl+V pastes.
    host.UseCtrlV = false;
    host.no_copy = false;
    QTest::keyClick(input(), Qt::Key_C, Qt::ControlModifier);
    settle(host);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("aby"));
    QApplication::clipboard()->setText(QStringLiteral("X"));
    QTest::keyClick(input(), Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(input(), Qt::Key_V, Qt::ControlModifier);
    settle(host);
    EXPECT_EQ(run(host, QStringLiteral("box.value")).toString(), QStringLiteral("abyX"));
}

TEST_F(BrowserHost, ScriptCloseAndNewWindowOnlyTellTheWindow) {
    TOnNullWebContainer host(view);
    int closes = 0;
    QList<QUrl> asked;
    host.OnWindowClose = [&](QObject*) { ++closes; };
    host.OnNewWindow = [&](QObject*, const QUrl& url, bool) { asked << url; };
    int display_changes = 0;
    host.OnDisplayChanged = [&](QObject*) { ++display_changes; };
    ASSERT_TRUE(load(host, QStringLiteral("/second")));
    EXPECT_GE(display_changes, 1) << "a loaded page updates the window";
    const int windows = QApplication::topLevelWidgets().size();
    run(host, QStringLiteral("window.open('/popup');window.close();"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return closes == 1 && asked.size() == 1; }, kWait));
    EXPECT_EQ(asked.first(), QUrl(peer.url(QStringLiteral("/popup"))));
    EXPECT_TRUE(view->isVisible());
    EXPECT_EQ(run(host, QStringLiteral("document.body.innerText")).toString(),
              QStringLiteral("Second page"));
    EXPECT_EQ(QApplication::topLevelWidgets().size(), windows);
    for (const THttpPeerRequest& request : peer.requests())
        EXPECT_FALSE(request.target.startsWith("/popup")) << "nothing was opened";
}

// A script that answers late gives nothing, and the window kept running meanwhile; no object
// of the program is there for the page's scripts.
TEST_F(BrowserHost, ScriptWaitsAreBounded) {
    TOnNullWebContainer host(view);
    ASSERT_TRUE(load(host, QStringLiteral("/second")));
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start(10);
    QElapsedTimer clock;
    clock.start();
    const std::optional<QVariant> late =
        host.RunScript(QStringLiteral("var t=Date.now();while(Date.now()-t<500){};5"), 100);
    EXPECT_FALSE(late.has_value());
    EXPECT_LT(clock.elapsed(), 400);
    EXPECT_GE(ticks, 5);
    EXPECT_EQ(host.RunScript(QStringLiteral("2+3"), kWait), std::optional<QVariant>(5));
    EXPECT_EQ(run(host, QStringLiteral("typeof qt")).toString(), QStringLiteral("undefined"));
}

// Right clicks: the page's own menu, none at all, then the window's menu.
TEST_F(BrowserHost, ContextMenuIsThePagesNoneOrTheWindows) {
    TWebContainer host(view);
    ASSERT_TRUE(load(host, QStringLiteral("/second")));
    const auto shown_menu = [] {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* menu = qobject_cast<QMenu*>(widget); menu && menu->isVisible()) return menu;
        return static_cast<QMenu*>(nullptr);
    };
    const QPoint at(40, 40);
    // A click right after a load can reach the page before it takes input: click again until
    // the page answers.
    const auto right_click_until = [&](const std::function<bool()>& answered) {
        for (int i = 0; i < 10; ++i) {
            QTest::mouseClick(input(), Qt::RightButton, {}, at);
            if (QTest::qWaitFor(answered, kWait / 10)) return true;
        }
        return false;
    };
    ASSERT_TRUE(right_click_until([&] { return shown_menu() != nullptr; }));
    shown_menu()->close();

    host.SetUseCustomContextMenu(true);
    QSignalSpy asked(view, &QWidget::customContextMenuRequested);
    ASSERT_TRUE(right_click_until([&] { return !asked.isEmpty(); }));
    QTest::qWait(50);
    EXPECT_EQ(shown_menu(), nullptr);

    QMenu own;
    own.addAction(QStringLiteral("own"));
    host.PopupMenu = &own;
    ASSERT_TRUE(right_click_until([&] { return own.isVisible(); }));
    EXPECT_EQ(shown_menu(), &own);
    EXPECT_LT((own.pos() - view->mapToGlobal(at)).manhattanLength(), 3);
    own.close();
}

// The page in a dialog: focus events, and an Enter the page leaves unhandled does not end the
// dialog while the host is there.
TEST_F(BrowserHost, FocusEventsAndEnterInADialog) {
    QDialog dialog;
    auto* page_view = new QWebEngineView(&dialog);
    auto* edit = new QLineEdit(&dialog);
    auto* ok = new QPushButton(QStringLiteral("OK"), &dialog);
    ok->setDefault(true);
    QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(page_view);
    layout->addWidget(edit);
    layout->addWidget(ok);
    dialog.resize(400, 300);
    dialog.show();
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    QStringList events;
    {
        TOnNullWebContainer host(page_view);
        host.OnInFocus = [&](QObject*) { events << QStringLiteral("in"); };
        host.OnOutFocus = [&](QObject*) { events << QStringLiteral("out"); };
        QSignalSpy loaded(page_view->page(), &QWebEnginePage::loadFinished);
        host.LoadHtml(QStringLiteral("<p>No fields</p>"), QUrl(peer.url()));
        ASSERT_TRUE(loaded.wait(kWait));
        host.SetFocus();
        ASSERT_TRUE(QTest::qWaitFor([&] { return host.Focused(); }, kWait));
        QTest::keyClick(page_view->focusProxy(), Qt::Key_Return);
        settle(host);
        QTest::qWait(200);
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
        EXPECT_TRUE(dialog.isVisible());
        edit->setFocus();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !host.Focused(); }, kWait));
        EXPECT_EQ(events, (QStringList{QStringLiteral("in"), QStringLiteral("out")}));
        page_view->setFocus();
        ASSERT_TRUE(QTest::qWaitFor([&] { return host.Focused(); }, kWait));
    }
    // Without the host the same Enter reaches the dialog's default button.
    QTest::keyClick(page_view->focusProxy(), Qt::Key_Return);
    EXPECT_TRUE(QTest::qWaitFor([&] { return dialog.result() == QDialog::Accepted; }, kWait));
}

struct TextDrops : IDropHandler {
    QStringList texts;
    void HandleText(const QString& text, const QPoint&) override { texts << text; }
    void HandleFiles(const QStringList&) override {}
    void HandleDragEnter(const TNY_drop_keys&, const QPoint&) override {}
    void HandleDragOver(const TNY_drop_keys&, const QPoint&, Qt::DropAction&) override {}
    void HandleDrop(const TNY_drop_keys&, const QPoint&) override {}
    void HandleDragLeave() override {}
};

TEST_F(BrowserHost, DropsOnThePageGoToTheDropTarget) {
    TextDrops handler;
    TOnCustomDropTarget target(&window, &handler);
    TWebContainer host(view);
    host.SetDropTarget(&target);
    ASSERT_TRUE(load(host, QStringLiteral("/second")));
    QMimeData data;
    data.setText(QStringLiteral("dropped 글"));
    const QPointF at = view->mapTo(&window, QPoint(30, 30));
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window.windowHandle(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDragMoveEvent move(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window.windowHandle(), &move);
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window.windowHandle(), &drop);
    EXPECT_EQ(handler.texts, QStringList{QStringLiteral("dropped 글")});
    EXPECT_EQ(drop.dropAction(), Qt::IgnoreAction) << "the source keeps what it dragged";
}

TEST_F(BrowserHost, CertificateErrorsRefuseThePage) {
    TTestPki pki({QStringLiteral("localhost")}, {QStringLiteral("127.0.0.1")});
    THttpPeer secure(serve_page, pki.server_ctx());
    TOnNullWebContainer host(view);
    QSignalSpy loaded(view->page(), &QWebEnginePage::loadFinished);
    host.Navigate(QUrl(secure.url(QStringLiteral("/second"))));
    ASSERT_TRUE(loaded.wait(kWait));
    EXPECT_FALSE(loaded.first().first().toBool());
    EXPECT_EQ(secure.request_count(), 0) << "no request went to a server that did not verify";
}

}  // namespace
