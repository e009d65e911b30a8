// The main window layout's tests: offscreen, the English dictionary, the geometry files in a
// temporary folder.
#include "window_test_main.h"

int main(int argc, char** argv) {
    return run_window_tests(argc, argv);
}
