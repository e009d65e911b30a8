// Picture kinds, decoders, hex text, shrinking and files.
#include "graphics/picture_formats.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <algorithm>
#include <cmath>
#include <vector>

#include "core/common_helpers_image.h"
#include "core/token_strings.h"
#include "graphics/canvas.h"

namespace {

// Decodes with the format given (empty: by content), refusing oversized pictures before any
// pixel memory is taken. A JPEG above the limit is decoded at 1/2, 1/4 or 1/8 of its size,
// which its decoder does without ever holding the whole picture, so a camera's photo is
// shown smaller instead of not at all. With a box a JPEG comes at the smallest of those sizes
// still holding its fitted size (a photo shown in a small box costs a fraction of its whole
// decode).
QImage decode(const QByteArray& bytes, const char* format, TNY_picture_fault* fault = nullptr,
              QSize box = {}, QSize* natural = nullptr) {
    const auto fail = [fault](TNY_picture_fault why) {
        if (fault) *fault = why;
        return QImage();
    };
    // Both outputs are reset before the first return, so a caller does not read values left from
    // an earlier call.
    if (fault) *fault = upf_none;
    if (natural) *natural = QSize();
    if (bytes.isEmpty()) return fail(upf_unreadable);
    QBuffer buffer;
    buffer.setData(bytes);
    if (!buffer.open(QIODevice::ReadOnly)) return fail(upf_unreadable);
    QImageReader reader(&buffer, format);
    reader.setAutoTransform(false);
    // Qt takes this limit in MB and keeps it for the whole process, not for this reader alone; 4
    // is the bytes of a 32-bit pixel.
    reader.setAllocationLimit(int(kMaxBitmapPixels * 4 / (1024 * 1024)));
    const QSize size = reader.size();
    if (natural) *natural = size;
    const auto reduced = [&](int n) {
        // Rounds up, so a leftover part of a pixel block still counts: a width of 1001 at 1/8 is
        // 1008 / 8 = 126.
        return QSize((size.width() + n - 1) / n, (size.height() + n - 1) / n);
    };
    const bool scalable = size.isValid() && reader.format().toLower() == "jpeg" &&
                          reader.supportsOption(QImageIOHandler::ScaledSize);
    int n = 1;
    if (size.isValid() && qint64(size.width()) * size.height() > kMaxBitmapPixels) {
        if (!scalable) return fail(upf_too_large);
        // Goes from the mildest reduction to the strongest, so an oversized JPEG keeps as much
        // detail as the limit allows.
        for (const int m : {2, 4, 8}) {
            const QSize s = reduced(m);
            if (qint64(s.width()) * s.height() <= kMaxBitmapPixels) {
                n = m;
                break;
            }
        }
        // n is still 1 when even 1/8 of the size is above the limit.
        if (n == 1) return fail(upf_too_large);
    }
    // One pixel more than the fitted size: the caller's own rounding never scales it up.
    const QSize fit = box.isValid() ? gfx_fitted_size(size, box) : size;
    const QSize need = fit + QSize(1, 1);
    // Without a box fit equals size and this step is skipped. With one, the strongest reduction is
    // tried first, and m > n keeps it from undoing the reduction the limit required. A 4000x3000
    // photo for a 400x300 box needs 401x301; 1/8 gives 500x375, so 8 is taken.
    if (scalable && fit != size)
        for (const int m : {8, 4, 2})
            if (m > n && reduced(m).width() >= need.width() &&
                reduced(m).height() >= need.height()) {
                n = m;
                break;
            }
    // Has to be set before read, which is where the decoder applies it.
    if (n > 1) reader.setScaledSize(reduced(n));
    QImage img;
    if (!reader.read(&img) || img.isNull()) return fail(upf_unreadable);
    // Checked again on the real image, since size() may be invalid for a picture whose header does
    // not tell it, and then the check above was skipped.
    if (qint64(img.width()) * img.height() > kMaxBitmapPixels) return fail(upf_too_large);
    return img;
}

QImage decode_argb(const QByteArray& bytes, const char* format,
                   TNY_picture_fault* fault = nullptr) {
    const QImage img = decode(bytes, format, fault);
    return img.isNull() ? img : img.convertToFormat(QImage::Format_ARGB32);
}

int hex_digit(QChar c) {
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9') return u - '0';
    if (u >= 'a' && u <= 'f') return u - 'a' + 10;
    if (u >= 'A' && u <= 'F') return u - 'A' + 10;
    return -1;
}

// Colour type and single transparent colour from the PNG header chunks.
void read_png_header(const QByteArray& b, TNY_png* png) {
    // The shortest input with a whole header: 8 signature bytes plus the 25 of the IHDR chunk
    // (length 4, type 4, data 13, checksum 4). The colour type is the tenth data byte, at 8 + 8 +
    // 9 = 25.
    if (b.size() < 33 || !b.startsWith("\x89PNG\r\n\x1a\n")) return;
    png->color_type = static_cast<unsigned char>(b[25]);
    qsizetype pos = 8;
    // Each pass reads one chunk; the guard bounds the walk for a file made of very many tiny
    // chunks.
    for (int guard = 0; guard < 1000 && pos + 8 <= b.size(); ++guard) {
        const quint32 len = (quint32(uchar(b[pos])) << 24) | (quint32(uchar(b[pos + 1])) << 16) |
                            (quint32(uchar(b[pos + 2])) << 8) | quint32(uchar(b[pos + 3]));
        const QByteArray type = b.mid(pos + 4, 4);
        const qsizetype data = pos + 8;
        // A length reaching past the end of the bytes stops the walk, so the reads from the
        // chunk's data below stay inside the array.
        if (len > quint32(b.size()) || data + qsizetype(len) > b.size()) return;
        // The PNG standard puts tRNS before the pixel data, so there is nothing left to find from
        // here on.
        if (type == "IDAT" || type == "IEND") return;
        if (type == "tRNS") {
            auto u16 = [&](qsizetype at) { return int(uchar(b[data + at + 1])); };
            // Only grey and RGB pictures name a single colour in tRNS. For a palette the chunk
            // holds alpha per entry, and gfx_decode_png derives the colour from the colour table
            // instead.
            if (png->color_type == 0 && len >= 2) {
                const int g = u16(0);
                png->has_transparent_color = true;
                png->transparent_color = make_rgb(g, g, g);
            } else if (png->color_type == 2 && len >= 6) {
                png->has_transparent_color = true;
                png->transparent_color = make_rgb(u16(0), u16(2), u16(4));
            }
            return;
        }
        // Steps over the data and the 4 checksum bytes that follow it; the checksum is not
        // verified here.
        pos = data + qsizetype(len) + 4;
    }
}

QRgb pixel_of(TColor c, int alpha) {
    // The alpha that comes with the converted colour is masked off first, otherwise it would be
    // mixed into the requested one.
    return (gfx_rgb_to_pixel(c) & 0xFFFFFFu) | (QRgb(alpha) << 24);
}

// Applies f to the colour table of an Indexed8 picture and to the pixels of any other. The pixel
// branch reads rows as QRgb, so the image must have 32-bit pixels, as gfx_decode_png provides.
template <typename F>
void for_each_colour(TNY_png& png, F f) {
    if (png.image.format() == QImage::Format_Indexed8) {
        QList<QRgb> table = png.image.colorTable();
        for (QRgb& c : table) c = f(c);
        // colorTable() returned a copy, so the changes take effect only once it is set back.
        png.image.setColorTable(table);
        return;
    }
    for (int y = 0; y < png.image.height(); ++y) {
        auto* r = reinterpret_cast<QRgb*>(png.image.scanLine(y));
        for (int x = 0; x < png.image.width(); ++x) r[x] = f(r[x]);
    }
}

}  // namespace

QString gfx_detect_image_ext(const QByteArray& s) {
    const QByteArray head20 = s.left(20);
    if (head20.size() > 6) {
        // In a JFIF file the tag follows the start marker, the segment marker and the segment
        // length, two bytes each, and ends with a zero byte.
        QByteArray tag = head20.mid(6);
        const qsizetype zero = tag.indexOf('\0');
        if (zero >= 0) tag.truncate(zero);
        tag = tag.toUpper();
        if (tag == "JFIF" || tag == "JPEG" || tag == "JPG") return QStringLiteral(".jpg");
    }
    // Two bytes are enough to recognise a BMP; the other signatures are tried only from four bytes
    // on.
    if (s.size() < 2) return {};
    if (s.startsWith("BM")) return QStringLiteral(".bmp");
    if (s.size() < 4) return {};
    if (s.startsWith("GIF")) return QStringLiteral(".gif");
    if (s.startsWith("\xFF\xD8\xFF")) return QStringLiteral(".jpg");
    if (s.startsWith("EXI")) return QStringLiteral(".jpg");
    if (s.startsWith("\x89PNG")) return QStringLiteral(".png");
    return {};
}

bool gfx_read_stream_head(const QByteArray& stream, QByteArray* head, int count) {
    // head receives whatever is there even when the stream is too short and the result is false.
    if (head) *head = stream.left(count);
    return count >= 0 && stream.size() >= count;
}

QImage gfx_load_bmp_stream(const QByteArray& s) {
    return decode_argb(s, "BMP");
}
QImage gfx_load_gif_stream(const QByteArray& s) {
    return decode_argb(s, "GIF");
}
QImage gfx_load_jpeg_stream(const QByteArray& s) {
    return decode_argb(s, "JPEG");
}
QImage gfx_load_png_stream(const QByteArray& s) {
    return decode_argb(s, "PNG");
}
QImage gfx_load_picture_stream(const QByteArray& s) {
    return decode_argb(s, nullptr);
}

QImage gfx_load_picture_stream(const QByteArray& s, TNY_picture_fault* fault) {
    return decode_argb(s, nullptr, fault);
}

QSize gfx_fitted_size(QSize picture, QSize box) {
    // An empty side would mean a division by zero below, so the picture's size is returned as it
    // is.
    if (picture.isEmpty() || box.isEmpty()) return picture;
    if (picture.width() <= box.width() && picture.height() <= box.height()) return picture;
    const double scale =
        std::min(double(box.width()) / picture.width(), double(box.height()) / picture.height());
    // The smaller ratio serves both sides: 4000x1000 in 200x200 scales by 0.05 to 200x50. Very
    // flat pictures keep one pixel: 5000x10 in 100x100 scales by 0.02, and the height 0.2 rounds
    // to 0 and is raised to 1.
    return {std::max(1, int(std::lround(picture.width() * scale))),
            std::max(1, int(std::lround(picture.height() * scale)))};
}

QImage gfx_load_picture_stream_for_box(const QByteArray& s, QSize box, QSize* natural) {
    // Skips the ARGB32 conversion of the other loaders, so the caller must not assume a pixel
    // format.
    return decode(s, nullptr, nullptr, box, natural);
}

QImage gfx_load_gif_file_bitmap(const QString& file, int width, int height) {
    QByteArray bytes;
    if (!gfx_load_file_to_stream(file, &bytes)) return {};
    const QImage gif = gfx_load_gif_stream(bytes);
    if (gif.isNull()) return {};
    // Each side takes its default separately, without keeping the aspect: a 100x80 GIF asked for
    // at 50 x -1 comes out 50x80.
    const int w = width == -1 ? gif.width() : width, h = height == -1 ? gif.height() : height;
    QImage out = gfx_new_bitmap(w, h);
    if (out.isNull()) return {};
    TNY_canvas c(&out);
    c.StretchDraw({0, 0, w, h}, gif);
    c.flush();
    return out;
}

QImage gfx_load_metafile_to_bitmap(const QString&) {
    return {};
}

QByteArray gfx_bitmap_to_bmp(const QImage& bitmap) {
    if (bitmap.isNull()) return {};
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    // RGB888 has no alpha channel, so transparency is lost in the BMP.
    if (!bitmap.convertToFormat(QImage::Format_RGB888).save(&buffer, "BMP")) return {};
    return out;
}

namespace {

bool append_as_jpeg(const QImage& img, QByteArray* jpeg) {
    // Tested before the buffer is opened, so a failed decode in the two callers below leaves the
    // bytes already in jpeg untouched.
    if (img.isNull() || !jpeg) return false;
    QBuffer buffer(jpeg);
    buffer.open(QIODevice::WriteOnly | QIODevice::Append);
    return img.convertToFormat(QImage::Format_RGB888).save(&buffer, "JPEG", 75);
}

}  // namespace

bool gfx_bmp_stream_to_jpeg(const QByteArray& bmp, QByteArray* jpeg) {
    return append_as_jpeg(gfx_load_bmp_stream(bmp), jpeg);
}

bool gfx_picture_stream_to_jpeg(const QByteArray& stream, QByteArray* jpeg) {
    return append_as_jpeg(gfx_load_picture_stream(stream), jpeg);
}

bool gfx_save_bitmap_as_jpeg(const QImage& bitmap, const QString& file, int quality) {
    if (bitmap.isNull()) return false;
    const QImage rgb = bitmap.convertToFormat(QImage::Format_RGB888);
    // The row length is passed separately because QImage pads rows to 4 bytes: 3 pixels are 9
    // bytes of colour in a row of 12.
    return write_jpeg_rgb(file, rgb.constBits(), rgb.width(), rgb.height(), int(rgb.bytesPerLine()),
                          std::clamp(quality, 1, 100));
}

// ---- hex text -------------------------------------------------------------------------------

QString gfx_stream_to_hex(const QByteArray& stream) {
    return QString::fromLatin1(stream.toHex().toUpper());
}

void gfx_hex_to_stream(const QString& text, QByteArray* stream) {
    // Trimming serves the blank test only. Spaces still count towards the length and are not
    // skipped, so a text starting with a space stops at its first pair and yields only zero bytes.
    if (!stream || text.trimmed().isEmpty() || text.size() % 2 != 0 ||
        text.size() > kMaxHexTextLength)
        return;
    // The full length is filled with zeros up front, so stopping early keeps the expected size:
    // "FFZZ01" becomes FF 00 00.
    QByteArray out(text.size() / 2, '\0');
    for (qsizetype i = 0; i < out.size(); ++i) {
        const int hi = hex_digit(text[2 * i]), lo = hex_digit(text[2 * i + 1]);
        if (hi < 0 || lo < 0) break;
        // The first digit is the high half: "4D" gives 4 * 16 + 13 = 77.
        out[i] = char((hi << 4) | lo);
    }
    *stream = out;
}

QImage gfx_hex_to_jpeg(const QString& text) {
    if (text.isEmpty()) return {};
    QByteArray bytes;
    // A last unpaired digit is dropped, since gfx_hex_to_stream refuses an odd length. If the text
    // is refused for another reason, bytes stays empty and the result is null.
    gfx_hex_to_stream(text.size() % 2 ? text.chopped(1) : text, &bytes);
    return gfx_load_jpeg_stream(bytes);
}

QImage gfx_hex_rows_to_bitmap(const QString& text, int row_limit) {
    if (text.trimmed().isEmpty() || text.size() > kMaxHexTextLength) return {};
    const qsizetype first_cr = text.indexOf(u'\r');
    // A first line of two groups has its CR at 16, and 17 / 8 = 2. Without a CR indexOf gives -1,
    // the width is 0 and the result null.
    const int width = int((first_cr + 1) / 8);
    if (width <= 0) return {};
    std::vector<QRgb> pixels;
    int rows = 1;  // the bitmap's height while reading
    // Rows start out opaque black, which is what remains where a line has fewer groups than the
    // first.
    pixels.resize(size_t(width), 0xFF000000u);
    qsizetype line = 0, line_end = first_cr, rest = first_cr + 1;
    int col = 0;
    while (true) {
        // Each pass takes one group of up to 8 characters from the current line; the part below
        // runs once the line is used up.
        if (line < line_end) {
            const QString group = text.mid(line, std::min<qsizetype>(8, line_end - line));
            // The digits run blue, green, red from the high end, so "000000FF" is red; a group
            // that is not hex counts as black.
            const TColor c = is_hex_text(group) ? TColor(group.toUInt(nullptr, 16)) : clBlack;
            // Groups beyond the width are read past but not stored, so a long line cannot spill
            // into the next row.
            if (col < width) pixels[size_t(rows - 1) * width + col] = gfx_rgb_to_pixel(c);
            line += group.size();
            ++col;
            continue;
        }
        // The next row is counted before it is known whether another line follows, so rows is one
        // too high at each break.
        ++rows;
        // Tested before the resize, so the pixel memory does not grow past the limit; the rows
        // read so far are kept.
        if (qint64(rows) * width > kMaxBitmapPixels) break;
        pixels.resize(size_t(rows) * width, 0xFF000000u);
        col = 0;
        if (row_limit >= 1 && rows > row_limit) break;
        const qsizetype cr = text.indexOf(u'\r', rest);
        // Only lines ended by a CR count; text after the last one is ignored.
        if (cr < 0) break;
        line = rest;
        line_end = cr;
        rest = cr + 1;
    }
    // Takes back the row opened in advance. With two lines, rows goes 1, 2, 3 and ends as 2; with
    // row_limit 1 the loop stops at 2 and leaves 1.
    --rows;
    QImage img = gfx_new_bitmap(width, rows);
    // Bounded by the image's own height, which is 0 for a null image, so a failed allocation
    // copies nothing.
    for (int y = 0; y < img.height(); ++y)
        std::copy_n(pixels.data() + size_t(y) * width, width,
                    reinterpret_cast<QRgb*>(img.scanLine(y)));
    return img;
}

void gfx_hex_image_to_bitmap_stream(QByteArray* stream, const QString& text, TRect* size) {
    if (size) *size = TRect{};
    if (!stream || text.isEmpty()) return;
    gfx_hex_to_stream(text, stream);
    const QString kind = gfx_detect_image_ext(*stream);
    QImage bitmap;
    if (kind == QLatin1String(".jpg"))
        bitmap = gfx_load_jpeg_stream(*stream);
    else if (kind == QLatin1String(".bmp"))
        bitmap = gfx_load_bmp_stream(*stream);
    else if (kind == QLatin1String(".png") || kind == QLatin1String(".gif"))
        bitmap = gfx_hex_rows_to_bitmap(text, 0);
    // Emptied only now, because the decoders above read from it; a null bitmap then leaves it
    // empty.
    stream->clear();
    if (bitmap.isNull()) return;
    if (size) *size = TRect{0, 0, bitmap.width(), bitmap.height()};
    *stream = gfx_bitmap_to_bmp(bitmap);
}

void gfx_resize_picture_stream(const QByteArray& source, QByteArray* target, int max_width,
                               QString* error, bool, int max_height) {
    if (error) error->clear();
    if (source.isEmpty() || !target) return;
    // The work bitmaps are this call's own, so the canvas lock has nothing to guard.
    const QString kind = gfx_detect_image_ext(source);
    QImage picture;
    if (kind == QLatin1String(".gif"))
        picture = gfx_load_gif_stream(source);
    else if (kind == QLatin1String(".png"))
        picture = gfx_load_png_stream(source);
    else if (kind == QLatin1String(".jpg"))
        picture = gfx_load_jpeg_stream(source);
    else if (kind == QLatin1String(".bmp")) {
        const QImage bmp = gfx_load_bmp_stream(source);
        // The requested size is checked against the limit because scaled allocates it. If the
        // check fails, picture stays null and the source is copied at the end.
        if (!bmp.isNull() && max_width > 0 && max_height > 0 &&
            qint64(max_width) * max_height <= kMaxBitmapPixels)
            picture =
                bmp.scaled(max_width, max_height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        else if (bmp.isNull())
            picture = QImage();
    }
    // Only a recognised kind other than BMP reports an error here. Unknown bytes and unreadable
    // BMPs go on with a null picture and end as a plain copy of the source, with error left empty.
    if (!kind.isEmpty() && picture.isNull() && kind != QLatin1String(".bmp")) {
        *target = source;
        if (error)
            *error =
                QStringLiteral("ext(") + kind + QStringLiteral(")the picture cannot be decoded");
        return;
    }
    target->clear();
    // The sides are limited separately: 400x100 with limits of 200x200 becomes 200x100. A null
    // picture gives 0 for both and skips the drawing.
    const int w = std::min(max_width, picture.width()), h = std::min(max_height, picture.height());
    if (!picture.isNull() && w > 0 && h > 0) {
        QImage result = gfx_new_bitmap(w, h);
        if (!result.isNull()) {
            TNY_canvas c(&result);
            c.StretchDraw({0, 0, w, h}, picture);
            c.flush();
            *target = gfx_bitmap_to_bmp(result);
        }
    }
    // The common fallback: a null picture, a limit of 0 or less, a failed bitmap and a failed
    // encoding all leave target empty until here.
    if (target->isEmpty()) *target = source;
}

int gfx_system_icon_index(const QString&, unsigned) {
    return -1;
}

// ---- files ----------------------------------------------------------------------------------

qint64 gfx_file_size(const QString& file) {
    if (file.isEmpty()) return 0;
    const QFileInfo info(file);
    // A directory counts as 0, the same as a missing file.
    return info.isFile() ? info.size() : 0;
}

bool gfx_load_file_to_stream(const QString& file, QByteArray* stream) {
    if (!stream || file.isEmpty()) return false;
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) return false;
    stream->clear();
    *stream = f.readAll();
    // An empty file also gives false, and by then the old content of stream is gone; only a failed
    // open leaves it as it was.
    return !stream->isEmpty();
}

void gfx_load_file_into_stream(QByteArray* stream, const QString& file) {
    if (!stream || !QFileInfo(file).isFile()) return;
    // Cleared before the open, so a file that exists but cannot be opened leaves the stream empty,
    // while a missing one leaves it unchanged.
    stream->clear();
    QFile f(file);
    if (f.open(QIODevice::ReadOnly)) *stream = f.readAll();
}

bool gfx_save_stream_to_file(const QString& file, const QByteArray& stream) {
    QFile f(file);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    // A short write counts as failure, and flush brings out errors of data still buffered, which
    // would otherwise surface only at closing. The old content was already cut off by the open.
    return f.write(stream) == stream.size() && f.flush();
}

bool gfx_copy_file_via_memory(const QString& source, const QString& target) {
    // A missing source counts as success and leaves the target alone.
    if (!QFileInfo(source).isFile()) return true;
    QFile f(source);
    if (!f.open(QIODevice::ReadOnly)) return false;
    const QByteArray bytes = f.readAll();
    return gfx_save_stream_to_file(target, bytes);
}

// ---- PNG effects ----------------------------------------------------------------------------

TNY_png gfx_decode_png(const QByteArray& bytes) {
    TNY_png png;
    if (!bytes.startsWith("\x89PNG")) return png;
    const QImage img = decode(bytes, "PNG");
    if (img.isNull()) return png;
    read_png_header(bytes, &png);
    if (png.color_type == 3) {
        // Kept indexed so that recolouring touches the colour table and not each pixel.
        png.image = img.convertToFormat(QImage::Format_Indexed8);
        // A palette whose only see-through entry is fully transparent keys on that colour.
        int clear = -1, partial = 0;
        const QList<QRgb> table = png.image.colorTable();
        for (int i = 0; i < table.size(); ++i) {
            // Only the first fully transparent entry becomes clear; a second one falls to the
            // other branch and counts as partial. Alphas 0, 255, 255 therefore give a key colour,
            // while 0, 0, 255 give none.
            if (qAlpha(table[i]) == 0 && clear < 0)
                clear = i;
            else if (qAlpha(table[i]) != 255)
                ++partial;
        }
        if (clear >= 0 && partial == 0) {
            png.has_transparent_color = true;
            png.transparent_color = gfx_pixel_to_rgb(table[clear]);
        }
    } else {
        png.image = img.convertToFormat(QImage::Format_ARGB32);
    }
    return png;
}

TNY_png gfx_load_png_file(const QString& file) {
    QByteArray bytes;
    if (!gfx_load_file_to_stream(file, &bytes)) return {};
    return gfx_decode_png(bytes);
}

QImage gfx_load_png_adapted(const QString& file, TColor background) {
    TNY_png png = gfx_load_png_file(file);
    if (png.empty()) return {};
    if (background != clNone) gfx_png_adapt_colors(png, background);
    // Palette pictures are expanded here, so callers get ARGB32 whatever the file's colour type.
    return png.image.convertToFormat(QImage::Format_ARGB32);
}

void gfx_png_adapt_colors(TNY_png& png, TColor background) {
    // Grey pictures, with or without alpha, are left as they are.
    if (png.empty() || png.color_type == 0 || png.color_type == 4) return;
    for_each_colour(png, [background](QRgb c) {
        // Only the colour is replaced; each pixel or table entry keeps its alpha, and with it the
        // shape of the glyph.
        return pixel_of(gfx_contrast_color(background, gfx_pixel_to_rgb(c)), qAlpha(c));
    });
}

void gfx_png_make_alpha(TNY_png& png, bool use_transparent, TColor transparent, int opacity) {
    if (png.empty()) return;
    const QImage src = png.image.convertToFormat(QImage::Format_ARGB32);
    // The loop below writes plain colours beside their alpha, which needs the unpremultiplied
    // ARGB32 layout.
    QImage out = gfx_new_bitmap(src.width(), src.height()).convertToFormat(QImage::Format_ARGB32);
    if (out.isNull()) return;
    const QRgb key = gfx_rgb_to_pixel(transparent) & 0xFFFFFFu;
    const int o = std::clamp(opacity, 0, 255);
    for (int y = 0; y < src.height(); ++y) {
        const auto* s = reinterpret_cast<const QRgb*>(src.constScanLine(y));
        auto* d = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < src.width(); ++x) {
            const QRgb c = s[x] & 0xFFFFFFu;
            // The source's own alpha is discarded: at opacity 128 with a red key, red pixels get
            // alpha 0 and the others 128, whatever they had before.
            d[x] = c | (QRgb(use_transparent && c == key ? 0 : o) << 24);
        }
    }
    png.image = out;
    // The image now carries its alpha per pixel, so a later gfx_png_set_opacity takes the scaling
    // path instead of coming back here.
    png.color_type = 6;
}

void gfx_png_set_opacity(TNY_png& png, int opacity) {
    if (png.empty()) return;
    const int o = std::clamp(opacity, 0, 255);
    // These types go through gfx_png_make_alpha, which sets one alpha for the whole picture. A
    // palette image must not reach the loop below, which reads rows as 32-bit pixels.
    if (png.color_type == 0 || png.color_type == 3) {
        gfx_png_make_alpha(png, png.has_transparent_color, png.transparent_color, o);
        return;
    }
    const bool rgb = png.color_type == 2;
    const QRgb key = gfx_rgb_to_pixel(png.transparent_color) & 0xFFFFFFu;
    for (int y = 0; y < png.image.height(); ++y) {
        auto* r = reinterpret_cast<QRgb*>(png.image.scanLine(y));
        for (int x = 0; x < png.image.width(); ++x) {
            const QRgb c = r[x] & 0xFFFFFFu;
            const int a = rgb ? 255 : qAlpha(r[x]);
            // Using o + 1 makes 255 neutral, since a / 256 * 256 = a. An alpha of 128 at opacity
            // 127 becomes 0.5 * 128 = 64.
            int na = gfx_nearest(a / 256.0 * (o + 1));
            // Comes after the scaling so that the key colour stays invisible at any opacity.
            if (png.has_transparent_color && c == key) na = 0;
            r[x] = c | (QRgb(na) << 24);
        }
    }
    // With type 6 a second call scales the alpha stored here; left at 2 it would start again from
    // 255.
    if (rgb) png.color_type = 6;
}

void gfx_png_desaturate(TNY_png& png, int amount) {
    // Amount 0 leaves the picture as it is (the rounding below would darken it by up to 1).
    if (png.empty() || png.color_type == 0 || png.color_type == 4 || amount <= 0) return;
    const int a = std::min(amount, 255);
    for_each_colour(png, [a](QRgb c) {
        // The weights add up to 256, so the shift brings the sum back to 0..255: pure red gives 77
        // * 255 = 19635, and 19635 >> 8 = 76.
        const int g = (77 * qRed(c) + 150 * qGreen(c) + 29 * qBlue(c)) >> 8;
        // Mixes the channel with the grey in proportion to a, with 128 added for rounding. For a =
        // 128, v = 200 and g = 100 the sum is 25400 + 12800 + 128 = 38328, which gives 149.
        auto ch = [a, g](int v) { return ((255 - a) * v + a * g + 128) >> 8; };
        return qRgba(ch(qRed(c)), ch(qGreen(c)), ch(qBlue(c)), qAlpha(c));
    });
}
