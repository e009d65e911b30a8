// The capture tool's run: argument, dictionary, tool-bar record, overlay, picture and reply.
#include "capture/capture_host.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>
#include <memory>

#include "capture_overlay/capture_reply.h"
#include "capture_overlay/capture_screen_grab.h"
#include "core/common_helpers_image.h"
#include "core/log_thread.h"
#include "core/text_lookup.h"
#include "core/token_strings.h"
#include "forms/ny_form.h"
#include "platform/ansi_codec.h"
#include "platform/hand_over_socket.h"

namespace {

// Carries one capture from the program argument to the reply sent to the client. capture_tool_main
// creates the host and lets the caller prepare it; run() then splits the argument, fills the
// shared settings, grabs the desktop and shows the overlay modally. The overlay's picture comes
// back through the shared capture_bitmap pointer. save_picture leaves a path and two flags that
// reply() reads, so saving has to come before replying.
constexpr int kReplyWaitMs = 5000;

// Keeps just the digits of the code page name, so "CP949" gives 949. A name without digits, or
// with a number too large for 32 bits, also gives 949.
std::uint32_t code_page_number() {
    QByteArray digits;
    for (const char ch : ansi_code_page())
        if (ch >= '0' && ch <= '9') digits.append(ch);
    bool ok = false;
    const std::uint32_t n = digits.toUInt(&ok);
    return ok ? n : 949;
}

}  // namespace

bool save_capture_jpeg(const QImage& picture, const QString& path) {
    // The writer puts the file under a temporary name and renames it, so a reply never names a
    // half file.
    const QImage pixels = picture.convertToFormat(QImage::Format_RGB32);
    // On a little-endian host Format_RGB32 lies in memory as blue, green, red and an unused byte,
    // the order the writer takes. The row stride is passed along with the size.
    return write_jpeg_bgrx(path, pixels.constBits(), pixels.width(), pixels.height(),
                           int(pixels.bytesPerLine()), 100);
}

// The names are appended to program_dir without a separator, here and in fill_settings, so it must
// end with one.
QString capture_client_socket(const TNY_capture_tool_paths& paths) {
    const QString folder = paths.runtime_dir.isEmpty() ? instance_runtime_dir() : paths.runtime_dir;
    return instance_socket_path(folder,
                                instance_lock_name(paths.program_dir + QStringLiteral("Tandrel6")));
}

TFM_capture::TFM_capture(const QString& argument, const TNY_capture_tool_paths& paths)
    : QWidget(nullptr), argument_(argument), paths_(paths) {
    setObjectName(QStringLiteral("FM_capture"));
    setAttribute(Qt::WA_DontShowOnScreen);
    // A default that prepare may replace before run(); callers test it first, so it may also be
    // empty.
    show_error = [](const QString& text) { QMessageBox::critical(nullptr, QString(), text); };
}

void TFM_capture::fill_settings() {
    Self_program_capture_image_dir = paths_.capture_dir;
    Self_program_skin_dir = paths_.program_dir + QStringLiteral("skin/default/");
    self_lang_codepage = code_page_number();
    // mkdir makes one level only, so the parent must exist. The result is not checked.
    QDir().mkdir(Self_program_capture_image_dir);
    TNY_capture_btns_info& i = self_capture_btn_info;
    fill_capture_btns_hints(i);
    fill_capture_btns_files(i, Self_program_skin_dir);
    i.selectedColor = TColor(14045722);
    i.edit_height = 22;
    i.lang_codepage = self_lang_codepage;
}

void TFM_capture::save_picture(const QImage& picture) {
    picture_path = Self_program_capture_image_dir + QLatin1Char('/') +
                   capture_file_name(QDateTime::currentDateTime());
    saved = save_capture_jpeg(picture, picture_path);
    // A cancelled capture leaves saved false as well; this flag tells a failed write from a
    // cancel.
    save_failed_ = !saved;
}

void TFM_capture::reply() {
    if (FC_handle.isEmpty()) return;
    bool ok = false;
    const std::uint64_t window = FC_handle.toULongLong(&ok);
    if (!ok) {
        add_log(QStringLiteral("[TFM_capture] the window id is no number: ") + FC_handle, 1);
        return;
    }
    // Three outcomes: saved sends true with the path, a failed write sends false with the path,
    // and a cancel or failed grab sends false with an empty path.
    const QString path = saved || save_failed_ ? picture_path : QString();
    replied = send_copy_data(capture_client_socket(paths_), window, 0,
                             capture_reply_bytes(saved, path), kReplyWaitMs);
    if (!replied) add_log(QStringLiteral("[TFM_capture] the reply was not taken"), 1);
}

void TFM_capture::run() {
    if (argument_.isEmpty()) return;
    // The argument is "window id|language"; the id must be a decimal number for reply() to send
    // anything.
    FC_handle = get_token(1, argument_, QLatin1Char('|'));
    FC_language = get_token(2, argument_, QLatin1Char('|'));
    QString language = FC_language;
    load_language_dictionary(language);
    fill_settings();
    // The one grab of the whole desktop; without a picture the user is told why and the
    // reply says nothing was captured.
    QScreen* primary = QGuiApplication::primaryScreen();
    const QRect area = primary ? primary->virtualGeometry() : QRect();
    QString grab_error;
    const QImage screen = capture_grab_screen(area, &grab_error);
    if (screen.isNull()) {
        if (show_error) show_error(grab_error);
        reply();
        return;
    }
    QImage bitmap;
    capture_bitmap = &bitmap;
    // The shared reference never outlives the bitmap, whichever way the overlay ends.
    const std::unique_ptr<QImage*, void (*)(QImage**)> release(
        &capture_bitmap, [](QImage** shared) { *shared = nullptr; });
    {
        TFM_capture_rect overlay(nullptr);
        overlay.btns_info = self_capture_btn_info;
        overlay.use_capture_multi = true;
        // The area's corner goes along because the virtual desktop can start at negative
        // coordinates, when a screen lies left of or above the primary one.
        overlay.SetScreenPicture(screen, area.topLeft());
        if (on_overlay) on_overlay(&overlay);
        const int result = overlay.ShowModal();
        // Dropped only if both sides are under 5 pixels: 4 x 4 is ignored, 4 x 200 is saved. An
        // empty bitmap is dropped too.
        if (result == mrOk && !(bitmap.width() < 5 && bitmap.height() < 5)) save_picture(bitmap);
    }
    bitmap = QImage();
    reply();
    // Shown after the reply, because the default message box blocks until it is closed and the
    // client would wait that long.
    if (save_failed_ && show_error) show_error(QStringLiteral("Cannot save ") + picture_path);
}

int capture_tool_main(const QStringList& arguments, const TNY_capture_tool_paths& paths,
                      const std::function<void(TFM_capture&)>& prepare) {
    const QString argument = arguments.size() > 1 ? arguments.at(1) : QString();
    if (argument.isEmpty()) return 0;
    TFM_capture host(argument, paths);
    if (prepare) prepare(host);
    host.run();
    return 0;
}
