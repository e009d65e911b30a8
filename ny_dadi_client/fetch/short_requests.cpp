// The fetch server's small requests with fixed records of their own.
#include "fetch/short_requests.h"

#include <QtEndian>
#include <stdexcept>

#include "core/log_thread.h"
#include "core/token_strings.h"
#include "fetch/fetch_jobs.h"
#include "net/network_component.h"

namespace {

void put_int(QByteArray& record, int at, qint32 value) {
    qToLittleEndian<qint32>(value, record.data() + at);
}

// A text field of width bytes: the UTF-8 text cut to width less one byte, then NUL.
void put_text(QByteArray& record, int at, int width, const QString& text) {
    put_fixed_field(record, at, text.toUtf8(), width - 1);
}

QString param(const TNY_fetch_packet_object& f, int n) {
    return f.sqlParams.value(n);
}

// The zeroed record of size with the command and the size in front.
QByteArray record_of(const TNY_fetch_packet_object& f, int size) {
    QByteArray record(size, '\0');
    put_int(record, 0, f.command);
    put_int(record, 4, size);
    return record;
}

// Runs the exchange and decodes the answer text (UTF-8, trimmed).
bool exchange(TNY_fetch_packet_object& f, const QString& tag, const QByteArray& request,
              const TNY_record_answer_shape& shape, QString& text) {
    QByteArray bytes;
    if (exchange_fixed_record(f, tag, request, shape, bytes) != TNY_record_answer::text)
        return false;
    text = QString::fromUtf8(bytes).trimmed();
    return true;
}

// The answer text and its "|" field count as the job's rows.
void keep_counted(TNY_fetch_packet_object& f, const QString& text) {
    f.result_value = text;
    const int n = text.isEmpty() ? 0 : count_tokens(text, u'|');
    f.RecordCount += n;
    f.DataRowCount = n;
}

void log_rows(const TNY_fetch_packet_object& f, const QString& tag) {
    add_log(QStringLiteral("[DEBUG] %1[end] row count[%2]").arg(tag).arg(f.DataRowCount), 3);
}

// A request of an 8-byte head and the text of p0, answered by an 8-byte head and its text.
bool body_request(TNY_fetch_packet_object& f, const QString& tag, const QString& empty_report) {
    const QByteArray body = param(f, 0).toUtf8();
    if (body.isEmpty()) {
        f.set_occurs_error(QStringLiteral("[%1]%2").arg(tag, empty_report), true, -1);
        return false;
    }
    QByteArray request = record_of(f, 8);
    put_int(request, 4, 8 + int(body.size()));
    QString text;
    if (!exchange(f, tag, request + body, {8, 4, 8}, text)) return false;
    if (!text.isEmpty()) f.result_value = text;
    return true;
}

// A job parameter read as a whole number; anything else stops the job as the conversion
// error it is.
int int_param(const TNY_fetch_packet_object& f, int n) {
    const QString text = param(f, n).trimmed();
    bool ok = false;
    const int value = text.toInt(&ok);
    if (!ok)
        throw std::invalid_argument(
            QStringLiteral("'%1' is not a valid integer value").arg(text).toStdString());
    return value;
}

}  // namespace

TNY_record_answer exchange_fixed_record(TNY_fetch_packet_object& f, const QString& tag,
                                        const QByteArray& request,
                                        const TNY_record_answer_shape& shape, QByteArray& text) {
    TNY_tcp_client* tcp = f.TCP_client();
    const TNY_callback_network_error quiet;
    clear_read_buffer(tcp);
    if (!write_buffer(tcp, request.constData(), request.size(), quiet)) {
        f.set_occurs_error(QStringLiteral("[%1]write_buffer error...").arg(tag), true, -1);
        return TNY_record_answer::failed;
    }
    QByteArray head(shape.head_size, '\0');
    if (!read_buffer(tcp, head.data(), head.size(), quiet, f.read_timeout_ms)) {
        f.set_occurs_error(
            QStringLiteral("[%1]read_buffer error...[TCP_NORMAL_TIMEOUT_10SEC]").arg(tag), true,
            -1);
        return TNY_record_answer::failed;
    }
    const qint64 length =
        qint64(qFromLittleEndian<qint32>(head.constData() + shape.length_at)) - shape.length_minus;
    if (length <= 0) {
        add_log(QStringLiteral("[%1] The recieved count size is zero...").arg(tag), 3);
        return TNY_record_answer::empty;
    }
    if (length > kFetchReplyCap) {
        f.set_occurs_error(QStringLiteral("[%1] The reply is too large.").arg(tag), true, -1);
        return TNY_record_answer::failed;
    }
    text = QByteArray(length, '\0');
    if (!read_buffer(tcp, text.data(), length, quiet, f.read_timeout_ms)) {
        f.set_occurs_error(
            QStringLiteral("[%1]read_buffer error...[TCP_NORMAL_TIMEOUT_30SEC]").arg(tag), true,
            -1);
        return TNY_record_answer::failed;
    }
    return TNY_record_answer::text;
}

bool get_survey_data(TNY_fetch_packet_object& f) {
    const QString tag = QStringLiteral("get_survey_data");
    QByteArray request = record_of(f, 152);
    put_text(request, 12, 60, f.user_id());
    put_text(request, 72, 80, param(f, 0));
    QString text;
    if (!exchange(f, tag, request, {152, 8, 0}, text)) return false;
    f.result_value = text;
    log_rows(f, tag);
    return true;
}

bool get_send_survey_data(TNY_fetch_packet_object& f) {
    const QString tag = QStringLiteral("get_send_survey_data");
    QByteArray request = record_of(f, 88);
    put_text(request, 8, 80, param(f, 0));
    QString text;
    if (!exchange(f, tag, request, {12, 8, 0}, text)) return false;
    f.result_value = text;
    log_rows(f, tag);
    return true;
}

bool get_survey_userlist(TNY_fetch_packet_object& f) {
    const QString tag = QStringLiteral("get_survey_userlist");
    QByteArray request = record_of(f, 92);
    put_int(request, 8, int_param(f, 0));
    put_text(request, 12, 80, param(f, 1));
    QString text;
    if (!exchange(f, tag, request, {8, 4, 8}, text)) return false;
    keep_counted(f, text);
    log_rows(f, tag);
    return true;
}

bool get_swork_token(TNY_fetch_packet_object& f) {
    const QString tag = QStringLiteral("get_swork_token");
    QByteArray request = record_of(f, 72);
    put_text(request, 8, 60, f.user_id());
    QString text;
    if (!exchange(f, tag, request, {72, 68, 0}, text)) return false;
    keep_counted(f, text);
    log_rows(f, tag);
    return true;
}

bool sort_user_list(TNY_fetch_packet_object& f) {
    const QString tag = QStringLiteral("sort_user_list");
    QByteArray request = record_of(f, 168);
    put_text(request, 8, 128, param(f, 0));
    put_text(request, 136, 8, param(f, 2));
    const QString sort = param(f, 1);
    put_text(request, 144, 20, sort.isEmpty() ? QStringLiteral("name") : sort);
    QString text;
    if (!exchange(f, tag, request, {168, 164, 0}, text)) return false;
    f.result_value = text;
    return !text.isEmpty();
}

bool sort_user_list_page(TNY_fetch_packet_object& f) {
    return body_request(f, QStringLiteral("sort_user_list_page"),
                        QStringLiteral("The json is empty."));
}

bool get_chat_search_read_linekey(TNY_fetch_packet_object& f) {
    return body_request(f, QStringLiteral("get_chat_search_read_linekey"),
                        QStringLiteral("The line key is empty."));
}

bool get_chat_importing_check(TNY_fetch_packet_object& f) {
    return body_request(f, QStringLiteral("get_chat_importing_check"),
                        QStringLiteral("The line key is empty."));
}

bool get_chat_vacation_check(TNY_fetch_packet_object& f) {
    const QString tag = QStringLiteral("get_chat_vacation_check");
    const QByteArray body = param(f, 0).toUtf8();
    if (body.isEmpty()) {
        f.set_occurs_error(QStringLiteral("[get_chat_vacation_check]The line key is empty."), true,
                           -1);
        return false;
    }
    QByteArray request = record_of(f, 16);
    put_int(request, 4, 16 + int(body.size()));
    put_int(request, 8, int(body.size()));
    QString text;
    if (!exchange(f, tag, request + body, {16, 4, 16}, text)) return false;
    keep_counted(f, text);
    // The answer repeats the request first.
    f.result_value = text.mid(int(body.size()));
    log_rows(f, tag);
    return true;
}

bool run_short_request(TNY_fetch_packet_object& f) {
    switch (f.command) {
        case 25100:
            return get_survey_data(f);
        case 25101:
        case 25104:
            return get_send_survey_data(f);
        case 25102:
            return get_survey_userlist(f);
        case 25029:
            return get_swork_token(f);
        case 25027:
            return sort_user_list(f);
        case 25035:
            return sort_user_list_page(f);
        case 25038:
            return get_chat_search_read_linekey(f);
        case 25036:
            return get_chat_importing_check(f);
        case 25030:
            return get_chat_vacation_check(f);
        default:
            break;
    }
    f.set_occurs_error(
        QStringLiteral("[short_request] command[%1] has no short request.").arg(f.command_name()),
        true, -1);
    return false;
}

void install_short_requests() {
    set_fetch_request_method(
        TNY_fetch_step::short_request,
        [](TNY_fetch_packet_object& f, const QString&) { return run_short_request(f); });
}
