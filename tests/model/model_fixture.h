// A clean registry, friend set, own profile and default settings for each model test.
#pragma once

#include <gtest/gtest.h>

#include "config/dadi_config.h"
#include "core/process_state.h"
#include "model/contacts_item.h"
#include "model/friends.h"
#include "model/user_names.h"

class ModelTest : public ::testing::Test {
protected:
    void SetUp() override { reset(); }
    void TearDown() override { reset(); }

    static void reset() {
        free_all_contacts_items();
        user_friends().clear();
        update_config([](TNY_dadi_config& c) { c = TNY_dadi_config(); });
        set_own_user_id(QStringLiteral("me"));
        TNY_registry_lock lock;
        TNY_contacts_item blank;
        self_contacts_item().Assign(&blank);
        self_contacts_item().user_id = QStringLiteral("me");
    }

    // Makes and registers an entry; the registry owns it.
    static TNY_contacts_item* add_user(const QString& id, const QString& name = {}) {
        auto* item = new TNY_contacts_item;
        item->user_id = id;
        item->user_name = name;
        EXPECT_FALSE(register_contacts_item(item, false));
        return item;
    }

    static void settings(const std::function<void(TNY_dadi_config&)>& change) {
        update_config(change);
    }
};
