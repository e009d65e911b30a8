// The certification-server peer: request parsing, password checks by method, replies.
#include "peers/cs_peer.h"

#include <openssl/evp.h>
#include <openssl/provider.h>

#include <QCryptographicHash>
#include <QRegularExpression>

#include "core/cipher_hash.h"
#include "platform/ansi_codec.h"

namespace {

// RC4 lives in OpenSSL's legacy provider: load it into a library context of the peers' own,
// so the client's process-wide OpenSSL set-up stays as it is.
OSSL_LIB_CTX* legacy_ctx() {
    // C++ runs this initialiser once even when several connection threads arrive together. The
    // context is kept until the process ends.
    static OSSL_LIB_CTX* ctx = [] {
        OSSL_LIB_CTX* c = OSSL_LIB_CTX_new();
        OSSL_PROVIDER_load(c, "legacy");
        // Loading a provider by hand turns off OpenSSL's automatic loading of the default one in
        // this context, so it is loaded by hand too.
        OSSL_PROVIDER_load(c, "default");
        return c;
    }();
    return ctx;
}

// Runs one whole message through a cipher. A null ctx means OpenSSL's default library context.
// Every failure gives an empty array, which callers can't tell from an empty plaintext.
QByteArray evp_run(const char* name, OSSL_LIB_CTX* ctx, bool encrypt, const QByteArray& data,
                   const QByteArray& key, const QByteArray& iv, bool padding) {
    EVP_CIPHER* cipher = EVP_CIPHER_fetch(ctx, name, nullptr);
    if (!cipher) return {};
    EVP_CIPHER_CTX* c = EVP_CIPHER_CTX_new();
    // A padded block cipher can add up to one block of 16 bytes, so 32 spare bytes are enough.
    QByteArray out(data.size() + 32, '\0');
    int n1 = 0;
    int n2 = 0;
    const OSSL_PARAM params[] = {OSSL_PARAM_END};
    // The cipher is set without a key first, because the key length has to be fixed before the key
    // is read. RC4 defaults to 16 bytes, so a 5-byte key would otherwise be read past its end.
    bool ok = EVP_CipherInit_ex2(c, cipher, nullptr, nullptr, encrypt ? 1 : 0, params) == 1;
    if (ok && std::string_view(name) == "RC4")
        ok = EVP_CIPHER_CTX_set_key_length(c, int(key.size())) == 1;
    ok = ok && EVP_CipherInit_ex2(
                   c, nullptr, reinterpret_cast<const unsigned char*>(key.constData()),
                   iv.isEmpty() ? nullptr : reinterpret_cast<const unsigned char*>(iv.constData()),
                   encrypt ? 1 : 0, nullptr) == 1;
    if (ok) EVP_CIPHER_CTX_set_padding(c, padding ? 1 : 0);
    ok = ok && EVP_CipherUpdate(c, reinterpret_cast<unsigned char*>(out.data()), &n1,
                                reinterpret_cast<const unsigned char*>(data.constData()),
                                int(data.size())) == 1;
    // Writes behind the n1 bytes already there. When deciphering with padding, a wrong key usually
    // shows up here as a padding error.
    ok = ok && EVP_CipherFinal_ex(c, reinterpret_cast<unsigned char*>(out.data()) + n1, &n2) == 1;
    EVP_CIPHER_CTX_free(c);
    EVP_CIPHER_free(cipher);
    if (!ok) return {};
    // An AES text of 20 bytes is 32 bytes ciphered: the update gives 16, the final step 4, and the
    // buffer is cut to 20.
    out.truncate(n1 + n2);
    return out;
}

// Takes the first occurrence of the tag, case-sensitively. present tells an empty tag from a
// missing one, as both return an empty string. For ab inside a pwd tag at the start, the opening
// is 5 long and b is 7, so mid(5, 2) gives ab.
QString tag_value(const QString& cert, const QString& tag, bool* present = nullptr) {
    const QString open = QLatin1Char('<') + tag + QLatin1Char('>');
    const QString close = QStringLiteral("</") + tag + QLatin1Char('>');
    const qsizetype a = cert.indexOf(open);
    const qsizetype b = a < 0 ? -1 : cert.indexOf(close, a);
    if (present) *present = a >= 0 && b >= 0;
    if (a < 0 || b < 0) return {};
    return cert.mid(a + open.size(), b - a - open.size());
}

QByteArray unhex(const QString& text) {
    // fromHex() skips characters that are not hex digits, so malformed text gives other bytes and
    // no error.
    return QByteArray::fromHex(text.toLatin1());
}

QString from_utf16le(const QByteArray& b) {
    QString out;
    // The low byte comes first: 41 00 becomes U+0041. A single byte left at the end is dropped.
    for (qsizetype i = 0; i + 1 < b.size(); i += 2)
        out.append(QChar(char16_t(std::uint8_t(b[i]) | (std::uint8_t(b[i + 1]) << 8))));
    return out;
}

}  // namespace

TPeerRc4::TPeerRc4(const QByteArray& key) {
    if (key.isEmpty()) return;
    EVP_CIPHER* cipher = EVP_CIPHER_fetch(legacy_ctx(), "RC4", nullptr);
    if (!cipher) return;
    ctx_ = EVP_CIPHER_CTX_new();
    bool ok =
        EVP_EncryptInit_ex2(ctx_, cipher, nullptr, nullptr, nullptr) == 1 &&
        EVP_CIPHER_CTX_set_key_length(ctx_, int(key.size())) == 1 &&
        EVP_EncryptInit_ex2(ctx_, nullptr, reinterpret_cast<const unsigned char*>(key.constData()),
                            nullptr, nullptr) == 1;
    // The context holds its own reference to the cipher, so the fetched one can be released here.
    EVP_CIPHER_free(cipher);
    if (!ok) {
        EVP_CIPHER_CTX_free(ctx_);
        ctx_ = nullptr;
    }
}

TPeerRc4::~TPeerRc4() {
    EVP_CIPHER_CTX_free(ctx_);
}

// Each call goes on in the key stream where the last one stopped, so data must be run in the order
// of transfer. Without a context the data stays as it is.
void TPeerRc4::run(QByteArray& data) {
    if (!ctx_) return;
    int n = 0;
    EVP_EncryptUpdate(ctx_, reinterpret_cast<unsigned char*>(data.data()), &n,
                      reinterpret_cast<const unsigned char*>(data.constData()), int(data.size()));
}

// Starts a fresh key stream at each call. RC4 is symmetric, so the same call ciphers and
// deciphers.
QByteArray peer_rc4(const QByteArray& data, const QByteArray& key) {
    if (data.isEmpty() || key.isEmpty()) return {};
    return evp_run("RC4", legacy_ctx(), true, data, key, {}, false);
}

QByteArray peer_aes_decrypt(const QByteArray& data, const QByteArray& key) {
    if (key.size() != 32 || data.isEmpty()) return {};
    return evp_run("AES-256-CBC", nullptr, false, data, key, key.left(16), true);
}

TCsPeer::TCsPeer(TCsPeerOptions options) : options_(std::move(options)) {
    // The handler reads options_, so that is filled first. The port comes from the member because
    // the parameter has been moved from.
    server_ = std::make_unique<TPeerServer>([this](TPeerConnection& c) { serve(c); }, nullptr,
                                            options_.port);
}

std::vector<TCsPeerRequest> TCsPeer::requests() {
    std::lock_guard g(lock_);
    return requests_;
}

void TCsPeer::serve(TPeerConnection& c) {
    TPeerPacket p;
    if (!c.read_packet(p, 1024 * 1024)) return;
    TCsPeerRequest r;
    r.command = p.command;
    r.size = p.size;
    const QByteArray& b = p.body;  // the record from offset 8 on
    // Offsets count from the start of the record, while the body lacks the 8 header bytes:
    // field(59, 101) reads from body byte 51. A short body gives a shorter or empty field, and
    // text ends at its first NUL.
    const auto field = [&](int offset, int width) {
        const QByteArray f = b.mid(offset - 8, width);
        const qsizetype nul = f.indexOf('\0');
        return nul < 0 ? f : f.left(nul);
    };
    r.user_id = field(8, 51);
    r.check = field(59, 101);
    r.client_info = field(160, 51);
    if (b.size() >= 212) {
        const QByteArray n = b.mid(212 - 8, 4);
        r.body_length = std::int32_t(std::uint8_t(n[0]) | (std::uint8_t(n[1]) << 8) |
                                     (std::uint8_t(n[2]) << 16) | (std::uint32_t(n[3]) << 24));
    }
    r.cert = QString::fromUtf8(b.mid(220 - 8));
    r.method = tag_value(r.cert, "method");
    r.otp = tag_value(r.cert, "otp");
    r.pwd = tag_value(r.cert, "pwd");
    r.auth_kind = tag_value(r.cert, "auth_kind");
    r.domain = tag_value(r.cert, "domain", &r.has_domain);

    const QString id = QString::fromUtf8(r.user_id);
    const QString want = options_.users.value(id);
    const QString& m = r.method;
    const QString& pwd = r.pwd;
    bool match = false;
    if (m == "BASE64") {
        r.decoded = from_utf16le(QByteArray::fromBase64(pwd.toLatin1()));
    } else if (m == "AES-256") {
        r.decoded = QString::fromUtf8(
            peer_aes_decrypt(QByteArray::fromBase64(pwd.toLatin1()), options_.aes_key.toUtf8()));
    } else if (m == "OTS") {
        // Two layers: the ots key deciphers the otp, and the result is the key for the password.
        const QByteArray k = peer_rc4(unhex(r.otp), options_.ots_key.toUtf8());
        r.decoded = QString::fromUtf8(peer_rc4(unhex(pwd), k));
    } else if (m == "OTP") {
        r.decoded = QString::fromUtf8(peer_rc4(unhex(pwd), r.otp.toUtf8()));
    } else if (m == "DES") {
        r.decoded = des_decrypt_text(pwd);
    } else if (m == "SIMPLE-RC4-64") {
        match = pwd.isEmpty();
    } else if (m == "RC4") {
        r.decoded = QString::fromUtf8(peer_rc4(unhex(pwd), options_.login_key.toUtf8()));
    } else if (m == "RC4-64") {
        r.decoded = QString::fromUtf8(
            peer_rc4(QByteArray::fromBase64(pwd.toLatin1()), options_.login_key.toUtf8()));
    } else if (m.startsWith("SHA-256") || m.startsWith("SHA1")) {
        // A hash can't be turned back, so decoded stays empty and the expected password is hashed
        // instead. SHA-1 works on the ANSI bytes and SHA-256 on UTF-8, which differ for non-ASCII
        // passwords.
        const bool sha1 = m.startsWith("SHA1");
        const QByteArray d =
            QCryptographicHash::hash(sha1 ? to_ansi(want) : want.toUtf8(),
                                     sha1 ? QCryptographicHash::Sha1 : QCryptographicHash::Sha256);
        // The ending of the method name picks the form: "-LOW" is lower-case hex, "-HEXA"
        // upper-case hex, anything else Base64.
        const QString form = m.endsWith("-LOW")    ? QString::fromLatin1(d.toHex())
                             : m.endsWith("-HEXA") ? QString::fromLatin1(d.toHex()).toUpper()
                                                   : QString::fromLatin1(d.toBase64());
        match = !want.isEmpty() && pwd == form;
    } else {
        r.decoded = pwd;  // as typed, also the plain form of the customer-library methods
    }
    // An unknown user has an empty want. Without the first test it would equal the empty decoded
    // text of a failed decipherment.
    if (!match) match = !want.isEmpty() && r.decoded == want;
    r.accepted = match;

    QByteArray reply(220, '\0');
    const auto put32 = [&](int offset, std::int32_t v) {
        // Little-endian: 13002 is 0x32CA and goes out as CA 32 00 00.
        for (int i = 0; i < 4; ++i) reply[offset + i] = char((std::uint32_t(v) >> (8 * i)) & 0xFF);
    };
    QByteArray body;
    int code = 0;
    {
        std::lock_guard g(lock_);
        requests_.push_back(r);
        // Tested before the password, so a locked user gets locked_code even with the right one,
        // and no failure is counted.
        if (options_.locked_users.contains(id)) {
            code = options_.locked_code;
        } else if (match) {
            code = 13002;
            body = options_.success_body;
        } else {
            code = options_.wrong_code;
            // Counted per id over all connections, and a success does not reset it: two wrong
            // tries send 1 and then 2. A fixed count changes just what is sent.
            const int failures = ++failures_[id];
            put32(212, options_.fixed_wrong_count >= 0 ? options_.fixed_wrong_count : failures);
        }
    }
    // The request is already stored here, so a test can still read what arrived.
    if (options_.close_early) {
        c.close();
        return;
    }
    put32(0, code);
    // The size counts the 220-byte record and the items behind it. The short variant claims 100,
    // though all the bytes still go out.
    put32(4, options_.answer_with_short_size ? 100 : 220 + int(body.size()));
    c.write(reply + body);
}
