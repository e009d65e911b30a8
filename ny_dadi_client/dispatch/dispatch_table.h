// The dispatcher of the records the main thread's queue pump hands to the main window:
// received packets and work messages, one table from command number to handler.
//
// Every number the main window handles has a row from the start, with the name of the routine
// that handles it. The data-layer rows (parsers of the notification client and the dispatcher's
// own work messages) are filled by install_dispatch_rows; the folders that own windows register
// their handlers with set_dispatch_row when the window is composed, so this library knows no
// view. A row whose handler is not registered logs that it was dropped; a number without a row
// is only logged.
//
// Threads: main thread only.
#pragma once

#include <QString>
#include <functional>
#include <vector>

class TNY_message_recieved_data;

using TNY_dispatch_handler = std::function<void(TNY_message_recieved_data& record)>;

struct TNY_dispatch_row {
    int number = 0;
    const char* handler = "";  // the routine that handles the number, for the log
};

// Every row of the table, in number order.
[[nodiscard]] const std::vector<TNY_dispatch_row>& dispatch_rows();
// The handler name of a row; empty when the number has no row.
[[nodiscard]] QString dispatch_row_handler(int number);

// Installs (or, with an empty handler, removes) the handler of a row. False, and nothing
// changes, for a number without a row.
bool set_dispatch_row(int number, TNY_dispatch_handler handler);
[[nodiscard]] bool has_dispatch_handler(int number);
// Every handler removed (tests, end of the window).
void clear_dispatch_handlers();

// Hands one record to its row's handler, with the guards and the start and end log lines. A
// handler's exception travels on to the pump once the end line is written. null: the record
// is missing.
void PL_ns_processRecieved(TNY_message_recieved_data* record);

// Makes the table the main window's dispatcher (main_context().dispatch).
void install_dispatcher();
