// The compose body over the browser host.
#include "memo/send_msg_body.h"

#include <QDir>
#include <QEvent>
#include <QEventLoop>
#include <QFileInfo>
#include <QJsonDocument>
#include <QPalette>
#include <QPointer>
#include <QRegularExpression>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineView>
#include <optional>

#include "browser/web_container.h"
#include "browser/web_container_view.h"
#include "core/folders.h"
#include "core/html_text.h"
#include "forms/ny_form.h"
#include "web/web_html_pages.h"

namespace {

// Longest wait in milliseconds for a script sent through run. After it the caller sees an invalid
// value, which reads as false, 0 or an empty text.
constexpr int kScriptWait = 5000;

// A script text literal of a Qt string (JSON quoting is valid script).
QString script_literal(const QString& text) {
    // The text is wrapped in a one-element list, and the list's brackets are then cut off. For a"b
    // the JSON is ["a\"b"], and what remains is "a\"b" with its quotes, ready to stand in a
    // script.
    return QString::fromUtf8(
               QJsonDocument::fromVariant(QVariantList{text}).toJson(QJsonDocument::Compact))
        .mid(1)
        .chopped(1);
}

// The script that parses html into an inert template (nothing in it loads or runs), removes
// what could run script, load a frame or leave the page (script, frame and plug-in elements,
// base, meta and link elements, SVG animations, event-handler attributes, javascript: and
// vbscript: addresses) and leaves the rest as "f", a fragment to insert.
QString clean_fragment_script(const QString& html) {
    // The element and attribute lists are copied before the loops because the attribute list is
    // live and removing from it would skip entries. Control characters and spaces are dropped from
    // a value before the test, so "java script:" is matched as "javascript:". The snippet declares
    // constants t, drop and f, so callers wrap it in a function of their own; at the top level a
    // second run would fail on the repeated names.
    return QStringLiteral(
               "const t=document.createElement('template');t.innerHTML=%1;"
               "const drop=new Set(['script','iframe','frame','frameset','object','embed',"
               "'applet','base','meta','link','portal','set','animate','animatemotion',"
               "'animatetransform']);"
               "for(const e of [...t.content.querySelectorAll('*')]){"
               "if(drop.has(e.localName.toLowerCase())){e.remove();continue;}"
               "for(const a of [...e.attributes]){"
               "const n=a.name.toLowerCase(),v=a.value.replace(/[\\u0000-\\u0020]/g,'')"
               ".toLowerCase();"
               "if(n.startsWith('on')||n==='srcdoc'||v.startsWith('javascript:')||"
               "v.startsWith('vbscript:'))e.removeAttribute(a.name);}}"
               "const f=t.content;")
        .arg(script_literal(html));
}

}  // namespace

// The kind of page is fixed for the body's whole life, and FEditorPage decides in most methods
// which way they go. Nothing is loaded yet: FLoaded stays the gate until load has succeeded.
TNY_memo_body::TNY_memo_body(QWidget* parent, bool editor_page, const QUrl& editor_url)
    : QWidget(parent), FEditorPage(editor_page), FEditorUrl(editor_url) {
    // Why the guarded view: the body holds other people's memo HTML when a memo is answered
    // with its contents, quoted or forwarded. Its page runs no script of its own (the calls
    // below run in the host's world), fetches nothing remote and goes nowhere but where the
    // body's own loads take it. The editor page is the organisation's own: its scripts run,
    // and it too goes nowhere.
    FPage =
        new TWebContainerView(this, editor_page ? TWebPagePolicy::editor : TWebPagePolicy::memo);
    FView = FPage->view();
    FView->setObjectName(editor_page ? QStringLiteral("DED_content_edge")
                                     : QStringLiteral("DED_content"));
    // Not from inside the page's callback: a message may wait for the page or open dialogs.
    FPage->OnWebMessage = [this](const QString& json) {
        // The body is the context object of the queued call, so a message still waiting when the
        // body is destroyed is dropped. OnWebMessage is looked up on delivery, not on arrival.
        QMetaObject::invokeMethod(
            this,
            [this, json] {
                if (OnWebMessage) OnWebMessage(json);
            },
            Qt::QueuedConnection);
    };
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(FView);
    TWebContainer* host = FPage->host();
    host->UseCtrlV = false;
    host->SetShow3DBorder(false);
    host->SetAllowTextSelection(true);
    if (!editor_page) host->SetRemoteContent(false, web_memo_content_hosts());
    // The view makes its input widget with the first page.
    connect(FView->page(), &QWebEnginePage::loadFinished, this, [this] { watch_input(); });
}

// Key and mouse events go to the view's focus proxy and not to the view itself, so the filter has
// to sit there. This runs after every load and moves the filter when the proxy has changed.
void TNY_memo_body::watch_input() {
    QWidget* input = FView->focusProxy();
    if (!input || input == FInput) return;
    if (FInput) FInput->removeEventFilter(this);
    FInput = input;
    FInput->installEventFilter(this);
}

// The release events are used because by then the press has had its chance to move the caret. The
// owner is told even when the caret stayed where it was, and the event itself is passed on
// untouched.
bool TNY_memo_body::eventFilter(QObject* watched, QEvent* event) {
    if (watched == FInput && OnCaretMoved &&
        (event->type() == QEvent::KeyRelease || event->type() == QEvent::MouseButtonRelease))
        OnCaretMoved();
    return QWidget::eventFilter(watched, event);
}

TNY_memo_body::~TNY_memo_body() {
    // The host goes before its view.
    delete FPage;
}

TWebContainer* TNY_memo_body::container() const {
    return FPage->host();
}

// Waits with events running for at most ms per load. Until it returns true, most calls on the body
// do nothing or return empty values.
bool TNY_memo_body::load(const QString& html, int ms) {
    return FEditorPage ? PL_load_editor_page(html, ms) : PL_load_web_document(html, ms);
}

// Loads an empty document first, turns on design mode and only then inserts the content, so html
// never becomes part of the loaded page source and passes the same cleaning as later insertions.
bool TNY_memo_body::PL_load_web_document(const QString& html, int ms) {
    // Cleared first because events run during the wait: an insertion asked for meanwhile is then
    // ignored instead of going into the old document.
    FLoaded = false;
    // Pictures put into the body are files of the memo cache; the page reads no other file.
    const QString folder = folder_tree().msg_cache_dir;
    const bool pictures = !folder.isEmpty() && QDir().mkpath(folder);
    // An empty root goes with the about:blank address below when the cache folder is not set or
    // cannot be made. The body still loads then, only without local pictures.
    container()->SetFileRoot(pictures ? folder : QString());
    const bool ok = memo_wait_loaded(FView, ms, [&] {
        FPage->LoadHtml(
            QStringLiteral(
                "<!DOCTYPE html><html><head><meta charset=\"utf-8\"></head><body style=\"") +
                FBodyStyle + QStringLiteral("\"></body></html>"),
            pictures ? QUrl::fromLocalFile(folder + u'/') : QUrl(QStringLiteral("about:blank")));
    });
    if (!ok) return false;
    // The trailing "true" is the script's result, so FLoaded also tells that the script ran in
    // time. It has to be set before replace_html, which does nothing on a body that is not loaded.
    FLoaded = run(QStringLiteral("document.designMode='on';true")).toBool();
    // The first content goes in as any other: cleaned.
    if (FLoaded && !html.isEmpty()) replace_html(html);
    return FLoaded;
}

// Only stores the style; the next PL_load_web_document writes it into the body tag, so a document
// already open keeps its font.
void TNY_memo_body::set_default_font(const QString& family, const QString& size) {
    // Into a style attribute: nothing of the names may end the value or the attribute.
    QString name = family;
    for (const QChar bad : {u'\'', u'"', u';', u'<', u'>', u'\\', u'&'}) name.remove(bad);
    static const QRegularExpression points(QStringLiteral("^[0-9]{1,2}pt$"));
    // The size must be one or two digits followed by "pt". So "9pt" is taken, while "12px" and
    // "100pt" both fall back to 12pt.
    FBodyStyle = QStringLiteral("font-family:'") + name + QStringLiteral("';font-size:") +
                 (points.match(size).hasMatch() ? size : QStringLiteral("12pt"));
}

// The one way to the design-mode document for calls that need an answer. It waits, and a missing
// answer and an editor page look the same to the caller: an invalid value.
QVariant TNY_memo_body::run(const QString& script) {
    // The editor page keeps its own document: nothing of the design-mode calls reaches it.
    if (FEditorPage) return {};
    return container()->RunAppScript(script, kScriptWait).value_or(QVariant());
}

// For an editor page this is the stored text, so export_page has to run first for recent typing to
// be in it. For a memo document the call also changes the live page: each link gets the target
// "_blank" before the markup is read.
QString TNY_memo_body::html() {
    if (FEditorPage) return FResult;
    if (!FLoaded) return {};
    return run(QStringLiteral("for(const a of document.body.querySelectorAll('a'))"
                              "a.setAttribute('target','_blank');document.body.innerHTML"))
        .toString();
}

QString TNY_memo_body::text() {
    // Tags are stripped before entities are decoded. The other way round, a typed "&lt;b&gt;"
    // would become a tag and vanish from the text.
    if (FEditorPage) return html_decode_entities(strip_html_tags(FResult));
    if (!FLoaded) return {};
    return run(QStringLiteral("document.body.innerText")).toString();
}

int TNY_memo_body::picture_count(QString* last_file_name) {
    if (FEditorPage) return int(FResult.count(QStringLiteral("<img"), Qt::CaseInsensitive));
    if (!FLoaded) return 0;
    const QVariantList r =
        run(QStringLiteral("(()=>{const p=document.body.querySelectorAll('img');"
                           "const s=p.length?p[p.length-1].getAttribute('src')||'':'';"
                           "return [p.length,s.substring(Math.max(s.lastIndexOf('/'),"
                           "s.lastIndexOf('\\\\'))+1)];})()"))
            .toList();
    if (r.size() != 2) return 0;
    if (last_file_name) *last_file_name = r[1].toString();
    return r[0].toInt();
}

// Lists the local files the document refers to, the body's background first and then the pictures
// in document order. Addresses that are not file: ones and files no longer on disk are left out,
// and a picture used twice is listed once.
QStringList TNY_memo_body::document_files() {
    if (FEditorPage || !FLoaded) return {};
    const QVariantList sources =
        run(QStringLiteral("(()=>{const s=[];const b=document.body.getAttribute('background');"
                           "if(b)s.push(b);for(const i of document.body.querySelectorAll('img'))"
                           "s.push(i.getAttribute('src')||'');return s;})()"))
            .toList();
    QStringList files;
    for (const QVariant& v : sources) {
        const QString source = v.toString();
        if (!source.startsWith(QLatin1String("file:"), Qt::CaseInsensitive)) continue;
        const QString path = QUrl(source).toLocalFile();
        if (!path.isEmpty() && QFileInfo(path).isFile() && !files.contains(path)) files << path;
    }
    return files;
}

// The text goes in at the caret as plain text, so markup in it shows as typed and needs no
// cleaning.
void TNY_memo_body::insert_text(const QString& text) {
    if (!FLoaded) return;
    run(QStringLiteral("document.body.focus();document.execCommand('insertText',false,%1);true")
            .arg(script_literal(text)));
}

// The editor page takes whole documents only, so the addition is joined to FResult and everything
// is imported again. Before the editor page has loaded, the text is just collected in FResult, and
// PL_load_editor_page imports it. A memo document that is not loaded ignores the call.
void TNY_memo_body::append_html(const QString& html) {
    if (FEditorPage) {
        FResult += html;
        if (FLoaded) import_page(FResult);
        return;
    }
    if (FLoaded)
        run(QStringLiteral("(()=>{%1document.body.append(f);return true;})()")
                .arg(clean_fragment_script(html)));
}

void TNY_memo_body::replace_html(const QString& html) {
    if (FEditorPage) {
        FResult = html;
        if (FLoaded) import_page(FResult);
        return;
    }
    if (FLoaded)
        run(QStringLiteral("(()=>{%1document.body.replaceChildren(f);return true;})()")
                .arg(clean_fragment_script(html)));
}

// Focus is given twice, to the widget here and to the body inside the script, because the page's
// own focus does not bring the keyboard to the widget.
void TNY_memo_body::caret_to_start() {
    container()->SetFocus();
    if (FLoaded)
        run(
            QStringLiteral("(()=>{const r=document.createRange();r.setStart(document.body,0);"
                           "r.collapse(true);const s=getSelection();s.removeAllRanges();"
                           "s.addRange(r);document.body.focus();return true;})()"));
}

// Selecting the body's whole contents and collapsing to the far end puts the caret behind the last
// node, whatever that node is.
void TNY_memo_body::caret_to_end() {
    container()->SetFocus();
    if (FLoaded)
        run(
            QStringLiteral("(()=>{const r=document.createRange();"
                           "r.selectNodeContents(document.body);r.collapse(false);"
                           "const s=getSelection();s.removeAllRanges();s.addRange(r);"
                           "document.body.focus();return true;})()"));
}

void TNY_memo_body::set_enabled(bool on) {
    FView->setEnabled(on);
}

// ---- editing commands -----------------------------------------------------------------------

bool TNY_memo_body::exec_command(const QString& name, const QVariant& value) {
    if (!FLoaded) return false;
    // The value becomes script text by its type: no value gives null, a bool gives a bare true or
    // false, and anything else a quoted string. With the name "fontSize" and the value 3 the call
    // is execCommand("fontSize",false,"3").
    QString arg = QStringLiteral("null");
    if (value.typeId() == QMetaType::Bool)
        arg = value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    else if (value.isValid())
        arg = script_literal(value.toString());
    return run(QStringLiteral("(()=>{document.body.focus();try{return document.execCommand("
                              "%1,false,%2);}catch(e){return false;}})()")
                   .arg(script_literal(name), arg))
        .toBool();
}

// Unlike the calls through run, this one returns without waiting and hands the answer to done
// later. On an unloaded body done is called at once with an empty map; a document without a
// selection also gives an empty map.
void TNY_memo_body::query_state(std::function<void(const QVariantMap& state)> done) {
    if (!FLoaded) {
        done({});
        return;
    }
    // Read in the host's world, as every call here; the answer comes back on the main thread.
    static const QString script = QStringLiteral(
        "(()=>{const s=getSelection();if(!s||!s.rangeCount)return {};"
        "const q=n=>{try{return document.queryCommandState(n);}catch(e){return null;}};"
        "const v=n=>{try{return document.queryCommandValue(n);}catch(e){return null;}};"
        "const r={};for(const n of ['bold','italic','underline','justifyLeft','justifyCenter',"
        "'justifyRight','insertOrderedList','insertUnorderedList'])r[n]=q(n);"
        "r.fontName=v('fontName');r.fontSize=v('fontSize');return r;})()");
    // The answer can come after the body has been destroyed. In that case done is not called at
    // all, so a caller must not count on it for clean-up.
    QPointer<TNY_memo_body> self(this);
    FView->page()->runJavaScript(script, QWebEngineScript::ApplicationWorld,
                                 [self, done = std::move(done)](const QVariant& v) {
                                     if (self) done(v.toMap());
                                 });
}

// The result has one entry per name in the same order, false by default. A missing answer or a
// command the page does not know therefore reads as disabled.
QList<bool> TNY_memo_body::commands_enabled(const QStringList& names) {
    QList<bool> out(names.size(), false);
    if (!FLoaded || FEditorPage) return out;
    QStringList quoted;
    for (const QString& n : names) quoted << script_literal(n);
    const QVariantList r =
        run(QStringLiteral("[%1].map(n=>{try{return document.queryCommandEnabled(n);}"
                           "catch(e){return false;}})")
                .arg(quoted.join(u',')))
            .toList();
    for (int i = 0; i < out.size() && i < r.size(); ++i) out[i] = r[i].toBool();
    return out;
}

// Both parts are quoted as script literals, so any character may stand in the value. A file:
// address set as "background" is later found by document_files.
void TNY_memo_body::set_body_attribute(const QString& name, const QString& value) {
    if (FLoaded)
        run(QStringLiteral("document.body.setAttribute(%1,%2);true")
                .arg(script_literal(name), script_literal(value)));
}

// Inserts at the caret by the file's address. The page can show it only when path lies in the
// folder that PL_load_web_document set as the file root.
bool TNY_memo_body::insert_image(const QString& path) {
    return exec_command(QStringLiteral("insertImage"), QUrl::fromLocalFile(path).toString());
}

// The size goes into the style, which outranks width and height attributes the picture may carry.
// Every picture with a matching address is changed, not just the one inserted last.
void TNY_memo_body::fit_images(const QString& path, int width, int height) {
    if (!FLoaded) return;
    run(QStringLiteral("(()=>{for(const p of document.body.querySelectorAll('img'))"
                       "if(p.src===%1){p.style.width='%2px';p.style.height='%3px';}"
                       "return true;})()")
            .arg(script_literal(QUrl::fromLocalFile(path).toString()))
            .arg(width)
            .arg(height));
}

// Puts cleaned HTML in place of the selection, or at the end of the body when there is none. The
// picture filter works on the fragment f, so it has to follow the cleaning script that declares
// it.
void TNY_memo_body::paste_html(const QString& html, bool drop_pictures) {
    const QString drop = drop_pictures ? QStringLiteral(
                                             "for(const e of [...f.querySelectorAll("
                                             "'img,div[name=\"atcImg\"]')])e.remove();")
                                       : QString();
    // The last node is noted before insertNode, since inserting empties the fragment; the caret is
    // then set behind it so typing goes on after the pasted part. Both texts are filled in by one
    // arg call, because with two in a row a "%2" inside the pasted HTML would be taken for a
    // placeholder.
    if (FLoaded)
        run(QStringLiteral("(()=>{%1%2const s=getSelection();if(!s.rangeCount){"
                           "document.body.append(f);return true;}"
                           "const r=s.getRangeAt(0);r.deleteContents();const last=f.lastChild;"
                           "r.insertNode(f);if(last){r.setStartAfter(last);r.collapse(true);"
                           "s.removeAllRanges();s.addRange(r);}return true;})()")
                .arg(clean_fragment_script(html), drop));
}

// ---- the editor page ------------------------------------------------------------------------

namespace {

// The focus script: after 300 ms the editing area has the focus and the caret at its start.
const QString kFocusToStart = QStringLiteral(
    "setTimeout(function() {  var editor = document.querySelector(\".ProseMirror\");  if "
    "(editor) editor.focus();  window.getSelection().collapse(editor,0); }, 300);");

}  // namespace

// An empty html keeps whatever append_html or replace_html collected in FResult before the load.
// False comes back for an unusable address, a failed load or a timeout, and FLoaded then stays
// false.
bool TNY_memo_body::PL_load_editor_page(const QString& html, int ms) {
    FLoaded = false;
    if (!FEditorUrl.isValid() || FEditorUrl.isEmpty()) return false;
    if (!memo_wait_loaded(FView, ms, [this] { FPage->Navigate(FEditorUrl); })) return false;
    FLoaded = true;
    FView->setFocus();
    FPage->RunScriptAsync(kFocusToStart);
    if (!html.isEmpty()) FResult = html;
    // The baseline of an untouched empty editor. When there is content, import_page replaces it
    // with that content.
    FResultOld = QStringLiteral("<p></p>");
    if (!FResult.trimmed().isEmpty()) import_page(FResult);
    return true;
}

// The imported text also becomes the baseline for page_changed, so content put in by the program
// does not count as the user's edit. The focus script comes first in the text, but its 300 ms
// timer fires after the import and so the caret is set in the new content.
void TNY_memo_body::import_page(const QString& html) {
    const QString body = html.trimmed();
    FResultOld = body;
    FPage->RunScriptAsync(
        kFocusToStart + QStringLiteral("editorAPI.importHTML(%1);").arg(json_escape_string(body)));
}

void TNY_memo_body::run_page_script(const QString& script) {
    if (FLoaded) FPage->RunScriptAsync(script);
}

// Brings FResult and FTitle up to date with the page. Only the body decides the result: if the
// title gives no answer, the earlier one stays and the export still counts. Each step may wait ms,
// so 3000 can take 6000 in all.
bool TNY_memo_body::export_page(int ms) {
    if (!FEditorPage || !FLoaded) return false;
    if (!PL_export_html(ms)) return false;
    PL_export_html_subject(ms);
    return true;
}

bool TNY_memo_body::PL_export_html(int ms) {
    const std::optional<QVariant> html =
        container()->RunScript(QStringLiteral("editorAPI.exportHTML();"), ms);
    // Neither a missing answer nor an undefined one may overwrite FResult, which would lose the
    // last good copy of the memo.
    if (!html || !html->isValid()) return false;
    FResult = html->toString();
    return true;
}

bool TNY_memo_body::PL_export_html_subject(int ms) {
    const std::optional<QVariant> title =
        container()->RunScript(QStringLiteral("editorAPI.extractTitle();"), ms);
    if (!title) return false;
    FTitle = title->toString();
    return true;
}

// Works on the stored FResult, so export_page has to come first for new typing to be seen. Tags
// and white space are dropped before comparing: with "<p>ab</p>" as the baseline, "<p>a b</p>" is
// unchanged and "<p>abc</p>" is changed.
bool TNY_memo_body::page_changed() const {
    const QString decoded = html_decode_entities(FResult);
    if (decoded == u"<p></p>") return false;
    const auto bare = [](const QString& html) {
        QString t = strip_html_tags(html);
        t.removeIf([](QChar c) { return c.isSpace(); });
        return t;
    };
    return bare(FResultOld) != bare(decoded);
}

// Runs start and waits in a nested event loop for the page's next loadFinished. The handler is
// connected before start so the signal cannot be missed, and false means either a failed load or
// that ms ran out.
bool memo_wait_loaded(QWebEngineView* view, int ms, const std::function<void()>& start) {
    // The window's code goes on after the load: a close meanwhile frees it after the wait.
    const TNY_form::TDeleteHold hold(view);
    QEventLoop loop;
    bool ok = false;
    const auto c =
        QObject::connect(view->page(), &QWebEnginePage::loadFinished, &loop, [&](bool done) {
            ok = done;
            loop.quit();
        });
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    start();
    loop.exec();
    // The handler writes to variables of this call, so it is taken off before they go out of
    // scope; after a timeout the load can still finish later.
    QObject::disconnect(c);
    return ok;
}

// The border is the body's own background showing through a one pixel margin around the view. With
// the constructor's zero margins the view would cover it, and without the background fill the
// colour would not be painted.
void TNY_memo_body::set_border_colour(const QColor& colour) {
    layout()->setContentsMargins(1, 1, 1, 1);
    QPalette p = palette();
    p.setColor(QPalette::Window, colour);
    setPalette(p);
    setAutoFillBackground(true);
}
