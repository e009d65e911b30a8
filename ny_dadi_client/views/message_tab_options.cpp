// The message tab's list options behind the memo sort button: the filters of the memo lists
// (all, favourites, urgent, unread) and the field a find text searches in; and the content
// menu of the memo and link browsers (copy, select all, the source, the program search).
#include <QMenu>

#include "config/dadi_config.h"
#include "controls/on_treeview_widget.h"
#include "core/text_lookup.h"
#include "memo/recv_msg_view.h"
#include "views/message_tab.h"

namespace {

struct TSearchItem {
    const char* name;
    int text;
};
// By search-field code.
constexpr TSearchItem kSearchItems[] = {
    {"PM_msg_srh_all", 91200},           {"PM_msg_srh_subject", 91201},
    {"PM_msg_srh_content", 91202},       {"PM_msg_srh_sender", 91203},
    {"PM_msg_srh_reciver", 91205},       {"PM_msg_srh_refer", 10000068},
    {"PM_msg_srh_refer_all", 10000204},  {"PM_msg_srh_reciver_all", 10000069},
    {"PM_msg_srh_sender_all", 10000070},
};
// The items that choose a field; the last two stand in the menu without an action.
constexpr int kChoosableItems = 7;

}  // namespace

void TNY_message_tab::build_collect_menu() {
    PM_msg_collect_opt = new QMenu(PM_new_msg_menu->parentWidget());
    PM_msg_collect_opt->setObjectName(QStringLiteral("PM_msg_collect_opt"));
    const auto filter = [this](QAction*& a, const char* name, int text, int tag) {
        a = PM_msg_collect_opt->addAction(dictionary_text(text));
        a->setObjectName(QLatin1String(name));
        a->setCheckable(true);
        a->setData(tag);
        connect(a, &QAction::triggered, this, [this, a] { PM_msg_col_click(a); });
    };
    filter(PM_msg_col_all, "PM_msg_col_all", 8000523, 0);
    filter(PM_msg_col_favor, "PM_msg_col_favor", 8000524, 1);
    filter(PM_msg_col_hot, "PM_msg_col_hot", 8000525, 2);
    filter(PM_msg_col_unread, "PM_msg_col_unread", 8000526, 3);
    PM_msg_col_all->setChecked(true);
    PM_msg_collect_opt->addSeparator();
    for (int code = 0; code < int(std::size(kSearchItems)); ++code) {
        QAction* a = PM_msg_collect_opt->addAction(dictionary_text(kSearchItems[code].text));
        a->setObjectName(QLatin1String(kSearchItems[code].name));
        a->setCheckable(code < kChoosableItems);
        if (code < kChoosableItems)
            connect(a, &QAction::triggered, this, [this, a] { PM_msg_srh_click(a); });
        PM_msg_srh << a;
    }
    PM_msg_srh.front()->setChecked(true);

    PM_msg_edit_popup_menu = new QMenu(PM_new_msg_menu->parentWidget());
    PM_msg_edit_popup_menu->setObjectName(QStringLiteral("PM_msg_edit_popup_menu"));
    const auto item = [this](QAction*& a, const char* name, int text) {
        a = PM_msg_edit_popup_menu->addAction(text ? dictionary_text(text) : QString());
        a->setObjectName(QLatin1String(name));
    };
    item(PM_popup_copy, "PM_popup_copy", 20001);
    item(PM_popup_selectAll, "PM_popup_selectAll", 20003);
    item(PM_popup_msg_search_url, "PM_popup_msg_search_url", 0);
    item(PM_popup_view_src, "PM_popup_view_src", 30023);
    // The document may go while the menu is open.
    const auto document = [this] {
        return FC_menu_document == DED_msg_content || FC_menu_document == DED_link_content
                   ? FC_menu_document
                   : nullptr;
    };
    connect(PM_popup_copy, &QAction::triggered, this, [document] {
        if (TNY_memo_view* d = document()) d->copy_selection();
    });
    connect(PM_popup_selectAll, &QAction::triggered, this, [this] {
        if (DED_msg_content) DED_msg_content->select_all();
    });
    connect(PM_popup_msg_search_url, &QAction::triggered, this, [this] {
        if (DED_msg_content && calls.run_search_url)
            calls.run_search_url(DED_msg_content->selected_text());
    });
    connect(PM_popup_view_src, &QAction::triggered, this, [document] {
        if (TNY_memo_view* d = document()) d->view_source({});
    });
    DED_msg_content->OnContextMenu = [this](const QPoint& at) {
        PM_msg_edit_popup_menuPopup(DED_msg_content, at);
    };
}

void TNY_message_tab::PM_msg_edit_popup_menuPopup(TNY_memo_view* document, const QPoint& at) {
    FC_menu_document = document;
    PM_popup_view_src->setVisible(config()->Env_web_view_source);
    const QString caption = calls.search_url_caption ? calls.search_url_caption() : QString();
    PM_popup_msg_search_url->setVisible(!caption.isEmpty());
    if (!caption.isEmpty()) {
        PM_popup_msg_search_url->setText(caption);
        PM_popup_msg_search_url->setEnabled(DED_msg_content &&
                                            !DED_msg_content->selected_text().isEmpty());
    }
    show_menu(PM_msg_edit_popup_menu, QStringLiteral("PM_msg_edit_popup_menu"), at);
}

void TNY_message_tab::PM_msg_collect_optPopup(const QPoint& at) {
    const QWidget* list = FC_current_tab_kind_ctrl;
    if (list && list == ctl.TR_recv_msg_list) {
        for (QAction* a : {PM_msg_col_all, PM_msg_col_hot, PM_msg_col_unread}) a->setVisible(true);
    } else if (list && list == ctl.TR_send_msg_list) {
        PM_msg_col_all->setVisible(true);
        PM_msg_col_hot->setVisible(true);
        PM_msg_col_unread->setVisible(false);
    } else if (list && list == ctl.TR_res_msg_list) {
        for (QAction* a : {PM_msg_col_all, PM_msg_col_hot, PM_msg_col_unread}) a->setVisible(false);
    }
    PM_msg_col_favor->setVisible(false);
    PM_msg_collect_opt->popup(at);
}

void TNY_message_tab::PM_msg_col_click(QAction* item) {
    for (QAction* a : {PM_msg_col_all, PM_msg_col_favor, PM_msg_col_hot, PM_msg_col_unread})
        a->setChecked(a == item);
    FC_find_msg_filter_idx = item->data().toInt();
    if (calls.set_list_find)
        calls.set_list_find(
            calls.srh_caption ? calls.srh_caption(FC_inout_srh_menuitem) : QString(), {});
    FC_change_msg_filter = true;
    PL_view_msg_find({}, false);
}

void TNY_message_tab::PM_msg_srh_click(QAction* item) {
    for (int i = 0; i < kChoosableItems; ++i) PM_msg_srh[i]->setChecked(PM_msg_srh[i] == item);
    // The field in force searches already.
    if (item->objectName() == FC_inout_srh_menuitem) return;
    FC_inout_srh_menuitem = item->objectName();
    FC_inout_srh_kind = TNY_fetch_ms_searh_kind(PL_get_msg_srh_kind());
    FC_change_inout_menuitem = true;
    const QString text = calls.list_find_text ? calls.list_find_text() : QString();
    if (calls.set_list_find)
        calls.set_list_find(
            calls.srh_caption ? calls.srh_caption(FC_inout_srh_menuitem) : QString(), text);
    PL_view_msg_find(text, false);
}

int TNY_message_tab::PL_get_msg_srh_kind() const {
    for (int code = 0; code < int(std::size(kSearchItems)); ++code)
        if (FC_inout_srh_menuitem == QLatin1String(kSearchItems[code].name)) return code;
    return 0;
}
