// Shared helpers of the list control tests.
#pragma once

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QString>

extern QString lists_temp_dir;

class QWidget;

// One wheel notch (delta 120 up, -120 down) sent to the widget at a point of it.
void send_wheel(QWidget* widget, QPoint at, int delta);
// A PNG of one colour in the temporary folder; returns its path.
QString make_png(const QString& name, int width, int height, QColor colour);
