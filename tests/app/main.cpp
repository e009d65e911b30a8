// The assembled client's tests on the offscreen platform.
#include "app_test_start.h"

int main(int argc, char** argv) {
    return run_app_tests(argc, argv);
}
