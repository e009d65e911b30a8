// Starting, finding and stopping other programs. Programs start detached from an argument
// list, never through a shell; processes are found through /proc and stopped with kill(2).
// An "executable name" is the file name of the process's program (as /proc/<pid>/exe names
// it, else its first argument); processes that have ended but are not yet reaped and kernel
// threads are not listed. Any thread.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

// Starts the program of a command line (split into program and arguments as QProcess does:
// blanks separate, double quotes group) detached from the client, with no standard input or
// output. Returns the process id, or the system error number when it cannot start: ENOENT (2)
// for a missing program or an empty line, EACCES (13) for one that may not be run, ENOEXEC
// (8) when the start failed otherwise.
int run_program(const QString& command_line);
// The same with the program and its arguments given apart (no splitting).
int run_program_args(const QString& program, const QStringList& arguments);
// The start itself: 0 with *pid set when the program started, else the error number as
// above (logged). For callers that must not confuse a small process id with an error.
int start_program(const QString& program, const QStringList& arguments, int* pid);

// The same, the program a child of the client whose end is heard: ended gets its exit code
// on the main thread (-1 when it did not start or did not end normally; not at all when the
// client ends first). Returns 0 when it is starting, else the error number as above. Needs the
// application object; any thread.
int start_program_heard(const QString& program, const QStringList& arguments,
                        std::function<void(int exit_code)> ended);

// Ends the process (SIGKILL). False for an id of 0 or below and when the process may not be
// signalled; true when it was signalled or had already ended. With wait, waits until it no
// longer exists, at most 3,000 ms, keeping the thread's events running.
bool kill_process(int pid, bool wait);

// Ends, without waiting, every process whose executable name equals exe_name (ignoring case).
// True when the last match was ended, false when none matched.
bool kill_process_by_name(const QString& exe_name);

// The id of the first process other than the client whose executable name occurs in text
// (ignoring case), e.g. a full path ending in that name; 0 when none.
[[nodiscard]] int find_process_id(const QString& text);

// A process with that id is running and, when exe_name is not empty, its executable name
// equals the trimmed exe_name (ignoring case).
[[nodiscard]] bool process_exists(int pid, const QString& exe_name = {});

// A process other than the client runs whose executable name equals exe_name (ignoring case).
[[nodiscard]] bool process_name_runs(const QString& exe_name);

// The number of processes other than the client whose executable name occurs in text
// (ignoring case).
[[nodiscard]] int count_processes_by_name(const QString& text);
