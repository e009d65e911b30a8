// The transcript handlers' tests: offscreen, the English dictionary.
#include "window_test_main.h"

int main(int argc, char** argv) {
    return run_window_tests(argc, argv);
}
