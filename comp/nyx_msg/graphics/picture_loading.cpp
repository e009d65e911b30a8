// Picture sizes, drawing into bitmaps, EXIF orientation, shaped profile pictures and glyphs.
#include "graphics/picture_loading.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QTransform>

#include "config/skin_paths.h"
#include "core/common_helpers_image.h"
#include "graphics/bitmap_effects.h"
#include "graphics/picture_cache.h"
#include "graphics/picture_formats.h"

namespace {

// Turns image files or byte streams into QImage objects, then scales, crops, rotates or clips them
// into a bitmap, an image box or a canvas. A decode that fails gives a null QImage, and the
// drawing functions test for that before they paint. Two fitting rules coexist: gdi_fit_size works
// on areas and gives a box, while gdi_fit_scale gives a whole percent that gdi_fit_drawn_size
// turns back into pixels. Shaped pictures go from bytes, file or cache entry into draw_shaped,
// which builds its outline with gdi_make_shape_path and finishes with soft_edge. Apart from
// TOnGlyph the functions keep no state here; results go into the arguments or the return value.
QImage load_file(const QString& file) {
    QByteArray bytes;
    if (!gfx_load_file_to_stream(file, &bytes)) return {};
    return gfx_load_picture_stream(bytes);
}

void high_quality(QPainter& p) {
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
}

// Stretched to the whole bitmap, or at the fit scale centred.
void draw_into(QImage& bitmap, const QImage& picture, bool stretch, bool clear) {
    if (bitmap.isNull()) bitmap = gfx_new_bitmap(picture.width(), picture.height());
    if (bitmap.isNull()) return;
    // Only the file route clears. The stream route blends over what the bitmap already holds, so
    // transparent parts of the picture let the earlier content show.
    if (clear) bitmap.fill(0u);
    QPainter p(&bitmap);
    high_quality(p);
    // Source mode copies the picture's alpha as it is instead of blending it with the pixels just
    // cleared.
    if (clear) p.setCompositionMode(QPainter::CompositionMode_Source);
    if (stretch) {
        p.drawImage(QRect(0, 0, bitmap.width(), bitmap.height()), picture);
        return;
    }
    const int scale =
        gdi_fit_scale(picture.width(), picture.height(), bitmap.width(), bitmap.height());
    const QSize s = gdi_fit_drawn_size(picture.width(), picture.height(), scale);
    // The scale follows the picture's longer side only, so the drawn size can still exceed the
    // target on the other axis. A 400x300 picture in a 300x100 bitmap gets 75 %, is drawn 300x225,
    // and y would be -62; the clamp pins it to the top and the bottom is cut off.
    const int x = std::max(0, (bitmap.width() - s.width()) / 2);
    const int y = std::max(0, (bitmap.height() - s.height()) / 2);
    p.drawImage(QRect(x, y, s.width(), s.height()), picture);
}

// Reads n bytes (at most 4) as an unsigned number, lowest byte first when le is set. The bytes 01
// 12 give 274 in big-endian order, as 12 01 do in little-endian order. There is no bounds check,
// so callers must first make sure that at + n lies within b.
quint32 read_u(const QByteArray& b, qsizetype at, int n, bool le) {
    quint32 v = 0;
    for (int i = 0; i < n; ++i) {
        const quint32 byte = uchar(b[at + i]);
        v |= le ? byte << (8 * i) : byte << (8 * (n - 1 - i));
    }
    return v;
}

// Applies the turn or mirroring that makes a picture with EXIF orientation o upright. Values 5 to
// 8 swap width and height, so 400x300 becomes 300x400. For 5 and 7 the rotation comes before the
// mirroring; swapping the two steps would exchange their results.
QImage oriented(const QImage& img, int o) {
    QTransform t;
    switch (o) {
        case 2:
            return img.mirrored(true, false);
        case 3:
            return img.transformed(t.rotate(180));
        case 4:
            return img.mirrored(false, true);
        case 5:
            return img.transformed(t.rotate(90)).mirrored(true, false);
        case 6:
            return img.transformed(t.rotate(90));
        case 7:
            return img.transformed(t.rotate(270)).mirrored(true, false);
        case 8:
            return img.transformed(t.rotate(270));
        default:
            return img;
    }
}

QRgb argb_pixel(unsigned argb) {
    return QRgb(argb);
}

}  // namespace

// A frame must be wider than n + 1 pixels: 64 pixels in 4 frames give 16, but 20 pixels in 4
// frames give 5, which is not above 5, so the result is 0. The test w == picture_width catches n =
// 1 and also an empty picture.
int gdi_strip_frame_width_of(int picture_width, int n) {
    if (n <= 0) return 0;
    const int w = picture_width / n;
    if (w == picture_width || n + 1 >= w) return 0;
    return w;
}

int gdi_strip_frame_width(const QString& file, int n) {
    return gdi_strip_frame_width_of(gdi_get_image_size(file).width(), n);
}

// Takes the picture's size as a, b and the box as c, d. Areas are compared, not sides, so 300x100
// in a 200x200 box comes back unchanged although it is wider. For 400x300 in 200x200 the full
// height would need a width of 266; that exceeds 200, so the width decides and the result is
// 200x150. The products use 64 bits because two int sides can overflow 32.
TRect gdi_fit_size(int a, int b, int c, int d) {
    if (b <= 0) return {0, 0, c, d};
    if (qint64(c) * d >= qint64(a) * b) return {0, 0, a, b};
    const int e = int(qint64(a) * d / b);
    if (c < e) return {0, 0, c, a > 0 ? int(qint64(b) * c / a) : 0};
    return {0, 0, e, d};
}

// Only the longer side is compared with the target, and a square picture goes by its height.
// 400x300 into 200x200 gives 50, which gdi_fit_drawn_size turns into 200x150. Pictures are never
// enlarged, and an empty one counts as 100.
int gdi_fit_scale(int pw, int ph, int tw, int th) {
    if (pw <= 0 || ph <= 0) return 100;
    if (pw > ph) return tw < pw ? gfx_nearest(double(tw) / pw * 100.0) : 100;
    return th < ph ? gfx_nearest(double(th) / ph * 100.0) : 100;
}

QSize gdi_fit_drawn_size(int pw, int ph, int scale) {
    return {gfx_nearest(pw * scale / 100.0), gfx_nearest(ph * scale / 100.0)};
}

void gdi_draw_image_file_to_bitmap(QImage& bitmap, const QString& file, bool stretch) {
    const QImage picture = load_file(file);
    if (!picture.isNull()) draw_into(bitmap, picture, stretch, true);
}

void gdi_draw_stream_to_bitmap(QImage& bitmap, const QByteArray& stream, bool stretch) {
    const QImage picture = gfx_load_picture_stream(stream);
    if (!picture.isNull()) draw_into(bitmap, picture, stretch, false);
}

void gdi_draw_bitmap_to_canvas(TNY_canvas& canvas, const TRect& r, const QImage& bitmap,
                               int strip_count, bool stretch) {
    if (bitmap.isNull()) return;
    // With 4 strips, a bitmap 80 pixels high and a rectangle 20 high, the source starts at row 20,
    // the second strip. A rectangle at least as high as the bitmap starts at row 0.
    const int sy =
        strip_count > 0 && r.Height() < bitmap.height() ? bitmap.height() / strip_count : 0;
    const TRect source{0, sy, bitmap.width(), sy + bitmap.height()};
    if (stretch) {
        canvas.CopyRect({0, 0, r.Width(), r.Height()}, bitmap, source);
        return;
    }
    const int scale = gdi_fit_scale(bitmap.width(), bitmap.height(), r.Width(), r.Height());
    const QSize s = gdi_fit_drawn_size(bitmap.width(), bitmap.height(), scale);
    QPainter* p = canvas.painter();
    if (!p) return;
    // The painter belongs to the canvas, so the smoothing hint is undone by restore() and does not
    // leak into later drawing.
    p->save();
    p->setRenderHint(QPainter::SmoothPixmapTransform, true);
    p->drawImage(QRect(r.Left, r.Top, s.width(), s.height()), bitmap,
                 QRect(0, sy, bitmap.width(), bitmap.height()));
    p->restore();
}

void gdi_copy_image_scaled(TNY_image_box& target, const QImage& source, bool stretch) {
    // The old picture goes first, so every early return leaves the box empty. For the same reason
    // source must not refer to target.Picture itself.
    target.Picture = QImage();
    if (source.isNull()) return;
    QImage out = gfx_new_bitmap(target.Width, target.Height);
    if (out.isNull()) return;
    QPainter p(&out);
    high_quality(p);
    if (stretch)
        p.drawImage(QRect(0, 0, out.width(), out.height()), source);
    else
        p.drawImage(QPoint(0, 0), source,
                    QRect((source.width() - out.width()) / 2, (source.height() - out.height()) / 2,
                          out.width(), out.height()));
    // Ending the painter first lets the assignment share the pixels; QImage makes a deep copy of
    // an image that is still being painted on.
    p.end();
    target.Picture = out;
}

// Works in two stages: the picture is drawn into bitmap, cropped or stretched, and bitmap is then
// laid over a background in shown, which becomes the box's picture. A missing file leaves the
// box's size alone, while a failed bitmap allocation sets it to 0x0.
bool gdi_load_image_file_fit(TNY_image_box& box, const QString& file, bool screen_mode,
                             bool bitmap_at_box_size, TColor back_colour, bool crop, QSize screen) {
    box.Picture = QImage();
    const QImage picture = load_file(file);
    if (picture.isNull()) return false;
    const int pw = picture.width(), ph = picture.height();
    int sx = 0, sy = 0;
    // Offsets arise only on an axis where the picture is larger than the box: 800 pixels in a box
    // 600 wide start at column 100. In screen mode this must run after the box has been resized,
    // since it measures against the new size.
    auto crop_offsets = [&](int bw, int bh) {
        if (bw < pw) sx = (pw - bw) / 2;
        if (bh < ph) sy = (ph - bh) / 2;
    };
    if (screen_mode) {
        if (screen.isEmpty() && QGuiApplication::primaryScreen())
            screen = QGuiApplication::primaryScreen()->size();
        const int sw = screen.width(), sh = screen.height();
        // On a 1920x1080 screen a 4000x3000 picture is higher than the screen, so it is fitted
        // into 70 %, that is 1344x756, and the box becomes 1008x756.
        const bool small = pw < sw || ph > sh;
        const TRect fitted = gdi_fit_size(pw, ph, small ? gfx_nearest(sw * 0.7) : sw,
                                          small ? gfx_nearest(sh * 0.7) : sh);
        box.Width = fitted.Width();
        box.Height = fitted.Height();
        if (crop) crop_offsets(box.Width, box.Height);
    } else if (crop) {
        crop_offsets(box.Width, box.Height);
    }
    const int bw = bitmap_at_box_size ? box.Width : pw, bh = bitmap_at_box_size ? box.Height : ph;
    QImage bitmap = gfx_new_bitmap(bw, bh);
    QImage shown = gfx_new_bitmap(box.Width, box.Height);
    if (bitmap.isNull() || shown.isNull()) {
        box.Width = box.Height = 0;
        return false;
    }
    {
        QPainter p(&bitmap);
        high_quality(p);
        p.setCompositionMode(QPainter::CompositionMode_Source);
        if (crop)
            p.drawImage(QPoint(0, 0), picture, QRect(sx, sy, pw - sx, ph - sy));
        else
            p.drawImage(QRect(0, 0, bw, bh), picture);
    }
    int dx = 0, dy = 0;
    if (crop) {
        // The counterpart of the crop offsets: on an axis where the box is larger than the
        // picture, the picture is centred and the background shows around it.
        if (box.Width > pw) dx = (box.Width - pw) / 2;
        if (box.Height > ph) dy = (box.Height - ph) / 2;
    }
    TNY_canvas canvas(&shown);
    if (box.Transparent) {
        // The key is read from the bottom-left pixel after cropping or stretching, so it follows
        // what is displayed rather than the corner of the file.
        const TColor key = gfx_pixel_to_rgb(bitmap.pixel(0, bitmap.height() - 1));
        canvas.FillRect({0, 0, box.Width, box.Height}, key);
        canvas.DrawTransparent(dx, dy, bitmap, key);
    } else {
        canvas.FillRect({0, 0, box.Width, box.Height}, back_colour);
        canvas.Draw(dx, dy, bitmap);
    }
    canvas.flush();
    box.Picture = shown;
    return true;
}

// Walks the JPEG segments from the start marker until it meets an Exif block, and reads the
// orientation from that block's first directory. Malformed lengths, offsets or values give 0, the
// same as no orientation at all.
int gdi_exif_orientation(const QByteArray& b) {
    if (!b.startsWith("\xFF\xD8")) return 0;
    qsizetype pos = 2;
    while (pos + 4 <= b.size() && uchar(b[pos]) == 0xFF) {
        const int marker = uchar(b[pos + 1]);
        if (marker == 0xDA || marker == 0xD9) return 0;  // image data: no more headers
        const qsizetype len = qsizetype(read_u(b, pos + 2, 2, false));
        // The length counts its own two bytes, so a value below 2 is invalid. Rejecting lengths
        // that run past the data keeps the reads inside the segment within b.
        if (len < 2 || pos + 2 + len > b.size()) return 0;
        const qsizetype seg = pos + 4;
        // 16 is the smallest useful length: 2 length bytes, 6 signature bytes and the 8-byte TIFF
        // header read below. The signature contains zero bytes, hence the explicit size.
        if (marker == 0xE1 && len >= 16 && b.mid(seg, 6) == QByteArray("Exif\0\0", 6)) {
            const qsizetype tiff = seg + 6, end = pos + 2 + len;
            const bool le = b.mid(tiff, 2) == "II";
            if (!le && b.mid(tiff, 2) != "MM") return 0;
            // Offsets inside the block count from the TIFF header, not from the start of the file.
            const qsizetype ifd = tiff + qsizetype(read_u(b, tiff + 4, 4, le));
            if (ifd < tiff || ifd + 2 > end) return 0;
            const int count = int(read_u(b, ifd, 2, le));
            for (int i = 0; i < count; ++i) {
                // Directory entries take 12 bytes each and follow the 2-byte count. The value
                // field starts at byte 8, and a 16-bit value fills its first two bytes in either
                // byte order.
                const qsizetype e = ifd + 2 + qsizetype(i) * 12;
                if (e + 12 > end) return 0;
                if (read_u(b, e, 2, le) == 274) {
                    const int v = int(read_u(b, e + 8, 2, le));
                    return v >= 1 && v <= 8 ? v : 0;
                }
            }
            return 0;
        }
        pos += 2 + len;
    }
    return 0;
}

// Orientations 0 (none) and 1 (already upright) return the picture as it came.
QImage gdi_turned_upright(const QImage& picture, const QByteArray& bytes) {
    const int o = gdi_exif_orientation(bytes);
    return o > 1 && !picture.isNull() ? oriented(picture, o) : picture;
}

// The orientation is read before decoding, so a file without one costs no decode and the caller
// can load it another way. Orientation 1 still counts as success. The box changes only once
// everything has worked.
bool gdi_load_image_file_oriented(TNY_image_box& box, const QString& file) {
    QByteArray bytes;
    if (!gfx_load_file_to_stream(file, &bytes)) return false;
    const int o = gdi_exif_orientation(bytes);
    if (o == 0) return false;
    const QImage picture = gfx_load_picture_stream(bytes);
    if (picture.isNull()) return false;
    box.Picture = oriented(picture, o).convertToFormat(QImage::Format_ARGB32);
    box.Width = box.Picture.width();
    box.Height = box.Picture.height();
    return true;
}

// Replaces only the picture; the box's Width and Height keep their values. With an unreadable file
// or an empty rectangle the previous picture stays.
void gdi_wic_load_scaled(TNY_image_box& box, const QString& file, const TRect& r) {
    const QImage picture = load_file(file);
    if (picture.isNull() || r.is_empty()) return;
    box.Picture =
        picture.scaled(r.Width(), r.Height(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// The result is the side of the square that holds each corner arc, hence twice the corner radius:
// a width of 90 with divisor 3 gives 30, a radius of 15.
int gdi_shape_corner_size(int shape, double width, double divisor) {
    if (shape == 2) return 10;
    return gfx_nearest(width / (divisor == 0 ? 1.5 : divisor));
}

QPainterPath gdi_make_shape_path(int shape, const TRect& r, QRectF* area, double divisor) {
    QPainterPath path;
    // The inset leaves room for a 2-pixel pen centred on the path: a 100x100 rectangle at the
    // origin gives an area from 1 to 98 on both axes. Shape 4 replaces it with the full rectangle.
    const QRectF f(r.Left + 1, r.Top + 1, r.Width() - 3, r.Height() - 3);
    if (area) *area = f;
    switch (shape) {
        case 1:
            path.addEllipse(f);
            break;
        case 2:
        case 3: {
            const double c = gdi_shape_corner_size(shape, f.width(), divisor);
            // Qt measures angles counter-clockwise from three o'clock, so starting at 180 with
            // sweeps of -90 goes clockwise from the left side. arcTo joins the corners with
            // straight lines, and closeSubpath adds the left side.
            path.arcMoveTo(f.left(), f.top(), c, c, 180);
            path.arcTo(f.left(), f.top(), c, c, 180, -90);
            path.arcTo(f.right() - c, f.top(), c, c, 90, -90);
            path.arcTo(f.right() - c, f.bottom() - c, c, c, 0, -90);
            path.arcTo(f.left(), f.bottom() - c, c, c, 270, -90);
            break;
        }
        case 4: {
            const QRectF whole(r.Left, r.Top, r.Width(), r.Height());
            if (area) *area = whole;
            path.addRect(whole);
            break;
        }
        default:
            return path;
    }
    path.closeSubpath();
    return path;
}

namespace {

// The soft edge: the colour over the outer 6 % of the shape, transparent inside.
void soft_edge(QPainter& p, const QPainterPath& path, const QRectF& area, int shape, QRgb colour) {
    const bool clear = qAlpha(colour) == 0;
    const int w = int(area.width()), h = int(area.height());
    // ARGB32 is not premultiplied, so the loop can write the plain colour next to any alpha. A
    // premultiplied format would need the channels scaled as well.
    QImage edge =
        gfx_new_bitmap(std::max(1, w), std::max(1, h)).convertToFormat(QImage::Format_ARGB32);
    if (edge.isNull()) return;
    const double cx = area.width() / 2, cy = area.height() / 2;
    for (int y = 0; y < edge.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(edge.scanLine(y));
        for (int x = 0; x < edge.width(); ++x) {
            // Distances are taken at pixel centres and scaled so that the shape's border lies at
            // 1. An ellipse uses the radius, other shapes the larger axis. Alpha is 0 up to 0.94,
            // half at 0.97 and full at 1.
            const double dx = std::abs(x + 0.5 - cx) / cx, dy = std::abs(y + 0.5 - cy) / cy;
            const double s = shape == 1 ? std::sqrt(dx * dx + dy * dy) : std::max(dx, dy);
            const double t = std::clamp((s - 0.94) / 0.06, 0.0, 1.0);
            // A clear colour fades the picture itself out towards the edge instead.
            const int alpha = gfx_nearest((clear ? 255 : qAlpha(colour)) * t);
            row[x] = (colour & 0xFFFFFFu) | (QRgb(alpha) << 24);
        }
    }
    p.save();
    p.setClipPath(path);
    // DestinationOut uses only the alpha of the edge image: the more opaque it is, the more of the
    // picture it removes.
    if (clear) p.setCompositionMode(QPainter::CompositionMode_DestinationOut);
    p.drawImage(area.topLeft(), edge);
    p.restore();
}

// An empty width or height of the rectangle takes the picture's.
void draw_shaped(int shape, TRect r, QImage& target, bool border, double divisor, unsigned argb,
                 bool outline, const QImage& picture, bool textured_pen) {
    if (picture.isNull()) return;
    if (r.Width() < 1) r.Right = r.Left + picture.width();
    if (r.Height() < 1) r.Bottom = r.Top + picture.height();
    target = gfx_new_bitmap(r.Width(), r.Height());
    if (target.isNull()) return;
    QRectF area;
    // The target has its own origin, so only the size of r matters from here on, not its position.
    const TRect local{0, 0, r.Width(), r.Height()};
    const QPainterPath path = gdi_make_shape_path(shape, local, &area, divisor);
    // An unknown shape gives an empty path, and target is then a new bitmap of the requested size
    // without a picture.
    if (path.isEmpty()) return;
    QPainter p(&target);
    high_quality(p);
    const QColor colour = QColor::fromRgba(argb_pixel(argb));
    QPen pen(colour, outline ? 2 : 1);
    if (!outline) {
        // The file route passes textured_pen, which strokes with the picture itself and skips the
        // fill. The stream route fills the shape, so the colour shows through transparent parts of
        // the picture.
        if (textured_pen)
            pen.setBrush(QBrush(picture));
        else
            p.fillPath(path, colour);
    }
    // Set last, so the grey frame replaces whichever pen was chosen above, including the outline
    // pen.
    if (shape != 1 && border) pen = QPen(QColor(208, 208, 208), 3);
    p.setPen(pen);
    // The stroke precedes the picture, which is clipped to the same path, so an opaque picture
    // covers the inner half of the stroke and only the outer half stays visible.
    p.drawPath(path);
    p.save();
    p.setClipPath(path);
    p.drawImage(area, picture);
    p.restore();
    soft_edge(p, path, area, shape, argb_pixel(argb));
}

}  // namespace

void gdi_draw_shaped_image_stream(int shape, const TRect& r, QImage& target, bool border,
                                  double divisor, unsigned argb, bool outline,
                                  const QByteArray& source) {
    draw_shaped(shape, r, target, border, divisor, argb, outline, gfx_load_picture_stream(source),
                false);
}

void gdi_draw_shaped_image_file(int shape, const TRect& r, QImage& target, bool border,
                                double divisor, unsigned argb, bool outline, const QString& file) {
    draw_shaped(shape, r, target, border, divisor, argb, outline, gfx_cached_picture(file), true);
}

void gdi_draw_shaped_image_cached(int shape, const TNY_image_cache* cache, double divisor,
                                  unsigned argb, bool outline, const QString& file, QImage& target,
                                  const TRect& r) {
    if (!cache) return;
    const TNYX_btn_memory* entry = cache->find(file);
    if (!entry) {
        gdi_draw_shaped_image_file(shape, r, target, false, divisor, argb, outline, file);
        return;
    }
    // An entry without bytes means no drawing and no attempt to read the file; target keeps its
    // content.
    if (entry->btn_stream.isEmpty()) return;
    // Such an entry is taken as a finished result: it replaces target whole, and shape, rectangle,
    // divisor and colour have no effect.
    if (entry->isbitmap) {
        const QImage ready = gfx_load_picture_stream(entry->btn_stream);
        if (!ready.isNull()) target = ready;
        return;
    }
    gdi_draw_shaped_image_stream(shape, r, target, false, divisor, argb, outline,
                                 entry->btn_stream);
}

void gdi_draw_round_box(TColor box, TColor frame, TColor back, TNY_canvas& target, const TRect& r) {
    if (r.is_empty()) return;
    const QImage picture = gfx_new_bitmap(r.Width(), r.Height(), box);
    // Painted before the rounded path so that the corners outside it show the back colour. It also
    // remains when no painter is available.
    target.FillRect(r, back);
    QPainter* p = target.painter();
    if (!p || picture.isNull()) return;
    QRectF area;
    const QPainterPath path = gdi_make_shape_path(2, r, &area, 0);
    p->save();
    high_quality(*p);
    const QColor fc = QColor::fromRgb(gfx_rgb_to_pixel(frame));
    p->fillPath(path, fc);
    p->setPen(QPen(fc, 2));
    p->drawPath(path);
    p->setClipPath(path);
    p->drawImage(area, picture);
    p->restore();
}

// Goes by the leading bytes, not the file name, and does not return 1. For JPEG, offset 6 follows
// the start marker, the segment marker and its length, so 9 needs Exif in the first segment; an
// Exif block further on gives 5.
int gdi_image_kind(const QByteArray& b) {
    if (b.startsWith("BM")) return 2;
    if (b.size() >= 44 && b.mid(40, 4) == " EMF") return 3;
    if (b.startsWith("\xD7\xCD\xC6\x9A")) return 4;
    if (b.startsWith("\xFF\xD8\xFF")) return b.mid(6, 4) == "Exif" ? 9 : 5;
    if (b.startsWith("\x89PNG")) return 6;
    if (b.startsWith("GIF")) return 7;
    if (b.startsWith(QByteArray("II*\0", 4)) || b.startsWith(QByteArray("MM\0*", 4))) return 8;
    if (b.startsWith(QByteArray("\0\0\1\0", 4))) return 10;
    return 0;
}

void gdi_draw_graphic(TNY_canvas& canvas, const TRect& r, bool colour_key, bool stretch,
                      const QImage& graphic, bool is_png) {
    if (graphic.isNull()) return;
    if (colour_key && !is_png) {
        // The key is taken before scaling. scaled() without a mode picks existing pixels, so key
        // pixels keep their exact colour; smoothing would mix them with their neighbours and leave
        // a fringe.
        const TColor key = gfx_pixel_to_rgb(graphic.pixel(0, 0));
        const QImage shown = stretch ? graphic.scaled(r.Width(), r.Height()) : graphic;
        canvas.DrawTransparent(r.Left, r.Top, shown, key);
        return;
    }
    canvas.Draw(r.Left, r.Top, graphic);
}

void gfx_draw_image_file(TNY_canvas& canvas, const QString& file, TRect& r, TColor back_colour,
                         bool adapt_png, bool no_tint, bool center_vertically, TColor tint) {
    const bool png = file.endsWith(QLatin1String(".png"), Qt::CaseInsensitive);
    const QImage picture =
        png && adapt_png ? gfx_load_png_adapted(file, back_colour) : gfx_cached_picture(file);
    if (picture.isNull()) return;
    r.Right = r.Left + picture.width();
    int top = r.Top;
    if (center_vertically) {
        top = r.Top + (r.Height() - picture.height()) / 2;
        // A picture higher than the rectangle may start above it: with r.Top 100, height 20 and a
        // 30-pixel picture, top is 95. Only a negative result falls back to r.Top.
        if (top < 0) top = r.Top;
    }
    canvas.Draw(r.Left, top, picture);
    if (!no_tint) gfx_draw_tinted_copy(canvas, r.Left, top, make_rgb(75, 75, 75), tint, picture);
}

// There is no comparison with the old path, so setting the same path again measures the file anew.
void TOnGlyph::SetBitmapFile(const QString& file) {
    FBitmapFile = file;
    const QSize s = gdi_get_image_size(file);
    BitmapRect = TRect{0, 0, s.width(), s.height()};
}
