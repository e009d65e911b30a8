// Drag cards (the small picture shown while people, address-book entries or chat lines are
// dragged) and a user's picture drawn into a picture control in the person shape of the
// settings.
//
// Threads: main thread only.
#pragma once

#include <QString>

#include "config/color_math.h"

class QLabel;
class TNYChatLineInfo;
struct TNY_font;
struct TNY_image_list;

// The widest drag card.
inline constexpr int kDragCardMaxWidth = 300;
// Names listed on a card of dragged users; more show as a count line.
inline constexpr int kDragCardMaxNames = 5;
inline constexpr int kDragAvatarUser = 60, kDragAvatarAddress = 50, kDragAvatarLine = 40;

// What a card of dragged users or entries says: the CR LF joined lines, the first found
// user's id (empty in address and group mode) and the number of dragged ids or names.
struct TNY_drag_caption {
    QString text, first_id, initials;
    int count = 0;  // dragged ids, or names in address mode
    int found = 0;  // known users among the first five ids
    int lines = 0;  // text lines
};
// delimiter "|" for users or "ADDRESS" for address-book entries; names is the comma list of an
// address or group drag.
[[nodiscard]] TNY_drag_caption drag_card_caption(bool group, const QString& names,
                                                 const QString& delimiter, QString user_ids);

// The card of dragged users (or of address-book entries, or a group) as the only image of
// the list; false when no dragged user is known. address_picture is the hex of a JPEG.
bool make_drag_image(TNY_image_list& list, const TNY_font& font, TColor back_colour, bool group,
                     const QString& address_picture, const QString& address_names,
                     const QString& delimiter, const QString& user_ids);
// The card of count dragged chat lines; false without a line.
bool make_chatline_drag_image(TNY_image_list& list, const TNY_font& font, TColor back_colour,
                              const QString& picture_hex, int count, const TNYChatLineInfo* line);
// The picture file, shaped, into the control on the background (round: the round shape with a
// border); initials over the default picture when the settings ask for them.
void draw_user_picture(const QString& name, const QString& picture_file, QLabel* control,
                       bool round, int font_size, TColor back_colour);
