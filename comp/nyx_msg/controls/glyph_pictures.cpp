// Glyph pictures of the small owner-drawn controls.
#include "controls/glyph_pictures.h"

#include <QFileInfo>

#include "graphics/canvas.h"
#include "graphics/markup_pictures.h"
#include "graphics/picture_loading.h"

QImage glyph_list_picture(const TOnGlyph& glyph) {
    const TNY_image_list* list = glyph.ImageList;
    if (!list || glyph.ImageIndex() < 0 || glyph.ImageIndex() >= int(list->Images.size()))
        return {};
    // Returns a QImage that shares its pixels with the list's until one of them is written.
    return list->Images[size_t(glyph.ImageIndex())];
}

QImage load_glyph_file(const QString& file, bool disabled, bool& is_png) {
    // Set before the file is looked for, so the caller gets an answer for a missing file too. The
    // suffix alone decides, in either letter case; the content isn't read for it.
    is_png = QFileInfo(file).suffix().toUpper() == QLatin1String("PNG");
    QImage picture;
    if (!QFileInfo::exists(file)) return picture;
    if (is_png)
        eml_assign_png_image_file(picture, file, disabled, true);
    else
        eml_assign_image_file(picture, file);
    return picture;
}

void draw_glyph_picture(TNY_canvas& canvas, int x, int y, const QImage& picture, bool with_alpha) {
    if (with_alpha)
        canvas.Draw(x, y, picture);
    else
        eml_draw_bitmap(canvas, x, y, picture, true);
}
