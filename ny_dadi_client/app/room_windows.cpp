// The chat room windows' call sets as the running program fills them.
#include "app/room_windows.h"

#include "core/text_lookup.h"
#include "forms/ny_form.h"
#include "main_context/main_context.h"
#include "main_context/work_messages.h"
#include "memo/recv_msg_form.h"
#include "memo/recv_msg_open.h"
#include "model/url_params_item.h"
#include "msgbox/view_kinds.h"
#include "room/chat_form_calls.h"
#include "room/chat_form_install.h"
#include "room/chat_form_open.h"
#include "views/chat_input.h"
#include "web/picture_queue.h"
#include "web/web_link_openers.h"

void install_room_window_block() {
    install_chat_room_windows();
    TNY_chat_room_form_calls calls;
    calls.ns = [] { return ns_client(); };
    // The room key goes in the ids field, the text and the data after it.
    calls.push_work_message = [](int command, const QString& room_key, const QString& text,
                                 const QString& data) {
        PG_push_work_message(command, nullptr, room_key, text, data);
    };
    calls.show_web_form = [](TNY_form* owner, const QString& key, const QString& options,
                             const QString& url, bool edge) {
        const bool on_top = owner && owner->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
        if (TFM_recv_msg* w = show_recv_msg_form_kind(owner, key, {}, url, options, on_top,
                                                      edge ? umfk_web_edge : umfk_web, {}))
            w->set_position_at_center(owner);
    };
    calls.run_explorer = [](TNY_form* owner, const QString& url, const QString& method) {
        PL_run_explorer(owner, url, {}, TNY_url_params_item{}, method, {});
    };
    // The HTTP client caps what it reads of a reply.
    calls.download_picture = [](const QString& url, const QString& folder) {
        QString file;
        return download_image_package(url, folder, false, &file) ? file : QString();
    };
    calls.pick_emoticon = [](TNY_form* owner, QWidget* anchor,
                             std::function<void(TNYChatLineInfo*)> chosen) {
        picker_open_flag() = true;
        show_view_kinds_picker(
            owner, utvk_emo, dictionary_text(2530), QStringLiteral("ALL"), {}, anchor, false,
            [](TNY_select_view_kinds_picker*) { picker_open_flag() = false; },
            [chosen](TNY_select_view_kinds_picker*, TNYChatLineInfo* line) {
                if (line) chosen(line);
            });
    };
    set_chat_room_form_calls(calls);
    // The chat tab opens open chats in their own windows.
    set_chat_form_opener([](TNY_chat_room_item* room, bool top_most) {
        return PL_show_chat_form(room, top_most, ucom_plain, nullptr, {}, {}, false, {});
    });
}
