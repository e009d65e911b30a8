// Colours as text, the forms the settings file and the skin files store them in:
// a colour name ("clNone", "clWindow", "clNavy", ...), a number ("$00BBGGRR", "0x...",
// decimal, negative for a system colour), or "#RRGGBB" (HTML order).
#pragma once

#include <QString>

#include "config/color_math.h"

// "#" and six hex digits (red, green, blue) give that colour, clWindow when they do not
// convert; any other text is a colour name (ASCII case ignored) or a number. Anything else,
// the empty text included, gives clNone.
[[nodiscard]] TColor text_to_color(const QString& text);
// The inverse for the settings file: the colour's name when it has one, else "$" and eight
// upper-case hex digits.
[[nodiscard]] QString color_to_text(TColor colour);
// Name or number only (no "#" form); false and clNone when the text is neither.
[[nodiscard]] bool text_to_color_checked(const QString& text, TColor* colour);
// "#RRGGBB" to a colour; clWindow when the text does not start with "#" or does not convert.
[[nodiscard]] TColor gfx_html_to_color(const QString& text);

// "#" and the red, green and blue channels as two upper-case hex digits each.
[[nodiscard]] QString gfx_color_to_html(TColor colour);
// "RGB(r,g,b)" (prefix in any case): three decimal fields, 255 for a field that does not
// convert, each kept to its low 8 bits; any other text as gfx_html_to_color.
[[nodiscard]] TColor gfx_color_from_text(const QString& text);
// One of the 22 colour names of the colour menus ("Sky Blue", "Light Grey", ...; any case);
// clNone for any other text.
[[nodiscard]] TColor gfx_color_from_name(const QString& text);

// The named palettes of the colour chooser: name and colour, shown in this order.
struct TNY_palette_entry {
    const char* name;
    TColor color;
};
struct TNY_palette {
    const TNY_palette_entry* entries;
    int count;
};
[[nodiscard]] TNY_palette gfx_font_palette();
[[nodiscard]] TNY_palette gfx_back_palette();
[[nodiscard]] TNY_palette gfx_bubble_palette();
[[nodiscard]] TNY_palette gfx_theme_palette();
// Whether entry i (from 1) of the theme palette has one of the light theme names; none of the
// palette's names is one, so the chooser derives the colour it shows for every entry.
[[nodiscard]] bool gfx_is_light_theme_entry(int i);
