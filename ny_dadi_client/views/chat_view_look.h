// The settings and the captions of a chat transcript, the same in the main window's chat tab
// and in a chat room window: no link previews, one-line day separators, bubbles and margins,
// sender pictures, unread counts, emoticons, file icons and reactions of the skin, and the
// texts of its buttons.
//
// Threads: main thread only.
#pragma once

#include "graphics/display_shape.h"

class QString;
class TOnChatView;

// The picture shape of a person shape kind: 1 circle, 2 rectangle, else round corners.
[[nodiscard]] TNYChatDisplayShape chat_person_shape(int kind);
// The unread-count limit of its setting; 20 when the text is no number.
[[nodiscard]] int chat_unread_line_limit(const QString& text);

// The settings of the transcript from the configuration and the skin.
void apply_chat_view_options(TOnChatView* view);
// The settings of a list drawn by a transcript view (memos, alerts, rooms, calls): one-line
// dates, the list's gaps and margins, sender pictures of the configured shape, hints, no
// selection of text, emoticons.
void apply_list_view_options(TOnChatView* view);
// The sender pictures: of the configured size (scaled) with pictures, else 14 x 20 without.
void apply_chat_view_person_pictures(TOnChatView* view, bool pictures);
// The captions of its buttons and notes from the dictionary.
void apply_chat_view_texts(TOnChatView* view);
// The transcript's pictures of the skin: the floating notice, the empty person, the last-line
// button, the unread mark, the notice and thumbnail buttons, the peer-to-peer mark and the wait
// animation.
void apply_chat_view_pictures(TOnChatView* view);
// The small file-type icons of an attachment list.
void apply_file_list_icons(TOnChatView* view);
