// The small actions of the pages: the forwarding box of the phone page, the picture option of
// the view page, the proxy and connection test of the connection page and the buddy-request
// list.
#include <QNetworkProxyFactory>
#include <QNetworkProxyQuery>
#include <QPointer>
#include <QUrl>

#include "config/dadi_config.h"
#include "config/names_search.h"
#include "config/small_lists.h"
#include "controls/on_bit_btn.h"
#include "controls/on_check_box.h"
#include "core/text_lookup.h"
#include "dialogs/dialog_common.h"
#include "dialogs/msgbox.h"
#include "edits/on_combo_edit.h"
#include "edits/on_custom_edit.h"
#include "settings_ui/setup_calls.h"
#include "settings_ui/setup_form.h"
#include "settings_ui/setup_parts.h"

using namespace setup_parts;

namespace {

constexpr TColor kDisabledBack = TColor(0x00F0F0F0);

bool ask(QWidget* owner, int title, int description) {
    return showmodal_dialog(owner, owner, dictionary_text(title),
                            description ? dictionary_text(description) : QString(),
                            dictionary_text(90978), dictionary_text(90979)) == umk_ok;
}

}  // namespace

void TFM_setup::PL_wire_page_actions() {
    CB_phone_fwd->OnClick = [this](TOnCheckControl* c) {
        ED_phone_fwd->setEnabled(c->Checked());
        static_cast<TShape*>(frame_of(ED_phone_fwd))
            ->SetBrushColor(c->Checked() ? clWindow : kDisabledBack);
    };
    CB_view_use_pic->OnClick = [this](TOnCheckControl*) { CB_view_use_picClick(); };
    const auto proxy_rule = [this] {
        BTN_get_proxy->setEnabled(CB_con_use_proxy->Checked() &&
                                  ED_con_proxy_kind->ItemIndex() == 0);
    };
    CB_con_use_proxy->OnClick = [this, proxy_rule](TOnCheckControl*) {
        PL_enable_proxy_edits();
        proxy_rule();
    };
    ED_con_proxy_kind->OnChange = [proxy_rule] { proxy_rule(); };
    BTN_get_proxy->OnClick = [this](TOnBitBtn*) { BTN_get_proxyClick(); };
    BTN_con_test->OnClick = [this](TOnBitBtn*) { BTN_con_testClick(); };
    set_multi_select(LV_buddy);
    on_row_mouse(LV_buddy, [](bool, const QPoint&) {});
    BTN_buddy_ok->OnClick = [this](TOnBitBtn*) { PM_buddy_okClick(); };
}

void TFM_setup::CB_view_use_picClick() {
    QPointer<TFM_setup> self(this);
    const bool yes = ask(this, 8000645, 8000646);
    if (!self) return;
    if (!yes) {
        // Declined: the box goes back and nothing is written.
        CB_view_use_pic->SetChecked(!CB_view_use_pic->Checked());
        return;
    }
    const bool on = CB_view_use_pic->Checked() && !CB_view_use_pic->isHidden();
    update_config([on](TNY_dadi_config& w) {
        w.Env_view_use_pic = on;
        w.UpdateBool(QStringLiteral("program"), QStringLiteral("view_use_pic"), on);
    });
    if (setup_calls().restart_client) setup_calls().restart_client();
    close();
}

void TFM_setup::BTN_get_proxyClick() {
    const QList<QNetworkProxy> found = QNetworkProxyFactory::systemProxyForQuery(
        QNetworkProxyQuery(QUrl(QStringLiteral("http://www.google.com"))));
    QString text;
    for (const QNetworkProxy& p : found)
        if (p.type() == QNetworkProxy::HttpProxy && !p.hostName().isEmpty()) {
            text = p.hostName() + u':' + QString::number(p.port());
            break;
        }
    if (text.isEmpty()) return dialog_notice(this, dictionary_text(600208), 5000, uni_error);
    const int colon = text.indexOf(u':');
    ED_con_proxy_ip->SetText(colon < 0 ? text : text.left(colon));
    ED_con_proxy_port->SetText(colon < 0 ? QString() : text.mid(colon + 1));
}

void TFM_setup::BTN_con_testClick() {
    const QString address = ED_con_ds_ip->Text().trimmed();
    if (address.isEmpty()) return;
    bool ok = false;
    const int proxy_port = ED_con_proxy_port->Text().trimmed().toInt(&ok);
    update_config([&](TNY_dadi_config& w) {
        w.Env_test_use_proxy = CB_con_use_proxy->Checked();
        w.Env_test_proxy_kind = ED_con_proxy_kind->ItemIndex();
        w.Env_test_proxy_ip = ED_con_proxy_ip->Text().trimmed();
        w.Env_test_proxy_port = ok ? proxy_port : 0;
        w.Env_test_proxy_user = ED_con_proxy_user->Text();
        w.Env_test_proxy_pass = ED_con_proxy_pass->Text();
    });
    const int port = ED_con_ds_port->Text().trimmed().toInt(&ok);
    const bool reached =
        setup_calls().ds_check_server && setup_calls().ds_check_server(address, ok ? port : 12551);
    if (reached)
        dialog_notice(this, dictionary_text(600209), 3000, uni_info);
    else
        dialog_notice(this, dictionary_text(600210), 3000, uni_error);
}

void TFM_setup::PL_fill_buddy_page() {
    set_list_widths(LV_buddy, {0, 100, 110, 130, 130});
    clear_list(LV_buddy);
    const TNY_setup_calls& calls = setup_calls();
    TNY_req_buddy_list* list = calls.buddy_requests ? calls.buddy_requests() : nullptr;
    if (!list) return;
    for (int i = 0; i < list->Count(); ++i) {
        TNY_req_buddy_item* r = list->Items(i);
        if (r->status != QLatin1String("W")) continue;
        add_list_row(LV_buddy,
                     {get_multi_lang_name(r->user_id), get_multi_lang_name(r->user_name),
                      get_multi_lang_name(r->comp_name), get_multi_lang_name(r->group_name)},
                     r);
    }
}

void TFM_setup::PM_buddy_okClick() {
    const std::vector<int> rows = selected_rows(LV_buddy);
    if (rows.empty()) return dialog_notice(this, dictionary_text(8100016), 3000, uni_error);
    QPointer<TFM_setup> self(this);
    const bool yes = ask(this, 8100017, 0);
    if (!self || !yes) return;
    QString first, ids;
    int count = 0;
    for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
        auto* r = static_cast<TNY_req_buddy_item*>(list_row_data(LV_buddy, *it));
        if (!r) continue;
        if (first.isEmpty()) first = get_multi_lang_name(r->user_name);
        r->status = QStringLiteral("A");
        if (setup_calls().answer_buddy) setup_calls().answer_buddy(r->user_id, r->g_id, r->req_id);
        ids += r->user_id + u'|';
        ++count;
    }
    if (ids.endsWith(u'|')) ids.chop(1);
    if (setup_calls().add_buddy_users) setup_calls().add_buddy_users(ids);
    PL_fill_buddy_page();
    const QString text =
        count == 1 ? fill_text_argument(dictionary_text(8100015), first)
                   : fill_text_argument(fill_text_argument(dictionary_text(8100021), first),
                                        QString::number(count - 1));
    dialog_notice(this, text, 3000, uni_error);
}
