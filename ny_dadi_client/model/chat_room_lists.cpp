// The chat room lists: rooms made from rows, lookups, paging and searches into a view, removal
// with the room's caches, the new-line total, and the process-wide lists.
#include "model/chat_room_lists.h"

#include <QDir>
#include <utility>

#include "chatlines/chat_line_data.h"
#include "config/dadi_config.h"
#include "core/cipher_hash.h"
#include "core/date_time.h"
#include "core/fetch_rows.h"
#include "core/folders.h"
#include "core/log_thread.h"
#include "core/personal_filter.h"
#include "core/process_state.h"
#include "core/text_lookup.h"
#include "core/token_strings.h"
#include "model/chat_line_text.h"
#include "model/contacts_item.h"
#include "model/list_lines.h"
#include "model/user_names.h"
#include "treenodes/tree_nodes.h"

namespace {

// Limits how many rooms one call shows, not how many it looks at: view_data and the paged search
// go on past rooms they skip until 20 are shown or the range ends.
constexpr int kPageRooms = 20;

// An empty text is contained in any field, so callers that want "no text" handled differently test
// for it first.
bool has(const QString& field, const QString& text) {
    return field.contains(text, Qt::CaseInsensitive);
}

// The match orders of the searches.
enum class TMatch { members_first, names_first, names_first_no_initial };

// The last chat text is tried first, then the two name fields. Both field orders give the same
// answer; the result differs only for names_first_no_initial, which stops before the
// initial-letter test.
bool room_matches(const TNY_chat_room_item* r, const QString& text, TMatch order) {
    if (has(r->Flast_chat_data, text)) return true;
    if (order == TMatch::members_first) {
        if (has(r->Froom_members, text) || has(r->Fattend_names, text)) return true;
    } else if (has(r->Fattend_names, text) || has(r->Froom_members, text)) {
        return true;
    }
    // The empty test also keeps text.at(0) below within range.
    if (order == TMatch::names_first_no_initial || text.isEmpty()) return false;
    return TNY_hanguel_splite::Name_SplitJaMo(r->Fattend_names, text.at(0));
}

// delete_chat_item writes this state to a room it takes out, and a group room may stay listed with
// it, so the listings have to filter on it.
bool is_out(const TNY_chat_room_item* r) {
    return r->Froom_state == u"O";
}

// Rooms of these two families are freed on deletion whatever their room type; in other families
// only type 1 is.
bool is_open_or_agile(const QString& gubun) {
    return gubun == u"open" || gubun == u"agile";
}

// Shows each room of rooms in the family gubun that has a view, passes keep and matches text
// (every one for no text); true when any was shown.
template <typename Keep, typename Show>
bool show_matching(const std::vector<TNY_chat_room_item*>& rooms, const QString& text,
                   const QString& gubun, TMatch match, Keep&& keep, Show&& show) {
    int shown = 0;
    for (TNY_chat_room_item* r : rooms) {
        // The cheap tests come first, so the text search runs only on rooms that could be shown at
        // all.
        if (r->Fchat_gubun != gubun || r->FnewChatview == utnck_none || !keep(r)) continue;
        if (!text.isEmpty() && !room_matches(r, text, match)) continue;
        show(r);
        ++shown;
    }
    return shown > 0;
}

// The same over one page: at most kPageRooms rooms not found before, by creation index from
// offset up to last (only those created after offset once offset is past the start).
template <typename Find, typename Keep, typename Show>
bool show_matching_page(Find&& find_index, int offset, int last, const QString& text,
                        const QString& gubun, TMatch match, Keep&& keep, Show&& show) {
    int shown = 0;
    // A negative offset starts at 0, and last itself is excluded. Indexes with no room are normal,
    // as a refreshed room moves to a new index and a removed one leaves a gap.
    for (int idx = std::max(offset, 0); idx < last && shown < kPageRooms; ++idx) {
        TNY_chat_room_item* r = find_index(idx);
        // show_room sets Ffinded, so a room shown by an earlier page is not counted again until
        // clear_finded resets the mark.
        if (!r || r->Fchat_gubun != gubun || r->Ffinded || r->FnewChatview == utnck_none) continue;
        // A later offset is the last index already seen, not the next one to see: offset 20 starts
        // the walk at index 20, skips that room and can first show index 21. Offset 0 keeps the
        // room with index 0.
        if (offset != 0 && r->Fidx <= offset) continue;
        if (!keep(r)) continue;
        if (!text.isEmpty() && !room_matches(r, text, match)) continue;
        show(r);
        ++shown;
    }
    return shown > 0;
}

// Does nothing for a null form or when no close callback is set, so callers pass a room's Fform
// unchecked.
void close_window(TNY_form* form) {
    const auto& calls = room_window_calls();
    if (form && calls.close) calls.close(form);
}

}  // namespace

QString room_last_chat_text(const QString& chat_type, const QString& text) {
    if (chat_type == u"RP" || chat_type == u"TA") {
        // The marker is 10 characters long, hence at + 10: in "A|CONTENTS=hello" it is found at 1
        // and the text from 11 on, "hello", is returned. Without the marker the whole text is
        // kept.
        const int at = text.indexOf(QLatin1String("|CONTENTS="));
        return at < 0 ? text : text.mid(at + 10);
    }
    // The table holds dictionary numbers rather than texts, so the wording is looked up at each
    // call. Types not listed here keep the text they came with.
    static const QHash<QString, int> kTexts{{"SS", 8000712}, {"SR", 8000713}, {"P", 8000551},
                                            {"PE", 8000552}, {"PD", 8000553}, {"VM", 700082},
                                            {"ZM", 700082}};
    const auto it = kTexts.find(chat_type);
    return it == kTexts.end() ? text : dictionary_text(it.value());
}

// ---- the list ---------------------------------------------------------------------------------

TNY_chat_room_list::TNY_chat_room_list() : Flast_line_numdate(QString(17, u'0')) {}

// With the view pointers null, clear_all_chat_rooms empties no view, and with each Ftreenode null
// forget_rows deletes no node. What remains is dropping unplaced lines and freeing the rooms.
TNY_chat_room_list::~TNY_chat_room_list() {
    // The views may be gone already: the rooms forget their rows without touching them.
    Ftreeview = Fopen_treeview = Fagile_treeview = nullptr;
    with_locked([&](const Items& items) {
        for (TNY_chat_room_item* r : items) {
            r->Ftreenode = r->Fgroup_treenode = nullptr;
            r->Fchat_list_item = nullptr;
            r->FLineInfo = nullptr;
        }
    });
    clear_all_chat_rooms();
}

// The new value is stored before the handler runs, so the handler can read it. Setting the same
// value again raises nothing.
void TNY_chat_room_list::set_new_chat_count(int value) {
    const int old = Fnew_chat_count;
    Fnew_chat_count = value;
    if (old != value && FOnChangeNewCount) FOnChangeNewCount(this);
}

void TNY_chat_room_list::clear_all_chat_rooms() {
    add_log("[TNY_chat_room_list.clear_all_chat_rooms]", 0);
    // The views' rows point into the rooms' rows: the rooms forget them, then the views go
    // empty, then the rooms go.
    for (TOnTreeview* v : {Ftreeview, Fopen_treeview, Fagile_treeview})
        if (v) clear_family(v, {});
    // Rows are still attached here only when the list has no view at all; forget_rows then deletes
    // them one by one.
    with_locked([&](const Items& items) {
        for (TNY_chat_room_item* r : items) forget_rows(r);
    });
    clear_object();
    // Creation indexes restart at 0. That cannot clash with older ones, because the list is empty
    // by now.
    Fchat_cnt = 0;
}

// Finds a room by key through a hash that is brought up to date on demand, under the list's lock.
// A room with Fdelete_working set is treated as absent. An empty key gives null.
TNY_chat_room_item* TNY_chat_room_list::get_chat_item_in_chattingroom(const QString& key) const {
    if (key.isEmpty()) return nullptr;
    return with_locked([&](const Items& items) -> TNY_chat_room_item* {
        // A login adds thousands of rooms, each looked up first: a walk of the list per room
        // would make it quadratic. Rooms keep their key for life.
        const quint64 revision = revision_locked();
        if (revision != Fkey_index_revision) {
            // The index is extended rather than rebuilt when the revision rose by exactly as many
            // steps as the list grew. Indexed 100 rooms and now 103 with the revision 3 higher:
            // only positions 100 to 102 are inserted. One removal plus one addition raises the
            // revision but not the size, so everything is indexed again. The value ~0 marks an
            // index not built yet.
            const bool only_added =
                Fkey_index_revision != ~quint64(0) && items.size() >= Fkey_index_count &&
                revision - Fkey_index_revision == items.size() - Fkey_index_count;
            if (!only_added) {
                Fkey_index.clear();
                Fkey_index_count = 0;
            }
            // With duplicate keys the first room in list order stays in the index, which is the
            // one a plain walk would find.
            for (size_t i = Fkey_index_count; i < items.size(); ++i)
                if (!Fkey_index.contains(items[i]->Froom_key))
                    Fkey_index.insert(items[i]->Froom_key, items[i]);
            Fkey_index_revision = revision;
            Fkey_index_count = items.size();
        }
        const auto hit = Fkey_index.constFind(key);
        if (hit == Fkey_index.cend()) return nullptr;
        // The flag is tested at lookup time because setting it on a room does not by itself make
        // the index stale.
        if (!hit.value()->Fdelete_working) return hit.value();
        // A room on its way out may have a successor of the same key.
        for (TNY_chat_room_item* r : items)
            if (!r->Fdelete_working && r->Froom_key == key) return r;
        return nullptr;
    });
}

// Walks the list, since indexes are not positions: a refreshed room gets a new one. Null for an
// index that no room holds any more.
TNY_chat_room_item* TNY_chat_room_list::find_index(int idx) const {
    return with_locked([&](const Items& items) -> TNY_chat_room_item* {
        for (TNY_chat_room_item* r : items)
            if (r->Fidx == idx) return r;
        return nullptr;
    });
}

// The room a user has with himself: its key is built from the own id paired with itself. Null when
// this list does not hold it.
TNY_chat_room_item* TNY_chat_room_list::self_room() const {
    const QString own = own_user_id();
    return get_chat_item_in_chattingroom(make_room_key(false, own + "|" + own, u'|', true));
}

// Marks the room as found even when there is no view or it already has a line, so paging passes
// over it later. The FLineInfo test keeps a room from getting a second row.
void TNY_chat_room_list::show_room(TNY_chat_room_item* room, bool first, bool openchat, bool agile,
                                   bool search) {
    room->Ffinded = true;
    if (!Ftreeview || room->FLineInfo) return;
    room->add_view_lineinfo(first, openchat, agile, false, search, nullptr);
}

// The pointers are cleared before the node is deleted, so nothing that runs during the deletion
// can reach a dying row through the room. A second call finds no node and does nothing, which
// delete_chat_item relies on.
void TNY_chat_room_list::forget_rows(TNY_chat_room_item* room) {
    TOnTreeNode* node = room->Ftreenode;
    room->Ftreenode = room->Fgroup_treenode = nullptr;
    room->Fchat_list_item = nullptr;
    room->FLineInfo = nullptr;
    room->Funplaced_line.reset();
    if (node) node->Delete();  // frees the row and its line
}

// Makes a room from a fetched row, or refreshes the one with the same key. The key is checked
// first, then the fields are filled, and a new room enters the list only after the parent test.
// Null means a refused key or a dropped board child. The list owns the returned room.
TNY_chat_room_item* TNY_chat_room_list::create_room_item(TNY_dadi_new_chatview_kind new_view,
                                                         const TNY_dadi_fetch_fields& f,
                                                         int /*save_kind*/, bool /*nosave*/,
                                                         bool openchat, bool agilechat,
                                                         bool openlist, bool create) {
    const QString own = own_user_id();
    const QString key = f.FieldString("room_key");
    const QString entry_ids = f.FieldString("room_entry_ids");
    const QString entry_names = f.FieldString("room_entry_names");
    const QString type = f.FieldString("chat_type");
    QString members = f.FieldString("room_members");
    // Without a member text the names are looked up for the entry ids other than the own one,
    // through the window callback when it is set.
    if (members.isEmpty()) {
        const QString others = remove_token(entry_ids, own, u'|');
        const auto& calls = room_window_calls();
        members = calls.user_names ? calls.user_names(others)
                                   : get_user_names_of_ids(0, others, u',', false, {}, 0);
    }
    QString gubun = f.FieldString("chat_gubun");
    if (gubun.isEmpty()) gubun = openchat ? "open" : agilechat ? "agile" : "";
    int room_type = f.FieldInteger("room_type");
    // A missing type is derived from the number of entry ids: "a|b" has two and gives 1, "a|b|c"
    // has three and gives 2.
    if (room_type <= 0) room_type = count_tokens(entry_ids, u'|') > 2 ? 2 : 1;
    // Refused before a room is looked up or made, and the log gets only the length of the key, not
    // its text.
    if (!is_safe_room_key(key)) {
        add_log(
            QStringLiteral("[create_room_item] room key refused (%1 characters)").arg(key.size()),
            1);
        return nullptr;
    }

    TNY_chat_room_item* room = get_chat_item_in_chattingroom(key);
    const bool created = !room;
    if (room) {
        add_log("[create_room_item] FL_room_key - YES - " + key, 0);
    } else {
        add_log("[create_room_item] FL_room_key - NO - " + key, 0);
        FChangedList = true;
        room = new TNY_chat_room_item(this);
        // The room is not in the list yet, so deleting it here is enough.
        if (!room->set_room_key(key)) {
            delete room;
            return nullptr;
        }
        // Type, unread count and the PC dates are set only for a new room; a refresh leaves the
        // values the room has gathered since.
        room->Froom_type = room_type;
        room->Fnew_count = f.FieldInteger("room_unread_count");
        room->read_pc_dates();
    }
    room->FnewChatview = new_view;
    const QString created_stamp = f.FieldString("room_create_date");
    room->Futc_line_numdate = created_stamp.isEmpty() ? get_utc_now_stamp(true) : created_stamp;
    room->Froom_state = f.FieldString("chat_state");
    room->Fchat_gubun = gubun;
    const QString last_stamp = f.FieldString("room_last_datetime");
    room->Flast_line_numdate = stamp_to_display(last_stamp, "ALL", true);
    room->Flast_chat_date = stamp_to_datetime(true, last_stamp, true);
    room->Fchat_type = type;
    room->Fsend_id = f.FieldString("chat_send_id");
    room->Fsend_name = f.FieldString("chat_send_name");
    QString display;
    // Splits the row's data into the room's file fields and the text to display. It has to run
    // before the next steps: room_last_chat_text takes the display text, and the view control kind
    // is chosen from the file name and image data filled here.
    split_chat_file_info(type, f.FieldString("room_last_data"), f.FieldString("room_chat_emo_info"),
                         room->Fchat_filename, room->Fchat_svr_filename, room->Fchat_svr_filesize,
                         room->Fchat_image_data, room->Fchat_ftp_kind, room->Fchat_ftp_ip,
                         room->Fchat_ftp_port, false, display);
    room->Flast_chat_data = room_last_chat_text(type, display);
    room->Froom_members = members;
    room->Flast_line_key = f.FieldString("line_key");
    room->Fviewctrl_kind =
        chat_type_to_viewctrl_kind(type, room->Fchat_filename, room->Fchat_image_data);

    // The user's own title is applied first, so the agile and open branches below replace it with
    // theirs.
    const QString my_title = f.FieldString("my_room_title");
    if (!my_title.isEmpty()) {
        room->Froom_title = true;
        room->set_attend_names(my_title);
    }
    add_log(QStringLiteral("[create_room_item] room title[%1] room key[%2]%3")
                .arg(room->Froom_title ? "TRUE" : "FALSE", key, entry_names),
            0);
    if (agilechat) {
        room->Froom_title = true;
        const QString title = f.FieldString("agile_title");
        // An unnamed board room shows its entry names, while Fagile_title keeps the title as it
        // came, possibly empty.
        room->set_attend_names(title.isEmpty() ? entry_names : title);
        room->Fupper_room_key = f.FieldString("upper_room_key");
        room->Fagile_code = f.FieldString("agile_code");
        room->Fis_fixedup = f.FieldString("is_fixedup");
        room->Fchild_cnt = f.FieldString("child_cnt");
        room->Fagile_title = title;
        // An "O" from chat_state wins over room_state here, so a board room that was left does not
        // come back to life. The open branch below takes room_state unconditionally.
        if (!is_out(room)) room->Froom_state = f.FieldString("room_state");
    }
    if (openchat) {
        room->Froom_title = true;
        room->set_attend_names(f.FieldString("open_title"));
    }
    if (openlist || openchat) {
        room->Fopen_title = f.FieldString("open_title");
        // Covers open chats as well: their names were just set from the same empty title and are
        // replaced by the entry names here.
        if (room->Fopen_title.isEmpty()) room->set_attend_names(entry_names);
        room->Fopen_desc = f.FieldString("open_desc");
        room->Fopen_pic_url = f.FieldString("open_pic_url");
        room->Fopen_max_count = f.FieldString("open_max_count");
        room->Fopen_cur_count = f.FieldString("open_cur_count");
        room->Fopen_create_date = f.FieldString("open_create_date");
        room->Fopen_join_url = f.FieldString("open_join_url");
        room->Fopen_owner = f.FieldString("open_owner");
        room->Fopen_pass = f.FieldString("open_pass");
        room->Froom_state = f.FieldString("room_state");
        room->Fopen_use_pic = f.FieldString("open_use_pic") == u"Y";
        room->Fopen_use_pass = f.FieldString("open_use_pass") == u"2";
        room->Fopen_use_alert = f.FieldString("open_use_alert") == u"Y";
        room->Fopen_join = f.FieldString("open_join") == u"Y";
    }
    room->set_attend_ids(entry_ids);
    room->Fowner_id = own;
    room->Fis_fixedup = f.FieldString("is_fixedup");
    room->Ffixedup_order = f.FieldString("fixedup_order");
    // The pin list follows the family, and an empty or other family goes to the plain chat list.
    // The contains test keeps a refreshed room from being pinned twice.
    if (room->Fis_fixedup == u"Y") {
        QStringList& pins = gubun == u"open"    ? pinned_open_rooms()
                            : gubun == u"agile" ? pinned_agile_rooms()
                                                : pinned_chat_rooms();
        if (!pins.contains(key)) pins << key;
    }

    // A task-board child without its parent in this list is dropped. An empty parent key is
    // read like "N": a board room that names no parent.
    const QString parent = room->Fupper_room_key;
    // The parent is looked up in this same list, so a board's row has to be handled before the
    // rows of its children.
    if (agilechat && !parent.isEmpty() && parent != u"N" &&
        !get_chat_item_in_chattingroom(parent)) {
        add_log("[create_room_item] del " + key, 0);
        // Only a room made by this call is freed; one found in the list belongs to the list and
        // stays there, although the caller gets null.
        if (created) delete room;
        return nullptr;
    }
    // Pushed after the last refusal, so a dropped child never shows up in lookups.
    if (created) Push(room);
    if ((new_view == utnck_add || new_view == utnck_insert) && Ftreeview) {
        // A room that already has a line gets it updated in place. Otherwise utnck_insert adds a
        // line with the first flag set, and utnck_add adds one without it, and only if create is
        // set; with create false the room is listed without a row.
        if (room->FLineInfo) {
            update_chat_line_info(room->FLineInfo, room, room->Fviewctrl_kind, room->Fchat_filename,
                                  Forder_kind);
            room->modify_view_after_update_lineinfo();
            add_log("[create_room_item-updateInfo] room key[" + key + "] URL=> " +
                        (room->FLineInfo ? room->FLineInfo->url : QString()),
                    0);
        } else if (new_view == utnck_insert) {
            room->add_view_lineinfo(true, openchat, agilechat, openlist, false, nullptr);
        } else if (create) {
            room->add_view_lineinfo(false, openchat, agilechat, openlist, false, nullptr);
        }
    }
    // A refresh also takes a new index. With rooms 0, 1 and 2, refreshing room 1 makes it 3 and
    // the counter 4: index 1 is then empty, and the counter exceeds the number of rooms.
    room->Fidx = Fchat_cnt++;
    return room;
}

// Makes a room from the other row layout, with its own column names. Existing keys are not looked
// up, so each accepted row adds a room. False for a type that is not a number or a key that
// set_room_key refuses.
bool TNY_chat_room_list::create_room_item_inout(const TNY_dadi_fetch_fields& f) {
    bool ok = false;
    const int room_type = f.FieldString("room_type").trimmed().toInt(&ok);
    if (!ok) {
        add_log("[create_room_item_inout] room_type is not a number", 1);
        return false;
    }
    auto room = std::make_unique<TNY_chat_room_item>(this);
    if (!room->set_room_key(f.FieldString("room_key"))) return false;
    room->Froom_type = room_type;
    // A count that is not a number becomes 0 and the row is still taken, unlike the type above.
    room->Fnew_count = f.FieldString("room_unread_count").toInt();
    room->Fchat_gubun = f.FieldString("room_gubun");
    room->Flast_line_numdate = f.FieldString("last_date_time");
    room->Fchat_type = f.FieldString("last_chat_type");
    room->Flast_chat_data = room_last_chat_text(room->Fchat_type, f.FieldString("last_chat_data"));
    room->Froom_members = f.FieldString("room_users");
    room->Flast_line_key = f.FieldString("last_line_key");
    room->set_attend_names(f.FieldString("room_title"));
    room->Fopen_use_pass = f.FieldString("use_pass") == u"1";
    // The fields themselves: the setter would rebuild the names over the server's title.
    room->Fattend_ids = cut_last_delimiter(f.FieldString("list_etc1"), u'|');
    room->Fattend_ids_noself = remove_token(room->Fattend_ids, own_user_id(), u'|');
    room->Fattended_count = count_tokens(room->Fattend_ids, u'|');
    FChangedList = true;
    // Ownership passes to the list here; on the early return above, the unique_ptr frees the room.
    Push(room.release());
    return true;
}

// ---- paging and searches ----------------------------------------------------------------------

void TNY_chat_room_list::clear_finded(const QString& gubun) {
    with_locked([&](const Items& items) {
        for (TNY_chat_room_item* r : items) {
            if (!gubun.isEmpty() && r->Fchat_gubun != gubun) continue;
            r->Ffinded = false;
            // The row stays its view's until the view is emptied; the room only forgets it.
            r->FLineInfo = nullptr;
            r->Fchat_list_item = nullptr;
            r->Ftreenode = r->Fgroup_treenode = nullptr;
            r->Funplaced_line.reset();
        }
    });
}

void TNY_chat_room_list::clear_family(TOnTreeview* view, const QString& gubun) {
    clear_finded(gubun);
    if (!view) return;
    // Rooms of any family whose row is in this view forget it before the view goes empty.
    with_locked([&](const Items& items) {
        for (TNY_chat_room_item* r : items) {
            // Rooms whose row sits in another view keep it; only rows about to be freed below are
            // forgotten.
            if (!r->Ftreenode || r->Ftreenode->Owner() != view) continue;
            r->FLineInfo = nullptr;
            r->Fchat_list_item = nullptr;
            r->Ftreenode = r->Fgroup_treenode = nullptr;
        }
    });
    view->Items.Clear();
}

// Shows one page of a "|"-joined key list, the form find_room_list returns. Here offset is a
// position in that list, not a creation index: with 50 listed keys, offset 20 shows positions 20
// to 39. Unknown keys are skipped without using up the page.
bool TNY_chat_room_list::view_data(const QString& keys, const QString& gubun, bool /*self*/,
                                   bool clear, int offset) {
    if (!Ftreeview) return false;
    if (clear) clear_family(Ftreeview, gubun);
    const QStringList list = keys.split(u'|');
    int shown = 0;
    for (int i = std::max(offset, 0); i < list.size() && shown < kPageRooms; ++i) {
        if (TNY_chat_room_item* r = get_chat_item_in_chattingroom(list.at(i))) {
            show_room(r, false, false, false, false);
            ++shown;
        }
    }
    return shown > 0;
}

// Shows one page of matches, with offset as a creation index. With self and a text, only the own
// room is shown, whatever the text says, and the result tells whether it is listed.
bool TNY_chat_room_list::find_data_offset(const QString& text, const QString& gubun, bool self,
                                          int offset, bool clear) {
    if (!Ftreeview) return false;
    if (clear) clear_family(Ftreeview, gubun);
    if (self && !text.isEmpty()) {
        TNY_chat_room_item* r = self_room();
        if (r) show_room(r, false, false, false, false);
        return r != nullptr;
    }
    // Refreshed rooms carry indexes up to the creation counter, beyond the room count.
    const int last = with_locked([&](const Items&) { return Fchat_cnt; });
    return show_matching_page(
        [this](int idx) { return find_index(idx); }, offset, last, text, gubun,
        TMatch::members_first,
        [this](TNY_chat_room_item* r) { return !is_out(r) || Ftreeview->FViewOutRoom; },
        [this](TNY_chat_room_item* r) { show_room(r, false, false, false, false); });
}

// Pages like find_data_offset, but without the test for left rooms and without the initial-letter
// match that the unpaged find_open_data makes.
bool TNY_chat_room_list::find_open_data_offset(const QString& text, const QString& gubun,
                                               int offset, bool clear) {
    if (!Ftreeview) return false;
    if (clear) clear_family(Ftreeview, gubun);
    const int last = with_locked([&](const Items&) { return Fchat_cnt; });
    return show_matching_page(
        [this](int idx) { return find_index(idx); }, offset, last, text, gubun,
        TMatch::names_first_no_initial, [](TNY_chat_room_item*) { return true; },
        [this](TNY_chat_room_item* r) { show_room(r, false, true, false, false); });
}

// Always starts from an emptied view and shows all matches at once, with no page limit.
bool TNY_chat_room_list::find_data(const QString& text, const QString& gubun, bool self) {
    if (!Ftreeview) return false;
    clear_family(Ftreeview, gubun);
    if (self && !text.isEmpty()) {
        TNY_chat_room_item* r = self_room();
        if (r) show_room(r, false, false, false, false);
        return r != nullptr;
    }
    return show_matching(
        snapshot(), text, gubun, TMatch::members_first,
        [this](TNY_chat_room_item* r) { return !is_out(r) || Ftreeview->FViewOutRoom; },
        [this](TNY_chat_room_item* r) { show_room(r, false, false, false, false); });
}

bool TNY_chat_room_list::find_open_data(const QString& text, const QString& gubun) {
    if (!Fopen_treeview) return false;
    clear_family(Fopen_treeview, gubun);
    return show_matching(
        snapshot(), text, gubun, TMatch::names_first, [](TNY_chat_room_item*) { return true; },
        [this](TNY_chat_room_item* r) { show_room(r, false, true, false, false); });
}

// Rooms marked by delete_agile_room stay in the list, so they are filtered out here. The last flag
// given to show_room tells a text search from a plain listing.
bool TNY_chat_room_list::find_agile_data(const QString& text, const QString& gubun) {
    if (!Ftreeview) return false;
    clear_family(Ftreeview, gubun);
    return show_matching(
        snapshot(), text, gubun, TMatch::names_first,
        [](TNY_chat_room_item* r) { return !r->Fdelete_working; },
        [&](TNY_chat_room_item* r) { show_room(r, false, false, true, !text.isEmpty()); });
}

// Changes no view: it marks the matches as found and returns their keys. Paged searches then skip
// these rooms until clear_finded resets the marks.
QString TNY_chat_room_list::find_room_list(const QString& keyword, bool outview, bool self) {
    TNY_chat_room_item* mine = self ? self_room() : nullptr;
    QStringList keys;
    with_locked([&](const Items& items) {
        for (TNY_chat_room_item* r : items) {
            if (is_out(r) && !outview) continue;
            // The own room passes without matching the keyword, but the test for left rooms above
            // still applies to it. An empty keyword matches every room.
            if (r != mine && !has(r->Froom_members, keyword) && !has(r->Fattend_names, keyword))
                continue;
            r->Ffinded = true;
            keys << r->Froom_key;
        }
    });
    return keys.join(u'|');
}

// Fills another view with copies of the family's rows. The view is emptied without telling any
// room, so it must not be one that holds the rooms' own rows.
bool TNY_chat_room_list::copy_treeview_data(TOnTreeview* view, const QString& gubun) {
    if (!view) return false;
    view->Items.Clear();
    with_locked([&](const Items& items) {
        for (TNY_chat_room_item* r : items)
            if (r->Fchat_gubun == gubun && !is_out(r)) r->copy_treeview_node(view);
    });
    return false;
}

// ---- removal ----------------------------------------------------------------------------------

void TNY_chat_room_list::delete_chat_item(TNY_chat_room_item* room, const QString& pos) {
    if (!room) return;
    const auto& calls = room_window_calls();
    // What the steps below decide on, kept before the room may go.
    const int type = room->Froom_type;
    // Copies, because the log, the folder removal and the provider still need these values after
    // the room is freed.
    const QString key = room->Froom_key;
    const QString names = room->Fattend_names;
    const QString gubun = room->Fchat_gubun;
    const QString folder = room->Froom_cache_dir;
    // A window that refused to close (a read of its lines still runs) keeps showing the room.
    TNY_form* still_open = nullptr;
    const bool found = with_locked([&](const Items&) {
        if (!find(room) || room->Fdelete_working) return false;
        add_log(QStringLiteral("[delete_chat_item-before-%1] count[%2] room_key[%3] room name[%4]")
                    .arg(pos)
                    .arg(Count())
                    .arg(key, names),
                0);
        // The window's close lets go of a room without a row (delete_chat_no_data_item): it
        // leaves this room to the deletion under way instead of freeing it here.
        room->Fdelete_working = true;
        close_window(room->Fform);
        room->Fdelete_working = false;
        // Read again after the close, which may have changed it: what is left is a window still
        // showing the room.
        still_open = room->Fform;
        room->Fform = nullptr;
        if (is_open_or_agile(gubun) || type == 1) forget_rows(room);
        if (room->FnewChatview != utnck_none && calls.delete_popup) calls.delete_popup(true, key);
        // Set before the database jobs are made below, so the room they are built from already has
        // the state "O".
        room->Froom_state = QStringLiteral("O");
        return true;
    });
    // The floating window is found by key and closed even when the room itself was not in the
    // list.
    if (calls.find_form) close_window(calls.find_form("float_" + key));
    if (!found) return;
    FChangedList = true;
    // Both jobs are built while the room still exists, though only one of them is pushed in the
    // end.
    auto state_job = TNY_db_send_data::of_room(kChatListSaveState, *room);
    auto delete_job = TNY_db_send_data::of_room(kChatListDeleteRoom, *room);
    const bool removed = is_open_or_agile(gubun) || type == 1;
    if (removed) {
        // Freeing the room saves its markers and closes its files, so it goes before its
        // folder does.
        forget_rows(room);
        // Told before the room goes, so that it lets go of the room and closes later.
        if (still_open) calls.freed(still_open, room);
        // The room pointer is dead from here on when removed is true; the steps below touch the
        // room only in the other case.
        delete_item(room);
    }
    if (!removed && !config()->Env_chat_room_delete) {
        push_db_send_data(std::move(state_job));
        return;
    }
    add_log(QStringLiteral("[delete_chat_item-%1] delete_file_in_directory.. room_key[%2] room "
                           "name[%3]")
                .arg(pos, key, names),
            0);
    // A room that stays listed may still hold its database open, so it is disconnected before its
    // folder is emptied.
    if (!removed) {
        room->disconnect_database();
        room->disconnect_database_collect();
    }
    // With an empty folder name or a refused key nothing is deleted on disk. The files go first
    // because rmdir removes only an empty directory.
    if (!folder.isEmpty() && is_safe_room_key(key)) {
        delete_old_files(folder, "*.*", true, 0);
        QDir().rmdir(folder);
    }
    if (auto provider = chat_room_db_provider()) provider->search_delete_room(key);
    push_db_send_data(std::move(delete_job));
}

// Drops a room that never got a view or a line. find runs before the room is read, so a pointer no
// longer listed is only compared. The Fdelete_working test is what stops a second deletion when a
// closing window calls this during delete_chat_item.
void TNY_chat_room_list::delete_chat_no_data_item(TNY_chat_room_item* room) {
    if (!room || !find(room) || room->Fdelete_working || room->FnewChatview != utnck_none ||
        room->FLineInfo)
        return;
    // Queued here because delete_chat_item may queue just a state save for a room that stays
    // listed.
    push_db_send_data(TNY_db_send_data::of_room(kChatListDeleteRoom, *room));
    delete_chat_item(room, "delete_chat_no_data_item");
}

// Marks a board's rooms as going and closes their windows without freeing them; lookups by key
// then pass over them. The empty code is refused because it would match every room that has no
// parent or no code.
void TNY_chat_room_list::delete_agile_room(const QString& code) {
    if (code.isEmpty()) return;
    auto mark = [&](bool children) {
        for (TNY_chat_room_item* r : snapshot()) {
            if (r->Fdelete_working) continue;
            if ((children ? r->Fupper_room_key : r->Fagile_code) != code) continue;
            // The window's close may free a room without a row: it is closed last.
            TNY_form* form = std::exchange(r->Fform, nullptr);
            forget_rows(r);
            // Set before the window closes, so that delete_chat_no_data_item returns at once if
            // the close leads there.
            r->Fdelete_working = true;
            close_window(form);
        }
    };
    // Children go before the board itself; a room marked in the first pass is skipped in the
    // second.
    mark(true);
    mark(false);
}

// Takes one user out of the board room and its children. It goes through set_attend_ids, so what
// that setter derives from the ids follows.
void TNY_chat_room_list::edit_agile_child_room(const QString& code, const QString& target_id) {
    for (TNY_chat_room_item* r : snapshot())
        if (!r->Fdelete_working && (r->Fagile_code == code || r->Fupper_room_key == code))
            r->set_attend_ids(remove_token(r->Fattend_ids, target_id, u'|'));
}

// Only rooms carrying the code themselves change; children that name it as their parent keep their
// state and window.
void TNY_chat_room_list::edit_agile_child_room_state(const QString& code, const QString& state) {
    if (code.isEmpty()) return;
    for (TNY_chat_room_item* r : snapshot()) {
        if (r->Fdelete_working || r->Fagile_code != code) continue;
        r->Froom_state = state;
        close_window(std::exchange(r->Fform, nullptr));
    }
}

// Passes a user's state to the windows of each room he attends and returns null. State 99 is a
// query instead: it alerts nobody and returns the window of the first such room, which is null if
// that room has none open.
TNY_form* TNY_chat_room_list::alert_state_to_chattingroom(const QString& user_id, int state) {
    const auto& calls = room_window_calls();
    for (TNY_chat_room_item* r : snapshot()) {
        // A window already closing is neither alerted nor returned.
        if (r->Fform && calls.closing && calls.closing(r->Fform)) continue;
        if (token_index(r->Fattend_ids, user_id, u'|') < 0) continue;
        add_log("[TNY_chat_room_list.alert_state_to_chattingroom] room_key[" + r->Froom_key +
                    "] attend_ids-채팅참가자[ " + r->Fattend_ids + "] state user [" + user_id +
                    "-" + user_state_to_text(state) + "]",
                3);
        if (state == 99) return r->Fform;
        if (calls.alert_state) {
            if (r->Fform) calls.alert_state(r->Fform, user_id, state);
            if (r->FMainForm) calls.alert_state(r->FMainForm, user_id, state);
        }
    }
    return nullptr;
}

// Adjusts the new-line total: one more for a line from someone else, none for an own line,
// minus_count less on a delete. A total of 3 with 5 taken off gives -2 and is set to 0. The field
// is written directly, so FOnChangeNewCount is not raised.
int TNY_chat_room_list::get_new_chat_count(TNY_chat_room_item* room, const QString& send_id,
                                           bool is_delete, int minus_count) {
    if (!room) {
        add_log("[PL_get_new_chat_count] Aitem do not exists.", 0);
        return Fnew_chat_count;
    }
    if (is_delete) {
        Fnew_chat_count -= minus_count;
    } else if (send_id != own_user_id()) {
        add_log(QStringLiteral("[PL_get_new_chat_count] add count = %1").arg(Fnew_chat_count), 0);
        Fnew_chat_count += 1;
    }
    if (Fnew_chat_count < 0) {
        add_log("[PL_get_new_chat_count] count is minus.", 0);
        Fnew_chat_count = 0;
    }
    add_log(QStringLiteral("[PL_get_new_chat_count] %1=%2").arg(Fnew_chat_count).arg(minus_count),
            0);
    return Fnew_chat_count;
}

void TNY_chat_room_list::set_all_readed_svr_data() {
    add_log("[TNY_chat_room_list.set_all_readed_svr_data]", 0);
    with_locked([&](const Items& items) {
        for (TNY_chat_room_item* r : items) r->Freaded_svr_data = false;
    });
}

// ---- the process-wide lists -------------------------------------------------------------------
// Made on first use and kept to the end of the process (never destroyed, so no room outlives
// the database layer during static destruction).

namespace {
// The list is reached through a reference to a heap object, so no destructor is registered for it
// at exit.
TNY_chat_room_list& make_list(bool server_count) {
    auto* list = new TNY_chat_room_list;
    list->FUseServeCount = server_count;
    return *list;
}
}  // namespace

TNY_chat_room_list& chat_room_list_main() {
    static TNY_chat_room_list& l = make_list(true);
    return l;
}
TNY_chat_room_list& chat_room_list_open() {
    static TNY_chat_room_list& l = make_list(true);
    return l;
}
TNY_chat_room_list& chat_room_list_agile() {
    static TNY_chat_room_list& l = make_list(true);
    return l;
}
TNY_chat_room_list& chat_room_list_openchat() {
    static TNY_chat_room_list& l = make_list(false);
    return l;
}
// Any value other than 0 gives the second list. Both are made on the first call, whichever is
// asked for.
TNY_chat_room_list& chat_room_list_inout(int which) {
    static TNY_chat_room_list& first = make_list(false);
    static TNY_chat_room_list& second = make_list(false);
    return which == 0 ? first : second;
}
TNY_chat_room_list& chat_room_list_sync() {
    static TNY_chat_room_list& l = make_list(false);
    return l;
}

// Returned by reference so that callers can change it; create_room_item adds the keys of pinned
// rooms.
QStringList& pinned_chat_rooms() {
    static QStringList keys;
    return keys;
}
QStringList& pinned_open_rooms() {
    static QStringList keys;
    return keys;
}
QStringList& pinned_agile_rooms() {
    static QStringList keys;
    return keys;
}

// Tells whether a pointer kept from earlier still names a listed room. The pointer is only
// compared, never followed, so it may be stale, and this is why the key is passed separately. A
// room being deleted counts as gone, because the lookup skips it.
TNY_chat_room_item* room_still_listed(TNY_chat_room_item* room, const QString& key) {
    if (!room) return nullptr;
    for (TNY_chat_room_list* list : {&chat_room_list_main(), &chat_room_list_agile(),
                                     &chat_room_list_open(), &chat_room_list_openchat()})
        if (list->get_chat_item_in_chattingroom(key) == room) return room;
    return nullptr;
}
