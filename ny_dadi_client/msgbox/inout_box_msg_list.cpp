// The memo card of the message box: its kind buttons, the find bar, the lists read page by page
// from the local memo store through the fetch client, and the entry points through which other
// windows keep a shown list current.
#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QVBoxLayout>

#include "chatview/on_chat_view.h"
#include "config/color_math.h"
#include "config/dadi_config.h"
#include "config/names_search.h"
#include "controls/graphic_button.h"
#include "controls/on_scroll_bar.h"
#include "controls/on_treeview_widget.h"
#include "core/fetch_rows.h"
#include "core/log_thread.h"
#include "core/process_state.h"
#include "core/text_lookup.h"
#include "edits/on_custom_edit.h"
#include "fetch/fetch_client.h"
#include "forms/plain_label.h"
#include "localdb/db_files.h"
#include "model/list_lines.h"
#include "model/list_rows.h"
#include "msgbox/inout_box.h"
#include "platform/event_wait.h"
#include "rows/persons_image.h"
#include "rows/row_frame.h"

namespace {

// The fetch code of each kind button; 0: the kind has no local list.
constexpr int kKindCodes[mkb_count] = {33049, 33048, 33050, 33051, 33047, 0, 0, 0};
// The read date that marks a memo as unread. msg_line_of_row compares the whole string, so the
// length matters as much as the zeros.
const QString kUnreadStamp = QStringLiteral("00000000000000000");

// Kinds whose rows show the recipients instead of the sender. The choice also sets the "send" or
// "recv" mark and how the row's count is made.
bool sent_kind(int kind) {
    return kind == mkb_send || kind == mkb_book || kind == mkb_send_favor;
}

// The model list that holds a kind's lines. Book and favourites share one list; received, unread
// and all remaining kinds use the received list. Rows and later look-ups by key must go through
// the same choice, or a line is not found again.
TNY_msg_list& model_list(int kind) {
    if (kind == mkb_send) return box_send_msg_list();
    if (kind == mkb_book || kind == mkb_favor) return box_res_msg_list();
    return box_recv_msg_list();
}

QString field(const TNY_dadi_fetch_fields& row, const char* name) {
    return row.FieldString(QLatin1String(name));
}

// The person picture of a row, 40 pixels wide, clear around the pictures so that the row's
// ground (selected, hot, unread or plain) shows there.
QByteArray row_picture(const QString& ids, const QString& name) {
    QStringList files, rects;
    return display_persons_image(ids, files, rects, 40, clNone, 0, true, name);
}

}  // namespace

// ---- the card --------------------------------------------------------------------------------

void TFM_inout_box::build_msg_card() {
    auto* card = new QHBoxLayout(CARD_msg);
    card->setContentsMargins(0, 0, 0, 0);
    card->setSpacing(0);

    PA_card_msg_left = new QWidget(CARD_msg);
    PA_card_msg_left->setObjectName(QStringLiteral("PA_card_msg_left"));
    auto* left = new QVBoxLayout(PA_card_msg_left);
    left->setContentsMargins(8, 8, 8, 8);
    PA_card_msg_kind_btns = new QWidget(PA_card_msg_left);
    PA_card_msg_kind_btns->setObjectName(QStringLiteral("PA_card_msg_kind_btns"));
    // The kind buttons: the panel's width less 20, a text line plus 8 high, from (10, 10),
    // 5 apart; the panel ends 10 under the last one.
    auto* kinds = new QVBoxLayout(PA_card_msg_kind_btns);
    // The panel around it already has a margin of 8, so 2 more bring the buttons to 10 from the
    // edge.
    kinds->setContentsMargins(10 - 8, 10 - 8, 10 - 8, 10 - 8);
    kinds->setSpacing(5);
    const int kind_height = config()->get_font_height(1) + 8;
    PA_card_msg_kind_favor = plain_label(dictionary_text(700124), PA_card_msg_left);
    PA_card_msg_kind_favor->setObjectName(QStringLiteral("PA_card_msg_kind_favor"));
    static const char* kNames[mkb_count] = {
        "BTN_msg_recv",  "BTN_msg_unread", "BTN_msg_send",       "BTN_msg_book",
        "BTN_msg_favor", "BTN_msg_noti",   "BTN_msg_recv_favor", "BTN_msg_send_favor"};
    // The name table and msg_kind_buttons are both indexed by kind, so the names must keep the
    // order of the kinds. shown_msg_kind finds the kind again by the button's place in the array.
    for (int k = 0; k < mkb_count; ++k) {
        // The favourites caption goes in just before the first of the two favourite kinds.
        if (k == mkb_recv_favor) kinds->addWidget(PA_card_msg_kind_favor);
        auto* b = new TOnGraphicButton(PA_card_msg_kind_btns);
        b->setObjectName(QLatin1String(kNames[k]));
        // PL_select_kind_button picks the colours by this tag; a button with neither 80 nor 90 is
        // released there but not coloured.
        b->setProperty("Tag", 80);
        b->Alignment = taLeftJustify;
        b->setFixedHeight(kind_height);
        b->OnClick = [this, b](QObject*) { BTN_msg_buttonClick(b); };
        msg_kind_buttons[k] = b;
        kinds->addWidget(b);
    }
    // Packed at the top also when the folder tree below is hidden.
    kinds->addStretch(1);
    left->addWidget(PA_card_msg_kind_btns);
    TR_msg_box = new TOnTreeviewWidget(PA_card_msg_left);
    TR_msg_box->setObjectName(QStringLiteral("TR_msg_box"));
    // A folder row is spaced as the kind buttons, so its caption stands above its 4-pixel bar.
    TR_msg_box->SetItemHeightPixels(kind_height + 5 + 4);
    left->addWidget(TR_msg_box, 1);
    build_msg_folders(PA_card_msg_left, left);
    card->addWidget(PA_card_msg_left);

    PA_card_msg_sub_left = new QWidget(CARD_msg);
    PA_card_msg_sub_left->setObjectName(QStringLiteral("PA_card_msg_sub_left"));
    auto* list = new QVBoxLayout(PA_card_msg_sub_left);
    list->setContentsMargins(0, 0, 0, 0);
    list->setSpacing(0);
    PA_card_msg_find = new QWidget(PA_card_msg_sub_left);
    PA_card_msg_find->setObjectName(QStringLiteral("PA_card_msg_find"));
    // The find bar's controls come with the other cards' (PL_make_find_bars).
    (new QHBoxLayout(PA_card_msg_find))->setContentsMargins(6, 6, 6, 6);
    list->addWidget(PA_card_msg_find);

    auto* rows = new QHBoxLayout;
    rows->setSpacing(0);
    TR_msg_list = new TOnTreeviewWidget(PA_card_msg_sub_left);
    TR_msg_list->setObjectName(QStringLiteral("TR_msg_list"));
    TR_msg_list->SetItemHeightPixels(36);
    // Several rows can be selected at once, so code that acts on the selection must not assume a
    // single memo.
    TR_msg_list->MultiSelect = true;
    install_list_line_deleter(TR_msg_list);
    SCR_view_msg_list_vert = new TOnScrollBar(PA_card_msg_sub_left);
    SCR_view_msg_list_vert->setObjectName(QStringLiteral("SCR_view_msg_list_vert"));
    SCR_view_msg_list_vert->SetKind(sbVertical);
    SCR_view_msg_list_vert->setFixedWidth(10);
    TR_msg_list->SetVScrollBar(SCR_view_msg_list_vert);
    rows->addWidget(TR_msg_list, 1);
    rows->addWidget(SCR_view_msg_list_vert);
    list->addLayout(rows, 1);
    PA_card_msg_empty = plain_label(dictionary_text(8000521), PA_card_msg_sub_left);
    PA_card_msg_empty->setObjectName(QStringLiteral("PA_card_msg_empty"));
    // The cast relies on plain_label returning a QLabel; the member itself is declared by a more
    // general type.
    static_cast<QLabel*>(PA_card_msg_empty)->setAlignment(Qt::AlignCenter);
    PA_card_msg_empty->hide();
    list->addWidget(PA_card_msg_empty, 1);
    card->addWidget(PA_card_msg_sub_left);

    // Creates PA_card_msg_sub_client, so it has to run before that widget is added to the row
    // below.
    build_msg_pane();
    // The pane takes the room right of the list; while it is hidden the room stays empty.
    card->addWidget(PA_card_msg_sub_client, 1000);
    card->addStretch(1);
    PA_card_msg_sub_client->hide();

    TR_msg_list->OnClick = [this](TOnTreeviewWidget*) { TR_msg_listClick(); };
    TR_msg_list->OnDblClick = [this](TOnTreeviewWidget*) { TR_msg_listDblClick(); };
    // Runs when the list wants more rows. It is refused during a logout, while a page is being
    // read, and once the end has been reached.
    TR_msg_list->OnReadData = [this](TOnTreeviewWidget*) {
        if (inout_box_calls().logging_out && inout_box_calls().logging_out()) return;
        if (FC_reading_list || !FC_cur_treeview || FC_cur_treeview->FLastReadData) return;
        // The read is queued so that it starts after the tree's own handler has returned. The box
        // may close before then, hence the guarded pointer, and PL_read_msg_list tests the state
        // once more.
        queue_to_main_thread([box = QPointer<TFM_inout_box>(this)] {
            if (box) box->PL_read_msg_list();
        });
    };
    TR_msg_list->installEventFilter(this);
    hook_msg_row_painter();
}

// ---- kind buttons ------------------------------------------------------------------------------

int TFM_inout_box::shown_msg_kind() const {
    for (int k = 0; k < mkb_count; ++k)
        if (FC_curr_msg_view_btn && msg_kind_buttons[k] == FC_curr_msg_view_btn) return k;
    return -1;
}

// Works in two passes: first all buttons of the panel are released, then the given one is pressed.
// A null button therefore just releases them all.
void TFM_inout_box::PL_select_kind_button(TOnGraphicButton* button, QWidget* panel) {
    const auto c = config();
    for (TOnGraphicButton* b : panel->findChildren<TOnGraphicButton*>()) {
        const int tag = b->property("Tag").toInt();
        if (tag == 90) {
            b->UseBackColor = true;
            b->BackColor = tab_back_colour();
            b->Font.Style = fsBold;
            b->Font.Color = 12432813;
            b->SetUseSelectLine(c->Env_btn_tab_down_use_line);
            b->SelectLineColor = c->Env_btn_tab_down_color;
            b->hot_count_int = 0;
        } else if (tag == 80) {
            // Released, the button shows the panel's colour, and its caption is chosen to read
            // on that colour (light on the dark skin's panel).
            b->UseBackColor = true;
            // Without a look colour the released button is white. Its line takes the same colour
            // as its ground.
            b->BackColor = FC_look_colour == clNone ? clWhite : FC_look_colour;
            b->LineColor = b->BackColor;
        }
        b->Setdown(false);
    }
    if (!button) return;
    const int tag = button->property("Tag").toInt();
    if (tag == 90) {
        button->Setdown(true);
        button->Font.Color = gfx_contrast_color(tab_back_colour(), clBlack);
    } else if (tag == 80) {
        // Ground and line change together here as well, so the pressed button differs from the
        // others as one plain block.
        button->BackColor = 15724527;
        button->LineColor = 15724527;
        button->Setdown(true);
    }
    button->update();
}

// Drops the shown memo. It must run before the memo's row or line is deleted, because both
// pointers would otherwise dangle. Clearing the line pointer also stops a PL_view_msg_header that
// is still waiting for its look-up. Transfers of the memo's attachments are cancelled.
void TFM_inout_box::PL_forget_shown_msg() {
    FC_select_msg_lineinfo = nullptr;
    FC_select_msg_treenode = nullptr;
    FC_prev_select_msg_key.clear();
    PA_card_msg_sub_client->hide();
    PL_clear_msg_content();
}

// Switches the card to another kind and reads its list from the start.
void TFM_inout_box::BTN_msg_buttonClick(TOnGraphicButton* sender) {
    if (!sender) return;
    // Gives FC_boolen_func a short time to turn true. If it is still false afterwards, the click
    // is dropped and nothing has changed.
    delay_until(100, {}, [this](const QString&) { return FC_boolen_func(); });
    if (!FC_boolen_func()) return;
    // A click on the kind already shown does nothing while it has rows; with an empty list it
    // reads again.
    if (sender == FC_curr_msg_view_btn && TR_msg_list->Items.Count() > 0) return;
    // A search belongs to the list it was made in, so changing the kind clears both the typed text
    // and the one in force.
    if (sender != FC_curr_msg_view_btn) {
        FC_find_edit->SetText({});
        FC_find_edit_msg_txt.clear();
    }
    // Has to be set before the search starts, because shown_msg_kind works out the kind from this
    // button.
    FC_curr_msg_view_btn = sender;
    FC_cur_treeview = TR_msg_list;
    PL_select_kind_button(sender, PA_card_msg_kind_btns);
    FC_find_edit->SetEmptyText(dictionary_text(2454));
    PL_forget_shown_msg();
    FC_calendar_search = false;
    FC_search_st_date.clear();
    FC_search_end_date.clear();
    PL_search_inout_msg();
}

// Starts the shown list over: cursor back to the start, rows cleared, end mark lowered, then a
// queued read of the first page. A new kind, a new search text and a cancelled search all come
// through here.
void TFM_inout_box::PL_search_inout_msg() {
    const int kind = shown_msg_kind();
    if (kind < 0) return;
    FC_last_msg_date[kind] = kInoutFirstCursor;
    FC_rows_read = 0;
    // Comes before the rows are cleared, since the selected line and node go away with them.
    PL_forget_shown_msg();
    // The flag is up just while the rows are removed, so the tree can tell this from ordinary
    // changes.
    TR_msg_list->FClearing = true;
    TR_msg_list->Items.Clear();
    TR_msg_list->FClearing = false;
    // Left up from the list before, this mark would make OnReadData refuse every further page.
    TR_msg_list->FLastReadData = false;
    TR_msg_list->FSyncData = false;
    TR_msg_list->SetTopUnits(0);
    PA_form->setEnabled(true);
    queue_to_main_thread([box = QPointer<TFM_inout_box>(this)] {
        if (box) box->PL_read_msg_list();
    });
}

// The choice is kept in FC_msg_order, which also goes into the arguments of each new line, so the
// query and the rows follow the same order. Until the menu exists the order is "RECENT".
QString TFM_inout_box::PL_get_msg_order() {
    FC_msg_order = PM_inout_unread_order && PM_inout_unread_order->isChecked()
                       ? QStringLiteral("NOREAD")
                       : QStringLiteral("RECENT");
    return FC_msg_order;
}

// Reads one page of the shown list. Execute calls back with the rows (PL_msg_list_after_read) and
// at the end of the page (PL_view_msg_read_data_completed). A call during a running read returns
// at once.
void TFM_inout_box::PL_read_msg_list() {
    const int kind = shown_msg_kind();
    if (kind < 0 || FC_reading_list || FC_form_close) return;
    if (!kKindCodes[kind]) {
        // No local list for this kind: an empty list that has reached its end.
        PL_view_msg_read_data_completed(nullptr);
        // The completion method returns early when given no client, so the end mark and the choice
        // between list and empty text are made here.
        TR_msg_list->FLastReadData = true;
        PA_card_msg_empty->setVisible(TR_msg_list->Items.Count() == 0);
        TR_msg_list->setVisible(TR_msg_list->Items.Count() > 0);
        return;
    }
    // Raised before anything that runs events, as the read does; otherwise a scroll during the
    // read could start a second one with the same cursor.
    FC_reading_list = true;
    TR_msg_list->FSyncData = true;
    TNY_fetch_packet_object client;
    client.command = kKindCodes[kind];
    // Pages go on below the cursor with the search in force, not with a text still being typed.
    client.sqlParams << FC_last_msg_date[kind] << FC_find_edit_msg_txt;
    // The callbacks hold a plain pointer to the box. That works because the client lives on the
    // stack here and the hold below keeps the box until the read is over.
    client.CallbackErrorEvent = [this](TNY_network_component*, TNY_tcp_client*, const QString& t,
                                       bool show, int) { PL_callback_network_error(t, show); };
    client.set_user_id(own_user_id());
    client.sqlOrder = PL_get_msg_order();
    client.sqlDBKind = server_db_kind();
    client.TreeView = static_cast<TOnTreeview*>(TR_msg_list);
    client.UseAllRead = false;
    client.NewOnlyData = false;
    client.OnAfterReadEvent = [this](TNY_fetch_packet_object* f, TNY_fetch_read_after_kind,
                                     const QString& users) { PL_msg_list_after_read(f, users); };
    client.OnError = [this](TNY_fetch_packet_object* f, const QString& text, int position) {
        PL_error_packet_object(f, text, position);
    };
    // Converts by number, so the two enumerations must list the search kinds in the same order.
    client.InoutSearchKind = TNY_fetch_ms_searh_kind(FC_inout_srh_kind);
    client.OnReadDataCompleted = [this](TNY_fetch_packet_object* f) {
        PL_view_msg_read_data_completed(f);
    };
    client.Query_select = &msg_connection();
    if (inout_box_calls().hide_hint) inout_box_calls().hide_hint();
    // A close during the read (it runs events) frees the box once the read is done.
    const TDeleteHold hold(this);
    // The rows are already in the list when this returns. The flags are lowered afterwards, which
    // also covers a read that ended without calling back.
    client.Execute();
    FC_reading_list = false;
    TR_msg_list->FSyncData = false;
}

// Turns one stored row into a line of the list. It gives null when add_view makes no line; the
// picture is filled in either case.
TNYChatLineInfo* TFM_inout_box::msg_line_of_row(const TNY_dadi_fetch_fields& row, bool sent,
                                                QByteArray& picture) {
    const QString gubun = field(row, "msg_gubun");
    const QString recv_ids = field(row, "msg_recv_ids");
    // The row shows the other side: the recipients of a sent memo, the sender of a received one.
    // Picture and name follow the same choice.
    const QString ids = sent ? get_msg_recv_ids(recv_ids, 0) : field(row, "msg_send_id");
    const QString name = sent ? field(row, "msg_recv_name") : field(row, "msg_send_name");
    picture = row_picture(ids, name);
    TNY_add_view_args a;
    a.view = TR_msg_list;
    a.kind = sent ? utvk_send_msg : utvk_recv_msg;
    a.key = field(row, "msg_key");
    a.sender_id = field(row, "msg_send_id");
    a.sender_text = ids;
    a.date = field(row, "msg_line_num_date");
    a.utc_date = a.date;
    a.recv_date = field(row, "msg_read_date");
    a.res_date = field(row, "msg_res_date");
    a.subject = field(row, "msg_subject");
    a.content = field(row, "msg_content");
    a.file = field(row, "msg_file_list");
    a.confirm = memo_read_state_text(gubun, QStringLiteral("FALSE"));
    // A received memo nobody has read counts one unread; a sent row counts its recipients.
    a.count = sent ? get_msg_recv_count(recv_ids) : (a.recv_date == kUnreadStamp ? 1 : 0);
    a.picture = picture;
    a.order_kind = FC_msg_order;
    a.favour = field(row, "msg_favor");
    a.send_name = name;
    TNYChatLineInfo* line = add_view(a);
    if (!line) return nullptr;
    line->invest_msg = gubun == u"INVEST";
    line->use_binary = field(row, "use_binary").toUpper() == u"TRUE";
    line->send_device = field(row, "send_device");
    line->extra_w().Favor = a.favour;
    // The stored recipient text has numbered parts: 1 goes to the recipients, 2 to the reference
    // list, 3 to the hidden list.
    line->read_user_ids = get_msg_recv_ids(recv_ids, 1);
    line->extra_w().refer_read_user_ids = get_msg_recv_ids(recv_ids, 2);
    line->extra_w().hidden_refer_read_user_ids = get_msg_recv_ids(recv_ids, 3);
    const QString fourth = get_msg_recv_ids(recv_ids, 4);
    // Part 4 travels in the same field behind a carriage return: "b" and "c" are stored as "b",
    // the return, then "c". Readers that want the hidden recipients alone cut at the return, as
    // the memo header does.
    if (!fourth.isEmpty()) line->extra_w().hidden_refer_read_user_ids += u'\r' + fourth;
    line->extra_w().html = field(row, "msg_content_src");
    line->extra_w().Value5 = field(row, "retrieved_flag");
    // LA_msg_userClick tests this mark to decide between a profile and a list of people.
    line->extra_w().Value3 = sent ? QStringLiteral("send") : QStringLiteral("recv");
    line->urgency = field(row, "use_urgent_opt") == u"1";
    line->survey = field(row, "use_survey_opt") == u"1";
    // A retracted memo keeps its row. On the receiving side subject and body are replaced by a
    // notice and the file text is emptied, so the header finds no attachments to offer. The sender
    // still sees the memo as it was.
    if (field(row, "retrieved_flag") == u"Y") {
        line->retrieved = true;
        if (!sent) {
            line->extra_w().Subject = line->extra_w().html = dictionary_text(8000461);
            line->extra_w().Value1.clear();
        }
    }
    return line;
}

// Puts a line into the tree and into the model list of the shown kind. Pages are appended with
// first false; a memo that has just arrived goes on top with first true.
void TFM_inout_box::insert_msg_row(TNYChatLineInfo* line, const QByteArray& picture, bool first) {
    const int kind = shown_msg_kind();
    add_msg_row_node(TR_msg_list, line,
                     sent_kind(kind) ? QStringLiteral("send") : QStringLiteral("recv"), picture,
                     first, &model_list(kind));
}

// Adds the rows of a page. The people are looked up first, so that names and pictures can be made
// from their profiles; if the look-up fails, this is logged and the rows are added all the same.
void TFM_inout_box::PL_msg_list_after_read(TNY_fetch_packet_object* client, const QString& users) {
    if (!client || FC_form_close || app_terminating()) {
        FC_reading_list = false;
        return;
    }
    const int kind = shown_msg_kind();
    if (kind < 0) return;
    if (!users.isEmpty() && inout_box_calls().search_ps_wait &&
        !inout_box_calls().search_ps_wait(users))
        add_log(QStringLiteral("[PL_msg_list_after_read] the profiles did not come"), 1);
    const bool sent = sent_kind(kind);
    const bool searching = !FC_find_edit_msg_txt.trimmed().isEmpty();
    for (int i = 0; i < client->sqlResult.Count(); ++i) {
        const TNY_dadi_fetch_fields* row = client->sqlResult.GetFields(i);
        if (!row) continue;
        // The cursor moves on before a row can be skipped. If it moved just for rows that are
        // shown, a page ending in retracted memos would have them read again by the next one.
        FC_last_msg_date[kind] = field(*row, "msg_last_date");
        // Retracted memos are no search results.
        if (searching && field(*row, "retrieved_flag") == u"Y") continue;
        QByteArray picture;
        TNYChatLineInfo* line = msg_line_of_row(*row, sent, picture);
        if (!line) continue;
        insert_msg_row(line, picture, false);
        ++FC_rows_read;
        // Keeps the window painting during a long page. User input is held back, but queued calls
        // still run, so the state has to be tested again afterwards.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        // If the box is closing or another kind is shown by now, the remaining rows are dropped;
        // otherwise they would land in the wrong list.
        if (FC_form_close || shown_msg_kind() != kind) break;
    }
    FC_reading_list = false;
}

// Ends a page and decides whether more can follow. Without a client it just enables the form and
// lowers the reading flag.
void TFM_inout_box::PL_view_msg_read_data_completed(TNY_fetch_packet_object* client) {
    PA_form->setEnabled(true);
    if (!client) {
        FC_reading_list = false;
        return;
    }
    // A page shorter than kInoutMsgPage is the last one. A full page leaves the mark down even if
    // nothing follows; the next read then comes back short and sets it.
    if (client->AllReadEof || client->RecordCount < kInoutMsgPage)
        TR_msg_list->FLastReadData = true;
    // Counts the rows in the tree, not the records read, since a search leaves retracted memos
    // out: a page may have records and still show nothing.
    const bool rows = TR_msg_list->Items.Count() > 0;
    TR_msg_list->setVisible(rows);
    PA_card_msg_empty->setVisible(!rows);
    TR_msg_list->RefreshScrollbar();
}

// ---- the find bar
// --------------------------------------------------------------------------------

void TFM_inout_box::PL_find_edit_key(int key) {
    const QString text = FC_find_edit->Text();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        // Enter with the text already in force does not search again, and blanks alone do not
        // start a search.
        if (!text.trimmed().isEmpty() && text != FC_find_edit_msg_txt) {
            FC_find_edit_msg_txt = text;
            PL_search_inout_msg();
        }
    } else if (key == Qt::Key_Escape) {
        // Escape works in two ways: with a search in force it cancels it and reads the full list
        // again; otherwise it just empties the field.
        if (!FC_find_edit_msg_txt.isEmpty())
            PL_reset_msg_search();
        else
            FC_find_edit->SetText({});
    }
    FC_find_edit->setFocus();
}

void TFM_inout_box::PL_find_edit_change() {
    // When words were taken out, the text has been replaced and a hint shown, so this change is
    // not handled any further.
    if (take_blocked_words(FC_find_edit)) return;
    const QString text = FC_find_edit->Text();
    FC_find_refresh_srh->setEnabled(!text.isEmpty());
    FC_find_refresh_srh->setVisible(!text.isEmpty());
    // Emptying the field by hand ends the search, just as Escape does.
    if (!FC_find_edit_msg_txt.isEmpty() && text.trimmed().isEmpty()) PL_reset_msg_search();
}

// Removes blocked words from the field and tells the user which ones. True means the text was
// changed. The caret is put at the end because the old position may no longer exist in the shorter
// text.
bool TFM_inout_box::take_blocked_words(TOnEdit* edit) {
    QString text = edit->Text(), blocked;
    if (!remove_search_block_words(*config(), text, blocked)) return false;
    edit->SetText(text);
    edit->SetSelStart(int(text.size()));
    hint(fill_text_argument(dictionary_text(1000105), blocked), 3000, true);
    return true;
}

void TFM_inout_box::PL_reset_msg_search() {
    FC_find_refresh_srh->setEnabled(false);
    FC_find_refresh_srh->hide();
    FC_find_edit->SetText({});
    // Cleared before the read is started, because the page query takes its search text from this
    // field.
    FC_find_edit_msg_txt.clear();
    PL_search_inout_msg();
}

void TFM_inout_box::PM_inout_srh_kindClick(int kind) {
    // Runs before the early return: choosing the entry that is already ticked would otherwise
    // leave it unticked.
    for (int k = 0; k < 5; ++k) PM_inout_srh[k]->setChecked(k == kind);
    if (kind == FC_inout_srh_kind) return;
    FC_inout_srh_kind = TNY_inout_srh_kind(kind);
    // Takes the text in the field even if Enter was not pressed. With an empty field the kind is
    // just remembered for the next search.
    if (!FC_find_edit->Text().trimmed().isEmpty()) {
        FC_find_edit_msg_txt = FC_find_edit->Text();
        PL_search_inout_msg();
    }
}

// ---- entry points of other windows ------------------------------------------------------------

namespace {

// Whether the list of a memo kind text is the shown list.
bool kind_shown(int shown, const QString& kind) {
    // "recv" also covers the unread list, and the other two texts match one list each. The
    // favourite lists match none of the three. Any other text, including an empty one, matches
    // whatever list is shown.
    if (shown < 0) return false;
    if (kind == u"recv") return shown == mkb_recv || shown == mkb_unread;
    if (kind == u"send") return shown == mkb_send;
    if (kind == u"res") return shown == mkb_book;
    return true;
}

}  // namespace

// Puts a new memo on top of the shown list. If a list of another kind is shown, nothing is added.
// The page cursor stays where it is, so reading further pages is not affected.
void TFM_inout_box::PL_add_msg_list(const TNY_info_message_record& m, const QString& kind) {
    const int shown = shown_msg_kind();
    if (!kind_shown(shown, kind)) return;
    // Decided by the kind text of the call, not by the shown button as in the page read.
    const bool sent = kind == u"send" || kind == u"res";
    const QString ids = sent ? m.recvids : m.send_id;
    const QString name = get_multi_lang_name(sent ? m.recvnames : m.send_name);
    const QByteArray picture = row_picture(ids, name);
    TNY_add_view_args a;
    a.view = TR_msg_list;
    a.kind = sent ? utvk_send_msg : utvk_recv_msg;
    a.key = m.msg_key;
    a.sender_id = m.send_id;
    a.sender_text = ids;
    a.date = m.send_date;
    a.utc_date = m.send_date;
    a.recv_date = m.read_date;
    a.res_date = m.res_date;
    a.subject = m.subject;
    a.content = m.srh_contents;
    a.file = m.file_list;
    a.confirm = memo_read_state_text(m.msg_gubun, {});
    // A sent row counts its recipients. A received memo arriving this way counts as one unread,
    // with no look at its read date.
    a.count = sent ? get_msg_recv_count(ids) : 1;
    a.picture = picture;
    a.order_kind = FC_msg_order;
    a.send_name = name;
    TNYChatLineInfo* line = add_view(a);
    if (!line) return;
    line->invest_msg = m.msg_gubun == u"INVEST";
    line->use_binary = m.use_binary;
    line->send_device = m.send_device;
    line->extra_w().Value3 = sent ? QStringLiteral("send") : QStringLiteral("recv");
    // These two kinds of received memo name just ourselves as recipient; the others carry the full
    // recipient lists of the record.
    if (!sent && (m.msg_gubun == u"CONFIRM_IN" || m.msg_gubun == u"COMMON_IN")) {
        line->read_user_ids = own_user_id();
    } else {
        line->read_user_ids = m.dest_recvids;
        line->extra_w().refer_read_user_ids = m.dest_refer_recvids;
        line->extra_w().hidden_refer_read_user_ids = m.dest_hidden_recvids;
    }
    line->extra_w().html = m.decypt_content;
    line->urgency = m.hot_message == u"1";
    line->survey = m.survey_message == u"1";
    TR_msg_list->BeginUpdate();
    insert_msg_row(line, picture, true);
    TR_msg_list->EndUpdate();
    if (PA_card_msg_empty->isVisible()) {
        PA_card_msg_empty->hide();
        TR_msg_list->show();
    }
}

// Removes a memo's row if the list it belongs to is shown. An empty key is refused, as it could
// match a row without one. The search runs from the end and stops at the first match.
void TFM_inout_box::PL_delete_inout_msg(const QString& key, const QString& kind) {
    if (key.isEmpty() || !kind_shown(shown_msg_kind(), kind)) return;
    for (int i = TR_msg_list->Items.Count() - 1; i >= 0; --i) {
        TOnTreeNode* node = TR_msg_list->Items.Item(i);
        const TNY_msglist_item* row = node ? node->DataAs<TNY_msglist_item>() : nullptr;
        if (!row || !row->Flineinfo || row->Flineinfo->Linekey != key) continue;
        // The shown memo is forgotten before its node is deleted, while the pointers to it still
        // hold. The key is compared too, which covers a memo last shown from a node other than
        // this one.
        if (node == FC_select_msg_treenode || key == FC_prev_select_msg_key) PL_forget_shown_msg();
        node->Delete();
        TR_msg_list->update();
        break;
    }
}

// Carries a changed favourite mark to the other copies of the same memo. The three model lists may
// each hold a line with this key; the line that was passed in is skipped, as it already has the
// mark.
void TFM_inout_box::PL_refresh_msg_view_list(TNYChatLineInfo* line) {
    if (!line) return;
    const QString favor = line->extra().Favor;
    for (TNY_msg_list* list : {&box_recv_msg_list(), &box_send_msg_list(), &box_res_msg_list()})
        if (TNYChatLineInfo* own = list->find_msg_key(line->Linekey); own && own != line) {
            own->extra_w().Favor = favor;
            TR_msg_list->update();
        }
    // The separate VIEW_msg_list keeps its own line, which is updated and then sorted again in
    // descending order.
    if (TNYChatLineInfo* listed = VIEW_msg_list->find_linekey(line->Linekey, false, false)) {
        listed->extra_w().Favor = favor;
        VIEW_msg_list->SortUseInteger = false;
        VIEW_msg_list->SortDesc = true;
        VIEW_msg_list->SortLines(true, 0);
    }
}

// The count in the received list is set to zero whatever is on screen, so it is right when that
// list is used later. Just the repaint depends on the shown kind.
void TFM_inout_box::PL_msg_list_sync(const QString& key) {
    if (TNYChatLineInfo* line = box_recv_msg_list().find_msg_key(key)) line->unread_count = 0;
    const int shown = shown_msg_kind();
    if (shown == mkb_recv || shown == mkb_unread) TR_msg_list->update();
}

// Marks a memo as retracted while the sent or book list is shown. With another kind on screen
// nothing is done, since msg_line_of_row takes the mark from the stored row when those lists are
// read again.
void TFM_inout_box::PL_send_msg_retrieve_sync(const QString& key) {
    const int shown = shown_msg_kind();
    if (shown != mkb_send && shown != mkb_book) return;
    if (TNYChatLineInfo* line = model_list(shown).find_msg_key(key)) line->retrieved = true;
    TR_msg_list->update();
}
