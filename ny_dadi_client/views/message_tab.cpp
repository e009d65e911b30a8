// The message tab: the detail pane it builds into the right-hand pane, the events of the memo
// trees, loading a memo into the pane and its header.
#include "views/message_tab.h"

#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

#include "chatlines/chat_style.h"
#include "chatview/on_chat_view.h"
#include "config/dadi_config.h"
#include "config/skin_paths.h"
#include "controls/on_splitter.h"
#include "controls/on_treeview_widget.h"
#include "core/date_time.h"
#include "core/log_thread.h"
#include "core/process_state.h"
#include "core/text_lookup.h"
#include "dialogs/dialog_common.h"
#include "forms/ny_form.h"
#include "forms/plain_label.h"
#include "graphics/picture_formats.h"
#include "main_context/main_context.h"
#include "memo/recv_msg_header.h"
#include "memo/recv_msg_view.h"
#include "model/list_lines.h"
#include "model/list_rows.h"
#include "model/user_names.h"
#include "platform/event_wait.h"
#include "rows/chat_file_lines.h"
#include "rows/persons_image.h"
#include "views/line_handlers.h"
#include "views/pane_layouts.h"
#include "web/hint_windows.h"

namespace {

// The object name equals the member's name, so the label can be found by name; plain_label gets
// the parent, and the caller still has to place it in a layout.
QLabel* label(QWidget* parent, const char* name, const QString& text = {}) {
    auto* l = plain_label(text, parent);
    l->setObjectName(QLatin1String(name));
    return l;
}

// Half-open test: the left and top edges belong to the rectangle, the right and bottom ones do
// not. With Left 10 and Right 50, x = 49 is inside and x = 50 is not, and a rectangle of no width
// or height holds no point.
bool inside(const TRect& r, const QPoint& p) {
    return p.x() >= r.Left && p.x() < r.Right && p.y() >= r.Top && p.y() < r.Bottom;
}

// A UTC stamp as local time in the localised long form.
QString local_long_date(const QString& utc_stamp) {
    // The stamp is read as UTC and turned into local time, then written back as a stamp because
    // date_text_by_locale works on stamps. A value of zero or less counts as no date and gives an
    // empty text.
    const TDateTime local = stamp_to_datetime(true, utc_stamp, true);
    if (local <= 0) return {};
    return date_text_by_locale(datetime_to_stamp(false, local), false, false, false);
}

}  // namespace

// The pane comes first because the hooks that follow work on widgets it creates. The tab is a
// child of the host, so the host's destruction takes the tab along if nothing deleted it earlier.
TNY_message_tab::TNY_message_tab(const TNY_message_tab_controls& controls)
    : QObject(controls.host), ctl(controls) {
    build_pane();
    int n = 0;
    for (TOnTreeviewWidget* t : {ctl.TR_recv_msg_list, ctl.TR_send_msg_list, ctl.TR_res_msg_list}) {
        // A tree that was not given still takes its slot: hook_tree skips the null, and so does
        // the destructor. The slots are guarded pointers, since a tree may be destroyed before the
        // tab.
        trees_[n++] = t;
        hook_tree(t);
    }
    hook_files();
    build_inout_lists();
    build_menus();
    build_collect_menu();
}

TNY_message_tab::~TNY_message_tab() {
    // The file thread ends before the list and its lines go, the list before its style.
    delete FC_file_handlers.data();
    // The guards read null once a Qt parent has deleted the widget, and deleting null does
    // nothing, so the tab and the widget tree may go in either order.
    delete files_guard_.data();
    for (const QPointer<QWidget>& w : inout_widgets_) delete w.data();
    delete CHS_style;
    // The rows own their memo lines: they go with the tab that made them.
    for (const QPointer<QWidget>& t : trees_) {
        auto* tree = static_cast<TOnTreeviewWidget*>(t.data());
        if (!tree) continue;
        // A tree can outlive the tab. Its rows are removed here, with FClearing up for the time of
        // the removal, so no memo line of this tab stays behind in it.
        tree->FClearing = true;
        tree->Items.Clear();
        tree->FClearing = false;
    }
}

void TNY_message_tab::build_pane() {
    // The card is optional. Without it PA_inout_view is not created here, so code that uses the
    // label has to allow for that.
    if (ctl.CARD_tab_msg) {
        PA_inout_view = label(ctl.CARD_tab_msg, "PA_inout_view");
        PA_inout_view->setAlignment(Qt::AlignCenter);
        PA_inout_view->hide();
        if (QLayout* l = ctl.CARD_tab_msg->layout()) l->addWidget(PA_inout_view);
    }
    QWidget* form = ctl.PA_tab_right_msg_form;
    // Without a form the pane is built into a widget of its own under the host, so the rest of the
    // tab can use its labels and lists without null checks. ctl keeps the null, and load_msg tests
    // it before it shows the form.
    if (!form) form = new QWidget(ctl.host);
    auto* root = qobject_cast<QVBoxLayout*>(form->layout());
    if (!root) {
        // A widget holds one layout at a time, so a layout of another kind has to go before the
        // vertical one can be set. Deleting a layout leaves the widgets it arranged alive. The box
        // layout is needed further down, where parts are inserted by index.
        delete form->layout();
        root = new QVBoxLayout(form);
    }
    root->setContentsMargins(16, 10, 16, 10);
    root->setSpacing(6);

    PA_tab_right_msg_title = new QWidget(form);
    PA_tab_right_msg_title->setObjectName(QStringLiteral("PA_tab_right_msg_title"));
    auto* title = new QVBoxLayout(PA_tab_right_msg_title);
    title->setContentsMargins(0, 0, 0, 0);
    title->setSpacing(4);
    auto* who = new QHBoxLayout;
    IMG_msg_users = label(PA_tab_right_msg_title, "IMG_msg_users");
    IMG_msg_users->setFixedSize(40, 40);
    who->addWidget(IMG_msg_users);
    auto* names = new QVBoxLayout;
    LA_msg_send_user = label(PA_tab_right_msg_title, "LA_msg_send_user");
    LA_msg_send_date = label(PA_tab_right_msg_title, "LA_msg_send_date");
    names->addWidget(LA_msg_send_user);
    names->addWidget(LA_msg_send_date);
    who->addLayout(names, 1);
    title->addLayout(who);
    // The reservation time has its row under the date: beside it a long date had no room.
    BTN_res_date = new QPushButton(PA_tab_right_msg_title);
    BTN_res_date->setObjectName(QStringLiteral("BTN_res_date"));
    BTN_res_date->setFlat(true);
    BTN_res_date->hide();
    title->addWidget(BTN_res_date, 0, Qt::AlignLeft);
    LA_msg_subject_text = label(PA_tab_right_msg_title, "LA_msg_subject_text");
    LA_msg_subject_text->setWordWrap(true);
    QFont big = LA_msg_subject_text->font();
    big.setBold(true);
    big.setPointSize(big.pointSize() + 2);
    LA_msg_subject_text->setFont(big);
    title->addWidget(LA_msg_subject_text);
    // Builds one title and value row and stores both labels through the references, so the members
    // are set once the call returns. The row's layout is handed back so that the recipients' row
    // can take the fold button at its end.
    auto row = [&](QLabel*& head, QLabel*& value, const char* head_name, const char* value_name,
                   int text) {
        auto* line = new QHBoxLayout;
        head = label(PA_tab_right_msg_title, head_name, dictionary_text(text));
        value = label(PA_tab_right_msg_title, value_name);
        value->setWordWrap(true);
        line->addWidget(head);
        line->addWidget(value, 1);
        title->addLayout(line);
        return line;
    };
    QHBoxLayout* recv =
        row(LA_msg_recv_title, LA_msg_recv_user, "LA_msg_recv_title", "LA_msg_recv_user", 800070);
    BTN_msg_recv_open = new QPushButton(QStringLiteral("▾"), PA_tab_right_msg_title);
    BTN_msg_recv_open->setObjectName(QStringLiteral("BTN_msg_recv_open"));
    BTN_msg_recv_open->setFlat(true);
    BTN_msg_recv_open->setFixedWidth(24);
    BTN_msg_recv_open->hide();
    connect(BTN_msg_recv_open, &QPushButton::clicked, this, [this] { BTN_msg_recv_openClick(); });
    recv->addWidget(BTN_msg_recv_open);
    row(LA_msg_refer_title, LA_msg_recv_refer_user, "LA_msg_refer_title", "LA_msg_recv_refer_user",
        800071);
    row(LA_msg_hidden_refer_title, LA_msg_recv_hidden_refer_user, "LA_msg_hidden_refer_title",
        "LA_msg_recv_hidden_refer_user", 99901);
    root->addWidget(PA_tab_right_msg_title);
    build_buttons();

    PA_tab_right_msg_file = new QWidget(form);
    PA_tab_right_msg_file->setObjectName(QStringLiteral("PA_tab_right_msg_file"));
    auto* files = new QVBoxLayout(PA_tab_right_msg_file);
    files->setContentsMargins(0, 0, 0, 0);
    auto* files_head = new QHBoxLayout;
    LA_msg_file_title = label(PA_tab_right_msg_file, "LA_msg_file_title", dictionary_text(91454));
    LA_msg_filelist = label(PA_tab_right_msg_file, "LA_msg_filelist");
    LA_msg_filelist->setCursor(Qt::PointingHandCursor);
    BTN_msg_file_open = new QPushButton(dictionary_text(700088), PA_tab_right_msg_file);
    BTN_msg_file_open->setObjectName(QStringLiteral("BTN_msg_file_open"));
    connect(BTN_msg_file_open, &QPushButton::clicked, this, [this] { LV_msg_filesAddBtnClick(); });
    files_head->addWidget(LA_msg_file_title);
    files_head->addWidget(LA_msg_filelist, 1);
    files_head->addWidget(BTN_msg_file_open);
    files->addLayout(files_head);
    LV_msg_files = make_file_list_view(PA_tab_right_msg_file, CHS_style);
    files_guard_ = LV_msg_files;
    LV_msg_files->setMinimumHeight(48);
    files->addWidget(LV_msg_files);
    SP_msg_downdir = new QWidget(PA_tab_right_msg_file);
    SP_msg_downdir->setObjectName(QStringLiteral("SP_msg_downdir"));
    auto* down = new QHBoxLayout(SP_msg_downdir);
    down->setContentsMargins(0, 0, 0, 0);
    ED_msg_downdir = new QLineEdit(SP_msg_downdir);
    ED_msg_downdir->setObjectName(QStringLiteral("ED_msg_downdir"));
    ED_msg_downdir->setReadOnly(true);
    BTN_msg_downdir = new QPushButton(QStringLiteral("..."), SP_msg_downdir);
    BTN_msg_downdir->setObjectName(QStringLiteral("BTN_msg_downdir"));
    BTN_msg_downdir->setFixedWidth(30);
    connect(BTN_msg_downdir, &QPushButton::clicked, this,
            [this] { (void)choose_download_dir(ED_msg_downdir->window(), ED_msg_downdir); });
    CB_msg_down_open = new QCheckBox(dictionary_text(8000152), SP_msg_downdir);
    CB_msg_down_open->setObjectName(QStringLiteral("CB_msg_down_open"));
    // The clicked signal comes from the user's click and not from setChecked, so fill_files can
    // set the box from the configuration without writing the setting back.
    connect(CB_msg_down_open, &QCheckBox::clicked, this,
            [](bool on) { save_open_after_download(on); });
    down->addWidget(ED_msg_downdir, 1);
    down->addWidget(BTN_msg_downdir);
    down->addWidget(CB_msg_down_open);
    files->addWidget(SP_msg_downdir);
    PA_tab_right_msg_file->hide();
    root->addWidget(PA_tab_right_msg_file);

    PA_tab_right_msg_content = new QWidget(form);
    PA_tab_right_msg_content->setObjectName(QStringLiteral("PA_tab_right_msg_content"));
    auto* content = new QVBoxLayout(PA_tab_right_msg_content);
    content->setContentsMargins(0, 0, 0, 0);
    // This has to run before the next line, which puts DED_msg_content into the layout.
    PL_init_msg_web_content();
    content->addWidget(DED_msg_content);
    PA_tab_right_msg_content->hide();
    // The attachments stand below the content, the bar between them.
    root->insertWidget(root->indexOf(PA_tab_right_msg_file), PA_tab_right_msg_content, 1);
    SP_tab_right_msg_file_part = make_lying_splitter(
        form, QStringLiteral("SP_tab_right_msg_file_part"), config()->Env_recv_msg_file_height, 60);
    // The index is looked up again because inserting the content moved the file pane down by one.
    // With the file pane at 2, the content goes to 2 and the pane to 3; the bar then goes to 3 and
    // the pane to 4, which gives content, bar, files.
    root->insertWidget(root->indexOf(PA_tab_right_msg_file), SP_tab_right_msg_file_part);
    show_with(SP_tab_right_msg_file_part, PA_tab_right_msg_file);
}

// The tree's own clicks arrive through OnClick and OnDblClick, while the event filter sees mouse
// and key events before the tree does and can hold them back. Both paths end in
// TR_recv_msg_listClick when a memo is to be shown.
void TNY_message_tab::hook_tree(TOnTreeviewWidget* tree) {
    if (!tree) return;
    tree->MultiSelect = true;
    tree->SetItemHeightPixels(36);
    install_list_line_deleter(tree);
    tree->OnClick = [this](TOnTreeviewWidget* t) { TR_recv_msg_listClick(t); };
    tree->OnDblClick = [this](TOnTreeviewWidget* t) { TR_recv_msg_listDblClick(t); };
    tree->installEventFilter(this);
    // Without tracking, Qt sends move events only while a button is held, and the row hints and
    // the hand cursor over a picture in tree_mouse would not work on plain hovering.
    tree->setMouseTracking(true);
    hook_message_tab_row_painter(tree, tree != ctl.TR_recv_msg_list);
}

bool TNY_message_tab::logging_out() const {
    return calls.logging_out ? calls.logging_out() : false;
}

// True as soon as the application terminates, even if the closing call is unset. Code that ran
// events asks this again before it goes on with the trees.
bool TNY_message_tab::closing() const {
    return app_terminating() || (calls.closing && calls.closing());
}

void TNY_message_tab::notice(int text_no, int ms, bool error) {
    if (calls.hint) calls.hint(dictionary_text(text_no), dictionary_text(91739), ms, error);
}

// Any tree that is neither the sent nor the reserved one, null included, counts as the received
// box. The null test matters when a control is unset: a null tree would otherwise equal the
// missing sent list and give umb_send.
TNY_msg_box TNY_message_tab::box_of_tree(const TOnTreeviewWidget* tree) const {
    if (tree && tree == ctl.TR_send_msg_list) return umb_send;
    if (tree && tree == ctl.TR_res_msg_list) return umb_res;
    return umb_recv;
}

// The line belongs to its row, so the pointer holds only until the row is removed; callers that
// run events in between have to look the memo up again.
TNYChatLineInfo* TNY_message_tab::selected_line(TOnTreeviewWidget* tree) const {
    TOnTreeNode* node = tree ? tree->Selected() : nullptr;
    const TNY_msglist_item* item = node ? node->DataAs<TNY_msglist_item>() : nullptr;
    return item ? item->Flineinfo : nullptr;
}

// The stored time moves on only when the interval has passed, so calls in quick succession let one
// through per interval instead of putting it off further and further. With stored 1000 and ms 500,
// a call at 1300 returns true and keeps 1000; a call at 1500 returns false and stores 1500.
bool TNY_message_tab::PL_within_tick_interval(std::int64_t& stored, int ms) {
    const std::int64_t now = QDateTime::currentMSecsSinceEpoch();
    if (now - stored < ms) return true;
    stored = now;
    return false;
}

// ---- tree events ------------------------------------------------------------------------------

void TNY_message_tab::TR_recv_msg_listClick(TOnTreeviewWidget* tree) {
    if (logging_out()) return;
    // Loading a memo runs the event loop, so a further click can arrive in the middle of load_msg.
    // It is dropped here, otherwise two loads would fill the same pane in turns.
    if (FC_msg_loading) {
        add_log(QStringLiteral("click FC_msg_loading is true"), 0);
        return;
    }
    // A memo still loading keeps the pane and its row stays chosen.
    if (FC_select_tab_msg_lineinfo && FC_select_tab_msg_lineinfo->loading_data) {
        // The user's click has already moved the selection, so it is set back to the row whose
        // line is loading. In a tree that does not list that memo nothing matches and its
        // selection stays.
        for (int i = 0; tree && i < tree->Items.Count(); ++i) {
            TOnTreeNode* node = tree->Items.Item(i);
            const auto* item = node->DataAs<TNY_msglist_item>();
            if (item && item->Flineinfo == FC_select_tab_msg_lineinfo) tree->SetSelectedNode(node);
        }
        return;
    }
    // The choice is recorded before the checks below, so it follows the selected row even when the
    // pane is not used or a running transfer keeps the memo from loading. With no row selected it
    // becomes null.
    FC_select_tab_msg_lineinfo = selected_line(tree);
    TNYChatLineInfo* line = FC_select_tab_msg_lineinfo;
    if (!line || !(calls.use_right ? calls.use_right() : true)) return;
    // Loading another memo empties the pane's file list, which the running transfers still need,
    // so the click ends with a notice of three seconds.
    if (files_transferring()) {
        notice(91607, 3000, true);
        return;
    }
    // Keys are compared, not line pointers, so a list read again with new line objects still
    // recognises the memo already shown and does not load it a second time.
    if (line->Linekey == FC_shown_msg_key) return;
    load_msg(tree, line);
}

// Fills the pane in a fixed order: the memo's data, then files and header, then the content, and
// last the read mark and the vote. Each stage after the data asks listed() first, because the
// stage before may have run events. From here to the end FC_msg_loading makes the trees ignore
// clicks, mouse events and arrow presses.
void TNY_message_tab::load_msg(TOnTreeviewWidget* tree, TNYChatLineInfo* line) {
    enable_memo_delete();
    FC_msg_loading = true;
    line->loading_data = true;
    // The key is copied because the line may be freed while events run. listed() finds the memo by
    // this copy and compares addresses without reading the old line; a new line object under the
    // same key therefore counts as gone too.
    const QString key = line->Linekey;
    FC_shown_msg_key = key;
    // The query, the header and the page wait with events running: a row that goes meanwhile (a
    // delete, the list read again) takes its memo with it, and the click ends without it (the
    // memo stays unread).
    const auto listed = [&] { return model_of(box_of_tree(tree)).find_msg_key(key) == line; };
    try {
        LV_msg_files->clear_all(true);
        if (PA_msg_notice) PA_msg_notice->hide();
        if (calls.clear_vote) calls.clear_vote();
        // This has to come before fill_files and the header, which read the attachments, the
        // subject and the people from the line's extra data.
        if (calls.get_binary_data) calls.get_binary_data(line);
        if (listed()) {
            fill_files(line);
            PL_view_msg_header(tree);
        }
        if (listed()) {
            set_translated_look(false, nullptr);
            if (PA_msg_notice) PA_msg_notice->hide();
            PL_reposition_msg_btns(tree);
            // The content goes either to the editor page, which gets the bare HTML with the
            // editor's addresses, or to the normal memo view. In the editor case FC_result keeps
            // the same HTML wrapped as a full page.
            if (editor_in_use()) {
                FC_result = QStringLiteral("<html><body>") + line->extra().html +
                            QStringLiteral("</body></html>");
                const auto c = config();
                PA_tab_right_msg_content->show();
                DED_msg_content->show_editor(c->Env_msg_editor_url, line->extra().html,
                                             c->Env_editor_img_tgt, c->Env_editor_img_url);
            } else {
                PL_view_msg_html(line->extra().html, key, true);
            }
        }
        if (listed()) {
            // The read mark goes out after the content was handed to the view. A memo that left
            // the list, or a stage that threw, does not get here, so such a memo is not marked
            // read.
            if (calls.send_msg_confirm) calls.send_msg_confirm(line);
            if (calls.view_vote) calls.view_vote(line);
        }
    } catch (...) {
        // The exception ends here so that the lines below still run. If FC_msg_loading stayed set,
        // the trees would go on swallowing clicks and no further memo could be opened.
        add_log(QStringLiteral("[TR_recv_msg_listClick] ") + current_exception_text(), 1);
    }
    // The line may have gone while the content loaded; it is looked up again by key.
    if (TNYChatLineInfo* still = model_of(box_of_tree(tree)).find_msg_key(key))
        still->loading_data = false;
    if (ctl.PA_tab_right_msg_form) ctl.PA_tab_right_msg_form->show();
    if (ctl.PA_tab_right_msg_empty) ctl.PA_tab_right_msg_empty->hide();
    FC_msg_loading = false;
    add_log(QStringLiteral("[VIEW_msg_listClick]"), 0);
}

// The attachment list in Value1 decides about the whole pane: when it is empty, the pane, its head
// row and the folder row are hidden and the list stays as load_msg emptied it.
void TNY_message_tab::fill_files(TNYChatLineInfo* line) {
    const bool has = !line->extra().Value1.isEmpty();
    PA_tab_right_msg_file->setVisible(has);
    for (QWidget* w :
         {static_cast<QWidget*>(LA_msg_file_title), static_cast<QWidget*>(LA_msg_filelist),
          static_cast<QWidget*>(BTN_msg_file_open)})
        w->setVisible(has);
    if (has) {
        file_handlers();  // the list's file thread runs before lines are queued
        FC_msg_files = line->extra().Value1;
        FC_msg_real_date = line->real_date;
        const TNY_file_list_result r =
            make_download_files(LV_msg_files, line->extra().Value1, config()->get_download_dir(),
                                line->real_date, nullptr, {}, false, line->send_device);
        LV_msg_files->format_chat();
        // The inner call puts the number of lines into the text, the outer one then fills the next
        // argument with the total size.
        LA_msg_filelist->setText(fill_text_argument(
            fill_text_argument(dictionary_text(800063), QString::number(LV_msg_files->LineCount())),
            r.total_size_text));
        // 44 pixels a line, 220 at most, beside the pane's title and folder rows; a drag leaves
        // the list its minimum.
        const int rows = file_pane_rows_height();
        PA_tab_right_msg_file->setFixedHeight(rows +
                                              msg_file_panel_height(LV_msg_files->LineCount()));
        // The bar resizes the whole file pane and not just the list, so the smallest size has to
        // include the head and folder rows; the configured height is what remains for the list.
        SP_tab_right_msg_file_part->MinSize = rows + config()->Env_recv_msg_file_height;
    }
    SP_msg_downdir->setVisible(has);
    if (has) {
        CB_msg_down_open->setChecked(config()->Env_open_after_download);
        ED_msg_downdir->setText(config()->get_download_dir());
    }
}

// Adds up everything in the file pane except the list. The pane stacks head row, list and folder
// row, hence two gaps. With no margins, a spacing of 6, a head of 24 and a folder row of 26 the
// result is 12 + 24 + 26 = 62. Hidden widgets add nothing to a layout's size hint, so the head's
// widgets have to be shown before this is asked.
int TNY_message_tab::file_pane_rows_height() const {
    const QLayout* box = PA_tab_right_msg_file->layout();
    // The file pane's layout must keep the head row as its first item, since the sum below takes
    // the head's height from item 0. A layout's spacing can be negative when none is set, which is
    // why it is limited to zero.
    const QMargins m = box->contentsMargins();
    return m.top() + m.bottom() + 2 * std::max(0, box->spacing()) +
           box->itemAt(0)->sizeHint().height() + SP_msg_downdir->sizeHint().height();
}

void TNY_message_tab::TR_recv_msg_listDblClick(TOnTreeviewWidget* tree) {
    if (logging_out() || !tree) return;
    TNYChatLineInfo* line = selected_line(tree);
    if (!line || line->clicked) return;
    // Fetching the data and opening the window can run events, so the flag turns away a second
    // double click on the same line until the first one is done. Exceptions are swallowed below so
    // that the flag is cleared after a failure as well.
    line->clicked = true;
    try {
        if (calls.get_binary_data) calls.get_binary_data(line);
        // Only the received tree opens the received kind of window; the reserved list shares the
        // sent kind.
        if (calls.show_recv_msg_form)
            calls.show_recv_msg_form(tree == ctl.TR_recv_msg_list ? umfk_recv : umfk_send, line);
    } catch (...) {
    }
    line->clicked = false;
}

// Returning true keeps the event from the watched object. Memo views are handled completely by
// view_event; a resize of the button bar arranges the buttons anew and then goes on to the bar as
// usual.
bool TNY_message_tab::eventFilter(QObject* watched, QEvent* event) {
    if (is_memo_view(watched)) return view_event(static_cast<TOnChatView*>(watched), event);
    if (watched == PA_tab_right_msg_btns && event->type() == QEvent::Resize &&
        !PA_tab_right_msg_btns->isHidden())
        PL_reposition_msg_btns(FC_current_tab_kind_ctrl);
    // The filter may be installed on other objects too, so the cast and the comparison with the
    // three trees come first. The null test keeps a failed cast from matching a tree that was not
    // given.
    auto* tree = dynamic_cast<TOnTreeviewWidget*>(watched);
    if (tree && (tree == ctl.TR_recv_msg_list || tree == ctl.TR_send_msg_list ||
                 tree == ctl.TR_res_msg_list)) {
        switch (event->type()) {
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonRelease:
            case QEvent::MouseMove:
                return tree_mouse(tree, event);
            case QEvent::Leave:
                hide_tooltip();
                break;
            case QEvent::KeyPress:
            case QEvent::KeyRelease:
                return tree_key(tree, event);
            default:
                break;
        }
    }
    return QObject::eventFilter(watched, event);
}

// A press moves the selection, a release loads the memo. While an arrow is held, presses within
// 500 ms of the last accepted one are swallowed, so the tree moves about two rows a second; the
// automatic releases are skipped, and the real release loads the row that was reached.
bool TNY_message_tab::tree_key(TOnTreeviewWidget* tree, QEvent* event) {
    auto* e = static_cast<QKeyEvent*>(event);
    const bool arrow = e->key() == Qt::Key_Up || e->key() == Qt::Key_Down;
    // FC_msg_loading is tested first, so a press dropped during loading does not restart the
    // interval.
    if (event->type() == QEvent::KeyPress) {
        // One row per 500 ms while the key repeats; none while a memo loads.
        return arrow && (FC_msg_loading || PL_within_tick_interval(FC_list_tickcnt, 500));
    }
    if (e->key() == Qt::Key_Delete) {
        PM_view_msg_delete_msgClick();
    } else if (arrow && !e->isAutoRepeat() && (calls.use_right ? calls.use_right() : true)) {
        TR_recv_msg_listClick(tree);
    }
    return false;
}

// Handles hovering, the choice of rows, the picture click and the row menu. False passes the event
// on to the tree, which then does its own selecting and clicking; true means it was dealt with
// here and the tree must not see it.
bool TNY_message_tab::tree_mouse(TOnTreeviewWidget* tree, QEvent* event) {
    auto* e = static_cast<QMouseEvent*>(event);
    const QPoint p = e->position().toPoint();
    const char* kind = event->type() == QEvent::MouseButtonPress     ? "mousedown"
                       : event->type() == QEvent::MouseButtonRelease ? "mouseup"
                                                                     : "mousemove";
    if (closing()) return false;
    // Swallowing the event keeps the tree from choosing another row while the pane is still being
    // filled for the present one.
    if (FC_msg_loading) {
        add_log(QLatin1String(kind) + QStringLiteral(" FC_msg_loading is true"), 0);
        return true;
    }
    TOnTreeNode* node = tree->GetNodeAt(p.x(), p.y());
    TNY_msglist_item* item = node ? node->DataAs<TNY_msglist_item>() : nullptr;
    const bool plain = !(e->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier));
    FC_current_treeview = FC_select_treeview = tree;
    if (event->type() == QEvent::MouseMove) {
        if (calls.show_list_hover) calls.show_list_hover(tree, p);
        const bool on_picture = item && inside(item->Fpic_rect, p);
        tree->setCursor(on_picture ? Qt::PointingHandCursor : Qt::ArrowCursor);
        if (!on_picture) clear_tooltip(tree);
        // The node serves as a mark of the row last hovered and is compared by address. Moving to
        // another row, or off the rows where it is null, clears the hint of the former one.
        if (node != FC_hint_treenode) {
            FC_hint_treenode = node;
            clear_tooltip(tree);
        }
        return false;
    }
    hide_tooltip();
    if (event->type() == QEvent::MouseButtonPress) {
        // The press sent again further down passes through this filter a second time. It must go
        // straight on to the tree; without this test the same branch would send it again without
        // end.
        if (FC_tree_press_inside) return false;
        FC_current_tab_kind_ctrl = tree;
        // Takes every press on a row except a right press without Ctrl and Shift, which is treated
        // separately below.
        if (node && (e->button() != Qt::RightButton || !plain)) {
            FC_selected_treenode = node;
            // The tree itself chooses on the left button only.
            if (e->button() != Qt::LeftButton) tree->SetSelectedNode(node);
            if (plain && tree->Selections.size() > 1) {
                // The chosen rows stay chosen through the press, so a drag takes them all;
                // without a drag they give way to the pressed row afterwards.
                const std::vector<TOnTreeNode*> chosen = tree->Selections;
                // The tree handles the press at once and may change the selection in doing so. The
                // copy taken before is then put back, so the rows are still chosen when a drag
                // begins.
                FC_tree_press_inside = true;
                QCoreApplication::sendEvent(tree, event);
                FC_tree_press_inside = false;
                tree->Selections = chosen;
                tree->update();
                queue_to_main_thread(
                    [tab = QPointer<TNY_message_tab>(this), t = QPointer<TOnTreeviewWidget>(tree)] {
                        // Nothing is done if the tab or the tree has gone meanwhile, or if a drag
                        // took place, since a drag keeps all its rows chosen.
                        if (!tab || !t || t->FDragged) return;
                        // The row may have gone meanwhile.
                        for (int i = 0; i < t->Items.Count(); ++i) {
                            // The stored node may point to a row already freed. It is only
                            // compared by address until a living row matches, and is used after
                            // that.
                            if (t->Items.Item(i) != tab->FC_selected_treenode) continue;
                            t->Selections.clear();
                            t->SetSelectedNode(tab->FC_selected_treenode);
                            t->update();
                            return;
                        }
                    });
                // The tree already got this press through sendEvent; returning false would deliver
                // it twice.
                return true;
            }
            return false;
        }
        if (e->button() != Qt::RightButton || !plain) return false;
        // Several rows chosen stay chosen, so the row menu acts on all of them.
        if (node && tree->Selections.size() <= 1) {
            // The node was found at the pointer, so only the sides are checked: a right press
            // beside the row's own rectangle leaves the selection as it is.
            const TRect r = tree->DisplayRect(node);
            if (p.x() >= r.Left && p.x() < r.Right) tree->SetSelectedNode(node);
        }
        // The press is kept from the tree; the memo and the menu follow on the release of the
        // right button.
        return true;
    }
    // Release.
    if (e->button() == Qt::LeftButton && plain && item && item->Flineinfo) {
        tree->FDragged = false;
        // Away from the picture the release goes to the tree, whose click then loads the memo.
        if (!inside(item->Fpic_rect, p)) return false;
        const TRect& r = item->Fpic_rect;
        const QPoint at = tree->mapToGlobal(QPoint(r.Left, r.Top));
        if (tree == ctl.TR_recv_msg_list) {
            // In the received list the picture stands for the sender, so it opens the sender's
            // profile.
            if (calls.show_profile) calls.show_profile(item->Flineinfo->sender_id, tree, r);
        } else if (item->Flineinfo->extra().Value2.toUpper() != u"FALSE" &&
                   calls.show_read_status) {
            // In the sent and reserved lists the picture opens the read status instead, ten pixels
            // right of and below the picture's corner: a picture at 8, 6 in the tree places it at
            // 18, 16. A Value2 of FALSE in any letter case turns this off.
            calls.show_read_status(item->Flineinfo->Linekey, item->Flineinfo->extra().display_id,
                                   at + QPoint(10, 10));
        }
        return false;
    }
    if (e->button() == Qt::RightButton && node) {
        if (calls.use_right ? calls.use_right() : true) {
            // The right button does not pass through the tree's own click, so the memo is loaded
            // from here before the menu opens.
            TR_recv_msg_listClick(tree);
            // The memo showed with events running: its row may have gone meanwhile.
            if (closing()) return true;
            // The old node may be freed by now, so the row is looked up anew at the same point. If
            // no row is there any more, no menu opens.
            node = tree->GetNodeAt(p.x(), p.y());
            if (!node) return true;
        }
        const TRect r = tree->DisplayRect(node);
        if (p.x() >= r.Left && p.x() < r.Right) {
            const bool recv = tree == ctl.TR_recv_msg_list;
            // The sent and the reserved list share one menu. It opens five pixels above the
            // pointer.
            show_menu(
                recv ? PM_VIEW_msg_list : PM_VIEW_send_msg_list,
                recv ? QStringLiteral("PM_VIEW_msg_list") : QStringLiteral("PM_VIEW_send_msg_list"),
                tree->mapToGlobal(p - QPoint(0, 5)));
        }
        return true;
    }
    return false;
}

// ---- the header -------------------------------------------------------------------------------

void TNY_message_tab::fill_header_people(TNYChatLineInfo* line, const QWidget* list) {
    // Collects the ids whose profiles the header needs, each appended only if not yet present:
    // sender a, readers b|a and reference readers c|b give a|b|c. One lookup then asks for all of
    // them.
    QString ask = line->sender_id;
    const bool hidden =
        received_list(list) && (line->invest_msg || line->extra().Value2.toUpper() == u"NO_READ");
    // This changes the memo line itself and not just the labels, so whatever reads the lists later
    // sees the reader alone. It applies to received lists; in the sent ones the recipients stay
    // visible. No profiles are looked up in this case.
    if (hidden) {
        // An invest or no-read memo names nobody but the reader.
        line->read_user_ids = own_user_id();
        line->extra_w().refer_read_user_ids.clear();
        line->extra_w().hidden_refer_read_user_ids.clear();
        return;
    }
    for (const QString& ids : {line->read_user_ids, line->extra().refer_read_user_ids})
        for (const QString& id : ids.split(u'|', Qt::SkipEmptyParts))
            if (!ask.split(u'|').contains(id)) ask += u'|' + id;
    if (!ask.trimmed().isEmpty() && calls.search_ps) calls.search_ps(ask);
}

// A null list is refused first, because a list that was not created is null as well and would
// otherwise match.
bool TNY_message_tab::received_list(const QWidget* list) const {
    return list && (list == ctl.TR_recv_msg_list || list == VIEW_recv_msg_list ||
                    list == VIEW_unread_msg_list || list == VIEW_recv_msg_im_list ||
                    list == VIEW_recv_msg_bl_list || list == VIEW_recv_msg_noti_list);
}

void TNY_message_tab::PL_view_msg_header(TOnTreeviewWidget* tree) {
    TNYChatLineInfo* line = selected_line(tree);
    if (!tree || !line) return;
    fill_header(line, tree);
}

void TNY_message_tab::fill_header(TNYChatLineInfo* line, const QWidget* list) {
    // This must run before the labels are filled, since it can replace the recipient lists that
    // the code below reads.
    fill_header_people(line, list);
    const auto c = config();
    const bool recv_tree = list == ctl.TR_recv_msg_list;

    // At most four sender pictures.
    QStringList taken;
    for (const QString& id : line->sender_id.split(u'|', Qt::SkipEmptyParts))
        if (taken.size() < 4) taken << id.trimmed();
    // Of senders a|b|c|d|e the picture is drawn for a|b|c|d. If splitting leaves nothing, as with
    // an empty id or a lone separator, the raw sender id is used.
    FC_draw_tab_user_ids = taken.join(u'|');
    if (FC_draw_tab_user_ids.isEmpty()) FC_draw_tab_user_ids = line->sender_id;
    QString names = get_user_names_of_ids(0, line->sender_id, u'|', false, line->sender_name, 0);
    if (names.isEmpty()) names = line->sender_name;
    LA_msg_send_user->setText(names);
    QStringList files, rects;
    const QByteArray picture = display_persons_image(FC_draw_tab_user_ids, files, rects, 40,
                                                     clWhite, 0, true, line->sender_name);
    const QPixmap pix = QPixmap::fromImage(gfx_load_picture_stream(picture));
    IMG_msg_users->setPixmap(pix.scaled(40, 40, Qt::KeepAspectRatio, Qt::SmoothTransformation));

    LA_msg_subject_text->setText(line->extra().Subject);
    LA_msg_subject_text->setCursor(Qt::PointingHandCursor);
    const bool no_read = line->extra().Value2.toUpper() == u"NO_READ";
    for (QLabel* l : {LA_msg_recv_user, LA_msg_recv_refer_user})
        l->setCursor(no_read ? Qt::ArrowCursor : Qt::PointingHandCursor);
    LA_msg_recv_user->setProperty("clickable", !no_read);
    // The button serves both the no-read text and the reservation time, so what the previous memo
    // left is hidden first. The no-read text wins when both apply, and it clears the icon a
    // reserved memo may have set.
    BTN_res_date->hide();
    if (no_read) {
        BTN_res_date->setText(dictionary_text(kNoReadText));
        BTN_res_date->setIcon({});
        BTN_res_date->setStyleSheet(QStringLiteral("color: silver"));
        BTN_res_date->show();
    } else if (!line->extra().res_date.isEmpty() &&
               (list == ctl.TR_res_msg_list || list == VIEW_send_msg_res_list)) {
        BTN_res_date->setText(QStringLiteral("  ") + local_long_date(line->extra().res_date));
        if (const QString path = skin_image(QStringLiteral("btn_msg_res_date.png"));
            !path.isEmpty())
            BTN_res_date->setIcon(QIcon(path));
        BTN_res_date->setStyleSheet(QStringLiteral("color: silver"));
        BTN_res_date->show();
    }
    const bool sent_list = list == ctl.TR_send_msg_list || list == ctl.TR_res_msg_list ||
                           list == VIEW_send_msg_list || list == VIEW_send_msg_res_list;
    const QString suffix = c->Env_use_msg_recver_btn && sent_list
                               ? QStringLiteral(" ") + dictionary_text(10000181)
                               : QString();
    LA_msg_recv_user->setText(
        recipients_label(line->read_user_ids, line->extra().sender_name_sort) + suffix);
    // In the received tree a memo with a reservation shows that time, converted from UTC to local
    // time. All other cases show real_date without such a conversion.
    LA_msg_send_date->setText(recv_tree && !line->extra().res_date.isEmpty()
                                  ? local_long_date(line->extra().res_date)
                                  : date_text_by_locale(line->real_date, false, false, false));
    for (QWidget* w :
         {static_cast<QWidget*>(LA_msg_refer_title), static_cast<QWidget*>(LA_msg_recv_refer_user),
          static_cast<QWidget*>(LA_msg_hidden_refer_title),
          static_cast<QWidget*>(LA_msg_recv_hidden_refer_user),
          static_cast<QWidget*>(BTN_msg_recv_open)})
        w->hide();
    // The previous memo's rows and fold state are reset here, so each memo starts unfolded; the
    // two flags are set again below only for rows this memo really has.
    FC_refer_rows = FC_hidden_refer_rows = false;
    BTN_msg_recv_open->setProperty("Tag", 0);
    BTN_msg_recv_open->setText(QStringLiteral("▾"));
    if (!line->extra().refer_read_user_ids.trimmed().isEmpty()) {
        FC_refer_rows = true;
        BTN_msg_recv_open->show();
        LA_msg_refer_title->show();
        LA_msg_recv_refer_user->setText(recipients_label(line->extra().refer_read_user_ids, {}) +
                                        suffix);
        LA_msg_recv_refer_user->show();
    }
    if (!line->extra().hidden_refer_read_user_ids.trimmed().isEmpty() &&
        (list == ctl.TR_send_msg_list || list == VIEW_send_msg_list)) {
        // Works on a copy, so the line keeps its own separators. Carriage returns become bars
        // because the label expects a bar-separated list: a and b divided by a carriage return
        // become a|b. The row appears in the sent lists alone, not in the received or reserved
        // ones.
        QString hidden = line->extra().hidden_refer_read_user_ids;
        hidden.replace(u'\r', u'|');
        LA_msg_hidden_refer_title->show();
        LA_msg_recv_hidden_refer_user->setText(recipients_label(hidden, {}) + suffix);
        LA_msg_recv_hidden_refer_user->show();
        FC_hidden_refer_rows = true;
        BTN_msg_recv_open->show();
    }
}

// Tag 0 means unfolded and 1 folded. The first click turns 0 into 1 and hides the reference rows;
// the next one turns it back and shows only the rows that fill_header flagged, so a memo without
// hidden references does not get an empty row.
void TNY_message_tab::BTN_msg_recv_openClick() {
    const bool fold = BTN_msg_recv_open->property("Tag").toInt() == 0;
    BTN_msg_recv_open->setProperty("Tag", fold ? 1 : 0);
    BTN_msg_recv_open->setText(fold ? QStringLiteral("▸") : QStringLiteral("▾"));
    LA_msg_refer_title->setVisible(!fold && FC_refer_rows);
    LA_msg_recv_refer_user->setVisible(!fold && FC_refer_rows);
    LA_msg_hidden_refer_title->setVisible(!fold && FC_hidden_refer_rows);
    LA_msg_recv_hidden_refer_user->setVisible(!fold && FC_hidden_refer_rows);
}
