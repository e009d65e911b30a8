// The program's recommended answers: the list the notification server fills with
// "RECOMMEND_LIST", read by the chat tab's bar and the chat windows' bars.
//
// Threads: main thread only.
#pragma once

#include <QString>

class TFM_main;
class TNY_recommend_list;

// The logged-in user's list: it grows with each "RECOMMEND_LIST" and is emptied at a logout
// (the server sends the next user's at the login).
[[nodiscard]] TNY_recommend_list& recommend_list();
// Adds each object of the JSON's "answer_list" (kind "ADD"); a listed or blank id is skipped.
// A text that is not a JSON object, or has no "answer_list", adds nothing.
void PL_add_recommend(const QString& json);

// Answers "RECOMMEND_LIST" and hands the list to the bars; release takes both off.
void install_recommend_wiring(TFM_main& window);
void release_recommend_wiring();
