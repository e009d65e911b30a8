// The check that the test run makes of the demo's pictures: a folder of twenty distinct
// window-sized pictures passes, and each kind of bad picture in it fails the check by name.
#include <gtest/gtest.h>

#include <QColor>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <functional>
#include <vector>

namespace {

// Twenty pictures the size of the demo's main window in the buddy list, each of its own colour.
void write_good_pictures(const QString& folder) {
    for (int i = 1; i <= 20; ++i) {
        QImage picture(360, 740, QImage::Format_RGB32);
        picture.fill(QColor::fromHsv(i * 17, 200, 220));
        ASSERT_TRUE(
            picture.save(QStringLiteral("%1/%2-step.png").arg(folder).arg(i, 2, 10, QChar('0'))));
    }
}

// The check's exit code and what it printed.
std::pair<int, QString> check(const QString& folder) {
    QProcess p;
    p.start("bash", {NY_SOURCE_DIR "scripts/check-demo-pictures", folder});
    if (!p.waitForFinished(30000)) return {-1, "no end"};
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardError())};
}

TEST(DemoPicturesCheck, TwentyDistinctWindowPicturesPass) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    write_good_pictures(dir.path());
    const auto [code, said] = check(dir.path());
    EXPECT_EQ(code, 0) << qPrintable(said);
}

TEST(DemoPicturesCheck, EachBadPictureFailsTheCheckByName) {
    struct Case {
        const char* what;
        std::function<void(const QString& shot)> spoil;
        const char* said;
    };
    const auto sized = [](int w, int h) {
        return [w, h](const QString& shot) {
            QImage small(w, h, QImage::Format_RGB32);
            small.fill(Qt::white);
            ASSERT_TRUE(small.save(shot));
        };
    };
    const std::vector<Case> cases{
        {"a 1x1 picture (the windows closed before the grab)", sized(1, 1),
         "20-step.png is 1x1, smaller"},
        {"a picture of a menu alone", sized(165, 90), "20-step.png is 165x90, smaller"},
        {"as wide as the window but too low", sized(360, 200), "20-step.png is 360x200, smaller"},
        {"an empty file", [](const QString& shot) { ASSERT_TRUE(QFile(shot).resize(0)); },
         "empty demo picture"},
        {"a file that is no PNG",
         [](const QString& shot) {
             QFile f(shot);
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
             f.write(QByteArray(64, 'x'));
         },
         "20-step.png is not a PNG"},
        {"the same as an earlier picture",
         [](const QString& shot) {
             QFile::remove(shot);
             ASSERT_TRUE(QFile::copy(QFileInfo(shot).path() + "/01-step.png", shot));
         },
         "alike"},
        {"a step without its picture",
         [](const QString& shot) { ASSERT_TRUE(QFile::remove(shot)); }, "left 19 pictures"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        write_good_pictures(dir.path());
        const QString shot = dir.path() + "/20-step.png";
        c.spoil(shot);
        const auto [code, said] = check(dir.path());
        EXPECT_EQ(code, 1);
        EXPECT_TRUE(said.contains(c.said)) << qPrintable(said);
    }
}

}  // namespace
