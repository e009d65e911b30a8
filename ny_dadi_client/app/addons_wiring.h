// The add-on windows joined to the running program: the update notes of the main window, the
// AI window from the transcripts' summary cards, the translate buttons of the chat inputs and
// the memo's summary button, the board share of the work-card and document buttons, and the
// remote-PC starter of the outside viewer.
#pragma once

class TFM_main;

// Main thread, after the line handlers' calls are installed.
void install_addons_wiring(TFM_main& window);
// Undoes install; the outside sharing server started here is stopped.
void release_addons_wiring();
