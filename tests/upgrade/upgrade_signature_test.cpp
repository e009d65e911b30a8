// The package signature trailer and the signer program.
#include "upgrade/upgrade_signature.h"

#include <QProcess>

#include "upgrade_fixture.h"

namespace {

// Each case writes a complete file and runs the stripping check on it, so the reported result, the
// release number, the return value and the bytes left on disk are judged together. The cases
// differ in either the file or the key, which ties each refusal to one cause.
TEST_F(UpgradeInstall, SignatureAcceptsOnlyTheSignedBytesUnderTheInstallationKey) {
    const QByteArray package = QByteArray(20000, 'p') + "end";
    const QByteArray good = signed_package(package);
    // The trailer has a fixed size and sits behind the untouched package. The offsets used below
    // depend on that: the package ends at package.size(), and the next byte is the first one of
    // the trailer.
    ASSERT_EQ(good.size(), package.size() + kUpgradeSigTrailerBytes);
    QByteArray other_pk, other_sk;
    ASSERT_TRUE(make_upgrade_key_pair(other_pk, other_sk));
    QByteArray changed = good;
    changed[9000] = char(changed[9000] ^ 1);
    // The extra byte goes in before the trailer, not after it. The trailer is therefore still
    // found at the end of the file, and the result is bad_signature rather than no_trailer.
    QByteArray appended = good.left(package.size()) + "x" + good.mid(package.size());
    QByteArray renumbered = good;
    // The release number opens the trailer, so flipping one bit here changes the claimed release
    // and leaves the package bytes alone. The signature has to cover the number for this to be
    // refused.
    renumbered[package.size()] = char(renumbered[package.size()] ^ 1);

    const struct {
        const char* what;
        QByteArray file;
        QByteArray key;
        TNY_sig_check want;
    } cases[] = {
        {"good", good, public_key_, TNY_sig_check::ok},
        {"one byte changed", changed, public_key_, TNY_sig_check::bad_signature},
        {"a byte added", appended, public_key_, TNY_sig_check::bad_signature},
        {"another key", good, other_pk, TNY_sig_check::bad_signature},
        {"release number changed", renumbered, public_key_, TNY_sig_check::bad_signature},
        {"first signing format", first_format_package(package), public_key_,
         TNY_sig_check::no_release},
        {"no key", good, {}, TNY_sig_check::no_key},
        {"unsigned", package, public_key_, TNY_sig_check::no_trailer},
        {"shorter than a trailer", "abc", public_key_, TNY_sig_check::no_trailer},
    };
    const QString file = tmp_.path() + QStringLiteral("/pkg");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The file is written afresh for each case because an accepted one comes back shorter.
        write_bytes(file, c.file);
        // No case wants this starting value, so a check that returned without reporting a result
        // would fail.
        TNY_sig_check got = TNY_sig_check::unreadable;
        quint32 release = 0;
        const bool stripped = verify_and_strip_signature(file, c.key, &got, &release);
        EXPECT_EQ(got, c.want);
        // A number read from a refused file must not reach the caller: the release stays 0 unless
        // the signature held.
        EXPECT_EQ(release, c.want == TNY_sig_check::ok ? installed_release() : 0u);
        EXPECT_EQ(stripped, c.want == TNY_sig_check::ok);
        // Only a good package loses its trailer; a refused one stays as it came.
        EXPECT_EQ(read_bytes(file), c.want == TNY_sig_check::ok ? package : c.file);
    }
    EXPECT_EQ(upgrade_public_key_from_text(QString::fromLatin1(public_key_.toBase64())),
              public_key_);
    // Key text that cannot be used gives an empty key, which the check above reports as no_key.
    // The second text is valid base64 but decodes to 31 bytes, so the length is tested as well as
    // the encoding.
    EXPECT_TRUE(upgrade_public_key_from_text(QStringLiteral("not base64!")).isEmpty());
    EXPECT_TRUE(upgrade_public_key_from_text(QString::fromLatin1(QByteArray(31, 'k').toBase64()))
                    .isEmpty());
}

TEST_F(UpgradeInstall, SignerProgramMakesAKeyAndSignsPackagesTheUpgradeAccepts) {
    const QString key_file = tmp_.path() + QStringLiteral("/release.key");
    QProcess p;
    p.start(QStringLiteral(NY_SIGNER), {QStringLiteral("keygen"), key_file});
    ASSERT_TRUE(p.waitForFinished(20000));
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    const QByteArray line = p.readAllStandardOutput().trimmed();
    ASSERT_TRUE(line.startsWith("upgrade_sign_public_key="));
    // The prefix "upgrade_sign_public_key=" is 24 characters long, so the key text starts at index
    // 24. The printed line has the form of the options line that installs a key.
    const QByteArray pk = upgrade_public_key_from_text(QString::fromLatin1(line.mid(24)));
    ASSERT_EQ(pk.size(), kUpgradePublicKeyBytes);
    // The file holds the secret key, so neither the group nor others may read it.
    EXPECT_EQ(QFile::permissions(key_file) & (QFile::ReadGroup | QFile::ReadOther), 0);

    // A second keygen never replaces a release key.
    p.start(QStringLiteral(NY_SIGNER), {QStringLiteral("keygen"), key_file});
    ASSERT_TRUE(p.waitForFinished(20000));
    EXPECT_NE(p.exitCode(), 0);

    const QString package = tmp_.path() + QStringLiteral("/velmor_upgrade.zip");
    write_bytes(package, "release bytes");
    // The release number is not optional; a text that is no number signs nothing.
    for (const QStringList& bad :
         {QStringList{QStringLiteral("sign"), key_file, package},
          QStringList{QStringLiteral("sign"), key_file, QStringLiteral("4x9"), package}}) {
        p.start(QStringLiteral(NY_SIGNER), bad);
        ASSERT_TRUE(p.waitForFinished(20000));
        EXPECT_NE(p.exitCode(), 0);
        // A refused call must leave the package byte for byte as it was, with no partial trailer.
        // The successful signing below starts from the same file.
        EXPECT_EQ(read_bytes(package), "release bytes");
    }
    p.start(QStringLiteral(NY_SIGNER), {QStringLiteral("sign"), key_file, "49", package});
    ASSERT_TRUE(p.waitForFinished(20000));
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    quint32 release = 0;
    // This check only reads. The trailer stays on the file, which the two further checks of the
    // same package rely on.
    EXPECT_EQ(verify_package_signature(package, pk, nullptr, &release), TNY_sig_check::ok);
    EXPECT_EQ(release, 49u);
    // The fixture's own key belongs to another pair, so a sound signature by the new key is still
    // refused under it.
    EXPECT_EQ(verify_package_signature(package, public_key_), TNY_sig_check::bad_signature);
    p.start(QStringLiteral(NY_SIGNER),
            {QStringLiteral("verify"), QString::fromLatin1(pk.toBase64()), package});
    ASSERT_TRUE(p.waitForFinished(20000));
    EXPECT_EQ(p.exitCode(), 0);
    EXPECT_EQ(p.readAllStandardOutput().trimmed(), "signature good, release 49");
}

}  // namespace
