// The capture reply's writer and reader.
#include "capture_overlay/capture_reply.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

const QString kMarker = QStringLiteral("NYX_CAPTURE");

}  // namespace

QString capture_file_name(const QDateTime& at) {
    // The stamp is 8 date, 6 time and 3 millisecond digits, 17 in all, which the pattern in
    // capture_reply_path demands: 20240506070809010 for 07:08:09.010 on 6 May 2024.
    return QStringLiteral("Screen_capture_") + at.toString(QStringLiteral("yyyyMMddhhmmsszzz")) +
           QStringLiteral(".jpg");
}

QByteArray capture_reply_bytes(bool saved, const QString& path) {
    QByteArray out =
        (kMarker + QLatin1Char('|') + (saved ? QStringLiteral("TRUE") : QStringLiteral("FALSE")) +
         QLatin1Char('|') + path)
            .toUtf8();
    out.append('\0');
    return out;
}

QString capture_reply_path(const QByteArray& bytes, const QString& capture_dir) {
    const qsizetype nul = bytes.indexOf('\0');
    const QString text = QString::fromUtf8(nul >= 0 ? bytes.left(nul) : bytes);
    const QString marker = text.section(QLatin1Char('|'), 0, 0);
    const QString state = text.section(QLatin1Char('|'), 1, 1);
    // Everything after the second bar is the path, so a path that itself contains a bar stays
    // whole.
    const QString path = text.section(QLatin1Char('|'), 2);
    if (marker != kMarker || state != QStringLiteral("TRUE") || path.isEmpty()) return {};
    static const QRegularExpression name(QStringLiteral("^Screen_capture_[0-9]{17}\\.jpg$"));
    const QFileInfo file(path);
    if (!name.match(file.fileName()).hasMatch() || file.isSymLink() || !file.isFile()) return {};
    // Both folders are compared in canonical form, so a capture folder reached through a link
    // still matches. A missing folder gives an empty text and is refused before the comparison.
    const QString folder = QFileInfo(capture_dir).canonicalFilePath();
    if (folder.isEmpty() || file.canonicalPath() != folder) return {};
    return file.absoluteFilePath();
}
