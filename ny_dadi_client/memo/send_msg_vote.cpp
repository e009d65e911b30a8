// The compose window's vote: the vote panel under the body (the survey cards' make card, or the
// result card of a shared vote), the vote button's toggle, the check before sending and the
// vote packet (4802) that follows the memo. The vote button sits in the option bar until the
// body's toolbar takes it.
#include <QHBoxLayout>
#include <QSplitter>
#include <QVBoxLayout>

#include "addons/survey_docs.h"
#include "addons/survey_panel.h"
#include "config/dadi_config.h"
#include "config/small_lists.h"
#include "controls/graphic_button.h"
#include "controls/on_bit_btn.h"
#include "core/date_time.h"
#include "core/log_thread.h"
#include "core/process_state.h"
#include "core/text_lookup.h"
#include "dialogs/msgbox.h"
#include "main_context/main_context.h"
#include "memo/send_msg_body.h"
#include "memo/send_msg_form.h"
#include "ns/memo_packet.h"
#include "ns/ns_client.h"

namespace {

constexpr int kVotePanelHeight = 350;
constexpr int kVoteClosedMinHeight = 450;

}  // namespace

void TFM_send_msg::PL_create_vote_panel(QVBoxLayout* root) {
    SP_vote = make_vote_splitter(root, PA_content, true, PA_vote);
    root->setStretchFactor(SP_vote, 1);
    PA_vote->show_result_buttons = false;
    PA_vote->OnLoneQuestionDelete = [this] { PL_close_vote_panel(true); };

    // The vote button itself is the toolbar's (PL_create_toolbar).
    PL_show_vote_button();
}

void TFM_send_msg::PL_show_vote_button() {
    const auto c = config();
    TB_poll->setVisible((c->Env_use_msg_survey && !FC_share_survey) || c->Env_use_memo_log ||
                        FC_share_survey);
    PL_place_toolbar();  // a hidden button leaves no gap
}

void TFM_send_msg::TB_pollClick() {
    if (FC_sending) return;
    if (FC_use_poll) {
        PL_close_vote_panel(true);
        return;
    }
    show_vote_panel(SP_vote, PA_vote, kVotePanelHeight);
    if (FC_share_survey)
        PL_create_result_form();
    else
        PL_create_vote_form();
}

void TFM_send_msg::PL_create_vote_form() {
    PA_vote->survey_type = QStringLiteral("MAKE");
    PA_vote->survey_item = nullptr;
    PA_vote->answer_item = nullptr;
    PA_vote->show();
    FC_use_poll = true;
    // Question 1 prepared, the others hidden; texts typed before come back.
    PA_vote->PL_show_survey_card();
}

void TFM_send_msg::PL_create_result_form() {
    PA_vote->survey_type = QStringLiteral("SHARE_RESULT");
    PA_vote->msg_key = FC_share_survey_key;
    PA_vote->survey_item = FC_survey_item.get();
    PA_vote->answer_item = FC_answer_item.get();
    PA_vote->show();
    FC_use_poll = true;
    PA_vote->PL_show_survey_card();
}

bool TFM_send_msg::PL_close_vote_panel(bool ask) {
    if (ask && showmodal_dialog(this, nullptr, dictionary_text(8000900),
                                dictionary_text(FC_share_survey ? 8000901 : 8000902),
                                dictionary_text(90978), dictionary_text(90979)) != umk_ok)
        return false;
    if (FC_share_survey) {
        FC_share_survey = false;
        FC_share_survey_key.clear();
        // The shared result goes with the share: a survey made later starts empty.
        PA_vote->survey_item = nullptr;
        PA_vote->answer_item = nullptr;
        FC_survey_item.reset();
        FC_answer_item.reset();
    }
    FC_use_poll = false;
    PA_vote->hide();
    setMinimumHeight(kVoteClosedMinHeight);
    PL_show_vote_button();
    return true;
}

bool TFM_send_msg::PL_survey_null_check() const {
    return PA_vote->PL_survey_null_check();
}

void TFM_send_msg::PL_send_vote_data(bool share) {
    TNY_survey_definition d;
    d.msg_key = FC_msg_key;
    d.user_id = own_user_id();
    d.send_date = get_utc_now_stamp(true);
    std::vector<TNY_survey_record> records;
    if (share)
        d.base_msg_key = FC_share_survey_key;
    else
        records = PA_vote->PL_make_records(true);
    TNY_ns_packet_object* ns = ns_client();
    if (!ns) return;
    send_vote_data(*ns, make_survey_definition_json(records, d));
}

void TFM_send_msg::PL_set_share_survey(const QString& key, const TNY_survey_recv_item& survey,
                                       const TNY_survey_answer_item& answer) {
    FC_share_survey = true;
    FC_share_survey_key = key;
    // Copies: the read window that shares them may close before this memo is sent.
    FC_survey_item = std::make_shared<TNY_survey_recv_item>(survey);
    FC_answer_item = std::make_shared<TNY_survey_answer_item>(answer);
    PL_show_vote_button();
    PL_show_survey_panel(true);
}
