// The address book on the user's real address file in a temporary folder, its server
// statements sent through the query client to the fetch peer over loopback.
#pragma once

#include "addrbook/addr_node.h"
#include "fetch/addr_server_sql.h"
#include "fetch/fetch_lists_fixture.h"
#include "fetch/fetch_write_jobs.h"
#include "localdb/addr_store.h"
#include "qt_print.h"
#include "treenodes/tree_nodes.h"

class AddrBookTest : public FetchListTest {
protected:
    void SetUp() override {
        FetchListTest::SetUp();
        install_fetch_write_jobs();
        settings([this](TNY_dadi_config& c) {
            c.Env_fetch_ip = QStringLiteral("127.0.0.1");
            c.Env_fetch_port = server.port();
            c.Env_addr_use_server = true;
        });
        set_addr_server_hook(addr_server_hook_to([this](int command, const QString& sql) {
            const bool ok = dml_execute_fetch(command, nullptr, {}, {},
                                              [this](TNY_network_component*, TNY_tcp_client*,
                                                     const QString& t, bool, int) { errors << t; },
                                              sql, {});
            // The command code stays on this side: the wire carries the statement only.
            if (ok) commands << command;
            return ok;
        }));
    }
    void TearDown() override {
        set_addr_server_hook({});
        FetchListTest::TearDown();
    }

    // Rows of the address file, one text per row.
    static QStringList rows(const QString& sql) {
        return RoomCacheTest::column(db_file_paths().addr, sql);
    }
    static void run(const QString& sql) {
        TNY_sqlite_db db;
        ASSERT_TRUE(db.open(db_file_paths().addr, {}, false));
        ASSERT_TRUE(db.exec(sql)) << db.error().toStdString();
    }
    // "<command> <statement>" of what the peer received since the last call.
    QStringList sent() {
        const auto all = server.requests();
        QStringList out;
        for (size_t i = seen_; i < all.size(); ++i)
            out << QString::number(i < size_t(commands.size()) ? commands[qsizetype(i)] : 0) + " " +
                       QString::fromUtf8(all[i].body);
        seen_ = all.size();
        return out;
    }

    static TNY_addr_record contact(const QString& id, const QString& name,
                                   const QString& group = QString::fromLatin1(kAddrAllId)) {
        TNY_addr_record r;
        init_addr_record(r);
        r.addr_kind = uak_user;
        r.addr_id = id;
        r.addr_caption = name;
        r.addr_group_id = group;
        r.addr_tel_mobile =
            QStringLiteral("010-1234-%1").arg(id.mid(1).toInt(), 4, 10, QChar(u'0'));
        return r;
    }
    static TNY_addr_record group(const QString& id, const QString& name = {}) {
        TNY_addr_record r;
        init_addr_record(r);
        r.addr_id = id;
        r.addr_caption = name.isEmpty() ? id : name;
        return r;
    }
    static void store_contact(const QString& id, const QString& name, const QString& rel) {
        QString error;
        ASSERT_TRUE(db_save_addr_user_rel(udml_insert_only, contact(id, name), nullptr, error));
        if (!rel.isEmpty()) {
            ASSERT_TRUE(db_save_addr_user_rel(udml_insert_rel_only, contact(id, name, rel), nullptr,
                                              error));
        }
    }
    static void store_group(const QString& id, const QString& upper, int level, int order,
                            const QString& name = {}) {
        QString error;
        ASSERT_TRUE(
            db_save_addr_group(true, 0, level, error, order, name.isEmpty() ? id : name, upper, id))
            << error.toStdString();
    }

    // The tree as text: caption, then [count] for groups and (children) when any.
    static QString dump(TNY_addr_node_ptr node) {
        const TNY_addr_record& r = node->Data->addr_record;
        QString out = r.addr_caption;
        if (r.addr_kind == uak_group) out += QStringLiteral("[%1]").arg(r.addr_user_count);
        if (node->Count()) {
            QStringList parts;
            for (TNY_addr_node_ptr c : node->Items()) parts << dump(c);
            out += "(" + parts.join(",") + ")";
        }
        return out;
    }
    // The tree view as text: captions with children in parentheses.
    static QString dump_view(TOnTreeview& tree) {
        QStringList lines;
        tree.GetItemList(lines);
        return lines.join("|");
    }

    TFetchPeer server{[] {
        TFetchPeerOptions o;
        o.sql_reply = "ROWEFFECT=1|";
        return o;
    }()};
    size_t seen_ = 0;
    QList<int> commands;
};

class AddrTree : public AddrBookTest {
protected:
    // A small book: Alpha(kim, Two(Lee)), Beta, a group whose upper group does not exist,
    // and two contacts filed nowhere (one with a relation to the hidden root).
    void SetUp() override {
        AddrBookTest::SetUp();
        store_group("g2", "g1", 2, 1, "Two");
        store_group("g1", "addr_root_id", 1, 1, "Alpha");
        store_group("g3", "addr_root_id", 1, 2, "Beta");
        store_group("gx", "g_missing", 1, 5, "Lost");
        store_contact("u1", "kim", "g1");
        store_contact("u2", "Lee", "g2");
        store_contact("u3", "Park", {});
        store_contact("u4", "Choi", "addr_root_id");
        sent();
    }
    static QString group_rows() {
        return rows(
                   "SELECT group_id || ':' || upper_group_id || ':' || level || ':' || "
                   "group_order FROM tbl_group WHERE group_id LIKE 'g%' ORDER BY group_id")
            .join(" ");
    }
    TNY_addr_node_ptr node(const char* id) { return book.FindNode(nullptr, id, true); }
    // Shows the model in the tree view the way the address tab does: one view node per model
    // node below the root, linked both ways.
    void show() {
        book.FTreeview = &tree;
        const auto add = [this](TNY_addr_node_ptr n, TOnTreeNode* under, const auto& self) -> void {
            for (TNY_addr_node_ptr c : n->Items()) {
                TOnTreeNode* v = tree.Items.AddChild(under, c->Data->addr_record.addr_caption);
                v->SetData(c);
                c->Data->TreeNode = v;
                self(c, v, self);
            }
        };
        add(book.RootNode(), nullptr, add);
    }
    TNY_addr_node book{QStringLiteral("root"), QStringLiteral("self_addr_node"), false};
    TOnTreeview tree;
};
