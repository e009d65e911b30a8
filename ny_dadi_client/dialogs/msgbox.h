// The shared message box: showmodal_dialog asks the user a question or tells a result in a
// borderless box with a bold title, an optional top title bar with a close button, a
// description in markup (or a picture) and up to three buttons, and returns how the user left
// it. A new box is made for every call and freed before the call returns.
//
// Threads: main thread only.
#pragma once

#include <QImage>
#include <QString>

#include "forms/ny_form.h"

class QLabel;
class QWidget;
class TOnBitBtn;
class TOnSectionLabel;

// The caption that selects picture mode (as the third or the image caption).
inline constexpr char kMsgboxPicture[] = "PICTURE";

class TFM_msgbox : public TNY_form {
    Q_OBJECT

public:
    explicit TFM_msgbox(QWidget* owner = nullptr);
    ~TFM_msgbox() override;

    // Each setter stores the value, updates the controls and lays the box out again.
    void set_title(const QString& v);
    void set_top_title(const QString& v);
    // In picture mode the hex digits of a picture file.
    void set_description(const QString& v);
    void set_caption_ok(const QString& v);
    void set_caption_cancel(const QString& v);
    void set_caption_retry(const QString& v);
    void set_caption_image(const QString& v);
    void set_descript_left(bool v);
    [[nodiscard]] bool picture_mode() const;

    // The layout; public for the tests, which read the sizes it gives.
    void PL_reposition_form();
    void PL_reposition_buttons();

    void PL_assign_dictionary() override;
    void PL_apply_skin_color(TColor colour) override;
    void PL_load_image_file() override;
    void PL_apply_scale(bool apply_to_main) override;
    void PL_set_menu_skin_color() override {}
    void PL_load_form() override;

    QWidget* PA_form = nullptr;
    QWidget* PA_title = nullptr;
    TOnSectionLabel* LA_top_title = nullptr;
    TOnBitBtn* BTN_close = nullptr;
    TOnSectionLabel* LA_title = nullptr;
    TOnSectionLabel* LA_descript = nullptr;
    QLabel* IMG_picture = nullptr;
    QWidget* PA_buttons = nullptr;
    TOnBitBtn* BTN_cancel = nullptr;
    TOnBitBtn* BTN_ok = nullptr;
    TOnBitBtn* BTN_retry = nullptr;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void PL_draw_picture();
    QString Ftitle, Ftop_title, Fdescription, Fcaption_ok, Fcaption_cancel, Fcaption_retry,
        Fcaption_image;
    bool Fdescript_left = false;
    int Fbuttons_width = 0;
    QImage Fdesc_bitmap;
    QPoint drag_from_;
    bool dragging_ = false;
};

// Asks through the box (or the installed answerer, dialogs/dialog_answerer.h). Results:
// OK umk_ok; the second button umk_cancel when its caption is dictionary text 90979 or 10001,
// else umk_btn2; the third umk_btn3; the close button, Esc or a close from the window system
// umk_close; a close request of the program (the dialog list closing all dialogs) umk_cancel.
TNY_modal_kind showmodal_dialog(QWidget* owner, QWidget* hide_ctrl, const QString& title,
                                const QString& description, const QString& caption_ok,
                                const QString& caption_cancel, const QString& caption_retry = {},
                                const QString& caption_image = {}, const QString& top_title = {},
                                bool descript_left = false);

// Hands the box to the controls' message texts (forms/form_message_box.h): one OK button.
void install_dialog_message_box();
