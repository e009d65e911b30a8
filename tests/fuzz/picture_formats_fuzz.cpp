// Fuzzes the picture-byte routines with peer-supplied data: the kind detector, the decoders,
// the EXIF reader, the hex byte and hex pixel-row decoders, hex picture text to a bitmap
// stream, and shrinking. Nothing may crash, and every picture stays within the pixel cap.
#include <QGuiApplication>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "graphics/picture_formats.h"
#include "graphics/picture_loading.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
    return 0;
}

namespace {

void check(const QImage& img) {
    if (!img.isNull() && qint64(img.width()) * img.height() > kMaxBitmapPixels) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    (void)gfx_detect_image_ext(bytes);
    (void)gdi_image_kind(bytes);
    (void)gdi_exif_orientation(bytes);
    check(gfx_load_picture_stream(bytes));
    const TNY_png png = gfx_decode_png(bytes);
    check(png.image);

    const QString text = QString::fromLatin1(bytes);
    QByteArray stream;
    gfx_hex_to_stream(text, &stream);
    if (!stream.isEmpty() && stream.size() * 2 != text.size()) std::abort();
    check(gfx_hex_rows_to_bitmap(text, int(size % 4)));
    TRect out;
    gfx_hex_image_to_bitmap_stream(&stream, text, &out);
    if (out.Width() < 0 || out.Height() < 0) std::abort();

    QByteArray target;
    QString error;
    gfx_resize_picture_stream(bytes, &target, 64, &error, false, 64);
    if (!bytes.isEmpty() && target.isEmpty()) std::abort();
    return 0;
}
