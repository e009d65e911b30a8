// Starts itself as a child process that makes a data race, and ends well itself: in the
// ThreadSanitizer build the child's report must still fail it (exit code 66).
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

namespace {
int g_counter = 0;
}

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "race") == 0) {
        std::thread other([] { ++g_counter; });
        ++g_counter;
        other.join();
        return 0;
    }
    const std::string child = std::string(argv[0]) + " race";
    return std::system(child.c_str()) == -1 ? 1 : 0;
}
