// The survey window: opening, the cards of the mode at the first show, and closing with the
// opener told once.
#include "addons/survey_form.h"

#include <QCloseEvent>
#include <QKeyEvent>

#include "config/dadi_config.h"
#include "core/log_thread.h"
#include "core/text_lookup.h"
#include "dialogs/dialog_common.h"
#include "forms/form_list.h"
#include "forms/scheme_form.h"
#include "web/hint_windows.h"

// Runs the survey window over holders that stay its opener's, and reports the outcome to the
// opener. show_survey_form fills the fields, then loads, sizes and shows the window; showEvent
// copies the fields into the panel and has the card built, so they must be set before the first
// show. The panel's OnKept and OnDeleted report through survey_calls and then close. FC_closing is
// shared by these paths and CloseQuery, so that the closed call does not go out a second time.
TFM_survey::TFM_survey(QWidget* owner) : TNY_form(owner) {
    setObjectName(QStringLiteral("FM_survey"));
    setAttribute(Qt::WA_DeleteOnClose);
    // The geometry file is read, never written.
    NoSaveForm = true;
    resize(400, 500);
    // The card lies on the panel the skinned frame keeps below its caption.
    PA_form = new QWidget(this);
    PA_form->setObjectName(QStringLiteral("PA_form"));
    panel = new TNY_survey_panel(PA_form);
    panel->OnKept = [this] {
        // Marked before the call out, so a close started from inside survey_kept finds FC_closing
        // set and CloseQuery adds no closed call.
        FC_closing = true;
        survey_calls().survey_kept(opener.data());
        close_with(survey_calls().survey_closed);
    };
    panel->OnDeleted = [this] {
        FC_closing = true;
        survey_calls().survey_deleted(opener.data());
        close_with(survey_calls().survey_closed);
    };
    panel->OnShare = [this] {
        // The window stays open when the share call returns false. FC_closing is left alone here,
        // so CloseQuery still sends the closed call.
        if (survey_calls().survey_share(opener.data(), msg_key, survey_item, answer_item)) close();
    };
    panel->OnSave = [this] {
        panel->last_notice = 8000862;
        display_hint(this, dictionary_text(8000862), {}, 3000, {});
    };
    PL_assign_dictionary();
    Skin_form = make_dialog_frame(this, PA_form);
    Skin_form->Sizeable = true;
    PL_apply_skin_color(config()->Env_skin_color);
    DialogResult = umk_none;
}

void TFM_survey::close_with(const TNY_call<void(TNY_form*)>& call) {
    FC_closing = true;
    call(opener.data());
    close();
}

// Repeats the removal of closeEvent because the window can also be deleted without a close, as the
// catch in show_survey_form does.
TFM_survey::~TFM_survey() {
    form_close = true;
    remove_form_window(this, QStringLiteral("TFM_survey"));
}

void TFM_survey::PL_assign_dictionary() {
    TNY_form::PL_assign_dictionary();
    // An empty mode counts as making: the constructor gets here before survey_type is set, and
    // showEvent calls again once it is.
    setWindowTitle(
        dictionary_text(survey_type.isEmpty() || survey_type == u"MAKE" ? 600301 : 8000851));
    panel->PL_assign_dictionary();
}

void TFM_survey::PL_apply_skin_color(TColor colour) {
    TNY_form::PL_apply_skin_color(colour);
    panel->PL_apply_skin_color();
}

void TFM_survey::PL_resize_form() {
    int height = 0;
    if (survey_type == u"MAKE")
        height = 500;
    else if (survey_type == u"SUBMIT")
        height = 600;
    else if (survey_type == u"RESULT" || survey_type == u"SHARE_RESULT")
        height = 700;
    if (!height) return;
    // The card's height; the frame's caption and border come on top of it.
    Skin_form->ResizePanel();
    // Adds what the frame takes. With a window 500 high and PA_form 465 high, "MAKE" asks for 500
    // + 35 = 535.
    height += this->height() - PA_form->height();
    setMinimumSize(400, height);
    resize(qMax(width(), 400), qMax(this->height(), height));
}

void TFM_survey::showEvent(QShowEvent* event) {
    TNY_form::showEvent(event);
    // Later shows keep the built card; filling it again would replace typed text with the holder's
    // records.
    if (FC_paint) return;
    FC_paint = true;
    panel->msg_key = msg_key;
    panel->survey_type = survey_type;
    panel->survey_item = survey_item;
    panel->answer_item = answer_item;
    // PA_form needs its final size first: the panel takes its rect, and the cards then take the
    // panel's.
    Skin_form->ResizePanel();
    panel->setGeometry(PA_form->rect());
    panel->PL_show_survey_card();
    PL_assign_dictionary();
}

void TFM_survey::resizeEvent(QResizeEvent* event) {
    TNY_form::resizeEvent(event);
    panel->setGeometry(PA_form->rect());
}

void TFM_survey::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    TNY_form::keyPressEvent(event);
}

bool TFM_survey::CloseQuery() {
    if (!force_close && !FC_closing) {
        FC_closing = true;
        survey_calls().survey_closed(opener.data());
    }
    return TNY_form::CloseQuery();
}

void TFM_survey::closeEvent(QCloseEvent* event) {
    TNY_form::closeEvent(event);
    // A refused close leaves the window registered and usable.
    if (!event->isAccepted()) return;
    form_close = true;
    remove_form_window(this, QStringLiteral("TFM_survey"));
    hide_hint(false);
}

TFM_survey* show_survey_form(TNY_form* opener, const QString& msg_key, const QString& mode,
                             TNY_survey_recv_item* survey_item, TNY_survey_answer_item* answer_item,
                             const QString& send_name, const QString& recv_name,
                             const QString& contents) {
    TFM_survey* w = nullptr;
    try {
        w = new TFM_survey(nullptr);
        w->opener = opener;
        w->parent_form = opener;
        w->set_form_key(QStringLiteral("FM_survey_") + msg_key);
        w->msg_key = msg_key;
        w->send_name = send_name;
        w->recv_name = recv_name;
        w->contents = contents;
        w->survey_type = mode;
        w->survey_item = survey_item;
        w->answer_item = answer_item;
        if (TNY_form_list* list = form_list())
            list->add_form(uft_survey, w, true, QStringLiteral("FM_survey_") + msg_key);
        w->PL_load_form();
        w->PL_resize_form();
        w->ShowDelay(false);
        return w;
    } catch (const std::exception& e) {
        add_log(QStringLiteral("[ERROR] [show_survey_form] ") + QString::fromUtf8(e.what()), 1);
        // w is still null when the constructor threw, and deleting null does nothing.
        delete w;
        return nullptr;
    }
}
