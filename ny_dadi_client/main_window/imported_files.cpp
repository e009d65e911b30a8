// The approval check of imported files (see imported_files.h).
#include "main_window/imported_files.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "chatview/on_chat_view.h"
#include "core/process_state.h"
#include "core/text_lookup.h"
#include "main_window/line_services.h"
#include "main_window/main_parts.h"
#include "views/message_tab.h"

namespace {

// The approval information of the key; empty when the query failed.
QString approval_text(const QString& approval_key) {
    const QJsonObject request{{"user_id", own_user_id()}, {"approval_key", approval_key}};
    TNY_line_query q(25036,
                     {QString::fromUtf8(QJsonDocument(request).toJson(QJsonDocument::Compact))});
    return q.run() ? q.client.result_value : QString();
}

bool take_answer(const TNY_import_answer& a, QString& message, QString& file_path, QString& state) {
    if (!a.complete) return false;
    state = a.state;
    file_path = a.file_path;
    if (a.message) message = dictionary_text(a.message);
    return true;
}

}  // namespace

TNY_import_answer read_import_answer(const QString& json) {
    TNY_import_answer a;
    const QJsonDocument doc = QJsonDocument::fromJson(json.toUtf8());
    if (!doc.isObject()) return a;
    const QJsonObject o = doc.object();
    if (o.value(QLatin1String("file_bring_flag")).toString() != QLatin1String("T")) return a;
    a.state = o.value(QLatin1String("file_approval_state")).toString();
    QString last_state;
    for (const QJsonValue& v : o.value(QLatin1String("file_info_arr")).toArray()) {
        if (!v.isObject()) continue;
        const QJsonObject f = v.toObject();
        last_state = f.value(QLatin1String("bring_state")).toString();
        a.file_path = f.value(QLatin1String("bring_file_name")).toString();
        a.files.push_back({f.value(QLatin1String("file_name")).toString(), a.file_path,
                           last_state == QLatin1String("4")});
    }
    // The last file decides.
    if (last_state != QLatin1String("4")) return a;
    a.complete = true;
    const struct {
        const char* state;
        int text;
    } kTexts[] = {
        {"upload", 8000782}, {"proceeding", 8000799}, {"denied", 8000784}, {"approve", 8000785}};
    for (const auto& t : kTexts)
        if (a.state == QLatin1String(t.state)) a.message = t.text;
    return a;
}

bool PL_check_importing(const QString& approval_key, QString& message, QString& file_path,
                        QString& state) {
    const TNY_import_answer a = read_import_answer(approval_text(approval_key));
    return take_answer(a, message, file_path, state);
}

bool PL_check_msg_importing(TOnChatView* view, const QString& approval_key, QString& file_path,
                            QString& state, QString& message) {
    const TNY_import_answer a = read_import_answer(approval_text(approval_key));
    if (view && a.state == QLatin1String("approve"))
        for (const TNY_import_answer::TFile& f : a.files) {
            if (!f.brought) continue;
            for (int i = 0; i < view->LineCount(); ++i)
                if (TNYChatLineInfo* line = view->GetChatLineInfo(i); line && line->url == f.name) {
                    line->extra_w().ext_filepath = f.bring_name;
                    break;
                }
        }
    return take_answer(a, message, file_path, state);
}

void install_imported_file_calls() {
    TNY_message_tab* tab = main_message_tab();
    if (!tab) return;
    // The memo pane's file list asks about its memo's files; the caption is the state's text.
    tab->calls.check_msg_importing = [tab](const QString& key, QString& caption, QString& state) {
        QString path;
        return PL_check_msg_importing(tab->LV_msg_files, key, path, state, caption);
    };
}
