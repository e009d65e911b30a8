// The assembled main window: the calls every window of the process reaches (installed once),
// and the main window made with its parts composed in their order and released in the reverse
// order. run_client and the tests of the assembled client go through the same two steps.
//
// Threads: main thread only, after the start steps and with the application object made.
#pragma once

#include <QStringList>
#include <memory>

class TFM_main;

// The process's window-level calls: busy cursor, skinned frames' inactive panel, room
// pictures, the skinned menus' user entries, the room windows' block and the list popup.
void install_client_process_calls();

// The main window with every part composed (dispatcher, chat tab, layout, message tab,
// phone and transcript handlers, main-window commands, automatic login and command words).
// desktop_notices: the window follows the desktop's session notices.
[[nodiscard]] std::unique_ptr<TFM_main> make_client_window(const QStringList& start_words,
                                                           bool desktop_notices);
// Takes the parts apart in the reverse order and frees the window.
void release_client_window(std::unique_ptr<TFM_main>& window);
