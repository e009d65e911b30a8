// The button counts (see button_counts.h).
#include "app/button_counts.h"

#include <QRegularExpression>

#include "config/button_bar_layout.h"
#include "config/dadi_buttons.h"
#include "core/fetch_rows.h"
#include "core/log_thread.h"
#include "main_context/work_messages.h"
#include "messages/ns_server_cmds.h"
#include "net/count_poller.h"
#include "net/json_rows.h"
#include "net/xml_reader.h"
#include "web/url_template.h"

namespace {

// A whole number of at least 0 (blanks around it allowed).
std::optional<int> plain_count(const QString& text) {
    // " 12 " gives 12. Empty text, "3a", "-1" and a number too large for int give no value, which
    // sends read_button_count on to the other answer forms.
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    return ok && n >= 0 ? std::optional<int>(n) : std::nullopt;
}

// Unlike plain_count this never fails: text that is not a number, or one that overflows int, gives
// 0, and a negative number passes through unchanged.
int number_or_zero(const QString& text) {
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    return ok ? n : 0;
}

void post(int command, const QString& sn, const QString& answer, bool error) {
    // A failed request or an unreadable answer pushes nothing, so it is not turned into a count of
    // 0.
    if (error) return;
    const std::optional<TNY_button_count> c = read_button_count(sn, answer);
    if (!c) return;
    // Key and count travel in one string with character 7 between them: key "mail" and count 5
    // become "mail", character 7, "5".
    PG_push_work_message(command, nullptr, {}, c->key + QChar(7) + QString::number(c->count));
}

}  // namespace

std::optional<TNY_button_count> read_button_count(const QString& sn, const QString& answer) {
    if (answer.isEmpty()) return std::nullopt;
    TNY_button_count r;
    // A plain number is tried first. Otherwise the name decides on JSON, then the answer's own
    // text decides between loose text with a number in it and XML.
    const std::optional<int> plain = plain_count(answer);
    if (answer.contains(QLatin1String("<COUNT>")) || !plain) {
        if (sn.contains(QLatin1String("JSON@"))) {
            // Only the text up to the first closing brace is parsed, so
            // [{"unread":3},{"unread":9}] is cut to [{"unread":3} and the first row counts.
            // Without a brace the parser gets an empty text.
            const qsizetype brace = answer.indexOf(u'}');
            const QString json = brace < 0 ? QString() : answer.left(brace + 1);
            TNY_json_document_work work;
            work.Level = 0;
            work.ToLevel = 2;
            work.Execute(json);
            const TNY_dadi_fetch_fields* row = work.GetFields(0);
            if (!row) return std::nullopt;
            // The field's name is the part of sn after the first "@": "JSON@unread" reads the
            // field "unread". The key stays the whole sn.
            r.count = number_or_zero(row->FieldString(sn.section(u'@', 1, 1)));
            r.key = sn;
        } else if (!answer.contains(QLatin1String("count")) &&
                   !answer.contains(QLatin1String("cnt")) &&
                   !answer.contains(QLatin1String("systemname")) && !answer.contains(u'<')) {
            // The first run of digits wins: "12 of 40" gives 12. Text without digits gives 0. The
            // expression is static, so it is built only once.
            static const QRegularExpression digits(QStringLiteral("\\d+"));
            const QRegularExpressionMatch m = digits.match(answer);
            r.count = m.hasMatch() ? number_or_zero(m.captured(0)) : 0;
            r.key = sn;
        } else {
            TNY_xml_parser xml;
            xml.InsertEndTag = true;
            xml.scan_xml_data(answer);
            // The name asked for is the key unless a systemname or foldername tag replaces it
            // below.
            r.key = sn;
            const TNY_xml_node& items = xml.XmlNode();
            for (int i = 0; i < items.Count(); ++i) {
                const TNY_xml_node_item* item = items.Items(i);
                // End tags are passed over, so each element is read once, from its start tag.
                if (!item || item->EndTag()) continue;
                // Tag names are compared in lower case, so <COUNT> and <count> are the same. If a
                // tag repeats, the last one wins: <systemname>mail</systemname><count>7</count>
                // gives key "mail" and count 7.
                const QString tag = item->NameTag().toLower();
                if (tag == u"systemname" || tag == u"foldername") {
                    r.key = item->GetContent();
                } else if (tag == u"count" || tag == u"cnt" || tag == u"unseencount" ||
                           tag == u"generator") {
                    // A negative number is shown as 0.
                    r.count = std::max(0, number_or_zero(item->GetContent()));
                }
            }
        }
    } else {
        r.key = sn;
        r.count = *plain;
    }
    // A count without a key cannot be matched to a button, so it is dropped even if the number was
    // read.
    if (r.key.trimmed().isEmpty()) return std::nullopt;
    return r;
}

void PL_func_btns_count_result(const QString&, const QString& sn, const QString& answer,
                               bool error) {
    post(DATA_VELMOR_DISPLAY_FUNC_BTN_COUNT, sn, answer, error);
}

void PL_count_btns_count_result(const QString&, const QString& sn, const QString& answer,
                                bool error) {
    post(DATA_VELMOR_DISPLAY_COUNT_BTN, sn, answer, error);
}

void install_button_counts() {
    func_btn_list().FOnHTTPActionResult = PL_func_btns_count_result;
    count_btn_list().FOnHTTPActionResult = PL_count_btns_count_result;
    set_count_poll_hooks(
        [](const TNY_HTTPActionResult& handler) {
            // The handler is set before the poller starts (the worker reads it); the poller
            // keeps the handler of the list that started it.
            (void)start_count_thread([handler](TNY_http_action_thread* p) {
                install_count_url_hook(*p);
                p->OnHTTPActionResult = handler;
            });
        },
        [](const QString& name, const QString& url, const QString& options) {
            // The poller is looked up on each call; with none running, the address is not added.
            if (TNY_http_action_thread* poller = count_poller()) poller->Add(name, url, options);
        });
}

void release_button_counts() {
    // The hooks go first, so the lists cannot start a new poller through them while the running
    // one is being stopped; the lists' own handlers are cleared last.
    set_count_poll_hooks({}, {});
    stop_count_thread();
    func_btn_list().FOnHTTPActionResult = nullptr;
    count_btn_list().FOnHTTPActionResult = nullptr;
}
