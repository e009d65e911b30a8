// The verification-code box: showmodal_input_msgbox asks for the code the SMS service sent,
// checks it with the service on OK and closes only when the service confirms it. A sibling of
// the shared message box with an edit in place of the description (the description becomes the
// edit's prompt) and the program title in its title bar.
//
// The typed code, the service's key and the access token are never written to the log.
//
// Threads: main thread only.
#pragma once

#include <QString>
#include <functional>

#include "dialogs/msgbox_frame.h"

class QWidget;
class TNY_dialog_edit;

// The service's verdict on a typed code: "succ" confirms it; anything else refuses it.
using TNY_input_msgbox_check = std::function<QString(const QString& code)>;

// The check of the SMS service (Env_login_SMS_ID with Env_login_SMS_ACCESS_TOKEN); an expired
// token is renewed once with Env_login_SMS_KEY, stored, and the code asked again. An
// unreachable service gives an empty text.
[[nodiscard]] QString input_msgbox_service_check(const QString& code);

class TFM_input_msgbox : public TFM_msgbox_frame {
    Q_OBJECT

public:
    explicit TFM_input_msgbox(QWidget* owner = nullptr);

    // The description is the code edit's prompt (LA_descript stays hidden).
    void set_description(const QString& v) override;
    // The check OK runs; the service's own check unless set.
    TNY_input_msgbox_check check;

    void BTN_okClick() override;
    void PL_reposition_form() override;
    void PL_reposition_buttons() override;
    void PL_assign_dictionary() override;
    void PL_apply_skin_color(TColor colour) override;

    TNY_dialog_edit* ED_refkey = nullptr;

protected:
    // The title bar shows the program title (LA_top_title); OK has the focus once shown.
    void showEvent(QShowEvent* event) override;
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
