// The heading rows of a shown memo that the read window and the message box's memo pane both
// show: subject, recipients, referees, hidden referees, survey and attachments, each a title
// label with its dictionary text beside a value label.
#pragma once

#include "forms/plain_label.h"

class QLabel;

// Makes each heading row of window w through pair(title, title_name, text, value, value_name),
// which makes the two labels into title and value in the window's own way. The one-line values
// are as wide as the window leaves them: a longer one ends in an ellipsis.
template <class W, class Pair>
void make_memo_heading_rows(W& w, const Pair& pair) {
    pair(w.LA_msg_subject_title, "LA_msg_subject_title", 2429, w.LA_msg_subject_text,
         "LA_msg_subject_text");
    pair(w.LA_msg_recv_title, "LA_msg_recv_title", 8000678, w.LA_msg_recv_user, "LA_msg_recv_user");
    pair(w.LA_msg_refer_title, "LA_msg_refer_title", 8000679, w.LA_msg_recv_refer_user,
         "LA_msg_recv_refer_user");
    pair(w.LA_msg_hidden_refer_title, "LA_msg_hidden_refer_title", 99901,
         w.LA_msg_recv_hidden_refer_user, "LA_msg_recv_hidden_refer_user");
    pair(w.LA_msg_survey, "LA_msg_survey", 8000464, w.LA_msg_survey_detail, "LA_msg_survey_detail");
    pair(w.LA_msg_file_title, "LA_msg_file_title", 8000680, w.LA_msg_filelist, "LA_msg_filelist");
    for (QLabel* value : {w.LA_msg_subject_text, w.LA_msg_recv_user, w.LA_msg_recv_refer_user,
                          w.LA_msg_recv_hidden_refer_user, w.LA_msg_filelist})
        elide_cut_text(value);
}
