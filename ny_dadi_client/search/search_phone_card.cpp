// The search window's phone card: the left bar of call kinds, the filter column (period,
// keyword, search button) over the call list, and the call's detail pane beside it. The card is
// laid out, texted and skinned like the other cards, but it searches nothing: the call history
// is searched on the integrated card, and only the all-calls button answers a click.
#include <QDate>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "controls/graphic_button.h"
#include "controls/on_scroll_bar.h"
#include "controls/on_treeview_widget.h"
#include "search/search_form.h"
#include "search/search_parts.h"

void TFM_srh_user::build_phone_card() {
    QBoxLayout* card = srh_card_row(CARD_phone);
    // The left bar: four kind buttons 30 high, 8 px apart from the top.
    QBoxLayout* kinds = nullptr;
    PA_search_phone_left =
        srh_card_column(CARD_phone, card, "PA_search_phone_left", 160, kinds);
    BTN_phone_all = srh_kind_button(PA_search_phone_left, "BTN_phone_all", 8000969);
    BTN_phone_recv = srh_kind_button(PA_search_phone_left, "BTN_phone_recv", 8000970);
    BTN_phone_send = srh_kind_button(PA_search_phone_left, "BTN_phone_send", 8000971);
    BTN_phone_busy = srh_kind_button(PA_search_phone_left, "BTN_phone_busy", 8000972);
    for (TOnGraphicButton* b : {BTN_phone_all, BTN_phone_recv, BTN_phone_send, BTN_phone_busy})
        kinds->addWidget(b, 0, Qt::AlignHCenter);
    BTN_phone_all->OnClick = [this](QObject*) { BTN_phone_allClick(BTN_phone_all); };
    kinds->addStretch(1);

    // The filter column: two date boxes with a dash, the keyword box as wide as both, the
    // search button, each 8 px apart; the call list under them.
    QBoxLayout* column = nullptr;
    PA_search_phone_list =
        srh_card_column(CARD_phone, card, "PA_search_phone_list", 300, column);
    auto* dates = new QHBoxLayout;
    dates->setSpacing(8);
    LA_search_phone_sdate = srh_date_label(PA_search_phone_list, "LA_search_phone_sdate");
    LA_search_phone_edate = srh_date_label(PA_search_phone_list, "LA_search_phone_edate");
    auto* dash = new QWidget(PA_search_phone_list);
    dash->setObjectName(QStringLiteral("SP_search_phone_date"));
    dash->setFixedSize(6, 2);
    dash->setStyleSheet(QStringLiteral("background:#B3B3B3"));
    dates->addWidget(LA_search_phone_sdate);
    dates->addWidget(dash, 0, Qt::AlignVCenter);
    dates->addWidget(LA_search_phone_edate);
    dates->addStretch(1);
    column->addLayout(dates);
    SP_search_phone_keyword = new QWidget(PA_search_phone_list);
    SP_search_phone_keyword->setObjectName(QStringLiteral("SP_search_phone_keyword"));
    SP_search_phone_keyword->setFixedSize(2 * 120 + 8 + 6 + 8, 30);
    auto* frame = new QHBoxLayout(SP_search_phone_keyword);
    frame->setContentsMargins(6, 5, 6, 5);
    ED_search_phone_keyword = new QLineEdit(SP_search_phone_keyword);
    ED_search_phone_keyword->setObjectName(QStringLiteral("ED_search_phone_keyword"));
    ED_search_phone_keyword->setFixedHeight(20);
    ED_search_phone_keyword->setFrame(false);
    frame->addWidget(ED_search_phone_keyword);
    column->addWidget(SP_search_phone_keyword);
    // The filter button's click runs and does nothing: it has no search behind it.
    BTN_search_phone_filter = srh_filter_button(PA_search_phone_list, "BTN_search_phone_filter");
    column->addWidget(BTN_search_phone_filter, 0, Qt::AlignRight);
    TR_search_phone_list = srh_card_tree(PA_search_phone_list, "TR_search_phone_list",
                                         SCB_search_phone_list, "SCB_search_phone_list", column);
    LA_search_phone_list_empty =
        srh_label(PA_search_phone_list, "LA_search_phone_list_empty", 8000993);
    LA_search_phone_list_empty->setAlignment(Qt::AlignCenter);
    column->addWidget(LA_search_phone_list_empty, 1);
    // No call is ever listed: the empty list says so.
    TR_search_phone_list->hide();
    SCB_search_phone_list->hide();

    PA_search_phone_view_empty =
        srh_empty_pane(CARD_phone, card, "PA_search_phone_view_empty", LA_search_phone_empty,
                       "LA_search_phone_empty", 8000973);
    build_phone_pane();
    card->addWidget(PA_search_phone_view, 1);
    PA_search_phone_view->hide();
}

void TFM_srh_user::build_phone_pane() {
    // The detail of a chosen call: its title and call button, then the numbers, the time, the
    // other party and the call's memo on a flat light panel.
    PA_search_phone_view = new QWidget(CARD_phone);
    PA_search_phone_view->setObjectName(QStringLiteral("PA_search_phone_view"));
    auto* pane = new QVBoxLayout(PA_search_phone_view);
    pane->setContentsMargins(16, 12, 16, 12);
    pane->setSpacing(8);
    auto* top = new QHBoxLayout;
    LA_phone_title = srh_label(PA_search_phone_view, "LA_phone_title", 8000440);
    QFont bold = LA_phone_title->font();
    bold.setBold(true);
    LA_phone_title->setFont(bold);
    top->addWidget(LA_phone_title, 1);
    BTN_phone_call = srh_button(PA_search_phone_view, "BTN_phone_call", 8000439, 90, 30);
    top->addWidget(BTN_phone_call);
    pane->addLayout(top);

    PA_search_phone_view_content = new QWidget(PA_search_phone_view);
    PA_search_phone_view_content->setObjectName(QStringLiteral("PA_search_phone_view_content"));
    auto* grid = new QGridLayout(PA_search_phone_view_content);
    grid->setContentsMargins(12, 12, 12, 12);
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(8);
    const auto row = [&](int r, QLabel*& title, const char* title_name, int text, QLabel*& value,
                         const char* value_name) {
        title = srh_label(PA_search_phone_view_content, title_name, text);
        value = srh_label(PA_search_phone_view_content, value_name);
        grid->addWidget(title, r, 0);
        grid->addWidget(value, r, 1);
    };
    row(0, LA_my_num_title, "LA_my_num_title", 8000441, LA_my_num, "LA_my_num");
    row(1, LA_call_time_title, "LA_call_time_title", 8000442, LA_call_time, "LA_call_time");
    row(2, LA_send_name_title, "LA_send_name_title", 8000443, LA_send_name, "LA_send_name");
    LA_phone_content_title =
        srh_label(PA_search_phone_view_content, "LA_phone_content_title", 8000930);
    grid->addWidget(LA_phone_content_title, 3, 0, Qt::AlignTop);
    ED_phone_content = new QLineEdit(PA_search_phone_view_content);
    ED_phone_content->setObjectName(QStringLiteral("ED_phone_content"));
    ED_phone_content->setFixedHeight(30);
    grid->addWidget(ED_phone_content, 3, 1);
    BTN_phone_memo_save =
        srh_button(PA_search_phone_view_content, "BTN_phone_memo_save", 8000931, 100, 30);
    grid->addWidget(BTN_phone_memo_save, 4, 1, Qt::AlignRight);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(5, 1);
    pane->addWidget(PA_search_phone_view_content, 1);
}

void TFM_srh_user::PL_arrange_phone_card() {
    const QDate today = QDate::currentDate();
    LA_search_phone_sdate->setText(today.addMonths(-1).toString("yyyy-MM-dd"));
    LA_search_phone_edate->setText(today.toString("yyyy-MM-dd"));
    ED_search_phone_keyword->clear();
}

void TFM_srh_user::BTN_phone_allClick(TOnGraphicButton* sender) {
    if (!sender || sender == FC_current_phone_btn) return;
    srh_choose_kind({BTN_phone_all, BTN_phone_recv, BTN_phone_send, BTN_phone_busy}, sender);
    FC_current_phone_btn = sender;
    FC_current_select_phone_key.clear();
    PA_search_phone_view->hide();
    PA_search_phone_view_empty->show();
}
