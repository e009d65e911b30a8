// The search window's chat viewer: the top bar with the room's title, member count and find
// button, the transcript of the chosen room read from the chat search index on the thread pool
// (30 lines a page by line key, or every line from a found line to the newest), and the find
// box, which lists the room's lines holding a word and steps through them.
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QVBoxLayout>

#include "chatlines/chat_style.h"
#include "chatview/on_chat_view.h"
#include "config/dadi_config.h"
#include "config/skin_paths.h"
#include "controls/graphic_button.h"
#include "controls/on_treeview_widget.h"
#include "core/fetch_rows.h"
#include "core/log_thread.h"
#include "core/process_state.h"
#include "core/text_lookup.h"
#include "core/token_strings.h"
#include "dialogs/msgbox.h"
#include "edits/on_custom_edit.h"
#include "forms/plain_label.h"
#include "localdb/chat_search_store.h"
#include "model/chat_room_item.h"
#include "model/list_lines.h"
#include "model/user_names.h"
#include "msgbox/view_kinds.h"
#include "platform/context_post.h"
#include "platform/event_wait.h"
#include "room/chat_form_search.h"
#include "rows/chat_history_params.h"
#include "rows/chat_line_builder.h"
#include "rows/list_row_rules.h"
#include "search/search_form.h"
#include "views/chat_view_look.h"
#include "views/line_handlers.h"

namespace {

constexpr int kMaxLineKey = 16;
const QString kTopKey = QStringLiteral("99999999999999999");

TOnGraphicButton* top_button(QWidget* parent, const char* name, const QString& caption) {
    auto* b = new TOnGraphicButton(parent);
    b->setObjectName(QLatin1String(name));
    b->SetCaption(caption);
    b->setFixedHeight(24);
    return b;
}

// The line record of a stored row; a sender who left the room is marked as such.
TNY_chat_params line_record(const TNY_dadi_fetch_fields& row, const TNY_chat_room_item* room) {
    TNY_chat_params params;
    QString display;
    chat_params_of_history_row(row, params, display);
    if (config()->Env_show_expired_user && room &&
        !(u'|' + room->Fattend_ids + u'|').contains(u'|' + params.send_id + u'|'))
        params.send_name += dictionary_text(8000737);
    return params;
}

// The show-all link of a long line, which opens the line in the viewer whatever its device.
bool is_show_all_link(const TNYChatLineInfo* line, const TNYChatDrawLineInfo* draw,
                      const TNYChatLinkInfo* link) {
    return draw && draw->multitext && !line->extra().link_dadi.Use_dadi &&
           link->url == QLatin1String("MULTITEXT");
}

bool is_web_address(const QString& text) {
    return text.startsWith(QLatin1String("http://"), Qt::CaseInsensitive) ||
           text.startsWith(QLatin1String("https://"), Qt::CaseInsensitive);
}

}  // namespace

bool srh_is_intranet_address(const QString& address, const QString& sites) {
    const QString a = address.trimmed();
    if (!is_web_address(a)) return false;
    for (const QString& entry : sites.split(u',', Qt::SkipEmptyParts)) {
        const QString site = entry.trimmed();
        if (!is_web_address(site) || !a.startsWith(site, Qt::CaseInsensitive)) continue;
        // The site's address ends where a host or path ends, so "http://intra" admits neither
        // "http://intra.other.com" nor "http://intra@other.com".
        if (site.endsWith(u'/') || a.size() == site.size()) return true;
        const QChar next = a.at(site.size());
        if (next == u'/' || next == u'?' || next == u'#') return true;
    }
    return false;
}

void TFM_srh_user::build_chat_view(QWidget* pane) {
    FC_find_chat_linekey = std::make_unique<TNY_chat_find_list>();
    auto* box = new QVBoxLayout(pane);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    PA_main_top = new QWidget(pane);
    PA_main_top->setObjectName(QStringLiteral("PA_main_top"));
    auto* top = new QVBoxLayout(PA_main_top);
    top->setContentsMargins(10, 4, 10, 2);
    top->setSpacing(2);
    auto* title_row = new QHBoxLayout;
    BTN_top_title = top_button(PA_main_top, "BTN_top_title", {});
    BTN_top_title->Alignment = taLeftJustify;
    BTN_top_title->Font.Size = 15;
    BTN_top_title->OnClick = [this](QObject*) { VIEW_chat->format_view(false, true); };
    title_row->addWidget(BTN_top_title, 1);
    BTN_top_search = top_button(PA_main_top, "BTN_top_search", QStringLiteral("🔍"));
    BTN_top_search->setFixedWidth(28);
    BTN_top_search->setToolTip(dictionary_text(500133));
    BTN_top_search->OnClick = [this](QObject*) { BTN_top_searchClick(); };
    title_row->addWidget(BTN_top_search);
    BTN_top_collect = top_button(PA_main_top, "BTN_top_collect", {});
    BTN_top_collect->setFixedWidth(28);
    if (const QString path = skin_image(QStringLiteral("btn_chat_collect.png")); !path.isEmpty())
        BTN_top_collect->SetBitmapFile(path);
    else
        BTN_top_collect->SetCaption(QStringLiteral("▦"));
    BTN_top_collect->OnClick = [this](QObject*) { BTN_top_collectClick(); };
    title_row->addWidget(BTN_top_collect);
    BTN_top_more = top_button(PA_main_top, "BTN_top_more", QStringLiteral("..."));
    BTN_top_more->setToolTip(dictionary_text(500179));
    BTN_top_more->setFixedWidth(28);
    title_row->addWidget(BTN_top_more);
    PM_new_chat_menu = new QMenu(this);
    PM_new_chat_menu->setObjectName(QStringLiteral("PM_new_chat_menu"));
    PM_chat_msg = PM_new_chat_menu->addAction(dictionary_text(8000466));
    PM_chat_add_con = PM_new_chat_menu->addAction(dictionary_text(8000467));
    auto* save = new QMenu(dictionary_text(8000468), PM_new_chat_menu);
    save->setObjectName(QStringLiteral("PM_chat_save_text"));
    PM_chat_save_text = PM_new_chat_menu->addMenu(save);
    PM_chat_save_txt = save->addAction(dictionary_text(10000090));
    PM_chat_save_txt->setObjectName(QStringLiteral("PM_chat_save_txt"));
    PM_chat_save_xls = save->addAction(dictionary_text(10000091));
    PM_chat_save_xls->setObjectName(QStringLiteral("PM_chat_save_xls"));
    PM_chat_exit = PM_new_chat_menu->addAction(dictionary_text(8000470));
    connect(PM_chat_save_txt, &QAction::triggered, this, [this] { PM_chat_save_txtClick(false); });
    connect(PM_chat_save_xls, &QAction::triggered, this, [this] { PM_chat_save_txtClick(true); });
    connect(PM_chat_msg, &QAction::triggered, this, [this] { PM_chat_msgClick(); });
    connect(PM_chat_add_con, &QAction::triggered, this, [this] { PM_chat_add_conClick(); });
    connect(PM_chat_exit, &QAction::triggered, this, [this] { PM_chat_exitClick(); });
    BTN_top_more->OnClick = [this](QObject*) {
        PM_new_chat_menu->popup(BTN_top_more->mapToGlobal(QPoint(0, BTN_top_more->height() + 4)));
    };
    top->addLayout(title_row);
    auto* count_row = new QHBoxLayout;
    BTN_top_count = top_button(PA_main_top, "BTN_top_count", {});
    BTN_top_count->setFixedWidth(90);
    BTN_top_count->Alignment = taLeftJustify;
    BTN_top_count->OnClick = [this](QObject*) { BTN_top_countClick(); };
    count_row->addWidget(BTN_top_count);
    BTN_top_desc = top_button(PA_main_top, "BTN_top_desc", {});
    BTN_top_desc->hide();
    count_row->addWidget(BTN_top_desc);
    count_row->addStretch(1);
    top->addLayout(count_row);

    SHP_srh_box = new QWidget(PA_main_top);
    SHP_srh_box->setObjectName(QStringLiteral("SHP_srh_box"));
    SHP_srh_box->setFixedHeight(30);
    auto* find = new QHBoxLayout(SHP_srh_box);
    find->setContentsMargins(2, 0, 0, 0);
    find->setSpacing(4);
    ED_search = new TOnEdit(SHP_srh_box);
    ED_search->setObjectName(QStringLiteral("ED_search"));
    ED_search->setFixedHeight(26);
    ED_search->EditLabel().SetCaption({});
    ED_search->EditLabel().SetWidth(0);
    ED_search->SetEmptyText(dictionary_text(21343));
    ED_search->installEventFilter(this);
    for (QWidget* child : ED_search->findChildren<QWidget*>()) child->installEventFilter(this);
    find->addWidget(ED_search, 1);
    LA_find_count = plain_label(SHP_srh_box);
    LA_find_count->setObjectName(QStringLiteral("LA_find_count"));
    find->addWidget(LA_find_count);
    BTN_srh_up = top_button(SHP_srh_box, "BTN_srh_up", QStringLiteral("▲"));
    BTN_srh_down = top_button(SHP_srh_box, "BTN_srh_down", QStringLiteral("▼"));
    BTN_srh_close = top_button(SHP_srh_box, "BTN_srh_close", QStringLiteral("×"));
    for (TOnGraphicButton* b : {BTN_srh_up, BTN_srh_down, BTN_srh_close}) {
        b->setFixedWidth(24);
        find->addWidget(b);
    }
    BTN_srh_up->OnClick = [this](QObject*) { PL_step_find(true); };
    BTN_srh_down->OnClick = [this](QObject*) { PL_step_find(false); };
    BTN_srh_close->OnClick = [this](QObject*) {
        FC_search = false;
        PL_reset_find(false);
    };
    top->addWidget(SHP_srh_box);
    box->addWidget(PA_main_top);

    VIEW_chat = new TOnChatView(pane);
    VIEW_chat->setObjectName(QStringLiteral("VIEW_chat"));
    // The chat windows' transcript settings: their margins, time column and emoticon table,
    // so the stored lines read as they did in the room.
    apply_chat_view_options(VIEW_chat);
    VIEW_chat->SelfUserId = own_user_id();
    // A link stays in its line, as in a chat window: the viewer fetches no previews, so a card
    // under the line would stay an empty second bubble of the same line.
    VIEW_chat->OpenGraphicUse = false;
    CHS_style = new TOnChatStyle;
    VIEW_chat->SetStyle(CHS_style);
    box->addWidget(VIEW_chat, 1);
    // Links, cards, people and files act as in a chat window, on the shown room.
    FC_chat_handlers = new TNY_line_handlers(
        this, VIEW_chat,
        [w = QPointer<TFM_srh_user>(this)]() -> TNY_chat_room_item* {
            return w ? w->FC_selected_room_item.get() : nullptr;
        },
        line_handler_calls());
    FC_chat_handlers->bind();
    // A line sent from a mobile device opens its text links only on the organisation's
    // intranet sites; every other click acts as in a chat window.
    VIEW_chat->OnLink = [this](QObject*, TNYChatLineInfo* line, TNYChatDrawLineInfo* draw,
                               const TNYChatLinkInfo* link, const QString& data,
                               const QString& url) {
        if (line && link && link->kind == rvlkLink && !is_show_all_link(line, draw, link) &&
            line->send_device == u"M" &&
            !srh_is_intranet_address(url, config()->Env_mobile_link_sites)) {
            hint(dictionary_text(8000658), 3000, false);
            return;
        }
        FC_chat_handlers->VIEW_chatLink(line, draw, link, data, url);
    };
    VIEW_chat->OnReadData = [this](QObject*) { PL_view_chat_newer(); };
    FC_chat_handlers->OnPrevReadData = [this] {
        if (FC_chat_reading || !FC_selected_room_item || VIEW_chat->FirstReadData) return;
        FC_find_linekey.clear();
        PL_view_chat_history(FC_selected_room_item->room_key(), {});
    };
    PL_reset_find(false);
}

// ---- the transcript ---------------------------------------------------------------------------

void TFM_srh_user::PL_view_chat_history(const QString& room_key, const QString& goto_key) {
    add_log(QStringLiteral("search_form_PL_view_chat_history[") + room_key + "] start", 3);
    if (room_key.isEmpty() || FC_chat_reading) return;
    FC_chat_reading = true;
    FC_find_linekey = goto_key;
    const QString page_key = FC_last_linekey;
    const int serial = FC_chat_view_serial;
    // A found line opens with itself and one page of the newer lines; the view reads the next
    // ones as it is scrolled past them, so a hit with thousands of newer lines shows at once.
    const bool hit_page = !goto_key.isEmpty() && page_key == kTopKey;
    start_in_pool(nullptr, [w = QPointer<TFM_srh_user>(this), room_key, page_key, goto_key, serial,
                            hit_page] {
        QString unused;
        std::shared_ptr<TNY_dadi_fetch_result> rows =
            hit_page ? db_select_chat_line_from(room_key, goto_key, true, kSrhChatHitPage)
                     : db_select_chat_line_history(room_key, page_key, goto_key, unused);
        queue_to_main_thread([w, rows, page_key, goto_key, serial, room_key, hit_page] {
            if (!w || w->FC_form_close) return;
            w->FC_chat_reading = false;
            // Another room was chosen meanwhile.
            if (serial != w->FC_chat_view_serial) return;
            TOnChatView* view = w->VIEW_chat;
            view->NoDraw = true;
            w->PL_add_chat_data_list(rows.get());
            const int count = rows ? rows->Count() : 0;
            if (!rows || (goto_key.isEmpty() && count < kSrhChatLinePage))
                view->FirstReadData = true;
            if (page_key == kTopKey)
                w->FC_newest_linekey =
                    count > 0 ? rows->GetFields(0)->FieldString(QStringLiteral("line_key"))
                              : QString();
            // Reading either end held the view's read events: they start again, and the
            // newest line is known to be read unless a found line's page came back full.
            view->set_LastReadData(page_key == kTopKey ? !(hit_page && count >= kSrhChatHitPage)
                                                       : view->LastReadData);
            view->all_gif_ani(true);
            view->NoDraw = false;
            view->format_after_insert_view();
            if (page_key != kTopKey) {
                // An older page went on top: the line read before stays in view.
                view->refresh_force();
                view->find_linekey(page_key, true, false);
            } else {
                view->GotoBottom();
            }
            if (!goto_key.isEmpty())
                if (TNYChatLineInfo* hit = view->find_linekey(goto_key, true, false)) {
                    const QString word = w->ED_search->Text().trimmed();
                    view->FindWord = word.isEmpty() ? w->FC_find_chat_keyword : word;
                    view->find_chatData();
                    view->Twist(hit->DrawLineInfo, true);
                }
            add_log(QStringLiteral("search_form_PL_view_chat_history[") + room_key + "] end", 3);
        });
    });
}

void TFM_srh_user::PL_view_chat_newer() {
    if (FC_chat_reading || !FC_selected_room_item || VIEW_chat->LastReadData ||
        FC_newest_linekey.isEmpty())
        return;
    FC_chat_reading = true;
    const int serial = FC_chat_view_serial;
    start_in_pool(nullptr,
                  [w = QPointer<TFM_srh_user>(this), room_key = FC_selected_room_item->room_key(),
                   after = FC_newest_linekey, serial] {
                      std::shared_ptr<TNY_dadi_fetch_result> rows =
                          db_select_chat_line_from(room_key, after, false, kSrhChatHitPage);
                      queue_to_main_thread([w, rows, serial] {
                          if (!w || w->FC_form_close) return;
                          w->FC_chat_reading = false;
                          if (serial != w->FC_chat_view_serial) return;
                          TOnChatView* view = w->VIEW_chat;
                          const int count = rows ? rows->Count() : 0;
                          // The lines shown stay where they are; the new ones wait below.
                          const int pos = view->get_vert_pos();
                          view->NoDraw = true;
                          w->PL_append_chat_data_list(rows.get());
                          view->NoDraw = false;
                          view->ScrollTo(pos);
                          // The marks of the searched word take in the new lines (and lay the view
                          // out).
                          if (count > 0 && !view->FindWord.isEmpty())
                              view->find_chatData();
                          else
                              view->refresh_all(rf_None);
                          // A failed read ends the reading downwards, as a failed older page does
                          // upwards.
                          view->set_LastReadData(!rows || count < kSrhChatHitPage);
                      });
                  });
}

void TFM_srh_user::PL_append_chat_data_list(const TNY_dadi_fetch_result* rows) {
    if (!rows || rows->Count() == 0) return;
    TNY_chat_room_item* room = FC_selected_room_item.get();
    // The day of the newest line shown: the first line of another day gets its separator.
    QString day = VIEW_chat->LineCount() > 0
                      ? VIEW_chat->PeekChatLineInfo(VIEW_chat->LineCount() - 1)->real_date.left(8)
                      : QString();
    for (int i = 0; i < rows->Count(); ++i) {
        const TNY_dadi_fetch_fields* row = rows->GetFields(i);
        if (!row) continue;
        const QString key = row->FieldString(QStringLiteral("line_key"));
        FC_newest_linekey = key;
        if (key.size() > kMaxLineKey) continue;
        TNY_chat_params params = line_record(*row, room);
        params.history_last_date = day;
        (void)add_chat(VIEW_chat, room, params, nullptr, false);
        day = params.history_last_date;
    }
}

void TFM_srh_user::PL_add_chat_data_list(const TNY_dadi_fetch_result* rows) {
    if (!rows) {
        add_log(QStringLiteral("PL_add_chat_data_list not Assigned(FC_chat_data_list)"), 3);
        return;
    }
    if (rows->Count() == 0) {
        add_log(QStringLiteral("[PL_view_chat_history_fetch_after_read] sqlResult is zero."), 0);
        return;
    }
    TNY_chat_room_item* room = FC_selected_room_item.get();
    QString day, previous;
    bool first = true;
    for (int i = 0; i < rows->Count(); ++i) {
        const TNY_dadi_fetch_fields* row = rows->GetFields(i);
        if (!row) continue;
        const QString key = row->FieldString(QStringLiteral("line_key"));
        if (key.size() > kMaxLineKey) continue;
        day = history_row_day(*row);
        if (first) {
            // The day goes on from the page below: its break moves up above this page.
            const TNYChatLineInfo* top =
                VIEW_chat->LineCount() > 0 ? VIEW_chat->PeekChatLineInfo(0) : nullptr;
            if (top && top->StyleNo == lk_break && top->real_date.left(8) == day)
                VIEW_chat->delete_line_break(0);
            first = false;
        } else if (day != previous) {
            add_chat_date_break(VIEW_chat, true, previous, {});
        }
        previous = day;
        TNY_chat_params params = line_record(*row, room);
        (void)add_chat(VIEW_chat, room, params, nullptr, true);
        FC_last_linekey = key;
    }
    if (!first) add_chat_date_break(VIEW_chat, true, previous, {});
}

void TFM_srh_user::PL_show_chat_title(const TNY_local_chat_room& row) {
    const bool people = FC_current_chat_btn == BTN_chat_1 || FC_current_chat_btn == BTN_chat_n;
    QString title;
    if (people) {
        const QString own = own_user_id();
        QStringList ids = row.list_etc2.split(u'|', Qt::SkipEmptyParts);
        if (ids.isEmpty() || (ids.size() == 1 && ids.front() == own)) {
            title = own_user_name();
        } else {
            // The own id counts only when it is there twice; at most seven names.
            if (ids.count(own) < 2) ids.removeAll(own);
            QStringList names;
            for (const QString& id : ids) {
                if (names.size() >= 7) break;
                const QString name = row_names_of_ids(id);
                if (!name.isEmpty()) names << name;
            }
            title = names.join(QStringLiteral(", "));
        }
        if (row.room_title_chg == u"1") title = row.room_title;
    } else {
        title = row.room_title;
    }
    FC_form_caption = title;
    BTN_top_title->SetCaption(title);
    BTN_top_desc->hide();
    BTN_top_count->SetCaption(fill_text_argument(
        dictionary_text(8000135),
        QString::number(count_tokens(cut_last_delimiter(row.list_etc1, u'|'), u'|'))));
}

void TFM_srh_user::BTN_top_countClick() {
    if (TNY_chat_room_item* room = FC_selected_room_item.get())
        show_room_members_picker(this, room, BTN_top_count, true);
}

void TFM_srh_user::BTN_top_collectClick() {
    TNY_chat_room_item* room = FC_selected_room_item.get();
    if (!room) return;
    working = true;
    if (srh_user_calls().start_background_data) srh_user_calls().start_background_data();
    // The collection works on the room of the main window's lists, not on this window's copy.
    const QString kind = FC_current_chat_btn == BTN_chat_saq    ? QStringLiteral("AGILE")
                         : FC_current_chat_btn == BTN_chat_open ? QStringLiteral("OPEN")
                                                                : QStringLiteral("chat");
    const bool shown = srh_user_calls().show_collect &&
                       srh_user_calls().show_collect(this, room->room_key(), kind);
    working = false;
    if (!shown)
        add_log(QStringLiteral("[BTN_top_collectClick] no room list holds ") + room->room_key(), 1);
}

// ---- the menu -------------------------------------------------------------------------------

void TFM_srh_user::PM_chat_msgClick() {
    TNY_chat_room_item* room = FC_selected_room_item.get();
    if (!room || !srh_user_calls().memo_to_room) return;
    working = true;
    // Titled by the menu item's text: the dictionary's 99424 asks about upgrades.
    const TNY_modal_kind answer =
        showmodal_dialog(this, nullptr, dictionary_text(8000466), {}, dictionary_text(500165),
                         dictionary_text(500166));
    if (answer == umk_ok) {
        // The transcript's lines quoted in the memo.
        std::vector<std::pair<QString, QString>> lines;
        for (int i = 0; i < VIEW_chat->LineCount(); ++i)
            if (const TNYChatLineInfo* l = VIEW_chat->PeekChatLineInfo(i);
                l && l->StyleNo >= 0 && !l->Text.isEmpty())
                lines.emplace_back(l->sender_name, l->Text);
        srh_user_calls().memo_to_room(room, &lines);
    } else if (answer == umk_btn2) {
        srh_user_calls().memo_to_room(room, nullptr);
    }
    working = false;
}

void TFM_srh_user::PM_chat_add_conClick() {
    TNY_chat_room_item* room = FC_selected_room_item.get();
    if (!room || !srh_user_calls().add_to_buddy) return;
    const QString ids = remove_token(room->Fattend_ids, own_user_id(), u'|');
    srh_user_calls().add_to_buddy(this, ids, FC_form_caption);
}

void TFM_srh_user::PM_chat_save_txtClick(bool xls) {
    TNY_chat_room_item* room = FC_selected_room_item.get();
    if (!room || !srh_user_calls().save_chat) return;
    FC_save_type = xls ? QStringLiteral("XLS") : QStringLiteral("TXT");
    // The window stays while the period is asked, read and written.
    working = true;
    const QPointer<TFM_srh_user> alive(this);
    const int text = srh_user_calls().save_chat(this, room, xls);
    if (!alive) return;
    working = false;
    if (text) hint(dictionary_text(text), 3000, text != 8000707);
}

void TFM_srh_user::PM_chat_exitClick() {
    if (srh_user_calls().logging_out.is_set() && srh_user_calls().logging_out()) return;
    TOnTreeNode* node = TR_search_chat_list->Selected();
    const TNY_local_chat_room* row = node ? node->DataAs<TNY_local_chat_room>() : nullptr;
    if (!row || !srh_user_calls().leave_room) return;
    if (!srh_user_calls().leave_room(row->room_key)) {
        add_log(QStringLiteral("[PM_view_chat_list_open_chatClick] no room ") + row->room_key, 1);
        return;
    }
    // The room is left: its row and transcript go.
    node->Delete();
    FC_selected_room_item.reset();
    ++FC_chat_view_serial;
    FC_current_select_chat_key.clear();
    FC_current_select_chat_linekey.clear();
    PA_search_chat_view->hide();
    PA_search_chat_view_empty->show();
}

// ---- the find box -----------------------------------------------------------------------------

void TFM_srh_user::BTN_top_searchClick() {
    FC_search = !FC_search;
    PL_reset_find(FC_search);
    if (FC_search) ED_search->setFocus();
}

void TFM_srh_user::PL_reset_find(bool shown) {
    ++FC_find_serial;
    FC_finding = false;
    FC_find_idx = 0;
    FC_prev_find_data.clear();
    FC_load_data = false;
    if (FC_find_chat_linekey) FC_find_chat_linekey->clear();
    if (ED_search) ED_search->SetText({});
    if (LA_find_count) LA_find_count->clear();
    if (BTN_srh_up) {
        BTN_srh_up->hide();
        BTN_srh_down->hide();
    }
    if (VIEW_chat) {
        VIEW_chat->FindWord.clear();
        VIEW_chat->clear_find_chatdata();
    }
    if (SHP_srh_box) SHP_srh_box->setVisible(shown);
}

void TFM_srh_user::PL_show_find_count() {
    LA_find_count->setText(find_count_text());
    LA_find_count->setFixedWidth(
        LA_find_count->fontMetrics().horizontalAdvance(LA_find_count->text()) + 2);
}

QString TFM_srh_user::find_count_text() const {
    const int n = FC_find_chat_linekey ? FC_find_chat_linekey->count() : 0;
    return n ? QStringLiteral("%1/%2").arg(n - FC_find_idx).arg(n) : QString();
}

bool TFM_srh_user::show_find_hit(const QString& key) {
    TNYChatLineInfo* line = VIEW_chat->find_linekey(key, true, false);
    if (!line) return false;
    VIEW_chat->find_chatData();
    VIEW_chat->Twist(line->DrawLineInfo, line->line_type == u"U");
    return true;
}

void TFM_srh_user::ED_searchKeyPress() {
    const QString word = ED_search->Text().trimmed();
    if (word.isEmpty()) {
        ++FC_find_serial;
        FC_finding = false;
        FC_find_idx = 0;
        FC_prev_find_data.clear();
        FC_find_chat_linekey->clear();
        LA_find_count->clear();
        BTN_srh_up->hide();
        BTN_srh_down->hide();
        VIEW_chat->FindWord.clear();
        VIEW_chat->clear_find_chatdata();
        VIEW_chat->update();
        return;
    }
    if (!FC_selected_room_item) return;
    if (word != FC_prev_find_data) {
        // A new word: the room's lines that hold it.
        FC_find_idx = 0;
        FC_find_chat_linekey->clear();
        FC_prev_find_data = word;
        VIEW_chat->FindWord = word;
        VIEW_chat->clear_find_chatdata();
        BTN_srh_up->setEnabled(false);
        BTN_srh_down->setEnabled(false);
        LA_find_count->clear();
        PL_find_in_room(FC_selected_room_item->room_key(), word);
        return;
    }
    // The word's lines are still being read: the step waits for them.
    if (FC_finding) return;
    PL_step_find(true);
}

void TFM_srh_user::PL_find_in_room(const QString& room_key, const QString& word) {
    // Every line of a large room holding the word is read (thousands of rows, tens of
    // milliseconds): the window goes on meanwhile.
    const int serial = ++FC_find_serial, room_serial = FC_chat_view_serial;
    FC_finding = true;
    start_in_pool(nullptr, [w = QPointer<TFM_srh_user>(this), room_key, word, serial, room_serial] {
        std::shared_ptr<TNY_dadi_fetch_result> rows = db_select_chat_line_keyword(room_key, word);
        queue_to_main_thread([w, rows, word, serial, room_serial] {
            // Another word or room was chosen meanwhile, or the find was closed.
            if (!w || w->FC_form_close || serial != w->FC_find_serial) return;
            w->FC_finding = false;
            if (room_serial != w->FC_chat_view_serial || !w->FC_selected_room_item) return;
            w->PL_found_in_room(rows.get(), word);
        });
    });
}

void TFM_srh_user::PL_found_in_room(const TNY_dadi_fetch_result* rows, const QString& word) {
    const int count = rows ? rows->Count() : 0;
    for (int i = 0; i < count; ++i) {
        const TNY_dadi_fetch_fields* row = rows->GetFields(i);
        if (!row) continue;
        const QString key = row->FieldString(QStringLiteral("line_key"));
        const QString text = row->FieldString(QStringLiteral("chat_srh_contents"));
        // A reply counts by its own text, not by the quoted line.
        if (row->FieldString(QStringLiteral("chat_type")) == u"RP") {
            const int at = text.indexOf(QLatin1String("|CONTENTS="));
            if (at < 0 || !text.mid(at + 10).contains(word)) continue;
        }
        if (key.contains(QLatin1String("NO_LINE_KEY"))) continue;
        FC_find_chat_linekey->add(key);
    }
    if (FC_find_chat_linekey->count() == 0) {
        FC_prev_find_data.clear();
        hint(dictionary_text(99020), 5000, true);
        return;
    }
    const int hits = FC_find_chat_linekey->count();
    BTN_srh_up->setEnabled(hits > 1);
    BTN_srh_down->setEnabled(hits > 1);
    BTN_srh_up->show();
    BTN_srh_down->show();
    PL_show_find_count();
    if (show_find_hit(FC_find_chat_linekey->at(0))) return;
    // The first hit is older than the lines read: read down to it.
    FC_load_data = false;
    FC_last_linekey = kTopKey;
    VIEW_chat->clear_all(true);
    PL_view_chat_history(FC_selected_room_item->room_key(), FC_find_chat_linekey->at(0));
}

void TFM_srh_user::PL_step_find(bool older) {
    const int n = FC_find_chat_linekey->count();
    if (n == 0) return;
    FC_find_idx = older ? (FC_find_idx + 1) % n : (FC_find_idx + n - 1) % n;
    BTN_srh_up->setEnabled(true);
    BTN_srh_down->setEnabled(true);
    PL_show_find_count();
    const QString key = FC_find_chat_linekey->at(FC_find_idx);
    if (show_find_hit(key)) return;
    // Not read yet: read down to it; the read marks it when it is there.
    FC_last_linekey = kTopKey;
    VIEW_chat->clear_all(true);
    PL_view_chat_history(FC_selected_room_item->room_key(), key);
}
