// The memo compose window's calls as the main window's parts answer them.
#include "app/memo_wiring.h"

#include "dialogs/select_user.h"
#include "dispatch/arrival.h"
#include "dispatch/memo_helpers.h"
#include "main_context/main_context.h"
#include "memo/memo_window_calls.h"
#include "memo/recv_msg_calls.h"
#include "memo/recv_msg_open.h"
#include "memo/send_msg_form.h"
#include "memo/send_msg_open.h"
#include "messages/window_calls.h"
#include "model/friends.h"

void install_memo_window_calls() {
    TNY_memo_window_calls calls;
    calls.display_hint = [](QWidget* at, const QString& text, const QString& title, int ms, bool) {
        if (const auto& hint = chat_window_calls().shell.display_hint)
            hint(qobject_cast<TNY_form*>(at), text, title, ms);
    };
    calls.search_ps = [](const QString& ids) {
        if (const auto& search = chat_window_calls().main.search_ps) search(ids, nullptr);
    };
    calls.send_msg_reply = [](const QString& key, const QString& type) {
        PL_send_msg_reply(key, type);
    };
    calls.main_topmost = [] { return get_main_topmost(); };
    set_memo_window_calls(calls);

    // The read window: receipts and confirmations through the main window's memo services; the
    // attachment commands come with the transcript's file handlers.
    TNY_recv_msg_calls read;
    read.send_msg_confirm = [](TNYChatLineInfo& line) { PL_send_msg_confirm(line); };
    read.link_confirm = [](TNYChatLineInfo& line) { PL_link_confirm(&line); };
    set_recv_msg_calls(read);
    arrival_calls().show_recv_msg_form = [](TNYChatLineInfo* line, TNY_arrival_read_kind kind,
                                            const QString& key, int mode) {
        const TNY_msg_form_kind k = kind == uark_link        ? umfk_link
                                    : kind == uark_recv_noti ? umfk_recv_noti
                                                             : umfk_recv;
        (void)PL_show_recv_msg_form(nullptr, k, line, false, mode, key, {}, {}, {}, {});
    };

    TNY_select_user_calls picker = select_user_calls();
    picker.show_send_msg_form = [](const TNY_select_users_list& users, const QString& mode,
                                   bool top_most) -> QWidget* {
        TNY_memo_recipients recipients;
        for (const TNY_select_users* user : users) {
            auto* copy = new TNY_select_users;
            copy->assign_item(user);
            recipients.picks.push_back(copy);
        }
        return PL_show_send_msg_form(recipients, mode, {}, {}, {}, top_most, false, {}, false);
    };
    picker.focus_send_msg_content = [](QWidget* window) {
        if (auto* memo = qobject_cast<TFM_send_msg*>(window)) memo->PL_setfocus_DED_content(true);
    };
    set_select_user_calls(picker);
}

void release_memo_window_calls() {
    set_memo_window_calls({});
    set_recv_msg_calls({});
    arrival_calls().show_recv_msg_form = nullptr;
    TNY_select_user_calls picker = select_user_calls();
    picker.show_send_msg_form = nullptr;
    picker.focus_send_msg_content = nullptr;
    set_select_user_calls(picker);
}
