// The presence-server request routines: the event holder, search_ps_data and search_ps_org,
// the organisation-search keys and the PS thread that hands its replies to the main thread.
#include "model/ps_requests.h"

#include <QMetaObject>
#include <mutex>

#include "config/dadi_config.h"
#include "core/log_thread.h"
#include "core/process_state.h"
#include "core/token_strings.h"
#include "model/contacts_item.h"
#include "model/friends.h"
#include "model/ps_tree.h"
#include "net/command_codes.h"
#include "platform/context_post.h"

std::atomic<int> ps_record_count{0};
QString ps_last_user_buddy, ps_last_user_buddy_tree, ps_last_user_buddy_tree_group,
    ps_last_user_state, ps_last_expired_users, ps_last_group_userlist, ps_last_buddy_request_list;
int search_org_key_index = -1;
QString search_org_find_text;
const void* search_org_tree = nullptr;

// ---- holder ---------------------------------------------------------------------------------

void TNY_ps_event::error_packet(TNY_ps_packet_object*, const QString& Adata,
                                TNY_error_position Aposition) {
    if (FOnError && Fnetwork_comp) FOnError(Fnetwork_comp, Adata, Aposition);
}

void TNY_ps_event::callback_network_error(TNY_network_component*, TNY_tcp_client*,
                                          const QString& Aerror, bool Ahint, int Alang_code) {
    if (FCallbackErrorEvent && Fnetwork_comp)
        FCallbackErrorEvent(Fnetwork_comp, Fnetwork_comp->TCP_client(), Aerror, Ahint, Alang_code);
}

void TNY_ps_event::search_ps_after_read(TNY_ps_packet_object*, int Aprev_state,
                                        TNY_contacts_item* Auser, TNY_ps_read_after_kind Akind) {
    if (FOnAfterReadEvent && Fnetwork_comp)
        FOnAfterReadEvent(Fnetwork_comp, Aprev_state, Auser, Akind);
}

void TNY_ps_event::search_ps_after_end(TNY_ps_packet_object*) {
    if (FOnAfterEndEvent && Fnetwork_comp) FOnAfterEndEvent(Fnetwork_comp);
}

void TNY_ps_event::class_user_click(void* Sender) {
    if (FOnUsersClick) FOnUsersClick(Sender);
}

void TNY_ps_event::register_friends(TNY_ps_packet_object*, const QString& Auser_ids) {
    if (FOnRegisterFirends) FOnRegisterFirends(Fnetwork_comp, Auser_ids);
}

void TNY_ps_event::bind(TNY_ps_packet_object& c, bool users_click) {
    Fnetwork_comp = &c;
    c.CallbackErrorEvent = [this](TNY_network_component* s, TNY_tcp_client* t, const QString& e,
                                  bool h, int code) { callback_network_error(s, t, e, h, code); };
    c.FOnAfterReadEvent = [this](TNY_ps_packet_object* s, int p, TNY_contacts_item* u,
                                 TNY_ps_read_after_kind k) { search_ps_after_read(s, p, u, k); };
    c.FOnAfterEndEvent = [this](TNY_ps_packet_object* s) { search_ps_after_end(s); };
    c.FOnError = [this](TNY_ps_packet_object* s, const QString& d, TNY_error_position p) {
        error_packet(s, d, p);
    };
    if (users_click) c.FOnUsersClick = [this](void* s) { class_user_click(s); };
}

TNY_ps_event& ps_event_main() {
    static TNY_ps_event holder;
    return holder;
}

TNY_ps_event& ps_event_select() {
    static TNY_ps_event holder;
    return holder;
}

void bind_ps_registry(TNY_ps_packet_object& c) {
    c.find_user = [](const QString& id) {
        TNY_registry_lock lock;
        const TNY_contacts_item* e = find_contacts_item_of_id(id);
        return !e ? 0 : e->user_name.isEmpty() ? 1 : 2;
    };
    c.take_refind = [](const QString& id) {
        TNY_registry_lock lock;
        TNY_contacts_item* e = find_contacts_item_of_id(id);
        if (!e || !e->refind) return false;
        e->refind = false;
        return true;
    };
    c.mark_refind = [](const QString& id) {
        TNY_registry_lock lock;
        if (TNY_contacts_item* e = find_contacts_item_of_id(id)) e->refind = true;
    };
    c.is_friend = [](const QString& id) { return user_friends().find_user(id).has_value(); };
}

// ---- the two routines -------------------------------------------------------------------------

namespace {

void prepare_client(TNY_ps_packet_object& c, int command, TNY_ps_event& holder, bool buddy,
                    TNY_picture_thread_type picture_type, const QString& kind,
                    const QString& text) {
    holder.bind(c, false);
    bind_ps_registry(c);
    c.Fcommand = command;
    c.Fpicture_type = picture_type;
    c.set_search_user_id(text);
    c.Fsearch_condition = text;
    c.Fsearch_kind = kind;
    c.Fbuddy_user = buddy;
    c.Fdraw_user_buddy = c.Fdraw_user_buddy_height = config()->get_draw_user_buddy(0);
}

}  // namespace

bool search_ps_data(int command, TNY_ps_event& holder, bool buddy, TNY_ps_packet_object* client,
                    TNY_ps_tree* view, TNY_picture_thread_type picture_type, const QString& kind,
                    const QString& text) {
    ps_record_count = 0;
    if (client) {
        prepare_client(*client, command, holder, buddy, picture_type, kind, text);
        return false;
    }
    TNY_ps_packet_object own;
    TNY_ps_readers readers;
    readers.FViewControl = view;
    own.FReader = &readers;
    prepare_client(own, command, holder, buddy, picture_type, kind, text);
    const bool done = own.Execute();
    ps_record_count = own.FRecordCount + own.FMemoryCount;
    holder.Fnetwork_comp = nullptr;  // the client dies here
    if (!done) return false;
    switch (command) {
        case 6201:
            ps_last_user_buddy = own.Fuser_contacts;
            break;
        case 6204:
            ps_last_user_buddy_tree = own.Fuser_contacts;
            break;
        case 6205:
            ps_last_user_buddy_tree_group = own.Fuser_contacts;
            break;
        case 6055:
            ps_last_user_state = own.Fuser_contacts;
            break;
        case 6052:
            ps_last_expired_users = own.Fuser_contacts;
            break;
        case 6057:
            ps_last_group_userlist = own.Fuser_contacts;
            break;
        case 6058:
            ps_last_buddy_request_list = own.Fuser_contacts;
            break;
        case 6053:
        case 6056:
        case 6059:
        case 6060:
            holder.Fnetwork_comp = &own;
            holder.register_friends(&own, own.Fregister_friends);
            holder.Fnetwork_comp = nullptr;
            break;
        default:
            break;
    }
    return !own.FOccursError;
}

bool search_ps_org(int command, TNY_ps_event& holder, bool buddy, const QString& kind,
                   bool keep_friends, QList<TNY_contacts_item*>* list, TNY_ps_popup_menu* menu,
                   TNY_ps_tree_node* parent_node, TNY_ps_tree* view, QString& out_ids,
                   const QString& org_user_id, int class_id, const QString& code,
                   const QString& org_code) {
    add_log(QStringLiteral("[search_ps_org] Aorg_code=%1 Aclass_id=%2").arg(org_code).arg(class_id),
            0);
    TNY_ps_packet_object c;
    TNY_ps_readers readers;
    c.FReader = &readers;
    holder.bind(c, true);
    bind_ps_registry(c);
    c.Fcommand = command;
    c.Fsearch_org_code = org_code;
    if (command == 6030) {
        c.Fsearch_group_code.clear();
        c.Fsearch_condition = code;
    } else {
        c.Fsearch_group_code = code;
        c.Fsearch_condition.clear();
    }
    c.Fsearch_kind = kind;
    c.Fsearch_class_id = class_id;
    c.Forg_user_id = org_user_id;
    c.Fbuddy_user = buddy;
    c.Fdraw_user_buddy = c.Fdraw_user_buddy_height = config()->get_draw_user_buddy(0);
    readers.Freturn_list = list;
    readers.FPopupMenu = menu;
    readers.FViewControl = view;
    readers.FViewParentNode = parent_node;
    readers.FParentTree = parent_node ? &parent_node->tree() : nullptr;
    add_log(QStringLiteral("[search_ps_org] command(%1) kind(%2) group_code(%3) condition(%4) "
                           "org_user_id(%5)")
                .arg(get_ps_command_name(command), kind, c.Fsearch_group_code, c.Fsearch_condition,
                     org_user_id),
            0);
    const bool done = c.Execute();
    if (done) {
        if (!keep_friends) holder.register_friends(&c, c.Fregister_friends);
        out_ids = c.Freturn_user_ids;
    }
    holder.Fnetwork_comp = nullptr;
    return done && !c.FOccursError;
}

// ---- organisation-search keys ---------------------------------------------------------------

void clear_search_org_keys() {
    search_org_keys().clear();
    search_org_key_index = -1;
    search_org_find_text.clear();
}

void next_search_org_key() {
    ++search_org_key_index;
    if (search_org_key_index >= search_org_keys().size()) search_org_key_index = 0;
}

namespace {

int number_or_minus_one(const QString& text) {
    bool ok = false;
    const int n = text.toInt(&ok);
    return ok ? n : -1;
}

}  // namespace

void get_search_org_key(int index, TNY_search_org_key_record& record) {
    const QStringList& keys = search_org_keys();
    const QString bar = QStringLiteral("|");
    if (index < 0) {
        search_org_key_index = 0;
        const QString own = own_user_id();
        for (int i = 0; i < keys.size(); ++i) {
            const QStringList f = keys[i].split(QLatin1Char('|'));
            record.group_code = f.value(4);
            record.user_id = f.value(0);
            record.seq = number_or_minus_one(f.value(1));
            record.upper_seq = number_or_minus_one(f.value(2));
            if (record.user_id == own) {
                search_org_key_index = i;
                break;
            }
        }
    } else {
        search_org_key_index = index;
    }
    if (!keys.isEmpty() && search_org_key_index >= 0 && search_org_key_index < keys.size()) {
        const QStringList f = keys[search_org_key_index].split(QLatin1Char('|'));
        record.user_id = f.value(0);
        record.seq = number_or_minus_one(f.value(1));
        record.upper_seq = number_or_minus_one(f.value(2));
    }
}

// ---- PS thread ------------------------------------------------------------------------------

// Keeps the replies of the worker's request for the main thread.
class TNY_ps_thread::Deferred : public TNY_ps_reply_reader {
public:
    void read(TNY_ps_packet_object&, TNY_ps_reader kind, const QString& body) override {
        parts.push_back({kind, body});
    }
    std::vector<std::pair<TNY_ps_reader, QString>> parts;
};

TNY_ps_thread::TNY_ps_thread()
    : Fps_client(std::make_unique<TNY_ps_packet_object>()),
      deferred_(std::make_unique<Deferred>()) {
    Fps_client->FUseThread = true;
    Fps_client->FReader = deferred_.get();
}

TNY_ps_thread::~TNY_ps_thread() {
    if (worker_.joinable()) worker_.join();
    add_log(QStringLiteral("[TNY_ps_thread] end - ") + get_ps_command_name(Fps_client->Fcommand),
            3);
}

void TNY_ps_thread::Start() {
    if (worker_.joinable()) return;
    worker_ = std::thread([this] { Execute(); });
}

void TNY_ps_thread::Execute() {
    if (FRunning.exchange(true)) return;
    add_log(QStringLiteral("[TNY_ps_thread] start - ") + FThreadName, 3);
    try {
        Fps_client->Execute();
    } catch (const std::exception&) {
        // Already reported by the client; the thread still ends normally.
    }
    add_log(QStringLiteral("[TNY_ps_thread] execute end - ") + FThreadName, 3);
    // The worker no longer touches the client: the main thread applies the replies to the
    // registry, counts them and tells the owner.
    post_to_context(&context_, [this] {
        TNY_ps_packet_object& c = *Fps_client;
        c.FReader = &readers_;
        for (const auto& [kind, body] : deferred_->parts) {
            try {
                readers_.read(c, kind, body);
            } catch (const std::exception& e) {
                c.report_network_error(
                    QStringLiteral("[%1] %2").arg(get_ps_command_name(c.Fcommand),
                                                  QString::fromUtf8(e.what())),
                    true, -1);
            }
        }
        ps_record_count = c.FRecordCount + c.FMemoryCount;
        finished_ = true;
        if (OnTerminate) OnTerminate(this);
    });
}
