// A temporary installation for the upgrade tests: program folder (the running program's path
// points into it) with nyx_prog.opt holding a test signing key, the client's settings file
// pointing at a local file-server peer, a registry file of its own, a stand-in "Tandrel6" that
// records its arguments, and helpers that build marked packages.
#pragma once

#include <gtest/gtest.h>
#include <sodium.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <memory>
#include <vector>

#include "core/folders.h"
#include "core/text_lookup.h"
#include "core/zip_test_archive.h"
#include "net/ds_client.h"
#include "peers/fs_peer.h"
#include "platform/registry.h"
#include "upgrade/upgrade_signature.h"

struct TPackageEntry {
    QByteArray name;
    QByteArray sub_folder;
    QByteArray data;
};

inline void put_le32(QByteArray& b, qsizetype at, qint32 v) {
    for (int i = 0; i < 4; ++i) b[at + i] = char((quint32(v) >> (8 * i)) & 0xFF);
}

// A marked package: header, the entries' data, then the records with record 1 last.
inline QByteArray marked_package(const std::vector<TPackageEntry>& entries,
                                 const QByteArray& marker = "velmor_zip") {
    QByteArray file(116, '\0');
    put_le32(file, 0, qint32(entries.size()));
    file.replace(4, marker.size(), marker);
    std::vector<QByteArray> records;
    for (const TPackageEntry& e : entries) {
        QByteArray r(528, '\0');
        r[4] = char(e.name.size());
        r.replace(5, e.name.size(), e.name);
        r[260] = char(e.sub_folder.size());
        r.replace(261, e.sub_folder.size(), e.sub_folder);
        put_le32(r, 516, qint32(e.data.size()));
        put_le32(r, 520, qint32(file.size()));
        file += e.data;
        records.push_back(r);
    }
    for (auto it = records.rbegin(); it != records.rend(); ++it) file += *it;
    return file;
}

inline QByteArray zip_bytes(const QString& scratch, const std::vector<zip_test_entry>& entries) {
    EXPECT_TRUE(write_test_zip(scratch, entries));
    QFile f(scratch);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray b = f.readAll();
    f.close();
    QFile::remove(scratch);
    return b;
}

inline bool write_bytes(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

inline QByteArray read_bytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class UpgradeInstall : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        set_lang_library_dir(QStringLiteral(NY_LANG_LIB_DIR));
        set_language_folder(QStringLiteral(NY_SKIN_LANGUAGE_DIR));
        QString name = QStringLiteral("english");
        load_language_dictionary(name);
    }

    void SetUp() override {
        ASSERT_TRUE(tmp_.isValid());
        prog_ = tmp_.path() + QStringLiteral("/prog/");
        QDir().mkpath(prog_);
        set_program_path_override(prog_ + QStringLiteral("Tandrel6_upgrade"));
        set_registry_file(TRegRoot::current_user, tmp_.path() + QStringLiteral("/registry.ini"));
        ASSERT_TRUE(make_upgrade_key_pair(public_key_, secret_key_));
        write_options(QStringLiteral("upgrade_sign_public_key=") + public_key_.toBase64());
        // The stand-in client: records its arguments one per line.
        write_bytes(prog_ + QStringLiteral("Tandrel6"),
                    "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$(dirname \"$0\")/args.txt\"\n");
        QFile::setPermissions(prog_ + QStringLiteral("Tandrel6"),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    void TearDown() override {
        set_program_path_override({});
        set_registry_file(TRegRoot::current_user, {});
    }

    void write_options(const QString& security_lines) {
        write_bytes(
            prog_ + QStringLiteral("nyx_prog.opt"),
            ("[option]\nuse_prog_document=0\n[security]\n" + security_lines + "\n").toUtf8());
    }

    void write_settings(quint16 port, const QString& more = {}) {
        write_bytes(
            prog_ + QStringLiteral("nyx_config.ini"),
            QStringLiteral("[dictionary]\nlanguage_name=english\n[system]\nfs_ip=127.0.0.1\n"
                           "fs_port=%1\n%2")
                .arg(port)
                .arg(more)
                .toUtf8());
    }

    // The release number of the installed programs.
    static quint32 installed_release() { return QByteArray(kClientReleaseNumber).toUInt(); }

    // A signed copy of package for release (the installed one unless said).
    QByteArray signed_package(const QByteArray& package, quint32 release = installed_release()) {
        const QString scratch = tmp_.path() + QStringLiteral("/to_sign");
        write_bytes(scratch, package);
        EXPECT_TRUE(sign_package_file(scratch, secret_key_, release));
        const QByteArray b = read_bytes(scratch);
        QFile::remove(scratch);
        return b;
    }

    // A copy of package signed the first way: the signature over the package alone and the
    // marker "NYX_UPGRADE_SIG1", as releases were signed before the release number was.
    QByteArray first_format_package(const QByteArray& package) const {
        crypto_sign_state state;
        crypto_sign_init(&state);
        crypto_sign_update(&state, reinterpret_cast<const unsigned char*>(package.constData()),
                           static_cast<unsigned long long>(package.size()));
        unsigned char signature[crypto_sign_BYTES];
        crypto_sign_final_create(&state, signature, nullptr,
                                 reinterpret_cast<const unsigned char*>(secret_key_.constData()));
        return package + QByteArray(reinterpret_cast<const char*>(signature), crypto_sign_BYTES) +
               QByteArray("NYX_UPGRADE_SIG1");
    }

    QString scratch_zip() const { return tmp_.path() + QStringLiteral("/scratch.zip"); }
    QString download_dir() const { return prog_ + QStringLiteral("image/download/"); }

    QTemporaryDir tmp_;
    QString prog_;
    QByteArray public_key_, secret_key_;
};
