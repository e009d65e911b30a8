// The create buttons of the list area's title bar, by the list that is shown: a new contact
// group, an empty memo, a new chat (a picked chat, an agile channel or an open room), the
// directory of open rooms, and the check before the AI summary of unread memos.
//
// Threads: main thread only.
#pragma once

#include <QString>

class TFM_main;

// A create button's click by its field name ("FC_create_group_menu" ...); false for a name
// that is none of them (the AI button is the add-ons' own).
bool PL_title_button_click(TFM_main& window, const QString& button);

void PL_click_create_group(TFM_main& window);
void PL_click_create_chat(TFM_main& window);
void PL_click_open_list(TFM_main& window);
// The AI summary may open now: true after marking the time; otherwise its notice was shown
// (no unread memo, or asked again within 3000 ms).
bool PL_click_tab_msg_ai_allowed(TFM_main& window);
// Forgets the time of the last AI summary (a new login).
void reset_title_actions();

// The own picture of the title area with its presence button, made once the option allows
// it and shown only with the buddy card. After the window's composition; once.
void install_title_actions(TFM_main& window);
void release_title_actions();
// Makes FC_self_image and FC_self_state_btn when Env_user_self_picture is on (else nothing).
void PL_make_self_image(TFM_main& window);
// Draws the own picture and, with place, puts it at the title area's left.
void PL_reposition_self_image(TFM_main& window, bool place);
// The presence menu 2 pixels below the state button, at its left edge.
void PL_popup_user_state(TFM_main& window);
