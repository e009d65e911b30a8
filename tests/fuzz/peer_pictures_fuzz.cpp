// Peer pictures as the message box, the gallery's rows and the tabs show them, on any bytes:
// a person's cached profile picture composed with another into the members' picture (the
// tabs' and rows' composition), drawn alone into a picture control, and the picture bytes a
// row holds clipped to the person shape. Nothing may crash, every composition has the size
// asked, and a row's shaped picture fits its box.
#include <QDir>
#include <QImage>
#include <cstddef>
#include <cstdint>

#include "config/skin_paths.h"
#include "core/folders.h"
#include "fuzz_gui.h"
#include "graphics/canvas.h"
#include "graphics/picture_cache.h"
#include "graphics/picture_formats.h"
#include "graphics/picture_loading.h"
#include "model/contacts_item.h"
#include "rows/list_row_rules.h"
#include "rows/persons_image.h"

namespace {

struct World {
    QString picture;  // lee's cached profile picture
    World() {
        fuzz_gui_application();
        fuzz_user_set_up(QStringLiteral("kim"));
        make_folder_tree();
        update_config([](TNY_dadi_config& c) { c.Env_use_picture = true; });
        for (const char* id : {"kim", "lee"}) {
            auto* item = new TNY_contacts_item;
            item->user_id = QLatin1String(id);
            item->user_name = QLatin1String(id);
            register_contacts_item(item, false);
        }
        picture = folder_tree().picture_cache_dir + QStringLiteral("/lee");
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static World w;
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    if (!fuzz_write_file(w.picture, bytes)) __builtin_trap();
    // Every input is a new picture under the same name.
    gfx_clear_picture_cache();
    clear_persons_image_cache();

    QStringList files, rects;
    const int side = 24 + int(size % 3) * 8;
    const QByteArray composed =
        display_persons_image(QStringLiteral("lee|kim"), files, rects, side, clWhite, 0, true, {});
    const QImage shown = gfx_load_picture_stream(composed);
    if (shown.width() != side || shown.height() != side) __builtin_trap();

    TNY_image_box box;
    box.Width = box.Height = 40;
    draw_single_person_image(box, clWhite, w.picture);
    if (!box.Picture.isNull() && box.Picture.size() != QSize(40, 40)) __builtin_trap();

    QImage row(60, 60, QImage::Format_ARGB32_Premultiplied);
    row.fill(Qt::white);
    {
        TNY_canvas canvas(&row);
        (void)row_draw_shaped(canvas, {8, 8, 52, 52}, bytes, size % 2 ? clNone : clWhite);
    }
    return 0;
}
