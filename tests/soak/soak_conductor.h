// The conductor of a load run: starts the local servers (free ports, the demo bot, commands on
// their standard input), two clients in run folders of their own (each this program with
// --client, see soak_client.h), has both type their lines into the room they share, injects
// the faults (the NS link of one client dropped, a stalled NS, a garbage packet, one client
// killed with SIGKILL and started again), has the bot send memos, and checks at the end what
// both local files and the servers keep. Prints the figures; the exit code is 0 only when no
// line or memo was lost or doubled (and, with strict, every other figure is within bounds).
#pragma once

#include <QString>

struct TSoakPlan {
    int lines = 100000;     // both clients together; every 500th of each goes as a file
    int memos = 1000;       // from the bot, half to each client
    int drop_every = 5000;  // lines between two NS link drops
    bool kill = true;       // one client killed and started again half way
    bool strict = true;     // memory, main-thread gap, descriptors and threads fail the run too
    int batch = 100;        // lines each client types between two checks
    QString work;           // the run's folder (emptied first)
    // A client run under heaptrack's preload (its profile in <folder>/heaptrack.<user>.gz, for
    // heaptrack_print); empty: none. Its figures then count the profiler too.
    QString heap_profile;
};

int run_soak(const TSoakPlan& plan);
