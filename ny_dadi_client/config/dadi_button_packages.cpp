// Button packages: a received zip holds one group's button INI file (and pictures); it is
// unpacked beside itself and its buttons are loaded into the function or count list.
#include <QDir>
#include <QFileInfo>

#include "config/dadi_buttons.h"
#include "config/dadi_config.h"
#include "core/folders.h"
#include "core/log_thread.h"
#include "core/token_strings.h"
#include "core/zip_extract.h"

bool unzip_file(const QString& zip_file, const QString& target, QString* error) {
    if (zip_file.isEmpty() || !QFileInfo(zip_file).isFile()) return true;
    QString folder = target;
    if (folder.isEmpty())
        folder = QFileInfo(zip_file).absolutePath();
    else if (folder == QStringLiteral("VELMOR_MESSENGER_DIR"))
        folder = get_program_data_dir(true);
    const TNY_zip_result r = zip_extract(zip_file, folder);
    QFile::remove(zip_file);
    if (!r.ok && error) *error = r.error;
    return r.ok;
}

namespace {

// Unpacks a package's zip when it is still there; false (logged) when that failed. A refused
// package is not loaded, now or later: its button file is removed with the zip.
bool unpack_package(const QString& zip_file, const QString& dat_file) {
    if (!QFileInfo(zip_file).isFile()) return true;
    add_log(zip_file, 3);
    QString error;
    if (unzip_file(zip_file, QString(), &error)) return true;
    add_log(QStringLiteral("[unzip_file] ") + zip_file + QStringLiteral(" - ") + error, 1);
    if (!dat_file.isEmpty()) QFile::remove(dat_file);
    return false;
}

}  // namespace

void TNY_dadi_config::set_func_buttons(const QString& dat_file, const QString& zip_file) const {
    if (!unpack_package(zip_file, dat_file)) return;
    const QString code = QFileInfo(dat_file).fileName().section(u'_', 0, 0);
    QString order = QStringLiteral("00000");
    if (const auto* g = Env_buttons_grp_caption.Find_button(code)) order = g->Fbtn_order;
    TNY_dadi_btn_list& list = func_btn_list();
    list.FFilename = dat_file;
    list.set_buttons(utfk_func, false, order);
    list.button_sort();
    add_log(QStringLiteral("[set_func_buttons] code=") + code + QStringLiteral(", order=") + order +
                QStringLiteral(", ") + dat_file + QStringLiteral(", count=") +
                QString::number(list.Count()),
            3);
}

void TNY_dadi_config::set_count_buttons(const QString& dat_file, const QString& zip_file) const {
    if (!unpack_package(zip_file, dat_file)) return;
    if (dat_file.isEmpty()) return;
    TNY_dadi_btn_list& list = count_btn_list();
    list.FFilename = dat_file;
    list.set_buttons(utfk_count, false, QStringLiteral("00000"));
    add_log(QStringLiteral("[set_count_buttons] ") + dat_file + QStringLiteral(", count=") +
                QString::number(list.Count()),
            3);
}

void TNY_dadi_config::extract_buttons_from_zip(TNY_dadi_func_kind kind) const {
    // A copy: loading may log, and nothing here may see the list change mid-walk.
    const QStringList lines = button_package_list();
    for (const QString& line : lines) {
        const QString type = get_token(1, line, u'|');
        const QString path = line.mid(type.size() + 1);
        if (path.isEmpty()) continue;
        if ((kind == utfk_func || kind == utfk_all) && type == QStringLiteral("FUNC"))
            set_func_buttons(path + QStringLiteral(".dat"), path + QStringLiteral(".zip"));
        else if ((kind == utfk_count || kind == utfk_all) && type == QStringLiteral("COUNT"))
            set_count_buttons(path + QStringLiteral(".dat"), path + QStringLiteral(".zip"));
    }
}
