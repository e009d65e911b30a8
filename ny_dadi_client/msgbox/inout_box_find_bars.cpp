// The message box's find bars: one per card (memos, chats, calls), each an edit with its reset
// button, the memo and chat bars also with an options menu. Made once at creation into the bar
// panels the cards laid out; what the controls do is the cards' own.
#include <QAction>
#include <QHBoxLayout>
#include <QMenu>
#include <QPointer>

#include "controls/graphic_button.h"
#include "core/text_lookup.h"
#include "edits/on_custom_edit.h"
#include "msgbox/inout_box.h"
#include "platform/event_wait.h"

namespace {

// The bar's edit: no label, the prompt as its empty text, the bar's remaining width; its keys
// go to filter (the edit's inner controls' too).
TOnEdit* make_find_edit(QWidget* bar, const char* name, int prompt, QObject* filter) {
    auto* edit = new TOnEdit(bar);
    edit->setObjectName(QLatin1String(name));
    edit->setFixedHeight(28);
    edit->EditLabel().SetCaption({});
    edit->EditLabel().SetWidth(0);
    edit->SetEmptyText(dictionary_text(prompt));
    edit->installEventFilter(filter);
    for (QWidget* child : edit->findChildren<QWidget*>()) child->installEventFilter(filter);
    static_cast<QHBoxLayout*>(bar->layout())->addWidget(edit, 1);
    return edit;
}

TOnGraphicButton* make_find_button(QWidget* bar, const char* name, const QString& caption) {
    auto* button = new TOnGraphicButton(bar);
    button->setObjectName(QLatin1String(name));
    button->SetCaption(caption);
    button->setFixedSize(24, 24);
    bar->layout()->addWidget(button);
    return button;
}

const QString kReset = QStringLiteral("×");
const QString kMenu = QStringLiteral("▾");

}  // namespace

void TFM_inout_box::PL_make_find_bars() {
    // Memos. The menu button's click is set with the alert box's menu (build_link_menu).
    FC_find_edit = make_find_edit(PA_card_msg_find, "FC_find_edit", 2454, this);
    FC_find_edit->OnChange = [this] { PL_find_edit_change(); };
    FC_find_refresh_srh = make_find_button(PA_card_msg_find, "FC_find_refresh_srh", kReset);
    FC_find_refresh_srh->OnClick = [this](QObject*) { PL_reset_msg_search(); };
    FC_find_refresh_srh->hide();
    FC_find_popup_menu = make_find_button(PA_card_msg_find, "FC_find_popup_menu", kMenu);
    PM_msg_opt = new QMenu(this);
    PM_msg_opt->setObjectName(QStringLiteral("PM_msg_opt"));
    static const int kSearchTexts[5] = {91200, 91201, 91202, 91203, 91205};
    for (int k = 0; k < 5; ++k) {
        PM_inout_srh[k] = PM_msg_opt->addAction(dictionary_text(kSearchTexts[k]));
        PM_inout_srh[k]->setCheckable(true);
        connect(PM_inout_srh[k], &QAction::triggered, this,
                [this, k] { PM_inout_srh_kindClick(k); });
    }
    PM_inout_srh[0]->setChecked(true);

    // Chats. The check runs after the change, so a blocked word is taken out of a settled text.
    FC_find_chat_edit =
        make_find_edit(PA_card_chat_left_top, "FC_find_chat_edit", 2454, FC_chat_card_filter);
    FC_find_chat_edit->OnChange = [this] {
        queue_to_main_thread([box = QPointer<TFM_inout_box>(this)] {
            if (box) box->PL_check_chat_find_edit();
        });
    };
    FC_find_chat_refresh_srh =
        make_find_button(PA_card_chat_left_top, "FC_find_chat_refresh_srh", kReset);
    FC_find_chat_refresh_srh->OnClick = [this](QObject*) { PL_reset_chat_search(); };
    FC_find_chat_refresh_srh->hide();
    FC_find_chat_popup_menu =
        make_find_button(PA_card_chat_left_top, "FC_find_chat_popup_menu", kMenu);
    PM_chat_opt = new QMenu(this);
    PM_chat_opt->setObjectName(QStringLiteral("PM_chat_opt"));
    const auto item = [&](QAction*& a, const char* name, int text) {
        a = PM_chat_opt->addAction(dictionary_text(text));
        a->setObjectName(QLatin1String(name));
        a->setCheckable(true);
    };
    item(PM_chat_date_order, "PM_chat_date_order", 8000455);
    item(PM_chat_unread_order, "PM_chat_unread_order", 8000456);
    PM_chat_opt->addSeparator();
    item(PM_chat_srh_name, "PM_chat_srh_name", 8000880);
    item(PM_chat_srh_contents, "PM_chat_srh_contents", 8000881);
    PM_chat_srh_name->setChecked(true);
    for (QAction* a : {PM_chat_srh_name, PM_chat_srh_contents})
        connect(a, &QAction::triggered, this, [this, a] { PM_chat_srh_nameClick(a); });
    // The list keeps the newest-first order: the order items never show.
    connect(PM_chat_opt, &QMenu::aboutToShow, this, [this] {
        PM_chat_date_order->setVisible(false);
        PM_chat_unread_order->setVisible(false);
    });
    FC_find_chat_popup_menu->OnClick = [this](QObject*) {
        PM_chat_opt->popup(
            FC_find_chat_popup_menu->mapToGlobal(QPoint(0, FC_find_chat_popup_menu->height() + 4)));
    };

    // Calls. The check runs after the edit has taken the change.
    FC_find_phone_edit = make_find_edit(PA_card_phone_left_top, "FC_find_phone_edit", 30220, this);
    FC_find_phone_edit->OnChange = [this] {
        queue_to_main_thread([box = QPointer<TFM_inout_box>(this)] {
            if (box) box->PL_check_change_find_phone_edit();
        });
    };
    FC_find_phone_refresh_srh =
        make_find_button(PA_card_phone_left_top, "FC_find_phone_refresh_srh", kReset);
    FC_find_phone_refresh_srh->setEnabled(false);
    FC_find_phone_refresh_srh->setToolTip(dictionary_text(21340));
    FC_find_phone_refresh_srh->OnClick = [this](QObject*) { PL_reset_phone_search(); };
}
