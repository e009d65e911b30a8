// The fetch client object: connection rules, the fetch frame and its reply, the row reader,
// the error reporter and the unit's shared values.
#include "fetch/fetch_client.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <mutex>

#include "config/dadi_config.h"
#include "core/cipher_hash.h"
#include "core/log_thread.h"
#include "core/text_lookup.h"
#include "localdb/db_files.h"
#include "model/chat_room_item.h"
#include "model/chat_room_lists.h"
#include "net/command_codes.h"
#include "net/net_packet.h"
#include "net/net_settings.h"
#include "net/net_socket.h"
#include "net/xml_reader.h"
#include "platform/ansi_codec.h"
#include "platform/event_wait.h"

namespace {

std::atomic<int> g_server_db_kind{fdk_postsql};
std::atomic<bool> g_dml_chat_work{false};
std::mutex g_digest_lock;
QString g_login_digest;

// The storage option's values (get_use_save_media).
constexpr int cum_svr = 1;

// Commands that read or write a local database unless messages are kept on the server only.
bool local_unless_server(int c) {
    return code_in(c, 25803, 25805) || c == 25809 || code_in(c, 25811, 25813) || c == 25815 ||
           c == 25825 || c == 25826 || c == 25828 || c == 25835 || c == 25852 ||
           code_in(c, 27013, 27015) || c == 27049 || c == 27059 || code_in(c, 33002, 33005) ||
           c == 33021 || c == 33022 || c == 33028 || code_in(c, 33043, 33053) || c == 33055;
}

// Commands that always use their local database.
bool local_always(int c) {
    return c == 25806 || code_in(c, 25817, 25819) || c == 25821 || c == 25827 || c == 25830 ||
           c == 25831 || code_in(c, 25871, 25873) || c == 26000 || c == 26011 || c == 27017 ||
           c == 27018 || c == 33000 || c == 33001 || c == 33025 || c == 33026 ||
           code_in(c, 33030, 33032) || c == 33041 || c == 33054 || c == 33056 || c == 33057;
}

QByteArray fixed(const QByteArray& bytes, int width) {
    QByteArray out = bytes.left(width - 1);
    out.append(QByteArray(width - out.size(), '\0'));
    return out;
}

void put_int(QByteArray& out, std::int32_t v) {
    for (int i = 0; i < 4; ++i) out.append(char((quint32(v) >> (8 * i)) & 0xFF));
}

std::int32_t get_int(const char* p) {
    quint32 v = 0;
    for (int i = 0; i < 4; ++i) v |= quint32(quint8(p[i])) << (8 * i);
    return std::int32_t(v);
}

}  // namespace

bool is_fetch_failure_code(int code) {
    return code == FETCH_NO_SQL || code_in(code, FETCH_NOT_CONNECT, FETCH_ENV_DISK_ERROR) ||
           code == FETCH_TIME_OUT;
}

QByteArray encode_fetch_frame(const TNY_fetch_head& head, const QByteArray& body) {
    QByteArray out;
    out.reserve(kFetchHeadSize + body.size());
    put_int(out, head.command);
    put_int(out, std::int32_t(kFetchHeadSize + body.size()));
    out += fixed(head.user_id, 51);
    out += fixed(head.key, 129);
    out += fixed(head.query_name, 101);
    out += fixed(head.params, 513);
    out += QByteArray(54, '\0');
    put_int(out, head.db_kind);
    put_int(out, head.page_rows);
    put_int(out, head.paging);
    put_int(out, head.statement_kind);
    put_int(out, std::int32_t(body.size()));
    out += body;
    return out;
}

int read_xml_rows(const QString& body, TNY_dadi_fetch_result& result) {
    TNY_xml_parser parser;
    parser.scan_xml_data(body);
    const TNY_xml_node& node = parser.XmlNode();
    int rows = 0;
    std::unique_ptr<TNY_dadi_fetch_fields> row;
    int row_depth = -1;
    auto flush = [&] {
        if (row) {
            result.Push(row.release());
            ++rows;
        }
    };
    for (int i = 0; i < node.Count(); ++i) {
        const TNY_xml_node_item* item = node[i];
        if (item->FEndTag) continue;
        const QString name = item->FNameTag.toLower();
        if (name == QLatin1String("row")) {
            flush();
            row = std::make_unique<TNY_dadi_fetch_fields>();
            row_depth = item->FDepth;
        } else if (row && item->FDepth == row_depth + 1) {
            row->AddString(name, item->GetContent());
        } else if (row && item->FDepth <= row_depth) {
            flush();
        }
    }
    flush();
    return rows;
}

// ---- unit state -----------------------------------------------------------------------------

TNY_fetch_DB_kind server_db_kind() {
    return TNY_fetch_DB_kind(g_server_db_kind.load());
}
void set_server_db_kind(TNY_fetch_DB_kind kind) {
    g_server_db_kind = kind;
}
TNY_fetch_DB_kind server_db_kind_from_option(int option) {
    return option == 4 ? fdk_oracle : option == 2 ? fdk_mssql : fdk_postsql;
}
QString login_digest() {
    std::lock_guard lock(g_digest_lock);
    return g_login_digest;
}
void set_login_digest(const QString& digest) {
    std::lock_guard lock(g_digest_lock);
    g_login_digest = digest;
}
void set_dml_chat_work(bool on) {
    g_dml_chat_work = on;
}
bool is_dml_chat_work() {
    return g_dml_chat_work;
}

// ---- the client -----------------------------------------------------------------------------

TNY_fetch_packet_object::TNY_fetch_packet_object(QObject*, const TNY_net_options& options)
    : TNY_network_component(options), FTCP_client(std::make_unique<TNY_tcp_client>()) {
    FUseThread = false;
}

TNY_fetch_packet_object::~TNY_fetch_packet_object() {
    disconnect_client(FTCP_client.get());
}

void TNY_fetch_packet_object::set_user_id(const QString& id) {
    Fuser_id = id;
    Fansi_user_id = id.toUtf8();
}

QString TNY_fetch_packet_object::command_name() const {
    return get_fetch_command_name(command);
}

void TNY_fetch_packet_object::AddFile(const QString& file_name) {
    if (QFileInfo::exists(file_name)) FileList.append(file_name);
}

bool TNY_fetch_packet_object::uses_local_database() const {
    if (local_always(command)) return true;
    return local_unless_server(command) && config()->get_use_save_media() != cum_svr;
}

void TNY_fetch_packet_object::pump_events() {
    if (FUseThread) return;
    TNY_chat_room_list* list = room_item ? room_item->FOwner : nullptr;
    const QString key = list ? room_item->room_key() : QString();
    delay(0);
    // The same room in its list (a room made anew may take the freed one's address).
    if (list && !(list->find(room_item) && room_item->room_key() == key)) {
        add_log(QStringLiteral("[%1] the room [%2] closed during the job").arg(command_name(), key),
                3);
        room_item = nullptr;
    }
}

bool TNY_fetch_packet_object::Connect(TNY_fetch_connect_kind kind) {
    pump_events();
    bool local = false;
    if (kind == ufck_all || kind == ufck_pc_db) {
        local = uses_local_database();
        if (!local) {
            FDBConnected = false;
        } else if (!Query_select) {
            set_occurs_error(QStringLiteral("It was not assigned the query component\r[Module] ") +
                                 command_name(),
                             true, -1);
            return false;
        } else {
            FDBConnected = db_connect_session(*Query_select, false);
            if (!FDBConnected)
                add_log(QStringLiteral("[%1] Do not connect to the local database...[working = %2]")
                            .arg(command_name(), room_item && room_item->Fsync_dml_working
                                                     ? QStringLiteral("True")
                                                     : QStringLiteral("False")),
                        3);
        }
    }
    if (kind == ufck_pc_db) return local && FDBConnected;

    const auto c = config();
    Options.host = c->Env_fetch_ip;
    Options.port = c->Env_fetch_port & 0xFFFF;
    net_options_from_config(*c, Options);
    apply_options(*FTCP_client);
    set_proxy_coninfo(&FTCP_client->IOHandler);
    const QString where = QStringLiteral("IP[%1=%2]").arg(Options.host).arg(Options.port);
    add_log(QStringLiteral("[DEBUG] Connect to the fetch server[start] ") + where, 3);
    // A new connection owes no reply to a request sent ahead on the one before.
    if (!FTCP_client->Connected()) FAheadFrame.clear();
    FConnected = connect_client(FTCP_client.get(), 2, CallbackErrorEvent);
    add_log(QStringLiteral("[DEBUG] Connect to the fetch server[end] ") + where, 3);
    if (!FConnected) {
        set_occurs_error(dictionary_text(kFetchTextNotConnected) + QStringLiteral("\r[Module] ") +
                             command_name(),
                         true, kFetchTextNotConnected);
        return false;
    }
    return true;
}

void TNY_fetch_packet_object::DisConnect() {
    FConnected = false;
    FAheadFrame.clear();
    const bool room_writing =
        room_item && (room_item->Fdml_working || room_item->Fsync_dml_working);
    if (Query_select && !room_writing) db_disconnect_session(Query_select);
    disconnect_client(FTCP_client.get());
}

QByteArray TNY_fetch_packet_object::return_ansi_string() const {
    if (!FBuffer.HasMemory() || FBuffer.Size() == 0) return {};
    return FBuffer.Bytes();
}

QString TNY_fetch_packet_object::return_string() const {
    return QString::fromUtf8(return_ansi_string()).trimmed();
}

// A job on a worker never touches a view: it never started the animation, and the view is
// the main thread's.
void TNY_fetch_packet_object::stop_wait_animation() {
    if (FUseThread) return;
    if (TNY_fetch_chat_view* view = ChatView.load()) view->stop_wait_animation();
}

void TNY_fetch_packet_object::set_occurs_error(const QString& text, bool log_and_hint,
                                               int lang_code) {
    if (OccursError) return;
    OccursError = true;
    if (log_and_hint) add_log(text, 1);
    stop_wait_animation();
    bool hint = log_and_hint;
    QString handed = text;
    if (CallbackErrorEvent) {
        const QString general = dictionary_text(kFetchTextNetworkError);
        if (!is_unassigned_text(general) && lang_code != kFetchTextNotConnected) {
            handed = general;
            if (hint && config()->Env_no_use_network_hint) hint = false;
        }
        FError = handed;
        CallbackErrorEvent(this, FTCP_client.get(), handed, hint, lang_code);
    }
    if (TNY_fetch_chat_view* view = FUseThread ? nullptr : ChatView.load()) {
        view->stop_wait_animation();
        view->hide_hint();
    }
}

QByteArray TNY_fetch_packet_object::request_frame(const TNY_fetch_request& request,
                                                  bool* compressed) const {
    const auto c = config();
    TNY_fetch_head head;
    head.command = request.follow_compress && c->Env_compress_type == 1 ? FETCH_SQL_REQUEST_COMPRESS
                                                                        : FETCH_SQL_REQUEST;
    head.user_id = Fansi_user_id;
    head.key = request.key;
    head.query_name = request.query_name;
    head.params = request.params;
    head.db_kind = c->get_inout_db_kind();
    head.page_rows = request.paging ? request.page_rows : 0;
    head.paging = request.paging ? 1 : 0;
    head.statement_kind = request.statement_kind;
    if (compressed) *compressed = head.command == FETCH_SQL_REQUEST_COMPRESS;
    return encode_fetch_frame(head, request.body);
}

bool TNY_fetch_packet_object::write_frame(const QByteArray& frame) {
    // Straight from the frame: a request sent ahead leaves the reply buffer to the reply
    // being read.
    const TNY_callback_network_error quiet;
    return write_buffer(FTCP_client.get(), frame.constData(), frame.size(), quiet);
}

bool TNY_fetch_packet_object::send_request_ahead(const TNY_fetch_request& request) {
    if (!FConnected || !FAheadFrame.isEmpty()) return false;
    const QByteArray frame = request_frame(request, nullptr);
    clear_read_buffer(FTCP_client.get());
    // A failed write is left to the request's own turn, which sends it again and reports.
    if (!write_frame(frame)) return false;
    FAheadFrame = frame;
    add_log(QStringLiteral("[DEBUG] %1[sent ahead]").arg(request.tag), 3);
    return true;
}

bool TNY_fetch_packet_object::drop_reply_ahead() {
    FAheadFrame.clear();
    TNY_tcp_client* tcp = FTCP_client.get();
    const TNY_callback_network_error quiet;
    char record[kFetchReplySize];
    if (!read_buffer(tcp, record, kFetchReplySize, quiet, read_timeout_ms)) return false;
    const qint64 size = get_int(record + 4);
    if (size <= kFetchReplySize) return true;
    QByteArray body;
    return check_announced_length(tcp, size - kFetchReplySize, kFetchReplyCap, quiet) &&
           read_packet_body(tcp, body, size - kFetchReplySize, kFetchReplyCap, quiet,
                            read_timeout_ms);
}

bool TNY_fetch_packet_object::send_request(const TNY_fetch_request& request,
                                           const TNY_fetch_row_reader& reader) {
    const QString& tag = request.tag;
    sqlKey = request.key;
    bool compressed = false;
    const QByteArray frame = request_frame(request, &compressed);

    TNY_tcp_client* tcp = FTCP_client.get();
    // The helpers report through our own error path only, so a job reports once.
    const TNY_callback_network_error quiet;
    FBuffer.Clear();
    if (!FAheadFrame.isEmpty() && FAheadFrame == frame) {
        // Sent ahead while the reply before it was being written: its reply is read now.
        FAheadFrame.clear();
    } else {
        // A reply of a request sent ahead and then not wanted goes first, whole: this reply
        // follows it on the connection.
        if (!FAheadFrame.isEmpty() && !drop_reply_ahead()) {
            set_occurs_error(
                QStringLiteral("[%1]read_buffer error...[TCP_NORMAL_TIMEOUT_10SEC]").arg(tag), true,
                -1);
            return false;
        }
        // Leftovers of an earlier exchange go before the request: dropped after it, they could
        // take the start of this reply with them.
        clear_read_buffer(tcp);
        if (!write_frame(frame)) {
            set_occurs_error(QStringLiteral("[%1]write_buffer error...").arg(tag), true, -1);
            return false;
        }
    }
    add_log(QStringLiteral("[DEBUG] %1[read_buffer-TClient_sql_response_record]").arg(tag), 3);
    char record[kFetchReplySize];
    if (!read_buffer(tcp, record, kFetchReplySize, quiet, read_timeout_ms)) {
        set_occurs_error(
            QStringLiteral("[%1]read_buffer error...[TCP_NORMAL_TIMEOUT_10SEC]").arg(tag), true,
            -1);
        return false;
    }
    const int result = get_int(record);
    const qint64 size = get_int(record + 4);
    const QString error_name =
        is_fetch_failure_code(result) ? get_fetch_error_name(result) : QString();
    const bool failed = is_fetch_failure_code(result);
    if (size <= kFetchReplySize) {
        set_occurs_error(
            failed ? QStringLiteral("[%1] The error occursed. [error code : %2]")
                         .arg(tag, error_name.isEmpty() ? QString::number(result) : error_name)
                   : QStringLiteral("[%1] The recieved packet size is zero...").arg(tag),
            true, -1);
        return false;
    }
    const qint64 body_length = size - kFetchReplySize;
    if (!check_announced_length(tcp, body_length, kFetchReplyCap, quiet)) {
        set_occurs_error(
            QStringLiteral("[%1]read_buffer error...[TCP_NORMAL_TIMEOUT_30SEC]").arg(tag), true,
            -1);
        return false;
    }
    add_log(
        QStringLiteral("[DEBUG] %1[read_buffer-data(%2/%3)] ").arg(tag).arg(body_length).arg(size),
        3);
    // The body grows as it arrives (read_packet_body); the buffer takes it once it is whole.
    QByteArray body;
    if (!read_packet_body(tcp, body, body_length, kFetchReplyCap, quiet, read_timeout_ms)) {
        FBuffer.Clear();
        set_occurs_error(
            QStringLiteral("[%1]read_buffer error...[TCP_NORMAL_TIMEOUT_30SEC]").arg(tag), true,
            -1);
        return false;
    }
    FBuffer.WriteBuffer(body.constData(), int(body.size()));
    if (compressed) {
        // The compressed form is kept as raw bytes for the caller; no rows come from it.
        FBuffer.Stream() = body;
        DataRowCount = 0;
        return true;
    }
    const QString text = return_string();
    if (failed && !is_duplicate_key_error(text)) {
        set_occurs_error(
            QStringLiteral("[%1] The error occursed. [error code : %2]").arg(tag, text), true, -1);
        return false;
    }
    const int rows = reader ? reader(*this, text) : read_xml_rows(text, sqlResult);
    RecordCount += rows;
    DataRowCount = rows;
    add_log(QStringLiteral("[%1] end... rows[%2]").arg(tag).arg(rows), 0);
    return true;
}

bool TNY_fetch_packet_object::sql_request(const QString& tag, const QByteArray& key,
                                          const QString& sql_template, const TNY_sql_values& values,
                                          int statement_kind, bool encipher,
                                          TNY_fetch_request& request) {
    QString sql_text, why;
    if (!replace_sql_params(sql_template, sqlDBKind, values, sql_text, &why)) {
        set_occurs_error(QStringLiteral("[%1] %2").arg(tag, why), true, -1);
        return false;
    }
    request.tag = tag;
    request.key = key;
    request.statement_kind = statement_kind;
    const auto c = config();
    if (encipher && c->Env_SQL_Encode == QLatin1String("AES-256")) {
        request.body = aes_cbc_encrypt_text(c->Env_sql_cipher_key.toUtf8(), sql_text).toLatin1();
        if (request.body.isEmpty()) {
            set_occurs_error(QStringLiteral("[%1] The SQL text could not be enciphered.").arg(tag),
                             true, -1);
            return false;
        }
    } else {
        request.body = sql_text.toUtf8();
    }
    return true;
}

bool TNY_fetch_packet_object::fetch_sql(const QString& tag, const QByteArray& key,
                                        const QString& sql_template, const TNY_sql_values& values,
                                        int statement_kind, bool encipher,
                                        const TNY_fetch_row_reader& reader) {
    TNY_fetch_request request;
    return sql_request(tag, key, sql_template, values, statement_kind, encipher, request) &&
           send_request(request, reader);
}

bool TNY_fetch_packet_object::fetch_named(const QString& tag, const QByteArray& key,
                                          const QString& query_name,
                                          const std::vector<std::pair<QString, QString>>& params,
                                          TNY_param_bar bar, const QString& marker,
                                          const TNY_fetch_row_reader& reader) {
    TNY_fetch_request request;
    QString why;
    if (!build_named_params(params, bar, false, request.params, &why)) {
        set_occurs_error(QStringLiteral("[%1] %2").arg(tag, why), true, -1);
        return false;
    }
    request.tag = tag;
    request.key = key;
    request.query_name = to_ansi(query_name);
    request.body = marker.toUtf8();
    return send_request(request, reader);
}

namespace {

void bind_values(TNY_sqlite_statement& st, const TNY_sql_values& values) {
    for (auto it = values.constBegin(); it != values.constEnd(); ++it) {
        const QByteArray name = (QStringLiteral(":") + it.key()).toUtf8();
        if (const auto* number = std::get_if<qint64>(&it.value()))
            st.bind(name.constData(), *number);
        else
            st.bind(name.constData(), std::get<QString>(it.value()));
    }
}

// Prepares sql with its values bound on a session of the connection and hands both to run;
// a session that does not open, or a run that fails, becomes the object's error under tag.
template <typename Run>
bool run_local(TNY_fetch_packet_object& f, const QString& tag, TNY_db_connection& on,
               const QString& sql, const TNY_sql_values& values, Run&& run) {
    TNY_db_session session(on, false);
    QString error;
    if (!session) {
        error = session.error();
    } else {
        TNY_sqlite_statement st = session.prepare(sql);
        bind_values(st, values);
        if (run(session, st)) return true;
        error = st.error();
    }
    f.set_occurs_error(QStringLiteral("[%1] %2").arg(tag, error), true, -1);
    return false;
}

}  // namespace

bool TNY_fetch_packet_object::local_execute(const QString& tag, const QString& sql,
                                            const TNY_sql_values& values, int* changes,
                                            TNY_db_connection* connection) {
    TNY_db_connection* on = connection ? connection : Query_select;
    if (!on) return false;
    return run_local(*this, tag, *on, sql, values,
                     [&](TNY_db_session& session, TNY_sqlite_statement& st) {
                         if (!st.exec()) return false;
                         if (changes) *changes = session.db().changes();
                         return true;
                     });
}

bool TNY_fetch_packet_object::local_select(const QString& tag, const QString& sql,
                                           const TNY_sql_values& values,
                                           TNY_db_connection* connection) {
    int rows = 0;
    QStringList names;
    const bool ok = local_select_each(tag, sql, values, connection, [&](const auto& st) {
        if (names.isEmpty())
            for (int col = 0; col < st.column_count(); ++col)
                names << st.column_name(col).toLower();
        auto row = std::make_unique<TNY_dadi_fetch_fields>();
        for (int col = 0; col < names.size(); ++col) row->AddString(names[col], st.text(col));
        sqlResult.Push(row.release());
        ++rows;
    });
    if (!ok) return false;
    RecordCount += rows;
    DataRowCount = rows;
    return true;
}

namespace {
// A local select on the caller's thread runs its events at most this often (ms).
constexpr int kLocalSelectPumpMs = 10;
}  // namespace

bool TNY_fetch_packet_object::local_select_each(
    const QString& tag, const QString& sql, const TNY_sql_values& values,
    TNY_db_connection* connection, const std::function<void(const TNY_sqlite_statement&)>& row) {
    TNY_db_connection* on = connection ? connection : Query_select;
    if (!on) {
        set_occurs_error(
            QStringLiteral("It was not assigned the query component\r[Module] ") + command_name(),
            true, -1);
        return false;
    }
    return run_local(*this, tag, *on, sql, values, [&](TNY_db_session&, TNY_sqlite_statement& st) {
        // A job on the caller's thread lets its events run while the rows come, at most once a
        // pump interval: every few rows, a page of a thousand rows spent a tenth of its time
        // there.
        QElapsedTimer since_pump;
        if (!FUseThread) since_pump.start();
        int rows = 0;
        while (st.next()) {
            row(st);
            if (++rows % 10 == 0 && !FUseThread && since_pump.hasExpired(kLocalSelectPumpMs)) {
                pump_events();
                since_pump.start();
            }
        }
        return st.error().isEmpty();
    });
}
