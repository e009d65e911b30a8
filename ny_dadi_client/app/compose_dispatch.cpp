// The dispatcher's rows that belong to the main window, and its calls.
#include "app/compose_dispatch.h"

#include <QPointer>

#include "dispatch/dispatch_rows.h"
#include "dispatch/dispatch_table.h"
#include "forms/common_form.h"
#include "main/main_form.h"
#include "main_context/main_context.h"
#include "main_context/work_messages.h"

void compose_main_dispatch(TFM_main& window) {
    install_dispatch_rows();
    QPointer<TFM_main> form = &window;
    set_dispatch_row(DATA_VELMOR_FORM_SHOW, [form](TNY_message_recieved_data&) {
        if (form) form->PL_data_velmor_form_show();
    });
    TNY_dispatch_calls& calls = dispatch_calls();
    calls.bring_to_front = [form] {
        if (form) force_foreground_window(form);
    };
    calls.func_more_height = [form] { return form ? form->FC_func_btns_more_height : 180; };
    install_dispatcher();
}

void release_main_dispatch() {
    main_context().dispatch = nullptr;
    clear_dispatch_handlers();
    set_dispatch_calls({});
}
