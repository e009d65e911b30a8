// The router of the common JSON commands that the notification client posts by name (work
// message 100608: ids the JSON text, data the command name). One table from name to handler:
// the pins and the link-alert commands are filled here; the folders that own the other
// commands (buddy requests and results, recommended answers, password and notice changes,
// contacts, open and agile rooms) register theirs with set_json_cmd_handler when the window
// is composed. A name without a handler does nothing beyond the log lines.
//
// Threads: main thread only.
#pragma once

#include <QString>
#include <functional>

using TNY_json_cmd_handler = std::function<void(const QString& json)>;

// Installs (or, with an empty handler, removes) the handler of a command name.
void set_json_cmd_handler(const QString& name, TNY_json_cmd_handler handler);
[[nodiscard]] bool has_json_cmd_handler(const QString& name);
void clear_json_cmd_handlers();

// Logs the command, then runs the buddy-request alerts (which end there) or the one handler of
// the name. A text that is not JSON stops after the log lines.
void PL_data_velmor_common_json_cmd(const QString& json, const QString& name);

// Registers row 100608 and the handlers of the pins and the link alerts.
void install_json_cmd_rows();
