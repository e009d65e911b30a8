// The transcript paint checked pixel by pixel on offscreen grabs: the placeholder without a
// style, nine-piece bubbles (corners, the key, the stretched gaps), drawn bubbles and their
// tails, separators, the progress bar, unread badges, run colours and search hits, repaint
// requests and the picture copy of rows.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QDir>
#include <QPaintEvent>
#include <QPainter>

#include "chat_view_fixture.h"
#include "graphics/canvas.h"

namespace {

// Integer brightness with weights 3:6:1, enough to tell glyphs from background: white gives 255,
// pure blue (0, 0, 255) gives 2550 / 100 scaled down to 25 and so counts as dark.
int luma(TColor c) {
    return (color_red(c) * 3 + color_green(c) * 6 + color_blue(c)) / 10;
}
// The tolerance holds per channel and includes its bound: with 2, (10, 10, 10) matches (12, 8, 10)
// but not (13, 10, 10).
bool near(TColor a, TColor b, int tolerance) {
    return std::abs(color_red(a) - color_red(b)) <= tolerance &&
           std::abs(color_green(a) - color_green(b)) <= tolerance &&
           std::abs(color_blue(a) - color_blue(b)) <= tolerance;
}

// The nine-piece bubble: 10-pixel columns and top and bottom pieces, a 40-pixel centre piece,
// a colour per corner, the last row of each top piece marked, and the key in the outer corners.
const TColor kKey = make_rgb(0, 255, 0), kTL = make_rgb(200, 0, 0), kTR = make_rgb(0, 0, 200),
             kBL = make_rgb(0, 150, 0), kBR = make_rgb(200, 200, 0), kGapL = make_rgb(250, 128, 0),
             kGapR = make_rgb(128, 0, 250), kMid = make_rgb(240, 240, 250),
             kCentreL = make_rgb(100, 0, 100);
QImage bubble_bitmap() {
    // QImage leaves the new pixels uninitialised, so the first fill has to cover the full 40 x 60
    // before the pieces go on top.
    QImage b(40, 60, QImage::Format_ARGB32_Premultiplied);
    auto fill = [&](int x, int y, int w, int h, TColor c) {
        for (int j = y; j < y + h; ++j)
            for (int i = x; i < x + w; ++i) b.setPixel(i, j, gfx_rgb_to_pixel(c));
    };
    // Later fills overwrite earlier ones, so the order matters: pixel (2, 9) is first kMid, then
    // kTL, and ends as kGapL. The right column between its corners is never refilled and stays
    // kMid.
    fill(0, 0, 40, 60, kMid);
    fill(0, 0, 10, 10, kTL);
    fill(0, 9, 10, 1, kGapL);
    fill(30, 0, 10, 10, kTR);
    fill(30, 9, 10, 1, kGapR);
    fill(0, 10, 10, 40, kCentreL);
    fill(0, 50, 10, 10, kBL);
    fill(30, 50, 10, 10, kBR);
    // The key goes in last and takes a single pixel per corner; the tests sample two pixels
    // further in to read the corner colour itself.
    for (const auto& [x, y] : {std::pair{0, 0}, {39, 0}, {0, 59}, {39, 59}}) fill(x, y, 1, 1, kKey);
    return b;
}

// A chat transcript of two senders with the bubble picture, a badge picture and 60 lines.
struct TranscriptFixture : ViewFixture {
    // Holds the badge picture on disk. QTemporaryDir deletes it together with the fixture, so the
    // path stored in CountImageFile stays valid for a whole test.
    QTemporaryDir dir;
    const TColor right_brush = make_rgb(220, 235, 255), badge = make_rgb(230, 40, 40);
    // Row indices of the special lines, -1 until the constructor adds them.
    int file_line = -1, tall_line = -1, count3 = -1, count120 = -1, deleted = -1, plain_right = -1;
    TranscriptFixture() : ViewFixture(640, 480) {
        user(QStringLiteral("A"));
        user(QStringLiteral("B"));
        // Makes B the own side, so the odd rows below are own lines on the right and the even ones
        // A's lines on the left.
        view->SelfUserId = QStringLiteral("B");
        view->FileProgressPercent = false;  // as a chat window's transfers report bytes
        view->UseBubbleStyle = true;
        // These sizes must match the picture: 10 + 40 + 10 is its 60 rows, and two 10-pixel
        // columns leave 20 of its 40 pixels for the middle. Changing bubble_bitmap means changing
        // them too.
        view->BubbleLeftWidth = view->BubbleRightWidth = 10;
        view->BubbleLeftHeight = view->BubbleRightHeight = 10;
        view->BubbleLeftCenterHeight = view->BubbleRightCenterHeight = 40;
        view->BubbleLeftBottomHeight = view->BubbleRightBottomHeight = 10;
        // The right side gets a brush colour but no picture, so own lines are painted as drawn
        // bubbles and A's lines from the nine pieces.
        view->SetBubbleBitmap_Left(bubble_bitmap());
        view->BubbleRightBrushColor = right_brush;
        view->CountImageFile = png_file(dir, QStringLiteral("count.png"), 12, 16, badge);
        // A pass adds one row on each of its paths, so i is also the row index; the separator test
        // relies on this when it shows row 15.
        for (int i = 0; i < 60; ++i) {
            // Keeps the minute at two digits: 10 to 59 for the first 50 rows, then from 10 again.
            const QString minute = QString::number(10 + i % 50);
            if (i == 0 || i == 15 || i == 31 || i == 41) {
                auto d = line(QStringLiteral("A"), minute);
                d.write_date = QStringLiteral("2026-12-19 Saturday");
                view->add_break(d, false);
                continue;
            }
            const bool right = i % 2 == 1;
            auto d = line(right ? QStringLiteral("B") : QStringLiteral("A"), minute, !right);
            if (i == 20) {
                d.file_name = QStringLiteral("report.pdf");
                d.file_size = 12345;
                d.ftp_kind = rdkDown;  // a download in progress shows its bar
                d.DownloadState = rdsDownloading;
                view->add_file(d, QStringLiteral("report.pdf"), false);
                // Taken after the add, hence the - 1; the indices further down are taken before
                // their add and need none.
                file_line = view->LineCount() - 1;
                continue;
            }
            // Two assignments joined by a comma under one if. LineCount before the add is the
            // index the new row will get.
            if (i == 30) d.unread_count = 3, count3 = view->LineCount();
            if (i == 40) d.unread_count = 120, count120 = view->LineCount();
            if (i == 45) d.line_type = QStringLiteral("D"), deleted = view->LineCount();
            if (i == 47) plain_right = view->LineCount();
            QString text = QStringLiteral("message %1").arg(i);
            // Four text rows make the bubble taller than the 60-pixel picture, which is what opens
            // the stretched gaps.
            if (i == 50) text = QStringLiteral("\n\n\nx"), tall_line = view->LineCount();
            view->add_text(d, text, false);
        }
        view->refresh_all(rf_None);
        // Progress lives in the laid-out row, so it is written after refresh_all has built the
        // layout.
        auto* file_row = view->GetChatDrawLineInfo(file_line);
        file_row->ProgressPos = 50;
        file_row->ProgressMax = 200;
    }
    // Scrolls the row into the band and grabs; y in the grab is content y - *top.
    QImage show(int index, int* top) {
        // Leaves 40 pixels of the preceding content above the row, clamped at 0 for rows near the
        // start: a CtrlTop of 1000 asks for 960, one of 25 asks for 0. The position is then read
        // back, not assumed, so callers subtract the offset really in effect.
        view->ScrollTo(std::max(0, view->GetChatDrawLineInfo(index)->CtrlTop - 40));
        *top = view->get_vert_pos();
        return grab(*view);
    }
};

}  // namespace

TEST(ChatPaint, PlaceholderWithoutStyle) {
    // A bare view instead of a ViewFixture, because the fixture would bring the style whose
    // absence is tested.
    TOnChatView view;
    view.resize(200, 60);
    view.show();
    const QImage g = grab(view);
    EXPECT_EQ(px(g, 0, 0), clBlack);  // the frame
    EXPECT_EQ(px(g, 199, 59), clBlack);
    EXPECT_EQ(px(g, 100, 50), clWhite);  // window colour inside
    int dark = 0;                        // the message text near the top-left corner
    // Starts at 1 in both directions to keep the black frame out of the count.
    for (int y = 1; y < 16; ++y)
        for (int x = 1; x < 150; ++x) dark += luma(px(g, x, y)) < 128;
    // A loose lower bound, since the exact number of dark pixels depends on the font and its
    // smoothing.
    EXPECT_GT(dark, 20);
}

TEST(ChatPaint, NinePieceBubbleCornersKeyAndGaps) {
    TranscriptFixture f;
    // The brush of a left bubble picture is the colour of its centre pixel (20, 30).
    EXPECT_EQ(f.view->BubbleLeftBrushColor, kMid);
    int top = 0;
    const QImage g = f.show(f.tall_line, &top);
    save_screen(g, QStringLiteral("chat_paint_bubbles.png"));
    const auto& R = *f.view->GetChatDrawLineInfo(f.tall_line);
    // The fixed offsets below are worked out for a height of 76, so the test stops here if the
    // layout gives another one.
    ASSERT_EQ(R.Height, 76);
    // The bubble starts BubbleLeftWidth inside the row box. Rows are in content coordinates, so
    // top is subtracted to get a y in the grab; r and b are the last pixels inside, hence the - 1.
    const int l = R.Left + f.view->BubbleLeftWidth, t = R.Top - top;
    const int r = R.Left + R.Width - 1, b = R.Top + R.Height - 1 - top;
    // The key colour of the outer corners is transparent: the view colour shows.
    for (const auto& [x, y] : {std::pair{l, t}, {r, t}, {l, b}, {r, b}})
        EXPECT_EQ(px(g, x, y), clWhite) << x << "," << y;
    EXPECT_EQ(px(g, l + 2, t + 2), kTL);
    EXPECT_EQ(px(g, r - 2, t + 2), kTR);
    EXPECT_EQ(px(g, l + 2, b - 2), kBL);
    EXPECT_EQ(px(g, r - 2, b - 2), kBR);
    // 76 high: the centre piece sits at 18 .. 58; the top piece's last row fills 10 .. 18 and
    // 58 .. 66 of each column.
    EXPECT_EQ(px(g, l + 2, t + 14), kGapL);
    // The centre piece is centred at (76 - 40) / 2 = 18, and the bottom corner starts at 66. The
    // lower gap repeats the top piece's last row as well, so kGapL is expected here and not kBL.
    EXPECT_EQ(px(g, l + 2, t + 62), kGapL);
    EXPECT_EQ(px(g, r - 2, t + 14), kGapR);
    EXPECT_EQ(px(g, l + 2, t + 38), kCentreL);
    EXPECT_EQ(px(g, (l + r) / 2, t + 30), kMid);
}

TEST(ChatPaint, TranscriptSeparatorsProgressBadgesAndDeletedLine) {
    TranscriptFixture f;
    int top = 0;
    // Date separator: rules of alternate pixels at the middle and the shaded box round the text.
    QImage g = f.show(15, &top);
    save_screen(g, QStringLiteral("chat_paint_transcript.png"));
    // Row positions are in content coordinates. Every later show moves the view and rewrites top,
    // so points computed for one grab don't carry over to the next.
    const auto& S = *f.view->GetChatDrawLineInfo(15);
    const int y = S.Top + S.Height / 2 - top;
    const TColor pen = gfx_color_shade(clWhite, f.view->BreakPenDeep);
    // The rule right of the caption starts 5 px after it; the box reaches 15 px past it.
    const auto& caption = S.ChatLines.front();
    const int rule = caption.Left + caption.Width + 5;
    // Counted from the rule's start, even offsets carry the pen and odd ones the lightened pen. An
    // offset of 20 is also clear of the box, which ends 15 px after the caption.
    EXPECT_EQ(px(g, rule + 20, y), pen);
    EXPECT_EQ(px(g, rule + 21, y), gfx_color_lighten(pen, 180));
    EXPECT_EQ(px(g, rule + 22, y), pen);
    EXPECT_EQ(px(g, caption.Left - 3, y), make_rgb(0xF4, 0xF6, 0xF8));

    // The file line's transfer: 50 of 200 fills a quarter of the bar and says "25%".
    g = f.show(f.file_line, &top);
    const auto& F = *f.view->GetChatDrawLineInfo(f.file_line);
    // The bar lies one pixel inside the bubble on the left; on the right, 2 is the inset and the
    // further 1 makes bar_right the last pixel.
    const int bar_left = F.Left + f.view->BubbleLeftWidth + 1;
    const int bar_right = F.Left + F.Width - f.view->BubbleRightWidth - 2 - 1;
    const int bar_top = F.Top + F.Height - 25 - top;
    // With a bar from 100 to 300 this gives 50: the sample at 149 is filled and the one at 152 is
    // empty.
    const int filled = gfx_nearest((bar_right - bar_left) * 50.0 / 200.0);
    // The unfilled colour is read from the grab because the bar is mixed half and half with
    // whatever lies under it.
    const TColor empty = px(g, bar_left + filled + 2, bar_top + 3);
    const TColor bar = f.view->ProgressBarColor;
    // Integer mix at 128 of 255: from 240 towards 40 it gives 240 - 100 = 140. The division
    // truncates, which the tolerance of 2 absorbs.
    auto blend = [](int a, int b) { return a + (b - a) * 128 / 255; };
    const TColor expected = make_rgb(blend(color_red(empty), color_red(bar)),
                                     blend(color_green(empty), color_green(bar)),
                                     blend(color_blue(empty), color_blue(bar)));
    EXPECT_TRUE(near(px(g, bar_left + filled - 1, bar_top + 3), expected, 2));
    // Guards the check above: if filled and empty parts looked alike, it would pass without a bar.
    EXPECT_FALSE(near(empty, expected, 20));
    // Looks for the percent caption by counting dark pixels in a 40-pixel window around the bar's
    // middle.
    int dark = 0;
    const int mid = (bar_left + bar_right) / 2;
    for (int x = mid - 20; x < mid + 20; ++x)
        for (int yy = bar_top + 2; yy < bar_top + 19; ++yy) dark += luma(px(g, x, yy)) < 100;
    EXPECT_GT(dark, 10);

    // Unread badges: the picture's width for "3", the text's width + 8 for "99+".
    g = f.show(f.count3, &top);
    const auto& C3 = *f.view->GetChatDrawLineInfo(f.count3);
    EXPECT_EQ(C3.count_rect.width(), 12);
    EXPECT_EQ(C3.count_rect.height(), 16);
    // Sampled next to the badge's left edge, where the digits don't reach.
    EXPECT_EQ(px(g, C3.count_rect.left() + 1, C3.count_rect.top() + 2 - top), f.badge);
    g = f.show(f.count120, &top);
    const auto& C120 = *f.view->GetChatDrawLineInfo(f.count120);
    const auto count_run = std::find_if(C120.ChatLines.begin(), C120.ChatLines.end(),
                                        [](const auto& run) { return run.kind == rvdtkCount; });
    // Must stop the test here, as the iterator is dereferenced next.
    ASSERT_NE(count_run, C120.ChatLines.end());
    EXPECT_EQ(count_run->Value, QStringLiteral("99+"));
    QImage scratch(10, 10, QImage::Format_ARGB32_Premultiplied);
    TNY_canvas measure(&scratch);
    // Measuring with the run's own font makes the expected width follow the fonts of the machine
    // instead of a fixed number.
    measure.Font =
        TNY_font{count_run->font_name, count_run->font_size, clBlack, count_run->font_style, 1};
    // The picture's 12 pixels are the minimum: a text 20 wide gives 28, one 3 wide would still
    // give 12.
    EXPECT_EQ(C120.count_rect.width(), std::max(12, measure.TextWidth(QStringLiteral("99+")) + 8));
    EXPECT_EQ(px(g, C120.count_rect.left() + 1, C120.count_rect.top() + 2 - top), f.badge);
    // Lines without unread messages keep an empty badge box.
    EXPECT_TRUE(f.view->GetChatDrawLineInfo(f.plain_right)->count_rect.isEmpty());

    // A deleted line's drawn bubble is shaded by 32; a plain one keeps the brush.
    g = f.show(f.deleted, &top);
    const auto& D = *f.view->GetChatDrawLineInfo(f.deleted);
    // The first 4 reaches the edge of the drawn box, the second goes inside past its outline.
    EXPECT_EQ(px(g, D.Left + 4 + 4, D.Top + D.Height - 4 - top),
              gfx_color_shade_strong(f.right_brush, 32));
    g = f.show(f.plain_right, &top);
    const auto& P = *f.view->GetChatDrawLineInfo(f.plain_right);
    EXPECT_EQ(px(g, P.Left + 4 + 4, P.Top + P.Height - 4 - top), f.right_brush);
}

TEST(ChatPaint, DrawnBubbleTails) {
    ViewFixture f;
    f.user(QStringLiteral("A"));
    f.view->SelfUserId = QStringLiteral("B");
    f.view->UseBubbleStyle = true;
    f.view->NoBubble = true;
    f.view->BubbleLeftBrushColor = make_rgb(250, 240, 200);
    f.view->BubbleRightBrushColor = make_rgb(200, 240, 250);
    // Two lines of one sender in one minute (the second continues), then two own lines.
    f.view->add_text(ViewFixture::line(QStringLiteral("A"), QStringLiteral("01")),
                     QStringLiteral("\nfirst"), false);
    f.view->add_text(ViewFixture::line(QStringLiteral("A"), QStringLiteral("01")),
                     QStringLiteral("\nsecond"), false);
    f.view->add_text(ViewFixture::line(QStringLiteral("B"), QStringLiteral("02"), false),
                     QStringLiteral("\nmine"), false);
    f.view->add_text(ViewFixture::line(QStringLiteral("B"), QStringLiteral("02"), false),
                     QStringLiteral("\nmine again"), false);
    f.view->refresh_all(rf_None);
    const QImage g = grab(*f.view);
    save_screen(g, QStringLiteral("chat_paint_tails.png"));
    // The tail's size is read from the view, so the sample points follow a change of its default.
    const int t = f.view->NoBubbleTriangle;
    const TColor left_pen = gfx_color_darken(f.view->BubbleLeftBrushColor, 32);
    const TColor right_pen = gfx_color_darken(f.view->BubbleRightBrushColor, 32);
    // Gives the top-left corner of a left bubble. No scroll offset is needed, as this view is
    // never scrolled.
    auto left_box = [&](int i) {
        const auto& R = *f.view->GetChatDrawLineInfo(i);
        return std::pair{R.Left + f.view->BubbleLeftWidth, R.Top};
    };
    // A null person_info marks the second line as a continuation. The tail checks below depend on
    // that difference, so it is established first.
    ASSERT_NE(f.view->GetChatLineInfo(0)->person_info, nullptr);
    ASSERT_EQ(f.view->GetChatLineInfo(1)->person_info, nullptr);
    // The first line's tail reaches the top-left corner; the continued line starts t + 2 in.
    auto [x0, y0] = left_box(0);
    EXPECT_EQ(px(g, x0 + 1, y0), left_pen);
    auto [x1, y1] = left_box(1);
    EXPECT_EQ(px(g, x1 + 3, y1), clWhite);
    EXPECT_EQ(px(g, x1 + t + 3, y1), left_pen);
    // Own lines always carry the tail at the top-right corner.
    for (int i : {2, 3}) {
        const auto& R = *f.view->GetChatDrawLineInfo(i);
        const int right = R.Left + R.Width + 2 - 1;  // the box is 4 px in and 2 px out
        // The top edge runs out to the tip; below the tail the body ends t px further in.
        EXPECT_EQ(px(g, right - 2, R.Top), right_pen) << i;
        EXPECT_EQ(px(g, right - 1, R.Top + t + 3), clWhite) << i;
        EXPECT_EQ(px(g, right - t, R.Top + t + 3), right_pen) << i;
    }
}

TEST(ChatPaint, SeparatorSwitches) {
    // The switches are independent: rule is the opposite of single and box equals shading, so the
    // four cases cover every combination.
    struct Case {
        bool single, shading, rule, box;
    };
    for (const Case c : {Case{false, true, true, true}, Case{true, true, false, true},
                         Case{false, false, true, false}, Case{true, false, false, false}}) {
        ViewFixture f;
        f.view->UseDateSingleLine = c.single;
        f.view->DrawBreakShading = c.shading;
        auto d = ViewFixture::line(QStringLiteral("A"), QStringLiteral("01"));
        d.write_date = QStringLiteral("2026-12-19");
        f.view->add_break(d, false);
        f.view->refresh_all(rf_None);
        const QImage g = grab(*f.view);
        const auto& S = *f.view->GetChatDrawLineInfo(0);
        const int y = S.Top + S.Height / 2;
        const TColor pen = gfx_color_shade(clWhite, f.view->BreakPenDeep);
        const auto& caption = S.ChatLines.front();
        // Comparing the match with a bool lets one line check both presence and absence. The 25 is
        // the 5 px before the rule plus an even offset of 20; an odd one would hit a lightened
        // pixel and read as no rule.
        EXPECT_EQ(px(g, caption.Left + caption.Width + 25, y) == pen, c.rule)
            << c.single << c.shading;
        EXPECT_EQ(px(g, caption.Left - 3, y) == make_rgb(0xF4, 0xF6, 0xF8), c.box)
            << c.single << c.shading;
    }
}

TEST(ChatPaint, ProgressAgainstMaximumOrAsPercent) {
    // In percent mode the position is itself the percentage and max plays no part: 50 with a max
    // of 200 fills half, against a quarter without it.
    struct Case {
        bool percent;
        double pos, max;
        double share;
    };
    for (const Case c :
         {Case{false, 50, 200, 0.25}, Case{true, 50, 200, 0.5}, Case{false, 200, 200, 1.0}}) {
        ViewFixture f;
        f.user(QStringLiteral("A"));
        f.view->FileProgressPercent = c.percent;
        // A blue bar in a white bubble, as a chat window's colours give them.
        f.view->ProgressBarColor = make_rgb(0x3F, 0x8C, 0xE8);
        f.view->BubbleLeftBrushColor = clWhite;
        auto d = ViewFixture::line(QStringLiteral("A"), QStringLiteral("01"));
        d.file_name = QStringLiteral("plan.doc");
        d.file_size = 100;
        d.ftp_kind = rdkDown;
        d.DownloadState = rdsDownloading;
        f.view->add_file(d, QStringLiteral("plan.doc"), false);
        f.view->refresh_all(rf_None);
        // A non-const reference, since the progress is written straight into the laid-out row
        // before the grab.
        auto& R = *f.view->GetChatDrawLineInfo(0);
        R.ProgressPos = c.pos;
        R.ProgressMax = c.max;
        const QImage g = grab(*f.view);
        const int left = R.Left + f.view->BubbleLeftWidth + 1;
        const int right = R.Left + R.Width - f.view->BubbleRightWidth - 3;
        const int y = R.Top + R.Height - 25 + 3;
        const int filled = gfx_nearest((right - left) * c.share);
        const TColor inside = px(g, left + filled - 2, y);
        // Red tells the two parts apart: the white bubble has 255, while a half mix with the bar's
        // 0x3F (63) comes to about 159, so 200 lies between them.
        EXPECT_LT(color_red(inside), 200) << c.percent << " " << c.pos;
        // A full bar has no empty part; the sample would fall beyond its end.
        if (c.share < 1.0) {
            EXPECT_GT(color_red(px(g, left + filled + 2, y)), 200);
        }
    }
}

TEST(ChatPaint, SearchHitOnItsHighlight) {
    ViewFixture f;
    f.user(QStringLiteral("A"));
    f.view->backcolor_finded = make_rgb(255, 255, 0);
    f.view->add_text(ViewFixture::line(QStringLiteral("A"), QStringLiteral("01")),
                     QStringLiteral("find the needle here"), false);
    f.view->refresh_all(rf_None);
    auto& R = *f.view->GetChatDrawLineInfo(0);
    // Finds the first plain text run, skipping runs of other kinds that may precede the message
    // text.
    int k = 0;
    while (R.ChatLines[static_cast<size_t>(k)].kind != rvdtkNone) ++k;
    TNYChatFindCaret hit;
    // The row of a hit is an index into ChatLines, not a count of text lines.
    hit.row = k;
    // Columns count from 1: "find the " takes 1 to 9.
    hit.col = 10;  // "needle"
    hit.len = 6;
    R.FindList.push_back(hit);
    const QImage g = grab(*f.view);
    const auto& run = R.ChatLines[static_cast<size_t>(k)];
    int yellow = 0;
    // Scans a single pixel row just under the run's top, where the highlight shows with little
    // glyph ink over it.
    for (int x = run.Left; x < run.Left + 200; ++x)
        yellow += px(g, x, run.Top + 1) == f.view->backcolor_finded;
    EXPECT_GT(yellow, 15);
    // The run's start lies before the hit, so a highlight spread over the whole run would fail
    // here.
    EXPECT_NE(px(g, run.Left + 1, run.Top + 1), f.view->backcolor_finded);
}

namespace {
// Records the rectangles of the paints a widget receives.
struct PaintSpy : QObject {
    std::vector<QRect> rects;
    // Returning false passes the event on, so the view still paints as usual while being watched.
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint) rects.push_back(static_cast<QPaintEvent*>(e)->rect());
        return false;
    }
};
}  // namespace

TEST(ChatPaint, RepaintRequestsCoverOnlyTheirBox) {
    ViewFixture f;
    f.user(QStringLiteral("A"));
    f.view->add_link(ViewFixture::line(QStringLiteral("A"), QStringLiteral("01")),
                     QStringLiteral("https://example.org"), false);
    f.view->add_text(ViewFixture::line(QStringLiteral("A"), QStringLiteral("02")),
                     QStringLiteral("no link"), false);
    f.view->refresh_all(rf_None);
    // Delivers paints still pending from the layout before the spy is installed; otherwise they
    // would be counted as requests.
    QApplication::processEvents();
    PaintSpy spy;
    f.view->installEventFilter(&spy);
    ASSERT_FALSE(f.view->GetLinkinfo(0)->empty());
    f.view->InvalidateLinkRect(0);
    // No events are processed after the call, so the paint has to happen inside InvalidateLinkRect
    // itself.
    ASSERT_EQ(spy.rects.size(), 1U);
    const auto& box = f.view->GetLinkinfo(0)->front();
    EXPECT_EQ(spy.rects[0], QRect(box.Left, box.Top, box.Width, box.Height));
    spy.rects.clear();
    // A line without a link box repaints nothing.
    std::vector<TNYChatLinkInfo>* links =
        const_cast<std::vector<TNYChatLinkInfo>*>(f.view->GetLinkinfo(1));
    // Empties the row's link list through the const pointer, so the case holds whatever the layout
    // stored there.
    links->clear();
    f.view->InvalidateLinkRect(1);
    // Lets a deferred repaint arrive too; without it, an empty list would prove less.
    QApplication::processEvents();
    EXPECT_TRUE(spy.rects.empty());
    // A row box; with FullRedraw the whole view instead.
    f.view->InvalidateDrawInfoRect(f.view->GetChatDrawLineInfo(1));
    ASSERT_EQ(spy.rects.size(), 1U);
    const auto& R = *f.view->GetChatDrawLineInfo(1);
    EXPECT_EQ(spy.rects[0], QRect(R.CtrlLeft, R.CtrlTop, R.CtrlWidth, R.CtrlHeight));
    spy.rects.clear();
    f.style.FullRedraw = true;
    // Row 1 has no link boxes left, yet with FullRedraw the request still has to repaint the view.
    f.view->InvalidateLinkRect(1);
    QApplication::processEvents();
    ASSERT_EQ(spy.rects.size(), 1U);
    EXPECT_EQ(spy.rects[0], f.view->rect());
    f.view->removeEventFilter(&spy);
}

TEST(ChatPaint, CaptureOfSelectedRows) {
    ViewFixture f;
    f.user(QStringLiteral("A"));
    for (int i = 0; i < 6; ++i)
        f.view->add_text(ViewFixture::line(QStringLiteral("A"), QString::number(10 + i)),
                         QStringLiteral("line %1").arg(i), false);
    f.view->refresh_all(rf_None);
    // A marker text: with nothing selected the capture must return false and leave the clipboard
    // as it was.
    QApplication::clipboard()->setText(QStringLiteral("keep"));
    EXPECT_FALSE(f.view->capture_chat_data(false));
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("keep"));

    QTemporaryDir dir;
    const QString jpeg = dir.filePath(QStringLiteral("rows.jpg"));
    f.view->SelStartNo = 4;  // reversed ends are ordered
    f.view->SelEndNo = 1;
    ASSERT_TRUE(f.view->capture_chat_data(false, jpeg));
    const auto& a = *f.view->GetChatDrawLineInfo(1);
    const auto& b = *f.view->GetChatDrawLineInfo(4);
    const QImage shot = f.view->last_capture();
    // Runs from the first row's Top, not its CtrlTop, to the last row's lower edge, plus 40. With
    // a Top of 50 and a last row at 160 that is 30 high, the picture is 180 high.
    EXPECT_EQ(shot.height(), b.CtrlTop + b.CtrlHeight - a.Top + 40);
    EXPECT_EQ(shot.width(), f.view->width());
    // Naming a file doesn't replace the clipboard copy; both are made.
    EXPECT_EQ(QApplication::clipboard()->image().size(), shot.size());
    const QImage saved(jpeg);
    // Compares sizes and not pixels, because JPEG is lossy.
    EXPECT_EQ(saved.size(), shot.size());
    save_screen(shot, QStringLiteral("chat_paint_capture.png"));
}

TEST(ChatPaint, TiledBackgroundScrollsWithTheRowsOnlyWhenAsked) {
    QImage tile(20, 20, QImage::Format_ARGB32_Premultiplied);
    const TColor upper = make_rgb(230, 240, 255), lower = make_rgb(255, 240, 230);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) tile.setPixel(x, y, gfx_rgb_to_pixel(y < 10 ? upper : lower));
    for (const auto style : {bsTiled, bsTiledAndScrolled}) {
        // 40 rows in a view 200 high leave enough content to scroll.
        ViewFixture f(640, 200);
        f.user(QStringLiteral("A"));
        f.view->BackgroundBitmap = tile;
        f.view->BackgroundStyle = style;
        for (int i = 0; i < 40; ++i)
            f.view->add_text(ViewFixture::line(QStringLiteral("A"), QString::number(10 + i)),
                             QStringLiteral("row %1").arg(i), false);
        f.view->refresh_all(rf_None);
        // SetVertPos counts in steps, so a step of 10 pixels is half the 20-pixel tile; the
        // expectations below hold for this value alone.
        ASSERT_EQ(f.view->small_step(), 10);
        auto at = [&](int row) {
            f.view->SetVertPos(row);
            // Samples near the right edge, beside the short left bubbles, in the tile's upper
            // half. Scrolling with the rows, y = 5 reads tile row 15 after one step and row 25 -
            // 20 = 5 after two.
            return px(grab(*f.view), 620, 5);
        };
        EXPECT_EQ(at(0), upper);
        // Half a tile down: the scrolled pattern moves with the rows, the plain one stays.
        EXPECT_EQ(at(1), style == bsTiledAndScrolled ? lower : upper) << style;
        EXPECT_EQ(at(2), upper) << style;
    }
}

TEST(ChatPaint, ReformatOfOneRowMovesTheRowsBelow) {
    ViewFixture f;
    f.user(QStringLiteral("A"));
    for (int i = 0; i < 3; ++i)
        f.view->add_text(ViewFixture::line(QStringLiteral("A"), QString::number(10 + i)),
                         QStringLiteral("row %1").arg(i), false);
    f.view->refresh_all(rf_None);
    auto* first = f.view->GetChatDrawLineInfo(0);
    // Copied before the change, because first points at the live row and its values are
    // overwritten by the reformat.
    const int height = first->CtrlHeight, next_top = f.view->GetChatDrawLineInfo(1)->CtrlTop;
    // Changes the line's data; the laid-out runs follow when ReformatDrawInfo rebuilds them.
    f.view->GetChatLineInfo(0)->Text = QStringLiteral("row 0\nsecond\nthird");
    f.view->ReformatDrawInfo(first);
    const int grown = first->CtrlHeight - height;
    EXPECT_GT(grown, 0);
    // The next row must move by exactly the growth, or the rows would overlap or leave a gap.
    EXPECT_EQ(f.view->GetChatDrawLineInfo(1)->CtrlTop, next_top + grown);
    QStringList texts;
    // Keeps the plain text runs, so a name or time run in the same row doesn't disturb the
    // comparison.
    for (const auto& run : first->ChatLines)
        if (run.kind == rvdtkNone) texts << run.Value;
    EXPECT_EQ(texts, (QStringList{QStringLiteral("row 0"), QStringLiteral("second"),
                                  QStringLiteral("third")}));
}
