// The compose window's further options in its bottom bar: a document (product) memo, asking for
// a read confirmation, also by SMS, to each recipient alone, and for a notice its importance
// and period. The settings decide which of them show; the send reads only the shown ones.
#include <QComboBox>

#include "config/dadi_config.h"
#include "config/skin_paths.h"
#include "controls/on_check_box.h"
#include "core/date_time.h"
#include "core/text_lookup.h"
#include "edits/on_timer_picker.h"
#include "memo/send_msg_form.h"

namespace {

TOnCheckBox* option_box(QWidget* parent, const char* name, int text) {
    auto* box = new TOnCheckBox(parent);
    box->setObjectName(QLatin1String(name));
    box->SetCaption(dictionary_text(text));
    return box;
}

TOnTimerPicker* period_picker(QWidget* parent, const char* name, int label) {
    auto* p = new TOnTimerPicker(parent);
    p->setObjectName(QLatin1String(name));
    p->LabelCaption = dictionary_text(label);
    p->CalendarWatch = false;
    p->CalendarDatePopupToday = dictionary_text(500174);
    p->CalendarDatePopupClear = dictionary_text(600326);
    p->CalendarHeadLeftImgFile = skin_image(QStringLiteral("view_tab_left.png"));
    p->CalendarHeadRightImgFile = skin_image(QStringLiteral("view_tab_right.png"));
    p->CalendarCloseImgFile = skin_image(QStringLiteral("view_chat_emoinfo_close.png"));
    const TDateTime today = std::floor(server_now());
    p->SetSelectedDate(today);
    p->SetSelectedTime(today);
    p->FitWidthToCaption();
    p->hide();
    return p;
}

}  // namespace

void TFM_send_msg::PL_create_further_options() {
    CB_save_other = option_box(PA_check, "CB_save_other", 91420);
    CB_use_confirm = option_box(PA_check, "CB_use_confirm", 2487);
    CB_send_sms = option_box(PA_check, "CB_send_sms", 3021);
    CB_individual = option_box(PA_check, "CB_individual", 700129);

    // A notice's importance and period lead the bar (a notice has none of the memo options).
    ED_noti_imp = new QComboBox(PA_check);
    ED_noti_imp->setObjectName(QStringLiteral("ED_noti_imp"));
    ED_noti_imp->addItems({dictionary_text(600324), dictionary_text(600325)});
    ED_noti_imp->hide();
    // The start date's own label (the search window's): the chat alert's title text would
    // read "Chat:" here.
    ED_noti_fr = period_picker(PA_check, "ED_noti_fr", 700125);
    ED_noti_to = period_picker(PA_check, "ED_noti_to", 600328);
    for (TOnTimerPicker* p : {ED_noti_fr, ED_noti_to})
        p->OnChange = [this](TOnTimerPicker* picker) {
            picker->FitWidthToCaption();
            PL_fit_check_bar();
        };
}

void TFM_send_msg::PL_apply_option_controls() {
    const auto c = config();
    CB_recv_ok->SetChecked(c->Env_confirm_msg_default);
    CB_send_sms->setVisible(c->Env_send_ipphone_sms && c->Env_send_ipphone_yes);
    CB_individual->setVisible(c->Env_send_individual_msg);
    CB_save_other->setVisible(c->Env_pd_msg_use);
    CB_send_self->setVisible(c->Env_send_self_msg);
    CB_send_book->setVisible(c->Env_send_res_msg);
    // The read receipt follows the organisation's default; the box is not offered.
    CB_recv_ok->hide();
    // The read confirmation is offered by a notice to people only (its layout shows the box);
    // where the organisation uses it the box starts with the organisation's default.
    CB_use_confirm->hide();
    CB_use_confirm->SetChecked(c->Env_send_use_confirm_msg && c->Env_send_use_confirm_msg_check);
}

bool TFM_send_msg::PL_check_notice_period() {
    if (FC_msg_gubun != u"SEND_NOTICE" || ED_noti_fr->isHidden() || ED_noti_to->isHidden())
        return true;
    if (std::floor(ED_noti_to->SelectedDate()) >= std::floor(ED_noti_fr->SelectedDate()))
        return true;
    PL_hint(dictionary_text(10000913));
    return false;
}
