// The query clients of the chat tab: one made per request with the logged-in user, the
// configured server database kind and the shared error handlers.
//
// Threads: main thread (the correction's client is handed to the queued-fetch worker).
#pragma once

#include <memory>

class TNY_fetch_packet_object;

[[nodiscard]] std::unique_ptr<TNY_fetch_packet_object> new_tab_fetch(int command);
