// The search window's chat card: the room kinds, the period, the search field (rooms by title
// or members, or lines by content) and the keyword; the search of the local room list and
// chat search index on the thread pool, 50 rows a page newest first, the next 50 when the
// list is scrolled to its end; choosing a result shows the room's transcript beside it.
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>

#include "chatview/on_chat_view.h"
#include "config/color_text.h"
#include "config/dadi_config.h"
#include "controls/graphic_button.h"
#include "controls/on_scroll_bar.h"
#include "controls/on_treeview_widget.h"
#include "core/log_thread.h"
#include "core/text_lookup.h"
#include "core/token_strings.h"
#include "forms/plain_label.h"
#include "localdb/chat_list_store.h"
#include "localdb/chat_search_store.h"
#include "model/chat_room_item.h"
#include "model/chat_room_setup.h"
#include "platform/context_post.h"
#include "platform/event_wait.h"
#include "room/chat_form_search.h"
#include "rows/chat_history_params.h"
#include "rows/row_frame.h"
#include "rows/search_list_rows.h"
#include "search/search_form.h"
#include "search/search_parts.h"

namespace {

// The room kinds: type, kind text and button.
struct TChatKind {
    int room_type;
    const char* kind;
};
constexpr TChatKind kOneToOne{1, "chat"}, kGroup{2, "chat"}, kAgile{2, "AGILE"}, kOpen{2, "OPEN"};

// A date box that opens the calendar when clicked.
QLabel* chat_date_label(QWidget* parent, const char* name) {
    QLabel* l = srh_date_label(parent, name);
    l->setCursor(Qt::PointingHandCursor);
    return l;
}

}  // namespace

int TFM_srh_user::chat_room_count() const {
    return TR_search_chat_list ? TR_search_chat_list->Items.Count() : 0;
}

void TFM_srh_user::build_chat_card() {
    QBoxLayout* card = srh_card_row(CARD_chat);
    QBoxLayout* kinds = nullptr;
    QWidget* left = srh_card_column(CARD_chat, card, "PA_search_chat_left", 160, kinds);
    BTN_chat_1 = srh_kind_button(left, "BTN_chat_1", 8000960);
    BTN_chat_n = srh_kind_button(left, "BTN_chat_n", 8000961);
    BTN_chat_saq = srh_kind_button(left, "BTN_chat_saq", 8000962);
    BTN_chat_open = srh_kind_button(left, "BTN_chat_open", 8000963);
    for (TOnGraphicButton* b : {BTN_chat_1, BTN_chat_n, BTN_chat_saq, BTN_chat_open}) {
        b->OnClick = [this, b](QObject*) { BTN_chat_1Click(b); };
        kinds->addWidget(b);
    }
    // The agile and open kinds are laid out but not offered in this window.
    BTN_chat_saq->hide();
    BTN_chat_open->hide();
    kinds->addStretch(1);

    QBoxLayout* column = nullptr;
    QWidget* list = srh_card_column(CARD_chat, card, "PA_search_chat_list", 300, column);
    column->setSpacing(6);
    auto* dates = new QHBoxLayout;
    dates->setSpacing(4);
    LA_search_chat_sdate = chat_date_label(list, "LA_search_chat_sdate");
    LA_search_chat_edate = chat_date_label(list, "LA_search_chat_edate");
    auto* dash = plain_label(QStringLiteral("-"), list);
    dash->setObjectName(QStringLiteral("SP_search_chat_date"));
    dates->addWidget(LA_search_chat_sdate);
    dates->addWidget(dash);
    dates->addWidget(LA_search_chat_edate);
    dates->addStretch(1);
    column->addLayout(dates);
    auto* find = new QHBoxLayout;
    find->setSpacing(0);
    CB_search_chat_type = new QComboBox(list);
    CB_search_chat_type->setObjectName(QStringLiteral("CB_search_chat_type"));
    CB_search_chat_type->setFixedSize(90, 30);
    ED_search_chat_keyword = new QLineEdit(list);
    ED_search_chat_keyword->setObjectName(QStringLiteral("ED_search_chat_keyword"));
    ED_search_chat_keyword->setFixedHeight(30);
    find->addWidget(CB_search_chat_type);
    find->addWidget(ED_search_chat_keyword, 1);
    column->addLayout(find);
    auto* buttons = new QHBoxLayout;
    CB_search_chat_use_out = new QCheckBox(dictionary_text(8000506), list);
    CB_search_chat_use_out->setObjectName(QStringLiteral("CB_search_chat_use_out"));
    CB_search_chat_use_out->hide();
    buttons->addWidget(CB_search_chat_use_out);
    buttons->addStretch(1);
    BTN_search_chat_filter = srh_filter_button(list, "BTN_search_chat_filter");
    buttons->addWidget(BTN_search_chat_filter);
    column->addLayout(buttons);
    TR_search_chat_list = srh_card_tree(list, "TR_search_chat_list", SCB_search_chat_list,
                                        "SCB_search_chat_list", column);
    LA_search_chat_list_empty = plain_label(dictionary_text(8000991), list);
    LA_search_chat_list_empty->setObjectName(QStringLiteral("LA_search_chat_list_empty"));
    LA_search_chat_list_empty->setAlignment(Qt::AlignCenter);
    LA_search_chat_list_empty->hide();
    column->addWidget(LA_search_chat_list_empty, 1);

    PA_search_chat_view_empty =
        srh_empty_pane(CARD_chat, card, "PA_search_chat_view_empty", LA_search_chat_empty,
                       "LA_search_chat_empty", 8000968);
    PA_search_chat_view = new QWidget(CARD_chat);
    PA_search_chat_view->setObjectName(QStringLiteral("PA_search_chat_view"));
    build_chat_view(PA_search_chat_view);
    card->addWidget(PA_search_chat_view, 1);
    PA_search_chat_view->hide();

    TR_search_chat_list->OnDeletion = [](TOnTreeview*, TOnTreeNode* node) {
        delete node->DataAs<TNY_local_chat_room>();
        node->ClearData();
    };
    hook_row_painter(TR_search_chat_list,
                     [this](TOnTreeviewWidget* tree, TOnTreeNode* node, TNY_canvas& canvas,
                            const TRect& row, unsigned state, int stage, bool& images, bool& draw) {
                         custom_drawitem_treeview_search_chatlist(this, tree, node, canvas, row,
                                                                  state, stage, images, draw);
                     });
    TR_search_chat_list->OnClick = [this](TOnTreeviewWidget*) { TR_search_chat_listClick(); };
    TR_search_chat_list->OnReadData = [this](TOnTreeviewWidget*) {
        // Raised inside the tree's own paint or scroll: the read starts after it.
        queue_to_main_thread([w = QPointer<TFM_srh_user>(this)] {
            if (w) w->TR_search_chat_listOnReadData();
        });
    };
    BTN_search_chat_filter->OnClick = [this](QObject*) { BTN_search_chat_filterClick(); };
    connect(ED_search_chat_keyword, &QLineEdit::returnPressed, this,
            [this] { BTN_search_chat_filterClick(); });
    connect(CB_search_chat_type, &QComboBox::currentIndexChanged, this,
            [this] { CB_search_chat_typeChange(); });
    // The shared calendar of the window (the window's event filter): today the latest day.
    LA_search_chat_sdate->installEventFilter(this);
    LA_search_chat_edate->installEventFilter(this);
}

void TFM_srh_user::PL_reset_chat_card() {
    {
        const QSignalBlocker block(CB_search_chat_type);
        CB_search_chat_type->clear();
        CB_search_chat_type->addItem(dictionary_text(8000964));
        CB_search_chat_type->addItem(dictionary_text(8000965));
        CB_search_chat_type->setCurrentIndex(0);
    }
    CB_search_chat_typeChange();
    const QDate today = QDate::currentDate();
    LA_search_chat_sdate->setText(today.addMonths(-1).toString("yyyy-MM-dd"));
    LA_search_chat_edate->setText(today.toString("yyyy-MM-dd"));
    ED_search_chat_keyword->clear();
    CB_search_chat_use_out->setChecked(false);
    PL_reset_find(false);
}

void TFM_srh_user::CB_search_chat_typeChange() {
    ED_search_chat_keyword->setPlaceholderText(
        dictionary_text(CB_search_chat_type->currentIndex() == 1 ? 8000967 : 8000966));
}

void TFM_srh_user::BTN_chat_1Click(TOnGraphicButton* sender) {
    if (!sender || sender == FC_current_chat_btn) return;
    srh_choose_kind({BTN_chat_1, BTN_chat_n, BTN_chat_saq, BTN_chat_open}, sender);
    FC_current_chat_btn = sender;
    CB_search_chat_use_out->setChecked(false);
    CB_search_chat_use_out->hide();
    PA_search_chat_view->hide();
    PA_search_chat_view_empty->show();
    {
        const QSignalBlocker block(CB_search_chat_type);
        CB_search_chat_type->setCurrentIndex(0);
    }
    CB_search_chat_typeChange();
    ED_search_chat_keyword->clear();
    BTN_search_chat_filterClick();
}

void TFM_srh_user::BTN_search_chat_filterClick() {
    const QString keyword = ED_search_chat_keyword->text();
    if (CB_search_chat_type->currentIndex() == 1 &&
        keyword.size() < config()->Env_max_search_length) {
        hint(dictionary_text(8000433), 3000, true);
        return;
    }
    FC_find_chat_keyword = keyword;
    FC_find_chat_list = !keyword.isEmpty();
    FC_chat_search_field = std::max(0, CB_search_chat_type->currentIndex());
    start_chat_read(true);
}

void TFM_srh_user::TR_search_chat_listOnReadData() {
    if (srh_user_calls().logging_out.is_set() && srh_user_calls().logging_out()) return;
    if (TR_search_chat_list->FLastReadData || TR_search_chat_list->FSyncData) return;
    if (chat_room_count() == 0) return;
    start_chat_read(false);
}

void TFM_srh_user::free_chat_nodes() {
    if (!TR_search_chat_list) return;
    TR_search_chat_list->FClearing = true;
    TR_search_chat_list->Items.Clear();
    TR_search_chat_list->FClearing = false;
}

void TFM_srh_user::start_chat_read(bool first_page) {
    const TChatKind kind = FC_current_chat_btn == BTN_chat_n      ? kGroup
                           : FC_current_chat_btn == BTN_chat_saq  ? kAgile
                           : FC_current_chat_btn == BTN_chat_open ? kOpen
                                                                  : kOneToOne;
    const bool include_left = CB_search_chat_use_out->isChecked();
    const QString start = QString(LA_search_chat_sdate->text()).remove(u'-') + "000000";
    const QString end = QString(LA_search_chat_edate->text()).remove(u'-') + "235959";
    const QString keyword = FC_find_chat_keyword;
    const bool lines = FC_chat_search_field == 1;
    if (first_page) {
        ++FC_chat_search_serial;
        PA_search_chat_view_empty->show();
        PA_search_chat_view->hide();
        free_chat_nodes();
        TR_search_chat_list->FLastReadData = false;
        TR_search_chat_list->SetTopUnits(0);
        FC_current_select_chat_key.clear();
        FC_current_select_chat_linekey.clear();
    } else {
        // Page reads go one at a time; the first search does not wait for them.
        TR_search_chat_list->FSyncData = true;
    }
    // The offset counts the rows read, those dropped from the list too, so no row repeats.
    const int offset = first_page ? 0 : TR_search_chat_list->property("rows_read").toInt();
    const int serial = FC_chat_search_serial;
    FC_loading = true;
    start_in_pool(nullptr, [w = QPointer<TFM_srh_user>(this), serial, first_page, kind,
                            include_left, start, end, keyword, lines, offset] {
        QString ids;
        const QString kind_text = QString::fromLatin1(kind.kind);
        auto rows =
            lines ? db_select_chat_line_room_type(kind.room_type, start, end, ids, kind_text,
                                                  include_left, keyword, offset, kSrhChatPage)
                  : db_select_chat_list_room_type(kind.room_type, start, end, ids, kind_text,
                                                  include_left, keyword, offset, kSrhChatPage);
        const bool failed = !rows.has_value();
        std::vector<TNY_local_chat_room> list =
            failed ? std::vector<TNY_local_chat_room>{} : std::move(*rows);
        // Only the main thread touches the window; a closed window gets nothing.
        queue_to_main_thread(
            [w, serial, first_page, failed, list = std::move(list), ids]() mutable {
                if (w) w->chat_rows_arrived(serial, first_page, failed, std::move(list), ids);
            });
    });
}

void TFM_srh_user::chat_rows_arrived(int serial, bool first_page, bool failed,
                                     std::vector<TNY_local_chat_room> rows, const QString& ids) {
    if (serial != FC_chat_search_serial || FC_form_close) return;  // an older search's page
    FC_loading = false;
    // The profiles of the rows' people, each once.
    QStringList distinct;
    for (const QString& id : ids.split(u'|', Qt::SkipEmptyParts))
        if (!distinct.contains(id)) distinct << id;
    if (!distinct.isEmpty() && srh_user_calls().search_ps)
        srh_user_calls().search_ps(distinct.join(u'|') + u'|');
    const int read = int(rows.size());
    if (failed || rows.empty()) TR_search_chat_list->FLastReadData = true;
    TR_search_chat_list->setProperty(
        "rows_read", (first_page ? 0 : TR_search_chat_list->property("rows_read").toInt()) + read);
    if (!failed) PL_add_chat_room_list(rows);
    if (read < kSrhChatPage) TR_search_chat_list->FLastReadData = true;
    TR_search_chat_list->FSyncData = false;
    const bool any = chat_room_count() > 0;
    TR_search_chat_list->setVisible(any);
    SCB_search_chat_list->setVisible(any);
    LA_search_chat_list_empty->setVisible(!any);
    TR_search_chat_list->RefreshScrollbar();
    TR_search_chat_list->update();
}

void TFM_srh_user::PL_add_chat_room_list(std::vector<TNY_local_chat_room>& list) {
    TR_search_chat_list->BeginUpdate();
    for (TNY_local_chat_room& room : list) {
        if (room.last_chat_type == u"D" || room.last_chat_type == u"BC") continue;
        TOnTreeNode* node = TR_search_chat_list->Items.Add(nullptr, {});
        node->SetData(new TNY_local_chat_room(std::move(room)));
    }
    list.clear();
    TR_search_chat_list->EndUpdate();
}

void TFM_srh_user::TR_search_chat_listClick() {
    TOnTreeNode* node = TR_search_chat_list->Selected();
    const TNY_local_chat_room* row = node ? node->DataAs<TNY_local_chat_room>() : nullptr;
    if (!row) return;
    if (row->room_key == FC_current_select_chat_key &&
        row->last_line_key == FC_current_select_chat_linekey)
        return;
    FC_current_select_chat_key = row->room_key;
    FC_current_select_chat_linekey = row->last_line_key;
    // A room of the window's own: its key and members, no kind of room list.
    auto room = std::make_unique<TNY_chat_room_item>(nullptr);
    if (!room->set_room_key(row->room_key)) return;
    room->set_attend_ids(row->list_etc1);
    room->Fattend_ids = cut_last_delimiter(row->list_etc1, u'|');
    room->Fattended_count = count_tokens(room->Fattend_ids, u'|');
    room->Froom_members = row->room_users;
    ++FC_chat_view_serial;
    FC_selected_room_item = std::move(room);
    FC_last_linekey = QStringLiteral("99999999999999999");
    FC_search = false;
    PL_reset_find(false);
    PL_show_chat_title(*row);
    PA_search_chat_view_empty->hide();
    PA_search_chat_view->show();
    VIEW_chat->clear_all(true);
    VIEW_chat->FirstReadData = false;
    apply_room_bubble_colors(VIEW_chat, FC_selected_room_item.get());
    // A line hit starts the transcript at its line.
    PL_view_chat_history(row->room_key, FC_chat_search_field == 1 ? row->last_line_key : QString());
}
