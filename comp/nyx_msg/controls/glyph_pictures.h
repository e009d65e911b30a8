// The glyph pictures of the labels, check boxes and radio buttons: the picture of an image
// list, a picture file loaded as these controls draw it, and the drawing of either.
//
// Threads: main thread only.
#pragma once

#include <QImage>
#include <QString>

class TNY_canvas;
class TOnGlyph;

// The list picture at the glyph's ImageIndex; null without a list or for an index outside it.
[[nodiscard]] QImage glyph_list_picture(const TOnGlyph& glyph);
// A PNG file with its alpha (grey when disabled), another picture type at its size; null when
// the file is missing or unreadable. is_png tells which.
[[nodiscard]] QImage load_glyph_file(const QString& file, bool disabled, bool& is_png);
// PNG and list pictures blend with their alpha; other pictures are keyed on their corner pixel.
void draw_glyph_picture(TNY_canvas& canvas, int x, int y, const QImage& picture, bool with_alpha);
