// Drawing the pictures of one skin from their recipes.
#include "skin_drawing.h"

#include <QBuffer>
#include <QFile>
#include <QFont>
#include <QFontMetrics>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QTextStream>
#include <cmath>

#include "graphics/emoticon_faces.h"
#include "skin_writers.h"

namespace {

// The image goes through Format_ARGB32 so that the encoder gets colours not multiplied by alpha. A
// null image ends as an empty array rather than as an error, since the result carries no status.
QByteArray png_bytes(const QImage& img) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    img.convertToFormat(QImage::Format_ARGB32).save(&buffer, "PNG");
    return bytes;
}

// Builds a number-to-text table from lines of the form "number=text". A file that cannot be opened
// gives an empty table, which label() then treats like a table lacking the number asked for. When
// a number occurs twice the later line wins, because insert() replaces.
QHash<int, QString> read_dictionary(const QString& file) {
    QHash<int, QString> out;
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) return out;
    QTextStream in(&f);
    in.setEncoding(QStringConverter::Utf8);
    while (!in.atEnd()) {
        const QString line = in.readLine();
        const qsizetype eq = line.indexOf(u'=');
        bool ok = false;
        const int number = line.left(eq).toInt(&ok);
        // Only the first "=" splits the line, so "5=a=b" stores "a=b" under 5. The eq > 0 test is
        // needed besides ok: without an "=" eq is -1, left(-1) returns the whole line, and a bare
        // "12" would parse as a number.
        if (eq > 0 && ok) out.insert(number, line.mid(eq + 1));
    }
    return out;
}

// Blends source over target in place, so transparent parts of source leave target visible. No
// other painter may be active on target during the call, as an image takes one QPainter at a time.
void paint_over(QImage& target, const QImage& source, int x = 0, int y = 0) {
    QPainter p(&target);
    p.drawImage(x, y, source);
}

}  // namespace

TSkinTexts read_skin_texts(const QString& language_dir) {
    return {read_dictionary(language_dir + QStringLiteral("/korean.lng")),
            read_dictionary(language_dir + QStringLiteral("/english.lng"))};
}

TSkinDrawer::TSkinDrawer(const TSkinPainter& painter, const QHash<QString, char32_t>& glyphs,
                         const TSkinTexts& texts)
    : p_(painter), glyphs_(glyphs), texts_(texts) {}

// An unknown name falls back to the "help_outline" glyph, so a wrong recipe shows up as a visible
// mark. If the table lacks that one too, the result is code point 0.
char32_t TSkinDrawer::glyph(const QString& name) const {
    return glyphs_.value(name, glyphs_.value(QStringLiteral("help_outline")));
}

// The recipe's text field acts as the language switch here: "en" takes the English table, and
// other values the Korean one. A number missing from the chosen table is looked up in English, and
// one missing there as well gives an empty string.
QString TSkinDrawer::label(const TRecipe& r) const {
    const auto& table = r.text == u"en" ? texts_.english : texts_.korean;
    return table.value(r.number, texts_.english.value(r.number));
}

// Draws each frame through p_.icon_frame. A single frame is always in the normal state and
// unchecked. In longer strips the state repeats every four frames: in a strip of eight, frame 5
// has state 5 % 4 = 1 and is checked, with checked_glyph if the recipe has one and the plain glyph
// otherwise.
QImage TSkinDrawer::icon_strip(const TRecipe& r, const QString& name) const {
    const char32_t cp = glyph(r.glyph);
    const char32_t checked_cp = r.checked_glyph.isEmpty() ? cp : glyph(r.checked_glyph);
    QImage out = TSkinPainter::strip(r.w, r.h, r.frames, [&](QImage& f, int i) {
        if (r.frames == 1) {
            p_.icon_frame(f, cp, r.tone, TButtonState::normal, false, r.dark_ground);
            return;
        }
        // The cast ties the frame order to the numeric order of TButtonState; renumbering that
        // enum would reorder the looks in the strips, here and for round icons.
        const TButtonState state = TButtonState(i % 4);
        // Strips of eight frames show the checked look in their second half.
        const bool checked = r.frames > 4 && i >= 4;
        p_.icon_frame(f, checked ? checked_cp : cp, r.tone, state, checked, r.dark_ground);
    });
    // A negative number means no mark, while 0 is drawn as "0". For an icon 24 high the disc is 12
    // across and starts at (w - 12, 12). Since the plain tone is swapped for the accent, the disc
    // stands out from a plain glyph.
    if (r.number >= 0 && r.frames == 1) {
        // A level or tab number in a small disc at the lower right.
        const int side = std::max(8, r.h / 2);
        QImage mark = TSkinPainter::blank(side, side);
        p_.badge(mark, QString::number(r.number),
                 p_.tone_colour(r.tone == TGlyphTone::plain ? TGlyphTone::accent : r.tone));
        paint_over(out, mark, r.w - side, r.h - side);
    }
    return out;
}

// Turns one recipe into one image without encoding it; draw() adds the file bytes. Cases either
// paint on img, a blank of the recipe's size, or return an image built by strip() or
// caption_buttons(), leaving img unused. A text or number inside the recipe often selects a
// variant within its kind, so the order of the tests in a case matters.
QImage TSkinDrawer::picture(const TRecipe& r, const QString& name) const {
    const TSkinPalette& pal = p_.palette();
    QImage img = TSkinPainter::blank(r.w, r.h);
    switch (r.kind) {
        case TRecipeKind::icon:
            return icon_strip(r, name);
        case TRecipeKind::round_icon: {
            const QColor back =
                p_.tone_colour(r.tone == TGlyphTone::plain ? TGlyphTone::accent : r.tone);
            return TSkinPainter::strip(r.w, r.h, r.frames, [&](QImage& f, int i) {
                p_.round_icon(f, glyph(r.glyph), back, Qt::white, TButtonState(i % 4));
            });
        }
        case TRecipeKind::glyph_badge:
            p_.glyph_badge(img, glyph(r.glyph), r.colour);
            return img;
        case TRecipeKind::emoji:
            p_.emoji(img, r.emoji);
            return img;
        case TRecipeKind::presence:
            p_.presence(img, r.number);
            return img;
        case TRecipeKind::check:
            // The first half of the strip is unchecked and the second half checked, with the state
            // counted anew in each half: of eight frames, frame 5 is checked with state 1. The
            // frames > 1 test also keeps frames / 2 from being zero in the remainder. A single
            // picture takes its checked look from the number instead.
            if (r.frames > 1)
                return TSkinPainter::strip(r.w, r.h, r.frames, [&](QImage& f, int i) {
                    p_.check_mark(f, i >= r.frames / 2, i % (r.frames / 2));
                });
            p_.check_mark(img, r.number == 1);
            return img;
        case TRecipeKind::radio:
            p_.radio_mark(img, r.number == 1);
            return img;
        case TRecipeKind::plus_minus:
            p_.plus_minus(img, r.number == 1);
            return img;
        case TRecipeKind::badge:
            p_.badge(img, r.text, pal.danger);
            return img;
        case TRecipeKind::person: {
            // Grey silhouettes; the coloured variants are the initial-name backgrounds.
            static const QColor colours[] = {QColor(0x5B, 0x8D, 0xEF), QColor(0x2F, 0xB3, 0x8A),
                                             QColor(0xF0, 0x8A, 0x4B), QColor(0xA7, 0x6B, 0xE0)};
            const QString s = r.text;
            QColor back = pal.dark ? QColor(0x4A, 0x50, 0x58) : QColor(0xE1, 0xE5, 0xEA);
            QColor fore = pal.dark ? QColor(0x8C, 0x94, 0x9E) : QColor(0xF6, 0xF8, 0xFA);
            // This prefix has to be tested before the shorter "no_person", which it also matches.
            // The last character picks the colour, counted from 1: "no_person_color3" gives
            // colours[2]. A last character that is no digit reads as 0 and gives the first colour,
            // and digits above 4 are held at the last.
            if (s.startsWith(u"no_person_color")) {
                const int n = s.right(1).toInt();
                back = colours[std::clamp(n > 0 ? n - 1 : 0, 0, 3)];
            } else if (s.startsWith(u"no_person") && s.size() > 9) {
                // The size test leaves plain "no_person" (nine characters) with the palette's
                // grey. A trailing digit darkens a fixed grey by 6 points per step, so
                // "no_person2" uses darker(112).
                back = QColor(0xC9, 0xCF, 0xD6).darker(100 + 6 * s.right(1).toInt());
            }
            if (s == u"chat_bot_person") {
                back = pal.accent;
                img.fill(Qt::transparent);
                QPainter p(&img);
                p.setRenderHint(QPainter::Antialiasing);
                p.setPen(Qt::NoPen);
                p.setBrush(back);
                p.drawEllipse(QRectF(0, 0, r.w, r.h));
                // The painter has to be ended before img goes to another drawing call, since two
                // painters cannot be active on one image. The birthday and dial pad pictures below
                // do the same.
                p.end();
                p_.glyph(img, glyph(QStringLiteral("smart_toy")), Qt::white, r.w * 0.62);
                return img;
            }
            if (s == u"birth_person") {
                QPainter p(&img);
                p.setRenderHint(QPainter::Antialiasing);
                p.setPen(Qt::NoPen);
                p.setBrush(QColor(0xFF, 0xE3, 0xEC));
                p.drawEllipse(QRectF(0, 0, r.w, r.h));
                p.end();
                p_.glyph(img, glyph(QStringLiteral("cake")), pal.danger, r.w * 0.62);
                return img;
            }
            // Changes only the ground; the silhouette keeps the fore colour chosen above for the
            // palette.
            if (s == u"no_link_dadi")
                back = pal.dark ? QColor(0x3A, 0x40, 0x47) : QColor(0xEC, 0xEF, 0xF2);
            p_.person(img, back, fore);
            return img;
        }
        case TRecipeKind::file_icon:
            p_.file_icon(img, r.text, r.colour);
            return img;
        case TRecipeKind::pill: {
            if (r.text == u"digit") {
                // A key of the dial pad: the digit on a pale disc.
                QPainter p(&img);
                p.setRenderHint(QPainter::Antialiasing);
                p.setPen(QPen(pal.border, 1.0));
                p.setBrush(pal.surface_alt);
                // The half-pixel inset puts the middle of the one-pixel pen on pixel centres, so
                // the outline stays sharp and is not cut off at the picture's edge.
                p.drawEllipse(QRectF(0.5, 0.5, r.w - 1.0, r.h - 1.0));
                p.end();
                p_.text_centred(img, QString::number(r.number), pal.text, r.h * 0.5, false);
                return img;
            }
            // On a dark ground the pill is outlined in a light colour instead of filled.
            const QColor colour = p_.tone_colour(r.tone);
            if (r.dark_ground)
                p_.pill(img, label(r), Qt::transparent, QColor(0xE8, 0xEA, 0xED), true);
            else
                p_.pill(img, label(r), colour, Qt::white, false);
            return img;
        }
        case TRecipeKind::caption_strip: {
            // Either a recipe for dark grounds or a dark palette selects the fixed dark colours,
            // so both give the same strip. The palette's title colours are used only when neither
            // holds.
            const QColor top = r.dark_ground || pal.dark ? QColor(0x30, 0x34, 0x3A) : pal.title_top;
            const QColor bottom =
                r.dark_ground || pal.dark ? QColor(0x26, 0x2A, 0x2F) : pal.title_bottom;
            p_.caption_strip(img, top, bottom);
            return img;
        }
        case TRecipeKind::caption_buttons:
            // Only the height of the recipe's size is passed on; r.w has no influence on this
            // picture.
            return p_.caption_buttons(14, 16, r.h, pal.dark || r.dark_ground, r.number == 1);
        case TRecipeKind::title_tab: {
            // Normal, hover and chosen: the glyph, then an accent glyph over a line below.
            const char32_t cp = glyph(r.glyph);
            // The strip has three frames whatever r.frames says. The line under the last one is 3
            // pixels high and inset by 3 at both sides, so a frame 30 wide gets a line of 24.
            return TSkinPainter::strip(r.w, r.h, 3, [&](QImage& f, int i) {
                p_.glyph(f, cp, i == 0 ? pal.icon : pal.accent, r.w * 0.72, 0, -2);
                if (i == 2) {
                    QPainter p(&f);
                    p.fillRect(QRect(3, r.h - 3, r.w - 6, 3), pal.accent);
                }
            });
        }
        case TRecipeKind::logo: {
            if (r.number == 1) {
                p_.logo_mark(img, QRectF(0, 0, r.w, r.h));
                return img;
            }
            // The mark, then the program's name in a band of the given height below it.
            const auto mark_and_name = [&](double mark, double mark_top, int band, double text_px,
                                           int band_top) {
                // Centres the mark across the picture. The name is drawn in an image of its own,
                // band pixels high, so that it is centred within that band and not within the
                // whole picture, then laid over img at band_top. text_px is a share of the band's
                // height, not a pixel size. Without an English text 1 a built-in name is used.
                p_.logo_mark(img, QRectF((r.w - mark) / 2, mark_top, mark, mark));
                QImage name = TSkinPainter::blank(r.w, band);
                p_.text_centred(name, texts_.english.value(1, QStringLiteral("TANDREL")),
                                pal.dark ? pal.accent.lighter(115) : pal.accent.darker(130),
                                band * text_px, true);
                paint_over(img, name, 0, band_top);
            };
            if (r.number == 2) {
                // The upgrade window's product picture: a tall pale panel, the mark in its upper
                // half and the program's name under it, sized by the panel's width.
                p_.panel(img, pal.accent_light, pal.surface, QColor(Qt::transparent), 0);
                // For a panel of 200 by 400 the mark is 112 wide and covers y 96 to 208; the
                // name's band is 36 high and starts at 224, leaving a gap of 16, or 8 percent of
                // the width. Only the mark's top depends on the height, so a panel too low for its
                // width would push the name off the lower edge.
                const double mark = r.w * 0.56;
                mark_and_name(mark, r.h * 0.24, int(r.w * 0.18), 0.7,
                              int(r.h * 0.24 + mark + r.w * 0.08));
                return img;
            }
            // The login card's head: soft translucent rings of the accent behind the mark, so
            // the picture sits on whatever colour the card's panel has.
            {
                // The enclosing block ends this painter before mark_and_name() paints on img
                // again.
                QPainter p(&img);
                p.setRenderHint(QPainter::Antialiasing);
                p.setPen(Qt::NoPen);
                const struct {
                    double x, y, r;
                    int alpha;
                } discs[] = {{0.08, 0.05, 0.42, 22},
                             {0.93, 0.32, 0.3, 18},
                             {0.5, 0.36, 0.26, 26},
                             // Whole inside the picture: its lower edge is no edge of the card.
                             {0.22, 0.8, 0.14, 14}};
                for (const auto& d : discs) {
                    QColor c = pal.accent;
                    c.setAlpha(d.alpha);
                    p.setBrush(c);
                    // Centres scale with width and height separately, but both radii use the
                    // height, which keeps the discs round in a picture of any proportion. The last
                    // disc reaches down to 0.8 + 0.14 = 0.94 of the height, so it is not cut off
                    // below.
                    p.drawEllipse(QPointF(r.w * d.x, r.h * d.y), r.h * d.r, r.h * d.r);
                }
            }
            // Here the sizes follow the height: the mark covers 0.17 to 0.51 of it and the name's
            // band 0.56 to 0.76. A wider picture only gains room at the sides.
            mark_and_name(r.h * 0.34, r.h * 0.17, int(r.h * 0.2), 0.62, int(r.h * 0.56));
            return img;
        }
        case TRecipeKind::spinner_frame:
            // Recipe numbers count from 1 and the spinner's steps from 0, hence the subtraction;
            // number 18 is the last of the 18 steps.
            p_.spinner(img, r.number - 1, 18, r.tone == TGlyphTone::accent ? pal.accent : pal.icon);
            return img;
        case TRecipeKind::panel: {
            const QString s = r.text;
            if (s == u"chat_noti_back") {
                p_.panel(img, pal.accent_light, pal.accent_light, pal.accent.lighter(160), 6);
                return img;
            }
            if (s == u"btn_empty_btn") {
                // Normal, hover, pressed and disabled grounds for a button's initials.
                return TSkinPainter::strip(r.w, r.h, r.frames, [&](QImage& f, int i) {
                    const QColor c = i == 1   ? pal.accent.lighter(115)
                                     : i == 2 ? pal.accent.darker(115)
                                     : i == 3 ? pal.disabled
                                              : pal.accent;
                    p_.panel(f, c, c, c, 8);
                });
            }
            if (s == u"img_empty") {
                p_.panel(img, QColor(0, 0, 0, 0), QColor(0, 0, 0, 0), QColor(0, 0, 0, 0), 0);
                p_.glyph(img, glyph(QStringLiteral("person_search")), pal.disabled, r.w * 0.5);
                return img;
            }
            // Texts without a case of their own end here with the recipe's glyph. The glyph is
            // sized by the shorter side so it fits both ways: in a 40 by 24 picture a "back_"
            // glyph is 21.6 and another one 12.
            p_.glyph(img, glyph(r.glyph), s.startsWith(u"back_") ? pal.accent : pal.disabled,
                     std::min(r.w, r.h) * (s.startsWith(u"back_") ? 0.9 : 0.5));
            return img;
        }
        case TRecipeKind::segment: {
            // Parts of a segmented switch; the four frames of a search tab are normal, hover,
            // pressed and disabled.
            const int frames = std::max(1, r.frames);
            return TSkinPainter::strip(r.w, r.h, frames, [&](QImage& f, int i) {
                // An accent tone makes the whole strip look switched on. Otherwise only frame 2
                // does, and only in a strip of exactly four, so shorter strips never show a
                // pressed look.
                const bool on = r.tone == TGlyphTone::accent || (frames == 4 && i == 2);
                QPainter p(&f);
                p.setRenderHint(QPainter::Antialiasing);
                QPainterPath path;
                const QRectF box(0.5, 0.5, r.w - 1.0, r.h - 1.0);
                const double rad = 6;
                // The number selects the part: 0 the left end, 3 the right end, 2 a piece rounded
                // on both sides, anything else a square middle. For the left end the rounded box
                // is widened by the radius and cut back to the frame. At width 40 it reaches 45.5,
                // its right corners start to curve at 39.5, and the cut at 39.5 leaves a straight
                // right edge. The right end mirrors this.
                if (r.number == 0) {
                    path.addRoundedRect(box.adjusted(0, 0, rad, 0), rad, rad);
                    // The path itself is cut, not the painter's clip region, so the pen also draws
                    // the border along the straight cut edge.
                    path = path.intersected([&] {
                        QPainterPath clip;
                        clip.addRect(box);
                        return clip;
                    }());
                } else if (r.number == 3) {
                    path.addRoundedRect(box.adjusted(-rad, 0, 0, 0), rad, rad);
                    path = path.intersected([&] {
                        QPainterPath clip;
                        clip.addRect(box);
                        return clip;
                    }());
                } else if (r.number == 2) {
                    path.addRoundedRect(box, rad, rad);
                } else {
                    path.addRect(box);
                }
                QColor back = on ? pal.accent : pal.surface;
                // These two lines override in order. Hover tints a segment only while it is off,
                // whereas frame 3 takes the disabled ground even in an accent strip, where its
                // border stays accent.
                if (!on && i == 1) back = pal.accent_light;
                if (i == 3) back = pal.surface_alt;
                p.setPen(QPen(on ? pal.accent : pal.border, 1.0));
                p.setBrush(back);
                p.drawPath(path);
            });
        }
        case TRecipeKind::divider: {
            QPainter p(&img);
            p.setRenderHint(QPainter::Antialiasing);
            // Number 4 must be handled before the grips, as the >= 2 test below would take it too.
            if (r.number == 4) {
                // A text's field mark: a short upright hairline between two words.
                p.fillRect(QRectF(r.w / 2.0 - 0.5, r.h * 0.2, 1.0, r.h * 0.6), pal.text_soft);
                return img;
            }
            if (r.number >= 2) {
                // A splitter grip: three dots across the bar.
                p.setPen(Qt::NoPen);
                p.setBrush(pal.text_soft);
                for (int i = -1; i <= 1; ++i) {
                    // Number 2 sets the dots side by side, other numbers one above the other, 6
                    // pixels apart and with the middle one at the picture's centre.
                    const QPointF c = r.number == 2 ? QPointF(r.w / 2.0 + i * 6, r.h / 2.0)
                                                    : QPointF(r.w / 2.0, r.h / 2.0 + i * 6);
                    p.drawEllipse(c, 1.4, 1.4);
                }
                return img;
            }
            // The knob of a slider: a disc with a ring.
            p.setPen(QPen(r.number == 1 ? QColor(Qt::white) : pal.accent, 2.0));
            p.setBrush(r.number == 1 ? pal.accent : QColor(Qt::white));
            p.drawEllipse(QRectF(1.5, 1.5, r.w - 3.0, r.h - 3.0));
            return img;
        }
        case TRecipeKind::dot: {
            QPainter p(&img);
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(Qt::NoPen);
            p.setBrush(pal.text_soft);
            p.drawEllipse(QRectF(1, 1, r.w - 2.0, r.h - 2.0));
            return img;
        }
        case TRecipeKind::theme_preview:
        case TRecipeKind::layout_preview: {
            // Both previews share the frame and top bar drawn below. Only the theme preview can be
            // dark, and only the layout preview can be marked as chosen. Ground, bar and line
            // colours are fixed rather than taken from the palette, so a preview shows the theme
            // it stands for whichever skin is being drawn.
            const bool dark = r.kind == TRecipeKind::theme_preview && r.number == 1;
            const bool chosen =
                r.kind == TRecipeKind::layout_preview && r.tone == TGlyphTone::accent;
            QPainter p(&img);
            p.setRenderHint(QPainter::Antialiasing);
            const QColor back = dark ? QColor(0x20, 0x23, 0x27) : QColor(Qt::white);
            const QColor bar = dark ? QColor(0x30, 0x34, 0x3A) : QColor(0xEE, 0xF1, 0xF4);
            const QColor line = dark ? QColor(0x55, 0x5B, 0x63) : QColor(0xD5, 0xDA, 0xE0);
            p.setPen(QPen(chosen ? pal.accent : pal.border, chosen ? 2.0 : 1.0));
            p.setBrush(back);
            p.drawRoundedRect(QRectF(1, 1, r.w - 2.0, r.h - 2.0), 6, 6);
            p.setPen(Qt::NoPen);
            p.setBrush(bar);
            p.drawRoundedRect(QRectF(2, 2, r.w - 4.0, 14), 5, 5);
            if (r.kind == TRecipeKind::theme_preview) {
                p.setBrush(line);
                // The lines start at y 24, 37, 50 and 63 and shrink from 70 to 46 pixels. These
                // are fixed pixels that do not follow the recipe's size.
                for (int i = 0; i < 4; ++i)
                    p.drawRoundedRect(QRectF(10, 24 + i * 13, 70 - i * 8, 6), 3, 3);
                p.setBrush(pal.accent);
                p.drawEllipse(QRectF(r.w - 28, r.h - 28, 16, 16));
            } else {
                // Bubbles: the group layout puts own lines right, the other keeps all left.
                const bool left_only = r.number == 1;
                // Widths are 50, 62 and 50. Only the middle bubble can be an own line: in a
                // picture 120 wide it starts at 120 - 62 - 10 = 48, while the others start at 10.
                for (int i = 0; i < 3; ++i) {
                    const bool mine = i == 1 && !left_only;
                    p.setBrush(mine ? pal.accent_light.darker(104) : bar);
                    const double w = 50 + (i % 2) * 12;
                    p.drawRoundedRect(QRectF(mine ? r.w - w - 10 : 10, 22 + i * 18, w, 12), 5, 5);
                }
            }
            return img;
        }
        // draw() handles these kinds before it calls picture(). One arriving here through a
        // numbered series gives the blank image.
        case TRecipeKind::animation:
        case TRecipeKind::program_icon:
        case TRecipeKind::bmp:
            break;
    }
    return img;
}

// Looks up the recipe for a name, draws it and encodes it, returning each file as name, picture
// and bytes. Kinds that need several images or a format other than PNG are dealt with first and
// return early; the rest goes through picture(). Files with several images carry just one of them
// as their picture, which is what contact_sheet() shows.
std::vector<TDrawnFile> TSkinDrawer::draw(const QString& name, bool form_folder) const {
    const TSkinPalette& pal = p_.palette();
    std::vector<TDrawnFile> out;
    // A trailing "_" stands for a series of 18 files: "x_" becomes "x_01.png" to "x_18.png". The
    // recipe is looked up by each full file name, so every file can differ.
    if (name.endsWith(u'_')) {
        for (int i = 1; i <= 18; ++i) {
            const QString file = name + QString::asprintf("%02d.png", i);
            const QImage img = picture(recipe_of(file, form_folder), file);
            out.push_back({file, img, png_bytes(img)});
        }
        return out;
    }
    const TRecipe r = recipe_of(name, form_folder);
    if (r.kind == TRecipeKind::animation) {
        std::vector<QImage> frames;
        if (r.text == u"typing_ani") {
            // Three dots rising in turn.
            for (int f = 0; f < 12; ++f) {
                QImage img = TSkinPainter::blank(r.w, r.h);
                QPainter p(&img);
                p.setRenderHint(QPainter::Antialiasing);
                p.setPen(Qt::NoPen);
                for (int i = 0; i < 3; ++i) {
                    // Each dot runs two frames behind the one to its left, and twelve frames make
                    // a full turn, so the loop closes without a jump. In frame 3 the phases are 1,
                    // 0.5 and -0.5: the first dot is lifted by 4 and opaque, the second lifted by
                    // 2, the third at rest with an opacity of 0.45.
                    const double phase = std::sin(M_PI * 2 * (f / 12.0 - i / 6.0));
                    const double lift = phase > 0 ? phase * 4 : 0;
                    QColor c = pal.accent;
                    c.setAlphaF(0.45 + 0.55 * std::max(0.0, phase));
                    p.setBrush(c);
                    p.drawEllipse(QPointF(8 + i * 12, r.h / 2.0 + 2 - lift), 3.4, 3.4);
                }
                frames.push_back(img);
            }
            // Frame 3 serves as the still picture because the first dot is at its highest there;
            // frame 0 would show no dot lifted.
            out.push_back({name, frames[3], gif_bytes(frames, 8)});
            return out;
        }
        // The calling pictures: a phone with waves that come and go.
        const bool connect = r.text == u"callConnect";
        // Any animation other than the typing dots ends up here. Odd and even frames differ in
        // colour and in a small shift, so the six frames repeat one pair three times. The still
        // picture is frame 1, which has the plain ok colour.
        for (int f = 0; f < 6; ++f) {
            QImage img = TSkinPainter::blank(r.w, r.h);
            p_.glyph(
                img,
                glyph(connect ? QStringLiteral("phone_in_talk") : QStringLiteral("ring_volume")),
                f % 2 ? pal.ok : (connect ? pal.ok.darker(130) : pal.warn), r.h * 0.95,
                f % 2 ? 0.6 : -0.6, 0);
            frames.push_back(img);
        }
        out.push_back({name, frames[1], gif_bytes(frames, 15)});
        return out;
    }
    if (r.kind == TRecipeKind::program_icon) {
        // The program mark in four sizes; the offline tray icon is greyed, the others carry a
        // small mark of their meaning.
        const QString s = r.text;
        std::vector<QImage> sizes;
        // The icon file holds all four sizes, while the picture kept beside it is sizes[2], the
        // 32-pixel one. A change to this list has to keep that index in step.
        for (int side : {16, 24, 32, 48}) {
            QImage img = TSkinPainter::blank(side, side);
            p_.logo_mark(img, QRectF(0, 0, side, side));
            if (s == u"ny_dadi_prg_offline" || s == u"ny_dadi_logout") {
                // Pixels are changed in Format_ARGB32, where colour and alpha are independent. In
                // a premultiplied image no channel may exceed alpha, and the floor of 80 below
                // would break that wherever the mark is nearly or fully transparent.
                QImage grey = img.convertToFormat(QImage::Format_ARGB32);
                for (int y = 0; y < side; ++y)
                    for (int x = 0; x < side; ++x) {
                        const QRgb c = grey.pixel(x, y);
                        // Squeezes the grey into the range 80 to 207: black becomes 80, white 127
                        // + 80 = 207. Alpha is kept, so the mark's outline does not change.
                        const int v = qGray(c) / 2 + 80;
                        grey.setPixel(x, y, qRgba(v, v, v, qAlpha(c)));
                    }
                img = grey.convertToFormat(QImage::Format_ARGB32_Premultiplied);
            }
            const QHash<QString, QString> marks{
                {QStringLiteral("ny_dadi_chat"), QStringLiteral("chat")},
                {QStringLiteral("ny_dadi_msg"), QStringLiteral("mail")},
                {QStringLiteral("ny_dadi_lock"), QStringLiteral("lock")},
                {QStringLiteral("ny_dadi_logout"), QStringLiteral("logout")},
                {QStringLiteral("ny_dadi_quit"), QStringLiteral("power_settings_new")},
                {QStringLiteral("ny_dadi_setup"), QStringLiteral("settings")}};
            // A name outside the table keeps the bare mark. The greying comes before this step, so
            // the small mark of "ny_dadi_logout" keeps its own colours on a grey logo.
            if (marks.contains(s)) {
                // The disc takes five eighths of the side: 10, 15, 20 and 30 pixels for the four
                // sizes. It is painted in its own image and then laid flush into the lower right
                // corner.
                const int b = std::max(8, side * 5 / 8);
                QImage badge = TSkinPainter::blank(b, b);
                const bool news = s == u"ny_dadi_chat" || s == u"ny_dadi_msg";
                {
                    QPainter p(&badge);
                    p.setRenderHint(QPainter::Antialiasing);
                    p.setPen(QPen(Qt::white, std::max(1.0, b / 10.0)));
                    p.setBrush(news ? pal.danger : QColor(0x4B, 0x52, 0x5A));
                    p.drawEllipse(QRectF(0.5, 0.5, b - 1.0, b - 1.0));
                }
                p_.glyph(badge, glyph(marks.value(s)), Qt::white, b * 0.66);
                paint_over(img, badge, side - b, side - b);
            }
            sizes.push_back(img);
        }
        out.push_back({name, sizes[2], ico_bytes(sizes)});
        return out;
    }
    // Only presence recipes whose text is "ico" become an icon file, here with the 16-pixel image
    // as the picture. Other presence recipes go on to picture() and are saved as PNG.
    if (r.kind == TRecipeKind::presence && r.text == u"ico") {
        std::vector<QImage> sizes;
        for (int side : {16, 24, 32}) {
            QImage img = TSkinPainter::blank(side, side);
            p_.presence(img, r.number);
            sizes.push_back(img);
        }
        out.push_back({name, sizes[0], ico_bytes(sizes)});
        return out;
    }
    // Only two looks exist here: "btn_radio_on" is a radio mark that is on, and any other text
    // gives a badge without a label.
    if (r.kind == TRecipeKind::bmp) {
        QImage img = TSkinPainter::blank(r.w, r.h);
        if (r.text == u"btn_radio_on")
            p_.radio_mark(img, true);
        else
            p_.badge(img, QString(), pal.danger);
        out.push_back({name, img, bmp_bytes(img, Qt::white)});
        return out;
    }
    const QImage img = picture(r, name);
    out.push_back({name, img, png_bytes(img)});
    return out;
}

// File names come from the position in each set, counted from 1, so inserting an emoticon in the
// middle of a set renames the files of those after it. New ones keep existing names intact only at
// the end.
std::vector<TDrawnFile> TSkinDrawer::emoticons() const {
    std::vector<TDrawnFile> out;
    const auto add = [&](std::string_view prefix, const auto& set) {
        for (size_t i = 0; i < set.size(); ++i) {
            QImage img = TSkinPainter::blank(kEmoticonSetSize, kEmoticonSetSize);
            p_.emoji(img, set[i].emoji, 1.06);
            // The prefix is passed with its length because a string_view need not end in a null
            // character.
            const QString file = QString::fromLatin1(prefix.data(), qsizetype(prefix.size())) +
                                 QString::number(i + 1) + QStringLiteral(".png");
            out.push_back({file, img, png_bytes(img)});
        }
    };
    add(kEmoticonFacePrefix, kEmoticonFaces);
    add(kEmoticonObjectPrefix, kEmoticonObjects);
    return out;
}

// Produces two fixed 28-pixel tab pictures: a star, and the first entry of the face set.
// Reordering that set therefore changes "default.png" too.
std::vector<TDrawnFile> TSkinDrawer::emoticon_tabs() const {
    std::vector<TDrawnFile> out;
    QImage favor = TSkinPainter::blank(28, 28);
    p_.glyph(favor, glyph(QStringLiteral("star")), p_.palette().warn, 22);
    out.push_back({QStringLiteral("favor.png"), favor, png_bytes(favor)});
    QImage face = TSkinPainter::blank(28, 28);
    p_.emoji(face, kEmoticonFaces[0].emoji, 0.95);
    out.push_back({QStringLiteral("default.png"), face, png_bytes(face)});
    return out;
}

// Works in two passes, since the sheet's height is known only after every picture has a place: the
// first fills places, the second draws. Both run over files in the same order, so places[i]
// belongs to files[i]. With no files the result is an empty strip 6 pixels high.
QImage contact_sheet(const std::vector<TDrawnFile>& files, const TSkinPalette& palette,
                     const QString& text_family) {
    // Cells of a fixed width in rows; a wide picture takes as many cells as it needs.
    const int cell_w = 132, columns = 12, label_h = 14, pad = 6;
    QFont font(text_family);
    font.setPixelSize(10);
    // x and span count cells, whereas y is in pixels, because rows differ in height.
    struct TPlace {
        int x, y, span, row_h;
    };
    std::vector<TPlace> places;
    int x = 0, y = 0, row_h = 0;
    for (const TDrawnFile& f : files) {
        const int shown_w = std::min(f.picture.width(), cell_w * columns - 2 * pad);
        // Rounds up to whole cells, padding included: 120 pixels still fit one cell (263 / 132 =
        // 1), 121 need two (264 / 132 = 2). The cap on shown_w, 1572, gives exactly 12, so no
        // picture can need more than a full row.
        const int span = std::max(1, (shown_w + 2 * pad + cell_w - 1) / cell_w);
        // Scales the height with the width; max() keeps an empty picture from causing a division
        // by zero.
        const int shown_h = f.picture.height() * shown_w / std::max(1, f.picture.width());
        if (x + span > columns) {
            x = 0;
            y += row_h;
            row_h = 0;
        }
        places.push_back({x, y, span, 0});
        // The tallest picture sets the row's height. The drawing uses 6 above the picture, 2 below
        // it and 14 for the label, so of the 32 added here 10 remain as a gap before the next row.
        row_h = std::max(row_h, shown_h + label_h + 3 * pad);
        x += span;
    }
    // Adds the last row, which the wrap above never counts because it adds a row only when the
    // next one starts.
    y += row_h;
    QImage sheet(cell_w * columns, y + pad, QImage::Format_ARGB32_Premultiplied);
    sheet.fill(palette.surface);
    QPainter p(&sheet);
    p.setFont(font);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QFontMetrics m(font);
    for (size_t i = 0; i < files.size(); ++i) {
        const TDrawnFile& f = files[i];
        const TPlace& at = places[i];
        const int left = at.x * cell_w + pad, top = at.y + pad;
        // Gives the same width as the first pass, because the span was chosen to hold it; the
        // height reserved for the row therefore still fits.
        const int shown_w = std::min(f.picture.width(), cell_w * at.span - 2 * pad);
        const int shown_h = f.picture.height() * shown_w / std::max(1, f.picture.width());
        // A checker behind the picture shows its transparent parts.
        // Pictures for dark grounds are shown on one.
        const bool dark_ground = palette.dark || f.name.contains(QStringLiteral("_dark."));
        // The pattern brush below leaves gaps. On a light sheet a solid dark ground has to go
        // underneath first, or the light surface would show through behind a picture meant for
        // dark grounds.
        if (dark_ground && !palette.dark)
            p.fillRect(QRect(left, top, shown_w, shown_h), QColor(0x30, 0x34, 0x3A));
        p.fillRect(QRect(left, top, shown_w, shown_h),
                   QBrush(dark_ground ? QColor(0x44, 0x49, 0x50) : QColor(0xEE, 0xF0, 0xF2),
                          Qt::Dense5Pattern));
        p.drawImage(QRect(left, top, shown_w, shown_h), f.picture);
        p.setPen(palette.text_soft);
        // The label may run as wide as the picture's cells, and longer names lose their middle, so
        // the number and extension at the end stay readable.
        p.drawText(QRect(left, top + shown_h + 2, cell_w * at.span - pad, label_h),
                   Qt::AlignLeft | Qt::AlignVCenter,
                   m.elidedText(f.name, Qt::ElideMiddle, cell_w * at.span - pad));
    }
    return sheet;
}
