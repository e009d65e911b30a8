// The shared message box: showmodal_dialog asks the user a question or tells a result in a
// borderless box with a bold title, an optional top title bar with a close button, a
// description in markup (or a picture) and up to three buttons, and returns how the user left
// it. A new box is made for every call and freed before the call returns.
//
// Threads: main thread only.
#pragma once

#include <QString>

#include "dialogs/msgbox_frame.h"

class QWidget;

class TFM_msgbox : public TFM_msgbox_frame {
    Q_OBJECT

public:
    explicit TFM_msgbox(QWidget* owner = nullptr);

    void set_description(const QString& v) override;
    void set_descript_left(bool v);

    void PL_reposition_form() override;
    void PL_reposition_buttons() override;

    void PL_assign_dictionary() override;
    void PL_apply_skin_color(TColor colour) override;

private:
    bool Fdescript_left = false;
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
