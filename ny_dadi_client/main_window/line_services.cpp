// The main window's services behind the transcript handlers: the line questions of the query
// server, the document viewer, the REST token, the seed and document services.
#include "main_window/line_services.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

#include "chatlines/chat_line_data.h"
#include "config/dadi_config.h"
#include "config/prog_opt.h"
#include "core/cipher_hash.h"
#include "core/folders.h"
#include "core/log_thread.h"
#include "core/path_names.h"
#include "core/process_state.h"
#include "core/shell_helpers.h"
#include "core/text_lookup.h"
#include "fetch/fetch_client.h"
#include "forms/ny_form.h"
#include "messages/window_calls.h"
#include "net/http_client.h"
#include "net/rest_auth.h"
#include "views/line_handlers.h"
#include "web/rest_web_calls.h"

namespace {

QString security_setting(const char* key) {
    return prog_opt().security_value(QString::fromLatin1(key)).trimmed();
}

QString trimmed_base(QString url) {
    while (url.endsWith(u'/')) url.chop(1);
    return url;
}

}  // namespace

TNY_line_query::TNY_line_query(int command, const QStringList& params) {
    client.command = command;
    client.set_user_id(own_user_id());
    client.sqlDBKind = server_db_kind();
    client.UseAllRead = true;
    client.sqlParams = params;
}

bool TNY_line_query::run() {
    return client.Execute() && !client.OccursError;
}

QString PL_get_reaction_list(const QString& room_key, const QString& line_key,
                             const QString& chat_kind) {
    if (room_key.isEmpty() || line_key.isEmpty()) return {};
    TNY_line_query q(33012, {line_key, room_key, chat_kind});
    if (!q.run()) return {};
    QString list, ids;
    const TNY_dadi_fetch_result& rows = q.client.sqlResult;
    for (int i = 0; i < rows.Count(); ++i) {
        const TNY_dadi_fetch_fields* row = rows.GetFields(i);
        const QString id = row->FieldString(QStringLiteral("user_id"));
        list += row->FieldString(QStringLiteral("like_type")) + u'=' + id + u',';
        ids += id + u'|';
    }
    // The persons are loaded once for the whole list, as the popup shows them.
    if (!ids.isEmpty())
        if (const auto& search = chat_window_calls().main.search_ps) search(ids, nullptr);
    return list;
}

int PL_move_linekey(const QString& room_key, const QString& line_key) {
    TNY_line_query q(27012, {room_key, line_key});
    if (!q.run()) return -1;
    return q.client.result_value == QLatin1String("TRUE") ? 1 : 0;
}

QString PL_mobile_viewer(const TNYChatLineInfo& line, const QString& gubun,
                         const QString& room_key) {
    const auto cfg = config();
    const QString ext = QFileInfo(line.url).suffix().toUpper();
    QStringList allowed;
    for (const QString& e : cfg->Env_mobile_viewer_ext.split(u',', Qt::SkipEmptyParts))
        allowed << e.trimmed().toUpper();
    if (ext.isEmpty() || !allowed.contains(ext)) {
        add_log(QStringLiteral("[PL_mobile_viewer] error - 404"), 1);
        return QStringLiteral("404");
    }
    const QString data_key =
        gubun == QLatin1String("note") ? line.Linekey : room_key + u'|' + line.Linekey;
    const QJsonDocument answer = QJsonDocument::fromJson(
        get_viewer_file_id(line.extra().file_svr_name, data_key, gubun).toUtf8());
    if (!answer.isObject()) return QStringLiteral("405");
    const QJsonObject o = answer.object();
    const QJsonValue code =
        o.value(QLatin1String("common")).toObject().value(QLatin1String("resultCode"));
    const QString result = code.isDouble() ? QString::number(code.toInt()) : code.toString();
    if (result != QLatin1String("200")) {
        add_log(QStringLiteral("[PL_mobile_viewer] error not 200"), 1);
        return result;
    }
    const QJsonObject data = o.value(QLatin1String("data")).toObject();
    const QString fid = data.value(QLatin1String("fid")).toString();
    const QString path = data.value(QLatin1String("filePath")).toString();
    if (fid.isEmpty()) return QStringLiteral("406");
    if (path.isEmpty()) return QStringLiteral("407");
    QString page = cfg->Env_viewer_server_url;
    page.replace(QLatin1String("(%FID%)"), fid);
    page.replace(QLatin1String("(%FILEPATH%)"), url_encode_path(path));
    add_log(QStringLiteral("FL_url=") + mask_url_query(page), 0);
    // The page is the viewer service's own address: only a web address is opened.
    const QString scheme = QUrl(page).scheme().toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        return QStringLiteral("500");
    shell_open(page);
    return QStringLiteral("200");
}

QString PL_check_viewer_error_code(const QString& code) {
    static const struct {
        const char* code;
        int text;
    } rows[] = {{"400", 8000789}, {"401", 8000790}, {"402", 8000791},
                {"403", 8000792}, {"404", 8000793}, {"405", 8000794},
                {"406", 8000795}, {"407", 8000796}, {"500", 8000797}};
    for (const auto& row : rows)
        if (code == QLatin1String(row.code)) return dictionary_text(row.text);
    return dictionary_text(8000798);
}

bool PL_get_ny_token() {
    TNY_rest_client_auth_pis* auth = ensure_rest_auth_client();
    if (!auth) return false;
    // The one client is shared with the login, which runs it in the background.
    const bool async = auth->UseAsync;
    auth->UseAsync = false;
    auth->Hello();
    auth->UseAsync = async;
    return !rest_tokens().user_jwt.isEmpty();
}

void PL_open_with_login_tokens(TNY_form* window, const QString& url) {
    TNY_line_handlers* h = window ? window->findChild<TNY_line_handlers*>() : nullptr;
    if (!h) return;
    h->open_with_login_tokens(
        url, QStringLiteral("&lang=(%LANG%)&JWT=(%USER_JWT%)&refreshJWT=(%USER_REFRESH_JWT%)"
                            "&storageId=(%USER_STR_ID%)"));
}

QString PL_get_seed_data() {
    const QString base = trimmed_base(security_setting("seed_service_url"));
    if (base.isEmpty()) return {};
    const TNY_http_request request = outside_request(
        QStringLiteral("GET"), base + QStringLiteral("/nyweb/rest/security?empNo=") +
                                   QString::fromLatin1(QUrl::toPercentEncoding(own_user_id())));
    const TNY_http_result reply = http_perform_here(request);
    add_log(QStringLiteral("[PL_get_seed_data] answered: %1").arg(reply.success() ? 1 : 0), 0);
    if (!reply.success()) return {};
    const QString seed = QString::fromUtf8(reply.body).trimmed();
    return seed == QLatin1String("null") ? QString() : seed;
}

bool PL_down_doc(const QString& agile_code, const QString& room_key, const QString& name,
                 const QString& folder, const QString& target, const QString& server_name,
                 const QString& seed) {
    const QString base = security_setting("agile_download_url");
    const QByteArray key = security_setting("agile_download_key").toUtf8();
    if (base.isEmpty() || key.size() != 32) {
        add_log(QStringLiteral("error doc down = no download service"), 0);
        return false;
    }
    // Why: the name comes with the line; it must stay one name inside the download folder.
    if (!is_safe_path_name(name)) {
        add_log(QStringLiteral("error doc down = refused name"), 0);
        return false;
    }
    QString folder_path = folder;
    folder_path.replace(u'\\', u'/');
    const QStringList pairs = {
        QStringLiteral("cmpCd=") + own_user_id().left(2),
        QStringLiteral("collabId=") + agile_code,
        QStringLiteral("chatRoomId=") + room_key,
        QStringLiteral("empNo=") + url_encode_path(seed),
        QStringLiteral("empName=") + own_user_name(),
        QStringLiteral("localFileName=") + server_name,
        QStringLiteral("ownTrgtSe=") +
            (target == QLatin1String("T") ? QStringLiteral("C") : target),
        QStringLiteral("filePath=") + url_encode_path(folder_path),
        QStringLiteral("fileName=") + url_encode_path(name),
        QStringLiteral("reqTime=") +
            QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhhmmss")),
    };
    const QString sealed = url_encode_path(aes_cbc_encrypt_text(key, pairs.join(u'&')));
    const TNY_http_request request =
        outside_request(QStringLiteral("GET"), base + u'?' + sealed, 60000);
    const TNY_http_result reply = http_perform_here(request);
    if (!reply.success() || reply.body.isEmpty()) {
        add_log(QStringLiteral("error doc down = ") +
                    (reply.ok ? QString::number(reply.status) : reply.error_text),
                0);
        return false;
    }
    // Why a free name: the card's name is a peer's, and a file of that name in the download
    // folder is the user's own; it is never replaced.
    const QString free = unique_file_name(folder, name, true);
    if (free.isEmpty()) return false;
    const QString path = QDir(folder).filePath(free);
    const QString part = path + QStringLiteral(".part");
    QFile out(part);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        out.write(reply.body) != reply.body.size()) {
        out.remove();
        add_log(QStringLiteral("error doc down = cannot write ") + part, 0);
        return false;
    }
    out.close();
    // A rename never replaces a file that came meanwhile.
    if (!QFile::rename(part, path)) {
        QFile::remove(part);
        add_log(QStringLiteral("error doc down = cannot rename ") + part, 0);
        return false;
    }
    shell_open(path);
    return true;
}

QString notice_text_of_line(const TNYChatLineInfo& line) {
    QString text = line.extra().html.isEmpty() ? line.Text : line.extra().html;
    if (text.contains(QLatin1String("/@"))) {
        text.replace(QLatin1String("/@"), QLatin1String("@"));
        text.replace(QLatin1String("/ @"), QLatin1String(" @"));
        text.replace(QLatin1String("/ "), QLatin1String(" "));
    }
    return text;
}
