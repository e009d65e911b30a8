// The message tab's list options behind the memo sort button: the filters of the memo lists
// (all, favourites, urgent, unread) and the field a find text searches in.
#include <QMenu>

#include "config/dadi_config.h"
#include "controls/on_treeview_widget.h"
#include "core/text_lookup.h"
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
