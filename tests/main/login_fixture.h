// The main window over the client's start steps with the DS, CS, NS and HTTP peers on loopback:
// a server list that points every server at its peer, a rule set, the terms service, and the
// login's dialogs and balloons recorded.
#pragma once

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <memory>

#include "app/client_fixture.h"
#include "config/dadi_config.h"
#include "config/login_identity.h"
#include "core/builtin_keys.h"
#include "core/process_state.h"
#include "core/shell_registry.h"
#include "main/main_login.h"
#include "net/cs_client.h"
#include "net/ds_client.h"
#include "ns/ns_client.h"
#include "peers/cs_peer.h"
#include "peers/ds_peer.h"
#include "peers/http_peer.h"
#include "peers/ns_peer.h"

inline constexpr char kPassword[] = "pw1234";

class LoginTest : public ClientTest {
protected:
    void SetUp() override {
        ClientTest::SetUp();
        set_domain_index(-1);
        cs_options.users = {{"kim", kPassword}};
        cs_options.login_key = builtin_keys()->login_encrypt_key;
        cs_options.ots_key = builtin_keys()->ots_key;
        cs_options.aes_key = builtin_keys()->aes_key;
        ds_options.rules_user_id = "kim";
        ds_options.rules_body1 =
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<rules>\n"
            " <rule rule_code=\"5B39C8B553C821E7CDDC6DA64B5BD2EE\" lang_name=\"\">\n"
            "  <function func_code=\"FUNC_USER_29\" func_kind=\"USER\" func_name=\"Greeting\""
            " allow_dup=\"0\" func_value1=\"hello\" func_value2=\"\"/>\n"
            " </rule>\n</rules>\n";
        terms = [](const THttpPeerRequest&) {
            THttpPeerReply r;
            r.body = R"({"result":"SUCCESS","agreed":"Y"})";
            return r;
        };
        // 99946 connects the notification server as its handler does.
        on_record = [](TNY_message_recieved_data& r) {
            if (r.cmd != 99946) return;
            if (TNY_ns_packet_object* ns = ns_client()) {
                ns->set_user_id(own_user_id());
                ns->Execute();
            }
        };
    }

    void TearDown() override {
        global_ds_client().DisConnect(QStringLiteral("test end"));
        // Its serving thread calls the terms answer, which the next set-up replaces.
        http.reset();
        ClientTest::TearDown();
        set_lx_hayyp_vbon({});
    }

    // The peers, the settings pointing at them, the start steps and the window with its
    // recorders. extra_ini goes into the settings file, options into nyx_prog.opt.
    void boot(const QByteArray& extra_ini = {}, const QByteArray& options = {}) {
        hints.clear();
        boxes.clear();
        opened.clear();
        terms_shown = main_closes = 0;
        QFile::remove(dir.path() + "/registry.ini");
        cs = std::make_unique<TCsPeer>(cs_options);
        ns = std::make_unique<TNsPeer>();
        http = std::make_unique<THttpPeer>([this](const THttpPeerRequest& r) { return terms(r); });
        ds_options.server_list = server_list();
        ds = std::make_unique<TDsPeer>(ds_options);
        settings("[system]\nds_ip=127.0.0.1\nds_port=" + QByteArray::number(ds->port()) +
                 "\n[program]\nconnect_delay_time=1\n" + extra_ini);
        QFile opt(root + "nyx_prog.opt");
        ASSERT_TRUE(opt.open(QIODevice::WriteOnly));
        opt.write("[option]\nuse_prog_document=0\nno_use_cs_hint=1\n" + options);
        opt.close();
        start();
        // An ephemeral port: test programs run side by side.
        update_config([](TNY_dadi_config& c) { c.Env_udp_server_port = 0; });
        TNY_main_login& l = window().login();
        l.connect_pause_ms = 10;
        l.calls.display_hint = [this](const QString& text, const QString& title, int ms) {
            hints << text + "|" + title + "|" + QString::number(ms);
        };
        l.calls.hide_hint = [] {};
        l.calls.message_box = [this](const QString& title, const QString& text, const QString& ok,
                                     const QString& cancel) {
            boxes << QStringList{title, text, ok, cancel}.join('|');
            return box_answer;
        };
        l.calls.terms_dialog = [this] {
            ++terms_shown;
            return terms_answer;
        };
        l.calls.open_url = [this](const QString& url) { opened << url; };
        l.calls.main_close = [this] { ++main_closes; };
        window().show();
    }

    QByteArray server_list() const {
        const QByteArray lo = "127.0.0.1";
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<server_info>\n"
               " <current ver=\"51\" hash=\"ab12cd\"/>\n"
               " <ds pubip=\"127.0.0.1\"/>\n"
               " <cs pubip=\"IP=127.0.0.1,NAT=N\" port=\"" +
               QByteArray::number(cs->port()) +
               "\"/>\n"
               " <ns pubip=\"127.0.0.1\" port=\"" +
               QByteArray::number(ns->port()) +
               "\" timeout=\"90\"/>\n"
               " <fs pubip=\"127.0.0.1\" port=\"12641\" count=\"3\"/>\n"
               " <ps pubip=\"127.0.0.1\" port=\"12673\"/>\n"
               " <fetch pubip=\"127.0.0.1\" port=\"12681\"/>\n"
               " <http pubip=\"127.0.0.1\" port=\"" +
               QByteArray::number(http->port()) + "\"/>\n" + list_extra + "</server_info>\n";
    }

    // Types the id and password and clicks the login button, as a person does.
    void type_and_log_in(const QString& id, const QString& password) {
        TFM_main& w = window();
        w.ED_user_id->clear();
        w.ED_password->clear();
        QTest::keyClicks(w.ED_user_id, id);
        // Typed where the keyboard can type it; other characters arrive as a pasted text.
        bool ascii = true;
        for (QChar ch : password) ascii = ascii && ch.unicode() < 0x80;
        if (ascii)
            QTest::keyClicks(w.ED_password, password);
        else
            w.ED_password->setText(password);
        QTest::mouseClick(w.BTN_login, Qt::LeftButton);
    }

    // The login user id, as the login card sets it.
    static void as_user(const QString& id) {
        QString login_id;
        set_login_user_id(*config(), id, false, false, login_id);
    }

    [[nodiscard]] QString reg(const QString& name) const {
        return reg_get_value(TRegRoot::current_user, login_registry_key(), name, false).toString();
    }

    [[nodiscard]] std::vector<int> ds_commands() {
        std::vector<int> out;
        for (const TDsPeerRequest& r : ds->requests()) out.push_back(r.command);
        return out;
    }

    [[nodiscard]] bool logged(const QString& text) { return !log->lines().filter(text).isEmpty(); }

    TCsPeerOptions cs_options;
    TDsPeerOptions ds_options;
    QByteArray list_extra;
    THttpPeer::Responder terms;
    std::unique_ptr<TCsPeer> cs;
    std::unique_ptr<TNsPeer> ns;
    std::unique_ptr<THttpPeer> http;
    std::unique_ptr<TDsPeer> ds;
    QStringList hints, boxes, opened;
    TNY_modal_kind box_answer = umk_ok, terms_answer = umk_ok;
    int terms_shown = 0, main_closes = 0;
};
