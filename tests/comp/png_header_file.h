// A PNG header of a given size written to a file: enough for the picture-size readers.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

inline bool write_png_header(const QString& path, quint32 w, quint32 h) {
    QByteArray b("\x89PNG\r\n\x1a\n", 8);
    b += QByteArray("\0\0\0\x0dIHDR", 8);
    for (quint32 v : {w, h})
        for (int s = 24; s >= 0; s -= 8) b += char((v >> s) & 0xFF);
    b += QByteArray("\x08\x06\0\0\0\0\0\0\0", 9);
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(b) == b.size();
}
