// The list tabs' shared answers.
#include "app/list_tab_calls.h"

#include "dispatch/error_callbacks.h"
#include "fetch/fetch_client.h"
#include "layout/main_layout.h"
#include "messages/window_calls.h"

// Forwards the list tabs' person lookups and read errors to the program's shared handlers; the
// lookup returns true even when no search call is set.
bool list_tab_search_ps(const QString& ids) {
    if (const auto& search = chat_window_calls().main.search_ps) search(ids, nullptr);
    return true;
}

void list_tab_network_error(const QString& text, bool show) {
    PL_callback_network_error(nullptr, nullptr, text, show, 0);
}

void list_tab_fetch_error(TNY_fetch_packet_object* client, const QString& text, int position) {
    // The cast checks nothing, so callers must pass a number that is a TNY_error_position value.
    PL_error_packet_object(client, text, static_cast<TNY_error_position>(position));
}

bool list_tab_use_right(const TNY_main_layout& m) {
    return m.FC_tab_right_visible && !m.FC_no_right_part;
}
