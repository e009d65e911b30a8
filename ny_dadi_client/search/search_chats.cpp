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

namespace {

// The room kinds: type, kind text and button.
struct TChatKind {
    int room_type;
    const char* kind;
};
constexpr TChatKind kOneToOne{1, "chat"}, kGroup{2, "chat"}, kAgile{2, "AGILE"}, kOpen{2, "OPEN"};

TOnGraphicButton* kind_button(QWidget* parent, const char* name, int text) {
    auto* b = new TOnGraphicButton(parent);
    b->setObjectName(QLatin1String(name));
    b->SetCaption(dictionary_text(text));
    b->setFixedSize(140, 30);
    b->BoxStyle = obs_roundrect;
    b->setProperty("Tag", 80);
    return b;
}

QLabel* chat_date_label(QWidget* parent, const char* name) {
    auto* l = new QLabel(parent);
    l->setObjectName(QLatin1String(name));
    l->setFixedSize(96, 30);
    l->setCursor(Qt::PointingHandCursor);
    l->setStyleSheet(QStringLiteral("border: 1px solid #B3B3B3; background: white; padding: 4px;"));
    return l;
}

}  // namespace

int TFM_srh_user::chat_room_count() const {
    return TR_search_chat_list ? TR_search_chat_list->Items.Count() : 0;
}

void TFM_srh_user::build_chat_card() {
    auto* card = new QHBoxLayout(CARD_chat);
    card->setContentsMargins(0, 0, 0, 0);
    card->setSpacing(0);

    auto* left = new QWidget(CARD_chat);
    left->setObjectName(QStringLiteral("PA_search_chat_left"));
    left->setFixedWidth(160);
    auto* kinds = new QVBoxLayout(left);
    kinds->setContentsMargins(10, 8, 10, 8);
    kinds->setSpacing(8);
    BTN_chat_1 = kind_button(left, "BTN_chat_1", 8000960);
    BTN_chat_n = kind_button(left, "BTN_chat_n", 8000961);
    BTN_chat_saq = kind_button(left, "BTN_chat_saq", 8000962);
    BTN_chat_open = kind_button(left, "BTN_chat_open", 8000963);
    for (TOnGraphicButton* b : {BTN_chat_1, BTN_chat_n, BTN_chat_saq, BTN_chat_open}) {
        b->OnClick = [this, b](QObject*) { BTN_chat_1Click(b); };
        kinds->addWidget(b);
    }
    // The agile and open kinds are laid out but not offered in this window.
    BTN_chat_saq->hide();
    BTN_chat_open->hide();
    kinds->addStretch(1);
    card->addWidget(left);

    auto* list = new QWidget(CARD_chat);
    list->setObjectName(QStringLiteral("PA_search_chat_list"));
    list->setFixedWidth(300);
    auto* column = new QVBoxLayout(list);
    column->setContentsMargins(8, 8, 8, 8);
    column->setSpacing(6);
    auto* dates = new QHBoxLayout;
    dates->setSpacing(4);
    LA_search_chat_sdate = chat_date_label(list, "LA_search_chat_sdate");
    LA_search_chat_edate = chat_date_label(list, "LA_search_chat_edate");
    auto* dash = new QLabel(QStringLiteral("-"), list);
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
    BTN_search_chat_filter = new TOnGraphicButton(list);
    BTN_search_chat_filter->setObjectName(QStringLiteral("BTN_search_chat_filter"));
    BTN_search_chat_filter->SetCaption(dictionary_text(57012));
    BTN_search_chat_filter->setFixedSize(90, 30);
    BTN_search_chat_filter->BoxStyle = obs_roundrect;
    BTN_search_chat_filter->StartColor = BTN_search_chat_filter->EndColor =
        config()->Env_btns_color;
    BTN_search_chat_filter->Font.Color = clWhite;
    BTN_search_chat_filter->setProperty("Tag", 81);
    buttons->addWidget(BTN_search_chat_filter);
    column->addLayout(buttons);
    auto* rows = new QHBoxLayout;
    rows->setSpacing(0);
    TR_search_chat_list = new TOnTreeviewWidget(list);
    TR_search_chat_list->setObjectName(QStringLiteral("TR_search_chat_list"));
    TR_search_chat_list->SetItemHeightPixels(60);
    SCB_search_chat_list = new TOnScrollBar(list);
    SCB_search_chat_list->setObjectName(QStringLiteral("SCB_search_chat_list"));
    SCB_search_chat_list->SetKind(sbVertical);
    SCB_search_chat_list->setFixedWidth(10);
    TR_search_chat_list->SetVScrollBar(SCB_search_chat_list);
    rows->addWidget(TR_search_chat_list, 1);
    rows->addWidget(SCB_search_chat_list);
    column->addLayout(rows, 1);
    LA_search_chat_list_empty = new QLabel(dictionary_text(8000991), list);
    LA_search_chat_list_empty->setObjectName(QStringLiteral("LA_search_chat_list_empty"));
    LA_search_chat_list_empty->setAlignment(Qt::AlignCenter);
    LA_search_chat_list_empty->hide();
    column->addWidget(LA_search_chat_list_empty, 1);
    card->addWidget(list);

    PA_search_chat_view_empty = new QWidget(CARD_chat);
    PA_search_chat_view_empty->setObjectName(QStringLiteral("PA_search_chat_view_empty"));
    auto* empty = new QVBoxLayout(PA_search_chat_view_empty);
    LA_search_chat_empty = new QLabel(dictionary_text(8000968), PA_search_chat_view_empty);
    LA_search_chat_empty->setObjectName(QStringLiteral("LA_search_chat_empty"));
    LA_search_chat_empty->setAlignment(Qt::AlignCenter);
    QFont font = LA_search_chat_empty->font();
    font.setPointSize(11);
    font.setBold(true);
    LA_search_chat_empty->setFont(font);
    LA_search_chat_empty->setStyleSheet(QStringLiteral("color: grey;"));
    empty->addWidget(LA_search_chat_empty);
    card->addWidget(PA_search_chat_view_empty, 1);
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
    for (TOnGraphicButton* b : {BTN_chat_1, BTN_chat_n, BTN_chat_saq, BTN_chat_open}) {
        const TColor colour = b == sender ? TColor(15132390) : clWhite;
        b->LineColor = b->StartColor = b->EndColor = colour;
        b->Setdown(b == sender);
    }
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
