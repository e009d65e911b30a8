// The fetch jobs on REST services: notices and surveys, the call history and call memos.
#include "fetch/rest_requests.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>

#include "config/dadi_config.h"
#include "core/cipher_hash.h"
#include "core/date_time.h"
#include "core/log_thread.h"
#include "core/token_strings.h"
#include "core/url_info.h"
#include "fetch/fetch_jobs.h"
#include "net/rest_client_work.h"

namespace {

bool report(TNY_fetch_packet_object& f, const QString& tag, const QString& text) {
    f.set_occurs_error(QStringLiteral("[%1]%2").arg(tag, text), true, -1);
    return false;
}

QString param(const TNY_fetch_packet_object& f, int n) {
    return f.sqlParams.value(n);
}

QString own(const TNY_fetch_packet_object& f) {
    return QString::fromLatin1(f.ansi_user_id());
}

// The REST host of the link address in sql, ending in "/".
QString rest_host(const TNY_fetch_packet_object& f) {
    QString host =
        get_url_info(QStringLiteral("GET"), f.sql.join(QString()).trimmed(), false).HostRest;
    if (!host.endsWith(u'/')) host += u'/';
    return host;
}

// A request of the method with rows from level 0 to to_level.
void prepare(TNY_rest_client_work& work, const QString& method, const QString& url, int to_level) {
    work.Method = method;
    work.BaseUrl = url;
    work.Level = 0;
    work.ToLevel = to_level;
}

int reply_rows(TNY_rest_client_work& work) {
    return work.IsError() ? 0 : work.ResponseResult().Count();
}

// Each reply row in order (none after a failed request).
void for_each_row(TNY_rest_client_work& work,
                  const std::function<void(const TNY_dadi_fetch_fields&)>& row) {
    const int n = reply_rows(work);
    for (int i = 0; i < n; ++i)
        if (const TNY_dadi_fetch_fields* r = work.GetFields(i)) row(*r);
}

// The text as a JSON string, quotes and escapes included.
QString json_quoted(const QString& text) {
    const QByteArray array = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(array.mid(1, array.size() - 2));
}

QString key_path(const TNY_dadi_fetch_fields& row) {
    return row.FieldString(QStringLiteral("@json_key@"));
}

// The digits of a date text, read as a UTC stamp and written in local time to the second.
QString local_stamp_of(const QString& text) {
    QString digits;
    for (const QChar c : text)
        if (c.isDigit() && digits.size() < 14) digits += c;
    return utc_stamp_to_local_stamp(digits, false);
}

// A notice row from the reply row, fields in the order the views read them.
TNY_dadi_fetch_fields* notice_row(const TNY_dadi_fetch_fields& r, const QString& p,
                                  const QString* access, const QString* last_page) {
    auto* row = new TNY_dadi_fetch_fields;
    const auto v = [&](const char* name) { return r.FieldString(p + QLatin1String(name)); };
    row->AddString(QStringLiteral("noti_key"), v("idx"));
    if (access) row->AddString(QStringLiteral("noti_access"), *access);
    if (last_page) row->AddString(QStringLiteral("noti_last_page"), *last_page);
    row->AddString(QStringLiteral("noti_send_id"), v("userId"));
    row->AddString(QStringLiteral("noti_send_date"), local_stamp_of(v("writeDate")));
    row->AddString(QStringLiteral("noti_subject"), v("title"));
    row->AddString(QStringLiteral("noti_important"), v("isImportant"));
    row->AddString(QStringLiteral("noti_contentsURL"), v("contentsURL"));
    const QString contents = v("contents");
    row->AddString(QStringLiteral("noti_content"),
                   contents == QLatin1String("null") ? QString() : contents);
    return row;
}

}  // namespace

bool get_notice(TNY_fetch_packet_object& f) {
    const QString tag = QStringLiteral("get_notice");
    const int c = f.command;
    const bool news = c == 25863 || c == 25864;
    if (f.sqlParams.isEmpty() && !news)
        return report(f, tag, QStringLiteral("SQL parameter is zero."));
    const QString address = f.sql.join(QString()).trimmed();
    const QString host = rest_host(f);
    add_log(QStringLiteral("[get_notice] url=") + address, 0);
    add_log(QStringLiteral("[get_notice] HostRest=") + host, 0);
    QString range = QStringLiteral("1"), search;
    if (!news) {
        range = QString::number(param(f, 0).trimmed().toInt() + 1);
        search = url_encode_query(param(f, 1));
    }
    const QString type = (c == 25860 || c == 25863) ? QStringLiteral("0") : QStringLiteral("1");
    TNY_rest_client_work work;
    prepare(work, QStringLiteral("GET"),
            host + QStringLiteral("rest/notice/list?rangeCur=") + range + QStringLiteral("&type=") +
                type + QStringLiteral("&pageSize=") + QString::number(fetch_notice_page_count) +
                QStringLiteral("&searchWord=") + search + QStringLiteral("&isOldOne=0&userId=") +
                url_encode_query(own(f)),
            3);
    work.Execute();
    add_log(QStringLiteral("[get_notice] count = %1").arg(reply_rows(work)), 0);
    QString access, last_page, ids;
    TNY_dadi_fetch_fields* notice = nullptr;
    QStringList files;
    const bool own_objects = c == 25864 && config()->Env_no_use_company_notice;
    for_each_row(work, [&](const TNY_dadi_fetch_fields& r) {
        const QString key = key_path(r);
        add_log(QStringLiteral("[get_notice] json_key=> ") + key, 0);
        if (key == QLatin1String("root")) {
            last_page = r.FieldString(QStringLiteral("rangeCur"));
            access = r.FieldString(QStringLiteral("access"));
            bool number = false;
            const int size = r.FieldString(QStringLiteral("pageSize")).trimmed().toInt(&number);
            fetch_notice_page_count = number ? size : 10;
        } else if (key == QLatin1String("list")) {
            notice = notice_row(r, QStringLiteral("list."), &access, &last_page);
            f.sqlResult.Push(notice);
            ids = add_token(ids, notice->FieldString(QStringLiteral("noti_send_id")), u'|');
            files.clear();
        } else if (key == QLatin1String("list.filesmodel") && notice) {
            const auto v = [&](const char* name) {
                return r.FieldString(QStringLiteral("list.filesModel.") + QLatin1String(name));
            };
            const QString name = v("orgName");
            add_log(QStringLiteral("[") + notice->FieldString(QStringLiteral("noti_subject")) +
                        QStringLiteral("] ") + name,
                    0);
            // "|" separates the list's fields: a name or size cannot carry one.
            files << QStringLiteral("HTTP") << QString(name).remove(u'|') << v("size").remove(u'|')
                  << host + QStringLiteral("rest/file/download?orgName=") + url_encode_query(name) +
                         QStringLiteral("&saveName=") + url_encode_query(v("saveName"));
            notice->UpdateString(QStringLiteral("noti_file_list"), files.join(u'|'));
        } else if (own_objects && key.isEmpty()) {
            TNY_dadi_fetch_fields* row = notice_row(r, QString(), nullptr, nullptr);
            f.sqlResult.Push(row);
            ids = add_token(ids, row->FieldString(QStringLiteral("noti_send_id")), u'|');
        }
    });
    const int rows = f.sqlResult.Count();
    f.RecordCount += rows;
    f.DataRowCount = rows;
    if (reply_rows(work) == 0) return false;
    if (f.OnAfterReadEvent) {
        f.RunAfterReadEvent = true;
        f.OnAfterReadEvent(&f, ufrak_refresh, ids);
    }
    return true;
}

bool dml_notice(TNY_fetch_packet_object& f) {
    const QString tag = QStringLiteral("dml_notice");
    if (f.sqlParams.size() < 5) return report(f, tag, QStringLiteral("SQL parameter is zero."));
    const QString url =
        rest_host(f) + QStringLiteral("rest/notice/write?userId=") + url_encode_query(own(f));
    add_log(QStringLiteral("[dml_notice] url = ") + url, 0);
    TNY_rest_client_work work;
    prepare(work, QStringLiteral("POST"), url, 1);
    work.ContenType = QStringLiteral("multipart/form-data");
    const char* names[] = {"isImportant", "title", "startDate", "endDate", "contents"};
    work.FormFields.append({QStringLiteral("userId"), own(f), {}});
    for (int i = 0; i < 5; ++i)
        work.FormFields.append({QString::fromLatin1(names[i]), param(f, i), {}});
    for (const QString& file : f.FileList)
        if (QFileInfo::exists(file)) work.AddFile(QStringLiteral("files"), file);
    add_log(QStringLiteral("[dml_notice] startDate = ") + param(f, 2), 0);
    add_log(QStringLiteral("[dml_notice] endDate = ") + param(f, 3), 0);
    work.Execute(true);
    add_log(QStringLiteral("[dml_notice] count = %1").arg(reply_rows(work)), 0);
    return true;
}

bool dml_notice_file(TNY_fetch_packet_object& f) {
    const QString tag = QStringLiteral("dml_notice_file");
    if (f.sqlParams.isEmpty()) return report(f, tag, QStringLiteral(" SQL parameter is zero."));
    const QString file = param(f, 0);
    if (!QFileInfo::exists(file)) return true;
    const QString url = rest_host(f) + QStringLiteral("rest/file/imgUpload");
    TNY_rest_client_work work;
    prepare(work, QStringLiteral("POST"), url, 1);
    work.ContenType = QStringLiteral("multipart/form-data");
    work.ResponseJSON = true;
    work.AddFile(QStringLiteral("file"), file);
    work.Execute(true);
    add_log(QStringLiteral("[dml_notice_file] url = %1, file = %2, count = %3")
                .arg(url, file)
                .arg(reply_rows(work)),
            0);
    const TWeb_URL_info link(QStringLiteral("GET"), f.sql.join(QString()).trimmed(), false);
    for_each_row(work, [&](const TNY_dadi_fetch_fields& r) {
        const QString save = r.FieldString(QStringLiteral("savePath"));
        add_log(QStringLiteral("savePath : ") + save, 0);
        add_log(QStringLiteral("fullPath : ") + r.FieldString(QStringLiteral("fullPath")), 0);
        f.result_value = link.HostName + save;
    });
    return true;
}

bool get_msg_poll_last_url(TNY_fetch_packet_object& f) {
    const QString tag = QStringLiteral("get_msg_poll_last_url");
    if (f.sqlParams.isEmpty()) return report(f, tag, QStringLiteral("SQL parameter is zero."));
    const QString url = rest_host(f) + QStringLiteral("rest/servey/table/unfinishedSurvey");
    TNY_rest_client_work work;
    prepare(work, QStringLiteral("PUT"), url, 1);
    work.JSONData = param(f, 0);
    work.RowvalueResult = true;
    work.Execute();
    add_log(QStringLiteral("[get_msg_poll_last_url] url = %1, count = %2")
                .arg(url)
                .arg(reply_rows(work)),
            0);
    if (const TNY_dadi_fetch_fields* r = reply_rows(work) ? work.GetFields(0) : nullptr)
        f.result_value = r->FieldString(QStringLiteral("result")).section(u'|', 0, 0).trimmed();
    return true;
}

bool get_phone(TNY_fetch_packet_object& f) {
    const QString tag = QStringLiteral("get_phone");
    if (f.sqlParams.isEmpty()) return report(f, tag, QStringLiteral("SQL parameter is zero."));
    TNY_rest_client_work work;
    if (f.command == 33018) {
        prepare(work, QStringLiteral("POST"), config()->Env_call_list_url, 3);
        work.JSONData = param(f, 0);
    } else {
        const char* type = f.command == 27001   ? "3"
                           : f.command == 27002 ? "2"
                           : f.command == 27003 ? "97"
                                                : "91";
        // A JSON object without spaces, its members in the service's order.
        const QString text = QStringLiteral("{\"searchType\":") +
                             json_quoted(QString::fromLatin1(type)) +
                             QStringLiteral(",\"searchWord\":") + json_quoted(param(f, 1)) +
                             QStringLiteral(",\"startDate\":\"\",\"endDate\":\"\"}");
        const QString url =
            rest_host(f) + QStringLiteral("getUserHistory/") + url_encode_query(own(f)) +
            QStringLiteral("?iDisplayStart=") + QString::number(param(f, 0).trimmed().toInt()) +
            QStringLiteral("&iDisplayLength=") + QString::number(fetch_notice_page_count) +
            QStringLiteral("&sSearch=") + url_encode_query(text);
        prepare(work, QStringLiteral("GET"), url, 3);
        add_log(QStringLiteral("[get_phone] url = ") + url, 0);
    }
    work.Execute();
    add_log(QStringLiteral("[get_phone] count = %1").arg(reply_rows(work)), 0);
    static const char* const kFields[] = {"index",
                                          "redirectType",
                                          "callType",
                                          "dadiStartDatetime",
                                          "dadiDurationTime",
                                          "ringStartDatetime",
                                          "searchPk",
                                          "otherDeptName",
                                          "otherUserType",
                                          "otherUserName",
                                          "otherUserId",
                                          "otherPhoneNumber",
                                          "myPhoneNumber",
                                          "originalMemo",
                                          "memo",
                                          "redirectPhoneNumber",
                                          "redirectUserName",
                                          "redirectDeptName"};
    // The own number carries over from a call that had it; the other side's number and the
    // call's memo belong to their own call only.
    QString mine;
    // The colleagues of the page, for the reader's profile fetch.
    QStringList users;
    int calls = 0;
    f.DataTotalCount = 0;
    for_each_row(work, [&](const TNY_dadi_fetch_fields& r) {
        // The total stands in the reply's root object: the calls after it keep it.
        if (r.Fields(QStringLiteral("totalDataCnt")))
            f.DataTotalCount = r.FieldString(QStringLiteral("totalDataCnt")).trimmed().toInt();
        const auto has = [&](const char* n) {
            return r.Fields(QStringLiteral("data.") + QLatin1String(n)) != nullptr;
        };
        const auto v = [&](const char* n) {
            return r.FieldString(QStringLiteral("data.") + QLatin1String(n));
        };
        if (has("myPhoneNumber")) mine = v("myPhoneNumber");
        if (v("ringStartDatetime").isEmpty()) return;
        add_log(QStringLiteral("[get_phone] ") + v("index") + QStringLiteral("=>") + mine, 0);
        auto* row = new TNY_dadi_fetch_fields;
        row->KeyIndex = r.KeyIndex;
        for (const char* name : kFields) {
            const QString n = QString::fromLatin1(name);
            if (n == u"index")
                row->AddInteger(n, v(name).toInt());
            else
                row->AddString(n, n == u"myPhoneNumber" ? mine : v(name));
        }
        f.sqlResult.Push(row);
        const QString user = v("otherUserId").trimmed();
        if (!user.isEmpty() && !users.contains(user)) users << user;
        ++calls;
    });
    f.RecordCount += calls;
    f.DataRowCount = calls;
    if (reply_rows(work) == 0) return false;
    if (f.OnAfterReadEvent) {
        f.RunAfterReadEvent = true;
        f.OnAfterReadEvent(&f, ufrak_refresh, users.join(u'|'));
    }
    return true;
}

bool get_phone_call_id(TNY_fetch_packet_object& f) {
    const QString tag = QStringLiteral("get_phone_call_id");
    if (f.sqlParams.isEmpty()) return report(f, tag, QStringLiteral("SQL parameter is zero."));
    const QString url = rest_host(f) + QStringLiteral("inputNYMCallMemo/") +
                        url_encode_query(own(f)) + u'/' + url_encode_query(param(f, 0));
    TNY_rest_client_work work;
    prepare(work, QStringLiteral("POST"), url, 3);
    work.Execute();
    add_log(
        QStringLiteral("[get_phone_call_id] url = %1, count = %2").arg(url).arg(reply_rows(work)),
        0);
    bool found = false;
    for_each_row(work, [&](const TNY_dadi_fetch_fields& r) {
        const QString key = key_path(r);
        add_log(QStringLiteral("[get_phone_call_id] json_key=> ") + key, 0);
        if (key == QLatin1String("root"))
            f.DataTotalCount = r.FieldString(QStringLiteral("iTotalRecords")).trimmed().toInt();
        else if (key == QLatin1String("data")) {
            f.result_value = r.FieldString(QStringLiteral("data.callid"));
            found = found || !f.result_value.isEmpty();
        }
    });
    f.RecordCount += found ? 1 : 0;
    f.DataRowCount = found ? 1 : 0;
    return true;
}

namespace {

// A memo request with form fields; result_value the field of the last reply row.
bool memo_request(TNY_fetch_packet_object& f, const QString& tag, const QString& resource,
                  const QList<TNY_http_form_part>& fields, const QString& answer) {
    const QString url = rest_host(f) + resource;
    TNY_rest_client_work work;
    prepare(work, QStringLiteral("POST"), url, 1);
    work.FormFields = fields;
    work.Execute();
    add_log(QStringLiteral("[%1] url = %2, count = %3").arg(tag, url).arg(reply_rows(work)), 0);
    for_each_row(work, [&](const TNY_dadi_fetch_fields& r) {
        add_log(QStringLiteral("[%1] json_key=> %2").arg(tag, key_path(r)), 0);
        f.result_value = r.FieldString(answer);
    });
    return true;
}

}  // namespace

bool dml_phone_memo(TNY_fetch_packet_object& f) {
    const QString tag = QStringLiteral("dml_phone_memo");
    if (f.sqlParams.size() < 2) return report(f, tag, QStringLiteral("SQL parameter is zero."));
    return memo_request(
        f, tag, QStringLiteral("editNYMCallMemo"),
        {{QStringLiteral("showKey"), param(f, 0), {}}, {QStringLiteral("memo"), param(f, 1), {}}},
        QStringLiteral("msg"));
}

bool get_phone_memo(TNY_fetch_packet_object& f) {
    const QString tag = QStringLiteral("get_phone_memo");
    if (f.sqlParams.isEmpty()) return report(f, tag, QStringLiteral("SQL parameter is zero."));
    return memo_request(f, tag, QStringLiteral("getNYMCallMemo"),
                        {{QStringLiteral("showKey"), param(f, 0), {}}}, QStringLiteral("memo"));
}

bool save_memo(TNY_fetch_packet_object& f) {
    const QString tag = QStringLiteral("save_memo");
    if (f.sqlParams.isEmpty()) return report(f, tag, QStringLiteral("SQL parameter is zero."));
    TNY_rest_client_work work;
    prepare(work, QStringLiteral("POST"), config()->Env_call_memo_edit_url, 3);
    work.JSONData = param(f, 0);
    work.Execute();
    add_log(QStringLiteral("[save_memo] count = %1").arg(reply_rows(work)), 0);
    bool success = false;
    for_each_row(work, [&](const TNY_dadi_fetch_fields& r) {
        success = success || r.FieldString(QStringLiteral("result")) == QLatin1String("success");
    });
    return success;
}

void install_rest_requests() {
    using S = TNY_fetch_step;
    set_fetch_request_method(S::get_notice, plain_fetch_method(get_notice));
    set_fetch_request_method(S::dml_notice, plain_fetch_method(dml_notice));
    set_fetch_request_method(S::dml_notice_file, plain_fetch_method(dml_notice_file));
    set_fetch_request_method(S::get_msg_poll_last_url, plain_fetch_method(get_msg_poll_last_url));
    set_fetch_request_method(S::get_phone, plain_fetch_method(get_phone));
    set_fetch_request_method(S::get_phone_call_id, plain_fetch_method(get_phone_call_id));
    set_fetch_request_method(S::dml_phone_memo, plain_fetch_method(dml_phone_memo));
    set_fetch_request_method(S::get_phone_memo, plain_fetch_method(get_phone_memo));
    set_fetch_request_method(S::save_memo, plain_fetch_method(save_memo));
}
