// The HTTP count poller, its entries, its sink and the routines that start and stop it.
#include "net/count_poller.h"

#include <memory>

#include "config/dadi_config.h"
#include "core/cipher_hash.h"
#include "core/date_time.h"
#include "core/log_thread.h"
#include "core/secure_random.h"
#include "core/token_strings.h"
#include "platform/event_wait.h"

namespace {

QString option(const QString& text, const char* key) {
    return find_key_value(text, QLatin1String(key), QStringLiteral(","), QStringLiteral("="));
}

constexpr uint32_t kMinute = 60 * 1000;
constexpr int kRequestTimeoutMs = 30000;
constexpr int kReportedTextChars = 200;

std::unique_ptr<TNY_http_action_thread> g_poller;
TNY_count_excute_event g_count_sink;

}  // namespace

uint32_t count_refresh_interval(const QString& rf, uint32_t jitter_step) {
    bool ok = false;
    uint32_t n = rf.trimmed().toUInt(&ok);
    if (!ok || n == 0) n = 15;
    if (n < 10) return n * kMinute;
    return (n - 2) * kMinute + jitter_step * 5000;
}

QByteArray post_body_from_url(QString& url) {
    const qsizetype mark = url.indexOf(QLatin1Char('?'));
    // Without a query there is nothing to move; the URL is not itself a body.
    if (mark < 0) return {};
    const QString query = url.mid(mark + 1);
    url.truncate(mark);
    QByteArray body;
    for (const QString& field : query.split(QLatin1Char('&'))) {
        if (is_blank(field)) continue;
        QString f = field;
        f.replace(QLatin1String("%3F"), QLatin1String("?"), Qt::CaseInsensitive);
        body += url_encode_uri_pct(f).toUtf8();
        body += '&';
    }
    return body;
}

// ---- entries ----------------------------------------------------------------------------------

TNY_count_http::TNY_count_http(TNY_http_action_thread* poller, const QString& option_text,
                               const QString& url_template, const QString& system_name)
    : SystemName(system_name) {
    OptionUE = option(option_text, "UE").toUpper();
    OptionLO = option(option_text, "LO");
    OptionSN = option(option_text, "SN");
    URL = poller && poller->MakeUrl ? poller->MakeUrl(url_template, option_text) : url_template;
    SRC_URL = URL;
    add_log(QStringLiteral("[TNY_count_http] system=%1 url=%2")
                .arg(SystemName, mask_url_query(SRC_URL)),
            3);
    OptionUM = option(option_text, "UM").toUpper() == QLatin1String("GET") ? QStringLiteral("GET")
                                                                           : QStringLiteral("POST");
    if (OptionUM == QLatin1String("POST")) RequestStream = post_body_from_url(URL);
    // Many clients start together; the random part keeps them from asking at the same moment.
    OptionRF = count_refresh_interval(option(option_text, "RF"), secure_random_below(12));
    LastTick = poller && poller->Tick ? poller->Tick() : tick64();
}

// ---- the poller -------------------------------------------------------------------------------

TNY_http_action_thread::TNY_http_action_thread() : TNY_thread(false) {
    sleep_time = 1;
    Tick = [] { return tick64(); };
    IsConnected = [] { return TNY_dadi_config::is_ns_client_connected(); };
    Perform = [](const TNY_http_request& r) { return http_perform(r); };
}

TNY_http_action_thread::~TNY_http_action_thread() {
    StopAndJoin();
    Clear();
}

void TNY_http_action_thread::Terminate() {
    cancel_.store(true);
    TNY_thread::Terminate();
}

TNY_count_http* TNY_http_action_thread::Add(const QString& system_name, const QString& url_template,
                                            const QString& option_text) {
    return CountHTTPList.with_locked([&](const auto&) -> TNY_count_http* {
        if (find_count_http(system_name)) return nullptr;
        if (option(option_text, "SN").isEmpty()) return nullptr;
        add_log(QStringLiteral("[TNY_http_action_thread.Add] system=") + system_name, 3);
        auto* entry = new TNY_count_http(this, option_text, url_template, system_name);
        CountHTTPList.Push(entry);
        return entry;
    });
}

TNY_count_http* TNY_http_action_thread::find_count_http(const QString& system_name) const {
    return CountHTTPList.with_locked([&](const auto& items) -> TNY_count_http* {
        for (TNY_count_http* e : items)
            if (e->SystemName == system_name) return e;
        return nullptr;
    });
}

void TNY_http_action_thread::work_step() {
    CountHTTPList.with_locked([&](const auto& items) {
        for (TNY_count_http* e : items) {
            if (Terminated()) return;
            const uint64_t now = Tick();
            if (e->first_read && now - e->LastTick < e->OptionRF) continue;
            if (IsConnected()) {
                read_entry(*e);
                e->first_read = true;
            } else {
                e->LastTick = now;
            }
        }
    });
}

TNY_http_result TNY_http_action_thread::perform(const QString& method, const QString& url,
                                                const QByteArray& body) {
    TNY_http_request request = outside_request(method, url, kRequestTimeoutMs);
    request.body = body;
    request.headers.append({QByteArrayLiteral("Content-Type"),
                            QByteArrayLiteral("application/x-www-form-urlencoded")});
    request.cancel = &cancel_;
    return Perform(request);
}

void TNY_http_action_thread::read_entry(TNY_count_http& e) {
    e.LastTick = Tick();
    report(QStringLiteral("[count] request %1 %2").arg(e.OptionUM, mask_url_query(e.URL)), 0);
    const TNY_http_result result = perform(e.OptionUM, e.URL, e.RequestStream);
    if (!result.ok) {
        const QString text = result.error_text.isEmpty()
                                 ? QStringLiteral("error %1").arg(result.error)
                                 : result.error_text;
        report(QStringLiteral("[count] %1 failed: %2").arg(e.SystemName, text), 0);
        if (OnHTTPActionResult) OnHTTPActionResult(e.SRC_URL, e.OptionSN, text, true);
        return;
    }
    report(QStringLiteral("[count] %1 status=%2").arg(e.SystemName).arg(result.status), 1);
    if (result.status < 0 || result.status >= 300) return;
    const QString text = QString::fromUtf8(result.body);
    if (text.isEmpty()) return;
    if (OnHTTPActionResult) OnHTTPActionResult(e.SRC_URL, e.OptionSN, text, false);
    report(QStringLiteral("[count] %1 reply=%2").arg(e.SystemName, text.left(kReportedTextChars)),
           0);
    if (e.OptionLO.isEmpty()) return;
    const TNY_http_result lo = perform(QStringLiteral("GET"), e.OptionLO, {});
    if (lo.ok && lo.status >= 0 && lo.status <= 299 && OnROHTTPActionResult)
        OnROHTTPActionResult(e.OptionLO, e.OptionSN, QString::fromUtf8(lo.body), false);
}

// ---- the sink and the global poller -----------------------------------------------------------

void TNY_count_excute_event::execute(TNY_thread* thread) {
    if (auto* poller = dynamic_cast<TNY_http_action_thread*>(thread)) poller->work_step();
}

void TNY_count_excute_event::error(TNY_thread*, const QString& text, int flag) {
    if (flag == 1)
        add_log(QStringLiteral("[TNY_count_excute_event] error=") + text, 1);
    else
        add_log(QStringLiteral("[TNY_count_excute_event] ") + text, 0);
}

void TNY_count_excute_event::end(TNY_thread* thread) {
    add_log(
        QStringLiteral("[TNY_count_excute_event] end ") + (thread ? thread->ThreadName : QString()),
        3);
}

TNY_http_action_thread* count_poller() {
    return g_poller.get();
}

TNY_http_action_thread* start_count_thread(
    const std::function<void(TNY_http_action_thread*)>& configure) {
    if (g_poller) return g_poller.get();
    g_poller = std::make_unique<TNY_http_action_thread>();
    TNY_http_action_thread* p = g_poller.get();
    p->ThreadName = QStringLiteral("NY_http_count_thread");
    p->OnExecute = [](TNY_thread* t) { g_count_sink.execute(t); };
    p->OnError = [](TNY_thread* t, const QString& text, int flag) {
        g_count_sink.error(t, text, flag);
    };
    if (configure) configure(p);
    p->Start(true);
    return p;
}

void stop_count_thread() {
    if (!g_poller) return;
    g_poller->Terminate();
    wait_count_thread_end();
}

bool wait_count_thread_end() {
    if (!g_poller) return false;
    TNY_http_action_thread* p = g_poller.get();
    delay_until(2000, {}, [p](const QString&) { return p->Finished(); });
    if (!p->Finished() || app_terminating()) return true;
    p->WaitFor();
    g_count_sink.end(p);
    g_poller.reset();
    return false;
}
