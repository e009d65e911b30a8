// Binding of the customer login cipher library: absent, wrong version, present; and the
// version-section reader on real and malformed files.
#include "core/cipher_libraries.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace {

class CipherLibraries : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        set_cipher_library_folder(dir.path());
    }
    void TearDown() override {
        free_nyx_c_login();
        free_nyx_c_link();
        set_cipher_library_folder(QString());
    }
    void install(const char* built_name) {
        const QString target = dir.filePath("libnyx_c_login.so");
        QFile::remove(target);
        ASSERT_TRUE(QFile::copy(QStringLiteral(NY_FAKE_LIB_DIR "/") + built_name, target));
    }
    QTemporaryDir dir;
};

TEST_F(CipherLibraries, AbsentLibraryGivesEmptyResults) {
    load_nyx_c_login();
    load_nyx_c_link();
    EXPECT_EQ(nyx_c_login_version(), "");
    EXPECT_EQ(nyx_c_login_enc_pw("key", "secret"), "");
    EXPECT_EQ(nyx_c_login_enc_id("key", "user"), "");
}

TEST_F(CipherLibraries, VersionOneBindsAndEncodes) {
    install("libfake_login_v1.so");
    EXPECT_EQ(nyx_c_login_version(), "1.0");
    EXPECT_EQ(nyx_c_login_enc_pw("key", "abc"), "");  // not loaded yet
    load_nyx_c_login();
    EXPECT_EQ(nyx_c_login_enc_pw("key", "abc"), "pw:key:cba");
    EXPECT_EQ(nyx_c_login_enc_id("k", QString::fromUtf8("\xea\xb0\x80x")),
              QString::fromUtf8("id:k:x\xea\xb0\x80"));
    // A long input is cut at the 512 characters the buffer holds.
    EXPECT_EQ(nyx_c_login_enc_pw("k", QString(2000, 'z')).size(), 510);
    free_nyx_c_login();
    EXPECT_EQ(nyx_c_login_enc_pw("key", "abc"), "");
}

TEST_F(CipherLibraries, OtherVersionIsNotBound) {
    install("libfake_login_v2.so");
    EXPECT_EQ(nyx_c_login_version(), "2.0");
    load_nyx_c_login();
    EXPECT_EQ(nyx_c_login_enc_pw("key", "abc"), "");
}

TEST_F(CipherLibraries, VersionReader) {
    TFileInfo info;
    info.Comments = "kept";
    // Not ELF, truncated ELF, missing file: the record is left as it was.
    QFile junk(dir.filePath("junk.so"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write(
        "\x7f"
        "ELF\x02\x01\x01 garbage that ends early");
    junk.close();
    EXPECT_FALSE(read_version_info(junk.fileName(), info));
    EXPECT_FALSE(read_version_info(dir.filePath("missing.so"), info));
    EXPECT_EQ(info.Comments, "kept");
    // A real library with the section.
    QFile built(QStringLiteral(NY_FAKE_LIB_DIR "/libfake_login_v1.so"));
    ASSERT_TRUE(read_version_info(built.fileName(), info));
    EXPECT_EQ(info.ProductName, "fake login cipher");
    EXPECT_EQ(info.ProductVersion, "1.0");
    EXPECT_EQ(info.Comments, "test");
    EXPECT_EQ(info.FileVersion, "");
    // The same image cut anywhere never reads past its end.
    ASSERT_TRUE(built.open(QIODevice::ReadOnly));
    const QByteArray image = built.readAll();
    for (qsizetype cut : {qsizetype(64), image.size() / 2, image.size() - 1}) {
        QFile part(dir.filePath("part.so"));
        ASSERT_TRUE(part.open(QIODevice::WriteOnly | QIODevice::Truncate));
        part.write(image.left(cut));
        part.close();
        TFileInfo other;
        read_version_info(part.fileName(), other);
    }
}

}  // namespace
