// Reply rows as slots, the id list and the room-kind marker.
#include "fetch/fetch_reply_rows.h"

#include "fetch/fetch_client.h"
#include "net/xml_reader.h"
#include "platform/ansi_codec.h"
#include "platform/event_wait.h"

QString TNY_xml_row_slots::value(const QString& name) const {
    const auto it = slots_.constFind(name);
    return it == slots_.constEnd() ? QString() : it->second;
}

int TNY_xml_row_slots::position(const QString& name) const {
    const auto it = slots_.constFind(name);
    return it == slots_.constEnd() ? -1 : it->first;
}

QString TNY_xml_row_slots::later_of(const QString& a, const QString& b) const {
    return position(b) > position(a) ? value(b) : value(a);
}

void TNY_xml_row_slots::clear() {
    slots_.clear();
    next_ = 0;
}

void TNY_xml_row_slots::set(const QString& name, const QString& text) {
    slots_.insert(name, {next_++, text});
}

namespace {

// The element name in lower case; a name already so (as reply names are) is handed back as it
// is, without the case mapping's pass over it.
QString lower_name(const QString& name) {
    for (const QChar c : name)
        if (c.unicode() >= 0x80 || (c.unicode() >= u'A' && c.unicode() <= u'Z'))
            return name.toLower();
    return name;
}

}  // namespace

int for_each_xml_row(TNY_fetch_packet_object& client, const QString& body, bool no_amp,
                     const std::function<void(const TNY_xml_row_slots&)>& row) {
    TNY_xml_parser parser;
    parser.InsertEndTag = true;
    parser.scan_xml_data(body, no_amp);
    const TNY_xml_node& node = parser.XmlNode();
    TNY_xml_row_slots cells;
    int rows = 0;
    bool in_row = false;
    int row_depth = 0;
    for (int i = 0; i < node.Count(); ++i) {
        const TNY_xml_node_item* item = node[i];
        const QString name = lower_name(item->FNameTag);
        if (name == QLatin1String("row")) {
            if (!item->FEndTag) {
                cells.clear();
                in_row = true;
                row_depth = item->FDepth;
            } else if (in_row) {
                in_row = false;
                row(cells);
                if (++rows % 10 == 0 && !client.on_fetch_thread()) delay(0);
            }
        } else if (in_row && !item->FEndTag && item->FDepth == row_depth + 1) {
            cells.set(name, item->GetContent());
        }
    }
    return rows;
}

void TNY_id_list::add(const QString& id) {
    const QString t = id.trimmed();
    if (t.isEmpty() || seen_.contains(t)) return;
    seen_.insert(t);
    text_ += t + QLatin1Char('|');
}

QString room_kind_marker(const QString& kind) {
    if (kind == QLatin1String("open")) return QStringLiteral("OPEN_CHAT");
    if (kind == QLatin1String("agile")) return QStringLiteral("AGILE_CHAT");
    return {};
}

bool send_named_query(TNY_fetch_packet_object& client, const TNY_named_query& query,
                      const TNY_fetch_row_reader& reader) {
    TNY_fetch_request request;
    QString why;
    if (!build_named_params(query.params, query.bar, query.utf8, request.params, &why)) {
        client.set_occurs_error(QStringLiteral("[%1] %2").arg(query.tag, why), true, -1);
        return false;
    }
    request.tag = query.tag;
    request.key = query.key;
    request.query_name = query.utf8 ? query.name.toUtf8() : to_ansi(query.name);
    request.body = query.marker.toUtf8();
    request.follow_compress = query.follow_compress;
    request.page_rows = query.page_rows;
    request.paging = query.paging;
    request.statement_kind = query.statement_kind;
    return client.send_request(request, reader);
}
