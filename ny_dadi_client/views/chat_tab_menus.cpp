// TNY_chat_tab: the transcript's context menu (which items a right click offers and their
// commands), the room menu under the title bar's more button, the input's edit menu, and the
// transcript's small events (focus, the request for older lines, a double-clicked word).
#include <QAction>
#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMenu>

#include "chatlines/chat_line_data.h"
#include "chatview/on_chat_view.h"
#include "config/dadi_config.h"
#include "config/dadi_rules_globals.h"
#include "config/skin_paths.h"
#include "controls/gradient_panel.h"
#include "controls/graphic_button.h"
#include "controls/on_treeview_widget.h"
#include "core/cipher_hash.h"
#include "core/common_helpers_text.h"
#include "core/date_time.h"
#include "core/fetch_rows.h"
#include "core/html_text.h"
#include "core/log_thread.h"
#include "core/path_names.h"
#include "core/process_state.h"
#include "core/text_lookup.h"
#include "core/token_strings.h"
#include "dialogs/input_form.h"
#include "dialogs/msgbox.h"
#include "edits/on_chat_rich_edit.h"
#include "forms/ny_form.h"
#include "main_context/main_context.h"
#include "messages/chat_out.h"
#include "messages/chat_send_rules.h"
#include "messages/window_calls.h"
#include "model/chat_line_text.h"
#include "model/chat_room_item.h"
#include "model/chat_room_lists.h"
#include "model/list_rows.h"
#include "ns/chat_packet.h"
#include "ns/ns_commands.h"
#include "ns/ns_requests.h"
#include "treenodes/tree_nodes.h"
#include "views/chat_input.h"
#include "views/chat_send.h"
#include "views/chat_tab.h"
#include "views/import_item.h"
#include "views/line_handlers.h"
#include "web/hint_windows.h"

namespace {

// The numbers belong to different channels: the first two go to push_work_message, kChatNotice and
// kChatWebPage to send_chat_data, and kPinCommand to send_json_cmd_packet.
constexpr int kDataGetChatHistory = 100001;
constexpr int kDataSendClipboardChat = 100027;
constexpr int kChatNotice = 15782;
constexpr int kChatWebPage = 15028;
constexpr int kPinCommand = 4686;

// Stores the new action in the tab's member and returns it as well, so a caller can connect it in
// the same expression. The object name repeats the member's name.
QAction* add_item(QMenu* menu, QAction*& item, const char* name, int text) {
    item = menu->addAction(dictionary_text(text));
    item->setObjectName(QLatin1String(name));
    return item;
}

// Any answer other than the OK button counts as no.
bool asked_ok(QWidget* owner, int text) {
    return showmodal_dialog(owner, nullptr, dictionary_text(text), {}, dictionary_text(90978),
                            dictionary_text(90979)) == umk_ok;
}

// "<key>":<text> pairs in the given order (the server reads them in order).
QString json_of(std::initializer_list<std::pair<const char*, QString>> members) {
    // The members come as an initializer list, not as a map, so the order written at the call is
    // the order sent.
    QStringList out;
    for (const auto& [key, value] : members)
        out << json_escape_string(QString::fromLatin1(key)) + u':' + json_escape_string(value);
    return u'{' + out.join(u',') + u'}';
}

// The pin list of a room family; null for a family that has none.
QStringList* pin_list_of(const TNY_chat_room_item& room) {
    const QString& g = room.Fchat_gubun;
    // An empty Fchat_gubun and "chat" name the same family. The pointer leads to the shared list
    // itself, not to a copy, so callers read the current pins.
    if (g.isEmpty() || g == u"chat") return &pinned_chat_rooms();
    if (g == u"open") return &pinned_open_rooms();
    if (g == u"agile") return &pinned_agile_rooms();
    return nullptr;
}

}  // namespace

// ---- building -------------------------------------------------------------------------------

void TNY_chat_tab::build_menus() {
    // Creates the three menus once; which items show is decided anew each time a menu opens. The
    // actions are created before the tables below are filled, because those copy the action
    // pointers as they stand at that moment.
    QWidget* owner = CARD_tab_chat;
    PM_chat_popup_menu = new QMenu(owner);
    PM_chat_popup_menu->setObjectName(QStringLiteral("PM_chat_popup_menu"));
    QMenu* m = PM_chat_popup_menu;
    add_item(m, PM_popup_chat_copy, "PM_popup_chat_copy", 20001);
    add_item(m, PM_popup_chat_paste, "PM_popup_chat_paste", 91624);
    add_item(m, PM_popup_chat_selectAll, "PM_popup_chat_selectAll", 20003);
    add_item(m, PM_popup_search_url, "PM_popup_search_url", 20001);
    m->addSeparator();
    add_item(m, PM_popup_chat_translate, "PM_popup_chat_translate", 700057);
    add_item(m, PM_popup_chat_file_translate, "PM_popup_chat_file_translate", 700063);
    add_item(m, PM_chat_line_trans_ai, "PM_chat_line_trans_ai", 10000137);
    add_item(m, PM_popup_chat_importing, "PM_popup_chat_importing", 700063);
    add_item(m, PM_popup_add_notice, "PM_popup_add_notice", 8000687);
    add_item(m, PM_popup_chat_thread, "PM_popup_chat_thread", 8000690);
    add_item(m, PM_popup_chat_sendTOme, "PM_popup_chat_sendTOme", 91630);
    add_item(m, PM_popup_chat_ask_chatbot, "PM_popup_chat_ask_chatbot", 91821);
    add_item(m, PM_popup_chat_select_summary, "PM_popup_chat_select_summary", 10000136);
    m->addSeparator();
    add_item(m, PM_popup_chat_capture_select, "PM_popup_chat_capture_select", 500152);
    add_item(m, PM_popup_chat_capture, "PM_popup_chat_capture", 500153);
    m->addSeparator();
    add_item(m, PM_popup_chat_delete_all, "PM_popup_chat_delete_all", 600239);
    add_item(m, PM_popup_chat_delete, "PM_popup_chat_delete", 30054);
    // Stays hidden until a right click finds a single file line for which check_importing has an
    // answer.
    PM_popup_chat_importing->setVisible(false);

    connect(PM_popup_chat_copy, &QAction::triggered, this,
            [this] { VIEW_chat->CopyText(true, true); });
    connect(PM_popup_chat_selectAll, &QAction::triggered, this, [this] {
        VIEW_chat->setFocus();
        VIEW_chat->SelectAll();
    });
    using TCommand = void (TNY_chat_tab::*)();
    const std::pair<QAction*, TCommand> commands[] = {
        {PM_popup_chat_paste, &TNY_chat_tab::PM_popup_chat_pasteClick},
        {PM_popup_search_url, &TNY_chat_tab::PM_popup_search_urlClick},
        {PM_popup_chat_translate, &TNY_chat_tab::PM_popup_chat_translateClick},
        {PM_popup_chat_file_translate, &TNY_chat_tab::PM_popup_chat_file_translateClick},
        {PM_chat_line_trans_ai, &TNY_chat_tab::PM_chat_line_trans_aiClick},
        {PM_popup_chat_importing, &TNY_chat_tab::PM_popup_chat_importingClick},
        {PM_popup_add_notice, &TNY_chat_tab::PM_popup_add_noticeClick},
        {PM_popup_chat_thread, &TNY_chat_tab::PM_popup_chat_threadClick},
        {PM_popup_chat_sendTOme, &TNY_chat_tab::PM_popup_chat_sendTOmeClick},
        {PM_popup_chat_select_summary, &TNY_chat_tab::PM_popup_chat_select_summaryClick}};
    // The member pointer is copied into the lambda by its own capture: entry is gone once the loop
    // ends, long before the action is triggered.
    for (const auto& entry : commands)
        connect(entry.first, &QAction::triggered, this,
                [this, command = entry.second] { (this->*command)(); });
    // One handler serves both items; comparing the action gives true for capturing a selection and
    // false for the other item.
    for (QAction* capture : {PM_popup_chat_capture_select, PM_popup_chat_capture})
        connect(capture, &QAction::triggered, this, [this, capture] {
            if (calls.capture) calls.capture(capture == PM_popup_chat_capture_select);
        });
    // true deletes the line for everybody and leaves a deleted mark in its place, false removes it
    // from the own transcript.
    connect(PM_popup_chat_delete_all, &QAction::triggered, this,
            [this] { PM_popup_chat_deleteClick(true); });
    connect(PM_popup_chat_delete, &QAction::triggered, this,
            [this] { PM_popup_chat_deleteClick(false); });

    // The room menu.
    PM_new_chat_menu = new QMenu(owner);
    PM_new_chat_menu->setObjectName(QStringLiteral("PM_new_chat_menu"));
    m = PM_new_chat_menu;
    add_item(m, PM_chat_pin, "PM_chat_pin", 8000462);
    add_item(m, PM_chat_auto_trans, "PM_chat_auto_trans", 8000463);
    add_item(m, PM_chat_video, "PM_chat_video", 8000423);
    add_item(m, PM_chat_vote, "PM_chat_vote", 8000464);
    add_item(m, PM_chat_ladder, "PM_chat_ladder", 8000465);
    add_item(m, PM_chat_msg, "PM_chat_msg", 8000466);
    add_item(m, PM_chat_add_con, "PM_chat_add_con", 8000467);
    PM_chat_save = m->addMenu(dictionary_text(8000468));
    PM_chat_save->setObjectName(QStringLiteral("PM_chat_save"));
    add_item(PM_chat_save, PM_chat_save_txt, "PM_chat_save_txt", 10000090);
    add_item(PM_chat_save, PM_chat_save_xls, "PM_chat_save_xls", 10000091);
    add_item(m, PM_chat_configure, "PM_chat_configure", 8000469);
    add_item(m, PM_chat_exit_room, "PM_chat_exit_room", 8000470);
    // The menu's items are worked out again after the pin request, so the pin text follows the
    // room's list row.
    connect(PM_chat_pin, &QAction::triggered, this, [this] {
        if (!chat_tab_room) return;
        PL_chat_room_pin(chat_tab_room);
        PM_new_chat_menuPopup();
    });
    connect(PM_chat_vote, &QAction::triggered, this, [this] { PM_chat_web_pageClick(true); });
    connect(PM_chat_ladder, &QAction::triggered, this, [this] { PM_chat_web_pageClick(false); });
    const std::pair<QAction*, TCommand> room_commands[] = {
        {PM_chat_auto_trans, &TNY_chat_tab::PM_chat_auto_transClick},
        {PM_chat_video, &TNY_chat_tab::PM_chat_videoClick},
        {PM_chat_msg, &TNY_chat_tab::PM_chat_msgClick},
        {PM_chat_add_con, &TNY_chat_tab::PM_chat_add_conClick},
        {PM_chat_configure, &TNY_chat_tab::PM_chat_configureClick},
        {PM_chat_exit_room, &TNY_chat_tab::PM_chat_exit_roomClick}};
    for (const auto& entry : room_commands)
        connect(entry.first, &QAction::triggered, this,
                [this, command = entry.second] { (this->*command)(); });
    // true stands for the xls item and false for the txt item.
    for (QAction* save : {PM_chat_save_txt, PM_chat_save_xls})
        connect(save, &QAction::triggered, this, [this, save] {
            if (chat_tab_room && calls.save_chat) calls.save_chat(save == PM_chat_save_xls);
        });

    BTN_chat_top_more = new TOnGraphicButton(PA_tab_right_chat_top);
    BTN_chat_top_more->setObjectName(QStringLiteral("BTN_chat_top_more"));
    // A skin without this picture still gets a usable button, with three dots as its caption.
    if (const QString path = skin_image(QStringLiteral("btn_chat_more.png")); !path.isEmpty())
        BTN_chat_top_more->SetBitmapFile(path);
    else
        BTN_chat_top_more->SetCaption(QStringLiteral("..."));
    BTN_chat_top_more->resize(24, 24);
    BTN_chat_top_more->setToolTip(dictionary_text(500179));
    BTN_chat_top_more->OnClick = [this](QObject*) { BTN_chat_top_moreClick(); };
    BTN_chat_top_alert->OnClick = [this](QObject*) { BTN_chat_top_alertClick(); };

    // The input's edit menu; the phrase submenu is filled each time it opens.
    PM_chat_edit_popup_menu = new QMenu(ED_chat);
    PM_chat_edit_popup_menu->setObjectName(QStringLiteral("PM_chat_edit_popup_menu"));
    m = PM_chat_edit_popup_menu;
    connect(add_item(m, PM_chat_edit_popup_undo, "PM_chat_edit_popup_undo", 20006),
            &QAction::triggered, ED_chat, &QTextEdit::undo);
    connect(add_item(m, PM_chat_edit_popup_cut, "PM_chat_edit_popup_cut", 20007),
            &QAction::triggered, ED_chat, &QTextEdit::cut);
    connect(add_item(m, PM_chat_edit_popup_copy, "PM_chat_edit_popup_copy", 20001),
            &QAction::triggered, ED_chat, &QTextEdit::copy);
    connect(add_item(m, PM_chat_edit_popup_paste, "PM_chat_edit_popup_paste", 20005),
            &QAction::triggered, this, [this] {
                // The dispatcher pastes text or a picture, as Ctrl+V does.
                if (ED_chat->isEnabled() && calls.push_work_message)
                    calls.push_work_message(kDataSendClipboardChat, {}, {}, {});
            });
    connect(add_item(m, PM_chat_edit_popup_selectAll, "PM_chat_edit_popup_selectAll", 20003),
            &QAction::triggered, ED_chat, &QTextEdit::selectAll);
    PM_chat_edit_popup_ord = m->addMenu(dictionary_text(20008));
    PM_chat_edit_popup_ord->setObjectName(QStringLiteral("PM_chat_edit_popup_ord"));
    // The main window's options wire a standard menu to inputs without one of their own.
    ED_chat->setProperty("phrase_menu", true);
    // Qt emits customContextMenuRequested under this policy alone; with the default one the input
    // would open its standard menu instead.
    ED_chat->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(ED_chat, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        // The phrase to insert is taken from the item's tool tip, not from its visible text.
        // insertText replaces a selection if there is one, and the cursor is handed back so that
        // typing goes on behind the phrase.
        fill_phrase_menu(PM_chat_edit_popup_ord, QStringLiteral("chat"), [this](QAction* item) {
            if (!item) return;
            QTextCursor cursor = ED_chat->textCursor();
            cursor.insertText(item->toolTip());
            ED_chat->setTextCursor(cursor);
        });
        // With no phrases stored the submenu would open empty, so its entry is hidden.
        PM_chat_edit_popup_ord->menuAction()->setVisible(!PM_chat_edit_popup_ord->isEmpty());
        PM_chat_edit_popup_menu->popup(ED_chat->mapToGlobal(at));
    });
    // Comes after the menus exist, because the transcript's handlers, such as VIEW_chatExit, use
    // PM_chat_popup_menu without testing it.
    wire_view_events();
}

// Connects the transcript's callbacks to this tab. The lambdas hold the tab's pointer, so the tab
// has to outlive the view's use of them.
void TNY_chat_tab::wire_view_events() {
    VIEW_chat->OnNYChatRightClick = [this](QObject*, const QString&, TNYChatDrawLineInfo* draw, int,
                                           int x, int y) { VIEW_chatNYChatRightClick(draw, x, y); };
    VIEW_chat->OnNYChatDblClick = [this](QObject*, const QString& word, TNYChatDrawLineInfo*, int) {
        VIEW_chatNYChatDblClick(word);
    };
    if (line_handlers) line_handlers->OnPrevReadData = [this] { VIEW_chatPrevReadData(); };
    // As an event filter the tab sees the transcript's events before the view handles them.
    VIEW_chat->installEventFilter(this);
}

// Shows a short message through the owner's display_hint if one is set, else directly over the
// main form. The error flag chooses the icon in the second case alone.
void TNY_chat_tab::notice(int text, int ms, bool error) const {
    if (calls.display_hint)
        return calls.display_hint(dictionary_text(text), dictionary_text(91739), ms);
    display_hint(FMainForm, dictionary_text(text), dictionary_text(91739), ms,
                 error ? QStringLiteral("help_error.png") : QStringLiteral("help_info.png"));
}

// The single selected line comes first, then the first line of a selection over several; null when
// neither exists. The view owns the line, so the pointer must not be kept across calls that may
// remove lines.
TNYChatLineInfo* TNY_chat_tab::selected_line() const {
    if (TNYChatLineInfo* l = VIEW_chat->SelectedLineInfo()) return l;
    const auto& lines = VIEW_chat->SelectedLines();
    return lines.empty() ? nullptr : lines.front();
}

// ---- the transcript's small events ----------------------------------------------------------

void TNY_chat_tab::VIEW_chatEnter() {
    // Makes up for a read report that PL_send_unread_at_chat_tab could not give earlier, for
    // instance while the chat card was not active.
    if (chat_tab_read_pending()) PL_send_unread_at_chat_tab();
}

void TNY_chat_tab::VIEW_chatExit() {
    // The menu's commands still read the selected line while it is open.
    if (PM_chat_popup_menu->isVisible()) return;
    VIEW_chat->SetSelectedLineInfo(nullptr);
}

// Asks for older lines of the shown room. While a load is under way further requests are dropped,
// so scrolling at the top does not queue the same request repeatedly.
void TNY_chat_tab::VIEW_chatPrevReadData() {
    if (!chat_tab_room || FC_select_tab_room_var.loading_data) return;
    if (calls.push_work_message)
        calls.push_work_message(kDataGetChatHistory, chat_tab_room->room_key(),
                                QStringLiteral("TAB_FORM"), QStringLiteral("FALSE"));
}

// Appends the double-clicked word to the input if the setting allows it. With "see" typed and
// "report" clicked the input becomes "see report " with a space ready for the next word.
void TNY_chat_tab::VIEW_chatNYChatDblClick(const QString& word) {
    if (word.isEmpty() || !config()->Env_chat_dbl_click_to_copy) return;
    const QString typed = ED_chat->toPlainText().trimmed();
    ED_chat->setPlainText(typed.isEmpty() ? word + u' ' : typed + u' ' + word + u' ');
    ED_chat->setFocus();
    // setPlainText puts the cursor at the start, so it is moved behind the new word.
    ED_chat->moveCursor(QTextCursor::End);
}

// ---- the transcript's context menu ------------------------------------------------------------

void TNY_chat_tab::VIEW_chatNYChatRightClick(TNYChatDrawLineInfo* draw, int x, int y) {
    // Decides the menu in two passes: this method looks at the click and the selection, then
    // PM_chat_popup_menuPopup refines the result from the selected line. Where both set the same
    // item, the second pass wins.
    if (!chat_tab_room) return;
    VIEW_chat->setFocus();
    const auto cfg = config();
    const auto& lines = VIEW_chat->SelectedLines();
    const int count = int(lines.size());
    TNYChatLineInfo* line = selected_line();
    // Hidden afresh on each click, or the item would keep the state of the line clicked before.
    PM_popup_chat_importing->setVisible(false);
    if (cfg->Env_use_file_importing && count == 1 && line && line->StyleNo == lk_file &&
        line->send_device == u"M" && calls.check_importing) {
        QString message, path, state;
        const bool known = calls.check_importing(chat_tab_room->room_key() + u'|' + line->Linekey,
                                                 message, path, state);
        if (known) {
            set_import_item(PM_popup_chat_importing, message, state);
            // Kept on the line itself, so the path is still at hand when the menu item is used
            // later.
            line->extra_w().ext_filepath = path;
        }
    }
    // The line with this fixed key gets no menu at all.
    if (line && line->Linekey == u"so_far_line_key") return;

    PM_popup_chat_copy->setVisible(false);
    PM_popup_chat_capture_select->setVisible(false);
    PM_popup_chat_capture->setVisible(false);
    PM_popup_chat_delete->setVisible(count < 2);
    PM_popup_chat_ask_chatbot->setVisible(count <= 1 && cfg->Env_use_chat_bot);
    if (cfg->Env_use_translate) {
        PM_popup_chat_translate->setVisible(count == 1 && line && line->line_type == u"U");
        PM_popup_chat_file_translate->setVisible(false);
    }
    if (cfg->Env_ai_chat_trans_line) {
        PM_chat_line_trans_ai->setVisible(count == 1 && line && !line->file_image &&
                                          (line->line_type == u"U" || line->line_type == u"RP"));
        PM_popup_chat_translate->setVisible(false);
    }
    // A first, wider test: the second pass also asks for an "RP" line and for a way to open the
    // thread.
    PM_popup_chat_thread->setVisible(line && !line->extra().ThreadKey.isEmpty());
    // draw is null when the click hit no line. The menu then offers what works on the selection or
    // on the whole transcript, not commands for a single line.
    if (draw) {
        PM_popup_chat_sendTOme->setVisible(false);
        PM_popup_chat_paste->setVisible(false);
        if (line && is_copyable_style(line->StyleNo)) {
            // Pasting goes into the input: not offered where it takes no text.
            PM_popup_chat_paste->setVisible(ED_chat && ED_chat->isEnabled());
            PM_popup_chat_copy->setVisible(true);
            // Not offered in the room with oneself, where Fattend_ids_noself equals the own id and
            // the line would come back to the same place.
            PM_popup_chat_sendTOme->setVisible(own_user_id() != chat_tab_room->Fattend_ids_noself &&
                                               is_send_to_me_style(line->StyleNo));
            PM_popup_chat_selectAll->setVisible(true);
            PM_popup_chat_capture_select->setVisible(cfg->Env_user_capture);
            PM_popup_chat_capture->setVisible(cfg->Env_user_capture);
        } else {
            PM_popup_chat_selectAll->setVisible(true);
            PM_popup_chat_delete->setVisible(false);
        }
    } else {
        PM_popup_chat_copy->setVisible(VIEW_chat->SelectionExists());
        PM_popup_chat_delete->setVisible(false);
        PM_popup_chat_sendTOme->setVisible(false);
        PM_popup_chat_paste->setVisible(false);
        PM_popup_chat_selectAll->setVisible(true);
        PM_popup_chat_capture_select->setVisible(cfg->Env_user_capture);
        PM_popup_chat_capture->setVisible(cfg->Env_user_capture);
    }
    // The view hands over the screen position.
    FC_pt = QPoint(x, y);
    // Has to run before popup, which shows the menu with the visibility the items have at that
    // time.
    PM_chat_popup_menuPopup();
    PM_chat_popup_menu->popup(FC_pt);
}

// Second pass over the transcript menu. Without a selected line it returns at once and the choices
// made by the right click stand.
void TNY_chat_tab::PM_chat_popup_menuPopup() {
    TNYChatLineInfo* line = selected_line();
    if (!line || !chat_tab_room) return;
    const auto cfg = config();
    const int count = VIEW_chat->SelectedLineCount();
    // Offered for own lines that are not deleted yet; send_delete_chat_linekey sets the type "D"
    // that is tested here. Conference lines are left out.
    PM_popup_chat_delete_all->setVisible(line->sender_id == own_user_id() &&
                                         line->line_type != u"D" &&
                                         line->AcceptKind != rdakConference);
    // The owner supplies the caption of the search item. An empty caption, or no callback, hides
    // the item; with a caption it still needs selected text to be enabled.
    const QString search = calls.search_url_caption ? calls.search_url_caption() : QString();
    PM_popup_search_url->setVisible(!search.isEmpty());
    if (!search.isEmpty()) {
        PM_popup_search_url->setText(search);
        PM_popup_search_url->setEnabled(VIEW_chat->SelectionExists());
    }
    PM_popup_add_notice->setVisible(line->line_type == u"U" || line->line_type == u"L");
    // A thread can be opened if its window exists already or if the owner can create one;
    // otherwise the click would have no effect.
    PM_popup_chat_thread->setVisible(
        !line->extra().ThreadKey.isEmpty() && line->line_type == u"RP" &&
        (chat_tab_room->FThreadForm || calls.show_thread_form.is_set()));
    // The right click showed these by the setting alone; without a capture callback they would do
    // nothing, so they go again.
    if (!calls.capture.is_set()) {
        PM_popup_chat_capture_select->setVisible(false);
        PM_popup_chat_capture->setVisible(false);
    }
    PM_popup_chat_delete->setVisible(false);
    // Plain translation needs one text line, the permission and an address outside the local list.
    // The AI translation replaces it: when that is on, this item is hidden.
    PM_popup_chat_translate->setVisible(cfg->Env_use_translate && count == 1 &&
                                        line->line_type == u"U" && !find_local_ip_in_list() &&
                                        cfg->Env_permit_chat_tr && !cfg->Env_ai_chat_trans_line);
    PM_popup_chat_file_translate->setVisible(false);
    PM_chat_line_trans_ai->setVisible(cfg->Env_ai_chat_trans_line);
    PM_popup_chat_select_summary->setVisible(cfg->Env_ai_chat_summary);
}

// ---- the transcript menu's commands ---------------------------------------------------------

void TNY_chat_tab::PM_popup_chat_pasteClick() {
    // Takes the text selected in the transcript, not the clipboard, and appends it to what is
    // typed. With no selection the input's text is left alone.
    QString selection = VIEW_chat->GetSelText(true, true, false, true, -1, -1, false);
    if (!selection.isEmpty()) {
        // With ReplaceTab on, a tab in the selection is followed by four spaces; they are taken
        // out so the input gets the single tab back.
        if (VIEW_chat->ReplaceTab)
            selection.replace(QStringLiteral("\t    "), QStringLiteral("\t"));
        const QString typed = ED_chat->toPlainText().trimmed();
        ED_chat->setPlainText(typed.isEmpty() ? selection : typed + u' ' + selection);
    }
    if (ED_chat->isEnabled() && ED_chat->isVisible()) ED_chat->setFocus();
    ED_chat->moveCursor(QTextCursor::End);
}

// Sends the selected line's text again as a notice to the shown room, then has the owner check the
// room's notice. If there is no client, no line key or the sending fails, the focus goes back to
// the input and nothing else changes.
void TNY_chat_tab::PM_popup_add_noticeClick() {
    TNY_chat_room_item* room = chat_tab_room;
    TNYChatLineInfo* line = selected_line();
    if (!room || !line) return;
    QString gubun;
    // The second test overrides the first: a room with an upper room key whose Fchat_gubun is
    // "open" goes out as "open". With neither the field stays empty.
    if (!room->Fupper_room_key.isEmpty()) gubun = QStringLiteral("agile");
    if (room->Fchat_gubun == u"open") gubun = QStringLiteral("open");
    const QString json = json_of({{"chatGubun", gubun},
                                  {"agileCode", room->room_key()},
                                  {"upperRoomKey", room->Fupper_room_key},
                                  {"sendDevice", QStringLiteral("P")},
                                  {"targetID", line->extra().target_id},
                                  {"open_title", room->Fopen_title},
                                  {"agile_title", room->Fagile_title},
                                  {"open_owner", room->Fopen_owner}});
    TNY_ns_packet_object* ns = ns_client();
    // No key is requested without a client. An empty key stops the sending in the test below.
    const QString key =
        ns ? make_send_line_key(room, chat_window_calls().main.get_recv_line_key) : QString();
    const bool sent =
        ns && !key.isEmpty() &&
        send_chat_data(*ns, SB_CHAT_DATA, kChatNotice, room, &sender->FC_chat_font, line->Text,
                       true, key, nullptr, FMainForm, true, nullptr, false, json);
    if (!sent) {
        ED_chat->setFocus();
        return;
    }
    if (calls.check_room_notice) calls.check_room_notice();
}

void TNY_chat_tab::PM_popup_chat_threadClick() {
    TNYChatLineInfo* line = selected_line();
    if (!chat_tab_room || !line) return;
    // A thread window already open for this room is brought to the front, so a second one is not
    // created.
    if (TNY_form* open = chat_tab_room->FThreadForm) {
        open->show();
        open->raise();
        open->activateWindow();
        return;
    }
    if (calls.show_thread_form) calls.show_thread_form(chat_tab_room, line->extra().ThreadKey);
}

void TNY_chat_tab::PM_popup_chat_sendTOmeClick() {
    if (!chat_tab_room) return;
    const QString key =
        make_send_line_key(chat_tab_room, chat_window_calls().main.get_recv_line_key);
    if (!key.isEmpty()) send_chat_data_to_me(key);
}

bool TNY_chat_tab::send_chat_data_to_me(const QString& line_key) {
    // The leading colons select the free function below. Without them the name would find this
    // member, which takes a single argument.
    return ::send_chat_data_to_me(ns_client(), VIEW_chat, selected_line(), &sender->FC_chat_font,
                                  line_key, FMainForm);
}

// Sends the selected line to the user's own room: finds or creates that room, then sends either
// text or a copy of the file record. False means nothing was sent: no client, line, view or room,
// an unsupported line style, a refused file name or a failed sending.
bool send_chat_data_to_me(TNY_ns_packet_object* ns, TOnChatView* view, TNYChatLineInfo* line,
                          const TNYChatViewFontInfo* font, const QString& line_key,
                          TNY_form* form) {
    if (!ns || !line || !view) return false;
    // Several selected lines are treated as text whatever their styles are; a single line keeps
    // its own style for the choice below.
    const int kind = view->SelectedLineCount() > 1 ? 0 : line->StyleNo;
    const QString own = own_user_id();
    // The own room is a room whose two members are the same person, so the id, and below the name,
    // is given twice.
    const QString ids = own + u'|' + own;
    const QString key = make_room_key(false, ids, u'|', true);
    TNY_chat_room_list& main = chat_room_list_main();
    TNY_chat_room_item* room = main.get_chat_item_in_chattingroom(key);
    // The room may not be in the main list yet. The record built here holds the fields
    // create_room_item reads, with no last text and no new lines counted.
    if (!room) {
        TNY_dadi_fetch_fields f;
        f.AddInteger(QStringLiteral("room_type"), 1);
        f.AddString(QStringLiteral("chat_type"), QStringLiteral("U"));
        f.AddString(QStringLiteral("room_key"), key);
        f.AddString(QStringLiteral("room_entry_ids"), ids);
        f.AddString(QStringLiteral("room_entry_names"), own_user_name() + u',' + own_user_name());
        f.AddString(QStringLiteral("room_last_data"), {});
        f.AddString(QStringLiteral("room_last_datetime"), get_now_stamp().left(14));
        f.AddString(QStringLiteral("chat_send_id"), own);
        f.AddInteger(QStringLiteral("room_new_count"), 0);
        room = main.create_room_item(utnck_none, f, 0, true, false, false, false, true);
    }
    if (!room) return false;
    if (kind == 0 || kind == lk_emoticon) {
        QString text = view->GetSelText(true, true, false, true, -1, -1, false);
        // A whole selected line ends with its line break; the new line does not.
        while (text.endsWith(u'\n') || text.endsWith(u'\r')) text.chop(1);
        // With no selected text, as when a line is merely marked, the line's own text is sent.
        return send_chat_data(*ns, SB_CHAT_DATA, 0, room, font, text.isEmpty() ? line->Text : text,
                              true, line_key, nullptr, form, true, nullptr, false, {});
    }
    // Beyond text and emoticons files are the one style that can be sent on.
    if (kind != lk_file) return false;
    // The shown line keeps its own transfer state: the record goes out from a copy.
    TNYChatLineInfo copy;
    copy.AssigneLineinfo(line);
    copy.Text = line->Text;
    // The picture goes along, as with the line first sent: the own room shows it, not a card.
    copy.graphic_stream = line->graphic_stream;
    // Just the last part of the path is kept: "/tmp/report.pdf" becomes "report.pdf", which is
    // joined to the download folder further down.
    copy.url = QFileInfo(line->file_name).fileName();
    // The name came with a peer's line: it names a file of the download folder only.
    if (!is_safe_path_name(copy.url)) {
        add_log(QStringLiteral("[send_chat_data_to_me] refused file name"), 1);
        return false;
    }
    // The copy needs the new key before sending; the shown line keeps its own key and with it its
    // place in the transcript.
    copy.Linekey = line_key;
    // The copy is set up as a download not yet done, with its target in the download folder,
    // whatever state the shown line has reached.
    copy.ftp_kind = rdkDown;
    copy.downurl = config()->get_download_dir() + u'/' + copy.url;
    copy.file_name = copy.downurl;
    copy.DownloadState = rdsNoDown;
    add_log(QStringLiteral("[send_chat_data_to_me] Before : ") + line->Linekey, 3);
    const bool sent = send_file_info(*ns, room, &copy, {}, room->Fform);
    add_log(QStringLiteral("[send_chat_data_to_me] After : ") + line_key, 3);
    return sent;
}

// The tests come before the question, so the user is not asked when nothing could be deleted.
// After a yes, send_delete_chat_linekey reads the selected line afresh, and the tree that lists
// this kind of room is repainted.
void TNY_chat_tab::PM_popup_chat_deleteClick(bool all) {
    if (!chat_tab_room || !selected_line()) return;
    if (!asked_ok(FMainForm, 500325)) return;
    send_delete_chat_linekey(all);
    TOnTreeviewWidget* tree = chat_tab_room->Fchat_gubun == u"agile"  ? TR_agile_chat_list
                              : chat_tab_room->Fchat_gubun == u"open" ? TR_open_chat_list
                                                                      : TR_chat_list;
    if (tree) tree->update();
}

// Changes the transcript after the request has gone out, not before: if sending fails, the line
// stays as it was and the result is false.
bool TNY_chat_tab::send_delete_chat_linekey(bool all) {
    TNY_ns_packet_object* ns = ns_client();
    TNYChatLineInfo* line = selected_line();
    if (!ns || !line || !chat_tab_room) return false;
    // Copied first, because the key is still needed for the removal after the selection has been
    // given up.
    const QString key = line->Linekey;
    if (!send_delete_chat_line(*ns, chat_tab_room, *line, all)) return false;
    // The tab's own transcript: for everybody the line says it was deleted, else it goes.
    if (all) {
        line->Text = dictionary_text(600238);
        // This type also takes the line out of reach of a second delete for everybody, which
        // PM_chat_popup_menuPopup does not offer for "D".
        line->line_type = QStringLiteral("D");
        VIEW_chat->refresh_force();
    } else {
        // The selection is dropped before the line is removed, so the view does not keep pointing
        // at a line that no longer exists.
        VIEW_chat->SetSelectedLineInfo(nullptr);
        VIEW_chat->delete_linekey(key);
    }
    return true;
}

// Limits how often a summary can be asked for; a click that comes too soon shows a notice instead.
void TNY_chat_tab::PM_popup_chat_select_summaryClick() {
    if (is_logouting() || !chat_tab_room) return;
    const std::int64_t now = ticks();
    // 0 means no summary was asked for yet. After one at tick 10000, a click at 13000 is refused
    // and one at 13001 passes. A refused click does not move the mark, so waiting is not prolonged
    // by clicking.
    if (FC_LastsummaryTick != 0 && now - FC_LastsummaryTick <= 3000) {
        notice(10000135, 2000);
        return;
    }
    FC_LastsummaryTick = now;
    TNYChatLineInfo* line = selected_line();
    // A summary does not need a selected line: without one the key is empty and the room alone is
    // passed.
    if (calls.show_ai_summary)
        calls.show_ai_summary(line ? line->Linekey : QString(), chat_tab_room);
}

void TNY_chat_tab::PM_popup_search_urlClick() {
    if (calls.run_search_url) calls.run_search_url(VIEW_chat->SelectedText());
}

void TNY_chat_tab::PM_chat_line_trans_aiClick() {
    TNYChatLineInfo* line = selected_line();
    if (is_logouting() || !line || !chat_tab_room) return;
    if (calls.show_ai_line_trans) calls.show_ai_line_trans(line->Text, chat_tab_room);
}

// ---- the room menu --------------------------------------------------------------------------

void TNY_chat_tab::BTN_chat_top_moreClick() {
    if (!chat_tab_room) return;
    // The items are brought up to date first, since their texts and visibility depend on the room
    // shown now.
    PM_new_chat_menuPopup();
    PM_new_chat_menu->popup(
        BTN_chat_top_more->mapToGlobal(QPoint(0, BTN_chat_top_more->height() + 4)));
}

// Turns alerts for the shown room off or on. The button held down means off: from the raised
// state, off becomes true, FNoUseAlertPopup is set, the list row gets "TRUE" and the hint shows
// the off picture.
void TNY_chat_tab::BTN_chat_top_alertClick() {
    TNY_chat_room_item* room = chat_tab_room;
    if (!room) return;
    const bool off = !BTN_chat_top_alert->down();
    BTN_chat_top_alert->Setdown(off);
    BTN_chat_top_alert->setProperty("pressed", off);
    room->FNoUseAlertPopup = off;
    // Follows the change of the flag, so that the new value is the one saved.
    room->save_pc_dates();
    // The room may have no row in a list; then there is nothing to mark or repaint.
    if (TNYChatLineInfo* row = room->FLineInfo) {
        row->extra_w().Alert = off ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
        if (FC_current_treeview) FC_current_treeview->update();
    }
    display_hint_image(
        PA_tab_right_chat_form, {},
        skin_image(off ? QStringLiteral("big_alram_off.png") : QStringLiteral("big_alram_on.png")),
        2000);
}

void TNY_chat_tab::PM_new_chat_menuPopup() {
    TNY_chat_room_item* room = chat_tab_room;
    if (!room) return;
    const auto cfg = config();
    const TNY_chatlist_item* row = room->Fchat_list_item;
    // The pin state is read from the room's list row, so without a row the item is not offered.
    PM_chat_pin->setVisible(row != nullptr);
    PM_chat_pin->setText(dictionary_text(row && row->Fuse_pin ? 8000485 : 8000462));
    PM_chat_auto_trans->setVisible(!find_local_ip_in_list() && cfg->Env_permit_chat_tr);
    PM_chat_video->setVisible(cfg->Env_comp_company == u"KESTRUM_BANK");
    PM_chat_vote->setVisible(!cfg->Env_send_poll_url.isEmpty());
    PM_chat_ladder->setVisible(!cfg->Env_ladder_url.isEmpty());
    // Leaving is not offered for a room in state "O", for one whose upper key is "N", or when the
    // owner has no way to carry it out.
    PM_chat_exit_room->setVisible(room->Froom_state != u"O" && room->Fupper_room_key != u"N" &&
                                  calls.exit_chat_room.is_set());
    // Items whose window this program does not assemble (yet) are not offered.
    PM_chat_save->menuAction()->setVisible(calls.save_chat.is_set());
    PM_chat_configure->setVisible(calls.show_chat_setup.is_set());
}

// Asks the server to pin a room or to release it, whichever is not the case now. A null room means
// the selected row of the current list. The local pin list and the row's flag are read here but
// not changed.
void TNY_chat_tab::PL_chat_room_pin(TNY_chat_room_item* room) {
    if (is_logouting()) return;
    QStringList* pins = nullptr;
    bool pinned = false;
    if (room) {
        // Null for a room family without pins, which ends the method below before anything is
        // sent.
        pins = pin_list_of(*room);
        pinned = room->Fchat_list_item && room->Fchat_list_item->Fuse_pin;
    } else {
        // The selected row: its tree tells the room list and the pin list.
        TOnTreeviewWidget* tree = FC_current_treeview;
        TOnTreeNode* node = tree ? tree->Selected() : nullptr;
        const auto* row = node ? node->DataAs<TNY_chatlist_item>() : nullptr;
        room = row ? selected_row_room() : nullptr;
        if (!room) return;
        pins = tree == TR_agile_chat_list  ? &pinned_agile_rooms()
               : tree == TR_open_chat_list ? &pinned_open_rooms()
                                           : &pinned_chat_rooms();
        pinned = row->Fuse_pin;
    }
    TNY_ns_packet_object* ns = ns_client();
    if (!room || !pins || !ns) return;
    const bool pinning = !pinned;
    QStringList keys;
    // Prepending turns the order round. With pins A, B, C, pinning D sends D|C|B|A, and releasing
    // B sends C|A. The whole list goes out each time, not just the change.
    for (const QString& key : *pins)
        if (pinning || key != room->room_key()) keys.prepend(key);
    if (pinning) keys.prepend(room->room_key());
    const QString json = json_of({{"user_id", own_user_id()},
                                  {"room_keys", keys.join(u'|')},
                                  {"chat_gubun", room->Fchat_gubun},
                                  {"agile_code", room->Fagile_code}});
    add_log(QStringLiteral("[PL_chat_room_pin] ") + json, 0);
    send_json_cmd_packet(*ns, kPinCommand, json);
}

// Switches automatic translation of the shown room. Turning it off is sent at once; turning it on
// first asks for the language.
void TNY_chat_tab::PM_chat_auto_transClick() {
    TNY_chat_room_item* room = chat_tab_room;
    TNY_ns_packet_object* ns = ns_client();
    if (!room) return;
    if (find_local_ip_in_list()) return notice(8000539, 5000);
    if (!config()->Env_permit_chat_tr) return notice(8000568, 5000);
    if (!ns) return;
    if (room->Fauto_trans_status) {
        send_set_trans_lang(*ns, false, room->room_key(), {});
        return;
    }
    QString answer;
    if (showmodal_input(FMainForm, uik_translate_option, answer, dictionary_text(700092),
                        dictionary_text(21604)) != umk_ok)
        return;
    // The question runs events: the tab may show another room by now, or none, and the
    // notification client may be a new one.
    ns = ns_client();
    // The room pointer is compared, not followed: after the question it may lead to a room that is
    // gone, and equality with the shown room shows it is still the current one.
    if (chat_tab_room != room || !ns) return;
    // The answer's part before the first bar is the language: "en|English" sends "en".
    send_set_trans_lang(*ns, true, room->room_key(), answer.section(u'|', 0, 0));
}

// Opens the vote page or the ladder page for the shown room. A chat line is sent first, and if
// that fails the page is not opened.
void TNY_chat_tab::PM_chat_web_pageClick(bool vote) {
    TNY_chat_room_item* room = chat_tab_room;
    TNY_ns_packet_object* ns = ns_client();
    if (!room || !ns) return;
    if (!send_chat_data(*ns, SB_CHAT_DATA, kChatWebPage, room, &sender->FC_chat_font, {}, true, {},
                        nullptr, FMainForm, true, nullptr, false, {}))
        return;
    const auto cfg = config();
    QString url = vote ? cfg->Env_send_poll_url : cfg->Env_ladder_url;
    if (url.isEmpty())
        url = cfg->Env_schedule_host +
              (vote ? QStringLiteral("/nyweb/servey/tc?roomkey=(%ROOM_KEY%)&sendID=(%USER_ID%)"
                                     "&lang=(%LANG%)&type=(%ROOM_GUBUN%)")
                    : QStringLiteral("/nyweb/ladder/game?id=(%USER_ID%)&roomkey=(%ROOM_KEY%)"
                                     "&lang=(%LANG%)&type=(%ROOM_GUBUN%)"));
    // A placeholder that the address does not contain is simply not replaced, so a configured
    // address may use any of them.
    url.replace(QStringLiteral("(%USER_ID%)"), own_user_id());
    url.replace(QStringLiteral("(%ROOM_KEY%)"), room->room_key());
    url.replace(QStringLiteral("(%ATTEND_ID%)"), url_encode_path(room->Fattend_ids));
    url.replace(QStringLiteral("(%LANG%)"), language_code(cfg->Env_language_name, true));
    url.replace(QStringLiteral("(%ROOM_GUBUN%)"), room->Fchat_gubun);
    QString options;
    if (vote)
        options = cfg->Env_send_poll_url_opt + QStringLiteral(",WEB=POLL");
    else
        options = (cfg->Env_ladder_opt.isEmpty() ? QStringLiteral("UM=GET,WD=690,HG=620")
                                                 : cfg->Env_ladder_opt) +
                  QStringLiteral(",WEB=LADDER");
    // The options are put in upper case for the lookup, so the key and its value are found however
    // they were typed. Y picks window kind 6, anything else 4.
    const bool edge = find_key_value(options.toUpper(), QStringLiteral("EDGEBROWSER"),
                                     QStringLiteral(","), QStringLiteral("=")) == u"Y";
    if (calls.show_web_window) calls.show_web_window(room->room_key(), edge ? 6 : 4, options, url);
}

void TNY_chat_tab::PM_chat_videoClick() {
    TNY_chat_room_item* room = chat_tab_room;
    if (!room) return;
    if (calls.open_url) calls.open_url(video_conference_url(room->Fattend_ids_noself));
}

// The first two characters of an id are cut off for the service. With own id "01aa" and members
// "01aa|01bb" the address gets userid=aa and inviteUser=bb; the own id is not invited.
QString video_conference_url(const QString& ids, int conftype) {
    QStringList members;
    for (const QString& id : ids.split(u'|', Qt::SkipEmptyParts))
        if (id != own_user_id()) members << id.mid(2);
    // arg applies to the path alone, before the host is joined, and before any id is filled in. An
    // id with a percent sign and a digit is therefore not taken for a place to fill.
    QString url = config()->Env_schedule_host +
                  QStringLiteral(
                      "/rest/oapi/conference/open.do?userid=(%USER_ID%)&conftype=%1"
                      "&inviteUser=(%DEST_USER_ID%)&title=title")
                      .arg(conftype);
    url.replace(QStringLiteral("(%DEST_USER_ID%)"), members.join(u','));
    url.replace(QStringLiteral("(%USER_ID%)"), own_user_id().mid(2));
    return url;
}

// Offers two ways to send a message to the room: the first button passes true, the second false,
// and any other answer closes the question without effect.
void TNY_chat_tab::PM_chat_msgClick() {
    TNY_chat_room_item* room = chat_tab_room;
    if (!room) return;
    // Titled by what the entry does, as the search window's: the dictionary's 99424 asks
    // about upgrades.
    const TNY_modal_kind answer =
        showmodal_dialog(FMainForm, nullptr, dictionary_text(8000466), {}, dictionary_text(500165),
                         dictionary_text(500166), {}, {}, QStringLiteral(" "));
    if (answer != umk_ok && answer != umk_btn2) return;
    if (calls.show_send_msg_to_room) calls.show_send_msg_to_room(room, answer == umk_ok);
}

void TNY_chat_tab::PM_chat_add_conClick() {
    TNY_chat_room_item* room = chat_tab_room;
    if (!room || !calls.add_to_buddy) return;
    // A title is proposed for rooms that have one of their own; otherwise the caption passed on is
    // empty.
    const QString caption =
        room->Froom_title ? get_room_attend_names_text(room, false, true) : QString();
    calls.add_to_buddy(room->Fattend_ids_noself, caption);
}

void TNY_chat_tab::PM_chat_configureClick() {
    if (chat_tab_room && calls.show_chat_setup) calls.show_chat_setup(chat_tab_room);
}

void TNY_chat_tab::PM_chat_exit_roomClick() {
    // Leaving is not started while a logout is running.
    if (!chat_tab_room || is_logouting()) return;
    if (calls.exit_chat_room) calls.exit_chat_room(chat_tab_room);
}
