// The button counts (see button_counts.h).
#include "main_window/button_counts.h"

#include <QApplication>
#include <QRegularExpression>

#include "config/button_bar_layout.h"
#include "config/dadi_buttons.h"
#include "controls/graphic_button.h"
#include "core/fetch_rows.h"
#include "core/log_thread.h"
#include "core/work_queue.h"
#include "dispatch/dispatch_table.h"
#include "main/main_form.h"
#include "main_context/work_messages.h"
#include "messages/ns_server_cmds.h"
#include "net/count_poller.h"
#include "net/json_rows.h"
#include "net/xml_reader.h"
#include "web/url_template.h"

namespace {

// A whole number of at least 0 (blanks around it allowed).
std::optional<int> plain_count(const QString& text) {
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    return ok && n >= 0 ? std::optional<int>(n) : std::nullopt;
}

int number_or_zero(const QString& text) {
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    return ok ? n : 0;
}

void post(int command, const QString& sn, const QString& answer, bool error) {
    if (error) return;
    const std::optional<TNY_button_count> c = read_button_count(sn, answer);
    if (!c) return;
    // In the ids field, as the server's own count messages carry it.
    PG_push_work_message(command, nullptr, c->key + QChar(7) + QString::number(c->count));
}

// A count of the list's button: the record's badge, then the bar's button of the same tag
// (the function bar's buttons are made from the records and keep their own badge).
void show_count(TNY_dadi_btn_list& list, const char* tag, const QString& text, bool function_bar) {
    add_log(QLatin1String(tag) + text, 0);
    list.display_count(text, false);
    list.apply_count(text);
    if (!function_bar) return;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        auto* main = qobject_cast<TFM_main*>(top);
        if (!main || main->form_close) continue;
        for (const auto& btn : list.Fbuttons) {
            if (!btn->hot_count_use) continue;
            for (auto* b : main->findChildren<TOnGraphicButton*>(QStringLiteral("BTN_func_server")))
                if (b->property("Tag").toInt() == btn->Tag) {
                    // The badge is drawn from the list's badge picture.
                    if (b->HotImageFile() != btn->HotImageFile)
                        b->SetHotImageFile(btn->HotImageFile);
                    b->no_fix_text_left = true;
                    b->hot_count_use = b->hot_count_int_use = true;
                    b->hot_count = btn->hot_count_int > 0;
                    b->hot_count_int = btn->hot_count_int;
                    b->update();
                }
        }
    }
}

bool main_closing() {
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* main = qobject_cast<TFM_main*>(top)) return main->form_close;
    return false;
}

}  // namespace

void PL_data_velmor_display_func_btn_count(TNY_message_recieved_data& r) {
    if (main_closing()) return;
    show_count(func_btn_list(), "[PL_data_velmor_display_func_btn_count] ", r.user_ids, true);
}

void PL_data_velmor_display_count_btn(TNY_message_recieved_data& r) {
    if (main_closing()) return;
    show_count(count_btn_list(), "[PL_data_velmor_display_count_btn] ", r.user_ids, false);
}

std::optional<TNY_button_count> read_button_count(const QString& sn, const QString& answer) {
    if (answer.isEmpty()) return std::nullopt;
    TNY_button_count r;
    const std::optional<int> plain = plain_count(answer);
    if (answer.contains(QLatin1String("<COUNT>")) || !plain) {
        if (sn.contains(QLatin1String("JSON@"))) {
            const qsizetype brace = answer.indexOf(u'}');
            const QString json = brace < 0 ? QString() : answer.left(brace + 1);
            TNY_json_document_work work;
            work.Level = 0;
            work.ToLevel = 2;
            work.Execute(json);
            const TNY_dadi_fetch_fields* row = work.GetFields(0);
            if (!row) return std::nullopt;
            r.count = number_or_zero(row->FieldString(sn.section(u'@', 1, 1)));
            r.key = sn;
        } else if (!answer.contains(QLatin1String("count")) &&
                   !answer.contains(QLatin1String("cnt")) &&
                   !answer.contains(QLatin1String("systemname")) && !answer.contains(u'<')) {
            static const QRegularExpression digits(QStringLiteral("\\d+"));
            const QRegularExpressionMatch m = digits.match(answer);
            r.count = m.hasMatch() ? number_or_zero(m.captured(0)) : 0;
            r.key = sn;
        } else {
            TNY_xml_parser xml;
            xml.InsertEndTag = true;
            xml.scan_xml_data(answer);
            r.key = sn;
            const TNY_xml_node& items = xml.XmlNode();
            for (int i = 0; i < items.Count(); ++i) {
                const TNY_xml_node_item* item = items.Items(i);
                if (!item || item->EndTag()) continue;
                const QString tag = item->NameTag().toLower();
                if (tag == u"systemname" || tag == u"foldername") {
                    r.key = item->GetContent();
                } else if (tag == u"count" || tag == u"cnt" || tag == u"unseencount" ||
                           tag == u"generator") {
                    r.count = std::max(0, number_or_zero(item->GetContent()));
                }
            }
        }
    } else {
        r.key = sn;
        r.count = *plain;
    }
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
    set_dispatch_row(DATA_VELMOR_DISPLAY_FUNC_BTN_COUNT, PL_data_velmor_display_func_btn_count);
    set_dispatch_row(DATA_VELMOR_DISPLAY_COUNT_BTN, PL_data_velmor_display_count_btn);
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
            if (TNY_http_action_thread* poller = count_poller()) poller->Add(name, url, options);
        });
}

void release_button_counts() {
    set_dispatch_row(DATA_VELMOR_DISPLAY_FUNC_BTN_COUNT, {});
    set_dispatch_row(DATA_VELMOR_DISPLAY_COUNT_BTN, {});
    set_count_poll_hooks({}, {});
    stop_count_thread();
    func_btn_list().FOnHTTPActionResult = nullptr;
    count_btn_list().FOnHTTPActionResult = nullptr;
}
