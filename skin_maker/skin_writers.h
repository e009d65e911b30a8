// Writers of the picture formats the skin ships besides PNG: animated GIF (Qt reads GIF but
// does not write it), icons with several sizes, and 24-bit BMP over a matte colour.
#pragma once

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QString>
#include <vector>

// An animated GIF of the frames (all of one size), delay in hundredths of a second, looping
// for ever. Pixels under half opacity become the transparent colour; colours are reduced to
// the 255 most needed when there are more.
[[nodiscard]] QByteArray gif_bytes(const std::vector<QImage>& frames, int delay_cs);
// An icon file holding each picture as a PNG entry.
[[nodiscard]] QByteArray ico_bytes(const std::vector<QImage>& sizes);
// A 24-bit BMP of the picture laid over the matte colour.
[[nodiscard]] QByteArray bmp_bytes(const QImage& picture, const QColor& matte);
// Writes the bytes to the file (made anew); false on failure.
bool write_file(const QString& path, const QByteArray& bytes);
