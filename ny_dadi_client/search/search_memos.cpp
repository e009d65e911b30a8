// The search window's memo card: the kind buttons, the period, field and keyword, the search
// of the local memo store on the thread pool, 50 rows a page newest first, and the pane that
// shows the chosen memo (header, body, attachment summary).
//
// Why the pages continue on (stamp, key, kind) and the end day ends at its last millisecond:
// memos sent in the same millisecond on both sides of a page boundary, and memos of the end
// day's last second, are all found.
#include <QComboBox>
#include <QDate>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QVBoxLayout>

#include "browser/web_container.h"
#include "browser/web_container_view.h"
#include "chatlines/chat_style.h"
#include "chatview/on_chat_view.h"
#include "config/dadi_config.h"
#include "config/dadi_rules_globals.h"
#include "config/skin_paths.h"
#include "controls/graphic_button.h"
#include "controls/on_scroll_bar.h"
#include "controls/on_section_label.h"
#include "controls/on_treeview_widget.h"
#include "core/date_time.h"
#include "core/log_thread.h"
#include "core/text_lookup.h"
#include "core/token_strings.h"
#include "edits/on_custom_edit.h"
#include "graphics/picture_loading.h"
#include "localdb/memo_store.h"
#include "memo/recv_msg_view.h"
#include "memo/send_msg_texts.h"
#include "model/user_names.h"
#include "platform/context_post.h"
#include "platform/event_wait.h"
#include "rows/chat_file_lines.h"
#include "rows/persons_image.h"
#include "rows/row_frame.h"
#include "rows/search_list_rows.h"
#include "search/search_form.h"
#include "search/search_parts.h"
#include "views/line_handlers.h"
#include "web/web_edit_commands.h"

namespace {

constexpr int kTitleWidth = 80;

// Field items and keyword prompts of each kind, by field index.
struct TKindFields {
    // Both vectors are read with the same combo index, so they must keep the same length and
    // order.
    std::vector<int> items, prompts;
};
// The same index means different fields per kind: index 1 is text 8000980 for all, but 8000994 for
// recv and send. start_msg_read passes the bare index to get_msg, so it makes sense just together
// with the box name. smk_impt uses the fields of all.
const TKindFields& kind_fields(int kind) {
    static const TKindFields all{{8000979, 8000980, 8000994, 8000965},
                                 {8000982, 8000981, 8000995, 8000967}};
    static const TKindFields recv{{8000979, 8000994, 8000965}, {8000982, 8000995, 8000967}};
    static const TKindFields send{{8000980, 8000994, 8000965}, {8000981, 8000995, 8000967}};
    return kind == smk_recv ? recv : kind == smk_send ? send : all;
}

// The box name is what get_msg receives as the kind. A value outside the three cases reads as
// "ALL".
const char* kind_box(int kind) {
    switch (kind) {
        case smk_recv:
            return "RECV";
        case smk_send:
            return "SEND";
        case smk_impt:
            return "IMPT";
        default:
            return "ALL";
    }
}

// A date box that opens the calendar when clicked.
QLabel* date_label(QWidget* parent, const char* name) {
    QLabel* l = srh_date_label(parent, name);
    // The cursor is just the look. The click arrives through eventFilter, after build_msg_card has
    // installed it on the label.
    l->setCursor(Qt::PointingHandCursor);
    return l;
}

}  // namespace

// Turns the label's date into a 17-digit stamp of the day's first millisecond: "2024-03-05" gives
// "20240305000000000".
QString srh_msg_start_bound(const QString& day) {
    return QString(day).remove(u'-') + QStringLiteral("000000000");
}

QString srh_msg_end_bound(const QString& day) {
    // The bound is exclusive: the next day's first millisecond keeps the whole last day.
    const QDate d = QDate::fromString(day, QStringLiteral("yyyy-MM-dd"));
    // Text that is no date cannot be moved on a day, so it falls back to its own digits with the
    // last millisecond of the day.
    if (!d.isValid()) return QString(day).remove(u'-') + QStringLiteral("235959999");
    // Stepping by date carries over months and years: "2024-12-31" gives "20250101000000000".
    return d.addDays(1).toString(QStringLiteral("yyyyMMdd")) + QStringLiteral("000000000");
}

QString srh_recipients_text(const QString& names, int count) {
    // With one name or none there are no others to count. With four recipients the text gets 3,
    // the number besides the one named.
    if (count <= 1) return names;
    return names + u' ' +
           dictionary_text(3110).replace(QLatin1String("%s"), QString::number(count - 1));
}

int TFM_srh_user::memo_count() const {
    return TR_search_msg_list->Items.Count();
}

// Lays out three columns: the kind buttons, the period, keyword and list, and a last one for the
// pane. That last place is shared by PA_search_msg_view_empty and PA_search_msg_view with equal
// stretch, so code that shows one must hide the other.
void TFM_srh_user::build_msg_card() {
    QBoxLayout* card = srh_card_row(CARD_msg);
    QBoxLayout* kinds = nullptr;
    QWidget* left = srh_card_column(CARD_msg, card, "PA_search_msg_left", 160, kinds);
    const auto kind_button = [&](TOnGraphicButton*& b, const char* name, int text) {
        b = srh_kind_button(left, name, text);
        // b is a reference that ends with this call, while the handler lives as long as the
        // button, so bb holds the pointer itself.
        b->OnClick = [this, bb = b](QObject*) { BTN_msg_allClick(bb); };
        kinds->addWidget(b);
    };
    kind_button(BTN_msg_all, "BTN_msg_all", 8000975);
    kind_button(BTN_msg_recv, "BTN_msg_recv", 8000976);
    kind_button(BTN_msg_send, "BTN_msg_send", 8000977);
    // Laid out with the others but never chosen: it has no command here.
    BTN_msg_impt = srh_button(left, "BTN_msg_impt", 8000978, 140, 30);
    BTN_msg_impt->OnClick = {};
    BTN_msg_impt->hide();
    kinds->addWidget(BTN_msg_impt);
    kinds->addStretch(1);

    QBoxLayout* column = nullptr;
    QWidget* list = srh_card_column(CARD_msg, card, "PA_search_msg_list", 300, column);
    column->setSpacing(6);
    auto* dates = new QHBoxLayout;
    dates->setSpacing(4);
    LA_search_msg_sdate = date_label(list, "LA_search_msg_sdate");
    LA_search_msg_edate = date_label(list, "LA_search_msg_edate");
    dates->addWidget(LA_search_msg_sdate);
    dates->addWidget(srh_label(list, "SP_search_msg_date"));
    // Index 1 is the dash label added just above. A widget placed before it in this row would
    // receive the text instead.
    static_cast<QLabel*>(dates->itemAt(1)->widget())->setText(QStringLiteral("-"));
    dates->addWidget(LA_search_msg_edate);
    dates->addStretch(1);
    column->addLayout(dates);
    auto* find = new QHBoxLayout;
    find->setSpacing(0);
    CB_search_msg_type = new QComboBox(list);
    CB_search_msg_type->setObjectName(QStringLiteral("CB_search_msg_type"));
    CB_search_msg_type->setFixedSize(100, 30);
    ED_search_msg_keyword = new QLineEdit(list);
    ED_search_msg_keyword->setObjectName(QStringLiteral("ED_search_msg_keyword"));
    ED_search_msg_keyword->setFixedHeight(30);
    find->addWidget(CB_search_msg_type);
    find->addWidget(ED_search_msg_keyword, 1);
    column->addLayout(find);
    BTN_search_msg_filter = srh_filter_button(list, "BTN_search_msg_filter");
    column->addWidget(BTN_search_msg_filter, 0, Qt::AlignRight);
    TR_search_msg_list = srh_card_tree(list, "TR_search_msg_list", SCB_search_msg_list,
                                       "SCB_search_msg_list", column);
    LA_search_msg_list_empty = srh_label(list, "LA_search_msg_list_empty", 8000992);
    LA_search_msg_list_empty->setAlignment(Qt::AlignCenter);
    // Hidden until a search has answered; msg_rows_arrived then shows either the list or this
    // label.
    LA_search_msg_list_empty->hide();
    column->addWidget(LA_search_msg_list_empty, 1);

    PA_search_msg_view_empty = new QWidget(CARD_msg);
    PA_search_msg_view_empty->setObjectName(QStringLiteral("PA_search_msg_view_empty"));
    auto* empty = new QVBoxLayout(PA_search_msg_view_empty);
    LA_search_msg_empty = srh_label(PA_search_msg_view_empty, "LA_search_msg_empty", 8000983);
    LA_search_msg_empty->setAlignment(Qt::AlignCenter);
    empty->addWidget(LA_search_msg_empty);
    card->addWidget(PA_search_msg_view_empty, 1);
    build_msg_pane();
    card->addWidget(PA_search_msg_view, 1);
    PA_search_msg_view->hide();

    // Each row owns the memo that PL_add_msg_list allocated for it, and this is where it is freed,
    // both for a single deletion and for a cleared list. ClearData leaves no pointer to the freed
    // memo in the node.
    TR_search_msg_list->OnDeletion = [](TOnTreeview*, TOnTreeNode* node) {
        delete node->DataAs<TNY_local_message>();
        node->ClearData();
    };
    hook_row_painter(TR_search_msg_list,
                     [this](TOnTreeviewWidget* tree, TOnTreeNode* node, TNY_canvas& canvas,
                            const TRect& row, unsigned state, int stage, bool& images, bool& draw) {
                         custom_drawitem_treeview_search_msglist(this, tree, node, canvas, row,
                                                                 state, stage, images, draw);
                     });
    TR_search_msg_list->OnClick = [this](TOnTreeviewWidget*) { TR_search_msg_listClick(); };
    TR_search_msg_list->OnReadData = [this](TOnTreeviewWidget*) {
        // Raised inside the tree's own paint or scroll: the read starts after it.
        queue_to_main_thread([w = QPointer<TFM_srh_user>(this)] {
            // The window may be closed before the queued call runs; the QPointer is null by then
            // and the read is dropped.
            if (w) w->TR_search_msg_listOnReadData();
        });
    };
    // The filter watches for the arrow keys, so moving through the list by keyboard opens memos as
    // a click does.
    TR_search_msg_list->installEventFilter(this);
    BTN_search_msg_filter->OnClick = [this](QObject*) { BTN_search_msg_filterClick(); };
    connect(ED_search_msg_keyword, &QLineEdit::returnPressed, this,
            [this] { BTN_search_msg_filterClick(); });
    connect(CB_search_msg_type, &QComboBox::currentIndexChanged, this,
            [this] { CB_search_msg_typeChange(); });
    LA_search_msg_sdate->installEventFilter(this);
    LA_search_msg_edate->installEventFilter(this);
}

// Stacks the button bar, the header, the attachment list and the body from top to bottom. It
// creates every part once for all memos; PL_show_msg_header fills them and PL_layout_msg_pane
// decides which are visible for the chosen one.
void TFM_srh_user::build_msg_pane() {
    PA_search_msg_view = new QWidget(CARD_msg);
    PA_search_msg_view->setObjectName(QStringLiteral("PA_search_msg_view"));
    auto* pane = new QVBoxLayout(PA_search_msg_view);
    pane->setContentsMargins(0, 0, 0, 0);
    pane->setSpacing(0);

    PA_tab_right_msg_btns = new QWidget(PA_search_msg_view);
    PA_tab_right_msg_btns->setObjectName(QStringLiteral("PA_tab_right_msg_btns"));
    PA_tab_right_msg_btns->setFixedHeight(40);
    auto* bar = new QHBoxLayout(PA_tab_right_msg_btns);
    bar->setContentsMargins(10, 5, 10, 5);
    bar->setSpacing(6);
    bar->addStretch(1);
    const auto tool = [&](TOnGraphicButton*& b, const char* name, int text) {
        b = srh_button(PA_tab_right_msg_btns, name, text, 0, 30);
        b->setMaximumWidth(QWIDGETSIZE_MAX);
        b->setFixedHeight(30);
        // The button is as wide as its caption plus 24 pixels, but at least 64: a caption of 50
        // gives 74, one of 30 gives 64.
        b->setMinimumWidth(std::max(64, b->fontMetrics().horizontalAdvance(b->Caption()) + 24));
        b->setProperty("Tag", 77);
        bar->addWidget(b);
    };
    tool(BTN_tab_reply_all_msg, "BTN_tab_reply_all_msg", 8000258);
    tool(BTN_tab_reply_msg, "BTN_tab_reply_msg", 800050);
    tool(BTN_tab_resend_msg, "BTN_tab_resend_msg", 800053);
    tool(BTN_tab_forward_msg, "BTN_tab_forward_msg", 800051);
    tool(BTN_tab_delete_msg, "BTN_tab_delete_msg", 800052);
    tool(BTN_tab_more_msg, "BTN_tab_more_msg", 0);
    BTN_tab_more_msg->SetCaption(QStringLiteral("..."));
    // Replaces the minimum of 64 that tool() has just set, as the three dots need less room.
    BTN_tab_more_msg->setMinimumWidth(36);
    BTN_tab_translate_msg =
        srh_button(PA_tab_right_msg_btns, "BTN_tab_translate_msg", 700057, 36, 36);
    // Though hidden here, the button holds state: its Tag says whether a translation is on show.
    // PM_msg_transClick reads and sets it, and choosing another memo puts it back to 0.
    BTN_tab_translate_msg->hide();
    pane->addWidget(PA_tab_right_msg_btns);

    PA_tab_right_msg_title = new QWidget(PA_search_msg_view);
    PA_tab_right_msg_title->setObjectName(QStringLiteral("PA_tab_right_msg_title"));
    auto* head = new QVBoxLayout(PA_tab_right_msg_title);
    head->setContentsMargins(16, 10, 16, 10);
    head->setSpacing(10);
    // The sender's picture beside the sender and the send time.
    auto* sender_block = new QHBoxLayout;
    sender_block->setSpacing(8);
    IMG_msg_users = srh_label(PA_tab_right_msg_title, "IMG_msg_users");
    IMG_msg_users->setCursor(Qt::PointingHandCursor);
    // A QLabel has no click signal, so the clickable labels of the header send their mouse events
    // through eventFilter.
    IMG_msg_users->installEventFilter(this);
    sender_block->addWidget(IMG_msg_users, 0, Qt::AlignTop);
    auto* sender_lines = new QVBoxLayout;
    sender_lines->setSpacing(2);
    auto* sender = new QHBoxLayout;
    LA_urgency = srh_label(PA_tab_right_msg_title, "BTN_urgency_icon");
    LA_urgency->setText(QStringLiteral("!"));
    LA_msg_send_user = srh_label(PA_tab_right_msg_title, "LA_msg_send_user");
    LA_msg_send_user->setCursor(Qt::PointingHandCursor);
    LA_msg_send_user->installEventFilter(this);
    QFont bold = LA_msg_send_user->font();
    bold.setBold(true);
    LA_msg_send_user->setFont(bold);
    sender->addWidget(LA_urgency);
    sender->addWidget(LA_msg_send_user, 1);
    sender_lines->addLayout(sender);
    LA_msg_send_date = srh_label(PA_tab_right_msg_title, "LA_msg_send_date");
    sender_lines->addWidget(LA_msg_send_date);
    sender_block->addLayout(sender_lines, 1);
    head->addLayout(sender_block);
    // The receipt strip: an unread-only memo, or the time a reserved memo goes out.
    SP_res_panel = new QWidget(PA_tab_right_msg_title);
    SP_res_panel->setObjectName(QStringLiteral("SP_res_panel"));
    SP_res_panel->setFixedHeight(28);
    SP_res_panel->setStyleSheet(
        QStringLiteral("#SP_res_panel { border: 1px solid #CED4DA; background: #F8F9FA; }"));
    auto* strip = new QHBoxLayout(SP_res_panel);
    strip->setContentsMargins(2, 2, 2, 2);
    BTN_res_date = new TOnGraphicButton(SP_res_panel);
    BTN_res_date->setObjectName(QStringLiteral("BTN_res_date"));
    BTN_res_date->setFixedHeight(24);
    strip->addWidget(BTN_res_date);
    SP_res_panel->hide();
    head->addWidget(SP_res_panel);
    // Adds one title and value line to the header. The line is returned so that fold() can append
    // its button to it. The value wraps, hence the title is aligned to the top.
    const auto row = [&](QLabel*& title, const char* title_name, int text, QLabel*& value,
                         const char* value_name) {
        auto* line = new QHBoxLayout;
        title = srh_label(PA_tab_right_msg_title, title_name, text);
        title->setFixedWidth(kTitleWidth);
        value = srh_label(PA_tab_right_msg_title, value_name);
        value->setWordWrap(true);
        line->addWidget(title, 0, Qt::AlignTop);
        line->addWidget(value, 1);
        head->addLayout(line);
        return line;
    };
    // The fold buttons of the refer row and of the attachment list.
    const auto fold = [&](TOnGraphicButton*& b, const char* name, QHBoxLayout* line) {
        b = new TOnGraphicButton(PA_tab_right_msg_title);
        b->setObjectName(QLatin1String(name));
        b->setFixedSize(20, 20);
        b->SetCaption(QStringLiteral("▲"));
        // Tag 0 means unfolded and 1 folded. PL_layout_msg_pane reads the Tag to show or hide the
        // part that belongs to the button.
        b->setProperty("Tag", 0);
        b->OnClick = [this, b](QObject*) { BTN_msg_file_openClick(b); };
        line->addWidget(b, 0, Qt::AlignTop);
    };
    row(LA_msg_subject_title, "LA_msg_subject_title", 8000994, LA_msg_subject_text,
        "LA_msg_subject_text");
    // The button sits on the recipients' line but folds the refer row below it, which could not
    // carry its own button while hidden.
    fold(
        BTN_msg_recv_open, "BTN_msg_recv_open",
        row(LA_msg_recv_title, "LA_msg_recv_title", 8000678, LA_msg_recv_user, "LA_msg_recv_user"));
    row(LA_msg_refer_title, "LA_msg_refer_title", 8000679, LA_msg_recv_refer_user,
        "LA_msg_recv_refer_user");
    row(LA_msg_survey, "LA_msg_survey", 8000464, LA_msg_survey_detail, "LA_msg_survey_detail");
    LA_msg_survey_detail->setText(dictionary_text(8000851));
    fold(BTN_msg_file_open, "BTN_msg_file_open",
         row(LA_msg_file_title, "LA_msg_file_title", 8000680, LA_msg_filelist, "LA_msg_filelist"));
    for (QLabel* l : {LA_msg_recv_user, LA_msg_recv_refer_user, LA_msg_filelist}) {
        l->setCursor(Qt::PointingHandCursor);
        l->installEventFilter(this);
    }
    pane->addWidget(PA_tab_right_msg_title);

    LV_msg_files = make_file_list_view(PA_search_msg_view, CHS_msg_files);
    LV_msg_files->setFixedHeight(90);
    // Stays hidden until PL_layout_msg_pane finds attachments on a memo and the fold button open.
    LV_msg_files->hide();
    pane->addWidget(LV_msg_files);
    FC_file_handlers = new TNY_line_handlers(
        this, LV_msg_files, [] { return nullptr; }, line_handler_calls());
    FC_file_handlers->bind();
    LV_msg_files->OnLink = [this](QObject*, TNYChatLineInfo* L, TNYChatDrawLineInfo* R,
                                  const TNYChatLinkInfo* link, const QString&, const QString&) {
        FC_file_handlers->VIEW_filelistLink(L, R, link);
    };
    LV_msg_files->OnAddBtnClick = [this](QObject*) { LV_msg_filesAddBtnClick(); };

    PA_tab_right_msg_content = new QWidget(PA_search_msg_view);
    PA_tab_right_msg_content->setObjectName(QStringLiteral("PA_tab_right_msg_content"));
    auto* content = new QVBoxLayout(PA_tab_right_msg_content);
    content->setContentsMargins(8, 0, 8, 8);
    FC_web_msg_edit = new TNY_memo_view(PA_tab_right_msg_content);
    FC_web_msg_edit->setObjectName(QStringLiteral("DED_msg_content"));
    content->addWidget(FC_web_msg_edit);
    pane->addWidget(PA_tab_right_msg_content, 1);

    // The menu is built once. Its items stay connected, and PL_layout_msg_pane sets their
    // visibility for each memo it lays out.
    PM_new_msg_menu = new QMenu(this);
    PM_new_msg_menu->setObjectName(QStringLiteral("PM_new_msg_menu"));
    PM_msg_retrieve = PM_new_msg_menu->addAction(dictionary_text(99931));
    PM_msg_trans = PM_new_msg_menu->addAction(dictionary_text(8000531));
    PM_msg_chat = PM_new_msg_menu->addAction(dictionary_text(8000532));
    PM_msg_save = PM_new_msg_menu->addAction(dictionary_text(8000530));
    PM_msg_print = PM_new_msg_menu->addAction(dictionary_text(8000534));
    connect(PM_msg_retrieve, &QAction::triggered, this, [this] { PM_msg_retrieveClick(); });
    connect(PM_msg_trans, &QAction::triggered, this, [this] { PM_msg_transClick(); });
    connect(PM_msg_chat, &QAction::triggered, this, [this] { PM_msg_chatClick(); });
    connect(PM_msg_save, &QAction::triggered, this, [this] { PM_msg_saveClick(); });
    connect(PM_msg_print, &QAction::triggered, this, [this] { PM_msg_printClick(); });
    BTN_tab_reply_msg->OnClick = [this](QObject*) { BTN_tab_reply_msgClick(); };
    BTN_tab_reply_all_msg->OnClick = [this](QObject*) { BTN_tab_reply_all_msgClick(); };
    BTN_tab_forward_msg->OnClick = [this](QObject*) { BTN_tab_forward_msgClick(); };
    BTN_tab_resend_msg->OnClick = [this](QObject*) { BTN_tab_resend_msgClick(); };
    BTN_tab_delete_msg->OnClick = [this](QObject*) { BTN_tab_delete_msgClick(); };
    BTN_tab_more_msg->OnClick = [this](QObject*) { BTN_tab_more_msgClick(); };
}

// One filter serves the labels, arrow panels, search edit and memo list of the whole window,
// telling them apart by pointer. A handled click or Enter returns true and goes no further; the
// rest reaches the base class.
bool TFM_srh_user::eventFilter(QObject* watched, QEvent* event) {
    // The people list (its widths follow its own width).
    if (event->type() == QEvent::Resize && watched->objectName() == u"LV_result")
        PL_resize_result_columns();
    if (event->type() == QEvent::MouseButtonRelease) {
        if (watched == LA_detail) {
            PA_detailClick();
            return true;
        }
        // The arrow panels of the integrated card drop their lists down.
        const std::pair<QObject*, QComboBox*> arrows[] = {
            {PA_term, CB_term}, {PA_type, CB_type}, {PA_target, CB_target}};
        // At most one panel can match, and its combo box opens in place of a click on the box
        // itself.
        for (const auto& [arrow, box] : arrows)
            if (watched == arrow) {
                box->showPopup();
                return true;
            }
        // The chat card's date labels share this branch, so PL_show_calendar is told which label
        // was clicked.
        if (watched == LA_search_msg_sdate || watched == LA_search_msg_edate ||
            watched == LA_search_chat_sdate || watched == LA_search_chat_edate) {
            PL_show_calendar(static_cast<QLabel*>(watched));
            return true;
        }
        if (watched == LA_msg_recv_user || watched == LA_msg_recv_refer_user) {
            LA_msg_recv_userClick(static_cast<QLabel*>(watched));
            return true;
        }
        if (watched == LA_msg_send_user) {
            LA_msg_send_userClick();
            return true;
        }
        if (watched == IMG_msg_users) {
            IMG_msg_usersClick();
            return true;
        }
        if (watched == LA_msg_filelist) {
            LV_msg_filesAddBtnClick();
            return true;
        }
    }
    // ED_search is tested first because events can arrive while it is still null. Key presses in a
    // child widget of the edit count as its own.
    if (ED_search && event->type() == QEvent::KeyPress &&
        (watched == ED_search || ED_search->isAncestorOf(qobject_cast<QWidget*>(watched)))) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Qt reports the main Enter key as Key_Return and the one on the keypad as Key_Enter.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            ED_searchKeyPress();
            return true;
        }
    }
    // On release the tree has already handled the press, so Selected() is the new row. The event
    // is not consumed. If the selection did not move, TR_search_msg_listClick finds the same memo
    // and returns.
    if (watched == TR_search_msg_list && event->type() == QEvent::KeyRelease) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down) TR_search_msg_listClick();
    }
    return TNY_form::eventFilter(watched, event);
}

// ---- kinds and searches ------------------------------------------------------------------------

int TFM_srh_user::current_msg_kind() const {
    // Before a kind is chosen, or with an unknown button, the kind is smk_all.
    return FC_current_msg_btn == BTN_msg_recv   ? smk_recv
           : FC_current_msg_btn == BTN_msg_send ? smk_send
           : FC_current_msg_btn == BTN_msg_impt ? smk_impt
                                                : smk_all;
}

void TFM_srh_user::PL_fill_msg_fields() {
    {
        // clear() and the first addItem() change the current index and would run
        // CB_search_msg_typeChange on a half-filled list. The signals are blocked and the prompt
        // is set once afterwards.
        const QSignalBlocker block(CB_search_msg_type);
        CB_search_msg_type->clear();
        for (int text : kind_fields(current_msg_kind()).items)
            CB_search_msg_type->addItem(dictionary_text(text));
        CB_search_msg_type->setCurrentIndex(0);
    }
    CB_search_msg_typeChange();
    // The keyword belonged to the former kind's fields. Since it is emptied here, the search that
    // BTN_msg_allClick starts next runs without one.
    ED_search_msg_keyword->clear();
}

void TFM_srh_user::PL_reset_msg_card() {
    PL_fill_msg_fields();
    const QDate today = QDate::currentDate();
    // The period is the last month up to today. addMonths keeps to valid dates, so 31 March goes
    // back to the last day of February. The format must stay the one srh_msg_end_bound parses. No
    // search is started here.
    LA_search_msg_sdate->setText(today.addMonths(-1).toString("yyyy-MM-dd"));
    LA_search_msg_edate->setText(today.toString("yyyy-MM-dd"));
}

void TFM_srh_user::CB_search_msg_typeChange() {
    const std::vector<int>& prompts = kind_fields(current_msg_kind()).prompts;
    const int index = CB_search_msg_type->currentIndex();
    // An empty combo box has index -1, and the prompt is then left blank.
    ED_search_msg_keyword->setPlaceholderText(index >= 0 && index < int(prompts.size())
                                                  ? dictionary_text(prompts[size_t(index)])
                                                  : QString());
}

void TFM_srh_user::BTN_msg_allClick(TOnGraphicButton* sender) {
    if (sender == FC_current_msg_btn) return;
    srh_choose_kind({BTN_msg_all, BTN_msg_recv, BTN_msg_send, BTN_msg_impt}, sender);
    // Set before the fields are filled and the search starts, because both ask current_msg_kind(),
    // which looks at this button.
    FC_current_msg_btn = sender;
    PA_search_msg_view->hide();
    PL_fill_msg_fields();
    PA_search_msg_view_empty->show();
    BTN_search_msg_filterClick();
}

void TFM_srh_user::BTN_search_msg_filterClick() {
    // FSyncData is set from the start of a read until its rows have arrived. One read runs at a
    // time, and a request in between is dropped, not queued.
    if (TR_search_msg_list->FSyncData) return;
    start_msg_read(true);
}

void TFM_srh_user::TR_search_msg_listOnReadData() {
    if (srh_user_calls().logging_out.is_set() && srh_user_calls().logging_out()) return;
    // FLastReadData means that a further page came back empty, so scrolling on has nothing more to
    // fetch until a new search resets it.
    if (TR_search_msg_list->FLastReadData || TR_search_msg_list->FSyncData) return;
    // A further page continues from the last row, and an empty list has none.
    if (memo_count() == 0) return;
    start_msg_read(false);
}

void TFM_srh_user::free_msg_nodes() {
    if (!TR_search_msg_list) return;
    // The flag is up while the rows go. Clearing runs OnDeletion for them, so a pointer got from
    // selected_msg() before this call must not be used after it.
    TR_search_msg_list->FClearing = true;
    TR_search_msg_list->Items.Clear();
    TR_search_msg_list->FClearing = false;
}

// Takes all inputs from the widgets here on the main thread and hands copies to the pool, where
// get_msg runs. The answer comes back through msg_rows_arrived. A first page empties the list and
// pane; a further page leaves them and continues below the last row.
void TFM_srh_user::start_msg_read(bool first_page) {
    const int kind = current_msg_kind();
    const QString box = QString::fromLatin1(kind_box(kind));
    // An index of -1 is read as the first field.
    const int field = std::max(0, CB_search_msg_type->currentIndex());
    const QString keyword = ED_search_msg_keyword->text();
    const QString start = srh_msg_start_bound(LA_search_msg_sdate->text());
    QString end = srh_msg_end_bound(LA_search_msg_edate->text()), end_key, end_kind;
    // Set before the list is cleared and scrolled to the top. If that raises OnReadData, the
    // handler finds the flag and does not start a second read.
    TR_search_msg_list->FSyncData = true;
    if (first_page) {
        // The number marks the search. Further pages carry the same one, so msg_rows_arrived can
        // tell an answer to an earlier search from the current one.
        ++FC_msg_search_serial;
        PA_search_msg_view_empty->show();
        PA_search_msg_view->hide();
        TR_search_msg_list->FLastReadData = false;
        free_msg_nodes();
        TR_search_msg_list->SetTopUnits(0);
        // With the remembered memo forgotten, choosing the same memo in the new result opens it
        // again.
        FC_current_select_msg_key.clear();
        FC_current_select_msg_kind.clear();
    } else if (TOnTreeNode* last = TR_search_msg_list->Items.Item(memo_count() - 1)) {
        if (const TNY_local_message* m = last->DataAs<TNY_local_message>()) {
            // The last row takes the place of the period's end. If its stamp is 20240305101500123,
            // the next page ends there, and the key and kind separate memos that share that
            // millisecond. On a first page both are empty.
            end = m->msg_send_date;
            end_key = m->msg_key;
            end_kind = m->msg_kind;
        }
    }
    FC_loading = true;
    const int serial = FC_msg_search_serial;
    start_in_pool(nullptr, [w = QPointer<TFM_srh_user>(this), serial, first_page, field, box,
                            keyword, start, end, end_key, end_kind] {
        QString ids;
        // No value means the read failed; an empty vector means it found nothing. The two are kept
        // apart because an empty page ends the list and a failed one does not.
        auto rows = get_msg(field, box, keyword, start, end, ids, end_key, end_kind);
        const bool failed = !rows.has_value();
        std::vector<TNY_local_message> list =
            failed ? std::vector<TNY_local_message>{} : std::move(*rows);
        // Only the main thread touches the window; a closed window gets nothing.
        queue_to_main_thread(
            [w, serial, first_page, failed, list = std::move(list), ids]() mutable {
                // The rows are moved on once more, which is why the lambda is mutable.
                if (w) w->msg_rows_arrived(serial, first_page, failed, std::move(list), ids);
            });
    });
}

void TFM_srh_user::msg_rows_arrived(int serial, bool first_page, bool failed,
                                    std::vector<TNY_local_message> rows, const QString& ids) {
    if (serial != FC_msg_search_serial) return;  // an older search's page
    FC_loading = false;
    if (!failed) {
        // Repeated ids are dropped and the first order kept: "a|b|a" becomes "a|b". search_ps gets
        // them before the rows are added to the list.
        QStringList distinct;
        for (const QString& id : ids.split(u'|', Qt::SkipEmptyParts))
            if (!distinct.contains(id)) distinct << id;
        if (!distinct.isEmpty() && srh_user_calls().search_ps)
            srh_user_calls().search_ps(distinct.join(u'|'));
        // A failed page does not reach this line, so a later scroll can try again. For an empty
        // first page the flag is not needed, as TR_search_msg_listOnReadData stops at an empty
        // list.
        if (!first_page && rows.empty()) TR_search_msg_list->FLastReadData = true;
        PL_add_msg_list(rows);
    }
    // Released after a failure too; otherwise neither a new search nor a further page could start.
    TR_search_msg_list->FSyncData = false;
    // Judged by the rows in the list, not by this page, so an empty or failed further page leaves
    // the earlier rows on show.
    const bool any = memo_count() > 0;
    TR_search_msg_list->setVisible(any);
    SCB_search_msg_list->setVisible(any);
    LA_search_msg_list_empty->setVisible(!any);
    TR_search_msg_list->update();
}

void TFM_srh_user::PL_add_msg_list(std::vector<TNY_local_message>& list) {
    TR_search_msg_list->Items.BeginUpdate();
    for (TNY_local_message& m : list) {
        // The subject is read before the next line moves the memo away.
        TOnTreeNode* node = TR_search_msg_list->Items.Add(nullptr, m.msg_subject);
        // The row takes ownership of this memo, and OnDeletion frees it.
        node->SetData(new TNY_local_message(std::move(m)));
    }
    TR_search_msg_list->Items.EndUpdate();
    // What is left are moved-from memos, so the caller's vector is emptied.
    list.clear();
    TR_search_msg_list->RefreshScrollbar();
}

// The memo still belongs to its row. The pointer is good until that row is deleted or the list is
// cleared, so it must not be stored.
TNY_local_message* TFM_srh_user::selected_msg() const {
    TOnTreeNode* node = TR_search_msg_list->Selected();
    return node ? node->DataAs<TNY_local_message>() : nullptr;
}

// ---- the pane ----------------------------------------------------------------------------------

void TFM_srh_user::TR_search_msg_listClick() {
    const TNY_local_message* memo = selected_msg();
    if (!memo) return;
    // Clicking the shown memo again changes nothing, so a translation on display survives. Key and
    // kind are both compared: the same key under another kind is another memo.
    if (memo->msg_key == FC_current_select_msg_key && memo->msg_kind == FC_current_select_msg_kind)
        return;
    // The new memo starts untranslated, so the menu text, Tag and picture go back before its body
    // is written.
    PM_msg_trans->setText(dictionary_text(700057));
    BTN_tab_translate_msg->setProperty("Tag", 0);
    PL_set_translate_picture();
    // Remembered before the body loads. A repeated click on this row during loading then ends at
    // the comparison above.
    FC_current_select_msg_key = memo->msg_key;
    FC_current_select_msg_kind = memo->msg_kind;
    PL_show_msg_header(*memo);
    PA_search_msg_view_empty->hide();
    PA_search_msg_view->show();
    PL_write_msg_content(memo->msg_contents, false);
}

void TFM_srh_user::PL_write_msg_content(const QString& html, bool highlight) {
    PA_tab_right_msg_content->hide();
    // Stored before the early return, so reply, forward and save work with this text even if the
    // viewer does not load it.
    FC_shown_msg_html = html;
    // Blank HTML leaves the body hidden. The flag keeps a second call from entering show_memo
    // while the first is still in it.
    if (html.trimmed().isEmpty() || FC_loading_web_msg_doc) return;
    FC_loading_web_msg_doc = true;
    PA_tab_right_msg_content->show();
    const QPointer<TFM_srh_user> alive(this);
    // The viewer shows memo HTML with scripts off and navigation refused.
    FC_web_msg_edit->show_memo(html, config()->Env_skin_color, false, 5000);
    // The window can be destroyed while show_memo runs. From here on members may be touched just
    // because the QPointer still holds; otherwise even resetting the flag would write to freed
    // memory.
    if (!alive) return;
    // The keyword of the search marked in red on yellow.
    const QString keyword = ED_search_msg_keyword->text();
    if (TWebContainerView* view = FC_web_msg_edit->browser();
        highlight && view && !keyword.trimmed().isEmpty())
        WEB_set_text_color(view->host(), keyword, TColor(255), TColor(65535));
    FC_loading_web_msg_doc = false;
}

// Fills the header from the memo in a fixed order: people, names and picture, attachments, then
// the layout. The labels are reused between memos, so each value is either set anew or its row is
// hidden.
void TFM_srh_user::PL_show_msg_header(const TNY_local_message& memo) {
    const bool recv = memo.msg_kind == u"recv";
    // A received NO_READ memo skips this lookup of its people; the labels below are filled all the
    // same.
    if (!(recv && memo.msg_gubun.toUpper() == u"NO_READ")) {
        QString ids = add_token({}, memo.msg_send_id, u'|');
        for (const QString* list :
             {&memo.msg_recv_ids, &memo.msg_refer_ids, &memo.msg_hidden_refer_ids})
            if (!list->isEmpty()) ids += keep_first_tokens(*list, 5, u'|') + u'|';
        // Comes before the get_user_names_of_ids calls, which then resolve the same people. Each
        // recipient list is shortened by keep_first_tokens with 5, so a memo to hundreds does not
        // ask for them all.
        if (srh_user_calls().search_ps) srh_user_calls().search_ps(ids);
    }
    const QString sender =
        get_user_names_of_ids(0, memo.msg_send_id, u'|', false, memo.msg_send_name, 0);
    LA_msg_send_user->setText(sender);
    PL_draw_sender_picture(memo.msg_send_id, sender);
    PL_fill_receipt_strip(memo);
    LA_msg_subject_text->setText(memo.msg_subject);
    const QStringList recv_ids = memo.msg_recv_ids.split(u'|', Qt::SkipEmptyParts);
    // Just the first recipient is named and the others are counted: with four ids the text is the
    // first name and a count of 3. Without recipients value(0) is an empty string.
    LA_msg_recv_user->setText(srh_recipients_text(
        get_user_names_of_ids(0, recv_ids.value(0), u'|', false, memo.msg_recv_name, 0),
        int(recv_ids.size())));
    LA_msg_send_date->setText(date_text_by_locale(memo.msg_send_date, false, false, false));
    const QStringList refer_ids = memo.msg_refer_ids.split(u'|', Qt::SkipEmptyParts);
    const bool refer = !refer_ids.isEmpty();
    BTN_msg_recv_open->setVisible(refer);
    // Without refer ids the label keeps its former text, but PL_layout_msg_pane hides the row.
    if (refer)
        LA_msg_recv_refer_user->setText(srh_recipients_text(
            get_user_names_of_ids(0, refer_ids.value(0), u'|', false, memo.msg_refer_name, 0),
            int(refer_ids.size())));
    const bool files = !memo.msg_file_list.isEmpty();
    LA_msg_file_title->setVisible(files);
    LA_msg_filelist->setVisible(files);
    BTN_msg_file_open->setVisible(files);
    // The lines of the memo shown before go first, even if this one has no attachments.
    LV_msg_files->clear_all(true);
    // A new memo shows its refer row and attachments unfolded.
    for (TOnGraphicButton* b : {BTN_msg_recv_open, BTN_msg_file_open}) {
        b->setProperty("Tag", 0);
        PL_set_fold_picture(b);
    }
    const bool survey = memo.msg_etc3 == u"1";
    LA_msg_survey->setVisible(survey);
    LA_msg_survey_detail->setVisible(survey);
    if (files) {
        const auto c = config();
        // The first eight characters of the stamp are the day: "20240305101500123" gives
        // "20240305".
        const TNY_file_list_result r =
            make_download_files(LV_msg_files, memo.msg_file_list, c->get_download_dir(),
                                memo.msg_send_date.left(8), nullptr, {}, false, {});
        LV_msg_files->UseAddButton = r.use_add_button;
        LV_msg_files->format_chat();
        LA_msg_filelist->setText(fill_memo_arguments(
            dictionary_text(800063), {QString::number(r.added), r.total_size_text}));
    }
    LA_urgency->setVisible(memo.msg_etc2 == u"1");
    // Has to be last, as it reads the fold Tags that were reset above.
    PL_layout_msg_pane(memo);
}

void TFM_srh_user::PL_draw_sender_picture(const QString& sender_id, const QString& name) {
    const bool pictures = config()->get_draw_user_buddy(0);
    // The label shrinks from 42 to 20 pixels when pictures are off, and the box is given the same
    // size.
    const int size = pictures ? 42 : 20;
    IMG_msg_users->setFixedSize(size, size);
    TNY_image_box box;
    box.Width = box.Height = size;
    QStringList files, rects;
    draw_persons_image(box, config()->Env_skin_color, sender_id, files, rects, name);
    // A null picture sets an empty pixmap, so the former sender's picture does not stay.
    IMG_msg_users->setPixmap(box.Picture.isNull() ? QPixmap() : QPixmap::fromImage(box.Picture));
}

void TFM_srh_user::PL_fill_receipt_strip(const TNY_local_message& memo) {
    // The button is reused, so the former memo's image and caption are removed first. The two
    // cases below must match receipt_strip_wanted, which decides whether the strip is visible; a
    // change to one needs the same change in the other.
    BTN_res_date->SetBitmapFile({});
    BTN_res_date->SetCaption({});
    if (memo.msg_gubun.toUpper() == u"NO_READ") {
        BTN_res_date->setCursor(Qt::ArrowCursor);
        BTN_res_date->SetCaption(dictionary_text(8000773));
    } else if (memo.msg_kind != u"recv" && !memo.msg_res_date.trimmed().isEmpty()) {
        // Without the skin image the strip shows the time alone.
        if (const QString path = skin_image(QStringLiteral("btn_msg_res_date.png"));
            !path.isEmpty())
            BTN_res_date->SetBitmapFile(path);
        BTN_res_date->SetCaption(date_text_by_locale(memo.msg_res_date, false, false, false));
    }
}

// A received memo has a strip when it is NO_READ, in upper or lower case. A sent memo has one for
// that and also when it holds a reserved time; a time of blanks counts as none.
bool TFM_srh_user::receipt_strip_wanted(const TNY_local_message& memo) {
    const bool unread_only = memo.msg_gubun.toUpper() == u"NO_READ";
    return memo.msg_kind == u"recv" ? unread_only
                                    : unread_only || !memo.msg_res_date.trimmed().isEmpty();
}

void TFM_srh_user::BTN_msg_file_openClick(TOnGraphicButton* button) {
    // Flips between 0 and 1 for both fold buttons. The layout then reads both Tags again, so the
    // other part keeps its state.
    const int tag = button->property("Tag").toInt() == 0 ? 1 : 0;
    button->setProperty("Tag", tag);
    PL_set_fold_picture(button);
    if (const TNY_local_message* memo = selected_msg()) PL_layout_msg_pane(*memo);
}

// Sets visibility alone and changes no text, so it can run again after each fold click. Buttons
// are first all hidden and menu items all shown, and the memo's kind then adjusts them; nothing
// carries over from the memo before.
void TFM_srh_user::PL_layout_msg_pane(const TNY_local_message& memo) {
    const bool recv = memo.msg_kind == u"recv";
    for (TOnGraphicButton* b : {BTN_tab_reply_msg, BTN_tab_reply_all_msg, BTN_tab_forward_msg,
                                BTN_tab_resend_msg, BTN_tab_delete_msg, BTN_tab_more_msg})
        b->hide();
    for (QAction* a : {PM_msg_retrieve, PM_msg_trans, PM_msg_chat, PM_msg_save, PM_msg_print})
        a->setVisible(true);
    PA_tab_right_msg_title->show();
    SP_res_panel->setVisible(receipt_strip_wanted(memo));
    // The refer row and the attachment list while their fold buttons are open.
    const bool refer =
        !memo.msg_refer_ids.isEmpty() && BTN_msg_recv_open->property("Tag").toInt() == 0;
    LA_msg_refer_title->setVisible(refer);
    LA_msg_recv_refer_user->setVisible(refer);
    LV_msg_files->setVisible(!memo.msg_file_list.isEmpty() &&
                             BTN_msg_file_open->property("Tag").toInt() == 0);
    // A received memo can be answered but not resent or retracted; a sent one can be resent but
    // not answered.
    if (recv) {
        for (TOnGraphicButton* b : {BTN_tab_reply_all_msg, BTN_tab_reply_msg, BTN_tab_forward_msg,
                                    BTN_tab_delete_msg, BTN_tab_more_msg})
            b->show();
        PM_msg_retrieve->setVisible(false);
    } else {
        for (TOnGraphicButton* b :
             {BTN_tab_resend_msg, BTN_tab_forward_msg, BTN_tab_delete_msg, BTN_tab_more_msg})
            b->show();
        // A sent memo with a strip, being NO_READ or reserved, does not offer retraction.
        PM_msg_retrieve->setVisible(!receipt_strip_wanted(memo));
    }
    // The same two conditions that PM_msg_transClick tests before translating; keep them equal, or
    // the menu would offer a command that ends in a hint.
    PM_msg_trans->setVisible(!find_local_ip_in_list() && config()->Env_permit_member);
}
