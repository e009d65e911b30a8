// Building the buddy tree: the contacts request, the build task and its finish step, the view
// fill, the live filter and the expanded groups.
#include "trees/buddy_tree.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonDocument>
#include <QMetaObject>
#include <QThread>
#include <QTimer>
#include <condition_variable>
#include <mutex>

#include "config/dadi_config.h"
#include "config/names_search.h"
#include "core/log_thread.h"
#include "core/ny_thread.h"
#include "core/personal_filter.h"
#include "core/process_state.h"
#include "core/text_lookup.h"
#include "model/contacts_node.h"
#include "model/ps_requests.h"
#include "platform/context_post.h"
#include "trees/buddy_requests.h"
#include "trees/buddy_tree_cache.h"
#include "trees/person_search.h"
#include "trees/tree_calls.h"

namespace {

const QString kChat = QStringLiteral("chat");
const QString kCallAddress = QStringLiteral("callAddress");
const QString kCallcenter = QStringLiteral("callcenter");
const QString kContacts = QStringLiteral("contacts");

bool on_main_thread() {
    const QCoreApplication* app = QCoreApplication::instance();
    return !app || QThread::currentThread() == app->thread();
}

QString bool_text(bool b) {
    return b ? QStringLiteral("True") : QStringLiteral("False");
}

bool is_consult_variant(const TNY_dadi_config& c) {
    return c.Env_view_use_consult && c.Env_comp_company == u"KESTRUM_BANK";
}

}  // namespace

TNY_buddy_tree::TNY_buddy_tree(TNY_trees_context& context, TNY_person_search& search)
    : ctx_(context), search_(search) {
    pool_.setMaxThreadCount(1);
    ctx_.free_buddy_model = [this] { free_all_models(); };
}

TNY_buddy_tree::~TNY_buddy_tree() {
    stopping_ = true;
    wait_for_pool(pool_);
    wait_for_pool(dept_pool_);
    ctx_.free_buddy_model = nullptr;
}

void TNY_buddy_tree::run_on_main(const std::function<void()>& fn) {
    // A stopping owner may never run the call: the wait then ends without it.
    run_on_main_and_wait(fn, [this] { return stopping_.load() || dropping_.load(); });
}

void TNY_buddy_tree::free_live_model() {
    if (self_tree_user_node) {
        self_tree_user_node->delete_contacts_node();
        delete self_tree_user_node;
        self_tree_user_node = nullptr;
    }
    outside_.clear();
}

void TNY_buddy_tree::free_all_models() {
    generation_.fetch_add(1);
    dropping_ = true;
    wait_for_pool(pool_);
    dropping_ = false;
    if (built_) {
        built_->delete_contacts_node();
        built_.reset();
    }
    built_outside_.clear();
    hashes_.clear();
    free_live_model();
    ctx_.build_running = false;
    ctx_.default_group_after_build = false;
    ctx_.chat_group_dropped = false;
}

void TNY_buddy_tree::add_hash(QString TNY_dadi_config::*field, const QString& key,
                              const QString& value) {
    hashes_.push_back({field, key, value});
}

bool TNY_buddy_tree::PL_get_user_buddy() {
    const auto c = config();
    const TNY_contacts_flags f = contacts_flags(*c);
    QString kinds;
    const QString json =
        PL_create_contacts_json(c->Env_comp_company == u"KESTRUM_BANK" && c->Env_view_use_consult,
                                f.chat, f.dept, f.callAddress, f.agile, f.share, f.coop, kinds);
    update_config([&](TNY_dadi_config& n) { n.Env_default_contacts = kinds; });
    add_log(QStringLiteral("PS_GET_USER_BUDDY start"), 0);
    const bool ok = search_.PL_search_ps(6201, true, 0, false, {}, upict_buddy_treeview, {}, json);
    add_log(QStringLiteral("PS_GET_USER_BUDDY end"), 0);
    return ok;
}

void TNY_buddy_tree::PL_build_user_buddy(bool clear, bool first_fill, bool friends) {
    add_log(QStringLiteral("[EXECUTE] Start function of PL_construct_contacts. - %1,%2")
                .arg(bool_text(clear), bool_text(first_fill)),
            0);
    const TNY_buddy_view_calls& calls = ctx_.calls.buddy;
    if (calls.set_item_heights) calls.set_item_heights();
    if (config()->Env_no_use_user_buddy) return;
    if (ctx_.build_running.exchange(true)) return;
    if (calls.set_person_drawing) calls.set_person_drawing(config()->Env_view_use_pic);
    if (clear) {
        // The rows go first: each takes its links out of the model and the entries, so the
        // model freed next reaches no row.
        if (calls.clear_all_treeview)
            calls.clear_all_treeview(QStringLiteral("PL_construct_contacts"));
        if (ctx_.buddy_view) clear_all_users_treenode(ctx_.buddy_view->view_id());
        free_live_model();
    }
    const QString answer = ps_last_user_buddy;
    hashes_.clear();
    const int generation = generation_.load();
    start_in_pool(&pool_, [this, answer, first_fill, friends, generation] {
        built_ = PL_set_contacts_user_tree(answer, built_outside_);
        // The person search's index is made here, off the window thread: the first keystroke
        // after the swap then only matches.
        built_->prepare_detached_search_index();
        post_to_context(&context_, [this, first_fill, friends, generation] {
            // A logout since the start freed the entries this build points at.
            if (generation != generation_.load()) return;
            PL_task_finish_make_user_buddy_tree(first_fill, friends);
        });
    });
    add_log(QStringLiteral("[EXECUTE] End function of PL_construct_contacts."), 0);
}

std::unique_ptr<TNY_contacts_node> TNY_buddy_tree::PL_set_contacts_user_tree(
    const QString& answer, TNY_outside_entries& outside) {
    add_log(QStringLiteral("Configurate a my contacts. [PL_set_contacts_user_tree]"), 3);
    auto root = std::make_unique<TNY_contacts_node>();
    root->Fcode = root->Fcaption = QStringLiteral("ROOT");
    root->Fgroup = true;
    root->Flevel = 0;
    const auto c = config();
    const TNY_contacts_flags f = contacts_flags(*c);
    QString kinds;
    (void)PL_create_contacts_json(f.callcenter, f.chat, f.dept, f.callAddress, f.agile, f.share,
                                  f.coop, kinds);
    for (const QString& word : kinds.split(',', Qt::SkipEmptyParts)) {
        for (const TNY_contacts_kind& k : contacts_kinds()) {
            if (word.compare(QLatin1String(k.word), Qt::CaseInsensitive) != 0) continue;
            TNY_contacts_node* node = TNY_contacts_node::add_grop_node(
                word, get_multi_lang_name(*c, k.caption()), buddy_no_save, root.get(), 0, 0,
                nullptr, k.create_group, word == kCallcenter, false, {}, 0, {});
            if (node) node->Fcontacts_type = word;
        }
    }
    const QString uid = own_user_id();
    const QJsonObject data =
        QJsonDocument::fromJson(answer.toUtf8()).object().value(QLatin1String("data")).toObject();
    if (!data.isEmpty()) {
        const QJsonObject hash = data.value(QLatin1String("hash")).toObject();
        auto hash_of = [&](const char* name) {
            const QJsonValue v = hash.value(QLatin1String(name));
            const QString t = v.isString() ? v.toString() : v.toVariant().toString();
            return t.isEmpty() ? QStringLiteral("0") : t;
        };
        // A part is rebuilt from the answer when its hash changed, else read from the cache;
        // a cache that has gone resets the hash so the next login fetches the part again.
        auto part = [&](const QString& kind, QString TNY_dadi_config::*field, const char* hname,
                        const QString& key) {
            const QString server = hash_of(hname);
            if (c.get()->*field != server) {
                PL_make_user_buddy_json(root.get(), kind, data, false, uid, outside, answer);
                add_hash(field, key, server);
            } else if (!PL_read_user_buddy_local(root.get(), kind, outside)) {
                add_hash(field, key, QStringLiteral("0"));
            }
        };
        if (is_consult_variant(*c))
            part(kCallcenter, &TNY_dadi_config::Env_contacts_consult_latest, "consult_hash",
                 QStringLiteral("contacts_consult_latest_"));
        add_log(QStringLiteral("[PL_set_contacts_user_tree] contacts data received"), 3);
        PL_make_user_buddy_json(root.get(), kChat, data, false, uid, outside, answer);
        part(kCallAddress, &TNY_dadi_config::Env_contacts_call_latest, "call_hash",
             QStringLiteral("contacts_call_latest_"));
    }
    root->SortAll();
    return root;
}

bool TNY_buddy_tree::PL_read_user_buddy_local(TNY_contacts_node* root, const QString& kind,
                                              TNY_outside_entries& outside) {
    const auto c = config();
    if (kind.isEmpty() || (kind == kChat && !c->Env_contacts_chat) ||
        (kind == kCallcenter && !c->Env_contacts_callCenter) ||
        (kind == kCallAddress && !c->Env_contacts_callAddress))
        return true;
    const QString uid = own_user_id();
    if (const auto ids = read_contacts_cache(contacts_cache_path(uid, kind + "_user.dat")))
        run_on_main([this, ids] {
            search_.PL_search_ps(PS_GET_USERS_REFRESH, true, 0, false, {}, upict_none, {}, *ids);
        });
    const auto text = read_contacts_cache(contacts_cache_path(uid, kind + ".dat"));
    if (!text) return false;
    const QJsonDocument doc = QJsonDocument::fromJson(text->toUtf8());
    if (!doc.isObject()) return false;
    PL_make_user_buddy_json(root, kind, doc.object(), true, uid, outside);
    return true;
}

void TNY_buddy_tree::PL_task_finish_make_user_buddy_tree(bool first_fill, bool friends) {
    add_log(QStringLiteral("PL_task_finish_make_user_buddy_tree. - ") + bool_text(first_fill), 0);
    if (built_) {
        free_live_model();
        self_tree_user_node = built_.release();
        outside_ = std::move(built_outside_);
        built_outside_.clear();
    }
    const QString uid = own_user_id();
    for (const HashUpdate& h : hashes_) {
        update_config([&](TNY_dadi_config& n) { n.*h.field = h.value; });
        config()->UpdateString(kContacts, h.key + uid, h.value);
    }
    hashes_.clear();
    const TNY_buddy_view_calls& calls = ctx_.calls.buddy;
    PL_make_user_buddy_treeview(ctx_.buddy_view, calls.find_text ? calls.find_text() : QString(),
                                first_fill, false);
    PL_auto_expand_buddy_group();
    // The index was made with the tree; what changed since the build is walked again once the
    // new tree has been painted, not on the first keystroke.
    QTimer::singleShot(50, &context_, [] {
        if (TNY_contacts_node* root = self_tree_user_node) root->prepare_search_index();
    });
    if (ctx_.default_group_after_build) {
        ctx_.default_group_after_build = false;
        TNY_buddy_requests requests(ctx_, search_);
        requests.PL_make_default_group();
        requests.PL_delete_chat_group();
    } else if (ctx_.chat_group_dropped) {
        TNY_buddy_requests(ctx_, search_).PL_delete_chat_group();
    }
    if (calls.refresh_birthday_group) calls.refresh_birthday_group();
    if (calls.add_spacer_row) calls.add_spacer_row();
    ctx_.wait_animation(ctx_.buddy_view, false);
    ctx_.build_running = false;
    if (friends && calls.register_friends) calls.register_friends();
}

void TNY_buddy_tree::PL_make_user_buddy_treeview(TNY_buddy_tree_view* view, const QString& find,
                                                 bool first, bool expand) {
    TNY_contacts_node* root = self_tree_user_node;
    if (!root) {
        add_log(QStringLiteral("[PL_make_user_buddy_treeview] It do not assigned the "
                               "self_tree_user_node."),
                0);
        return;
    }
    if (!view) return;
    const bool pictures = config()->Env_view_use_pic;
    add_log(QStringLiteral("[PL_make_user_buddy_treeview] run a make_user_buddy_treeview "
                           "function.[%1]")
                .arg(bool_text(pictures)),
            0);
    root->make_user_buddy_treeview(view, find, expand, first, pictures, false, false, nullptr,
                                   false, false, true, true);
    const TNY_buddy_view_calls& calls = ctx_.calls.buddy;
    const bool has_rows = std::any_of(root->subitems().begin(), root->subitems().end(),
                                      [](const TNY_contacts_node* n) { return n->Ftreenode; });
    if (has_rows) {
        if (calls.show_buddy_tree) calls.show_buddy_tree(true);
        if (calls.hide_hint) calls.hide_hint();
        view->TopScroll();
        for (const QString& code : {kChat, kCallcenter})
            if (TNY_contacts_node* n = root->find_child_node(code); n && n->Ftreenode)
                if (calls.expand_row) calls.expand_row(n->Ftreenode, false);
        if (!find.isEmpty() && calls.enable_sort_menu) calls.enable_sort_menu();
    } else if (!find.isEmpty()) {
        if (config()->Env_permit_member) {
            if (calls.show_buddy_tree) calls.show_buddy_tree(false);
        } else {
            ctx_.notice(dictionary_text(8000137), 2000);
            if (calls.post_callback)
                calls.post_callback(QStringLiteral("TFM_main.PL_change_find_edit"),
                                    [this] { PL_reset_contacts(); });
        }
    }
}

void TNY_buddy_tree::PL_reset_contacts() {
    if (!self_tree_user_node || !ctx_.buddy_view) return;
    self_tree_user_node->make_user_buddy_treeview(ctx_.buddy_view, {}, false, false,
                                                  config()->Env_view_use_pic, false, false, nullptr,
                                                  false, false, true, true);
    const auto& kids = self_tree_user_node->subitems();
    if (!kids.empty() && kids.front()->Ftreenode && ctx_.calls.buddy.expand_row)
        ctx_.calls.buddy.expand_row(kids.front()->Ftreenode, false);
}

void TNY_buddy_tree::PL_filter_user_buddy(const QString& text) {
    bool searchable = true;  // SplitJaMo's no_complete
    (void)TNY_hanguel_splite::SplitJaMo(text, searchable);
    if (!searchable) return;  // the text ends in half a character
    PL_make_user_buddy_treeview(ctx_.buddy_view, text, false, !config()->Env_show_collapse);
    ctx_.wait_animation(ctx_.buddy_view, false);
}

void TNY_buddy_tree::PL_set_expand_buddy_group(const QString& code, bool add) {
    if (code.isEmpty()) return;
    const QString uid = own_user_id();
    if (QFile::exists(contacts_cache_path(uid, QStringLiteral("groups.dat"))))
        expanded_ = read_expanded_groups(uid);
    if (add && !expanded_.contains(code))
        expanded_ << code;
    else if (!add)
        expanded_.removeAll(code);
    write_expanded_groups(uid, expanded_);
}

void TNY_buddy_tree::PL_auto_expand_buddy_group() {
    const QString uid = own_user_id();
    if (QFile::exists(contacts_cache_path(uid, QStringLiteral("groups.dat")))) {
        expanded_ = read_expanded_groups(uid);
        for (const QString& code : expanded_) {
            TNY_contacts_node* n = self_tree_user_node
                                       ? self_tree_user_node->find_contacts_code(code, kChat)
                                       : nullptr;
            if (n && n->Ftreenode && ctx_.calls.buddy.expand_row)
                ctx_.calls.buddy.expand_row(n->Ftreenode, false);
        }
    }
    if (ctx_.calls.buddy.repaint) ctx_.calls.buddy.repaint();
}
