// The one way the capture overlay gets its screen picture: under X11 (and the offscreen
// platform) the root window grabbed through the screen holding the area; under Wayland there
// is no grab without the desktop portal, so a clear "not available" text comes back instead.
//
// Threads: main thread only.
#pragma once

#include <QImage>
#include <QRect>
#include <QString>

// The picture of the area (virtual-desktop coordinates); a null picture with the reason in
// error (when given) when the screen cannot be grabbed.
[[nodiscard]] QImage capture_grab_screen(const QRect& area, QString* error);
// The same on the named platform plug-in ("xcb", "offscreen", "wayland", ...).
[[nodiscard]] QImage capture_grab_screen_on(const QString& platform, const QRect& area,
                                            QString* error);
