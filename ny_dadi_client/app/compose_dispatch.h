// Composes the dispatcher of the main window: the table with the data layer's rows, the rows
// of the main window's own handlers, and the calls the dispatcher's own rows make.
#pragma once

class TFM_main;

// Installs the table as the main window's dispatcher. The rows refer to window; call
// release_main_dispatch before it goes. Main thread.
void compose_main_dispatch(TFM_main& window);
void release_main_dispatch();
