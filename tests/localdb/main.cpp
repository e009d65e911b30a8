#define SQLITE_HAS_CODEC 1
#include <sqlcipher/sqlite3.h>

#include "core/folders.h"
#include "test_main.h"

int main(int argc, char** argv) {
    // As every program of the client does first: the stores made by the tests are private.
    start_private_files();
    // The library's default key derivation costs hundreds of milliseconds per open under the
    // sanitizers, and these tests open files hundreds of times. A cheaper process default
    // changes no behaviour the tests look at.
    sqlite3* db = nullptr;
    sqlite3_open(":memory:", &db);
    sqlite3_exec(db, "PRAGMA cipher_default_kdf_iter = 256", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return run_all_tests(argc, argv);
}
