// The private-profile reader and writer: reading rules, encodings, in-place writes and the
// atomic save, on real files in a temporary folder.
#include "config/ini_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>

#include "platform/ansi_codec.h"

namespace {

QByteArray read_bytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TNY_ini_file parsed(const QByteArray& bytes) {
    TNY_ini_file ini;
    ini.load_bytes(bytes);
    return ini;
}

TEST(IniFile, ReadsByPrivateProfileRules) {
    const TNY_ini_file ini = parsed(
        "orphan=before any section\r\n"
        "; comment=not a key\r\n"
        "  [ Option ]  \r\n"
        "  Use_Oracle  =  1  \r\n"
        "quoted = \"  padded  \"\r\n"
        "single='x'\r\n"
        "half=\"x\r\n"
        "no equals sign\r\n"
        "empty=\r\n"
        "USE_ORACLE=0\r\n"
        "#hash=comment\r\n"
        "[other]\r\n"
        "k=v\r\n"
        "[OPTION]\r\n"
        "late=from the second copy\r\n"
        "use_oracle=2\r\n");
    struct Case {
        const char *section, *key, *want;
    } cases[] = {
        {"option", "use_oracle", "1"},               // case-insensitive, blanks dropped, first wins
        {"OPTION", "USE_ORACLE", "1"},               //
        {"option", "quoted", "  padded  "},          // one pair of quotes dropped, inside kept
        {"option", "single", "x"},                   //
        {"option", "half", "\"x"},                   // unmatched quote kept
        {"option", "empty", ""},                     //
        {"other", "k", "v"},                         //
        {"option", "late", "from the second copy"},  // a repeated section reads as one
    };
    for (const Case& c : cases)
        EXPECT_EQ(ini.read_string(c.section, c.key, "<none>"), QString::fromUtf8(c.want))
            << c.section << "/" << c.key;
    for (const char* missing : {"orphan", "no equals sign", "; comment", "#hash"})
        EXPECT_FALSE(ini.has_key("option", missing)) << missing;
    EXPECT_EQ(ini.sections(), QStringList({"Option", "other"}));
    EXPECT_EQ(ini.keys("option"),
              QStringList({"Use_Oracle", "quoted", "single", "half", "empty", "late"}));
}

TEST(IniFile, IntegersAndBooleansFollowTheProfileConversions) {
    const TNY_ini_file ini = parsed(
        "[s]\nd=42\nneg=-5\nplus=+7\nhex1=$1F\nhex2=0x1f\nbad=12abc\nblank=\nword=true\n"
        "zero=0\nbig=99999999999\n");
    struct Case {
        const char* key;
        int fallback, want;
    } cases[] = {{"d", 0, 42},  {"neg", 0, -5},  {"plus", 0, 7}, {"hex1", 0, 31},   {"hex2", 0, 31},
                 {"bad", 9, 9}, {"blank", 9, 9}, {"word", 9, 9}, {"missing", 9, 9}, {"big", 9, 9}};
    for (const Case& c : cases)
        EXPECT_EQ(ini.read_integer("s", c.key, c.fallback), c.want) << c.key;
    EXPECT_TRUE(ini.read_bool("s", "d", false));
    EXPECT_FALSE(ini.read_bool("s", "zero", true));
    EXPECT_TRUE(ini.read_bool("s", "word", true));  // not a number: the fallback
    EXPECT_FALSE(ini.read_bool("s", "word", false));
}

TEST(IniFile, DetectsEncodingAndWritesItBack) {
    const QString korean = QString::fromUtf8("한국어");
    QStringEncoder utf16(QStringEncoder::Utf16LE);
    const QByteArray body = "[s]\r\nname=" + korean.toUtf8() + "\r\n";
    const QByteArray as_utf16 = "\xFF\xFE" + QByteArray(utf16(QString::fromUtf8(body)));
    ASSERT_TRUE(set_ansi_code_page("CP949"));
    const QByteArray as_ansi = to_ansi(QString::fromUtf8(body));
    ASSERT_NE(as_ansi, body);  // CP949 bytes are not valid UTF-8 here
    struct Case {
        QByteArray bytes;
        TNY_ini_file::Encoding encoding;
    } cases[] = {
        {body, TNY_ini_file::Encoding::utf8},
        {"\xEF\xBB\xBF" + body, TNY_ini_file::Encoding::utf8_bom},
        {as_utf16, TNY_ini_file::Encoding::utf16le_bom},
        {as_ansi, TNY_ini_file::Encoding::ansi},
    };
    for (const Case& c : cases) {
        TNY_ini_file ini = parsed(c.bytes);
        EXPECT_EQ(ini.encoding(), c.encoding);
        EXPECT_EQ(ini.read_string("s", "name"), korean);
        EXPECT_EQ(ini.to_bytes(), c.bytes) << "unchanged file written back byte for byte";
        ASSERT_TRUE(ini.write_string("s", "more", korean));
        TNY_ini_file again = parsed(ini.to_bytes());
        EXPECT_EQ(again.encoding(), c.encoding);
        EXPECT_EQ(again.read_string("s", "more"), korean);
    }
}

TEST(IniFile, OnlyTheFirstByteOrderMarkBelongsToTheFile) {
    // Further marks are content: a save must not strip one more each time.
    QStringEncoder utf16(QStringEncoder::Utf16LE);
    const QByteArray twice_utf16 =
        "\xFF\xFE" +
        QByteArray(utf16(QString(QChar(0xFEFF)) + QStringLiteral("a=1\r\n[s]\r\nb=2\r\n")));
    for (const QByteArray& bytes :
         {QByteArray("\xEF\xBB\xBF\xEF\xBB\xBF\xEF\xBB\xBF\xEF\xBB\xBF"),
          QByteArray("\xEF\xBB\xBF\xEF\xBB\xBF\r\n[s]\r\nb=2\r\n"), twice_utf16}) {
        const TNY_ini_file ini = parsed(bytes);
        EXPECT_EQ(ini.to_bytes(), bytes);
        EXPECT_EQ(parsed(ini.to_bytes()).to_bytes(), bytes);
    }
    EXPECT_EQ(parsed(twice_utf16).read_string("s", "b"), QStringLiteral("2"));
}

TEST(IniFile, AnsiFileKeepsTextTheCodePageCannotHold) {
    ASSERT_TRUE(set_ansi_code_page("CP949"));
    TNY_ini_file ini = parsed(to_ansi(QString::fromUtf8("[s]\r\na=한\r\n")));
    ASSERT_EQ(ini.encoding(), TNY_ini_file::Encoding::ansi);
    const QString emoji = QString::fromUtf8("😀");
    ASSERT_TRUE(ini.write_string("s", "b", emoji));
    const TNY_ini_file again = parsed(ini.to_bytes());
    EXPECT_EQ(again.read_string("s", "a"), QString::fromUtf8("한"));
    EXPECT_EQ(again.read_string("s", "b"), emoji);
}

TEST(IniFile, WritesInPlaceKeepingCommentsOrderAndUnknownLines) {
    TNY_ini_file ini =
        parsed("; head comment\n[a]\nx=1\n; note\nunknown line\ny=2\n\n[b]\nz=3\n[a]\nx=dup\n");
    ASSERT_TRUE(ini.write_string("A", "X", "10"));     // first copy, original spelling kept
    ASSERT_TRUE(ini.write_string("a", "new", "n"));    // after the last key of the first [a]
    ASSERT_TRUE(ini.write_string("c", "k", " sp "));   // new section at the end, quoted
    ASSERT_TRUE(ini.write_string("b", "q", "\"q\""));  // quotes survive a round trip
    EXPECT_EQ(ini.to_bytes(),
              "; head comment\n[a]\nx=10\n; note\nunknown line\ny=2\nnew=n\n\n[b]\nz=3\n"
              "q=\"\"q\"\"\n[a]\nx=dup\n[c]\nk=\" sp \"\n");
    const TNY_ini_file again = parsed(ini.to_bytes());
    EXPECT_EQ(again.read_string("c", "k"), " sp ");
    EXPECT_EQ(again.read_string("b", "q"), "\"q\"");
    EXPECT_EQ(again.read_string("a", "x"), "10");

    for (auto [s, k, v] : {std::tuple{"a", "", "v"},
                           {"a", "k=1", "v"},
                           {"a", "k", "v\nw"},
                           {"a]", "k", "v"},
                           {"a", "[k", "v"},
                           {"", "k", "v"}})
        EXPECT_FALSE(ini.write_string(s, k, v)) << s << "/" << k;
    EXPECT_EQ(ini.to_bytes(), parsed(ini.to_bytes()).to_bytes());

    EXPECT_TRUE(ini.erase_key("a", "x"));  // both copies of [a]
    EXPECT_FALSE(ini.has_key("a", "x"));
    EXPECT_TRUE(ini.erase_section("b"));
    EXPECT_EQ(ini.sections(), QStringList({"a", "c"}));
    ASSERT_TRUE(ini.write_string("a", "after", "1"));  // indexes still right after erasing
    EXPECT_EQ(parsed(ini.to_bytes()).read_string("a", "after"), "1");
}

// Keys placed one by one into an early section, between lookups that keep the name index
// built, read the same as from a fresh parse of the text: every later line moved down.
TEST(IniFile, KeysPlacedBetweenLookupsReadAsAfterAFreshParse) {
    TNY_ini_file ini = parsed("[a]\nx=1\n[b]\ny=2\n[A]\nx=dup\nz=3\n[c]\nw=4\n");
    for (int i = 0; i < 40; ++i) {
        ASSERT_TRUE(
            ini.write_string(i % 2 ? "b" : "a", QStringLiteral("k%1").arg(i), QString::number(i)));
        ASSERT_EQ(ini.read_string("a", "z"), "3");  // the later copy of [a] still found
        ASSERT_EQ(ini.read_string("c", "w"),
                  i == 0 ? QStringLiteral("4") : QString::number(i + 99));
        ASSERT_TRUE(ini.write_string("c", "w", QString::number(i + 100)));
    }
    const TNY_ini_file fresh = parsed(ini.to_bytes());
    EXPECT_EQ(ini.sections(), fresh.sections());
    for (const QString& s : fresh.sections()) {
        EXPECT_EQ(ini.keys(s), fresh.keys(s)) << s.toStdString();
        for (const QString& k : fresh.keys(s))
            EXPECT_EQ(ini.read_string(s, k), fresh.read_string(s, k))
                << s.toStdString() << "/" << k.toStdString();
    }
    EXPECT_EQ(fresh.read_string("c", "w"), "139");
    EXPECT_EQ(fresh.read_string("a", "k38"), "38");
    EXPECT_EQ(fresh.read_string("b", "k39"), "39");
    // Each placed key came right after the last key of the first copy of its section.
    EXPECT_TRUE(ini.to_bytes().startsWith("[a]\nx=1\nk0=0\nk2=2\n"));
}

TEST(IniFile, LoadAndAtomicSaveOnRealFiles) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("x.ini");

    TNY_ini_file ini;
    EXPECT_EQ(ini.load(path), TNY_ini_file::Status::missing);
    ASSERT_TRUE(ini.write_string("s", "k", "v"));
    ASSERT_EQ(ini.save(), TNY_ini_file::Status::ok);
    EXPECT_EQ(read_bytes(path), "[s]\r\nk=v\r\n");  // a new file: UTF-8, CR LF
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0640), 0);
    TNY_ini_file second;
    ASSERT_EQ(second.load(path), TNY_ini_file::Status::ok);
    ASSERT_TRUE(second.write_string("s", "k", "w"));
    ASSERT_EQ(second.save(), TNY_ini_file::Status::ok);
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u) << "the old file's permissions are kept";
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"x.ini"}) << "no temp left";

    // A target that cannot be replaced (a folder of that name) leaves nothing behind.
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder.ini"));
    second.set_path(dir.filePath("folder.ini"));
    EXPECT_EQ(second.save(), TNY_ini_file::Status::unwritable);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"x.ini"});
    TNY_ini_file third;
    EXPECT_EQ(third.load(dir.filePath("folder.ini")), TNY_ini_file::Status::unreadable);
    EXPECT_TRUE(third.sections().isEmpty());
    second.set_path(dir.filePath("no/such/folder/x.ini"));
    EXPECT_EQ(second.save(), TNY_ini_file::Status::unwritable);
}

TEST(IniFile, GarbageNeverCrashes) {
    QByteArray junk;
    for (int i = 0; i < 4096; ++i) junk += char((i * 131 + 7) % 256);
    for (const QByteArray& bytes :
         {junk, QByteArray("\xFF\xFE\x00"), QByteArray("[\0]=\0\n", 6), QByteArray("[[[]]]=\n=="),
          QByteArray("\xEF\xBB\xBF"), QByteArray("\r\r\r\n\n")}) {
        TNY_ini_file ini = parsed(bytes);
        (void)ini.sections();
        EXPECT_EQ(parsed(ini.to_bytes()).to_bytes(), ini.to_bytes());
    }
    EXPECT_TRUE(parsed(QByteArray("[s]\nk=a\0b\n", 10)).had_nul());
}

}  // namespace
