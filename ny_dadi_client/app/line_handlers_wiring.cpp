// The transcript handlers' calls as the program's parts answer them.
#include "app/line_handlers_wiring.h"

#include <QRect>

#include "app/phone_wiring.h"
#include "chatview/on_chat_view.h"
#include "core/log_thread.h"
#include "dialogs/person.h"
#include "forms/ny_form.h"
#include "main_context/main_context.h"
#include "main_context/work_messages.h"
#include "memo/recv_msg_open.h"
#include "messages/window_calls.h"
#include "model/contacts_item.h"
#include "model/url_params_item.h"
#include "views/line_handlers.h"
#include "web/hint_windows.h"
#include "web/web_link_openers.h"

namespace {

bool stays_on_top(const QWidget* w) {
    return w && w->window()->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
}

}  // namespace

void install_line_handler_calls() {
    TNY_line_handler_calls c;
    c.hint = [](TNY_form* form, const QString& text, const QString& title, int ms, TNY_hint_icon) {
        display_hint(form, text, title, ms, {});
    };
    c.ns = [] { return ns_client(); };
    c.push_work = [](int command, std::shared_ptr<TNY_line_work_object> object, const QString& ids,
                     const QString& data, const QString& temp) {
        // The message holds a share of the line copy until the dispatcher is done with it.
        if (object)
            PG_push_held_work_message(command, std::move(object), ids, data, temp);
        else
            PG_push_work_message(command, nullptr, ids, data, temp);
    };
    c.run_explorer = [](TNY_form* owner, const QString& url, const QString& options,
                        const QString& method) {
        PL_run_explorer(owner, url, options, TNY_url_params_item{}, method, {});
    };
    c.show_web_window = [](const QString& url, const QString& options, const QString& line_key,
                           TNY_form* parent) {
        (void)show_recv_msg_form_kind(parent, line_key, {}, url, options, stays_on_top(parent),
                                      umfk_web, {});
    };
    c.show_poll_line = [](const QString& room_key, TNYChatLineInfo* line, TNY_form* parent) {
        (void)show_recv_msg_form_poll_line(parent, room_key, line, stays_on_top(parent));
    };
    // The caption is the window's fixed word, as the notice window reads it.
    c.show_notice_form = [](TNYChatLineInfo* line, const QString& room_key, TNY_form* parent) {
        (void)show_recv_msg_form_chat_notice(parent, room_key, QStringLiteral("title"), line,
                                             stays_on_top(parent));
    };
    c.start_pcshare = [](TNY_chat_room_item* room, const QString& user_id) {
        const auto& start = chat_window_calls().shell.start_pcshare;
        return start && start(true, room, user_id, remote_info());
    };
    // The card stands beside the sender's picture: the rectangle is in the view's coordinates.
    c.show_profile = [](const QString& user_id, const QRect& rect, TOnChatView* view) {
        TNY_contacts_item* contact = program_contact_of_id(user_id, true);
        if (!contact) return;
        {
            TNY_registry_lock lock;
            contact->Fmouse_rect = {rect.left(), rect.top(), rect.right() + 1, rect.bottom() + 1};
        }
        // Tag 99: the card places itself beside that rectangle of the anchor.
        if (view) view->setProperty("Tag", 99);
        (void)show_user_profile_local(contact, view);
    };
    set_line_handler_calls(c);
}

void release_line_handler_calls() {
    set_line_handler_calls({});
}
