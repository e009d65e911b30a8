// Pictures for the panel and button tests, written into the test program's temporary folder.
#pragma once

#include <QColor>
#include <QImage>
#include <QString>
#include <functional>
#include <vector>

extern QString panels_temp_dir;

// A PNG of the size painted by the painter function; returns its path.
QString make_png(const QString& name, int width, int height,
                 const std::function<void(QImage&)>& paint);
// A horizontal strip of frames, each filled with its own colour (frame i: colours[i]).
QString make_strip(const QString& name, int frame_width, int height,
                   const std::vector<QColor>& colours);
// The colour at a point of a widget's grab.
QColor grabbed_pixel(class QWidget* widget, int x, int y);
