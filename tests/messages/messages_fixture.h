// One logged-in client (kim) against an NS peer over loopback, on real files in a temporary
// folder, with helpers that build the chat records the peer pushes and read the ones it got.
#pragma once

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <memory>
#include <vector>

#include "config/dadi_config.h"
#include "model/contacts_item.h"
#include "ns/chat_packet.h"
#include "peers/chat_side.h"
#include "peers/ns_peer.h"

class ChatTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        saved = *config();
        update_config([](TNY_dadi_config& c) { c = TNY_dadi_config(); });
        peer = std::make_unique<TNsPeer>(peer_options());
        side = std::make_unique<TChatSide>(dir.path() + "/kim", "kim");
        ASSERT_TRUE(side->login(peer->port()));
    }
    void TearDown() override {
        side.reset();
        peer.reset();
        update_config([this](TNY_dadi_config& c) { c = saved; });
    }
    virtual TNsPeerOptions peer_options() { return {}; }

    // A record as another member sends it.
    // A registered user named after the id ("lee" is "Lee"); made once.
    static TNY_contacts_item* known_user(const QString& id) {
        TNY_contacts_item* u = find_contacts_item_of_id(id);
        if (!u) {
            u = new TNY_contacts_item;
            u->user_id = id;
            u->user_name = id.left(1).toUpper() + id.mid(1);
            register_contacts_item(u, false);
        }
        return u;
    }
    // The hints the one-user client was shown.
    QStringList hints() const {
        QStringList out;
        for (const QString& c : side->calls)
            if (c.startsWith("hint:")) out << c.mid(5);
        return out;
    }
    static TNY_chat_packet_fields record(int chat_cmd, const QString& room_key, const QString& ids,
                                         const QString& sender, const QString& content,
                                         const QString& line_key, int command = SB_CHAT_DATA) {
        TNY_chat_packet_fields f;
        f.command = command;
        f.chat_cmd = chat_cmd;
        f.room_key = room_key;
        f.room_type = ids.count('|') > 1 ? 2 : 1;
        f.line_key = line_key;
        f.send_date = "20260303120000";
        f.send_id = sender;
        f.send_name = sender;
        f.font.FontName = "Gulim";
        f.font.FontSize = 10;
        f.chat_key = room_key + "|" + ids;
        f.content = content;
        f.destination = ids + "\r" + ids;
        f.option = make_chat_option_json({}, {}, {}, {}, {}, {});
        return f;
    }
    // Pushes the record and waits until the client handled it.
    bool push(const TNY_chat_packet_fields& f) {
        const size_t lines = side->lines.size();
        const int changes = side->user_changes;
        const QByteArray p = make_chat_packet(f);
        if (!peer->push(f.command, p.mid(8))) return false;
        return side->pump_until(
            3000, [&] { return side->lines.size() > lines || side->user_changes > changes; });
    }
    // The chat records of a command the peer got, in order.
    std::vector<TNY_chat_packet_fields> sent(int command) {
        std::vector<TNY_chat_packet_fields> out;
        for (const TPeerPacket& p : peer->received()) {
            if (p.command != command) continue;
            TNY_chat_packet_fields f;
            if (split_chat_packet(ns_peer_packet(p.command, p.body), f)) out.push_back(f);
        }
        return out;
    }
    std::vector<TNY_chat_packet_fields> sent_cmd(int chat_cmd) {
        std::vector<TNY_chat_packet_fields> out;
        for (auto& f : sent(SB_CHAT_DATA))
            if (f.chat_cmd == chat_cmd) out.push_back(f);
        return out;
    }
    // Waits until the peer got n records of the chat command (5003).
    bool wait_sent(int chat_cmd, size_t n) {
        return side->pump_until(3000, [&] { return sent_cmd(chat_cmd).size() >= n; });
    }
    QStringList cache(const QString& room_key) {
        return TChatSide::cached_lines(dir.path() + "/kim", "kim", room_key);
    }

    QTemporaryDir dir;
    TNY_dadi_config saved;
    std::unique_ptr<TNsPeer> peer;
    std::unique_ptr<TChatSide> side;
};
