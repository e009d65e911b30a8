// A JPEG as a phone's camera writes it: the picture stored as the sensor saw it, with an EXIF
// orientation tag (274) saying how to turn it upright.
#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QImage>

// The JPEG of img with the orientation tag inserted after SOI, in either byte order.
inline QByteArray jpeg_with_orientation(const QImage& img, int orientation,
                                        bool big_endian = false) {
    QByteArray plain;
    QBuffer out(&plain);
    out.open(QIODevice::WriteOnly);
    img.save(&out, "JPEG", 100);
    auto u16 = [big_endian](int v) {
        QByteArray b(2, '\0');
        b[big_endian ? 1 : 0] = char(v & 0xFF);
        b[big_endian ? 0 : 1] = char(v >> 8);
        return b;
    };
    QByteArray tiff = big_endian ? QByteArray("MM\x00\x2A\x00\x00\x00\x08", 8)
                                 : QByteArray("II\x2A\x00\x08\x00\x00\x00", 8);
    tiff += u16(1);             // one entry
    tiff += u16(274) + u16(3);  // orientation, SHORT
    tiff += big_endian ? QByteArray("\0\0\0\1", 4) : QByteArray("\1\0\0\0", 4);
    tiff += u16(orientation) + u16(0);  // the value, padded to four bytes
    tiff += QByteArray(4, '\0');        // no next IFD
    const QByteArray payload = QByteArray("Exif\0\0", 6) + tiff;
    const int len = int(payload.size()) + 2;
    QByteArray app1("\xFF\xE1", 2);
    app1 += char(len >> 8);
    app1 += char(len & 0xFF);
    return plain.left(2) + app1 + payload + plain.mid(2);
}

// A landscape photo as stored (w x h), red in its left half and blue in its right, its tag
// saying "turn 90 degrees clockwise" (6): upright it is h x w, red above blue.
inline QByteArray sideways_photo(int w, int h) {
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(QColor(0, 0, 255));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w / 2; ++x) img.setPixel(x, y, qRgb(255, 0, 0));
    return jpeg_with_orientation(img, 6);
}
