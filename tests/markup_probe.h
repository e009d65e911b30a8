// A peer's text written as markup that points at a picture on the reader's own disk, and the
// watch that tells whether a window read that picture or painted it. A label that shows the
// text as written reads nothing and paints only the characters.
#pragma once

#include <sys/inotify.h>
#include <unistd.h>

#include <QColor>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QTemporaryDir>

class TMarkupProbe {
public:
    TMarkupProbe() {
        QImage red(48, 48, QImage::Format_RGB32);
        red.fill(Qt::red);
        red.save(picture_, "PNG");
        fd_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (fd_ >= 0) inotify_add_watch(fd_, QFile::encodeName(picture_).constData(), IN_OPEN);
    }
    ~TMarkupProbe() {
        if (fd_ >= 0) ::close(fd_);
    }
    TMarkupProbe(const TMarkupProbe&) = delete;
    TMarkupProbe& operator=(const TMarkupProbe&) = delete;

    [[nodiscard]] bool watching() const { return fd_ >= 0; }
    // Markup that, rendered as rich text, shows the picture and bold words as a warning.
    [[nodiscard]] QString text(const QString& words) const {
        return QStringLiteral("<img src=\"") + picture_ + QStringLiteral("\"><b>") + words +
               QStringLiteral("</b>");
    }
    // True when the picture was opened since the last call.
    [[nodiscard]] bool picture_read() {
        char events[4096];
        bool any = false;
        while (::read(fd_, events, sizeof events) > 0) any = true;
        return any;
    }
    // The label painted as a person sees it holds the picture's red.
    [[nodiscard]] static bool paints_picture(QLabel* label) {
        const QImage shot = label->grab().toImage();
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x) {
                const QColor c = shot.pixelColor(x, y);
                if (c.red() > 200 && c.green() < 60 && c.blue() < 60) return true;
            }
        return false;
    }
    // The label lays its text out as written: as wide as the markup's characters in its font
    // (rich text would lay out a picture and two words). Labels that wrap or shorten their text
    // are judged by the picture alone.
    [[nodiscard]] static bool laid_out_as_written(QLabel* label) {
        return label->sizeHint().width() >=
               label->fontMetrics().horizontalAdvance(label->text()) - 2;
    }

private:
    QTemporaryDir dir_;
    QString picture_ = dir_.filePath(QStringLiteral("local.png"));
    int fd_ = -1;
};
