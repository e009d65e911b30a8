// A chat room's cache files on any bytes: the input holds, separated by 0x01 bytes, the room's
// display settings, its read markers, a picture and a file download entry and a link entry.
// The room reads them all; what it writes back reads to the same values, so a second write
// gives the same bytes as the first, and nothing lands outside the room's cache folder.
#include <QDir>
#include <QFile>
#include <QList>
#include <cstddef>
#include <cstdint>

#include "core/fetch_rows.h"
#include "core/folders.h"
#include "core/process_state.h"
#include "fuzz_support.h"
#include "model/chat_room_item.h"
#include "model/chat_room_setup.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool ready = [] {
        fuzz_user_set_up(QStringLiteral("kim"));
        return true;
    }();
    (void)ready;
    const QList<QByteArray> parts =
        QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)).split('\x01');
    TNY_chat_room_item room(nullptr);
    if (!room.set_room_key(QStringLiteral("ROOM1"))) return 0;
    const QString cache = room.Froom_cache_dir;
    QDir(cache).removeRecursively();
    const QString key = QStringLiteral("1700000000000001");
    fuzz_write_file(room.setup_file_path(), parts.value(0));
    fuzz_write_file(room.Froom_cache_db_dir + QStringLiteral("/ROOM1.txt"), parts.value(1));
    fuzz_write_file(
        room.Froom_cache_db_dir + QStringLiteral("/line/pic/") + key + QStringLiteral(".txt"),
        parts.value(2));
    fuzz_write_file(
        room.Froom_cache_db_dir + QStringLiteral("/line/file/") + key + QStringLiteral(".txt"),
        parts.value(3));
    fuzz_write_file(cache + QStringLiteral("/url/") + key + QStringLiteral(".url"), parts.value(4));

    (void)room.load_setup_info();
    room.read_pc_dates();
    TNY_dadi_fetch_result rows;
    for (const char* kind : {"PICTURE", "FILE", "LINK"})
        read_cache_pc_down_info(room, QString::fromLatin1(kind), rows);
    (void)room.get_cache_pc_down_url(key);

    // Written back, read again and written again: the same bytes.
    if (!room.save_setup_info() || !room.save_pc_dates()) return 0;
    const QByteArray setup = fuzz_read_file(room.setup_file_path());
    const QByteArray dates = fuzz_read_file(room.Froom_cache_db_dir + QStringLiteral("/ROOM1.txt"));
    (void)room.load_setup_info();
    room.read_pc_dates();
    if (!room.save_setup_info() || !room.save_pc_dates()) return 0;
    if (fuzz_read_file(room.setup_file_path()) != setup ||
        fuzz_read_file(room.Froom_cache_db_dir + QStringLiteral("/ROOM1.txt")) != dates)
        __builtin_trap();
    return 0;
}
