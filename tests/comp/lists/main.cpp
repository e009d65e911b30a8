// A QApplication for the whole program (offscreen platform) and a temporary folder.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>
#include <QWheelEvent>
#include <QWidget>

#include "lists_fixture.h"

QString lists_temp_dir;

QString make_png(const QString& name, int width, int height, QColor colour) {
    QImage img(width, height, QImage::Format_ARGB32);
    img.fill(colour);
    const QString file = lists_temp_dir + u'/' + name;
    img.save(file);
    return file;
}

void send_wheel(QWidget* widget, QPoint at, int delta) {
    QWheelEvent e(at, widget->mapToGlobal(QPointF(at)), {}, QPoint(0, delta), Qt::NoButton, {},
                  Qt::NoScrollPhase, false);
    QApplication::sendEvent(widget, &e);
}

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    lists_temp_dir = dir.path();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
