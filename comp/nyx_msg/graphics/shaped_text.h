// Laid-out single-line texts, kept per thread. Rows and transcript lines repaint the same
// texts frame after frame; shaping them again on every paint is the dearest step of a row.
#pragma once

#include <QFont>
#include <QSize>
#include <QStaticText>
#include <QString>

class QPaintDevice;

struct TNY_shaped_line {
    QString shown;      // the text after eliding
    QSize box;          // its bounding box as QFontMetrics::boundingRect gives it
    qreal advance = 0;  // its laid-out width and height
    qreal height = 0;
    QStaticText glyphs;  // prepared for the font, drawn with QPainter::drawStaticText
};

// The shaped line of `text` in `font` on `dev` (null: the screen), elided to `elide_width`
// with `elide` (Qt::ElideNone: not elided). `flags` are the Qt::TextFlag bits of the layout.
// The reference stays valid until the next call on this thread.
const TNY_shaped_line& gfx_shaped_line(const QFont& font, const QPaintDevice* dev,
                                       const QString& text, int flags, Qt::TextElideMode elide,
                                       int elide_width);

// Whether a single-line text can take the shaped path: no mnemonic to underline, no tab to
// expand and no line break to fold.
[[nodiscard]] bool gfx_plain_single_line(const QString& text, bool mnemonics);

// Width (horizontal advance) and line height of a text, kept per thread like the lines above.
[[nodiscard]] QSize gfx_cached_text_size(const QFont& font, const QPaintDevice* dev,
                                         const QString& text);
