// The global event holder of the spreadsheet routines and the calls through which they reach
// the user.
#include "sheets/excel.h"

#include <QSet>

#include "core/log_thread.h"
#include "core/text_lookup.h"
#include "sheets/excel_support.h"

namespace {

TNY_sheet_calls g_calls;

// One log line per unset call name, so a missing wire shows once in a run.
void log_unset(const char* name) {
    static QSet<QString> told;
    const QString n = QString::fromLatin1(name);
    if (told.contains(n)) return;
    told.insert(n);
    add_log(QStringLiteral("unset call: sheet_calls.") + n, 1);
}

}  // namespace

TNY_xls_event& xls_event() {
    static TNY_xls_event event;
    return event;
}

void clear_xls_event() {
    xls_event() = {};
}

void set_sheet_calls(TNY_sheet_calls calls) {
    g_calls = std::move(calls);
}

const TNY_sheet_calls& sheet_calls() {
    return g_calls;
}

void sheet_notice(QObject* owner, const QString& text, int ms) {
    add_log(text, 0);
    if (!g_calls.display_hint_animate) {
        log_unset("display_hint_animate");
        return;
    }
    g_calls.display_hint_animate(owner, text, dictionary_text(91739), ms);
}

TNY_sheet_answer sheet_ask(QObject* owner, const QString& title, const QString& first,
                           const QString& second, const QString& third) {
    if (!g_calls.ask) {
        // Nobody to ask: the import ends rather than deciding for the user.
        log_unset("ask");
        return usa_closed;
    }
    return g_calls.ask(owner, title, first, second, third);
}
