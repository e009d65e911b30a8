// Saving and loading received button packages.
#include "ns/ns_buttons_in.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include "config/dadi_button_groups.h"
#include "config/dadi_config.h"
#include "core/folders.h"
#include "core/log_thread.h"
#include "core/path_names.h"
#include "ns/ns_client.h"
#include "ns/ns_commands.h"
#include "ns/ns_records.h"

namespace {

const QString kVer = QStringLiteral("_ver_");

struct TPackageHead {
    QString code, version;
};

TPackageHead read_head(const QByteArray& packet) {
    return {get_ns_text(packet, 8, 33), get_ns_text(packet, 41, 7)};
}

// "<folder>/<name>" of the package's zip and dat files; empty for a refused name.
QString package_path(const QString& folder, const TPackageHead& head, const char* ext) {
    const QString name = button_package_name(head.code, head.version);
    return name.isEmpty() ? QString() : QDir(folder).filePath(name + QLatin1String(ext));
}

}  // namespace

QString button_package_name(const QString& code, const QString& version) {
    if (code.isEmpty() || version.isEmpty()) return {};
    // A "_ver_" inside either part would let one code's name pass for another's.
    if (code.contains(kVer) || version.contains(kVer)) return {};
    const QString name = code + kVer + version;
    if (!is_safe_path_name(code) || !is_safe_path_name(name + QStringLiteral(".zip"))) return {};
    return name;
}

void delete_button_package_versions(const QString& folder, const QString& code) {
    if (folder.isEmpty() || !is_safe_path_name(code) || code.contains(kVer)) return;
    const QString prefix = code + kVer;
    const QFileInfoList files =
        QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QFileInfo& f : files) {
        const QString name = f.fileName();
        // The rest must be a version alone, or the file is another code's ("<code>_ver_x_ver_1").
        if (name.startsWith(prefix) && !name.mid(prefix.size()).contains(kVer))
            QFile::remove(f.filePath());
    }
}

QString recieved_ns_button_data(const QByteArray& packet) {
    try {
        const int command = get_ns_int32(packet, 0);
        const TPackageHead head = read_head(packet);
        const QString folder = folder_tree().buttons_dir;
        QDir().mkpath(folder);
        update_config(
            [&](TNY_dadi_config& c) { c.Env_buttons.Update_version(head.code, head.version); });
        if ((command != NS_READ_FUNCTION_BTN && command != NS_READ_COUNT_BTN) || packet.size() < 49)
            return {};
        const QString zip = package_path(folder, head, ".zip");
        if (zip.isEmpty()) {
            add_log(QStringLiteral("PL_recieved_ns_button_data - refused package name, code [%1] "
                                   "ver [%2]")
                        .arg(head.code, head.version),
                    1);
            return {};
        }
        delete_button_package_versions(folder, head.code);
        QSaveFile file(zip);
        if (!file.open(QIODevice::WriteOnly) ||
            file.write(packet.constData() + 48, packet.size() - 48) != packet.size() - 48 ||
            !file.commit()) {
            add_log(QStringLiteral("PL_recieved_ns_button_data - error : cannot write ") + zip, 1);
            return {};
        }
        const bool func = command == NS_READ_FUNCTION_BTN;
        const QString base = zip.chopped(4);
        button_package_list().append((func ? QStringLiteral("FUNC|") : QStringLiteral("COUNT|")) +
                                     base);
        add_log(QStringLiteral("PL_recieved_ns_button_data - %1. - filename : %2")
                    .arg(func ? QStringLiteral("NS_READ_FUNCTION_BTN")
                              : QStringLiteral("NS_READ_COUNT_BTN"),
                         zip),
                3);
        return zip;
    } catch (const std::exception& e) {
        add_log(
            QStringLiteral("PL_recieved_ns_button_data - error : ") + QString::fromUtf8(e.what()),
            1);
        throw;
    }
}

bool recieved_ns_button_data_ok(TNY_ns_packet_object& ns, const QByteArray& packet,
                                const TNY_button_bar_calls& calls) {
    const int command = get_ns_int32(packet, 0);
    const TPackageHead head = read_head(packet);
    const QString folder = folder_tree().buttons_dir;
    const QString dat = package_path(folder, head, ".dat");
    const QString zip = package_path(folder, head, ".zip");
    const QString prefix = QStringLiteral("recieved_ns_button_data_ok - ");
    bool func_rebuilt = false;
    const auto c = config();
    const bool count_visible = calls.count_panel_has_height && calls.count_panel_has_height();
    if (command == NS_BUTTON_FUNC_DATA_OK) {
        add_log(prefix + QStringLiteral("NS_BUTTON_FUNC_DATA_OK. ini_filename[%1]").arg(dat), 3);
        c->set_func_buttons(dat, zip);
        if (calls.rebuild_func_buttons) calls.rebuild_func_buttons();
        func_rebuilt = true;
    } else if (command == NS_BUTTON_COUNT_DATA_OK) {
        add_log(prefix + QStringLiteral("NS_BUTTON_COUNT_DATA_OK. ini_filename[%1]").arg(dat), 3);
        c->set_count_buttons(dat, zip);
        if (calls.rebuild_count_buttons) calls.rebuild_count_buttons(count_visible);
    } else if (command == NS_BUTTON_DATA_OK) {
        add_log(prefix + QStringLiteral("NS_BUTTON_DATA_OK. ini_filename[%1]").arg(dat), 3);
        c->extract_buttons_from_zip(utfk_all);
        if (calls.rebuild_func_buttons) calls.rebuild_func_buttons();
        if (calls.rebuild_count_buttons) calls.rebuild_count_buttons(count_visible);
        func_rebuilt = true;
        PG_push_work_message(ns, DATA_VELMOR_REFRESH_UNREAD_COUNT, QStringLiteral("ALL"));
    }
    if (calls.hide_hint) calls.hide_hint();
    return func_rebuilt;
}
