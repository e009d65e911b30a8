// Installs what the search window asks of the rest of the program (its call set) and the
// function bar's search button. Run after the main window's parts are installed. Main thread.
#pragma once

void install_search_calls();
