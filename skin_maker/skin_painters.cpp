// The drawing routines of the skin maker. Everything is drawn antialiased into premultiplied
// ARGB pictures; glyphs come from the icon font, faces from the colour emoji font.
#include "skin_painters.h"

#include <QFont>
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace {

// Opens p on img with the shared render hints. Qt allows one active painter per image, so a method
// that goes on to call glyph() or text_centred() on the same image first lets its own painter go
// out of scope, which ends it; that is what the bare braces further down are for.
QPainter* begin(QPainter& p, QImage& img) {
    p.begin(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    return &p;
}

// Takes the colour by value, so the palette entry passed in keeps its own alpha.
QColor with_alpha(QColor c, int alpha) {
    c.setAlpha(alpha);
    return c;
}

// The presence colours and the glyph drawn inside the mark (0: none).
struct TPresenceLook {
    QColor colour;
    char32_t glyph;
    // A hollow mark is a coloured ring over a neutral ground with its glyph in the ring's colour;
    // a solid mark is filled and carries a white glyph.
    bool hollow;
};

}  // namespace

TSkinPainter::TSkinPainter(const TSkinPalette& palette, const TSkinFonts& fonts)
    : p_(palette), f_(fonts) {}

// Maps a tone to its palette colour. The plain tone leaves the switch and ends at the icon colour,
// as would a value outside the enum.
QColor TSkinPainter::tone_colour(TGlyphTone tone) const {
    switch (tone) {
        case TGlyphTone::accent:
            return p_.accent;
        case TGlyphTone::danger:
            return p_.danger;
        case TGlyphTone::ok:
            return p_.ok;
        case TGlyphTone::warn:
            return p_.warn;
        case TGlyphTone::info:
            return p_.info;
        case TGlyphTone::white:
            return QColor(Qt::white);
        case TGlyphTone::plain:
            break;
    }
    return p_.icon;
}

// Sizes below one are raised to one, because a zero-sized QImage is null and cannot be painted on.
// The fill is needed since a new QImage holds uninitialised pixels.
QImage TSkinPainter::blank(int w, int h) {
    QImage img(std::max(1, w), std::max(1, h), QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    return img;
}

// Lays the frames out from left to right. With w = 16 and four frames the result is 64 pixels wide
// and frame 2 starts at x = 32.
QImage TSkinPainter::strip(int w, int h, int frames,
                           const std::function<void(QImage&, int frame)>& draw) {
    frames = std::max(1, frames);
    QImage out = blank(w * frames, h);
    QPainter p(&out);
    for (int i = 0; i < frames; ++i) {
        // Each frame gets an image of its own, so strokes that run over its edge are cut there
        // instead of spilling into the neighbouring frame. It also lets the callback open its own
        // painters while p stays active on the strip.
        QImage frame = blank(w, h);
        draw(frame, i);
        p.drawImage(i * w, 0, frame);
    }
    return out;
}

// Draws one code point of the icon font centred in the image, moved by dx and dy. It opens its own
// painter, so the caller must have none active on img.
void TSkinPainter::glyph(QImage& img, char32_t cp, const QColor& colour, double size, double dx,
                         double dy) const {
    QPainter p;
    begin(p, img);
    QFont font(f_.icons);
    // Pixel sizes are whole numbers, so the size is rounded, with 4 as the floor. The box below is
    // built from the rounded value: size 18.72 in a 24 pixel image becomes 19, and the box starts
    // at 2.5.
    font.setPixelSize(std::max(4, int(std::lround(size))));
    font.setHintingPreference(QFont::PreferFullHinting);
    p.setFont(font);
    p.setPen(colour);
    const QString text = QString::fromUcs4(&cp, 1);
    // The icon font's glyphs fill an em square; centring the em box keeps them crisp.
    const double s = font.pixelSize();
    const QRectF box((img.width() - s) / 2.0 + dx, (img.height() - s) / 2.0 + dy, s, s);
    p.drawText(box, Qt::AlignCenter, text);
}

// Settles the glyph and plate colours in layers, where a later one overrides an earlier one: tone,
// dark ground, button state, then checked. The plate is painted first and the glyph over it.
void TSkinPainter::icon_frame(QImage& img, char32_t cp, TGlyphTone tone, TButtonState state,
                              bool checked, bool dark_ground) const {
    const int side = std::min(img.width(), img.height());
    // Smaller icons give more of their area to the glyph: side 32 asks for 21.12 pixels, side 24
    // for 18.72 and side 16 for 14.4.
    const double size = side >= 28 ? side * 0.66 : side >= 20 ? side * 0.78 : side * 0.9;
    QColor fore = tone == TGlyphTone::plain ? p_.icon : tone_colour(tone);
    // On a dark ground plain glyphs turn light; toned ones keep their colour, lightened.
    if (dark_ground)
        fore =
            tone == TGlyphTone::plain ? QColor(0xF1, 0xF3, 0xF5) : tone_colour(tone).lighter(150);
    // A transparent plate means no plate. The normal and disabled states leave it so unless the
    // button is checked.
    QColor back = Qt::transparent;
    switch (state) {
        case TButtonState::hover:
            // Hover and pressed replace the tone's colour as well, so a danger glyph looks like a
            // plain one while the pointer acts on it.
            fore = dark_ground ? QColor(Qt::white) : p_.hover;
            back = dark_ground ? QColor(255, 255, 255, 40) : p_.hover_back;
            break;
        case TButtonState::pressed:
            fore = dark_ground ? QColor(Qt::white) : p_.pressed;
            back = dark_ground ? QColor(255, 255, 255, 72) : p_.pressed_back;
            break;
        case TButtonState::disabled:
            fore = dark_ground ? QColor(255, 255, 255, 90) : p_.disabled;
            break;
        case TButtonState::normal:
            break;
    }
    if (checked) {
        // Checked comes after the switch and replaces both colours, also on a dark ground. The
        // state then shows as a lighter or darker accent, or as a faint one when disabled.
        back = state == TButtonState::disabled  ? with_alpha(p_.accent, 40)
               : state == TButtonState::hover   ? p_.accent.lighter(118)
               : state == TButtonState::pressed ? p_.accent.darker(118)
                                                : p_.accent;
        fore = state == TButtonState::disabled ? p_.disabled : p_.on_accent;
    }
    if (back.alpha() > 0 && side >= 14) {
        QPainter p;
        begin(p, img);
        p.setPen(Qt::NoPen);
        p.setBrush(back);
        // Two clear columns at each side: a button one frame and two pixels wide shows the
        // next frame's first columns beside the normal one.
        const double r = side / 2.0 - 2.5;
        // For a 24 pixel square r is 9.5, so the plate runs from 2.5 to 21.5 with a corner radius
        // of about 4.3.
        p.drawRoundedRect(QRectF(img.width() / 2.0 - r, img.height() / 2.0 - r, 2 * r, 2 * r),
                          r * 0.45, r * 0.45);
    }
    glyph(img, cp, fore, size);
}

// Paints a filled disc with a glyph on it. The state changes the disc alone; the glyph keeps the
// given colour, even when the disabled colour replaces the back.
void TSkinPainter::round_icon(QImage& img, char32_t cp, const QColor& back, const QColor& fore,
                              TButtonState state) const {
    QColor b = back;
    if (state == TButtonState::hover) b = b.lighter(112);
    if (state == TButtonState::pressed) b = b.darker(118);
    if (state == TButtonState::disabled) b = p_.disabled;
    {
        QPainter p;
        begin(p, img);
        p.setPen(Qt::NoPen);
        p.setBrush(b);
        // One pixel less than the shorter side leaves half a pixel around the disc for its
        // antialiased edge: in a 20 pixel image it spans 0.5 to 19.5.
        const double side = std::min(img.width(), img.height()) - 1.0;
        p.drawEllipse(QRectF((img.width() - side) / 2.0, (img.height() - side) / 2.0, side, side));
    }
    glyph(img, cp, fore, std::min(img.width(), img.height()) * 0.58);
}

// Draws one emoji made of up to three code points, scaled against the shorter side of the image.
void TSkinPainter::emoji(QImage& img, const char32_t* cps, double scale) const {
    // Counting stops at a zero or after three entries, so a full sequence of three needs no
    // terminator, while a shorter one must end in zero. A leading zero gives an empty text.
    int n = 0;
    while (n < 3 && cps[n]) ++n;
    QPainter p;
    begin(p, img);
    QFont font(f_.emoji);
    // The colour font holds bitmaps of one size; Qt scales them to the pixel size asked.
    font.setPixelSize(
        std::max(6, int(std::lround(std::min(img.width(), img.height()) * scale * 0.86))));
    p.setFont(font);
    p.drawText(QRectF(0, 0, img.width(), img.height()), Qt::AlignCenter, QString::fromUcs4(cps, n));
}

// Draws the presence mark for a state: a phone for 14 and 15, otherwise a ring or disc with an
// optional glyph. The table is indexed by the state, so its rows must stay in this order.
void TSkinPainter::presence(QImage& img, int state) const {
    static const TPresenceLook looks[] = {
        {QColor(0x2F, 0xB3, 0x4A), 0, false},       // 0 online
        {QColor(0xF5, 0xA6, 0x23), 0xe8b5, false},  // 1 away: schedule
        {QColor(0xE5, 0x3E, 0x3E), 0xe15b, false},  // 2 busy: remove
        {QColor(0x6C, 0x7A, 0x89), 0xe536, false},  // 3 out: directions_walk
        {QColor(0xD9, 0x3F, 0x87), 0xe0b0, false},  // 4 on the phone: call
        {QColor(0xF0, 0x7F, 0x1E), 0xe56c, false},  // 5 out to lunch: restaurant
        {QColor(0x8E, 0x44, 0xD8), 0xe7ef, false},  // 6 in a meeting: group
        {QColor(0xA8, 0xB0, 0xB8), 0, true},        // 7 offline
        {QColor(0xA8, 0xB0, 0xB8), 0xe14b, true},   // 8 not signed in: block
        {QColor(0x3B, 0x6E, 0xE7), 0xe539, false},  // 9 on leave: flight
    };
    const int side = std::min(img.width(), img.height());
    // These two states lie outside the table and must be caught before the clamp, which turns any
    // other state above 9 into 9 and a negative one into 0.
    const bool mobile = state == 14 || state == 15;
    const TPresenceLook look =
        mobile ? TPresenceLook{state == 14 ? looks[0].colour : looks[7].colour, 0xe32c, false}
               : looks[std::clamp(state, 0, 9)];
    // Tiny marks use nearly the whole image. At side 16 the margin is 1.92, which leaves room for
    // the part of the ring's stroke that falls outside r.
    const double margin = side <= 10 ? 0.5 : side * 0.12;
    const QRectF r(margin, margin, img.width() - 2 * margin, img.height() - 2 * margin);
    {
        QPainter p;
        begin(p, img);
        if (mobile) {
            // A phone shape: a rounded slab with a screen.
            const QRectF body(img.width() * 0.28, margin, img.width() * 0.44,
                              img.height() - 2 * margin);
            p.setPen(Qt::NoPen);
            p.setBrush(look.colour);
            p.drawRoundedRect(body, side * 0.1, side * 0.1);
            p.setBrush(Qt::white);
            // The larger inset at the bottom, 0.2 against 0.12 at the top, leaves a chin below the
            // screen.
            p.drawRect(body.adjusted(side * 0.07, side * 0.12, -side * 0.07, -side * 0.2));
            return;
        }
        if (look.hollow) {
            p.setPen(QPen(look.colour, std::max(1.2, side * 0.14)));
            p.setBrush(p_.dark ? QColor(0x2A, 0x2E, 0x33) : QColor(Qt::white));
            // The inset is half of the 0.14 pen width, so the stroke's outer edge lies on r. At
            // side 16 the pen is 2.24 wide and the inset 1.12.
            p.drawEllipse(r.adjusted(side * 0.07, side * 0.07, -side * 0.07, -side * 0.07));
        } else {
            // A white ring keeps the mark readable over pictures.
            p.setPen(QPen(p_.dark ? QColor(0x20, 0x23, 0x27) : QColor(Qt::white),
                          std::max(1.0, side * 0.08)));
            p.setBrush(look.colour);
            p.drawEllipse(r);
        }
    }
    // Below 12 pixels the mark is told by colour and shape alone, as no glyph is drawn. The
    // painter above has ended by now, as glyph() needs.
    if (look.glyph && side >= 12)
        glyph(img, look.glyph, look.hollow ? look.colour : QColor(Qt::white), side * 0.56);
}

// Draws a check box in the square at the image's top left; an image that is not square does not
// centre it. The shade tints the box and its outline, while the tick stays white.
void TSkinPainter::check_mark(QImage& img, bool on, int shade) const {
    QPainter p;
    begin(p, img);
    const double s = std::min(img.width(), img.height());
    // The inset of 1.5 keeps the outline's stroke inside the image: at s = 16 the box spans 1.5 to
    // 14.5.
    const QRectF r(1.5, 1.5, s - 3, s - 3);
    // The state frames of a strip: a shade a little lighter or darker each.
    const auto shaded = [shade](const QColor& c) {
        // Shade 0 and any value outside 1 to 3 leave the colour as it is.
        return shade == 1   ? c.lighter(112)
               : shade == 2 ? c.darker(115)
               : shade == 3 ? c.darker(106)
                            : c;
    };
    if (on) {
        p.setPen(Qt::NoPen);
        p.setBrush(shaded(p_.accent));
        p.drawRoundedRect(r, s * 0.18, s * 0.18);
        QPainterPath tick;
        // The tick is given in fractions of s, so it scales with the box. At 16 pixels it runs
        // from about (4.3, 8.3) through (7.0, 10.9) to (11.8, 5.4).
        tick.moveTo(s * 0.27, s * 0.52);
        tick.lineTo(s * 0.44, s * 0.68);
        tick.lineTo(s * 0.74, s * 0.34);
        p.setPen(
            QPen(Qt::white, std::max(1.6, s * 0.13), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        p.drawPath(tick);
    } else {
        p.setPen(QPen(shaded(p_.dark ? QColor(0x7A, 0x82, 0x8C) : QColor(0xA9, 0xB1, 0xBA)), 1.3));
        p.setBrush(shaded(p_.dark ? p_.surface_alt : QColor(Qt::white)));
        p.drawRoundedRect(r, s * 0.18, s * 0.18);
    }
}

// The ring and its ground are drawn in both cases; being on changes the ring to the accent colour
// and adds the dot.
void TSkinPainter::radio_mark(QImage& img, bool on) const {
    QPainter p;
    begin(p, img);
    const double s = std::min(img.width(), img.height());
    const QRectF r(1.5, 1.5, s - 3, s - 3);
    p.setPen(QPen(on ? p_.accent : (p_.dark ? QColor(0x7A, 0x82, 0x8C) : QColor(0xA9, 0xB1, 0xBA)),
                  1.4));
    p.setBrush(p_.dark ? p_.surface_alt : QColor(Qt::white));
    p.drawEllipse(r);
    if (on) {
        p.setPen(Qt::NoPen);
        p.setBrush(p_.accent);
        // At s = 16 the ring's box is 13 wide and the inset 3.84 on each side, which leaves a dot
        // of about 5.3 pixels.
        p.drawEllipse(r.adjusted(s * 0.24, s * 0.24, -s * 0.24, -s * 0.24));
    }
}

// Draws a small framed box with a minus, and adds the upright stroke for a plus.
void TSkinPainter::plus_minus(QImage& img, bool plus) const {
    // A mid grey reads on the white rows of the light skin and on dark rows alike.
    QPainter p;
    begin(p, img);
    const double w = img.width(), h = img.height();
    const QColor line(0x8A, 0x92, 0x9B);
    p.setPen(QPen(line, 1.0));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(0.5, 0.5, w - 1, h - 1), 1.5, 1.5);
    // The rounded frame needs antialiasing, but the strokes run along whole pixels and would blur
    // with it, so it is switched off between the two.
    p.setRenderHint(QPainter::Antialiasing, false);
    // In a 9 by 9 image both middles are 4 and the strokes cover pixels 2 to 6, so they are
    // symmetrical. With an even size the middle falls on the later of the two central pixels.
    const int m = int(h) / 2, c = int(w) / 2;
    p.drawLine(QPoint(2, m), QPoint(int(w) - 3, m));
    if (plus) p.drawLine(QPoint(c, 2), QPoint(c, int(h) - 3));
}

// A corner radius of half the height gives fully round ends. An empty text leaves just the
// coloured shape.
void TSkinPainter::badge(QImage& img, const QString& text, const QColor& colour) const {
    {
        QPainter p;
        begin(p, img);
        p.setPen(Qt::NoPen);
        p.setBrush(colour);
        const double h = img.height() - 1.0;
        p.drawRoundedRect(QRectF(0.5, 0.5, img.width() - 1.0, h), h / 2, h / 2);
    }
    if (!text.isEmpty()) text_centred(img, text, Qt::white, img.height() * 0.66, true);
}

// Draws a head and shoulders on a disc at the image's top left, s pixels across.
void TSkinPainter::person(QImage& img, const QColor& back, const QColor& fore) const {
    QPainter p;
    begin(p, img);
    const double s = std::min(img.width(), img.height());
    QPainterPath disc;
    disc.addEllipse(QRectF(0, 0, s, s));
    // The clip must be set before the fill and the shapes. The shoulders reach down to 1.3 s, and
    // the disc cuts them off to make the bust.
    p.setClipPath(disc);
    p.fillRect(QRectF(0, 0, s, s), back);
    p.setPen(Qt::NoPen);
    p.setBrush(fore);
    p.drawEllipse(QRectF(s * 0.32, s * 0.17, s * 0.36, s * 0.38));
    p.drawEllipse(QRectF(s * 0.14, s * 0.6, s * 0.72, s * 0.7));
}

// Draws a sheet with a folded corner and a coloured band bearing the tag. The band starts left of
// the sheet, at x = 0, and covers its lower part.
void TSkinPainter::file_icon(QImage& img, const QString& tag, const QColor& colour) const {
    const double w = img.width(), h = img.height();
    {
        QPainter p;
        begin(p, img);
        // The sheet's outline cuts the corner along a diagonal, and the corner triangle drawn
        // later shares that diagonal. Both use the same fold, so they have to change together.
        const double fold = w * 0.3;
        QPainterPath sheet;
        sheet.moveTo(w * 0.14, 0.5);
        sheet.lineTo(w * 0.86 - fold, 0.5);
        sheet.lineTo(w * 0.86, fold);
        sheet.lineTo(w * 0.86, h - 0.5);
        sheet.lineTo(w * 0.14, h - 0.5);
        sheet.closeSubpath();
        p.setPen(QPen(colour.darker(115), 1.0));
        p.setBrush(p_.dark ? QColor(0x34, 0x38, 0x3E) : QColor(Qt::white));
        p.drawPath(sheet);
        p.setBrush(colour.lighter(150));
        QPainterPath corner;
        corner.moveTo(w * 0.86 - fold, 0.5);
        corner.lineTo(w * 0.86 - fold, fold);
        corner.lineTo(w * 0.86, fold);
        corner.closeSubpath();
        p.drawPath(corner);
        // The coloured band with the kind.
        p.setPen(Qt::NoPen);
        p.setBrush(colour);
        p.drawRoundedRect(QRectF(0, h * 0.5, w * 0.8, h * 0.36), 1.5, 1.5);
    }
    // The tag is drawn on a separate image of the band's size, so that text_centred() centres and
    // shrinks it to the band and not to the whole icon.
    QImage label = blank(int(w * 0.8), int(h * 0.36));
    // At 32 by 32 the label is 25 by 11 pixels: a three letter tag asks for 9.9 pixels, a four
    // letter one for 8.58.
    text_centred(label, tag, Qt::white, label.height() * (tag.size() > 3 ? 0.78 : 0.9), true);
    QPainter p(&img);
    p.drawImage(QPointF(0, h * 0.5), label);
}

// With outline set, back is not used: the shape stays clear and fore colours both the border and
// the label.
void TSkinPainter::pill(QImage& img, const QString& label, const QColor& back, const QColor& fore,
                        bool outline) const {
    {
        QPainter p;
        begin(p, img);
        const double h = img.height() - 1.0;
        p.setPen(outline ? QPen(fore, 1.0) : Qt::NoPen);
        p.setBrush(outline ? QColor(Qt::transparent) : back);
        p.drawRoundedRect(QRectF(0.5, 0.5, img.width() - 1.0, h), h / 2, h / 2);
    }
    text_centred(img, label, fore, img.height() * 0.56, true);
}

// Draws a white glyph on a rounded rectangle that fills the image; the corner and the glyph are
// measured on the shorter side.
void TSkinPainter::glyph_badge(QImage& img, char32_t cp, const QColor& back) const {
    {
        QPainter p;
        begin(p, img);
        p.setPen(Qt::NoPen);
        p.setBrush(back);
        const double s = std::min(img.width(), img.height());
        p.drawRoundedRect(QRectF(0.5, 0.5, img.width() - 1.0, img.height() - 1.0), s * 0.25,
                          s * 0.25);
    }
    glyph(img, cp, Qt::white, std::min(img.width(), img.height()) * 0.72);
}

// Draws one text in the middle of the image. px is the wished size, which may be lowered to fit
// the width but never goes below 6.
void TSkinPainter::text_centred(QImage& img, const QString& text, const QColor& colour, double px,
                                bool bold) const {
    QPainter p;
    begin(p, img);
    QFont font(f_.text);
    font.setPixelSize(std::max(6, int(std::lround(px))));
    font.setBold(bold);
    // Long labels shrink to fit rather than being cut.
    QFontMetricsF m(font);
    // The limit leaves four pixels of the width free. At the floor of 6 the loop ends even if the
    // text is still too wide.
    while (font.pixelSize() > 6 && m.horizontalAdvance(text) > img.width() - 4) {
        font.setPixelSize(font.pixelSize() - 1);
        // Font metrics describe the font as it was when they were made, so they are rebuilt after
        // each step; otherwise the measured width would not change.
        m = QFontMetricsF(font);
    }
    p.setFont(font);
    p.setPen(colour);
    p.drawText(QRectF(0, 0, img.width(), img.height()), Qt::AlignCenter, text);
}

// Fills the whole image with a vertical gradient that spans its height. The area has whole-pixel
// edges, so it needs no antialiasing.
void TSkinPainter::caption_strip(QImage& img, const QColor& top, const QColor& bottom) const {
    QPainter p;
    begin(p, img);
    p.setRenderHint(QPainter::Antialiasing, false);
    QLinearGradient g(0, 0, 0, img.height());
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    p.fillRect(img.rect(), g);
}

// Builds a strip of four state frames (normal, hover, pressed, disabled), each holding the menu
// cell and then seven slots. With menu_w = 20 and w = 16 a frame is 132 wide, so the hovered close
// button starts at x = 152.
QImage TSkinPainter::caption_buttons(int menu_w, int w, int h, bool light_glyphs,
                                     bool inactive) const {
    // Glyphs of the seven slots: close, minimise, maximise, restore, pin, mini, mini checked.
    static const char32_t kSlots[] = {0xe5cd, 0xe931, 0xe3c6, 0xe3e0, 0xf10d, 0xe5ce, 0xe5cf};
    const int frame_w = menu_w + 7 * w;
    return strip(frame_w, h, 4, [&](QImage& frame, int state) {
        // Draws one button on a picture of its own, because glyph() centres on the whole image it
        // is given, and then copies it to x in the frame.
        const auto cell = [&](int x, int cw, char32_t cp, bool close) {
            QImage c = blank(cw, h);
            QColor fore = light_glyphs ? QColor(0xE8, 0xEA, 0xED) : QColor(0x4B, 0x52, 0x5A);
            // An inactive caption mutes the glyphs first; the states below may still replace that
            // colour.
            if (inactive) fore = light_glyphs ? QColor(0xB4, 0xBA, 0xC1) : QColor(0x7D, 0x85, 0x8E);
            QColor back = Qt::transparent;
            if (state == 1) {
                // The close button gets an opaque danger plate with a white glyph. The others get
                // a translucent veil that lets the caption show through.
                back = close ? p_.danger
                             : (light_glyphs ? QColor(255, 255, 255, 46) : QColor(0, 0, 0, 26));
                if (close) fore = Qt::white;
            } else if (state == 2) {
                back = close ? p_.danger.darker(120)
                             : (light_glyphs ? QColor(255, 255, 255, 80) : QColor(0, 0, 0, 50));
                if (close) fore = Qt::white;
            } else if (state == 3) {
                fore = light_glyphs ? QColor(0x8A, 0x91, 0x99) : QColor(0xA3, 0xAA, 0xB2);
            }
            if (back.alpha() > 0) {
                QPainter p;
                begin(p, c);
                p.setPen(Qt::NoPen);
                p.setBrush(back);
                p.drawRoundedRect(QRectF(0, 0, cw, h), 3, 3);
            }
            glyph(c, cp, fore, h * 0.86);
            QPainter p(&frame);
            p.drawImage(x, 0, c);
        };
        cell(0, menu_w, 0xe5d2, false);  // menu
        // Slot 0 is the close button, so its glyph must stay first in kSlots for the danger
        // colours to fall on it.
        for (int i = 0; i < 7; ++i) cell(menu_w + i * w, w, kSlots[i], i == 0);
    });
}

// Draws the mark in the largest square centred in the box, so a wide or tall box does not distort
// it.
void TSkinPainter::logo_mark(QImage& img, const QRectF& box) const {
    QPainter p;
    begin(p, img);
    const double s = std::min(box.width(), box.height());
    const QRectF r(box.center().x() - s / 2, box.center().y() - s / 2, s, s);
    QLinearGradient g(r.topLeft(), r.bottomRight());
    g.setColorAt(0, p_.accent.lighter(135));
    g.setColorAt(1, p_.accent);
    // A speech bubble: a rounded square with a tail at the lower left.
    QPainterPath bubble;
    // The body ends 0.12 s above the square's bottom, and the tail alone reaches down to it. For s
    // = 100 the body is 88 high and the tail's tip lies at (12, 100).
    bubble.addRoundedRect(r.adjusted(0, 0, 0, -s * 0.12), s * 0.26, s * 0.26);
    QPainterPath tail;
    tail.moveTo(r.left() + s * 0.2, r.bottom() - s * 0.2);
    tail.lineTo(r.left() + s * 0.12, r.bottom());
    tail.lineTo(r.left() + s * 0.45, r.bottom() - s * 0.14);
    tail.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    // The two shapes overlap and are joined into one path, so the gradient and the antialiased
    // edge run over them as one outline.
    p.drawPath(bubble.united(tail));
    // Three dots of a conversation.
    p.setBrush(Qt::white);
    // The dots are centred on the body's height and not on the square's: for s = 100 they are 13
    // across and start 37.5 below the top.
    const double d = s * 0.13, y = r.top() + (s * 0.88 - d) / 2;
    for (int i = 0; i < 3; ++i) p.drawEllipse(QRectF(r.left() + s * 0.22 + i * s * 0.2, y, d, d));
}

// Draws one frame of the waiting ring: twelve dots at fixed places whose opacity depends on the
// frame. frames must not be zero, as it is a divisor.
void TSkinPainter::spinner(QImage& img, int frame, int frames, const QColor& colour) const {
    QPainter p;
    begin(p, img);
    const double s = std::min(img.width(), img.height());
    const QPointF c(img.width() / 2.0, img.height() / 2.0);
    const int dots = 12;
    for (int i = 0; i < dots; ++i) {
        // The quarter turn puts dot 0 at the top, and since y grows downwards the dots follow
        // clockwise.
        const double a = 2 * M_PI * i / dots - M_PI / 2;
        // The distance from the frame's position as a fraction of a turn. Adding 2 keeps the value
        // positive, because fmod returns a negative result for a negative input. In frame 9 of 18,
        // dot 6 gets 0 and dot 5 about 0.92.
        const double age = std::fmod(double(i) / dots - double(frame) / frames + 2.0, 1.0);
        QColor col = colour;
        // Opacity runs from 1 at age 0 down towards 0.15, so no dot vanishes. An age of 0.92 gives
        // about 0.22. The alpha of the colour passed in is replaced.
        col.setAlphaF(0.15 + 0.85 * (1.0 - age));
        p.setPen(Qt::NoPen);
        p.setBrush(col);
        const double r = s * 0.36, dot = s * 0.09;
        p.drawEllipse(QPointF(c.x() + r * std::cos(a), c.y() + r * std::sin(a)), dot, dot);
    }
}

// Fills a rounded panel with a vertical gradient and a one pixel border. A frame colour with zero
// alpha means no border.
void TSkinPainter::panel(QImage& img, const QColor& top, const QColor& bottom, const QColor& frame,
                         double radius) const {
    QPainter p;
    begin(p, img);
    QLinearGradient g(0, 0, 0, img.height());
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    p.setPen(frame.alpha() ? QPen(frame, 1.0) : Qt::NoPen);
    p.setBrush(g);
    // The half pixel inset puts the border's centre line on pixel centres, so a one pixel stroke
    // fills one row or column instead of smearing over two.
    p.drawRoundedRect(QRectF(0.5, 0.5, img.width() - 1.0, img.height() - 1.0), radius, radius);
}
