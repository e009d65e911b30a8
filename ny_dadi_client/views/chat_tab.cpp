// TNY_chat_tab: the card's controls, the trees' input events and the tab's installation in
// the chat handlers' and room lists' call sets.
#include "views/chat_tab.h"

#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "chatlines/chat_style.h"
#include "chatview/on_chat_view.h"
#include "config/skin_paths.h"
#include "controls/gradient_panel.h"
#include "controls/graphic_button.h"
#include "controls/on_splitter.h"
#include "controls/on_treeview_widget.h"
#include "core/ny_thread.h"
#include "core/process_state.h"
#include "core/text_lookup.h"
#include "edits/on_chat_rich_edit.h"
#include "fetch/fetch_client.h"
#include "fetch/fetch_jobs.h"
#include "forms/ny_form.h"
#include "forms/plain_label.h"
#include "messages/window_calls.h"
#include "model/chat_room_item.h"
#include "model/chat_room_lists.h"
#include "model/list_lines.h"
#include "views/chat_input.h"
#include "views/chat_send.h"
#include "views/line_handlers.h"

namespace {

// Shared by the whole program rather than held by a tab, so code without a tab pointer can set it;
// atomic because the two accessors below may run on different threads.
std::atomic<bool> g_read_pending{false};

// The picture is optional: with no name, or when skin_image finds no path for it, the button is
// still made and simply gets no bitmap. The 28 by 28 minimum is a default that callers can lift,
// as the title bar does.
TOnGraphicButton* make_button(QWidget* parent, const char* name, const QString& picture = {}) {
    auto* b = new TOnGraphicButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    if (!picture.isEmpty())
        if (const QString path = skin_image(picture); !path.isEmpty()) b->SetBitmapFile(path);
    b->setMinimumSize(28, 28);
    return b;
}

QWidget* make_panel(QWidget* parent, const char* name) {
    auto* w = new QWidget(parent);
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

TOnGradientPanel* make_look_panel(QWidget* parent, const char* name) {
    auto* w = new TOnGradientPanel(parent);
    w->setObjectName(QString::fromLatin1(name));
    w->SetBorderColor(15167035);
    return w;
}

QLabel* make_label(QWidget* parent, const char* name) {
    auto* l = plain_label(parent);
    l->setObjectName(QString::fromLatin1(name));
    return l;
}

}  // namespace

bool chat_tab_read_pending() {
    return g_read_pending.load();
}

void set_chat_tab_read_pending(bool on) {
    g_read_pending = on;
}

// The build order matters. build_controls creates ED_chat, VIEW_chat and the buttons,
// build_sending copies those pointers into the sender, and the line handlers take VIEW_chat.
// Moving either step ahead of build_controls would hand out null pointers.
TNY_chat_tab::TNY_chat_tab(TNY_form* main_form, QWidget* parent)
    : QObject(parent), FMainForm(main_form) {
    // Made before the controls because build_chat_pane gives VIEW_chat the raw pointer. The tab
    // keeps ownership, and the destructor deletes the card in its body, before this member goes,
    // so the view does not outlive its style.
    style_ = std::make_unique<TOnChatStyle>();
    CARD_tab_chat = new QWidget(parent);
    CARD_tab_chat->setObjectName(QStringLiteral("CARD_tab_chat"));
    // Guarded copy of the same pointer: it turns null when the parent window deletes the card
    // first, while CARD_tab_chat would keep the old address. The destructor therefore goes by
    // card_.
    card_ = CARD_tab_chat;
    build_controls();
    // The record is cleared before build_sending gives its address to the input.
    clear_chat_tab_view_record(FC_select_tab_room_var);
    build_sending();
    // A local copy that hides the member of the same name. The change to set_input_text applies to
    // this tab's handlers and leaves the shared set as it is.
    TNY_line_handler_calls calls = line_handler_calls();
    calls.set_input_text = [this](const QString& text) { put_into_input(ED_chat, text); };
    // The room is passed as a function, not as a pointer, because chat_tab_room changes with the
    // selection; the handlers get whatever room is shown at the moment they ask.
    line_handlers = new TNY_line_handlers(
        FMainForm, VIEW_chat, [this] { return chat_tab_room; }, calls);
    line_handlers->history_form = QStringLiteral("TAB_FORM");
    line_handlers->bind();
    build_menus();
    build_notice_bar();
    build_line_bar();
}

// Connects the sender, the input and the send and file buttons. The lambdas read chat_tab_room and
// the tab's calls when they run, so both may be filled or changed after construction.
void TNY_chat_tab::build_sending() {
    sender = std::make_unique<TNY_chat_tab_sender>();
    sender->controls = {FMainForm, ED_chat, VIEW_chat, PA_tab_right_chat_reply, BTN_capture};
    sender->calls.room = [this] { return chat_tab_room; };
    // Adds the line and hands it back to the sender. PL_add_chat_at_chat_tab returns nothing, so
    // the line count tells whether one was appended: from 12 to 13 lines the answer is the line at
    // index 12, and with an unchanged count it is null. Null also comes back when no room is
    // shown.
    sender->calls.add_chat_at_chat_tab = [this](TNY_chat_params& params) -> TNYChatLineInfo* {
        if (!chat_tab_room) return nullptr;
        const int before = VIEW_chat->LineCount();
        PL_add_chat_at_chat_tab(&params, nullptr, chat_tab_room->room_key(), false);
        const int after = VIEW_chat->LineCount();
        return after > before ? VIEW_chat->GetChatLineInfo(after - 1) : nullptr;
    };
    // The input borrows the sender and the address of the view record. Both are members of the tab
    // and outlive it, since the input is a child of ED_chat and goes with the card in the
    // destructor's body.
    input =
        new TNY_chat_tab_input(ED_chat, BTN_send, sender.get(), &FC_select_tab_room_var, FMainForm);
    input->calls.room = [this] { return chat_tab_room; };
    // Entering the input after a reload that followed a reconnection marks the room read.
    input->calls.entered = [this] {
        if (chat_tab_read_pending()) PL_send_unread_at_chat_tab();
    };
    // Passes the input's work messages on to the tab's owner. The callback is tested at each call
    // because calls is filled after the constructor has run; while it is unset the message is
    // dropped.
    input->calls.push_work_message = [this](int command, const QString& ids) {
        if (calls.push_work_message) calls.push_work_message(command, ids, {}, {});
    };
    BTN_send->OnClick = [this](QObject*) { sender->PL_send_chat(false, false, {}); };
    BTN_file->OnClick = [this](QObject*) { BTN_fileClick(); };
    sender->calls.preview_line = [this] { return preview_emoticon_line(); };
    sender->calls.hide_preview = [this] { hide_emoticon_preview(); };
}

void TNY_chat_tab::BTN_fileClick() {
    // Without a room the dialog is not even opened.
    if (!chat_tab_room) return;
    // choose_files_to_send gets the address of FC_dialog_file_open so that the flag can follow the
    // dialog. The list is fetched once before the loop, and an empty one sends nothing.
    for (const QString& file : choose_files_to_send(FMainForm, &FC_dialog_file_open))
        sender->PL_send_file_at_chat_tab(file);
}

// Tears down in dependency order: first whatever may still call into the tab (handlers, fetch
// queue, worker), then the shared call sets and room lists that point at it, and last the card
// with its controls. Members such as the sender and the style go after this body.
TNY_chat_tab::~TNY_chat_tab() {
    // The handlers end the view's file thread and ask the tab for its room: they go first.
    delete line_handlers.data();
    // The queue is started by install(), with a function that captures this tab, so it is stopped
    // only when that happened, and before any state its jobs use is gone.
    if (installed_) stop_fetch_queue();
    // The worker exists only after its first use. It is joined before the reset because its jobs
    // work on the tab's members.
    if (dml_worker_) dml_worker_->StopAndJoin();
    dml_worker_.reset();
    // The room's form is cleared only while it still names this tab's window; a room that
    // meanwhile belongs to another form keeps it.
    if (chat_tab_room && chat_tab_room->FMainForm == FMainForm) chat_tab_room->FMainForm = nullptr;
    if (installed_) {
        // The lists and the handlers forget the trees and the tab before the controls go; the
        // rooms' rows are emptied through their lists while the trees still exist.
        TNY_main_list_views& views = main_list_views();
        views.TR_chat_list = views.TR_open_chat_list = views.TR_agile_chat_list = nullptr;
        for (TNY_chat_room_list* list :
             {&chat_room_list_main(), &chat_room_list_open(), &chat_room_list_agile()}) {
            // A null card_ means the window has already freed the trees, so the rows must not be
            // touched through them; then only the list's tree pointer is dropped.
            if (card_) list->clear_all_chat_rooms();
            list->Ftreeview = nullptr;
        }
        // These are the six entries install() filled with lambdas capturing this tab. An entry
        // added there has to be emptied here too, or a later call would reach a freed object.
        TNY_main_form_calls& main = chat_window_calls().main;
        main.chat_tab_room = {};
        main.add_chat_at_chat_tab = {};
        main.add_info_at_chat_tab = {};
        main.select_chat_collect_room_key = {};
        main.check_room_notice = {};
        main.set_recommend = {};
        // The set is copied, one entry is emptied and the copy is stored again, so the entries
        // that belong to others stay in place.
        TNY_room_add_calls adds = room_add_calls();
        adds.main_chat_tab_shows = {};
        set_room_add_calls(adds);
    }
    // The card's controls call into the tab: they go with it.
    delete card_.data();
}

// Milliseconds from calls.tick_ms when it is set, else from a monotonic clock that starts at the
// first call here. That clock begins near 0 and is no time of day, so only differences between two
// results mean anything.
std::int64_t TNY_chat_tab::ticks() const {
    if (calls.tick_ms) return calls.tick_ms();
    // Started once and shared by later calls; starting it at each call would make every interval
    // come out as about 0.
    static QElapsedTimer clock = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return clock.elapsed();
}

// The tree panel keeps 280 pixels and the chat pane takes the rest through its stretch of 1. With
// no margins or spacing, a card 1000 pixels wide leaves 720 for the chat.
void TNY_chat_tab::build_controls() {
    auto* row = new QHBoxLayout(CARD_tab_chat);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    auto* left = make_panel(CARD_tab_chat, "PA_chat_list_panel");
    left->setFixedWidth(280);
    build_trees(left);
    row->addWidget(left);
    auto* right = make_panel(CARD_tab_chat, "PA_tab_right_chat");
    build_chat_pane(right);
    row->addWidget(right, 1);
}

void TNY_chat_tab::build_trees(QWidget* left) {
    auto* box = new QVBoxLayout(left);
    box->setContentsMargins(0, 0, 0, 0);
    PA_chat_trees = new QStackedWidget(left);
    PA_chat_trees->setObjectName(QStringLiteral("PA_chat_trees"));
    box->addWidget(PA_chat_trees);
    // Builds one page with a tree and its empty-list label. The two pointer parameters are
    // references, so each call below fills the tab's own members, which wire_tree then needs.
    const auto page = [this](const char* tree_name, const char* panel_name,
                             TOnTreeviewWidget*& tree, QLabel*& panel) {
        auto* holder = new QWidget(PA_chat_trees);
        auto* stack = new QVBoxLayout(holder);
        stack->setContentsMargins(0, 0, 0, 0);
        tree = new TOnTreeviewWidget(holder);
        tree->setObjectName(QString::fromLatin1(tree_name));
        tree->Name = tree->objectName();
        tree->SetItemHeightPixels(32);
        stack->addWidget(tree, 1);
        panel = make_label(holder, panel_name);
        panel->setAlignment(Qt::AlignCenter);
        panel->setWordWrap(true);
        // Tree and label have the same stretch, so the label must start hidden for the tree to
        // fill the page.
        panel->hide();
        stack->addWidget(panel, 1);
        PA_chat_trees->addWidget(holder);
    };
    page("TR_chat_list", "PA_chat_view", TR_chat_list, PA_chat_view);
    page("TR_open_chat_list", "PA_open_chat", TR_open_chat_list, PA_open_chat);
    page("TR_agile_chat_list", "PA_agile_chat", TR_agile_chat_list, PA_agile_chat);
    // The flag decides whether eventFilter handles key presses and releases for the tree. The
    // agile tree gets false and keeps its built-in key handling; mouse events are handled for all
    // three.
    wire_tree(TR_chat_list, true);
    wire_tree(TR_open_chat_list, true);
    wire_tree(TR_agile_chat_list, false);
    // A board's top room has its channels below it: a double click opens the room rather
    // than folding them.
    TR_agile_chat_list->OnParentDblClick = [this](TOnTreeviewWidget* t, TOnTreeNode*) {
        TR_chat_listDblClick(t);
    };
    // Gives the current tree a valid value before the mouse has entered any of them; from then on
    // eventFilter moves it.
    FC_current_treeview = TR_chat_list;
}

void TNY_chat_tab::wire_tree(TOnTreeviewWidget* tree, bool keys) {
    // Kept as a dynamic property on the tree itself, so the single eventFilter can look it up
    // without a table of trees.
    tree->setProperty("chat_tab_keys", keys);
    tree->installEventFilter(this);
    tree->OnClick = [this](TOnTreeviewWidget* t) { TR_chat_listClick(t); };
    tree->OnDblClick = [this](TOnTreeviewWidget* t) { TR_chat_listDblClick(t); };
    // default_draw travels by reference through the lambda, so what the handler decides about the
    // tree's own drawing gets back to the tree.
    tree->OnAdvancedCustomDrawItem = [this](TOnTreeviewWidget* t, TOnTreeNode* node,
                                            TNY_canvas& canvas, const TRect& rect, unsigned state,
                                            bool& default_draw) {
        TR_chat_listAdvancedCustomDrawItem(t, node, canvas, rect, state, default_draw);
    };
    tree->OnMouseLeave = [](TOnTreeviewWidget* t) { t->Hidehint(QStringLiteral("leave")); };
}

// Widgets are stacked in the order they are added: title bar, notice, transcript with typing
// label, reply bar, recommended answers, splitter, input area. Hidden bars take no room in the
// layout, so showing one shrinks the transcript, the part that stretches.
void TNY_chat_tab::build_chat_pane(QWidget* right) {
    auto* outer = new QVBoxLayout(right);
    outer->setContentsMargins(0, 0, 0, 0);
    PA_tab_right_chat_empty = make_label(right, "PA_tab_right_chat_empty");
    PA_tab_right_chat_empty->setAlignment(Qt::AlignCenter);
    outer->addWidget(PA_tab_right_chat_empty, 1);
    PA_tab_right_chat_form = make_look_panel(right, "PA_tab_right_chat_form");
    // The form and the empty label share the pane with equal stretch; the form starts hidden
    // because no room is selected yet.
    PA_tab_right_chat_form->hide();
    outer->addWidget(PA_tab_right_chat_form, 1);

    auto* box = new QVBoxLayout(PA_tab_right_chat_form);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    PA_tab_right_chat_top = make_look_panel(PA_tab_right_chat_form, "PA_tab_right_chat_top");
    // The bar's controls are placed by PL_reposition_right_chat_title (no layout): its
    // height grows by the search row while that is open.
    PA_tab_right_chat_top->setFixedHeight(56);
    BTN_chat_top_title = make_button(PA_tab_right_chat_top, "BTN_chat_top_title");
    BTN_chat_top_count = make_button(PA_tab_right_chat_top, "BTN_chat_top_count");
    BTN_chat_top_desc = make_button(PA_tab_right_chat_top, "BTN_chat_top_desc");
    BTN_chat_top_alert = make_button(PA_tab_right_chat_top, "BTN_chat_top_alert",
                                     QStringLiteral("btn_chat_alert.png"));
    BTN_chat_top_alert->setToolTip(dictionary_text(500178));
    for (TOnGraphicButton* b :
         {BTN_chat_top_title, BTN_chat_top_count, BTN_chat_top_desc, BTN_chat_top_alert}) {
        // make_button set a minimum of 28 by 28, and Qt would hold the resize to 24 by 24 at that
        // size unless the minimum is lifted first.
        b->setMinimumSize(0, 0);
        b->resize(24, 24);
    }
    BTN_chat_top_desc->hide();
    build_search_row();
    box->addWidget(PA_tab_right_chat_top);

    PA_chat_notice = make_panel(PA_tab_right_chat_form, "PA_chat_notice");
    PA_chat_notice->hide();
    box->addWidget(PA_chat_notice);

    PA_tab_right_chat_view = make_look_panel(PA_tab_right_chat_form, "PA_tab_right_chat_view");
    auto* view_box = new QVBoxLayout(PA_tab_right_chat_view);
    view_box->setContentsMargins(0, 0, 0, 0);
    VIEW_chat = new TOnChatView(PA_tab_right_chat_view);
    VIEW_chat->setObjectName(QStringLiteral("VIEW_chat"));
    VIEW_chat->SelfUserId = own_user_id();
    VIEW_chat->SetStyle(style_.get());
    view_box->addWidget(VIEW_chat, 1);
    LA_typing = make_label(PA_tab_right_chat_view, "LA_typing");
    LA_typing->setContentsMargins(8, 0, 8, 0);
    LA_typing->setFixedHeight(20);
    view_box->addWidget(LA_typing);
    box->addWidget(PA_tab_right_chat_view, 1);

    PA_tab_right_chat_reply = make_panel(PA_tab_right_chat_form, "PA_tab_right_chat_reply");
    PA_tab_right_chat_reply->setAutoFillBackground(true);
    IMG_user = make_label(PA_tab_right_chat_reply, "IMG_user");
    LA_reply_sender = make_label(PA_tab_right_chat_reply, "LA_reply_sender");
    LA_reply_contents = make_label(PA_tab_right_chat_reply, "LA_reply_contents");
    BTN_chat_reply_close = make_button(PA_tab_right_chat_reply, "BTN_chat_reply_close",
                                       QStringLiteral("btn_tree_close.png"));
    // Closing drops both copies of the replied line, the tab's and the sender's; clearing only one
    // would leave the two disagreeing on whether a reply is open. The sender does not exist yet
    // while this is built, but it does by the time of a click.
    BTN_chat_reply_close->OnClick = [this](QObject*) {
        PA_tab_right_chat_reply->hide();
        FC_reply_line.reset();
        sender->FC_reply_line.reset();
        BTN_capture->setEnabled(true);
    };
    PA_tab_right_chat_reply->hide();
    box->addWidget(PA_tab_right_chat_reply);
    // Creates PA_chat_recommend, so it has to run before the layout takes that widget.
    build_recommend_bar(PA_tab_right_chat_form);
    box->addWidget(PA_chat_recommend);

    PA_tab_right_chat_bottom = make_look_panel(PA_tab_right_chat_form, "PA_tab_right_chat_bottom");
    auto* bottom = new QVBoxLayout(PA_tab_right_chat_bottom);
    bottom->setContentsMargins(0, 0, 0, 0);
    PA_tab_right_chat_edit = make_look_panel(PA_tab_right_chat_bottom, "PA_tab_right_chat_edit");
    auto* edit_box = new QVBoxLayout(PA_tab_right_chat_edit);
    edit_box->setContentsMargins(4, 4, 4, 0);
    ED_chat = new TOnChatRichEdit(PA_tab_right_chat_edit);
    ED_chat->setObjectName(QStringLiteral("ED_chat"));
    // Holds only until the area below is measured: the 80 pixels enter its size hint together with
    // the margins and the button row, and the limit is lifted afterwards.
    ED_chat->setFixedHeight(80);
    edit_box->addWidget(ED_chat);
    bottom->addWidget(PA_tab_right_chat_edit);
    PA_tab_right_chat_btns = make_look_panel(PA_tab_right_chat_bottom, "PA_tab_right_chat_btns");
    auto* btns = new QHBoxLayout(PA_tab_right_chat_btns);
    btns->setContentsMargins(6, 2, 6, 4);
    QWidget* b = PA_tab_right_chat_btns;
    BTN_emo = make_button(b, "BTN_emo", QStringLiteral("btn_chat_emo.png"));
    BTN_emoji = make_button(b, "BTN_emoji", QStringLiteral("btn_chat_emoji.png"));
    BTN_font = make_button(b, "BTN_font", QStringLiteral("btn_chat_font.png"));
    BTN_file = make_button(b, "BTN_file", QStringLiteral("btn_chat_file.png"));
    BTN_nudge = make_button(b, "BTN_nudge", QStringLiteral("btn_chat_nudge.png"));
    BTN_capture = make_button(b, "BTN_capture", QStringLiteral("btn_chat_capture.png"));
    BTN_remote_pc = make_button(b, "BTN_remote_pc", QStringLiteral("btn_chat_remote.png"));
    BTN_conference = make_button(b, "BTN_conference", QStringLiteral("btn_chat_conference.png"));
    BTN_schedule = make_button(b, "BTN_schedule", QStringLiteral("btn_chat_schedule.png"));
    BTN_zoom = make_button(b, "BTN_zoom", QStringLiteral("btn_chat_zoom.png"));
    BTN_workcard = make_button(b, "BTN_workcard", QStringLiteral("btn_chat_workcard.png"));
    BTN_workdoc = make_button(b, "BTN_workdoc", QStringLiteral("btn_chat_workdoc.png"));
    BTN_text_trans = make_button(b, "BTN_text_trans", QStringLiteral("btn_chat_text_trans.png"));
    BTN_save = make_button(b, "BTN_save", QStringLiteral("btn_chat_save.png"));
    BTN_text_trans_ai =
        make_button(b, "BTN_text_trans_ai", QStringLiteral("btn_chat_text_trans_ai.png"));
    for (TOnGraphicButton* button :
         {BTN_emo, BTN_emoji, BTN_font, BTN_file, BTN_nudge, BTN_capture, BTN_remote_pc,
          BTN_conference, BTN_schedule, BTN_zoom, BTN_workcard, BTN_workdoc, BTN_text_trans,
          BTN_save, BTN_text_trans_ai})
        btns->addWidget(button);
    // The stretch takes the free width and pushes the send button to the right edge.
    btns->addStretch(1);
    BTN_send = make_button(b, "BTN_send");
    BTN_send->setMinimumWidth(64);
    BTN_send->SetCaption(dictionary_text(8691001));
    btns->addWidget(BTN_send);
    bottom->addWidget(PA_tab_right_chat_btns);

    // The area keeps its first height at least (four lines and the button row), the
    // transcript a few lines; the input takes what the button row leaves.
    PA_tab_right_chat_bottom->setFixedHeight(PA_tab_right_chat_bottom->sizeHint().height());
    // setFixedHeight had set both limits to 80, so both are lifted. The height is now held by the
    // bottom panel, and the editor follows it.
    ED_chat->setMinimumHeight(0);
    ED_chat->setMaximumHeight(QWIDGETSIZE_MAX);
    // With Ignored, the editor's own size hint no longer counts and it takes whatever height is
    // there. Together with the fixed button row, a splitter drag changes only the editor.
    ED_chat->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Ignored);
    PA_tab_right_chat_btns->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // The fixed height set above has already resized the panel, so height() gives the measured
    // value here although no layout has run yet.
    TOnSplitter* split =
        make_lying_splitter(PA_tab_right_chat_form, QStringLiteral("SPLIT_tab_right_chat_part"),
                            PA_tab_right_chat_bottom->height(), 120);
    split->OnMoved = [this](TOnCustomSplitter*) { PL_edit_backcolor_at_chat_tab(); };
    SPLIT_tab_right_chat_part = split;
    box->addWidget(split);
    box->addWidget(PA_tab_right_chat_bottom);
}

// One filter serves the search box, the title bar, the transcript, the recommend bar and the
// trees. It swallows an event in just two cases, Enter in the search box and a tree key that
// TR_chat_listKeyDown claims; everything else still reaches the widget.
bool TNY_chat_tab::eventFilter(QObject* watched, QEvent* event) {
    if (watched == ED_chat_search && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Key_Return is the main key and Key_Enter the one on the keypad. Returning true keeps the
        // line edit from handling the key as well.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            ED_chat_searchKeyPress();
            return true;
        }
        return false;
    }
    if (watched == PA_tab_right_chat_top) {
        if (event->type() == QEvent::Resize || event->type() == QEvent::Show)
            PL_reposition_right_chat_title();
        return false;
    }
    if (watched == VIEW_chat) {
        if (event->type() == QEvent::FocusIn) VIEW_chatEnter();
        // Only the user's own move away drops the selected line: a menu or question that
        // opens over the transcript still works on it.
        if (event->type() == QEvent::FocusOut) {
            const Qt::FocusReason why = static_cast<QFocusEvent*>(event)->reason();
            // Opening a context menu, for example, arrives as PopupFocusReason and switching to
            // another window as ActiveWindowFocusReason; neither is listed, so VIEW_chatExit is
            // not called.
            if (why == Qt::MouseFocusReason || why == Qt::TabFocusReason ||
                why == Qt::BacktabFocusReason)
                VIEW_chatExit();
        }
        return false;
    }
    if (watched == PA_chat_recommend && event->type() == QEvent::Resize) {
        place_recommend_close();
        return false;
    }
    auto* tree = dynamic_cast<TOnTreeviewWidget*>(watched);
    // The blocks above have dealt with the other widgets, so from here on the watched object is a
    // tree; anything else goes to the base class.
    if (!tree) return QObject::eventFilter(watched, event);
    const bool keys = tree->property("chat_tab_keys").toBool();
    switch (event->type()) {
        case QEvent::KeyPress:
            // A key the handler does not claim falls through to the tree's own handling, such as
            // moving the selection.
            if (keys && TR_chat_listKeyDown(tree, static_cast<QKeyEvent*>(event)->key()))
                return true;
            break;
        case QEvent::KeyRelease:
            if (keys) TR_chat_listKeyUp(tree, static_cast<QKeyEvent*>(event)->key());
            break;
        case QEvent::MouseButtonPress: {
            auto* m = static_cast<QMouseEvent*>(event);
            const QPoint p = m->position().toPoint();
            // Called for every mouse button, with the flag telling left from the others, so the
            // handler sees right clicks too.
            TR_chat_listMouseDown(tree, m->button() == Qt::LeftButton, p.x(), p.y());
            break;
        }
        case QEvent::MouseMove: {
            const QPoint p = static_cast<QMouseEvent*>(event)->position().toPoint();
            TR_chat_listMouseMove(tree, p.x(), p.y());
            break;
        }
        case QEvent::MouseButtonRelease: {
            auto* m = static_cast<QMouseEvent*>(event);
            const QPoint p = m->position().toPoint();
            // Ctrl and Shift clicks belong to multiple selection and do not count as plain: left
            // alone gives true, Ctrl with left gives false. Alt is not tested, so Alt with left is
            // still plain.
            const bool plain = m->button() == Qt::LeftButton &&
                               !(m->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier));
            TR_chat_listMouseUp(tree, plain, p.x(), p.y());
            break;
        }
        case QEvent::Enter:
            // Hovering is enough: the tree under the mouse becomes both the current and the
            // selected one, without a click or the focus.
            FC_current_treeview = FC_select_treeview = tree;
            break;
        default:
            break;
    }
    return QObject::eventFilter(watched, event);
}

// Publishes the tab to the rest of the program. What is registered here captures or points at the
// tab, and the destructor undoes it by the installed_ flag, so both methods have to change
// together.
void TNY_chat_tab::install() {
    installed_ = true;
    TNY_main_list_views& views = main_list_views();
    views.TR_chat_list = TR_chat_list;
    views.TR_open_chat_list = TR_open_chat_list;
    views.TR_agile_chat_list = TR_agile_chat_list;
    chat_room_list_main().Ftreeview = TR_chat_list;
    chat_room_list_open().Ftreeview = TR_open_chat_list;
    chat_room_list_agile().Ftreeview = TR_agile_chat_list;
    for (TOnTreeviewWidget* tree : {TR_chat_list, TR_open_chat_list, TR_agile_chat_list})
        install_chat_list_deleter(tree);

    // A reference to the shared set, so the assignments take effect at once, unlike the room-add
    // calls below, which are changed in a copy and stored back.
    TNY_main_form_calls& main = chat_window_calls().main;
    main.chat_tab_room = [this] { return chat_tab_room; };
    main.add_chat_at_chat_tab = [this](TNY_chat_params& p, TNY_contacts_item* sender, bool insert,
                                       const QString& room) {
        // The last two arguments change places: the shared call passes insert before the room key,
        // the method takes the key first.
        PL_add_chat_at_chat_tab(&p, sender, room, insert);
    };
    main.add_info_at_chat_tab = [this](int cmd, const QString& id, const QString& name) {
        PL_add_info_at_chat_tab(cmd, id, name);
    };
    main.set_recommend = [this](TNY_chat_params& p) { PL_set_recommend(&p); };
    main.check_room_notice = [this] { PL_check_room_notice(); };
    main.select_chat_collect_room_key = [this](const QString& key, const QString& gubun) {
        return PL_select_chat_collect_room_key(key, gubun);
    };
    // A line for the shown room joins its unread list (receipts go out when it is looked at).
    TNY_room_add_calls adds = room_add_calls();
    adds.main_chat_tab_shows = [this](const TNY_chat_room_item* room) {
        // The null test matters while no room is shown: a null room would otherwise equal the null
        // chat_tab_room and count as shown.
        return room && room == chat_tab_room;
    };
    set_room_add_calls(adds);
    // The queued-fetch worker runs the unread-count corrections.
    start_fetch_queue([this](TNY_fetch_packet_object& client) { PL_fetch_thread_execute(client); });
}
