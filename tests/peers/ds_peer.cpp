// The dispatch-server peer.
#include "peers/ds_peer.h"

#include "core/cipher_hash.h"

namespace {

// Plays the dispatch server from canned options. serve() reads packets until the connection ends,
// stores each one for the test under the lock, and lets answer() choose a reply by command.
// Replies are little-endian records with fields at fixed offsets, built with the small helpers at
// the top. They pass through reply(), which can spoil the answer to one chosen command, or through
// answer_server_info(), which applies the same set of faults to the server list. A false result
// from either ends the connection's loop in serve().
QByteArray le32(std::int32_t v) {
    QByteArray out(4, '\0');
    const auto u = std::uint32_t(v);
    for (int i = 0; i < 4; ++i) out[i] = char((u >> (8 * i)) & 0xFF);
    return out;
}

// Reads exactly four bytes, so the caller checks the length first. The step through uint8_t keeps
// a byte such as 0x80 from being sign-extended over the higher ones.
std::int32_t get_le32(const char* in) {
    std::uint32_t u = 0;
    for (int i = 0; i < 4; ++i) u |= std::uint32_t(std::uint8_t(in[i])) << (8 * i);
    return std::int32_t(u);
}

// A zero-filled record of size bytes starting {code, size}.
QByteArray record(std::int32_t code, int size) {
    // The size passed is also the size written in the header, so a caller who appends a body
    // decides whether it counts: the buddy reply includes it, the rules reply does not.
    QByteArray out(size, '\0');
    out.replace(0, 8, le32(code) + le32(size));
    return out;
}

// Puts text (cut to width - 1 bytes, NUL-ended by the zero fill) at offset.
void put_text(QByteArray& rec, int offset, const QByteArray& text, int width) {
    // Replacing exactly t.size() bytes keeps the record's length and all later offsets. "abcd"
    // with width 4 is stored as "abc" and the NUL already there.
    const QByteArray t = text.left(width - 1);
    rec.replace(offset, t.size(), t);
}

void put_int(QByteArray& rec, int offset, std::int32_t v) {
    rec.replace(offset, 4, le32(v));
}

}  // namespace

QByteArray ds_leave_push(std::int32_t command, const QByteArray& body) {
    // The size includes the 8 header bytes, so a body of 5 bytes gives 13.
    return le32(command) + le32(8 + std::int32_t(body.size())) + body;
}

// A header with no body, whose size may claim more than follows.
QByteArray ds_raw_head(std::int32_t command, std::int32_t size) {
    return le32(command) + le32(size);
}

// The tag is woven into many values, so a test can tell which of two rule documents a value came
// from. It is inserted unescaped and must hold no XML special characters.
QByteArray ds_peer_rules_xml(const QByteArray& tag) {
    const QByteArray def = "5B39C8B553C821E7CDDC6DA64B5BD2EE";  // MD5 of "DEFAULT"
    QByteArray x = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<rules>\n";
    const auto fn = [&](const QByteArray& code, const QByteArray& kind, const QByteArray& name,
                        const QByteArray& dup, const QByteArray& v1, const QByteArray& v2) {
        x += "  <function func_code=\"" + code + "\" func_kind=\"" + kind + "\" func_name=\"" +
             name + "\" allow_dup=\"" + dup + "\" func_value1=\"" + v1 + "\" func_value2=\"" + v2 +
             "\"/>\n";
    };
    // The default group: every switch once, numbers the company groups may raise.
    x += " <rule rule_code=\"" + def + "\" lang_name=\"\">\n";
    // Every third number is a NUM entry, giving 40 limits and 80 switches. Number 3 has the value
    // 30, and switches are Y for odd and N for even numbers.
    for (int i = 1; i <= 120; ++i) {
        const QByteArray n = QByteArray::number(i);
        if (i % 3 == 0)
            fn("FUNC_NUM_" + n, "NUM", "Limit " + n, "0", QByteArray::number(i * 10), "");
        else
            fn("FUNC_COMP_" + n, "COMP", "Switch " + n, "0", i % 2 ? "Y" : "N", tag + "-def");
    }
    fn("FUNC_USER_29", "USER", "Greeting", "0", tag + "-greeting", "");
    x += " </rule>\n";
    // Company groups per language.
    for (const QByteArray& lang : {QByteArray("KOR"), QByteArray("ENG")}) {
        x += " <rule rule_code=\"RG_" + lang + "\" lang_name=\"" + lang + "\">\n";
        for (int i = 1; i <= 80; ++i) {
            const QByteArray n = QByteArray::number(i);
            fn("FUNC_" + lang + "_" + n, "LANG", "Item " + n, "-", tag + "-" + lang + "-" + n,
               QByteArray::number(i % 7));
        }
        fn("FUNC_NUM_3", "NUM", "Limit 3", "0", "45", "");  // above the default 30
        fn("FUNC_BTN_" + lang, "BTN", "Tools " + lang, "1", "FUNCTION BUTTON", "SVC_TAB=TRUE");
        fn("FUNC_CNT_" + lang, "BTN", "Counts " + lang, "1", "COUNT BUTTON", "");
        // One code four times with allow_dup 1. The second value runs 4, 3, 2, 1 against the order
        // in the document, so sorting by it and keeping the document's order give different
        // results.
        for (int i = 1; i <= 4; ++i)
            fn("FUNC_LIST", "LIST", "List", "1", tag + "-" + lang + QByteArray::number(i),
               QByteArray::number(5 - i));
        x += " </rule>\n";
    }
    // The same company group again: the server repeats it, the client ignores it.
    x += " <rule rule_code=\"RG_KOR\" lang_name=\"KOR\">\n";
    // The first entry would change a known value and the second would add a new code, so either
    // way of wrongly taking in the repeated group shows up.
    fn("FUNC_KOR_1", "LANG", "Item 1", "0", "REPEATED", "");
    fn("FUNC_REPEATED_ONLY", "LANG", "Only here", "0", "REPEATED", "");
    x += " </rule>\n</rules>\n";
    return x;
}

TDsPeer::TDsPeer(TDsPeerOptions options, SSL_CTX* tls) : options_(std::move(options)) {
    server_ =
        std::make_unique<TPeerServer>([this](TPeerConnection& c) { serve(c); }, tls, options_.port);
}

std::vector<TDsPeerRequest> TDsPeer::requests() {
    std::lock_guard g(lock_);
    return requests_;
}

void TDsPeer::serve(TPeerConnection& c) {
    TPeerPacket p;
    // One connection can carry many requests, handled strictly one after the other.
    while (c.read_packet(p, 1024 * 1024)) {
        TDsPeerRequest r;
        r.command = p.command;
        r.size = p.size;
        // The reader has split off the header, so the packet is put together again for tests that
        // compare bytes.
        r.raw = le32(p.command) + le32(p.size) + p.body;
        // These two commands start with a count, followed by fields parted by carriage returns.
        // The size test covers the four bytes that get_le32() reads. For other commands count and
        // fields stay at their defaults.
        if ((p.command == 3093 || p.command == 3091) && p.body.size() >= 4) {
            r.count = get_le32(p.body.constData());
            r.fields = QString::fromUtf8(p.body.mid(4)).split(QLatin1Char('\r'));
        }
        {
            // Stored before any answer, so requests that get none are seen as well. The lock ends
            // before the delay, so requests() does not wait for it.
            std::lock_guard g(lock_);
            requests_.push_back(r);
        }
        if (options_.close_after_request) {
            c.close();
            return;
        }
        if (options_.reply_delay_ms > 0) c.pause(options_.reply_delay_ms);
        if (!answer(c, p)) return;
    }
}

// Returns true to keep the connection open for the next request, also when nothing was sent, and
// false to end it.
bool TDsPeer::answer(TPeerConnection& c, const TPeerPacket& p) {
    const TDsPeerOptions& o = options_;
    switch (p.command) {
        case 3005:
            return c.write_packet(3005, {});
        case 3093:
            return answer_server_info(c);
        case 3094:
        case 3095: {
            // Command 3095 wants the bodies ciphered unless rules_raw is set. That happens before
            // the lengths are written, so they count the ciphered text. An empty body stays empty
            // with length 0.
            QByteArray bodies[2] = {o.rules_body1, o.rules_body2};
            if (p.command == 3095 && !o.rules_raw)
                for (QByteArray& b : bodies)
                    if (!b.isEmpty())
                        b = aes_cbc_encrypt_text(o.rules_key, QString::fromUtf8(b)).toLatin1();
            QByteArray rec = record(o.rules_code, 220);
            // Without a set id the requester's own is sent back: the first 51 body bytes up to the
            // first NUL. split() returns at least one part, so first() is valid for an empty body
            // too.
            put_text(rec, 8,
                     o.rules_user_id.isEmpty() ? p.body.mid(0, 51).split('\0').first()
                                               : o.rules_user_id,
                     51);
            // The override makes the stated length differ from the body that is sent. 0 is a valid
            // override, and a negative value means the true length.
            put_int(rec, 212,
                    o.rules_len1_override >= 0 ? o.rules_len1_override
                                               : std::int32_t(bodies[0].size()));
            put_int(rec, 216, std::int32_t(bodies[1].size()));
            if (o.rules_code != 3003) return reply(c, p.command, rec);
            return reply(c, p.command, rec + bodies[0] + bodies[1]);
        }
        case 3091: {
            const QByteArray body = o.upgrade_code == 3092 ? o.upgrade_list : QByteArray();
            const auto n = std::int32_t(body.size());
            // The size is 8 header bytes, 4 for the length and the list: a list of 30 bytes gives
            // 42 and 30. Codes other than 3092 send 12 and 0.
            return reply(c, p.command, le32(o.upgrade_code) + le32(12 + n) + le32(n) + body);
        }
        case 3420: {
            QByteArray rec = record(3420, 608);
            put_text(rec, 408, o.token, 200);
            return reply(c, p.command, rec);
        }
        case 3424: {
            QByteArray rec = record(3424, 420);
            put_text(rec, 20, o.crypto_result, 400);
            return reply(c, p.command, rec);
        }
        case 3430: {
            // The request comes back with the result field filled in.
            QByteArray rec = le32(3430) + le32(128) + p.body;
            // Pads a short request with zeros or cuts a long one, so that the result field at 124
            // exists.
            rec.resize(128, '\0');
            // put_text() writes no NUL itself and relies on zeros. Without this, "OK" over a
            // request that held "ABCD" there would read "OKCD".
            rec.replace(124, 4, QByteArray(4, '\0'));
            put_text(rec, 124, o.keyword_result, 4);
            return reply(c, p.command, rec);
        }
        case 3431: {
            // The size in the header stays 72. The length of the JSON behind the record is told by
            // the field at 68 alone.
            QByteArray rec = record(o.keyword_list_code, 72);
            const bool body = o.keyword_list_code == 3431;
            put_int(rec, 68, body ? std::int32_t(o.keyword_json.size()) : 0);
            return reply(c, p.command, body ? rec + o.keyword_json : rec);
        }
        case 3432: {
            QByteArray rec = record(3432, 172);
            put_text(rec, 72, o.user_info_text, 100);
            return reply(c, p.command, rec);
        }
        case 3020:
        case 3603: {
            const bool memory =
                o.buddy_code == 3019 || o.buddy_code == 3605 || o.buddy_code == 3606;
            const QByteArray body = memory ? o.buddy_body : QByteArray();
            // Made at full size so that the header counts the body, then cut to 60 so that the
            // body can follow. A body of 40 bytes gives a header size of 100.
            QByteArray rec = record(o.buddy_code, 60 + int(body.size()));
            rec.resize(60);
            put_text(rec, 8, o.buddy_user_id, 51);
            return reply(c, p.command, rec + body);
        }
        case 3400:
        case 3022:
        case 4030:
        case 4052:
            return true;  // nothing is sent back
        case 4013: {
            // The count belongs to the peer, not to the connection, so a client that connects
            // again gets the next round. With two rounds set, the third request gets no answer.
            const int round = leave_requests_++;
            if (round >= int(o.leave_rounds.size())) return true;
            // All pushes of a round go out in one write, so the client may find several packets in
            // a single read and has to split them by size.
            QByteArray all;
            for (const QByteArray& push : o.leave_rounds[size_t(round)]) all += push;
            return reply(c, p.command, all);
        }
        default:
            // An unexpected command shows up in the test as a closed link instead of a silent
            // wait.
            c.close();
            return false;
    }
}

// The command is that of the request, not the code in the reply. Answers to other commands go out
// unspoiled.
bool TDsPeer::reply(TPeerConnection& c, std::int32_t command, const QByteArray& bytes) {
    if (command != options_.fault_command) return c.write(bytes);
    char dummy;
    switch (options_.fault) {
        case TPeerFault::none:
            return c.write(bytes);
        case TPeerFault::stall:
            // Four bytes are half a header: the client has the code but not the size.
            c.write(bytes.left(4));
            c.pause(-1);
            return false;
        case TPeerFault::drip:
            for (const char b : bytes) {
                // Checked before each byte, so stopping the server does not have to wait for a
                // long reply to drip out.
                if (c.stopping() || !c.write(QByteArray(1, b))) return false;
                c.pause(options_.drip_ms);
            }
            return true;
        case TPeerFault::close_mid_packet:
            c.write(bytes.left(bytes.size() / 2));
            c.close();
            return false;
        case TPeerFault::garbage:
        case TPeerFault::oversize_length:
            c.write(QByteArrayLiteral("\xde\xad\xbe\xefGARBAGE-not-a-packet"));
            c.read_exact(&dummy, 1);  // until the client gives up
            return false;
    }
    return false;
}

// Applies the fault without looking at fault_command, unlike reply(). The list is sent just with
// code 3003; other codes carry length 0.
bool TDsPeer::answer_server_info(TPeerConnection& c) {
    const QByteArray body = options_.reply_code == 3003 ? options_.server_list : QByteArray();
    const auto n = std::int32_t(body.size());
    const QByteArray reply = le32(options_.reply_code) + le32(12 + n) + le32(n) + body;
    char dummy;
    switch (options_.fault) {
        case TPeerFault::none:
            return c.write(reply);
        case TPeerFault::stall:
            c.write(reply.left(4));
            c.pause(-1);
            return false;
        case TPeerFault::drip:
            for (const char b : reply) {
                if (c.stopping() || !c.write(QByteArray(1, b))) return false;
                c.pause(options_.drip_ms);
            }
            return true;
        case TPeerFault::close_mid_packet:
            // The header and length arrive whole and the list breaks off halfway: for n = 100, 62
            // of 112 bytes are sent.
            c.write(reply.left(12 + n / 2));
            c.close();
            return false;
        case TPeerFault::garbage:
            c.write(QByteArrayLiteral("\xde\xad\xbe\xefGARBAGE-not-a-packet"));
            c.read_exact(&dummy, 1);  // until the client gives up
            return false;
        case TPeerFault::oversize_length:
            // A well-formed head whose size says 12 while its length field claims almost 2 GiB,
            // with nothing behind it. This tests how the client treats a length it can't believe.
            c.write(le32(3003) + le32(12) + le32(0x7FFFFFF0));
            c.read_exact(&dummy, 1);
            return false;
    }
    return false;
}
