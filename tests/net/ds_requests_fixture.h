// The fixture of the DS request tests: English dictionary texts, settings in a temporary
// folder, the process-wide values reset, and a client for user "kim" pointed at a DS peer.
#pragma once

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <mutex>
#include <vector>

#include "config/dadi_config.h"
#include "config/dadi_rules.h"
#include "core/process_state.h"
#include "core/text_lookup.h"
#include "net/ds_client.h"
#include "net_test_support.h"
#include "peers/ds_peer.h"

class DsRequests : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = *config();
        set_lang_library_dir(QStringLiteral(NY_LANG_LIB_DIR));
        set_language_folder(QStringLiteral(NY_SKIN_LANGUAGE_DIR));
        QString name = QStringLiteral("English");
        ASSERT_TRUE(load_language_dictionary(name));
        update_config([this](TNY_dadi_config& c) { c = TNY_dadi_config(settings_path); });
        reset_ds_request_values();
        set_loaded_rule_codes({});
        dadi_rules().Clear();
        set_server_messenger_version({});
        set_local_address(QStringLiteral("10.1.2.3"), QStringLiteral("00-11-22-33-44-55"));
    }
    void TearDown() override {
        dadi_rules().Clear();
        update_config([this](TNY_dadi_config& c) { c = saved_; });
        release_dictionary();
    }
    std::unique_ptr<TNY_ds_packet_object> client_for(quint16 port, int command) {
        update_config([&](TNY_dadi_config& c) {
            c.Env_ds_ip = "127.0.0.1";
            c.Env_ds_port = port;
        });
        TNY_net_options o;
        o.retry_pause_ms = 0;
        o.connect_step_ms = 2000;
        auto ds = std::make_unique<TNY_ds_packet_object>(o);
        ds->CallbackErrorEvent = [this](TNY_network_component*, TNY_tcp_client*, const QString& t,
                                        bool h, int) {
            std::lock_guard g(events_lock_);
            events_.push_back({t, h});
        };
        ds->command = command;
        ds->set_user_id("kim");
        ds->reply_timeout_ms = 2000;
        ds->body_timeout_ms = 2000;
        return ds;
    }
    // The texts reported so far (only those for the user with hinted_only); any thread reports.
    QStringList texts(bool hinted_only) {
        std::lock_guard g(events_lock_);
        QStringList out;
        for (const auto& [text, hint] : events_)
            if (hint || !hinted_only) out << text;
        return out;
    }
    void clear_events() {
        std::lock_guard g(events_lock_);
        events_.clear();
    }
    QString joined() { return texts(false).join(QStringLiteral("\n")); }

    TNY_dadi_config saved_;
    QTemporaryDir dir;
    QString settings_path = dir.path() + "/nyx_config.ini";
    std::mutex events_lock_;
    std::vector<std::pair<QString, bool>> events_;
};

// The text field of a request record (NUL-ended, UTF-8).
inline QString field(const QByteArray& raw, int offset, int width) {
    return QString::fromUtf8(raw.mid(offset, width).split('\0').first());
}
inline std::int32_t int_at(const QByteArray& raw, int offset) {
    std::uint32_t u = 0;
    for (int i = 0; i < 4; ++i) u |= std::uint32_t(std::uint8_t(raw[offset + i])) << (8 * i);
    return std::int32_t(u);
}
