// A test program started to list its tests (the test discovery's --gtest_list_tests) runs no
// test: the leak check at its exit would only report what the libraries' start left, which now
// and then shows as a leak from a module already unloaded, and that failed the discovery of
// every test of the program. Such a run skips the check; every test run keeps it.
#include <cstdio>
#include <cstring>

namespace {

int started_to_list() {
    std::FILE* f = std::fopen("/proc/self/cmdline", "rb");
    if (!f) return 0;
    char args[8192];
    const size_t n = std::fread(args, 1, sizeof args - 1, f);
    std::fclose(f);
    args[n] = '\0';
    for (size_t i = 0; i < n; i += std::strlen(args + i) + 1)
        if (std::strcmp(args + i, "--gtest_list_tests") == 0) return 1;
    return 0;
}

const int g_listing = started_to_list();

}  // namespace

// Asked by the leak checker before its check at exit.
extern "C" int __lsan_is_turned_off() {
    return g_listing;
}
