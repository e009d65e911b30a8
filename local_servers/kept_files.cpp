// The uploads of the local file server in the query server's database.
#include "kept_files.h"

#include "peers/fetch_peer.h"
#include "peers/fs_peer.h"

void add_kept_files_table(TFetchPeerOptions& options) {
    options.setup << QStringLiteral("CREATE TABLE kept_files(name TEXT PRIMARY KEY, content BLOB)");
}

void keep_files_in_store(TFsPeerOptions& fs, TFetchPeer& fetch) {
    fs.kept_before = fetch.value(QStringLiteral("SELECT COUNT(*) FROM kept_files"), {}).toInt();
    fs.keep_file = [&fetch](const QByteArray& name, const QByteArray& content) {
        return fetch.execute(QStringLiteral("INSERT OR REPLACE INTO kept_files VALUES(?1, ?2)"),
                             {QString::fromLatin1(name)}, content) > 0;
    };
    fs.find_file = [&fetch](const QByteArray& name) {
        return fetch.bytes(QStringLiteral("SELECT content FROM kept_files WHERE name = ?1"),
                           {QString::fromLatin1(name)});
    };
}
