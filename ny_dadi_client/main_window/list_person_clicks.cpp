// The person clicks of the main window's list views.
#include "main_window/list_person_clicks.h"

#include <QPointer>
#include <vector>

#include "chatlines/chat_line_rows.h"
#include "chatview/on_chat_view.h"
#include "core/text_lookup.h"
#include "dialogs/person.h"
#include "main/main_form.h"
#include "model/chat_room_item.h"
#include "model/chat_room_lists.h"
#include "model/contacts_item.h"
#include "msgbox/view_kinds.h"

namespace {

// Turns a click on a person in the main window's list views into a profile card or a popup of
// several people. Composing stores a handler in the named views that have none, and each handler
// passes its hit box to VIEW_listPersonClick. That function decides from the ids, the room and the
// view's name how many people are meant: one goes to the card, more go through show_people to the
// picker. The form pointer is shared state, so the popup opens only between compose and release.
constexpr int kManyPeople = 4;
constexpr int kProfileTag = 99;

const char* const kViews[] = {
    "VIEW_recv_msg_list",    "VIEW_send_msg_list",      "VIEW_link_list",
    "VIEW_unread_msg_list",  "VIEW_recv_msg_noti_list", "VIEW_recv_msg_im_list",
    "VIEW_recv_msg_bl_list", "VIEW_send_msg_res_list",  "VIEW_chat_list",
    "VIEW_chat_list_sub",    "VIEW_noti_all",           "VIEW_noti_part"};

QPointer<TFM_main> g_form;
std::vector<QPointer<TOnChatView>> g_hooked;

bool named(const TOnChatView* view, const char* name) {
    return view->objectName() == QLatin1String(name);
}

void show_people(TOnChatView* view, const TNYChatPersonInfo* p, const QString& ids, bool memo_names,
                 const QString& line_key) {
    if (!g_form) return;
    picker_open_flag() = true;
    auto* anchor = new TNYPositionXY(view);
    // A zero-sized anchor at the hit box's right edge, with the scroll offset taken off: Top 500
    // scrolled by 300 gives y 200. The view owns it, so the guard covers a view destroyed before
    // the picker closes.
    anchor->setGeometry(p->Left + p->Width, p->Top - view->get_vert_pos(), 0, 0);
    QPointer<TNYPositionXY> guard(anchor);
    const int title = named(view, "VIEW_chat_list") ? 500117 : 500167;
    show_view_kinds_picker(g_form, memo_names ? utvk_send_msg_person : utvk_person,
                           dictionary_text(title), memo_names ? line_key : ids,
                           memo_names ? ids : QString(), anchor, false,
                           [guard](TNY_select_view_kinds_picker*) {
                               picker_open_flag() = false;
                               if (guard) guard->deleteLater();
                           },
                           {});
}

}  // namespace

void VIEW_listPersonClick(TOnChatView* view, const TNYChatPersonInfo* p) {
    if (!view || !p) return;
    if (p->user_id == u"velmor_sys_chat_bot" || p->user_id == u"velmor_sys_birthday") return;
    TNYChatLineInfo* line = view->GetChatLineInfo(p->LineNo);
    if (!line) return;
    const bool chat_list = named(view, "VIEW_chat_list");
    const bool sent = named(view, "VIEW_send_msg_list") || named(view, "VIEW_send_msg_res_list");
    QString ids = p->user_id;
    int count = int(ids.split(u'|', Qt::SkipEmptyParts).size());
    bool one = count < 2;
    // The click relative to the hit box picks the picture of a composed picture.
    const auto clicked_picture = [&] {
        const QString id = line->get_picture_rects_userid(p->Left, p->Top);
        return id.isEmpty() ? ids.section(u'|', 0, 0) : id;
    };
    TNY_chat_room_item* room = nullptr;
    if (p->text_click) {
        // the name text: as counted
    } else if (chat_list) {
        room = chat_room_list_main().get_chat_item_in_chattingroom(line->Linekey);
        if (!room) return;
        // The attendee count replaces the id count here. With 3 attendees the click means the one
        // picture hit; with 5 the count test below opens the popup although one is true.
        count = room->Fattended_count;
        if (count <= kManyPeople) ids = clicked_picture();
        one = true;
    } else if (sent) {
        if (count <= kManyPeople) ids = clicked_picture();
        one = true;
    }
    const bool memo_names = sent && p->text_click;
    // A click on the names of a sent memo opens the popup even for a single recipient.
    if (!one || count > kManyPeople || memo_names) {
        if (chat_list && !room)
            room = chat_room_list_main().get_chat_item_in_chattingroom(line->Linekey);
        show_people(view, p, chat_list && room ? room->Fattend_ids : p->user_id, memo_names,
                    line->Linekey);
        return;
    }
    TNY_contacts_item* contact = find_contacts_item_of_id(ids.section(u'|', 0, 0));
    if (!contact) return;
    const int v = view->get_vert_pos();
    const int h = view->person_height();
    // Scroll offset and person height come off both edges, so the height is kept: Top 500, offset
    // 300, person height 40 and Height 40 give 160 to 200.
    contact->Fmouse_rect = TRect{p->Left + view->person_width(), p->Top - v - h, p->Left + p->Width,
                                 p->Top + p->Height - v - h};
    view->setProperty("Tag", kProfileTag);
    (void)show_user_profile_local(contact, view);
}

void compose_list_person_clicks(TFM_main& window) {
    release_list_person_clicks();
    g_form = &window;
    for (const char* name : kViews) {
        auto* view = window.findChild<TOnChatView*>(QLatin1String(name));
        if (!view || view->OnPersonClick) continue;
        view->OnPersonClick = [view](QObject*, const TNYChatPersonInfo* p, int, int) {
            VIEW_listPersonClick(view, p);
        };
        // Only views hooked here are remembered, so release leaves handlers set elsewhere alone.
        g_hooked.emplace_back(view);
    }
}

void release_list_person_clicks() {
    for (const QPointer<TOnChatView>& view : g_hooked)
        if (view) view->OnPersonClick = nullptr;
    g_hooked.clear();
    g_form = nullptr;
}
