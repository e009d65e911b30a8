// Picture looks shared by the controls' painters: the grey picture of a disabled control, a
// picture over a colour, and the PNG test by file name.
//
// Threads: any (the pictures are the caller's).
#pragma once

#include <QImage>
#include <QPainter>
#include <QString>

#include "graphics/canvas.h"
#include "graphics/picture_formats.h"

inline bool ctl_is_png(const QString& file) {
    return file.endsWith(QLatin1String(".png"), Qt::CaseInsensitive);
}

inline QImage ctl_greyed(const QImage& picture) {
    TNY_png png;
    png.image = picture.convertToFormat(QImage::Format_ARGB32);
    gfx_png_desaturate(png, 255);
    return png.image;
}

// The picture over an opaque fill of the colour.
inline QImage ctl_over_colour(const QImage& picture, TColor colour) {
    QImage out = gfx_new_bitmap(picture.width(), picture.height(), colour);
    if (out.isNull()) return out;
    QPainter p(&out);
    p.drawImage(0, 0, picture);
    return out;
}
