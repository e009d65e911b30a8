// The button definitions of the server's button packages on any bytes: the input is the
// package's button INI file, loaded into the function-button and the count-button lists (with
// a server picture that the fetch hook claims to have downloaded), sorted, looked up, laid
// out as bar buttons and given counts. No two loaded buttons share a code, and a button's
// picture is a skin picture or a file of the picture cache, never a path the file names.
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QSet>
#include <cstdint>

#include "config/button_bar_layout.h"
#include "config/dadi_buttons.h"
#include "config/skin_paths.h"
#include "core/folders.h"
#include "fuzz_support.h"

namespace {

struct World {
    QString buttons, skin, cache;
    World() {
        fuzz_user_set_up(QStringLiteral("fuzz"));
        const QString root = fuzz_application();
        buttons = root + QStringLiteral("/buttons/");
        const QString program = root + QStringLiteral("/prog/");
        skin = program + QStringLiteral("skin/fuzz/");
        QDir().mkpath(buttons);
        QDir().mkpath(skin);
        QImage strip(160, 40, QImage::Format_ARGB32);
        strip.fill(Qt::blue);
        for (const char* name : {"icon_logout.png", "btn_empty_btn.png", "icon_addr.png"})
            if (!strip.save(skin + QLatin1String(name), "PNG")) std::abort();
        set_image_directory(QStringLiteral("fuzz"), program, root + QStringLiteral("/data/"));
        set_button_ver_files(buttons);
        cache = QDir::cleanPath(get_program_data_dir(true) + QStringLiteral("/skin/func"));
        // A fetch that always claims success: the picture then comes from the cache folder.
        set_button_picture_fetch(
            [](const QString&, const QString&, bool, QString& file) { return file.clear(), true; });
    }
};

bool inside(const QString& path, const QString& folder) {
    const QString clean = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    return clean.startsWith(QDir::cleanPath(folder) + u'/');
}

void check_list(const World& w, const TNY_dadi_btn_list& list) {
    QSet<QString> codes;
    for (int i = 0; i < list.Count(); ++i) {
        const TNY_dadi_btn_object* b = list.get_btn_info(i);
        if (!b) __builtin_trap();
        if (!b->Fbtn_code.isEmpty()) {
            if (codes.contains(b->Fbtn_code)) __builtin_trap();
            codes.insert(b->Fbtn_code);
        }
        const QString& picture = b->Furl_btn_image;
        if (!picture.isEmpty() && !inside(picture, w.skin) && !inside(picture, w.cache))
            __builtin_trap();
        (void)b->url_option(QStringLiteral("SN"));
        (void)list.find_button(b->Fbtn_code);
        (void)list.find_group_button(b->Fbtn_group_code, b->Fbtn_code);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static World world;
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    // The first line of the input after the INI text ("\n#count " ...) is a count reply.
    const qsizetype mark = bytes.lastIndexOf("\n#count ");
    const QByteArray ini = mark < 0 ? bytes : bytes.left(mark);
    const QString count = mark < 0 ? QString() : QString::fromUtf8(bytes.mid(mark + 8));
    struct TLoad {
        TNY_dadi_btn_list& list;
        TNY_dadi_func_kind kind;
    };
    for (const TLoad load :
         {TLoad{func_btn_list(), utfk_func}, TLoad{count_btn_list(), utfk_count}}) {
        TNY_dadi_btn_list& list = load.list;
        const QString file = world.buttons + QStringLiteral("package_ver_1.dat");
        if (!fuzz_write_file(file, ini)) std::abort();
        list.FFilename = file;
        list.FUseCount = load.kind == utfk_count;
        list.set_buttons(load.kind, true, QStringLiteral("00000"));
        // A second load of the same file adds nothing new.
        if (fuzz_write_file(file, ini)) list.set_buttons(load.kind, false, QStringLiteral("00001"));
        list.button_sort();
        check_list(world, list);
        TNY_btn_bar_panel panel;
        panel.Width = 300;
        panel.Height = 60;
        panel.Visible = true;
        list.FParentPanel = &panel;
        list.make_buttons();
        list.reposition_buttons();
        if (!count.isEmpty()) {
            list.apply_count(count);
            list.display_count(count, false);
        }
        list.clear_buttons();
        list.FParentPanel = nullptr;
        list.clear();
        QFile::remove(file);
    }
    remembered_buttons() = {};
    return 0;
}
