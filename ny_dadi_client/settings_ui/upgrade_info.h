// TFM_upgrade_info: the small stay-on-top window with the release notes of the installed
// version, read from the notes file beside the program ("update_info.dat" for a Korean UI,
// "update_info_en.dat" otherwise). At most one exists; opening it again only raises it.
//
// Threads: main thread only.
#pragma once

#include <QPointer>
#include <QString>

#include "forms/ny_form.h"

class QLabel;
class QTextEdit;
class TOnBitBtn;

class TFM_upgrade_info : public TNY_form {
    Q_OBJECT

public:
    explicit TFM_upgrade_info(QWidget* owner = nullptr);
    ~TFM_upgrade_info() override;

    void PL_assign_dictionary() override;
    void PL_apply_skin_color(TColor colour) override;
    void PL_set_menu_skin_color() override {}
    // Design sizes through the current scale; the registry's scale broadcast runs both again.
    void PL_apply_scale(bool apply_to_main) override;
    void PL_resize_form() override { PL_layout(); }
    void PL_layout();
    void PL_load_notes();

    QWidget *PA_title = nullptr, *PA_client = nullptr, *PA_ver = nullptr, *PA_buttons = nullptr;
    QLabel *LA_title = nullptr, *LA_ver = nullptr;
    QTextEdit* ED_ver_text = nullptr;
    TOnBitBtn* BTN_close = nullptr;
    QPointer<QWidget> FC_main_form;  // the main window

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};

// The notes file of the UI language: "update_info.dat" for "KOREAN" in any case, else
// "update_info_en.dat".
[[nodiscard]] QString upgrade_info_file_name(const QString& language_name);
// A notes file's text: a byte-order mark chooses the encoding, else the ANSI code page; empty
// when the file is missing.
[[nodiscard]] QString read_upgrade_info_text(const QString& path);

// Opens the window when none exists (and returns it), then makes the window top-most without
// activating it. Nil when it already existed or could not be made.
TFM_upgrade_info* show_upgrade_info(QWidget* main_form);
// The open window, nil when none.
[[nodiscard]] TFM_upgrade_info* upgrade_info_form();
