// The shared file-type icon list (see file_type_icons.h).
#include "graphics/file_type_icons.h"

#include <QFileInfo>
#include <QImage>
#include <iterator>

#include "config/skin_paths.h"
#include "graphics/markup_pictures.h"

namespace {

// In list order: the generic file first.
constexpr const char* kPictures[] = {"file_icon_etc_l.png", "file_icon_ppt_l.png",
                                     "file_icon_xls_l.png", "file_icon_doc_l.png",
                                     "file_icon_hwp_l.png", "file_icon_pdf_l.png"};
// The extensions' first three letters of each type after the generic one.
constexpr const char* kKinds[] = {"PPT", "XLS", "DOC", "HWP", "PDF"};

}  // namespace

const TNY_image_list& system_file_images() {
    static TNY_image_list list;
    static QString folder;
    const QString now = skin_image(QString::fromLatin1(kPictures[0]));
    if (folder == now && !list.Images.empty()) return list;
    folder = now;
    list.Width = list.Height = 32;
    list.Images.clear();
    for (const char* name : kPictures) {
        QImage picture(skin_image(QString::fromLatin1(name)));
        if (!picture.isNull() && picture.size() != QSize(32, 32))
            picture = picture.scaled(32, 32, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        // A missing picture keeps its place: the indexes stay those of the types.
        if (picture.isNull()) {
            picture = QImage(32, 32, QImage::Format_ARGB32);
            picture.fill(Qt::transparent);
        }
        list.Images.push_back(picture);
    }
    return list;
}

int get_file_icon_index(const QString& file_name) {
    const QString ext = QFileInfo(file_name).suffix().left(3).toUpper();
    for (int i = 0; i < int(std::size(kKinds)); ++i)
        if (ext == QLatin1String(kKinds[i])) return i + 1;
    return 0;
}
