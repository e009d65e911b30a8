// The memo an outside program asks to see by its key (work message 100614): fetched from the
// query server and opened in the memo read window.
//
// Threads: main thread only.
#pragma once

#include <QString>

// Fetches the memo of the key (33020) and opens the read window with the line of its last row:
// a sent memo ("SEND", any case) lists its recipients and counts them as unread, a received one
// its sender, unread while it has no read date. Nothing for an empty key or a memo the server
// does not return. The window keeps the line.
void PL_data_velmor_show_server_msg(const QString& msg_key, const QString& box_kind);

// Registers the row of 100614; release takes it off.
void install_show_server_msg();
void release_show_server_msg();
