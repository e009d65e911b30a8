// Server answers that the assembled client reads outside the room commands and the member
// export, on any text: the terms server's answer to the agreement search, the file import's
// approval answer, the pushed keyword answers and notice changes, and the count poller's
// entries - their options and address template, the counted system's answer and the
// follow-up address's answer read into a button count. The first input byte picks the reader,
// the rest is the text (for the poller: option text, address template, answer and follow-up
// answer, separated by 0x01 bytes).
#include <QStringList>
#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "app/recommend_wiring.h"
#include "config/small_lists.h"
#include "fuzz_support.h"
#include "main/main_login.h"
#include "main_window/button_counts.h"
#include "main_window/imported_files.h"
#include "main_window/main_small_controls.h"
#include "net/count_poller.h"
#include "web/url_template.h"

namespace {

void read_counts(const QList<QByteArray>& parts) {
    const QString options = QString::fromUtf8(parts.value(0));
    const QString url = QString::fromUtf8(parts.value(1));
    TNY_http_action_thread poller;
    install_count_url_hook(poller);
    poller.Tick = [] { return std::uint64_t(1); };
    poller.IsConnected = [] { return true; };
    int asked = 0;
    poller.Perform = [&](const TNY_http_request& r) {
        (void)r;
        TNY_http_result result;
        result.ok = true;
        result.status = 200;
        result.body = parts.value(2 + std::min(asked++, 1));
        return result;
    };
    const auto read = [](const QString&, const QString& sn, const QString& text, bool error) {
        if (error) return;
        if (const auto count = read_button_count(sn, text); count && count->key.trimmed().isEmpty())
            __builtin_trap();
    };
    poller.OnHTTPActionResult = read;
    poller.OnROHTTPActionResult = read;
    TNY_count_http* entry = poller.Add(QStringLiteral("mail"), url, options);
    if (!entry) return;
    // A form post carries its query in the body, never in the address.
    if (entry->OptionUM != u"GET" && (entry->OptionUM != u"POST" || entry->URL.contains(u'?')))
        __builtin_trap();
    if (entry->OptionRF == 0) __builtin_trap();
    poller.work_step();
    if (asked > 2) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    static const bool ready = [] {
        fuzz_user_set_up(QStringLiteral("kim"));
        // The login token of link addresses, without asking the web server.
        set_band_token_source([] { return QStringLiteral("T0KEN"); });
        return true;
    }();
    (void)ready;
    const QByteArray bytes(reinterpret_cast<const char*>(data) + 1, qsizetype(size - 1));
    const QString text = QString::fromUtf8(bytes);
    switch (data[0] % 5) {
        case 0: {
            const QString state = read_tos_check_answer(bytes);
            if (state != u"AGREED" && state != u"NOT_AGREED" && state != u"ERROR") __builtin_trap();
            break;
        }
        case 1: {
            const TNY_import_answer a = read_import_answer(text);
            if (a.complete && (a.files.empty() || !a.files.back().brought)) __builtin_trap();
            break;
        }
        case 2:
            PL_add_recommend(text);
            recommend_list().Clear();
            break;
        case 3:
            PL_change_notice(text);
            break;
        default:
            read_counts(bytes.split('\x01'));
            break;
    }
    return 0;
}
