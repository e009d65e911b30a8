// The phone windows' tests: the NS client logged in at the NS peer and installed as the
// process's client, the own user "kim" with extension 2001, the call table made, IP-phone
// calling on with plain number rules, the skin folders of the source tree, and helpers to read
// the 12003 packets the peer got and to push phone events that stand in for the main window's
// phone handling (the event into the call table and the current call, then redraw()).
#pragma once

#include <QTemporaryDir>
#include <QtEndian>

#include "config/dadi_config.h"
#include "config/phone_rules.h"
#include "config/skin_paths.h"
#include "core/process_state.h"
#include "main_context/main_context.h"
#include "model/call_table.h"
#include "model/contacts_item.h"
#include "model/user_names.h"
#include "ns/ns_fixture.h"
#include "ns/ns_phone.h"

class PhoneFixture : public NsFixture {
protected:
    void SetUp() override {
        NsFixture::SetUp();
        set_image_directory(QStringLiteral("default"), QStringLiteral(NY_PROGRAM_DIR),
                            skin_data.path() + "/");
        set_form_skin_directory(QStringLiteral("default"), QStringLiteral(NY_PROGRAM_DIR));
        pump = std::make_unique<TTestQueuePump>();
        login();
        set_ns_client(ns.get());
        set_own_user_id(QStringLiteral("kim"));
        create_phone_users();
        {
            TNY_registry_lock lock;
            self_contacts_item().user_id = QStringLiteral("kim");
            self_contacts_item().user_tel_ipphone = QStringLiteral("2001");
        }
        set_phone_ready(true);
        update_config([](TNY_dadi_config& c) {
            c.Env_send_ipphone_yes = true;
            c.Env_send_ipphone_no_func = false;
            c.Env_send_ipphone_domain.clear();
            c.Env_send_ipphone_prefix.clear();
            c.Env_local_trunk.clear();
        });
        on_record = [this](TNY_message_recieved_data& r) {
            if (r.cmd != IPPHONE_RECV_DATA) return;
            TNY_ns_phone_event_object events;
            events.FOnCall = [this](TNY_ns_packet_object*, const TNY_info_ipphone_record& rec) {
                FC_phone_users()->insert_update_call_info(QStringLiteral("RECV"), self_phone_user(),
                                                          rec);
                if (redraw) redraw();
            };
            recieved_ns_phone_recv_data(*ns, r.bytes(), events);
        };
    }
    void TearDown() override {
        free_phone_users();
        set_phone_ready(false);
        set_ns_client(nullptr);
        ns.reset();
        pump.reset();
        {
            TNY_registry_lock lock;
            self_contacts_item().user_id.clear();
        }
        NsFixture::TearDown();
    }
    // The 12003 packets the peer got since the last call, as (acting id, XML).
    std::vector<std::pair<QString, QString>> sent(int expect, int ms = 2000) {
        peer->wait_count(IPPHONE_DATA, taken_ + expect, ms);
        std::vector<std::pair<QString, QString>> out;
        int seen = 0;
        for (const TPeerPacket& p : peer->received()) {
            if (p.command != IPPHONE_DATA || seen++ < taken_) continue;
            const QByteArray& b = p.body;
            EXPECT_EQ(p.size, b.size() + 8);
            EXPECT_EQ(qFromLittleEndian<qint32>(b.constData() + 52), b.size() - 56);
            out.emplace_back(QString::fromUtf8(b.left(52).constData()),
                             QString::fromUtf8(b.mid(56)));
        }
        taken_ += int(out.size());
        return out;
    }
    // The phone event of a call with the party 3001 in the state.
    static QByteArray call_event(const char* state) {
        const QString xml = QStringLiteral(
                                "<E><CALL num='3001' callid='c1' state='%1' "
                                "callparty='calling'/></E>")
                                .arg(QLatin1String(state));
        return make_ipphone_packet(IPPHONE_RECV_DATA, "kim", xml).mid(8);
    }
    void push_call(const char* state) {
        const int before = drained_count(IPPHONE_RECV_DATA);
        ASSERT_TRUE(peer->push(IPPHONE_RECV_DATA, call_event(state)));
        ASSERT_TRUE(pump_until(3000, [&] { return drained_count(IPPHONE_RECV_DATA) > before; }));
    }

    QTemporaryDir skin_data;
    std::unique_ptr<TTestQueuePump> pump;
    std::function<void()> redraw;
    int taken_ = 0;
};
