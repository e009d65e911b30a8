// The open chat's member export (see member_exports.h).
#include "main_window/member_exports.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>

#include "config/dadi_config.h"
#include "config/names_search.h"
#include "core/html_text.h"
#include "core/text_lookup.h"
#include "dialogs/dialog_answerer.h"
#include "dispatch/json_commands.h"
#include "main/main_form.h"
#include "model/chat_room_item.h"
#include "model/chat_room_lists.h"
#include "sheets/excel.h"

namespace {

// The separator of a row's fields: open_list_rows joins with it and the export's column handler
// splits with it, so both have to use this one constant.
constexpr QChar kBel = QChar(7);

// The file the user chose for an export; empty on a cancel. The files are written as .xlsx
// whatever the name says, so a name without an extension gets that one.
QString export_file(TFM_main& w) {
    const QString filter = dictionary_text(91730) + QStringLiteral(" (*.xlsx)");
    const QString folder = config()->get_download_dir();
    TNY_dialog_question q;
    q.kind = udk_file_dialog;
    q.owner = &w;
    q.texts = {{QStringLiteral("folder"), folder}, {QStringLiteral("filter"), filter}};
    QString path;
    // An answerer that gives an answer takes the place of the dialog; any result other than umk_ok
    // then counts as a cancel.
    if (const auto answer = ask_dialog_answerer(q))
        path = answer->result == umk_ok ? answer->text : QString();
    else
        path = QFileDialog::getSaveFileName(&w, {}, folder, filter);
    // "team" becomes "team.xlsx", while "team.csv" stays as typed. The test for an empty path
    // keeps a cancel from turning into a file called ".xlsx".
    if (!path.isEmpty() && QFileInfo(path).suffix().isEmpty()) path += QStringLiteral(".xlsx");
    return path;
}

}  // namespace

QStringList open_list_rows(const QString& json) {
    QStringList rows;
    // Text that is no JSON object ends up as an empty object here, so the loop finds nothing and
    // no rows come back.
    const QJsonObject o = QJsonDocument::fromJson(json.toUtf8()).object();
    for (const QJsonValue& v : o.value(QLatin1String("join_users")).toArray()) {
        if (!v.isObject()) continue;
        const QJsonObject u = v.toObject();
        QStringList fields;
        // The order of these keys is the column order and must match kColumns in
        // PL_save_to_open_list_excel. A missing key still adds its field, which keeps the later
        // ones in place.
        for (const char* key :
             {"user_name", "user_paycl_name", "user_comp_name", "user_group_name"})
            fields << get_multi_lang_name(
                html_decode_entities(u.value(QLatin1String(key)).toString()));
        rows << fields.join(kBel);
    }
    return rows;
}

void PL_save_to_open_list_excel(TFM_main& w, const QString& json, const QString& title) {
    // Asked before any handler is set, so a cancel leaves the shared export event untouched.
    const QString file = export_file(w);
    if (file.isEmpty()) return;
    const QStringList rows = open_list_rows(json);
    TNY_xls_event& e = xls_event();
    QPointer<TFM_main> form(&w);
    // A window being closed hands out no more rows.
    e.FOnGetNextRecord = [rows, form](int rec_no) {
        return form && !form->force_close && rec_no < rows.size();
    };
    // Record numbers start at 0. For "user_comp_name" the index is 2, and section(kBel, 2, 2) cuts
    // out the third field; an unknown column gives empty text.
    e.FOnGetColumnValue = [rows, form](int rec_no, const QString& column) -> QString {
        if (!form || form->force_close || rec_no < 0 || rec_no >= rows.size()) return {};
        static const QStringList kColumns{"user_name", "user_paycl_name", "user_comp_name",
                                          "user_group_name"};
        const int n = int(kColumns.indexOf(column));
        return n < 0 ? QString() : rows[rec_no].section(kBel, n, n);
    };
    (void)save_excel_open_list(&w, excel_open_list_title(title), file);
    // The event object is shared and its handlers hold this export's rows, so they are dropped
    // whether or not the save succeeded.
    clear_xls_event();
}

void install_member_exports(TFM_main& window) {
    QPointer<TFM_main> form(&window);
    set_json_cmd_handler(QStringLiteral("OPEN_USERLIST"), [form](const QString& json) {
        if (!form) return;
        const QString key = QJsonDocument::fromJson(json.toUtf8())
                                .object()
                                .value(QLatin1String("room_key"))
                                .toString();
        QString title;
        // An empty key skips the lookup. An unknown room only leaves the title empty; the export
        // still runs.
        if (const TNY_chat_room_item* room =
                key.isEmpty() ? nullptr : chat_room_list_open().get_chat_item_in_chattingroom(key))
            title = room->Fopen_title;
        PL_save_to_open_list_excel(*form, json, title);
    });
}

void release_member_exports() {
    set_json_cmd_handler(QStringLiteral("OPEN_USERLIST"), {});
}
