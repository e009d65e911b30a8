// TFM_tos: the terms-of-service consent dialog of the login. It shows three documents of the
// program folder ("1.dat", "2.dat", "3.dat") and six consent items, each with an agree and a
// refuse box, and a box that agrees to all; OK is possible only while every item is agreed.
//
// Threads: main thread only.
#pragma once

#include <QString>

#include "forms/ny_form.h"

class TOnBitBtn;
class TOnChatRichEdit;
class TOnCheckBox;
class TOnCheckControl;
class TOnGradientPanel;
class TOnSectionLabel;
class TShape;

class TFM_tos : public TNY_form {
    Q_OBJECT

public:
    explicit TFM_tos(QWidget* owner = nullptr);
    ~TFM_tos() override;

    void PL_assign_dictionary() override;
    void PL_apply_skin_color(TColor colour) override;
    void PL_set_menu_skin_color() override {}
    void PL_layout_tos();
    [[nodiscard]] bool PL_all_agreed() const;
    void CB_perClick(TOnCheckControl* box);
    void CB_all_checkClick();

    TOnGradientPanel *PA_tos_client = nullptr, *PA_tos_bottom = nullptr;
    TOnSectionLabel *LA_per_info = nullptr, *LA_access_info = nullptr, *LA_tos_info = nullptr;
    TShape *SP_per = nullptr, *SP_access = nullptr, *SP_tos = nullptr;
    TOnChatRichEdit *ED_per = nullptr, *ED_access = nullptr, *ED_tos = nullptr;
    TOnSectionLabel *LA_per = nullptr, *LA_per2 = nullptr, *LA_save = nullptr, *LA_access = nullptr,
                    *LA_provision = nullptr, *LA_tos = nullptr;
    TOnCheckBox *CB_per = nullptr, *CB_per_not = nullptr, *CB_per2 = nullptr,
                *CB_per2_not = nullptr, *CB_save = nullptr, *CB_save_not = nullptr,
                *CB_access = nullptr, *CB_access_not = nullptr, *CB_provision = nullptr,
                *CB_provision_not = nullptr, *CB_tos = nullptr, *CB_tos_not = nullptr;
    TOnCheckBox* CB_all_check = nullptr;
    TOnBitBtn *BTN_tos_cancel = nullptr, *BTN_tos_ok = nullptr;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void PL_set_ok(bool on);
};

// Runs the dialog: umk_ok when the user agreed to all, umk_cancel (Cancel or a close request)
// or umk_close (Esc).
TNY_modal_kind showmodal_tos(QWidget* main_form);
