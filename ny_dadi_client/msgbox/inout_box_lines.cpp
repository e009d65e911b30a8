// The message box's line list: the transcript-style list of the alert box beside the folder
// tree. Opening a line shows it in the memo pane and marks an unread alert read; keys, paging,
// the row buttons (shifted by the blocked kinds), the line menu and double clicks. Alert lines
// are deleted and marked through the alert box's options menu, not line by line.
#include <QAction>
#include <QKeyEvent>
#include <QMenu>
#include <QPointer>
#include <QVBoxLayout>

#include "chatlines/chat_line_rows.h"
#include "chatlines/chat_style.h"
#include "chatview/on_chat_view.h"
#include "config/dadi_config.h"
#include "config/skin_paths.h"
#include "core/log_thread.h"
#include "core/process_state.h"
#include "core/text_lookup.h"
#include "graphics/markup_text.h"
#include "localdb/link_alert_store.h"
#include "model/contacts_item.h"
#include "msgbox/inout_box.h"
#include "msgbox/view_kinds.h"
#include "platform/event_wait.h"
#include "views/chat_view_look.h"

// Sets up the list view and routes its input: mouse, keys, row buttons and menu all act on the
// view's selected line. A click or a line-move key ends in VIEW_msg_listClick, which fills the
// header and content and then passes the line to PL_read_link. FC_working blocks a second opening
// while one is under way, and FC_select_msg_lineinfo with FC_prev_select_msg_key remembers what is
// shown. Actions outside the box go through the inout_box_calls hooks, most of them tested before
// use. build_line_list has to run before the handlers, which use the view unchecked in most
// places.
void prepare_box_list_view(TOnChatView* view) {
    // Drawn as the main window's lists are; pictures written into the text ("/emo_tel.png/")
    // come from the emoticon set.
    apply_list_view_options(view);
    view->set_UseViewList(true);
    view->UseViewListKind = ruvkMsgList;
    view->UseDrawSelected = true;
}

void TFM_inout_box::build_line_list() {
    VIEW_msg_list = new TOnChatView(PA_card_msg_sub_left);
    VIEW_msg_list->setObjectName(QStringLiteral("VIEW_msg_list"));
    CHS_msg_list = new TOnChatStyle;
    VIEW_msg_list->SetStyle(CHS_msg_list);
    prepare_box_list_view(VIEW_msg_list);
    VIEW_msg_list->hide();
    // Beside the memo tree, which the alert box hides: the list takes its place.
    QLayout* list = PA_card_msg_sub_left->layout();
    // The second item of the panel's layout is expected to be the row that holds the tree, so that
    // layout must exist already. Without it the view stays a child of the panel but gets no place
    // in a layout.
    QLayoutItem* rows = list ? list->itemAt(1) : nullptr;
    if (auto* row = rows ? qobject_cast<QBoxLayout*>(rows->layout()) : nullptr)
        row->insertWidget(0, VIEW_msg_list, 1);
    VIEW_msg_list->OnReadData = [this](QObject*) { VIEW_msg_listReadData(); };
    VIEW_msg_list->OnNYChatDblClick = [this](QObject*, const QString&, TNYChatDrawLineInfo*, int) {
        VIEW_msg_listNYChatDblClick();
    };
    VIEW_msg_list->OnTopButtonClick = [this](QObject*, TNYChatLineInfo* line, TNYChatDrawLineInfo*,
                                             const TOnChatButton* button) {
        // The button belongs to the row under the pointer.
        if (TNYChatLineInfo* hovered = VIEW_msg_list->CurrentLineInfo()) line = hovered;
        // VIEW_msg_listTopButtonClick takes its line from the selection, so the row is selected
        // before the index is passed on.
        if (line) VIEW_msg_list->SetSelectedLineInfo(line);
        // The view reports the button by address; its position in TopButtons is the index the
        // click handler decodes.
        for (int i = 0; i < VIEW_msg_list->TopButtons.Count(); ++i)
            if (&VIEW_msg_list->TopButtons.Items(i) == button) VIEW_msg_listTopButtonClick(i);
    };
    VIEW_msg_list->OnPersonClick = [this](QObject*, const TNYChatPersonInfo* p, int, int) {
        VIEW_listPersonClick(VIEW_msg_list, p);
    };
    VIEW_msg_list->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(VIEW_msg_list, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PM_msg_view_listPopup(VIEW_msg_list->mapToGlobal(at)); });
    VIEW_msg_list->installEventFilter(this);

    PM_msg_view_list = new QMenu(this);
    PM_msg_view_list->setObjectName(QStringLiteral("PM_msg_view_list"));
    // The action is stored in the member passed in, because PM_msg_view_listPopup later shows or
    // hides it.
    const auto item = [this](QAction*& a, const char* name, int text, std::function<void()> click) {
        a = add_menu_item(PM_msg_view_list, name, text, std::move(click));
    };
    item(PM_msg_view_list_chat, "PM_msg_view_list_chat", 500103,
         [this] { PM_msg_view_list_chatClick(); });
    item(PM_msg_view_list_popup, "PM_msg_view_list_popup", 500190,
         [this] { PM_msg_view_list_popupClick(); });
    PL_set_view_list_buttons();
}

// Paging applies to the alert box alone and stops after the last page. The flags are tested when
// the view asks, not again when the queued call runs.
void TFM_inout_box::VIEW_msg_listReadData() {
    if (app_terminating() || FC_reading_list || VIEW_msg_list->IsReadData || FC_link_last_page ||
        !FC_link_box)
        return;
    // The read runs later from the main thread's queue, outside the view's own callback. The box
    // may be gone by then, which the QPointer detects.
    queue_to_main_thread([box = QPointer<TFM_inout_box>(this)] {
        if (box) box->PL_read_link_list();
    });
}

void TFM_inout_box::PM_msg_view_list_chatClick() {
    PL_chat_with_sender(FC_select_msg_lineinfo);
}

void TFM_inout_box::PM_msg_view_list_popupClick() {
    VIEW_msg_listNYChatDblClick();
}

// The order of the buttons is a contract with VIEW_msg_listTopButtonClick: chat first unless it is
// blocked, then popup. Clearing first lets this run again after a settings change without doubling
// them.
void TFM_inout_box::PL_set_view_list_buttons() {
    if (!VIEW_msg_list) return;
    const auto c = config();
    VIEW_msg_list->TopButtons.ClearButtons();
    if (!c->Env_use_block_chat)
        VIEW_msg_list->TopButtons.AddButton(skin_image(QStringLiteral("view_list_chat.png")),
                                            dictionary_text(500103), true, false, false, 0);
    // The popup button is added whatever its setting says; the setting is just an argument, so the
    // positions do not depend on it.
    VIEW_msg_list->TopButtons.AddButton(skin_image(QStringLiteral("view_list_popup.png")),
                                        dictionary_text(500190), c->Env_use_view_list_popup_topbtn,
                                        false, false, 0);
}

// Returning false lets the view handle the event as well. Return and Enter are the exception: they
// open the line here and are consumed.
bool TFM_inout_box::line_list_event(QObject* watched, QEvent* event) {
    if (!VIEW_msg_list || watched != VIEW_msg_list) return false;
    const QEvent::Type type = event->type();
    if (type == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
        // After the view chose the line under the mouse.
        queue_to_main_thread([box = QPointer<TFM_inout_box>(this)] {
            if (box) box->VIEW_msg_listClick();
        });
    if (type == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            VIEW_msg_listClick();
            return true;
        }
    }
    // Auto-repeat releases are skipped, so holding an arrow key opens the line where the selection
    // ends up and not every line passed on the way.
    if (type == QEvent::KeyRelease && !static_cast<QKeyEvent*>(event)->isAutoRepeat())
        VIEW_msg_listKeyUp(static_cast<QKeyEvent*>(event)->key());
    return false;
}

void TFM_inout_box::VIEW_msg_listKeyUp(int key) {
    if (is_line_move_key(key)) VIEW_msg_listClick();
}

// Opens the selected line. Choosing the line already shown does not rebuild the header and
// content, but it still marks the alert read and shows the pane.
void TFM_inout_box::VIEW_msg_listClick() {
    const auto& calls = inout_box_calls();
    if (working || FC_working || (calls.logging_out && calls.logging_out())) return;
    if (PL_files_working()) {
        hint(dictionary_text(91607), 3000, false);
        return;
    }
    TNYChatLineInfo* line = VIEW_msg_list->SelectedLineInfo();
    if (!line) return;
    // Building the header lets events run, so another click can arrive before this one is done.
    // Any exit below this point has to clear the flag, or the list would ignore further clicks.
    FC_working = true;
    if (line->Linekey != FC_prev_select_msg_key) {
        PA_card_msg_sub_client->setEnabled(true);
        // Both fields are set before the header is built, since the check after it compares the
        // remembered line with this one to notice that the list was read again.
        FC_select_msg_lineinfo = line;
        FC_prev_select_msg_key = line->Linekey;
        PL_view_msg_header(line);
        // The header waits with events running: a line forgotten meanwhile (the list read
        // again) is neither shown further nor read.
        if (FC_select_msg_lineinfo != line) {
            FC_working = false;
            return;
        }
        // A line without HTML of its own is shown from its plain Text field.
        const QString html = line->extra().html.isEmpty() ? line->Text : line->extra().html;
        PL_view_msg_content(html, line->Linekey, true);
    }
    PL_read_link(line);
    PL_set_msg_tab_buttons(4);
    PA_card_msg_sub_client->show();
    FC_working = false;
}

// The count drops to 0 before the store is updated, so a repeated call for the same line returns
// at the first test. If the store update fails, neither the link_read hook nor the main window's
// list is touched.
void TFM_inout_box::PL_read_link(TNYChatLineInfo* line) {
    if (!line || line->unread_count <= 0) return;
    line->unread_count = 0;
    VIEW_msg_list->update();
    if (!db_update_link_confirm(line->Linekey)) return;
    if (inout_box_calls().link_read) inout_box_calls().link_read(line->Linekey);
    // The main window's alert list shows the alert read as well.
    if (TOnChatView* link = FC_views.link)
        if (TNYChatLineInfo* same = link->find_linekey(line->Linekey, false, false)) {
            same->unread_count = 0;
            link->update();
        }
}

// Turns a button position into an action by adding an offset for the blocked kinds. With chat
// blocked the popup button is at 0, which becomes 20, or 10 if messages are blocked too. With
// messages alone blocked both buttons remain, and 0 and 1 become 30 for chat and 31 for popup. A
// new button needs its cases under each offset.
void TFM_inout_box::VIEW_msg_listTopButtonClick(int index) {
    const auto c = config();
    // The buttons a blocked kind leaves out move the others down.
    if (c->Env_use_block_msg && c->Env_use_block_chat)
        index += 10;
    else if (c->Env_use_block_chat)
        index += 20;
    else if (c->Env_use_block_msg)
        index += 30;
    TNYChatLineInfo* line = VIEW_msg_list->SelectedLineInfo();
    if (!line) return;
    // The left pane is disabled while the action runs. The cases leave by break, not return, so
    // that it is enabled again below.
    PA_card_msg_left->setEnabled(false);
    switch (index) {
        case 0:
        case 30:
            PL_chat_with_sender(line);
            break;
        case 1:
        case 10:
        case 20:
        case 31:
            VIEW_msg_listNYChatDblClick();
            break;
        default:
            break;
    }
    PA_card_msg_left->setEnabled(true);
}

// Double click, menu entry and row button share this path; it does nothing without a selected line
// or a hook.
void TFM_inout_box::VIEW_msg_listNYChatDblClick() {
    TNYChatLineInfo* line = VIEW_msg_list->SelectedLineInfo();
    if (!line || !inout_box_calls().show_recv_msg_form) return;
    inout_box_calls().show_recv_msg_form(line, false, top_most);
}

// The block setting is tested here too, so a caller need not check it. One trailing separator is
// cut off: "a1|" becomes "a1", and an id that is then empty starts no chat.
void TFM_inout_box::PL_chat_with_sender(TNYChatLineInfo* line) {
    if (!line || config()->Env_use_block_chat || !inout_box_calls().chat_with) return;
    QString id = line->sender_id;
    if (id.endsWith(u'|')) id.chop(1);
    if (!id.isEmpty()) inout_box_calls().chat_with(id);
}

void TFM_inout_box::PM_msg_view_listPopup(const QPoint& at) {
    const auto c = config();
    // Both entries act on a single line, so a multiple selection hides them.
    const bool several = VIEW_msg_list->SelectedLineCount() > 1;
    PM_msg_view_list_chat->setVisible(!c->Env_use_block_chat && !several);
    PM_msg_view_list_popup->setVisible(!several);
    if (VIEW_msg_list->SelectedLineInfo()) PM_msg_view_list->popup(at);
}

// Decides between a profile and a picker. Outside sent messages, one id leads to the profile and
// two or more to the picker. In the sent and booked boxes a click on the names opens the picker
// even for one recipient, while a click on the picture opens a profile for up to four recipients
// and the picker from five on.
void TFM_inout_box::VIEW_listPersonClick(TOnChatView* view, const TNYChatPersonInfo* p) {
    if (!view || !p || FC_chat_loading_data || is_system_account(p->user_id)) return;
    TNYChatLineInfo* line = view->GetChatLineInfo(p->LineNo);
    if (!line) return;
    constexpr int kManyPeople = 4;
    const int kind = shown_msg_kind();
    const bool sent =
        view == VIEW_msg_list && !FC_link_box && (kind == mkb_send || kind == mkb_book);
    QString ids = p->user_id;
    const int count = int(ids.split(u'|', Qt::SkipEmptyParts).size());
    bool single = count < 2;
    if (!p->text_click && sent) {
        // A composed picture: the recipient under the click.
        if (count <= kManyPeople) {
            // For "a|b|c" the recipient whose part of the picture was hit is taken; a click that
            // hits none falls back to "a".
            const QString id = line->get_picture_rects_userid(p->Left, p->Top);
            ids = id.isEmpty() ? ids.section(u'|', 0, 0) : id;
        }
        single = true;
    }
    const bool by_name = sent && p->text_click;
    if (!single || count > kManyPeople || by_name) {
        // The flag stays set until the picker's callback clears it.
        picker_open_flag() = true;
        // The anchor is an empty child widget that gives the picker a position. It belongs to the
        // view, which may delete it first, so the callback reaches it through a QPointer.
        auto* anchor = new TNYPositionXY(view);
        anchor->setGeometry(p->Left + p->Width, p->Top - view->get_vert_pos(), 0, 0);
        const QPointer<TNYPositionXY> guard(anchor);
        (void)show_view_kinds_picker(this, by_name ? utvk_send_msg_person : utvk_person,
                                     dictionary_text(view == VIEW_msg_list ? 500192 : 500117),
                                     by_name ? line->Linekey : p->user_id,
                                     by_name ? p->user_id : QString(), anchor, false,
                                     [guard](TNY_select_view_kinds_picker*) {
                                         picker_open_flag() = false;
                                         if (guard) guard->deleteLater();
                                     },
                                     {});
        return;
    }
    const QString id = ids.section(u'|', 0, 0);
    // An id without a contacts item opens no profile.
    if (!find_contacts_item_of_id(id) || !inout_box_calls().show_profile) return;
    // Person positions count from the top of the whole list, so the scroll offset is taken off: a
    // top of 500 with the list scrolled by 300 lies at 200 in the view.
    const int v = view->get_vert_pos();
    const QPoint at = view->mapToGlobal(QPoint(p->Left + view->person_width(), p->Top - v));
    view->setProperty("Tag", 99);
    inout_box_calls().show_profile(
        id, QRect(at, QSize(std::max(0, p->Width - view->person_width()), p->Height)));
}
