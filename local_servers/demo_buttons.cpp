// The demo's function-button package.
#include "demo_buttons.h"

#include <zip.h>

#include <QFile>
#include <QTemporaryDir>

namespace {

struct TTabButton {
    const char *code, *name, *options;
};

// The list tabs, each switched to by its option; their pictures name the tabs' hints.
constexpr TTabButton kTabs[] = {
    {"DEMO_ORG", "Organization", "PROGRAM_ORGLIST=Y,PNG=ICON_001.PNG"},
    {"DEMO_CHAT", "Chat", "PROGRAM_CHATLIST=Y,PNG=ICON_002.PNG"},
    {"DEMO_MSG", "Messages", "PROGRAM_MSGLIST=Y,PNG=ICON_003.PNG"},
    {"DEMO_ADDR", "Address book", "PROGRAM_ADDR=Y"},
};

}  // namespace

QByteArray demo_button_file(const QString& group_code) {
    QByteArray ini = "[btn_group]\nbtn_group_code=" + group_code.toUtf8() +
                     "\n[COUNT]\nbtn_count=" + QByteArray::number(int(std::size(kTabs))) + "\n";
    int n = 0;
    for (const TTabButton& t : kTabs) {
        ini += "[btn_func" + QByteArray::number(++n) + "]\n";
        ini += QByteArray("btn_code=") + t.code + "\nbtn_name=" + t.name +
               "\nbtn_type=1\nbtn_visible=0\nbtn_use_svrfile=0\nbtn_in_messenger=0\n"
               "btn_url_exe=NO\nbtn_url_exe_opt=" +
               t.options + "\n";
    }
    return ini;
}

QByteArray demo_button_package(const QString& group_code) {
    QTemporaryDir dir;
    if (!dir.isValid()) return {};
    const QString path = dir.filePath(QStringLiteral("package.zip"));
    int error = 0;
    zip_t* za = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!za) return {};
    const QByteArray name = (group_code + QStringLiteral("_ver_") +
                             QLatin1String(kDemoButtonVersion) + QStringLiteral(".dat"))
                                .toUtf8();
    const QByteArray text = demo_button_file(group_code);
    // libzip reads the buffer when the archive is closed: it stays alive until then.
    zip_source_t* src = zip_source_buffer(za, text.constData(), zip_uint64_t(text.size()), 0);
    if (!src || zip_file_add(za, name.constData(), src, ZIP_FL_ENC_UTF_8) < 0) {
        if (src) zip_source_free(src);
        zip_discard(za);
        return {};
    }
    if (zip_close(za) < 0) {
        zip_discard(za);
        return {};
    }
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
