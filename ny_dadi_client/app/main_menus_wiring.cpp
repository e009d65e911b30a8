// What the overflow menu's items open, and the button lists that fill it.
#include "app/main_menus_wiring.h"

#include <QAction>
#include <QPointer>
#include <QStackedWidget>
#include <utility>

#include "app/message_tab_wiring.h"
#include "chatview/on_chat_view.h"
#include "config/button_bar_layout.h"
#include "config/dadi_buttons.h"
#include "config/dadi_config.h"
#include "dialogs/dial_pad.h"
#include "dispatch/change_handlers.h"
#include "dispatch/dispatch_rows.h"
#include "layout/main_layout.h"
#include "layout/person_menus.h"
#include "main/main_form.h"
#include "main/main_menus.h"
#include "main_context/main_context.h"
#include "main_window/compose_ns_connection.h"
#include "main_window/func_buttons.h"
#include "main_window/main_web_pages.h"
#include "views/message_tab.h"
#include "web/web_link_openers.h"

// Works by comparing pointers: the card now shown in PA_tab_card against the chat and message
// cards. With no card control, another card, or a message card without its message tab, the kind
// keeps its starting value 0.
int PL_shortcut_inout_kind(TFM_main& w) {
    TNY_main_layout& m = w.main_layout();
    const QWidget* card = m.PA_tab_card ? m.PA_tab_card->currentWidget() : nullptr;
    int kind = 0;
    if (card && card == m.CARD_tab_chat) {
        kind = 5;
    } else if (card && card == m.CARD_tab_msg) {
        // The message tab is fetched on each call, and a null one leaves kind at 0.
        if (TNY_message_tab* tab = main_message_tab()) {
            const QWidget* list = tab->FC_current_tab_kind_ctrl;
            const std::pair<const QWidget*, int> kinds[] = {
                {tab->VIEW_unread_msg_list, 1},   {tab->VIEW_recv_msg_list, 0},
                {tab->VIEW_recv_msg_im_list, 11}, {tab->VIEW_recv_msg_bl_list, 12},
                {tab->VIEW_send_msg_list, 3},     {tab->VIEW_send_msg_res_list, 4},
                {tab->VIEW_link_list, 6}};
            // The null test on list is needed because a view in the table may be null too, and two
            // null pointers would compare equal. A current list that is VIEW_send_msg_list gives
            // 3; one outside the table keeps 0.
            for (const auto& [view, k] : kinds)
                if (list && list == view) kind = k;
        }
    }
    // This comes after the tab choice and touches the chat tab's value only: with the setting on,
    // 5 becomes 0, while a 3 from the sent list stays 3.
    if (kind == 5 && config()->Env_inout_all_click_goto_msg) kind = 0;
    return kind;
}

// The text is trimmed just for the blank test; it goes into the query data with its outer spaces
// kept.
void run_btn_popup_url(QWidget* owner, const TNY_dadi_btn_object* button, const QString& text) {
    if (!button || text.trimmed().isEmpty()) return;
    TNY_url_params_item params;
    params.user_query_data = text;
    PL_run_explorer(owner, button->Fpopup_url, button->Fpopup_url_opt, params,
                    QStringLiteral("GET"), {});
}

void wire_func_more_menu(TFM_main& window) {
    // The calls stored below can outlive the window, so they hold a QPointer, which turns null
    // when the window is destroyed, rather than a plain reference.
    const QPointer<TFM_main> form(&window);
    TNY_main_menu_calls& c = window.menus().calls;
    c.run_web = [](const QString& url, const QString& options) { PL_run_web(url, options); };
    c.open_web_window = [](const QString& url, const QString& options, int kind) {
        PL_open_web_window(url, options, kind);
    };
    c.shortcut_inout = [form] {
        if (!form) return;
        // The opener is looked up at the moment of the click, so it may be set after this wiring
        // ran; while it is unset the item does nothing.
        if (const auto& open = main_context().open_inout_box)
            open(PL_shortcut_inout_kind(*form), {});
    };
    c.show_dial_pad = [form] {
        if (form) (void)show_dial_pad(form, {}, get_main_topmost(), false);
    };
    c.click_func_btn = [form](const QString& code) {
        // The menu keeps codes, not button pointers, so the button is searched for on each click.
        // A code that is no longer in the list finds nothing and the click is dropped.
        if (TNY_dadi_btn_object* b = func_btn_list().find_button(code); form && b)
            PL_click_main_func_btn(*form, b);
    };
    dispatch_calls().make_func_more = [form] {
        if (form) form->menus().PL_make_func_more();
    };
    // Only the code and the caption are handed on to the menu; click_func_btn above goes from a
    // code back to the button.
    set_func_more_hook([form](TNY_dadi_btn_object* b, bool add) {
        if (form && b) form->menus().PL_add_func_more(b->Fbtn_code, b->Fcaption, add);
    });
    // After a button package the person menu offers the popup buttons of the function list.
    if (TNY_change_handlers* handlers = ns_connection_parts().handlers)
        handlers->calls.make_user_popup_items = [form, handlers] {
            if (!form) return;
            make_popupmenus(form, form->main_layout().person_menus().PM_user_buddy,
                            [handlers](QAction* item) {
                                // The item's status tip, not its visible caption, is the key
                                // passed to the handler, so a change to how the popup items are
                                // filled must keep that tip.
                                handlers->PL_click_user_popup_btn(item->statusTip());
                            });
        };
    // A search button of the person menu opens its page for the person's name.
    if (TNY_change_handlers* handlers = ns_connection_parts().handlers)
        handlers->calls.run_btn_popup_url = [form](TNY_dadi_btn_object* button,
                                                   const QString& text) {
            run_btn_popup_url(form, button, text);
        };
}
