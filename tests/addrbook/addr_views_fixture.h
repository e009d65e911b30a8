// The two address-book instances with a small book: groups "Friends" (three contacts, one of
// them with a Hangul name), "Work" with the subgroup "Team", an empty group "Empty", and the
// group of unfiled contacts; the flat instance holds the same contacts directly under its root.
#pragma once

#include <gtest/gtest.h>

#include <QWidget>

#include "addrbook/addr_node.h"
#include "config/dadi_config.h"

inline TNY_addr_record addr_contact(const char* id, const char* caption, const char* mobile = "",
                                    const char* office = "", const char* mail = "",
                                    const char* company = "") {
    TNY_addr_record r;
    init_addr_record(r);
    r.addr_kind = uak_user;
    r.addr_id = QString::fromUtf8(id);
    r.addr_caption = QString::fromUtf8(caption);
    r.addr_tel_mobile = QString::fromUtf8(mobile);
    r.addr_tel_company = QString::fromUtf8(office);
    r.addr_mail = QString::fromUtf8(mail);
    r.addr_company = QString::fromUtf8(company);
    return r;
}

inline TNY_addr_record addr_group(const char* id, const char* caption) {
    TNY_addr_record r;
    init_addr_record(r);
    r.addr_id = QString::fromUtf8(id);
    r.addr_caption = QString::fromUtf8(caption);
    return r;
}

struct AddrFixture : ::testing::Test {
    TNY_addr_node* book = nullptr;
    TNY_addr_node* flat = nullptr;
    TNY_addr_node_ptr friends = nullptr, work = nullptr, team = nullptr, empty = nullptr,
                      unfiled = nullptr;

    static void settings(bool pictures) {
        update_config([&](TNY_dadi_config& c) {
            c.Env_view_use_pic = pictures;
            c.Env_address_use_root_node = false;
            c.Env_addr_use_server = false;
            c.Env_show_item_fit = false;
            c.Env_singline_caption = false;
            c.Env_treeview_group_use_line = true;
            c.Env_tree_use_state = true;
        });
    }

    void SetUp() override {
        settings(true);
        create_self_addr_nodes();
        book = self_addr_node();
        flat = self_find_addr_node();
        ASSERT_TRUE(book && flat);
        friends = book->AddChild(nullptr, addr_group("g_friends", "Friends"));
        work = book->AddChild(nullptr, addr_group("g_work", "Work"));
        empty = book->AddChild(nullptr, addr_group("g_empty", "Empty"));
        unfiled = book->AddChild(nullptr, addr_group("addr_all_id", "Unfiled"));
        team = book->AddChild(work, addr_group("g_team", "Team"));
        for (const TNY_addr_record& r : contacts()) {
            flat->AddChild(nullptr, r);
            const QString& id = r.addr_id;
            book->AddChild(id == u"park" ? team : id == u"noah" ? unfiled : friends, r);
        }
        book->BuildCount();
    }
    void TearDown() override {
        free_self_addr_nodes();
        settings(false);
    }

    static std::vector<TNY_addr_record> contacts() {
        return {addr_contact("kim", "김철수", "010-1234-5678", "02-555-1000", "kim@velmor.kr"),
                addr_contact("sun", "KIM Sun", "", "", "sun@velmor.kr"),
                addr_contact("lee", "이영희", "010-2222-3333"),
                addr_contact("park", "Park Jiho", "", "02-555-2000", "", "Velmor"),
                addr_contact("noah", "Noah", "", "", "noah@example.org")};
    }
};
