// Opens one file or program off the main thread (shell_open can take a moment while the
// desktop opener starts). The owner keeps the object; it joins its thread when freed.
#pragma once

#include <QString>
#include <thread>

class TNY_run_thread {
public:
    TNY_run_thread(const QString& file_name, const QString& options, bool run_as_admin);
    ~TNY_run_thread();  // joins
    TNY_run_thread(const TNY_run_thread&) = delete;
    TNY_run_thread& operator=(const TNY_run_thread&) = delete;

    // Starts the thread once; it runs Execute and ends.
    void Start();
    // Opens the file with its options through shell_open, with raised rights when asked.
    // Returns what shell_open returned.
    bool Execute();

    QString FileName;
    QString Options;
    bool RunAsAdmin = false;

private:
    std::thread thread_;
};
