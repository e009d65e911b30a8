// Initials, group pictures, reaction chips and the taskbar picture.
#include "graphics/composed_pictures.h"

#include <QFileInfo>

#include "config/color_math.h"
#include "graphics/markup_pictures.h"
#include "graphics/markup_text.h"
#include "graphics/picture_loading.h"

namespace {

// Composes small pictures off-screen from image files, names and captions. The builders take a
// bitmap, paint it through a short-lived TNY_canvas and pass the result on by reference, in an
// image list or as the return value. Initials for a missing portrait come from one routine, shared
// by the group picture and the drag picture. A canvas has to finish its painter, by leaving its
// scope or by flush(), before the bitmap under it is read or handed over.
constexpr TColor kInitialsColour = 0xF6F6F6;
// tfNoPrefix keeps an "&" in a name as a plain character; tfVCenter needs tfSingleLine to work.
constexpr unsigned kCentredLine = tfCenter | tfVCenter | tfSingleLine | tfNoPrefix;

// r is a copy because DrawText takes its rectangle by reference and may change it.
void draw_centred(TNY_canvas& canvas, TRect r, const QString& text) {
    canvas.DrawText(text, r, kCentredLine);
}

// No outline colour (clNone) is a clear one: the shapes fade out instead of into white.
unsigned argb_of(TColor colour) {
    return colour == clNone ? 0u : gfx_rgb_to_pixel(colour);
}

}  // namespace

void eml_draw_initial_name(TNY_canvas& canvas, const TRect& r, const QString& name, TColor colour,
                           int size, bool fit, bool two_lines) {
    // Only the font is put back at the end; BkTransparent stays true for the caller.
    const TNY_font saved = canvas.Font;
    canvas.Font.Style = fsBold;
    canvas.Font.Color = colour;
    canvas.Font.Size = size;
    canvas.BkTransparent = true;
    if (two_lines) {
        QString n = name;
        n.remove(u' ');
        // The 6-pixel insets pull the two lines towards the middle: a height of 40 from Top 0
        // gives the rows 6 to 20 and 20 to 34. The name "Ann Lee" shows as "An" over "nL".
        const int half = r.Height() / 2;
        draw_centred(canvas, {r.Left, r.Top + 6, r.Right, r.Top + half}, n.left(2));
        draw_centred(canvas, {r.Left, r.Top + half, r.Right, r.Top + 2 * half - 6}, n.mid(2, 2));
    } else if (fit) {
        QString shown = name;
        const int width = canvas.TextWidth(name);
        if (width > r.Width()) {
            // As many leading characters as the name's width holds widths of "C".
            const int c = std::max(1, canvas.TextWidth(QStringLiteral("C")));
            // An estimate, not a measured cut: a width of 60 with a "C" of 9 pixels keeps 6
            // characters. The lower limit of 1 on c prevents a division by zero.
            shown = name.left(r.Width() / c);
        }
        draw_centred(canvas, r, shown);
    } else {
        draw_centred(canvas, r, name.left(1));
    }
    canvas.Font = saved;
}

// Works out one box per entry, paints each picture and its initials on a scratch bitmap of the
// box's size, then places that on image. Later entries lie over earlier ones where boxes overlap.
// rects must not be null; without entries only the ground is painted.
void eml_make_persons_image(QImage& image, const QStringList& pictures, QStringList* rects,
                            const QString& default_picture, int shape, TColor back_colour,
                            TColor outline_colour, double shape_div, int font_size) {
    const int W = image.width(), H = image.height(), hw = W / 2, hh = H / 2;
    // clNone composes on a clear ground, so that a list row's own ground shows around the
    // pictures whatever its colour.
    const bool clear = back_colour == clNone;
    image.fill(clear ? 0u : gfx_rgb_to_pixel(back_colour));
    rects->clear();
    const int n = static_cast<int>(pictures.size());
    const int initials_size = n >= 2 ? 8 : font_size;
    std::vector<TRect> boxes;  // left, top, right, bottom
    auto box = [](int l, int t, int w, int h) { return TRect{l, t, l + w, t + h}; };
    // Shape 4 tiles the area without overlap, and W - hw gives an odd spare pixel to the right
    // column: a width of 41 splits into 20 and 21.
    if (shape == 4) {
        if (n == 1) boxes = {box(0, 0, W, H)};
        if (n == 2) boxes = {box(0, 0, hw, H), box(hw, 0, W - hw, H)};
        if (n == 3) boxes = {box(0, 0, hw, H), box(hw, 0, W - hw, hh), box(hw, hh, W - hw, H - hh)};
    } else {
        if (n == 1) boxes = {box(0, 0, W, H)};
        if (n == 2) {
            // The two boxes overlap around the centre: for 100 x 100, d is 10 and the boxes are 60
            // x 60 at (0, 0) and (40, 40).
            const int d = hw / 5;
            boxes = {box(0, 0, hw + d, hh + d), box(hw - d, hh - d, hw + d, hh + d)};
        }
        if (n == 3) {
            const int d = hw / 20;
            // Centres the upper box over the lower two: for 100 x 100, d is 2 and c is 24, so it
            // spans columns 24 to 76, with the lower boxes starting at columns 0 and 48.
            const int c = static_cast<int>(std::nearbyint((W - hw - d) / 2.0));
            boxes = {box(c, 0, hw + d, hh + d), box(0, hh - d, hw + d, hh + d),
                     box(hw - d, hh - d, hw + d, hh + d)};
        }
    }
    if (n >= 4)
        boxes = {box(0, 0, hw, hh), box(hw, 0, hw, hh), box(0, hh, hw, hh), box(hw, hh, hw, hh)};
    for (size_t i = 0; i < boxes.size(); ++i) {
        const TRect& b = boxes[i];
        // The entry is added before the file is looked for, so a picture left out as a gap still
        // has its rectangle and the list keeps the order of the entries. Shape 4 with several
        // pictures lists none.
        if (shape != 4 || n == 1)
            *rects << QStringLiteral("%1,%2,%3,%4")
                          .arg(b.Left)
                          .arg(b.Top)
                          .arg(b.Width())
                          .arg(b.Height());
        QString file = pictures[static_cast<qsizetype>(i)].section(QChar(0x14), 0, 0);
        const QString name = pictures[static_cast<qsizetype>(i)].section(QChar(0x14), 1, 1);
        if (!QFileInfo::exists(file)) file = default_picture;
        if (!QFileInfo::exists(file)) continue;
        QImage scratch = gfx_new_bitmap(b.Width(), b.Height(), back_colour);
        gdi_draw_shaped_image_file(shape, {0, 0, b.Width(), b.Height()}, scratch, false, shape_div,
                                   argb_of(outline_colour), false, file);
        // Shape 4 knows a placeholder by a part of its file name in any case, the other shapes by
        // equality with default_picture. A missing file has been replaced by then, so it can get
        // initials too.
        const bool initials = shape == 4 ? file.toUpper().contains(QLatin1String("NO_PERSON_COLOR"))
                                         : file == default_picture;
        if (initials) {
            TNY_canvas sc(&scratch);
            eml_draw_initial_name(sc, {0, 0, b.Width(), b.Height()}, name, kInitialsColour,
                                  initials_size, false, false);
        }
        TNY_canvas target(&image);
        eml_draw_bitmap(target, b.Left, b.Top, scratch, i > 0 && !clear);
    }
}

void eml_make_reaction_chip(QImage& bitmap, const QString& icon_file, const QString& text,
                            bool use_colors, TColor line_colour, TColor back_colour) {
    QImage icon;
    // Leaves the caller's bitmap as it was.
    if (!eml_assign_png_image_file(icon, icon_file, false, true)) return;
    bitmap = gfx_new_bitmap(32 + 4 * static_cast<int>(text.size()), 22, clWhite);
    TNY_canvas c(&bitmap);
    c.Brush.Color = use_colors ? back_colour : clWhite;
    c.Pen.Color = use_colors ? line_colour : clSilver;
    c.RoundRect({0, 0, bitmap.width(), bitmap.height()}, 2, 2);
    c.Draw(4, 3, icon);
    c.Font.Size = 8;
    c.Font.Color = use_colors ? line_colour : clGray;
    c.BkTransparent = true;
    // The text starts 3 pixels after the icon, which itself stands 4 pixels in.
    TRect r{icon.width() + 7, 2, bitmap.width(), bitmap.height() - 3};
    c.DrawText(text, r, tfVCenter | tfSingleLine | tfNoPrefix);
    c.flush();
}

void eml_make_drag_image(TNY_image_list& image_list, const QImage& picture, const TNY_font& font,
                         TColor back_colour, const QString& initials_name, const QString& caption,
                         int text_width, int min_height, int text_height,
                         const QString& picture_file, const QString& default_picture) {
    const int width = std::min(300, text_width + picture.width() + 30);
    // With min_height 48, a 32-pixel picture gives 48, while a 48-pixel one passes the test (56)
    // and gives 64.
    const int height = picture.height() + 8 < min_height ? min_height : picture.height() + 16;
    QImage bitmap = gfx_new_bitmap(width, height, back_colour);
    // image_list keeps its former content when no bitmap can be made.
    if (bitmap.isNull()) return;
    {
        TNY_canvas c(&bitmap);
        c.Font = font;
        c.Font.Style |= fsBold;
        c.Font.Color = gfx_contrast_color(back_colour, 0x400000);
        c.FrameRect({1, 1, width - 2, height - 2}, clBtnShadow);
        const int top = (height - picture.height()) / 2;
        if (!picture.isNull()) eml_draw_bitmap(c, 4, top, picture, true);
        if (!initials_name.isEmpty() && picture_file == default_picture)
            eml_draw_initial_name(c, {4, top, 4 + picture.width(), top + picture.height()},
                                  initials_name, kInitialsColour, c.Font.Size, false, false);
        c.BkTransparent = true;
        TRect r{picture.width() + 8, (height - text_height) / 2, width + 8, height - 8};
        c.DrawText(caption, r, tfEndEllipsis | tfNoPrefix);
    }
    // The canvas has gone out of scope here, so painting is finished before the list takes the
    // bitmap.
    image_list.Width = width;
    image_list.Height = height;
    image_list.Images = {bitmap};
}

QImage eml_make_thumbnail_bitmap(bool thumbnail, const TNY_font& font, const QString& icon_file,
                                 int width, int height, const QString& title) {
    QImage icon;
    eml_assign_png_image_file(icon, icon_file, false, true);
    const TColor back = clBtnFace;  // the desktop background colour of the hand-off
    // Without a thumbnail the size is the icon's, so a null icon gives a null bitmap, which is
    // returned just below.
    QImage bitmap = thumbnail ? gfx_new_bitmap(width, height, back)
                              : gfx_new_bitmap(icon.width(), icon.height(), back);
    if (bitmap.isNull()) return bitmap;
    TNY_canvas c(&bitmap);
    c.Font = font;
    c.Font.Color = gfx_contrast_color(back, clWindowText);
    c.Draw(5, (bitmap.height() - icon.height()) / 2, icon);
    if (thumbnail) {
        const int th = std::max(1, eml_get_text_height(c, title, false));
        const TRect r{icon.width() + 10, (bitmap.height() - th) / 2, bitmap.width(),
                      (bitmap.height() - th) / 2 + th};
        TNY_markup_options o;
        o.TopAlign = o.WordBreak = true;
        eml_draw_markup_text(c, r, r, title, u'/', u'/', nullptr, nullptr, nullptr, o);
    }
    // c is still alive at the return, so its painter must be ended by hand first.
    c.flush();
    return bitmap;
}
