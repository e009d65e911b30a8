// The message tab's test window: the tab over three trees and a right-hand pane, the local
// fetch peer's memo table, and the calls the tests record.
#pragma once

#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <QWebEngineView>

#include "browser/web_container.h"
#include "browser/web_container_view.h"
#include "chatview/on_chat_view.h"
#include "controls/on_treeview_widget.h"
#include "core/cipher_hash.h"
#include "core/date_time.h"
#include "core/text_lookup.h"
#include "fetch/fetch_list_state.h"
#include "fetch/local_fetch_fixture.h"
#include "forms/ny_form.h"
#include "memo/recv_msg_view.h"
#include "model/list_lines.h"
#include "model/list_rows.h"
#include "peers/fs_peer.h"
#include "peers/http_peer.h"
#include "views/line_handlers.h"
#include "views/message_tab.h"

namespace message_tab_test {

inline bool wait_until(const std::function<bool()>& done, int ms = 15000) {
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms) QTest::qWait(10);
    return done();
}

inline QByteArray file_bytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// count memos from lee to me and two others, newest M1; M1 carries one attachment on the FS
// peer at fs_port.
inline TFetchPeerOptions memo_server(int count, int fs_port) {
    TFetchPeerOptions o;
    o.setup = {
        "create table memos(msg_key text, msg_send_date text, msg_subject text, "
        "msg_send_id text, msg_send_name text, msg_recv_ids text, msg_recv_name text, "
        "msg_gubun text, msg_res_date text, msg_read_date text, msg_content text, "
        "encrypt_key text, msg_file_list text, DelFlag text, msg_binary_size text)",
        "begin"};
    for (int i = 1; i <= count; ++i) {
        const QString files =
            i == 1 ? QStringLiteral("127.0.0.1;%1|report.txt|5|svr_report.dat").arg(fs_port)
                   : QString();
        o.setup << QStringLiteral(
                       "insert into memos values('M%1', '%2', 'subject %1', 'lee', "
                       "'Lee', 'me|park|choi|' || char(13) || char(13), 'Me', 'N', "
                       "'', '00000000000000000', '<p>body %1</p>', '', '%3', 'n', '')")
                       .arg(i)
                       .arg(datetime_to_stamp(true, server_utc_now() - i / 24.0), files);
    }
    o.setup << "commit";
    o.queries = {{"NEW_GET_MSG_RECV",
                  "select * from memos where msg_send_date < :DATE order by msg_send_date desc "
                  "limit cast(:LIMIT as integer)"}};
    return o;
}

}  // namespace message_tab_test

using namespace message_tab_test;

class MessageTab : public LocalFetchTest {
protected:
    void SetUp() override {
        LocalFetchTest::SetUp();
        if (HasFatalFailure()) return;
        set_login_digest(get_sha256_text(QStringLiteral("me"), 1, true));
        QDir().mkpath(dir.path() + "/down");
        settings([this](TNY_dadi_config& c) {
            c.Env_language_name = "English";
            c.Env_download_file_yes = true;
            c.Env_downloadDir = dir.path() + "/down";
            c.Env_save_file_day = 30;
            c.Env_fs_ip = "127.0.0.1";
            c.Env_file_encrypt_method = "OTS";
            c.Env_session_key = "fs-session-key";
            c.Env_fetch_ip = "127.0.0.1";
        });
        add_user("me", "Me");
        add_user("lee", "Lee");
        add_user("park", "Park");
        add_user("choi", "Choi");
        TNY_line_handler_calls lc;
        lc.hint = [this](TNY_form*, const QString& text, const QString&, int, TNY_hint_icon) {
            hints << text;
        };
        lc.push_work = [this](int command, std::shared_ptr<TNY_line_work_object> object,
                              const QString&, const QString& data, const QString&) {
            work
                << QStringLiteral("%1:%2:%3").arg(command).arg(object ? object->Linekey : "", data);
        };
        lc.shell_open = [this](const QString& target) {
            opened << target;
            return true;
        };
        set_line_handler_calls(lc);

        host = std::make_unique<TNY_form>();
        host->resize(1000, 640);
        auto* row = new QHBoxLayout(host.get());
        card = new QWidget(host.get());
        auto* list = new QVBoxLayout(card);
        TNY_message_tab_controls c;
        c.host = host.get();
        c.CARD_tab_msg = card;
        c.TR_recv_msg_list = new TOnTreeviewWidget(card);
        c.TR_send_msg_list = new TOnTreeviewWidget(card);
        c.TR_res_msg_list = new TOnTreeviewWidget(card);
        for (auto* t : {c.TR_recv_msg_list, c.TR_send_msg_list, c.TR_res_msg_list})
            list->addWidget(t);
        card->setFixedWidth(360);
        row->addWidget(card);
        c.PA_tab_right_msg_form = new QWidget(host.get());
        c.PA_tab_right_msg_empty = new QLabel("empty", host.get());
        row->addWidget(c.PA_tab_right_msg_form, 1);
        row->addWidget(c.PA_tab_right_msg_empty);
        c.PA_tab_right_link_form = new QWidget(host.get());
        new QVBoxLayout(c.PA_tab_right_link_form);
        tab = new TNY_message_tab(c);
        tab->calls.hint = [this](const QString& text, const QString&, int, bool) { hints << text; };
        tab->calls.search_ps_wait = [this](const QString& ids) {
            asked << ids;
            return true;
        };
        tab->calls.send_msg_confirm = [this](TNYChatLineInfo* line) { confirmed << line->Linekey; };
        tab->calls.show_web_poll = [this](const QString& url, const QString& key) {
            polls << url + " " + key;
        };
        recv = c.TR_recv_msg_list;
        host->show();
    }
    void TearDown() override {
        delete tab;
        host.reset();
        set_line_handler_calls({});
        for (TNY_msg_list* l : {&msg_list_recv(), &msg_list_send(), &msg_list_res()})
            l->clear_all_msg_list();
        unread_counts() = TUnReadCountRecord();
        LocalFetchTest::TearDown();
    }
    void use_fetch(quint16 port) {
        settings([port](TNY_dadi_config& c) { c.Env_fetch_port = port; });
    }
    QStringList tree_keys() const {
        QStringList out;
        for (int i = 0; i < recv->Items.Count(); ++i)
            if (const auto* item = recv->Items.Item(i)->DataAs<TNY_msglist_item>())
                out << item->Flineinfo->Linekey;
        return out;
    }
    void click_row(int index) {
        const TRect r = recv->DisplayRect(recv->Items.Item(index));
        QTest::mouseClick(recv, Qt::LeftButton, {}, QPoint(r.Left + 120, r.Top + r.Height() / 2));
    }
    void grab(const QString& name) {
        host->grab().save(QStringLiteral(NY_SCREENS_DIR "/") + name + ".png");
    }

    std::unique_ptr<TNY_form> host;
    QWidget* card = nullptr;
    TNY_message_tab* tab = nullptr;
    TOnTreeviewWidget* recv = nullptr;
    QStringList hints, asked, confirmed, polls, work, opened;
};
