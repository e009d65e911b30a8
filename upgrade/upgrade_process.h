// Stopping the installation's running programs before their files are replaced.
//
// Why not by name: a name matches any program of any user that happens to be called so. Only
// processes of this user whose program (/proc/<pid>/exe) is exactly the installation's file
// are stopped, never the upgrade program itself: SIGTERM first, SIGKILL for those still there
// when the wait is over.
//
// Main thread (the wait keeps the event loop running).
#pragma once

#include <QList>
#include <QString>

// The ids of this user's processes, other than this one, whose program is exe_path.
[[nodiscard]] QList<int> find_program_processes(const QString& exe_path);

// Asks every such process to end and waits up to wait_ms (checking every 50 ms) until none is
// left; those still running then are killed. True when none is left at the end.
bool stop_program_and_wait(const QString& exe_path, int wait_ms = 5000);
