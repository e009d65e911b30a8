// The message box's call history card: the user's calls of one kind (received, dialled, missed
// while busy, missed) read page by page from the phone system's call-history service, the
// chosen call's party, number and date, a text memo per call kept by the service, a search of
// the history and calling a number back.
#include <QAction>
#include <QApplication>
#include <QColor>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "chatlines/chat_style.h"
#include "chatview/on_chat_view.h"
#include "config/dadi_config.h"
#include "config/names_search.h"
#include "config/skin_paths.h"
#include "controls/graphic_button.h"
#include "core/common_helpers_text.h"
#include "core/date_time.h"
#include "core/log_thread.h"
#include "core/process_state.h"
#include "core/text_lookup.h"
#include "dialogs/msgbox.h"
#include "edits/on_custom_edit.h"
#include "fetch/fetch_client.h"
#include "fetch/sql_literals.h"
#include "forms/plain_label.h"
#include "graphics/picture_formats.h"
#include "model/contacts_item.h"
#include "model/list_lines.h"
#include "model/user_names.h"
#include "msgbox/inout_box.h"
#include "platform/event_wait.h"
#include "rows/chat_line_builder.h"
#include "rows/persons_image.h"
#include "web/control_factories.h"

namespace {

// The index into this table is the call kind used throughout the card: 0 received, 1 dialled, 2
// missed while busy, 3 missed. The line kinds below, the cursors and shown_phone_kind() share that
// order, so a change to one must be made in all of them. The buttons on screen stand in another
// order.
constexpr int kPhoneCodes[4] = {27001, 27002, 27003, 27004};
constexpr int kPhoneLineKinds[4] = {utvk_phone_recv, utvk_phone_send, utvk_phone_recv_absent,
                                    utvk_phone_absent};
// Job codes for a single call's memo. They are kept out of the kind table, which
// PL_view_phone_fetch_after_read searches to turn a job's code back into a kind.
constexpr int kPhoneReadMemo = 27007, kPhoneSaveMemo = 27006;
// The list stops asking for more calls beyond this many lines.
constexpr int kPhoneLineCap = 1000;

// Where the next page of each kind starts: the index of the last row handled, or "0" for the
// beginning. These outlive the box, so PL_restart_phone_list puts a kind's cursor back to "0"
// before it fills an emptied list.
QString g_phone_cursor[4] = {QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"),
                             QStringLiteral("0")};

// One call of the service's page under the names the card uses.
struct TCallRow {
    QString seq, type, ring_date, duration, other_number, num, other_name, memo, redirect_cause,
        redirect_number, redirect_name;
};

// Copies one row of the service's answer by field name, so the order of the fields does not
// matter.
TCallRow call_row(const TNY_dadi_fetch_fields& r) {
    const auto v = [&](const char* name) { return r.FieldString(QLatin1String(name)); };
    TCallRow c;
    c.seq = v("searchPk");
    c.type = v("callType");
    c.ring_date = v("ringStartDatetime");
    c.duration = v("dadiDurationTime");
    c.other_number = v("otherPhoneNumber");
    // The row's index is kept as text because it goes back to the service as the first parameter
    // of the next page's job.
    c.num = QString::number(r.FieldInteger(QStringLiteral("index")));
    c.other_name = v("otherUserName");
    c.memo = v("memo");
    c.redirect_cause = v("redirectType");
    c.redirect_number = v("redirectPhoneNumber");
    c.redirect_name = v("redirectUserName");
    return c;
}

}  // namespace

// Returns a reference, so assigning to the result moves the stored cursor. A kind out of range is
// clamped: -1 gives the slot of received calls and 7 the slot of missed calls.
QString& inout_phone_cursor(int kind) {
    return g_phone_cursor[std::clamp(kind, 0, 3)];
}

// ---- the card ----------------------------------------------------------------------------------

void TFM_inout_box::build_phone_card() {
    // The list pane goes on the left without stretch, and the pane of the chosen call takes the
    // remaining width. The texts are assigned at the very end, when every control they touch
    // exists.
    auto* card = new QHBoxLayout(CARD_phone);
    card->setContentsMargins(0, 0, 0, 0);
    card->setSpacing(0);
    PA_card_phone_left = new QWidget(CARD_phone);
    PA_card_phone_left->setObjectName(QStringLiteral("PA_card_phone_left"));
    auto* left = new QVBoxLayout(PA_card_phone_left);
    left->setContentsMargins(0, 0, 0, 0);
    left->setSpacing(0);

    // The kinds, sized to their captions plus 20: received, dialled, missed, missed while busy.
    PA_card_phone_main_top = new QWidget(PA_card_phone_left);
    PA_card_phone_main_top->setObjectName(QStringLiteral("PA_card_phone_main_top"));
    auto* kinds = new QHBoxLayout(PA_card_phone_main_top);
    kinds->setContentsMargins(10, 8, 10, 8);
    kinds->setSpacing(5);
    const int kind_height = config()->get_font_height(1) + 8;
    // Pairs the address of each member pointer with its object name, so that one loop can make a
    // button and store it in its member. The row order is the order on screen and is not the kind
    // index.
    const struct {
        TOnGraphicButton** button;
        const char* name;
    } buttons[] = {{&BTN_phone_recv, "BTN_phone_recv"},
                   {&BTN_phone_send, "BTN_phone_send"},
                   {&BTN_phone_absent, "BTN_phone_absent"},
                   {&BTN_phone_recv_absent, "BTN_phone_recv_absent"}};
    for (const auto& b : buttons) {
        auto* button = new TOnGraphicButton(PA_card_phone_main_top);
        button->setObjectName(QLatin1String(b.name));
        button->setProperty("Tag", 80);
        button->setFixedHeight(kind_height);
        // The button is captured by value because the loop's local pointer is gone when the click
        // comes.
        button->OnClick = [this, button](QObject*) { BTN_phone_kind_click(button); };
        kinds->addWidget(button);
        *b.button = button;
    }
    kinds->addStretch(1);
    // The button is made even when the setting hides it, so code that walks the four kinds needs
    // no null check for it.
    BTN_phone_recv_absent->setVisible(config()->Env_send_ipphone_recv_absent);
    left->addWidget(PA_card_phone_main_top);

    PA_card_phone_left_top = new QWidget(PA_card_phone_left);
    PA_card_phone_left_top->setObjectName(QStringLiteral("PA_card_phone_left_top"));
    // The find bar's controls come with the other cards' (PL_make_find_bars).
    (new QHBoxLayout(PA_card_phone_left_top))->setContentsMargins(6, 6, 6, 6);
    left->addWidget(PA_card_phone_left_top);

    VIEW_phone_list = new TOnChatView(PA_card_phone_left);
    VIEW_phone_list->setObjectName(QStringLiteral("VIEW_phone_list"));
    CHS_phone_list = new TOnChatStyle;
    VIEW_phone_list->SetStyle(CHS_phone_list);
    prepare_box_list_view(VIEW_phone_list);
    VIEW_phone_list->OnPersonClick = [this](QObject*, const TNYChatPersonInfo* p, int, int) {
        VIEW_listPersonClick(VIEW_phone_list, p);
    };
    // Runs when the view wants more lines. It does nothing while a page is being read or added, or
    // once the last page has been reached.
    VIEW_phone_list->OnReadData = [this](QObject*) {
        if (app_terminating() || FC_reading_list || VIEW_phone_list->IsReadData ||
            FC_phone_last_page)
            return;
        // The read is queued so that it does not run inside the view's own handler. The box may be
        // gone by then, hence the guarded pointer, and PL_read_phone_list tests the reading state
        // again for the same reason.
        queue_to_main_thread([box = QPointer<TFM_inout_box>(this)] {
            if (box) box->PL_read_phone_list();
        });
    };
    VIEW_phone_list->OnNYChatDblClick = [this](QObject*, const QString&, TNYChatDrawLineInfo*,
                                               int) { VIEW_phone_listNYChatDblClick(); };
    VIEW_phone_list->OnTopButtonClick = [this](QObject*, TNYChatLineInfo* line,
                                               TNYChatDrawLineInfo*, const TOnChatButton* button) {
        // The button belongs to the row under the pointer.
        if (TNYChatLineInfo* hovered = VIEW_phone_list->CurrentLineInfo()) line = hovered;
        // The row is selected first because VIEW_phone_listTopButtonClick takes the number from
        // the selected line.
        if (line) VIEW_phone_list->SetSelectedLineInfo(line);
        // The handler gets a button, not a position, so its index is found by comparing addresses.
        // The index follows the order of the AddButton calls in assign_phone_texts.
        for (int i = 0; i < VIEW_phone_list->TopButtons.Count(); ++i)
            if (&VIEW_phone_list->TopButtons.Items(i) == button) VIEW_phone_listTopButtonClick(i);
    };
    VIEW_phone_list->installEventFilter(this);
    left->addWidget(VIEW_phone_list, 1);
    card->addWidget(PA_card_phone_left);

    // The chosen call: party pictures, number, party and date, the memo and its buttons.
    PA_card_phone_client = new QWidget(CARD_phone);
    PA_card_phone_client->setObjectName(QStringLiteral("PA_card_phone_client"));
    auto* client = new QVBoxLayout(PA_card_phone_client);
    client->setContentsMargins(10, 10, 10, 10);
    PA_card_phone_client_top = new QWidget(PA_card_phone_client);
    PA_card_phone_client_top->setObjectName(QStringLiteral("PA_card_phone_client_top"));
    auto* top = new QHBoxLayout(PA_card_phone_client_top);
    top->setContentsMargins(0, 0, 0, 0);
    IMG_phone_user = plain_label(PA_card_phone_client_top);
    IMG_phone_user->setObjectName(QStringLiteral("IMG_phone_user"));
    IMG_phone_user->setFixedSize(42, 42);
    IMG_phone_user->installEventFilter(this);
    top->addWidget(IMG_phone_user);
    auto* labels = new QVBoxLayout;
    LA_phone_tel = plain_label(PA_card_phone_client_top);
    LA_phone_tel->setObjectName(QStringLiteral("LA_phone_tel"));
    LA_phone_tel->setStyleSheet(QStringLiteral("font-weight: bold;"));
    LA_phone_user = plain_label(PA_card_phone_client_top);
    LA_phone_user->setObjectName(QStringLiteral("LA_phone_user"));
    labels->addWidget(LA_phone_tel);
    labels->addWidget(LA_phone_user);
    top->addLayout(labels, 1);
    client->addWidget(PA_card_phone_client_top);
    ED_phone_memo = new QPlainTextEdit(PA_card_phone_client);
    ED_phone_memo->setObjectName(QStringLiteral("ED_phone_memo"));
    ED_phone_memo->setPlaceholderText(dictionary_text(90924));
    // Loading a call's memo is no change; only typing is.
    connect(ED_phone_memo, &QPlainTextEdit::textChanged, this, [this] {
        if (!FC_phone_memo_loading) FC_phone_memo_chg = !ED_phone_memo->toPlainText().isEmpty();
    });
    ED_phone_memo->installEventFilter(this);
    client->addWidget(ED_phone_memo, 1);
    PA_card_phone_client_btns = new QWidget(PA_card_phone_client);
    PA_card_phone_client_btns->setObjectName(QStringLiteral("PA_card_phone_client_btns"));
    auto* row = new QHBoxLayout(PA_card_phone_client_btns);
    row->setContentsMargins(0, 0, 0, 0);
    PA_card_phone_client_btns->setFixedHeight(44);
    row->addStretch(1);
    const bool captions = config()->Env_use_main_top_btn_caption;
    BTN_phone_save = make_image_button(PA_card_phone_client_btns, dictionary_text(30202),
                                       skin_image(QStringLiteral("btn_box_phone_save.png")),
                                       captions, 40, 40, 1);
    BTN_phone_save->setObjectName(QStringLiteral("BTN_phone_save"));
    BTN_phone_save->setProperty("picture", QStringLiteral("btn_box_phone_save.png"));
    BTN_phone_save->setToolTip(dictionary_text(30202));
    BTN_phone_save->OnClick = [this](QObject*) { BTN_phone_saveClick(); };
    // A button with a caption keeps its greater width; one without is at least 40 wide.
    BTN_phone_save->setFixedSize(std::max(BTN_phone_save->width(), 40), 40);
    BTN_phone_save->show();
    row->addWidget(BTN_phone_save);
    BTN_addr =
        make_image_button(PA_card_phone_client_btns, dictionary_text(900966),
                          skin_image(QStringLiteral("btn_box_add.png")), captions, 40, 40, 1);
    BTN_addr->setObjectName(QStringLiteral("BTN_addr"));
    BTN_addr->setProperty("picture", QStringLiteral("btn_box_add.png"));
    BTN_addr->setToolTip(dictionary_text(900966));
    BTN_addr->OnClick = [this](QObject*) { BTN_addrClick(); };
    BTN_addr->setFixedSize(std::max(BTN_addr->width(), 40), 40);
    BTN_addr->show();
    row->addWidget(BTN_addr);
    client->addWidget(PA_card_phone_client_btns);
    card->addWidget(PA_card_phone_client, 1);
    assign_phone_texts();
}

void TFM_inout_box::assign_phone_texts() {
    // Before the card is built there is nothing to caption, so a change of texts at that time is
    // ignored. The buttons are made early in build_phone_card and this method is called at its
    // end, so one button stands for the whole card.
    if (!BTN_phone_recv) return;
    BTN_phone_recv->SetCaption(dictionary_text(8000516));
    BTN_phone_send->SetCaption(dictionary_text(8000517));
    BTN_phone_absent->SetCaption(dictionary_text(8000518));
    BTN_phone_recv_absent->SetCaption(dictionary_text(21003));
    for (TOnGraphicButton* b :
         {BTN_phone_recv, BTN_phone_send, BTN_phone_absent, BTN_phone_recv_absent})
        b->setFixedWidth(b->fontMetrics().horizontalAdvance(b->Caption()) + 20);
    // The buttons are made again with the texts: the old ones go first.
    VIEW_phone_list->TopButtons.ClearButtons();
    // This must stay the first button added: index 0 is the one VIEW_phone_listTopButtonClick
    // dials for.
    VIEW_phone_list->TopButtons.AddButton(skin_image(QStringLiteral("view_list_call.png")),
                                          dictionary_text(21209), true, false, false, 0);
    // The second button only marks a redirected call (its alert), it does nothing.
    VIEW_phone_list->TopButtons.AddButton(skin_image(QStringLiteral("view_list_forward.png")),
                                          dictionary_text(21609), true, false, true, 0);
    ED_phone_memo->setPlaceholderText(dictionary_text(90924));
}

int TFM_inout_box::shown_phone_kind() const {
    // Turns the current button into the kind index by its place in this array, which follows
    // kPhoneCodes and not the screen. With BTN_phone_absent current the result is 3, so code
    // 27004, the last line kind and the last cursor are used.
    const TOnGraphicButton* kinds[4] = {BTN_phone_recv, BTN_phone_send, BTN_phone_recv_absent,
                                        BTN_phone_absent};
    // The test for a current button matters before the card is built: a null current button would
    // otherwise match a null member and report kind 0.
    for (int k = 0; k < 4; ++k)
        if (FC_curr_phone_kind_btn && kinds[k] == FC_curr_phone_kind_btn) return k;
    // No kind is chosen yet, or PL_show_phone_card has just cleared it. The list methods treat -1
    // as nothing to read.
    return -1;
}

bool TFM_inout_box::phone_card_event(QObject* watched, QEvent* event) {
    // Handles the events of the list, the party's picture, the memo and the find edit. True means
    // the event is used up here; false lets the watched control handle it as usual.
    if (!VIEW_phone_list) return false;
    const QEvent::Type type = event->type();
    if (watched == VIEW_phone_list) {
        if (type == QEvent::MouseButtonRelease &&
            static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
            // After the view chose the line under the mouse.
            queue_to_main_thread([box = QPointer<TFM_inout_box>(this)] {
                if (box) box->VIEW_phone_listClick();
            });
        // A key release follows the press that the view has already handled, so the choice is
        // taken over at once instead of being queued.
        if (type == QEvent::KeyRelease && is_line_move_key(static_cast<QKeyEvent*>(event)->key()))
            VIEW_phone_listClick();
        return false;
    }
    if (watched == IMG_phone_user && type == QEvent::MouseButtonRelease) {
        // The party's profile card under the picture, for a colleague only.
        const TNYChatLineInfo* line = FC_selected_phone_lineInfo;
        // For a caller not matched to a contact the sender id is the phone number itself, so an id
        // that is not empty does not yet mean a colleague. The contact lookup below decides that.
        const QString id = line ? line->sender_id : QString();
        if (!id.isEmpty() && !is_system_account(id) && find_contacts_item_of_id(id) &&
            inout_box_calls().show_profile) {
            // The anchor is a strip 5 high that starts 5 below the picture. For the picture's
            // height of 42 its top left corner is 47 below the picture's own top.
            const QPoint at = IMG_phone_user->mapToGlobal(QPoint(0, IMG_phone_user->height() + 5));
            inout_box_calls().show_profile(id, QRect(at, QSize(IMG_phone_user->width(), 5)));
        }
        return true;
    }
    if (watched == ED_phone_memo && type == QEvent::KeyPress) {
        auto* e = static_cast<QKeyEvent*>(event);
        // The modifier is tested as a bit, so Ctrl+S works with Shift held as well. Returning true
        // keeps the key from the editor.
        if (e->key() == Qt::Key_S && (e->modifiers() & Qt::ControlModifier)) {
            BTN_phone_saveClick();
            return true;
        }
        return false;
    }
    // The find edit may hold inner widgets that receive the keys and the focus in its place, so
    // its descendants count too. isAncestorOf() is false for the widget itself, which is why it is
    // compared separately.
    const bool find_edit = watched == FC_find_phone_edit ||
                           (FC_find_phone_edit && watched->isWidgetType() &&
                            FC_find_phone_edit->isAncestorOf(static_cast<QWidget*>(watched)));
    if (!find_edit) return false;
    if (type == QEvent::KeyPress) {
        auto* e = static_cast<QKeyEvent*>(event);
        if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) &&
            !FC_find_phone_edit->Text().trimmed().isEmpty()) {
            // The term is copied out of the edit here, and later pages are asked for with this
            // copy. Text typed afterwards therefore does not mix another search into the list
            // until Enter is pressed again. An edit with nothing but blanks starts no search.
            FC_find_edit_phone_txt = FC_find_phone_edit->Text();
            PL_restart_phone_list();
            return true;
        }
        // With the refresh button enabled, Escape drops the search and reads the history again;
        // otherwise it just empties the edit. The focus stays in the edit either way.
        if (e->key() == Qt::Key_Escape) {
            if (FC_find_phone_refresh_srh->isEnabled())
                PL_reset_phone_search();
            else
                FC_find_phone_edit->SetText({});
            FC_find_phone_edit->setFocus();
            return true;
        }
    }
    if (type == QEvent::FocusIn || type == QEvent::FocusOut) {
        const auto c = config();
        PA_card_phone_left_top->setStyleSheet(
            QStringLiteral("#PA_card_phone_left_top { border: 1px solid #3B6EE7; background: %1; }")
                .arg(box_qcolor(type == QEvent::FocusIn ? c->Env_main_find_edit_color : clWhite)
                         .name()));
    }
    return false;
}

// ---- kinds and pages ---------------------------------------------------------------------------

void TFM_inout_box::PL_show_phone_card() {
    // Opens the card on the kind used last. On first use it is missed calls if the box was opened
    // for them, and received calls otherwise.
    FC_selected_phone_lineInfo = nullptr;
    TOnGraphicButton* kind = FC_curr_phone_kind_btn               ? FC_curr_phone_kind_btn
                             : FC_inout_kind == uibk_absent_phone ? BTN_phone_absent
                                                                  : BTN_phone_recv;
    // With no current button shown_phone_kind() gives -1, so a page still being added stops after
    // its current row while BTN_phone_kind_click waits.
    FC_curr_phone_kind_btn = nullptr;
    BTN_phone_kind_click(kind);
}

void TFM_inout_box::BTN_phone_kind_click(TOnGraphicButton* sender) {
    if (!sender) return;
    // Gives work in progress a short time to finish. If the box is still reading or working after
    // that, the click is dropped and the current kind is left as it was.
    delay_until(100, {}, [this](const QString&) { return FC_boolen_func(); });
    if (FC_reading_list || FC_working) return;
    // The kind is set before the restart because PL_restart_phone_list finds out through
    // shown_phone_kind() what to read.
    FC_curr_phone_kind_btn = sender;
    PL_select_kind_button(sender, PA_card_phone_main_top);
    PL_restart_phone_list();
}

void TFM_inout_box::PL_restart_phone_list() {
    const int kind = shown_phone_kind();
    if (FC_reading_list || kind < 0) return;
    // Without this the emptied list would go on after the last row read earlier instead of
    // starting at the beginning. The cursors of the other kinds are left alone.
    inout_phone_cursor(kind) = QStringLiteral("0");
    FC_phone_last_page = false;
    // This points at a line owned by the list, so it is dropped before the lines are cleared.
    FC_selected_phone_lineInfo = nullptr;
    VIEW_phone_list->clear_all_refresh();
    VIEW_phone_list->set_LastReadData(false);
    // Lets the emptied list be painted before the read starts. User input stays queued, so no
    // click can start another read in between.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    PL_read_phone_list();
}

void TFM_inout_box::prepare_phone_job(TNY_fetch_packet_object& client, int code,
                                      const QStringList& params) {
    // Common setup of the page, memo read and memo save jobs. The parameters go by position:
    // cursor and search term for a page, the call's key for reading a memo, the key and the text
    // for saving one.
    client.command = code;
    client.set_user_id(own_user_id());
    client.sqlDBKind = fdk_rest;
    // The service's address is the setting's, never a text of the list.
    client.sql = QStringList{config()->Env_send_ipphone_inout_web_url};
    client.sqlParams = params;
    client.ViewControl = VIEW_phone_list;
    client.UseAllRead = false;
    client.NewOnlyData = false;
    client.CallbackErrorEvent = [this](TNY_network_component*, TNY_tcp_client*, const QString& t,
                                       bool show, int) { PL_callback_network_error(t, show); };
    client.OnError = [this](TNY_fetch_packet_object* f, const QString& text, int position) {
        PL_error_packet_object(f, text, position);
    };
}

void TFM_inout_box::PL_read_phone_list() {
    const int kind = shown_phone_kind();
    // The reading flag keeps reads from overlapping. Events run during a read, and a second one
    // started from them would use and move the same cursor.
    if (kind < 0 || FC_form_close || FC_reading_list) return;
    if (inout_box_calls().logging_out && inout_box_calls().logging_out()) return;
    if (inout_box_calls().hide_hint) inout_box_calls().hide_hint();
    // Everything has been read, so no job is sent; the list is sorted and painted again and the
    // details of the selected call are brought up to date.
    if (FC_phone_last_page) {
        VIEW_phone_list->refresh_sort();
        VIEW_phone_list->update();
        VIEW_phone_listClick();
        return;
    }
    FC_reading_list = true;
    TNY_fetch_packet_object client;
    // The first page is asked for with cursor "0". If its last row has index 50, the cursor is
    // "50" by the next call, and the service is asked to go on from there.
    prepare_phone_job(client, kPhoneCodes[kind],
                      {inout_phone_cursor(kind), FC_find_edit_phone_txt});
    // Rows are added to the list in this callback; the completion callback then settles whether
    // more pages follow and chooses a first call.
    client.OnAfterReadEvent = [this](TNY_fetch_packet_object* f, TNY_fetch_read_after_kind,
                                     const QString& ids) {
        PL_view_phone_fetch_after_read(f, ids);
    };
    client.OnReadDataCompleted = [this](TNY_fetch_packet_object* f) {
        PL_view_phone_read_data_completed(f);
    };
    // A close during the read (it runs events, its rows come to the box) frees the box once the
    // read is done.
    const TDeleteHold hold(this);
    // Execute() runs events, so the box is checked before its fields are touched again.
    const QPointer<TFM_inout_box> alive(this);
    client.Execute();
    if (!alive) return;
    // Reset here as well, because a job that failed before its callbacks ran would otherwise leave
    // the flag set and block further reads.
    FC_reading_list = false;
    VIEW_phone_list->IsReadData = false;
}

void TFM_inout_box::PL_view_phone_fetch_after_read(TNY_fetch_packet_object* client,
                                                   const QString& ids) {
    if (!client || FC_form_close || app_terminating()) {
        FC_reading_list = false;
        return;
    }
    // The kind is taken from the job's own code, not from the current button, which may have
    // changed since. Code 27003 gives kind 2, so the rows get that line kind and move that cursor.
    int kind = -1;
    for (int k = 0; k < 4; ++k)
        if (kPhoneCodes[k] == client->command) kind = k;
    if (kind < 0) return;
    // While this is set the view's OnReadData handler asks for no further page, although lines are
    // being added.
    VIEW_phone_list->IsReadData = true;
    // Zero means this is the first page. The list is then scrolled to its top at the end, while a
    // later page leaves the user's position alone.
    const int before = VIEW_phone_list->LineCount();
    const auto& calls = inout_box_calls();
    // The page's colleagues are fetched from the person server first.
    if (!ids.isEmpty() && calls.search_ps_wait && !calls.search_ps_wait(ids))
        FC_reading_list = false;
    const QString inner_name = dictionary_text(21233);
    for (int i = 0; i < client->sqlResult.Count(); ++i) {
        const TNY_dadi_fetch_fields* r = client->sqlResult.GetFields(i);
        if (!r) continue;
        const TCallRow c = call_row(*r);
        add_log(QStringLiteral("==>") + c.seq + u'=' + c.type + u'=' + c.ring_date +
                    QStringLiteral("=>") + c.duration + QStringLiteral("=>") + c.other_number,
                3);
        // The cursor moves before the duplicate test, so a page made up of calls already listed
        // still leads on to the next one. If the loop is left early, the cursor stands at the last
        // row handled.
        inout_phone_cursor(kind) = c.num;
        // A page read again adds nothing.
        if (!c.seq.isEmpty() && VIEW_phone_list->find_linekey(c.seq, false, false)) continue;
        // An inner call is recognised by its party name being equal to this dictionary text. That
        // name says nothing about the party, so it is not shown further down.
        const bool inner = c.other_name == inner_name;
        const QString user =
            calls.contact_of_phone ? calls.contact_of_phone(c.other_number, inner) : QString();
        TNY_add_view_args a;
        a.kind = kPhoneLineKinds[kind];
        a.key = c.seq;
        a.date = c.ring_date;
        // The id is the matched contact or else the number; profile, picture and name lookups all
        // start from it. With no contact, an inner call from 1234 shows "1234", while an outside
        // caller shows the name the service sent and keeps the number as its id.
        a.sender_id = user.isEmpty() ? c.other_number : user;
        a.sender_text = !user.isEmpty() ? user : inner ? c.other_number : c.other_name;
        a.subject = c.memo;
        a.content = QStringLiteral("/emo_tel.png/") + c.other_number;
        // A duration is added for received and dialled calls, kinds 0 and 1. The two missed kinds
        // show the number alone.
        if (kind <= 1)
            a.content += QStringLiteral(" (") + dictionary_text(21232) + QStringLiteral(" : ") +
                         c.duration + u')';
        a.order_kind = QStringLiteral("RECENT");
        // The other party's card first, as the alert list's senders.
        (void)add_chat_view_user(VIEW_phone_list, a.sender_id, false, a.sender_text, false);
        QString caption;
        const TNYChatLineData d = add_view_data(a, caption);
        TNYChatLineInfo* line = VIEW_phone_list->add_acceptView(lk_list_subject, d, caption, false);
        if (line) {
            // Only the first line of the text is kept as caption, so "a\nb" becomes "a".
            line->caption = caption.section(u'\n', 0, 0).trimmed();
            TNYChatLineExtra& x = line->extra_w();
            // The number is kept as the service sent it. The number label, calling back and the
            // address book check read it from here, since the sender id may be a contact's id
            // instead.
            x.Value1 = c.other_number;
            x.Value2 = c.memo;
            // Just the redirect cause "1" turns on the alert of the second top button. Any other
            // value, an empty one included, leaves it off.
            x.Alert = c.redirect_cause == u"1" ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
            x.AlertHint =
                dictionary_text(21609) + u'\r' + c.redirect_number + u'\r' + c.redirect_name;
            add_log(QStringLiteral("[phone_redirectCause] ") + c.other_number +
                        QStringLiteral("==>") + c.redirect_cause,
                    3);
        }
        // Keeps the window painting during a long page. Other events may close the box or clear
        // the kind meanwhile, which is why both are tested right after and the remaining rows are
        // then skipped.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        if (FC_form_close || shown_phone_kind() != kind) break;
    }
    add_log(QStringLiteral("[PL_view_phone_fetch_after_read]"), 0);
    // The lines are laid out once per page, after the loop, not once per row.
    VIEW_phone_list->format_view(true, true);
    if (before == 0) VIEW_phone_list->GotoTop();
    if (VIEW_phone_list->LineCount() == 0) FC_reading_list = false;
    VIEW_phone_list->IsReadData = false;
}

void TFM_inout_box::PL_view_phone_read_data_completed(TNY_fetch_packet_object* client) {
    // The flags are lowered first because choosing a call below starts a memo job, and
    // PL_read_phone_memo puts back the reading state it found.
    FC_reading_list = false;
    VIEW_phone_list->IsReadData = false;
    if (!client || FC_form_close) return;
    VIEW_phone_list->FirstReadData = client->DataRowCount > 0;
    // The cap is tested once per page, so the list can pass it by part of a page: 1000 lines still
    // allow another page, and if that brings 50 the list ends at 1050.
    FC_phone_last_page = client->DataEof() || VIEW_phone_list->LineCount() > kPhoneLineCap;
    VIEW_phone_list->set_LastReadData(FC_phone_last_page);
    // A call is chosen automatically only when none is selected, so further pages do not take the
    // user away from the call being viewed.
    if (VIEW_phone_list->LineCount() > 0 && !VIEW_phone_list->SelectedLineInfo()) {
        VIEW_phone_list->SetSelectedLineInfo(VIEW_phone_list->GetChatLineInfo(0));
        VIEW_phone_listClick();
    }
}

// ---- the chosen call ---------------------------------------------------------------------------

void TFM_inout_box::VIEW_phone_listClick() {
    // Shows the selected call. An unsaved memo of the previous call is settled first, then the
    // party, picture, number and date are filled in, and last the memo is fetched from the
    // service.
    const auto& calls = inout_box_calls();
    if (FC_working || (calls.logging_out && calls.logging_out())) return;
    TNYChatLineInfo* line = VIEW_phone_list->SelectedLineInfo();
    // Choosing the shown call again must not load its memo anew, since that would overwrite what
    // is being typed.
    if (line && line == FC_selected_phone_lineInfo) return;
    if (FC_phone_memo_chg && FC_selected_phone_lineInfo) {
        // The typed memo belongs to the call chosen before.
        if (showmodal_dialog(this, nullptr, dictionary_text(900956), {}, dictionary_text(90978),
                             dictionary_text(90979)) == umk_ok)
            (void)PL_save_phone_memo(FC_selected_phone_lineInfo->Linekey,
                                     ED_phone_memo->toPlainText());
    }
    // Reached after either answer: a memo the user declined to save is given up here. With no line
    // selected, the details of the previous call stay on screen.
    FC_phone_memo_chg = false;
    if (!line) return;
    FC_selected_phone_lineInfo = line;
    FC_draw_tab_user_ids = line->sender_id;
    QString party;
    QStringList files, rects;
    // Unless the line is marked ADDR, the name is looked up by id, then taken from the line, then
    // from a fixed dictionary text. A marked line shows its own name without a lookup.
    if (line->extra().Value3 != u"ADDR") {
        party = get_user_names_of_ids(2, line->sender_id, u'|', false,
                                      line->extra().sender_name_sort, 0);
        if (party.isEmpty()) party = line->extra().sender_name_sort;
        if (party.isEmpty()) party = dictionary_text(3);
    } else {
        party = line->extra().sender_name_sort;
    }
    const QByteArray picture =
        display_persons_image(line->sender_id, files, rects, 40, clWhite, 0, true, party);
    const QPixmap pixmap = QPixmap::fromImage(gfx_load_picture_stream(picture));
    // A picture that cannot be decoded clears the label, so the previous party's face does not
    // stay beside the new number.
    if (!pixmap.isNull())
        IMG_phone_user->setPixmap(
            pixmap.scaled(42, 42, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    else
        IMG_phone_user->clear();
    // Dialled calls, kind 1, have their own title; the other three kinds share one.
    const QString title = dictionary_text(shown_phone_kind() == 1 ? 2425 : 2426);
    const QString date = date_caption(line->real_date, true, false, false, dictionary_text(91632),
                                      false, false, false, server_now());
    // The party on the first line, the call's date under it: a narrow pane keeps both.
    LA_phone_user->setText(title + QStringLiteral(" ") + party + u'\n' + date);
    LA_phone_tel->setText(line->extra().Value1);
    const QString memo = PL_read_phone_memo(line->Linekey);
    // setPlainText() sends textChanged before it returns, so the flag has to be up around this
    // call or the loaded memo would count as typed.
    FC_phone_memo_loading = true;
    ED_phone_memo->setPlainText(memo);
    FC_phone_memo_loading = false;
    FC_phone_memo_chg = false;
}

QString TFM_inout_box::PL_read_phone_memo(const QString& call_key) {
    const auto& calls = inout_box_calls();
    // Fetches one call's memo and waits for it. Closing, logging out and a failed job all give an
    // empty text, which the caller cannot tell from a call without a memo.
    if (FC_form_close || (calls.logging_out && calls.logging_out())) return {};
    // The earlier state is put back afterwards instead of plain false, because this may run while
    // a list read is under way. While the flag is up no page is read and no kind is changed.
    const bool was_reading = FC_reading_list;
    FC_reading_list = true;
    TNY_fetch_packet_object client;
    prepare_phone_job(client, kPhoneReadMemo, {call_key});
    const QPointer<TFM_inout_box> alive(this);
    const bool ok = client.Execute();
    // The job runs events and the box may have been freed meanwhile, so this returns before any
    // member is used.
    if (!alive) return {};
    FC_reading_list = was_reading;
    return ok && !client.OccursError ? client.result_value : QString();
}

bool TFM_inout_box::PL_save_phone_memo(const QString& call_key, const QString& memo) {
    // Sends the memo and, on success, copies it to the call's line. The line is looked up by key
    // after the job, because the list may have been refilled while events ran; if the call is no
    // longer listed, only the service has the new text.
    const auto& calls = inout_box_calls();
    if (FC_form_close || (calls.logging_out && calls.logging_out()) || call_key.isEmpty())
        return false;
    const bool was_reading = FC_reading_list;
    FC_reading_list = true;
    TNY_fetch_packet_object client;
    prepare_phone_job(client, kPhoneSaveMemo, {call_key, memo});
    const QPointer<TFM_inout_box> alive(this);
    const bool ok = client.Execute() && !client.OccursError;
    if (!alive) return false;
    FC_reading_list = was_reading;
    // The line keeps the memo the service now holds.
    if (ok)
        if (TNYChatLineInfo* line = VIEW_phone_list->find_linekey(call_key, false, false))
            line->extra_w().Value2 = memo;
    return ok;
}

void TFM_inout_box::BTN_phone_saveClick() {
    if (!FC_selected_phone_lineInfo) return;
    FC_phone_memo_chg = false;
    (void)PL_save_phone_memo(FC_selected_phone_lineInfo->Linekey, ED_phone_memo->toPlainText());
}

void TFM_inout_box::VIEW_phone_listTopButtonClick(int index) {
    // Calls back the number of the selected row. Unlike a double click, the button is not limited
    // to known parties.
    TNYChatLineInfo* line = VIEW_phone_list->SelectedLineInfo();
    if (index != 0 || !line) return;
    if (inout_box_calls().make_call)
        inout_box_calls().make_call(own_user_id(), line->extra().Value1, true, false);
}

void TFM_inout_box::VIEW_phone_listNYChatDblClick() {
    const auto& calls = inout_box_calls();
    if (FC_working || (calls.logging_out && calls.logging_out())) return;
    // The list chooses a clicked row only after the double-click time: the row under the
    // pointer is the one double-clicked.
    TNYChatLineInfo* line = VIEW_phone_list->CurrentLineInfo();
    if (!line) line = VIEW_phone_list->SelectedLineInfo();
    if (!line) return;
    // A call whose number has no dialling characters leaves an empty text here, and nothing is
    // dialled.
    const QString number = keep_dial_chars(line->extra().Value1);
    if (number.isEmpty()) return;
    // Only numbers of a colleague or of an address-book contact are dialled on a double click.
    const bool known = find_contacts_item_of_id(line->sender_id) != nullptr ||
                       (calls.addr_has_tel && calls.addr_has_tel(number));
    // Either test is enough. If no address book lookup is set, only colleagues are dialled this
    // way.
    if (known && calls.make_call) calls.make_call(own_user_id(), number, true, false);
}

void TFM_inout_box::BTN_addrClick() {
    if (!FC_selected_phone_lineInfo) return;
    const QString number = keep_dial_chars(FC_selected_phone_lineInfo->extra().Value1);
    const bool found = inout_box_calls().addr_has_tel && inout_box_calls().addr_has_tel(number);
    add_log(QStringLiteral("[BTN_addrClick] %1 in the address book: %2")
                .arg(number, found ? QStringLiteral("yes") : QStringLiteral("no")),
            0);
}

// ---- the find bar ------------------------------------------------------------------------------

void TFM_inout_box::PL_check_change_find_phone_edit() {
    // When the edit's text is caught by the word check, the search state is left as it is and the
    // focus returns to the edit.
    if (take_blocked_words(FC_find_phone_edit)) {
        FC_find_phone_edit->setFocus();
        return;
    }
    const QString text = FC_find_phone_edit->Text();
    add_log(QStringLiteral("[PL_check_change_find_phone_edit] ") + text, 0);
    // The state is read before it is overwritten, to notice the edit going from filled to empty.
    // Typing "12" enables the button; deleting it again finds the button enabled and the text
    // empty, so the full history is read. An edit that was empty before triggers nothing.
    FC_old_find_phone_refresh_enabled = FC_find_phone_refresh_srh->isEnabled();
    FC_find_phone_refresh_srh->setEnabled(!text.isEmpty());
    if (text.isEmpty() && FC_old_find_phone_refresh_enabled) PL_reset_phone_search();
}

void TFM_inout_box::PL_reset_phone_search() {
    // The button goes off before the edit is emptied. If emptying it leads to
    // PL_check_change_find_phone_edit, that finds the button already off and does not start a
    // second reset.
    FC_find_phone_refresh_srh->setEnabled(false);
    FC_old_find_phone_refresh_enabled = false;
    FC_find_phone_edit->SetText({});
    // The stored term has to be cleared before the restart, because the first page is asked for
    // with it.
    FC_find_edit_phone_txt.clear();
    PL_restart_phone_list();
}
