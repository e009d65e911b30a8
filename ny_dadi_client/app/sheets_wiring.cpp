// The spreadsheet routines' calls as the running client answers them.
#include "app/sheets_wiring.h"

#include <QWidget>

#include "dialogs/msgbox.h"
#include "sheets/excel.h"
#include "web/hint_windows.h"

void install_sheet_calls() {
    TNY_sheet_calls calls;
    calls.display_hint_animate = [](QObject* owner, const QString& text, const QString& caption,
                                    int ms) {
        display_hint_animate(qobject_cast<QWidget*>(owner), text, caption, ms, 0, {});
    };
    calls.ask = [](QObject* owner, const QString& title, const QString& first,
                   const QString& second, const QString& third) {
        switch (showmodal_dialog(qobject_cast<QWidget*>(owner), nullptr, title, {}, first, second,
                                 third)) {
            case umk_ok:
                return usa_first;
            case umk_btn2:
                return usa_second;
            case umk_btn3:
                return usa_third;
            default:
                return usa_closed;  // closed, or every dialog closed by the program
        }
    };
    set_sheet_calls(std::move(calls));
}
