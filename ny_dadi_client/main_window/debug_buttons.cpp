// The debug panel's test buttons (see debug_buttons.h).
#include "main_window/debug_buttons.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>

#include "controls/on_treeview_widget.h"
#include "core/log_thread.h"
#include "core/process_state.h"
#include "core/text_lookup.h"
#include "dialogs/msgbox.h"
#include "dispatch/phone_events.h"
#include "layout/find_edits.h"
#include "layout/layout_panels.h"
#include "layout/main_layout.h"
#include "main/main_form.h"
#include "main/main_layout_events.h"
#include "main_window/compose_ns_connection.h"
#include "main_window/func_buttons.h"
#include "main_window/line_services.h"
#include "model/buddy_tree_upkeep.h"
#include "model/contacts_item.h"
#include "trees/buddy_requests.h"
#include "trees/buddy_tree.h"
#include "trees/person_search.h"
#include "web/rest_web_calls.h"

namespace {

// Sample data of the made-up calls and the collaboration query.
constexpr char kTestUserId[] = "demo2";
constexpr char kSampleCaller[] = "0212345678";
constexpr char kSampleExtension[] = "4021";
constexpr char kSampleEmpno[] = "20240001";
constexpr char kSampleCollab[] = "COLLAB-DEMO-1";

// The caller-information popup for a made-up incoming call of the contact.
void show_test_call(TNY_contacts_item* contact, const QString& phone, const QString& kind,
                    const QString& info) {
    contact->user_call_party = QStringLiteral("CALLED");
    contact->user_callid = QStringLiteral("callid");
    contact->mcid_phone = phone;
    contact->mcid_type = kind;
    contact->cid_info = info;
    if (const auto& show = phone_event_calls().show_mcid_popup) (void)show(contact);
}

// The registry's entry of the id, or a new entry (kept for the process) with that id.
TNY_contacts_item* test_contact(const QString& id) {
    if (TNY_contacts_item* user = id.isEmpty() ? nullptr : find_contacts_item_of_id(id))
        return user;
    static std::vector<std::unique_ptr<TNY_contacts_item>> made;
    made.push_back(std::make_unique<TNY_contacts_item>());
    made.back()->user_id = id;
    return made.back().get();
}

QString json_text(const QJsonObject& o) {
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

void BTN_mcid_IClick(TFM_main& w) {
    (void)showmodal_dialog(&w, nullptr, {}, QCoreApplication::applicationFilePath(),
                           dictionary_text(90978), {});
}

void BTN_mcid_AClick(TFM_main& w) {
    TNY_main_layout& m = w.main_layout();
    TNY_find_edits& f = m.finds();
    for (QString* t :
         {&f.FC_find_edit_user_txt, &f.FC_find_edit_org1_txt, &f.FC_find_edit_org2_txt,
          &f.FC_find_edit_org3_txt, &f.FC_find_edit_search_txt, &f.FC_find_edit_chat_txt,
          &f.FC_find_edit_open_chat_txt, &f.FC_find_edit_agile_chat_txt, &f.FC_find_edit_msg_txt,
          &f.FC_find_edit_msg_recv_txt, &f.FC_find_edit_msg_send_txt,
          &f.FC_find_edit_msg_send_res_txt, &f.FC_find_edit_phone_txt, &f.FC_find_edit_link_txt})
        t->clear();
    const TNY_ns_connection_parts& parts = ns_connection_parts();
    if (parts.buddy_tree) parts.buddy_tree->PL_build_user_buddy(false, false, false);
    if (parts.search)
        (void)parts.search->PL_search_ps(6006, true, 0, true, {}, upict_none, {},
                                         load_default_contacts());
    PL_click_main_func_btn(w, 0);
}

void BTN_mcid_OClick() {
    QJsonObject info{{"cm_nm", QString::fromUtf8("한빛상사")},
                     {"cust_nm", QString::fromUtf8("이서연")},
                     {"visor_nm", QString::fromUtf8("박준호")},
                     {"rmk", QString::fromUtf8("견적 문의")}};
    show_test_call(test_contact(kTestUserId), kSampleCaller, QStringLiteral("99"), json_text(info));
}

void BTN_mcid_CClick() {
    QJsonObject card{{"cust_no", "C-1001"},
                     {"cust_nm", QString::fromUtf8("이서연")},
                     {"company", QString::fromUtf8("한빛상사")},
                     {"dept", QString::fromUtf8("구매팀")},
                     {"tel_home", "0298765432"},
                     {"tel_office", "0212345678"},
                     {"tel_mobile", "01012345678"},
                     {"grade", "VIP"},
                     {"emp_no", kSampleEmpno},
                     {"emp_rank", QString::fromUtf8("과장")},
                     {"emp_nm", QString::fromUtf8("박준호")},
                     {"memo", QString::fromUtf8("지난주 견적 문의")}};
    for (int i = 1; i <= 14; ++i)
        card.insert(QStringLiteral("prod_%1").arg(i, 2, 10, QLatin1Char('0')),
                    i % 3 == 0 ? QStringLiteral("1") : QStringLiteral("0"));
    const QString text = json_text(card);
    // The sample holds no "userId": the popup is for a new, empty contact.
    const QString id = card.value(QLatin1String("userId")).toString();
    TNY_contacts_item* contact = test_contact(id);
    show_test_call(contact, kSampleExtension, QStringLiteral("3"), text);
}

void Button10Click() {
    const QString answer = get_agile_workcards(kSampleEmpno, QStringLiteral("KM"), kSampleCollab,
                                               QStringLiteral("ko"), {}, kSampleCollab);
    const QJsonObject o = QJsonDocument::fromJson(answer.toUtf8()).object();
    add_log(QStringLiteral("[Button10Click] ") + o.value(QLatin1String("result")).toString(), 0);
}

// The row of buttons, made at the first show.
QWidget* test_buttons(TFM_main& w) {
    TNY_main_layout& m = w.main_layout();
    if (!m.PA_buddy_client) return nullptr;
    if (auto* row = m.PA_buddy_client->findChild<QWidget*>(QStringLiteral("PA_debug_buttons")))
        return row;
    auto* row = new QWidget(m.PA_buddy_client);
    row->setObjectName(QStringLiteral("PA_debug_buttons"));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);
    QPointer<TFM_main> form(&w);
    const auto add = [&](const char* name, const char* caption, std::function<void()> action) {
        auto* b = new QPushButton(QString::fromLatin1(caption), row);
        b->setObjectName(QString::fromLatin1(name));
        b->setFixedSize(40, 22);
        QObject::connect(b, &QPushButton::clicked, b, [form, action] {
            if (form) action();
        });
        layout->addWidget(b);
    };
    TFM_main* window = &w;
    add("BTN_mcid_I", "I", [window] { BTN_mcid_IClick(*window); });
    add("BTN_mcid_A", "A", [window] { BTN_mcid_AClick(*window); });
    add("BTN_mcid_O", "O", [] { BTN_mcid_OClick(); });
    add("BTN_mcid_C", "C", [] { BTN_mcid_CClick(); });
    add("Button7", "agile", [] {
        TNY_buddy_requests* r = ns_connection_parts().requests;
        if (r && find_contacts_item_of_id(kTestUserId))
            (void)r->PL_add_buddy_user(kTestUserId, true);
    });
    add("Button8", "seed", [] {
        if (TNY_buddy_requests* r = ns_connection_parts().requests)
            r->PL_data_velmor_buddy_request_check();
    });
    add("Button9", "doc", [window] {
        if (QWidget* list = window->main_layout().TR_phone_list) list->setVisible(list->isHidden());
    });
    add("Button10", "wc", [] { Button10Click(); });
    add("BTN_token", "token",
        [] { add_log(QStringLiteral("[BTN_token] ") + (PL_get_ny_token() ? u'1' : u'0'), 0); });
    row->adjustSize();
    row->hide();
    return row;
}

// The panels whose left-button release with Ctrl toggles the debug view.
class TDebugToggle : public QObject {
public:
    TDebugToggle(TFM_main& w, QObject* owner) : QObject(owner), w_(&w) {}
    bool eventFilter(QObject*, QEvent* event) override {
        if (w_ && event->type() == QEvent::MouseButtonRelease) {
            const auto* e = static_cast<QMouseEvent*>(event);
            w_->layout_events().PA_count_btnsMouseUp(e->button(), e->modifiers());
        }
        return false;
    }

private:
    QPointer<TFM_main> w_;
};

}  // namespace

void install_debug_buttons(TFM_main& window) {
    QPointer<TFM_main> form(&window);
    window.layout_events().calls.show_test_buttons = [form](bool visible) {
        if (!form) return;
        QWidget* row = test_buttons(*form);
        if (!row) return;
        row->move(0, 0);
        row->setVisible(visible);
        if (visible) row->raise();
    };
    TNY_main_layout& m = window.main_layout();
    for (QWidget* panel :
         {static_cast<QWidget*>(m.PA_buddy_title), static_cast<QWidget*>(m.PA_advert)})
        if (panel) panel->installEventFilter(new TDebugToggle(window, panel));
}
