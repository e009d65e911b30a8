// The chat record layout byte for byte, its reader (fields, font rule, line-key pair, options,
// malformed packets) and the content cipher schemes as round trips through decrypt_by_scheme.
#include "ns/chat_packet.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtEndian>
#include <cstring>
#include <mutex>
#include <nlohmann/json.hpp>

#include "config/dadi_config.h"
#include "core/builtin_keys.h"
#include "core/cipher_hash.h"
#include "core/dadi_buffer.h"
#include "core/log_thread.h"
#include "core/process_state.h"
#include "log_capture.h"

namespace {

namespace h = chat_head;

// Reads without a bounds check, so the layout test asserts the packet size before it uses any
// offset.
std::int32_t le32(const QByteArray& b, int at) {
    return qFromLittleEndian<std::int32_t>(b.constData() + at);
}

QByteArray slot(const QByteArray& b, int at, int size) {
    QByteArray s = b.mid(at, size);
    return s.left(s.indexOf('\0'));
}

// Base record that the tests copy and alter. The Korean text makes byte and character counts
// differ: the content has 8 characters but 12 UTF-8 bytes, so a length counted in characters fails
// the layout test.
TNY_chat_packet_fields sample_fields() {
    TNY_chat_packet_fields f;
    f.command = SB_CHAT_DATA;
    f.room_key = "ROOM01";
    f.room_type = 2;
    f.line_key = "LINE01";
    f.unread_count = 3;
    f.send_date = "20240102030405";
    f.sender_ip = "10.0.0.7";
    f.font = {"Nanum", 11, 1 | 4, 0xFF000008u};
    f.send_id = "kim";
    f.send_name = QString::fromUtf8("김철수");
    f.encrypt_key = "NO|";
    f.chat_cmd = 0;
    f.chat_key = "ROOM01|kim|lee|park";
    f.content = QString::fromUtf8("안녕 hello");
    f.destination = "kim|lee|park\r김|이|박";
    f.option = make_chat_option_json("open", "AG1", "N", "T1", "T2", "lee");
    return f;
}

// The own user id and the configuration are process-wide. The fixture saves the whole
// configuration first and puts it back afterwards, so one test's settings don't reach the next.
class ChatPacketTest : public ::testing::Test {
protected:
    void SetUp() override {
        saved = *config();
        // This is also the sample's sender and first attendee, so the reader test can see the own
        // id left out of attend_ids_noself.
        set_own_user_id("kim");
        update_config([](TNY_dadi_config& c) {
            c.Env_chat_font_name = "LocalFont";
            c.Env_chat_font_size = 9;
            c.Env_change_font_size = false;
            c.Env_font_name = "SystemFont";
        });
    }
    void TearDown() override {
        update_config([this](TNY_dadi_config& c) { c = saved; });
        set_own_user_id({});
    }
    TNY_dadi_config saved;
};

}  // namespace

// Field offsets are literal numbers, so moving a field in the head fails here even when writer and
// reader change together and still agree with each other.
TEST_F(ChatPacketTest, HeadAndPartsAtTheirOffsets) {
    const TNY_chat_packet_fields f = sample_fields();
    const QByteArray p = make_chat_packet(f);
    const QByteArray parts[4] = {f.chat_key.toUtf8(), f.content.toUtf8(), f.destination.toUtf8(),
                                 f.option.toUtf8()};
    // The parts follow the head with no separators or terminators, so the size is the head plus
    // four UTF-8 byte lengths. The last lengths field ends at 764 + 4 * 4, which makes a head of
    // 780 bytes.
    const int total =
        h::size + int(parts[0].size() + parts[1].size() + parts[2].size() + parts[3].size());
    ASSERT_EQ(p.size(), total);
    EXPECT_EQ(le32(p, 0), 5003);
    EXPECT_EQ(le32(p, 4), total);
    EXPECT_EQ(slot(p, 8, 132), "ROOM01");
    EXPECT_EQ(le32(p, 140), 2);
    EXPECT_EQ(slot(p, 144, 132), "LINE01");
    EXPECT_EQ(le32(p, 276), 0);
    EXPECT_EQ(le32(p, 280), 3);
    EXPECT_EQ(slot(p, 284, 21), "20240102030405");
    EXPECT_EQ(slot(p, 305, 55), "10.0.0.7");
    EXPECT_EQ(le32(p, 360), 11);
    // The style fills one byte. Three zero bytes after it bring the colour to offset 368; if they
    // were left unset, equal records could give different packets.
    EXPECT_EQ(quint8(p[364]), 5);
    EXPECT_EQ(p.mid(365, 3), QByteArray(3, '\0'));
    EXPECT_EQ(quint32(le32(p, 368)), 0xFF000008u);
    EXPECT_EQ(slot(p, 372, 104), "Nanum");
    EXPECT_EQ(slot(p, 476, 51), "kim");
    EXPECT_EQ(slot(p, 527, 101), QString::fromUtf8("김철수").toUtf8());
    EXPECT_EQ(slot(p, 628, 132), "NO|");
    EXPECT_EQ(le32(p, 760), 0);
    int at = h::size;
    // Lengths sit at 764, 768, 772 and 776 for key, content, destination and option, and the
    // bodies follow in that order. A body written too long or too short also breaks the checks
    // after it.
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(le32(p, 764 + 4 * i), parts[i].size()) << i;
        EXPECT_EQ(p.mid(at, parts[i].size()), parts[i]) << i;
        at += int(parts[i].size());
    }
    // The caller passes six values, while sendDevice and targetID come from the builder itself.
    // Comparing the whole text fixes the order of the keys too.
    EXPECT_EQ(f.option.toUtf8(),
              R"({"chatGubun":"open","agileCode":"AG1","upperRoomKey":"N","sendDevice":"P",)"
              R"("targetID":"","open_title":"T1","agile_title":"T2","open_owner":"lee"})");

    // Split back: every field as written, and writing the split fields gives the same bytes.
    TNY_chat_packet_fields back;
    ASSERT_TRUE(split_chat_packet(p, back));
    EXPECT_EQ(back.line_key, f.line_key);
    EXPECT_EQ(back.font.FontColor, f.font.FontColor);
    EXPECT_EQ(back.content, f.content);
    EXPECT_EQ(make_chat_packet(back), p);
}

// The text limits are smaller than the slots: 128 bytes of 132 for the line key, 100 of 101 for
// the name and 100 of 104 for the font name. The ending NUL therefore fits, and a long value can't
// run into the next field.
TEST_F(ChatPacketTest, LongSlotsAreCutInsideTheirSlotOnACharacterBoundary) {
    TNY_chat_packet_fields f = sample_fields();
    f.line_key = QString(200, 'k');
    f.send_name = QString(60, QChar(0xAE40));  // 3 UTF-8 bytes each: 180 bytes
    f.font.FontName = QString(150, 'f');
    const QByteArray p = make_chat_packet(f);
    EXPECT_EQ(slot(p, 144, 132).size(), 128);
    EXPECT_EQ(p[144 + 128], '\0');
    // A 34th character would need 102 bytes. Filling the 100th byte with part of it would leave
    // broken UTF-8 for the reader.
    EXPECT_EQ(slot(p, 527, 101), QString(33, QChar(0xAE40)).toUtf8());  // 99 bytes, not 100
    EXPECT_EQ(slot(p, 372, 104).size(), 100);
    EXPECT_EQ(slot(p, 476, 51), "kim");  // untouched by the long font name
}

TEST_F(ChatPacketTest, ReaderFillsTheChatRecord) {
    TNY_chat_packet_fields f = sample_fields();
    // The blanks around the date must be trimmed, and last_date takes the same 14 digits as
    // send_date.
    f.send_date = " 20240102030405 ";
    TNY_dadi_buffer b;
    const QByteArray p = make_chat_packet(f);
    b.SetSize(int(p.size()));
    b.WriteBuffer(p.constData(), int(p.size()));

    TNY_info_chat_record r;
    ASSERT_TRUE(recieved_splite_chat_record(b, r));
    EXPECT_EQ(r.chat_cmd, 0);
    EXPECT_EQ(r.room_type, 2);
    EXPECT_EQ(r.line_key, "LINE01");
    EXPECT_TRUE(r.real_line_key.isEmpty());
    EXPECT_EQ(r.send_date, "20240102030405");
    EXPECT_EQ(r.last_date, "20240102030405");
    EXPECT_EQ(r.unread_count, 3);
    EXPECT_EQ(r.chat_key, "ROOM01|kim|lee|park");
    EXPECT_EQ(r.room_key, "ROOM01");
    EXPECT_EQ(r.attend_ids, "kim|lee|park");
    EXPECT_EQ(r.attend_ids_noself, "lee|park");
    EXPECT_EQ(r.destid, "kim|lee|park");
    EXPECT_EQ(r.attend_names, QString::fromUtf8("김|이|박"));
    EXPECT_EQ(r.chat_data, f.content);
    EXPECT_EQ(r.chat_data_desc, f.content);  // "NO|"
    EXPECT_EQ(r.encrypt_key, "NO|");
    EXPECT_EQ(r.send_id, "kim");
    EXPECT_EQ(r.send_name, QString::fromUtf8("김철수"));
    EXPECT_EQ(r.chat_gubun, "open");
    EXPECT_EQ(r.agile_code, "AG1");
    EXPECT_EQ(r.upper_roomkey, "N");
    EXPECT_EQ(r.send_device, "P");
    EXPECT_EQ(r.open_title, "T1");
    EXPECT_EQ(r.agile_title, "T2");
    EXPECT_EQ(r.open_owner, "lee");
    EXPECT_TRUE(r.target_id.isEmpty());
    EXPECT_FALSE(r.unread_line);
    EXPECT_EQ(r.recv_date_disp.size(), 14);
    // Ordinary line: local chat font and size, the sender's colour and style.
    EXPECT_EQ(r.font_info.FontName, "LocalFont");
    EXPECT_EQ(r.font_info.FontSize, 9);
    EXPECT_EQ(r.font_info.FontStyle, 5);
    EXPECT_EQ(r.font_info.FontColor, 0xFF000008u);
}

TEST_F(ChatPacketTest, FontRuleLineKeyPairDestinationAndOptions) {
    struct Case {
        const char* name;
        int cmd;
        QString line_key, font, dest, option;
        bool change_size;
        QString want_line_key, want_real, want_font;
        int want_size;
        QString want_destid, want_names, want_thread;
    };
    // A font name starting with EMOTICON carries several values split by carriage returns. The
    // local font name would wipe them out, so name and size stay as sent: 11, although change_size
    // is false.
    const QString emo = "EMOTICON\rsmile\rsmile.png\rNanum";
    // Command 15780 splits A|B into real_line_key A and line_key B, while 15777 keeps it whole.
    // With change_size true the sender's size 11 wins over the local 9, but the name still becomes
    // LocalFont. The destination splits at the carriage return, and both halves are trimmed.
    const Case cases[] = {
        {"pair", 15780, "A|B", "Nanum", "x\ry", "", false, "B", "A", "LocalFont", 9, "x", "y", ""},
        {"no pair for other commands", 15777, "A|B", "Nanum", "x", "", false, "A|B", "",
         "LocalFont", 9, "x", "", ""},
        {"sender size kept", 0, "L", "Nanum", " ids \r names ", "", true, "L", "", "LocalFont", 11,
         "ids", "names", ""},
        {"emoticon unchanged", 0, "L", emo, "", "{\"threadKey\":\"T9\"}", false, "L", "", emo, 11,
         "", "", "T9"},
        {"not json", 0, "L", "Nanum", "", "{oops", false, "L", "", "LocalFont", 9, "", "", ""},
    };
    for (const Case& c : cases) {
        update_config([&](TNY_dadi_config& cfg) { cfg.Env_change_font_size = c.change_size; });
        TNY_chat_packet_fields f = sample_fields();
        f.chat_cmd = c.cmd;
        f.line_key = c.line_key;
        f.font.FontName = c.font;
        f.destination = c.dest;
        f.option = c.option;
        TNY_info_chat_record r;
        // The row with broken option JSON must be accepted as well: a bad option leaves the option
        // fields empty and does not drop the line.
        ASSERT_TRUE(recieved_splite_chat_record(make_chat_packet(f), r)) << c.name;
        EXPECT_EQ(r.line_key, c.want_line_key) << c.name;
        EXPECT_EQ(r.real_line_key, c.want_real) << c.name;
        EXPECT_EQ(r.font_info.FontName, c.want_font) << c.name;
        EXPECT_EQ(r.font_info.FontSize, c.want_size) << c.name;
        EXPECT_EQ(r.destid, c.want_destid) << c.name;
        EXPECT_EQ(r.attend_names, c.want_names) << c.name;
        EXPECT_EQ(r.thread_key, c.want_thread) << c.name;
        if (c.option.isEmpty() || c.option.startsWith("{oops")) {
            EXPECT_TRUE(r.chat_gubun.isEmpty()) << c.name;
        }
    }
    // A blank local chat font falls back to the system font name.
    update_config([](TNY_dadi_config& cfg) { cfg.Env_chat_font_name = " "; });
    TNY_info_chat_record r;
    ASSERT_TRUE(recieved_splite_chat_record(make_chat_packet(sample_fields()), r));
    EXPECT_EQ(r.font_info.FontName, "SystemFont");
}

TEST_F(ChatPacketTest, MalformedPacketsAreDroppedAndLogged) {
    TLogCapture log;
    const QByteArray good = make_chat_packet(sample_fields());
    const auto with_int = [&](int at, std::int32_t v) {
        QByteArray p = good;
        qToLittleEndian(v, p.data() + at);
        return p;
    };
    // The head needs 780 bytes, so 779 is one short, and dropping the last byte leaves the parts
    // one short. Offsets 764, 768 and 772 hold the lengths of key, content and destination.
    // 0x7FFFFFFF plus the head size passes the int32 maximum, so a 32-bit sum would not show the
    // true total.
    struct Case {
        const char* name;
        QByteArray packet;
    } cases[] = {
        {"empty", {}},
        {"head cut", good.left(779)},
        {"parts cut", good.left(good.size() - 1)},
        {"content runs past the end", with_int(768, 100000)},
        {"negative length", with_int(772, -5)},
        {"lengths overflow int32", with_int(764, 0x7FFFFFFF)},
    };
    for (const Case& c : cases) {
        TNY_info_chat_record r;
        // Old text is put in first to show that a refused packet clears the record, so a caller
        // reusing it can't show the previous line. room_type ends as 1, not the packet's 2.
        r.chat_data = "stale";
        EXPECT_FALSE(recieved_splite_chat_record(c.packet, r)) << c.name;
        EXPECT_TRUE(r.chat_data.isEmpty()) << c.name;
        EXPECT_EQ(r.room_type, 1) << c.name;
    }
    const QString lines = log.lines().join(u'\n');
    EXPECT_EQ(lines.count("malformed chat packet dropped"), 6);
    // The sample's content contains hello, so this checks that a dropped packet is logged without
    // its message text.
    EXPECT_FALSE(lines.contains("hello"));
}

TEST_F(ChatPacketTest, CipherSchemesRoundTrip) {
    // The reader takes no key argument, so the round trip works only if the text is enciphered
    // with the same session key and AES key that the reader finds by itself.
    const QString session = chat_session_key();
    EXPECT_EQ(session, "8462");
    const QString aes_key = builtin_keys()->encrypt_key;
    const QString text = QString::fromUtf8("비밀 secret line <b>");
    // An empty content_re means the text must come out unchanged. The pattern covers the whole
    // header because the part after the bar differs by scheme: 8 hex digits for OTS, 4 letters or
    // digits for OTP, nothing for DES. An empty scheme acts as NO.
    struct Case {
        QString scheme;
        QString header_re;  // the whole header
        QString content_re;
    } cases[] = {
        {"OTS", "^OTS\\|[0-9a-f]{8}$", "^[0-9a-f]+$"},
        {"OTP", "^OTP\\|[A-Za-z0-9]{4}$", "^[0-9a-f]+$"},
        {"DES", "^DES\\|$", "^[A-Za-z0-9+/=]+$"},
        {"NO", "^NO\\|$", ""},
        {"", "^NO\\|$", ""},
        {"OTS_AES256", "^OTS_AES256\\|[A-Za-z0-9+/=]+$", "^[A-Za-z0-9+/=]+$"},
    };
    for (const Case& c : cases) {
        const TNY_chat_cipher out = encipher_chat_content(c.scheme, text, session, aes_key);
        EXPECT_TRUE(QRegularExpression(c.header_re).match(out.header).hasMatch())
            << c.scheme.toStdString() << " " << out.header.toStdString();
        if (c.content_re.isEmpty()) {
            EXPECT_EQ(out.content, text) << c.scheme.toStdString();
        } else {
            EXPECT_TRUE(QRegularExpression(c.content_re).match(out.content).hasMatch())
                << c.scheme.toStdString();
        }

        // Through the packet and the reader.
        TNY_chat_packet_fields f = sample_fields();
        f.encrypt_key = out.header;
        f.content = out.content;
        TNY_info_chat_record r;
        ASSERT_TRUE(recieved_splite_chat_record(make_chat_packet(f), r));
        EXPECT_EQ(r.chat_data, out.content);
        EXPECT_EQ(r.chat_data_desc, text) << c.scheme.toStdString();
    }
    // OTS keys are fresh per line.
    EXPECT_NE(encipher_chat_content("OTS", text, session, aes_key).header,
              encipher_chat_content("OTS", text, session, aes_key).header);
    // Empty content: never enciphered, empty header; the reader gives empty texts.
    const TNY_chat_cipher empty = encipher_chat_content("OTS", {}, session, aes_key);
    EXPECT_TRUE(empty.header.isEmpty());
    EXPECT_TRUE(empty.content.isEmpty());
    TNY_chat_packet_fields f = sample_fields();
    f.content.clear();
    f.encrypt_key = "OTS|abcd";
    TNY_info_chat_record r;
    ASSERT_TRUE(recieved_splite_chat_record(make_chat_packet(f), r));
    EXPECT_TRUE(r.chat_data.isEmpty());
    EXPECT_TRUE(r.chat_data_desc.isEmpty());
    // A bad AES key or a method this client does not know fails whole: no plain text, with
    // or without a scheme header.
    for (const auto& [scheme, key] :
         {std::pair<QString, QString>{"OTS_AES256", "short"}, {"ROT13", aes_key}}) {
        // AES-256 needs a 32-byte key, so "short" can't work. Failure shows as an empty header
        // with empty content. Empty input gives the same pair, so a caller has to look at its own
        // text to tell the two apart.
        const TNY_chat_cipher bad = encipher_chat_content(scheme, text, session, key);
        EXPECT_TRUE(bad.header.isEmpty()) << scheme.toStdString();
        EXPECT_TRUE(bad.content.isEmpty()) << scheme.toStdString();
    }
}

TEST_F(ChatPacketTest, SettingsDriveTheCipher) {
    update_config([](TNY_dadi_config& c) {
        c.Env_encrypt_method = "OTS";
        c.Env_session_key = "1357";
    });
    const TNY_chat_cipher out = encipher_chat_content(QStringLiteral("hello"));
    ASSERT_TRUE(out.header.startsWith("OTS|"));
    // Readable only under the configured session key.
    EXPECT_EQ(decrypt_by_scheme(out.header, "1357", out.content), "hello");
    // The wrong session key must not give the text, which shows that the value in the header is
    // not enough to read it.
    EXPECT_NE(decrypt_by_scheme(out.header, "8462", out.content), "hello");
    TNY_chat_packet_fields f = sample_fields();
    f.encrypt_key = out.header;
    f.content = out.content;
    TNY_info_chat_record r;
    ASSERT_TRUE(recieved_splite_chat_record(make_chat_packet(f), r));
    EXPECT_EQ(r.chat_data_desc, "hello");
}

// The option reader works on parser events; it must read exactly what the whole document gives.
TEST(ChatOptions, ReadLikeTheWholeDocument) {
    // Reference result: the whole text is parsed first and the members are picked afterwards.
    // read_chat_options must agree, also on what it rejects.
    const auto from_document = [](const std::string& text) {
        TNY_chat_options o;
        // The last argument turns exceptions off. Broken text gives a discarded value and leaves
        // all options blank, as an array or a bare string does.
        const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
        if (doc.is_discarded() || !doc.is_object()) return o;
        // Strings are taken as they are, numbers and booleans as nlohmann writes them, and null,
        // objects and arrays as empty. 1.50 becomes 1.5 and 1e2 becomes 100.0, so copying the
        // source characters would not match.
        const auto member = [&](const char* key) -> QString {
            const auto it = doc.find(key);
            if (it == doc.end()) return {};
            if (it->is_string()) return QString::fromStdString(it->get<std::string>());
            if (it->is_number() || it->is_boolean()) return QString::fromStdString(it->dump());
            return {};
        };
        o.chat_gubun = member("chatGubun");
        o.agile_code = member("agileCode");
        o.upper_roomkey = member("upperRoomKey");
        o.send_device = member("sendDevice");
        o.target_id = member("targetID");
        o.open_title = member("open_title");
        o.agile_title = member("agile_title");
        o.open_owner = member("open_owner");
        o.thread_key = member("threadKey");
        o.file_type = member("fileType");
        return o;
    };
    const char* cases[] = {
        R"({"chatGubun":"A","agileCode":"X1","upperRoomKey":"R","sendDevice":"P","targetID":"",)"
        R"("open_title":"제목","agile_title":"t","open_owner":"kim","threadKey":"T","fileType":"DOC"})",
        R"({"chatGubun":1.50,"agileCode":-7,"upperRoomKey":true,"sendDevice":null,"fileType":1e2})",
        R"({"chatGubun":"first","chatGubun":"last","agileCode":"x","agileCode":{"a":"b"}})",
        R"({"nested":{"chatGubun":"inner"},"open_title":["a"],"threadKey":"\u00e9\n"})",
        R"(["chatGubun","A"])",
        R"("chatGubun")",
        R"({"chatGubun":"A",)",
        R"({"chatGubun":"A"} trailing)",
        R"({"fileType":18446744073709551615,"targetID":false})",
        // The plain form read without the parser, and texts that only look like it.
        R"( { "chatGubun" : "A" ,
"sendDevice":"P", "chatGubun":"B"}  )",
        R"({})",
        R"({"targetID":"",})",
        R"({"targetID" "x"})",
        R"({"targetID":"x"})"
        "\t",
        R"({"targetID":"a\"b","open_title":"x"})",
        "{\"targetID\":\"tab\there\"}",
        R"({"chat\u0047ubun":"escaped key"})",
        R"({"open_title":"x"}{"open_title":"y"})",
    };
    for (const char* c : cases) {
        SCOPED_TRACE(c);
        const TNY_chat_options want = from_document(c),
                               got = read_chat_options(QString::fromUtf8(c));
        EXPECT_EQ(got.chat_gubun, want.chat_gubun);
        EXPECT_EQ(got.agile_code, want.agile_code);
        EXPECT_EQ(got.upper_roomkey, want.upper_roomkey);
        EXPECT_EQ(got.send_device, want.send_device);
        EXPECT_EQ(got.target_id, want.target_id);
        EXPECT_EQ(got.open_title, want.open_title);
        EXPECT_EQ(got.agile_title, want.agile_title);
        EXPECT_EQ(got.open_owner, want.open_owner);
        EXPECT_EQ(got.thread_key, want.thread_key);
        EXPECT_EQ(got.file_type, want.file_type);
    }
}
