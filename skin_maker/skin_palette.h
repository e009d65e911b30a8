// The colours of one drawn skin: the light one that the white theme loads ("default") and the
// dark one of the dark theme ("default_dark"). Every picture takes its colours from here, by
// meaning, so that the two skins differ only in this table.
#pragma once

#include <QColor>
#include <QString>

struct TSkinPalette {
    QString name;         // the skin folder name
    bool dark = false;    // light glyphs over dark surfaces
    QColor icon;          // a glyph at rest
    QColor hover;         // a glyph under the pointer
    QColor pressed;       // a glyph held down
    QColor hover_back;    // the soft disc behind a hovered glyph
    QColor pressed_back;  // and behind a pressed one
    QColor disabled;      // a glyph that cannot be used
    QColor accent;        // the program's colour: selected tabs, badges of state, the logo
    QColor accent_light;  // pale accent fills
    QColor on_accent;     // text and glyphs drawn on the accent
    QColor surface;       // panels and cards
    QColor surface_alt;   // strips and title bands
    QColor border;        // hairlines and frames
    QColor text;          // label text on the surface
    QColor text_soft;     // secondary text
    QColor title_top, title_bottom;  // the caption strip's gradient
    QColor danger, ok, warn, info;   // red, green, amber, blue marks
};

[[nodiscard]] TSkinPalette light_skin_palette();
[[nodiscard]] TSkinPalette dark_skin_palette();
