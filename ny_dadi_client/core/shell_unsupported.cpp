// The "not available" desktop services.
#include "core/shell_unsupported.h"

#include "core/log_thread.h"

namespace {

void not_available(const char* routine) {
    add_log(QStringLiteral("[%1] not available on this system").arg(QLatin1String(routine)), 3);
}

}  // namespace

void add_firewall_port(const QString& name, const QString& port) {
    if (name.isEmpty() || port.isEmpty()) return;
    not_available("add_firewall_port");
}

void trim_working_set() {
    not_available("trim_working_set");
}

bool supports_interface(QObject*, const QString&) {
    not_available("supports_interface");
    return false;
}

void open_word_with_text(const QString&) {
    // The text is not logged: it may be a message the user wrote.
    not_available("open_word_with_text");
}
