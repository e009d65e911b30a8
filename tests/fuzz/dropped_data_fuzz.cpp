// Pasted and dropped data on any drag or clipboard content: the input holds the formats
// offered, each as a type byte (one of the MIME types below), a 16-bit little-endian length
// and the bytes. The drop target picks the format and hands its text or its files to the
// window; the program's own format is read into its lines; the chat input takes a paste as
// plain text only. A file handed on exists and is a regular file; pasted markup never becomes
// markup in the chat input.
#include <QApplication>
#include <QClipboard>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QWidget>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "desktop/on_custom_drop_target.h"
#include "edits/on_chat_rich_edit.h"
#include "model/user_drag_format.h"

// The font configuration library keeps its first pattern caches until exit, unreachable.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig\n";
}

namespace {

void ensure_application() {
    if (QApplication::instance()) return;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "dropped_data_fuzz";
    static char* argv[] = {name, nullptr};
    // Never destroyed: the font caches it fills stay reachable to the end, as in the program.
    static QApplication* app = new QApplication(argc, argv);
    (void)app;
    register_user_drag_formats();
}

const char* const kTypes[] = {"text/plain",
                              "text/plain;charset=utf-8",
                              "text/plain;charset=utf-16",
                              "text/plain;charset=EUC-KR",
                              "text/html",
                              "text/uri-list",
                              "image/png",
                              "image/x-emf",
                              kNYDadiFormatName,
                              "application/octet-stream"};

class TRecorder : public IDropHandler {
public:
    QStringList texts, files;
    void HandleText(const QString& text, const QPoint&) override { texts << text; }
    void HandleFiles(const QStringList& list) override { files << list; }
    void HandleDragEnter(const TNY_drop_keys&, const QPoint&) override {}
    void HandleDragOver(const TNY_drop_keys&, const QPoint&, Qt::DropAction&) override {}
    void HandleDrop(const TNY_drop_keys&, const QPoint&) override {}
    void HandleDragLeave() override {}
};

// The formats of the input, in order.
QMimeData* mime_of(const std::uint8_t* data, std::size_t size) {
    auto* mime = new QMimeData;
    std::size_t at = 0;
    while (size - at >= 3) {
        const char* type = kTypes[data[at] % std::size(kTypes)];
        const std::size_t n =
            std::min<std::size_t>(data[at + 1] | (data[at + 2] << 8), size - at - 3);
        mime->setData(QString::fromLatin1(type),
                      QByteArray(reinterpret_cast<const char*>(data) + at + 3, qsizetype(n)));
        at += 3 + n;
    }
    return mime;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    ensure_application();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ensure_application();
    std::unique_ptr<QMimeData> mime(mime_of(data, size));
    (void)TOnCustomDropTarget::find_drop_format(mime.get());

    // Dropped on a window.
    {
        QWidget window;
        TRecorder handler;
        TOnCustomDropTarget target(&window, &handler);
        target.OnInformation = [](const QString&) {};
        const QPointF at(5, 5);
        QDragEnterEvent enter(at.toPoint(), Qt::CopyAction | Qt::MoveAction, mime.get(),
                              Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&window, &enter);
        QDragMoveEvent move(at.toPoint(), Qt::CopyAction, mime.get(), Qt::LeftButton,
                            Qt::NoModifier);
        QCoreApplication::sendEvent(&window, &move);
        QDropEvent drop(at, Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&window, &drop);
        // A listed file of a shared folder may be gone by now; one still there is regular.
        for (const QString& f : handler.files)
            if (QFileInfo(f).exists() && !QFileInfo(f).isFile()) __builtin_trap();
    }

    // The program's own format.
    TNY_user_ClipboardFormat own;
    const bool read = own.GetData(mime.get());
    if (read && !mime->hasFormat(QString::fromLatin1(kNYDadiFormatName))) __builtin_trap();
    TNY_user_DataFormat lines;
    (void)lines.read_mime_data(mime.get());

    // Pasted into the chat input.
    {
        TOnChatRichEdit edit;
        auto* copy = new QMimeData;
        for (const QString& f : mime->formats()) copy->setData(f, mime->data(f));
        QGuiApplication::clipboard()->setMimeData(copy);
        edit.paste();
        const QString html = edit.document()->toHtml();
        if (html.contains(QLatin1String("<img"), Qt::CaseInsensitive) ||
            html.contains(QLatin1String("<a "), Qt::CaseInsensitive))
            __builtin_trap();
    }
    return 0;
}
