// The address list view VIEW_addr_list of the address-book tab and its menus: Enter selects the
// entry's row in the address-book tree, Delete removes the selected entries after a question,
// the hover buttons (open, delete, call) act on their line, the call button shows only for an
// entry with a number, paging reads the next page for the find text, and the menus PM_addr_form
// (the list's right click), PM_addr_tel (the entry's numbers) and PM_addr_connect (the
// address-book menu button's spreadsheet items).
//
// Threads: main thread only.
#pragma once

class QMenu;
class TFM_main;

// After compose_address_tab and compose_main_calls (the list's hover buttons follow the list
// set-up); release before the layout goes.
void compose_addr_menus(TFM_main& window);
void release_addr_menus();

// The commands of the list menu.
void PM_form_addr_modifyClick();
void PM_form_addr_deleteClick();

[[nodiscard]] QMenu* PM_addr_form();
[[nodiscard]] QMenu* PM_addr_tel();
// The address-book menu under BTN_addr_menu: the spreadsheet export and import.
[[nodiscard]] QMenu* PM_addr_connect();
