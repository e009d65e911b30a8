// The compose body over the browser host.
#include "memo/send_msg_body.h"

#include <QDir>
#include <QEventLoop>
#include <QJsonDocument>
#include <QTimer>
#include <QVBoxLayout>
#include <QWebEnginePage>
#include <QWebEngineView>

#include "browser/web_container.h"
#include "core/folders.h"

namespace {

constexpr int kScriptWait = 5000;

// A script text literal of a Qt string (JSON quoting is valid script).
QString script_literal(const QString& text) {
    return QString::fromUtf8(
               QJsonDocument::fromVariant(QVariantList{text}).toJson(QJsonDocument::Compact))
        .mid(1)
        .chopped(1);
}

}  // namespace

TNY_memo_body::TNY_memo_body(QWidget* parent) : QWidget(parent) {
    FView = new QWebEngineView(this);
    FView->setObjectName(QStringLiteral("DED_content"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(FView);
    FHost = std::make_unique<TWebContainer>(FView);
    FHost->UseCtrlV = false;
    FHost->SetShow3DBorder(false);
    FHost->SetAllowTextSelection(true);
}

TNY_memo_body::~TNY_memo_body() {
    FHost.reset();
}

bool TNY_memo_body::load(const QString& html, int ms) {
    FLoaded = false;
    QEventLoop loop;
    bool ok = false;
    const auto c = connect(FView->page(), &QWebEnginePage::loadFinished, &loop, [&](bool done) {
        ok = done;
        loop.quit();
    });
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    // Pictures put into the body are files of the memo cache; the page reads no other file.
    const QString folder = folder_tree().msg_cache_dir;
    const bool pictures = !folder.isEmpty() && QDir().mkpath(folder);
    FHost->SetFileRoot(pictures ? folder : QString());
    FHost->LoadHtml(
        QStringLiteral("<!DOCTYPE html><html><head><meta charset=\"utf-8\"></head>"
                       "<body style=\"font-family:'맑은 고딕';font-size:10pt\">") +
            html + QStringLiteral("</body></html>"),
        pictures ? QUrl::fromLocalFile(folder + u'/') : QUrl(QStringLiteral("about:blank")));
    loop.exec();
    disconnect(c);
    if (!ok) return false;
    FLoaded = run(QStringLiteral("document.designMode='on';true")).toBool();
    return FLoaded;
}

QVariant TNY_memo_body::run(const QString& script) {
    return FHost->RunScript(script, kScriptWait).value_or(QVariant());
}

QString TNY_memo_body::html() {
    if (!FLoaded) return {};
    return run(QStringLiteral("for(const a of document.body.querySelectorAll('a'))"
                              "a.setAttribute('target','_blank');document.body.innerHTML"))
        .toString();
}

QString TNY_memo_body::text() {
    if (!FLoaded) return {};
    return run(QStringLiteral("document.body.innerText")).toString();
}

int TNY_memo_body::picture_count(QString* last_file_name) {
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

void TNY_memo_body::insert_text(const QString& text) {
    if (!FLoaded) return;
    run(QStringLiteral("document.body.focus();document.execCommand('insertText',false,%1);true")
            .arg(script_literal(text)));
}

void TNY_memo_body::append_html(const QString& html) {
    if (FLoaded)
        run(QStringLiteral("document.body.insertAdjacentHTML('beforeend',%1);true")
                .arg(script_literal(html)));
}

void TNY_memo_body::replace_html(const QString& html) {
    if (FLoaded) run(QStringLiteral("document.body.innerHTML=%1;true").arg(script_literal(html)));
}

void TNY_memo_body::caret_to_start() {
    FHost->SetFocus();
    if (FLoaded)
        run(
            QStringLiteral("(()=>{const r=document.createRange();r.setStart(document.body,0);"
                           "r.collapse(true);const s=getSelection();s.removeAllRanges();"
                           "s.addRange(r);document.body.focus();return true;})()"));
}

void TNY_memo_body::caret_to_end() {
    FHost->SetFocus();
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
