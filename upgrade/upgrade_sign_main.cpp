// Tandrel6_upgrade_sign: makes the release signing key and signs release packages. It is built
// beside the upgrade program for the people who make releases and is never installed.
//
//   Tandrel6_upgrade_sign keygen <secret key file>   writes the key, prints the public key
//   Tandrel6_upgrade_sign sign <secret key file> <release number> <package>
//   Tandrel6_upgrade_sign verify <public key (base64)> <package>   prints the signed release
#include <sys/stat.h>

#include <QCoreApplication>
#include <QFile>
#include <QSaveFile>
#include <cstdio>

#include "upgrade/upgrade_signature.h"

namespace {

int usage() {
    std::fprintf(stderr,
                 "usage: Tandrel6_upgrade_sign keygen <secret key file>\n"
                 "       Tandrel6_upgrade_sign sign <secret key file> <release number> <package>\n"
                 "       Tandrel6_upgrade_sign verify <public key (base64)> <package>\n");
    return 2;
}

int fail(const QString& text) {
    std::fprintf(stderr, "%s\n", qPrintable(text));
    return 1;
}

int keygen(const QString& key_file) {
    if (QFile::exists(key_file)) return fail(QStringLiteral("refusing to replace ") + key_file);
    QByteArray pk, sk;
    if (!make_upgrade_key_pair(pk, sk)) return fail(QStringLiteral("cannot make a key"));
    ::umask(077);  // the secret key is its owner's alone
    QSaveFile f(key_file);
    if (!f.open(QIODevice::WriteOnly) || f.write(sk.toBase64() + '\n') < 0 || !f.commit())
        return fail(QStringLiteral("cannot write ") + key_file);
    std::printf("upgrade_sign_public_key=%s\n", pk.toBase64().constData());
    return 0;
}

int sign(const QString& key_file, const QString& release_text, const QString& package) {
    bool digits = !release_text.isEmpty();
    for (QChar c : release_text) digits = digits && c >= u'0' && c <= u'9';
    bool number = false;
    const quint32 release = release_text.toUInt(&number, 10);
    if (!digits || !number) return fail(QStringLiteral("not a release number: ") + release_text);
    QFile f(key_file);
    if (!f.open(QIODevice::ReadOnly)) return fail(QStringLiteral("cannot read ") + key_file);
    const QByteArray sk = QByteArray::fromBase64(f.readAll().trimmed());
    QString error;
    if (!sign_package_file(package, sk, release, &error)) return fail(error);
    return 0;
}

int verify(const QString& key_text, const QString& package) {
    quint32 release = 0;
    const TNY_sig_check c = verify_package_signature(
        package, upgrade_public_key_from_text(key_text), nullptr, &release);
    if (c == TNY_sig_check::ok)
        std::printf("%s, release %u\n", qPrintable(sig_check_text(c)), release);
    else
        std::printf("%s\n", qPrintable(sig_check_text(c)));
    return c == TNY_sig_check::ok ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList a = app.arguments().mid(1);
    if (a.size() == 2 && a[0] == QStringLiteral("keygen")) return keygen(a[1]);
    if (a.size() == 4 && a[0] == QStringLiteral("sign")) return sign(a[1], a[2], a[3]);
    if (a.size() == 3 && a[0] == QStringLiteral("verify")) return verify(a[1], a[2]);
    return usage();
}
