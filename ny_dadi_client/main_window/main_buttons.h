// The chat pane's buttons that decide something themselves: the font button (the room's chat
// font), the remote-control request, the schedule button, the board share buttons (the work
// card and document lines of a board room) and the video-meeting button; and the selected-users
// bar's clear, memo and chat buttons.
//
// Threads: main thread only.
#pragma once

class TFM_main;
class TNY_chat_tab;
struct TNYChatViewFontInfo;

// Once, after the chat tab is composed and the add-ons are wired.
void wire_main_buttons(TFM_main& window);
// The font picker's choice for the shown room: its setup takes the font and is saved, the input
// shows it; nothing without a room.
void PL_select_font_at_chat_tab(TNY_chat_tab& tab, const TNYChatViewFontInfo& font);
// The chat tab's remote-control button (and the room's chat window's) enabled or not.
void PL_remote_btn_enable(TNY_chat_tab& tab, bool enable);
