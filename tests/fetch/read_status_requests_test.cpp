// Read status: the unread members of a line by named SQL and by the fixed record (a raw
// loopback peer speaking the record), show_chat_unread_users through its recorded window calls,
// and memo read receipts with their display dates and the list bound.
#include "fetch/read_status_requests.h"

#include <gtest/gtest.h>

#include <QtEndian>
#include <mutex>

#include "core/date_time.h"
#include "core/text_lookup.h"
#include "fetch_lists_fixture.h"
#include "record_peer.h"

class ReadStatus : public FetchListTest {
protected:
    void SetUp() override {
        FetchListTest::SetUp();
        install_read_status_requests();
        TNY_unread_users_calls c;
        c.open_view_kind_picker = [this](QObject*, QObject*, int x, int y, int kind,
                                         const QString& title, const QString& ids,
                                         const std::function<void(const QString&)>&) {
            shown << QStringLiteral("%1,%2 kind %3 %4 %5").arg(x).arg(y).arg(kind).arg(title, ids);
        };
        c.is_transcript_view = [](QObject*) { return true; };
        c.apply_unread_line_keys = [this](QObject*, TNY_chat_room_item* room, const QString& k) {
            shown << "apply " + room->room_key() + " " + k;
        };
        set_unread_users_calls(c);
    }
    void TearDown() override {
        set_date_locale(korean_date_locale());
        set_unread_users_calls({});
        list.clear_all_chat_rooms();
        FetchListTest::TearDown();
    }
    TNY_chat_room_item* make_room() {
        auto row = std::make_unique<TNY_dadi_fetch_fields>();
        row->AddString("room_key", "room1");
        return list.create_room_item(utnck_none, *row, 0, false, false, false, false, true);
    }
    QStringList shown;
};

TEST_F(ReadStatus, FixedRecordCutsLongKeysAndCountsFields) {
    RecordPeer peer(echo_record(268, "kim|lee|"));
    auto f = client(25824, peer.port(), {"2026120100000009", "27001"});
    f->room_key = QString(150, QLatin1Char('r'));
    ASSERT_TRUE(f->Connect(ufck_fetch));
    ASSERT_TRUE(get_chat_unread_user_list(*f)) << f->error().toStdString();
    EXPECT_EQ(f->result_value, "kim|lee|");
    EXPECT_EQ(f->RecordCount, 3);
    const QByteArray r = peer.last();
    ASSERT_EQ(r.size(), 272);
    EXPECT_EQ(qFromLittleEndian<qint32>(r.constData()), 27001);
    EXPECT_EQ(qFromLittleEndian<qint32>(r.constData() + 4), 272);
    EXPECT_EQ(r.mid(8, 129), QByteArray(128, 'r') + '\0');
    EXPECT_EQ(r.mid(137, 17), QByteArray("2026120100000009") + '\0');
    EXPECT_EQ(qFromLittleEndian<qint32>(r.constData() + 268), 0);

    // Without a line key nothing is sent.
    auto g = client(25824, peer.port(), {""});
    g->room_key = "room1";
    EXPECT_FALSE(get_chat_unread_user_list(*g));
    EXPECT_EQ(g->error(), "[get_chat_unread_user_list]The line key is empty.");
}

TEST_F(ReadStatus, UnreadMembersOpenThePickerOrMarkTheLine) {
    TNY_chat_room_item* room = make_room();
    ASSERT_TRUE(room);
    {
        RecordPeer peer(echo_record(268, "kim|lee"));
        client(25824, peer.port());  // points the settings at the peer
        show_chat_unread_users(27001, nullptr, nullptr, {}, {}, {}, 40, 30, "2026120100000009",
                               room);
        EXPECT_EQ(peer.last().mid(137, 16), "2026120100000009");
    }
    {
        RecordPeer nobody(echo_record(268, ""));
        client(25824, nobody.port());
        show_chat_unread_users(27001, nullptr, nullptr, {}, {}, {}, 40, 30, "2026120100000008",
                               room);
    }
    EXPECT_EQ(shown, (QStringList{"30,40 kind 9 " + dictionary_text(500167) + " kim|lee",
                                  "apply room1 2026120100000008"}));
    // No room: nothing is asked.
    show_chat_unread_users(27001, nullptr, nullptr, {}, {}, {}, 1, 1, "x", nullptr);
    EXPECT_EQ(shown.size(), 2);
}

TEST_F(ReadStatus, NamedSqlAndReadReceipts) {
    TFetchPeerOptions o;
    o.sql_answer = [](const TFetchPeerRequest& r) -> QByteArray {
        if (r.body.contains("tbl_chat_recv"))
            return "<rows><row><chat_user_id>kim</chat_user_id></row>"
                   "<row><chat_user_id>lee</chat_user_id></row></rows>";
        return "<rows><row><msg_recv_id>kim</msg_recv_id><msg_read_date>00000000000000000"
               "</msg_read_date></row><row><msg_recv_id>lee</msg_recv_id><msg_read_date>"
               "20261201153000000</msg_read_date></row></rows>";
    };
    TFetchPeer peer(o);
    auto f = client(25810, peer.port(), {"2026120100000009"});
    f->room_key = "room1";
    ASSERT_TRUE(f->Execute());
    EXPECT_EQ(f->result_value, "kim|lee|");
    EXPECT_EQ(f->RecordCount, 2);
    const TFetchPeerRequest r = peer.requests().back();
    EXPECT_TRUE(r.key.startsWith("GET_TBL_CHAT_RECV_UNREAD_COUNT_USERS_me_"));
    EXPECT_TRUE(r.body.contains("room_key = E'room1'")) << r.body.toStdString();
    EXPECT_TRUE(r.body.contains("line_key = E'2026120100000009'"));

    // English texts read their dates in the English locale.
    settings([](TNY_dadi_config& c) { c.Env_language_name = "english"; });
    set_date_locale(english_date_locale());
    struct Case {
        int max;
        int rows;
    } cases[] = {{9999, 2}, {1, 1}, {0, 0}};
    for (const Case& c : cases) {
        settings([&](TNY_dadi_config& s) { s.Env_msg_max_view_list_person = c.max; });
        auto m = client(25816, peer.port(), {"memo1"});
        ASSERT_TRUE(m->Execute());
        ASSERT_EQ(m->sqlResult.Count(), c.rows) << c.max;
        if (c.rows < 2) continue;
        EXPECT_EQ(m->sqlResult.GetFields(0)->FieldString("msg_read_date"), "");
        const QString read = m->sqlResult.GetFields(1)->FieldString("msg_read_date");
        EXPECT_TRUE(read.endsWith(" PM") || read.endsWith(" AM")) << read.toStdString();
        // Beside the text the moment itself, which the readers' list sorts by.
        EXPECT_EQ(m->sqlResult.GetFields(1)->FieldString("msg_read_stamp").size(), 17);
        EXPECT_TRUE(peer.requests().back().body.contains("msg_user_id = E'me'"));
    }
}
