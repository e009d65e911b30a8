// Pictures composed at run time: initials in place of a missing profile picture, the combined
// picture of up to four persons, the reaction chip under a transcript line, and the taskbar
// picture of a window.
//
// Threads: main thread.
#pragma once

#include <QImage>
#include <QString>
#include <QStringList>

#include "graphics/canvas.h"

struct TNY_image_list;

// Initials of name in bold at size and colour: with two_lines the first two and the next two
// characters (blanks removed) on two lines; with fit the name, cut to what fits; else its
// first character. The canvas font is restored afterwards.
void eml_draw_initial_name(TNY_canvas& canvas, const TRect& r, const QString& name, TColor colour,
                           int size, bool fit, bool two_lines);
// Composes the pictures of the entries (file char 20 name) into image (its size kept) and
// lists "left,top,width,height" of each placed picture in rects. Five or more entries show
// the first four in quarters; a missing file falls back to default_picture, else a gap.
void eml_make_persons_image(QImage& image, const QStringList& pictures, QStringList* rects,
                            const QString& default_picture, int shape, TColor back_colour,
                            TColor outline_colour, double shape_div, int font_size);
// A rounded chip of 32 + 4 x length by 22 with the icon at (4, 3) and the text beside it;
// nothing when the icon cannot be read.
void eml_make_reaction_chip(QImage& bitmap, const QString& icon_file, const QString& text,
                            bool use_colors, TColor line_colour, TColor back_colour);
// The drag picture of a user: the picture and the caption on a framed bitmap of text_width +
// picture width + 30 (at most 300) by min_height or picture height + 16; initials over the
// default picture. It becomes the only image of image_list.
void eml_make_drag_image(TNY_image_list& image_list, const QImage& picture, const TNY_font& font,
                         TColor back_colour, const QString& initials_name, const QString& caption,
                         int text_width, int min_height, int text_height,
                         const QString& picture_file, const QString& default_picture);
// The taskbar picture of a window: the icon and the title as markup. There is no taskbar
// thumbnail hand-off here, so the picture is only composed and returned.
[[nodiscard]] QImage eml_make_thumbnail_bitmap(bool thumbnail, const TNY_font& font,
                                               const QString& icon_file, int width, int height,
                                               const QString& title);
