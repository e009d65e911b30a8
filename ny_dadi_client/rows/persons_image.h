// Composite person pictures for list rows: up to four members of a "|" id list side by side,
// composed in memory and kept in a small cache by members, size, colour and shape, and the
// picture file a user row shows.
//
// Threads: main thread only (the cache has no lock).
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "config/color_math.h"

class TNY_contacts_item;
struct TNY_dadi_config;
struct TNY_image_box;

// The display shape of person pictures: the setting's shape (1 to 4), else the ellipse.
[[nodiscard]] int person_shape_kind(const TNY_dadi_config& c);

// The user's cached profile picture when there is one, else the skin's default picture for
// the name.
[[nodiscard]] QString user_picture_file(const TNY_contacts_item* user);

// Lists the pictures of the first four known users among the first 10 ids of ids_text into
// list (file, character 20, name, character 20, id) and, with size above 0, returns the
// composed size x size PNG; list2 takes the placed rectangles. Unknown ids get the default
// picture only with use_default_for_unknown; with nothing listed the default picture is shown,
// named after fallback_name or the whole ids text. shape_kind 0: the shape of the settings.
QByteArray display_persons_image(const QString& ids_text, QStringList& list, QStringList& list2,
                                 int size, TColor back_colour, int shape_kind,
                                 bool use_default_for_unknown, const QString& fallback_name);
// The same composite straight into an image control's picture, at the box's size over the
// back colour: the first four known users of the first 10 ids (no default for unknown ids);
// none known: the default picture named after the ids text, or fallback_name when that is
// empty. A box without size is left alone.
void draw_persons_image(TNY_image_box& image, TColor back_colour, const QString& ids_text,
                        QStringList& list, QStringList& list2, const QString& fallback_name);
// One picture file, shaped, into the image control's picture; the initials in the UI font.
void draw_single_person_image(TNY_image_box& image, TColor back_colour,
                              const QString& picture_file);
// Drops every cached composition (skin or picture changes).
void clear_persons_image_cache();
// How many compositions the cache holds.
[[nodiscard]] int persons_image_cache_count();

// Fills the list builders' composite-picture call with display_persons_image.
void install_persons_image_call();
