// What the skin maker draws for each picture name: the kind of picture, its size, its number of
// state frames, the icon glyph (by the icon set's own name) and the colour tone. One table of
// ours maps the names to glyphs; sizes and frame counts follow the family of a name (its
// prefix) unless the table says otherwise.
#pragma once

#include <QString>

#include "skin_painters.h"

enum class TRecipeKind {
    icon,         // a glyph in its button states
    round_icon,   // a glyph on a coloured disc
    glyph_badge,  // a glyph on a small coloured square
    emoji,        // a colour emoji
    presence,     // a presence mark
    check,
    radio,
    plus_minus,
    badge,   // a count badge
    person,  // a default person picture
    file_icon,
    pill,           // a labelled pill (text from the dictionary or fixed)
    caption_strip,  // the caption band of a window frame
    caption_buttons,
    title_tab,  // a three-frame title tab: normal, hover, chosen
    logo,
    spinner_frame,  // one frame of a numbered wait animation
    panel,          // a plain panel background
    segment,        // a part of a segmented switch
    divider,        // the knob of a slider, the grip of a splitter
    dot,
    theme_preview,   // the white and dark theme choices of the settings
    layout_preview,  // the chat layout choices of the settings
    animation,       // an animated GIF
    program_icon,    // an icon file of the program or the tray
    bmp,             // a 24-bit picture over white
};

struct TRecipe {
    TRecipeKind kind = TRecipeKind::icon;
    int w = 16, h = 16, frames = 1;
    QString glyph;  // the icon set's glyph name
    // The glyph of an eight-frame strip's checked half where the state changes the meaning (a
    // bell that is off); empty: the glyph above.
    QString checked_glyph;
    TGlyphTone tone = TGlyphTone::plain;
    bool dark_ground = false;  // drawn for a dark background (the "_dark" names)
    int number = -1;           // a state, level or tab number, a text number
    QString text;              // a fixed label
    char32_t emoji[3] = {0, 0, 0};
    QColor colour;  // a kind colour (file types, day states)
};

// The glyph of a name the table does not know: a question mark, which the tests look for.
inline constexpr const char* kFallbackGlyph = "help_outline";

// The recipe of a picture file name of the skin folder (form_folder false) or of the frame
// folder. Names the table does not know are drawn as a plain glyph.
[[nodiscard]] TRecipe recipe_of(const QString& name, bool form_folder);
// Every glyph name the table uses (to check them against the icon set before drawing).
[[nodiscard]] QStringList recipe_glyph_names();
