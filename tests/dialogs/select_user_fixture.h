// The user picker's test fixture: a small buddy tree, the PS peer answering searches and
// organisation requests, the NS peer, and the picker's calls recording what they were handed.
#pragma once

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QStackedWidget>
#include <mutex>

#include "config/dadi_config.h"
#include "config/dadi_rules_globals.h"
#include "config/names_search.h"
#include "controls/gradient_panel.h"
#include "controls/graphic_button.h"
#include "controls/on_bit_btn.h"
#include "controls/on_section_label.h"
#include "controls/on_treeview_widget.h"
#include "core/process_state.h"
#include "core/text_lookup.h"
#include "dialogs/dialog_answerer.h"
#include "dialogs/dialog_common.h"
#include "dialogs/select_user.h"
#include "dialogs_fixture.h"
#include "main_context/main_context.h"
#include "model/buddy_tree_upkeep.h"
#include "model/buddy_treeview.h"
#include "model/contacts_item.h"
#include "model/contacts_node.h"
#include "model/friends.h"
#include "model/list_rows.h"
#include "model/user_names.h"
#include "ns/ns_commands.h"
#include "ns/ns_fixture.h"
#include "peers/ps_peer.h"

struct Person {
    const char* id;
    const char* name;
};
const Person kBuddies[] = {
    {"kim", "Kim Minji"}, {"lee", "Lee Jun"}, {"park", "Park Sora"}, {"han", "Han Bit"}};

class SelectUser : public NsFixture {
protected:
    void SetUp() override {
        NsFixture::SetUp();
        pump = std::make_unique<TTestQueuePump>();
        free_all_contacts_items();
        user_friends().clear();
        set_own_user_id(QStringLiteral("me"));
        update_config([this](TNY_dadi_config& c) {
            c.Env_ps_ip = QStringLiteral("127.0.0.1");
            c.Env_ps_port = ps.port();
            c.Env_search_gubun = 1;
            c.Env_max_search_length = 2;
            c.Env_permit_member = true;
            c.Env_view_use_pic = false;
            c.focus_work_chat_block = false;
            c.Env_treebuddy_common_color = clWhite;
            c.Env_select_item_color = 0xF3FCEC;
        });
        for (const Person& p : kBuddies) {
            auto* u = new TNY_contacts_item;
            u->user_id = QString::fromLatin1(p.id);
            u->user_name = QString::fromLatin1(p.name);
            register_contacts_item(u, false);
        }
        make_buddy_tree();
        TNY_select_user_calls calls;
        calls.show_chat_form = [this](const TNY_select_users_list& l, bool no_save) {
            chats.push_back(ids_of(l) + (no_save ? "/nosave" : ""));
            return &test_owner();
        };
        calls.focus_chat_edit = [this](QWidget*) { ++focused; };
        calls.show_send_msg_form = [this](const TNY_select_users_list& l, const QString& mode,
                                          bool) {
            memos.push_back(ids_of(l) + "/" + mode);
            return nullptr;
        };
        calls.show_user_profile = [this](TNY_contacts_item* u, const TRect&) {
            profiles << u->user_id;
        };
        set_select_user_calls(calls);
    }
    void TearDown() override {
        set_select_user_calls({});
        set_ns_client(nullptr);
        clear_treenode_in_treeview(&main_view, false);  // its rows point into the model
        clear_self_tree_user_node();
        free_all_contacts_items();
        user_friends().clear();
        reset_rules_globals();
        set_own_group_code({});
        pump.reset();
        NsFixture::TearDown();
    }
    // The buddy tree: Buddies with Team (the buddies) and Night (empty) below it.
    void make_buddy_tree() {
        create_self_tree_user_node();
        chat = TNY_contacts_node::add_grop_node(QStringLiteral("chat"), QStringLiteral("Buddies"),
                                                buddy_save, self_tree_user_node, 1, 0, nullptr,
                                                false, false, true, {}, 0, {});
        team = TNY_contacts_node::add_grop_node(QStringLiteral("G1"), QStringLiteral("Team"),
                                                buddy_save, chat, 2, 0, nullptr, false, false, true,
                                                {}, 0, {});
        TNY_contacts_node::add_grop_node(QStringLiteral("G2"), QStringLiteral("Night"), buddy_save,
                                         chat, 2, 1, nullptr, false, false, true, {}, 0, {});
        for (const Person& p : kBuddies)
            TNY_contacts_node::add_grop_node(QString::fromLatin1(p.id), {}, buddy_save, team, 3, 0,
                                             find_contacts_item_of_id(QString::fromLatin1(p.id)),
                                             false, false, true, {}, 0, {});
    }
    static QString ids_of(const TNY_select_users_list& l) {
        QStringList ids;
        for (const TNY_select_users* s : l) ids << s->user_id;
        return ids.join(u',');
    }
    // No registry entry keeps a picked look or a preset mark.
    static void expect_no_marks() {
        for (const Person& p : kBuddies) {
            const TNY_contacts_item* u = find_contacts_item_of_id(QString::fromLatin1(p.id));
            ASSERT_NE(u, nullptr);
            EXPECT_FALSE(u->selected) << p.id;
            EXPECT_EQ(u->Fnodelete, uudk_none) << p.id;
        }
        if (const TNY_contacts_item* u = find_contacts_item_of_id(QStringLiteral("choi"))) {
            EXPECT_FALSE(u->selected) << "choi";
        }
    }
    // Opens the picker and runs act once its first tab is shown.
    TNY_modal_kind open(TNY_select_users_kind kind, std::function<void(TFM_select_user*)> act,
                        TNY_select_users_list* list = nullptr, bool no_delete = false,
                        const QString& max_ids = {}) {
        when_running<TFM_select_user>(
            [act](TFM_select_user* f) {
                ASSERT_TRUE(wait_until(2000, [f] { return f->working_end || f->showing_end; }));
                QTest::qWait(30);  // rows painted: their rectangles are known
                act(f);
            },
            80);
        return PL_show_select_user_form(&test_owner(), kind, false, false, list, nullptr,
                                        QStringLiteral("Friends"), &main_view, no_delete, max_ids);
    }
    // Clicks a row in the middle of its text (clear of the picture and the remove box).
    static void click_row(TOnTreeviewWidget* tree, const QString& user_id) {
        for (TOnTreeNode* n : tree->Items.Nodes()) {
            const TNY_contacts_item* u = TNY_buddy_treeview::node_user(n);
            if (!u || u->user_id != user_id || TNY_buddy_treeview::node_group(n)) continue;
            tree->MakeVisible(n);
            QTest::qWait(10);
            const TRect r = tree->DisplayRect(n);
            QTest::mouseClick(tree, Qt::LeftButton, {},
                              QPoint(r.Left + 120, (r.Top + r.Bottom) / 2));
            return;
        }
        ADD_FAILURE() << "no row " << user_id.toStdString() << " in "
                      << tree->objectName().toStdString();
    }
    static QStringList selected_rows(TFM_select_user* f) {
        QStringList out;
        for (TOnTreeNode* n : f->TR_sel_selected_users->Items.Nodes())
            if (const TNY_contacts_item* u = TNY_buddy_treeview::node_user(n))
                out << u->user_id;
            else if (const TNY_contacts_node* g = TNY_buddy_treeview::node_group(n))
                out << g->Fcaption;
        return out;
    }
    static int rows_of(TOnTreeviewWidget* tree) {
        int n = 0;
        for (TOnTreeNode* node : tree->Items.Nodes())
            n += TNY_buddy_treeview::node_user(node) && !TNY_buddy_treeview::node_group(node);
        return n;
    }
    // The program activates a tab as the hidden strip's button would.
    static void click_tab(TOnGraphicButton* tab) { tab->OnClick(tab); }
    static void type_enter(TFM_select_user* f, const QString& text) {
        f->ED_user_search->setFocus();
        f->ED_user_search->setText(text);
        QTest::keyClick(f->ED_user_search, Qt::Key_Return);
    }
    std::vector<TPsPeerRequest> sent(int command) {
        std::vector<TPsPeerRequest> out;
        for (TPsPeerRequest& r : ps.requests())
            if (r.command == command) out.push_back(std::move(r));
        return out;
    }

    std::unique_ptr<TTestQueuePump> pump;
    std::mutex found_lock;
    QString found_id = QStringLiteral("choi"), found_name = QStringLiteral("Choi Dan");
    int found_count = 1;  // more than one: that many numbered people
    // Organisation requests by their command (6009 base level, 6013 children), compressed or
    // not; empty: the text-search answer.
    std::function<QByteArray(int command, const TPsPeerRequest&)> org_answer;
    static int org_command(int wire) { return wire >= 6800 ? wire - 800 : wire; }
    TPsPeer ps{{[this](const TPsPeerRequest& r) {
        // Any text search finds one user ("choi", unknown until now, unless a test says).
        std::lock_guard g(found_lock);
        if (org_answer && r.command >= 6009 && r.command != 6053 && r.command != 6059)
            return std::vector<TPsPeerReply>{{r.command, org_answer(org_command(r.command), r)}};
        if (found_count > 1) {
            // Numbered people, the first one again at the end (found under two headings).
            QList<QByteArray> people;
            for (int i = 0; i <= found_count; ++i) {
                const QString n = QString::number(i % found_count);
                people << ps_json_object({{"user_id", found_id + n},
                                          {"user_name", found_name + u' ' + n},
                                          {"user_state", "1"}});
            }
            return std::vector<TPsPeerReply>{
                {r.command, "{\"result\":" + ps_json_array(people) + "}"}};
        }
        const QByteArray body =
            ps_json_object({{"user_id", found_id}, {"user_name", found_name}, {"user_state", "1"}});
        return std::vector<TPsPeerReply>{{r.command, "{\"result\":" + ps_json_array({body}) + "}"}};
    }}};
    TNY_contacts_node* chat = nullptr;
    TNY_contacts_node* team = nullptr;
    TOnTreeviewWidget main_tree;
    TNY_buddy_treeview main_view{main_tree};
    QStringList chats, memos, profiles;
    int focused = 0;
};

// Organisation group rows (seq, parent seq, caption, code) and people (id, name, department).
inline QByteArray org_group(int seq, int parent, const char* name, const char* code) {
    return ps_xml_record({{"gubun", "G"},
                          {"group_seq", QString::number(seq)},
                          {"group_parent_id", QString::number(parent)},
                          {"group_name", name},
                          {"group_code", code},
                          {"org_code", "ORG002"}});
}
inline QByteArray org_person(const char* id, const char* name, const char* code, int seq = 2) {
    return ps_xml_record({{"gubun", "P"},
                          {"user_id", id},
                          {"user_name", name},
                          {"user_group_code", code},
                          {"group_seq", QString::number(seq)},
                          {"user_state", "1"}});
}

inline TOnTreeNode* row_captioned(TOnTreeviewWidget* tree, const QString& text) {
    for (TOnTreeNode* n : tree->Items.Nodes())
        if (n->Text == text) return n;
    return nullptr;
}
