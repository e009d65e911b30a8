// The list popup's tests: offscreen on one full-HD monitor.
#include "window_test_main.h"

int main(int argc, char** argv) {
    return run_window_tests(argc, argv);
}
