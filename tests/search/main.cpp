// The search window's tests: offscreen on one full-HD monitor, with Qt WebEngine for the memo
// body. Chromium refuses its sandbox as root and paints offscreen only without the GPU.
#include "browser/web_container.h"
#include "web_test_start.h"
#include "window_test_main.h"

int main(int argc, char** argv) {
    prepare_web_test_environment();
    TWindowTestStart start;
    start.before_application = [] { web_host_prepare_application(); };
    return run_window_tests(argc, argv, start);
}
