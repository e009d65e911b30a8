// TFM_chat: the toolbar's and the top bar's buttons, the F9 and Esc keys, the reply panel, the
// translation bar, the members' presence marks and the screen capture with its reply.
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QShortcut>

#include "chatview/on_chat_view.h"
#include "config/color_math.h"
#include "config/color_text.h"
#include "config/dadi_config.h"
#include "config/skin_paths.h"
#include "config/small_lists.h"
#include "controls/graphic_button.h"
#include "core/folders.h"
#include "core/log_thread.h"
#include "core/text_lookup.h"
#include "dialogs/capture_start.h"
#include "dialogs/input_form.h"
#include "dialogs/msgbox.h"
#include "edits/on_chat_rich_edit.h"
#include "forms/picture_helpers.h"
#include "forms/plain_label.h"
#include "forms/scheme_form.h"
#include "messages/chat_out.h"
#include "messages/window_calls.h"
#include "model/chat_room_item.h"
#include "model/chat_room_setup.h"
#include "model/contacts_item.h"
#include "model/user_names.h"
#include "platform/event_wait.h"
#include "room/chat_form.h"
#include "room/chat_form_calls.h"
#include "room/meeting_button.h"
#include "room/room_services.h"
#include "rows/chat_line_builder.h"
#include "views/line_bar.h"
#include "views/line_handlers.h"
#include "web/drag_images.h"
#include "web/picture_queue.h"

namespace {

constexpr int kChatWorkcard = 15786;
constexpr int kChatWorkdoc = 15787;
constexpr int kChatRemotePc = 15015;
// Caps how many lines, counted from the topmost drawn one, PL_check_room_users_state searches for
// senders.
constexpr int kStateLines = 14;
// Doubles as the fallback: an answer without a usable number also ends up with this icon.
constexpr int kOfflineIcon = 9;
constexpr int kCapturePreview = 250;

// The target languages (dictionary numbers) of each source language, in list order.
const std::vector<std::vector<int>>& target_languages() {
    // The row index is the position in CB_src_lang, so row 0 belongs to 1000000 and row 6 to
    // 1000006. Row 1, for example, offers 1000000, 1000004 and 1000005 as targets for 1000001. The
    // rows must stay in step with the loop in BTN_text_transClick that fills the source box, and
    // no row lists its own language.
    static const std::vector<std::vector<int>> table = {
        {1000001, 1000002, 1000003, 1000004, 1000005, 1000006},
        {1000000, 1000004, 1000005},
        {1000000},
        {1000000},
        {1000000, 1000001},
        {1000000, 1000001},
        {1000000},
    };
    return table;
}

// A language entry: its dictionary text shown, the text ten numbers on as its key.
void add_language(QComboBox* box, int number) {
    // For 1000003 the box shows text 1000003 and carries text 1000013 as the item's data.
    box->addItem(dictionary_text(number), dictionary_text(number + 10));
}

// A program set through the form's calls takes precedence over the capture tool's own default.
QString capture_program() {
    auto& program = chat_room_form_calls().capture_program;
    return program.is_set() ? program() : capture_tool_program();
}

}  // namespace

QString chat_capture_dir() {
    return capture_tool_dir();
}

// Wires the existing buttons and creates the panels the window lacks. It is meant to run once per
// window: a second run would create another set of widgets and wrap the view's mouse handler
// again. The handlers capture the raw window pointer, so they must not be called after the window
// is gone.
void TFM_chat::PL_bind_buttons() {
    BTN_capture->OnClick = [this](QObject*) { BTN_captureClick(); };
    BTN_nudge->OnClick = [this](QObject*) { BTN_nudgeClick(); };
    BTN_remote_pc->OnClick = [this](QObject*) { BTN_remote_pcClick(); };
    BTN_workcard->OnClick = [this](QObject*) { PL_share_board(true); };
    BTN_workdoc->OnClick = [this](QObject*) { PL_share_board(false); };
    BTN_schedule->OnClick = [this](QObject*) { PL_call_schedule(QStringLiteral("ADD")); };
    BTN_text_trans->OnClick = [this](QObject*) { BTN_text_transClick(); };
    BTN_top_title->OnClick = [this](QObject*) { PL_check_room_users_state(); };
    BTN_top_count->OnClick = [this](QObject*) { BTN_top_countClick(); };
    BTN_font->OnClick = [this](QObject*) { BTN_fontClick(); };

    BTN_zoom->OnClick = [this](QObject*) { BTN_zoomClick(); };
    BTN_conference->OnClick = [this](QObject*) { BTN_conferenceClick(); };

    // The reply panel: the sender's line over the quoted text, the close button at the right.
    delete PA_chat_reply->layout();
    // Deleting a layout leaves its widgets in place but nothing positions them any more. That is
    // why the children get fixed coordinates here, and the ones that depend on the width get
    // theirs in PL_reply_panel_set.
    IMG_user = plain_label(PA_chat_reply);
    IMG_user->setObjectName(QStringLiteral("IMG_user"));
    IMG_user->setGeometry(16, 12, 24, 24);
    LA_reply_sender = plain_label(PA_chat_reply);
    LA_reply_sender->setObjectName(QStringLiteral("LA_reply_sender"));
    // The style sheet in PL_reply_panel_set selects this label as #LA_reply_contents, so the
    // object name has to match that selector and not the member's name.
    LA_chat_reply->setObjectName(QStringLiteral("LA_reply_contents"));
    BTN_chat_reply_close = new TOnGraphicButton(PA_chat_reply);
    BTN_chat_reply_close->setObjectName(QStringLiteral("BTN_chat_reply_close"));
    BTN_chat_reply_close->setFixedSize(16, 16);
    BTN_chat_reply_close->SetCaption(QStringLiteral("x"));  // a skin without the picture
    // Made after the window's buttons got their pictures: it takes its own now.
    set_room_button_pictures({{BTN_chat_reply_close, "btn_tree_close.png", 0, 14, 1}});
    BTN_chat_reply_close->OnClick = [this](QObject*) { BTN_chat_reply_closeClick(); };

    // The translation bar under the input box.
    PA_text_trans = new QWidget(PA_form);
    PA_text_trans->setObjectName(QStringLiteral("PA_text_trans"));
    auto* bar = new QHBoxLayout(PA_text_trans);
    bar->setContentsMargins(10, 4, 10, 4);
    CB_src_lang = new QComboBox(PA_text_trans);
    CB_src_lang->setObjectName(QStringLiteral("CB_src_lang"));
    CB_tgt_lang = new QComboBox(PA_text_trans);
    CB_tgt_lang->setObjectName(QStringLiteral("CB_tgt_lang"));
    BTN_text_trans_close = new TOnGraphicButton(PA_text_trans);
    BTN_text_trans_close->setObjectName(QStringLiteral("BTN_text_trans_close"));
    BTN_text_trans_close->setFixedSize(16, 16);
    BTN_text_trans_close->SetCaption(QStringLiteral("x"));
    bar->addWidget(CB_src_lang);
    bar->addWidget(CB_tgt_lang);
    bar->addStretch(1);
    bar->addWidget(BTN_text_trans_close);
    PA_text_trans->setFixedHeight(32);
    PA_text_trans->hide();
    // Placed relative to PA_chat_bottom, not at a fixed index. If that panel sits at 3, this bar
    // goes to 4; the drag bar inserted further down then takes 3 and moves the two to 4 and 5.
    if (auto* box = qobject_cast<QBoxLayout*>(PA_form->layout()))
        box->insertWidget(box->indexOf(PA_chat_bottom) + 1, PA_text_trans);
    BTN_text_trans_close->OnClick = [this](QObject*) { BTN_text_trans_closeClick(); };
    // This signal also fires when the box is cleared or gets its first item, which is why
    // BTN_text_transClick blocks it while refilling.
    connect(CB_src_lang, &QComboBox::currentIndexChanged, this, [this] { CB_src_langChange(); });

    PL_build_hover_bar();

    // The bar above the input area: dragged, it changes the area's height (kept per window).
    SP_chat_part = new QWidget(PA_form);
    SP_chat_part->setObjectName(QStringLiteral("SP_chat_part"));
    SP_chat_part->setFixedHeight(5);
    SP_chat_part->setCursor(Qt::SizeVerCursor);
    if (auto* box = qobject_cast<QBoxLayout*>(PA_form->layout()))
        box->insertWidget(box->indexOf(PA_chat_bottom), SP_chat_part);
    // The press stores the starting point and the starting height, and each move is worked out
    // from those two, so rounding or clamping never adds up during a drag. Global coordinates are
    // needed because the bar itself moves as the area grows.
    hook_event(SP_chat_part, QEvent::MouseButtonPress, [this](QEvent* e) {
        FC_split_from = static_cast<QMouseEvent*>(e)->globalPosition().toPoint().y();
        FC_split_height = PA_chat_bottom->height();
    });
    hook_event(SP_chat_part, QEvent::MouseMove, [this](QEvent* e) {
        auto* m = static_cast<QMouseEvent*>(e);
        if (!(m->buttons() & Qt::LeftButton)) return;
        // Moving up enlarges the area: pressed at y 800 with a height of 120 and dragged to y 770,
        // it asks for 120 + 800 - 770 = 150. The limits are applied by the called method.
        PL_set_input_area_height(FC_split_height + FC_split_from -
                                 m->globalPosition().toPoint().y());
    });

    // F9 runs for the whole window, whichever control has the focus.
    auto* f9 = new QShortcut(QKeySequence(Qt::Key_F9), this);
    f9->setContext(Qt::WindowShortcut);
    connect(f9, &QShortcut::activated, this, [this] {
        // The shortcut fires in any room, but only a room of the "open" kind reacts to it.
        if (FC_room_item && FC_room_item->Fchat_gubun == QLatin1String("open"))
            PM_shortcut_setupClick();
    });
    PL_apply_button_config();
    PL_build_menus();
}

void TFM_chat::PL_apply_button_config() {
    const auto cfg = config();
    BTN_capture->setVisible(cfg->Env_user_capture);
    BTN_nudge->setVisible(cfg->Env_user_nudge);
    BTN_zoom->setVisible(cfg->Env_use_zoom);
    // Needs both the join address and the switch; either one missing hides the button.
    BTN_conference->setVisible(!cfg->Env_tandrel_con_join_url.isEmpty() &&
                               cfg->Env_tandrel_con_use);
    BTN_text_trans_ai->setVisible(cfg->Env_ai_chat_trans_send);
}

// Keys other than Escape go to the base form. Escape is accepted here and never reaches the base
// class, so this method alone decides whether it closes the window.
void TFM_chat::keyPressEvent(QKeyEvent* event) {
    if (event->key() != Qt::Key_Escape) {
        TNY_form::keyPressEvent(event);
        return;
    }
    event->accept();
    if (PL_can_close_by_escape()) {
        close();
        return;
    }
    // The member list, the font picker and the meeting windows raise this flag. An Escape that did
    // not close the window lowers it again, so it does not linger after that key press.
    escape_guard() = false;
}

void TFM_chat::PM_shortcut_setupClick() {
    auto& show = chat_room_form_calls().show_room_setup;
    if (!show || !FC_room_item || form_close) return;
    // Held up for the whole call, so code that runs while the setup is showing can see that the
    // window is busy.
    working = true;
    show(this, FC_room_item);
    working = false;
}

// ---- capture ------------------------------------------------------------------------------

std::uint64_t TFM_chat::capture_window_id() {
    // winId() creates the native window when there is none yet, so the tool gets an id it can
    // answer to. route_chat_copy_data compares with internalWinId(), which creates nothing.
    return std::uint64_t(winId());
}

// Starts the tool and hands it two callbacks: one minimizes this window, the other receives the
// result. PL_recv_copydata passes its result to the same PL_capture_end, so both routes finish
// alike.
void TFM_chat::BTN_captureClick() {
    if (!start_capture_tool(
            this, FC_capture_tool, FC_capture_pid, capture_program(), config()->Env_language_name,
            [this] { showMinimized(); },
            [this](bool success, const QString& file) { PL_capture_end(success, file); }))
        return;
    // Reached only when the tool has started; a failed start leaves the flag as it was.
    working = true;
}

bool TFM_chat::PL_recv_copydata(std::int64_t pid, const QByteArray& data) {
    return take_capture_reply(
        FC_capture_tool, FC_capture_pid, pid, data,
        [this](bool success, const QString& file) { PL_capture_end(success, file); });
}

void TFM_chat::PL_capture_end(bool success, const QString& file) {
    // capture_window_back stands first on purpose: the conditions are evaluated left to right, so
    // it is called for a failed capture as well. Moving the success test ahead of it would skip
    // that call.
    if (!capture_window_back(this) || !success || !FC_room_item) return;
    // Each room has its own cache folder, named by its key; it is created before the thumbnail
    // call that receives it.
    const QString folder =
        get_home_db_dir(true) + QStringLiteral("cache/chat/") + FC_room_item->room_key() + u'/';
    force_dir(folder);
    const QString preview = image_to_thumbnail_data(folder, file, kCapturePreview, kCapturePreview);
    const TNY_modal_kind answer =
        showmodal_dialog(this, this, dictionary_text(91633), preview, dictionary_text(90978),
                         dictionary_text(90979), {}, QString::fromLatin1(kMsgboxPicture));
    // The dialog lets other events run, so the window may have begun to close meanwhile; that
    // counts as a refusal. An accepted file is remembered and added to the message, any other
    // outcome deletes it from disk.
    if (answer == umk_ok && !form_close) {
        FC_capture_file << file;
        PL_add_file(file);
    } else {
        QFile::remove(file);
    }
}

// Finds the chat window with this native id and returns that window's verdict on the data. The
// search ends at the first match; false means that no waiting window has the id.
bool route_chat_copy_data(std::uint64_t window, const QByteArray& data, std::int64_t pid) {
    for (QWidget* top : QApplication::topLevelWidgets()) {
        auto* chat = qobject_cast<TFM_chat*>(top);
        // Only a window waiting for its tool has a say; no native window is made to ask.
        if (chat && chat->FC_capture_pid != 0 && std::uint64_t(chat->internalWinId()) == window)
            return chat->PL_recv_copydata(pid, data);
    }
    return false;
}

// ---- buzz, remote control, board share, meetings ----------------------------------------------

void TFM_chat::BTN_nudgeClick() {
    if (config()->Env_use_chat_nudge_popup &&
        showmodal_dialog(this, nullptr, dictionary_text(10000188), {}, dictionary_text(90978),
                         dictionary_text(90979)) != umk_ok)
        return;
    // Tested after the confirmation, because the room can go or the window start closing while
    // that dialog is open.
    if (!FC_room_item || form_close) return;
    if (TNY_ns_packet_object* ns = chat_room_ns()) (void)send_shake_chat(*ns, FC_room_item);
    // The notice shows also when nothing could be sent.
    chat_hint(this, dictionary_text(2526), 3000);
}

void TFM_chat::PL_remote_btn_enable(bool on) {
    if (!BTN_remote_pc) return;
    BTN_remote_pc->setEnabled(on);
    // The log writes the state as -1 for enabled and 0 for disabled.
    add_log(QStringLiteral("[PL_remote_btn_enable]BTN_enabled-") +
                (on ? QStringLiteral("-1") : QStringLiteral("0")),
            0);
}

void TFM_chat::BTN_remote_pcClick() {
    if (!FC_room_item || form_close) return;
    if (TNY_ns_packet_object* ns = chat_room_ns())
        (void)send_remote_pc(*ns, kChatRemotePc, FC_room_item, nullptr, true, nullptr, {});
    // The answer of the other side enables it again.
    PL_remote_btn_enable(false);
    // The hook for the main window is optional; when set, it is told of the same disabled state.
    if (const auto& main = chat_window_calls().main.remote_btn_enable) main(false);
}

// Both boards share this path: the flag picks the dialog's kind and the message code. Only the
// card board depends on a configured address, and without one the user gets a hint instead of the
// dialog.
void TFM_chat::PL_share_board(bool workcard) {
    TNY_chat_room_item* room = FC_room_item;
    if (!room || form_close) return;
    if (workcard && config()->Env_agile_workcard_url.isEmpty()) {
        if (const auto& hint = chat_window_calls().shell.display_hint)
            hint(this, dictionary_text(700029), {}, 5000);
        return;
    }
    auto& share = chat_room_form_calls().agile_share;
    if (!share) return;
    QString chosen;
    // The share call must come first in this condition, since it fills the chosen text the next
    // test reads. Afterwards the stored room pointer is only compared, not followed, so a room
    // that changed during the dialog ends the action before anything is sent.
    if (share(workcard ? QStringLiteral("WORKCARD") : QStringLiteral("DOC"), room, chosen) !=
            umk_ok ||
        chosen.isEmpty() || form_close || FC_room_item != room)
        return;
    TNY_ns_packet_object* ns = chat_room_ns();
    const bool sent = ns && send_chat_data(*ns, 5003, workcard ? kChatWorkcard : kChatWorkdoc, room,
                                           &FC_chat_font, chosen, true, {}, nullptr, this, true,
                                           nullptr, false, {});
    // Covers both a missing connection object and a refused send: the user is put back in the
    // input box.
    if (!sent) ED_chat->setFocus();
}

// Bundles what the meeting code needs from this window. The room is fetched through a guarded
// pointer at the time of the call, so a callback that outlives the window, or runs while it
// closes, gets null instead of a stale room.
TNY_meeting_window TFM_chat::meeting_window() {
    const QPointer<TFM_chat> self = this;
    return {this,
            [self]() -> TNY_chat_room_item* {
                return self && !self->form_close ? self->FC_room_item : nullptr;
            },
            [] { escape_guard() = true; }};
}

void TFM_chat::BTN_zoomClick() {
    PL_meeting_button_click(meeting_window(), BTN_zoom);
}

void TFM_chat::PL_zoom_select(const TNY_zoom* account, const QString& caption) {
    PL_select_zoom_account(meeting_window(), account, caption);
}

void TFM_chat::BTN_conferenceClick() {
    TNY_chat_room_item* room = FC_room_item;
    if (!room || form_close) return;
    // The key is copied before the dialog opens, because the room object may no longer exist
    // afterwards. Comparing keys also accepts a new object for the same room, where a pointer
    // comparison would not.
    const QString key = room->room_key();
    QString answer;
    if (showmodal_input(this, uik_meet, answer, dictionary_text(10000080)) != umk_ok) return;
    // The dialog let other events in: the room may have gone.
    room = FC_room_item;
    if (!room || room->room_key() != key || form_close) return;
    if (!PL_create_conference(answer, room)) chat_hint(this, dictionary_text(700084), 3000);
}

// ---- translation bar --------------------------------------------------------------------------

void TFM_chat::BTN_text_transClick() {
    if (FC_loading_data || form_close) return;
    // The button works as a toggle: with the bar open, a click closes it.
    if (PA_text_trans->isVisible()) {
        BTN_text_trans_closeClick();
        return;
    }
    {
        // Without the blocker, clearing and refilling would run CB_src_langChange in the middle of
        // the work. The inner braces end the blocking before the index is set.
        const QSignalBlocker quiet(CB_src_lang);
        CB_src_lang->clear();
        for (int n = 1000000; n <= 1000006; ++n) add_language(CB_src_lang, n);
    }
    CB_src_lang->setCurrentIndex(0);
    // Called by hand because the first item added has already made index 0 current, so setting it
    // again emits no signal and the target box would stay unfilled.
    CB_src_langChange();
    PA_text_trans->show();
    PL_resize_form();
}

void TFM_chat::BTN_text_trans_closeClick() {
    PA_text_trans->hide();
    PL_resize_form();
}

void TFM_chat::CB_src_langChange() {
    // Cleared before the range test, so an empty source box (index -1) leaves no targets from an
    // earlier choice. Index 4 would give the two targets 1000000 and 1000001.
    CB_tgt_lang->clear();
    const int source = CB_src_lang->currentIndex();
    if (source < 0 || source >= int(target_languages().size())) return;
    for (int n : target_languages()[size_t(source)]) add_language(CB_tgt_lang, n);
    CB_tgt_lang->setCurrentIndex(0);
}

// ---- top bar ----------------------------------------------------------------------------------

void TFM_chat::PL_check_room_users_state() {
    TNY_chat_room_item* room = FC_room_item;
    if (!room || room->Fchat_gubun == QLatin1String("open") || form_close) return;
    QStringList ids;
    const TNYChatDrawLineInfo* top = VIEW_chat->CurrentTopDrawinfo();
    const int first = top ? top->DrawNo : 0;
    // With the top line at 30 it looks at 30 to 43, or stops at 39 if the view holds 40 lines.
    // Each sender is taken once, however many lines they wrote.
    for (int i = first; i < VIEW_chat->LineCount() && i < first + kStateLines; ++i)
        if (const TNYChatLineInfo* l = VIEW_chat->PeekChatLineInfo(i))
            if (!l->sender_id.isEmpty() && !ids.contains(l->sender_id)) ids << l->sender_id;
    auto& states = chat_room_form_calls().user_states;
    QStringList answers;
    if (ids.isEmpty() || !states || !states(ids.join(u'|'), answers)) return;
    for (const QString& a : answers) {
        bool ok = false;
        // An answer has the form id|number. A missing or unreadable number leaves ok false and
        // falls under the offline icon.
        const int n = a.section(u'|', 1, 1).toInt(&ok);
        // Valid states are shifted by one to get the icon: 3 becomes 4, while 0, a negative number
        // or 9 gives icon 9.
        const int icon = !ok || n <= 0 || n == kOfflineIcon ? kOfflineIcon : n + 1;
        PL_set_line_user_state(a.section(u'|', 0, 0), icon, false);
    }
    // One refresh after the loop serves all the answers.
    VIEW_chat->refresh_validate(0);
}

void TFM_chat::BTN_top_countClick() {
    if (form_close || !FC_room_item) return;
    // Raised before the list opens, so that an Escape pressed while it shows finds the flag set.
    escape_guard() = true;
    if (const auto& show = chat_room_form_calls().show_room_members)
        show(this, FC_room_item, BTN_top_count->mapToGlobal(QPoint(0, BTN_top_count->height())));
}

// ---- reply panel ------------------------------------------------------------------------------

void TFM_chat::PL_reply_panel_set() {
    // The panel is built from the stored reply line, so that must be set before this is called;
    // without it nothing changes.
    if (!FC_reply_line) return;
    const TReplyLine& line = *FC_reply_line;
    PA_chat_reply->setAutoFillBackground(true);
    // Background F4F6F8, the border a shade darker; the sender in the mention colour.
    PA_chat_reply->setStyleSheet(
        QStringLiteral("#PA_chat_reply { background-color: #F4F6F8; border: 1px solid #DCDEE0; }"
                       "#LA_reply_sender { color: %1; }"
                       "#LA_reply_contents { color: black; }")
            .arg(gfx_color_to_html(config()->Env_mention_color)));
    TNY_contacts_item* sender = find_contacts_item_of_id(line.sender_id);
    // A sender missing from the contacts is shown by the bare id, and the picture calls below then
    // work with a null contact.
    const QString name =
        sender ? get_user_display_name(nullptr, sender, 0, false, false) : line.sender_id;
    IMG_user->clear();
    draw_user_picture(name, get_user_picture_file(sender), IMG_user, false,
                      config()->get_font_size(0), make_rgb(0xF4, 0xF6, 0xF8));
    LA_reply_sender->setText(fill_text_argument(dictionary_text(8000140), name));
    // A line marked as having no text gets a dictionary text in its place, but only if its text
    // really is empty.
    LA_chat_reply->setText(line.no_text && line.text.isEmpty() ? dictionary_text(2506) : line.text);
    PA_chat_reply->setFixedHeight(70);
    // A panel that has not been laid out yet can report too small a width, so the window's width
    // serves as the lower bound. With 400, the labels become 360 wide and the 16 pixel close
    // button lands at x = 364.
    const int w = std::max(PA_chat_reply->width(), width());
    LA_reply_sender->setGeometry(16 + 24 + 4, 15, w - 40, 18);
    LA_chat_reply->setGeometry(16, 12 + 24 + 4, w - 40, 18);
    BTN_chat_reply_close->move(w - BTN_chat_reply_close->width() - 20, 20);
    PA_chat_reply->show();
    // Capturing stays off as long as the reply panel is open; BTN_chat_reply_closeClick turns it
    // on again, so hiding the panel by another way would leave the button disabled.
    BTN_capture->setEnabled(false);
}

void TFM_chat::BTN_chat_reply_closeClick() {
    PA_chat_reply->hide();
    BTN_capture->setEnabled(true);
    FC_reply_line.reset();
}

// ---- input area height ------------------------------------------------------------------------

void TFM_chat::PL_set_input_area_height(int height) {
    // Never lower than the area's own height, never more than half the window.
    const int low = input_area_height();
    // The inner max keeps the upper limit from falling below the lower one, which std::clamp does
    // not allow. In a window 200 high with a lower limit of 120, half is 100, so both limits
    // become 120.
    PA_chat_bottom->setFixedHeight(std::clamp(height, low, std::max(low, this->height() / 2)));
}

void TFM_chat::PL_load_input_area_height() {
    // The stored height is read by resizing the panel, which its fixed height would refuse.
    PA_chat_bottom->setMinimumHeight(0);
    PA_chat_bottom->setMaximumHeight(QWIDGETSIZE_MAX);
    PL_load_panel_height(PA_chat_bottom, input_area_height(), false);
    // Reads back the height the load left on the panel, brings it within the limits for the
    // present window and fixes it again.
    PL_set_input_area_height(PA_chat_bottom->height());
}

void TFM_chat::PL_save_form() {
    TNY_form::PL_save_form();
    PL_save_panel(PA_chat_bottom, true, false);
}

// ---- hover bar and reactions ------------------------------------------------------------------

void TFM_chat::PL_build_hover_bar() {
    const TNY_line_bars bars =
        make_line_bars(PA_form, "BTN_line_reply", "chat_line_reply.png",
                       [this](const QString& reaction) { BTN_reaction_smileClick(reaction); });
    PA_more = bars.more;
    PA_reaction = bars.reaction;
    BTN_line_emo = bars.emo;
    BTN_line_reply = bars.second;
    BTN_line_emo->OnClick = [this](QObject*) { BTN_line_emoClick(); };
    BTN_line_reply->OnClick = [this](QObject*) { BTN_line_replyClick(); };
    hide_line_bars_with_view(VIEW_chat, PA_more, PA_reaction);

    // The bar follows the line under the mouse.
    auto previous = VIEW_chat->OnNYChatMouseMove;
    // The earlier handler is copied and called first, so it keeps working. The bar is then placed
    // from FC_mouse_line, not from the line passed in here.
    VIEW_chat->OnNYChatMouseMove =
        [this, previous](QObject* sender, TNYChatLinkKind kind, const TNYChatPersonInfo* person,
                         const TNYChatLinkInfo* link, int id, TNYChatLineInfo* line) {
            if (previous) previous(sender, kind, person, link, id, line);
            PL_place_hover_bar();
        };
}

void TFM_chat::PL_place_hover_bar() {
    const TNYChatLineInfo* line = form_close ? nullptr : FC_mouse_line;
    // Only the line's key is kept, and only when the bar was really placed. The click handlers
    // look the line up again by that key, so a line removed in the meantime is simply not found.
    if (place_line_action_bar(PA_more, VIEW_chat, PA_form, line)) FC_hover_linekey = line->Linekey;
}

void TFM_chat::BTN_line_replyClick() {
    TNYChatLineInfo* line = find_chat_line_of_key(VIEW_chat, FC_hover_linekey);
    if (!line || form_close) return;
    // A line that is already being answered is not set a second time; the click then only returns
    // the focus to the input box.
    if (!(FC_reply_line && FC_reply_line->line_key == line->Linekey)) PL_set_reply_line(*line);
    ED_chat->setFocus();
}

void TFM_chat::BTN_line_emoClick() {
    if (!find_chat_line_of_key(VIEW_chat, FC_hover_linekey) || form_close) return;
    // The reaction bar gets its own copy of the key, because the hover key changes as soon as the
    // mouse passes over another line on the way to the bar.
    FC_reaction_linekey = FC_hover_linekey;
    place_reaction_bar(PA_reaction, PA_more);
}

void TFM_chat::BTN_reaction_smileClick(const QString& reaction) {
    // While the window closes, a null room is passed instead of the stored one.
    send_bar_reaction(PA_reaction, FC_handlers, form_close ? nullptr : FC_room_item, VIEW_chat,
                      FC_reaction_linekey, reaction);
}

// ---- font -------------------------------------------------------------------------------------

void TFM_chat::BTN_fontClick() {
    auto& pick = chat_room_form_calls().pick_font;
    if (!pick || !FC_room_item || form_close) return;
    escape_guard() = true;
    // The picker works on a copy, so a cancelled choice leaves the current font untouched;
    // PL_font_select then gets null and returns at once.
    TNYChatViewFontInfo chosen = FC_chat_font;
    const bool picked = pick(this, BTN_font, chosen);
    PL_font_select(picked ? &chosen : nullptr);
}

// Applies a chosen font in three places: the window's own copy, which goes out with shared boards,
// the room's saved setup, and the input box.
void TFM_chat::PL_font_select(const TNYChatViewFontInfo* font) {
    TNY_chat_room_item* room = FC_room_item;
    if (!font || !room || form_close) return;
    FC_chat_font = *font;
    TNY_chat_setup& setup = room->chat_setup_info();
    setup.select_fontname = font->FontName;
    setup.select_fontsize = font->FontSize;
    setup.select_fontstyle = font->FontStyle;
    setup.select_fontcolor = color_to_text(TColor(font->FontColor));
    room->save_setup_info();
    const auto cfg = config();
    TNY_font typed;
    typed.Name = font->FontName;
    // Only the input box gets the scaled size; the room's setup keeps the size as chosen, so
    // scaling is not applied twice when it is used again.
    typed.Size = cfg->get_scale_font_size(font->FontSize);
    typed.Style = font->FontStyle;
    // The colour is adjusted to the input box's background for typing only; the setup above stored
    // the colour the user picked.
    typed.Color = gfx_contrast_color(ED_chat->Color(), TColor(font->FontColor));
    ED_chat->SetFont(typed);
    if (cfg->Env_change_font_size) ED_chat->SetEmptyFont(typed);
    PL_mark_block_words();
    ShowForeground();
    ED_chat->setFocus();
}
