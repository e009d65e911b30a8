// Writers and readers of the connection's fixed records.
#include "ns/ns_records.h"

#include <QtEndian>
#include <algorithm>

namespace {

// The longest prefix of at most max bytes that ends on a character boundary.
QByteArray cut_utf8(const QByteArray& bytes, int max) {
    if (bytes.size() <= max) return bytes;
    int end = max;
    // Step back over continuation bytes so the field never ends inside a character.
    while (end > 0 && (static_cast<unsigned char>(bytes[end]) & 0xC0) == 0x80) --end;
    return bytes.left(end);
}

void put_int32(QByteArray& record, int offset, int value) {
    qToLittleEndian<qint32>(value, record.data() + offset);
}

}  // namespace

void put_ns_text(QByteArray& record, int offset, const QString& text, int width) {
    if (offset < 0 || width < 0 || offset >= record.size()) return;
    const int room = int(std::min<qsizetype>(width + 1, record.size() - offset));
    std::fill(record.begin() + offset, record.begin() + offset + room, '\0');
    const QByteArray bytes = cut_utf8(text.toUtf8(), std::min(width, room - 1));
    std::copy(bytes.begin(), bytes.end(), record.begin() + offset);
}

QString get_ns_text(const QByteArray& packet, int offset, int count) {
    if (offset < 0 || offset >= packet.size() || count <= 0) return {};
    QByteArray field = packet.mid(offset, count);
    const qsizetype nul = field.indexOf('\0');
    if (nul >= 0) field.truncate(nul);
    return QString::fromUtf8(field).trimmed();
}

int get_ns_int32(const QByteArray& packet, int offset) {
    if (offset < 0 || offset + 4 > packet.size()) return 0;
    return qFromLittleEndian<qint32>(packet.constData() + offset);
}

void put_ns_int32(QByteArray& record, int offset, int value) {
    if (offset < 0 || offset + 4 > record.size()) return;
    put_int32(record, offset, value);
}

QByteArray make_ns_record(int command, int size) {
    QByteArray record(std::max(size, 8), '\0');
    put_int32(record, 0, command);
    put_int32(record, 4, int(record.size()));
    return record;
}

QByteArray make_ns_text_packet(int command, const QString& text) {
    const QByteArray bytes = text.toUtf8();
    QByteArray packet = make_ns_record(command, 8);
    put_int32(packet, 4, 8 + int(bytes.size()));
    return packet + bytes;
}

QString make_ns_client_text(const QString& rule_codes, const QString& button_codes,
                            const QString& computer_user, const QString& os_triple) {
    QString text;
    if (!rule_codes.trimmed().isEmpty()) text = rule_codes;
    if (!button_codes.trimmed().isEmpty()) text += QLatin1Char('\r') + button_codes;
    if (!computer_user.trimmed().isEmpty())
        text += QLatin1Char('\r') + computer_user + QStringLiteral("|1|48|") + os_triple;
    return text;
}

QByteArray make_ns_connect_packet(const TNY_ns_connect_fields& f) {
    const QByteArray tail = f.client_text.toUtf8();
    QByteArray record(kNsConnectRecordSize, '\0');
    put_int32(record, 0, NS_CONNECT);
    put_int32(record, 4, kNsConnectRecordSize + int(tail.size()));
    put_int32(record, 8, f.login_state);
    put_int32(record, 12, 1);
    put_ns_text(record, 16, f.user_id, 50);
    put_ns_text(record, 67, f.group_code, 20);
    put_ns_text(record, 88, f.org1, 10);
    put_ns_text(record, 99, f.org2, 10);
    put_ns_text(record, 110, f.org3, 10);
    put_ns_text(record, 121, f.ip_mac.left(50), 50);
    return record + tail;
}

QByteArray make_ns_state_packet(int command, const QString& own_id, const QString& target_id,
                                bool reconnect_mark, int state) {
    QByteArray record(kNsStateRecordSize, '\0');
    put_int32(record, 0, command);
    put_int32(record, 4, kNsStateRecordSize);
    put_int32(record, 8, reconnect_mark ? kNsReconnectMark : 0);
    put_int32(record, 12, state + 1);
    put_int32(record, 16, 1);
    const bool targeted = !target_id.isEmpty();
    put_ns_text(record, 20, targeted ? target_id : own_id, 50);
    put_ns_text(record, 71, targeted ? own_id : QString(), 50);
    return record;
}

QString ns_connect_answer_time(const QByteArray& packet) {
    return get_ns_text(packet, kNsConnectTimeOffset, 16);
}
