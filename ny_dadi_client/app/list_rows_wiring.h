// The main window's lists that the row painters paint without a view of their own (the link
// alerts), the login's allow-list fetch and the configured web pages.
#pragma once

class TFM_main;

void install_list_rows_wiring(TFM_main& window);
