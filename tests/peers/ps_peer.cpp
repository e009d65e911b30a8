// The presence-server peer and its body builders.
#include "peers/ps_peer.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {

// Plays a presence server: reads packets, decodes the fixed-width fields of certain commands,
// stores each request and sends the replies its responder returns. The request list is shared
// between connection threads and the test under a lock. The functions at the end build the XML and
// JSON bodies such replies can carry.
std::int32_t get_le32(const char* in) {
    std::uint32_t u = 0;
    for (int i = 0; i < 4; ++i) u |= std::uint32_t(std::uint8_t(in[i])) << (8 * i);
    return std::int32_t(u);
}

// A zero byte ends the text early; a field filled to its full width has none and is taken whole.
// Ten bytes holding ORG1 and zeros give "ORG1".
QString fixed_text(const QByteArray& bytes, int offset, int width) {
    QByteArray field = bytes.mid(offset, width);
    const qsizetype nul = field.indexOf('\0');
    if (nul >= 0) field.truncate(nul);
    return QString::fromUtf8(field);
}

QString xml_escape(const QString& v) {
    QString out = v.toHtmlEscaped();
    return out;
}

}  // namespace

// Ids are separated by carriage returns, and blank entries, such as the one after a trailing
// separator, are dropped. Kept ids are not trimmed.
QStringList TPsPeerRequest::ids() const {
    QStringList out;
    for (const QString& id : text.split(QLatin1Char('\r')))
        if (!id.trimmed().isEmpty()) out << id;
    return out;
}

TPsPeer::TPsPeer(TPsPeerOptions options) : options_(std::move(options)) {
    // Started after options_ is set, because a client may connect at once and serve() reads the
    // options. The null argument means no TLS.
    server_ = std::make_unique<TPeerServer>([this](TPeerConnection& c) { serve(c); }, nullptr,
                                            options_.port);
}

// Returns a copy made under the lock, as connection threads may be adding requests meanwhile.
std::vector<TPsPeerRequest> TPsPeer::requests() {
    std::lock_guard g(lock_);
    return requests_;
}

void TPsPeer::serve(TPeerConnection& c) {
    TPeerPacket p;
    while (c.read_packet(p, 16 * 1024 * 1024)) {
        TPsPeerRequest r;
        r.command = p.command;
        r.size = p.size;
        r.body = p.body;
        r.text = QString::fromUtf8(p.body);
        // The 40-byte record less its 8-byte head leaves 32 body bytes, with codes of 10 and 20
        // bytes in front. A shorter body keeps these fields empty.
        if (p.command == 6106 && p.body.size() >= 32) {
            r.org_code = fixed_text(p.body, 0, 10);
            r.group_code = fixed_text(p.body, 10, 20);
        } else if (p.body.size() >= 36 && ((p.command >= 6009 && p.command <= 6033) ||
                                           (p.command >= 6809 && p.command <= 6831))) {
            // Here the codes take 11 + 21 = 32 bytes, the class id fills bytes 32 to 35 and the
            // tail starts at 36, hence the minimum of 36.
            r.org_code = fixed_text(p.body, 0, 11);
            r.group_code = fixed_text(p.body, 11, 21);
            r.class_id = get_le32(p.body.constData() + 32);
            r.tail = QString::fromUtf8(p.body.mid(36));
        }
        {
            std::lock_guard g(lock_);
            // Stored before any reply goes out, so a test that has its answer finds the request in
            // requests().
            requests_.push_back(r);
        }
        // The responder runs on the connection's thread, so with several clients it may run
        // concurrently. An empty list sends nothing and the loop waits for the next request.
        const std::vector<TPsPeerReply> replies =
            options_.respond ? options_.respond(r)
                             : std::vector<TPsPeerReply>{{p.command, {}, false}};
        // Uses pause() and not a plain sleep, so stopping the server cuts the delay short.
        if (options_.reply_delay_ms > 0) c.pause(options_.reply_delay_ms);
        if (c.stopping()) return;
        for (const TPsPeerReply& reply : replies) {
            if (reply.garbage) {
                QByteArray junk(8, '\0');
                junk[0] = char(0x39);
                junk[4] = char(0xF0);  // size: almost 2 GB
                junk[5] = char(0xFF);
                junk[6] = char(0xFF);
                junk[7] = char(0x7F);
                c.write(junk + QByteArrayLiteral("noise"));
                c.close();
                return;
            }
            if (!c.write_packet(reply.code, reply.body)) return;
        }
    }
}

// Both arguments are filled in one step, so a %1 inside a value stays as it is. Field names are
// not escaped and must be valid element names.
QByteArray ps_xml_record(const TPsFields& fields) {
    QString out = QStringLiteral("<node_start/>");
    for (const auto& [name, value] : fields)
        out += QStringLiteral("<%1 value=\"%2\"/>").arg(name, xml_escape(value));
    out += QStringLiteral("<node_end/>");
    return out.toUtf8();
}

QByteArray ps_xml_reply(const QList<QByteArray>& records) {
    QByteArray out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><nodes>";
    for (const QByteArray& r : records) out += r;
    out += "</nodes>";
    return out;
}

QByteArray ps_json_object(const TPsFields& fields) {
    QByteArray out = "{";
    bool first = true;
    for (const auto& [name, value] : fields) {
        // Members in the given order (QJsonObject would sort them).
        const QByteArray v =
            QJsonDocument(QJsonObject{{QStringLiteral("v"), value}}).toJson(QJsonDocument::Compact);
        if (!first) out += ',';
        first = false;
        // The value is wrapped in an object to get JSON quoting, then cut out: {"v":"abc"} has 11
        // bytes, and dropping 5 in front and 1 behind leaves "abc" with its quotes. Names are not
        // escaped.
        out += '"' + name.toUtf8() + "\":" + v.mid(5, v.size() - 6);
    }
    out += '}';
    return out;
}

// Objects are joined as they are, so each must already be valid JSON. An empty list gives [].
QByteArray ps_json_array(const QList<QByteArray>& objects) {
    QByteArray out = "[";
    for (qsizetype i = 0; i < objects.size(); ++i) {
        if (i) out += ',';
        out += objects[i];
    }
    out += ']';
    return out;
}
