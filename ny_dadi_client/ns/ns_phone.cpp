// Phone control requests, the walk of a phone event's XML and the SMS request.
#include "ns/ns_phone.h"

#include "config/dadi_config.h"
#include "config/phone_rules.h"
#include "core/common_helpers_text.h"
#include "core/log_thread.h"
#include "core/record_defaults.h"
#include "net/xml_reader.h"
#include "ns/ns_client.h"
#include "ns/ns_records.h"

namespace {

QString attr(const TNY_xml_node_item* item, const char* name) {
    return TNY_xml_node::get_attr_content(item, QLatin1String(name));
}

QString upper_attr(const TNY_xml_node_item* item, const char* name) {
    return attr(item, name).toUpper();
}

void fire(const TNY_phone_call_event& event, TNY_ns_packet_object& ns,
          const TNY_info_ipphone_record& r) {
    if (event) event(&ns, r);
}

void read_call(const TNY_xml_node_item* item, TNY_info_ipphone_record& r) {
    const auto c = config();
    r.call_state = upper_attr(item, "state");
    r.call_party = upper_attr(item, "callparty");
    r.call_conf = upper_attr(item, "conf");
    r.call_co_gubun = upper_attr(item, "inner");
    r.call_nostate = upper_attr(item, "nostate");
    r.call_sysdiscon = upper_attr(item, "sysdisconnect");
    r.call_reason = upper_attr(item, "call_reason");
    r.call_allocate_disconnect = upper_attr(item, "allocate");
    r.phone = attr(item, "num");
    // The wake-up call is a name, not a number: the prefix rules would strip it to nothing.
    const bool wake_up = r.phone == QStringLiteral("WAKE-UP");
    r.num = wake_up ? r.phone : no_prefix_num(*c, r.phone);
    r.caller_num = no_prefix_num(*c, attr(item, "caller"));
    r.called_num = no_prefix_num(*c, attr(item, "called"));
    r.redirect_num = no_prefix_num(*c, attr(item, "redirect"));
    r.key_num = r.num;
    r.call_id = attr(item, "callid");
    r.call_new_id = attr(item, "new_callid");
    r.call_cause = attr(item, "cause");
    r.call_count = attr(item, "call_count").trimmed().toInt();
    const bool party =
        r.call_party == QStringLiteral("CALLING") || r.call_party == QStringLiteral("CALLED");
    if (party) r.join_num = r.num;
    if (r.call_party.isEmpty()) r.call_party = QStringLiteral("IDLE");
    if (wake_up) return;
    if (party) r.num = no_prefix_num(*c, r.num);
    r.num =
        format_phone_number(c->Env_user_no_format_tel, r.num, {}, false, c->FC_did_include_blocks);
}

}  // namespace

QByteArray make_ipphone_packet(int command, const QString& user_id, const QString& xml) {
    const QByteArray bytes = xml.toUtf8();
    QByteArray record = make_ns_record(command, 64);
    put_ns_int32(record, 4, 64 + int(bytes.size()));
    put_ns_text(record, 8, user_id, 50);
    put_ns_int32(record, 60, int(bytes.size()));
    return record + bytes;
}

bool send_ipphone_data(TNY_ns_packet_object& ns, int command, const QString& user_id,
                       const QString& xml) {
    if (!ns.Connected()) {
        ns.report_not_connected(QStringLiteral("send_ipphone_data"));
        return false;
    }
    const QByteArray packet = make_ipphone_packet(command, user_id, xml);
    add_log(QStringLiteral("[send_ipphone_data] ") + xml + QStringLiteral("\rxml_size=") +
                QString::number(packet.size() - 64),
            3);
    return ns.add_send_data(command, packet);
}

TNY_info_ipphone_record recieved_ns_phone_recv_data(TNY_ns_packet_object& ns,
                                                    const QByteArray& packet,
                                                    const TNY_ns_phone_event_object& events) {
    TNY_info_ipphone_record r;
    init_info_ipphone_record(r);
    const int n = get_ns_int32(packet, 60);
    if (packet.size() < 64 || n < 0 || qint64(64) + n > packet.size()) {
        add_log(QStringLiteral("[recieved_ns_phone_recv_data] malformed packet, size %1")
                    .arg(packet.size()),
                1);
        return r;
    }
    const QString xml = QString::fromUtf8(packet.mid(64, n));
    add_log(QStringLiteral("[recieved_ns_phone_recv_data]\r") + xml, 3);
    TNY_xml_parser parser;
    parser.scan_xml_data(xml);
    const TNY_xml_node& items = parser.XmlNode();
    for (int i = 0; i < items.Count(); ++i) {
        const TNY_xml_node_item* item = items.Items(i);
        if (item->EndTag()) continue;
        const QString name = item->NameTag().toUpper();
        if (name == QStringLiteral("RECORDMONITOR")) {
            r.voc_use = true;
        } else if (name == QStringLiteral("DEVICE")) {
            if (r.voc_use) r.voc_kind = upper_attr(item, "kind");
        } else if (name == QStringLiteral("MONITORDEVICERES")) {
            r.monitor = true;
        } else if (name == QStringLiteral("STOPMONITORDEVICE")) {
            r.monitor_stop = true;
        } else if (name == QStringLiteral("CAUSE")) {
            r.error_code = item->GetContent();
            add_log(QStringLiteral("[IPPHONE CAUSE] ") + r.error_code, 0);
            fire(events.FOnMonitorError, ns, r);
            break;
        } else if (name == QStringLiteral("SERVICECONTROLRES")) {
            r.service = true;
        } else if (name == QStringLiteral("CALLCONTROLRES")) {
            r.call_ctrl = true;
        } else if (name == QStringLiteral("PRESENCEUPDATE")) {
            r.call_presence = true;
        } else if (name == QStringLiteral("CATCH_CALL")) {
            r.caller_num = attr(item, "num");
            fire(events.FOnCatchCall, ns, r);
        } else if (name == QStringLiteral("DND")) {
            fire(events.FOnDND, ns, r);
        } else if (name == QStringLiteral("FWD")) {
            r.fwd_type = upper_attr(item, "type");
            r.fwd_num = attr(item, "fwdnum");
            if (r.fwd_type == QStringLiteral("ALL") || r.fwd_type == QStringLiteral("ON"))
                r.fwd_use = true;
            else if (r.fwd_type == QStringLiteral("OFF"))
                r.fwd_use = false;
            fire(events.FOnForward, ns, r);
        } else if (name == QStringLiteral("MCIDTYPE")) {
            r.mcid_type = item->GetContent();
        } else if (name == QStringLiteral("REC")) {
            r.rec_type = attr(item, "type");
            r.rec_url = attr(item, "url");
            fire(events.FOnRec, ns, r);
        } else if (name == QStringLiteral("CIDINFO")) {
            r.cid_info = item->GetContent();
        } else if (name == QStringLiteral("REDIRECTINFO")) {
            r.redirect_Info = item->GetContent();
        } else if (name == QStringLiteral("CALL")) {
            read_call(item, r);
            fire(events.FOnCall, ns, r);
        } else if (name == QStringLiteral("RESULT")) {
            // The reader has decoded the text already; only the case is left to set.
            r.succ_code = upper_attr(item, "code");
            r.call_make_gubun = upper_attr(item, "make_gubun");
            fire(events.FOnResult, ns, r);
        } else if (name == QStringLiteral("ERROR")) {
            fire(events.FOnError, ns, r);
            break;
        }
    }
    return r;
}

QByteArray make_sms_packet(int command, const QString& key, int kind, const QString& user_id,
                           const QString& xml) {
    const QByteArray x = xml.toUtf8(), k = key.toUtf8();
    QByteArray record = make_ns_record(command, 72);
    put_ns_int32(record, 4, 72 + int(x.size() + k.size()));
    put_ns_int32(record, 8, int(x.size()));
    put_ns_int32(record, 12, int(k.size()));
    put_ns_int32(record, 16, kind);
    put_ns_text(record, 20, user_id, 50);
    return record + x + k;
}

bool send_sms_data(TNY_ns_packet_object& ns, int command, const QString& key, int kind,
                   const QString& user_id, const QString& xml) {
    if (!ns.ConnectEtc()) {
        ns.DoError(QStringLiteral("[send_sms_data] [Did not SMS_client.Connected]..."), uep_error);
        ns.DisConnectEtc();
        return false;
    }
    const QByteArray packet = make_sms_packet(command, key, kind, user_id, xml);
    add_log(QStringLiteral("[send_sms_data-xml] ") + xml + QStringLiteral("\r xml_size=") +
                QString::number(get_ns_int32(packet, 8)),
            0);
    add_log(QStringLiteral("[send_sms_data-key] \r key_size=") +
                QString::number(get_ns_int32(packet, 12)),
            0);
    const bool ok = ns.send_data_etc(command, packet.constData(), int(packet.size()));
    ns.DisConnectEtc();
    return ok;
}
