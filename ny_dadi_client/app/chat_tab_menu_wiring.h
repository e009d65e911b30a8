// What the chat tab's transcript and room menus open elsewhere in the program: the import
// approval check, the AI windows, web windows, the memo compose window, the buddy-group picker,
// file translations and their picker, and text translation on the file server.
//
// Threads: main thread only.
#pragma once

class TFM_main;

// Fills the chat tab's menu calls; after compose_chat_tab. The calls go with the tab.
void install_chat_tab_menu_calls(TFM_main& window);
