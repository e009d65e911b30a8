// The ThreadSanitizer build only: a report made in a child process fails the process that
// started the tree. A child's report otherwise goes to a standard error that nobody reads (a
// log file, a closed pipe) and its exit code, when it ends at all, to a parent that may not
// look at it.
//
// The first process of a tree (no NY_TSAN_CHILD_REPORTS in its environment) makes a folder, points
// the tool's log of every later process at it (TSAN_OPTIONS is read again by each program at its
// start) and, when it exits, copies every child's log to its own standard error and exits with the
// tool's code 66 when one holds a report. Its own reports go to its standard error as before.
//
// Linked into every program and library of the build: a copy that finds the variable set (by
// a parent, or by another copy in its own process) does nothing.
#include <dirent.h>
#include <fcntl.h>
#include <stdlib.h>
#include <string.h>
#include <sys/types.h>
#include <unistd.h>

#include <string>

namespace {

constexpr const char* kVariable = "NY_TSAN_CHILD_REPORTS";
// Set in the first process of the tree only. A plain array: the exit handler runs after the
// destructors of objects made after it.
char g_folder[4096];
pid_t g_root = 0;  // the process that made it: a forked copy that exits reads nothing

void write_all(int fd, const char* data, size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n <= 0) return;
        data += n;
        size -= size_t(n);
    }
}

void write_text(const std::string& text) {
    write_all(2, text.data(), text.size());
}

std::string read_file(const std::string& path) {
    std::string out;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return out;
    char buffer[8192];
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;) out.append(buffer, size_t(n));
    ::close(fd);
    return out;
}

// At the exit of the first process: every child's log to standard error, the folder removed.
void check_child_reports() {
    if (!g_folder[0] || ::getpid() != g_root) return;
    const std::string folder = g_folder;
    bool reported = false;
    if (DIR* dir = ::opendir(folder.c_str())) {
        while (const dirent* entry = ::readdir(dir)) {
            if (entry->d_name[0] == '.') continue;
            const std::string path = folder + "/" + entry->d_name;
            const std::string log = read_file(path);
            if (log.find("WARNING: ThreadSanitizer") != std::string::npos) reported = true;
            write_text("==== ThreadSanitizer log of a child process (" +
                       std::string(entry->d_name) + ") ====\n");
            write_text(log);
            ::unlink(path.c_str());
        }
        ::closedir(dir);
    }
    ::rmdir(folder.c_str());
    if (reported) {
        write_text("ThreadSanitizer: a child process made a report\n");
        ::_exit(66);
    }
}

__attribute__((constructor)) void watch_child_reports() {
    if (::getenv(kVariable)) return;
    const char* tmp = ::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/ny-tsan-XXXXXX";
    if (pattern.size() >= sizeof g_folder || !::mkdtemp(pattern.data())) return;
    ::strcpy(g_folder, pattern.c_str());
    g_root = ::getpid();
    ::setenv(kVariable, g_folder, 1);
    const char* options = ::getenv("TSAN_OPTIONS");
    std::string joined = options && *options ? std::string(options) + ":" : std::string();
    joined += "log_path=" + pattern + "/report:log_exe_name=1";
    ::setenv("TSAN_OPTIONS", joined.c_str(), 1);
    ::atexit(&check_child_reports);
}

}  // namespace

// Named by the link of every program, so that the linker keeps this file.
extern "C" void ny_tsan_child_reports() {}
