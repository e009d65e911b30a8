// The primitive algorithms against their published test vectors, and the OpenSSL-backed forms
// against values computed independently with the openssl command-line tool.
#include <gtest/gtest.h>

#include "core/cipher_hash.h"
#include "core/cipher_primitives.h"

namespace {

QByteArray hex(const char* text) {
    return QByteArray::fromHex(text);
}

// RFC 6229, 40-bit and 128-bit keys: keystream (cipher of zero bytes) at several offsets.
TEST(CipherVectors, Rc4Rfc6229) {
    struct row {
        const char* key;
        int offset;
        const char* stream;
    } rows[] = {
        {"0102030405", 0, "b2396305f03dc027ccc3524a0a1118a8"},
        {"0102030405", 16, "6982944f18fc82d589c403a47a0d0919"},
        {"0102030405", 240, "28cb1132c96ce286421dcaadb8b69eae"},
        {"0102030405", 256, "1cfcf62b03eddb641d77dfcf7f8d8c93"},
        {"0102030405060708090a0b0c0d0e0f10", 0, "9ac7cc9a609d1ef7b2932899cde41b97"},
        {"0102030405060708090a0b0c0d0e0f10", 16, "5248c4959014126a6e8a84f11d1a9e1c"},
    };
    for (const row& r : rows) {
        const QByteArray out = rc4_crypt(QByteArray(r.offset + 16, '\0'), hex(r.key));
        EXPECT_EQ(out.mid(r.offset).toHex(), QByteArray(r.stream)) << r.key << " @" << r.offset;
    }
    // The classic text examples.
    EXPECT_EQ(rc4_crypt("Plaintext", "Key").toHex(), QByteArray("bbf316e8d940af0ad3"));
    EXPECT_EQ(rc4_crypt("Attack at dawn", "Secret").toHex(),
              QByteArray("45a01f645fc35b383552544b9bf5"));
    EXPECT_TRUE(rc4_crypt("x", "").isEmpty());
    EXPECT_TRUE(rc4_crypt("x", QByteArray(257, 'k')).isEmpty());
    EXPECT_EQ(rc4_crypt("x", QByteArray(256, 'k')).size(), 1);
}

// RFC 1320, appendix A.5.
TEST(CipherVectors, Md4Rfc1320) {
    const char* rows[][2] = {
        {"", "31d6cfe0d16ae931b73c59d7e0c089c0"},
        {"a", "bde52cb31de33e46245e05fbdbd6fb24"},
        {"abc", "a448017aaf21d8525fc10ae87aa6729d"},
        {"message digest", "d9130a8164549fe818874806e1c7014b"},
        {"abcdefghijklmnopqrstuvwxyz", "d79e1c308aa5bbcdeea8ed63df412da9"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
         "043f8582f241db351ce627e153e7f0e4"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "e33b4ddc9c38f2199c3e7b164fcc0536"},
    };
    for (const auto& r : rows) EXPECT_EQ(md4_digest(r[0]).toHex(), QByteArray(r[1])) << r[0];
}

// HAVAL-256 with 5 passes: the empty text, "abc" and a 186-byte text (two blocks plus tail).
TEST(CipherVectors, Haval256Pass5) {
    const QByteArray long_text =
        QByteArray("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMOPQRSTUVWXYZ0123456789").repeated(3);
    EXPECT_EQ(haval256_5_digest("").toHex(),
              QByteArray("be417bb4dd5cfb76c7126f4f8eeb1553a449039307b1a3cd451dbfdc0fbbe330"));
    EXPECT_EQ(haval256_5_digest("abc").toHex(),
              QByteArray("976cd6254c337969e5913b158392a2921af16fca51f5601d486e0a9de01156e7"));
    EXPECT_EQ(haval256_5_digest(long_text).toHex(),
              QByteArray("f93421623f852ac877584d1e4bba5d9345a95f81bfd277fe36dfeed1815f83d5"));
}

// Texts whose length straddles the padding boundaries hash the same whether they come
// through hash_text or the primitive (the tail logic is where faults hide).
TEST(CipherVectors, DigestTailBoundaries) {
    for (int n : {55, 56, 63, 64, 117, 118, 127, 128, 129}) {
        const QString text(n, QLatin1Char('q'));
        EXPECT_EQ(hash_text(text, hash_md4, true), bytes_to_hex(md4_digest(QByteArray(n, 'q'))));
        EXPECT_EQ(hash_text(text, hash_haval, true).size(), 64);
    }
    EXPECT_NE(haval256_5_digest(QByteArray(118, 'q')), haval256_5_digest(QByteArray(117, 'q')));
}

TEST(CipherVectors, HashTextAlgorithms) {
    EXPECT_EQ(hash_text("abc", hash_md5, true), "900150983CD24FB0D6963F7D28E17F72");
    EXPECT_EQ(hash_text("abc", hash_md5, false), "14418015260210791762141506312540225127114");
    EXPECT_EQ(hash_text("abc", hash_sha1, true), "A9993E364706816ABA3E25717850C26C9CD0D89D");
    EXPECT_EQ(hash_text("abc", hash_sha1, false), "qZk+NkcGgWq6PiVxeFDCbJzQ2J0=");
    EXPECT_EQ(hash_text("abc", hash_md4, true), "A448017AAF21D8525FC10AE87AA6729D");
    EXPECT_EQ(hash_text("abc", hash_haval, true),
              "976CD6254C337969E5913B158392A2921AF16FCA51F5601D486E0A9DE01156E7");
    EXPECT_EQ(hash_text("abc", hash_sha256, true),
              "BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AD");
    EXPECT_EQ(hash_text("abc", hash_sha256, false), "ungWv48Bz+pBQUDeXa4iI7ADYaOWF3qctBD/YfIAFa0=");
    EXPECT_EQ(sha256_text("abc", false, true),
              "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    // ANSI bytes (CP949 B0 A1), not UTF-8.
    EXPECT_EQ(hash_text(QString::fromUtf8("\xea\xb0\x80"), hash_md5, true),
              "795D6A1C51F0AC4B0856F5CAC1846F3F");
    EXPECT_EQ(hash_text("", hash_md5, true), "");
    EXPECT_EQ(hash_text("abc", 3, true), "");
}

// Values computed with `openssl enc` from the key and IV the text forms derive.
TEST(CipherVectors, TextFormsMatchOpenSslTool) {
    EXPECT_EQ(des_encrypt_text("hello world"), "ly0aHhjcK5gmNmc=");
    EXPECT_EQ(aes_cbc_encrypt_text("0123456789abcdef", "hello"), "MOfLtxzZ0YgS4+5cPylFYw==");
    EXPECT_EQ(aes_cbc_encrypt_text("0123456789abcdef", "hello", true), "ZPv7gbaViIVpz4At+COfDQ==");
    EXPECT_EQ(aes_cbc_encrypt_text16("0123456789abcdef", "hello"), "MOfLtxzZ0YgS4+5cPylFYw==");
    // A 16-character key becomes 24 bytes (eight NULs appended) in ECB.
    EXPECT_EQ(aes_ecb_encrypt_text("hello", "0123456789abcdef"), "7XQj5A6ODlkbqRiJdAjLUw==");
    // A short key and a missing IV are padded with NULs to 16.
    EXPECT_EQ(aes_cbc_encrypt_text2("hello", "abc", ""), "d1QG4T2tivoi0Kiu3NEmZQ==");
    // Hex key; an empty IV means the encipherment of a zero block.
    EXPECT_EQ(aes_encrypt_hex(false, true, "hello", "", "000102030405060708090a0b0c0d0e0f"),
              "8293347cae5d55e6f1d9a97393996b0e");
    EXPECT_EQ(aes_encrypt_hex(true, false, "hello", "", "000102030405060708090A0B0C0D0E0F"),
              "5D8749E2AF7531B2BF6661E9E5DAF012");
}

}  // namespace
