// The load run of the assembled client: two clients, the demo bot and the local servers, a
// long exchange of lines and memos with faults on the way, and the figures at the end.
//
//   nyx_soak [--short] [--lines <n>] [--memos <n>] [--drop-every <n>] [--no-kill] [--lenient]
//            [--work <folder>] [--heap-profile <user>]
//   nyx_soak --client --user <id> --peer <name> --marker <letter> --files <folder>
//            --memo-tag <text>
//
// --short: 2,000 lines, 50 memos, one link drop and one kill, bounds on memory, gaps and leaks
// only noted (the form of the regular test run). --lenient notes those bounds in a full run.
// --client: one driven client (soak_client.h), started by the run itself.
#include <QCoreApplication>
#include <QFileInfo>
#include <cstdio>
#include <memory>

#include "app/run_client.h"
#include "soak_client.h"
#include "soak_conductor.h"

namespace {

int run_one_client(int argc, char** argv) {
    TSoakClientArgs args;
    for (int i = 2; i + 1 < argc; i += 2) {
        const QString name = QString::fromLocal8Bit(argv[i]);
        const QString value = QString::fromUtf8(argv[i + 1]);
        if (name == "--user") args.user = value;
        if (name == "--peer") args.peer_name = value;
        if (name == "--marker") args.marker = value;
        if (name == "--files") args.files = value;
        if (name == "--memo-tag") args.memo_tag = value;
    }
    if (args.user.isEmpty() || args.peer_name.isEmpty() || args.marker.isEmpty()) {
        std::fprintf(stderr, "nyx_soak --client needs --user, --peer and --marker\n");
        return 2;
    }
    // The client as the program runs it, from the program folder beside this one.
    const QString own = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    TNY_client_run_options options;
    options.program_path = QFileInfo(own).absolutePath() + QStringLiteral("/Tandrel6");
    std::unique_ptr<TSoakClient> client;
    options.on_shown = [&](TFM_main& window) {
        client = std::make_unique<TSoakClient>(window, args);
        client->start();
    };
    char* client_argv[] = {argv[0], nullptr};
    const int rc = run_client(1, client_argv, options);
    client.reset();
    return rc;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && QByteArray(argv[1]) == "--client") return run_one_client(argc, argv);
    QCoreApplication app(argc, argv);
    TSoakPlan plan;
    plan.work = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath() + "/../soak";
    QStringList args = app.arguments().mid(1);
    while (!args.isEmpty()) {
        const QString a = args.takeFirst();
        const auto number = [&] { return args.isEmpty() ? -1 : args.takeFirst().toInt(); };
        if (a == "--short") {
            plan.lines = 2000;
            plan.memos = 50;
            plan.drop_every = 2000;
            plan.strict = false;
        } else if (a == "--lines") {
            plan.lines = number();
        } else if (a == "--memos") {
            plan.memos = number();
        } else if (a == "--drop-every") {
            plan.drop_every = number();
        } else if (a == "--no-kill") {
            plan.kill = false;
        } else if (a == "--lenient") {
            plan.strict = false;
        } else if (a == "--heap-profile" && !args.isEmpty()) {
            plan.heap_profile = args.takeFirst();
        } else if (a == "--work" && !args.isEmpty()) {
            plan.work = args.takeFirst();
        } else {
            std::fprintf(stderr, "nyx_soak: unknown option %s\n", qPrintable(a));
            return 2;
        }
    }
    if (plan.lines < 2 || plan.memos < 0) {
        std::fprintf(stderr, "nyx_soak: --lines wants at least 2, --memos at least 0\n");
        return 2;
    }
    return run_soak(plan);
}
