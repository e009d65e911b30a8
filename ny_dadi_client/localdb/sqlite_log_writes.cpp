// The file layer that gathers the log writes of a commit (see sqlite_log_writes.h).
#include "localdb/sqlite_log_writes.h"

#include <sqlcipher/sqlite3.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <new>
#include <vector>

namespace {

// A log frame starts with a 24-byte header; bytes 4 to 7 hold the database size after the
// commit on a commit's last frame and zero on every other frame.
constexpr int kFrameHeader = 24;
constexpr int kLogHeader = 32;
// Gathered bytes beyond this go out at once. The file layer below writes at most 128 KiB - 1
// bytes a call (it masks the length), and a page commit of a room fits well below it.
constexpr size_t kGatherLimit = 120 * 1024;

std::atomic<std::uint64_t> g_write_calls{0};
std::atomic<TNY_slow_sync_observer> g_slow_sync{nullptr};
std::atomic<int> g_slow_sync_ms{0};

struct TFile {
    sqlite3_file base;
    sqlite3_file* real;   // the wrapped layer's file, allocated right after this one
    bool log;             // a write-ahead log: its writes are gathered
    bool page_next;       // the next write is the page of the frame header written last
    bool commit_page;     // and that frame ends a commit
    sqlite3_int64 start;  // file offset of the gathered bytes
    std::vector<char>* gathered;
    const char* name;  // the engine keeps it while the file is open
};

sqlite3_vfs* g_real = nullptr;
sqlite3_vfs g_vfs;

TFile* as_file(sqlite3_file* f) {
    return reinterpret_cast<TFile*>(f);
}

int flush(TFile* p) {
    if (!p->log || !p->gathered || p->gathered->empty()) return SQLITE_OK;
    g_write_calls.fetch_add(1, std::memory_order_relaxed);
    const int rc =
        p->real->pMethods->xWrite(p->real, p->gathered->data(), int(p->gathered->size()), p->start);
    p->gathered->clear();
    return rc;
}

int x_close(sqlite3_file* f) {
    TFile* p = as_file(f);
    const int flushed = flush(p);
    const int rc = p->real->pMethods ? p->real->pMethods->xClose(p->real) : SQLITE_OK;
    delete p->gathered;
    p->gathered = nullptr;
    return flushed != SQLITE_OK ? flushed : rc;
}

// A method of the wrapped file, after the gathered writes went out.
template <auto Method, class... Args>
int flushed(sqlite3_file* f, Args... args) {
    TFile* p = as_file(f);
    if (const int rc = flush(p); rc != SQLITE_OK) return rc;
    return (p->real->pMethods->*Method)(p->real, args...);
}

// A method of the wrapped file that neither reads nor writes the log.
template <auto Method, class... Args>
auto passed(sqlite3_file* f, Args... args) {
    TFile* p = as_file(f);
    return (p->real->pMethods->*Method)(p->real, args...);
}

int x_write(sqlite3_file* f, const void* data, int n, sqlite3_int64 offset) {
    TFile* p = as_file(f);
    if (!p->log) return p->real->pMethods->xWrite(p->real, data, n, offset);
    std::vector<char>& buf = *p->gathered;
    if (!buf.empty() &&
        (offset != p->start + sqlite3_int64(buf.size()) || buf.size() + size_t(n) > kGatherLimit)) {
        if (const int rc = flush(p); rc != SQLITE_OK) return rc;
    }
    // Only the writes of the known pattern are gathered: the log header, frame headers and the
    // page after each. Anything else goes out at once, so no commit can stay behind.
    const bool page = p->page_next, ends_commit = page && p->commit_page;
    p->page_next = p->commit_page = false;
    if (n == kFrameHeader) {
        const auto* h = static_cast<const unsigned char*>(data);
        p->page_next = true;
        p->commit_page = (h[4] | h[5] | h[6] | h[7]) != 0;
    }
    const bool known = page || n == kFrameHeader || (n == kLogHeader && offset == 0);
    if (!known || size_t(n) > kGatherLimit) {
        if (const int rc = flush(p); rc != SQLITE_OK) return rc;
        g_write_calls.fetch_add(1, std::memory_order_relaxed);
        return p->real->pMethods->xWrite(p->real, data, n, offset);
    }
    if (buf.empty()) p->start = offset;
    const auto* bytes = static_cast<const char*>(data);
    buf.insert(buf.end(), bytes, bytes + n);
    // The commit is complete: it reaches the kernel (or fails) before the engine goes on to
    // publish it to other connections.
    return ends_commit ? flush(p) : SQLITE_OK;
}

// A sync waits for the disk: a slow one is told to the observer.
int x_sync(sqlite3_file* f, int flags) {
    TFile* p = as_file(f);
    if (const int rc = flush(p); rc != SQLITE_OK) return rc;
    const TNY_slow_sync_observer observer = g_slow_sync.load();
    if (!observer) return p->real->pMethods->xSync(p->real, flags);
    const auto start = std::chrono::steady_clock::now();
    const int rc = p->real->pMethods->xSync(p->real, flags);
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::steady_clock::now() - start)
                        .count();
    if (ms >= g_slow_sync_ms.load()) observer(p->name ? p->name : "", int(ms));
    return rc;
}

// One table per version of the wrapped file's methods, so the engine never calls a method
// the wrapped file lacks.
sqlite3_io_methods g_methods[3];

int x_open(sqlite3_vfs*, const char* name, sqlite3_file* f, int flags, int* out_flags) {
    TFile* p = as_file(f);
    p->base.pMethods = nullptr;
    p->real = reinterpret_cast<sqlite3_file*>(p + 1);
    p->log = (flags & SQLITE_OPEN_WAL) != 0;
    p->page_next = p->commit_page = false;
    p->start = 0;
    p->gathered = nullptr;
    p->name = name;
    const int rc = g_real->xOpen(g_real, name, p->real, flags, out_flags);
    if (!p->real->pMethods) return rc;
    const int version = p->real->pMethods->iVersion;
    if (p->log) {
        p->gathered = new (std::nothrow) std::vector<char>();
        if (!p->gathered) p->log = false;
    }
    p->base.pMethods = &g_methods[version >= 3 ? 2 : version >= 2 ? 1 : 0];
    return rc;
}

int x_delete(sqlite3_vfs*, const char* name, int sync_dir) {
    return g_real->xDelete(g_real, name, sync_dir);
}
int x_access(sqlite3_vfs*, const char* name, int flags, int* out) {
    return g_real->xAccess(g_real, name, flags, out);
}
int x_full_pathname(sqlite3_vfs*, const char* name, int n, char* out) {
    return g_real->xFullPathname(g_real, name, n, out);
}
void* x_dl_open(sqlite3_vfs*, const char* name) {
    return g_real->xDlOpen(g_real, name);
}
void x_dl_error(sqlite3_vfs*, int n, char* out) {
    g_real->xDlError(g_real, n, out);
}
void (*x_dl_sym(sqlite3_vfs*, void* handle, const char* symbol))(void) {
    return g_real->xDlSym(g_real, handle, symbol);
}
void x_dl_close(sqlite3_vfs*, void* handle) {
    g_real->xDlClose(g_real, handle);
}
int x_randomness(sqlite3_vfs*, int n, char* out) {
    return g_real->xRandomness(g_real, n, out);
}
int x_sleep(sqlite3_vfs*, int us) {
    return g_real->xSleep(g_real, us);
}
int x_current_time(sqlite3_vfs*, double* out) {
    return g_real->xCurrentTime(g_real, out);
}
int x_last_error(sqlite3_vfs*, int n, char* out) {
    return g_real->xGetLastError ? g_real->xGetLastError(g_real, n, out) : 0;
}
int x_current_time64(sqlite3_vfs*, sqlite3_int64* out) {
    return g_real->xCurrentTimeInt64(g_real, out);
}
int x_set_syscall(sqlite3_vfs*, const char* name, sqlite3_syscall_ptr call) {
    return g_real->xSetSystemCall(g_real, name, call);
}
sqlite3_syscall_ptr x_get_syscall(sqlite3_vfs*, const char* name) {
    return g_real->xGetSystemCall(g_real, name);
}
const char* x_next_syscall(sqlite3_vfs*, const char* name) {
    return g_real->xNextSystemCall(g_real, name);
}

bool install() {
    g_real = sqlite3_vfs_find(nullptr);
    if (!g_real) return false;
    for (int v = 0; v < 3; ++v) {
        sqlite3_io_methods& m = g_methods[v];
        std::memset(&m, 0, sizeof m);
        m.iVersion = v + 1;
        using M = sqlite3_io_methods;
        m.xClose = x_close;
        m.xRead = flushed<&M::xRead, void*, int, sqlite3_int64>;
        m.xWrite = x_write;
        m.xTruncate = flushed<&M::xTruncate, sqlite3_int64>;
        m.xSync = x_sync;
        m.xFileSize = flushed<&M::xFileSize, sqlite3_int64*>;
        m.xLock = flushed<&M::xLock, int>;
        m.xUnlock = flushed<&M::xUnlock, int>;
        m.xCheckReservedLock = passed<&M::xCheckReservedLock, int*>;
        m.xFileControl = flushed<&M::xFileControl, int, void*>;
        m.xSectorSize = passed<&M::xSectorSize>;
        m.xDeviceCharacteristics = passed<&M::xDeviceCharacteristics>;
        if (v >= 1) {
            m.xShmMap = passed<&M::xShmMap, int, int, int, void volatile**>;
            m.xShmLock = passed<&M::xShmLock, int, int, int>;
            m.xShmBarrier = passed<&M::xShmBarrier>;
            m.xShmUnmap = passed<&M::xShmUnmap, int>;
        }
        if (v >= 2) {
            m.xFetch = passed<&M::xFetch, sqlite3_int64, int, void**>;
            m.xUnfetch = passed<&M::xUnfetch, sqlite3_int64, void*>;
        }
    }
    std::memset(&g_vfs, 0, sizeof g_vfs);
    g_vfs.iVersion = g_real->iVersion < 3 ? g_real->iVersion : 3;
    g_vfs.szOsFile = int(sizeof(TFile)) + g_real->szOsFile;
    g_vfs.mxPathname = g_real->mxPathname;
    g_vfs.zName = "ny_gathered_log";
    g_vfs.xOpen = x_open;
    g_vfs.xDelete = x_delete;
    g_vfs.xAccess = x_access;
    g_vfs.xFullPathname = x_full_pathname;
    g_vfs.xDlOpen = g_real->xDlOpen ? x_dl_open : nullptr;
    g_vfs.xDlError = g_real->xDlError ? x_dl_error : nullptr;
    g_vfs.xDlSym = g_real->xDlSym ? x_dl_sym : nullptr;
    g_vfs.xDlClose = g_real->xDlClose ? x_dl_close : nullptr;
    g_vfs.xRandomness = x_randomness;
    g_vfs.xSleep = x_sleep;
    g_vfs.xCurrentTime = x_current_time;
    g_vfs.xGetLastError = x_last_error;
    if (g_vfs.iVersion >= 2)
        g_vfs.xCurrentTimeInt64 = g_real->xCurrentTimeInt64 ? x_current_time64 : nullptr;
    if (g_vfs.iVersion >= 3) {
        g_vfs.xSetSystemCall = g_real->xSetSystemCall ? x_set_syscall : nullptr;
        g_vfs.xGetSystemCall = g_real->xGetSystemCall ? x_get_syscall : nullptr;
        g_vfs.xNextSystemCall = g_real->xNextSystemCall ? x_next_syscall : nullptr;
    }
    return sqlite3_vfs_register(&g_vfs, 1) == SQLITE_OK;
}

}  // namespace

bool install_gathered_log_writes() {
    static const bool installed = install();
    return installed;
}

void set_slow_sync_observer(TNY_slow_sync_observer observer, int ms_at_least) {
    g_slow_sync_ms = ms_at_least;
    g_slow_sync = observer;
}

std::uint64_t gathered_log_write_calls() {
    return g_write_calls.load(std::memory_order_relaxed);
}
