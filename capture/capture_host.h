// TFM_capture, the hidden host of the screen-capture tool: it reads the argument "<window
// id>|<language>", loads the dictionary, runs the capture overlay over all screens, saves the
// selection as a JPEG in the capture folder of the data root and sends the reply to the asking
// window through the client's hand-over socket. capture_tool_main is the whole program.
//
// Threads: main thread only.
#pragma once

#include <QString>
#include <QWidget>
#include <cstdint>
#include <functional>

#include "capture_overlay/capture_rect_form.h"

class QApplication;

// Where the tool reads and writes; the program fills them from its own place.
struct TNY_capture_tool_paths {
    QString program_dir;  // the tool's folder, with a trailing "/"
    QString capture_dir;  // the data root's "capture" folder, without a trailing "/"
    QString runtime_dir;  // the folder of the client's socket (empty: instance_runtime_dir())
};

class TFM_capture : public QWidget {
public:
    TFM_capture(const QString& argument, const TNY_capture_tool_paths& paths);

    QString FC_handle, FC_language;
    TNY_capture_btns_info self_capture_btn_info;
    QString Self_program_skin_dir, Self_program_capture_image_dir;
    std::uint32_t self_lang_codepage = 949;
    // Shows a failed save to the user (default: an error box).
    std::function<void(const QString& text)> show_error;
    // Runs on the shown overlay before its modal run (tests drive it from here).
    std::function<void(TFM_capture_rect* overlay)> on_overlay;

    // The whole job of one run; the outcome stays in the fields below.
    void run();
    bool saved = false;
    QString picture_path;  // the saved (or tried) picture
    bool replied = false;

private:
    void fill_settings();
    void save_picture(const QImage& picture);
    void reply();
    QString argument_;
    TNY_capture_tool_paths paths_;
    bool save_failed_ = false;
};

// Writes the picture as a JPEG of quality 100 under a temporary name and renames it to path;
// false (nothing left at path) when it cannot be written.
bool save_capture_jpeg(const QImage& picture, const QString& path);
// The socket of the client beside the tool (program folder + "Tandrel6").
[[nodiscard]] QString capture_client_socket(const TNY_capture_tool_paths& paths);
// The program: no argument ends at once; otherwise one run. Returns the exit code.
int capture_tool_main(const QStringList& arguments, const TNY_capture_tool_paths& paths,
                      const std::function<void(TFM_capture&)>& prepare = {});
