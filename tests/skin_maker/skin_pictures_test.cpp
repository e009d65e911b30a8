// The skins the build draws into the program folder: every name of the picture tables exists in
// both skins at the size the layouts use, pictures painted over backgrounds are transparent
// around their mark, the state frames of a button differ, and no two names of different
// meaning share a picture.
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <map>

#include "config/skin_picture_names.h"
#include "skin_recipes.h"

namespace {

const QString kProgram = QStringLiteral(NY_PROGRAM_DIR);
const char* const kSkins[] = {"default", "default_dark"};

struct TShipped {
    QString name;  // file name as the tables give it (frames expanded)
    bool form = false;
};

std::vector<TShipped> shipped_names() {
    std::vector<TShipped> out;
    for (const char* n : kSkinPictureNames) {
        const QString name = QLatin1String(n);
        if (name.endsWith(u'_')) {
            for (int i = 1; i <= 18; ++i) out.push_back({name + QString::asprintf("%02d.png", i)});
        } else {
            out.push_back({name});
        }
    }
    for (const char* n : kFormPictureNames) out.push_back({QLatin1String(n), true});
    return out;
}

QString path_of(const char* skin, const TShipped& f) {
    return kProgram + (f.form ? QStringLiteral("skin/form/") : QStringLiteral("skin/")) +
           QLatin1String(skin) + u'/' + f.name;
}

QImage read(const QString& path) {
    QImageReader reader(path);
    return reader.read().convertToFormat(QImage::Format_ARGB32);
}

// The pixels, for comparing pictures whatever their encoding.
QByteArray pixel_hash(const QImage& img) {
    QCryptographicHash h(QCryptographicHash::Sha1);
    h.addData(QByteArray::number(img.width()) + 'x' + QByteArray::number(img.height()));
    h.addData(QByteArrayView(reinterpret_cast<const char*>(img.constBits()), img.sizeInBytes()));
    return h.result();
}

bool frames_equal(const QImage& strip, int w, int a, int b) {
    return strip.copy(a * w, 0, w, strip.height()) == strip.copy(b * w, 0, w, strip.height());
}

}  // namespace

// Sizes that windows lay themselves out by, and the frame counts of their picture strips.
TEST(ShippedSkins, PicturesHaveTheSizesTheLayoutsUse) {
    struct TCase {
        const char* name;
        bool form;
        int w, h;
    } const cases[] = {
        {"btn_chat_alert.png", false, 8 * 24, 24},   // 24 x 24, eight frames
        {"icon_func_setup.png", false, 4 * 30, 30},  // function bar: 30 x 30, four frames
        {"btn_chat_emo.png", false, 4 * 30, 30},
        {"btn_chat_emoticon.png", false, 4 * 24, 24},
        {"btn_chat_srh_up_dark.png", false, 4 * 30, 30},
        {"btn_search_tab.png", false, 4 * 260, 30},
        {"btn_msg_reply.png", false, 30, 30},
        {"btn_tree_close.png", false, 14, 14},
        {"urgency_close.png", false, 12, 12},
        {"notice_info.png", false, 16, 18},
        {"btn_tree_open.png", false, 24, 18},  // the trees' open button: 24 wide, rows of 20
        {"state_0.png", false, 16, 16},
        {"state_plus.png", false, 9, 9},
        {"state_plus_s.png", false, 7, 7},
        {"btn_check_on.png", false, 16, 16},
        {"btn_org_more.png", false, 4 * 24, 24},
        {"reaction_smile.png", false, 24, 24},
        {"loading_och_big_01.png", false, 32, 32},
        {"no_person.png", false, 40, 40},
        {"tit_contact.png", true, 90, 40},  // title tabs: three frames of 30, at least 40 high
        {"tit_normal_active.png", true, 4 * (14 + 7 * 16), 16},  // caption buttons
    };
    for (const char* skin : kSkins)
        for (const TCase& c : cases) {
            const QImage img = read(path_of(skin, {QLatin1String(c.name), c.form}));
            EXPECT_EQ(img.size(), QSize(c.w, c.h)) << skin << "/" << c.name;
        }
}

TEST(ShippedSkins, EveryNameIsDrawnInBothSkins) {
    for (const char* skin : kSkins)
        for (const TShipped& f : shipped_names()) {
            const QString path = path_of(skin, f);
            QImageReader reader(path);
            ASSERT_TRUE(reader.canRead()) << path.toStdString();
            const TRecipe r = recipe_of(f.name, f.form);
            const QSize size = reader.size();
            if (f.name.endsWith(u".ico")) {
                // Icons hold several sizes, the tray's 16 and 32 among them.
                QList<int> sides;
                for (int i = 0; i < reader.imageCount(); ++i) {
                    reader.jumpToImage(i);
                    sides << reader.read().width();
                }
                EXPECT_TRUE(sides.contains(16) && sides.contains(32)) << path.toStdString();
                continue;
            }
            EXPECT_EQ(size, QSize(r.w * r.frames, r.h)) << path.toStdString();
            // A name the glyph table does not know would show a question mark.
            if (r.kind == TRecipeKind::icon && !f.name.contains(QStringLiteral("help")))
                EXPECT_NE(r.glyph, QLatin1String(kFallbackGlyph)) << f.name.toStdString();
        }
}

// Marks, icons and buttons are painted over panels: their corners are see-through and their
// middle shows the mark.
TEST(ShippedSkins, PicturesOverBackgroundsAreTransparent) {
    for (const char* skin : kSkins)
        for (const TShipped& f : shipped_names()) {
            const TRecipe r = recipe_of(f.name, f.form);
            const bool over_background =
                r.kind == TRecipeKind::icon || r.kind == TRecipeKind::presence ||
                r.kind == TRecipeKind::round_icon || r.kind == TRecipeKind::check ||
                r.kind == TRecipeKind::radio || r.kind == TRecipeKind::badge ||
                r.kind == TRecipeKind::person || r.kind == TRecipeKind::emoji ||
                r.kind == TRecipeKind::spinner_frame || r.kind == TRecipeKind::caption_buttons;
            if (!over_background || !f.name.endsWith(u".png")) continue;
            const QImage img = read(path_of(skin, f));
            ASSERT_FALSE(img.isNull()) << f.name.toStdString();
            EXPECT_EQ(qAlpha(img.pixel(0, 0)), 0) << skin << "/" << f.name.toStdString();
            int opaque = 0;
            for (int y = 0; y < img.height(); ++y)
                for (int x = 0; x < img.width(); ++x) opaque += qAlpha(img.pixel(x, y)) > 128;
            EXPECT_GT(opaque, 0) << skin << "/" << f.name.toStdString() << " shows nothing";
        }
}

TEST(ShippedSkins, StatesOfAButtonDiffer) {
    for (const char* skin : kSkins) {
        // Every frame of a strip differs from every other.
        for (const TShipped& f : shipped_names()) {
            const TRecipe r = recipe_of(f.name, f.form);
            if (r.frames < 2) continue;
            const QImage strip = read(path_of(skin, f));
            for (int a = 0; a < r.frames; ++a)
                for (int b = a + 1; b < r.frames; ++b)
                    EXPECT_FALSE(frames_equal(strip, r.w, a, b))
                        << skin << "/" << f.name.toStdString() << " frames " << a << ", " << b;
        }
        // Pictures of one thing in two states differ.
        const std::pair<const char*, const char*> pairs[] = {
            {"btn_check_on.png", "btn_check_off.png"},
            {"btn_radio_on.png", "btn_radio_off.png"},
            {"state_plus.png", "state_minus.png"},
            {"icon_func_alert_on.png", "icon_func_alert_off.png"},
            {"icon_func_dnd_on.png", "icon_func_dnd_off.png"},
            {"btn_chat_auto_trans_on.png", "btn_chat_auto_trans_off.png"},
            {"btn_chat_auto_trans_on_dark.png", "btn_chat_auto_trans_off_dark.png"},
            {"seg_left_on.png", "seg_left_off.png"},
            {"tab_menu_on.png", "tab_menu_off.png"},
            {"state_m_on.png", "state_m_off.png"},
            {"alert_new_on.png", "alert_new_off.png"},
            {"btn_chat_srh_up.png", "btn_chat_srh_up_dark.png"},
            {"setup_chat_group_help_on.png", "setup_chat_group_help_off.png"},
        };
        for (const auto& [on, off] : pairs)
            EXPECT_NE(pixel_hash(read(path_of(skin, {QLatin1String(on)}))),
                      pixel_hash(read(path_of(skin, {QLatin1String(off)}))))
                << skin << ": " << on << " / " << off;
        const std::pair<const char*, const char*> form_pairs[] = {
            {"tit_normal_active.png", "tit_normal_inactive.png"},
            {"big_alram_on.png", "big_alram_off.png"},
            {"btn_divider.png", "btn_divider_bright.png"},
        };
        for (const auto& [on, off] : form_pairs)
            EXPECT_NE(pixel_hash(read(path_of(skin, {QLatin1String(on), true}))),
                      pixel_hash(read(path_of(skin, {QLatin1String(off), true}))))
                << skin << ": " << on << " / " << off;
    }
}

// Two names show the same picture only when the table draws them from the same recipe (a close
// button is a close button wherever it sits); presence marks, levels and numbered tabs are all
// distinct.
TEST(ShippedSkins, NoTwoMeaningsShareAPicture) {
    for (const char* skin : kSkins) {
        std::map<QByteArray, std::vector<TShipped>> by_pixels;
        for (const TShipped& f : shipped_names())
            if (f.name.endsWith(u".png"))
                by_pixels[pixel_hash(read(path_of(skin, f)))].push_back(f);
        for (const auto& [hash, files] : by_pixels) {
            for (size_t i = 1; i < files.size(); ++i) {
                const TRecipe a = recipe_of(files[0].name, files[0].form);
                const TRecipe b = recipe_of(files[i].name, files[i].form);
                const bool same_recipe = a.kind == b.kind && a.glyph == b.glyph &&
                                         a.tone == b.tone && a.number == b.number &&
                                         a.text == b.text && a.dark_ground == b.dark_ground &&
                                         a.emoji[0] == b.emoji[0] && a.colour == b.colour;
                // The Korean and English forms of one picture without a label are one picture.
                const auto twins = [&](const char* suffix) {
                    const QString s = QLatin1String(suffix);
                    return QString(files[i].name).remove(s) == files[0].name ||
                           QString(files[0].name).remove(s) == files[i].name;
                };
                const bool language_pair = twins("_en");
                // In the dark skin every picture is drawn for a dark ground already.
                const bool dark_pair = QLatin1String(skin) == u"default_dark" && twins("_dark");
                EXPECT_TRUE(same_recipe || language_pair || dark_pair)
                    << skin << ": " << files[0].name.toStdString() << " and "
                    << files[i].name.toStdString() << " are the same picture";
            }
        }
        QSet<QByteArray> marks;
        for (const char* n :
             {"state_0.png",       "state_1.png",       "state_2.png",       "state_3.png",
              "state_4.png",       "state_5.png",       "state_6.png",       "state_7.png",
              "state_8.png",       "state_9.png",       "state_m_on.png",    "state_m_off.png",
              "profile_esg_1.png", "profile_esg_2.png", "profile_esg_3.png", "profile_esg_4.png",
              "profile_esg_5.png", "btn_org_2.png",     "btn_org_3.png",     "btn_org_4.png"})
            marks.insert(pixel_hash(read(path_of(skin, {QLatin1String(n)}))));
        EXPECT_EQ(marks.size(), 20) << skin;
    }
}

// The dark skin is drawn for dark surfaces: its pictures are not the light ones.
TEST(ShippedSkins, LightAndDarkSkinsDiffer) {
    for (const char* n :
         {"btn_chat_file.png", "icon_func_setup.png", "btn_check_off.png", "no_person.png"})
        EXPECT_NE(pixel_hash(read(path_of("default", {QLatin1String(n)}))),
                  pixel_hash(read(path_of("default_dark", {QLatin1String(n)}))))
            << n;
    EXPECT_NE(pixel_hash(read(path_of("default", {QStringLiteral("tit_center.png"), true}))),
              pixel_hash(read(path_of("default_dark", {QStringLiteral("tit_center.png"), true}))));
}

// The typing and calling pictures are animations that play for ever; the tray has its icons.
TEST(ShippedSkins, AnimationsAndTrayIcons) {
    for (const char* n : {"typing_ani.gif", "callAction.gif", "callConnect.gif"}) {
        QImageReader reader(path_of("default", {QLatin1String(n)}));
        ASSERT_TRUE(reader.canRead()) << n;
        EXPECT_GT(reader.imageCount(), 3) << n;
        EXPECT_EQ(reader.loopCount(), -1) << n;
        const QImage first = reader.read();
        EXPECT_GT(reader.nextImageDelay(), 0) << n;
        EXPECT_TRUE(first.hasAlphaChannel()) << n;
    }
    // Online and offline tray icons differ; the new-chat and new-memo icons carry their mark.
    const auto icon = [](const char* n) {
        QImageReader reader(path_of("default", {QLatin1String(n)}));
        return pixel_hash(reader.read().convertToFormat(QImage::Format_ARGB32));
    };
    QSet<QByteArray> icons{icon("ny_dadi_prg.ico"), icon("ny_dadi_prg_offline.ico"),
                           icon("ny_dadi_chat.ico"), icon("ny_dadi_msg.ico")};
    EXPECT_EQ(icons.size(), 4);
}

// Each skin has its contact sheet beside it.
TEST(ShippedSkins, ContactSheets) {
    for (const char* skin : kSkins) {
        const QImage sheet(kProgram + QStringLiteral("skin/contact_sheet_") + QLatin1String(skin) +
                           QStringLiteral(".png"));
        EXPECT_GT(sheet.width(), 1000) << skin;
        EXPECT_GT(sheet.height(), 1000) << skin;
    }
}
