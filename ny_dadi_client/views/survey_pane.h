// TNY_survey_pane: the survey of the memo selected in the main window's message tab, shown in a
// pane under the memo's content: the answer form of a received survey not yet closed, or the
// result (counts, bars, text answers) with its save and share buttons. The data comes from the
// query server as JSON; answers go to the notification server through the survey cards.
//
// The survey and answer holders are shared: a compose window that shares the result takes its
// own copy, and the pane's holders go with the next selection (the last holder frees them).
//
// Threads: main thread only.
#pragma once

#include <QObject>
#include <QString>
#include <memory>

#include "core/call_slot.h"

class QSplitter;
class QVBoxLayout;
class QWidget;
class TFM_send_msg;
class TNYChatLineInfo;
class TNY_message_tab;
class TNY_survey_panel;
struct TNY_survey_answer_item;
struct TNY_survey_recv_item;

// What the pane asks of the program; app/ fills it.
struct TNY_survey_pane_calls {
    // The reply text of the survey query of the command for the memo key; empty on failure.
    TNY_call<QString(int command, const QString& msg_key)> get_survey_data{"survey_pane",
                                                                           "get_survey_data"};
    // Loads the "|" ids into the user registry (names for the text answers).
    TNY_call<void(const QString& ids)> search_users{"survey_pane", "search_users"};
};

class TNY_survey_pane : public QObject {
    Q_OBJECT

public:
    // Takes the tab's content panel: the memo view and, under it, the survey panel.
    explicit TNY_survey_pane(TNY_message_tab& tab);
    ~TNY_survey_pane() override;

    TNY_survey_pane_calls calls;
    QSplitter* SP_vote = nullptr;
    TNY_survey_panel* PA_vote = nullptr;
    std::shared_ptr<TNY_survey_recv_item> FC_survey_item;
    std::shared_ptr<TNY_survey_answer_item> FC_answer_item;
    // "SUBMIT" while answering, "SHARE_RESULT" for the result of a received survey, else empty.
    QString FC_survey_type;
    // The memo line key and subject of the shown survey.
    QString FC_msg_key, FC_subject;

    // The pane hidden, its question panels gone, the holders dropped.
    void PL_clear_vote();
    // The selected memo's survey, when it has one: "recv" in the received tree, "res" for a
    // reserved memo, else "send".
    void PL_view_vote(TNYChatLineInfo* line);
    void PL_view_survey(const QString& kind, const QString& msg_key);
    void PL_create_survey_item(const QString& kind, const QString& json);
    // A new memo that shares the shown result (a forward of the selected memo); null when none
    // opened.
    TFM_send_msg* PL_survey_share();
    // The result as a UTF-8 text file chosen in the save dialog, opened afterwards.
    void BTN_survey_saveClick();

private:
    TNY_message_tab& tab_;
};
