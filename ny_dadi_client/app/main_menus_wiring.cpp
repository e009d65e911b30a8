// What the overflow menu's items open, and the button lists that fill it.
#include "app/main_menus_wiring.h"

#include <QPointer>

#include "app/func_buttons.h"
#include "app/main_web_pages.h"
#include "config/button_bar_layout.h"
#include "config/dadi_buttons.h"
#include "dialogs/dial_pad.h"
#include "dispatch/dispatch_rows.h"
#include "main/main_form.h"
#include "main/main_menus.h"
#include "main_context/main_context.h"

void wire_func_more_menu(TFM_main& window) {
    const QPointer<TFM_main> form(&window);
    TNY_main_menu_calls& c = window.menus().calls;
    c.run_web = [](const QString& url, const QString& options) { PL_run_web(url, options); };
    c.open_web_window = [](const QString& url, const QString& options, int kind) {
        PL_open_web_window(url, options, kind);
    };
    c.open_inout_box = [](int kind) {
        if (const auto& open = main_context().open_inout_box) open(kind, {});
    };
    c.show_dial_pad = [form] {
        if (form) (void)show_dial_pad(form, {}, get_main_topmost(), false);
    };
    c.click_func_btn = [form](const QString& code) {
        if (TNY_dadi_btn_object* b = func_btn_list().find_button(code); form && b)
            PL_click_main_func_btn(*form, b);
    };
    dispatch_calls().make_func_more = [form] {
        if (form) form->menus().PL_make_func_more();
    };
    set_func_more_hook([form](TNY_dadi_btn_object* b, bool add) {
        if (form && b) form->menus().PL_add_func_more(b->Fbtn_code, b->Fcaption, add);
    });
}
