// Shared helpers of the list control tests.
#pragma once

#include <QColor>
#include <QImage>
#include <QString>

extern QString lists_temp_dir;

// A PNG of one colour in the temporary folder; returns its path.
QString make_png(const QString& name, int width, int height, QColor colour);
