// The screen grab of the capture overlay (see capture_screen_grab.h).
#include "capture_overlay/capture_screen_grab.h"

#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>

#include "core/text_lookup.h"

QImage capture_grab_screen(const QRect& area, QString* error) {
    return capture_grab_screen_on(QGuiApplication::platformName(), area, error);
}

QImage capture_grab_screen_on(const QString& platform, const QRect& area, QString* error) {
    auto fail = [error](const QString& text) {
        if (error) *error = text;
        return QImage();
    };
    // Wayland gives no client the desktop's pixels; only the desktop portal could.
    if (platform.startsWith(QLatin1String("wayland"))) return fail(dictionary_text(8230004));
    QScreen* screen = QGuiApplication::screenAt(area.topLeft());
    if (!screen) screen = QGuiApplication::primaryScreen();
    if (!screen || area.isEmpty()) return fail(dictionary_text(8230004));
    // Window 0 is the desktop; the coordinates are the screen's own.
    const QRect g = screen->geometry();
    const QPixmap shot =
        screen->grabWindow(0, area.x() - g.x(), area.y() - g.y(), area.width(), area.height());
    if (shot.isNull()) return fail(dictionary_text(8230004));
    if (error) error->clear();
    // On a scaled screen the grab comes in device pixels; the overlay draws, and cuts out, in
    // the screen's own pixels, as the area is given.
    QImage image = shot.toImage();
    const qreal ratio = shot.devicePixelRatio();
    if (ratio > 0 && !qFuzzyCompare(ratio, 1.0)) {
        image = image.scaled((QSizeF(image.size()) / ratio).toSize(), Qt::IgnoreAspectRatio,
                             Qt::SmoothTransformation);
        image.setDevicePixelRatio(1);
    }
    return image;
}
