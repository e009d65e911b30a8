// A received chat record typed by its deciphered text, and a room's default option part.
#include "model/chat_line_in.h"

#include <gtest/gtest.h>

#include "core/builtin_keys.h"
#include "core/dadi_buffer.h"
#include "model/chat_room_item.h"
#include "model_fixture.h"
#include "ns/chat_packet.h"

using ChatLineIn = ModelTest;

TEST_F(ChatLineIn, EncipheredLinkLineIsTypedByItsPlainText) {
    struct Case {
        QString scheme, text, font;
        int cmd;
        const char* want;
    } cases[] = {
        {"OTS", "see https://example.com/a", "Nanum", 0, "L"},
        {"OTS_AES256", "plain words", "Nanum", 0, "U"},
        {"DES", "x", "EMOTICON\rsmile\rsmile.png\rNanum", 0, "E"},
        {"OTS", "x", "Nanum", 15035, "R"},
    };
    for (const Case& c : cases) {
        const TNY_chat_cipher out = encipher_chat_content(c.scheme, c.text, chat_session_key(),
                                                          builtin_keys()->encrypt_key);
        TNY_chat_packet_fields f;
        f.chat_cmd = c.cmd;
        f.font.FontName = c.font;
        f.encrypt_key = out.header;
        f.content = out.content;
        f.chat_key = "R1|me|lee";
        const QByteArray p = make_chat_packet(f);
        TNY_dadi_buffer b;
        b.SetSize(int(p.size()));
        b.WriteBuffer(p.constData(), int(p.size()));
        TNY_info_chat_record r;
        ASSERT_TRUE(read_chat_line_record(b, r));
        EXPECT_EQ(r.chat_type, c.want) << c.want;
        EXPECT_EQ(r.chat_data_desc, c.text);
        EXPECT_EQ(r.attend_ids_noself, "lee");
    }
    TNY_dadi_buffer bad;
    bad.SetSize(100);
    TNY_info_chat_record r;
    EXPECT_FALSE(read_chat_line_record(bad, r));
}

TEST_F(ChatLineIn, RoomOptionPartInItsOrder) {
    TNY_chat_room_item room(nullptr);
    room.Fchat_gubun = "agile";
    room.Fagile_code = "B7";
    room.Fupper_room_key = "N";
    room.Fopen_title = "Open \"one\"";
    room.Fagile_title = "Board";
    room.Fopen_owner = "lee";
    EXPECT_EQ(PL_make_json_data(&room),
              R"({"chatGubun":"agile","agileCode":"B7","upperRoomKey":"N","sendDevice":"P",)"
              R"("targetID":"","open_title":"Open \"one\"","agile_title":"Board",)"
              R"("open_owner":"lee"})");
    const QString file = PL_make_file_json_data(&room, "IMG");
    EXPECT_TRUE(file.endsWith(R"("open_owner":"lee","fileType":"IMG"})"));
    const TNY_chat_options o = read_chat_options(file);
    EXPECT_EQ(o.open_title, "Open \"one\"");
    EXPECT_EQ(o.file_type, "IMG");
}
