// The file-server peer's release package exchange.
#include <QCryptographicHash>

#include "peers/fs_peer.h"

namespace {

void put32(QByteArray& b, int offset, std::int32_t v) {
    for (int i = 0; i < 4; ++i) b[offset + i] = char((std::uint32_t(v) >> (8 * i)) & 0xFF);
}

}  // namespace

void TFsPeer::serve_upgrade(TPeerConnection& c, const QByteArray& head, TFsPeerDownloadLog& log) {
    // The command is sent low byte first: 7013 is 0x1B65, so the head starts with 0x65, 0x1B.
    const bool old = quint8(head[0]) == (7013 & 0xFF) && quint8(head[1]) == (7013 >> 8);
    QByteArray request = head;
    request.resize(old ? 4108 : 88);
    // The caller has already read the 8 bytes of head, so 4100 bytes of the old form or 80 of the
    // new one remain.
    if (!c.read_exact(request.data() + 8, request.size() - 8)) return;
    log.request = old ? 7013 : 7019;
    log.upgrade_request = request;
    const TFsPeerUpgrade& u = options_.upgrade;
    QByteArray hash = u.hash;
    if (!old && hash.isEmpty())
        hash = QCryptographicHash::hash(u.package, QCryptographicHash::Md5).toHex();
    const int head_size = old ? 8 : 12;
    QByteArray reply(head_size, '\0');
    put32(reply, 0, u.reply_command ? u.reply_command : (old ? 7014 : 7015));
    // Counts the whole package even when cut_after shortens what is sent: 1000 bytes with a
    // 32-character hash give 12 + 32 + 1000 = 1044, and 1008 in the old form.
    const qint64 total = head_size + (old ? 0 : hash.size()) + u.package.size();
    put32(reply, 4, std::int32_t(u.total >= 0 ? u.total : total));
    if (!old) {
        put32(reply, 8, u.hash_length >= 0 ? u.hash_length : std::int32_t(hash.size()));
        reply += hash;
    }
    const QByteArray body = u.cut_after >= 0 ? u.package.left(u.cut_after) : u.package;
    if (!c.write(reply + body)) return;
    if (u.cut_after >= 0) c.close();
}
