// A PS peer on loopback, a data folder in a temporary directory, the shipped dictionaries,
// and a context whose window calls are recorded.
#pragma once

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <mutex>

#include "config/dadi_config.h"
#include "core/folders.h"
#include "core/process_state.h"
#include "core/text_lookup.h"
#include "model/contacts_item.h"
#include "model/contacts_node.h"
#include "model/friends.h"
#include "model/ps_tree.h"
#include "model/user_names.h"
#include "peers/ps_peer.h"
#include "platform/registry.h"
#include "trees/contact_lookup.h"
#include "trees/person_search.h"
#include "trees/tree_calls.h"

// Gives each test a fresh process state and a server it can script. SetUp points the program path,
// registry file, folders, dictionaries and configuration at test data, empties the shared contact
// lists, and fills ctx with views and recording callbacks. A test then sets respond, acts through
// search or lookup, and reads sent(), notices, animation and no_result. TearDown empties the model
// and resets the configuration, because both outlive the fixture object.
class TreesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        const QString root = dir.path() + "/prog/";
        ASSERT_TRUE(QDir().mkpath(root));
        set_program_path_override(root + "Tandrel6");
        set_registry_file(TRegRoot::current_user, dir.path() + "/registry.ini");
        set_folder_options({});
        make_folder_tree();
        set_lang_library_dir(NY_LANG_LIB_DIR);
        set_language_folder(NY_SKIN_LANGUAGE_DIR);
        QString language = "English";
        ASSERT_TRUE(load_language_dictionary(language));
        // Contacts outlast a test; a leftover one could answer a lookup without the request that a
        // test counts.
        free_all_contacts_items();
        user_friends().clear();
        const QString ini = root + "nyx_config.ini";
        // The whole configuration is replaced before the peer's address is set, so no setting of
        // an earlier test remains.
        update_config([&](TNY_dadi_config& c) {
            c = TNY_dadi_config(ini);
            c.Env_ps_ip = "127.0.0.1";
            c.Env_ps_port = peer.port();
        });
        set_own_user_id("me");
        ctx.buddy_view = &buddy_view;
        ctx.search_view = &search_view;
        ctx.calls.notice.show_notice = [this](const QString& text, const QString&, int ms) {
            notices << QStringLiteral("%1/%2").arg(text).arg(ms);
        };
        ctx.calls.wait.wait_animation = [this](const void*, bool on) {
            animation << (on ? "on" : "off");
        };
        ctx.calls.search_tab.show_no_result = [this](const QString& text) { no_result << text; };
    }
    void TearDown() override {
        buddy_view.Clear();  // the rows first: they unlink themselves from the model
        delete self_tree_user_node;
        // Cleared so that the next test does not meet a pointer to the freed node.
        self_tree_user_node = nullptr;
        free_all_contacts_items();
        user_friends().clear();
        update_config([](TNY_dadi_config& c) { c = TNY_dadi_config(); });
    }

    // The requests the peer received with this command.
    std::vector<TPsPeerRequest> sent(int command) {
        std::vector<TPsPeerRequest> out;
        for (TPsPeerRequest& r : peer.requests())
            if (r.command == command) out.push_back(std::move(r));
        return out;
    }

    static QByteArray person(const QString& id, const QString& name) {
        return ps_xml_record(
            {{"gubun", "P"}, {"user_id", id}, {"user_name", name}, {"user_state", "1"}});
    }

    std::mutex lock;
    TPsPeerResponder respond;  // set by the tests before the first request
    // Declared after lock and respond, so it is destroyed before them: its handler uses both.
    // Without a responder, a request gets an empty answer under its own command.
    TPsPeer peer{{[this](const TPsPeerRequest& r) {
        std::lock_guard g(lock);
        if (respond) return respond(r);
        return std::vector<TPsPeerReply>{{r.command, {}}};
    }}};
    QTemporaryDir dir;
    TNY_ps_tree buddy_view{"TR_user_buddy"};
    TNY_ps_tree search_view{"TR_user_search"};
    // search is built from ctx, and lookup from both, so these three must stay in this order.
    TNY_trees_context ctx;
    TNY_person_search search{ctx};
    TNY_contact_lookup lookup{ctx, search};
    QStringList notices, animation, no_result;
};
