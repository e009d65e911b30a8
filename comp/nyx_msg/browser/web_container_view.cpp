// The guarded web view over the browser host.
#include "browser/web_container_view.h"

#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>
#include <QWebEngineView>

#include "browser/web_container.h"

namespace {

// The page's messages travel as console lines that start with this mark.
const QString kMessageMark = QStringLiteral("\x01nyx-web-message:");

}  // namespace

// The page has no state of its own: it reads the policy, the load count and the handlers from its
// TWebContainerView, whose friend it is, and reports clicks and messages through them.
class TWebGuardedPage : public QWebEnginePage {
public:
    TWebGuardedPage(TWebContainerView* owner, QObject* parent)
        : QWebEnginePage(QWebEngineProfile::defaultProfile(), parent), FOwner(owner) {}

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type,
                                 bool is_main_frame) override {
        if (FOwner->FPolicy == TWebPagePolicy::web) return true;
        // One pass is spent on each main-frame request that is neither a clicked link nor a sent
        // form. Navigate raises FOwnLoads from 0 to 1, its request takes it back to 0, and a
        // navigation the page then starts by itself finds 0 and is refused.
        if (is_main_frame && FOwner->FOwnLoads > 0 && type != NavigationTypeLinkClicked &&
            type != NavigationTypeFormSubmitted) {
            --FOwner->FOwnLoads;
            return true;
        }
        // Frames are not told apart here, so a link clicked inside a frame is reported too. The
        // navigation is refused whether or not a handler is set.
        if (type == NavigationTypeLinkClicked && FOwner->OnLinkClicked) {
            const QUrl clicked = url;
            TWebContainerView* owner = FOwner;
            // Not from inside the page's event: the handler may open windows or menus.
            QMetaObject::invokeMethod(
                this,
                [owner, clicked] {
                    // Tested again because the handler may have been cleared between the click and
                    // this queued call.
                    if (owner->OnLinkClicked) owner->OnLinkClicked(clicked);
                },
                Qt::QueuedConnection);
        }
        return false;
    }

    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString& message, int,
                                  const QString&) override {
        // Ordinary console output lacks the mark and is dropped. What follows the mark is passed
        // on unchanged as JSON text.
        if (FOwner->FPolicy == TWebPagePolicy::memo || !message.startsWith(kMessageMark)) return;
        if (FOwner->OnWebMessage) FOwner->OnWebMessage(message.mid(kMessageMark.size()));
    }

private:
    TWebContainerView* FOwner;
};

TWebContainerView::TWebContainerView(QWidget* parent, TWebPagePolicy policy)
    : QObject(parent), FPolicy(policy) {
    // Qt's parent chain owns both: the view belongs to parent and the page to the view. Only FHost
    // is owned by this object.
    FView = new QWebEngineView(parent);
    FPage = new TWebGuardedPage(this, FView);
    QWebEngineSettings* s = FPage->settings();
    s->setAttribute(QWebEngineSettings::JavascriptEnabled, policy != TWebPagePolicy::memo);
    s->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    s->setAttribute(QWebEngineSettings::PluginsEnabled, false);
    if (policy != TWebPagePolicy::memo) {
        QWebEngineScript bridge;
        bridge.setName(QStringLiteral("nyx-web-message"));
        bridge.setInjectionPoint(QWebEngineScript::DocumentCreation);
        bridge.setWorldId(QWebEngineScript::MainWorld);
        bridge.setRunsOnSubFrames(false);
        // The doubled backslash leaves the escape for JavaScript to read, which yields the same
        // first character as in kMessageMark. The two texts must change together, or
        // javaScriptConsoleMessage drops every message. The script runs at document creation so
        // that postMessage exists before the page's own scripts call it.
        bridge.setSourceCode(QStringLiteral("(()=>{const m=%1;window.chrome=window.chrome||{};"
                                            "window.chrome.webview={postMessage:v=>console.info(m+"
                                            "JSON.stringify(v))};})();")
                                 .arg(QStringLiteral("'\\x01nyx-web-message:'")));
        FPage->scripts().insert(bridge);
    }
    // The page must be set before the host is made, because the host's constructor puts its style
    // script into the scripts of the page the view has then.
    FView->setPage(FPage);
    FHost = std::make_unique<TWebContainer>(FView);
    // Other people's HTML fetches nothing remote unless the window names hosts it may.
    if (policy == TWebPagePolicy::memo) FHost->SetRemoteContent(false);
    FHost->OnNewWindow = [this](QObject*, const QUrl& url, bool) {
        if (OnLinkClicked) OnLinkClicked(url);
    };
    connect(FPage, &QWebEnginePage::titleChanged, this, [this](const QString& title) {
        if (OnTitleChanged) OnTitleChanged(title);
    });
    connect(FPage, &QWebEnginePage::loadStarted, this, [this] { FLoading = true; });
    connect(FPage, &QWebEnginePage::loadFinished, this, [this](bool ok) {
        FLoading = false;
        // Passes left over end with the load. Under the web policy none is ever spent, so without
        // this the count would only grow.
        FOwnLoads = 0;
        if (OnLoadFinished) OnLoadFinished(ok);
    });
}

TWebContainerView::~TWebContainerView() {
    // The host's destructor takes its style sheet off the page and restores the default context
    // menu. The view is left to its parent.
    FHost.reset();
}

void TWebContainerView::LoadHtml(const QString& html, const QUrl& base_url) {
    // Counted before the host is called, so that a navigation request made during the call already
    // finds its pass. FLoading is set here as well, so Loading() is true at once and not only from
    // loadStarted on.
    ++FOwnLoads;
    FLoading = true;
    FHost->LoadHtml(html, base_url);
}

void TWebContainerView::Navigate(const QUrl& url) {
    ++FOwnLoads;
    FLoading = true;
    FHost->Navigate(url);
}

void TWebContainerView::RunScriptAsync(const QString& script) {
    // JavascriptEnabled governs only the page's main world, so a script sent to a memo still runs
    // in the application world.
    FPage->runJavaScript(script, FPolicy == TWebPagePolicy::editor
                                     ? QWebEngineScript::MainWorld
                                     : QWebEngineScript::ApplicationWorld);
}
