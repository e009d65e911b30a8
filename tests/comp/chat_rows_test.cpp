// Transcript rows and support records: moving rows, emoticon look-ups, hover buttons, the
// link-preview reader, file sizes, the sort comparer, the chat style's INI section and the
// animation half of copying a line.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QTemporaryDir>

#include "chatlines/chat_line_rows.h"
#include "chatlines/chat_style.h"
#include "chatlines/chat_support.h"
#include "comp/png_header_file.h"
#include "config/ini_file.h"

// The row starts at baseline 100 and every Modify_ call is given 140, so the expected shift is 140
// - 100 = 40: the text run's Top goes from 120 to 160 and BubbleTop from 110 to 150. Modify_Tops
// comes last because the row's baseline reads 140 after it, while the lists need the old baseline
// to work out their shift.
TEST(ChatRows, MovingARowShiftsEveryTopAndEmoticonSpansCountOneColumnMore) {
    TNYChatDrawLineInfo row;
    EXPECT_EQ(row.CtrlTop, -1);
    EXPECT_EQ(row.ProgressMax, 100);
    EXPECT_FALSE(row.IsCtrlBounds(0));  // never laid out
    row.baseline = 100;
    // Shifting by 40 would turn this into 47, but 140 is expected below: CtrlTop is set to the new
    // baseline, whatever it held before.
    row.CtrlTop = 7;
    row.BubbleTop = 110;
    row.PersonTop = 105;
    row.PersonTextTop = 103;
    row.Top = 50;
    row.ChatLines.push_back({});
    row.ChatLines[0].Top = 120;
    row.ChatLines[0].ImgTop = 121;
    row.FindList.push_back({});
    row.FindList[0].top = 130;
    row.UrlList.push_back({});
    row.UrlList[0].top = 131;
    // Here 4 and 3 are the column and length that IsColEmoticon looks at, 10 and 20 the left edge
    // and width that IsEmoticon looks at, and 115 the top.
    row.EmoList.push_back({QStringLiteral("emo1"), 0, 4, 10, 3, 20, 115, 20, {}});
    row.Modify_ChatLines(140);
    row.Modify_FindList(140);
    row.Modify_UrlList(140);
    row.Modify_Tops(140);
    EXPECT_EQ(row.ChatLines[0].Top, 160);
    EXPECT_EQ(row.ChatLines[0].ImgTop, 161);
    EXPECT_EQ(row.FindList[0].top, 170);
    EXPECT_EQ(row.UrlList[0].top, 171);
    EXPECT_EQ(row.BubbleTop, 150);
    EXPECT_EQ(row.PersonTop, 145);
    EXPECT_EQ(row.PersonTextTop, 143);
    EXPECT_EQ(row.baseline, 140);
    EXPECT_EQ(row.CtrlTop, 140);
    EXPECT_EQ(row.Top, 50);                       // the content box is not moved
    EXPECT_EQ(row.EmoList[0].top, 115);           // nor are emoticons
    EXPECT_NE(row.IsColEmoticon(0, 8), nullptr);  // col 4 + len 3 + 1
    EXPECT_EQ(row.IsColEmoticon(0, 9), nullptr);
    EXPECT_EQ(row.IsColEmoticon(1, 5), nullptr);

    // Two emoticons on a row: the one reaching furthest into sLeft .. x wins.
    row.sLeft = 0;
    // This one covers x 25 to 45 and the first covers 10 to 30. At x 40 they reach 40 and 30, so
    // emo2 wins; at 22 emo2 has not begun; at 28 both are cut off at 28, which makes the tie; at 5
    // neither has begun and the result is null.
    row.EmoList.push_back({QStringLiteral("emo2"), 0, 8, 25, 1, 20, 0, 20, {}});
    EXPECT_EQ(row.IsEmoticon(0, 40)->key, QStringLiteral("emo2"));
    EXPECT_EQ(row.IsEmoticon(0, 22)->key, QStringLiteral("emo1"));
    EXPECT_EQ(row.IsEmoticon(0, 28)->key, QStringLiteral("emo2"));  // a tie: the later one
    EXPECT_EQ(row.IsEmoticon(0, 5), nullptr);

    TNYChatDrawText run;
    run.Left = 10;
    run.Width = 20;
    run.Top = 0;
    run.Height = 10;
    // The run spans x 10 to 30, yet 8 and 34 still hit and 35 misses, so the hit area is wider
    // than the text on both sides.
    EXPECT_TRUE(run.InRect(8, 5, 0, 0));
    EXPECT_TRUE(run.InRect(34, 5, 0, 0));
    EXPECT_FALSE(run.InRect(35, 5, 0, 0));
}

TEST(ChatRows, LineRectsAndPictureLimits) {
    QTemporaryDir dir;
    TNYChatLineInfo line;
    // Qt counts the pixels of this rectangle as 10 to 14, but InKindRect also accepts 15: left
    // plus width belongs to the hit area.
    line.kindRect = QRect(10, 10, 5, 5);
    EXPECT_TRUE(line.InKindRect(15, 15));
    EXPECT_FALSE(line.InKindRect(16, 15));
    int refreshed = 0;
    // The line reaches its view only through this callback, and setting both colours together must
    // cause a single repaint.
    line.refresh_view = [&] { ++refreshed; };
    line.RefreshAcceptColor(0x111111, 0x222222);
    EXPECT_EQ(line.lineAcceptColor, 0x111111);
    EXPECT_EQ(line.lineAcceptTitleColor, 0x222222);
    EXPECT_EQ(refreshed, 1);

    line.ImageRect = QRect(0, 0, 300, 50);
    line.file_name = dir.filePath("missing.png");
    line.ResizeImageRect(20, 20, 200, 200);
    EXPECT_EQ(line.width, 0);  // no file: untouched
    line.file_name = dir.filePath("p.png");
    ASSERT_TRUE(write_png_header(line.file_name, 300, 50));
    line.ResizeImageRect(20, 20, 200, 200);
    // The two sides are limited separately: 300 is cut to 200 while 50 stays, where scaling in
    // proportion would give 33.
    EXPECT_EQ(line.displaywidth, 200);
    EXPECT_EQ(line.displayheight, 50);
    // For an emoticon the first pair of numbers, 20 by 20, becomes the size, whatever the picture
    // file measures.
    line.ViewCtrlKind = vck_emo;
    line.ResizeImageRect(20, 20, 200, 200);
    EXPECT_EQ(line.width, 20);
    EXPECT_EQ(line.height, 20);
}

namespace {

// Reports a chosen number of frames without decoding a file, which is enough to decide whether a
// copied line gets a timer.
class FakeAnimation : public TNYChatAnimation {
public:
    explicit FakeAnimation(int frames) : frames_(frames) {}
    [[nodiscard]] int frame_count() const override { return frames_; }

private:
    int frames_;
};

}  // namespace

TEST(ChatRows, CopyingAGifLineMakesItsAnimationAndATimerOnlyForSeveralFrames) {
    QString asked;
    // The maker is shared by the whole program, and this one writes to a local variable through a
    // reference, so it has to be taken out again before the test returns.
    set_chat_animation_maker([&](const QString& file, int w, int h) {
        asked = QStringLiteral("%1 %2x%3").arg(file).arg(w).arg(h);
        // The file name picks the case: one.gif has a single frame, every other name has three.
        return std::make_unique<FakeAnimation>(file.endsWith(QLatin1String("one.gif")) ? 1 : 3);
    });
    TNYChatLineInfo source;
    source.graphic_type = QStringLiteral("gif");
    source.url = QStringLiteral("/p/one.gif");
    source.width = 40;
    source.height = 30;
    source.Linekey = QStringLiteral("K1");
    source.Text = QStringLiteral("not copied");
    TNYChatLineInfo copy;
    // The copy does not share the source's animation. It asks the maker for one of its own,
    // passing the source's url, width and height.
    copy.AssigneLineinfo(&source);
    EXPECT_EQ(asked, QStringLiteral("/p/one.gif 40x30"));
    ASSERT_NE(copy.ani_gif, nullptr);
    EXPECT_EQ(copy.ani_gif_timer, nullptr);
    EXPECT_TRUE(copy.Text.isEmpty());

    int ticks = 0;
    source.url = QStringLiteral("/p/three.gif");
    // The second copy goes into the same target, so the single-frame animation from before is
    // replaced. The callback handed in here is what the new timer runs on each tick.
    copy.AssigneLineinfo(&source, [&] { ++ticks; });
    ASSERT_NE(copy.ani_gif_timer, nullptr);
    EXPECT_EQ(copy.ani_gif_timer->LineKey, QStringLiteral("K1"));
    EXPECT_EQ(copy.ani_gif_timer->interval(), 3);
    EXPECT_FALSE(copy.ani_gif_timer->isActive());
    copy.ani_gif_timer->start();
    // Timer ticks arrive through the event loop, so the test has to pump it; the two-second limit
    // keeps a timer that does not fire from hanging the run.
    QDeadlineTimer deadline(2000);
    while (ticks == 0 && !deadline.hasExpired()) QCoreApplication::processEvents();
    EXPECT_GE(ticks, 1);

    // Copying a still picture over an animated line must also drop the animation and timer left
    // from the earlier copy.
    source.graphic_type = QStringLiteral("PNG");
    copy.AssigneLineinfo(&source);
    EXPECT_EQ(copy.ani_gif, nullptr);
    EXPECT_EQ(copy.ani_gif_timer, nullptr);
    set_chat_animation_maker({});
}

TEST(ChatSupport, FileSizesAndSortOrder) {
    const struct {
        double size;
        // Megabytes are the largest unit used, even for big files: 5e9 / 1048576 is about 4768.4,
        // shown as 4,768 MB.
        const char* text;
    } sizes[] = {{0, "0 Bytes"},
                 {1023, "1,023 Bytes"},
                 {1024, "1 Kb"},
                 {1048576, "1 MB"},
                 {5e9, "4,768 MB"}};
    for (const auto& c : sizes) EXPECT_EQ(file_size_text(c.size), QString::fromUtf8(c.text));

    TNYChatSortFlags integer{true, false, false};
    // As numbers 10 is greater than 9. The text comparison further down gives -1 for the same
    // pair, because the character 1 sorts before 9.
    EXPECT_EQ(chat_sort_compare("10", "9", "", "", integer), 1);
    // Text that is not a number counts as 0 here, so x equals 0 and the second pair decides.
    EXPECT_EQ(chat_sort_compare("x", "0", "b", "a", integer), 1);  // equal, the second pair
    integer.SortDesc = true;
    EXPECT_EQ(chat_sort_compare("10", "9", "", "", integer), -1);
    TNYChatSortFlags text{false, false, true};
    EXPECT_EQ(chat_sort_compare("10", "9", "", "", text), -1);
    // ABC and abc tie because case is ignored. The second pair would give -1 ascending, and the
    // third flag turns that into 1.
    EXPECT_EQ(chat_sort_compare("ABC", "abc", "a", "b", text), 1);  // tie, second descending
}

TEST(ChatSupport, HoverButtonsTakeOneFrameOfAStrip) {
    QTemporaryDir dir;
    const QString strip = dir.filePath("strip.png");
    ASSERT_TRUE(write_png_header(strip, 96, 30));
    TOnChatButtons buttons;
    TOnChatButton& b = buttons.AddButton(strip, "Save", true, false, false, 4);
    // The last argument of AddButton is the number of frames side by side in the strip: 96 / 4 =
    // 24.
    EXPECT_EQ(b.Width, 24);
    EXPECT_EQ(b.Height, 30);
    EXPECT_EQ(buttons.TopButtonHeight, 30);
    buttons.AddButton(strip, "Hidden", false, false, false, 0);
    // The total is the visible button's 24 plus 4; the hidden button adds nothing.
    EXPECT_EQ(buttons.GetTopButtonWidth(), 28);
    // The rectangle is filled in by hand, since nothing is painted here. The hit test accepts 10 +
    // 24 = 34 and 10 + 30 = 40.
    buttons.Items(0).BitmapRect = QRect(10, 10, 24, 30);
    EXPECT_EQ(buttons.IsInButtonRect(34, 40), &buttons.Items(0));  // right edge included
    EXPECT_EQ(buttons.IsInButtonRect(35, 40), nullptr);
    buttons.ClearButtons();
    EXPECT_EQ(buttons.TopButtonHeight, 0);
    EXPECT_EQ(buttons.GetTopButtonHeight(), 0);
}

TEST(ChatSupport, OpenGraphReadsTheHeadOnly) {
    struct Case {
        const char* html;
        const char* home;
        const char* title;
        const char* image;
        const char* status;
    };
    // The first og:image wins and gets a scheme if it has none; og:url is cut down to its host.
    // The title falls back from og:title to the title element or og:site_name, and then to None.
    // Tags inside comments or scripts do not count, nor do those that use name in place of
    // property.
    const Case cases[] = {
        {"<html><head><meta property=\"og:image\" content=\"//a.com/1.png\">"
         "<meta property=\"og:image\" content=\"http://b.com/2.png\">"
         "<meta property=\"og:url\" content=\"https://host.com/path/x\">"
         "<meta property=\"og:title\" content=\"Title\"/></head></html>",
         "host.com", "Title", "http://a.com/1.png", "OK"},
        {"<head><title>Page</title><meta property=\"og:url\" content=\"host.org\"></head>",
         "host.org", "Page", "", "OK"},
        {"<head><meta property=\"og:site_name\" content=\"Site\"></head>", "", "Site", "", "OK"},
        {"<head><!-- <meta property=\"og:title\" content=\"C\"> --><script>"
         "<meta property=\"og:image\" content=\"s.png\"></script></head>",
         "", "None", "", ""},
        {"<head><meta name=\"og:title\" content=\"Named\"></head>", "", "None", "", ""},
    };
    for (const Case& c : cases) {
        TNYOpenGraphicInfo r;
        // Starting from a non-empty value shows that the reader clears the status itself when it
        // finds nothing.
        QString status = "old";
        // None of the pages has a description, so the text passed in here is expected back as
        // og_description.
        parse_open_graph(QString::fromUtf8(c.html), "More", &status, r);
        SCOPED_TRACE(c.html);
        EXPECT_EQ(r.og_home, QString::fromUtf8(c.home));
        EXPECT_EQ(r.og_title, QString::fromUtf8(c.title));
        EXPECT_EQ(r.og_image, QString::fromUtf8(c.image));
        EXPECT_EQ(r.og_description, QStringLiteral("More"));
        EXPECT_EQ(status, QString::fromUtf8(c.status));
    }
}

TEST(ChatStyle, DefaultsDeleteAndIniRoundTrip) {
    TOnChatStyle style;
    ASSERT_EQ(style.TextStyles.Count(), 3);
    EXPECT_EQ(style.TextStyles.Items(1).Style, kFontStyleItalic);
    EXPECT_EQ(style.TextStyles.Items(1).Color, clMaroon);
    EXPECT_EQ(style.TextStyles.Items(2).Style, kFontStyleUnderline);
    EXPECT_EQ(style.LinkTextColor, 0xE76E3B);
    // The three built-in styles cannot be deleted, so the count stays at 3 and the next style
    // added gets index 3.
    style.DeleteTextStyle(2);
    EXPECT_EQ(style.TextStyles.Count(), 3);
    EXPECT_EQ(style.AddTextStyle(), 3);
    style.TextStyles.Items(3).FontName = "Tahoma";
    style.TextStyles.Items(3).Style = kFontStyleBold | kFontStyleStrikeOut;
    style.TextStyles.Items(3).Color = 0x123456;
    style.HoverColor = 0x00FF00;

    QTemporaryDir dir;
    const QString file = dir.filePath("style.ini");
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Saving must replace its own section as a whole, so Stale disappears, and must leave the
        // other section alone.
        f.write("[chat]\r\nStale=1\r\n[other]\r\nKeep=2\r\n");
    }
    ASSERT_TRUE(style.save_to_file(file, "chat"));
    TNY_ini_file ini;
    ASSERT_EQ(ini.load(file), TNY_ini_file::Status::ok);
    EXPECT_FALSE(ini.has_key("chat", "Stale"));
    EXPECT_EQ(ini.read_string("other", "Keep"), QStringLiteral("2"));
    EXPECT_EQ(ini.read_string("chat", "FontBold3"), QStringLiteral("Yes"));
    EXPECT_EQ(ini.read_string("chat", "FontName0"), QStringLiteral("맑은굴림"));

    TOnChatStyle back;
    back.load_from_file(file, "chat");
    // A new style object starts with three entries, so loading has to grow the list to take the
    // saved fourth.
    ASSERT_EQ(back.TextStyles.Count(), 4);
    EXPECT_EQ(back.HoverColor, 0x00FF00);
    EXPECT_EQ(back.TextStyles.Items(3).FontName, QStringLiteral("Tahoma"));
    EXPECT_EQ(back.TextStyles.Items(3).Style, kFontStyleBold | kFontStyleStrikeOut);
    EXPECT_EQ(back.TextStyles.Items(3).Color, 0x123456);
    EXPECT_EQ(back.TextStyles.Items(1).Style, kFontStyleItalic);

    // A small or foreign count, lower-case flags and missing keys.
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Opening for writing empties the file first. A count of 1 is raised to 3, which also
        // drops the fourth style loaded before. The lower-case yes is not taken as Yes, a size
        // that is not a number becomes 10, and a missing flag means off, so style 1 loses its
        // default italic.
        f.write("[chat]\r\nFontsCount=1\r\nFontBold0=yes\r\nFontSize1=x\r\n");
    }
    back.load_from_file(file, "chat");
    ASSERT_EQ(back.TextStyles.Count(), 3);
    EXPECT_EQ(back.TextStyles.Items(0).Style, 0);
    EXPECT_EQ(back.TextStyles.Items(1).Size, 10);
    EXPECT_EQ(back.TextStyles.Items(1).Style, 0);
    EXPECT_EQ(back.TextStyles.Items(2).FontName, QStringLiteral("맑은고딕"));
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The count comes from a file, so it is capped before the list is sized by it.
        f.write("[chat]\r\nFontsCount=100000\r\n");
    }
    back.load_from_file(file, "chat");
    EXPECT_EQ(back.TextStyles.Count(), TOnChatStyle::kMaxFontsCount);
}
