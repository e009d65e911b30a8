// The open-off-the-main-thread worker.
#include "core/run_thread.h"

#include "core/shell_helpers.h"

TNY_run_thread::TNY_run_thread(const QString& file_name, const QString& options, bool run_as_admin)
    : FileName(file_name), Options(options), RunAsAdmin(run_as_admin) {}

TNY_run_thread::~TNY_run_thread() {
    if (thread_.joinable()) thread_.join();
}

void TNY_run_thread::Start() {
    if (thread_.joinable()) return;
    thread_ = std::thread([this] { Execute(); });
}

bool TNY_run_thread::Execute() {
    // Raised rights are always available here (the elevator program), so the flag alone decides.
    return shell_open(FileName, Options, nullptr, RunAsAdmin);
}
