// Making and checking the release package's signature trailer with libsodium.
#include "upgrade/upgrade_signature.h"

#include <sodium.h>

#include <QFile>

namespace {

constexpr qint64 kBlock = 8192;

bool sodium_ready() {
    static const bool ready = sodium_init() >= 0;
    return ready;
}

// Feeds the first count bytes of the open file into the signing state.
bool hash_prefix(QFile& f, qint64 count, crypto_sign_state& state) {
    if (!f.seek(0)) return false;
    QByteArray block(kBlock, '\0');
    for (qint64 left = count; left > 0;) {
        const qint64 n = f.read(block.data(), std::min(left, kBlock));
        if (n <= 0) return false;
        crypto_sign_update(&state, reinterpret_cast<const unsigned char*>(block.constData()),
                           static_cast<unsigned long long>(n));
        left -= n;
    }
    return true;
}

QByteArray release_bytes(quint32 release) {
    QByteArray b(kUpgradeSigReleaseBytes, '\0');
    for (int i = 0; i < kUpgradeSigReleaseBytes; ++i) b[i] = char((release >> (8 * i)) & 0xFF);
    return b;
}

TNY_sig_check check_open(QFile& f, const QByteArray& public_key, qint64* signed_size,
                         quint32* release) {
    if (public_key.size() != kUpgradePublicKeyBytes) return TNY_sig_check::no_key;
    if (!sodium_ready()) return TNY_sig_check::unreadable;
    const qint64 size = f.size();
    if (size < kUpgradeSigMarkerBytes) return TNY_sig_check::no_trailer;
    if (!f.seek(size - kUpgradeSigMarkerBytes)) return TNY_sig_check::unreadable;
    const QByteArray marker = f.read(kUpgradeSigMarkerBytes);
    if (marker == QByteArray(kUpgradeSigMarkerNoRelease, kUpgradeSigMarkerBytes))
        return TNY_sig_check::no_release;
    if (marker != QByteArray(kUpgradeSigMarker, kUpgradeSigMarkerBytes) ||
        size < kUpgradeSigTrailerBytes)
        return TNY_sig_check::no_trailer;
    const qint64 body = size - kUpgradeSigTrailerBytes;
    if (!f.seek(body)) return TNY_sig_check::unreadable;
    const QByteArray trailer = f.read(kUpgradeSigTrailerBytes);
    if (trailer.size() != kUpgradeSigTrailerBytes) return TNY_sig_check::unreadable;
    crypto_sign_state state;
    crypto_sign_init(&state);
    // The signed bytes: the package and the release number after it.
    if (!hash_prefix(f, body + kUpgradeSigReleaseBytes, state)) return TNY_sig_check::unreadable;
    QByteArray signature = trailer.mid(kUpgradeSigReleaseBytes, kUpgradeSigBytes);
    if (crypto_sign_final_verify(&state, reinterpret_cast<unsigned char*>(signature.data()),
                                 reinterpret_cast<const unsigned char*>(public_key.constData())) !=
        0)
        return TNY_sig_check::bad_signature;
    if (signed_size) *signed_size = body;
    if (release) {
        *release = 0;
        for (int i = 0; i < kUpgradeSigReleaseBytes; ++i)
            *release |= quint32(uchar(trailer[i])) << (8 * i);
    }
    return TNY_sig_check::ok;
}

}  // namespace

QByteArray upgrade_public_key_from_text(const QString& base64) {
    const QByteArray key = QByteArray::fromBase64(base64.trimmed().toLatin1(),
                                                  QByteArray::AbortOnBase64DecodingErrors);
    return key.size() == kUpgradePublicKeyBytes ? key : QByteArray();
}

TNY_sig_check verify_package_signature(const QString& file, const QByteArray& public_key,
                                       qint64* signed_size, quint32* release) {
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) return TNY_sig_check::unreadable;
    return check_open(f, public_key, signed_size, release);
}

bool verify_and_strip_signature(const QString& file, const QByteArray& public_key,
                                TNY_sig_check* result, quint32* release) {
    // One open file for the check and the cut: the bytes that were checked are the ones kept.
    QFile f(file);
    TNY_sig_check check = TNY_sig_check::unreadable;
    qint64 body = 0;
    if (f.open(QIODevice::ReadWrite)) check = check_open(f, public_key, &body, release);
    if (result) *result = check;
    return check == TNY_sig_check::ok && f.resize(body);
}

bool make_upgrade_key_pair(QByteArray& public_key, QByteArray& secret_key) {
    if (!sodium_ready()) return false;
    public_key.resize(crypto_sign_PUBLICKEYBYTES);
    secret_key.resize(crypto_sign_SECRETKEYBYTES);
    return crypto_sign_keypair(reinterpret_cast<unsigned char*>(public_key.data()),
                               reinterpret_cast<unsigned char*>(secret_key.data())) == 0;
}

bool sign_package_file(const QString& file, const QByteArray& secret_key, quint32 release,
                       QString* error) {
    auto fail = [&](const QString& text) {
        if (error) *error = text;
        return false;
    };
    if (secret_key.size() != kUpgradeSecretKeyBytes)
        return fail(QStringLiteral("not a secret key"));
    if (!sodium_ready()) return fail(QStringLiteral("libsodium cannot start"));
    QFile f(file);
    if (!f.open(QIODevice::ReadWrite)) return fail(QStringLiteral("cannot open ") + file);
    crypto_sign_state state;
    crypto_sign_init(&state);
    if (!hash_prefix(f, f.size(), state)) return fail(QStringLiteral("cannot read ") + file);
    const QByteArray number = release_bytes(release);
    crypto_sign_update(&state, reinterpret_cast<const unsigned char*>(number.constData()),
                       static_cast<unsigned long long>(number.size()));
    unsigned char signature[crypto_sign_BYTES];
    crypto_sign_final_create(&state, signature, nullptr,
                             reinterpret_cast<const unsigned char*>(secret_key.constData()));
    QByteArray trailer = number;
    trailer.append(reinterpret_cast<const char*>(signature), crypto_sign_BYTES);
    trailer.append(kUpgradeSigMarker, kUpgradeSigMarkerBytes);
    if (!f.seek(f.size()) || f.write(trailer) != trailer.size() || !f.flush())
        return fail(QStringLiteral("cannot write ") + file);
    return true;
}

QString sig_check_text(TNY_sig_check check) {
    switch (check) {
        case TNY_sig_check::ok:
            return QStringLiteral("signature good");
        case TNY_sig_check::no_key:
            return QStringLiteral("no upgrade signing key in the program options");
        case TNY_sig_check::no_trailer:
            return QStringLiteral("the package is not signed");
        case TNY_sig_check::no_release:
            return QStringLiteral(
                "the package is signed without its release number (the first signing format); "
                "sign it again with the current signer");
        case TNY_sig_check::bad_signature:
            return QStringLiteral("the package signature does not match");
        case TNY_sig_check::unreadable:
            return QStringLiteral("the package cannot be read");
    }
    return {};
}
