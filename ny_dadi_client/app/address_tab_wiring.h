// The main window's address-book tab: its controls bound, its calls filled from the dialogs,
// notices, phone, mail and spreadsheet services, and the layout's address-book calls.
//
// Threads: main thread only.
#pragma once

#include "main_window/main_parts.h"  // address_tab()

class TFM_main;
class TNY_address_tab;

void compose_address_tab(TFM_main& window);
void release_address_tab();
