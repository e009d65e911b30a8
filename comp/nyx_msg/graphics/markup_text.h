// The inline markup of short display texts: tags between a start and an end delimiter (most
// callers pass "/") switch bold, font size and font colour, and place a file-type icon, a skin
// icon, an emoticon or a mention chip. One scanner, one measurer and one painter, so a tag
// means the same everywhere; and the text-width and text-height helpers of every window.
//
// Unit state (eml_markup_state): the one emoticon table, the skin and emoticon folders and the
// back-colour flag; written by the main window at skin changes, read while painting.
//
// Threads: main thread only.
#pragma once

#include <QSize>
#include <QString>
#include <QStringList>

#include "core/info_records.h"
#include "core/rect.h"
#include "graphics/canvas.h"

class TNY_emoticons;
struct TNY_image_list;

struct TNY_markup_state {
    QString skin_dir;      // ends with the path separator
    QString emoticon_dir;  // ends with the path separator
    bool use_back_color = false;
    TColor back_color = clWindow;
};
[[nodiscard]] TNY_markup_state& eml_markup_state();
// The program's one emoticon table (20 x 20 at start).
[[nodiscard]] TNY_emoticons& eml_emoticons();

// The tag at Pos (1-based): the number of characters taken into Tag (line feeds are not
// taken), 0 and an empty Tag when there is none. A tag that does not close within max_len
// characters, holds a carriage return or, with a table, is no tag name, icon name or key, is
// no tag. span, when given, takes the characters the tag covers, delimiters included.
int eml_get_tag(const QString& text, int max_len, QChar start, QChar end,
                const TNY_emoticons* emoticons, int pos, int text_len, QString* tag,
                int* span = nullptr);

// Width of one line of markup: font tags act on the canvas's font (and stay), emoticons add
// the table's width, skin icons their file's width, "S_FILE" the list's width; the plain text
// is measured once, in the font the tags left.
int eml_get_markup_text_width(TNY_canvas& canvas, const QString& text,
                              const TNY_image_list* image_list, int max_tag_len, QChar start,
                              QChar end, const TNY_emoticons* emoticons);
// With markup, the markup width at scan limit 256; else the plain width (with one "W" more
// when add_margin).
int eml_get_text_width(TNY_canvas& canvas, const QString& text, bool add_margin, bool markup,
                       QChar start = u'/', QChar end = u'/',
                       const TNY_emoticons* emoticons = nullptr);
// The height of the text, word-broken at the canvas's width when word_break.
int eml_get_text_height(const TNY_canvas& canvas, const QString& text, bool word_break);
int eml_get_font_text_width(const TNY_font& font, const QString& text);
// Size of the whole text and how many characters fit in max_width.
void eml_get_text_extent_fit(const TNY_canvas& canvas, const QString& text, int max_width,
                             QSize* size, int* fit);
// Mode 1: height of the text wrapped at max_width; mode 0: width of its widest line. 0 when
// max_width is not wider than one "W".
int eml_get_wrap_text_extent(int mode, TNY_canvas& canvas, const QString& text, int max_width,
                             int max_tag_len, QChar start, QChar end,
                             const TNY_emoticons* emoticons);

struct TNY_markup_options {
    bool ExpandTabs = false, EndEllipsis = false, WordBreak = false, TopAlign = false;
    bool Center = false, CenterOnOuter = false, Opaque = false, RightAlign = false;
    TColor ChipColor = clWhite;
    TColor MentionColor = clBlue;
    // Also report each emoticon drawn, in the same form as the mention chips.
    bool ReportEmoticons = false;
};
// Paints markup into r (pictures only where they end inside outer). Returns one entry per
// mention chip drawn (and per emoticon with ReportEmoticons), in drawing order,
// "tag" CR "left,top,width,height" in canvas pixels; empty when none.
QStringList eml_draw_markup_text(TNY_canvas& canvas, const TRect& r, const TRect& outer,
                                 const QString& text, QChar start, QChar end,
                                 const TNY_image_list* emoticon_images,
                                 const TNY_image_list* file_icons, const TNY_emoticons* emoticons,
                                 const TNY_markup_options& options);
// "@" + name in "맑은 고딕" at size and colour, centred on one line, transparent.
void eml_draw_mention_text(TNY_canvas& canvas, const TRect& r, const QString& name, TColor colour,
                           int size);
[[nodiscard]] QString rect_to_str(const TRect& r);
[[nodiscard]] TRect str_to_rect(const QString& text);

// A line font from a canvas font: name, size, style and colour.
[[nodiscard]] TNYChatViewFontInfo chat_view_font_info_from(const TNY_font& font);
