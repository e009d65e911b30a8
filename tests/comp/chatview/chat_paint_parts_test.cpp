// Parts of a painted row on offscreen grabs: run colours of failed transfers and deleted
// lines, file-type icons, links, sender pictures with presence marks, tiles with check marks
// and expired file cards, and a paint that arrives while the view lays lines out.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTest>

#include "chat_view_fixture.h"
#include "graphics/canvas.h"
#include "graphics/emoticons.h"
#include "graphics/markup_pictures.h"

namespace {

// The tolerance counts for each channel separately and is inclusive, so a difference of exactly
// that amount still passes.
bool near_colour(TColor a, TColor b, int tolerance) {
    return std::abs(color_red(a) - color_red(b)) <= tolerance &&
           std::abs(color_green(a) - color_green(b)) <= tolerance &&
           std::abs(color_blue(a) - color_blue(b)) <= tolerance;
}
// Wide enough for the softened edges of red text: (200, 60, 60) passes, while a pale (255, 120,
// 120) does not.
bool reddish(TColor c) {
    return color_red(c) > 180 && color_green(c) < 90 && color_blue(c) < 90;
}
// Uses the sum of the channels: a grey of 99 gives 297 and passes, a grey of 100 gives 300 and
// does not.
bool dark(TColor c) {
    return color_red(c) + color_green(c) + color_blue(c) < 300;
}
// The longest horizontal stretch of pixels passing the test within a box, over its rows.
template <typename Test>
int longest_stretch(const QImage& g, int left, int top, int width, int height, Test test) {
    int best = 0;
    // The box is clipped to the image, so callers may pass one that reaches past an edge; a box
    // without any area gives 0.
    for (int y = std::max(0, top); y < std::min(g.height(), top + height); ++y) {
        int run = 0;
        for (int x = std::max(0, left); x < std::min(g.width(), left + width); ++x) {
            // A failing pixel sets the run back to 0 and each row starts anew. Passes of 1, 1, 0,
            // 1, 1, 1 give 3. This separates a line drawn through text, which is unbroken, from
            // letters, whose strokes are short.
            run = test(px(g, x, y)) ? run + 1 : 0;
            best = std::max(best, run);
        }
    }
    return best;
}
// Encodes a plain picture in memory, for the fields that take image bytes instead of a file name.
QByteArray png_bytes(int w, int h, TColor c) {
    QImage img(w, h, QImage::Format_ARGB32);
    img.fill(QColor(color_red(c), color_green(c), color_blue(c)));
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    img.save(&buffer, "PNG");
    return out;
}
// Gives the first run of the kind that has text, or null. The pointer leads into the row's own
// list, so it must not be kept across a new layout.
const TNYChatDrawText* run_of(const TNYChatDrawLineInfo& R, TNYChatDrawTextKind kind) {
    for (const auto& run : R.ChatLines)
        if (run.kind == kind && !run.Value.isEmpty()) return &run;
    return nullptr;
}

}  // namespace

TEST(ChatPaintParts, FailedTransferInErrorColourDeletedLineStruckButNotItsTime) {
    ViewFixture f(640, 300);
    f.user(QStringLiteral("A"));
    f.view->lineGap = 12;  // the test measures are smaller than the painted font
    auto failed = ViewFixture::line(QStringLiteral("A"), QStringLiteral("01"));
    failed.file_name = QStringLiteral("plan.doc");
    failed.file_size = 10;
    failed.DownloadState = rdsError;
    f.view->add_text(failed, QStringLiteral("upload failed here"), false);
    auto deleted = ViewFixture::line(QStringLiteral("A"), QStringLiteral("02"));
    // The line type "D" is all that sets this line apart as deleted; its text stays in place and
    // is painted struck out.
    deleted.line_type = QStringLiteral("D");
    f.view->add_text(deleted, QStringLiteral("this was deleted"), false);
    f.view->add_text(ViewFixture::line(QStringLiteral("A"), QStringLiteral("03")),
                     QStringLiteral("plain text line"), false);
    f.view->refresh_all(rf_None);
    const QImage g = grab(*f.view);
    save_screen(g, QStringLiteral("chat_paint_runs.png"));
    // The box is a little larger than the measured run because the painted font is bigger. A
    // missing run is reported as a failure and gives an empty box, so the remaining checks still
    // run.
    auto text_box = [&](int line, TNYChatDrawTextKind kind) {
        const auto* run = run_of(*f.view->GetChatDrawLineInfo(line), kind);
        EXPECT_NE(run, nullptr);
        return run ? QRect(run->Left, run->Top - 2, run->Width + 10, run->Height + 6) : QRect();
    };
    const QRect e = text_box(0, rvdtkNone);
    // Red text with a red stroke through it.
    EXPECT_GT(longest_stretch(g, e.x(), e.y(), e.width(), e.height(), reddish), 40);
    const QRect d = text_box(1, rvdtkNone), t = text_box(1, rvdtkTime);
    const QRect p = text_box(2, rvdtkNone);
    // A stroke of more than 40 px can only be the line through the text, as single letters stay
    // under 15 px. The time of the same row is held to that lower limit, which shows that the
    // stroke spares it.
    EXPECT_GT(longest_stretch(g, d.x(), d.y(), d.width(), d.height(), dark), 40);
    EXPECT_LT(longest_stretch(g, t.x(), t.y(), t.width(), t.height(), dark), 15);
    EXPECT_LT(longest_stretch(g, p.x(), p.y(), p.width(), p.height(), dark), 15);
    // The plain third line is the counter-check: neither a stroke nor the error colour may spread
    // from the rows above.
    EXPECT_EQ(longest_stretch(g, p.x(), p.y(), p.width(), p.height(), reddish), 0);
}

TEST(ChatPaintParts, FileIconByExtensionAndLinksInTheLinkColour) {
    QTemporaryDir dir;
    ViewFixture f(640, 300);
    f.user(QStringLiteral("A"));
    TNY_image_list system_icons;
    // A system icon list is set and the files below carry an image index, yet the icons expected
    // are the ones chosen by extension.
    f.view->SystemFileImageList = &system_icons;
    const TColor pdf = make_rgb(200, 20, 20), other = make_rgb(20, 160, 20);
    f.view->FileIconPDF_L = png_file(dir, QStringLiteral("pdf.png"), 32, 32, pdf);
    f.view->FileIconETC_L = png_file(dir, QStringLiteral("etc.png"), 32, 32, other);
    // Text style 2 supplies the link colour; the underline is later recognised by exactly this
    // blue.
    f.style.TextStyles.Items(2).Color = make_rgb(0, 0, 200);
    // "report.pdf" has to get the icon set for PDF files, and "notes.txt", which has no icon of
    // its own here, the general one.
    for (const char* name : {"report.pdf", "notes.txt"}) {
        auto d = ViewFixture::line(QStringLiteral("A"), QStringLiteral("01"));
        d.file_name = QString::fromLatin1(name);
        d.file_size = 2048;
        d.image_index = 0;
        f.view->add_file(d, QString::fromLatin1(name), false);
    }
    f.view->add_text(ViewFixture::line(QStringLiteral("A"), QStringLiteral("02")),
                     QStringLiteral("see example.org"), false);
    f.view->refresh_all(rf_None);
    auto& link_row = *f.view->GetChatDrawLineInfo(2);
    // Looks for the first run of plain text. The row must have one, as the search ends only there.
    int k = 0;
    while (link_row.ChatLines[static_cast<size_t>(k)].kind != rvdtkNone) ++k;
    TNYChatFindCaret url;
    url.row = k;
    // The column counts from 1: in "see example.org" the link starts at the fifth character and is
    // 11 characters long.
    url.col = 5;
    url.len = 11;
    // The link is entered into the finished row after the layout, so the painter meets it without
    // another layout in between.
    link_row.UrlList.push_back(url);
    const QImage g = grab(*f.view);
    for (const auto& [line, colour] : {std::pair{0, pdf}, {1, other}}) {
        const auto& R = *f.view->GetChatDrawLineInfo(line);
        // Starts from the first run and moves on to the info run if there is one, since the icon
        // is placed relative to that run.
        const auto* info = &R.ChatLines.front();
        for (const auto& run : R.ChatLines)
            if (run.kind == rvdtkInfo) info = &run;
        const int x = info->Left + 12, y = info->ImgTop + 6;  // left lines: 12 in, 6 down
        EXPECT_EQ(px(g, x + 1, y + 1), colour) << line;
        // Offsets 1 and 31 are the opposite corners of a 32 px icon; offset 33, checked next,
        // already lies beside it. Together they show that the icon is painted at its full size.
        EXPECT_EQ(px(g, x + 31, y + 31), colour) << line;
        EXPECT_NE(px(g, x + 33, y + 16), colour) << line;
    }
    const auto& run = link_row.ChatLines[static_cast<size_t>(k)];
    // The underline: a long stretch in the link colour below the text.
    EXPECT_GT(longest_stretch(g, run.Left, run.Top, 200, run.Height + 6,
                              [](TColor c) { return c == make_rgb(0, 0, 200); }),
              30);
}

TEST(ChatPaintParts, SenderPictureWithPresenceMarkAndSkippedBelowTheWindow) {
    ViewFixture f(640, 400);
    auto u = std::make_unique<TNYChatUserInfo>();
    u->user_id = QStringLiteral("A");
    // The picture has the 45 x 45 px at which the checks below expect it, so its pixels can be
    // compared exactly.
    u->person_stream = png_bytes(45, 45, make_rgb(0, 0, 220));
    u->state_bitmap = png_bytes(20, 20, make_rgb(230, 0, 0));  // at its size: no scaled pixels
    f.view->AddUsers(std::move(u));
    f.view->person_shape = rvdsRectangle;
    f.view->add_text(ViewFixture::line(QStringLiteral("A"), QStringLiteral("01")),
                     QStringLiteral("hello"), false);
    f.view->refresh_all(rf_None);
    const auto& R = *f.view->GetChatDrawLineInfo(0);
    // PersonTop is the lower edge of the picture, so its height is subtracted to get the upper
    // one.
    const int left = R.PersonLeft, top = R.PersonTop - f.view->person_height();
    QImage g = grab(*f.view);
    EXPECT_EQ(px(g, left + 22, top + 22), make_rgb(0, 0, 220));
    // The mark: 20 x 20 at the picture's bottom-right corner.
    EXPECT_EQ(px(g, left + 45 - 2, top + 45 - 2), make_rgb(230, 0, 0));
    // The mark covers offsets 25 to 44 of the 45 px picture. This point is at 26, just inside; the
    // next one is at 23 across, where the picture itself must show.
    EXPECT_EQ(px(g, left + 45 - 19, top + 45 - 19), make_rgb(230, 0, 0));
    EXPECT_EQ(px(g, left + 45 - 22, top + 45 - 10), make_rgb(0, 0, 220));
    // Half the picture below the window: not painted at all.
    f.resize(640, top + 20);
    g = grab(*f.view);
    EXPECT_NE(px(g, left + 22, top + 5), make_rgb(0, 0, 220));
    // Now 30 of the 45 px fit, more than half, and the picture is painted. With 20 px it was left
    // out. The sampled point, 5 px below the top, is inside the window both times.
    f.resize(640, top + 30);
    g = grab(*f.view);
    EXPECT_EQ(px(g, left + 22, top + 5), make_rgb(0, 0, 220));
}

TEST(ChatPaintParts, TileCheckFramesAndExpiredFileCard) {
    QTemporaryDir dir;
    ViewFixture f(640, 300);
    f.view->UseThumnail = true;
    f.view->UseDrawSelected = true;
    // The strip: eight 10-pixel frames, each its own colour.
    const TColor frames[8] = {make_rgb(255, 0, 0),   make_rgb(0, 255, 0),   make_rgb(0, 0, 255),
                              make_rgb(255, 255, 0), make_rgb(0, 255, 255), make_rgb(255, 0, 255),
                              make_rgb(0, 0, 0),     make_rgb(128, 64, 0)};
    QImage strip(80, 10, QImage::Format_ARGB32);
    // Every frame is filled evenly with one colour, so a single sampled pixel is enough to tell
    // which frame was painted.
    for (int i = 0; i < 8; ++i)
        for (int x = 0; x < 10; ++x)
            for (int y = 0; y < 10; ++y) strip.setPixel(i * 10 + x, y, gfx_rgb_to_pixel(frames[i]));
    f.view->CheckBoxImageFile = dir.filePath(QStringLiteral("check.png"));
    // PNG keeps the colours exactly, and the file goes to the path the view has just been given.
    strip.save(f.view->CheckBoxImageFile);
    const QString picture = png_file(dir, QStringLiteral("tile.png"), 60, 60, clSilver);
    for (int i = 0; i < 3; ++i) {
        auto d = ViewFixture::line(QStringLiteral("A"), QStringLiteral("01"));
        d.ViewCtrlKind = vck_picture;
        d.url = picture;
        d.width = d.height = d.ImageWidth = d.ImageHeight = 60;
        ASSERT_NE(f.view->add_thumnail(d), nullptr);
    }
    auto d = ViewFixture::line(QStringLiteral("A"), QStringLiteral("01"));
    d.ViewCtrlKind = vck_file;
    d.file_name = QStringLiteral("expired-report.doc");
    // Zero days left makes the file expired. This tile is the fourth, index 3, and is checked
    // after the loop.
    d.file_day = 0;
    d.width = 160;
    d.height = 120;
    ASSERT_NE(f.view->add_thumnail(d), nullptr);
    f.view->refresh_all(rf_None);
    // The check box rectangles are set by hand after the layout, at the size of one frame.
    for (int i = 0; i < 3; ++i) f.view->GetChatDrawLineInfo(i)->checkbox_rect = QRect(0, 0, 10, 10);
    struct Case {
        int line;
        bool selected, current;
        int frame;
    };
    // Hovered only: frame 1; selected: frame 7; selected under the mouse: frame 5.
    const Case cases[] = {{0, false, true, 1}, {1, true, false, 7}, {2, true, true, 5}};
    for (const auto& c : cases) {
        f.view->GetChatLineInfo(c.line)->selected = c.selected;
        // Hovering is simulated by setting the view's current row and its flag, so the result
        // doesn't depend on where the mouse pointer is.
        if (c.current) {
            f.view->CurrentDrawInfo = f.view->GetChatDrawLineInfo(c.line);
            f.view->DrawItemOver = true;
        }
        const QImage g = grab(*f.view);
        const auto& R = *f.view->GetChatDrawLineInfo(c.line);
        // The box stands 5 px in from the tile's right and upper edges and is 10 px wide, so this
        // point is its centre.
        const TColor seen = px(g, R.Left + R.Width - 10 - 5 + 5, R.Top + 5 + 5);
        // Takes the frame whose colour has the smallest summed channel difference, so a pixel
        // changed slightly by blending still finds its frame.
        int best = 0, best_d = INT_MAX;
        for (int i = 0; i < 8; ++i) {
            const int dist = std::abs(color_red(seen) - color_red(frames[i])) +
                             std::abs(color_green(seen) - color_green(frames[i])) +
                             std::abs(color_blue(seen) - color_blue(frames[i]));
            if (dist < best_d) best_d = dist, best = i;
        }
        EXPECT_EQ(best, c.frame) << c.line;
        // All three states are cleared again, otherwise the next case would be painted with this
        // tile's selection or hover as well.
        f.view->GetChatLineInfo(c.line)->selected = false;
        f.view->CurrentDrawInfo = nullptr;
        f.view->DrawItemOver = false;
    }
    // The file card of a file past its days: its name in red, struck out.
    const QImage g = grab(*f.view);
    save_screen(g, QStringLiteral("chat_paint_tiles.png"));
    const auto& C = *f.view->GetChatDrawLineInfo(3);
    // The name is searched in a band of 50 px starting 30 px below the card's top. More than 30 px
    // of unbroken red can only come from the stroke.
    EXPECT_GT(longest_stretch(g, C.Left, C.Top + 30, C.Width, 50, reddish), 30);
}

TEST(ChatPaintParts, PaintDuringLayoutShowsTheLastFrame) {
    ViewFixture f(400, 200);
    f.user(QStringLiteral("A"));
    f.view->add_text(ViewFixture::line(QStringLiteral("A"), QStringLiteral("01")),
                     QStringLiteral("before the upload"), false);
    f.view->refresh_all(rf_None);
    // The reference frame, taken with a finished layout and before the upload is added.
    const QImage before = grab(*f.view);
    QImage during;
    // The file queue is told of an own upload from inside the layout pass.
    f.view->OnAddFileQueue = [&](TNYChatLineInfo*, TNYChatDrawLineInfo*) {
        // This grab runs while add_file is still laying out, so it forces a paint in the middle of
        // the pass. The view has to answer with its last complete frame and not with half-placed
        // rows.
        during = grab(*f.view);
    };
    auto d = ViewFixture::line(QStringLiteral("A"), QStringLiteral("02"));
    d.file_name = QStringLiteral("up.zip");
    d.file_size = 10;
    d.DownloadState = rdsSending;
    d.ftp_kind = rdkUp;
    f.view->add_file(d, QStringLiteral("up.zip"), false);
    // A null image would mean that the callback never ran, and the comparison below would then say
    // nothing about painting.
    ASSERT_FALSE(during.isNull());
    // Compares the whole images, so even one pixel of the new line would be noticed.
    EXPECT_EQ(during, before);
}

namespace {
// Two 1 x 1 frames (black, then white), 100 ms apart, looping.
}  // namespace

TEST(ChatPaintParts, AnimationsRunOnlyInThePaintedBandAndTilesUnderTheMouse) {
    QTemporaryDir dir;
    const QString gif = dir.filePath(QStringLiteral("wave.gif"));
    {
        QFile file(gif);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(two_frame_gif());
    }
    // Gives a line its own animation and timer directly, so the test doesn't depend on how the
    // view loads one. The ASSERT leaves only this lambda when it fails, not the whole test.
    auto animate = [&](TNYChatLineInfo* line) {
        auto anim = std::make_unique<TNYX_GDI_GIFImage>(two_frame_gif());
        ASSERT_GT(anim->framecount, 1);
        line->ani_gif = std::move(anim);
        line->ani_gif_timer = std::make_unique<TNYTimer>(line->Linekey);
        line->graphic_type = QStringLiteral("GIF");
    };
    {
        ViewFixture f(400, 200);
        f.user(QStringLiteral("A"));
        auto d = ViewFixture::line(QStringLiteral("A"), QStringLiteral("01"));
        d.url = gif;
        TNYChatLineInfo* line = f.view->add_emoticon(d, QString(), false);
        animate(line);
        // Forty more lines push the animated one, at index 0, well out of the window once the view
        // is scrolled to the bottom.
        for (int i = 0; i < 40; ++i)
            f.view->add_text(ViewFixture::line(QStringLiteral("A"), QString::number(10 + i)),
                             QStringLiteral("later %1").arg(i), false);
        f.view->ScrollTo(0);
        f.view->refresh_all(rf_None);
        (void)grab(*f.view);
        EXPECT_TRUE(line->ani_gif_timer->isActive());
        auto* anim = static_cast<TNYX_GDI_GIFImage*>(line->ani_gif.get());
        // Frames count from 1, so the animation is put on its second frame; otherwise a return to
        // the first one could not be seen.
        anim->activeframe = 2;
        // Painted while outside the band (a picture copy of it): stopped at its first frame.
        f.view->GotoBottom();
        ASSERT_GT(f.view->PaintStartLine(), 0);
        f.view->SelStartNo = f.view->SelEndNo = 0;
        ASSERT_TRUE(f.view->capture_chat_data(false));
        EXPECT_FALSE(line->ani_gif_timer->isActive());
        EXPECT_EQ(anim->activeframe, 1);
        // Back in the band it runs again; switched off, it stops.
        f.view->ScrollTo(0);
        (void)grab(*f.view);
        EXPECT_TRUE(line->ani_gif_timer->isActive());
        // Switching the setting off takes effect with the next paint, which is why a grab comes
        // before the check.
        f.view->EnableGif = false;
        (void)grab(*f.view);
        EXPECT_FALSE(line->ani_gif_timer->isActive());
    }
    {
        ViewFixture f(400, 200);
        f.view->UseThumnail = true;
        auto d = ViewFixture::line(QStringLiteral("A"), QStringLiteral("01"));
        d.ViewCtrlKind = vck_emo;
        d.url = gif;
        d.width = d.height = d.ImageWidth = d.ImageHeight = 40;
        TNYChatLineInfo* tile = f.view->add_thumnail(d);
        ASSERT_NE(tile, nullptr);
        animate(tile);
        f.view->refresh_all(rf_None);
        (void)grab(*f.view);
        // A tile differs from a transcript row: being painted within the window isn't enough to
        // start its timer.
        EXPECT_FALSE(tile->ani_gif_timer->isActive());  // not under the mouse
        // Both numbers name the tile under the mouse, here tile 0, and -1 means none. The timer
        // follows them at the next paint.
        f.view->LastLinkMovedDrawLineNo = f.view->OldMouseMoveNo = 0;
        (void)grab(*f.view);
        EXPECT_TRUE(tile->ani_gif_timer->isActive());
        f.view->LastLinkMovedDrawLineNo = f.view->OldMouseMoveNo = -1;
        (void)grab(*f.view);
        EXPECT_FALSE(tile->ani_gif_timer->isActive());
    }
}

TEST(ChatPaintParts, SideBandsRowTintsAndKindBox) {
    // Computes the expected mix in integers. Red (200, 0, 0) over white at 64 gives 255 - 55 * 64
    // / 255 = 242 for red and 255 - 64 = 191 for the others.
    auto blend = [](TColor under, TColor over, int opacity) {
        auto ch = [&](int a, int b) { return a + (b - a) * opacity / 255; };
        const TColor o = color_to_rgb(over);
        return make_rgb(ch(color_red(under), color_red(o)), ch(color_green(under), color_green(o)),
                        ch(color_blue(under), color_blue(o)));
    };
    {
        // Bands 2 px taller than the row, on each side's colour; none over a background picture.
        ViewFixture f(400, 200);
        f.user(QStringLiteral("A"));
        f.view->different_color = true;
        f.view->lineGap = 30;  // rows apart, so each band can be seen whole
        f.view->color_left = make_rgb(250, 230, 230);
        f.view->color_right = make_rgb(230, 250, 230);
        f.view->add_text(ViewFixture::line(QStringLiteral("A"), QStringLiteral("01")),
                         QStringLiteral("left"), false);
        // The false makes this a line of the other side, which has to take the right colour.
        f.view->add_text(ViewFixture::line(QStringLiteral("B"), QStringLiteral("02"), false),
                         QStringLiteral("right"), false);
        f.view->refresh_all(rf_None);
        QImage g = grab(*f.view);
        const auto& L = *f.view->GetChatDrawLineInfo(0);
        const auto& Rr = *f.view->GetChatDrawLineInfo(1);
        const int m = f.view->LeftMargin;
        EXPECT_EQ(px(g, m, L.Top + L.Height + 1), f.view->color_left);
        // One pixel left of the margin is still white, so the band starts exactly at the margin.
        EXPECT_EQ(px(g, m - 1, L.Top + 1), clWhite);
        EXPECT_EQ(px(g, m + 1, Rr.Top + Rr.Height + 1), f.view->color_right);
        // One pixel below the row still has the band's colour, the second is white again: that is
        // where the band ends.
        EXPECT_EQ(px(g, m + 1, Rr.Top + Rr.Height + 2), clWhite);
        QImage tile(8, 8, QImage::Format_ARGB32_Premultiplied);
        // The tile has a single colour, so the checked pixel doesn't depend on where the pattern
        // starts.
        tile.fill(QColor(240, 240, 255));
        f.view->BackgroundBitmap = tile;
        f.view->BackgroundStyle = bsTiled;
        g = grab(*f.view);
        // The same pixel showed the left band's colour before; now the background picture has to
        // show through unchanged.
        EXPECT_EQ(px(g, m, L.Top + L.Height + 1), make_rgb(240, 240, 255));
    }
    struct Case {
        bool list;
        TColor expected_row;
    };
    const TColor hover = make_rgb(200, 0, 0), sel = make_rgb(0, 0, 200);
    for (const Case c : {Case{false, hover}, Case{true, sel}}) {
        // A selected row takes the hover colour, in list views the selection colour, laid
        // over the row at opacity 64.
        ViewFixture f(400, 200);
        f.user(QStringLiteral("A"));
        f.style.HoverColor = hover;
        f.style.SelColor = sel;
        f.view->UseDrawSelected = true;
        if (c.list) f.view->set_UseViewList(true);
        f.view->add_text(ViewFixture::line(QStringLiteral("A"), QStringLiteral("01")),
                         QStringLiteral("picked"), false);
        f.view->refresh_all(rf_None);
        f.view->GetChatLineInfo(0)->selected = true;
        const QImage g = grab(*f.view);
        const auto& R = *f.view->GetChatDrawLineInfo(0);
        EXPECT_EQ(f.view->SelectedBackColor(), c.expected_row);
        // Column 390 of 400 is far to the right of the short text, so only the window's white and
        // the tint meet there. The tolerance of 2 covers rounding.
        EXPECT_TRUE(near_colour(px(g, 390, R.CtrlTop + 2), blend(clWhite, c.expected_row, 64), 2))
            << c.list;
        // Just below the row the window is white again, so the tint is limited to the row's own
        // height.
        EXPECT_EQ(px(g, 390, R.CtrlTop + R.CtrlHeight + 2), clWhite);
    }
    {
        // The kind box of a list row in the line's kind colour.
        ViewFixture f(400, 200);
        f.user(QStringLiteral("A"));
        f.view->set_UseViewList(true);
        auto d = ViewFixture::line(QStringLiteral("A"), QStringLiteral("01"));
        d.KindColor = make_rgb(0, 160, 0);
        f.view->add_acceptView(lk_list_subject, d, QStringLiteral("a room"), false);
        f.view->refresh_all(rf_None);
        const QImage g = grab(*f.view);
        const auto& R = *f.view->GetChatDrawLineInfo(0);
        const auto& line = *f.view->GetChatLineInfo(0);
        // The box starts at the window's left edge and takes the whole height of the row. The
        // pixel checks look at its inside and at the first columns after it.
        EXPECT_EQ(line.kindRect, QRect(0, R.CtrlTop, f.view->KindBoxWidth, R.CtrlHeight));
        EXPECT_EQ(px(g, 2, R.CtrlTop + R.CtrlHeight / 2), make_rgb(0, 160, 0));
        EXPECT_NE(px(g, f.view->KindBoxWidth + 1, R.CtrlTop + R.CtrlHeight / 2),
                  make_rgb(0, 160, 0));
    }
}

TEST(ChatPaintParts, ThumbnailHoverRepaintsOnlyTheTilesBetweenOldAndNew) {
    QTemporaryDir dir;
    ViewFixture f(640, 200);
    f.view->UseThumnail = true;
    const QString grey = png_file(dir, QStringLiteral("grey.png"), 40, 40, clSilver);
    const QString red = png_file(dir, QStringLiteral("red.png"), 40, 40, make_rgb(220, 0, 0));
    for (int i = 0; i < 10; ++i) {
        auto d = ViewFixture::line(QStringLiteral("A"), QStringLiteral("01"));
        d.ViewCtrlKind = vck_picture;
        d.url = grey;
        d.width = d.height = d.ImageWidth = d.ImageHeight = 40;
        ASSERT_NE(f.view->add_thumnail(d), nullptr);
    }
    f.view->refresh_all(rf_None);
    (void)grab(*f.view);
    // Every tile changes its picture, but the pointer moved from tile 3 to tile 7.
    for (int i = 0; i < 10; ++i) f.view->GetChatLineInfo(i)->url = red;
    // From here on the paint is told of a move from tile 3 to tile 7, without any real mouse
    // event. The full frame painted before is what the other tiles must keep.
    f.view->DrawHover = false;
    f.view->OldlinkinfoNo = 3;
    f.view->LastLinkMovedDrawLineNo = 7;
    const QImage g = grab(*f.view);
    for (int i = 0; i < 10; ++i) {
        const auto& R = *f.view->GetChatDrawLineInfo(i);
        // Both ends count: tiles 3 to 7 turn red. The others already have the red picture set too,
        // so staying silver shows that they weren't painted again.
        const bool repainted = i >= 3 && i <= 7;
        EXPECT_EQ(px(g, R.Left + 20, R.Top + 20), repainted ? make_rgb(220, 0, 0) : clSilver) << i;
    }
}

TEST(ChatPaintParts, ActionCardInNearWhite) {
    ViewFixture f(640, 300);
    f.user(QStringLiteral("A"));
    f.view->add_accept(ViewFixture::line(QStringLiteral("A"), QStringLiteral("01")),
                       QStringLiteral("please approve"), false);
    f.view->refresh_all(rf_None);
    const QImage g = grab(*f.view);
    const auto& R = *f.view->GetChatDrawLineInfo(0);
    // The body is sampled 12 px in from the right edge, so the card must be wider than that for
    // the point to lie on it.
    ASSERT_GT(R.Width, 20);
    // Pure white is the key of the drawn shapes: the card body is (254, 254, 254).
    EXPECT_EQ(px(g, R.Left + R.Width - 12, R.Top + R.Height - 6), make_rgb(254, 254, 254));
    // Four pixels past the card the window is pure white. The two colours differ by only one step
    // in each channel, so both comparisons have to be exact.
    EXPECT_EQ(px(g, R.Left + R.Width + 4, R.Top + R.Height - 6), clWhite);
}

TEST(ChatPaintParts, SelectionInOneRowPaintsCharactersAcrossRowsTintsThem) {
    ViewFixture f(640, 300);
    f.user(QStringLiteral("A"));
    f.style.SelColor = make_rgb(0, 0, 200);
    f.style.HoverColor = make_rgb(200, 0, 0);
    for (int i = 0; i < 3; ++i)
        f.view->add_text(ViewFixture::line(QStringLiteral("A"), QString::number(10 + i)),
                         QStringLiteral("selectable text %1").arg(i), false);
    f.view->refresh_all(rf_None);
    auto& R0 = *f.view->GetChatDrawLineInfo(0);
    int k = 0;
    while (R0.ChatLines[static_cast<size_t>(k)].kind != rvdtkNone) ++k;
    const auto& run = R0.ChatLines[static_cast<size_t>(k)];
    // Only the exact selection colour counts, so a row tint, which is a blend, doesn't add to the
    // stretch.
    auto selected_pixels = [&](const QImage& g) {
        return longest_stretch(g, run.Left, run.Top, run.Width + 10, run.Height,
                               [](TColor c) { return c == make_rgb(0, 0, 200); });
    };
    // Column 630 of 640 lies beyond the text, where a row without a tint shows plain white.
    auto tinted = [&](const QImage& g, int line) {
        const auto& R = *f.view->GetChatDrawLineInfo(line);
        return px(g, 630, R.CtrlTop + 2) != clWhite;
    };
    f.view->Selection = true;
    // Start and end in the same row select characters: the run is given by its index, and the
    // offsets 0 to 10 cover the first ten characters.
    f.view->SelStartNo = f.view->SelEndNo = 0;
    f.view->SelChatStartNo = f.view->SelChatEndNo = k;
    f.view->SelStartOffs = 0;
    f.view->SelEndOffs = 10;  // "selectable"
    QImage g = grab(*f.view);
    EXPECT_GT(selected_pixels(g), 20);
    EXPECT_FALSE(tinted(g, 0));
    // Only the end row changes. The same selection now spans rows 0 to 2, so the character
    // colouring has to give way to a tint on each of them.
    f.view->SelEndNo = 2;
    g = grab(*f.view);
    EXPECT_EQ(selected_pixels(g), 0);
    for (int line = 0; line < 3; ++line) EXPECT_TRUE(tinted(g, line)) << line;
}

// The subject of a list row stops before the time, and before the hover buttons while the
// pointer is over the row.
TEST(ChatPaintParts, ListRowSubjectsLeaveRoomForTheTimeAndTheHoverButtons) {
    ViewFixture f(420, 120);
    f.user(QStringLiteral("A"));
    f.view->set_UseViewList(true);
    f.view->set_UseDisplaySender(false);
    f.view->DrawItemOver = true;
    // The button is set up through the returned reference, and its width counts towards the room
    // kept free at the end of the test.
    TOnChatButton& hover = f.view->TopButtons.Add();
    hover.Width = 60;
    hover.Height = 20;
    auto d = ViewFixture::line(QStringLiteral("A"), QStringLiteral("01"));
    // Eighty wide letters can't fit into 420 px, so the subject has to be cut and its right end
    // shows where.
    f.view->add_acceptView(lk_list_subject, d, QString(80, u'W'), false);
    f.view->refresh_all(rf_None);
    // The row's first text run as the subject of a list row (the layout's list titles give
    // such runs); it spans the row up to the time.
    auto& R = *f.view->GetChatDrawLineInfo(0);
    ASSERT_GE(R.ChatLines.size(), 2u);
    TNYChatDrawText* subject = &R.ChatLines[0];
    subject->kind = rvdtkSubject;
    R.ChatLines.erase(R.ChatLines.begin() + 1);
    // The run's right edge and indent are taken before any painting, so the limits below come from
    // the layout and not from the pixels they are compared with.
    const int run_right = subject->Left + subject->Width;
    const int indent = subject->Left - R.Left;
    // The last column with ink in the subject's band.
    auto ink_right = [&](const QImage& g) {
        // Gives -1 when nothing dark is found. The band leaves out 2 px at top and bottom, so a
        // line along the row's edge isn't taken for text.
        int last = -1;
        for (int x = subject->Left; x < g.width(); ++x)
            for (int y = subject->Top + 2; y < subject->Top + subject->Height - 2; ++y)
                if (qGray(g.pixel(x, y)) < 100) last = x;
        return last;
    };
    const QImage away = grab(*f.view);
    const int edge = run_right - R.time_width - indent - 4 + 10;
    // Makes sure that some text was painted at all, as the -1 of an empty row would pass the next
    // check unnoticed.
    EXPECT_GT(ink_right(away), subject->Left);
    EXPECT_LE(ink_right(away), edge);
    QTest::mouseMove(f.view.get(), QPoint(R.Left + 20, subject->Top + 2));
    QApplication::processEvents();
    // Confirms that the mouse move has made this row the current one; without that the hover
    // buttons would claim no room.
    ASSERT_EQ(f.view->CurrentLineInfo(), f.view->GetChatLineInfo(0));
    const QImage over = grab(*f.view);
    EXPECT_LE(ink_right(over), edge - f.view->TopButtons.GetTopButtonWidth());
    save_screen(over, QStringLiteral("chat_list_row_hover.png"));
}

// Emoticons of a wrapped row: the painter reports where it drew them, the characters after
// one are hit where they are painted, and a selection starting inside one takes all of it.
TEST(ChatPaintParts, EmoticonsOnAWrappedRowAreHitAndSelectedWhereTheyArePainted) {
    ViewFixture f(640, 300);
    f.user(QStringLiteral("A"));
    f.style.SelColor = make_rgb(0, 0, 200);
    QTemporaryDir dir;
    TNY_emoticons table;
    table.Add_data({QStringLiteral("smile"), 1,
                    png_file(dir, QStringLiteral("smile.png"), 12, 6, make_rgb(0, 200, 0)), 1});
    f.view->emoticon_list = &table;
    // The 72 letters fill the first painted row, so the text breaks at the space and the emoticon
    // lands in the second one.
    f.view->add_text(ViewFixture::line(QStringLiteral("A"), QStringLiteral("10")),
                     QString(72, u'a') + QStringLiteral(" cc/smile/bb"), false);
    f.view->refresh_all(rf_None);
    auto& R = *f.view->GetChatDrawLineInfo(0);
    int k = 0;
    while (R.ChatLines[static_cast<size_t>(k)].kind != rvdtkNone) ++k;
    // The wrapped part is the run right after the first text run, and the emoticon's row number
    // has to name that run.
    const int second = k + 1;  // the wrapped row holding the emoticon
    ASSERT_LT(second, static_cast<int>(R.ChatLines.size()));
    const auto& run = R.ChatLines[static_cast<size_t>(second)];
    ASSERT_EQ(run.kind, rvdtkNone);
    ASSERT_EQ(R.EmoList.size(), 1U);
    const auto& caret = R.EmoList[0];
    ASSERT_EQ(caret.row, second);
    // Counted in the run's own text, where the hit test and the selection count.
    EXPECT_EQ(caret.col, run.Value.indexOf(u'/') + 1);

    QImage g = grab(*f.view);
    const int v = f.view->get_vert_pos();
    // These measures are read only after the grab, because it is the painter that fills them in.
    // They match the 12 x 6 picture.
    EXPECT_EQ(caret.width, 12);
    EXPECT_EQ(caret.height, 6);
    EXPECT_EQ(px(g, caret.left + 6, caret.top + 3 - v), make_rgb(0, 200, 0));

    // Right after the picture the emoticon is taken whole; one character on, the second "b".
    int offs = -1, hit_run = -1, row = -1;
    // The hit test takes content coordinates, so the scroll position isn't subtracted here as it
    // is for the sampled pixels.
    f.view->FindItemForSel(caret.left + caret.width + 2, caret.top + 2, offs, hit_run, row);
    EXPECT_EQ(row, 0);
    EXPECT_EQ(hit_run, second);
    EXPECT_EQ(offs, caret.col + caret.len + 1);
    f.view->FindItemForSel(caret.left + caret.width + 9, caret.top + 2, offs, hit_run, row);
    EXPECT_EQ(offs, caret.col + caret.len + 3);

    // A selection that starts inside the key paints from the picture's left edge.
    f.view->Selection = true;
    f.view->SelStartNo = f.view->SelEndNo = 0;
    f.view->SelChatStartNo = f.view->SelChatEndNo = second;
    // The start lies two places after the emoticon's column, inside its key, and the end is the
    // offset found by the second hit test.
    f.view->SelStartOffs = caret.col + 2;
    f.view->SelEndOffs = caret.col + caret.len + 3;
    g = grab(*f.view);
    EXPECT_EQ(px(g, caret.left + 1, run.Top + 1 - v), make_rgb(0, 0, 200));
    // Three pixels left of the picture the selection colour must be missing: it widens to the
    // whole emoticon but not to the letters before it.
    EXPECT_NE(px(g, caret.left - 3, run.Top + 1 - v), make_rgb(0, 0, 200));
    save_screen(g, QStringLiteral("chat_paint_emoticon_selection.png"));
}
