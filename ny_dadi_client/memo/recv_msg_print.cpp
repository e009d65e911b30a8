// Printing a memo: the header block of subject, people, date and attachments put before the
// body, shown in the print preview over a hidden guarded page.
#include <QEventLoop>
#include <QFileInfo>
#include <QPointer>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QRegularExpression>
#include <QTextDocumentFragment>
#include <QTimer>
#include <QWebEngineView>
#include <QWidget>

#include "browser/web_container.h"
#include "browser/web_container_view.h"
#include "chatlines/chat_line_data.h"
#include "chatview/on_chat_view.h"
#include "config/dadi_config.h"
#include "core/date_time.h"
#include "core/log_thread.h"
#include "core/path_names.h"
#include "core/process_state.h"
#include "core/text_lookup.h"
#include "dialogs/dialog_answerer.h"
#include "dialogs/msgbox.h"
#include "forms/ny_form.h"
#include "memo/recv_msg_form.h"
#include "memo/recv_msg_view.h"
#include "model/user_names.h"
#include "web/control_factories.h"
#include "web/web_html_pages.h"

namespace {

constexpr int kPrintLoadWait = 15000;

QString escaped(const QString& text) {
    return text.toHtmlEscaped();
}

// Loads the composed document into a page that runs no script and fetches nothing remote but
// from the organisation's hosts, then shows the preview; the error text, empty when it ran.
QString run_print_preview(QWidget* owner, const QString& html, const QString& title,
                          const QString& picture_key) {
    const QPointer<QWidget> asker(owner);
    QWidget holder;
    holder.resize(1, 1);
    TWebContainerView web(&holder, TWebPagePolicy::memo);
    web.host()->SetRemoteContent(false, web_memo_content_hosts());
    const bool pictures = !picture_key.isEmpty() && is_safe_path_name(picture_key);
    const QString folder =
        pictures ? web_message_image_folder() + u'/' + picture_key + u'/' : QString();
    web.host()->SetFileRoot(folder);
    QEventLoop loop;
    bool loaded = false;
    const auto done =
        QObject::connect(web.view(), &QWebEngineView::loadFinished, &loop, [&](bool ok) {
            loaded = ok;
            loop.quit();
        });
    QTimer::singleShot(kPrintLoadWait, &loop, &QEventLoop::quit);
    web.LoadHtml(html,
                 pictures ? QUrl::fromLocalFile(folder) : QUrl(QStringLiteral("about:blank")));
    loop.exec();
    QObject::disconnect(done);
    if (!loaded) return QStringLiteral("the document to print did not load");

    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(title);
    // Without a parent: the window that asked may close while the preview is open.
    QPrintPreviewDialog preview(&printer);
    preview.setWindowModality(Qt::ApplicationModal);
    preview.setWindowTitle(title);
    if (asker) preview.move(asker->window()->geometry().topLeft());
    QString failure;
    QObject::connect(
        &preview, &QPrintPreviewDialog::paintRequested, &preview, [&](QPrinter* target) {
            // The page prints asynchronously: the preview waits for its pages.
            QEventLoop wait;
            bool printed = false;
            const auto end =
                QObject::connect(web.view(), &QWebEngineView::printFinished, &wait, [&](bool ok) {
                    printed = ok;
                    wait.quit();
                });
            QTimer::singleShot(kPrintLoadWait, &wait, &QEventLoop::quit);
            web.view()->print(target);
            wait.exec();
            QObject::disconnect(end);
            if (!printed) failure = QStringLiteral("the page could not be printed");
        });
    preview.exec();
    return failure;
}

}  // namespace

QString memo_names_of_ids(const QString& ids, bool with_ids) {
    const QStringList all = ids.split(u'|', Qt::SkipEmptyParts);
    QString names =
        get_user_names_of_ids(0, all.mid(0, 10).join(u'|'), u',', with_ids, QString(), 0);
    if (all.size() > 10)
        names += u' ' + dictionary_text(3110).replace(QStringLiteral("%s"),
                                                      QString::number(all.size() - 10));
    return names;
}

QStringList memo_file_names(const TOnChatView* files) {
    QStringList names;
    if (files)
        for (int i = 0; i < files->LineCount(); ++i)
            if (const TNYChatLineInfo* f = files->PeekChatLineInfo(i))
                names << QFileInfo(f->file_name.isEmpty() ? f->Text : f->file_name).fileName();
    return names;
}

TNY_print_memo print_memo_of_line(const TNYChatLineInfo& line, const TOnChatView* files) {
    TNY_print_memo memo;
    memo.subject = line.extra().Subject;
    memo.sender_id = line.sender_id;
    memo.sender_name = line.sender_name;
    memo.recv_ids = line.read_user_ids;
    memo.refer_ids = line.extra().refer_read_user_ids;
    memo.utc_date = line.utc_date;
    memo.picture_key = line.Linekey;
    memo.file_names = memo_file_names(files);
    return memo;
}

QString print_msg_header_html(const TNY_print_memo& memo, bool body_has_text) {
    QString sender = get_user_names_of_ids(0, memo.sender_id, u',', false, QString(), 0);
    if (sender.isEmpty()) sender = memo.sender_name;
    const QString date = stamp_to_display(memo.utc_date, QStringLiteral("DATETIME"), true);
    // Subject, names and file names are other people's texts: shown as text, never as markup.
    QString out =
        QStringLiteral("<FONT face=\"%1\" size=\"3\">").arg(escaped(config()->Env_msg_font_name));
    const auto row = [&out](int caption, const QString& value) {
        if (value.isEmpty()) return;
        out += QStringLiteral("<STRONG>[") + escaped(dictionary_text(caption)) +
               QStringLiteral("] </STRONG>") + escaped(value) + QStringLiteral("<BR>");
    };
    row(2429, memo.subject);
    row(2426, sender);
    row(2425, memo_names_of_ids(memo.recv_ids, false));
    row(99900, memo_names_of_ids(memo.refer_ids, false));
    row(2428, date);
    row(2532, memo.file_names.join(u','));
    if (body_has_text)
        out += QStringLiteral("<STRONG>[") + escaped(dictionary_text(2441)) +
               QStringLiteral("] </STRONG><BR>");
    return out + QStringLiteral("</FONT>");
}

QString print_msg_document(const TNY_print_memo& memo, const QString& body_html,
                           const QString& title) {
    // Pictures stand in the text as object marks: they are no text.
    const bool has_text = !QTextDocumentFragment::fromHtml(body_html)
                               .toPlainText()
                               .remove(QChar::ObjectReplacementCharacter)
                               .trimmed()
                               .isEmpty();
    const QString header = print_msg_header_html(memo, has_text);
    const QString head_title =
        QStringLiteral("<title>") + escaped(title) + QStringLiteral("</title>");
    QString doc = body_html;
    // The printed page has no background: the shown page's own background rule goes.
    static const QRegularExpression background(QStringLiteral("background(-color)?\\s*:[^;}\"]*;?"),
                                               QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression body_tag(QStringLiteral("<body\\b[^>]*>"),
                                             QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression old_title(
        QStringLiteral("<title\\b[^>]*>.*?</title>"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression head_end(QStringLiteral("</head\\s*>"),
                                             QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch body = body_tag.match(doc);
    if (!body.hasMatch())
        return QStringLiteral("<!DOCTYPE html><html><head><meta charset=\"utf-8\">") + head_title +
               QStringLiteral("</head><body>") + header + doc + QStringLiteral("</body></html>");
    // The block goes before the body's content, the title into the head.
    QString before = doc.left(body.capturedStart());
    QString tag = body.captured(0);
    const QString rest = doc.mid(body.capturedEnd());
    before.replace(background, QString());
    tag.replace(background, QString());
    before.remove(old_title);
    if (const QRegularExpressionMatch end = head_end.match(before); end.hasMatch())
        before.insert(end.capturedStart(), head_title);
    else
        before += QStringLiteral("<head>") + head_title + QStringLiteral("</head>");
    return before + tag + header + rest;
}

bool print_msg_content(QWidget* owner, const TNY_print_memo& memo, const QString& body_html) {
    if (body_html.isEmpty()) return false;
    const QString title = main_program_title();
    const QString html = print_msg_document(memo, body_html, title);
    // The shade paints with events running, and the preview runs its own loop: a close of the
    // window meanwhile frees it once the print is done.
    const TNY_form::TDeleteHold hold(owner);
    QWidget* shaded = owner ? owner->window() : nullptr;
    if (shaded) show_shade_frame(true, shaded, clBtnShadow);
    QString failure;
    TNY_dialog_question q;
    q.kind = udk_print_preview;
    q.owner = owner;
    q.texts.insert(QStringLiteral("title"), title);
    q.texts.insert(QStringLiteral("html"), html);
    const QPointer<QWidget> guard(shaded);
    if (const std::optional<TNY_dialog_answer> a = ask_dialog_answerer(q))
        failure = a->result == umk_ok ? QString() : a->text;
    else
        failure = run_print_preview(owner, html, title, memo.picture_key);
    if (guard) show_shade_frame(false, guard, clBtnShadow);
    if (failure.isEmpty()) return true;
    add_log(QStringLiteral("[print_msg_content] ") + failure, 1);
    (void)showmodal_dialog(nullptr, nullptr, QStringLiteral("IE error"), failure,
                           dictionary_text(90980), QString());
    return false;
}

bool print_msg_content(QWidget* owner, const TNYChatLineInfo& line, const QString& body_html,
                       const TOnChatView* files) {
    return print_msg_content(owner, print_memo_of_line(line, files), body_html);
}

void TFM_recv_msg::PM_msg_printClick() {
    if (!DED_msg_content || !DED_msg_content->has_document() || !FC_select_msg_lineinfo) return;
    TNY_print_memo memo = print_memo_of_line(*FC_select_msg_lineinfo, LV_msg_files);
    memo.picture_key = FC_key;
    (void)print_msg_content(this, memo, DED_msg_content->document_html());
}
