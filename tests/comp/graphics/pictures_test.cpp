// Picture kinds, hex text, shrinking, JPEG, PNG effects, sizes, shapes, EXIF and the cache,
// on pictures written into a temporary folder.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <thread>

#include "exif_photo.h"
#include "graphics/picture_cache.h"
#include "graphics/picture_formats.h"
#include "graphics/picture_loading.h"

namespace {

QByteArray encode(const QImage& img, const char* format) {
    QByteArray out;
    QBuffer b(&out);
    b.open(QIODevice::WriteOnly);
    img.save(&b, format, format == QByteArray("JPEG") ? 100 : -1);
    return out;
}

QImage solid(int w, int h, QRgb c) {
    QImage img(w, h, QImage::Format_ARGB32);
    img.fill(c);
    return img;
}

TEST(GraphicsPictures, KindsAndHexText) {
    struct Case {
        QByteArray head;
        const char* kind;
    } cases[] = {
        {QByteArray("\x89PNG\r\n\x1a\n", 8), ".png"},
        {QByteArray("\x89PNN", 4), ""},
        {QByteArray("\xFF\xD8\xFF\xE0\x00\x10JFIF\x00", 11), ".jpg"},
        {QByteArray("\xFF\xD8\xFF\xE1", 4), ".jpg"},
        {QByteArray("BM"), ".bmp"},
        {QByteArray("GIF89a"), ".gif"},
        {QByteArray("GIF"), ""},
        {QByteArray("EXIF"), ".jpg"},
        {QByteArray("x"), ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(gfx_detect_image_ext(c.head), QLatin1String(c.kind)) << c.head.toHex().data();

    EXPECT_EQ(gfx_stream_to_hex(QByteArray("\x0a\xff", 2)), QStringLiteral("0AFF"));
    QByteArray stream("keep");
    gfx_hex_to_stream(QStringLiteral("ABC"), &stream);
    EXPECT_EQ(stream, QByteArray("keep"));
    gfx_hex_to_stream(QStringLiteral("0aFf"), &stream);
    EXPECT_EQ(stream, QByteArray("\x0a\xff", 2));

    // Two CR-ended lines of two groups: 2 x 2; $00BBGGRR colours.
    const QImage rows =
        gfx_hex_rows_to_bitmap(QStringLiteral("000000FF0000FF00\r00FF0000zzzzzzzz\r"), 0);
    ASSERT_EQ(rows.size(), QSize(2, 2));
    EXPECT_EQ(gfx_pixel_to_rgb(rows.pixel(0, 0)), clRed);
    EXPECT_EQ(gfx_pixel_to_rgb(rows.pixel(1, 0)), clLime);
    EXPECT_EQ(gfx_pixel_to_rgb(rows.pixel(0, 1)), clBlue);
    EXPECT_EQ(gfx_pixel_to_rgb(rows.pixel(1, 1)), clBlack);
    EXPECT_EQ(gfx_hex_rows_to_bitmap(QStringLiteral("000000FF0000FF00\r00FF0000"), 0).height(), 1);
    EXPECT_EQ(gfx_hex_rows_to_bitmap(QStringLiteral("000000FF\r000000FF\r000000FF\r"), 1).height(),
              1);
    EXPECT_TRUE(gfx_hex_rows_to_bitmap(QStringLiteral("   "), 0).isNull());

    // Hex JPEG text to a BMP in the stream, with its size.
    QByteArray out;
    TRect size;
    gfx_hex_image_to_bitmap_stream(&out, gfx_stream_to_hex(encode(solid(7, 5, 0xFF336699), "JPEG")),
                                   &size);
    EXPECT_EQ(size, (TRect{0, 0, 7, 5}));
    EXPECT_EQ(gfx_detect_image_ext(out), QStringLiteral(".bmp"));
    gfx_hex_image_to_bitmap_stream(&out, QStringLiteral("00112233"), &size);
    EXPECT_TRUE(out.isEmpty());
}

// The picture with the size its header states changed to width x height: the decoders see a
// picture that large, and what the data lacks reads as blank.
QByteArray claiming_size(const QByteArray& bytes, int width, int height) {
    QByteArray out = bytes;
    const auto put = [&out](qsizetype at, quint32 v, int n) {
        for (int i = 0; i < n; ++i) out[at + i] = char(v >> (8 * (n - 1 - i)));
    };
    if (out.startsWith("\x89PNG")) {
        put(16, quint32(width), 4);
        put(20, quint32(height), 4);
        // The header chunk's CRC-32 over its type and data, so the header still reads.
        quint32 crc = 0xFFFFFFFF;
        for (qsizetype i = 12; i < 29; ++i) {
            crc ^= uchar(out[i]);
            for (int k = 0; k < 8; ++k) crc = crc & 1 ? (crc >> 1) ^ 0xEDB88320 : crc >> 1;
        }
        put(29, ~crc, 4);
    } else {
        const qsizetype sof = out.indexOf("\xFF\xC0");
        put(sof + 5, quint32(height), 2);
        put(sof + 7, quint32(width), 2);
    }
    return out;
}

TEST(GraphicsPictures, AJpegAboveTheLimitIsDecodedSmallerAndOthersSayWhy) {
    // A camera's 108-megapixel photo comes at half its size, within the limit.
    const QByteArray photo = claiming_size(encode(solid(64, 48, 0xFF336699), "JPEG"), 12000, 9000);
    TNY_picture_fault fault = upf_unreadable;
    const QImage shown = gfx_load_picture_stream(photo, &fault);
    EXPECT_EQ(shown.size(), QSize(6000, 4500));
    EXPECT_EQ(fault, upf_none);
    EXPECT_EQ(gfx_load_jpeg_stream(photo).size(), QSize(6000, 4500));
    // A PNG that large cannot be decoded smaller: refused, with the reason.
    const QByteArray png = claiming_size(encode(solid(64, 48, 0xFF336699), "PNG"), 12000, 9000);
    EXPECT_TRUE(gfx_load_picture_stream(png, &fault).isNull());
    EXPECT_EQ(fault, upf_too_large);
    EXPECT_TRUE(gfx_load_picture_stream("no picture at all", &fault).isNull());
    EXPECT_EQ(fault, upf_unreadable);
}

// A photo shown in a box is decoded at the smallest of its decoder's sizes (1/2, 1/4, 1/8)
// that still fills the box, never smaller; what the box holds whole, and a PNG, come whole.
TEST(GraphicsPictures, APictureForABoxComesAtTheSmallestSizeThatStillFillsIt) {
    QImage four(4000, 3000, QImage::Format_RGB32);
    four.fill(qRgb(255, 0, 0));
    for (int y = 0; y < 3000; ++y)
        for (int x = 0; x < 4000; ++x)
            if (x >= 2000 || y >= 1500)
                four.setPixel(x, y, x >= 2000 ? qRgb(0, 0, 255) : qRgb(0, 200, 0));
    const QByteArray photo = encode(four, "JPEG");
    const struct {
        QSize box;
        bool whole;
    } cases[] = {{{160, 160}, false},
                 {{1000, 1000}, false},
                 {{300, 2000}, false},
                 {{4000, 3000}, true},
                 {{9000, 9000}, true}};
    for (const auto& c : cases) {
        QSize natural;
        const QImage got = gfx_load_picture_stream_for_box(photo, c.box, &natural);
        const QSize fit = gfx_fitted_size(QSize(4000, 3000), c.box);
        ASSERT_FALSE(got.isNull()) << c.box.width();
        EXPECT_EQ(natural, QSize(4000, 3000));
        if (c.whole) {
            EXPECT_EQ(got.size(), QSize(4000, 3000)) << c.box.width();
            continue;
        }
        EXPECT_GE(got.width(), fit.width()) << c.box.width();
        EXPECT_GE(got.height(), fit.height()) << c.box.width();
        // The next smaller size would not fill the box, or there is none.
        EXPECT_TRUE(got.width() == 500 || got.width() < 2 * (fit.width() + 1)) << c.box.width();
        EXPECT_EQ(got.width() * 3, got.height() * 4) << c.box.width();
        // The picture itself, not a corner of it.
        const auto near = [](QRgb a, QRgb b) {
            return std::abs(qRed(a) - qRed(b)) < 40 && std::abs(qGreen(a) - qGreen(b)) < 40 &&
                   std::abs(qBlue(a) - qBlue(b)) < 40;
        };
        EXPECT_TRUE(near(got.pixel(got.width() / 4, got.height() / 4), qRgb(255, 0, 0)));
        EXPECT_TRUE(near(got.pixel(got.width() / 4, got.height() * 3 / 4), qRgb(0, 200, 0)));
        EXPECT_TRUE(near(got.pixel(got.width() * 3 / 4, got.height() / 2), qRgb(0, 0, 255)));
    }
    QSize natural;
    const QByteArray png = encode(solid(640, 480, 0xFF336699), "PNG");
    EXPECT_EQ(gfx_load_picture_stream_for_box(png, {64, 64}, &natural).size(), QSize(640, 480));
    EXPECT_EQ(natural, QSize(640, 480));
    EXPECT_TRUE(gfx_load_picture_stream_for_box("no picture", {64, 64}, &natural).isNull());
}

TEST(GraphicsPictures, ShrinkJpegAndCorruptInput) {
    QByteArray target;
    QString error;
    gfx_resize_picture_stream(encode(solid(400, 200, 0xFF00FF00), "PNG"), &target, 100, &error,
                              false, 100);
    EXPECT_TRUE(error.isEmpty());
    EXPECT_EQ(gfx_load_bmp_stream(target).size(), QSize(100, 100));
    // The picture worker shrinks on its own thread.
    const QByteArray small = encode(solid(40, 20, 0xFF00FF00), "PNG");
    std::thread worker([&] { gfx_resize_picture_stream(small, &target, 100, &error, true, 10); });
    worker.join();
    EXPECT_EQ(gfx_load_bmp_stream(target).size(), QSize(40, 10));

    // A corrupt picture: the source comes back with the reason, nothing crashes.
    const QByteArray broken = QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(50, 'x');
    gfx_resize_picture_stream(broken, &target, 100, &error, true, 100);
    EXPECT_EQ(target, broken);
    EXPECT_TRUE(error.startsWith(QStringLiteral("ext(.png)")));
    EXPECT_TRUE(gfx_load_png_stream(broken).isNull());
    EXPECT_TRUE(gfx_decode_png(broken).empty());

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("q.jpg"));
    ASSERT_TRUE(gfx_save_bitmap_as_jpeg(solid(16, 16, 0xFF808080), file, 100));
    QByteArray bytes;
    ASSERT_TRUE(gfx_load_file_to_stream(file, &bytes));
    const QImage back = gfx_load_jpeg_stream(bytes);
    ASSERT_EQ(back.size(), QSize(16, 16));
    EXPECT_NEAR(qRed(back.pixel(8, 8)), 128, 2);
    EXPECT_EQ(gfx_file_size(file), bytes.size());
    EXPECT_TRUE(gfx_copy_file_via_memory(file, dir.filePath(QStringLiteral("c.jpg"))));
    EXPECT_EQ(gfx_file_size(dir.filePath(QStringLiteral("c.jpg"))), bytes.size());
    EXPECT_EQ(gfx_system_icon_index(file, 0), -1);
}

TEST(GraphicsPictures, PngEffects) {
    QImage rgba(2, 1, QImage::Format_ARGB32);
    rgba.setPixel(0, 0, qRgba(200, 100, 50, 255));
    rgba.setPixel(1, 0, qRgba(10, 20, 30, 128));
    const QByteArray bytes = encode(rgba, "PNG");

    TNY_png png = gfx_decode_png(bytes);
    ASSERT_FALSE(png.empty());
    EXPECT_EQ(png.color_type, 6);
    gfx_png_set_opacity(png, 255);
    EXPECT_EQ(qAlpha(png.image.pixel(0, 0)), 255);
    EXPECT_EQ(qAlpha(png.image.pixel(1, 0)), 128);
    png = gfx_decode_png(bytes);
    gfx_png_set_opacity(png, 0);
    EXPECT_EQ(qAlpha(png.image.pixel(0, 0)), 1);
    EXPECT_EQ(qAlpha(png.image.pixel(1, 0)), 0);

    png = gfx_decode_png(bytes);
    gfx_png_desaturate(png, 0);
    EXPECT_EQ(png.image.pixel(0, 0), qRgba(200, 100, 50, 255));
    gfx_png_desaturate(png, 255);
    const QRgb g = png.image.pixel(0, 0);
    EXPECT_EQ(qRed(g), qGreen(g));
    EXPECT_EQ(qGreen(g), qBlue(g));
    EXPECT_EQ(qAlpha(png.image.pixel(1, 0)), 128);

    png = gfx_decode_png(bytes);
    gfx_png_make_alpha(png, true, make_rgb(200, 100, 50), 90);
    EXPECT_EQ(qAlpha(png.image.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(png.image.pixel(1, 0)), 90);

    // Contrast recolouring: dark colours on a black background come out light.
    png = gfx_decode_png(bytes);
    gfx_png_adapt_colors(png, clBlack);
    EXPECT_EQ(gfx_pixel_to_rgb(png.image.pixel(1, 0)), clWhite);
    QImage grey8(2, 1, QImage::Format_Grayscale8);
    grey8.fill(40);
    png = gfx_decode_png(encode(grey8, "PNG"));
    EXPECT_EQ(png.color_type, 0);
    gfx_png_adapt_colors(png, clBlack);
    EXPECT_EQ(qRed(png.image.pixel(0, 0)), 40);
}

TEST(GraphicsPictures, SizesShapesAndOrientation) {
    struct Strip {
        int n, want;
    } strips[] = {{5, 20}, {1, 0}, {10, 0}, {0, 0}, {4, 25}};
    for (const auto& s : strips) EXPECT_EQ(gdi_strip_frame_width_of(100, s.n), s.want) << s.n;
    EXPECT_EQ(gdi_fit_size(400, 300, 200, 200), (TRect{0, 0, 200, 150}));
    EXPECT_EQ(gdi_fit_size(100, 50, 400, 300), (TRect{0, 0, 100, 50}));
    EXPECT_EQ(gdi_fit_size(2000, 10, 100, 1000), (TRect{0, 0, 2000, 10}));
    EXPECT_EQ(gdi_fit_scale(1000, 500, 300, 300), 30);
    EXPECT_EQ(gdi_fit_drawn_size(1000, 500, 30), QSize(300, 150));

    QTemporaryDir dir;
    const QString strip = dir.filePath(QStringLiteral("strip.png"));
    ASSERT_TRUE(solid(100, 10, 0xFFFF0000).save(strip));
    EXPECT_EQ(gdi_strip_frame_width(strip, 5), 20);
    // Fit scale into a 300-wide bitmap: 300 x 150, centred vertically.
    const QString wide = dir.filePath(QStringLiteral("wide.png"));
    ASSERT_TRUE(solid(1000, 500, 0xFF0000FF).save(wide));
    QImage bmp = gfx_new_bitmap(300, 300);
    gdi_draw_image_file_to_bitmap(bmp, wide, false);
    EXPECT_EQ(qAlpha(bmp.pixel(150, 74)), 0);
    EXPECT_EQ(bmp.pixel(150, 75), 0xFF0000FFu);
    EXPECT_EQ(bmp.pixel(150, 224), 0xFF0000FFu);
    EXPECT_EQ(qAlpha(bmp.pixel(150, 225)), 0);

    EXPECT_EQ(gdi_shape_corner_size(3, 97, 0), 65);
    QRectF area;
    EXPECT_FALSE(gdi_make_shape_path(3, {0, 0, 100, 100}, &area, 0).isEmpty());
    EXPECT_EQ(area, QRectF(1, 1, 97, 97));
    EXPECT_TRUE(gdi_make_shape_path(5, {0, 0, 100, 100}, &area, 0).isEmpty());

    // Each shape: the picture inside, the outline colour at the edge, nothing at the corner
    // (except the plain rectangle, which covers it).
    const QByteArray photo = encode(solid(50, 50, 0xFF00FF00), "PNG");
    for (int shape = 1; shape <= 4; ++shape) {
        QImage target;
        gdi_draw_shaped_image_stream(shape, {0, 0, 100, 100}, target, false, 0, 0xFFFF0000u, true,
                                     photo);
        ASSERT_EQ(target.size(), QSize(100, 100)) << shape;
        EXPECT_EQ(target.pixel(50, 50), 0xFF00FF00u) << shape;
        if (shape != 4) {
            EXPECT_EQ(qAlpha(target.pixel(0, 0)), 0) << shape;
        }
        // The soft edge turns the outer 6 % of the picture towards the colour, nothing more.
        EXPECT_GT(qRed(target.pixel(50, shape == 4 ? 1 : 2)), 80) << shape;
        EXPECT_EQ(target.pixel(50, 10), 0xFF00FF00u) << shape;
    }

    // Every orientation: where the red top-left block of a 32 x 16 picture ends up.
    QImage marked_photo = solid(32, 16, 0xFF0000FF);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) marked_photo.setPixel(x, y, 0xFFFF0000);
    struct Turn {
        int orientation;
        QSize size;
        QPoint block;  // centre of the red block afterwards
        bool big_endian;
    } turns[] = {
        {2, {32, 16}, {28, 4}, false}, {3, {32, 16}, {28, 12}, false},
        {4, {32, 16}, {4, 12}, false}, {5, {16, 32}, {4, 4}, false},
        {6, {16, 32}, {12, 4}, false}, {7, {16, 32}, {12, 28}, false},
        {8, {16, 32}, {4, 28}, false}, {6, {16, 32}, {12, 4}, true},
        {1, {32, 16}, {4, 4}, true},
    };
    const QString rotated = dir.filePath(QStringLiteral("r.jpg"));
    for (const auto& t : turns) {
        QFile f(rotated);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(jpeg_with_orientation(marked_photo, t.orientation, t.big_endian));
        f.close();
        TNY_image_box box;
        ASSERT_TRUE(gdi_load_image_file_oriented(box, rotated)) << t.orientation;
        EXPECT_EQ(QSize(box.Width, box.Height), t.size) << t.orientation;
        EXPECT_GT(qRed(box.Picture.pixel(t.block)), 200) << t.orientation;
        EXPECT_LT(qBlue(box.Picture.pixel(t.block)), 60) << t.orientation;
    }
    TNY_image_box box;
    const QString plain = dir.filePath(QStringLiteral("p.jpg"));
    ASSERT_TRUE(marked_photo.save(plain, "JPEG"));
    EXPECT_FALSE(gdi_load_image_file_oriented(box, plain));
    EXPECT_FALSE(gdi_load_image_file_oriented(box, dir.filePath(QStringLiteral("none.jpg"))));

    // Fitting into the screen, and cropping to the box around the picture's centre.
    TNY_image_box fit;
    const QString big = dir.filePath(QStringLiteral("big.png"));
    ASSERT_TRUE(solid(3000, 1000, 0xFF00FF00).save(big));
    ASSERT_TRUE(gdi_load_image_file_fit(fit, big, true, true, clWhite, false, QSize(1920, 1080)));
    EXPECT_EQ(fit.Picture.size(), QSize(1920, 640));
    QImage marked = solid(100, 60, 0xFF0000FF);
    marked.setPixel(25, 5, 0xFFFF0000);
    const QString mark = dir.filePath(QStringLiteral("mark.png"));
    ASSERT_TRUE(marked.save(mark));
    TNY_image_box crop;
    crop.Width = crop.Height = 50;
    ASSERT_TRUE(gdi_load_image_file_fit(crop, mark, false, false, clWhite, true));
    ASSERT_EQ(crop.Picture.size(), QSize(50, 50));
    EXPECT_EQ(crop.Picture.pixel(0, 0), 0xFFFF0000u);
    EXPECT_EQ(crop.Picture.pixel(1, 1), 0xFF0000FFu);
    EXPECT_FALSE(gdi_load_image_file_fit(crop, dir.filePath(QStringLiteral("no.png")), false, false,
                                         clWhite, true));
    EXPECT_TRUE(crop.Picture.isNull());

    TOnGlyph glyph;
    int repaints = 0;
    glyph.OnChange = [&] { ++repaints; };
    glyph.SetBitmapFile(strip);
    EXPECT_EQ(glyph.BitmapRect, (TRect{0, 0, 100, 10}));
    glyph.SetMargin(2);
    glyph.SetMargin(4);
    EXPECT_EQ(repaints, 1);
}

TEST(GraphicsPictures, CacheDecodesOnce) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("icon.png"));
    ASSERT_TRUE(solid(40, 40, 0xFFABCDEF).save(file));
    gfx_clear_picture_cache();
    const QImage first = gfx_cached_picture(file);
    ASSERT_EQ(first.size(), QSize(40, 40));
    const QImage half = gfx_cached_picture(file, 50);
    EXPECT_EQ(half.size(), QSize(20, 20));
    EXPECT_EQ(gfx_picture_cache_count(), 2);
    // Once decoded, the file is not read again, until the path is forgotten.
    ASSERT_TRUE(QFile::remove(file));
    EXPECT_EQ(gfx_cached_picture(file).pixel(3, 3), 0xFFABCDEFu);
    ASSERT_TRUE(solid(40, 40, 0xFF123456).save(file));
    EXPECT_EQ(gfx_cached_picture(file, 50).pixel(3, 3), 0xFFABCDEFu);
    gfx_forget_cached_picture(file);
    EXPECT_EQ(gfx_picture_cache_count(), 0);
    EXPECT_EQ(gfx_cached_picture(file).pixel(3, 3), 0xFF123456u);
    ASSERT_TRUE(QFile::remove(file));
    gfx_clear_picture_cache();
    EXPECT_TRUE(gfx_cached_picture(file).isNull());
    EXPECT_EQ(gfx_picture_cache_count(), 0);

    // Drawing a picture file at a rectangle moves its right edge to the picture's width.
    ASSERT_TRUE(solid(10, 10, 0xFF00FF00).save(file));
    QImage canvas_img = gfx_new_bitmap(40, 40, clWhite);
    TNY_canvas canvas(&canvas_img);
    TRect r{5, 0, 40, 40};
    gfx_draw_image_file(canvas, file, r, clWhite, false, true, true, clNone);
    canvas.flush();
    EXPECT_EQ(r.Right, 15);
    EXPECT_EQ(gfx_pixel_to_rgb(canvas_img.pixel(6, 20)), clLime);
    EXPECT_EQ(gfx_pixel_to_rgb(canvas_img.pixel(6, 10)), clWhite);
}

}  // namespace
