// Skin paths: picture entries, icon fall-backs, no-person slots, caches and measured sizes,
// against real skin folders in a temporary folder.
#include "config/skin_paths.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "config/dadi_config.h"
#include "config/size_globals.h"
#include "config/skin_picture_names.h"
#include "core/common_helpers_image.h"

namespace {

// A PNG whose header says w by h (the skin code reads only the header).
QByteArray png_header(int w, int h) {
    QByteArray b("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
    for (int v : {w, h})
        for (int shift : {24, 16, 8, 0}) b.append(char((v >> shift) & 0xFF));
    b.append(QByteArray("\x08\x02\0\0\0", 5));
    return b;
}

class SkinPaths : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        program = dir.path() + "/prog/";
        skin = program + "skin/test/";
        form = program + "skin/form/test/";
        QDir().mkpath(skin);
        QDir().mkpath(form);
    }
    void TearDown() override { release_skin_paths(); }
    void put(const QString& folder, const QString& name, const QByteArray& bytes) {
        QFile f(folder + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    void apply(bool initial_names = false) {
        TNY_dadi_config c;
        c.Env_use_buddy_initial_name = initial_names;
        set_image_directory(c, "test", program, dir.path() + "/data/");
    }
    QTemporaryDir dir;
    QString program, skin, form;
};

TEST_F(SkinPaths, FoldersAndEntriesBeforeAndAfterSet) {
    EXPECT_EQ(skin_name(), "default/");
    EXPECT_EQ(form_skin_name(), "default/");
    EXPECT_TRUE(skin_image("btn_del.png").isEmpty());

    apply();
    EXPECT_EQ(skin_name(), "test/");
    EXPECT_EQ(skin_dir(), skin);
    EXPECT_EQ(emoticon_dir(), dir.path() + "/data/emoticons/default");
    // Entries are set whether or not the files exist; unknown names have none.
    EXPECT_EQ(skin_image("btn_del.png"), skin + "btn_del.png");
    EXPECT_EQ(skin_image("loading_big_"), skin + "loading_big_");
    EXPECT_EQ(skin_image("state_9.ico"), skin + "state_9.ico");
    EXPECT_TRUE(skin_image("../etc/passwd").isEmpty());

    set_form_skin_directory("test", program);
    EXPECT_EQ(form_skin_dir(), form);
    EXPECT_EQ(form_set_file(), form + "form_set.opt");
    EXPECT_EQ(form_image("tit_contact.png"), form + "tit_contact.png");
    EXPECT_TRUE(form_image("btn_del.png").isEmpty());
}

TEST_F(SkinPaths, IconsFallBackToProgramIcon) {
    put(skin, "ny_dadi_prg.ico", "x");
    put(skin, "ny_dadi_msg.ico", "x");
    apply();
    EXPECT_EQ(skin_image("ny_dadi_chat.ico"), skin + "ny_dadi_prg.ico");
    EXPECT_EQ(skin_image("ny_dadi_msg.ico"), skin + "ny_dadi_msg.ico");
    EXPECT_EQ(skin_slot(TNY_skin_slot::window_icon), skin + "ny_dadi_prg.ico");
    EXPECT_EQ(skin_slot(TNY_skin_slot::tray_offline_icon), skin + "ny_dadi_prg_offline.ico");
    EXPECT_EQ(file_or_fallback(skin + "nope", "fb"), "fb");
}

TEST_F(SkinPaths, NoPersonPicturesFollowTheSetting) {
    apply(true);
    EXPECT_EQ(skin_slot(TNY_skin_slot::no_person), skin + "no_person_color.png");
    EXPECT_EQ(default_person_picture("B"), skin + "no_person_color2.png");
    apply(false);
    EXPECT_EQ(skin_slot(TNY_skin_slot::no_person), skin + "no_person.png");
    const struct {
        const char* text;
        const char* file;
    } cases[] = {{"Bob", "no_person2.png"}, {"3x", "no_person2.png"}, {"0", "no_person3.png"},
                 {"W", "no_person3.png"},   {"9", "no_person4.png"},  {"D", "no_person4.png"},
                 {"A", "no_person.png"},    {"", "no_person.png"},    {"b", "no_person.png"}};
    for (const auto& t : cases) EXPECT_EQ(default_person_picture(t.text), skin + t.file) << t.text;
    EXPECT_EQ(reaction_picture("like=3"), skin + "reaction_like.png");
    EXPECT_TRUE(reaction_picture("WINK").isEmpty());
}

TEST_F(SkinPaths, CachesHoldWhatExistsExceptStateIcons) {
    put(skin, "state_0.png", png_header(18, 14));
    put(skin, "btn_tree_msg.png", "msg");
    put(skin, "btn_tree_chat.png", "");  // empty: not cached
    apply();
    // The state cache names all sixteen pictures, missing ones with an empty copy.
    EXPECT_EQ(state_icon_cache.count(), 16);
    ASSERT_NE(state_icon_cache.find(skin + "state_5.png"), nullptr);
    EXPECT_TRUE(state_icon_cache.find(skin + "state_5.png")->btn_stream.isEmpty());
    EXPECT_EQ(state_icon_cache.find(skin + "state_0.png")->btn_stream, png_header(18, 14));
    EXPECT_EQ(tree_button_cache.count(), 1);
    EXPECT_EQ(tree_button_cache.find(skin + "btn_tree_msg.png")->btn_stream, "msg");

    // Reload replaces the bytes of a cached path; without reload the old copy stays.
    put(skin, "btn_tree_msg.png", "new");
    add_image_cache(tree_button_cache, skin + "btn_tree_msg.png", false);
    EXPECT_EQ(tree_button_cache.find(skin + "btn_tree_msg.png")->btn_stream, "msg");
    add_image_cache(tree_button_cache, skin + "btn_tree_msg.png", true);
    EXPECT_EQ(tree_button_cache.find(skin + "btn_tree_msg.png")->btn_stream, "new");
    EXPECT_EQ(tree_button_cache.count(), 1);
}

TEST_F(SkinPaths, SkinChangeKeepsProfilePictures) {
    put(skin, "no_person.png", "np");
    put(skin, "btn_svc_tab.png", "svc");
    put(skin, "open_public_ko.png", "o");
    apply();
    put(program, "pic.png", "downloaded");
    add_image_cache(profile_picture_cache, program + "pic.png", false);
    EXPECT_EQ(profile_picture_cache.count(), 2);
    EXPECT_EQ(svc_tab_icon_cache.count(), 1);

    QDir(skin).removeRecursively();
    QDir().mkpath(skin);
    apply();
    EXPECT_EQ(svc_tab_icon_cache.count(), 0);
    EXPECT_EQ(state_icon_cache.count(), 16);
    EXPECT_TRUE(profile_picture_cache.contains(program + "pic.png"));
    EXPECT_TRUE(open_chat_icon_cache.contains(skin + "open_public_ko.png"));
}

TEST_F(SkinPaths, ProfileCacheStopsAboveTheLimit) {
    for (int i = 0; i <= kProfileCacheLimit; ++i) {
        const QString name = QString("p%1.png").arg(i);
        put(program, name, "p");
        add_image_cache(profile_picture_cache, program + name, false);
    }
    EXPECT_EQ(profile_picture_cache.count(), kProfileCacheLimit + 1);
    put(program, "late.png", "late");
    add_image_cache(profile_picture_cache, program + "late.png", false);
    EXPECT_FALSE(profile_picture_cache.contains(program + "late.png"));
    clear_image_cache(profile_picture_cache);
    EXPECT_EQ(profile_picture_cache.count(), 0);
}

TEST_F(SkinPaths, MeasuredSizes) {
    // Nothing readable: the fall-back values.
    put(skin, "state_0.png", "not a picture");
    apply();
    EXPECT_EQ(state_icon_width2, 22);
    EXPECT_EQ(state_icon_height2, 22);
    EXPECT_EQ(state_icon_height, 0);
    EXPECT_EQ(tree_btn_height, 2);
    set_form_skin_directory("test", program);
    EXPECT_EQ(title_tab_width, 40);
    EXPECT_EQ(title_tab_height, 40);

    put(skin, "state_0.png", png_header(18, 14));
    put(skin, "btn_tree_open.png", png_header(24, 18));
    put(skin, "btn_org_more.png", png_header(96, 24));
    put(skin, "btn_check_on.png", png_header(13, 15));
    put(form, "tit_contact.png", png_header(90, 30));
    apply();
    set_form_skin_directory("test", program);
    EXPECT_EQ(state_icon_width2, 18);
    EXPECT_EQ(state_icon_height, 14);
    EXPECT_EQ(tree_btn_width, 24);
    EXPECT_EQ(tree_btn_height, 20);
    EXPECT_EQ(org_more_frame_width, 24);
    EXPECT_EQ(check_height, 15);
    EXPECT_EQ(check_width2, 13);
    EXPECT_EQ(title_tab_width, 30);
    EXPECT_EQ(title_tab_height, 40);
    EXPECT_EQ(drag_image_size, 60);
    EXPECT_EQ(collect_file_thumb_height, 150);
}

// Every picture the code names is shipped with the default skin, and measures sensibly.
TEST(ShippedSkin, DefaultSkinHasEveryPicture) {
    const QString program = QStringLiteral(NY_SKIN_ROOT_DIR) + "/";
    for (const char* n : kSkinPictureNames) {
        const QString name = QLatin1String(n);
        // An animation prefix stands for its 18 frames, "01" to "18".
        const QStringList files =
            name.endsWith('_') ? QStringList{name + "01.png", name + "18.png"} : QStringList{name};
        for (const QString& file : files)
            EXPECT_TRUE(QFile::exists(program + "skin/default/" + file)) << file.toStdString();
    }
    for (const char* n : kFormPictureNames)
        EXPECT_TRUE(QFile::exists(program + "skin/form/default/" + n)) << n;

    TNY_dadi_config c;
    set_image_directory(c, "default", program, QDir::tempPath());
    set_form_skin_directory("default", program);
    EXPECT_EQ(skin_image("ny_dadi_chat.ico"), program + "skin/default/ny_dadi_chat.ico");
    EXPECT_EQ(tree_button_cache.count(), 37);
    EXPECT_EQ(state_icon_width2, 16);
    EXPECT_EQ(title_tab_width, 30);
    EXPECT_EQ(gdi_get_image_size(program + "skin/default/callAction.gif"), QSize(16, 16));
    EXPECT_EQ(gdi_get_image_size(program + "skin/default/taskbar_badge.bmp"), QSize(16, 16));
    EXPECT_EQ(gdi_get_image_size(program + "skin/default/ny_dadi_prg.ico"), QSize(16, 16));
    release_skin_paths();
}

}  // namespace
