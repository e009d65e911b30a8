// The news ticker on a base form: entries brought in tick by tick with their pauses, the index
// rules, the buttons, clicks, removal by key and the tags of an entry's text.
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include "controls/on_progressbar.h"
#include "controls/on_vert_scroller.h"
#include "forms/form_controls.h"
#include "forms/ny_form.h"

namespace {

// The id and the fixed "NEWS" are the keys that delete_data looks up as number 1 and number 2; a
// click hands the id back through Data1().
TOnVertItemRecord news(const QString& text, const QString& id) {
    return TOnVertItemRecord::Create({}, clWhite, text, id, QStringLiteral("NEWS"), {});
}

// A PNG strip of four frames, each frame_width wide.
QString strip_file(const QTemporaryDir& dir, const QString& name, int frame_width) {
    QImage strip(frame_width * 4, 8, QImage::Format_ARGB32);
    strip.fill(Qt::red);
    const QString path = dir.filePath(name);
    strip.save(path);
    return path;
}

// Drives the ticker by calling TimerTick directly, so every position in the paths belongs to one
// known tick. An entry moves 5 per tick, and its position counts down from the ticker's height of
// 18 to zero and past it.
TEST(OnVertScroller, TicksBringEntriesInAndPauseOnEach) {
    TNY_form form;
    auto* ticker = new TOnVertScroller(&form);
    EXPECT_EQ(ticker->size(), QSize(70, 18));
    EXPECT_EQ(ticker->interval(), 10);
    EXPECT_EQ(ticker->Speed(), 1000);
    // Reading Speed back does not return what was set: after SetSpeed(1000) the interval is 20 and
    // Speed is 500. In both checked states Speed times interval is 10000.
    ticker->SetSpeed(1000);
    EXPECT_EQ(ticker->Speed(), 500);
    EXPECT_EQ(ticker->interval(), 20);
    ticker->WaitTime = 3;
    ticker->StopHeight = 3;
    ticker->AddItem(news(QStringLiteral("first"), "1"));
    ticker->AddItem(news(QStringLiteral("second"), "2"));
    ticker->AddItem(news(QStringLiteral("first"), "3"));  // a text already present
    EXPECT_EQ(ticker->Items().Count(), 2);
    ticker->SetActive(true);
    ASSERT_EQ(ticker->shown_item()->Text(), "first");
    EXPECT_EQ(ticker->position(), 0);
    // The first entry pauses WaitTime ticks at the top, then moves away.
    std::vector<int> path;
    for (int i = 0; i < 4; ++i) {
        ticker->TimerTick();
        path.push_back(ticker->position());
    }
    // Three ticks at 0 use up WaitTime; the fourth takes the first step of 5.
    EXPECT_EQ(path, (std::vector<int>{0, 0, 0, -5}));
    // Each next one enters at the bottom edge, climbs and pauses at StopHeight.
    for (const char* text : {"second", "first"}) {
        ticker->TimerTick();
        ASSERT_EQ(ticker->shown_item()->Text(), text);
        EXPECT_EQ(ticker->position(), 18);
        path.clear();
        for (int i = 0; i < 7; ++i) {
            ticker->TimerTick();
            path.push_back(ticker->position());
        }
        // From 18 the entry steps to 13, 8 and 3. The tick that arrives at StopHeight is followed
        // by WaitTime = 3 ticks standing still, hence four 3s, and then the entry leaves with 3 -
        // 5 = -2.
        EXPECT_EQ(path, (std::vector<int>{13, 8, 3, 3, 3, 3, -2})) << text;
    }
    ticker->SetActive(false);
}

TEST(OnVertScroller, IndexButtonsClicksAndRemoval) {
    QTemporaryDir dir;
    TNY_form form;
    form.resize(300, 40);
    auto* ticker = new TOnVertScroller(&form);
    ticker->resize(200, 24);
    // Up and down on an empty ticker do nothing.
    ticker->upbmp = strip_file(dir, "up.png", 6);
    ticker->downbmp = strip_file(dir, "down.png", 6);
    ticker->SetItemIndex(3);
    EXPECT_EQ(ticker->shown_item(), nullptr);
    for (const char* t : {"a", "b", "c"}) ticker->AddItem(news(t, t));
    // An index outside the list wraps instead of failing: -1 picks the last of the three entries
    // and 3, one past the end, picks the first.
    ticker->SetItemIndex(-1);
    EXPECT_EQ(ticker->shown_item()->Text(), "c");
    ticker->SetItemIndex(3);
    EXPECT_EQ(ticker->shown_item()->Text(), "a");
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    (void)ticker->grab();  // lays the buttons out
    ASSERT_FALSE(ticker->uprect.is_empty());
    auto centre = [](const TRect& r) {
        return QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
    };
    // Down goes from a to b; the two ups go back to a and then wrap round to c.
    QTest::mouseClick(ticker, Qt::LeftButton, {}, centre(ticker->downrect));
    EXPECT_EQ(ticker->shown_item()->Text(), "b");
    QTest::mouseClick(ticker, Qt::LeftButton, {}, centre(ticker->uprect));
    QTest::mouseClick(ticker, Qt::LeftButton, {}, centre(ticker->uprect));
    EXPECT_EQ(ticker->shown_item()->Text(), "c");
    QString clicked;
    ticker->OnDataClick = [&](TOnVertScroller*, TVertScrollerItem* item) {
        clicked = item->Data1();
    };
    // (20, 12) is clear of both button rectangles, so the click counts as one on the entry.
    QTest::mouseClick(ticker, Qt::LeftButton, {}, QPoint(20, 12));
    EXPECT_EQ(clicked, "c");
    // Removal by key restarts from the first entry.
    ticker->SetActive(true);
    // The removed entry is not the shown one, which is c, yet the ticker goes back to the start of
    // what is left, b.
    ticker->delete_data(1, QStringLiteral("a"));
    EXPECT_EQ(ticker->Items().Count(), 2);
    EXPECT_EQ(ticker->shown_item()->Text(), "b");
    // Both remaining entries have "NEWS" as key 2, so one call empties the list.
    ticker->delete_data(2, QStringLiteral("NEWS"));
    EXPECT_EQ(ticker->Items().Count(), 0);
    ticker->TimerTick();
    EXPECT_FALSE(ticker->Active()) << "an empty ticker stops";
}

TEST(OnVertScroller, ANarrowOrForeignUpPictureLeavesTheEntryOut) {
    QTemporaryDir dir;
    TOnVertScroller ticker;
    ticker.resize(120, 20);
    ticker.AddItem(news(QStringLiteral("<BOLD>WWWWWWWW"), "1"));
    ticker.SetItemIndex(0);
    auto dark_pixels = [&] {
        const QImage shot = ticker.grab().toImage();
        int n = 0;
        // Pure red has a qGray of 87, so a red button strip within these 80 columns would count as
        // dark too; a count of 0 therefore means neither text nor button there.
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < 80; ++x) n += qGray(shot.pixel(x, y)) < 128;
        return n;
    };
    EXPECT_GT(dark_pixels(), 20) << "without buttons the entry shows";
    ticker.upbmp = strip_file(dir, "narrow.png", 3);
    EXPECT_EQ(dark_pixels(), 0);
    // This picture is 24 x 8, the size of the strip with 6-pixel frames used above, so its width
    // alone is no reason to leave the entry out.
    QImage(24, 8, QImage::Format_RGB32).save(dir.filePath("up.bmp"));
    ticker.upbmp = dir.filePath("up.bmp");
    EXPECT_EQ(dark_pixels(), 0);
}

TEST(OnVertScroller, TagsActInAnyCaseAndUnknownOnesStayText) {
    TOnVertScroller ticker;
    ticker.resize(400, 24);
    TNY_font base{QStringLiteral("Gulim"), 10, clBlack, 0};
    ticker.SetFont(base);
    ticker.AddItem(news(QStringLiteral("<bold>a<color=clRed>b<FONT_SIZE=500>c</color>"), "1"));
    ticker.AddItem(news(QStringLiteral("<COLOR=nonsense>x<FONT_NAME=VeryLongFaceName>y"), "2"));
    ticker.AddItem(news(QStringLiteral("<WHAT>x"), "3"));
    QImage bitmap = gfx_new_bitmap(380, 24, clWhite);
    TVertScrollerItem* first = ticker.Items().Items(0);
    // Painting applies the tags to the entry's own font, so the font afterwards holds the state at
    // the end of the text: bold was never closed and stays, the colour was closed and is black
    // again.
    ticker.PaintItem(first, bitmap);
    EXPECT_TRUE(first->Font().Style & fsBold);
    EXPECT_EQ(first->Font().Size, 72) << "sizes are kept to 6..72";
    EXPECT_EQ(first->Font().Color, clBlack) << "the colour came back";
    TVertScrollerItem* second = ticker.Items().Items(1);
    ticker.PaintItem(second, bitmap);
    EXPECT_EQ(second->Font().Color, clBlack) << "an invalid colour is ignored";
    EXPECT_EQ(second->Font().Name, "VERYLONGFACENAME");
    // An unknown tag is painted as text: the entry is wider than the plain "x" alone.
    auto inked_width = [](const QImage& img) {
        int right = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if (qGray(img.pixel(x, y)) < 128) right = std::max(right, x);
        return right;
    };
    // A fresh bitmap, since the ink of the first two entries in the other one would count in the
    // width.
    QImage third = gfx_new_bitmap(380, 24, clWhite);
    ticker.PaintItem(ticker.Items().Items(2), third);
    EXPECT_GT(inked_width(third), 40);
    (void)QDir().mkpath(NY_SCREENS_DIR);
    TOnVertScroller shown;
    shown.resize(360, 22);
    shown.Border = true;
    shown.AddItem(
        news(QStringLiteral("Notice: <BOLD>server</BOLD> upkeep <color=clRed>tonight</COLOR>"
                            " <font_size=8>from 22:00</FONT_SIZE> <WHAT>"),
             "9"));
    shown.SetItemIndex(0);
    shown.grab().save(QStringLiteral(NY_SCREENS_DIR "/vert_scroller.png"));
}

}  // namespace

namespace {

TEST(OnVertScroller, TheWindowsFontWalksReachTheTickerItsEntriesAndTheBar) {
    TNY_form form;
    auto* ticker = new TOnVertScroller(&form);
    ticker->AddItem(news(QStringLiteral("one"), "1"));
    auto* bar = new TOnProgressbar(&form);
    apply_form_font(&form, QStringLiteral("NanumGothic"), false, QStringLiteral("English"), 11);
    apply_form_charset(949, QStringLiteral("Korean"), &form);
    // The charset walk runs last and must leave the name and size from the font walk alone. The
    // entry has a font of its own, so it is checked apart from the ticker.
    for (const TNY_font& f : {ticker->Font(), ticker->Items().Items(0)->Font(), bar->Font()}) {
        EXPECT_EQ(f.Name, "NanumGothic");
        EXPECT_EQ(f.Size, 11);
    }
    EXPECT_EQ(ticker->Items().Items(0)->Font().Charset, ticker->Font().Charset);
    EXPECT_EQ(bar->Font().Charset, ticker->Font().Charset);
}

}  // namespace
