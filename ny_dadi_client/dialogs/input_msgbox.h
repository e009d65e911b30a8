// The verification-code box: showmodal_input_msgbox asks for the code the SMS service sent,
// checks it with the service on OK and closes only when the service confirms it. A sibling of
// the shared message box with an edit in place of the description (the description becomes the
// edit's prompt) and the program title in its title bar.
//
// The typed code, the service's key and the access token are never written to the log.
//
// Threads: main thread only.
#pragma once

#include <QImage>
#include <QString>
#include <functional>

#include "forms/ny_form.h"

class QLabel;
class QWidget;
class TNY_dialog_edit;
class TOnBitBtn;
class TOnSectionLabel;

// The service's verdict on a typed code: "succ" confirms it; anything else refuses it.
using TNY_input_msgbox_check = std::function<QString(const QString& code)>;

// The check of the SMS service (Env_login_SMS_ID with Env_login_SMS_ACCESS_TOKEN); an expired
// token is renewed once with Env_login_SMS_KEY, stored, and the code asked again. An
// unreachable service gives an empty text.
[[nodiscard]] QString input_msgbox_service_check(const QString& code);

class TFM_input_msgbox : public TNY_form {
    Q_OBJECT

public:
    explicit TFM_input_msgbox(QWidget* owner = nullptr);
    ~TFM_input_msgbox() override;

    void set_title(const QString& v);
    void set_description(const QString& v);
    void set_caption_ok(const QString& v);
    void set_caption_cancel(const QString& v);
    void set_caption_retry(const QString& v);
    void set_caption_image(const QString& v);
    [[nodiscard]] bool picture_mode() const;
    // The check OK runs; the service's own check unless set.
    TNY_input_msgbox_check check;

    void BTN_okClick();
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
    TOnBitBtn* BTN_close = nullptr;
    TOnSectionLabel* LA_title = nullptr;
    TOnSectionLabel* LA_descript = nullptr;  // always hidden
    QLabel* IMG_picture = nullptr;
    QWidget* PA_buttons = nullptr;
    TOnBitBtn *BTN_ok = nullptr, *BTN_cancel = nullptr, *BTN_retry = nullptr;
    TNY_dialog_edit* ED_refkey = nullptr;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QString Ftitle, Fdescription, Fcaption_ok, Fcaption_cancel, Fcaption_retry, Fcaption_image;
    int Fbuttons_width = 0;
    QImage Fdesc_bitmap;
    QPoint drag_from_;
    bool dragging_ = false;
    TOnSectionLabel* bar_caption_ = nullptr;  // the program title in the title bar
};

// Asks for the code (or the installed answerer: kind udk_verify_box). Results: umk_ok after a
// confirmed code; the second button umk_cancel when its caption is dictionary text 90979 or
// 10001, else umk_btn2; the third umk_btn3; the close button or Esc umk_close; a close request
// of the program umk_cancel. check replaces the service's own check (the login passes one that
// also ties the code to the one it sent).
TNY_modal_kind showmodal_input_msgbox(QWidget* owner, QWidget* hide_ctrl, const QString& title,
                                      const QString& description, const QString& caption_ok,
                                      const QString& caption_cancel,
                                      const QString& caption_retry = {},
                                      const QString& caption_image = {},
                                      TNY_input_msgbox_check check = {});
