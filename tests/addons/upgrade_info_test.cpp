// The update notes window: the notes file by language and encoding, one window at a time.
#include "settings_ui/upgrade_info.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTest>
#include <QTextEdit>

#include "addons_fixture.h"
#include "controls/on_bit_btn.h"
#include "core/folders.h"
#include "net/ds_client.h"
#include "platform/ansi_codec.h"
#include "qt_wait.h"

namespace {

// Covers the update notes: which file a language selects, how its bytes become text, and when the
// window opens and closes. The window tests set the language, put a matching notes file in the
// program folder and call show_upgrade_info; upgrade_info_form then gives the one open window or
// null. A notes file that is already there is either moved aside and put back or used as it is.
void write_file(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

}  // namespace

TEST(UpgradeInfo, FileByLanguage) {
    // Korean in any letter case selects the plain name; every other language, and an empty one,
    // selects the English file.
    const struct {
        const char* language;
        const char* file;
    } cases[] = {{"KOREAN", "update_info.dat"},      {"korean", "update_info.dat"},
                 {"Korean", "update_info.dat"},      {"english", "update_info_en.dat"},
                 {"japanese", "update_info_en.dat"}, {"", "update_info_en.dat"}};
    for (const auto& c : cases)
        EXPECT_EQ(upgrade_info_file_name(QLatin1String(c.language)), QLatin1String(c.file))
            << c.language;
}

TEST(UpgradeInfo, TextByByteOrderMarkOrAnsi) {
    const QString dir = QDir(g_addons_dir).filePath(QStringLiteral("notes"));
    QDir().mkpath(dir);
    // Hangul has different bytes in each of the three encodings, so a wrong guess changes the
    // text. The line break must come back as both characters.
    const QString text = QStringLiteral("변경 1\r\n변경 2");
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"utf8 bom", QByteArray("\xEF\xBB\xBF") + text.toUtf8()},
        {"utf16 bom", QByteArray("\xFF\xFE") +
                          QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2)},
        {"ansi", to_ansi(text)},
    };
    for (const auto& c : cases) {
        const QString path = dir + QStringLiteral("/n.dat");
        write_file(path, c.bytes);
        EXPECT_EQ(read_upgrade_info_text(path), text) << c.name;
    }
    // A file that cannot be found reads as empty text.
    EXPECT_EQ(read_upgrade_info_text(dir + QStringLiteral("/missing.dat")), QString());
}

TEST_F(AddonsTest, UpgradeInfoOpensNothingWithoutNotes) {
    update_config([](TNY_dadi_config& c) { c.Env_language_name = QStringLiteral("korean"); });
    const QString file = get_program_dir(true) + QStringLiteral("update_info.dat");
    const QString kept = file + QStringLiteral(".kept");
    // True only if a file was there and was moved aside, so the last line restores exactly what
    // was moved.
    const bool existed = QFile::exists(file) && QFile::rename(file, kept);
    // Blanks and line breaks alone count as no notes; after the removal below, a missing file must
    // behave the same.
    write_file(file, "\r\n  \r\n");
    EXPECT_EQ(show_upgrade_info(&test_owner()), nullptr);
    EXPECT_EQ(upgrade_info_form(), nullptr);
    QFile::remove(file);
    EXPECT_EQ(show_upgrade_info(&test_owner()), nullptr);
    EXPECT_EQ(upgrade_info_form(), nullptr);
    if (existed) QFile::rename(kept, file);
}

TEST_F(AddonsTest, UpgradeInfoOpensOnceWithTheNotes) {
    update_config([](TNY_dadi_config& c) { c.Env_language_name = QStringLiteral("english"); });
    const QString file = get_program_dir(true) + QStringLiteral("update_info_en.dat");
    // An existing file is shown as it is, so the wording is checked and the file removed only when
    // this test wrote it.
    const bool existed = QFile::exists(file);
    if (!existed) write_file(file, "Faster start\nNew notes window\n");
    TFM_upgrade_info* w = show_upgrade_info(&test_owner());
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(show_upgrade_info(&test_owner()), nullptr);  // the second call only raises it
    EXPECT_EQ(upgrade_info_form(), w);
    // Its own title strip names it: no system frame with the title a second time.
    EXPECT_TRUE(w->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(w->LA_title->text(), w->windowTitle());
    // An edge stands out from the ground on each side (the window behind has the same ground).
    const QImage shot = w->grab().toImage();
    const int W = shot.width(), H = shot.height();
    // Taken four pixels in, past the edge. The middle of each side must be more than 60 grey
    // levels darker: with a ground of 240, below 180.
    const int ground = qGray(shot.pixel(4, H / 2));
    for (const QPoint at :
         {QPoint(0, H / 2), QPoint(W - 1, H / 2), QPoint(W / 2, 0), QPoint(W / 2, H - 1)})
        EXPECT_LT(qGray(shot.pixel(at)), ground - 60) << at.x() << "," << at.y();
    EXPECT_GE(w->width(), 350);
    EXPECT_GE(w->height(), 370);
    EXPECT_TRUE(w->LA_ver->text().contains(QLatin1String(kClientReleaseNumber)));
    if (!existed) {
        EXPECT_TRUE(w->ED_ver_text->toPlainText().startsWith(QStringLiteral("Faster start")));
    }
    grab_png(w, "upgrade_info");
    // The window deletes itself after the click, so from then on only the guard may be looked at,
    // not w.
    QPointer<TFM_upgrade_info> guard(w);
    QTest::mouseClick(w->BTN_close, Qt::LeftButton, {}, w->BTN_close->rect().center());
    NY_TRY_VERIFY(guard.isNull());
    EXPECT_EQ(upgrade_info_form(), nullptr);
    if (!existed) QFile::remove(file);
}

// The notes are only read: Enter or Esc in them closes them as the button does.
TEST_F(AddonsTest, UpgradeInfoClosesWithEnterOrEsc) {
    update_config([](TNY_dadi_config& c) { c.Env_language_name = QStringLiteral("english"); });
    const QString file = get_program_dir(true) + QStringLiteral("update_info_en.dat");
    const bool existed = QFile::exists(file);
    if (!existed) write_file(file, "Faster start\n");
    // Qt names the main key Return and the keypad key Enter, so both are tried. Each pass needs
    // the previous window gone, because a second call while one is open returns null.
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
        SCOPED_TRACE(key);
        QPointer<TFM_upgrade_info> w = show_upgrade_info(&test_owner());
        ASSERT_TRUE(w);
        // The key goes to the text field, not to the window, so closing has to work from inside
        // the notes.
        QTest::keyClick(w->ED_ver_text, key);
        NY_TRY_VERIFY(w.isNull());
    }
    if (!existed) QFile::remove(file);
}
