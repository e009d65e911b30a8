// The memo content viewer over the guarded web view.
#include "memo/recv_msg_view.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <memory>

#include "browser/web_container.h"
#include "browser/web_container_view.h"
#include "config/color_math.h"
#include "config/color_text.h"
#include "core/html_text.h"
#include "core/log_thread.h"
#include "core/path_names.h"
#include "forms/ny_form.h"
#include "memo/recv_msg_header.h"
#include "web/web_html_pages.h"

namespace {

// Longest wait in milliseconds for one answer from the page, used by read and page_text. When it
// runs out, the caller gets an empty value instead of an error.
constexpr int kReadWait = 3000;

// Chooses the rules a new page is made with. An unlisted mode falls to the memo policy, so a mode
// added to the enum gets neither web nor editor rights until it has a case here.
TWebPagePolicy policy_of(TNY_memo_view_mode mode) {
    switch (mode) {
        case TNY_memo_view_mode::web:
            return TWebPagePolicy::web;
        case TNY_memo_view_mode::editor:
            return TWebPagePolicy::editor;
        default:
            return TWebPagePolicy::memo;
    }
}

}  // namespace

// Only the empty layout is made here. FBrowser stays null until ensure_browser runs, so each
// method that touches the page has to allow for that.
TNY_memo_view::TNY_memo_view(QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
}

// Only the host is deleted here. Its view was added to the layout, which made it a child of this
// widget, and it goes with the base class destructor.
TNY_memo_view::~TNY_memo_view() {
    delete FBrowser;
}

QWebEngineView* TNY_memo_view::web_view() const {
    return FBrowser ? FBrowser->view() : nullptr;
}

// The view is fetched before its host is deleted, because afterwards nothing could hand it out.
// FBrowser then becomes null, which ensure_browser takes as the sign to build a new one.
void TNY_memo_view::release_browser() {
    if (!FBrowser) return;
    QWebEngineView* old = FBrowser->view();
    delete FBrowser;
    delete old;
    FBrowser = nullptr;
    FDocument = false;
}

void TNY_memo_view::ensure_browser(TNY_memo_view_mode mode) {
    // The same mode keeps the page, its settings and its callbacks, so two memos in a row share
    // one view. Going from memo to web and back builds a view each time.
    if (FBrowser && FMode == mode) return;
    // A page keeps the policy it was made with: another kind of content gets a new view.
    release_browser();
    FMode = mode;
    FDocument = false;
    FBrowser = new TWebContainerView(this, policy_of(mode));
    layout()->addWidget(FBrowser->view());
    TWebContainer* host = FBrowser->host();
    host->SetUseCustomContextMenu(true);
    host->SetShow3DBorder(false);
    host->SetShowScrollBars(true);
    host->SetAllowTextSelection(true);
    // Alt and F10 stay with the window's own keys.
    host->OnSysKeyDown = [](QObject*, quint16, bool& ok) { ok = false; };
    // A memo fetches nothing remote but from the organisation's hosts the settings name.
    if (mode == TNY_memo_view_mode::memo) host->SetRemoteContent(false, web_memo_content_hosts());
    // The callbacks look up OnLink, OnTitle and the others when they fire, so the owner may set or
    // replace them after the view was made.
    FBrowser->OnLinkClicked = [this](const QUrl& url) {
        if (OnLink) OnLink(url);
    };
    FBrowser->OnTitleChanged = [this](const QString& title) {
        if (OnTitle) OnTitle(title);
    };
    // One successful load is enough to keep FDocument true, and a later failed one does not clear
    // it. That is why each show method sets it back to false before it starts its own load.
    FBrowser->OnLoadFinished = [this](bool ok) {
        FDocument = FDocument || ok;
        if (OnLoaded) OnLoaded(ok);
    };
    connect(FBrowser->view(), &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        if (OnContextMenu && FBrowser) OnContextMenu(FBrowser->view()->mapToGlobal(at));
    });
    // The message arrives as JSON text, so the quotes belong to the compared value. The mount
    // message is handled here and is not passed on to the owner.
    FBrowser->OnWebMessage = [this](const QString& json) {
        if (json == u"\"EDITOR_MOUNTED\"")
            PL_edge_import_html({});
        else if (OnWebMessage)
            OnWebMessage(json);
    };
}

// Blocks its caller in a nested event loop until the page has loaded or ms has passed. Both a
// failed load and a timeout return false, and so does a call made while another is still writing.
bool TNY_memo_view::show_memo(const QString& html, TColor background, bool plain, int ms,
                              const QString& picture_key) {
    // Events run during the wait below, so a second call can come in before the first has
    // returned. It is turned away here, and the flag falls again only after the wait.
    if (FWriting) return false;
    FWriting = true;
    ensure_browser(TNY_memo_view_mode::memo);
    FDocument = false;
    // The page reads local files only in the memo's own picture folder (none without a usable
    // key); its pictures are pointed there first.
    const bool pictures = !plain && !picture_key.isEmpty() && is_safe_path_name(picture_key);
    // The closing slash matters because this folder is also the base address. A picture "a.png"
    // then resolves inside the picture_key folder, whereas without the slash the last folder name
    // would be replaced by the file name.
    const QString folder =
        pictures ? web_message_image_folder() + u'/' + picture_key + u'/' : QString();
    FBrowser->host()->SetFileRoot(folder);
    const QString body = plain      ? link_alert_plain_html(html)
                         : pictures ? WEB_replace_html(html, picture_key)
                                    : html;
    // The body is joined on after the placeholders are filled, so a "%1" standing in the memo's
    // own text is left as it is.
    const QString page =
        QStringLiteral(
            "<!DOCTYPE html><html><head><meta charset=\"utf-8\">"
            "<style>body{background:%1;color:%2;font-family:'맑은 고딕';font-size:10pt;"
            "margin:8px;word-wrap:break-word}</style></head><body%3>")
            .arg(gfx_color_to_html(background),
                 // Text without a colour of its own stays readable on a dark skin colour.
                 gfx_color_to_html(gfx_contrast_color(background, clWindowText)),
                 plain ? QStringLiteral(" class=\"link\" style=\"white-space:pre-wrap\"")
                       : QString()) +
        body + QStringLiteral("</body></html>");
    QEventLoop loop;
    bool ok = false;
    QPointer<TNY_memo_view> alive(this);
    // The window's code goes on after the load: a close meanwhile frees it after the wait.
    const TNY_form::TDeleteHold hold(this);
    const auto c = connect(FBrowser->view(), &QWebEngineView::loadFinished, &loop, [&](bool done) {
        ok = done;
        loop.quit();
    });
    // The loop is the timer's context object, so a timer that has not fired dies with it. After a
    // timeout the page may still finish loading, which then reaches only OnLoadFinished.
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    FBrowser->LoadHtml(
        page, pictures ? QUrl::fromLocalFile(folder) : QUrl(QStringLiteral("about:blank")));
    loop.exec();
    if (!alive) return false;
    disconnect(c);
    FWriting = false;
    if (!ok) add_log(QStringLiteral("[WEB_append_html] the memo document did not load"), 1);
    return ok;
}

// The scheme is checked before ensure_browser, so a refused address leaves the content now shown
// in place. True means only that the load was started; its outcome comes through OnLoaded.
bool TNY_memo_view::show_page(const QUrl& url) {
    if (url.scheme() != u"http" && url.scheme() != u"https") {
        add_log(QStringLiteral("[show_page] refused address scheme ") + url.scheme(), 1);
        return false;
    }
    ensure_browser(TNY_memo_view_mode::web);
    FDocument = false;
    FBrowser->Navigate(url);
    return true;
}

void TNY_memo_view::show_editor(const QString& editor_url, const QString& body_html,
                                const QString& img_target, const QString& img_url) {
    ensure_browser(TNY_memo_view_mode::editor);
    FDocument = false;
    // The memo and the picture addresses are stored before navigating, because the mount message
    // that makes PL_edge_import_html read them can come at any time afterwards.
    FResult = editor_document(body_html);
    FImgTarget = img_target;
    FImgUrl = img_url;
    FBrowser->Navigate(QUrl(editor_url + QStringLiteral("/readonly")));
}

void TNY_memo_view::PL_edge_import_html(const QString& html) {
    // A message or call arriving after the view has changed to a memo or web page must not run the
    // import script there.
    if (!FBrowser || FMode != TNY_memo_view_mode::editor) return;
    const QString h = html.isEmpty() ? FResult.trimmed() : html;
    // The memo's HTML stays out of the log: memos are private.
    add_log(QStringLiteral("[DED_msg_content_edgeNavigationCompleted]html - %1 characters")
                .arg(h.size()),
            0);
    FBrowser->RunScriptAsync(editor_import_script(h, FImgTarget, FImgUrl));
}

void TNY_memo_view::copy_selection() {
    if (FBrowser) FBrowser->host()->TriggerAction(TWebContainer::TWebAction::Copy);
}

void TNY_memo_view::select_all() {
    if (FBrowser) FBrowser->host()->TriggerAction(TWebContainer::TWebAction::SelectAll);
}

void TNY_memo_view::view_source(const QString& title) {
    // The source never becomes a page.
    auto* source = new QPlainTextEdit;
    // The window has no parent, so it outlives this viewer and frees itself when closed.
    source->setAttribute(Qt::WA_DeleteOnClose);
    source->setObjectName(QStringLiteral("FM_view_source"));
    source->setReadOnly(true);
    source->setPlainText(document_html());
    if (!title.isEmpty()) source->setWindowTitle(title);
    source->resize(640, 480);
    source->show();
}

QVariant TNY_memo_view::read(const QString& script) {
    if (!FBrowser) return {};
    // No answer within the wait becomes an invalid QVariant, which input_value turns into an empty
    // string.
    return FBrowser->host()->RunScript(script, kReadWait).value_or(QVariant());
}

QSize TNY_memo_view::document_extent() {
    // The page's own measure: memo documents run no script.
    return FBrowser ? FBrowser->view()->page()->contentsSize().toSize() : QSize();
}

QString TNY_memo_view::input_value(const QString& name) {
    return read(QStringLiteral("(()=>{for(const e of document.querySelectorAll('input'))"
                               "if(e.getAttribute('name')===%1&&e.value)return e.value;"
                               "return '';})()")
                    .arg(json_escape_string(name)))
        .toString();
}

// Turns the page's asynchronous text and markup calls into a waiting one. Without a browser, on a
// timeout, or when the viewer is gone by the end, the result is empty.
QString TNY_memo_view::page_text(bool html) {
    if (!FBrowser) return {};
    // Shared with the page's callback, which may come after this call gave up (the page calls
    // it when it goes).
    struct TTaken {
        QString text;
        bool done = false;
        // Becomes null when the waiting call returns and its loop is destroyed, so a late callback
        // stores its text in the shared record and quits nothing.
        QPointer<QEventLoop> loop;
    };
    const auto taken = std::make_shared<TTaken>();
    QEventLoop loop;
    taken->loop = &loop;
    QPointer<TNY_memo_view> alive(this);
    const TNY_form::TDeleteHold hold(this);
    const auto take = [taken](const QString& t) {
        taken->text = t;
        taken->done = true;
        if (taken->loop) taken->loop->quit();
    };
    QWebEnginePage* page = FBrowser->view()->page();
    if (html)
        page->toHtml(take);
    else
        page->toPlainText(take);
    // The callback may already have run inside the request. Entering the loop then would wait the
    // full 3000 ms, since a quit given before exec has no effect.
    if (!taken->done) {
        QTimer::singleShot(kReadWait, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return alive ? taken->text : QString();
}

QString TNY_memo_view::body_text() {
    return page_text(false);
}

QString TNY_memo_view::selected_text() const {
    const QWebEngineView* view = web_view();
    return view ? view->selectedText().trimmed() : QString();
}

QString TNY_memo_view::document_html() {
    return page_text(true);
}

QUrl TNY_memo_view::page_url() const {
    return FBrowser ? FBrowser->view()->url() : QUrl();
}
