// TNY_chat_tab: the title bar's search row and the find in the shown room. Enter with a new
// word asks the server for the keys of the room's lines holding it; the newest hit is shown
// first and the arrows step through older and newer ones. A hit that is not loaded yet dims the
// panes and reads the history around it. Beside it the collection button, which opens the
// room's collection window and reads the room lists that are not fully read in the background.
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QSet>

#include "chatlines/chat_line_data.h"
#include "chatview/on_chat_view.h"
#include "config/dadi_config.h"
#include "config/skin_paths.h"
#include "controls/gradient_panel.h"
#include "controls/graphic_button.h"
#include "controls/on_treeview_widget.h"
#include "core/date_time.h"
#include "core/fetch_rows.h"
#include "core/log_thread.h"
#include "core/process_state.h"
#include "core/text_lookup.h"
#include "fetch/chat_history_requests.h"
#include "fetch/fetch_client.h"
#include "forms/ny_form.h"
#include "forms/plain_label.h"
#include "localdb/db_files.h"
#include "model/chat_room_item.h"
#include "model/chat_room_lists.h"
#include "model/list_lines.h"
#include "platform/event_wait.h"
#include "views/chat_tab.h"
#include "views/chat_tab_fetch.h"
#include "views/pane_layouts.h"
#include "web/control_factories.h"

namespace {

// These five numbers go to three receivers: the kFindList and kChatHistory ones are posted through
// calls.push_work_message, kFindRequest is the command of a fetch client, and the two list jobs go
// to calls.queue_list_job.
constexpr int kFindList = 100003;
constexpr int kChatHistory = 100001;
constexpr int kChatHistoryFind = 100014;
constexpr int kFindRequest = 25811;
constexpr int kChatListJob = 100630;
constexpr int kOpenListJob = 100632;

// The parent owns the button. A picture the skin does not have leaves the button without a bitmap
// instead of failing, and hint 0 means no tooltip.
TOnGraphicButton* bar_button(QWidget* parent, const char* name, const char* picture, int size,
                             int hint = 0) {
    auto* b = new TOnGraphicButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    if (const QString path = skin_image(QString::fromLatin1(picture)); !path.isEmpty())
        b->SetBitmapFile(path);
    b->resize(size, size);
    if (hint) b->setToolTip(dictionary_text(hint));
    return b;
}

// Asks the main, agile and open lists in that order and returns the first match, or null for an
// empty or unknown key. The caller gets a borrowed pointer, so after anything that runs events the
// room has to be looked up again by its key.
TNY_chat_room_item* room_in_lists(const QString& key) {
    if (key.isEmpty()) return nullptr;
    for (TNY_chat_room_list* list :
         {&chat_room_list_main(), &chat_room_list_agile(), &chat_room_list_open()})
        if (TNY_chat_room_item* room = list->get_chat_item_in_chattingroom(key)) return room;
    return nullptr;
}

}  // namespace

// ---- the row ------------------------------------------------------------------------------

void TNY_chat_tab::build_search_row() {
    // Makes the controls of the row and ties them to their handlers; placing them is left to
    // PL_reposition_right_chat_title. BTN_chat_top_count gets its handler here but is not made
    // here, so it must exist before this runs.
    QWidget* bar = PA_tab_right_chat_top;
    BTN_chat_top_search = bar_button(bar, "BTN_chat_top_search", "btn_chat_search.png", 24, 500133);
    BTN_chat_top_collect =
        bar_button(bar, "BTN_chat_top_collect", "btn_chat_collect.png", 24, 500126);
    SHP_chat_srh_box = new QWidget(bar);
    SHP_chat_srh_box->setObjectName(QStringLiteral("SHP_chat_srh_box"));
    SHP_chat_srh_box->setAttribute(Qt::WA_StyledBackground, true);
    SHP_chat_srh_box->setStyleSheet(
        QStringLiteral("#SHP_chat_srh_box { background: white; border: 1px solid #c8ccd2; "
                       "border-radius: 4px; }"));
    ED_chat_search = new QLineEdit(bar);
    ED_chat_search->setObjectName(QStringLiteral("ED_chat_search"));
    ED_chat_search->setFrame(false);
    LA_find_count = plain_label(bar);
    LA_find_count->setObjectName(QStringLiteral("LA_find_count"));
    LA_find_count->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    LA_find_count->resize(60, 20);
    BTN_chat_srh_up = bar_button(bar, "BTN_chat_srh_up", "btn_chat_srh_up.png", 30);
    BTN_chat_srh_down = bar_button(bar, "BTN_chat_srh_down", "btn_chat_srh_down.png", 30);
    BTN_chat_srh_close = bar_button(bar, "BTN_chat_srh_close", "btn_chat_srh_close.png", 30);
    // Without hits there is nothing to step through, so both arrows start off.
    // PL_find_chat_data_start_at_chat_tab and step_find turn them on.
    BTN_chat_srh_up->setEnabled(false);
    BTN_chat_srh_down->setEnabled(false);
    BTN_chat_top_search->OnClick = [this](QObject*) { BTN_chat_top_searchClick(); };
    BTN_chat_top_collect->OnClick = [this](QObject*) { BTN_chat_top_collectClick(); };
    BTN_chat_top_count->OnClick = [this](QObject*) { BTN_chat_top_countClick(); };
    BTN_chat_srh_up->OnClick = [this](QObject*) { PL_move_search_data(true); };
    BTN_chat_srh_down->OnClick = [this](QObject*) { PL_move_search_data(false); };
    BTN_chat_srh_close->OnClick = [this](QObject*) { BTN_chat_srh_closeClick(); };
    ED_chat_search->installEventFilter(this);
    bar->installEventFilter(this);
}

// Packs the controls and the state of the tab into two plain records and hands them to the free
// function of the same name, which does the placing. It has to run again whenever FC_chat_search
// changes.
void TNY_chat_tab::PL_reposition_right_chat_title() {
    // Placing the controls resizes the bar, which asks for this again.
    if (title_layout_running_) return;
    // The flag stays set until the last line of the method. A return added in between would leave
    // it set, and the title would not be placed again.
    title_layout_running_ = true;
    TNY_chat_pane_controls c;
    c.PA_tab_right_chat_title = PA_tab_right_chat_top;
    c.BTN_chat_top_title = BTN_chat_top_title;
    c.BTN_chat_top_count = BTN_chat_top_count;
    c.BTN_chat_top_desc = BTN_chat_top_desc;
    c.BTN_chat_top_more = BTN_chat_top_more;
    c.BTN_chat_top_alert = BTN_chat_top_alert;
    c.BTN_chat_top_collect = BTN_chat_top_collect;
    c.BTN_chat_top_search = BTN_chat_top_search;
    c.BTN_chat_srh_close = BTN_chat_srh_close;
    c.SHP_chat_srh_box = SHP_chat_srh_box;
    c.BTN_chat_srh_down = BTN_chat_srh_down;
    c.BTN_chat_srh_up = BTN_chat_srh_up;
    c.LA_find_count = LA_find_count;
    c.ED_chat_search = ED_chat_search;
    TNY_chat_pane_state s;
    s.search_open = FC_chat_search;
    s.has_room = chat_tab_room != nullptr;
    if (chat_tab_room) s.chat_gubun = chat_tab_room->Fchat_gubun;
    s.open_desc = BTN_chat_top_desc ? BTN_chat_top_desc->Caption() : QString();
    // The bar takes the height the placing gives it.
    PA_tab_right_chat_top->setMinimumHeight(0);
    // The fixed height of the previous run set the minimum and the maximum to one value. Both
    // limits are lifted first, or the placing could not change the height.
    PA_tab_right_chat_top->setMaximumHeight(QWIDGETSIZE_MAX);
    ::PL_reposition_right_chat_title(c, s);
    // The box layout of the pane keeps the height the placing gave.
    PA_tab_right_chat_top->setFixedHeight(PA_tab_right_chat_top->height());
    // This comes after the placing, so the count stays hidden while the search is closed, whatever
    // the placing did with the label.
    if (!FC_chat_search) LA_find_count->hide();
    title_layout_running_ = false;
}

// Toggles the search row. Closing drops the hits, the stored word and the shade; opening leaves
// the find record alone and puts the cursor into the word field.
void TNY_chat_tab::BTN_chat_top_searchClick() {
    FC_chat_search = !FC_chat_search;
    if (!FC_chat_search) {
        PL_clear_chat_find_list_at_chat_tab();
        // The word goes with its hits: typed again after reopening it is searched anew
        // instead of stepping through hits that are gone.
        TNY_chat_tab_view_record& v = FC_select_tab_room_var;
        // find_idx 0 stands for the newest hit in step_find, so the next search starts there
        // again.
        v.find_chat = v.find_read = false;
        v.find_idx = v.current_find_idx = 0;
        v.prev_find_data.clear();
        VIEW_chat->FindWord.clear();
        // Closing may happen while the history around a hit is still being read. With the shade
        // lifted, PL_find_history_read_done returns at once and does not scroll the transcript to
        // a hit the user has left.
        find_dim(false);
    }
    ED_chat_search->clear();
    BTN_chat_srh_up->setEnabled(false);
    BTN_chat_srh_down->setEnabled(false);
    LA_find_count->clear();
    PL_reposition_right_chat_title();
    if (PA_chat_notice->isVisible()) PL_notice_resize(false);
    if (FC_chat_search) ED_chat_search->setFocus();
}

// Enter has three outcomes. With "plan" typed into a fresh row, the stored word is empty, so the
// word is taken over and the server is asked. A second Enter finds the same word stored and steps
// to the next older hit. A blank field resets the find and asks nothing.
void TNY_chat_tab::ED_chat_searchKeyPress() {
    TNY_chat_tab_view_record& v = FC_select_tab_room_var;
    const QString word = ED_chat_search->text();
    if (word.trimmed().isEmpty()) {
        PL_check_chat_find_word();
        return;
    }
    if (word != v.prev_find_data) {
        // Must go before the request: it stores the word in VIEW_chat->FindWord, and
        // PL_find_chat_data_start_at_chat_tab ignores an answer while that is blank. It also drops
        // the hits of the previous word.
        PL_check_chat_find_word();
        PL_run_chat_find_at_chat_tab();
        return;
    }
    // The next older hit, as the up arrow does, without its rule for the newest hit.
    step_find(true, false);
}

// Unlike BTN_chat_top_searchClick this does not toggle; it closes the row whatever its state was.
void TNY_chat_tab::BTN_chat_srh_closeClick() {
    TNY_chat_tab_view_record& v = FC_select_tab_room_var;
    FC_chat_search = false;
    ED_chat_search->clear();
    v.find_chat = v.find_read = false;
    v.find_idx = v.current_find_idx = 0;
    // The field was cleared above, so this stores an empty word. The next word entered then
    // differs from it and is searched on the server.
    v.prev_find_data = ED_chat_search->text();
    VIEW_chat->FindWord = v.prev_find_data;
    LA_find_count->hide();
    PL_clear_chat_find_list_at_chat_tab();
    find_dim(false);
    PL_reposition_right_chat_title();
    if (PA_chat_notice->isVisible()) PL_notice_resize(false);
}

// Handler of both arrows: up goes to older hits, down to newer ones, with the rule that switches
// the down arrow off at the newest hit.
void TNY_chat_tab::PL_move_search_data(bool up) {
    step_find(up, true);
}

// The key list runs from oldest to newest, while find_idx counts back from the newest. With 5 keys
// and find_idx 0, a step up gives 1, the label "4/5" and the key at index 3. Without keys nothing
// happens.
void TNY_chat_tab::step_find(bool up, bool newest_rule) {
    TNY_chat_tab_view_record& v = FC_select_tab_room_var;
    const int n = int(FC_chat_tab_find_chat_linekey.size());
    if (n == 0) return;
    v.find_idx += up ? 1 : -1;
    BTN_chat_srh_up->setEnabled(true);
    BTN_chat_srh_down->setEnabled(true);
    // The oldest hit is reached, so up goes off. Enter can still step from here, which is why the
    // next case exists.
    if (v.find_idx == n - 1) {
        BTN_chat_srh_up->setEnabled(false);
        BTN_chat_srh_down->setEnabled(true);
    }
    // Past the oldest hit the walk returns to the newest. With 5 keys, a step up from 4 gives 5,
    // which becomes 0, and the label shows "5/5".
    if (v.find_idx > n - 1) {
        v.find_idx = 0;
        BTN_chat_srh_up->setEnabled(true);
        BTN_chat_srh_down->setEnabled(false);
    }
    // Below the newest hit the walk goes round to the oldest (down is off at the newest, so
    // only a step that is not a click gets here): the key index stays inside the list.
    if (v.find_idx < 0) {
        v.find_idx = n - 1;
        BTN_chat_srh_up->setEnabled(false);
        BTN_chat_srh_down->setEnabled(n > 1);
    }
    LA_find_count->setText(QStringLiteral("%1/%2").arg(n - v.find_idx).arg(n));
    // A click on down from index 1 to 0 meets none of the cases above and would leave the down
    // arrow on. This rule turns it off. A step up reaches 0 by the wrap, which has already set the
    // arrows.
    if (newest_rule && v.find_idx == 0) {
        BTN_chat_srh_up->setEnabled(true);
        BTN_chat_srh_down->setEnabled(false);
    }
    show_find_hit(FC_chat_tab_find_chat_linekey.at(n - v.find_idx - 1));
}

// A loaded line is scrolled to directly. For another one the request carries "room|line" as its
// ids, which PL_data_velmor_get_chat_history splits again; after that read
// PL_find_history_read_done scrolls to the hit and lifts the shade.
void TNY_chat_tab::show_find_hit(const QString& line_key) {
    if (TNYChatLineInfo* line = VIEW_chat->find_linekey(line_key, false, false)) {
        VIEW_chat->Twist(line->DrawLineInfo, line->line_type == QLatin1String("U"));
        return;
    }
    if (!chat_tab_room) return;
    // The shade goes on before the request is posted, because find_dimmed_ is also the sign for
    // PL_find_history_read_done that a hit is awaited.
    find_dim(true);
    if (calls.push_work_message)
        calls.push_work_message(kChatHistory, chat_tab_room->room_key() + u'|' + line_key,
                                QStringLiteral("TAB_FORM"), QStringLiteral("FALSE"));
}

// Keeps find_dimmed_ in step with the shades over the buddy page and the right pane. The buddy
// page is optional; without it the right pane alone is shaded.
void TNY_chat_tab::find_dim(bool on) {
    find_dimmed_ = on;
    QWidget* page = calls.buddy_page ? calls.buddy_page() : nullptr;
    if (page) show_shade_frame(on, page, 0);
    show_shade_frame(on, PA_tab_right_chat_form, 0);
}

// Ends the wait that show_find_hit or PL_find_chat_data_start_at_chat_tab began. If the line is
// still not in the view after the read, the shade is lifted all the same and the transcript stays
// where it is.
void TNY_chat_tab::PL_find_history_read_done(const QString& line_key) {
    if (!find_dimmed_) return;
    find_dim(false);
    // The hits of the lines just read are marked, and the one asked for is shown.
    VIEW_chat->find_chatData();
    if (TNYChatLineInfo* line = VIEW_chat->find_linekey(line_key, false, false))
        VIEW_chat->Twist(line->DrawLineInfo, line->line_type == QLatin1String("U"));
}

// ---- the find state -----------------------------------------------------------------------

bool TNY_chat_tab::PL_check_chat_find_word() {
    // Returns true when the field holds another word than the one last taken over, after resetting
    // everything tied to the old word. The texts are compared untrimmed, so "plan" and "plan "
    // count as two words.
    TNY_chat_tab_view_record& v = FC_select_tab_room_var;
    const QString word = ED_chat_search->text();
    if (word == v.prev_find_data) return false;
    v.find_chat = v.find_read = false;
    v.find_idx = v.current_find_idx = 0;
    v.prev_find_data = word;
    VIEW_chat->FindWord = word;
    BTN_chat_srh_up->setEnabled(false);
    BTN_chat_srh_down->setEnabled(false);
    LA_find_count->clear();
    PL_clear_chat_find_list_at_chat_tab();
    return true;
}

// Posts the request and leaves the find state alone. While a page is loading or no room is shown,
// nothing is asked.
void TNY_chat_tab::PL_run_chat_find_at_chat_tab() {
    if (FC_select_tab_room_var.loading_data || !chat_tab_room) return;
    if (calls.push_work_message)
        calls.push_work_message(kFindList, chat_tab_room->room_key(), QStringLiteral("TAB_FORM"),
                                {});
}

// Keys are kept in the order they are added, and the last one is taken as the newest hit. Blank
// and repeated keys are dropped, so the list can be shorter than the number of rows read.
void TNY_chat_tab::PL_add_chat_find_list_at_chat_tab(const QString& line_key) {
    if (line_key.trimmed().isEmpty() || FC_chat_tab_find_chat_linekey.contains(line_key)) return;
    FC_chat_tab_find_chat_linekey << line_key;
}

// The marks in the view and the key list describe the same hits, so they are cleared together.
void TNY_chat_tab::PL_clear_chat_find_list_at_chat_tab() {
    VIEW_chat->clear_find_chatdata();
    FC_chat_tab_find_chat_linekey.clear();
}

// Runs once the key list is filled. It shows the newest hit, reading history around it if needed,
// or tells the user that there is none. An answer that arrives after the word was cleared is
// ignored.
void TNY_chat_tab::PL_find_chat_data_start_at_chat_tab(bool found) {
    if (VIEW_chat->FindWord.trimmed().isEmpty()) return;
    const int n = int(FC_chat_tab_find_chat_linekey.size());
    if (n == 0) {
        if (calls.display_hint)
            calls.display_hint(dictionary_text(99020), dictionary_text(91739), 5000);
        else
            notice(99020, 5000, false);
        return;
    }
    // The walk starts at the newest hit, so there are older hits to go to but no newer one.
    BTN_chat_srh_up->setEnabled(true);
    BTN_chat_srh_down->setEnabled(false);
    LA_find_count->setText(QStringLiteral("%1/%1").arg(n));
    LA_find_count->show();
    // This is a reference into the key list, so the list must not change before the request below
    // has been built.
    const QString& newest = FC_chat_tab_find_chat_linekey.last();
    if (TNYChatLineInfo* line = VIEW_chat->find_linekey(newest, false, false)) {
        VIEW_chat->find_chatData();
        VIEW_chat->Twist(line->DrawLineInfo, line->line_type == QLatin1String("U"));
        return;
    }
    if (!chat_tab_room) return;
    // The ids get a third part here, as in "room|line|TRUE". After the read, TRUE makes
    // PL_data_velmor_get_chat_history mark the hits and FALSE makes it show the hint that nothing
    // was found.
    find_dim(true);
    if (calls.push_work_message)
        calls.push_work_message(kChatHistory,
                                chat_tab_room->room_key() + u'|' + newest + u'|' +
                                    (found ? QStringLiteral("TRUE") : QStringLiteral("FALSE")),
                                QStringLiteral("TAB_FORM"), QStringLiteral("FALSE"));
}

// Runs after a page was read for the find: marks the hits again, works out where the walk stands
// now, and lets PL_find_chat_data_at_chat_tab show that hit. The index here counts hits marked in
// the view, with older ones lower, the reverse of step_find.
void TNY_chat_tab::PL_find_chat_data_history(bool end_of_data) {
    TNY_chat_tab_view_record& v = FC_select_tab_room_var;
    const int before = VIEW_chat->FindChatCount();
    VIEW_chat->find_chatData();
    const int now = VIEW_chat->FindChatCount();
    if (now == 0) {
        add_log(QStringLiteral("Do not find a chat data....[PL_find_chat_data_history]"), 0);
        // No hit is marked yet. The find ends if none is expected or the history is at its end;
        // otherwise the next older page is asked for.
        if (v.find_chat_count <= 0 || end_of_data)
            find_dim(false);
        else
            PL_reload_history_at_chat_tab(false, true);
        v.loading_data = false;
        return;
    }
    const int keys = int(FC_chat_tab_find_chat_linekey.size());
    // The server may know more hits than are loaded, so the larger number counts: 3 marked and 8
    // keys give 8.
    v.find_chat_count = keys > 0 ? std::max(now, keys) : now;
    v.find_read = false;
    // The hit before the one the user stood on, where it stands now: the lines just read and
    // the counts put right while the list fills have moved it.
    const int current = VIEW_chat->FindCurrent();
    // If the view knows its current hit at index 2, the next older one is 1. Without it the number
    // of newly found hits is used: 5 now, 3 before and a current index of 0 give 5 - 3 - 0 - 1 =
    // 1.
    v.find_idx = current >= 0 ? current - 1 : now - before - v.current_find_idx - 1;
    add_log(QStringLiteral("[PL_find_chat_data_history] FC_find_idx=%1, FC_current_find_idxt=%2, "
                           "FL_count=%3")
                .arg(v.find_idx)
                .arg(v.current_find_idx)
                .arg(before),
            0);
    PL_find_chat_data_at_chat_tab(true, false);
}

// Shows a hit by its index in the view's list of marked hits. With move false, find_idx is taken
// as it stands; with move true, one step is made first. Without marked hits just the shade is
// lifted.
void TNY_chat_tab::PL_find_chat_data_at_chat_tab(bool up, bool move) {
    TNY_chat_tab_view_record& v = FC_select_tab_room_var;
    const int c = VIEW_chat->FindChatCount();
    // No older hit is among the loaded lines. The index is held at the first one, and find_read
    // notes that the history above may have more.
    if (!move && v.find_idx < 0) {
        v.find_idx = 0;
        v.find_read = true;
    }
    // Steps go from the hit shown, kept by the view where the list's corrections move it.
    if (const int current = VIEW_chat->FindCurrent(); move && current >= 0) v.find_idx = current;
    if (v.find_idx >= 0 && v.find_idx <= c - 1) {
        if (move) {
            if (up) {
                // A step up from the first marked hit goes round to the last one, with 4 hits from
                // 0 to 3, and sets find_read so that older history is read first if hits are
                // missing.
                if (--v.find_idx < 0) {
                    v.find_idx = c - 1;
                    v.find_read = true;
                }
            } else if (++v.find_idx > c - 1) {
                v.find_idx = 0;
                v.find_read = false;
            }
        }
        const int keys = int(FC_chat_tab_find_chat_linekey.size());
        if (!VIEW_chat->FirstReadData) {
            add_log(QStringLiteral("[PL_find_chat_data_at_chat_tab] %1/%2>%3")
                        .arg(v.find_idx)
                        .arg(keys)
                        .arg(c),
                    0);
            // The server's keys show hits that are not loaded, and the walk has left the loaded
            // ones at the top. The next page is read, and PL_find_chat_data_history continues from
            // there, so the shade stays on at this return.
            if (c < keys && v.find_read) {
                find_dim(true);
                // Must be cleared before the call below, since PL_reload_history_at_chat_tab does
                // nothing while loading_data is set.
                v.loading_data = false;
                PL_reload_history_at_chat_tab(false, true);
                return;
            }
        }
        if (TNYChatDrawLineInfo* row = VIEW_chat->GetFindChatDrawInfo(v.find_idx)) {
            VIEW_chat->Twist(row, true);
            // The view keeps the current hit as well, because its index shifts when hits are added
            // above it; the next step starts from the view's value.
            VIEW_chat->SetFindCurrent(v.find_idx);
            v.current_find_idx = v.find_idx;
            add_log(QStringLiteral("[PL_find_chat_data_at_chat_tab] FC_find_idx = %1/%2=%3")
                        .arg(v.find_idx)
                        .arg(c - 1)
                        .arg(row->LineNo),
                    0);
        }
    }
    find_dim(false);
    add_log(QStringLiteral("[PL_find_chat_data_at_chat_tab] FC_find_idx = %1/%2")
                .arg(v.find_idx)
                .arg(c - 1),
            0);
}

// find selects the request that PL_view_chat_history turns into its find command. first travels as
// the clear flag, which empties the transcript before the read.
void TNY_chat_tab::PL_reload_history_at_chat_tab(bool first, bool find) {
    if (FC_select_tab_room_var.loading_data || !chat_tab_room || !calls.push_work_message) return;
    calls.push_work_message(find ? kChatHistoryFind : kChatHistory, chat_tab_room->room_key(),
                            QStringLiteral("TAB_FORM"),
                            first ? QStringLiteral("TRUE") : QStringLiteral("FALSE"));
}

// ---- the server's find --------------------------------------------------------------------

void TNY_chat_tab::PL_view_chat_find(TNY_form* form, const QString& room_key) {
    // Runs the find on the server for the tab or for a room window. The tab fills its own key list
    // and shows the newest hit; a window gets the keys through calls.window_find_result.
    if (!form) return;
    const QPointer<TNY_form> asker = form;
    const bool tab = form == FMainForm;
    TNY_chat_room_item* room = room_in_lists(room_key);
    QString word;
    if (room) {
        // The word is taken before the wait, so the request carries what the field held when the
        // find began.
        word = tab ? ED_chat_search->text()
                   : (calls.window_find_text ? calls.window_find_text(form) : QString());
        delay(10);
        // The wait runs events: the asking window or its room may be gone since.
        if (!asker) return;
        // The first pointer may be stale after the wait, so the room is looked up again by its key
        // and not reused.
        room = room_in_lists(room_key);
    }
    if (!room) {
        add_log(QStringLiteral("[PL_view_chat_find] no room of the key [%1]").arg(room_key), 0);
        // A room window must not stay disabled when its find ends without a request.
        if (!tab && calls.enable_form) calls.enable_form(form);
        return;
    }
    FC_loading = true;
    // Clears FC_loading on every way out of the method, early returns and exceptions included.
    struct Finally {
        bool& flag;
        ~Finally() { flag = false; }
    } finally{FC_loading};
    auto client = new_tab_fetch(kFindRequest);
    TNY_fetch_packet_object& p = *client;
    p.room_key = room_key;
    p.room_item = room;
    p.UseAllRead = true;
    p.ViewControl = form;
    const std::unique_ptr<TNY_db_connection> cache = open_room_line_query(*room);
    // The client gets a bare pointer, so the connection has to stay alive until Execute has
    // returned.
    p.Query_select = cache.get();
    p.sqlParams = QStringList{get_utc_now_stamp(true), room_key, word};
    p.OnReadDataCompleted = [this, asker, tab](TNY_fetch_packet_object* s) {
        // The window that asked may have closed during the read; its answer is then dropped.
        if (!s || !asker) return;
        QStringList keys;
        for (int i = 0; i < s->sqlResult.Count(); ++i)
            keys << s->sqlResult.GetFields(i)->FieldString(QStringLiteral("line_key"));
        const int rows = int(keys.size());
        if (!tab) {
            if (calls.window_find_result) calls.window_find_result(asker, keys, rows);
            return;
        }
        // The old hits go before the new keys are added, or a repeated search would mix both sets.
        PL_clear_chat_find_list_at_chat_tab();
        for (const QString& key : keys) PL_add_chat_find_list_at_chat_tab(key);
        TNY_chat_tab_view_record& v = FC_select_tab_room_var;
        v.loading_data = false;
        v.find_chat = true;
        v.find_chat_count = rows;
        PL_find_chat_data_start_at_chat_tab(rows > 0);
    };
    p.Execute();
    // A read that failed leaves the asking window usable.
    if (p.OccursError && !tab && asker && calls.enable_form) calls.enable_form(asker);
}

// ---- the collection button and background loading -----------------------------------------

void TNY_chat_tab::BTN_chat_top_collectClick() {
    // While a background load runs the click does nothing at all; the collection window is not
    // opened either.
    if (FC_background) return;
    if (chat_tab_room && calls.show_collect_form) calls.show_collect_form(chat_tab_room);
    PL_check_and_start_background_data();
}

void TNY_chat_tab::BTN_chat_top_countClick() {
    TNY_chat_room_item* room = chat_tab_room;
    if (!room || !calls.show_member_picker) return;
    calls.show_member_picker(room, int(room_members_view_kind(*room)), BTN_chat_top_count);
}

// A list qualifies when its tree exists, has not read its last page and is not being synchronised.
// The choice is made now and handed to the queued call, so later changes of the trees do not alter
// it.
void TNY_chat_tab::PL_check_and_start_background_data() {
    const auto wanted = [](const TOnTreeviewWidget* tree) {
        return tree && !tree->FLastReadData && !tree->FSyncData;
    };
    const bool chat = wanted(TR_chat_list), agile = wanted(TR_agile_chat_list),
               open = wanted(TR_open_chat_list);
    // One turn later, not inside the click.
    QMetaObject::invokeMethod(
        this, [this, chat, agile, open] { PL_load_background_data(chat, agile, open); },
        Qt::QueuedConnection);
}

// Starts the loads for the chosen lists. FC_background blocks the collection button meanwhile and
// is cleared at the end, so no return may be added in between.
void TNY_chat_tab::PL_load_background_data(bool chat, bool agile, bool open) {
    FC_background = true;
    TOnTreeviewWidget* current = FC_current_treeview;
    set_background_working();
    add_log(QStringLiteral("PL_load_background_data - start"), 0);
    if (chat) {
        TR_chat_list->FLoginData = true;
        if (calls.queue_list_job) calls.queue_list_job(kChatListJob);
    }
    if (agile) {
        // The agile reload runs with its own tree as the current one. The tree that was current is
        // put back at the end, so the user's list stays selected.
        FC_current_treeview = TR_agile_chat_list;
        if (calls.reload_agile_recent) calls.reload_agile_recent();
    }
    if (open) {
        TR_open_chat_list->FLoginData = true;
        if (calls.queue_list_job) calls.queue_list_job(kOpenListJob);
    }
    clear_background_working();
    add_log(QStringLiteral("PL_load_background_data - end"), 0);
    FC_current_treeview = current;
    FC_background = false;
}
