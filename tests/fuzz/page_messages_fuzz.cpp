// The texts web pages and other programs hand the memo windows, on any bytes: the compose
// editor's page message with a pasted picture ("UPLOAD_IMAGE": a file name and a data address),
// the picture service's reply to its upload, and the clipboard's HTML and text. A saved
// picture lands in the temporary download folder under a name of its own, holding the
// decoded bytes; the clipboard's HTML ends without NULs.
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QMimeData>
#include <cstddef>
#include <cstdint>

#include "core/folders.h"
#include "fuzz_gui.h"
#include "memo/send_msg_form.h"
#include "web/web_clipboard.h"

namespace {

struct World {
    QString folder;
    World() {
        fuzz_gui_application();
        fuzz_user_set_up(QStringLiteral("kim"));
        folder = QDir::cleanPath(QDir(get_program_data_dir(true)).filePath("dn_temporary"));
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static World world;
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));

    QString saved;
    if (TFM_send_msg::PL_save_editor_image(QString::fromUtf8(bytes), saved)) {
        const QFileInfo file(saved);
        if (QDir::cleanPath(file.absolutePath()) != world.folder) __builtin_trap();
        if (!file.isFile()) __builtin_trap();
        QFile::remove(saved);
    } else if (!saved.isEmpty()) {
        __builtin_trap();
    }
    (void)PL_get_upload_url(bytes, QStringLiteral("http://127.0.0.1:1"), QStringLiteral("kim"));

    auto* mime = new QMimeData;
    mime->setData(QStringLiteral("text/html"), bytes);
    mime->setText(QString::fromUtf8(bytes));
    QGuiApplication::clipboard()->setMimeData(mime);
    const QString html = get_clipboard_html();
    if (html.endsWith(QChar(0))) __builtin_trap();
    (void)get_clipboard_text();
    return 0;
}
