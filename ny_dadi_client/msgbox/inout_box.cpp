// The message box's frame: the one window and its opener, creation, the cards and top
// buttons, the first show on a box kind, geometry, keys, the close rule and the error events.
#include "msgbox/inout_box.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "chatlines/chat_style.h"
#include "chatview/on_chat_view.h"
#include "config/dadi_config.h"
#include "controls/graphic_button.h"
#include "controls/on_treeview_widget.h"
#include "core/log_thread.h"
#include "core/process_state.h"
#include "core/text_lookup.h"
#include "fetch/fetch_client.h"
#include "forms/form_helpers.h"
#include "forms/form_list.h"
#include "forms/one_window.h"
#include "forms/scheme_form.h"
#include "main_context/main_context.h"
#include "memo/memo_frame.h"
#include "msgbox/view_kinds.h"
#include "net/fs_client.h"
#include "platform/event_wait.h"
#include "views/chat_view_look.h"
#include "views/line_handlers.h"

namespace {

// Holds empty slots until set_inout_box_calls copies a filled set over it, so the routines here
// test a slot before they call it.
TNY_inout_box_calls g_calls;
// The guarded pointer turns null by itself when the window is destroyed; FormClose clears it
// earlier, at the start of the teardown.
QPointer<TFM_inout_box> g_box;

// The monotonic clock of the arrow-key limit.
qint64 tick_ms() {
    // The timer starts at the first call. The added 1 keeps the result above 0, because
    // PL_is_too_soon reads a tick of 0 as "nothing stored yet".
    static QElapsedTimer clock = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return clock.elapsed() + 1;
}

QString tf(bool b) {
    return b ? QStringLiteral("True") : QStringLiteral("False");
}

// Memos are open when they are not blocked, or when received memos stay readable.
bool memos_open(const TNY_dadi_config& c) {
    // With both settings on, the memo button stays visible and the received list can open, while
    // PL_form_show still refuses to preselect the sent, reserved and notice lists.
    return !c.Env_use_block_msg || c.Env_use_recv_block_msg;
}

}  // namespace

void set_inout_box_calls(const TNY_inout_box_calls& calls) {
    g_calls = calls;
}

const TNY_inout_box_calls& inout_box_calls() {
    return g_calls;
}

TFM_inout_box* inout_box() {
    return g_box.data();
}

TFM_inout_box::TFM_inout_box(QWidget* owner) : TNY_form(owner) {
    // Qt deletes the window once a close is accepted. Work queued for later therefore holds a
    // QPointer and tests it before touching the box.
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("FM_inout_box"));
    FormCreate();
}

TFM_inout_box::~TFM_inout_box() {
    // Runs while the controls still exist, since it empties the memo pane and the memo tree. The
    // views and styles are deleted after it, each view before its style.
    FormClose();
    remove_form_window(this, QStringLiteral("TFM_inout_box"));
    // The file thread ends before the list and its style go.
    delete FC_file_handlers;
    PL_close_chat_card();
    delete LV_msg_files;
    delete CHS_msg_files;
    delete VIEW_phone_list;
    delete CHS_phone_list;
    delete VIEW_msg_list;
    delete CHS_msg_list;
}

void TFM_inout_box::build_top_menu() {
    PA_top_menu = new QWidget(PA_form);
    PA_top_menu->setObjectName(QStringLiteral("PA_top_menu"));
    PA_top_menu->setFixedHeight(40);
    // Buttons 80 wide and a text line plus 12 high, from x = 10, 10 apart, centred.
    auto* row = new QHBoxLayout(PA_top_menu);
    row->setContentsMargins(10, 0, 10, 0);
    row->setSpacing(10);
    row->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // A font height of 16 gives buttons 28 high; 30 would give 42 and is held at 40, the height of
    // the menu panel.
    const int height = std::min(40, config()->get_font_height(1) + 12);
    const auto add = [&](TOnGraphicButton*& button, const char* name) {
        button = new TOnGraphicButton(PA_top_menu);
        button->setObjectName(QLatin1String(name));
        button->setProperty("Tag", 90);
        button->setFixedSize(80, height);
        // The button pointer is copied into the closure, because the parameter is a reference that
        // ends with the call to add.
        button->OnClick = [this, b = button](QObject*) { BTN_top_buttonClick(b); };
        row->addWidget(button);
    };
    add(BTN_top_msg, "BTN_top_msg");
    add(BTN_top_chat, "BTN_top_chat");
    add(BTN_top_link, "BTN_top_link");
    add(BTN_top_file, "BTN_top_file");
    add(BTN_top_addr, "BTN_top_addr");
    add(BTN_top_tel, "BTN_top_tel");
    add(BTN_top_web, "BTN_top_web");
    row->addStretch(1);
}

void TFM_inout_box::PL_init_variable() {
    set_form_key(QStringLiteral("inout_box"));
    // Each memo kind pages with its own cursor, so reading further in one list leaves the position
    // of the others alone.
    for (QString& cursor : FC_last_msg_date) cursor = kInoutFirstCursor;
}

// Builds the controls first and runs the settings, picture, text, scale and colour passes last.
// Those passes use the top buttons and the frame without a null test, so nothing they touch may be
// built after them.
void TFM_inout_box::FormCreate() {
    PL_init_variable();
    // Everything lies on the panel that the skinned frame keeps below its caption.
    QVBoxLayout* form = make_one_window_panel(this, PA_form);
    Skin_form = make_memo_frame(this, PA_form);
    build_top_menu();
    form->addWidget(PA_top_menu);

    CARD_panel_main = add_one_window_cards(form, PA_form, "CARD_panel_main");
    CARD_msg = add_one_window_card(CARD_panel_main, "CARD_msg");
    CARD_chat = add_one_window_card(CARD_panel_main, "CARD_chat");
    CARD_phone = add_one_window_card(CARD_panel_main, "CARD_phone");
    CARD_web = add_one_window_card(CARD_panel_main, "CARD_web");
    CARD_link = add_one_window_card(CARD_panel_main, "CARD_link");
    CARD_file = add_one_window_card(CARD_panel_main, "CARD_file");
    CARD_addr = add_one_window_card(CARD_panel_main, "CARD_addr");
    build_msg_card();
    // The chat and phone cards keep their left panels' sizes; their lists are their own.
    const auto left_panel = [](QWidget* card, QWidget*& panel, const char* name) {
        auto* row = new QHBoxLayout(card);
        row->setContentsMargins(0, 0, 0, 0);
        panel = new QWidget(card);
        panel->setObjectName(QLatin1String(name));
        row->addWidget(panel);
        row->addStretch(1);
    };
    left_panel(CARD_chat, PA_card_chat_kind, "PA_card_chat_kind");
    PA_card_chat_left = new QWidget(CARD_chat);
    PA_card_chat_left->setObjectName(QStringLiteral("PA_card_chat_left"));
    // left_panel leaves the kind panel at index 0 and the stretch at index 1. Inserting at 1 puts
    // this panel between them; the cast holds because left_panel gave the card a QHBoxLayout.
    static_cast<QHBoxLayout*>(CARD_chat->layout())->insertWidget(1, PA_card_chat_left);
    build_chat_card();
    build_phone_card();
    PL_make_find_bars();
    build_line_list();
    build_link_menu();
    build_list_height_popup();
    CARD_panel_main->setCurrentWidget(CARD_msg);

    PL_apply_form();
    PL_load_image_file();
    PL_assign_dictionary();
    PL_apply_scale(true);
    PL_apply_skin_form();
    PL_apply_skin_color(config()->Env_skin_color);
    PL_reposition_top_buttons();
}

void TFM_inout_box::resizeEvent(QResizeEvent* event) {
    TNY_form::resizeEvent(event);
    // The panel follows the window also while the window system draws the frame.
    Skin_form->ResizePanel();
}

void TFM_inout_box::PL_apply_form() {
    const auto c = config();
    BTN_top_msg->setVisible(memos_open(*c));
    BTN_top_chat->setVisible(!c->Env_use_block_chat);
    // Four settings decide together: the two enabling ones must be on and the two forbidding ones
    // off, or the call history has no button.
    BTN_top_tel->setVisible(c->Env_send_ipphone_visible && c->Env_send_ipphone_yes &&
                            !c->Env_send_ipphone_no_func && !c->Env_no_use_inout_phone_box);
    BTN_top_web->setVisible(c->Env_use_inout_box_web);
    // Buttons that belong to a card are set once they exist; the top buttons above come from
    // build_top_menu, which runs before this pass.
    if (BTN_phone_recv_absent) BTN_phone_recv_absent->setVisible(c->Env_send_ipphone_recv_absent);
    if (BTN_msg_noti) BTN_msg_noti->setVisible(c->Env_use_msg_noti);
    const bool favour = c->Env_use_inout_server_favor;
    if (PA_card_msg_kind_favor) PA_card_msg_kind_favor->setVisible(favour);
    if (BTN_msg_recv_favor) BTN_msg_recv_favor->setVisible(favour);
    if (BTN_msg_send_favor) BTN_msg_send_favor->setVisible(favour);
    // The memo card shows neither the plain favourite list nor the unread list as buttons.
    if (BTN_msg_favor) BTN_msg_favor->hide();
    if (BTN_msg_unread) BTN_msg_unread->hide();
    PL_apply_view_options();
}

void TFM_inout_box::PL_assign_dictionary() {
    form_caption = dictionary_text(8000882);
    setWindowTitle(form_caption);
    set_memo_frame_caption(Skin_form, form_caption, {});
    BTN_top_msg->SetCaption(dictionary_text(2435));
    BTN_top_chat->SetCaption(dictionary_text(2459));
    BTN_top_link->SetCaption(dictionary_text(2452));
    BTN_top_tel->SetCaption(dictionary_text(2462));
    BTN_top_web->SetCaption(config()->Env_use_inout_box_web_name.isEmpty()
                                ? dictionary_text(2463)
                                : config()->Env_use_inout_box_web_name);
    // Indexed by TNY_msg_kind_btn, so the order must follow that enum: mkb_send is 2 and takes
    // 8000123. A kind added or moved there needs the same change here.
    static const int kKindTexts[mkb_count] = {8000122, 500111, 8000123, 8000124,
                                              500216,  21070,  21012,   21014};
    for (int k = 0; k < mkb_count; ++k)
        if (msg_kind_buttons[k])
            msg_kind_buttons[k]->SetCaption(u' ' + dictionary_text(kKindTexts[k]));
    assign_phone_texts();
    PL_set_view_list_buttons();
    apply_chat_view_texts(VIEW_chat);
    // The attachment list's buttons; it saves with its own word.
    if (LV_msg_files) {
        apply_chat_view_texts(LV_msg_files);
        LV_msg_files->SaveCaption = dictionary_text(91787);
    }
}

void TFM_inout_box::PL_reposition_top_buttons() {
    // The alert, file and address boxes are reached without a button of their own.
    BTN_top_link->hide();
    BTN_top_file->hide();
    BTN_top_addr->hide();
}

bool TFM_inout_box::FC_boolen_func() const {
    // Any one of the three flags makes the box busy. BTN_top_buttonClick waits on this test, and a
    // flag left set would keep the top buttons dead.
    return !FC_reading_list && !FC_chat_loading_data && !working;
}

bool TFM_inout_box::PL_is_too_soon(qint64& tick, int interval) {
    const qint64 now = tick_ms();
    // With an interval of 300 and a tick of 1000, a call at 1200 is too soon and leaves 1000
    // stored, so repeated early calls do not lengthen the wait. A call at 1300 passes and stores
    // 1300.
    if (tick != 0 && now - tick < interval) return true;
    tick = now;
    return false;
}

void TFM_inout_box::PL_change_card(QWidget* card) {
    if (card) CARD_panel_main->setCurrentWidget(card);
}

void TFM_inout_box::showEvent(QShowEvent* event) {
    TNY_form::showEvent(event);
    // Qt sends a show event again when a hidden window reappears; the opening steps must not run a
    // second time.
    if (first_show_done_) return;
    first_show_done_ = true;
    // While these two are false CloseQuery refuses, so an unforced close cannot fall between the
    // show event and the queued opening step.
    showing_end = false;
    working_end = false;
    // The first show finishes after the window is on screen.
    queue_to_main_thread([box = QPointer<TFM_inout_box>(this)] {
        if (!box) return;
        // This only chooses the buttons and queues the click, so both flags below turn true before
        // the first box is opened.
        box->PL_form_show();
        box->working_end = true;
        box->showing_end = true;
    });
}

void TFM_inout_box::PL_form_show() {
    const auto c = config();
    const bool open = memos_open(*c);
    // Stays null when the settings forbid the requested list or the kind is not a memo list;
    // BTN_top_buttonClick then falls back to the received memos.
    TOnGraphicButton* kind = nullptr;
    switch (FC_inout_kind) {
        case uibk_recv_msg:
            if (open) kind = BTN_msg_recv;
            break;
        case uibk_unread_msg:
            if (open) kind = BTN_msg_unread;
            break;
        case uibk_recv_msg_noti:
            if (!c->Env_use_block_msg) kind = BTN_msg_noti;
            break;
        case uibk_send_msg:
            if (!c->Env_use_block_msg) kind = BTN_msg_send;
            break;
        case uibk_send_res_msg:
            if (!c->Env_use_block_msg) kind = BTN_msg_book;
            break;
        default:
            break;
    }
    FC_preselect_msg_btn = kind;
    // With memos closed the box opens on the alerts instead. A chat request while chats are
    // blocked, and the file and address kinds, end on this fallback too.
    TOnGraphicButton* fallback = open ? BTN_top_msg : BTN_top_link;
    TOnGraphicButton* top = fallback;
    if (FC_inout_kind == uibk_chat && !c->Env_use_block_chat) top = BTN_top_chat;
    if (FC_inout_kind == uibk_link) top = BTN_top_link;
    if (FC_inout_kind == uibk_web) top = BTN_top_web;
    if (FC_inout_kind == uibk_absent_phone) top = BTN_top_tel;
    FC_open_top_btn = top;
    queue_to_main_thread([box = QPointer<TFM_inout_box>(this), top] {
        if (!box) return;
        // Disabled so that no input reaches the panel while the first box loads. If a list read
        // has started, the panel stays disabled past this step; the two error handlers enable it
        // again when the read fails.
        box->PA_form->setEnabled(false);
        box->BTN_top_buttonClick(top);
        box->FC_taskbar_tip = box->windowTitle();
        // Boxes without a list of their own here give the form back at once.
        if (!box->FC_reading_list) box->PA_form->setEnabled(true);
    });
}

void TFM_inout_box::BTN_top_buttonClick(TOnGraphicButton* sender) {
    if (!sender) return;
    // A running read gets up to 1000 ms to finish. The wait can also end by timeout, hence the
    // second test, which drops the click if the box is still busy.
    delay_until(1000, {}, [this](const QString&) { return FC_boolen_func(); });
    if (!FC_boolen_func()) return;
    // Tested after the wait, as another click may have changed the current button meanwhile.
    if (sender == FC_curr_inout_top_btn) return;
    FC_curr_inout_top_btn = sender;
    PL_select_kind_button(sender, PA_top_menu);
    PL_reposition_top_buttons();
    // Also called when the alert box was not showing, for instance on the first switch to the
    // chats.
    if (sender != BTN_top_link) PL_leave_link_box();
    if (sender == BTN_top_msg) {
        PL_change_card(CARD_msg);
        FC_cur_treeview = TR_msg_list;
        PL_forget_shown_msg();
        // The list viewed last wins, then the one chosen by the opening kind, then the received
        // memos. Coming back from the chats thus returns to the sent list if that was open.
        TOnGraphicButton* kind = FC_curr_msg_view_btn   ? FC_curr_msg_view_btn
                                 : FC_preselect_msg_btn ? FC_preselect_msg_btn
                                                        : BTN_msg_recv;
        // Cleared so that BTN_msg_buttonClick starts with no current kind, even when the same list
        // is opened again.
        FC_curr_msg_view_btn = nullptr;
        BTN_msg_buttonClick(kind);
    } else if (sender == BTN_top_link) {
        // The alert list of the memo card belongs to the alert box; the target names its group.
        PL_change_card(CARD_msg);
        FC_cur_treeview = nullptr;
        PL_forget_shown_msg();
        PL_show_link_box();
    } else if (sender == BTN_top_chat) {
        PL_change_card(CARD_chat);
        PL_show_chat_card();
    } else if (sender == BTN_top_tel) {
        PL_change_card(CARD_phone);
        PL_show_phone_card();
        PA_form->setEnabled(true);
    } else if (sender == BTN_top_web) {
        PL_change_card(CARD_web);
        PL_load_web_box();
    }
}

void TFM_inout_box::PL_load_web_box() {
    // Marks the box busy for the length of the call: top buttons wait and an unforced close is
    // refused until the flag drops below.
    working = true;
    const auto c = config();
    // An unset slot passes silently; the log line is written when the slot ran and answered false.
    if (g_calls.load_web_box &&
        !g_calls.load_web_box(this, c->Env_use_inout_box_web_url, c->Env_use_inout_box_web_url_opt))
        add_log(QStringLiteral("[PL_load_web_box] the page did not load"), 1);
    working = false;
    PA_form->setEnabled(true);
}

void TFM_inout_box::PL_enable_form() {
    // The window and its panel are disabled separately, so both have to be enabled.
    setEnabled(true);
    PA_form->setEnabled(true);
}

void TFM_inout_box::hint(const QString& text, int ms, bool error) {
    if (g_calls.display_hint) g_calls.display_hint(this, text, dictionary_text(91739), ms, error);
}

void TFM_inout_box::PL_error_packet_object(TNY_fetch_packet_object*, const QString& text,
                                           int position) {
    // Both read flags must drop here. Otherwise FC_boolen_func would stay false after a failed
    // read, top clicks would be ignored and CloseQuery would refuse.
    FC_chat_loading_data = false;
    FC_reading_list = false;
    PA_form->setEnabled(true);
    // The answer of the logging call decides whether the user sees a balloon. It is queued with
    // its own copy of the text, as the caller's string may be gone by then.
    if (log_error_by_position(text, position))
        queue_to_main_thread([box = QPointer<TFM_inout_box>(this), text] {
            if (box) box->hint(text, 5000, true);
        });
}

// Gives the form back just as the packet error does, but logs in every case and leaves the balloon
// to show.
void TFM_inout_box::PL_callback_network_error(const QString& error, bool show) {
    add_log(QStringLiteral("[NETWORK] ") + error, 1);
    FC_chat_loading_data = false;
    FC_reading_list = false;
    PA_form->setEnabled(true);
    if (show)
        queue_to_main_thread([box = QPointer<TFM_inout_box>(this), error] {
            if (box) box->hint(error, 5000, true);
        });
}

void TFM_inout_box::PL_load_form() {
    // Asked before the base class loads its geometry, so the answer describes the state found at
    // opening.
    const bool first = config_file().isEmpty() || !QFile::exists(config_file());
    TNY_form::PL_load_form();
    if (first) {
        // A work area of 1920 by 1040 gives 1000 by 800, placed 460 from its left edge. At 1024 by
        // 768 the height test fails and the box takes 924 by 668, which leaves 50 on each side.
        const TRect work = get_form_work_area(this);
        const QSize size = work.Width() > 1000 && work.Height() > 800
                               ? QSize(1000, 800)
                               : QSize(work.Width() - 100, work.Height() - 100);
        resize(size);
        move(work.Left + (work.Width() - size.width()) / 2,
             work.Top + (work.Height() - size.height()) / 2);
    }
    const auto c = config();
    const auto width = [this](QWidget* panel, int fallback, int cap) {
        PL_load_panel_width(panel, fallback);
        // A cap of 0 means no limit. With a cap of 400 a loaded width of 520 becomes 400, so a
        // wide kind panel cannot crowd out the lists.
        panel->setFixedWidth(cap > 0 ? std::min(panel->width(), cap) : panel->width());
    };
    width(PA_card_msg_left, 180, 400);
    width(PA_card_chat_kind, 180, 400);
    width(PA_card_msg_sub_left, 320, 0);
    width(PA_card_chat_left, 300, 0);
    width(PA_card_phone_left, 400, 0);
    PL_load_panel_height(PA_tab_right_msg_file, c->Env_recv_msg_file_height, false);
    // The configured height is the lower bound: a loaded 60 with a setting of 100 gives 100, a
    // loaded 150 stays.
    PA_tab_right_msg_file->setFixedHeight(
        std::max(PA_tab_right_msg_file->height(), c->Env_recv_msg_file_height));
}

void TFM_inout_box::PL_save_form() {
    // Keeps the same six panels that PL_load_form restores; a panel added to one routine belongs
    // in the other as well.
    TNY_form::PL_save_form();
    for (QWidget* panel : {PA_card_msg_left, PA_card_msg_sub_left, PA_tab_right_msg_file,
                           PA_card_chat_kind, PA_card_chat_left, PA_card_phone_left})
        PL_save_panel(panel, false, false);
}

bool TFM_inout_box::CloseQuery() {
    // The first two flags tell that the opening has finished, the other three that nothing is
    // loading. FC_force_close skips this test but not the wait for file transfers.
    const bool idle =
        showing_end && working_end && !working && !FC_chat_loading_data && !FC_reading_list;
    if (!FC_force_close && !idle) {
        // A transcript load the main window never ends must not keep the box open for good.
        if (FC_chat_loading_data && ++FC_chat_click_cnt_load >= 2) {
            // Reached on the second refused close during a transcript load. That close is still
            // refused, but with the flag dropped the third can succeed, provided nothing else is
            // busy.
            FC_chat_loading_data = false;
            FC_chat_click_cnt_load = 0;
        }
        add_log(QStringLiteral("Self.showing_end is ") + tf(showing_end), 0);
        add_log(QStringLiteral("Self.working_end is ") + tf(working_end), 0);
        add_log(QStringLiteral("Self.working is ") + tf(working), 0);
        add_log(QStringLiteral("FC_chat_loading_data is ") + tf(FC_chat_loading_data), 0);
        add_log(QStringLiteral("FC_reading_list is ") + tf(FC_reading_list), 0);
        return false;
    }
    // The attachment transfers end first; after a suspend their queue is dropped.
    if (is_pc_suspended())
        PL_clear_msg_content();
    else
        delay_until(30000, {}, [this](const QString&) { return !PL_files_working(); });
    // Saved here, after the refusals above, so a close that is turned down writes no geometry.
    if (!NoSaveForm) PL_save_form();
    return true;
}

void TFM_inout_box::FormClose() {
    // The flag makes a repeated call harmless; without it the teardown would run again on lists
    // already emptied.
    if (closing_done_) return;
    closing_done_ = true;
    FC_form_close = true;
    form_close = true;
    if (g_calls.hide_hint) g_calls.hide_hint();
    PL_clear_msg_content();
    // Comes after the pane was cleared, so the shown memo is gone before its files are removed.
    // Names that no longer exist are skipped.
    for (const QString& file : FC_delete_file)
        if (QFile::exists(file)) QFile::remove(file);
    FC_delete_file.clear();
    // The shown line belongs to its row in the tree. Both pointers are reset before Items.Clear,
    // which would leave them dangling.
    FC_select_msg_lineinfo = nullptr;
    FC_select_msg_treenode = nullptr;
    if (TR_msg_list) TR_msg_list->Items.Clear();
    // From here inout_box() answers null although the object still exists, so callers do not pick
    // up a box that is closing. The comparison protects another window that may be registered.
    if (g_box == this) g_box = nullptr;
}

void TFM_inout_box::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && !FC_form_close) {
        // The Esc that closed a list popup is not meant for the window.
        if (take_picker_escape()) return event->accept();
        close();
        return event->accept();
    }
    // The modifiers must be exactly Ctrl; Ctrl+Shift+R goes on to the base class.
    if (event->key() == Qt::Key_R && event->modifiers() == Qt::ControlModifier) {
        // The key is taken even when no reply follows, as in the sent list or with no memo chosen.
        event->accept();
        const int kind = shown_msg_kind();
        if ((kind == mkb_recv || kind == mkb_unread) && FC_select_msg_lineinfo && g_calls.reply_msg)
            g_calls.reply_msg(this, FC_select_msg_lineinfo);
        return;
    }
    TNY_form::keyPressEvent(event);
}

// ---- the one window ----------------------------------------------------------------------------

TFM_inout_box* show_inout_box(TNY_inout_box_kind kind, const TNY_inout_box_views& views,
                              bool stay_on_top, const QString& target) {
    TFM_inout_box* const made = open_one_window<TFM_inout_box>(
        g_box, "show_inout_box", true, [] { return new TFM_inout_box; },
        {.setup =
             [&](TFM_inout_box* w) {
                 w->main_form = get_main_form();
                 w->FC_inout_target = target;
                 // PL_form_show reads the kind to choose the first button, so it has to be stored
                 // before the queued opening step runs.
                 w->FC_inout_kind = kind;
                 w->FC_views = views;
             },
         .listed =
             [kind](TFM_inout_box* w) {
                 // A provisional card until the queued click arrives. Kinds 0 to 4 get the memo
                 // card; the web kind, for example, starts on CARD_link and moves to CARD_web when
                 // PL_form_show has its button clicked.
                 w->PL_change_card(kind <= uibk_send_res_msg   ? w->CARD_msg
                                   : kind == uibk_chat         ? w->CARD_chat
                                   : kind == uibk_absent_phone ? w->CARD_phone
                                                               : w->CARD_link);
             }});
    // Read again because made is null both when an open box was reused and when creation failed;
    // g_box tells the two apart.
    TFM_inout_box* box = g_box.data();
    if (!box) return made;
    // A box that is not yet on top is pinned whether new or reused. Otherwise a reused one is
    // restored and focused, and a new one needs neither.
    if (stay_on_top && !box->top_most)
        pin_one_window_on_top(box);
    else if (!made)
        restore_and_focus_form(box);
    return made;
}

void install_inout_box_opener() {
    main_context().open_inout_box = [](int kind, const QString& target) {
        // Without the main_views slot the box opens with null views.
        const TNY_inout_box_views views =
            g_calls.main_views ? g_calls.main_views() : TNY_inout_box_views{};
        // Numbers outside the enum are pulled to its ends before the cast: -3 becomes 0, the
        // received memos, and 15 becomes 12.
        show_inout_box(TNY_inout_box_kind(std::clamp(kind, 0, int(uibk_recv_msg_bl))), views,
                       get_main_topmost(), target);
    };
}
