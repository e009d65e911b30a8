// A one-colour PNG of the size written into a folder, for buttons, avatars and frames.
#pragma once

#include <QColor>
#include <QDir>
#include <QImage>
#include <QString>

// The file's path; empty when it could not be written.
inline QString save_test_png(const QString& dir, const QString& name, int size, QColor colour) {
    QImage picture(size, size, QImage::Format_ARGB32);
    picture.fill(colour);
    const QString file = QDir(dir).filePath(name);
    return picture.save(file) ? file : QString();
}
