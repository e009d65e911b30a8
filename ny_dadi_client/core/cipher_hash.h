// Enciphering, deciphering, hashing and encoding of texts: the scheme header
// ("<scheme>|<key>") of stored and transmitted payloads and its reader, the RC4, Triple-DES and
// AES text forms, digests by algorithm number, hex/base64/percent encodings, random texts, the
// chat-room key and the request token, and the optional customer cipher libraries.
//
// Every byte layout here is relied on by stored files and by the servers. All routines are
// reentrant and callable from any thread; cipher routines report failure by an empty result and
// never throw. Keys and deciphered texts are never logged.
#pragma once

#include <QByteArray>
#include <QChar>
#include <QString>
#include <optional>

class QIODevice;

// Algorithm numbers of hash_text.
inline constexpr int hash_sha1 = 2;
inline constexpr int hash_haval = 14;  // HAVAL, 256-bit digest, 5 passes
inline constexpr int hash_md5 = 16;
inline constexpr int hash_md4 = 17;
inline constexpr int hash_sha256 = 28;

// ---- ciphers ----

// RC4 over the UTF-8 bytes of text with the UTF-8 bytes of key (1 to 256 bytes). Result: hex
// (upper case, lower case when asked) or base64. Empty text or a bad key give "".
[[nodiscard]] QString rc4_encrypt_text(const QString& text, const QString& key,
                                       bool base64_out = false, bool lower_case = false);
// Reads the hex form (an odd last digit is ignored), deciphers, decodes UTF-8. "" on a bad key
// or a pair that is not hex.
[[nodiscard]] QString rc4_decrypt_text(const QString& hex_text, const QString& key);

// Triple-DES (EDE, K3 = K1) in CFB-8, base64 text form. Without a pass phrase the built-in one
// is used (its ANSI bytes are hashed); a given one is hashed as UTF-16LE.
[[nodiscard]] QString des_encrypt_text(const QString& text,
                                       const std::optional<QString>& pass_phrase = std::nullopt);
// Deciphered bytes are read as UTF-8 when they are valid UTF-8, else in the ANSI code page.
[[nodiscard]] QString des_decrypt_text(const QString& text,
                                       const std::optional<QString>& pass_phrase = std::nullopt);

// AES-CBC with a key of exactly 16, 24 or 32 bytes (8-bit text; its UTF-8 form is the key),
// PKCS#7. IV: the first 16 key bytes, or the built-in IV text with use_iv_text. Output base64,
// or upper-case hex with hex_out.
[[nodiscard]] QString aes_cbc_encrypt_text(const QByteArray& key_ansi, const QString& text,
                                           bool use_iv_text = false, bool hex_out = false);
// Input base64, or hex (loose reader) with hex_in; IV always the first 16 key bytes. Bad
// input, bad padding or a bad key give "".
[[nodiscard]] QString aes_cbc_decrypt_text(const QByteArray& key_ansi, const QString& text,
                                           bool hex_in = false);
// As aes_cbc_encrypt_text, for keys of exactly 16 characters only.
[[nodiscard]] QString aes_cbc_encrypt_text16(const QString& key, const QString& text,
                                             bool use_iv_text = false, bool hex_out = false);
[[nodiscard]] inline QString aes128_cbc_encrypt_text(const QString& key, const QString& text,
                                                     bool use_iv_text = false,
                                                     bool hex_out = false) {
    return aes_cbc_encrypt_text16(key, text, use_iv_text, hex_out);
}
// AES-CBC, key and IV padded with NULs by the key's length class (16/24/32); base64.
[[nodiscard]] QString aes_cbc_encrypt_text2(const QString& text, const QString& key,
                                            const QString& iv);
// AES-ECB with the key padded by the ECB length rule (16 characters become 24 bytes); base64.
[[nodiscard]] QString aes_ecb_encrypt_text(const QString& text, const QString& key);
// AES-ECB or -CBC, key and IV as text (a key of exactly 16 characters) or as hex (longer keys).
// Hex output. "" on any failure, keys shorter than 16 characters included.
[[nodiscard]] QString aes_encrypt_hex(bool ecb, bool lower_case, const QString& text,
                                      const QString& iv, const QString& key);
// AES-CBC in place over the first count bytes of buffer (IV = first 16 key bytes, PKCS#7).
// Returns the new length, or 0 (buffer untouched) for a key not of 16/24/32 bytes, a count of
// 0 or a result that would not fit in capacity.
int aes_cbc_encrypt_buffer(const QByteArray& key_ansi, char* buffer, int capacity, int count);
// The reverse; returns the length without padding, or 0 (buffer untouched) for a bad key,
// a count that is not a positive multiple of 16 (or exceeds capacity), or bad padding.
int aes_cbc_decrypt_buffer(const QByteArray& key_ansi, char* buffer, int capacity, int count);

// Reads data enciphered as the header "<scheme>|<key>" says: "DES", "OTP", "OTS",
// "OTS_AES256"; any other scheme (also "NO" and "") returns data unchanged.
[[nodiscard]] QString decrypt_by_scheme(const QString& header, const QString& ots_key,
                                        const QString& data);
// The key under which "OTS" per-message keys are enciphered.
[[nodiscard]] QString ots_key();

// ---- digests ----

// SHA-256 of the UTF-8 bytes: 64 hex digits (upper, or lower when asked) or 44 base64 chars.
[[nodiscard]] QString sha256_text(const QString& text, bool base64_out = false,
                                  bool lower_case = false);
// Digest of the ANSI bytes by algorithm number (hash_sha1, ...). hex_out: upper-case hex.
// Otherwise SHA-1 gives base64, MD4/MD5/HAVAL the decimal byte values run together, SHA-256
// base64. "" for an empty text or an unknown algorithm.
[[nodiscard]] QString hash_text(const QString& text, int algorithm, bool hex_out);

// ---- encodings ----

[[nodiscard]] QString hex_utf8(const QString& text);
[[nodiscard]] QString bytes_to_hex(const QByteArray& bytes);
// Pairs from the start, length/2 bytes. A pair that is not hex gives an empty result and
// *ok = false.
[[nodiscard]] QByteArray hex_to_bytes(const QString& text, bool* ok = nullptr);
// Blanks removed, length/2 pairs (odd last digit ignored); any digit that is not hex gives an
// empty result.
[[nodiscard]] QByteArray hex_to_bytes_loose(const QString& text);

[[nodiscard]] QByteArray base64_ansi(const QByteArray& data);
[[nodiscard]] QByteArray base64_encode_bytes(const QByteArray& data);
// Characters outside the alphabet are ignored.
[[nodiscard]] QByteArray base64_decode_bytes(const QByteArray& data);
// Base64 of the ANSI bytes, then hex_utf8 of that base64 text.
[[nodiscard]] QString base64_hex_text(const QString& text);
// Base64-decodes the ANSI bytes of text into stream; an empty text writes nothing.
void base64_decode_to_stream(const QString& text, QIODevice& stream);

// True when the ANSI bytes of text are well-formed UTF-8 with at least one byte above 0x7F.
[[nodiscard]] bool is_utf8_text(const QString& text);
// The same test on bytes.
[[nodiscard]] bool is_utf8_bytes(const QByteArray& bytes);
[[nodiscard]] QString ansi_or_utf8_to_text(const QByteArray& data);
[[nodiscard]] QString utf8_or_text(const QString& text);

[[nodiscard]] QString url_encode_keep_delims(const QString& text);
[[nodiscard]] QString url_encode_keep_marks(const QString& text);
[[nodiscard]] QString url_encode_query(const QString& text);
[[nodiscard]] QString url_encode_query2(const QString& text);
[[nodiscard]] QString url_encode_uri(const QString& text);
[[nodiscard]] QString url_encode_uri_pct(const QString& text);
[[nodiscard]] QString url_encode_path(const QString& text);
// The same encoders under the names the link code uses.
[[nodiscard]] inline QString uri_encode(const QString& text) {
    return url_encode_keep_delims(text);
}
[[nodiscard]] inline QString uri_component_encode(const QString& text) {
    return url_encode_keep_marks(text);
}
[[nodiscard]] inline QString url_encode_params(const QString& text) {
    return url_encode_uri_pct(text);
}
[[nodiscard]] inline QString url_encode_query_utf8(const QString& text) {
    return url_encode_query2(text);
}

[[nodiscard]] QString html_entity_decode(const QString& text);
[[nodiscard]] QString single_to_double_quotes(const QString& text);

// Random texts from the system's cryptographic generator; n below 1 gives "".
[[nodiscard]] QByteArray random_letters(int n);
[[nodiscard]] QString random_text(int n, bool digits_only);
[[nodiscard]] QString random_alnum(int n);

// ---- room key and request token ----

// Name of a chat room before the server knows it: 40 upper-case hex digits of SHA-1, with
// "1:N_" and a time stamp for new rooms and lists of more than two ids.
[[nodiscard]] QString make_room_key(bool new_room, const QString& ids, QChar delimiter,
                                    bool one_to_one);
[[nodiscard]] QString make_room_key_plain(bool new_room, const QString& ids, QChar delimiter,
                                          bool no_save);
// "<text>,<own user id>,<16-digit random 0..999>" under the built-in AES key, base64.
[[nodiscard]] QString make_request_token(const QString& text, const QString& own_user_id);
// The same with the logged-in user's id.
[[nodiscard]] QString make_request_token(const QString& text);
