// A web view with its browser host and a page that follows one policy, for windows that show
// other people's HTML or a page of their own next to the memo:
//   - memo (a memo shown, the compose body): scripts off, nothing remote fetched (the window
//     may name hosts, SetRemoteContent), and every navigation refused but the view's own
//     loads; a clicked link (in place or in a new window) goes to OnLinkClicked and opens
//     nothing;
//   - web: an organisation page; scripts on and its navigations proceed; new windows go to
//     OnLinkClicked;
//   - editor: a page of the program's own web service; scripts on, navigation as for memo.
// Web and editor pages' messages (window.chrome.webview.postMessage(value)) reach OnWebMessage
// as JSON text (a string arrives with its quotation marks).
// OnTitleChanged and OnLoadFinished report the page's title and the end of each load.
//
// Threads: main thread only.
#pragma once

#include <QObject>
#include <QString>
#include <QUrl>
#include <functional>
#include <memory>

class QWebEngineView;
class QWidget;
class TWebContainer;
class TWebGuardedPage;

enum class TWebPagePolicy { memo, web, editor };

class TWebContainerView : public QObject {
public:
    TWebContainerView(QWidget* parent, TWebPagePolicy policy);
    ~TWebContainerView() override;

    [[nodiscard]] QWebEngineView* view() const { return FView; }
    [[nodiscard]] TWebContainer* host() const { return FHost.get(); }
    [[nodiscard]] TWebPagePolicy policy() const { return FPolicy; }

    // The view's own loads: the only navigations a memo or editor page lets through.
    void LoadHtml(const QString& html, const QUrl& base_url);
    void Navigate(const QUrl& url);
    // Runs script in the page without waiting for its value (the page's own world for the
    // editor, which calls the page's functions; the host's world otherwise).
    void RunScriptAsync(const QString& script);
    [[nodiscard]] bool Loading() const { return FLoading; }

    std::function<void(const QUrl& url)> OnLinkClicked;
    std::function<void(const QString& title)> OnTitleChanged;
    std::function<void(bool ok)> OnLoadFinished;
    std::function<void(const QString& json)> OnWebMessage;

private:
    friend class TWebGuardedPage;
    QWebEngineView* FView = nullptr;
    TWebGuardedPage* FPage = nullptr;
    std::unique_ptr<TWebContainer> FHost;
    TWebPagePolicy FPolicy;
    bool FLoading = false;
    int FOwnLoads = 0;  // own loads asked for and not yet let through
};
