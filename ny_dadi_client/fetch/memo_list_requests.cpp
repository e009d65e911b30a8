// Memo boxes and the memo sync over the query server's named queries.
#include "fetch/memo_list_requests.h"

#include "config/dadi_config.h"
#include "config/dadi_rules_globals.h"
#include "config/names_search.h"
#include "core/cipher_hash.h"
#include "core/common_helpers_image.h"
#include "core/date_time.h"
#include "core/folders.h"
#include "core/log_thread.h"
#include "core/path_names.h"
#include "core/token_strings.h"
#include "fetch/fetch_jobs.h"
#include "fetch/fetch_list_state.h"
#include "fetch/fetch_reply_rows.h"
#include "model/list_lines.h"

namespace {

QString param(const TNY_fetch_packet_object& f, int i) {
    return f.sqlParams.value(i);
}

QString part_marker() {
    return config()->Env_msg_part_new ? QStringLiteral("MSG_PART_NEW")
                                      : QStringLiteral("MSG_PART_SQL");
}

// The pack arrives as base64 under the memo's key; the key names a file and a folder, so a
// key that is no single safe name is refused, and the unpacker never writes outside its folder.
void save_memo_picture_pack(const QString& key, const QString& base64) {
    const auto fail = [](const QString& why) {
        add_log(
            QStringLiteral("ERROR [splite_message] extact image file. (") + why + QLatin1Char(')'),
            1);
    };
    if (!is_safe_path_name(key)) return fail(QStringLiteral("the memo key is no safe file name"));
    const auto decoded = QByteArray::fromBase64Encoding(base64.trimmed().toLatin1(),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded) return fail(QStringLiteral("the picture pack is no base64 text"));
    const QString why = save_picture_pack(folder_tree().image_msg_dir, key, decoded.decoded);
    if (!why.isEmpty()) return fail(why);
    add_log(QStringLiteral("[splite_message-image file] ") + key, 0);
}

QString memo_content(const TNY_xml_row_slots& s, bool* utf8) {
    const QString header = s.value(QStringLiteral("encrypt_key"));
    QString content = s.value(QStringLiteral("msg_content"));
    if (!header.isEmpty()) content = decrypt_by_scheme(header, ots_key(), content).trimmed();
    *utf8 = is_utf8_text(content);
    return *utf8 ? utf8_or_text(content) : content;
}

enum class TReader { box, sync };

int read_memo_rows(TNY_fetch_packet_object& f, const QString& body, TReader reader) {
    const bool box = reader == TReader::box;
    f.RunAfterReadEvent = false;
    f.sqlResult.clear_object();
    // Only the size of the reply is logged: it carries memo contents.
    if (box) add_log(QStringLiteral("[splite_message] reply of %1 characters").arg(body.size()), 0);
    const int c = f.command;
    const bool sent = box ? code_any_of(c, {25805, 33003, 25852}) : (c == 100637 || c == 100638);
    const bool received = box ? code_any_of(c, {25804, 25803, 33002, 25835}) : c == 100636;
    const QString kind = sent       ? QStringLiteral("send")
                         : received ? QStringLiteral("recv")
                                    : QString();
    const bool recipients = box ? (c == 25805 || c == 25852) : sent;
    const int key_index = box ? 0 : 1;
    const auto cfg = config();
    const auto& calls = list_line_calls();
    TNY_id_list ids;
    const int rows = for_each_xml_row(f, body, true, [&](const TNY_xml_row_slots& s) {
        const auto v = [&](const char* name) { return s.value(QLatin1String(name)); };
        const QString key = v("msg_key");
        const QString stamp = v("msg_send_date");
        bool utf8 = false;
        const QString source = memo_content(s, &utf8);
        QString gubun = v("msg_gubun");
        if (s.has(QStringLiteral("msg_gubun")) && gubun.isEmpty()) gubun = QStringLiteral("<file>");
        QString sender = v("msg_send_name");
        if (box) {
            sender = get_gbl_name(*cfg, sender, QString());
            if (cfg->Env_view_user_id)
                sender += QLatin1Char('<') + v("msg_send_id") + QLatin1Char('>');
            add_log(QStringLiteral("[splite_message-%1]FL_msg_key=%2, FL_msg_send_date=%3, "
                                   "FL_msg_read_date=%4, FL_msg_subject=%5")
                        .arg(utf8 ? QStringLiteral("True") : QStringLiteral("False"), key, stamp,
                             v("msg_read_date"), v("msg_subject")),
                    0);
        }
        auto row = std::make_unique<TNY_dadi_fetch_fields>();
        const auto text = [&](const char* field, const QString& value) {
            row->AddString(QLatin1String(field), value);
        };
        text("is_server", QStringLiteral("TRUE"));
        text("msg_key", key);
        text("msg_kind", kind);
        text("msg_group_id", kind);
        text("res_gubun",
             v("msg_res_date").trimmed().isEmpty() ? QStringLiteral("1") : QStringLiteral("0"));
        text("msg_gubun", gubun);
        text("msg_subject", v("msg_subject"));
        text("msg_file_list", v("msg_file_list"));
        text("msg_send_id", v("msg_send_id"));
        text("msg_send_name", sender);
        text("msg_recv_ids", v("msg_recv_ids"));
        text("msg_recv_name", v("msg_recv_name"));
        text("msg_line_num_date", stamp);
        text("msg_send_date", stamp_to_display(stamp, QStringLiteral("ALL"), true));
        text("msg_read_date", v("msg_read_date"));
        text("msg_res_date", v("msg_res_date"));
        text("msg_content", calls.html_to_text ? calls.html_to_text(source) : source);
        text("msg_content_src", source);
        text("msg_etc1", v("msg_etc1"));
        text("msg_favor", v("msg_etc2"));
        row->AddInteger(QStringLiteral("recv_cnt"), 0);
        text("use_urgent_opt", v("use_urgent_opt"));
        text("use_survey_opt", v("use_survey_opt"));
        text("retrieved_flag", v("retrieved_flag"));
        text("del_flag", v("delflag"));
        text("use_binary", v("msg_binary_size").isEmpty() ? QString() : QStringLiteral("TRUE"));
        text("send_device", v("send_device"));
        text("msg_reply_key", v("re_msg_key"));
        text("msg_reply_type", v("is_re_msg"));
        if (box) text("msg_res_gubun", v("msg_res_gubun"));
        if (!v("msg_binary").isEmpty()) save_memo_picture_pack(key, v("msg_binary"));
        f.sqlResult.Push(row.release());

        if (f.UseAllRead) {
            if (f.sqlParams.size() <= key_index) {
                f.AllReadEof = true;
            } else {
                add_log(QStringLiteral("[DEBUG] splite_message[FUseAllRead] FUseAllReadLastKey[%1] "
                                       "FsqlParams[0][%2]")
                            .arg(f.UseAllReadLastKey, stamp),
                        3);
                if (stamp != f.UseAllReadLastKey) {
                    f.UseAllReadLastKey = stamp;
                    f.sqlParams[key_index] = stamp;
                } else {
                    f.AllReadEof = true;
                }
            }
            if (!box && f.CheckDate > stamp.left(8)) f.AllReadEof = true;
        }
        if (recipients) {
            for (int k = 1; k <= 3; ++k)
                for (const QString& id :
                     keep_first_tokens(get_msg_recv_ids(v("msg_recv_ids"), k), 5, u'|').split(u'|'))
                    ids.add(id);
        } else {
            ids.add(v("msg_send_id"));
        }
        if (box) set_read_line_date(f, stamp);
    });
    if (f.OnAfterReadEvent) {
        f.RunAfterReadEvent = true;
        f.OnAfterReadEvent(&f, ufrak_refresh, ids.text());
    }
    return rows;
}

}  // namespace

int splite_message(TNY_fetch_packet_object& f, const QString& body) {
    return read_memo_rows(f, body, TReader::box);
}

int splite_sync_message(TNY_fetch_packet_object& f, const QString& body) {
    return read_memo_rows(f, body, TReader::sync);
}

bool get_message(TNY_fetch_packet_object& f, const QString& label) {
    if (f.sqlParams.isEmpty()) {
        f.set_occurs_error(QStringLiteral("[get_message] SQL parameter is zero."), true, -1);
        return false;
    }
    const QString p0 = param(f, 0);
    if (f.UseAllRead && p0 == f.PrevParamKey) {
        add_log(QStringLiteral(
                    "[get_message] The FPrevParamKey valus is same the FsqlParams[0] value."),
                3);
        f.AllReadEof = true;
        return false;
    }
    f.PrevParamKey = p0;
    const int c = f.command;
    const bool plain = f.NewOnlyData || f.sqlDBKind == fdk_oracle;
    TNY_named_query q;
    q.tag = QStringLiteral("get_message");
    q.key = f.sqlKey;
    q.follow_compress = true;
    q.page_rows = fetch_page_count;
    q.paging = true;
    const QString filter = param(f, 2);
    const auto date = [&](const char* device, bool urgent) {
        std::vector<std::pair<QString, QString>> p{
            {QStringLiteral("DATE"), p0},
            {QStringLiteral("LIMIT"), QStringLiteral("15")},
            {QStringLiteral("DEVICE"), QLatin1String(device)}};
        if (urgent) p.emplace_back(QStringLiteral("URGENT"), QStringLiteral("Y"));
        return p;
    };
    if (c == 33020 || c == 33027) {
        q.name = c == 33020 ? QStringLiteral("GET_MSG_VIEW_MSG_RECV ")
                            : QStringLiteral("NEW_GET_MSG_INFO ");
        q.params = {{QStringLiteral("MSG_KEY"), p0}};
        f.sql.clear();
    } else if (!plain && (c == 25803 || c == 25805 || c == 25852)) {
        const bool urgent = filter == QLatin1String("2") && c != 25852;
        if (c == 25803) {
            q.name = filter == QLatin1String("3") ? QStringLiteral("NEW_GET_MSG_UNREAD")
                                                  : QStringLiteral("NEW_GET_MSG_RECV");
            q.params = date("P", urgent);
        } else if (c == 25805) {
            q.name = QStringLiteral("NEW_GET_MSG_SEND");
            q.params = date(urgent ? "P" : "M", urgent);
        } else {
            q.name = QStringLiteral("NEW_GET_MSG_RES");
            q.params = date("P", false);
        }
        f.sql = QStringList{part_marker()};
    }
    q.marker = f.sql.join(QStringLiteral("\r\n"));
    add_log(QStringLiteral("[get_message SQL-%1]").arg(label), 0);
    add_log(QStringLiteral("[DEBUG] get_message=%1[start] params[0]=%2").arg(label, p0), 3);
    if (!fetch_account_guard(f)) return false;
    const bool ok = send_named_query(f, q, splite_message);
    if (ok)
        add_log(QStringLiteral("[DEBUG] get_message-%1[end] row count[%2]")
                    .arg(label)
                    .arg(f.DataRowCount),
                3);
    return ok;
}

bool sync_msg_data(TNY_fetch_packet_object& f) {
    bool number = false;
    int days = param(f, 0).trimmed().toInt(&number);
    if (!number) days = 360;
    f.CheckDate = datetime_to_stamp(false, server_now() - days).left(8);
    if (f.sqlParams.size() < 2) {
        f.set_occurs_error(QStringLiteral("[sync_msg_data] SQL parameter is zero."), true, -1);
        return false;
    }
    const int c = f.command;
    TNY_named_query q;
    q.tag = QStringLiteral("sync_msg_data");
    q.key = f.sqlKey;
    q.name = c == 100636   ? QStringLiteral("NEW_GET_MSG_RECV")
             : c == 100637 ? QStringLiteral("NEW_GET_MSG_SEND")
                           : QStringLiteral("NEW_GET_MSG_RES");
    q.params = {{QStringLiteral("DATE"), param(f, 1)},
                {QStringLiteral("LIMIT"), QStringLiteral("100")},
                {QStringLiteral("DEVICE"), QStringLiteral("P")}};
    q.marker = part_marker();
    q.page_rows = fetch_page_count;
    q.paging = true;
    return send_named_query(f, q, [](TNY_fetch_packet_object& c, const QString& body) {
        add_log(QStringLiteral("[sync_msg_data] result = (%1 characters)").arg(body.size()), 0);
        return splite_sync_message(c, body);
    });
}

void set_read_line_date(TNY_fetch_packet_object& f, const QString& date) {
    using G = TNY_fetch_gate;
    TUnReadCountRecord& r = f.ReadDateInfo;
    QString* field = nullptr;
    G gate = G::count_;
    switch (f.command) {
        case 25803:
        case 33044:
            field = &r.msg_new_recv_line_num_gate, gate = G::recv;
            break;
        case 33004:
            field = &r.msg_new_recv_im_line_num_gate, gate = G::recv_im;
            break;
        case 33005:
            field = &r.msg_new_recv_bl_line_num_gate, gate = G::recv_bl;
            break;
        case 25835:
            field = &r.msg_new_recv_noti_line_num_gate, gate = G::recv_noti;
            break;
        case 33002:
            field = &r.msg_new_recv_favor_line_num_gate, gate = G::recv_favor;
            break;
        case 25804:
        case 33043:
            field = &r.msg_new_unread_line_num_gate, gate = G::unread;
            break;
        case 25805:
        case 33045:
            field = &r.msg_new_send_line_num_gate, gate = G::send;
            break;
        case 33003:
            field = &r.msg_new_send_favor_line_num_gate, gate = G::send_favor;
            break;
        case 25852:
        case 33046:
            field = &r.msg_new_res_line_num_gate, gate = G::res;
            break;
        case 25806:
            field = &r.msg_new_link_line_num_gate, gate = G::link;
            break;
        case 25826:
            field = &r.msg_local_msg_line_num_gate;
            break;
        default:
            return;
    }
    if (f.SetReadDate)
        *field = date;
    else if (gate != G::count_)
        set_fetch_gate(gate, date);
}

void install_memo_list_requests() {
    set_fetch_request_method(TNY_fetch_step::get_message, get_message);
    set_fetch_request_method(
        TNY_fetch_step::sync_msg_data,
        [](TNY_fetch_packet_object& f, const QString&) { return sync_msg_data(f); });
}
