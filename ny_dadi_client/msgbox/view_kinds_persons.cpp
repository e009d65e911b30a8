// The person content of the list popup: recipient, reader and member lists, birthday
// persons, the person and group finds, recipient deletion, the find box of the reader list and
// the owner menu of room members.
#include <QComboBox>
#include <QCursor>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <algorithm>

#include "chatlines/chat_line_data.h"
#include "chatview/on_chat_view.h"
#include "config/dadi_config.h"
#include "core/log_thread.h"
#include "core/process_state.h"
#include "core/text_lookup.h"
#include "dialogs/msgbox.h"
#include "model/chat_room_item.h"
#include "model/contacts_item.h"
#include "model/list_rows.h"
#include "model/ps_tree.h"
#include "msgbox/view_kinds_form.h"
#include "rows/chat_line_builder.h"

namespace {

// Splits the fields inside one entry, as in "id BEL text BEL stamp", while "|" splits the entries
// of an id list.
constexpr QChar kBel(7);

// One row before it goes into the list (rows are sorted first: the view keeps its order).
struct TNY_person_row {
    QString id, name, mark;
    // add_rows compares key[0] first and key[1] on a tie. The person find also builds its first
    // key in key[2] and key[3], which take no part in the sort.
    QString key[4];
    // Set for ids holding VIRTUAL_GROUP. Such a row has no contact behind it and is added with its
    // own line data instead of through person_row.
    bool group = false;
};

QString count_text(int n) {
    return dictionary_text(8000135).replace(QStringLiteral("%s"), QString::number(n));
}

// The id list less whole "|" fields equal to id.
QString without_id(const QString& ids, const QString& id) {
    // Whole fields are compared, so "a|ab|" less "a" gives "ab|". Empty fields are dropped and a
    // repeated id goes at every place it stands.
    QStringList kept;
    for (const QString& f : ids.split(u'|', Qt::SkipEmptyParts))
        if (f != id) kept << f;
    // A list that keeps at least one id ends with "|"; when no id is left the result is empty, not
    // a lone "|".
    return kept.isEmpty() ? QString() : kept.join(u'|') + u'|';
}

}  // namespace

// Adds one row to the list; the card (name, department, picture) is made once per user.
void TFM_view_kinds::person_row(const QString& user_id, const QString& mark, bool owner_mark,
                                const QString& name_hint) {
    // When this gives no card, the one the view holds under the id is looked up instead. If that
    // fails too, the row falls back to name_hint.
    TNYChatUserInfo* card = add_chat_view_user(VIEW_content, user_id, false, name_hint, false);
    if (!card) card = VIEW_content->FindUsers(user_id);
    // The flag is only ever set here, not cleared: a row without the owner mark leaves the card as
    // it is.
    if (card && owner_mark) card->owner = true;
    TNYChatLineData d;
    init_chat_line_data(d);
    // The user id doubles as the row's line key, which is how deletion and the find box get from a
    // row to its user and back.
    d.Linekey = d.sender_id = user_id;
    d.sender_name = card ? card->user_name : name_hint;
    d.display_left = true;
    d.width = VIEW_content->person_width();
    d.height = VIEW_content->person_height();
    VIEW_content->add_user(d, mark, false);
}

namespace {

// Sorts the rows (first key by dir1, then the second by dir2) and adds them.
void add_rows(std::vector<TNY_person_row>& rows, bool sort, bool asc1, bool asc2,
              const std::function<void(const TNY_person_row&)>& add) {
    // The sort is stable, so rows equal in both keys stay in the order of the id list. Keys
    // compare as plain text by character code, so numbers and dates need a fixed width to sort by
    // value.
    if (sort)
        std::stable_sort(rows.begin(), rows.end(), [&](const auto& a, const auto& b) {
            if (a.key[0] != b.key[0]) return asc1 ? a.key[0] < b.key[0] : a.key[0] > b.key[0];
            return asc2 ? a.key[1] < b.key[1] : a.key[1] > b.key[1];
        });
    for (const TNY_person_row& r : rows) add(r);
}

}  // namespace

// Works in two passes: the ids are first turned into rows with their marks and sort keys, then the
// rows are sorted and put into the list. Each fill starts from an empty list, so it can be called
// again after a deletion or a filter change.
void TFM_view_kinds::PL_view_person() {
    const auto c = config();
    clear_content();
    const TNY_view_kinds_calls& calls = view_kinds_calls();
    // The flag decides, not the text: once every recipient has been deleted FC_changed_ids is
    // empty, and falling back on FC_value then would bring them all back.
    const QString ids = FC_kind == utvk_msg_person && FC_changed ? FC_changed_ids : FC_value;
    // The person server's and the store's answers are waited for with the events running.
    const QPointer<TFM_view_kinds> alive(this);
    if (calls.search_ps) calls.search_ps(6006, ids);
    // The popup can be destroyed while the call above runs events, so no member may be touched
    // before this check. The same holds after the read list is fetched.
    if (!alive) return;
    // Each reader's read date as shown, and the moment it sorts by ("id BEL text BEL stamp";
    // without a stamp the text sorts).
    QHash<QString, QString> readers, read_at;
    if (FC_kind == utvk_send_msg_person && calls.read_user_list) {
        QStringList list;
        // When the call returns false both tables stay empty and each person is shown as unread.
        if (calls.read_user_list(FC_value2, &list))
            for (const QString& line : list) {
                const qsizetype bel = line.indexOf(kBel);
                const QString date = bel < 0 ? QString() : line.section(kBel, 1, 1);
                // Drops lines without a separator or with an empty id. A blank date counts as not
                // read, so that person gets no entry. For an id that comes twice, the later line
                // wins.
                if (bel <= 0 || date.trimmed().isEmpty()) continue;
                readers.insert(line.left(bel), date);
                const QString stamp = line.section(kBel, 2, 2);
                read_at.insert(line.left(bel), stamp.isEmpty() ? date : stamp);
            }
        if (!alive) return;
    }
    std::vector<TNY_person_row> rows;
    int taken = 0;
    FC_self_width = 0;
    const QFontMetrics fm(VIEW_content->font());
    for (const QString& id : ids.split(u'|', Qt::SkipEmptyParts)) {
        // Counts rows kept, not ids seen: unknown or filtered persons use up no place. The cut
        // comes before the sort, so it follows the order of the id list and not the order shown.
        if (taken >= c->Env_msg_max_view_list_person) break;
        TNY_person_row row;
        row.id = id;
        // Groups skip the contact lookup and the read filter. Their sort keys stay empty, which
        // puts them ahead of named persons in an ascending list.
        if (id.contains(QStringLiteral("VIRTUAL_GROUP"))) {
            row.group = true;
            row.name = id.section(u'|', 1, 1).section(kBel, 0, 0);
            rows.push_back(row);
            ++taken;
            continue;
        }
        {
            // The lock covers the lookup and the reading of the contact; name and department are
            // copied out, so the pointer is not used after the block ends.
            TNY_registry_lock lock;
            const TNY_contacts_item* user = find_contacts_item_of_id(id);
            // An id without a contact is skipped unless Env_show_expired_user is on; it is then
            // listed with the id as its name.
            if (!user && !c->Env_show_expired_user) {
                add_log(QStringLiteral("[PL_view_person] do not find user..") + id, 0);
                continue;
            }
            add_log(QStringLiteral("[PL_view_person] find user..") + id, 0);
            row.name = user ? user->user_name : id;
            row.key[0] = row.name;
            QString dept = user ? QString(user->user_group_name) : QString();
            // Keeps the widest name plus department in the list's font. It is taken before the
            // read filter, so persons hidden by the filter count towards the width too.
            FC_self_width = std::max(FC_self_width, fm.horizontalAdvance(row.name + dept));
        }
        if (FC_kind == utvk_send_msg_person) {
            add_log(QStringLiteral("[PL_view_person] confirm user count = ") +
                        QString::number(readers.size()),
                    0);
            const auto it = readers.constFind(id);
            const bool read = it != readers.constEnd();
            // FC_read 1 keeps the readers, 2 keeps those who have not read, and 0 lets both
            // through.
            if ((FC_read == 1 && !read) || (FC_read == 2 && read)) continue;
            if (read) {
                // Plain text: the list measures colour tags as text, which breaks the row.
                row.mark = dictionary_text(2417) + QStringLiteral(" [") + *it + u']';
                // The name must move to the second key before the first is overwritten with the
                // read moment. Persons who read at the same moment are then sorted by name.
                row.key[1] = row.key[0];
                row.key[0] = read_at.value(id);
            } else {
                row.mark = dictionary_text(2416);
                row.key[1] = row.key[0];
                // An empty first key keeps the unread persons together: before the readers when
                // the sort ascends, after them when it descends.
                row.key[0].clear();
            }
        }
        rows.push_back(std::move(row));
        ++taken;
    }
    const bool reads = FC_kind == utvk_send_msg_person;
    // The descending setting acts on the read moment alone; names within one moment always ascend.
    // In other kinds the second key is empty, so its direction has no effect.
    add_rows(rows, true, reads ? !c->Env_msg_view_list_person_sort_desc : true, reads,
             [this](const TNY_person_row& r) {
                 if (r.group) {
                     TNYChatLineData d;
                     init_chat_line_data(d);
                     d.Linekey = d.sender_id = r.id;
                     d.sender_name = r.name;
                     d.display_left = true;
                     d.UseLinekeyOfPerson = true;
                     // The card is made under the group's whole id before the line that refers to
                     // it is added.
                     add_chat_view_user(VIEW_content, r.id, false, r.name, false);
                     VIEW_content->add_user(d, {}, false);
                     return;
                 }
                 person_row(r.id, r.mark, r.id == FC_owner_id, r.name);
                 // The last line is the row just added. In the reader list sort_value2 holds the
                 // name, and that is the text ED_srh_userEnter searches.
                 if (TNYChatLineInfo* line = VIEW_content->GetLastChatLineInfo()) {
                     line->extra_w().sort_value = r.key[0];
                     line->extra_w().sort_value2 = r.key[1];
                 }
             });
    VIEW_content->format_chat();
    PL_mark_delete_rows();
    index_rows();
    LA_cnt->setText(count_text(shown_count()));
    LA_cnt->show();
}

// The list draws a row's delete button only beside the second text of its name: recipient
// rows get a blank one. The layout makes the runs anew, so this follows every layout.
void TFM_view_kinds::PL_mark_delete_rows() {
    if (FC_kind != utvk_msg_person) return;
    for (int i = 0; i < VIEW_content->LineCount(); ++i)
        if (TNYChatDrawLineInfo* row = VIEW_content->GetChatDrawLineInfo(i))
            for (TNYChatDrawText& run : row->ChatLines)
                if (run.kind == rvdtkSender && run.StringValue.isEmpty())
                    run.StringValue = QStringLiteral(" ");
}

// Rows appear in the order of the ids, with no sort here: a new sort word means fetching the ids
// again and refilling. The view is hidden during the fill and shown again at the end, scrolled to
// the top.
void TFM_view_kinds::PL_view_member_list() {
    const auto c = config();
    VIEW_content->hide();
    clear_content();
    const TNY_view_kinds_calls& calls = view_kinds_calls();
    QString ids;
    // With expired users shown, the room's own attendance list is taken as it stands, and the sort
    // word is not used.
    if (c->Env_show_expired_user && FC_room_item)
        ids = FC_room_item->Fattend_ids;
    else if (calls.sort_user_list)
        ids = calls.sort_user_list(
            FC_roomkey, FC_value2,
            FC_search_type.isEmpty() ? QStringLiteral("name") : FC_search_type);
    // Covers an empty answer, an empty attendance list and an unassigned sort call: the ids the
    // popup was opened with are shown instead.
    if (ids.isEmpty()) ids = FC_value;
    if (calls.search_ps) calls.search_ps(6006, ids);
    for (const QString& id : ids.split(u'|', Qt::SkipEmptyParts)) {
        bool known = false;
        {
            // The lock is held just for the lookup and released before person_row adds the row.
            TNY_registry_lock lock;
            known = find_contacts_item_of_id(id) != nullptr;
        }
        if (!known && !c->Env_show_expired_user) continue;
        person_row(id, {}, id == FC_owner_id, id);
    }
    VIEW_content->format_chat();
    index_rows();
    LA_cnt->setText(count_text(shown_count()));
    LA_cnt->show();
    VIEW_content->show();
    VIEW_content->GotoTop();
}

// Puts a date line above each run of persons with the same day. The ids are not sorted here, so
// they must arrive in day order; otherwise a day's heading appears more than once.
void TFM_view_kinds::PL_view_birth_person() {
    clear_content();
    const TNY_view_kinds_calls& calls = view_kinds_calls();
    if (calls.search_ps) calls.search_ps(6006, FC_value);
    QString last_day;
    const QStringList ids = FC_value.split(u'|', Qt::SkipEmptyParts);
    for (const QString& id : ids) {
        QString day;
        {
            TNY_registry_lock lock;
            const TNY_contacts_item* user = find_contacts_item_of_id(id);
            if (!user) continue;
            day = user->user_real_birthday.left(8);
        }
        // A contact without a birthday is listed under today's date.
        if (day.isEmpty()) day = QDate::currentDate().toString(QStringLiteral("yyyyMMdd"));
        if (day != last_day) {
            TNYChatLineData d;
            init_chat_line_data(d);
            d.Linekey = QStringLiteral("DAY") + day;
            d.Center = true;
            // The eight digits are cut into year, month and day: "20240305" is shown as
            // "2024-03-05".
            VIEW_content->add_info(d, day.left(4) + u'-' + day.mid(4, 2) + u'-' + day.mid(6, 2), {},
                                   false);
            last_day = day;
        }
        person_row(id, {}, false, id);
    }
    VIEW_content->format_chat();
    index_rows();
    LA_cnt->setText(count_text(int(ids.size())));
    LA_cnt->show();
}

// Matches the keyword against id and name of the own contact and the buddies, without regard to
// case. An empty keyword, or no permission for members, leaves the list empty.
void TFM_view_kinds::PL_view_person_find() {
    const auto c = config();
    clear_content();
    if (!c->Env_permit_member || FC_value.trimmed().isEmpty()) return;
    const QString keyword = FC_value.trimmed().toUpper();
    std::vector<TNY_person_row> rows;
    const auto code_of = [](const TNY_contacts_item& u) {
        // The first four characters of the organisation code lead the sort key; a contact without
        // a code sorts under "0000".
        const QString org = u.user_org_code.left(4);
        return org.isEmpty() ? QStringLiteral("0000") : org;
    };
    const auto add = [&](const TNY_contacts_item& u) {
        TNY_person_row r;
        r.id = u.user_id;
        r.name = u.user_name;
        r.key[3] = code_of(u);
        // Padding with zeros makes numbers sort by value as text: "9" becomes "0000000009" and
        // comes before "0000000042". A value longer than ten characters is kept whole.
        r.key[2] = r.key[3] + u.user_field2.rightJustified(10, u'0');
        r.key[1] = u.user_name;
        r.key[0] = r.key[2];
        rows.push_back(std::move(r));
    };
    {
        TNY_registry_lock lock;
        const QString own = own_user_id();
        if (const TNY_contacts_item* self = find_contacts_item_of_id(own);
            self &&
            (own.toUpper().contains(keyword) || self->user_name.toUpper().contains(keyword)))
            add(*self);
    }
    if (view_kinds_calls().buddy_users)
        for (TNY_contacts_item* u : view_kinds_calls().buddy_users()) {
            // The own user was handled above and is skipped here, so it is not listed twice.
            // Buddies whose status is not "A" are left out.
            if (!u || u->user_f_status != u"A" || u->user_id == own_user_id()) continue;
            if (u->user_id.toUpper().contains(keyword) || u->user_name.toUpper().contains(keyword))
                add(*u);
        }
    add_rows(rows, true, true, true,
             [this](const TNY_person_row& r) { person_row(r.id, {}, false, r.name); });
    VIEW_content->format_chat();
    index_rows();
}

// Gives one "code BEL name" line for each top-level node with a group code, the same form
// PL_view_group_find takes apart. Child nodes are not visited.
QStringList ps_group_lines(const TNY_ps_tree& tree) {
    QStringList lines;
    for (const auto& node : tree.roots())
        if (node->Row && !node->Row->Fgroup_code.isEmpty())
            lines << node->Row->Fgroup_code + kBel + node->Row->FText;
    return lines;
}

void TFM_view_kinds::PL_view_group_find() {
    clear_content();
    if (!config()->Env_permit_member || !view_kinds_calls().search_groups) return;
    // The first character of FC_value is not part of the search text and is cut off before the
    // call.
    for (const QString& line : view_kinds_calls().search_groups(FC_value.mid(1))) {
        // The name is everything after the first BEL, so a further BEL inside it does not shorten
        // it.
        const QString code = line.section(kBel, 0, 0), name = line.section(kBel, 1);
        if (code.isEmpty()) continue;
        TNYChatLineData d;
        init_chat_line_data(d);
        d.Linekey = d.sender_id = code;
        d.sender_name = name;
        d.display_left = true;
        add_chat_view_user(VIEW_content, code, false, name, false);
        VIEW_content->add_user(d, {}, false);
    }
    VIEW_content->format_chat();
    index_rows();
}

// ---- recipient deletion ----------------------------------------------------------------------

void TFM_view_kinds::PL_delete_person_click(TNYChatLineInfo* line) {
    if (!line || !FC_picker) return;
    const QString id = line->Linekey;
    // Starts from the list left by the last deletion, so deletions add up: from "a|b|c|", removing
    // b gives "a|c|", and removing a after that gives "c|".
    const QString from = FC_picker->FC_change ? FC_picker->FC_change_ids : FC_value;
    FC_picker->FC_change_ids = without_id(from, id);
    FC_picker->FC_change = true;
    // The result is kept twice: the picker's copy is the base for the next deletion, and the
    // form's copy is what PL_view_person fills the list from.
    FC_changed_ids = FC_picker->FC_change_ids;
    FC_changed = true;
    // The view deletes no single row: the list is filled again without the id.
    QTimer::singleShot(0, this, [this] {
        PL_view_person();
        PL_layout();
    });
}

// ---- find box of the reader list -------------------------------------------------------------

void TFM_view_kinds::BTN_searchClick() {
    FC_visible_recv_user = !FC_visible_recv_user;
    PA_srh_recv_user->setVisible(FC_visible_recv_user);
    PL_layout();
}

// Scrolls to the row and marks it as the selected one.
void TFM_view_kinds::goto_found(const QString& key) {
    VIEW_content->GotoLine(VIEW_content->find_linekey(key, false, false), true, false);
    VIEW_content->update();
}

// Enter on a new text collects the matching rows and goes to the last one; each further Enter on
// the same text moves one match up and wraps round to the last.
void TFM_view_kinds::ED_srh_userEnter() {
    const QString text = ED_srh_user->text();
    if (text.isEmpty()) return;
    if (text != FC_prev_find_data) {
        FC_find_idx = FC_current_find_idx = 0;
        FC_prev_find_data = text;
        FC_find_content_list.clear();
        for (int i = 0; i < VIEW_content->LineCount(); ++i) {
            const TNYChatLineInfo* line = VIEW_content->PeekChatLineInfo(i);
            // The match is case-sensitive and looks in the stored name, not in the read mark shown
            // beside it. Group rows carry no such text and are not found.
            if (line && line->extra().sort_value2.contains(text) &&
                !FC_find_content_list.contains(line->Linekey))
                FC_find_content_list << line->Linekey;
        }
        if (FC_find_content_list.isEmpty()) {
            show_hint(10000046);
            return;
        }
        goto_found(FC_find_content_list.last());
        return;
    }
    if (FC_find_content_list.isEmpty()) {
        show_hint(10000046);
        return;
    }
    ++FC_find_idx;
    if (FC_find_idx >= FC_find_content_list.size()) FC_find_idx = 0;
    // Turns the step count into a position from the end. With three matches the first Enter shows
    // position 2, the next ones 1 and 0, and then 2 again.
    FC_current_find_idx = int(FC_find_content_list.size()) - FC_find_idx - 1;
    goto_found(FC_find_content_list[FC_current_find_idx]);
}

void TFM_view_kinds::CB_search_typeChange(int index) {
    // A combo box reports -1 when nothing is selected, and choosing the filter already in use
    // needs no refill. The index is used directly as the FC_read value.
    if (index < 0 || index == FC_read) return;
    FC_loading = true;
    FC_read = index;
    PL_view_person();
    PL_layout();
    VIEW_content->GotoTop();
    FC_loading = false;
}

// ---- person clicks, owner menu, invite and save ------------------------------------------------

void TFM_view_kinds::VIEW_contentPersonClick(const TNYChatPersonInfo* person, int, int) {
    if (!person || FC_kind == utvk_person_find || FC_kind == utvk_group_find) return;
    // While a profile card is open further clicks do nothing; the flag is cleared by the callback
    // given to show_user_profile.
    if (person->user_id == QLatin1String("velmor_sys_chat_bot") || FC_view_user_file) return;
    TNY_contacts_item* user = nullptr;
    {
        TNY_registry_lock lock;
        user = find_contacts_item_of_id(person->user_id);
    }
    if (!user || !view_kinds_calls().show_user_profile) return;
    // A person's Top counts from the start of the list's content, so the scroll offset is taken
    // off: Top 500 with the list scrolled by 300 is 200 in the view. The card is anchored 5 pixels
    // right of the person.
    const QPoint tl = VIEW_content->mapToGlobal(
        QPoint(person->Left + person->Width + 5, person->Top - VIEW_content->get_vert_pos()));
    FC_view_user_file = true;
    FC_view_user_id = person->user_id;
    // The card shows with events running: a close of the popup meanwhile (the room window's
    // font button closes its popups) frees it once the click on its list is done.
    const TDeleteHold hold(this);
    // The callback may run after the popup is gone, so it holds a guarded pointer and not a bare
    // this.
    QPointer<TFM_view_kinds> self(this);
    view_kinds_calls().show_user_profile(user, TRect{tl.x(), tl.y(), tl.x() + 10, tl.y() + 10},
                                         [self] {
                                             if (self) self->FC_view_user_file = false;
                                         });
}

// A room of room type 2 that is neither open nor agile: no owner change, kicks by the main list.
bool TFM_view_kinds::closed_room() const {
    // Without a room item the room does not count as closed, so the owner change stays on offer.
    return FC_room_item && FC_room_item->Froom_type == 2 && FC_room_item->Fchat_gubun != u"open" &&
           FC_room_item->Fchat_gubun != u"agile";
}

void TFM_view_kinds::PL_owner_click(const TNYChatPersonInfo* person, int, int) {
    if (!person || person->user_id == own_user_id()) return;
    // The menu actions get no person of their own, so id and name are stored here for
    // PM_change_ownerClick and PM_kick_userClick.
    FC_menu_user_id = person->user_id;
    const TNYChatUserInfo* card = VIEW_content->FindUsers(person->user_id);
    FC_menu_user_name = card ? card->user_name : person->user_id;
    // Set at each opening, as the same menu object serves open and closed rooms.
    PM_change_owner->setVisible(!closed_room());
    PM_owner->popup(QCursor::pos());
}

void TFM_view_kinds::PM_change_ownerClick() {
    if (FC_menu_user_id.isEmpty()) return;
    const QString text = dictionary_text(8000340).replace(QStringLiteral("%s"), FC_menu_user_name);
    // An answer other than ok leaves both the room and the popup as they are. After ok the popup
    // is asked to close, whether or not the call is assigned.
    if (showmodal_dialog(this, nullptr, dictionary_text(8000338), text, dictionary_text(800111),
                         dictionary_text(800112)) != umk_ok)
        return;
    if (view_kinds_calls().change_open_owner)
        view_kinds_calls().change_open_owner(FC_roomkey, own_user_id(), FC_menu_user_id);
    request_close();
}

void TFM_view_kinds::PM_kick_userClick() {
    if (FC_menu_user_id.isEmpty()) return;
    const QString text = dictionary_text(8000339).replace(QStringLiteral("%s"), FC_menu_user_name);
    if (showmodal_dialog(this, nullptr, dictionary_text(8000337), text, dictionary_text(800111),
                         dictionary_text(800112)) != umk_ok)
        return;
    if (view_kinds_calls().open_out_user)
        view_kinds_calls().open_out_user(FC_roomkey, FC_menu_user_id, !closed_room());
    request_close();
}

void TFM_view_kinds::PM_sort_nameClick(QAction* item) {
    // The check marks are set by hand so that exactly the chosen order is ticked. An item that is
    // neither group nor paycl falls through to "name" below.
    for (QAction* a : {PM_sort_name, PM_sort_paycl, PM_sort_group}) a->setChecked(a == item);
    FC_search_type = item == PM_sort_group   ? QStringLiteral("group")
                     : item == PM_sort_paycl ? QStringLiteral("payra")
                                             : QStringLiteral("name");
    PL_view_member_list();
    PL_layout();
}

void TFM_view_kinds::BTN_inviteClick() {
    if (FC_picker) {
        // Set before the report, so the select event's handler can already tell an invite from a
        // row click; the null line says that no row was chosen.
        FC_picker->FC_click_invite = true;
        if (FC_picker->FC_OnSelectLineinfo) report(nullptr);
    }
    request_close();
}

void TFM_view_kinds::BTN_top_saveClick() {
    QJsonObject o;
    o.insert(QStringLiteral("room_key"), FC_roomkey);
    o.insert(QStringLiteral("user_id"), own_user_id());
    // The room key and the own id go out as one compact JSON text. Unlike invite, this leaves the
    // popup open.
    if (view_kinds_calls().userlist_open_chat)
        view_kinds_calls().userlist_open_chat(
            QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact)));
}
