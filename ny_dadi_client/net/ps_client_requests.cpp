// The request routines of the presence-server client: the id batches of the user-info
// commands, the condition, JSON and text commands, the organisation records, and the reply
// part loop they share.
#include <QStringList>

#include "config/dadi_config.h"
#include "config/names_search.h"
#include "core/cipher_hash.h"
#include "core/log_thread.h"
#include "net/command_codes.h"
#include "net/net_packet.h"
#include "net/ps_client.h"
#include "platform/ansi_codec.h"

namespace {

// A body up to its first NUL byte.
QByteArray up_to_nul(const QByteArray& body) {
    const qsizetype nul = body.indexOf('\0');
    return nul < 0 ? body : body.left(nul);
}

QByteArray request_frame(int wire, const QByteArray& text) {
    QByteArray frame = encode_packet_head(wire, std::int32_t(kPacketHeadSize + text.size()));
    frame += text;
    return frame;
}

bool deciphers_ots() {
    return config()->Env_ps_encrypt_method == QLatin1String("OTS");
}

}  // namespace

void TNY_ps_packet_object::write_request(const QByteArray& frame) {
    // Input left over from an earlier exchange is dropped before the request goes out, so the
    // reply, which may arrive at once, is never thrown away with it.
    FBuffer.Clear();
    parts_read_ = 0;
    clear_read_buffer(FTCP_client.get());
    if (!write_buffer(FTCP_client.get(), frame.constData(), frame.size(), helper_event()))
        throw TNY_ps_exception(
            append_last_network_error(QStringLiteral("write_buffer error...")).toStdString());
}

bool TNY_ps_packet_object::read_part(const QString& routine, const QString& request_text, int& code,
                                     QByteArray& body) {
    if (++parts_read_ > part_cap) {
        report_network_error(
            QStringLiteral("[%1] The reply goes on past %2 parts...").arg(routine).arg(part_cap),
            false, -1);
        return false;
    }
    char head_bytes[kPacketHeadSize];
    if (!read_buffer(FTCP_client.get(), head_bytes, kPacketHeadSize, helper_event(),
                     reply_timeout_ms))
        throw TNY_ps_exception(append_last_network_error(
                                   QStringLiteral("read_buffer error...[TCP_NORMAL_TIMEOUT_20SEC]"))
                                   .toStdString());
    const TNY_packet_head head = decode_packet_head(head_bytes);
    code = head.command;
    if (code == PS_SERVER_BUSY) {
        report_network_error(QStringLiteral("[%1] : The ps server is busy...").arg(routine), true,
                             -1);
        return false;
    }
    if (head.size <= kPacketHeadSize) {
        report_network_error(
            QStringLiteral("[%1] The recieved packet size is zero...").arg(routine), false, -1);
        report_network_error(
            QStringLiteral("[%1] user_ids[%2]").arg(routine, ps_mask_secrets(request_text)), false,
            -1);
        return false;
    }
    if (!read_packet_body(FTCP_client.get(), body, qint64(head.size) - kPacketHeadSize, body_cap,
                          helper_event(), reply_timeout_ms))
        throw TNY_ps_exception(append_last_network_error(
                                   QStringLiteral("read_buffer error...[TCP_NORMAL_TIMEOUT_60SEC]"))
                                   .toStdString());
    body = up_to_nul(body);
    keep_body(body);
    return true;
}

void TNY_ps_packet_object::read_reply(TNY_ps_reader kind, const QByteArray& body) {
    if (FReader) FReader->read(*this, kind, QString::fromUtf8(body));
}

// ---- user info ------------------------------------------------------------------------------

bool TNY_ps_packet_object::send_user_info(int wire, const QString& text) {
    if (!FConnected || text.isEmpty()) return false;
    const QString routine = QStringLiteral("send_user_info");
    write_request(request_frame(wire, text.toUtf8()));
    for (int part = 0;; ++part) {
        int code = 0;
        QByteArray body;
        if (!read_part(routine, text, code, body)) return false;
        if (deciphers_ots() && body.startsWith("OTS")) body = ps_decipher_ots(body);
        if (part == 0 && body.size() <= 24) {
            report_result(QStringLiteral("[send_user_info] The Data size less then 24 byte.(%1)%2")
                              .arg(body.size())
                              .arg(ps_mask_secrets(QString::fromUtf8(body))),
                          uep_normal);
            add_log(QStringLiteral("[send_user_info] The user does not exists.[%1]").arg(text), 0);
            return true;
        }
        read_reply(TNY_ps_reader::xml_users, body);
        if (code != PS_GET_DATA_CONTINUE) return true;
    }
}

bool TNY_ps_packet_object::get_user_info() {
    if (Fsearch_user_id.trimmed().isEmpty()) {
        report_network_error(QStringLiteral("[get_user_info] The searching user id is empty..."),
                             false, -1);
        return false;
    }
    const int wire = ps_wire_command(Fcommand, config()->Env_compress_type);
    if (wire == 0) {
        report_network_error(QStringLiteral("[get_user_info] Unsupported compress type(%1)...")
                                 .arg(config()->Env_compress_type),
                             false, -1);
        return false;
    }
    const QStringList ids = Fsearch_user_id.split(QLatin1Char('\r'));
    const int batch_size = ids.size() > 500 ? 500 : 200;
    QString batch;
    int in_batch = 0;
    bool failed = false;
    for (int i = 0; i < ids.size() && !failed; ++i) {
        if (Fread_hint_count > 0 && i >= Fread_hint_count) break;
        const QString id = ids[i].trimmed();
        if (id.isEmpty()) continue;
        bool take;
        if (find_user && find_user(id) != 0)
            take = (take_refind && take_refind(id)) || Fcommand == PS_GET_USERS_REFRESH;
        else
            take = id != QLatin1String("VAZUVIRI");
        if (!take) continue;
        batch.prepend(id + QLatin1Char('\r'));
        if (++in_batch < batch_size) continue;
        if (!send_user_info(wire, batch)) {
            report_result(QStringLiteral("[get_user_info] Occurs a error.[%1]").arg(batch),
                          uep_error);
            failed = true;
        } else {
            report_result(QStringLiteral("[get_user_info] success-1.[%1]").arg(batch), uep_normal);
        }
        batch.clear();
        in_batch = 0;
    }
    if (in_batch > 0 && !failed) {
        if (send_user_info(wire, batch))
            report_result(QStringLiteral("[get_user_info] success-2.[%1]").arg(batch), uep_normal);
        else
            report_result(QStringLiteral("[get_user_info] Occurs a error.[%1]").arg(batch),
                          uep_error);
    }
    return true;
}

// ---- condition, JSON and text commands ------------------------------------------------------

bool TNY_ps_packet_object::run_condition(const QString& routine,
                                         const std::function<bool()>& send) {
    if (Fsearch_condition.isEmpty()) {
        report_network_error(QStringLiteral("[%1] The searching value is empty...").arg(routine),
                             false, -1);
        return false;
    }
    const QString shown = ps_mask_secrets(Fsearch_condition);
    if (send()) {
        report_result(QStringLiteral("[%1] success.[%2]").arg(routine, shown), uep_normal);
        return true;
    }
    report_result(QStringLiteral("[%1] Occurs a error.[%2]").arg(routine, shown), uep_error);
    return false;
}

bool TNY_ps_packet_object::get_condition() {
    return run_condition(QStringLiteral("get_condition"), [this] {
        const int wire = ps_wire_command(Fcommand, config()->Env_compress_type);
        return wire != 0 && send_user_info(wire, Fsearch_condition);
    });
}

bool TNY_ps_packet_object::get_condition_json() {
    if (FReader) FReader->clear_view(*this);
    return run_condition(QStringLiteral("get_condition_json"), [this] {
        return send_text_request(QStringLiteral("send_user_info_json"), Fcommand,
                                 TextUse::json_users);
    });
}

bool TNY_ps_packet_object::get_search_group() {
    if (FReader) FReader->clear_view(*this);
    return run_condition(QStringLiteral("get_search_group"), [this] {
        return send_text_request(QStringLiteral("send_group_info_json"), Fcommand,
                                 TextUse::json_groups);
    });
}

bool TNY_ps_packet_object::get_expired_user_name() {
    return run_condition(QStringLiteral("get_expired_user_name"), [this] {
        return send_text_request(QStringLiteral("send_expired_user_request"), 6052,
                                 TextUse::contacts_24);
    });
}

bool TNY_ps_packet_object::get_user_state() {
    return run_condition(QStringLiteral("get_user_state"), [this] {
        return send_text_request(QStringLiteral("send_user_state_request"), 6055,
                                 TextUse::contacts_24_quiet);
    });
}

bool TNY_ps_packet_object::get_group_userlist() {
    return run_condition(QStringLiteral("get_group_userlist"), [this] {
        return send_text_request(QStringLiteral("send_group_userlist_request"), 6057,
                                 TextUse::contacts_ansi);
    });
}

bool TNY_ps_packet_object::get_buddy_request_list() {
    return run_condition(QStringLiteral("get_buddy_request_list"), [this] {
        return send_text_request(QStringLiteral("send_buddy_reqlist_request"), 6058,
                                 TextUse::contacts_any);
    });
}

bool TNY_ps_packet_object::get_user_buddy() {
    return run_condition(QStringLiteral("get_user_buddy"), [this] {
        return send_text_request(QStringLiteral("send_user_buddy_request"), 6201,
                                 TextUse::contacts_24);
    });
}

bool TNY_ps_packet_object::get_user_buddy_tree() {
    return run_condition(QStringLiteral("get_user_buddy_tree"), [this] {
        return send_text_request(QStringLiteral("send_user_buddy_tree_request"), 6204,
                                 TextUse::contacts_24);
    });
}

bool TNY_ps_packet_object::get_user_buddy_tree_group() {
    return run_condition(QStringLiteral("get_user_buddy_tree_group"), [this] {
        return send_text_request(QStringLiteral("send_user_buddy_tree_group_request"), 6205,
                                 TextUse::contacts_24);
    });
}

bool TNY_ps_packet_object::send_text_request(const QString& routine, int wire, TextUse use) {
    const QString& text = Fsearch_condition;
    if (text.isEmpty()) return false;
    if (ps_wire_command(wire, config()->Env_compress_type) == 0) {
        report_network_error(QStringLiteral("[%1] Unsupported compress type(%2)...")
                                 .arg(routine)
                                 .arg(config()->Env_compress_type),
                             false, -1);
        return false;
    }
    write_request(request_frame(wire, text.toUtf8()));
    int code = 0;
    QByteArray body;
    if (!read_part(routine, utf8_or_text(text), code, body)) return false;

    const int limit = use == TextUse::json_groups ? 14 : 24;
    const bool long_enough = body.size() > limit;
    if (use == TextUse::contacts_any) {
        Fuser_contacts = QString::fromUtf8(body);
        return true;
    }
    if (use == TextUse::contacts_ansi) {
        Fuser_contacts = from_ansi(body);
        return true;
    }
    if (!long_enough) {
        report_result(QStringLiteral("[%1] The Data size less then %2 byte.(%3)%4")
                          .arg(routine)
                          .arg(limit)
                          .arg(body.size())
                          .arg(ps_mask_secrets(QString::fromUtf8(body))),
                      uep_normal);
        if (use != TextUse::contacts_24_quiet)
            add_log(QStringLiteral("[%1] The user does not exists.[%2]")
                        .arg(routine, ps_mask_secrets(text)),
                    0);
        return true;
    }
    switch (use) {
        case TextUse::contacts_24:
        case TextUse::contacts_24_quiet:
            Fuser_contacts = QString::fromUtf8(body);
            break;
        case TextUse::json_groups:
            read_reply(TNY_ps_reader::json_groups, body);
            break;
        case TextUse::json_users: {
            const QString reply = QString::fromUtf8(body);
            if (Fcommand == 6050) {
                read_reply(TNY_ps_reader::json_users, body);
                break;
            }
            set_ps_last_search_json(reply);
            if (Fcommand == 6053)
                read_reply(TNY_ps_reader::json_search_fields, body);
            else if (Fcommand == 6056 || Fcommand == 6059 || Fcommand == 6060)
                read_reply(TNY_ps_reader::json_search_detail, body);
            break;
        }
        default:
            break;
    }
    return true;
}

// ---- organisation requests ------------------------------------------------------------------

bool TNY_ps_packet_object::get_org(const QString& name) {
    const bool by_condition = Fcommand == 6030;
    if (by_condition ? Fsearch_condition.isEmpty() : Fsearch_org_code.isEmpty())
        report_network_error(QStringLiteral("[%1] The searching value is empty...(org_code[%2])")
                                 .arg(name, Fsearch_org_code),
                             false, -1);
    const int wire = ps_wire_command(Fcommand, config()->Env_compress_type);
    const QString fields = QStringLiteral("[org_code=%1 seq=%2 org_user_id=%3]")
                               .arg(Fsearch_org_code)
                               .arg(Fsearch_class_id)
                               .arg(Forg_user_id);
    if (wire != 0 && send_org_info(wire)) {
        report_result(QStringLiteral("[%1] success.%2").arg(name, fields), uep_normal);
        return true;
    }
    report_result(QStringLiteral("[%1] Occurs a error.%2").arg(name, fields), uep_error);
    return false;
}

bool TNY_ps_packet_object::send_org_info(int wire) {
    add_log(QStringLiteral("[send_org_info] start command(%1) org_code[%2]")
                .arg(wire)
                .arg(Fsearch_org_code),
            3);
    if (Fsearch_org_code.isEmpty()) return false;

    TNY_dadi_buffer record;
    if (wire == PS_GET_MY_MANAGER) {
        record.SetSize(40);
        record.AddInt32(PS_GET_MY_MANAGER);
        record.AddInt32(40);
        record.AddFixed(Fsearch_org_code.toUtf8().left(9), 10);
        record.AddFixed(to_ansi(own_group_code()).left(19), 20);
        record.AddFixed({}, 2);
    } else {
        // The tail is the organisation user id, or else the condition; never both, so the size
        // always matches the bytes sent.
        const QByteArray tail =
            !Forg_user_id.isEmpty() ? Forg_user_id.toUtf8() : Fsearch_condition.toUtf8();
        record.SetSize(44 + int(tail.size()));
        record.AddInt32(wire);
        record.AddInt32(44 + std::int32_t(tail.size()));
        record.AddFixed(Fsearch_org_code.toUtf8().left(10), 11);
        record.AddFixed(Fsearch_group_code.toUtf8().left(20), 21);
        record.AddInt32(Fsearch_group_code.isEmpty() ? Fsearch_class_id : -1);
        record.AddBuffer(tail);
    }
    write_request(QByteArray(record.Memory(), record.Size()));

    const QString routine = QStringLiteral("send_org_info");
    const bool group_kind = Fsearch_kind.compare(QLatin1String("GROUP"), Qt::CaseInsensitive) == 0;
    for (int part = 0;; ++part) {
        int code = 0;
        QByteArray body;
        if (!read_part(routine, Fsearch_org_code, code, body)) return false;
        if (deciphers_ots() && body.startsWith("OTS")) body = ps_decipher_ots(body);
        if (part == 0 && body.size() <= 24) {
            report_result(QStringLiteral("send_org_info - The Data size less then 24 byte.(%1)%2")
                              .arg(body.size())
                              .arg(ps_mask_secrets(QString::fromUtf8(body))),
                          uep_normal);
            return false;
        }
        switch (Fcommand) {
            case 6009:
                read_reply(
                    group_kind ? TNY_ps_reader::xml_base_groups : TNY_ps_reader::xml_base_tree,
                    body);
                break;
            case 6013:
                read_reply(
                    group_kind ? TNY_ps_reader::xml_child_groups : TNY_ps_reader::xml_child_tree,
                    body);
                break;
            case 6030:
                if (!group_kind) read_reply(TNY_ps_reader::xml_class_users, body);
                break;
            case 6031:
            case 6032:
            case 6106:
                read_reply(TNY_ps_reader::xml_base_tree, body);
                break;
            case 6015:
            case 6017:
            case 6018:
                read_reply(TNY_ps_reader::xml_users, body);
                break;
            default:
                break;
        }
        if (code != PS_GET_DATA_CONTINUE) return true;
    }
}
