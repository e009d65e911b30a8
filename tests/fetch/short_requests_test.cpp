// The fetch server's small requests run as jobs against a raw loopback peer that reads each
// record (command and size in front) and answers with the shape the request expects.
#include "fetch/short_requests.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "fetch_lists_fixture.h"
#include "record_peer.h"

namespace {

// A head of head bytes holding command and total size, then the text.
RecordPeer::Answer sized(int head, QByteArray text) {
    return [head, text](const QByteArray& request) {
        QByteArray answer(head, '\0');
        answer.replace(0, 4, request.left(4));
        answer.replace(4, 4, le(qint32(head + text.size())));
        return answer + text;
    };
}

QByteArray field(const QByteArray& record, int at, int width) {
    return record.mid(at, width).split('\0').value(0);
}

}  // namespace

class ShortRequests : public FetchListTest {
protected:
    void SetUp() override {
        FetchListTest::SetUp();
        install_short_requests();
    }
};

TEST_F(ShortRequests, RecordsAndAnswersOfEachRequest) {
    const QByteArray room(130, 'r');
    const struct {
        int command;
        QStringList params;
        RecordPeer::Answer answer;
        int size;  // of the request
        std::function<void(const QByteArray&)> sent;
        QString result;
        int rows;
    } cases[] = {
        {25100,
         {"survey7"},
         echo_record(8, "<survey/>"),
         152,
         [](const QByteArray& r) {
             EXPECT_EQ(field(r, 12, 60), "me");
             EXPECT_EQ(field(r, 72, 80), "survey7");
             EXPECT_EQ(int_at(r, 8), 0);
         },
         "<survey/>",
         0},
        {25104,
         {"send9"},
         [](const QByteArray& r) { return r.left(8) + le(4) + "sent"; },
         88,
         [](const QByteArray& r) { EXPECT_EQ(field(r, 8, 80), "send9"); },
         "sent",
         0},
        {25102,
         {" 3", "survey7"},
         sized(8, "kim|lee|park"),
         92,
         [](const QByteArray& r) {
             EXPECT_EQ(int_at(r, 8), 3);
             EXPECT_EQ(field(r, 12, 80), "survey7");
         },
         "kim|lee|park",
         3},
        {25029,
         {},
         echo_record(68, "tok|en"),
         72,
         [](const QByteArray& r) { EXPECT_EQ(field(r, 8, 60), "me"); },
         "tok|en",
         2},
        // A 130-character room key fills its 128-byte field with 127 bytes and the NUL; the
        // sort type defaults to "name".
        {25027,
         {QString::fromLatin1(room), "", "2"},
         echo_record(164, "lee|kim"),
         168,
         [&](const QByteArray& r) {
             EXPECT_EQ(r.mid(8, 128), room.left(127) + '\0');
             EXPECT_EQ(field(r, 136, 8), "2");
             EXPECT_EQ(field(r, 144, 20), "name");
         },
         "lee|kim",
         0},
        {25035,
         {R"({"page":2})"},
         sized(8, "[page2]"),
         8 + 10,
         [](const QByteArray& r) { EXPECT_EQ(r.mid(8), R"({"page":2})"); },
         "[page2]",
         0},
        {25038,
         {"L1"},
         sized(8, "K9"),
         10,
         [](const QByteArray& r) { EXPECT_EQ(r.mid(8), "L1"); },
         "K9",
         0},
        {25036, {"L1"}, sized(8, "busy"), 10, {}, "busy", 0},
        // The vacation answer repeats the line key; the two ids remain, two fields counted.
        {25030,
         {"ab"},
         sized(16, "abu1|u2"),
         18,
         [](const QByteArray& r) {
             EXPECT_EQ(int_at(r, 8), 2);
             EXPECT_EQ(int_at(r, 12), 0);
             EXPECT_EQ(r.mid(16), "ab");
         },
         "u1|u2",
         2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        RecordPeer peer(c.answer);
        auto f = client(c.command, peer.port(), c.params);
        EXPECT_TRUE(f->Execute());
        EXPECT_FALSE(f->OccursError) << f->error().toStdString();
        EXPECT_EQ(f->result_value, c.result);
        EXPECT_EQ(f->DataRowCount, c.rows);
        const QByteArray sent = peer.last();
        ASSERT_EQ(sent.size(), c.size);
        EXPECT_EQ(int_at(sent, 0), c.command);
        EXPECT_EQ(int_at(sent, 4), c.size);
        if (c.sent) c.sent(sent);
    }
}

TEST_F(ShortRequests, EmptyAnswersMissingInputAndBadNumbers) {
    // An empty sort answer ends the job false without an error, and keeps the earlier result.
    {
        RecordPeer peer(echo_record(164, ""));
        auto f = client(25027, peer.port(), {"room1"});
        f->result_value = "before";
        EXPECT_FALSE(f->Execute());
        EXPECT_FALSE(f->OccursError);
        EXPECT_EQ(f->result_value, "before");
    }
    // A check without its text sends nothing and says what is missing.
    const struct {
        int command;
        QString report;
    } empty[] = {{25035, "[sort_user_list_page]The json is empty."},
                 {25030, "[get_chat_vacation_check]The line key is empty."},
                 {25038, "[get_chat_search_read_linekey]The line key is empty."},
                 {25036, "[get_chat_importing_check]The line key is empty."}};
    for (const auto& c : empty) {
        RecordPeer peer(sized(8, "x"));
        auto f = client(c.command, peer.port(), {""});
        errors.clear();
        EXPECT_FALSE(f->Execute());
        EXPECT_TRUE(f->OccursError);
        EXPECT_TRUE(peer.last().isEmpty());
        EXPECT_EQ(f->error(), c.report);
    }
    // A list kind that is no number stops the job with the conversion error, passed on.
    {
        RecordPeer peer(sized(8, "kim"));
        auto f = client(25102, peer.port(), {"abc", "survey7"});
        EXPECT_THROW(f->Execute(), std::invalid_argument);
        EXPECT_TRUE(f->OccursError);
        EXPECT_TRUE(peer.last().isEmpty());
    }
}

TEST_F(ShortRequests, ShortOrOversizedAnswersFailWithTheirReports) {
    // The head announces more text than ever comes: the read times out.
    {
        RecordPeer peer([](const QByteArray& r) { return r.left(4) + le(8 + 100) + "only"; });
        auto f = client(25038, peer.port(), {"L1"});
        f->read_timeout_ms = 300;
        EXPECT_FALSE(f->Execute());
        EXPECT_TRUE(f->OccursError);
        EXPECT_EQ(f->error(),
                  "[get_chat_search_read_linekey]read_buffer error...[TCP_NORMAL_TIMEOUT_30SEC]");
    }
    // A length above the reply cap is refused before anything is allocated for it.
    {
        RecordPeer peer(
            [](const QByteArray& r) { return r.left(4) + le(0x7fffffff) + QByteArray(8, 'x'); });
        auto f = client(25035, peer.port(), {"{}"});
        EXPECT_FALSE(f->Execute());
        EXPECT_TRUE(f->OccursError);
    }
}
