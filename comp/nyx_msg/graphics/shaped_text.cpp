/*
 * Two per-thread hash tables keep text results so that a repeated paint needs a lookup instead of
 * a new layout. Both build their key with make_key from the text, the font, the device's
 * resolution and the layout options. On a miss the line is elided, measured and prepared in that
 * order, as each step works on the elided text. The line table hands out references into itself,
 * while the size table returns copies.
 */
#include "graphics/shaped_text.h"

#include <QFontMetrics>
#include <QHash>
#include <QPaintDevice>
#include <QTextLayout>
#include <climits>

namespace {

// A paint of a full list touches a few hundred texts; the tables are dropped whole when they
// pass this, which keeps them small without bookkeeping per entry.
constexpr qsizetype kMaxEntries = 4096;

// Whatever sets two results apart has to be in this key and in qHash, or one text would be given
// the other's entry.
struct TNY_text_key {
    QString text;
    QString family;
    int size = 0;   // point size in tenths, or minus the pixel size
    int style = 0;  // weight, italic, underline, strike-out
    int dpi = 0;
    int flags = 0;
    int elide = 0;
    int width = 0;
    bool operator==(const TNY_text_key&) const = default;
};

size_t qHash(const TNY_text_key& k, size_t seed = 0) {
    return qHashMulti(seed, k.text, k.family, k.size, k.style, k.dpi, k.flags, k.elide, k.width);
}

TNY_text_key make_key(const QFont& font, const QPaintDevice* dev, int flags, int elide, int width,
                      const QString& text) {
    // Weights stay below bit 16, so the flags never overlap them: bold 700 with italic gives 700 +
    // 65536 = 66236.
    const int style =
        font.weight() | (font.italic() << 16) | (font.underline() << 17) | (font.strikeOut() << 18);
    // 9.5 points become 95 and 12 pixels become -12; the sign keeps the two units apart.
    return {text,
            font.family(),
            font.pointSizeF() > 0 ? qRound(font.pointSizeF() * 10) : -font.pixelSize(),
            style,
            dev ? dev->logicalDpiY() : 0,
            flags,
            elide,
            width};
}

QFontMetrics metrics(const QFont& font, const QPaintDevice* dev) {
    return dev ? QFontMetrics(font, dev) : QFontMetrics(font);
}

}  // namespace

bool gfx_plain_single_line(const QString& text, bool mnemonics) {
    for (const QChar c : text)
        if (c == u'\t' || c == u'\n' || c == u'\r' || c == QChar::LineSeparator ||
            (mnemonics && c == u'&'))
            return false;
    return true;
}

const TNY_shaped_line& gfx_shaped_line(const QFont& font, const QPaintDevice* dev,
                                       const QString& text, int flags, Qt::TextElideMode elide,
                                       int elide_width) {
    thread_local QHash<TNY_text_key, TNY_shaped_line> lines;
    // Without eliding the width has no effect, so it is stored as 0 and calls with different
    // widths share one entry.
    const int width = elide == Qt::ElideNone ? 0 : elide_width;
    TNY_text_key key = make_key(font, dev, flags, elide, width, text);
    if (const auto it = lines.constFind(key); it != lines.constEnd()) return *it;
    // This drops the lines that earlier references point to, which is why a reference lasts only
    // until the next call.
    if (lines.size() >= kMaxEntries) lines.clear();

    const QFontMetrics fm = metrics(font, dev);
    TNY_shaped_line line;
    line.shown = elide == Qt::ElideNone ? text : fm.elidedText(text, elide, width, flags);
    line.box = fm.boundingRect(QRect(0, 0, INT_MAX / 4, INT_MAX / 4),
                               flags | Qt::AlignLeft | Qt::AlignTop, line.shown)
                   .size();
    // The same single line QPainter::drawText lays out, for its width and height.
    QTextLayout layout(line.shown, font, dev);
    QTextOption option;
    option.setFlags(QTextOption::IncludeTrailingSpaces);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine first = layout.createLine();
    if (first.isValid()) {
        // A line width of 16777216 pixels keeps the text from wrapping.
        first.setLineWidth(0x01000000);
        line.advance = first.naturalTextWidth();
        line.height = first.height();
    }
    layout.endLayout();
    line.glyphs.setTextFormat(Qt::PlainText);
    line.glyphs.setText(line.shown);
    line.glyphs.setPerformanceHint(QStaticText::AggressiveCaching);
    line.glyphs.prepare(QTransform(), font);
    return *lines.insert(std::move(key), std::move(line));
}

QSize gfx_cached_text_size(const QFont& font, const QPaintDevice* dev, const QString& text) {
    thread_local QHash<TNY_text_key, QSize> sizes;
    // The zeros stand for options this measurement lacks; the separate table keeps such keys from
    // meeting those of shaped lines.
    TNY_text_key key = make_key(font, dev, 0, 0, 0, text);
    if (const auto it = sizes.constFind(key); it != sizes.constEnd()) return *it;
    if (sizes.size() >= kMaxEntries) sizes.clear();
    const QFontMetrics fm = metrics(font, dev);
    const QSize size(fm.horizontalAdvance(text), fm.height());
    sizes.insert(std::move(key), size);
    return size;
}
