// The translated file's alert, its click and its download.
#include "main_window/translated_files.h"

#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>

#include "config/dadi_config.h"
#include "core/folders.h"
#include "core/log_thread.h"
#include "core/shell_helpers.h"
#include "core/text_lookup.h"
#include "core/work_queue.h"
#include "dialogs/dialog_common.h"
#include "dispatch/dispatch_table.h"
#include "main/main_form.h"
#include "main_context/work_messages.h"
#include "messages/ns_server_cmds.h"
#include "platform/event_wait.h"
#include "popups/on_ny_popup.h"
#include "room/room_services.h"
#include "web/hint_windows.h"
#include "web/popup_alerts.h"

namespace {

constexpr int kTranslateFileDownload = 100601;

// Turns null when the window is destroyed, which makes the callback and the download return early.
QPointer<TFM_main> g_form;

QString string_of(const QJsonObject& o, const char* key) {
    return o.value(QLatin1String(key)).toString();
}

}  // namespace

// Text that is not a JSON object is logged and dropped. A missing string field reads as an empty
// string.
void PL_data_velmor_file_translate_callback(const QString& json) {
    add_log(QStringLiteral("[file translate callback] ") + json, 0);
    const QJsonDocument doc = QJsonDocument::fromJson(json.toUtf8());
    if (!doc.isObject() || !g_form) return;
    const QJsonObject o = doc.object();
    const QJsonValue session = o.value(QLatin1String("session_id"));
    // The session as its JSON text.
    const QString job_id =
        session.isString() ? u'"' + session.toString() + u'"' : session.toVariant().toString();
    const QString file_name = string_of(o, "file_name");
    // The language goes in front of the file name, so "en" and "report.docx" give
    // "en_report.docx".
    const QString save_name = string_of(o, "target_lang") + u'_' + file_name;
    // The reader has already turned "\/" into "/".
    const QString url = string_of(o, "url");
    auto* popup = owned_alert_popup(g_form.data());
    (void)alert_translate_file(
        popup, dictionary_text(700071), fill_text_argument(dictionary_text(700072), file_name),
        [](QObject* sender, const QString& opt1, const QString& opt2, bool& close) {
            // The alert hands back its two option texts in the order given below: the address
            // first, then the save name. The click function takes the name last, after the close
            // flag.
            PL_trans_file_click(sender, opt1, close, opt2);
        },
        job_id, url, save_name);
}

// Only queues the work, so the click returns before the save dialog opens. The address and the
// name travel as one text, which the download splits again.
void PL_trans_file_click(QObject*, const QString& url, bool&, const QString& save_name) {
    PG_push_work_message(kTranslateFileDownload, nullptr, translated_file_text(url, save_name));
}

void PL_data_velmor_translate_file_download(const QString& text) {
    if (text.isEmpty() || !g_form) return;
    // Character 7 separates the parts. The address ends at the first one, and everything after it
    // is the name.
    const QString url = text.section(QChar(7), 0, 0);
    // The offered name comes from the server: only its file name part, made safe, is proposed.
    const QString name = safe_file_name(QFileInfo(text.section(QChar(7), 1)).fileName());
    const QString extension = translated_file_extension(name);
    // The dialog gets the name without its last extension, "en_report" for "en_report.docx", and
    // the extension as a separate argument.
    const QString chosen =
        ask_save_file_path(g_form, config()->get_download_dir(), QFileInfo(name).completeBaseName(),
                           extension, dictionary_text(700098));
    // An empty path means the user chose no file, and nothing is downloaded.
    if (chosen.isEmpty()) return;
    const QString target = translated_file_target(chosen, extension);
    display_hint_animate(g_form, dictionary_text(700064), {}, 0, kBusyFrameCount,
                         QLatin1String(kBusyFramePrefix));
    delay(10);
    QString error;
    const bool saved = download_translated_file(url, target, error);
    // The busy hint goes away before the result is looked at, so neither outcome leaves it
    // standing.
    hide_hint(true);
    if (!saved) {
        // A failed download is not reported as saved.
        add_log(QStringLiteral("[PL_data_velmor_translate_file_download] ") + error, 1);
        display_hint(g_form, dictionary_text(700073), dictionary_text(91739), 2000, {});
        return;
    }
    display_hint(g_form, dictionary_text(700065), dictionary_text(91739), 2000, {});
    // The file manager shows the folder the file went to.
    shell_open(QFileInfo(target).absolutePath(), {}, g_form);
}

void install_translated_files(TFM_main& window) {
    // The window is set before the handlers are registered, because both return without doing
    // anything while it is null.
    g_form = &window;
    set_dispatch_row(DATA_VELMOR_FILE_TRANSLATE_CALLBACK, [](TNY_message_recieved_data& r) {
        PL_data_velmor_file_translate_callback(r.user_ids);
    });
    set_dispatch_row(kTranslateFileDownload, [](TNY_message_recieved_data& r) {
        PL_data_velmor_translate_file_download(r.user_ids);
    });
}

void release_translated_files() {
    // The handlers come off before the window pointer is cleared, the reverse of the install.
    set_dispatch_row(DATA_VELMOR_FILE_TRANSLATE_CALLBACK, {});
    set_dispatch_row(kTranslateFileDownload, {});
    g_form = nullptr;
}
