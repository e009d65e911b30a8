#include "core/folders.h"
#include "test_main.h"

int main(int argc, char** argv) {
    // As every program of the client does first: files made by the tests are private.
    start_private_files();
    return run_all_tests(argc, argv);
}
