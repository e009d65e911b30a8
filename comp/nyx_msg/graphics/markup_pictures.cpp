// Skin picture loading and drawing.
#include "graphics/markup_pictures.h"

#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <algorithm>

#include "core/log_thread.h"
#include "graphics/picture_cache.h"
#include "graphics/picture_formats.h"
#include "graphics/picture_loading.h"

// Loads skin pictures into images and puts them on canvases. PNG data passes through finish_png,
// which returns either an image with alpha or a flat one painted over the button face. Other
// picture types are read by gdi_draw_image_file_to_bitmap and drawn by eml_draw_bitmap with the
// top-left pixel as the transparent colour. The drawing routines for tiles, stretched pictures and
// strip frames share load_skin_picture, which picks between these two routes by file extension and
// tells the caller which one it took. The PNG loaders assign their output only after a successful
// decode, so a failed load leaves the caller's bitmap as it was.
void TNY_image_list::Draw(TNY_canvas& canvas, int x, int y, int index) const {
    if (index < 0 || index >= static_cast<int>(Images.size())) return;
    canvas.Draw(x, y, Images[static_cast<size_t>(index)]);
}

// Takes the first match when a name occurs twice. The names and the objects are separate lists, so
// the position is checked against the objects too. The pointer refers into the vector and is valid
// only until that vector changes.
const TNYX_btn_memory* TNY_named_pictures::find(const QString& name) const {
    const qsizetype i = names.indexOf(name);
    if (i < 0 || i >= static_cast<qsizetype>(objects.size())) return nullptr;
    return &objects[static_cast<size_t>(i)];
}

void eml_draw_bitmap(TNY_canvas& canvas, int x, int y, const QImage& bitmap, bool transparent) {
    // The size test must come before the key is read, since pixel(0, 0) needs at least one pixel.
    if (bitmap.isNull() || bitmap.width() * bitmap.height() <= 0) return;
    if (transparent)
        canvas.DrawTransparent(x, y, bitmap, gfx_pixel_to_rgb(bitmap.pixel(0, 0)));
    else
        canvas.Draw(x, y, bitmap);
}

void eml_draw_png_image(const QImage& png, TNY_canvas& canvas, const TRect& r, int mode) {
    // Works on a copy, so the opacity and grey changes never reach the caller's picture.
    TNY_png copy;
    copy.image = png.convertToFormat(QImage::Format_ARGB32);
    if (mode == 1) gfx_png_set_opacity(copy, 127);
    if (mode == 2) gfx_png_desaturate(copy, 255);
    canvas.StretchDraw(r, copy.image);
}

namespace {

// The PNG colour type from the header (-1 when the bytes are no PNG).
int png_color_type(const QByteArray& head) {
    // A PNG starts with 8 signature bytes, then the IHDR chunk: length 4, name 4, width 4, height
    // 4, bit depth 1. The colour type is therefore byte 25, and 26 bytes are the least that can
    // hold it.
    if (head.size() < 26 || !head.startsWith("\x89PNG")) return -1;
    return static_cast<unsigned char>(head[25]);
}

int file_png_color_type(const QString& file) {
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) return -1;
    return png_color_type(f.read(26));
}

// The PNG as drawn with keep_alpha, or its flat form over the button face.
QImage finish_png(TNY_png png, bool disabled, bool keep_alpha) {
    if (keep_alpha) {
        // Colour type 3 is a palette PNG. It gets its alpha here, before any greying, because
        // greying could change the colours that the transparent colour is compared with.
        if (png.color_type == 3)
            gfx_png_make_alpha(png, png.has_transparent_color, png.transparent_color, 127);
        if (disabled) gfx_png_desaturate(png, 255);
        return png.image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    }
    // Flat form: the result has no see-through parts left, as the button face is painted first.
    // Disabled is shown by fading towards that face (mode 1), not by greying.
    QImage flat = gfx_new_bitmap(png.image.width(), png.image.height(), clBtnFace);
    TNY_canvas c(&flat);
    eml_draw_png_image(png.image, c, {0, 0, flat.width(), flat.height()}, disabled ? 1 : 0);
    // The canvas draws into flat through a pointer, so it is flushed before flat is returned.
    c.flush();
    return flat;
}

bool assign_png_file(QImage& bitmap, const QString& file, bool disabled, bool keep_alpha) {
    if (!QFileInfo::exists(file)) return false;
    // The header bytes choose the route, not the file name: a file named .png with other contents
    // stops here with false.
    const int type = file_png_color_type(file);
    if (type < 0) return false;
    TNY_png png;
    if (type == 3) {
        png = gfx_load_png_file(file);  // the palette and its key are needed
    } else {
        // Non-palette PNGs can come from the picture cache. The colour type is set by hand so that
        // finish_png knows to skip the palette step.
        png.image = gfx_cached_picture(file).convertToFormat(QImage::Format_ARGB32);
        png.color_type = type;
    }
    if (png.empty()) return false;
    bitmap = finish_png(std::move(png), disabled, keep_alpha);
    return true;
}

void log_cracked(const char* routine, const QString& what) {
    // Both values go in with one arg call, so a percent sign in a file name is not taken for a
    // place marker.
    add_log(QStringLiteral("[%1] %2 is cracked.").arg(QLatin1String(routine), what), 0);
}

}  // namespace

bool eml_assign_png_image_file(QImage& bitmap, const QString& file, bool disabled,
                               bool keep_alpha) {
    return assign_png_file(bitmap, file, disabled, keep_alpha);
}

bool eml_assign_png_image_stream(QImage& bitmap, const QByteArray& stream, bool disabled,
                                 bool keep_alpha) {
    // No header check is needed for a stream: the decoder returns an empty picture on failure, and
    // it supplies the colour type that finish_png tests.
    TNY_png png = gfx_decode_png(stream);
    if (png.empty()) return false;
    bitmap = finish_png(std::move(png), disabled, keep_alpha);
    return true;
}

bool eml_assign_png_image_file_backcolor(QImage& bitmap, const QString& file, TColor,
                                         bool keep_alpha) {
    // Tested separately from the load so that a missing file returns false silently; only a file
    // that exists but cannot be read is logged.
    if (!QFileInfo::exists(file)) return false;
    if (assign_png_file(bitmap, file, false, keep_alpha)) return true;
    // Logged, not shown: this runs inside paints, where a modal box would re-enter them.
    log_cracked("eml_assign_png_image_file_backcolor", file);
    return false;
}

void eml_assign_image_file(QImage& bitmap, const QString& file) {
    gdi_draw_image_file_to_bitmap(bitmap, file, true);
}

void eml_assign_png_image_file_rect(QImage& bitmap, const QString& file, const TRect& dest,
                                    const TRect& source) {
    if (!QFileInfo::exists(file)) return;
    QImage png;
    if (!assign_png_file(png, file, false, true)) {
        log_cracked("eml_assign_png_image_file_rect", file);
        return;
    }
    // The fallback needs both sides of source to be empty, and it uses dest's position as well as
    // its size. With dest 10,10,30,30 and an empty source, the 20 x 20 area at 10,10 of the
    // picture is cut out.
    const TRect src = source.Width() < 1 && source.Height() < 1 ? dest : source;
    bitmap = gfx_new_bitmap(dest.Width(), dest.Height());
    if (bitmap.isNull()) return;
    QPainter p(&bitmap);
    // Painted at 0,0 because the new bitmap covers only dest's area. When source and dest differ
    // in size the piece is scaled, so a 40 wide source is halved into a 20 wide dest.
    p.drawImage(QRect(0, 0, dest.Width(), dest.Height()), png,
                QRect(src.Left, src.Top, src.Width(), src.Height()));
}

void eml_assign_image_file_rect(QImage& bitmap, const QString& file, const TRect& dest,
                                const TRect& source) {
    if (!QFileInfo::exists(file)) return;
    // Starts out null so that the picture is read at its natural size; source coordinates would
    // otherwise refer to a stretched picture.
    QImage picture;
    eml_assign_image_file(picture, file);
    if (picture.isNull()) return;
    const TRect src = source.Width() < 1 && source.Height() < 1 ? dest : source;
    bitmap = gfx_new_bitmap(dest.Width(), dest.Height());
    if (bitmap.isNull()) return;
    QPainter p(&bitmap);
    p.drawImage(QRect(0, 0, dest.Width(), dest.Height()), picture,
                QRect(src.Left, src.Top, src.Width(), src.Height()));
}

const TNYX_btn_memory* get_string_list_object(const TNY_named_pictures* list, int index) {
    if (!list || index < 0 || index >= static_cast<int>(list->objects.size())) return nullptr;
    return &list->objects[static_cast<size_t>(index)];
}

void eml_draw_bitmap_image_list(const TNY_named_pictures& list, TNY_canvas& canvas, int x, int y,
                                int index) {
    const TNYX_btn_memory* entry = get_string_list_object(&list, index);
    // An entry without data is skipped silently, while data that does not decode is logged below
    // by its index. The stream is decoded again at each call.
    if (!entry || entry->btn_stream.isEmpty()) return;
    QImage png;
    if (eml_assign_png_image_stream(png, entry->btn_stream, false, true))
        canvas.Draw(x, y, png);
    else
        log_cracked("eml_draw_bitmap_image_list", QString::number(index));
}

void eml_draw_count_badge(const TNY_badge_button* button, TNY_canvas& canvas, TRect& r, int x,
                          const QImage& badge, bool no_stretch, bool front, bool top,
                          bool use_caption, bool transparent) {
    if (badge.isNull() || r.Width() < 1 || r.Height() < 1) return;
    const int W = r.Width(), H = r.Height(), half = badge.width() / 2;
    QImage work = badge;
    // Widens the badge without distorting its round ends: the left half is copied, the single
    // column at half is repeated, and the right half is copied. A 20 wide badge in a width of 50
    // gives 10 + 30 + 10.
    if (badge.width() < W && !no_stretch) {
        work = gfx_new_bitmap(W, H);
        if (work.isNull()) return;
        QPainter p(&work);
        const int h = badge.height();
        p.drawImage(QRect(0, 0, half, h), badge, QRect(0, 0, half, h));
        p.drawImage(QRect(half, 0, W - 2 * half, h), badge, QRect(half, 0, 1, h));
        p.drawImage(QRect(W - half, 0, half, h), badge, QRect(half, 0, half, h));
    }
    int left = r.Left, top_y = r.Top;
    // Without front, or without a button when x is not used, the badge stays at r's own corner.
    // The caption position wins over top. For a button 100 wide and a badge 40 wide, centring
    // gives left 30 and the top corner gives left 59.
    if (front) {
        if (use_caption) {
            left = x;
        } else if (!top && button) {
            left = (button->width - work.width()) / 2;
        } else if (top && button) {
            left = button->width - work.width() - 1;
            top_y = button->client_top + 1;
        }
    }
    eml_draw_bitmap(canvas, left, top_y, work, transparent);
    // Reports the size really drawn, which differs from the incoming r when the badge was not
    // stretched.
    r = {left, top_y, left + work.width(), top_y + work.height()};
}

namespace {

// A picture file as drawn by the tiling and strip routines: a PNG with alpha (drawn as it
// is), any other type keyed on its transparent colour.
QImage load_skin_picture(const QString& file, bool use_back, bool* keyed) {
    QImage picture;
    *keyed = !file.endsWith(QLatin1String(".png"), Qt::CaseInsensitive);
    // The use_back flag here only selects the variant that logs an unreadable PNG. Either way a
    // failed load returns a null picture, so callers must test the result before using its size.
    if (!*keyed) {
        if (use_back)
            eml_assign_png_image_file_backcolor(picture, file, clNone, true);
        else
            eml_assign_png_image_file(picture, file, false, true);
    } else {
        eml_assign_image_file(picture, file);
    }
    return picture;
}

}  // namespace

void eml_draw_tiled_image_file(TNY_canvas& canvas, const TRect& r, const QString& file) {
    if (!QFileInfo::exists(file)) return;
    bool keyed = false;
    const QImage picture = load_skin_picture(file, false, &keyed);
    const int w = picture.width(), h = picture.height();
    // Also protects the divisions below from a zero size.
    if (w < 1 || h < 1) return;
    // An area of 100 x 50 with 30 x 20 tiles gets 2 rows and 4 columns: 40 of the 50 in height are
    // filled, and the last column runs 20 past the right edge. An area lower than one tile gets
    // nothing.
    for (int row = 0; row < r.Height() / h; ++row)
        for (int col = 0; col <= r.Width() / w; ++col)
            eml_draw_bitmap(canvas, r.Left + col * w, r.Top + row * h, picture, keyed);
}

void eml_draw_stretched_image_file(TNY_canvas& canvas, const TRect& r, const QString& file) {
    if (r.Width() < 1 || r.Height() < 1 || !QFileInfo::exists(file)) return;
    bool keyed = false;
    const QImage picture = load_skin_picture(file, false, &keyed);
    const int w = picture.width(), h = picture.height();
    if (w < 1 || h < 1) return;
    // The ends hold the rounded corners: stretching them across would flatten them.
    int end = std::min(w / 3, h / 2);
    // For a 90 x 40 picture, end is min(30, 20) = 20. At a target width of 200 the middle 50
    // columns are spread over 160; at 40 or less the two ends would leave no middle, so the whole
    // picture is stretched in one piece.
    if (2 * end >= r.Width()) end = 0;
    QImage out(r.Width(), r.Height(), QImage::Format_ARGB32_Premultiplied);
    // eml_draw_bitmap takes its key from the top-left pixel of out, so a keyed picture starts from
    // its own key colour. A PNG starts fully transparent.
    out.fill(keyed ? picture.pixel(0, 0) : 0u);
    {
        // The inner block ends the painter before out is drawn.
        QPainter p(&out);
        // A keyed picture keeps its key colour exact, so no smoothing there.
        p.setRenderHint(QPainter::SmoothPixmapTransform, !keyed);
        const int rh = r.Height(), rw = r.Width();
        if (end > 0) {
            p.drawImage(QRect(0, 0, end, rh), picture, QRect(0, 0, end, h));
            p.drawImage(QRect(rw - end, 0, end, rh), picture, QRect(w - end, 0, end, h));
        }
        p.drawImage(QRect(end, 0, rw - 2 * end, rh), picture, QRect(end, 0, w - 2 * end, h));
    }
    eml_draw_bitmap(canvas, r.Left, r.Top, out, keyed);
}

void eml_draw_image_file(TNY_canvas& canvas, int x, int y, const QString& file, int width,
                         int height, bool stretch) {
    // A PNG is drawn at its own size; width, height and stretch apply only to the other types.
    if (file.endsWith(QLatin1String(".png"), Qt::CaseInsensitive)) {
        QImage png;
        if (eml_assign_png_image_file(png, file, false, true)) canvas.Draw(x, y, png);
        return;
    }
    // The key is later read from the top-left pixel of this bitmap, so where the picture leaves
    // that corner uncovered, white becomes the transparent colour.
    QImage bitmap = gfx_new_bitmap(width, height, clWhite);
    if (bitmap.isNull()) return;
    gdi_draw_image_file_to_bitmap(bitmap, file, stretch);
    eml_draw_bitmap(canvas, x, y, bitmap, true);
}

void eml_draw_png_stream(TNY_canvas& canvas, int x, int y, const QByteArray& stream) {
    QImage png;
    if (eml_assign_png_image_stream(png, stream, false, true)) canvas.Draw(x, y, png);
}

void eml_draw_png_image_list(const TNY_named_pictures& list, TNY_canvas& canvas, int x, int y,
                             const QString& name, bool enabled) {
    const TNYX_btn_memory* entry = list.find(name);
    if (!entry) return;
    TNY_png png = gfx_decode_png(entry->btn_stream);
    if (png.empty()) return;
    QImage image = finish_png(std::move(png), false, true);
    // A disabled picture is faded rather than greyed, which is why finish_png was called with
    // disabled false. Its premultiplied result is converted back to plain ARGB before the opacity
    // is changed.
    if (!enabled) {
        TNY_png faded;
        faded.image = image.convertToFormat(QImage::Format_ARGB32);
        gfx_png_set_opacity(faded, 80);
        image = faded.image;
    }
    canvas.Draw(x, y, image);
}

void eml_draw_strip_frame(TNY_canvas& canvas, const QString& file, TRect& r, bool vcenter,
                          bool use_back_colour, TColor, int frame_index, int frame_count) {
    if (frame_count <= 0 || !QFileInfo::exists(file)) return;
    bool keyed = false;
    const QImage picture = load_skin_picture(file, use_back_colour, &keyed);
    if (picture.isNull()) return;
    // Whole-number division: a 100 wide strip of 3 frames has frames of 33, and the last column is
    // not shown.
    const int fw = picture.width() / frame_count;
    const int index = frame_index >= 0 && frame_index <= 2 ? frame_index : 0;
    const QImage frame = picture.copy(index * fw, 0, fw, picture.height());
    int top = r.Top;
    if (vcenter) {
        // With r.Top 10, a height of 40 and a picture 20 high, top becomes 20. A picture higher
        // than r moves up above r.Top, unless that would pass the canvas's upper edge.
        top = r.Top + (r.Height() - picture.height()) / 2;
        if (top < 0) top = r.Top;
    }
    eml_draw_bitmap(canvas, r.Left, top, frame, keyed);
    r.Right = r.Left + fw;
    r.Bottom = r.Top + picture.height();
}

bool is_image_file_ext(const QString& file) {
    // Only the part after the last dot counts, in either case; a name without a dot gives an empty
    // suffix and false.
    const QString ext = QFileInfo(file).suffix().toUpper();
    static const QStringList kinds{QStringLiteral("BMP"),  QStringLiteral("PNG"),
                                   QStringLiteral("GIF"),  QStringLiteral("IMG"),
                                   QStringLiteral("JPEG"), QStringLiteral("JPG")};
    return kinds.contains(ext);
}
