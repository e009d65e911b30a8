// The per-user store of bench_support.h (apart from the users, so that a program that only
// registers users does not pull the store in).
#include "bench_support.h"
#include "localdb/chat_room_db.h"
#include "localdb/db_files.h"

bool open_bench_store() {
    db_create_components();
    const bool made = db_create_all_tables();
    install_chat_room_db();
    return made;
}
