// Scaled picture copies and hex thumbnails of a large JPEG and a small PNG, badges and totals.
#include "forms/picture_helpers.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTreeWidget>

#include "chatlines/chat_line_data.h"
#include "config/skin_paths.h"
#include "core/common_helpers_image.h"
#include "core/date_time.h"
#include "exif_photo.h"

namespace {

// Scales, converts and thumbnails real picture files, draws badges from a temporary skin and adds
// up file sizes. For each test the fixture writes a 4000 x 3000 JPEG and a half transparent 120 x
// 80 PNG into a fresh source folder, and copies go to a sibling output folder that the fixture
// only names. Results are read back from disk or decoded from hex, so sizes and formats are judged
// on the encoded data and not on return values alone.
class PictureHelpers : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        src = dir.path() + "/src/";
        out = dir.path() + "/out";
        QDir().mkpath(src);
        QImage big(4000, 3000, QImage::Format_RGB888);
        big.fill(QColor(200, 40, 40));
        const QImage rgb = big.convertToFormat(QImage::Format_RGB888);
        // The row stride goes along with the width because QImage pads its rows to 32 bits; at
        // 4000 x 3 = 12000 bytes no padding is added here.
        ASSERT_TRUE(write_jpeg_rgb(src + "photo.jpg", rgb.constBits(), 4000, 3000,
                                   int(rgb.bytesPerLine()), 90));
        QImage small(120, 80, QImage::Format_ARGB32);
        // Alpha 128 lets the bitmap test tell a load that keeps transparency from one that
        // flattens it.
        small.fill(QColor(0, 120, 255, 128));
        ASSERT_TRUE(small.save(src + "icon.png"));
    }
    // A file that cannot be opened reads as an empty array.
    static QByteArray bytes_of(const QString& file) {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QTemporaryDir dir;
    // src ends in a slash and out does not, so names are appended straight to src but need a "/"
    // after out.
    QString src, out;
};

TEST_F(PictureHelpers, ScalesKeepingTheAspectAndNamesTheCopy) {
    QDir().mkpath(out);
    // Both maxima bound the copy; the 4:3 aspect is kept.
    const QString a = save_scaled_image(out, src + "photo.jpg", 800, false, true, true, 800);
    EXPECT_EQ(a, out + "/photo.jpg");
    EXPECT_EQ(QImage(a).size(), QSize(800, 600));
    // Height is the tighter bound here: 300 / 3000 = 0.1 gives 400 x 300, well inside the width of
    // 1000. With the sixth argument false the copy gets a generated name instead of the source's.
    const QString b = save_scaled_image(out, src + "photo.jpg", 1000, false, false, false, 300);
    EXPECT_EQ(QImage(b).size(), QSize(400, 300));
    EXPECT_TRUE(QFileInfo(b).fileName().endsWith(".jpg"));
    EXPECT_EQ(QFileInfo(b).completeBaseName().size(), 40);  // SHA-1 hex
    EXPECT_EQ(QFileInfo(b).completeBaseName(), QFileInfo(b).completeBaseName().toUpper());
    // Two copies within one millisecond never share a name.
    const QString c = save_scaled_image(out, src + "photo.jpg", 1000, false, false, false, 300);
    EXPECT_NE(b, c);
    // A long, narrow box is not allowed to squash the picture.
    const QString d = save_scaled_image(out, src + "photo.jpg", 100, true, false, true, 5000);
    EXPECT_EQ(d, out + "/photo.bmp");
    // The width decides: 100 / 4000 = 1/40, and 3000 / 40 = 75. The height limit of 5000 does not
    // stretch the copy.
    EXPECT_EQ(QImage(d).size(), QSize(100, 75));

    // The small PNG fits: copied byte for byte, or turned into a JPEG of the same size.
    const QString e = save_scaled_image(out, src + "icon.png", 800, false, false, true, 800);
    EXPECT_EQ(e, out + "/icon.png");
    EXPECT_EQ(bytes_of(e), bytes_of(src + "icon.png"));
    const QString g = save_scaled_image(out, src + "icon.png", 800, false, true, true, 800);
    EXPECT_EQ(g, out + "/icon.jpg");
    // FF D8 opens a JPEG stream, so the content was converted and not just the extension.
    EXPECT_TRUE(bytes_of(g).startsWith("\xFF\xD8"));
    EXPECT_EQ(QImage(g).size(), QSize(120, 80));

    EXPECT_TRUE(save_scaled_image(out, src + "missing.jpg", 800, false, true, true, 800).isEmpty());
    // This file exists and has a picture's extension, so its content alone has to cause the
    // refusal.
    QFile junk(src + "junk.png");
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a picture");
    // Closing flushes the text to disk before the helper opens the file by its path.
    junk.close();
    EXPECT_TRUE(save_scaled_image(out, src + "junk.png", 800, false, true, true, 800).isEmpty());
}

TEST_F(PictureHelpers, ThumbnailHexRoundTripsAndLeavesNoFile) {
    const QString hex = image_to_thumbnail_data(out, src + "photo.jpg", 160, 160);
    ASSERT_FALSE(hex.isEmpty());
    EXPECT_EQ(hex, hex.toUpper());
    EXPECT_TRUE(hex.startsWith("FFD8"));  // a JPEG
    const QImage thumb = QImage::fromData(QByteArray::fromHex(hex.toLatin1()));
    // The larger ratio wins: 4000 / 160 = 25, and 3000 / 25 = 120.
    EXPECT_EQ(thumb.size(), QSize(160, 120));
    EXPECT_TRUE(QDir(out).entryList(QDir::Files).isEmpty());

    // A thumbnail asked for in the picture's own folder never replaces the picture.
    const QByteArray before = bytes_of(src + "photo.jpg");
    EXPECT_FALSE(image_to_thumbnail_data(src, src + "photo.jpg", 64, 64).isEmpty());
    EXPECT_EQ(bytes_of(src + "photo.jpg"), before);
    // The two entries are the fixture's photo and icon, so no temporary file is left beside them.
    EXPECT_EQ(QDir(src).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size(), 2);
}

// A phone's photo, stored on its side and decoded at a fraction of its size for the
// thumbnail, gives an upright thumbnail fitted to the box.
TEST_F(PictureHelpers, APhonesLargePhotoGivesAnUprightFittedThumbnail) {
    QFile f(src + "IMG_0001.jpg");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(sideways_photo(3200, 1600));
    f.close();
    const QString hex = image_to_thumbnail_data(out, src + "IMG_0001.jpg", 160, 160);
    const QImage thumb = QImage::fromData(QByteArray::fromHex(hex.toLatin1()));
    // Upright, the 3200 x 1600 photo is 1600 x 3200; divided by 20 to fit a height of 160, it is
    // 80 wide. The check is fatal because the pixel reads below need these dimensions.
    ASSERT_EQ(thumb.size(), QSize(80, 160));
    // Red must be on top and blue below, so a turn in the wrong direction would fail. Ranges are
    // used because JPEG does not keep exact colours.
    EXPECT_GT(qRed(thumb.pixel(40, 30)), 200);
    EXPECT_LT(qBlue(thumb.pixel(40, 30)), 60);
    EXPECT_GT(qBlue(thumb.pixel(40, 130)), 200);
    EXPECT_LT(qRed(thumb.pixel(40, 130)), 60);
    // A copy fitted to a box wider than the photo is tall keeps its whole height.
    const QString copy = save_scaled_image(out, src + "IMG_0001.jpg", 3000, false, true, true, 800);
    // 800 / 3200 = 1/4, which makes the width 1600 / 4 = 400.
    EXPECT_EQ(QImage(copy).size(), QSize(400, 800));
}

TEST_F(PictureHelpers, BadgesInTheirOrderAndBitmapsWithOrWithoutAlpha) {
    QImage bitmap;
    EXPECT_TRUE(load_png_bitmap(bitmap, src + "icon.png", true, Qt::white));
    EXPECT_EQ(qAlpha(bitmap.pixel(0, 0)), 128);
    // The third argument false paints the picture onto the given white and leaves it opaque.
    // Reusing the bitmap also shows that a load replaces earlier content.
    EXPECT_TRUE(load_png_bitmap(bitmap, src + "icon.png", false, Qt::white));
    EXPECT_EQ(qAlpha(bitmap.pixel(0, 0)), 255);
    EXPECT_FALSE(load_png_bitmap(bitmap, src + "nothing.png", true, Qt::white));

    const QString skin = dir.path() + "/prog/skin/test/";
    QDir().mkpath(skin);
    const QString today = get_today_stamp();
    // Each picture gets its own width, 10 to 14, so the width of a drawn badge tells which file
    // was loaded.
    int width = 10;
    for (const char* name : {"btn_celebrate.png", "day_off.png", "day_merit_trainning.png",
                             "install_yes.png", "install_no.png"}) {
        QImage(width++, 8, QImage::Format_ARGB32).save(skin + name);
    }
    set_image_directory("test", dir.path() + "/prog/", dir.path() + "/data/");
    const std::vector<std::pair<QString, int>> cases = {
        {today, 10}, {"DAY_OFF", 11}, {"DAY_MERIT_TRAIN", 12}, {"Y", 13}, {"N", 14}};
    for (const auto& [code, w] : cases) {
        QImage badge;
        ASSERT_TRUE(draw_work_status_badge(code, badge, false)) << code.toStdString();
        EXPECT_EQ(badge.width(), w) << code.toStdString();
    }
    QImage none;
    EXPECT_FALSE(draw_work_status_badge("DAY_UNKNOWN", none, false));
    EXPECT_FALSE(draw_work_status_badge("DAY_SICK", none, false));  // picture not in this skin
    // Both refusals leave the caller's image untouched.
    EXPECT_TRUE(none.isNull());
    // The skin folders are set outside the fixture, so they are released before the temporary
    // folder goes.
    release_skin_paths();
}

TEST_F(PictureHelpers, TotalsOfAListAndOfATranscript) {
    QTreeWidget list;
    list.setColumnCount(4);
    // Sizes are read as text from the fourth column, and "x" adds nothing: 1048576 + 524288 =
    // 1572864 bytes, or 1.5 MB.
    for (const char* size : {"1048576", "524288", "x"})
        new QTreeWidgetItem(&list, QStringList{"a", "b", "c", size});
    QString text;
    // Unit 0 lets the total choose its unit, while 1 below forces kilobytes. The return value
    // keeps the fraction that the text rounds away.
    EXPECT_DOUBLE_EQ(view_total_size(&list, &text, true, 0), 1.5);
    EXPECT_EQ(text, "2 MB");
    EXPECT_DOUBLE_EQ(view_total_size(&list, nullptr, false, 1), 1536.0);

    TNYChatLineInfo light, heavy, small;
    light.file_size = 2048;
    small.file_size = 100;
    heavy.file_size = 5 * 1048576.0;
    heavy.heavy_file = true;
    const std::vector<const TNYChatLineInfo*> lines = {&light, &heavy, &small, nullptr};
    // The heavy file is left out and the null entry skipped: 2048 + 100 = 2148 bytes.
    EXPECT_DOUBLE_EQ(view_total_size(lines, &text, true, false, 0), 2148.0 / 1024);
    EXPECT_EQ(text, "2 Kb");
    // Now only the heavy file counts; the other two would push the result above 5.0.
    EXPECT_DOUBLE_EQ(view_total_size(lines, nullptr, false, true, 2), 5.0);
    const std::vector<const TNYChatLineInfo*> tiny = {&small};
    view_total_size(tiny, &text, true, false, 0);
    EXPECT_EQ(text, "100 Bytes");
    EXPECT_DOUBLE_EQ(view_total_size({}, &text, true, false, 0), 0.0);
    EXPECT_EQ(text, "0 Bytes");
}

}  // namespace
