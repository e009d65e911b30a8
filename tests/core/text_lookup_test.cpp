// Text lookup through the built libTandrel_lang.so: loading, the unassigned and no-user
// texts, damaged dictionaries, and a scan of the sources for every text number in use.
#include "core/text_lookup.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <atomic>
#include <set>
#include <thread>

namespace {

void write_file(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

class TextLookup : public ::testing::Test {
protected:
    void SetUp() override {
        set_lang_library_dir(QStringLiteral(NY_LANG_LIB_DIR));
        set_language_folder(QStringLiteral(NY_SKIN_LANGUAGE_DIR));
        set_lang_message_handler([this](const QString& t) { messages << t; });
    }
    void TearDown() override {
        release_dictionary();
        set_lang_message_handler({});
        set_language_folder({});
        set_lang_library_dir({});
    }
    QStringList messages;
};

TEST_F(TextLookup, LoadsShippedLanguagesAndWritesBackTheDisplayName) {
    QStringList names;
    ASSERT_TRUE(list_dictionaries(names));
    EXPECT_EQ(names, (QStringList{"English", "Korean"}));

    QString name = QStringLiteral("KOREAN");
    ASSERT_TRUE(load_language_dictionary(name));
    EXPECT_EQ(name, "Korean");
    EXPECT_EQ(loaded_language_name(), "Korean");
    EXPECT_EQ(dictionary_text(3), QString::fromUtf8("사용자 없음"));
    EXPECT_EQ(no_user_text(), QString::fromUtf8("사용자 없음"));

    name = QStringLiteral("english");
    ASSERT_TRUE(load_language_dictionary(name));
    EXPECT_EQ(dictionary_text(91632), "Today");
    EXPECT_TRUE(messages.isEmpty());

    release_dictionary();
    EXPECT_EQ(no_user_text(), "NO user");
    EXPECT_EQ(dictionary_text(91632), "No Assigned.(code : 91632)");
}

TEST_F(TextLookup, UnassignedNumbersGiveTheExactPlaceholder) {
    QString name = QStringLiteral("English");
    ASSERT_TRUE(load_language_dictionary(name));
    for (int n : {5, 600999, 799999, 2147483647, -5}) {
        QString text;
        get_dictionary_text(n, text);
        EXPECT_EQ(text, "No Assigned.(code : " + QString::number(n) + ")");
        EXPECT_TRUE(is_unassigned_text(text));
        EXPECT_EQ(dictionary_text_or(n, "fallback"), "fallback");
    }
    EXPECT_EQ(unassigned_text(7), "No Assigned.(code : 7)");
    EXPECT_EQ(dictionary_text_or(3, "fallback"), "No user");
}

TEST_F(TextLookup, OwnDictionaryFormatEscapesLongTextsAndBadLines) {
    QTemporaryDir dir;
    const QString long_text(3000, u'가');
    write_file(dir.filePath("test.lng"),
               "\xEF\xBB\xBF# sample\n@name=Test\r\n\n"
               "5=two\\nlines\\tand \\\\ one\r\n"
               "6=" +
                   long_text.toUtf8() +
                   "\n"
                   "7=first\n7=second\n"  // a repeated number: the first stays
                   "x=not a number\n"
                   "99999999999=too large\n"
                   "8=\n");
    set_language_folder(dir.path());
    QString name = QStringLiteral("test");  // matches the file name too
    ASSERT_TRUE(load_language_dictionary(name));
    EXPECT_EQ(name, "Test");
    EXPECT_EQ(dictionary_text(5), "two\nlines\tand \\ one");
    EXPECT_EQ(dictionary_text(6), long_text);
    EXPECT_EQ(dictionary_text(7), "first");
    EXPECT_EQ(dictionary_text(8), "");
    // No text 3 in this dictionary.
    EXPECT_EQ(no_user_text(), "NO user");
}

TEST_F(TextLookup, DamagedOrMissingDictionariesFailWithTheStartMessages) {
    QTemporaryDir dir;
    write_file(dir.filePath("broken.lng"), "@name=Broken\n3=\xC3\x28\n");  // not UTF-8
    write_file(dir.filePath("nameless.lng"), "3=no header\n");
    write_file(dir.filePath("other.txt"), "@name=Other\n3=x\n");
    set_language_folder(dir.path());
    QStringList names{"stale"};
    EXPECT_FALSE(list_dictionaries(names));
    EXPECT_TRUE(names.isEmpty());
    QString name = QStringLiteral("Broken");
    EXPECT_FALSE(load_language_dictionary(name));
    EXPECT_EQ(no_user_text(), "NO user");
    EXPECT_EQ(dictionary_text(3), "No Assigned.(code : 3)");

    write_file(dir.filePath("good.lng"), "@name=Good\n3=nobody\n");
    name = QStringLiteral("Klingon");
    EXPECT_FALSE(load_language_dictionary(name));
    EXPECT_EQ(messages, (QStringList{"The language dictionary file do not exist.",
                                     "The language dictionary file do not exist.[Klingon]"}));
    EXPECT_EQ(name, "Klingon");
}

TEST_F(TextLookup, StartUpChecksTheLibraryFileFirst) {
    QTemporaryDir dir;
    set_lang_library_dir(dir.path());
    EXPECT_FALSE(is_lang_dll_present());
    EXPECT_TRUE(is_lang_dll_present(dir.path()));
    QString name = QStringLiteral("Korean");
    EXPECT_FALSE(start_language_dictionary(name));
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0], "The language dictionary dll file do not exist.[" + dir.path() +
                               "/libTandrel_lang.so]");

    set_lang_library_dir(QStringLiteral(NY_LANG_LIB_DIR));
    EXPECT_TRUE(is_lang_dll_present());
    EXPECT_TRUE(start_language_dictionary(name));
    EXPECT_EQ(dictionary_text(91632), QString::fromUtf8("오늘"));
}

TEST_F(TextLookup, LookupsFromThreadsWhileTheDictionaryIsSwapped) {
    std::atomic<bool> stop{false};
    std::atomic<int> bad{0};
    std::vector<std::thread> readers;
    for (int i = 0; i < 3; ++i)
        readers.emplace_back([&] {
            while (!stop) {
                const QString t = dictionary_text(91632);
                if (t != "Today" && t != QString::fromUtf8("오늘") &&
                    t != "No Assigned.(code : 91632)")
                    ++bad;
            }
        });
    for (int i = 0; i < 40; ++i) {
        QString name = i % 2 ? QStringLiteral("Korean") : QStringLiteral("English");
        EXPECT_TRUE(load_language_dictionary(name));
        if (i % 5 == 0) release_dictionary();
    }
    stop = true;
    for (auto& t : readers) t.join();
    EXPECT_EQ(bad.load(), 0);
}

TEST(ImeHints, OnlyAlphanumericModesReachTheControl) {
    int calls = 0;
    const TNY_ime_hint hint = [&] { ++calls; };
    set_ime_hangul(hint, 0);  // Hangul cannot be forced: only logged
    set_ime_hangul(hint, 2);
    EXPECT_EQ(calls, 0);
    set_ime_hangul(hint, 1);
    EXPECT_EQ(calls, 1);
    set_ime_mode(hint, 1);
    EXPECT_EQ(calls, 1);
    set_ime_mode(hint, 0);
    EXPECT_EQ(calls, 2);
    set_ime_hangul({}, 1);  // no control: nothing happens
}

// Every text number the code looks up, in the call forms that text_lookup.h names.
std::set<int> numbers_used_in_sources() {
    static const QRegularExpression call(QStringLiteral(
        R"(\b(?:get_dictionary_text|dictionary_text|dictionary_text_or)\s*\(\s*(\d+))"));
    std::set<int> numbers;
    for (const char* folder : {"ny_dadi_client", "comp", "capture", "upgrade"}) {
        QDirIterator it(QStringLiteral(NY_SOURCE_DIR "/") + folder,
                        {"*.cpp", "*.h", "*.hpp", "*.cc", "*.def", "*.inc"}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile f(it.next());
            if (!f.open(QIODevice::ReadOnly)) continue;
            const QString text = QString::fromUtf8(f.readAll());
            for (auto m = call.globalMatch(text); m.hasNext();)
                numbers.insert(m.next().captured(1).toInt());
        }
    }
    return numbers;
}

TEST(ShippedDictionaries, HoldEveryNumberTheCodeUses) {
    const std::set<int> used = numbers_used_in_sources();
    // The scan must see the lookups of the lookup code itself, or it sees nothing at all.
    ASSERT_TRUE(used.count(3) && used.count(91632) && used.count(800060)) << used.size();

    // Straight through the library, to see the skipped-line count as well.
    void* lib = dlopen(NY_LANG_LIB_DIR "/libTandrel_lang.so", RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(lib, nullptr) << dlerror();
    auto load =
        reinterpret_cast<int (*)(char*, int, const char*, int*)>(dlsym(lib, "load_dictionary"));
    auto lookup = reinterpret_cast<int (*)(char16_t*, int, int32_t)>(dlsym(lib, "set_dictionary"));
    auto release = reinterpret_cast<void (*)()>(dlsym(lib, "free_dictionary"));
    ASSERT_TRUE(load && lookup && release);
    for (const char* language : {"Korean", "English"}) {
        char name[64];
        std::snprintf(name, sizeof name, "%s", language);
        int bad_lines = -1;
        ASSERT_TRUE(load(name, sizeof name, NY_SKIN_LANGUAGE_DIR, &bad_lines)) << language;
        EXPECT_EQ(bad_lines, 0) << language;
        for (int n : used) {
            char16_t buf[512];
            const int len = lookup(buf, 512, n);
            const QString text = QString::fromUtf16(buf, std::min(len, 511));
            EXPECT_FALSE(is_unassigned_text(text)) << language << " lacks text " << n;
        }
    }
    release();
    dlclose(lib);
}

}  // namespace
