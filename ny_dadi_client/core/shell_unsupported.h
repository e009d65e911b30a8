// Desktop services this system has no counterpart for on Linux: the firewall manager, the
// process working-set trim, COM interface queries and the word processor's automation. Each
// logs one "not available" line (type 3) and returns, so its callers carry on.
#pragma once

#include <QString>

class QObject;

void add_firewall_port(const QString& name, const QString& port);
void trim_working_set();
// Always false: no object here answers an interface query.
[[nodiscard]] bool supports_interface(QObject* object, const QString& interface_id);
void open_word_with_text(const QString& text);
