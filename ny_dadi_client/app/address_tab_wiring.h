// The main window's address-book tab: its controls bound, its calls filled from the dialogs,
// notices, phone, mail and spreadsheet services, and the layout's address-book calls.
//
// Threads: main thread only.
#pragma once

class TFM_main;
class TNY_address_tab;

void compose_address_tab(TFM_main& window);
void release_address_tab();
// The tab of the window made last; none before compose_address_tab and after the release.
[[nodiscard]] TNY_address_tab* address_tab();
