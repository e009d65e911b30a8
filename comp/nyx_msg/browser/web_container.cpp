// The neutral browser host: attaching to the view, the safe page settings, the key rule, the
// focus, change and close events, and the page calls with bounded waits.
#include "browser/web_container.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMutex>
#include <QWebEngineCertificateError>
#include <QWebEngineHttpRequest>
#include <QWebEngineNewWindowRequest>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInfo>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineView>
#include <memory>

#include "forms/ny_form.h"
#include "platform/event_wait.h"

namespace {

// The view property that names its host, so that a second host on one view is caught.
constexpr char kHostProperty[] = "ny_web_host";

// Return is the main key and Enter the one on the number pad; both have to be caught, since either
// can end a dialog.
bool is_enter(const QKeyEvent& event) {
    return event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter;
}

// Refuses file addresses outside the root (once a root is set) and network addresses of hosts
// not named (once remote content is off). Asked on the engine's own thread, hence the lock.
class TPageRequestGuard : public QWebEngineUrlRequestInterceptor {
public:
    using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;
    void set_root(const QString& root) {
        QString canonical;
        // canonicalFilePath gives an empty string for a path that does not exist. The root folder
        // must therefore exist when this is called; otherwise root_ stays empty and
        // interceptRequest refuses all files, as for an empty root.
        if (!root.isEmpty()) canonical = QFileInfo(root).canonicalFilePath();
        // The closing slash makes the prefix test stop at a folder boundary: with root
        // "/data/memo/" the file "/data/memo2/a.png" does not match, while with "/data/memo" it
        // would.
        if (!canonical.isEmpty() && !canonical.endsWith(u'/')) canonical += u'/';
        // The file system work above is done before the lock is taken, so a slow disk does not
        // hold up requests waiting in interceptRequest.
        QMutexLocker lock(&lock_);
        // Set even for an empty root, which then means "no files at all". Nothing sets it back, so
        // the engine's own file rules do not return for this guard.
        files_ruled_ = true;
        root_ = canonical;
    }
    void set_remote(bool allowed, const QStringList& hosts) {
        QStringList lower;
        // Names are stored trimmed and in lower case because interceptRequest compares them with a
        // lowered host. Blank entries are dropped, so that an address without a host cannot match
        // one.
        for (const QString& h : hosts)
            if (!h.trimmed().isEmpty()) lower << h.trimmed().toLower();
        QMutexLocker lock(&lock_);
        remote_allowed_ = allowed;
        hosts_ = lower;
    }
    void interceptRequest(QWebEngineUrlRequestInfo& info) override {
        const QUrl url = info.requestUrl();
        // Held for the whole decision, so that a request sees the flags together with the root and
        // hosts that belong to them.
        QMutexLocker lock(&lock_);
        if (url.isLocalFile()) {
            if (!files_ruled_) return;
            // The real path, links resolved, so that no link inside the root leads out of it.
            const QString path = QFileInfo(QDir::cleanPath(url.toLocalFile())).canonicalFilePath();
            // An empty path means that the file does not exist, and it is refused like one outside
            // the root. Both sides are canonical paths by now, so a plain prefix test is enough.
            if (root_.isEmpty() || path.isEmpty() || !path.startsWith(root_)) info.block(true);
            return;
        }
        // Other schemes, such as data or blob addresses, pass this test whatever the host list
        // says, so pictures embedded in a message still show.
        static const QStringList network = {QStringLiteral("http"), QStringLiteral("https"),
                                            QStringLiteral("ws"), QStringLiteral("wss"),
                                            QStringLiteral("ftp")};
        // The whole host name has to match: naming a host admits neither its subdomains nor its
        // parent domain. The port is not part of url.host(), so a named host is reachable on each
        // of its ports.
        if (!remote_allowed_ && network.contains(url.scheme().toLower()) &&
            !hosts_.contains(url.host().toLower()))
            info.block(true);
    }

private:
    QMutex lock_;
    // This default and that of remote_allowed_ let everything through, so each rule starts to
    // count with its own setter and the two can be used separately.
    bool files_ruled_ = false;
    QString root_;
    bool remote_allowed_ = true;
    QStringList hosts_;
};

}  // namespace

void web_host_prepare_application() {
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
}

quint16 web_key_code(const QKeyEvent& event) {
    const int key = event.key();
    // Qt reports a letter by its capital whether or not Shift is held, so S gives 83 either way.
    // Digits of the number pad also arrive as Key_0 to Key_9 and get the same codes as the upper
    // row.
    if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9))
        return quint16(key);  // the same numbers as the virtual keys
    // Counts on from F1 as 112: F10 is nine keys further and gives 121.
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24) return quint16(112 + (key - Qt::Key_F1));
    switch (key) {
        case Qt::Key_Backspace:
            return 8;
        case Qt::Key_Tab:
        // Qt reports Shift+Tab as Backtab. Both become 9, and the handler is not told about Shift.
        case Qt::Key_Backtab:
            return 9;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return 13;
        case Qt::Key_Shift:
            return 16;
        case Qt::Key_Control:
            return 17;
        case Qt::Key_Alt:
            return 18;
        case Qt::Key_Pause:
            return 19;
        case Qt::Key_CapsLock:
            return 20;
        case Qt::Key_Escape:
            return 27;
        case Qt::Key_Space:
            return 32;
        case Qt::Key_PageUp:
            return 33;
        case Qt::Key_PageDown:
            return 34;
        case Qt::Key_End:
            return 35;
        case Qt::Key_Home:
            return 36;
        case Qt::Key_Left:
            return 37;
        case Qt::Key_Up:
            return 38;
        case Qt::Key_Right:
            return 39;
        case Qt::Key_Down:
            return 40;
        case Qt::Key_Insert:
            return 45;
        case Qt::Key_Delete:
            return 46;
        // A key without a code can still reach OnSysKeyDown when Alt is held, so handlers must be
        // ready for 0.
        default:
            return 0;
    }
}

TOnNullWebContainer::TOnNullWebContainer(QWebEngineView* browser) : FWebBrowser(browser) {
    // The assertion stops debug builds only. In a release build a null view gives a host whose
    // page calls do nothing, which is why they test FWebBrowser first.
    Q_ASSERT_X(browser, "TOnNullWebContainer", "Assertion failure");
    if (!browser) return;
    Q_ASSERT_X(!browser->property(kHostProperty).isValid(), "TOnNullWebContainer",
               "the view has a host already");
    // The destructor clears this mark again, so a view can get a new host after the old one is
    // gone.
    browser->setProperty(kHostProperty, QVariant::fromValue<QObject*>(this));
    browser->installEventFilter(this);

    // The settings and signal connections below belong to this page object; a page put into the
    // view later would have neither.
    QWebEnginePage* page = browser->page();
    QWebEngineSettings* settings = page->settings();
    // Pages come from the organisation's servers and from memo HTML: none reads local files.
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
    // This and the file setting above are only the starting state: SetRemoteContent and
    // SetFileRoot change them once the request guard takes over the decision.
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    settings->setAttribute(QWebEngineSettings::JavascriptCanAccessClipboard, false);

    // A server whose certificate does not verify gets no page, never a way round.
    FConnections << connect(page, &QWebEnginePage::certificateError, this,
                            [](const QWebEngineCertificateError& error) {
                                // The signal hands over a const error while rejectCertificate is
                                // not const. The copy stands for the same pending decision, so
                                // refusing it refuses the load.
                                QWebEngineCertificateError refused = error;
                                refused.rejectCertificate();
                            });
    // Not acted on, the request opens nothing: the window decides.
    FConnections << connect(page, &QWebEnginePage::newWindowRequested, this,
                            [this](QWebEngineNewWindowRequest& request) {
                                if (OnNewWindow)
                                    OnNewWindow(this, request.requestedUrl(),
                                                request.isUserInitiated());
                            });
    FConnections << connect(page, &QWebEnginePage::windowCloseRequested, this,
                            [this] { raise(OnWindowClose); });
    // Selection changes and ended loads raise the same event, so a handler has to look up the
    // state itself to learn which it was.
    FConnections << connect(page, &QWebEnginePage::selectionChanged, this,
                            [this] { raise(OnDisplayChanged); });
    FConnections << connect(page, &QWebEnginePage::loadStarted, this, [this] { FLoading = true; });
    FConnections << connect(page, &QWebEnginePage::loadFinished, this, [this](bool ok) {
        // Both fields are set before the event is raised, so that a handler asking Loading() or
        // LastLoadOk() gets the state of the load that just ended.
        FLoading = false;
        FLastLoadOk = ok;
        // The engine may have made or replaced its input widget during the load; without this look
        // the key rule could stay on the old one.
        watch_input_widget();
        raise(OnDisplayChanged);
    });
    // The view may already have its input widget and parent, for which no further event would
    // come. Later changes arrive through eventFilter.
    watch_input_widget();
    watch_parent();
}

TOnNullWebContainer::~TOnNullWebContainer() {
    // From here on the constructor's work is undone, so that neither the page nor the widgets call
    // into a freed host.
    for (const QMetaObject::Connection& connection : FConnections) disconnect(connection);
    if (FInput) FInput->removeEventFilter(this);
    if (FParent) FParent->removeEventFilter(this);
    // The pointer is null when the view went first; its page, properties and filters are then gone
    // with it.
    if (FWebBrowser) {
        // This only detaches the guard. The object itself is a child of the page and is freed with
        // it.
        if (FInterceptor) FWebBrowser->page()->setUrlRequestInterceptor(nullptr);
        FWebBrowser->removeEventFilter(this);
        FWebBrowser->setProperty(kHostProperty, QVariant());
    }
}

QWebEngineView* TOnNullWebContainer::WebBrowser() const {
    return FWebBrowser;
}

QWidget* TOnNullWebContainer::ViewWidget() const {
    return FWebBrowser;
}

QWidget* TOnNullWebContainer::input_widget() const {
    return FInput;
}

void TOnNullWebContainer::watch_input_widget() {
    // Key and focus events go to the view's focus proxy and not to the view, so that is where the
    // filter has to sit. The proxy can be null before the engine has made it.
    QWidget* input = FWebBrowser ? FWebBrowser->focusProxy() : nullptr;
    // The check makes repeated calls cheap, which matters because eventFilter calls this on each
    // layout request.
    if (input == FInput) return;
    if (FInput) FInput->removeEventFilter(this);
    FInput = input;
    if (FInput) FInput->installEventFilter(this);
}

void TOnNullWebContainer::watch_parent() {
    QWidget* parent = FWebBrowser ? FWebBrowser->parentWidget() : nullptr;
    if (parent == FParent) return;
    if (FParent) FParent->removeEventFilter(this);
    FParent = parent;
    if (FParent) FParent->installEventFilter(this);
}

void TOnNullWebContainer::raise(const TWebNotifyEvent& event) {
    if (event) event(this);
}

bool TOnNullWebContainer::host_shortcut(const QKeyEvent& event) const {
    const Qt::KeyboardModifiers mods = event.modifiers();
    // Ctrl together with Alt is excluded, as AltGr may be reported that way; host_key treats such
    // a press as a system key. Shift is not looked at, so Ctrl+Shift+V counts like Ctrl+V.
    if (!(mods & Qt::ControlModifier) || (mods & Qt::AltModifier)) return false;
    switch (event.key()) {
        case Qt::Key_S:
            return true;
        case Qt::Key_V:
            return UseCtrlV;
        case Qt::Key_C:
            return no_copy;
        default:
            return false;
    }
}

bool TOnNullWebContainer::host_key(QKeyEvent* event) {
    const quint16 key = web_key_code(*event);
    // Tested before the shortcuts, because the answer counts here: Ctrl+Alt+S reaches the page
    // unless the handler sets Ok.
    const bool system_key = (event->modifiers() & Qt::AltModifier) || event->key() == Qt::Key_Alt ||
                            event->key() == Qt::Key_F10;
    if (system_key) {
        // Starts as false, so without a handler, or with one that leaves it alone, the page gets
        // the key.
        bool ok = false;
        if (OnSysKeyDown) OnSysKeyDown(this, key, ok);
        return ok;
    }
    if (!host_shortcut(*event)) return false;
    if (event->key() == Qt::Key_C) {
        QApplication::clipboard()->clear();
        return true;
    }
    bool ok = false;
    // The answer is not read: Ctrl+S and Ctrl+V under UseCtrlV are kept from the page even when no
    // handler is assigned.
    if (OnSysKeyDown) OnSysKeyDown(this, key, ok);
    return true;
}

// Sorts events by the widget they were sent to: the view for structure and closing, its parent for
// a stray Enter, the input widget for keys and focus. Returning true ends an event here; false
// lets it go on.
bool TOnNullWebContainer::eventFilter(QObject* watched, QEvent* event) {
    if (watched == FWebBrowser) {
        switch (event->type()) {
            case QEvent::ChildAdded:
            // The engine can add its input widget to the view at a later time, and these events
            // are the sign of it.
            case QEvent::LayoutRequest:
                watch_input_widget();
                break;
            case QEvent::ParentChange:
                watch_parent();
                break;
            case QEvent::Close:
                // A close request for the view is the window's to act on.
                event->ignore();
                raise(OnWindowClose);
                // Keeps the event from the view's own handler. Since it is also marked as ignored,
                // QWidget::close does not hide the view.
                return true;
            default:
                break;
        }
        return false;
    }
    if (watched == FParent) {
        // The page hands the keys it leaves unhandled to the view's parent; an Enter that
        // arrives there while the page has the focus would end a dialog.
        if (event->type() == QEvent::KeyPress && Focused() &&
            is_enter(*static_cast<QKeyEvent*>(event)))
            return true;
        return false;
    }
    if (watched != FInput) return false;
    switch (event->type()) {
        case QEvent::ShortcutOverride: {
            // The host's own keys come as key presses, never as the window's shortcuts.
            auto* key = static_cast<QKeyEvent*>(event);
            // Qt sends this event before it looks for a matching shortcut. Accepting it makes the
            // key arrive as a KeyPress, where host_key acts; otherwise a window action on Ctrl+S
            // would take the key first. Alt keys are not claimed here, so menu letters keep
            // working.
            if (host_shortcut(*key)) {
                key->accept();
                return true;
            }
            return false;
        }
        case QEvent::KeyPress: {
            auto* key = static_cast<QKeyEvent*>(event);
            if (host_key(key)) return true;
            // Raised before the page has handled the key, so a handler that reads the document at
            // once still sees the old content. Arrow keys raise it too: it tells of a key passed
            // on, not of a proven change.
            raise(OnChangeData);
            return false;
        }
        case QEvent::FocusIn:
            raise(OnInFocus);
            return false;
        case QEvent::FocusOut:
            raise(OnOutFocus);
            return false;
        default:
            return false;
    }
}

void TOnNullWebContainer::LoadHtml(const QString& html, const QUrl& base_url) {
    if (!FWebBrowser) return;
    // Loading from the call on: the engine reports the start only later.
    FLoading = true;
    FWebBrowser->page()->setHtml(html, base_url);
}

void TOnNullWebContainer::Navigate(const QUrl& url) {
    if (!FWebBrowser) return;
    // Set before the load starts, so that a caller who waits on Loading() right after this call
    // does not take the page for finished. The loadFinished handler clears it.
    FLoading = true;
    FWebBrowser->page()->load(url);
}

void TOnNullWebContainer::NavigatePost(const QUrl& url, const QByteArray& body,
                                       const QList<QPair<QByteArray, QByteArray>>& headers) {
    if (!FWebBrowser) return;
    QWebEngineHttpRequest request(url, QWebEngineHttpRequest::Post);
    // A later pair with the same name replaces the earlier one. No content type is added here, so
    // the caller names it among the headers when the server needs it.
    for (const auto& [name, value] : headers) request.setHeader(name, value);
    request.setPostData(body);
    FLoading = true;
    FWebBrowser->page()->load(request);
}

QUrl TOnNullWebContainer::Url() const {
    return FWebBrowser ? FWebBrowser->page()->url() : QUrl();
}

void TOnNullWebContainer::SetPageScripts(bool on) {
    if (FWebBrowser)
        FWebBrowser->page()->settings()->setAttribute(QWebEngineSettings::JavascriptEnabled, on);
}

bool TOnNullWebContainer::PageScripts() const {
    return FWebBrowser &&
           FWebBrowser->page()->settings()->testAttribute(QWebEngineSettings::JavascriptEnabled);
}

void TOnNullWebContainer::SetZoomPercent(int percent) {
    // The percent is held to 25 to 500, a factor of 0.25 to 5.0: 150 gives 1.5, and 10 gives 0.25.
    if (FWebBrowser) FWebBrowser->page()->setZoomFactor(qBound(25, percent, 500) / 100.0);
}

int TOnNullWebContainer::ZoomPercent() const {
    // Rounded because a factor such as 1.1 is not exact in binary. With no view the result is 0,
    // which is no valid zoom.
    return FWebBrowser ? qRound(FWebBrowser->page()->zoomFactor() * 100.0) : 0;
}

// Acts on the page directly and does not pass through host_key, so no_copy and UseCtrlV have no
// effect on it.
void TOnNullWebContainer::TriggerAction(TWebAction action) {
    if (!FWebBrowser) return;
    QWebEnginePage::WebAction web = QWebEnginePage::Copy;
    switch (action) {
        case TWebAction::Copy:
            web = QWebEnginePage::Copy;
            break;
        case TWebAction::Cut:
            web = QWebEnginePage::Cut;
            break;
        case TWebAction::Paste:
            web = QWebEnginePage::Paste;
            break;
        case TWebAction::Undo:
            web = QWebEnginePage::Undo;
            break;
        case TWebAction::Redo:
            web = QWebEnginePage::Redo;
            break;
        case TWebAction::SelectAll:
            web = QWebEnginePage::SelectAll;
            break;
        case TWebAction::ViewSource:
            web = QWebEnginePage::ViewSource;
            break;
    }
    FWebBrowser->page()->triggerAction(web);
}

// Both setters share this one guard, so setting a file root keeps the host list and the other way
// round. It comes back as a QObject because its class is known only in this file; the callers'
// casts hold since FInterceptor is set nowhere else.
QObject* TOnNullWebContainer::request_guard() {
    if (!FInterceptor && FWebBrowser) {
        auto* guard = new TPageRequestGuard(FWebBrowser->page());
        FInterceptor = guard;
        FWebBrowser->page()->setUrlRequestInterceptor(guard);
    }
    return FInterceptor;
}

void TOnNullWebContainer::SetFileRoot(const QString& root) {
    // Keeps the text as given, for FileRoot(); the guard holds the resolved form, which can differ
    // or be empty.
    FFileRoot = root;
    auto* guard = static_cast<TPageRequestGuard*>(request_guard());
    if (!guard) return;
    // The root decides which files a page may reach, so the engine's own refusal of every
    // other local file gives way.
    FWebBrowser->page()->settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls,
                                                  true);
    guard->set_root(root);
}

void TOnNullWebContainer::SetRemoteContent(bool allowed, const QStringList& hosts) {
    auto* guard = static_cast<TPageRequestGuard*>(request_guard());
    if (!guard) return;
    // Replaces the earlier host list as a whole. With allowed on, the list is stored but not
    // consulted.
    guard->set_remote(allowed, hosts);
    // A page on a local base reaches the hosts named too: the guard refuses every other.
    FWebBrowser->page()->settings()->setAttribute(
        QWebEngineSettings::LocalContentCanAccessRemoteUrls, !allowed && !hosts.isEmpty());
}

std::optional<QVariant> TOnNullWebContainer::RunScript(const QString& script, int timeout_ms) {
    return run_script(script, QWebEngineScript::MainWorld, timeout_ms);
}

std::optional<QVariant> TOnNullWebContainer::RunAppScript(const QString& script, int timeout_ms) {
    return run_script(script, QWebEngineScript::ApplicationWorld, timeout_ms);
}

std::optional<QVariant> TOnNullWebContainer::run_script(const QString& script, quint32 world,
                                                        int timeout_ms) {
    if (!FWebBrowser) return std::nullopt;
    // Shared with the callback, which may come after this call gave up.
    auto answer = std::make_shared<std::optional<QVariant>>();
    FWebBrowser->page()->runJavaScript(script, world,
                                       [answer](const QVariant& value) { *answer = value; });
    // The wait runs the event loop, in which the window may close and the view and this host may
    // be freed. The code after it therefore uses locals only and no member.
    QPointer<QWebEngineView> view = FWebBrowser;
    // The caller reads its window after the answer: a close meanwhile frees it after the wait.
    const TNY_form::TDeleteHold hold(FWebBrowser);
    // Ends early on an answer or when the view is gone. After a plain timeout the answer is still
    // empty and the caller gets nullopt.
    delay_until(timeout_ms, {}, [&](const QString&) { return answer->has_value() || !view; });
    if (!view) return std::nullopt;
    // A script that ends without a value still counts as answered: the caller gets an invalid
    // QVariant, which is not the same as nullopt.
    return *answer;
}

void TOnNullWebContainer::SetFocus() {
    if (!FWebBrowser) return;
    // Done first, so that the filter already sits on the widget about to get the focus and
    // OnInFocus is raised for it.
    watch_input_widget();
    FWebBrowser->setFocus(Qt::OtherFocusReason);
}

bool TOnNullWebContainer::Focused() const {
    // Asks the watched input widget, as it is the one that holds the focus for the view; false as
    // long as there is none.
    return FInput && FInput->hasFocus();
}
