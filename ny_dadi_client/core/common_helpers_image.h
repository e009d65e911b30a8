// Picture files without a picture library: the size of a PNG, GIF, BMP, JPEG or ICO file read
// from its header, the image package that carries the pictures of a memo ("#IMGPKG"), and
// JPEG writing from a raw RGB buffer (libjpeg-turbo).
//
// All routines are reentrant; unpack_images runs on the notification and fetch threads.
#pragma once

#include <QByteArray>
#include <QSize>
#include <QString>
#include <QStringList>
#include <cstdint>

// ---- picture sizes --------------------------------------------------------------------------

// Width and height of a picture file from its header (PNG, GIF, BMP, JPEG, ICO: the first
// image); 0 by 0 when the file is missing, unreadable or of another kind.
[[nodiscard]] QSize gdi_get_image_size(const QString& file);
// The size of the first of n frames of a horizontal picture strip (width / n); the whole
// picture for n <= 0; 0 by 0 when the picture cannot be read.
[[nodiscard]] QSize gdi_strip_frame_rect(const QString& file, int n);
// True when the name ends in ".BMP", ".GIF", ".JPG", ".JPEG" or ".PNG" (any case).
[[nodiscard]] bool gfx_is_image_file(const QString& file);
// The first entry of the list that gfx_is_image_file accepts; empty when none.
[[nodiscard]] QString first_image_name(const QStringList& list);

// ---- image package --------------------------------------------------------------------------

// The package layout: a 208-byte header (count, tag "#IMGPKG"), the files' bytes, then one
// 528-byte entry per file written from the last file to the first.
inline constexpr int kImagePackageHeaderSize = 208;
inline constexpr int kImagePackageEntrySize = 528;
// Packages above this count are refused on reading (a received count is never trusted).
inline constexpr int kImagePackageMaxEntries = 4096;

// Writes the package of the listed files (full paths) under the key and returns its size in
// bytes; 0 and no file for an empty list or when the package cannot be created. A listed file
// that cannot be read gets an entry of size 0; a file of 2 GiB or more is left out of the data
// the same way (outside the format).
qint64 pack_images(const QString& package_file, const QString& key, const QStringList& files);

struct TNY_unpack_result {
    int count = 0;      // entries named in the package header (0 when unreadable)
    QString poll_file;  // path of the last written entry whose extension is ".pol"
    int written = 0;    // files actually written into the folder
};
// Writes every entry of the package into folder (created when missing) and deletes the package
// afterwards, also after an error. Entry names come from received data: an entry whose name
// is not one safe path component (is_safe_path_name) is skipped, and so is an entry whose
// data lies outside the package; nothing is ever written outside the folder. A missing
// package gives count 0.
TNY_unpack_result unpack_images(const QString& folder, const QString& package_file);

// A memo's picture package: writes it as "<folder>/<key>.dat" (temporary file and rename) and
// unpacks it into "<folder>/<key>/". The key names a file and a folder, so a key that is not one
// safe name is refused. Empty on success, else what failed (for the caller's log line).
[[nodiscard]] QString save_picture_pack(const QString& folder, const QString& key,
                                        const QByteArray& pack);

// ---- JPEG -----------------------------------------------------------------------------------

// Writes rows of 8-bit RGB pixels (width * 3 bytes per row, stride bytes apart) as a baseline
// JPEG file of the given quality (1 to 100). False when the buffer is too small or the file
// cannot be written; a failed write leaves no file behind.
bool write_jpeg_rgb(const QString& file, const std::uint8_t* rgb, int width, int height, int stride,
                    int quality = 100);
// The same for 32-bit pixels in memory order blue, green, red, unused (QImage::Format_RGB32 on
// little-endian machines), read as they are.
bool write_jpeg_bgrx(const QString& file, const std::uint8_t* bgrx, int width, int height,
                     int stride, int quality = 100);
