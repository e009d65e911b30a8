// The upgrade program's file-server client on any reply, served over loopback: the first input
// byte picks the exchange (new or old), the rest is what the server sends. The package is in
// place only after a successful download, with the length the reply announced, and no part
// file is ever left.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <cstddef>
#include <cstdint>

#include "fuzz_support.h"
#include "upgrade/upgrade_fs_client.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    static TFuzzReplyPeer peer;
    QTemporaryDir dir(fuzz_application() + QStringLiteral("/up-XXXXXX"));
    if (!dir.isValid()) return 0;
    const QByteArray reply(reinterpret_cast<const char*>(data) + 1, qsizetype(size - 1));
    peer.set_reply(reply);
    TNY_net_options options = TFuzzServer::client_options();
    options.host = QStringLiteral("127.0.0.1");
    options.port = peer.port();
    TNY_fs_packet_object fs(options);
    fs.old_exchange = data[0] % 2 == 1;
    fs.command = kUpgradeCommandDownload;
    fs.version = 51;
    fs.set_user_id(QStringLiteral("kim"));
    fs.params =
        QStringList{dir.path() + QStringLiteral("/down"), QStringLiteral("velmor_upgrade.zip")};
    const bool ok = fs.Execute();
    const QString file = dir.path() + QStringLiteral("/down/velmor_upgrade.zip");
    if (QFile::exists(file + QStringLiteral(".part"))) __builtin_trap();
    if (QFile::exists(file) != ok) __builtin_trap();
    if (ok) {
        // total - head - hash bytes, all of them from the reply.
        const int head = fs.old_exchange ? 8 : 12;
        const qint64 total = qFromLittleEndian<qint32>(reply.constData() + 4);
        const qint64 hash = fs.old_exchange ? 0 : qFromLittleEndian<qint32>(reply.constData() + 8);
        if (QFileInfo(file).size() != total - head - hash || reply.size() < total) __builtin_trap();
        if (!fs.old_exchange && fs.hash().isEmpty()) __builtin_trap();
    }
    return 0;
}
