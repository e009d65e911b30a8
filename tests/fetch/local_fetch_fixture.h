// The local request methods on the user's real files: memos, rooms, chat search lines,
// collected items and link alerts filled through the stores, jobs run through Execute with the
// local, lookup and write methods installed.
#pragma once

#include "fetch/fetch_write_jobs.h"
#include "fetch/local_chat_requests.h"
#include "fetch/local_lookups.h"
#include "fetch/local_memo_requests.h"
#include "fetch_lists_fixture.h"
#include "localdb/memo_store.h"

class LocalFetchTest : public FetchListTest {
protected:
    void SetUp() override {
        FetchListTest::SetUp();
        install_local_memo_requests();
        install_local_chat_requests();
        install_local_lookups();
        install_fetch_write_jobs();
        use_options("[option]\nsave_message_data=1\n");
    }
    void TearDown() override {
        use_options("[option]\nuse_message_cache=1\nsave_message_data=0\n");
        FetchListTest::TearDown();
    }
    void use_options(const QByteArray& text) { write_prog_opt(text); }

    // A memo of the own user "me" in the main file, or in folder group of the folder file.
    static void store_memo(const QString& key, const QString& kind, const QString& send_date,
                           const QString& group = {}, const QString& recv_names = "Lee",
                           const QString& read_date = {}) {
        TNY_info_message_record m;
        m.msg_key = key;
        m.msg_kind = kind;
        m.msg_group_id = group;
        m.msg_gubun = "COMMON";
        m.subject = "subject " + key;
        m.send_id = kind == "send" ? "me" : "kim";
        m.send_name = "Kim";
        m.send_date = send_date;
        m.dest_recvids = "lee|park|";
        m.dest_recvnames = recv_names;
        m.srh_contents = "body of " + key;
        m.decypt_content = "<html><body><p>body of " + key + "</p></body></html>";
        m.read_date = read_date;
        QString error;
        ASSERT_TRUE(insert_tbl_message(m, !group.isEmpty(), error)) << error.toStdString();
    }

    // A job on a local file: Execute with the query object of that file.
    std::unique_ptr<TNY_fetch_packet_object> local_job(int command, TNY_db_connection& on,
                                                       const QStringList& params,
                                                       quint16 port = 1) {
        auto f = client(command, port, params);
        f->Query_select = &on;
        return f;
    }
};
