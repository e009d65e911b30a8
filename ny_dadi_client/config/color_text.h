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
