// The signature trailer of a release package: the release number as 32-bit little-endian, a
// 64-byte Ed25519ph signature (libsodium's multi-part signing) over every byte before it (the
// package and that number), then the 16-byte marker "NYX_UPGRADE_SIG2". The public key is the
// installation's (the program options), never a file the user writes.
//
// Why: the package replaces the installed programs, and its MD5 comes from the same server as
// the package; only a signature made with the release key tells a real release from a forged
// one. The signed release number lets the upgrade program refuse an older signed release that
// whoever answers in the file server's place could hand out. A package without a trailer, and
// one signed the first way (marker "NYX_UPGRADE_SIG1", no release number), is refused: there
// is no switch that takes either.
//
// Reentrant; any thread.
#pragma once

#include <QByteArray>
#include <QString>

inline constexpr char kUpgradeSigMarker[] = "NYX_UPGRADE_SIG2";
inline constexpr char kUpgradeSigMarkerNoRelease[] = "NYX_UPGRADE_SIG1";
inline constexpr int kUpgradeSigMarkerBytes = 16;
inline constexpr int kUpgradeSigReleaseBytes = 4;
inline constexpr int kUpgradeSigBytes = 64;
inline constexpr int kUpgradeSigTrailerBytes =
    kUpgradeSigReleaseBytes + kUpgradeSigBytes + kUpgradeSigMarkerBytes;
inline constexpr int kUpgradePublicKeyBytes = 32;
inline constexpr int kUpgradeSecretKeyBytes = 64;

enum class TNY_sig_check { ok, no_key, no_trailer, no_release, bad_signature, unreadable };

// The 32-byte public key of a base64 text; empty when the text is no such key.
[[nodiscard]] QByteArray upgrade_public_key_from_text(const QString& base64);

// Checks the trailer of file against public_key (32 bytes). On ok, *signed_size (when given)
// is the size of the package without its trailer and *release (when given) its signed release
// number.
[[nodiscard]] TNY_sig_check verify_package_signature(const QString& file,
                                                     const QByteArray& public_key,
                                                     qint64* signed_size = nullptr,
                                                     quint32* release = nullptr);

// Checks the trailer and cuts it off, so the file is the package as it was signed. True only
// when the signature is good and the file was shortened; *result gets the check's outcome and
// *release (on ok) the signed release number.
bool verify_and_strip_signature(const QString& file, const QByteArray& public_key,
                                TNY_sig_check* result = nullptr, quint32* release = nullptr);

// A new key pair (32-byte public, 64-byte secret). False when the library cannot start.
bool make_upgrade_key_pair(QByteArray& public_key, QByteArray& secret_key);

// Appends the trailer for release made with secret_key (64 bytes) to file. False with *error
// set when the file cannot be read or written or the key is not a secret key.
bool sign_package_file(const QString& file, const QByteArray& secret_key, quint32 release,
                       QString* error = nullptr);

// A short English description of a check's outcome, for the log.
[[nodiscard]] QString sig_check_text(TNY_sig_check check);
