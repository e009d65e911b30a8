// The painting rules the chat-room, chat-data, memo, link-alert, file and search rows share:
// the relative time text of a row's stamp, text measuring and splitting, the row background,
// the text boxes, the two mark image lists and the member names of an id list.
//
// Threads: main thread only (painters run inside the tree's paint cycle); the time and name
// texts may be used from any thread.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <utility>

#include "config/color_math.h"
#include "core/date_time.h"
#include "core/rect.h"

class TNY_canvas;
class TOnTreeNode;
class TOnTreeviewWidget;
struct TNY_dadi_config;

// A colour written as 0xRRGGBB, as the row colours are given.
constexpr TColor row_hex(unsigned rgb) {
    return make_rgb(int((rgb >> 16) & 0xFF), int((rgb >> 8) & 0xFF), int(rgb & 0xFF));
}

// The relative time of a stamp against now (both date-times in one clock): minutes or hours
// within 24 hours, "yesterday" when a day apart and now's calendar date is the stamp's next
// one, else the date cut from date_text ("YYYY-MM-DD" in another year, else "MM-DD").
[[nodiscard]] QString row_relative_time_text(TDateTime stamp, TDateTime now,
                                             const QString& date_text);
// The same for a row's stamps: utc_stamp read as UTC (or as local time when from_utc is
// false), real_stamp as local time when utc_stamp is the all-zero stamp or cannot be read.
// Now is the UTC clock in local time, or the local clock when local_now_clock. The date is cut
// from real_stamp. Empty when neither stamp can be read.
[[nodiscard]] QString row_time_text(const QString& utc_stamp, const QString& real_stamp,
                                    bool from_utc, bool local_now_clock);

// The width of a text on the canvas with its current font, emoticon keys as their pictures; 0
// for a text that is blank.
[[nodiscard]] int row_text_width(TNY_canvas& canvas, const QString& text);
// The text cut where the width of the part so far plus 10 reaches width: the first line
// (holding the character that crossed) and the rest.
[[nodiscard]] std::pair<QString, QString> row_split_text(TNY_canvas& canvas, const QString& text,
                                                         int width);

// The forms of a row's text box.
enum TNY_row_text_form {
    rtf_line,          // one line, vertically centred, ellipsis
    rtf_right,         // one line, vertically centred, right-aligned
    rtf_centred,       // one line, centred both ways
    rtf_top_line,      // one line at the top, no ellipsis
    rtf_top_line_cut,  // one line at the top, ellipsis
    rtf_wrapped        // word-wrapped from the top, ellipsis
};
// Draws markup text ("/" tags) in the box; emoticon pictures only when the setting and
// emoticons allow them. Mention chips blue on chip_back.
void row_draw_text(TNY_canvas& canvas, const TRect& box, const QString& text,
                   TNY_row_text_form form, bool emoticons = true, TColor chip_back = clWhite,
                   TColor mention = 0x00FF0000);
// The box of a time text measured in the canvas's current font: right-aligned 16 px in from the
// row's right edge, 13 px high from top.
[[nodiscard]] TRect row_time_box(TNY_canvas& canvas, const TRect& row, const QString& time,
                                 int top);
// Body lines at box: split at width on two top lines (the second gap lower, with an ellipsis)
// or one wrapped text.
void row_draw_body(TNY_canvas& canvas, const TRect& box, const QString& text, bool two, int width,
                   int gap, bool emoticons = true);
// Font of the canvas: bold or regular, colour, size (above 0).
void row_set_font(TNY_canvas& canvas, bool bold, TColor colour, int size);
// The line height of the canvas's current font (height plus external leading).
[[nodiscard]] int row_line_height(const TNY_canvas& canvas);

// Whether the node is the tree's hot row.
[[nodiscard]] bool row_is_hot(const TOnTreeviewWidget* tree, const TOnTreeNode* node);
// The selection colour of a selected row, lightened by 128 for a hot one; fills the row and
// answers true. Other rows: nothing, false.
bool row_fill_selection(const TNY_dadi_config& c, const TOnTreeviewWidget* tree,
                        const TOnTreeNode* node, unsigned state, TNY_canvas& canvas,
                        const TRect& row, TColor* colour = nullptr);

// The row-mark list (0 urgent .. 9 forwarded) and the chat-kind list (0 chat .. 3 memo).
[[nodiscard]] const QImage& row_mark_image(int index);
[[nodiscard]] const QImage& chat_kind_image(int index);
// Draws a list image at (x, y) inside a box of the width and height (0: the image's own).
void row_draw_image(TNY_canvas& canvas, const QImage& image, int x, int y, int w = 0, int h = 0);

// The display names of the registered ids of a "|" list joined by ", ", trimmed, one trailing
// "," removed; empty when none is registered.
[[nodiscard]] QString row_names_of_ids(const QString& ids);
// A last line's "/@" repair: "/@" becomes "@", "/ @" becomes " @", then every "/" goes. Texts
// without "/@" stay as they are.
[[nodiscard]] QString row_mention_repair(const QString& text);

// The 44 x 44 person picture box left at x 15, vertically centred in the row.
[[nodiscard]] TRect row_picture_box(const TRect& row, int size = 44);
// A picture (encoded bytes) clipped to the person shape at the box; false (nothing drawn)
// when the bytes hold no picture, the default picture is drawn then by the caller. outside
// clNone leaves the box clear outside the shape, so that any row ground shows there.
bool row_draw_shaped(TNY_canvas& canvas, const TRect& box, const QByteArray& picture,
                     TColor outside);
// The composite picture of the members of ids (no fallback name, no default for unknown ids,
// rectangle shape, clear ground, size): encoded bytes.
[[nodiscard]] QByteArray row_members_picture(const QString& ids, int size);
// The shaped picture of a person file into a square bitmap of the row colour; with initials
// (not empty) drawn over it in #F6F6F6.
[[nodiscard]] QImage row_person_bitmap(const QString& file, int size, TColor back,
                                       const QString& initials);
