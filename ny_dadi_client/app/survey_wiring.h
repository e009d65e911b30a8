// The survey window joined to the running program: opened from the message box's survey link
// with the memo's survey data from the query server, its answers sent to the notification
// server, the voters of a choice asked of the query server and shown in the people popup.
#pragma once

#include <QString>

class TFM_survey;
class TNY_form;

// Main thread, after the message box's calls are installed.
void install_survey_wiring();
void release_survey_wiring();

// Asks the survey data of the memo (kind "recv", "send" or "res"), loads the people asked and
// opens the survey window beside the opener: "SUBMIT" for a received survey without results
// (locked when it was answered), else "RESULT". An open window of the memo comes forward. Null
// when the server gave nothing readable.
TFM_survey* open_memo_survey(TNY_form* opener, const QString& kind, const QString& msg_key);
