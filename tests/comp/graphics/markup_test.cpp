// The emoticon table, animated GIFs, the markup scanner, measurer and painter, skin picture
// helpers and composed pictures, on generated files painted into bitmaps.
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include "graphics/composed_pictures.h"
#include "graphics/draw_text.h"
#include "graphics/emoticons.h"
#include "graphics/markup_pictures.h"
#include "graphics/markup_text.h"

namespace {

// A solid picture with a one-pixel frame of the key colour (the top-left pixel).
bool write_framed(const QString& path, int w, int h, QRgb key, QRgb inside) {
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(key);
    for (int y = 1; y < h - 1; ++y)
        for (int x = 1; x < w - 1; ++x) img.setPixel(x, y, inside);
    return img.save(path);
}

bool write_alpha_png(const QString& path, int w, int h, QRgb argb) {
    QImage img(w, h, QImage::Format_ARGB32);
    img.fill(argb);
    return img.save(path, "PNG");
}

// A GIF of frames 1 x 1 pictures with the frame delay in hundredths of a second.
QByteArray gif_bytes(int frames, int delay) {
    QByteArray b("GIF89a\x01\x00\x01\x00\x80\x00\x00", 13);
    b += QByteArray("\x00\x00\x00\xff\xff\xff", 6);  // black, white
    for (int i = 0; i < frames; ++i) {
        b += QByteArray("\x21\xf9\x04\x00", 4);
        b += char(delay & 0xFF);
        b += char(delay >> 8);
        b += QByteArray("\x00\x00", 2);
        b += QByteArray("\x2c\x00\x00\x00\x00\x01\x00\x01\x00\x00", 10);
        b += QByteArray("\x02\x02\x44\x01\x00", 5);
    }
    b += ';';
    return b;
}

bool write_bytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

TColor rgb_at(const QImage& img, int x, int y) {
    return gfx_pixel_to_rgb(img.pixel(x, y));
}

}  // namespace

TEST(Emoticons, SkinSetIsProbedInThreeNumberFormsAndGrowsToTheLargestPicture) {
    QTemporaryDir dir;
    ASSERT_TRUE(write_framed(dir.filePath("emo1.bmp"), 10, 10, 0xFF00FF, 0xFF0000));
    ASSERT_TRUE(write_alpha_png(dir.filePath("emo01.png"), 32, 12, 0x800000FF));
    ASSERT_TRUE(write_framed(dir.filePath("emo001.bmp"), 8, 28, 0xFF00FF, 0x00FF00));
    ASSERT_TRUE(write_framed(dir.filePath("obj2.bmp"), 8, 8, 0xFF00FF, 0x0000FF));
    TNY_emoticons t;
    t.skin_emoticon_dir = dir.path();
    t.skin_face_name = "emo";
    t.skin_obj_name = "obj";
    t.skin_max_face = 3;
    t.skin_max_object = 2;
    t.emoticon_set_default(1);
    ASSERT_EQ(t.Count(), 4);
    EXPECT_EQ(t.find_filename(1), dir.filePath("emo01.png"));  // ".png" fallback
    EXPECT_EQ(t.find_keyname(2), QStringLiteral("emo001"));
    EXPECT_EQ(t.find_keyname(3), QStringLiteral("obj2"));
    EXPECT_EQ(t.width, 32);
    EXPECT_EQ(t.height, 28);
    EXPECT_EQ(t.find_imageindex("  EMO1 "), 0);
    EXPECT_EQ(t.find(" EMO1 "), nullptr);
    EXPECT_NE(t.find("emo1"), nullptr);
    EXPECT_EQ(t.find_imageindex("none"), -1);

    // A key that exists already is not added again, but the running index still advances.
    t.skin_obj_name = "emo";
    t.emoticon_set_default(-1);
    EXPECT_EQ(t.Count(), 3);
    EXPECT_EQ(t.find_data(3), nullptr);
    t.Clear(-1);
    EXPECT_EQ(t.Count(), 0);
}

TEST(Emoticons, GifStepsByItsFrameDelayAndStopsAfterTheLastFrame) {
    QTemporaryDir dir;
    const QString file = dir.filePath("three.gif");
    ASSERT_TRUE(write_bytes(file, gif_bytes(3, 2)));
    TNYX_GDI_GIFImage gif(file);
    EXPECT_EQ(gif.framecount, 3);
    EXPECT_EQ(gif.framedelay, 120);  // 2 counts as 10
    EXPECT_EQ(gif.activeframe, 10);  // made from a file
    EXPECT_EQ(TNYX_GDI_GIFImage(gif_bytes(2, 5)).framedelay, 60);
    EXPECT_EQ(TNYX_GDI_GIFImage(gif_bytes(2, 5)).activeframe, 1);

    gif.activeframe = 1;
    gif.displayWidth = gif.displayHeight = 4;
    EXPECT_TRUE(gif.DrawDelay(clWhite, 1000));
    EXPECT_EQ(gif.Image.size(), QSize(4, 4));
    EXPECT_FALSE(gif.DrawDelay(clWhite, 1119));
    EXPECT_TRUE(gif.DrawDelay(clWhite, 1120));
    EXPECT_FALSE(gif.stop);
    EXPECT_TRUE(gif.DrawDelay(clWhite, 1240));
    EXPECT_TRUE(gif.stop);
    EXPECT_FALSE(gif.loading);
    EXPECT_FALSE(gif.DrawDelay(clWhite, 5000));
}

TEST(Markup, TagScannerAcceptsByTableAndStopsAtLimitsAndCarriageReturns) {
    TNY_emoticons table;
    table.Add_data({"smile", 1, "x.bmp", 0});
    struct Case {
        const char* text;
        bool with_table;
        int max_len;
        int count;
        const char* tag;
    };
    const Case cases[] = {
        {"/smile/", true, 100, 5, "smile"},
        {"/SMILE/", true, 100, 5, "SMILE"},
        {"/xyz/", true, 100, 0, ""},
        {"/xyz/", false, 100, 3, "xyz"},
        {"//", false, 100, 0, ""},
        {"/", false, 100, 0, ""},
        {"/sm\rile/", false, 100, 0, ""},
        {"/sm\nile/", false, 100, 5, "smile"},
        {"/smile/", false, 7, 5, "smile"},
        {"/smile/", false, 6, 0, ""},
        {"/S_FONT_BOLD/", true, 100, 11, "S_FONT_BOLD"},
        {"/@kim/", true, 100, 4, "@kim"},
        {"/emo_tel.png/", true, 100, 11, "emo_tel.png"},
        {"x/a/", false, 100, 0, ""},
    };
    for (const Case& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        QString tag = "old";
        SCOPED_TRACE(c.text);
        EXPECT_EQ(eml_get_tag(text, c.max_len, u'/', u'/', c.with_table ? &table : nullptr, 1,
                              static_cast<int>(text.size()), &tag),
                  c.count);
        EXPECT_EQ(tag, QString::fromUtf8(c.tag));
    }
}

TEST(Markup, MeasuringAndPaintingFollowTheirOwnColumns) {
    QImage a = gfx_new_bitmap(200, 30, clWhite), b = gfx_new_bitmap(200, 30, clWhite);
    TNY_canvas ca(&a), cb(&b);
    ca.Font.Size = cb.Font.Size = 10;
    TNY_markup_options o;
    const TRect r{0, 0, 200, 30};
    // Without a table every tag is taken: painted "13", measured as the literal text.
    eml_draw_markup_text(ca, r, r, "1/2/3", u'/', u'/', nullptr, nullptr, nullptr, o);
    TRect one = r, three{gfx_text_width(cb, "1"), 0, 200, 30};
    cb.DrawText("1", one, tfNoPrefix | tfSingleLine | tfVCenter);
    cb.DrawText("3", three, tfNoPrefix | tfSingleLine | tfVCenter);
    ca.flush();
    cb.flush();
    EXPECT_EQ(a, b);
    EXPECT_EQ(eml_get_markup_text_width(ca, "1/2/3", nullptr, 100, u'/', u'/', nullptr),
              gfx_text_width(ca, "1/2/3"));
    // A smaller size paints smaller but measures as the plain text.
    const int plain = gfx_text_width(ca, "WWWW");
    EXPECT_EQ(
        eml_get_markup_text_width(ca, "/S_FONT_SIZE=-/WWWW", nullptr, 100, u'/', u'/', nullptr),
        plain);
    EXPECT_EQ(ca.Font.Size, 10);
    eml_draw_markup_text(ca, r, r, "/S_FONT_SIZE=-/WWWW", u'/', u'/', nullptr, nullptr, nullptr, o);
    EXPECT_EQ(ca.Font.Size, 9);
    EXPECT_EQ(eml_get_text_width(ca, "", true, false), gfx_text_width(ca, "W"));
    // An end tag without its start tag restores the values a call starts with.
    eml_draw_markup_text(ca, r, r, "/E_FONT_SIZE/x", u'/', u'/', nullptr, nullptr, nullptr, o);
    EXPECT_EQ(ca.Font.Size, 0);
    // Nothing for an empty text or rectangle.
    EXPECT_TRUE(
        eml_draw_markup_text(ca, {0, 0, 0, 30}, r, "/@a/", u'/', u'/', nullptr, nullptr, nullptr, o)
            .isEmpty());
}

TEST(Markup, PaintsTagsEmoticonsIconsAndMentionsWhereTheyAdvance) {
    QTemporaryDir dir;
    const QString skin = dir.path() + "/";
    ASSERT_TRUE(write_framed(dir.filePath("emo1.bmp"), 10, 10, 0xFF00FF, 0xFF0000));
    ASSERT_TRUE(write_alpha_png(dir.filePath("emo2.png"), 12, 12, 0xFF00C000));
    ASSERT_TRUE(write_alpha_png(dir.filePath("emo_tel.png"), 8, 8, 0x800000FF));
    TNY_emoticons table;
    table.skin_emoticon_dir = dir.path();
    table.skin_face_name = "emo";
    table.skin_max_face = 2;
    table.emoticon_set_default(1);
    ASSERT_EQ(table.Count(), 2);
    eml_markup_state().skin_dir = skin;
    eml_markup_state().emoticon_dir = skin;

    QImage img = gfx_new_bitmap(400, 30, clWhite);
    TNY_canvas c(&img);
    c.Font.Name = "DejaVu Sans";
    c.Font.Size = 10;
    const QString text =
        "A/S_FONT_BOLD/B/E_FONT_BOLD//emo1//S_FONT_SIZE=12/C/E_FONT_SIZE//emo2//emo_tel.png/"
        "/@kim//S_FONT_COLOR=clRed/D/E_FONT_COLOR//@lee/";
    // The pieces measured in the fonts the tags set.
    TNY_canvas m(&img);
    m.Font = c.Font;
    const int wA = gfx_text_width(m, "A");
    m.Font.Style = fsBold;
    const int wB = gfx_text_width(m, "B");
    m.Font.Style = 0;
    m.Font.Size = 12;
    const int wC = gfx_text_width(m, "C");
    m.Font.Size = 10;
    const int wD = gfx_text_width(m, "D");
    TNY_font chip_font = c.Font;
    chip_font.Name = "맑은 고딕";
    chip_font.Size = 9;
    const int chip1 = eml_get_font_text_width(chip_font, "@kim") + 10;
    const int chip2 = eml_get_font_text_width(chip_font, "@lee") + 10;

    const TRect r{5, 0, 400, 30};
    const QStringList boxes =
        eml_draw_markup_text(c, r, r, text, u'/', u'/', nullptr, nullptr, &table, {});
    c.flush();
    const int emo1_x = 5 + wA + wB, emo2_x = emo1_x + 10 + wC, tel_x = emo2_x + 12;
    const int kim_x = tel_x + 8, lee_x = kim_x + chip1 + wD;
    ASSERT_EQ(boxes.size(), 2);
    EXPECT_EQ(boxes[0], QStringLiteral("@kim\r%1,5,%2,20").arg(kim_x).arg(chip1));
    EXPECT_EQ(boxes[1], QStringLiteral("@lee\r%1,5,%2,20").arg(lee_x).arg(chip2));
    EXPECT_EQ(c.Font.Size, 10);  // "E_FONT_SIZE" restores the size the start tag saved
    // The keyed emoticon: its frame shows the background, its inside is drawn.
    EXPECT_EQ(rgb_at(img, emo1_x, 10), clWhite);
    EXPECT_EQ(rgb_at(img, emo1_x + 5, 15), 0x0000FF);
    // The PNG emoticon opaque, the half-transparent skin icon blended over white.
    EXPECT_EQ(rgb_at(img, emo2_x + 6, 15), 0x00C000);
    const TColor tel = rgb_at(img, tel_x + 4, 15);
    EXPECT_NEAR(tel & 0xFF, 0x7F, 2);
    EXPECT_NEAR((tel >> 16) & 0xFF, 0xFF, 1);
    // Mention chips are white with the name in blue.
    EXPECT_EQ(rgb_at(img, kim_x + 1, 6), clWhite);

    // A chip that does not fit is neither drawn nor listed, yet the text after it moves on.
    const TRect narrow{0, 0, 30, 30};
    EXPECT_TRUE(eml_draw_markup_text(c, narrow, narrow, "/@someone long/x", u'/', u'/', nullptr,
                                     nullptr, &table, {})
                    .isEmpty());
    eml_markup_state() = {};
}

TEST(MarkupPictures, PaletteAlphaTilingStripsAndComposedPictures) {
    QTemporaryDir dir;
    // A palette PNG with one transparent entry: alpha 127, its key 0.
    QImage pal(4, 1, QImage::Format_Indexed8);
    pal.setColorTable({qRgba(0, 0, 0, 0), qRgb(255, 0, 0)});
    pal.fill(1);
    pal.setPixel(0, 0, 0);
    const QString pal_file = dir.filePath("pal.png");
    ASSERT_TRUE(pal.save(pal_file, "PNG"));
    QImage loaded;
    ASSERT_TRUE(eml_assign_png_image_file(loaded, pal_file, false, true));
    EXPECT_EQ(qAlpha(loaded.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(loaded.pixel(2, 0)), 127);
    QImage flat;
    ASSERT_TRUE(eml_assign_png_image_file(flat, pal_file, false, false));
    EXPECT_EQ(qAlpha(flat.pixel(0, 0)), 255);
    QImage untouched(3, 3, QImage::Format_ARGB32);
    EXPECT_FALSE(eml_assign_png_image_file(untouched, dir.filePath("none.png"), false, true));
    EXPECT_EQ(untouched.width(), 3);

    // Tiling a 10 x 10 picture over 20 x 25: three columns, two rows.
    const QString tile = dir.filePath("tile.png");
    ASSERT_TRUE(write_alpha_png(tile, 10, 10, 0xFF0000FF));
    QImage area = gfx_new_bitmap(40, 40, clWhite);
    {
        TNY_canvas c(&area);
        eml_draw_tiled_image_file(c, {0, 0, 20, 25}, tile);
    }
    EXPECT_EQ(rgb_at(area, 25, 5), 0xFF0000);  // the extra column
    EXPECT_EQ(rgb_at(area, 35, 5), clWhite);
    EXPECT_EQ(rgb_at(area, 5, 22), clWhite);  // no partial row

    // Stretched over a wider, taller box: the ends keep their width, the middle is widened and
    // nothing repeats; a box too narrow for both ends takes the whole picture stretched.
    QImage framed(30, 10, QImage::Format_ARGB32);
    for (int x = 0; x < 30; ++x)
        for (int y = 0; y < 10; ++y)
            framed.setPixel(x, y, x < 5 ? 0xFFFF0000 : x >= 25 ? 0xFF0000FF : 0xFF00FF00);
    const QString framed_file = dir.filePath("framed.png");
    ASSERT_TRUE(framed.save(framed_file));
    QImage wide = gfx_new_bitmap(100, 30, clWhite);
    {
        TNY_canvas c(&wide);
        eml_draw_stretched_image_file(c, {0, 0, 90, 20}, framed_file);
        eml_draw_stretched_image_file(c, {0, 22, 8, 30}, framed_file);
    }
    const struct {
        int x, y;
        TColor colour;
    } stretched[] = {
        {2, 10, 0x0000FF},  {6, 10, 0x00FF00},  {32, 10, 0x00FF00}, {45, 18, 0x00FF00},
        {83, 10, 0x00FF00}, {87, 10, 0xFF0000}, {95, 10, clWhite},  {45, 21, clWhite},
        {0, 26, 0x0000FF},  {7, 26, 0xFF0000},
    };
    for (const auto& p : stretched) {
        SCOPED_TRACE(testing::Message() << p.x << "," << p.y);
        EXPECT_EQ(rgb_at(wide, p.x, p.y), p.colour);
    }

    // A strip of three frames: index 3 shows frame 0.
    QImage strip(30, 10, QImage::Format_ARGB32);
    for (int x = 0; x < 30; ++x)
        for (int y = 0; y < 10; ++y) strip.setPixel(x, y, x < 10 ? 0xFFFF0000 : 0xFF00FF00);
    const QString strip_file = dir.filePath("strip.png");
    ASSERT_TRUE(strip.save(strip_file));
    QImage target = gfx_new_bitmap(20, 20, clWhite);
    TRect sr{2, 2, 20, 20};
    {
        TNY_canvas c(&target);
        eml_draw_strip_frame(c, strip_file, sr, false, false, clNone, 3, 3);
    }
    EXPECT_EQ(sr, (TRect{2, 2, 12, 12}));
    EXPECT_EQ(rgb_at(target, 5, 5), 0x0000FF);  // frame 0 (red)

    // A count badge stretched to the rectangle keeps its ends; one as wide is drawn as it is.
    QImage badge(10, 8, QImage::Format_ARGB32);
    for (int x = 0; x < 10; ++x)
        for (int y = 0; y < 8; ++y) badge.setPixel(x, y, x < 5 ? 0xFFFF0000 : 0xFF0000FF);
    QImage face = gfx_new_bitmap(60, 20, clWhite);
    TRect br{0, 0, 40, 8};
    {
        TNY_canvas c(&face);
        eml_draw_count_badge(nullptr, c, br, 0, badge, false, false, false, false, false);
    }
    EXPECT_EQ(br, (TRect{0, 0, 40, 8}));
    EXPECT_EQ(rgb_at(face, 2, 2), 0x0000FF);   // left end (red)
    EXPECT_EQ(rgb_at(face, 20, 2), 0xFF0000);  // the middle column repeated (blue)
    EXPECT_EQ(rgb_at(face, 38, 2), 0xFF0000);
    TRect same{0, 10, 10, 18};
    const TNY_badge_button button{30, 4};
    {
        TNY_canvas c(&face);
        eml_draw_count_badge(&button, c, same, 0, badge, false, true, true, false, false);
    }
    EXPECT_EQ(same, (TRect{19, 5, 29, 13}));  // the button's top right corner

    // Reaction chip and a group of five.
    QImage chip;
    eml_make_reaction_chip(chip, tile, "123", false, clBlack, clWhite);
    EXPECT_EQ(chip.size(), QSize(44, 22));
    QImage none;
    eml_make_reaction_chip(none, dir.filePath("missing.png"), "1", false, clBlack, clWhite);
    EXPECT_TRUE(none.isNull());
    TNY_image_list drag;
    QImage face_picture = gfx_new_bitmap(20, 20, clRed);
    eml_make_drag_image(drag, face_picture, TNY_font{}, clWhite, "Kim", "Kim Minsu", 400, 30, 12,
                        "a.png", "b.png");
    ASSERT_EQ(drag.Images.size(), 1u);
    EXPECT_EQ(drag.Images[0].size(), QSize(300, 30));  // width capped, the least height
    eml_make_drag_image(drag, face_picture, TNY_font{}, clWhite, "", "Kim", 50, 20, 12, "a.png",
                        "b.png");
    EXPECT_EQ(drag.Images[0].size(), QSize(100, 36));
    QImage group = gfx_new_bitmap(40, 40, clWhite);
    QStringList pictures, rects;
    for (int i = 0; i < 5; ++i) pictures << tile + QChar(0x14) + "P" + QString::number(i);
    eml_make_persons_image(group, pictures, &rects, {}, 1, clWhite, clGray, 0, 10);
    EXPECT_EQ(rects, (QStringList{"0,0,20,20", "20,0,20,20", "0,20,20,20", "20,20,20,20"}));
}
