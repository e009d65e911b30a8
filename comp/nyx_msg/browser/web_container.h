// The browser host: the one place that speaks to Qt WebEngine. A window that shows a web page
// (memo compose and read, message box, search, main-window message views) creates one host for
// each QWebEngineView right after the view, sets its properties and events, and frees it
// before the view. The host decides the page's keys, context menu, look and drops and tells
// the window of key presses, focus changes and close requests.
//
// TOnNullWebContainer is the neutral host: the page keeps its own context menu, look and
// drops; only the key rule, the events and the safe page settings below apply.
// TWebContainer adds the window's settings: its own pop-up menu, no scroll bars, no text
// selection, no 3D border, a style sheet for every document, and a drop target.
//
// The key rule (for every key press that reaches the page):
//   - a key with Alt held, Alt itself or F10 (a system key): OnSysKeyDown, when assigned, gets
//     the key; when it answers Ok the page does not see it;
//   - Ctrl+S: OnSysKeyDown (when assigned) and the page does not see it;
//   - Ctrl+V with UseCtrlV: OnSysKeyDown (when assigned) with 86, and the page pastes nothing;
//   - Ctrl+C with no_copy: the clipboard is emptied and the page copies nothing;
//   - every other key goes to the page and raises OnChangeData; an Enter that the page leaves
//     unhandled never reaches the window (so it never ends a dialog).
// Key codes are the Windows virtual-key numbers the window handlers expect (A-Z and 0-9 as
// their characters, Alt 18, F10 121; see web_key_code).
//
// Safe page settings, whatever the host: no object of the program is exposed to a page (a
// window that needs one registers it for its own page); documents never read other local files
// by script; a certificate error refuses the page; a page's request for a new window raises
// OnNewWindow and opens nothing; window.close() raises OnWindowClose and the view stays.
//
// The view keeps its page while a host is attached; one host per view.
//
// Threads: main thread only.
#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariant>
#include <functional>
#include <optional>

#include "desktop/on_custom_drop_target.h"

class QKeyEvent;
class QMenu;
class QWebEngineView;
class QWidget;

using TWebNotifyEvent = std::function<void(QObject* Sender)>;
// A system or host key: Key is its virtual-key code; Ok true marks it handled.
using TWebSysKeyDown = std::function<void(QObject* Sender, quint16 Key, bool& Ok)>;
// A page asked for a new window showing url (user_initiated: after a click or key).
using TWebNewWindow = std::function<void(QObject* Sender, const QUrl& url, bool user_initiated)>;

// Call before the QApplication is made: the web views share the program's graphics context.
void web_host_prepare_application();

// The virtual-key code of a key press (0 for keys that have none here).
[[nodiscard]] quint16 web_key_code(const QKeyEvent& event);

class TOnNullWebContainer : public QObject {
public:
    // browser must not be null (asserted); it is not owned.
    explicit TOnNullWebContainer(QWebEngineView* browser);
    ~TOnNullWebContainer() override;

    [[nodiscard]] QWebEngineView* WebBrowser() const;
    // The view as a plain widget, for callers that do not speak to the engine.
    [[nodiscard]] QWidget* ViewWidget() const;
    // Copying from the page by Ctrl+C empties the clipboard instead.
    bool no_copy = false;
    // Ctrl+V goes to the host (OnSysKeyDown) instead of the page.
    bool UseCtrlV = false;

    TWebSysKeyDown OnSysKeyDown;
    TWebNotifyEvent OnChangeData, OnWindowClose, OnInFocus, OnOutFocus, OnDisplayChanged;
    TWebNewWindow OnNewWindow;

    // ---- page calls -----------------------------------------------------------------
    // Shows html as a document whose relative addresses resolve against base_url.
    void LoadHtml(const QString& html, const QUrl& base_url);
    void Navigate(const QUrl& url);
    // Runs script in the page's own world and waits at most timeout_ms for its value, with the
    // event loop running. nullopt when no value came in time or the view went away meanwhile.
    std::optional<QVariant> RunScript(const QString& script, int timeout_ms);
    // Runs script in the host's own world, apart from the page's scripts (it runs also when
    // they are off), and waits as RunScript does. The document is the page's.
    std::optional<QVariant> RunAppScript(const QString& script, int timeout_ms);
    // Navigates with a POST of body; headers are name and value pairs.
    void NavigatePost(const QUrl& url, const QByteArray& body,
                      const QList<QPair<QByteArray, QByteArray>>& headers);
    // True from a load call, or a load the page began, until that load ended.
    [[nodiscard]] bool Loading() const { return FLoading; }
    // Whether the last load that ended succeeded.
    [[nodiscard]] bool LastLoadOk() const { return FLastLoadOk; }
    [[nodiscard]] QUrl Url() const;
    // The page's own scripts on or off (the host's scripts run either way).
    void SetPageScripts(bool on);
    [[nodiscard]] bool PageScripts() const;
    // The zoom of the page in percent.
    void SetZoomPercent(int percent);
    [[nodiscard]] int ZoomPercent() const;
    enum class TWebAction { Copy, Cut, Paste, Undo, Redo, SelectAll, ViewSource };
    void TriggerAction(TWebAction action);
    // Local files: once set, only file addresses below root load and any other file address
    // is refused (an empty root refuses them all); until then the engine's rules apply.
    void SetFileRoot(const QString& root);
    [[nodiscard]] const QString& FileRoot() const { return FFileRoot; }
    // Remote content: with allowed off, the page fetches nothing over the network (http,
    // https, ws, wss, ftp: pictures, style sheets, fonts, frames, prefetches) but from the
    // hosts named; until then the engine's rules apply. Why: a picture of a sender's server
    // tells the sender who read a message, when, from which address and with which client.
    void SetRemoteContent(bool allowed, const QStringList& hosts = {});
    // Gives the page the keyboard focus.
    void SetFocus();
    // True while the page holds the keyboard focus.
    [[nodiscard]] bool Focused() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // The widget that gets the page's input (the view's focus proxy), once there is one.
    [[nodiscard]] QWidget* input_widget() const;

private:
    std::optional<QVariant> run_script(const QString& script, quint32 world, int timeout_ms);
    // The page's request guard, made (and installed) on first use; null without a view.
    QObject* request_guard();
    void watch_input_widget();
    void watch_parent();
    // The key rule: true when the key is the host's and the page must not see it.
    bool host_key(QKeyEvent* event);
    [[nodiscard]] bool host_shortcut(const QKeyEvent& event) const;
    void raise(const TWebNotifyEvent& event);

    QPointer<QWebEngineView> FWebBrowser;
    QPointer<QWidget> FInput;   // gets key, mouse and focus events
    QPointer<QWidget> FParent;  // gets the keys the page leaves unhandled
    QList<QMetaObject::Connection> FConnections;
    bool FLoading = false;
    bool FLastLoadOk = false;
    QString FFileRoot;
    QObject* FInterceptor = nullptr;  // owned through Qt parenting
};

class TWebContainer : public TOnNullWebContainer {
public:
    explicit TWebContainer(QWebEngineView* browser);
    ~TWebContainer() override;

    // With it on, a right click opens PopupMenu at the point, or no menu at all without one;
    // off, the page's own menu.
    [[nodiscard]] bool UseCustomContextMenu() const { return FUseCustomContextMenu; }
    void SetUseCustomContextMenu(bool v);
    QPointer<QMenu> PopupMenu;
    // The look of every document, kept in a style sheet of the host adopted by each document
    // as it is made; each change applies to the shown document at once.
    [[nodiscard]] bool ShowScrollBars() const { return FShowScrollBars; }
    void SetShowScrollBars(bool v);
    [[nodiscard]] bool Show3DBorder() const { return FShow3DBorder; }
    void SetShow3DBorder(bool v);
    [[nodiscard]] bool AllowTextSelection() const { return FAllowTextSelection; }
    void SetAllowTextSelection(bool v);
    [[nodiscard]] const QString& CSS() const { return FCSS; }
    void SetCSS(const QString& v);
    // Drags over the page go to this drop target (the window's), else to the page.
    [[nodiscard]] TOnCustomDropTarget* DropTarget() const { return FDropTarget; }
    void SetDropTarget(TOnCustomDropTarget* v) { FDropTarget = v; }

    // The host style sheet that the settings give.
    [[nodiscard]] QString host_style_sheet() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void apply_host_info();
    bool forward_drag(QEvent* event);

    bool FUseCustomContextMenu = false;
    bool FShowScrollBars = true;
    bool FShow3DBorder = true;
    bool FAllowTextSelection = true;
    QString FCSS;
    QPointer<TOnCustomDropTarget> FDropTarget;
};
