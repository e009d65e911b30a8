// Scaled picture copies, hex thumbnails, PNG bitmaps, work-status badges and file totals.
#include "forms/picture_helpers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QPalette>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <cmath>
#include <optional>

#include "chatlines/chat_line_data.h"
#include "config/skin_paths.h"
#include "core/cipher_hash.h"
#include "core/common_helpers_image.h"
#include "core/common_helpers_text.h"
#include "core/date_time.h"
#include "core/work_status_badges.h"
#include "forms/form_helpers.h"
#include "graphics/picture_formats.h"
#include "graphics/picture_loading.h"

namespace {

// Prepares pictures for sending and for the screen, and adds up file sizes. A picture to be saved
// is read into memory, decoded for its target box, turned upright, fitted, and then written anew
// or copied as it is. The hex thumbnail takes that same path and deletes its file after reading it
// back. The badge rests on the PNG loader, and both totals sum bytes and leave unit and text to
// one shared helper. Failures come back as an empty string or false.
QString joined(const QString& folder, const QString& name) {
    if (folder.isEmpty()) return name;
    return folder.endsWith(u'/') ? folder + name : folder + u'/' + name;
}

// A name no other file in the folder has: the SHA-1 of the UTC stamp, and of the stamp with a
// counter when two pictures are saved within one millisecond.
QString unique_name(const QString& folder, const QString& ext) {
    const QString stamp = get_utc_now_stamp(true);
    for (int n = 0;; ++n) {
        const QString seed = n ? stamp + QString::number(n) : stamp;
        const QString name = hash_text(seed, hash_sha1, true) + ext;
        if (!QFile::exists(joined(folder, name))) return name;
    }
}

bool write_picture(const QImage& picture, const QString& path, const char* format, bool jpeg) {
    if (jpeg) {
        // QImage pads each row to a multiple of four bytes, so the row length goes along with the
        // pixels: 5 pixels take 15 bytes of colour in a 16-byte row.
        const QImage rgb = picture.convertToFormat(QImage::Format_RGB888);
        return write_jpeg_rgb(path, rgb.constBits(), rgb.width(), rgb.height(),
                              int(rgb.bytesPerLine()), 100);
    }
    return picture.save(path, format);
}

}  // namespace

QString save_scaled_image(const QString& folder, const QString& file, int max_width, bool as_bmp,
                          bool as_jpg, bool keep_name, int max_height) {
    if (!QFileInfo(file).isFile()) return {};
    // A width below 1 replaces both limits, so a height given with it is ignored: a 1920 x 1080
    // screen gives 1344 x 756.
    if (max_width < 1) {
        const TRect screen = screen_layout().monitors.front().bounds;
        max_width = int(std::lround(rect_width(screen) * 0.7));
        max_height = int(std::lround(rect_height(screen) * 0.7));
    }
    max_height = std::max(1, max_height);

    QFile in(file);
    if (!in.open(QIODevice::ReadOnly)) return {};
    const QByteArray bytes = in.readAll();
    in.close();
    const QString suffix = QFileInfo(file).suffix();
    const QString own_ext = suffix.isEmpty() ? QString() : u'.' + suffix;
    const QString own_lower = own_ext.toLower();
    const bool jpeg_file = own_lower == u".jpg" || own_lower == u".jpeg";
    // A photo stored on its side is turned upright; its box, as stored, turns with it.
    const int orientation = jpeg_file ? gdi_exif_orientation(bytes) : 0;
    // EXIF orientation 1 is upright. The values 2 to 8 need a flip or a turn, and from 5 on width
    // and height change places.
    const bool turned = orientation > 1;
    const bool quarter = orientation >= 5;
    const QSize box(max_width, max_height);
    QSize natural;
    // Decoding comes before turning, so the box is handed over as the file stores the picture: 800
    // x 600 becomes 600 x 800 for a quarter turn.
    QImage picture =
        gfx_load_picture_stream_for_box(bytes, quarter ? box.transposed() : box, &natural);
    // Data the first loader cannot read gets a second try with Qt's own decoders; the natural size
    // is then the decoded one.
    if (picture.isNull()) {
        picture.loadFromData(bytes);
        natural = picture.size();
    }
    if (picture.isNull()) return {};
    picture = picture.convertToFormat(QImage::Format_ARGB32);
    if (turned) {
        picture = gdi_turned_upright(picture, bytes);
        if (quarter) natural.transpose();
    }
    QSize target = gfx_fitted_size(natural, box);
    // A picture too large for memory came smaller than its own size: fitted from what came.
    if (picture.width() < target.width() || picture.height() < target.height())
        target = gfx_fitted_size(picture.size(), box);

    // Nothing to change: the file is kept as it is (no second JPEG pass over it).
    const bool same_format =
        (as_jpg && jpeg_file) || (as_bmp && own_lower == u".bmp") || (!as_jpg && !as_bmp);
    // The target is compared with the natural size, not with the decoded picture, which may
    // already have been reduced to the box and would look unchanged.
    const bool copy = !turned && same_format && target == natural;
    const bool jpeg_out = as_jpg || (!as_bmp && jpeg_file);
    // The chosen extension holds for a plain copy too: photo.jpeg copied with as_jpg becomes a
    // ".jpg", while without either flag it keeps its own ending.
    QString ext = as_jpg ? QStringLiteral(".jpg") : as_bmp ? QStringLiteral(".bmp") : own_ext;
    const char* format = as_bmp ? "BMP" : nullptr;
    // A format Qt reads but cannot write (GIF) is written as PNG, named so.
    if (!copy && !jpeg_out && !as_bmp &&
        !QImageWriter::supportedImageFormats().contains(suffix.toLower().toLatin1())) {
        ext = QStringLiteral(".png");
        format = "PNG";
    }
    // completeBaseName cuts at the last dot alone, so "a.b.png" saved as JPEG is "a.b.jpg". A kept
    // name may meet an existing file, which is then replaced.
    const QString name =
        keep_name ? QFileInfo(file).completeBaseName() + ext : unique_name(folder, ext);
    const QString path = joined(folder, name);
    if (copy) {
        // When source and destination are one file, the removal below would destroy the picture
        // before it is copied. A destination that does not exist yet has an empty canonical path
        // and so never matches.
        if (QFileInfo(path).canonicalFilePath() == QFileInfo(file).canonicalFilePath()) return path;
        // QFile::copy refuses to overwrite, so an older file of that name has to go first.
        QFile::remove(path);
        return QFile::copy(file, path) ? path : QString();
    }
    // The target already carries the picture's ratio, so the scaling may ignore it and hit the
    // size exactly.
    const QImage scaled = target == picture.size() ? picture
                                                   : picture.scaled(target, Qt::IgnoreAspectRatio,
                                                                    Qt::SmoothTransformation);
    if (!write_picture(scaled, path, format, jpeg_out)) return {};
    return path;
}

QString image_to_thumbnail_data(const QString& folder, const QString& file, int max_width,
                                int max_height) {
    if (!QDir().mkpath(folder)) return {};
    // A thumbnail named after a JPEG in its own folder would replace the picture itself and
    // then be deleted: such a thumbnail is made in a private folder inside.
    std::optional<QTemporaryDir> own;
    QString target = folder;
    if (QFileInfo(QFileInfo(file).absolutePath()).canonicalFilePath() ==
        QFileInfo(folder).canonicalFilePath()) {
        // The private folder goes away with everything in it when own leaves scope, on the failure
        // returns as well.
        own.emplace(joined(folder, QStringLiteral("thumb-XXXXXX")));
        if (!own->isValid()) return {};
        target = own->path();
    }
    const QString saved = save_scaled_image(target, file, max_width, false, true, true, max_height);
    if (saved.isEmpty()) return {};
    QFile f(saved);
    QString hex;
    if (f.open(QIODevice::ReadOnly)) hex = bytes_to_hex(f.readAll()).toUpper();
    f.close();
    f.remove();
    return hex;
}

bool load_png_bitmap(QImage& bitmap, const QString& file, bool keep_alpha,
                     const QColor& background) {
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) return false;
    QImage picture = gfx_load_picture_stream(f.readAll());
    if (picture.isNull()) return false;
    picture = picture.convertToFormat(QImage::Format_ARGB32);
    if (!keep_alpha) {
        QImage flat(picture.size(), QImage::Format_ARGB32);
        flat.fill(background);
        QPainter p(&flat);
        // Painting over the filled image blends by alpha, so transparent pixels end up in the
        // background colour.
        p.drawImage(0, 0, picture);
        p.end();
        picture = flat;
    }
    bitmap = picture;
    return true;
}

bool draw_work_status_badge(const QString& code, QImage& bitmap, bool keep_alpha_off) {
    const QString name = work_status_badge_file(code);
    if (name.isEmpty()) return false;
    return load_png_bitmap(bitmap, skin_image(name), !keep_alpha_off,
                           QGuiApplication::palette().color(QPalette::Button));
}

double view_total_size(const QTreeWidget* list_view, QString* text, bool as_text, int unit) {
    double bytes = 0;
    // Top-level rows alone are counted, and a cell that does not read as a number adds 0.
    if (list_view)
        for (int i = 0; i < list_view->topLevelItemCount(); ++i)
            bytes += list_view->topLevelItem(i)->text(3).trimmed().toDouble();
    return size_total_in_unit(bytes, as_text, unit, text);
}

double view_total_size(const std::vector<const TNYChatLineInfo*>& lines, QString* text,
                       bool as_text, bool heavy, int unit) {
    double bytes = 0;
    // Null entries are skipped, so a list with gaps can be passed as it is.
    for (const TNYChatLineInfo* line : lines)
        if (line && line->heavy_file == heavy) bytes += line->file_size;
    return size_total_in_unit(bytes, as_text, unit, text);
}
