// The chat room windows' call sets as the running program fills them.
#include "app/room_windows.h"

#include <memory>

#include "app/chat_tab_wiring.h"
#include "config/dadi_config.h"
#include "core/log_thread.h"
#include "core/process_state.h"
#include "core/text_lookup.h"
#include "fetch/fetch_client.h"
#include "forms/ny_form.h"
#include "main_context/main_context.h"
#include "main_context/work_messages.h"
#include "main_window/chat_list_store_job.h"
#include "memo/recv_msg_form.h"
#include "memo/recv_msg_open.h"
#include "messages/chat_out.h"
#include "model/chat_line_record.h"
#include "model/chat_room_item.h"
#include "model/chat_room_lists.h"
#include "model/url_params_item.h"
#include "msgbox/view_kinds.h"
#include "platform/event_wait.h"
#include "room/chat_form.h"
#include "room/chat_form_calls.h"
#include "room/chat_form_install.h"
#include "room/chat_form_open.h"
#include "room/chat_setup_form.h"
#include "room/collect_view.h"
#include "room/font_picker.h"
#include "views/chat_input.h"
#include "views/chat_tab.h"
#include "web/picture_queue.h"
#include "web/web_link_openers.h"

namespace {

// The title of an ordinary or board room: the server's row first, then the NS announcement and
// the local chat list; a title the server did not take changes nothing here.
void change_room_title(const QString& room_key, const QString& title, const QString& room_kind) {
    TNY_chat_room_item* room = chat_room_list_main().get_chat_item_in_chattingroom(room_key);
    if (!room) room = chat_room_list_agile().get_chat_item_in_chattingroom(room_key);
    if (!room) room = chat_room_list_open().get_chat_item_in_chattingroom(room_key);
    if (!room) return;
    TNY_fetch_packet_object f(nullptr);
    f.command = 33023;
    f.set_user_id(own_user_id());
    f.sqlParams = QStringList{room_key, title, room_kind};
    if (!f.Execute()) {
        add_log(QStringLiteral("[PL_change_room_title] the server kept the title"), 1);
        return;
    }
    room->Froom_title = true;
    room->set_attend_names(title);
    if (TNY_ns_packet_object* ns = ns_client())
        (void)send_chat_change_title(*ns, room, title, room_kind != QLatin1String("agile"));
    (void)PL_db_save_chat_list(100644, *room);
}

void install_chat_setup_calls() {
    TNY_chat_setup_calls calls;
    calls.change_room_title = change_room_title;
    calls.chat_tab_changed = [](TNY_chat_room_item* room) {
        TNY_chat_tab* tab = main_chat_tab();
        if (!tab || !room || tab->chat_tab_room != room) return;
        tab->PL_setup_chat_form_at_right();
        tab->PL_display_attended_users_at_chat_tab();
    };
    calls.pick_bubble_color = [](TNY_form* owner, QWidget* anchor, bool left,
                                 std::function<void(const QString&)> chosen) {
        picker_open_flag() = true;
        show_view_kinds_picker(
            owner, left ? utvk_color_left : utvk_color_right, dictionary_text(8000473),
            QStringLiteral("CLOSE_AFTER_CLICK"), {}, anchor, false,
            [](TNY_select_view_kinds_picker*) { picker_open_flag() = false; },
            [chosen](TNY_select_view_kinds_picker*, TNYChatLineInfo* line) {
                if (line) chosen(line->url);
            });
    };
    set_chat_setup_calls(calls);
    // A font picker opening closes the other pop-up pickers first.
    set_font_picker_close_others([] { close_view_kinds_pickers(); });
}

}  // namespace

void install_room_window_block() {
    install_chat_setup_calls();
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
    calls.show_collect_form = [](TNY_chat_room_item* room, bool top_most) {
        (void)PL_show_collect_form(room, top_most);
    };
    calls.show_room_setup = [](TFM_chat* owner, TNY_chat_room_item*) {
        (void)PL_open_chat_setup(owner);
    };
    // The font button's picker (2505) over a sample in the input box's colour. The picker
    // calls back once its window is gone, which may be after this returns: it edits a copy of
    // its own, which the window takes when OK closed it and the window is still there.
    calls.pick_font = [](TFM_chat* owner, QWidget* anchor, TNYChatViewFontInfo& font) {
        // The picker calls back when its window is gone, after its pop-up loop returned: the
        // answer outlives this call, and the window's going is waited for (briefly).
        auto chosen = std::make_shared<bool>(false);
        auto edited = std::make_shared<TNYChatViewFontInfo>(font);
        show_font_picker(
            owner, edited.get(), config()->Env_chat_edit_color,
            [chosen, edited](TNY_select_view_font_picker* p) { *chosen = p && p->ok; }, true,
            anchor, dictionary_text(2505));
        delay_while_active(1000, [] { return font_picker_count() > 0; });
        if (*chosen) font = *edited;
        return *chosen;
    };
    set_chat_room_form_calls(calls);
    // The chat tab opens open chats in their own windows.
    set_chat_form_opener([](TNY_chat_room_item* room, bool top_most) {
        return PL_show_chat_form(room, top_most, ucom_plain, nullptr, {}, {}, false, {});
    });
}
