// The counts of the function and count buttons read over the web: the count poller asks each
// counted button's address at its interval, and these handlers read a count out of whatever
// the answer is (a plain number, a JSON object, XML or free text) and post it as a work
// message ("<key>" BEL "<count>", 99977 for the function buttons, 99926 for the count
// buttons) for the main thread to show.
//
// A failed request posts nothing: its error text is no count.
//
// Threads: the handlers run on the poller's thread and touch only the work-message queue.
#pragma once

#include <QString>
#include <optional>

class TNY_message_recieved_data;

struct TNY_button_count {
    QString key;
    int count = 0;
};

// The key and count of an answer for a button whose "SN" option is sn; nothing for an empty
// answer, a JSON answer without "}" or rows, or an empty key.
[[nodiscard]] std::optional<TNY_button_count> read_button_count(const QString& sn,
                                                                const QString& answer);
// The poller's result handlers of the two lists (address, SN option, answer, failure).
void PL_func_btns_count_result(const QString& url, const QString& sn, const QString& answer,
                               bool error);
void PL_count_btns_count_result(const QString& url, const QString& sn, const QString& answer,
                                bool error);

// The work messages' handlers (99977, 99926): the count ("<key>" BEL "<count>" in the ids)
// onto the list's button of that system name, and for the function buttons onto the bar.
// Nothing while the main window closes.
void PL_data_velmor_display_func_btn_count(TNY_message_recieved_data& record);
void PL_data_velmor_display_count_btn(TNY_message_recieved_data& record);

// Gives both button lists their handler and the bars the poller: started once, with the link
// templates' URL builder, each counted button added to it. Main thread.
void install_button_counts();
void release_button_counts();
