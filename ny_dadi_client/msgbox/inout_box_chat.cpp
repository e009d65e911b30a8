// The chat card of the message box: the stored conversation and open-chat rooms of the local
// room list, page by page, a find bar that filters them by member or lists the stored lines
// holding a text, and on the right the chosen room's transcript read from the room's own line
// cache, newest page first, older pages when the view is scrolled to its top, or down to a
// found line, which is then shown with its matches marked.
//
// Every read goes through the fetch client's local commands; nothing here talks to a server.
#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QVBoxLayout>

#include "chatlines/chat_style.h"
#include "chatview/on_chat_view.h"
#include "config/color_text.h"
#include "config/dadi_config.h"
#include "config/dadi_rules_globals.h"
#include "config/names_search.h"
#include "controls/graphic_button.h"
#include "controls/on_scroll_bar.h"
#include "controls/on_treeview_widget.h"
#include "core/fetch_rows.h"
#include "core/log_thread.h"
#include "core/process_state.h"
#include "core/text_lookup.h"
#include "core/token_strings.h"
#include "edits/on_custom_edit.h"
#include "fetch/chat_history_requests.h"
#include "fetch/fetch_client.h"
#include "forms/plain_label.h"
#include "localdb/db_files.h"
#include "model/chat_line_text.h"
#include "model/chat_room_item.h"
#include "model/chat_room_lists.h"
#include "model/contacts_item.h"
#include "model/list_lines.h"
#include "model/list_rows.h"
#include "model/user_names.h"
#include "msgbox/inout_box.h"
#include "msgbox/view_kinds.h"
#include "platform/event_wait.h"
#include "rows/chat_history_params.h"
#include "rows/chat_line_builder.h"
#include "rows/chat_list_rows.h"
#include "rows/persons_image.h"
#include "rows/row_frame.h"
#include "views/line_handlers.h"

namespace {

// Not sent with the request, but PL_read_chat_list_completed takes a read of fewer than 20 rows
// for the last page. It must therefore agree with the page size of the local commands.
constexpr int kChatPage = 20;
constexpr int kMaxLineKey = 16;
const QString kNoLineKey = QStringLiteral("PREV_NO_LINE_KEY");

QString field(const TNY_dadi_fetch_fields& row, const char* name) {
    return row.FieldString(QLatin1String(name));
}

// The text after the first "|CONTENTS=", or the text itself.
QString contents_part(const QString& text) {
    const int at = text.indexOf(QLatin1String("|CONTENTS="));
    // Ten is the length of the marker. In "A|CONTENTS=hello" it stands at 1, so the text is taken
    // from 11 on and gives "hello".
    return at < 0 ? text : text.mid(at + 10);
}

// A copy of the line's values at this moment. Changes to the line, such as the cut of its caption,
// have to be made before the call to get into the row.
TNY_line_fields fields_of_line(const TNYChatLineInfo* line) {
    TNY_line_fields f;
    f.Subject = line->extra().Subject;
    f.caption = line->caption;
    f.recv_date = line->extra().recv_date;
    f.Linekey = line->Linekey;
    f.sender_id = line->sender_id;
    f.unread_count = line->unread_count;
    return f;
}

// Frees the line object and row data of a room row or a found-line row.
void free_chat_card_node(TOnTreeview*, TOnTreeNode* node) {
    if (!node) return;
    // DataAs gives null for a row of the other kind, which is how the whole card tells found lines
    // from rooms. The found row owns its line object, so both are freed here and the node's
    // pointer is cleared behind them.
    if (auto* found = node->DataAs<TNY_chat_data_item>()) {
        delete found->Flineinfo;
        delete found;
        node->ClearData();
        return;
    }
    free_chat_list_node(node);
}

// Routes the card's events to the window.
class TNY_chat_card_filter : public QObject {
public:
    // The parent owns the filter. The callbacks given to it capture the window, which is also the
    // parent, so they do not outlive what they use.
    TNY_chat_card_filter(QObject* parent, std::function<bool(QObject*, QEvent*)> fn)
        : QObject(parent), fn_(std::move(fn)) {}
    // The callback's answer is passed on to Qt: true stops the event, false lets the watched
    // object have it.
    bool eventFilter(QObject* watched, QEvent* event) override { return fn_(watched, event); }

private:
    std::function<bool(QObject*, QEvent*)> fn_;
};

// The left and top edges belong to the rectangle, the right and bottom ones do not: from 10 to 50,
// x = 10 and 49 are inside and 50 is not. An empty rectangle, as row_pic_rect returns without a
// row, holds no point.
bool inside(const TRect& r, const QPoint& p) {
    return p.x() >= r.Left && p.x() < r.Right && p.y() >= r.Top && p.y() < r.Bottom;
}

// Each row kind keeps the rectangle in its own type, so a new kind needs a branch here and in
// row_line.
TRect row_pic_rect(TOnTreeNode* node) {
    if (!node) return {};
    if (const auto* r = node->DataAs<TNY_chatlist_item>()) return r->Fpic_rect;
    if (const auto* r = node->DataAs<TNY_chat_data_item>()) return r->Fpic_rect;
    return {};
}

// Null means no row, a row of an unknown kind or a row without a line object. The click handlers
// test for it before they go on.
TNYChatLineInfo* row_line(TOnTreeNode* node) {
    if (!node) return nullptr;
    if (const auto* r = node->DataAs<TNY_chatlist_item>()) return r->Flineinfo;
    if (const auto* r = node->DataAs<TNY_chat_data_item>()) return r->Flineinfo;
    return nullptr;
}

}  // namespace

// ---- the card ---------------------------------------------------------------------------------

void TFM_inout_box::build_chat_card() {
    // Kept in a member besides being installed on the list below, as chat_card_event also answers
    // for the find edit, which is made elsewhere.
    auto* filter = FC_chat_card_filter = new TNY_chat_card_filter(
        this, [this](QObject* watched, QEvent* event) { return chat_card_event(watched, event); });

    // The kind buttons: the panel's width less 20, a text line plus 8 high, from (10, 10), 5
    // apart.
    auto* kinds_box = new QVBoxLayout(PA_card_chat_kind);
    kinds_box->setContentsMargins(0, 0, 0, 0);
    PA_card_chat_kind_btns = new QWidget(PA_card_chat_kind);
    PA_card_chat_kind_btns->setObjectName(QStringLiteral("PA_card_chat_kind_btns"));
    auto* kinds = new QVBoxLayout(PA_card_chat_kind_btns);
    kinds->setContentsMargins(10, 10, 10, 10);
    kinds->setSpacing(5);
    const int kind_height = config()->get_font_height(1) + 8;
    const auto kind_button = [&](TOnGraphicButton*& b, const char* name, int text) {
        b = new TOnGraphicButton(PA_card_chat_kind_btns);
        b->setObjectName(QLatin1String(name));
        b->setProperty("Tag", 80);
        b->Alignment = taLeftJustify;
        b->setFixedHeight(kind_height);
        b->SetCaption(dictionary_text(text));
        // The capture copies the pointer that b refers to, so it has to be made after the button
        // is created and assigned.
        b->OnClick = [this, b](QObject*) { BTN_chat_buttonClick(b); };
        kinds->addWidget(b);
    };
    kind_button(BTN_chat_common, "BTN_chat_common", 800017);
    kind_button(BTN_chat_open, "BTN_chat_open", 800019);
    kinds_box->addWidget(PA_card_chat_kind_btns);
    kinds_box->addStretch(1);

    auto* left = new QVBoxLayout(PA_card_chat_left);
    left->setContentsMargins(0, 0, 0, 0);
    left->setSpacing(0);
    PA_card_chat_left_top = new QWidget(PA_card_chat_left);
    PA_card_chat_left_top->setObjectName(QStringLiteral("PA_card_chat_left_top"));
    // The find bar's controls come with the other cards' (PL_make_find_bars).
    (new QHBoxLayout(PA_card_chat_left_top))->setContentsMargins(6, 6, 6, 6);
    left->addWidget(PA_card_chat_left_top);

    auto* rows = new QHBoxLayout;
    rows->setSpacing(0);
    TR_chat_list = new TOnTreeviewWidget(PA_card_chat_left);
    TR_chat_list->setObjectName(QStringLiteral("TR_chat_list"));
    TR_chat_list->SetItemHeightPixels(36);
    TR_chat_list->MultiSelect = true;
    // Clearing the tree frees the row objects through this hook. Whoever keeps a pointer to a
    // row's line, as FC_selected_chat_line_info does, must drop it when the rows go.
    TR_chat_list->OnDeletion = free_chat_card_node;
    SCR_view_chat_list_vert = new TOnScrollBar(PA_card_chat_left);
    SCR_view_chat_list_vert->setObjectName(QStringLiteral("SCR_view_chat_list_vert"));
    SCR_view_chat_list_vert->SetKind(sbVertical);
    SCR_view_chat_list_vert->setFixedWidth(10);
    TR_chat_list->SetVScrollBar(SCR_view_chat_list_vert);
    rows->addWidget(TR_chat_list, 1);
    rows->addWidget(SCR_view_chat_list_vert);
    left->addLayout(rows, 1);
    PA_card_chat_empty = plain_label(dictionary_text(8000521), PA_card_chat_left);
    PA_card_chat_empty->setObjectName(QStringLiteral("PA_card_chat_empty"));
    static_cast<QLabel*>(PA_card_chat_empty)->setAlignment(Qt::AlignCenter);
    // The notice and the list share this column; PL_read_chat_list_completed shows one and hides
    // the other.
    PA_card_chat_empty->hide();
    left->addWidget(PA_card_chat_empty, 1);

    hook_row_painter(TR_chat_list,
                     [this](TOnTreeviewWidget* tree, TOnTreeNode* node, TNY_canvas& canvas,
                            const TRect& row, unsigned state, int stage, bool& images, bool& draw) {
                         // One tree shows two kinds of row. PL_read_chat_list sets this flag
                         // before its rows arrive, and it must match them, since it picks the
                         // painter.
                         if (FC_chat_data_view) {
                             custom_drawitem_treeview_chatdata(this, tree, node, canvas, row, state,
                                                               stage, images, draw);
                             return;
                         }
                         TNY_chatlist_flags flags;
                         flags.is_inout = true;
                         flags.is_open = FC_curr_chat_kind_btn == BTN_chat_open;
                         custom_drawitem_treeview_chatlist(this, flags, tree, node, canvas, row,
                                                           state, stage, images, draw);
                     });
    TR_chat_list->OnClick = [this](TOnTreeviewWidget*) { TR_chat_listClick(); };
    TR_chat_list->OnDblClick = [this](TOnTreeviewWidget*) { TR_chat_listDblClick(); };
    TR_chat_list->OnReadData = [this](TOnTreeviewWidget*) {
        if (FC_reading_list || TR_chat_list->FLastReadData || !FC_curr_chat_kind_btn) return;
        // The read is queued and not run inside the tree's own callback. The guarded pointer drops
        // it if the window has gone by then, and PL_read_chat_list tests the reading flag again,
        // because more than one request may be waiting.
        queue_to_main_thread([box = QPointer<TFM_inout_box>(this)] {
            if (box) box->PL_read_chat_list();
        });
    };
    TR_chat_list->installEventFilter(filter);
    // Without tracking, Qt reports moves only while a button is held, and the hand cursor over the
    // pictures would not appear.
    TR_chat_list->setMouseTracking(true);

    PA_card_chat_sub_client = new QWidget(CARD_chat);
    PA_card_chat_sub_client->setObjectName(QStringLiteral("PA_card_chat_sub_client"));
    build_chat_transcript(PA_card_chat_sub_client);
    // The cast relies on the card already having a horizontal layout; index 2 makes the pane its
    // third item.
    auto* card = static_cast<QHBoxLayout*>(CARD_chat->layout());
    // The pane takes the room right of the list; while it is hidden the room stays empty.
    card->insertWidget(2, PA_card_chat_sub_client, 1000);
    PA_card_chat_sub_client->hide();
}

void TFM_inout_box::build_chat_transcript(QWidget* pane) {
    auto* box = new QVBoxLayout(pane);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    PA_tab_right_chat_top = new QWidget(pane);
    PA_tab_right_chat_top->setObjectName(QStringLiteral("PA_tab_right_chat_top"));
    // Title 24 high at (10, 4); the count 90 wide 2 under it, the description beside the count.
    auto* top = new QVBoxLayout(PA_tab_right_chat_top);
    top->setContentsMargins(10, 4, 10, 2);
    top->setSpacing(2);
    BTN_chat_title = new TOnGraphicButton(PA_tab_right_chat_top);
    BTN_chat_title->setObjectName(QStringLiteral("BTN_chat_title"));
    BTN_chat_title->setFixedHeight(24);
    BTN_chat_title->Alignment = taLeftJustify;
    BTN_chat_title->Font.Size = 15;
    BTN_chat_title->OnClick = [this](QObject*) {
        if (VIEW_chat) VIEW_chat->format_view(false, true);
    };
    top->addWidget(BTN_chat_title, 0, Qt::AlignLeft);
    auto* count_row = new QHBoxLayout;
    count_row->setSpacing(0);
    BTN_chat_count = new TOnGraphicButton(PA_tab_right_chat_top);
    BTN_chat_count->setObjectName(QStringLiteral("BTN_chat_count"));
    BTN_chat_count->setFixedSize(90, 24);
    BTN_chat_count->Alignment = taLeftJustify;
    BTN_chat_count->OnClick = [this](QObject*) { BTN_chat_countClick(); };
    count_row->addWidget(BTN_chat_count);
    BTN_chat_desc = new TOnGraphicButton(PA_tab_right_chat_top);
    BTN_chat_desc->setObjectName(QStringLiteral("BTN_chat_desc"));
    BTN_chat_desc->setFixedHeight(24);
    BTN_chat_desc->Alignment = taLeftJustify;
    BTN_chat_desc->hide();
    count_row->addWidget(BTN_chat_desc);
    count_row->addStretch(1);
    top->addLayout(count_row);
    box->addWidget(PA_tab_right_chat_top);
    PA_tab_right_chat_top->installEventFilter(this);

    VIEW_chat = new TOnChatView(pane);
    VIEW_chat->setObjectName(QStringLiteral("VIEW_chat"));
    VIEW_chat->SelfUserId = own_user_id();
    CHS_chat_style = new TOnChatStyle;
    // The view is given a style it does not delete: PL_close_chat_card frees the two by hand, the
    // view first.
    VIEW_chat->SetStyle(CHS_chat_style);
    box->addWidget(VIEW_chat, 1);
    // The line handlers act on the shown room while it is still in its list.
    FC_chat_handlers = new TNY_line_handlers(
        this, VIEW_chat,
        [box = QPointer<TFM_inout_box>(this)]() -> TNY_chat_room_item* {
            // The remembered pointer is compared and not followed. The room is looked up by its
            // key in the box's two lists and then through find_room; if none of them still holds
            // this very object, the handlers get null and not a stale room.
            if (!box || !box->FC_selected_room_item) return nullptr;
            const auto& calls = inout_box_calls();
            for (int which : {0, 1})
                if (chat_room_list_inout(which).get_chat_item_in_chattingroom(
                        box->FC_selected_room_key) == box->FC_selected_room_item)
                    return box->FC_selected_room_item;
            if (calls.find_room &&
                calls.find_room(box->FC_selected_room_key, {}) == box->FC_selected_room_item)
                return box->FC_selected_room_item;
            return nullptr;
        },
        line_handler_calls());
    FC_chat_handlers->calls.ftp_error = [this](const QString& text, bool error) {
        PL_ftp_error(text, error);
    };
    FC_chat_handlers->bind();
    FC_chat_handlers->OnPrevReadData = [this] {
        // An older page, unless a list page is being read.
        if (FC_reading_list || !FC_selected_room_item) return;
        // The found-line key is dropped first, so scrolling back no longer aims at the line a
        // search had chosen.
        FC_find_linekey.clear();
        PL_view_chat_history({});
    };
    // The filter belongs to the window and outlasts the view, hence the null test. It returns
    // false, so the view still handles the event itself.
    VIEW_chat->installEventFilter(new TNY_chat_card_filter(this, [this](QObject*, QEvent* e) {
        // The view loses its selected line with the focus.
        if (e->type() == QEvent::FocusOut && VIEW_chat) VIEW_chat->Deselect();
        return false;
    }));
}

void TFM_inout_box::PL_close_chat_card() {
    // The file thread ends before the view and its style go.
    delete FC_chat_handlers;
    // Each pointer is nulled as soon as its object is gone, because other methods test VIEW_chat
    // before they use it.
    FC_chat_handlers = nullptr;
    delete VIEW_chat;
    VIEW_chat = nullptr;
    delete CHS_chat_style;
    CHS_chat_style = nullptr;
    // These two point into the rows and room lists that are cleared below, so they are dropped
    // first.
    FC_selected_room_item = nullptr;
    FC_selected_chat_line_info = nullptr;
    if (TR_chat_list) TR_chat_list->Items.Clear();
    // The box's room lists live while the window does.
    for (int which : {0, 1}) chat_room_list_inout(which).clear_all_chat_rooms();
}

// ---- kind buttons -----------------------------------------------------------------------------

void TFM_inout_box::PL_show_chat_card() {
    FC_cur_treeview = TR_chat_list;
    FC_selected_room_item = nullptr;
    FC_selected_chat_line_info = nullptr;
    FC_selected_room_key.clear();
    PA_card_chat_sub_client->hide();
    // Opening the card ends as a click on the kind used last, or on the first kind if none was
    // chosen yet. The shown room is not kept.
    TOnGraphicButton* kind = FC_curr_chat_kind_btn ? FC_curr_chat_kind_btn : BTN_chat_common;
    BTN_chat_buttonClick(kind);
}

void TFM_inout_box::BTN_chat_buttonClick(TOnGraphicButton* sender) {
    if (!sender) return;
    delay_until(100, {}, [this](const QString&) { return FC_boolen_func(); });
    // The condition is asked again after the wait. If it still fails the click is dropped, so that
    // the rows of two kinds cannot mix in one list.
    if (!FC_boolen_func()) return;
    // PL_read_chat_list takes its text straight from the edit, so the old text must be gone before
    // the search at the end.
    FC_find_chat_edit->SetText({});
    FC_find_edit_chat_txt.clear();
    PA_card_chat_sub_client->hide();
    FC_selected_room_item = nullptr;
    FC_selected_chat_line_info = nullptr;
    FC_selected_room_key.clear();
    PL_select_kind_button(sender, PA_card_chat_kind_btns);
    FC_find_chat_edit->SetEmptyText(dictionary_text(2454));
    // Has to be set before the search, which picks the cursor, the command and the room list by
    // this button.
    FC_curr_chat_kind_btn = sender;
    FC_cur_treeview = TR_chat_list;
    PL_search_inout_chat();
}

// Starts the shown kind over from its first page. Each kind has a cursor of its own, and the other
// kind's is left alone.
void TFM_inout_box::PL_search_inout_chat() {
    if (FC_curr_chat_kind_btn == BTN_chat_open)
        FC_last_openlist_date = kInoutFirstCursor;
    else
        FC_last_chatlist_date = kInoutFirstCursor;
    TR_chat_list->Items.Clear();
    // The chosen row went with the rows: a new row made at its address is no repeat click.
    FC_selected_chat_line_info = nullptr;
    // Left set from the former list, this flag would make the tree's OnReadData refuse further
    // pages.
    TR_chat_list->FLastReadData = false;
    TR_chat_list->FSyncData = false;
    TR_chat_list->SetTopUnits(0);
    PL_enable_form();
    // The read runs after the caller has returned, so it sees the find text, order and search mode
    // as they are by then.
    queue_to_main_thread([box = QPointer<TFM_inout_box>(this)] {
        if (box) box->PL_read_chat_list();
    });
}

// Reads one page from the shown kind's cursor and appends it. Three requests share the set-up: a
// text with the contents search asks for found lines (33055), anything else asks for rooms, 33053
// for open ones and 33052 for the others. In the member search the text goes along to narrow the
// rooms.
void TFM_inout_box::PL_read_chat_list() {
    if (!FC_curr_chat_kind_btn || FC_reading_list || FC_form_close) return;
    const bool open = FC_curr_chat_kind_btn == BTN_chat_open;
    // No choice made yet counts as the search by member.
    const bool contents = FC_chat_srh_menuitem == PM_chat_srh_contents;
    PM_chat_srh_name->setChecked(!contents);
    PM_chat_srh_contents->setChecked(contents);
    FC_reading_list = true;
    // Reset on each read and raised again below for found lines, in both cases before Execute
    // brings rows for the painter.
    FC_chat_data_view = false;
    TNY_fetch_packet_object client;
    client.set_user_id(own_user_id());
    client.sqlOrder =
        PM_chat_unread_order->isChecked() ? QStringLiteral("NOREAD") : QStringLiteral("RECENT");
    client.InoutSearchKind = contents ? ufmsk_content : ufmsk_sender;
    client.sqlDBKind = server_db_kind();
    client.TreeView = static_cast<TOnTreeview*>(TR_chat_list);
    client.UseAllRead = false;
    client.NewOnlyData = false;
    // A reference to the member, read into the parameters below. The after-read handler then moves
    // the member on, and the next call asks for the next page.
    const QString& cursor = open ? FC_last_openlist_date : FC_last_chatlist_date;
    // The text as typed, even before Enter.
    const QString text = FC_find_chat_edit->Text();
    client.sqlParams << cursor << text << (open ? QStringLiteral("open") : QStringLiteral("chat"));
    if (!text.isEmpty() && contents) {
        client.command = 33055;
        FC_chat_data_view = true;
        client.Query_select = &chat_search_connection();
        client.OnAfterReadEvent = [this](TNY_fetch_packet_object* f, TNY_fetch_read_after_kind,
                                         const QString& users) {
            PL_read_chat_data_after_read(f, users);
        };
    } else {
        client.command = open ? 33053 : 33052;
        client.Query_select = &chat_list_connection();
        client.OnAfterReadEvent = [this](TNY_fetch_packet_object* f, TNY_fetch_read_after_kind,
                                         const QString& users) {
            PL_read_chat_list_after_read(f, users);
        };
    }
    client.OnReadDataCompleted = [this](TNY_fetch_packet_object* f) {
        PL_read_chat_list_completed(f);
    };
    client.OnError = [this](TNY_fetch_packet_object* f, const QString& t, int position) {
        PL_error_packet_object(f, t, position);
    };
    client.CallbackErrorEvent = [this](TNY_network_component*, TNY_tcp_client*, const QString& t,
                                       bool show, int) { PL_callback_network_error(t, show); };
    if (inout_box_calls().hide_hint) inout_box_calls().hide_hint();
    // The read runs events while it waits for the database worker, and hands its rows to the
    // box: a close meanwhile frees the box once the read is done.
    const TDeleteHold hold(this);
    client.Execute();
    // The after-read handlers lower the flag themselves; this covers a read that ended without
    // calling them.
    FC_reading_list = false;
}

void TFM_inout_box::PL_read_chat_list_after_read(TNY_fetch_packet_object* client,
                                                 const QString& users) {
    // On the way out of a closing window the flag still comes down, so nothing that waits for the
    // read to finish hangs on it.
    if (!client || FC_form_close || app_terminating()) {
        FC_reading_list = false;
        return;
    }
    // Taken from the request and not from the button, so the rows go to the list and cursor they
    // were asked for.
    const bool open = client->command == 33053;
    TNY_chat_room_list& list = chat_room_list_inout(open ? 1 : 0);
    // Missing profiles do not stop the page: the failure is logged and the rows are added with
    // what is known.
    if (!users.isEmpty() && inout_box_calls().search_ps_wait &&
        !inout_box_calls().search_ps_wait(users))
        add_log(QStringLiteral("[PL_read_chat_list_after_read] the profiles did not come"), 1);
    TR_chat_list->BeginUpdate();
    for (int i = 0; i < client->sqlResult.Count(); ++i) {
        const TNY_dadi_fetch_fields* row = client->sqlResult.GetFields(i);
        if (!row) continue;
        // The cursor moves on with each row, before the row can be skipped. A room that cannot be
        // made therefore does not hold the next page at the same place, and the last row read
        // decides where that page starts.
        const QString key = field(*row, "room_key");
        (open ? FC_last_openlist_date : FC_last_chatlist_date) = field(*row, "last_date_time");
        // A click finds its room by key in this list, so the room is created here if it is not
        // there yet. A row whose room cannot be made is left out.
        if (!list.get_chat_item_in_chattingroom(key) && !list.create_room_item_inout(*row))
            continue;
        QString ids = field(*row, "list_etc2");
        // A room without recorded members is pictured with the user's own id, so the picture is
        // not built from an empty list.
        if (ids.isEmpty()) ids = own_user_id();
        QStringList files, rects;
        const QByteArray picture =
            display_persons_image(ids, files, rects, 40, clWindow, 0, true, {});
        TNY_add_view_args a;
        a.view = TR_chat_list;
        a.kind = utvk_chat;
        a.key = key;
        a.sender_text = field(*row, "list_etc1");
        a.date = field(*row, "last_date_time");
        a.utc_date = a.date;
        a.subject = field(*row, "room_title");
        a.content = contents_part(field(*row, "last_chat_data"));
        a.count = row->FieldInteger(QStringLiteral("unread_count"));
        a.picture = picture;
        a.picture_files = files;
        a.picture_rects = rects;
        // The closing bar is cut before counting, so "A|B|" gives 2 members and no blank third
        // one.
        a.member_count = count_tokens(cut_last_delimiter(a.sender_text, u'|'), u'|');
        a.confirm = QStringLiteral("FALSE");
        a.order_kind = QStringLiteral("RECENT");
        TNYChatLineInfo* line = add_view(a);
        if (!line) continue;
        // add_view makes a caption of its own, so the marker is cut from it again; a caption
        // without the marker passes unchanged.
        line->caption = contents_part(line->caption);
        auto* item = new TNY_chatlist_item;
        item->Flast_linekey = field(*row, "last_line_key");
        // Comes after the cut above, since fields_of_line copies the caption into the row.
        item->Assign(line, fields_of_line(line), field(*row, "list_etc2"), false, false);
        item->Fpic = picture;
        TOnTreeNode* node = TR_chat_list->Items.Add(nullptr, {});
        // From here the tree owns the item, and free_chat_card_node releases it with the node.
        node->SetData(item);
        node->SetHeight(2);
    }
    TR_chat_list->EndUpdate();
    FC_reading_list = false;
}

void TFM_inout_box::PL_read_chat_data_after_read(TNY_fetch_packet_object* client,
                                                 const QString& users) {
    if (!client || FC_form_close || app_terminating()) {
        FC_reading_list = false;
        return;
    }
    // Found lines of both kinds come through one command, so here the button has to say whose
    // cursor is moved.
    const bool open = FC_curr_chat_kind_btn == BTN_chat_open;
    if (!users.isEmpty() && inout_box_calls().search_ps_wait &&
        !inout_box_calls().search_ps_wait(users))
        add_log(QStringLiteral("[PL_read_chat_data_after_read] the profiles did not come"), 1);
    const auto c = config();
    TR_chat_list->BeginUpdate();
    for (int i = 0; i < client->sqlResult.Count(); ++i) {
        const TNY_dadi_fetch_fields* row = client->sqlResult.GetFields(i);
        if (!row) continue;
        auto* item = new TNY_chat_data_item;
        item->Froom_key = field(*row, "room_key");
        // Also the paging mark. While found lines are listed, the cursor members named for dates
        // hold the key of the last line read.
        item->Fline_key = field(*row, "line_key");
        item->Fsender_id = field(*row, "send_id");
        const TNY_contacts_item* sender = find_contacts_item_of_id(item->Fsender_id);
        // A sender who is not among the known contacts gets a fixed text for a name.
        item->Fsender_name = sender ? get_user_display_name(*c, nullptr, sender, 2, false, false)
                                    : dictionary_text(8000257);
        item->Fsend_date = field(*row, "send_date");
        item->Fcontents = contents_part(field(*row, "chat_contents"));
        TNY_add_view_args a;
        a.view = TR_chat_list;
        a.kind = utvk_chat;
        // The room's key and not the line's, so Linekey means a room for both row kinds.
        // TR_chat_listClick and the double click depend on that.
        a.key = item->Froom_key;
        a.sender_id = item->Fsender_id;
        a.date = item->Fsend_date;
        a.utc_date = a.date;
        a.content = item->Fcontents;
        a.send_name = item->Fsender_name;
        a.confirm = QStringLiteral("FALSE");
        // May be null; the row is kept all the same, and row_line then hands the null to the click
        // handlers, which ignore the row.
        item->Flineinfo = add_view(a);
        TOnTreeNode* node = TR_chat_list->Items.Add(nullptr, {});
        node->SetData(item);
        node->SetHeight(2);
        (open ? FC_last_openlist_date : FC_last_chatlist_date) = item->Fline_key;
    }
    TR_chat_list->EndUpdate();
    FC_reading_list = false;
}

void TFM_inout_box::PL_read_chat_list_completed(TNY_fetch_packet_object* client) {
    // Done before the null test, so the form is usable again however the read ended.
    // TR_chat_listClick ignores clicks while it is disabled.
    PA_form->setEnabled(true);
    if (!client) return;
    // With exactly 20 rooms the first read returns a full page and leaves the list open, unless
    // the client reports the end itself. The next read returns 0 rows and sets the flag.
    if (client->AllReadEof || client->DataRowCount < kChatPage) TR_chat_list->FLastReadData = true;
    // Both counts must be zero: an empty later page merely ends the list, while an empty first
    // page brings up the notice.
    const bool none = client->DataRowCount == 0 && TR_chat_list->Items.Count() == 0;
    PA_card_chat_empty->setVisible(none);
    TR_chat_list->setVisible(!none);
    SCR_view_chat_list_vert->setVisible(!none);
    TR_chat_list->RefreshScrollbar();
}

// ---- the find bar -----------------------------------------------------------------------------

void TFM_inout_box::PL_check_chat_find_edit() {
    if (!FC_find_chat_edit) return;
    if (take_blocked_words(FC_find_chat_edit)) return;
    const QString text = FC_find_chat_edit->Text();
    FC_find_chat_refresh_srh->setEnabled(!text.isEmpty());
    FC_find_chat_refresh_srh->setVisible(!text.isEmpty());
    // Emptying the edit by hand ends a search started with Enter. FC_find_edit_chat_txt is empty
    // when there was none, and erasing a text that was not searched for then reads nothing.
    if (!FC_find_edit_chat_txt.isEmpty() && text.trimmed().isEmpty()) PL_reset_chat_search();
}

void TFM_inout_box::PL_chat_find_edit_key(int key) {
    const QString text = FC_find_chat_edit->Text();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        // Enter on an empty text, or on the one already searched for, does not read the list
        // again.
        if (!text.isEmpty() && text != FC_find_edit_chat_txt) {
            FC_find_edit_chat_txt = text;
            PL_search_inout_chat();
        }
    } else if (key == Qt::Key_Escape) {
        // Escape ends a running search and lists the rooms again; without one it just erases what
        // was typed.
        if (!FC_find_edit_chat_txt.isEmpty())
            PL_reset_chat_search();
        else
            FC_find_chat_edit->SetText({});
    }
    FC_find_chat_edit->setFocus();
}

void TFM_inout_box::PL_reset_chat_search() {
    FC_find_chat_refresh_srh->setEnabled(false);
    FC_find_chat_refresh_srh->hide();
    // Both copies of the text are emptied before the search, as the read uses the edit and the key
    // handling uses the member.
    FC_find_chat_edit->SetText({});
    FC_find_edit_chat_txt.clear();
    PL_search_inout_chat();
}

void TFM_inout_box::PM_chat_srh_nameClick(QAction* item) {
    PM_chat_srh_name->setChecked(false);
    PM_chat_srh_contents->setChecked(false);
    // No earlier choice counts as the search by member, so picking that entry first is not taken
    // for a change. The item itself must not be null.
    QAction* current = FC_chat_srh_menuitem ? FC_chat_srh_menuitem : PM_chat_srh_name;
    FC_chat_srh_menuitem = item;
    item->setChecked(true);
    // Without a text both modes ask for the plain room list, so there is nothing to read again.
    if (item != current && !FC_find_chat_edit->Text().trimmed().isEmpty()) PL_search_inout_chat();
}

// ---- rows ------------------------------------------------------------------------------------

void TFM_inout_box::TR_chat_listClick() {
    const auto& calls = inout_box_calls();
    if (FC_form_close || (calls.logging_out && calls.logging_out()) || !PA_form->isEnabled())
        return;
    TOnTreeNode* node = TR_chat_list->Selected();
    if (!node) return;
    auto* room_row = node->DataAs<TNY_chatlist_item>();
    auto* found_row = node->DataAs<TNY_chat_data_item>();
    TNYChatLineInfo* line = row_line(node);
    if (!line) return;
    // The click is counted and dropped, not kept for later; the row has to be clicked again once
    // the load is over.
    if (FC_chat_loading_data || FC_reading_list) {
        add_log(QStringLiteral("[VIEW_chat_listClick] Data is loading..."), 3);
        PL_count_click_while_loading();
        return;
    }
    // Another room would replace the transcript while its file work runs, so the user gets a hint
    // and the shown room stays.
    if (VIEW_chat && (VIEW_chat->IsFileWorking() || VIEW_chat->RunAllFileWork)) {
        if (calls.display_hint)
            calls.display_hint(this, dictionary_text(91607), dictionary_text(91739), 3000, true);
        FC_chat_loading_data = false;
        return;
    }
    // The release of an arrow key calls this method too, so a row that is already open must not be
    // read a second time.
    if (line == FC_selected_chat_line_info) return;
    const QString room_key = line->Linekey;
    TNY_chat_room_item* room = nullptr;
    if (found_row) {
        // Tells the history read which line to go down to. The branch for room rows clears it, so
        // that those open at their newest page.
        FC_find_linekey = found_row->Fline_key;
        // A found line's room: the box's lists, then the main window's.
        for (int which : {0, 1})
            if (!room) room = chat_room_list_inout(which).get_chat_item_in_chattingroom(room_key);
        if (!room && calls.find_room) room = calls.find_room(room_key, QStringLiteral("chat"));
        if (!room && calls.find_room) room = calls.find_room(room_key, QStringLiteral("open"));
        // The kind is asked of the room itself, since any of the lookups above may have supplied
        // it.
        if (room && room->Fchat_gubun == u"open")
            line->extra_w().Subject = get_room_attend_names_text(room, true, false);
    } else if (room_row) {
        FC_find_linekey.clear();
        room = chat_room_list_inout(FC_curr_chat_kind_btn == BTN_chat_open ? 1 : 0)
                   .get_chat_item_in_chattingroom(room_key);
    }
    // The line is remembered even when no room was found, so a repeated click on it stops at the
    // test above. The room and its key are set together, as the line handlers compare one through
    // the other.
    FC_selected_chat_line_info = line;
    FC_selected_room_item = room;
    FC_selected_room_key = room ? room_key : QString();
    if (!room) return;
    PA_card_chat_sub_client->hide();
    PL_display_attended_users_at_chat();
    PL_search_inout_chat_history();
}

void TFM_inout_box::TR_chat_listDblClick() {
    const auto& calls = inout_box_calls();
    if (calls.logging_out && calls.logging_out()) return;
    TNYChatLineInfo* line = row_line(TR_chat_list->Selected());
    if (!line || !calls.open_room_chat) return;
    if (!calls.open_room_chat(line->Linekey, top_most))
        add_log(QStringLiteral("[TR_chat_listDblClick] no room of ") + line->Linekey, 0);
}

// Chooses by what the row stands for: a found line offers its sender, a room with more than two
// people offers its members, and any other room goes straight to the partner's profile.
void TFM_inout_box::TR_chat_list_picture_click(TOnTreeNode* node) {
    TNYChatLineInfo* line = row_line(node);
    if (!line) return;
    const TRect pic = row_pic_rect(node);
    // The popup stands 10 pixels inside the picture.
    auto* anchor = new TNYPositionXY(TR_chat_list);
    anchor->move(pic.Left + 10, pic.Top + 10);
    if (const auto* found = node->DataAs<TNY_chat_data_item>()) {
        (void)show_view_kinds_picker(this, utvk_person, dictionary_text(500167), found->Fsender_id,
                                     {}, anchor, false, {}, {});
        return;
    }
    TNY_chat_room_item* room = chat_room_list_inout(FC_curr_chat_kind_btn == BTN_chat_open ? 1 : 0)
                                   .get_chat_item_in_chattingroom(line->Linekey);
    // Two people are the user and one partner, who needs no choosing; from three on the picker
    // opens.
    if (room && room->Fattended_count > 2) {
        // Raised before the picker opens and lowered by the callback handed to it.
        picker_open_flag() = true;
        (void)show_view_kinds_picker(
            this, utvk_person, dictionary_text(500117), room->Fattend_ids, {}, anchor, false,
            [](TNY_select_view_kinds_picker*) { picker_open_flag() = false; }, {});
        return;
    }
    // No picker was given the anchor on this path, so it is removed here; as a child of the tree
    // it would otherwise stay until the tree goes.
    delete anchor;
    // The first of the others is taken: "b|c" gives "b". Without a room the text is empty and no
    // profile opens.
    const QString partner = room ? room->Fattend_ids_noself.section(u'|', 0, 0) : QString();
    const auto& calls = inout_box_calls();
    if (!partner.isEmpty() && calls.show_profile)
        calls.show_profile(partner, QRect(TR_chat_list->mapToGlobal(QPoint(pic.Left, pic.Top)),
                                          QSize(pic.Width(), pic.Height())));
}

void TFM_inout_box::BTN_chat_countClick() {
    if (FC_selected_room_item)
        show_room_members_picker(this, FC_selected_room_item, BTN_chat_count, false);
}

bool TFM_inout_box::chat_tree_key(int key, bool release) {
    if (key != Qt::Key_Up && key != Qt::Key_Down) return false;
    // The row is opened on release, so a held arrow can pass over rows without loading each
    // transcript. The false result leaves the key to the tree.
    if (release) {
        TR_chat_listClick();
        return false;
    }
    // A held key moves at most once per 500 ms and never while a transcript loads.
    return FC_chat_loading_data || PL_is_too_soon(FC_list_tickcnt, 500);
}

bool TFM_inout_box::chat_card_event(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (watched == TR_chat_list) {
        if (type == QEvent::KeyPress || type == QEvent::KeyRelease) {
            auto* e = static_cast<QKeyEvent*>(event);
            // A held key can send repeated releases. Those are let through without opening the
            // row, and the real release does it.
            if (e->isAutoRepeat() && type == QEvent::KeyRelease) return false;
            return chat_tree_key(e->key(), type == QEvent::KeyRelease);
        }
        if (type == QEvent::MouseButtonPress) {
            auto* e = static_cast<QMouseEvent*>(event);
            const QPoint p = e->position().toPoint();
            TOnTreeNode* node = TR_chat_list->GetNodeAt(p.x(), p.y());
            if (!node && e->button() == Qt::LeftButton) TR_chat_list->SetSelected(nullptr);
            if (node && e->button() == Qt::RightButton) TR_chat_list->SetSelected(node);
        }
        if (type == QEvent::MouseButtonRelease) {
            auto* e = static_cast<QMouseEvent*>(event);
            const QPoint p = e->position().toPoint();
            TOnTreeNode* node = TR_chat_list->GetNodeAt(p.x(), p.y());
            // With Ctrl or Shift the click belongs to the selection of several rows, so the
            // picture does not react.
            if (node && e->button() == Qt::LeftButton && e->modifiers() == Qt::NoModifier &&
                !app_terminating() && inside(row_pic_rect(node), p))
                TR_chat_list_picture_click(node);
        }
        if (type == QEvent::MouseMove) {
            const QPoint p = static_cast<QMouseEvent*>(event)->position().toPoint();
            TOnTreeNode* node = TR_chat_list->GetNodeAt(p.x(), p.y());
            // The same test as on release, so the hand appears where a click would act.
            TR_chat_list->setCursor(node && inside(row_pic_rect(node), p) ? Qt::PointingHandCursor
                                                                          : Qt::ArrowCursor);
            TR_chat_list->setToolTip({});
        }
        // Mouse events are watched and not taken: the tree still does its own selecting and
        // clicking after this.
        return false;
    }
    // The edit may not exist yet, and the key may arrive at a control inside it, so its children
    // count as well.
    if (FC_find_chat_edit &&
        (watched == FC_find_chat_edit ||
         FC_find_chat_edit->isAncestorOf(qobject_cast<QWidget*>(watched))) &&
        type == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape) {
            PL_chat_find_edit_key(key);
            // The key has been dealt with. Returning true keeps Enter and Escape from also
            // reaching the edit or whatever lies behind it.
            return true;
        }
    }
    return false;
}
