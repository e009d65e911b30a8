// The transcript's answers that lean on its animations, grids and attached bar: the bottom
// banner with its typing mark and sender lines, the emoticon strip's preview line, thumbnail
// tiles under the mouse, and the owner-drawn vertical bar.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QTest>

#include "chat_view_fixture.h"
#include "controls/on_scroll_bar.h"
#include "graphics/emoticons.h"

namespace {

// Returns the path even if the file could not be opened, so a failed write shows up later, in the
// checks that need the animation.
QString gif_file(const QTemporaryDir& dir, const QString& name) {
    const QString path = dir.filePath(name);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly)) file.write(two_frame_gif());
    return path;
}
// Pixels darker than mid grey in a band of rows of a box.
int dark_pixels(const QImage& g, const TRect& box, int top, int bottom) {
    int n = 0;
    // The band may reach beyond the picture, so its rows are clamped to the image before pixels
    // are read.
    for (int y = std::max(top, 0); y < std::min(bottom, g.height()); ++y)
        for (int x = box.Left; x < box.Right && x < g.width(); ++x) {
            const TColor c = px(g, x, y);
            // The comparison binds to the whole sum, and the choice of 1 or 0 is then added to n.
            // A grey of 99 gives 297 and counts as dark; a grey of 100 gives 300 and does not.
            n += color_red(c) + color_green(c) + color_blue(c) < 300 ? 1 : 0;
        }
    return n;
}

// Forty lines from one sender, more than the 400-pixel window shows, so there is something to
// scroll. Minutes run from 10 to 49 and keys from k0 to k39, and the date changes after ten lines,
// which gives day 0 to day 3.
struct AnswersFixture : ViewFixture {
    QTemporaryDir dir;
    AnswersFixture() : ViewFixture(600, 400) {
        user(QStringLiteral("A"));
        for (int i = 0; i < 40; ++i) {
            auto d = line(QStringLiteral("A"), QString::number(10 + i));
            d.Linekey = QStringLiteral("k%1").arg(i);
            d.write_date = QStringLiteral("day %1").arg(i / 10);
            view->add_text(d, QStringLiteral("answer line %1").arg(i), false);
        }
        view->GotoTop();
    }
};

}  // namespace

TEST(ChatAnswers, BottomBannerTypingMarkAndSenderLine) {
    AnswersFixture f;
    auto& v = *f.view;
    grab(v);
    const int fh = v.font_height();
    // A caption alone is centred: the banner's lower part stays empty.
    v.add_bottom_notify({}, QStringLiteral("New message"), {}, nullptr);
    QImage g = grab(v);
    // The overlay boxes are read after a paint, and read again after each later change, because
    // the banner can move and resize with its content.
    TRect r = v.overlay_rects().BottomInfo;
    ASSERT_FALSE(r.is_empty());
    // The band is the lower part of the banner without its last three rows, which keeps the border
    // out of the count. With a font height of 16 it runs from 13 to 3 rows above the bottom. The
    // same band is measured again below, once a sender line should fill it.
    EXPECT_EQ(dark_pixels(g, r, r.Bottom - fh / 2 - 5, r.Bottom - 3), 0);
    // Announcing a line adds who wrote it under the caption.
    v.add_bottom_notify({}, QStringLiteral("New message"), {}, v.GetChatLineInfo(3));
    g = grab(v);
    r = v.overlay_rects().BottomInfo;
    EXPECT_GT(dark_pixels(g, r, r.Bottom - fh / 2 - 5, r.Bottom - 3), 0);
    save_screen(g, QStringLiteral("chat_answers_bottom_sender.png"));
    v.hide_bottom_notify(nullptr);

    // With a typing picture the person's name shows, the caption gives way to the animation
    // under it, and the banner starts right of the middle.
    v.BottomInfoRightMinTypingImgFile = gif_file(f.dir, QStringLiteral("typing.gif"));
    // Both the picture file and this switch are set before the banner is announced, and the
    // animation is expected to exist straight after that call, before a paint.
    v.BottomInfoRightMin = true;
    v.add_bottom_notify({}, QStringLiteral("is typing"), QStringLiteral("A"), nullptr);
    ASSERT_NE(v.bottom_gif(), nullptr);
    g = grab(v);
    r = v.overlay_rects().BottomInfo;
    EXPECT_GT(r.Left, v.width() / 2);
    const TRect typing = v.overlay_rects().BottomInfoGif;
    EXPECT_EQ(typing.Width(), 1);
    // Counted from the banner's top: 8 pixels, one line of text for the name, then 5 more. With a
    // font height of 16 the animation starts 29 pixels down.
    EXPECT_EQ(typing.Top, r.Top + 8 + fh + 5);
    // The mark keeps stepping while it shows, and goes with the banner.
    const int first = v.bottom_gif()->activeframe;
    QElapsedTimer t;
    t.start();
    while (v.bottom_gif()->activeframe == first && t.elapsed() < 1000) QTest::qWait(10);
    EXPECT_NE(v.bottom_gif()->activeframe, first);
    v.hide_bottom_notify(nullptr);
    // Hiding the banner destroys the animation, so a pointer from bottom_gif must not be kept
    // across this call.
    EXPECT_EQ(v.bottom_gif(), nullptr);
    EXPECT_TRUE(v.overlay_rects().BottomInfoGif.is_empty());
}

TEST(ChatAnswers, EmoticonStripShowsThePreviewLineAndRestartsItsAnimation) {
    // Has to come before the lines are selected: the view's copy of a GIF line gets its animation
    // from the installed maker, and the cast below relies on the type that maker creates.
    install_gif_animation_maker();
    AnswersFixture f;
    auto& v = *f.view;
    TNYChatLineInfo still;
    still.url = png_file(f.dir, QStringLiteral("sticker.png"), 30, 20, make_rgb(0, 160, 0));
    still.width = 30;
    still.height = 20;
    v.SetSelectLineinfo(&still);
    EXPECT_TRUE(v.EmoticonInfoVisible);
    QImage g = grab(v);
    const TRect pict = v.overlay_rects().EmoticonInfoPict;
    ASSERT_EQ(pict.Width(), 30);
    EXPECT_EQ(pict.Right, v.overlay_rects().EmoticonInfo.Right - 50);
    // The middle of the 30 by 20 picture has the file's green, which proves that the picture was
    // painted and not just given a box.
    EXPECT_EQ(px(g, pict.Left + 15, pict.Top + 10), make_rgb(0, 160, 0));

    TNYChatLineInfo moving;
    moving.url = gif_file(f.dir, QStringLiteral("moving.gif"));
    moving.graphic_type = QStringLiteral("GIF");
    moving.width = moving.height = 24;
    v.SetSelectLineinfo(&moving);
    // The animation belongs to the view's own copy of the line; the local variable moving has
    // none. The pointer is borrowed and is good while that line stays selected.
    auto* gif = dynamic_cast<TNYX_GDI_GIFImage*>(v.SelectLineinfo()->ani_gif.get());
    ASSERT_NE(gif, nullptr);
    grab(v);
    // Both the animation and its timer are halted first, so finding them running afterwards can
    // only be the work of the click.
    gif->stop = true;
    v.SelectLineinfo()->ani_gif_timer->stop();
    const TRect at = v.overlay_rects().EmoticonInfoPict;
    ASSERT_FALSE(at.is_empty());
    QTest::mouseClick(&v, Qt::LeftButton, {}, QPoint(at.Left + 2, at.Top + 2));
    EXPECT_FALSE(gif->stop);
    EXPECT_EQ(gif->activeframe, 1);
    EXPECT_TRUE(v.SelectLineinfo()->ani_gif_timer->isActive());
}

TEST(ChatAnswers, ThumbnailTilesToggleOnAPressAndAnimateUnderTheMouse) {
    ViewFixture f(400, 300);
    QTemporaryDir dir;
    const QString gif = gif_file(dir, QStringLiteral("tile.gif"));
    auto& v = *f.view;
    v.UseMultiSelect = true;
    // The handler does nothing, so whatever changes after a click was done by the view itself.
    v.OnLink = [](QObject*, TNYChatLineInfo*, TNYChatDrawLineInfo*, const TNYChatLinkInfo*,
                  const QString&, const QString&) {};
    for (int i = 0; i < 3; ++i) {
        auto d = ViewFixture::line(QStringLiteral("A"), QStringLiteral("10"));
        d.width = d.height = 80;
        d.url = gif;
        d.Linekey = QStringLiteral("t%1").arg(i);
        auto* L = v.add_thumnail(d);
        // Animation and timer are attached by hand to the line that the view returned. The timer
        // is not started, so a running one later on must come from the mouse.
        L->ani_gif = std::make_unique<TNYX_GDI_GIFImage>(two_frame_gif());
        L->ani_gif_timer = std::make_unique<TNYTimer>(L->Linekey);
        L->graphic_type = QStringLiteral("GIF");
    }
    // Tiles get their places here, after all three have been added; their positions are read only
    // after this call.
    v.format_thumnail();
    QApplication::processEvents();
    const auto* t1 = v.GetChatDrawLineInfo(1);
    const auto* t2 = v.GetChatDrawLineInfo(2);
    ASSERT_EQ(t1->CtrlTop, t2->CtrlTop);  // side by side
    // Points 20 pixels inside each tile, well within the 80-pixel pictures.
    const QPoint on1(t1->CtrlLeft + 20, t1->CtrlTop + 20), on2(t2->CtrlLeft + 20, t2->CtrlTop + 20);
    // A press picks a tile; with Ctrl a press adds one or takes one away.
    QTest::mouseClick(&v, Qt::LeftButton, {}, on1);
    ASSERT_EQ(v.SelectedLineCount(), 1);
    EXPECT_EQ(v.SelectedLineInfo(), nullptr);  // a grid keeps no selected line of its own
    QTest::mouseClick(&v, Qt::LeftButton, Qt::ControlModifier, on2);
    EXPECT_EQ(v.SelectedLineCount(), 2);
    QTest::mouseClick(&v, Qt::LeftButton, Qt::ControlModifier, on1);
    ASSERT_EQ(v.SelectedLineCount(), 1);
    // Tile 1 was picked by the plain click and taken away by its second press with Ctrl, which
    // leaves the tile that was added in between.
    EXPECT_TRUE(v.GetChatLineInfo(2)->selected);

    auto* L1 = v.GetChatLineInfo(1);
    auto* L2 = v.GetChatLineInfo(2);
    // The last click was on tile 1, so the mouse goes elsewhere first and the next move enters the
    // tile afresh.
    QTest::mouseMove(&v, QPoint(300, 250));
    QTest::mouseMove(&v, on1);
    EXPECT_TRUE(L1->ani_gif_timer->isActive());
    QTest::mouseMove(&v, on2);
    EXPECT_TRUE(L2->ani_gif_timer->isActive());
    // Entering one tile has to stop the tile just left, or the animations would go on piling up as
    // the mouse crosses the grid.
    EXPECT_FALSE(L1->ani_gif_timer->isActive());
    EXPECT_EQ(static_cast<TNYX_GDI_GIFImage*>(L1->ani_gif.get())->activeframe, 1);
}

TEST(ChatAnswers, AttachedBarFollowsScrollsAndShowsAtTheRightEdge) {
    AnswersFixture f;
    auto& v = *f.view;
    auto* bar = new TOnScrollBar(&v);
    bar->SetKind(sbVertical);
    bar->UseHideScoll = true;
    v.SetVScrollBar(bar);
    v.refresh_all(rf_None);
    // Max is the last position and not the number of positions, hence one less than the range.
    EXPECT_EQ(bar->Max(), v.VScrollRange() - 1);
    EXPECT_EQ(bar->PageSize(), v.VScrollPage());
    // The bar scrolls the view, and the view's scrolling moves the bar.
    bar->SetPosition(20);
    EXPECT_EQ(v.VScrollPos(), 20);
    v.SetVertPos(5);
    EXPECT_EQ(bar->Position(), 5);
    // Over the right edge the bar shows; elsewhere it hides itself.
    QTest::mouseMove(&v, QPoint(v.width() - 3, 100));
    EXPECT_TRUE(bar->ScrollVisible());
    QTest::mouseMove(&v, QPoint(200, 100));
    EXPECT_FALSE(bar->ScrollVisible());
    // The floating date names the row beside the thumb.
    v.UseVisibleCurrentDate = true;
    v.SetVertPos(0);
    v.DisplayCurrentDate(nullptr, {}, 0);
    const TRect thumb = bar->ThumbRect();
    // The middle of the thumb is a window coordinate; adding the scroll offset turns it into a
    // place in the transcript, which is what the row look-up takes. The second argument matches
    // the row search that the date label is expected to follow.
    const int row = v.GetDrawLineNo(thumb.Top + thumb.Height() / 2 + v.get_vert_pos(), 1);
    EXPECT_EQ(v.CurrentTopDrawinfo(), v.GetChatDrawLineInfo(row));
    // The view is told to let go of the bar before the bar is deleted, so it is not left holding a
    // dead pointer.
    v.SetVScrollBar(nullptr);
    delete bar;
}

// A transcript as a person sees it, with the screen's own text measures: two senders and the
// user, two days, a file and a picture. No row's text reaches into the next row.
TEST(ChatAnswers, TranscriptOfTwoSendersDaysAndFiles) {
    QTemporaryDir dir;
    // Declared before the view because the view is given its address: locals are destroyed in
    // reverse order, so the style outlives the view.
    TOnChatStyle style;
    TOnChatView v;
    v.SetStyle(&style);
    // Set before the lines are added, since many of the messages below contain a link.
    v.OpenGraphicUse = false;
    v.SelfUserId = QStringLiteral("me");
    v.resize(640, 720);
    v.show();
    for (const char* id : {"ann", "bob"}) {
        auto u = std::make_unique<TNYChatUserInfo>();
        u->user_id = QString::fromLatin1(id);
        u->user_name = u->user_id;
        v.AddUsers(std::move(u));
    }
    const QString pic =
        png_file(dir, QStringLiteral("photo.png"), 400, 240, make_rgb(90, 140, 200));
    const char* who[] = {"ann", "ann", "bob", "me", "bob", "ann", "me", "bob"};
    // The minute runs on across both days: the first day takes 10 to 17 and the second 18 to 25.
    // Each separator shares the minute of the first message after it.
    int minute = 10;
    for (int day = 0; day < 2; ++day) {
        auto b = ViewFixture::line(QStringLiteral("ann"), QString::number(minute));
        b.write_date =
            day == 0 ? QStringLiteral("2026-12-18 Friday") : QStringLiteral("2026-12-19 Saturday");
        v.add_break(b, false);
        for (int i = 0; i < 8; ++i, ++minute) {
            const QString id = QString::fromLatin1(who[i]);
            auto d = ViewFixture::line(id, QString::number(minute), id != QStringLiteral("me"));
            d.sender_name =
                id == QStringLiteral("ann") ? QStringLiteral("Ann Lee") : QStringLiteral("Bob Kim");
            d.write_date = b.write_date;
            // A department text much longer than the 640-pixel view is wide puts the sender line,
            // and the time beside it, under pressure.
            if (id == QStringLiteral("bob"))
                d.dept_name = QStringLiteral(
                    "Velmor Demo Company | Sales and Marketing Division "
                    "of the Northern Region, Second Floor");
            // The second day swaps two texts for other kinds: the third entry, from bob, is a file
            // not yet downloaded, and the sixth, from ann, is a picture.
            if (day == 1 && i == 2) {
                d.file_name = QStringLiteral("minutes.pdf");
                d.file_size = 48213;
                d.DownloadState = rdsNoDown;
                v.add_file(d, d.file_name, false);
            } else if (day == 1 && i == 5) {
                d.file_name = pic;
                v.add_picture(d, false);
            } else {
                // In the short text %1 occurs twice and arg(i) fills both places, so the link ends
                // in the same number as the message; arg(day) then fills %2.
                v.add_text(d,
                           i % 3 == 0
                               ? QStringLiteral("A longer message that wraps onto a second "
                                                "row of the bubble, so the row below must "
                                                "start after it: line %1")
                                     .arg(i)
                               : QStringLiteral("message %1 of day %2, see https://example.org/%1")
                                     .arg(i)
                                     .arg(day),
                           false);
            }
        }
    }
    v.GotoBottom();
    int last_bottom = 0;
    for (int i = 0; i < v.LineCount(); ++i) {
        const auto* r = v.GetChatDrawLineInfo(i);
        // Gaps between rows are allowed, overlaps are not: a row may start at the previous bottom
        // or below it.
        EXPECT_GE(r->CtrlTop, last_bottom) << i;
        // Moved on to this row's own bottom before its runs are checked, so the comparison below
        // is against the row that holds them.
        last_bottom = r->CtrlTop + r->CtrlHeight;
        for (const auto& run : r->ChatLines) {
            if (run.Value.isEmpty()) continue;
            // Times and counts are left out of this check; times get a check of their own, on
            // their left and right ends.
            if (run.kind != rvdtkTime && run.kind != rvdtkCount)
                EXPECT_LE(run.Top + run.Height, last_bottom) << i << " " << run.kind;
            // Times stand wholly inside the view on both sides.
            if (run.kind == rvdtkTime) {
                EXPECT_GE(run.Left, 0) << i;
                EXPECT_LE(run.Left + run.Width, v.width()) << i;
            }
        }
    }
    save_screen(grab(v), QStringLiteral("chat_transcript_two_senders.png"));
    v.GotoTop();
    save_screen(grab(v), QStringLiteral("chat_transcript_two_senders_top.png"));
}

// Sender records take new pictures and presence marks; the loading animation steps its frames
// while it shows.
TEST(ChatAnswers, SenderPicturesChangeAndTheLoadingAnimationSteps) {
    AnswersFixture f;
    auto& v = *f.view;
    const QByteArray picture("picture bytes"), mark("mark bytes");
    v.ModifyUsers(QStringLiteral("A"), picture);
    v.ModifyUsers(QStringLiteral("A"), QStringLiteral("/pictures/a.png"));
    // An unknown id must change nothing, and the checks below confirm that A still has its own
    // picture.
    v.ModifyUsers(QStringLiteral("nobody"), picture);
    v.ModifyUserState(QStringLiteral("A"), mark, false);
    const auto* user = v.FindUsers(QStringLiteral("A"));
    EXPECT_EQ(user->person_stream, picture);
    EXPECT_EQ(user->image_file, QStringLiteral("/pictures/a.png"));
    EXPECT_EQ(user->state_bitmap, mark);
    // With this off, a new presence mark is ignored and the stored one stays.
    v.UseDisplayState = false;
    v.ModifyUserState(QStringLiteral("A"), QByteArray("other"), true);
    EXPECT_EQ(user->state_bitmap, mark);

    const QString base = f.dir.filePath(QStringLiteral("loading"));
    png_file(f.dir, QStringLiteral("loading01.png"), 20, 20, make_rgb(200, 0, 0));
    png_file(f.dir, QStringLiteral("loading02.png"), 20, 20, make_rgb(0, 0, 200));
    v.LoadAniImagefile(base, 4);  // 03 and 04 are missing
    // The number is how many files to try, counting from 01; missing ones are skipped and do not
    // end up as empty frames.
    ASSERT_EQ(v.AniImageFiles.size(), 2);
    v.ShowAni();
    EXPECT_TRUE(v.AniShow);
    QTest::qWait(130);
    EXPECT_TRUE(v.ani_timer_active());
    v.StopAni();
    EXPECT_FALSE(v.AniShow);
    EXPECT_FALSE(v.ani_timer_active());
}
