// TFM_survey: the window in which the survey of a memo is made ("MAKE"), answered ("SUBMIT") or
// shown with its results ("RESULT", "SHARE_RESULT"). It works on the survey and answer holders
// its opener hands over and owns neither. The make card never talks to a server; the submit
// card sends the answer document to the notification server; the result card asks the query
// server who picked a choice. The card of the mode is built once, at the first show.
//
// The cards are a TNY_survey_panel; the compose and read windows, the notification and query
// servers and the people popup are reached through TNY_survey_calls, installed by the
// program's assembly.
//
// Threads: main thread only.
#pragma once

#include <QPointer>
#include <QString>

#include "addons/survey_panel.h"
#include "forms/ny_form.h"

class TOnSchemeForm;
class TFM_survey : public TNY_form {
    Q_OBJECT

public:
    explicit TFM_survey(QWidget* owner = nullptr);
    ~TFM_survey() override;

    QPointer<TNY_form> opener;
    QString msg_key, survey_type, send_name, recv_name, contents;
    TNY_survey_recv_item* survey_item = nullptr;    // the opener's
    TNY_survey_answer_item* answer_item = nullptr;  // the opener's, or null
    // The cards; built for the mode at the first show.
    // The skinned frame and the panel below its caption that holds the card.
    TOnSchemeForm* Skin_form = nullptr;
    QWidget* PA_form = nullptr;
    TNY_survey_panel* panel = nullptr;

    void PL_assign_dictionary() override;
    void PL_apply_skin_color(TColor colour) override;
    void PL_set_menu_skin_color() override {}
    void PL_resize_form() override;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool CloseQuery() override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // The opener is told once that the window goes.
    void close_with(const TNY_call<void(TNY_form*)>& call);
    bool FC_paint = false, FC_closing = false;
};

// Opens the survey window (mode "MAKE", "SUBMIT", "RESULT" or "SHARE_RESULT") for the opener;
// the holders stay the opener's. Null when it could not be opened (logged).
TFM_survey* show_survey_form(TNY_form* opener, const QString& msg_key, const QString& mode,
                             TNY_survey_recv_item* survey_item, TNY_survey_answer_item* answer_item,
                             const QString& send_name, const QString& recv_name,
                             const QString& contents);
