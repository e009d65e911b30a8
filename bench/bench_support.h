// The set-up the benchmark programs share: the steady-clock timing of a run, a private home
// for the program's files and settings, the bench users, the per-user store and its rooms, the
// skin of the source tree, and the run of the benchmarks under a reporter.
//
// The timing, the home, the skin and the run are inline here; a program that registers users
// or opens the store also links the bench_support library.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QString>
#include <QTemporaryDir>
#include <chrono>
#include <functional>

#include "config/skin_paths.h"
#include "core/folders.h"
#include "platform/registry.h"
#include "ratio_reporter.h"

class TNY_chat_room_item;
class TNY_chat_room_list;
class TNY_contacts_item;
class TNY_dadi_fetch_fields;

// ---- the application ---------------------------------------------------------------------------

// Sets the offscreen platform, then runs prepare (when set), before the application is made.
struct TBenchPlatform {
    explicit TBenchPlatform(const std::function<void()>& prepare) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        if (prepare) prepare();
    }
};

// A benchmark program's application of class App (QApplication, QGuiApplication...) on the
// offscreen platform; prepare runs after the platform is set and before App is made.
template <class App>
class TBenchApp : TBenchPlatform, public App {
public:
    TBenchApp(int& argc, char** argv, const std::function<void()>& prepare = {})
        : TBenchPlatform(prepare), App(argc, argv) {}
};

// ---- timing ------------------------------------------------------------------------------------

// The seconds from start to now on the steady clock.
inline double seconds_since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The seconds one call of run takes on the steady clock.
inline double seconds_of(const std::function<void()>& run) {
    const auto start = std::chrono::steady_clock::now();
    run();
    return seconds_since(start);
}

// The baseline side of the socket benches: a plain blocking TCP connection to the loopback
// port, TCP_NODELAY set, as the client's sockets are. The socket (-1 when none could be made;
// a refused connection shows at the first send).
inline int plain_loopback_connect(quint16 port) {
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    const int one = 1;
    ::setsockopt(s, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(port);
    ::connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
    return s;
}

// ---- the private home --------------------------------------------------------------------------

// A temporary folder made the program's home: the program path points into its "prog" folder,
// and with registry the current user's registry is its "registry.ini", with folders the
// per-user folders follow the default folder options. The folder goes with the object; the
// settings keep pointing there.
class TBenchHome {
public:
    explicit TBenchHome(bool registry = true, bool folders = true) {
        QDir().mkpath(prog());
        set_program_path_override(prog() + "/Tandrel6");
        if (registry) set_registry_file(TRegRoot::current_user, path() + "/registry.ini");
        if (folders) set_folder_options({});
    }
    TBenchHome(const TBenchHome&) = delete;
    TBenchHome& operator=(const TBenchHome&) = delete;

    [[nodiscard]] QString path() const { return dir_.path(); }
    [[nodiscard]] QString prog() const { return dir_.path() + "/prog"; }

private:
    QTemporaryDir dir_;
};

// ---- users, store and rooms (bench_support.cpp, bench_support_store.cpp: link bench_support)

// Registers a user of the id and name, fill (when set) giving it more fields first. The
// registry owns the user.
TNY_contacts_item* register_bench_user(const QString& id, const QString& name,
                                       const std::function<void(TNY_contacts_item&)>& fill = {});
// Each id registered with its capitals as name (see register_bench_user).
void register_bench_users(std::initializer_list<const char*> ids,
                          const std::function<void(TNY_contacts_item&)>& fill = {});

// The per-user store of the home: its components, every table, and the rooms' cache files
// served from it. False when the tables could not be made.
bool open_bench_store();

// A room of list made as a fetched room row makes it: its key and entry ids ("|" list), fill
// (when set) adding more fields of the row.
TNY_chat_room_item* make_bench_room(TNY_chat_room_list& list, const QString& key,
                                    const QString& entry_ids,
                                    const std::function<void(TNY_dadi_fetch_fields&)>& fill = {});

// The default skin read from the source tree (the program's folder holds none).
inline void use_source_skin(const char* source_dir) {
    const QString root = QString::fromUtf8(source_dir);
    set_image_directory(QStringLiteral("default"), root, root);
}

// ---- the run -----------------------------------------------------------------------------------

// Runs the benchmarks the command line names under reporter (none: the console's).
inline void run_benchmarks(int& argc, char** argv,
                           benchmark::BenchmarkReporter* reporter = nullptr) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks(reporter);
}

// The same, each benchmark run repetitions times, interleaved at random (see TRepeatedArgs).
inline void run_repeated_benchmarks(int argc, char** argv, int repetitions,
                                    benchmark::BenchmarkReporter* reporter) {
    TRepeatedArgs args(argc, argv, repetitions);
    benchmark::Initialize(args.count(), args.data());
    benchmark::RunSpecifiedBenchmarks(reporter);
}

// The whole main of a program whose benchmarks need only the core application: the benchmarks
// the command line names, on the console. The program's exit status.
inline int run_core_bench_program(int argc, char** argv) {
    const QCoreApplication app(argc, argv);
    run_benchmarks(argc, argv);
    benchmark::Shutdown();
    return 0;
}
