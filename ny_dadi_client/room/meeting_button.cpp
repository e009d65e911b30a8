// The video-meeting button shared by the chat window and the main window's chat tab.
#include "room/meeting_button.h"

#include <QPointer>
#include <QUrl>

#include "config/small_lists.h"
#include "core/html_text.h"
#include "core/log_thread.h"
#include "core/text_lookup.h"
#include "dialogs/input_form.h"
#include "forms/ny_form.h"
#include "messages/chat_out.h"
#include "messages/window_calls.h"
#include "room/chat_form.h"
#include "room/chat_form_calls.h"

namespace {

// Takes a click on the meeting button through to a conference message in the room and a browser
// opened on the start address. The chain is PL_meeting_button_click, then PL_select_zoom_account
// for the account picked, then PL_make_meeting_room, which asks for a title and creates the
// meeting. The outside steps are callbacks that may be unset. Since the account picker and the
// title window can outlast the chat window, the form and room are checked again after them.
constexpr int kChatConference = 15779;

// A meeting address as the meeting service writes it in JSON: quotes and "\/" escapes gone.
QString bare_url(QString url) {
    url.remove(u'"');
    url.replace(QStringLiteral("\\/"), QStringLiteral("/"));
    return url;
}

// The meeting service's addresses go into the room and the browser: web addresses only.
bool is_web_url(const QString& url) {
    // Run this after bare_url: a leading quote would keep QUrl from finding the scheme. An empty
    // address has no scheme and is refused too.
    const QString scheme = QUrl(url).scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

// Gives null when the window, its room callback or the room itself is missing, so callers need
// only one test.
TNY_chat_room_item* shown_room(const TNY_meeting_window& w) {
    return w.form && w.room ? w.room() : nullptr;
}

}  // namespace

void PL_meeting_button_click(const TNY_meeting_window& w, QWidget* anchor) {
    if (!shown_room(w)) return;
    auto& accounts = chat_room_form_calls().zoom_account_count;
    // A missing account callback is treated like having no accounts: the user gets the hint and no
    // picker opens.
    if (!accounts || accounts() == 0) {
        chat_hint(w.form, dictionary_text(10000008), 3000);
        return;
    }
    if (w.before_pick) w.before_pick();
    // The pick callback can come after the window is gone. It holds its own copy of w and a
    // guarded pointer, which turns null when the form is destroyed.
    const QPointer<TNY_form> form = w.form;
    if (auto& pick = chat_room_form_calls().pick_zoom)
        pick(w.form, anchor, [w, form](const TNY_zoom* account, const QString& caption) {
            if (form) PL_select_zoom_account(w, account, caption);
        });
}

void PL_select_zoom_account(const TNY_meeting_window& w, const TNY_zoom* account,
                            const QString& caption) {
    if (!account || !shown_room(w)) return;
    if (caption == u"QUICK") {
        auto& create = chat_room_form_calls().zoom_create_user;
        // An unset callback gives an empty string, which is not "TRUE" and so ends in the same
        // failure hint as a refusal.
        if ((create ? create(account->access_token) : QString()) != u"TRUE") {
            chat_hint(w.form, dictionary_text(700084), 3000);
            return;
        }
        // The quick route passes an empty account id, which also selects the other prompt text in
        // PL_make_meeting_room.
        PL_make_meeting_room(w, account->access_token, {});
        return;
    }
    // An account with a live meeting is left to it.
    if (account->status == u"NO_USE")
        PL_make_meeting_room(w, account->access_token, account->zoom_id);
}

void PL_make_meeting_room(const TNY_meeting_window& w, const QString& token,
                          const QString& account_id) {
    TNY_chat_room_item* room = shown_room(w);
    if (!room) return;
    const QPointer<TNY_form> form = w.form;
    QString answer;
    // The title window is modal and events keep running meanwhile, so the room pointer taken above
    // has to be compared afresh once it returns.
    if (showmodal_input(w.form, uik_conference_nopass, answer, dictionary_text(21604),
                        dictionary_text(account_id.isEmpty() ? 10000012 : 700130)) != umk_ok)
        return;
    // The window may have let the room go while the title was asked.
    if (!form || shown_room(w) != room) return;
    // Only the part before the first "|" is the title: "Standup|x" gives "Standup".
    const QString title = answer.section(u'|', 0, 0);
    auto& calls = chat_room_form_calls();
    QString start, join;
    const QString result =
        calls.zoom_create ? calls.zoom_create(title, account_id, token, start, join) : QString();
    TNY_ns_packet_object* ns = chat_room_ns();
    // An empty result means the meeting was not created. The form is tested again after the
    // creation call, and without it the function ends with no hint.
    if (result.isEmpty() || !ns || !form) {
        if (form) chat_hint(form, dictionary_text(700084), 3000);
        return;
    }
    start = bare_url(start);
    join = bare_url(join);
    // Both addresses must pass before either is used, so a refusal sends nothing to the room and
    // opens no browser.
    if (!is_web_url(start) || !is_web_url(join)) {
        add_log(QStringLiteral("[PL_make_zoom_room] refused meeting address"), 1);
        chat_hint(form, dictionary_text(700084), 3000);
        return;
    }
    QStringList members;
    const std::pair<const char*, QString> pairs[] = {{"is_conference", QStringLiteral("true")},
                                                     {"type", QStringLiteral("ZOOM")},
                                                     {"start_url", start},
                                                     {"join_url", join},
                                                     {"title", title}};
    // Keys and values are both escaped, because the title is free text and a quote in it would
    // otherwise break the object. No quotes are added here; they have to come from
    // json_escape_string.
    for (const auto& [key, value] : pairs)
        members << json_escape_string(QString::fromLatin1(key)) + u':' + json_escape_string(value);
    const QString json = u'{' + members.join(u',') + u'}';
    // The room's message carries both addresses, while the browser on this side opens the start
    // address.
    send_conference(*ns, kChatConference, json, room, {});
    if (calls.run_explorer) calls.run_explorer(form, start, QStringLiteral("GET"));
    auto& hint = chat_window_calls().shell.display_hint;
    if (hint) hint(form, dictionary_text(700082), dictionary_text(91739), 2000);
}
