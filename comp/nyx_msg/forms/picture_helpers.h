// Pictures the windows prepare for sending and showing: a scaled copy of a picture file for a
// memo or chat (JPEG through libjpeg-turbo), the hex thumbnail a request carries, a PNG as a
// 32-bit bitmap, the work-status badge of a person row, and the total size of the files a
// list or a transcript shows.
//
// Threads: main thread (the screen size is read when no maximum is given).
#pragma once

#include <QColor>
#include <QString>
#include <vector>

class QImage;
class QTreeWidget;
class TNYChatLineInfo;

// A scaled copy of file in folder; empty when the file is missing or not a picture, or the copy
// cannot be written. max_width below 1 means 70 % of the primary screen's width and height.
// The picture (turned upright by its EXIF orientation for JPEG files) keeps its aspect ratio
// inside max_width x max_height; a picture inside the box keeps its size, and one that needs
// neither scaling, turning nor another format is copied byte for byte. keep_name keeps the
// file's own name, else the name is the SHA-1 (upper-case hex) of the current UTC stamp; the
// extension is ".jpg" with as_jpg (JPEG, quality 100), ".bmp" with as_bmp, else the file's
// own (its own format; a format that cannot be written, GIF, as ".png"). Returns folder + "/"
// + name, or the name alone without a folder.
QString save_scaled_image(const QString& folder, const QString& file, int max_width, bool as_bmp,
                          bool as_jpg, bool keep_name, int max_height);
// The JPEG thumbnail of file within max_width x max_height as upper-case hex; the thumbnail
// file made in folder (created when missing) is deleted afterwards. The source file is never
// replaced, also when it lies in folder. Empty on failure.
QString image_to_thumbnail_data(const QString& folder, const QString& file, int max_width,
                                int max_height);

// The PNG file as a 32-bit bitmap, keeping its alpha or drawn over background. False (bitmap
// unchanged) when it is not a readable picture.
bool load_png_bitmap(QImage& bitmap, const QString& file, bool keep_alpha,
                     const QColor& background);
// The badge picture of a work-status code (today's date, the "DAY_..." codes, "Y", "N") from
// the skin into bitmap, without its alpha when keep_alpha_off is set; false when the code
// has no badge or its picture cannot be read.
bool draw_work_status_badge(const QString& code, QImage& bitmap, bool keep_alpha_off);

// The total of the files a list view shows (its fourth column read as numbers) or of the
// transcript lines whose heavy_file flag equals heavy; text and unit as size_total_in_unit.
double view_total_size(const QTreeWidget* list_view, QString* text, bool as_text, int unit);
double view_total_size(const std::vector<const TNYChatLineInfo*>& lines, QString* text,
                       bool as_text, bool heavy, int unit);
