/*
 * Passes the command line to run_all_tests and returns its result as the exit status.
 */
#include "test_main.h"

int main(int argc, char** argv) {
    return run_all_tests(argc, argv);
}
