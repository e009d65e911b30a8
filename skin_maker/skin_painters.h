// The drawing routines of the skin maker: icon glyphs in their button states, presence marks,
// check and radio marks, badges, person silhouettes, file-type icons, labelled pills, caption
// strips and caption buttons, title tabs, the logo, spinners and panel backgrounds. Each draws
// one whole picture into a new transparent image of the size it is given.
#pragma once

#include <QColor>
#include <QImage>
#include <QString>
#include <functional>

#include "skin_palette.h"

// The fonts the maker draws with, loaded once from the installed font files.
struct TSkinFonts {
    QString icons;  // the icon font's family
    QString emoji;  // the colour emoji font's family
    QString text;   // the family labels are written in
};

// How a glyph is coloured at rest.
enum class TGlyphTone { plain, accent, danger, ok, warn, info, white };

// The states of a picture strip, left to right: normal, hover, pressed, disabled; a strip of
// eight frames repeats them for the checked (down) look.
enum class TButtonState { normal, hover, pressed, disabled };

class TSkinPainter {
public:
    TSkinPainter(const TSkinPalette& palette, const TSkinFonts& fonts);

    [[nodiscard]] const TSkinPalette& palette() const { return p_; }
    [[nodiscard]] QColor tone_colour(TGlyphTone tone) const;

    // A transparent picture of the size.
    [[nodiscard]] static QImage blank(int w, int h);
    // A strip of frames of w x h each, every frame drawn by the routine.
    [[nodiscard]] static QImage strip(int w, int h, int frames,
                                      const std::function<void(QImage&, int frame)>& draw);

    // The glyph (a code point of the icon font) centred in the picture at the pixel size.
    void glyph(QImage& img, char32_t cp, const QColor& colour, double size, double dx = 0,
               double dy = 0) const;
    // An icon button frame: the glyph in the state's colour over the state's soft disc; a
    // checked frame sits on a pale accent disc.
    void icon_frame(QImage& img, char32_t cp, TGlyphTone tone, TButtonState state, bool checked,
                    bool dark_ground) const;
    // A glyph on a filled circle (call, profile and float buttons).
    void round_icon(QImage& img, char32_t cp, const QColor& back, const QColor& fore,
                    TButtonState state) const;
    // A colour emoji (code points, zero-terminated) filling the picture.
    void emoji(QImage& img, const char32_t* cps, double scale = 1.0) const;

    // Presence mark of a state index (0 online .. 9, 14 mobile on, 15 mobile off).
    void presence(QImage& img, int state) const;
    void check_mark(QImage& img, bool on, int shade = 0) const;
    void radio_mark(QImage& img, bool on) const;
    void plus_minus(QImage& img, bool plus) const;
    // A red count badge; text may be empty (a dot) or "N".
    void badge(QImage& img, const QString& text, const QColor& colour) const;
    // The default person: a silhouette on a round disc; coloured variants take the colour.
    void person(QImage& img, const QColor& back, const QColor& fore) const;
    void file_icon(QImage& img, const QString& tag, const QColor& colour) const;
    // A rounded pill with a label (text buttons, room kinds, owner mark).
    void pill(QImage& img, const QString& label, const QColor& back, const QColor& fore,
              bool outline) const;
    // A small square badge with a glyph (day states of the trees).
    void glyph_badge(QImage& img, char32_t cp, const QColor& back) const;
    void text_centred(QImage& img, const QString& text, const QColor& colour, double px,
                      bool bold) const;

    // The caption strip of a window frame: a vertical gradient with a hairline below.
    void caption_strip(QImage& img, const QColor& top, const QColor& bottom) const;
    // The caption-button strip: four state frames of a menu slot of menu_w and seven buttons of
    // w (close, minimise, maximise, restore, pin, mini, mini checked). The strip of an
    // inactive window draws its glyphs fainter.
    [[nodiscard]] QImage caption_buttons(int menu_w, int w, int h, bool light_glyphs,
                                         bool inactive) const;
    // The program mark (a speech bubble with the initial) and, with a name, the name beside.
    void logo_mark(QImage& img, const QRectF& box) const;
    void spinner(QImage& img, int frame, int frames, const QColor& colour) const;
    // A thin vertical gradient panel with a rounded frame.
    void panel(QImage& img, const QColor& top, const QColor& bottom, const QColor& frame,
               double radius) const;

private:
    TSkinPalette p_;
    TSkinFonts f_;
};
