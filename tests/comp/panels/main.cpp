// A QApplication for the whole program (offscreen platform) and the picture helpers.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPainter>
#include <QTemporaryDir>
#include <QWidget>

#include "panels_fixture.h"

// Empty until main fills it, so pictures can be made only while tests run, not from static
// initialisers.
QString panels_temp_dir;

QString make_png(const QString& name, int width, int height,
                 const std::function<void(QImage&)>& paint) {
    QImage img(width, height, QImage::Format_ARGB32);
    // New QImage pixels are uninitialised; whatever paint leaves untouched stays transparent.
    img.fill(Qt::transparent);
    paint(img);
    const QString file = panels_temp_dir + u'/' + name;
    img.save(file);
    return file;
}

QString make_strip(const QString& name, int frame_width, int height,
                   const std::vector<QColor>& colours) {
    return make_png(name, frame_width * int(colours.size()), height, [&](QImage& img) {
        // The painter ends with this lambda, before make_png saves. With frame_width 20,
        // colours[1] fills x 20 to 39.
        QPainter p(&img);
        for (size_t i = 0; i < colours.size(); ++i)
            p.fillRect(int(i) * frame_width, 0, frame_width, height, colours[i]);
    });
}

QColor grabbed_pixel(QWidget* widget, int x, int y) {
    return widget->grab().toImage().pixelColor(x, y);
}

int main(int argc, char** argv) {
    // Qt picks its platform while constructing QApplication, so this must come first.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Removed with its pictures when main returns, after the tests have run.
    QTemporaryDir dir;
    panels_temp_dir = dir.path();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
