// Picture bytes: the kind of a picture from its first bytes, decoding BMP, GIF, JPEG and PNG
// into 32-bit bitmaps, the hexadecimal text forms in which messages and records carry
// pictures, shrinking a picture held in memory, JPEG files, whole files through memory, and
// the PNG effects of the glyph painters (contrast recolouring, alpha, opacity, grey).
//
// Pictures come from peers (memos, profiles, hex text): every decoder refuses a picture above
// kMaxBitmapPixels before it allocates (a JPEG is decoded smaller to fit instead), hex text is
// capped at kMaxHexTextLength, and a corrupt picture gives a null image, never a crash.
// "Streams" are byte arrays.
//
// Threads: any; every routine works on its own bitmaps (the picture worker shrinks pictures).
#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

#include "config/color_math.h"
#include "core/rect.h"

// The most hex digits a hex picture text may have (32 MB of picture bytes).
inline constexpr qsizetype kMaxHexTextLength = 64LL * 1024 * 1024;

// ".jpg", ".bmp", ".gif", ".png" by the first bytes; empty when none of them.
[[nodiscard]] QString gfx_detect_image_ext(const QByteArray& stream);
// The first count bytes; false when the stream is shorter.
[[nodiscard]] bool gfx_read_stream_head(const QByteArray& stream, QByteArray* head, int count);

// Decoders of one kind each; a null image when the bytes are not a picture of that kind or too
// large. The result is ARGB32.
[[nodiscard]] QImage gfx_load_bmp_stream(const QByteArray& stream);
[[nodiscard]] QImage gfx_load_gif_stream(const QByteArray& stream);
[[nodiscard]] QImage gfx_load_jpeg_stream(const QByteArray& stream);
[[nodiscard]] QImage gfx_load_png_stream(const QByteArray& stream);
// Any of the kinds (by content).
[[nodiscard]] QImage gfx_load_picture_stream(const QByteArray& stream);
// What kept a picture from being decoded.
enum TNY_picture_fault { upf_none, upf_unreadable, upf_too_large };
// Any of the kinds, with the fault when the result is null. A JPEG larger than
// kMaxBitmapPixels comes at 1/2, 1/4 or 1/8 of its size (as every decoder here gives it).
[[nodiscard]] QImage gfx_load_picture_stream(const QByteArray& stream, TNY_picture_fault* fault);
// The largest size with the picture's aspect inside the box; the picture's own size when it
// fits (each side limited on its own would squash a long, narrow picture).
[[nodiscard]] QSize gfx_fitted_size(QSize picture, QSize box);
// A picture that is to be shown fitted into box (as stored: a photo that its orientation turns
// by a quarter gives its box turned), in the decoder's own format: a JPEG comes at 1/2, 1/4 or
// 1/8 of its size when that still holds the fitted size, which its decoder makes at a fraction
// of the whole decode's time (a camera's photo for a thumbnail). natural: the picture's own
// size. Null when the bytes are no picture or too large.
[[nodiscard]] QImage gfx_load_picture_stream_for_box(const QByteArray& stream, QSize box,
                                                     QSize* natural);
// The GIF's first frame stretched to width x height (-1: the GIF's own); null on failure.
[[nodiscard]] QImage gfx_load_gif_file_bitmap(const QString& file, int width, int height);
// Metafiles have no decoder here: always a null image.
[[nodiscard]] QImage gfx_load_metafile_to_bitmap(const QString& file);

// BMP bytes of the bitmap (24-bit); empty for a null bitmap.
[[nodiscard]] QByteArray gfx_bitmap_to_bmp(const QImage& bitmap);
// Re-encodes a BMP as 24-bit JPEG at the default quality, appended to jpeg.
bool gfx_bmp_stream_to_jpeg(const QByteArray& bmp, QByteArray* jpeg);
// The same for a picture of any kind read here (BMP, GIF, JPEG, PNG).
bool gfx_picture_stream_to_jpeg(const QByteArray& stream, QByteArray* jpeg);
bool gfx_save_bitmap_as_jpeg(const QImage& bitmap, const QString& file, int quality);

// ---- hex text -------------------------------------------------------------------------------

[[nodiscard]] QString gfx_stream_to_hex(const QByteArray& stream);
// Decodes hex byte text (either case) into the stream; a blank text, an odd length or a text
// above the cap leaves the stream as it was. Decoding stops at the first non-hex pair (the
// rest stays 0).
void gfx_hex_to_stream(const QString& text, QByteArray* stream);
[[nodiscard]] QImage gfx_hex_to_jpeg(const QString& text);
// Hex pixel rows: each line of 8-digit $00BBGGRR groups ends with a carriage return; the
// width is (position of the first CR) / 8. row_limit >= 1 keeps at most that many rows.
// Null for a blank text or when nothing fits.
[[nodiscard]] QImage gfx_hex_rows_to_bitmap(const QString& text, int row_limit);
// Hex picture text (JPEG or BMP bytes, or pixel rows for PNG and GIF) to BMP bytes in stream;
// *size takes (0, 0, width, height). The stream is emptied when nothing decodes.
void gfx_hex_image_to_bitmap_stream(QByteArray* stream, const QString& text, TRect* size);

// Shrinks each side to at most max_width x max_height on its own (BMP result); target gets a
// copy of the source when nothing results, and also on a failure, with *error set to
// "ext(" + kind + ")" and the reason.
void gfx_resize_picture_stream(const QByteArray& source, QByteArray* target, int max_width,
                               QString* error, bool lock_canvases, int max_height);

// The system icon index has no counterpart here: always -1.
[[nodiscard]] int gfx_system_icon_index(const QString& file, unsigned attributes);

// ---- files ----------------------------------------------------------------------------------

[[nodiscard]] qint64 gfx_file_size(const QString& file);
bool gfx_load_file_to_stream(const QString& file, QByteArray* stream);
void gfx_load_file_into_stream(QByteArray* stream, const QString& file);
bool gfx_save_stream_to_file(const QString& file, const QByteArray& stream);
bool gfx_copy_file_via_memory(const QString& source, const QString& target);

// ---- PNG effects ----------------------------------------------------------------------------

// A decoded PNG with what the effects need of its header: colour type 0 grey, 2 RGB, 3
// palette, 4 grey with alpha, 6 RGB with alpha, and the single transparent colour (tRNS).
struct TNY_png {
    QImage image;  // ARGB32, or Indexed8 for palette pictures
    int color_type = 6;
    bool has_transparent_color = false;
    TColor transparent_color = clNone;
    [[nodiscard]] bool empty() const { return image.isNull(); }
};
[[nodiscard]] TNY_png gfx_decode_png(const QByteArray& bytes);
[[nodiscard]] TNY_png gfx_load_png_file(const QString& file);
// The PNG file recoloured for contrast with the background unless it is clNone; null when the
// file is missing or not a PNG.
[[nodiscard]] QImage gfx_load_png_adapted(const QString& file, TColor background);
void gfx_png_adapt_colors(TNY_png& png, TColor background);
void gfx_png_make_alpha(TNY_png& png, bool use_transparent, TColor transparent, int opacity);
void gfx_png_set_opacity(TNY_png& png, int opacity);
void gfx_png_desaturate(TNY_png& png, int amount);
