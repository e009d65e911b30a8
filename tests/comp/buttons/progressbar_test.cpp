// The captioned progress bar: its range writers, bar length, percentage and buffer rebuilds.
#include <gtest/gtest.h>

#include <QTest>

#include "controls/on_progressbar.h"

namespace {

TEST(OnProgressbar, TailPercentAndRange) {
    TOnProgressbar bar;
    EXPECT_EQ(bar.size(), QSize(150, 20));
    EXPECT_EQ(bar.Maximum(), 100);
    bar.resize(152, 20);
    bar.SetPosition(50);
    EXPECT_EQ(bar.Tail(), 75);
    EXPECT_EQ(bar.PercentDone(), 50);
    // Position is kept within the range; a maximum below the minimum becomes the minimum.
    bar.SetPosition(180);
    EXPECT_EQ(bar.Position(), 100);
    bar.SetMinimum(10);
    bar.SetMaximum(5);
    EXPECT_EQ(bar.Maximum(), 10);
    EXPECT_EQ(bar.PercentDone(), 0);
    EXPECT_EQ(bar.Position(), 10);
}

TEST(OnProgressbar, TheBufferIsRebuiltOnlyForVisibleChanges) {
    TOnProgressbar bar;
    bar.resize(152, 20);
    bar.SetGradient(false);
    bar.BarColor = 0x0000FF;
    bar.SetColor(clWhite);
    bar.SetMaximum(1000);
    bar.SetPosition(500);
    const int rebuilds = bar.rebuilds();
    bar.SetPosition(501);  // neither a pixel nor a percent
    EXPECT_EQ(bar.rebuilds(), rebuilds);
    EXPECT_EQ(bar.Tail(), 75);
    // The fill ends at the tail, pixel by pixel.
    const QImage& b = bar.Buffer();
    EXPECT_EQ(gfx_pixel_to_rgb(b.pixel(75, 1)), TColor(0x0000FF));
    EXPECT_EQ(gfx_pixel_to_rgb(b.pixel(76, 1)), clWhite);
    bar.SetPosition(600);
    EXPECT_GT(bar.rebuilds(), rebuilds);
    EXPECT_EQ(bar.Tail(), 90);
}

TEST(OnProgressbar, ACaptionMovesTheBarBelowItsLine) {
    TOnProgressbar bar;
    bar.resize(200, 44);
    EXPECT_EQ(bar.ProgbarRect().Top, 0);
    bar.SetCaption(QStringLiteral("Downloading"));
    EXPECT_GT(bar.ProgbarRect().Top, 10);
    // With the percentage off the caption line stays empty.
    bar.SetColor(clWhite);
    bar.SetDispPercent(false);
    const QImage& b = bar.Buffer();
    for (int y = 1; y < bar.ProgbarRect().Top; ++y)
        for (int x = 1; x < 199; ++x)
            ASSERT_EQ(gfx_pixel_to_rgb(b.pixel(x, y)), clWhite) << x << "," << y;
    // Transparent shows at the next rebuild only.
    const int rebuilds = bar.rebuilds();
    bar.SetTransparent(true);
    EXPECT_EQ(bar.rebuilds(), rebuilds);
    bar.SetPosition(40);
    EXPECT_GT(bar.rebuilds(), rebuilds);
}

}  // namespace
