// Primitive algorithms that OpenSSL 3 keeps in its legacy provider or lacks: RC4 (through that
// provider where it loads, written here otherwise), MD4 (RFC 1320) and HAVAL with a 256-bit
// digest and 5 passes. Byte in, byte out; reentrant.
#pragma once

#include <QByteArray>
#include <QByteArrayView>

// RC4 keystream XOR over data (the same call enciphers and deciphers). key must hold 1 to 256
// bytes; otherwise the result is empty.
[[nodiscard]] QByteArray rc4_crypt(QByteArrayView data, QByteArrayView key);
// 16-byte MD4 digest.
[[nodiscard]] QByteArray md4_digest(QByteArrayView data);
// 32-byte HAVAL-256/5 digest.
[[nodiscard]] QByteArray haval256_5_digest(QByteArrayView data);
