// The request families against the fetch peer over real loopback sockets, with rooms on real
// cache files: the request methods installed, the login digest of the own user "me", the list
// gates at their start values and the re-login notices captured.
#pragma once

#include <gtest/gtest.h>

#include <QFile>

#include "config/dadi_config.h"
#include "config/prog_opt.h"
#include "fetch/chat_collect_requests.h"
#include "fetch/chat_history_requests.h"
#include "fetch/fetch_jobs.h"
#include "fetch/fetch_list_state.h"
#include "fetch/memo_list_requests.h"
#include "model/chat_room_lists.h"
#include "model/room_fixture.h"
#include "net/rest_auth.h"
#include "peers/fetch_peer.h"

class FetchListTest : public RoomCacheTest {
protected:
    void SetUp() override {
        RoomCacheTest::SetUp();
        install_chat_history_requests();
        install_chat_collect_requests();
        install_memo_list_requests();
        reset_fetch_gates();
        set_login_digest(get_sha256_text(QStringLiteral("me"), 1, true));
        set_fetch_account_notice([this](const QString& text, const QString& title, int ms) {
            notices.push_back(text + QLatin1Char('|') + title + QLatin1Char('|') +
                              QString::number(ms));
        });
    }
    void TearDown() override {
        for (int s = 0; s < int(TNY_fetch_step::count_); ++s)
            set_fetch_request_method(TNY_fetch_step(s), {});
        set_fetch_account_notice({});
        set_login_digest({});
        list.clear_all_chat_rooms();
        RoomCacheTest::TearDown();
    }

    std::unique_ptr<TNY_fetch_packet_object> client(int command, quint16 port,
                                                    const QStringList& params = {}) {
        settings([&](TNY_dadi_config& c) {
            c.Env_fetch_ip = QStringLiteral("127.0.0.1");
            c.Env_fetch_port = port;
        });
        TNY_net_options o;
        o.retry_pause_ms = 0;
        o.connect_step_ms = 2000;
        auto f = std::make_unique<TNY_fetch_packet_object>(nullptr, o);
        f->command = command;
        f->set_user_id(QStringLiteral("me"));
        f->sqlParams = params;
        f->CallbackErrorEvent = [this](TNY_network_component*, TNY_tcp_client*, const QString& t,
                                       bool, int) { errors << t; };
        return f;
    }

    // Program options from this text, as the program folder's option file.
    void write_prog_opt(const QByteArray& text) {
        const QString file = dir.path() + "/nyx_prog.opt";
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(text);
        out.close();
        create_prog_opt(file);
    }

    static QStringList column(const TNY_dadi_fetch_result& rows, const QString& field) {
        QStringList out;
        for (int i = 0; i < rows.Count(); ++i) out << rows.GetFields(i)->FieldString(field);
        return out;
    }

    TNY_chat_room_list list;
    QStringList notices, errors;
};
