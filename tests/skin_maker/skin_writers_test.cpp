// The skin maker's writers of the formats Qt does not write: animated GIF, multi-size icons and
// BMP over a matte, read back through Qt's own readers.
#include "skin_writers.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImageReader>
#include <QPainter>

namespace {

// A frame with a disc of the colour moving across a transparent ground.
QImage frame(int i, QColor colour) {
    QImage img(24, 16, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawRect(2 + i * 4, 4, 6, 6);
    return img;
}

// A buffer over the bytes, open for a reader.
QBuffer* opened(QBuffer* buffer, const QByteArray& bytes) {
    buffer->setData(bytes);
    buffer->open(QIODevice::ReadOnly);
    return buffer;
}

}  // namespace

TEST(SkinWriters, AnimatedGifReadsBackFrameByFrame) {
    std::vector<QImage> frames;
    for (int i = 0; i < 4; ++i)
        frames.push_back(frame(i, i % 2 ? Qt::red : QColor(0x04, 0x6A, 0x43)));
    const QByteArray gif = gif_bytes(frames, 12);
    QBuffer buffer;
    QImageReader reader(opened(&buffer, gif));
    ASSERT_TRUE(reader.canRead());
    EXPECT_EQ(reader.imageCount(), 4);
    EXPECT_EQ(reader.loopCount(), -1);
    for (int i = 0; i < 4; ++i) {
        const QImage got = reader.read().convertToFormat(QImage::Format_ARGB32);
        ASSERT_EQ(got.size(), QSize(24, 16)) << i;
        EXPECT_EQ(reader.nextImageDelay(), 120) << i;
        // The square is where it was drawn, in its colour; the ground stays transparent.
        EXPECT_EQ(got.pixel(4 + i * 4, 6), frames[size_t(i)].pixel(4 + i * 4, 6)) << i;
        EXPECT_EQ(qAlpha(got.pixel(0, 0)), 0) << i;
        EXPECT_EQ(qAlpha(got.pixel(20, 14)), 0) << i;
    }
}

// More colours than a GIF palette holds: the most used ones are kept, the rest mapped to the
// nearest, and the encoder's longest codes still decode.
TEST(SkinWriters, GifWithManyColoursDecodes) {
    QImage img(64, 64, QImage::Format_ARGB32);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) img.setPixel(x, y, qRgb(x * 4, y * 4, (x ^ y) * 4));
    const QByteArray gif = gif_bytes({img}, 10);
    QBuffer buffer;
    QImageReader reader(opened(&buffer, gif));
    const QImage got = reader.read().convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(got.size(), img.size());
    int far = 0;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const QRgb a = img.pixel(x, y), b = got.pixel(x, y);
            far += std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) +
                       std::abs(qBlue(a) - qBlue(b)) >
                   120;
        }
    EXPECT_LT(far, 64 * 64 / 20);
}

TEST(SkinWriters, IconHoldsEverySize) {
    std::vector<QImage> sizes;
    for (int side : {16, 32, 48}) {
        QImage img(side, side, QImage::Format_ARGB32);
        img.fill(QColor(0, 0x80, 0, side));
        sizes.push_back(img);
    }
    QBuffer buffer;
    QImageReader reader(opened(&buffer, ico_bytes(sizes)));
    ASSERT_EQ(reader.imageCount(), 3);
    for (int i = 0; i < 3; ++i) {
        reader.jumpToImage(i);
        const QImage got = reader.read();
        EXPECT_EQ(got.width(), sizes[size_t(i)].width());
        EXPECT_EQ(qAlpha(got.pixel(1, 1)), sizes[size_t(i)].width());
    }
}

TEST(SkinWriters, BmpIsFlattenedOverTheMatte) {
    QImage img(8, 8, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    img.setPixel(3, 3, qRgba(255, 0, 0, 255));
    QBuffer buffer;
    QImageReader reader(opened(&buffer, bmp_bytes(img, Qt::white)));
    const QImage got = reader.read();
    EXPECT_FALSE(got.hasAlphaChannel());
    EXPECT_EQ(got.pixel(0, 0), qRgb(255, 255, 255));
    EXPECT_EQ(got.pixel(3, 3), qRgb(255, 0, 0));
}
