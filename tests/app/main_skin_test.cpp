// The main window's frame, colours, scale, size and card looks over a program folder that
// holds the shipped skin, driven through the card switch and typed input, checked in the
// controls' colours, sizes and places; the cards are grabbed for a person to look at.
#include "main_window/main_skin.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QDirIterator>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>

#include "client_fixture.h"
#include "config/dadi_config.h"
#include "config/login_skin_settings.h"
#include "config/skin_paths.h"
#include "controls/gradient_panel.h"
#include "controls/graphic_button.h"
#include "controls/on_scroll_bar.h"
#include "controls/on_treeview_widget.h"
#include "core/folders.h"
#include "core/process_state.h"
#include "forms/scheme_form.h"
#include "layout/layout_panels.h"
#include "layout/main_layout.h"
#include "main/main_login.h"
#include "model/contacts_item.h"

namespace {

const QString kSkinRoot = QStringLiteral(NY_PROGRAM_DIR "skin");

void copy_folder(const QString& from, const QString& to) {
    QDir().mkpath(to);
    for (const QFileInfo& f : QDir(from).entryInfoList(QDir::Files))
        QFile::copy(f.filePath(), to + "/" + f.fileName());
}

QString qcolor_name(TColor colour) {
    const TColor rgb = color_to_rgb(colour);
    return QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF).name();
}

// Every control of the class (the owner-drawn ones carry no meta object of their own).
template <class T>
QList<T*> controls(QWidget& w) {
    QList<T*> found;
    for (QWidget* child : w.findChildren<QWidget*>())
        if (T* c = dynamic_cast<T*>(child)) found.push_back(c);
    return found;
}

}  // namespace

class MainSkinTest : public ClientTest {
protected:
    void SetUp() override {
        ClientTest::SetUp();
        // The skin beside the program: the pictures linked, the frame folder a copy that a
        // test may give its own login settings.
        QDir().mkpath(root + "skin");
        QFile::link(QDir(kSkinRoot).absolutePath() + "/default", root + "skin/default");
        copy_folder(kSkinRoot + "/form/default", root + "skin/form/default");
        install_main_skin_calls();
        start();
        set_image_directory(QStringLiteral("default"), root, dir.path());
    }
    void set(const std::function<void(TNY_dadi_config&)>& change) { update_config(change); }
    void login_settings(const QByteArray& lines) {
        QFile file(root + "skin/form/default/form_set.opt");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[login]\r\n" + lines);
    }
    static void save(QWidget& w, const char* name) {
        QDir().mkpath(NY_SCREENS_DIR);
        EXPECT_TRUE(w.grab().save(QStringLiteral(NY_SCREENS_DIR "/%1.png").arg(name)));
    }
    // The own contact in the registry (the function bar's profile button needs it).
    static void own_contact(const QString& id, const QString& name) {
        set_own_user_id(id);
        auto* self = new TNY_contacts_item;
        self->user_id = id;
        self->user_name = name;
        self->user_state = 2;
        register_contacts_item(self, false);
    }
    void TearDown() override {
        free_all_contacts_items();
        set_own_user_id({});
        ClientTest::TearDown();
    }
};

TEST_F(MainSkinTest, FrameFolderFallsBackToDefaultAndTheBorderFollowsTheSettings) {
    TFM_main& w = window();
    set([](TNY_dadi_config& c) {
        c.Env_white_skin_dir = "no_such_skin";
        c.Env_tit_skin_menu_width = 17;
    });
    PL_apply_skin_form(w);
    EXPECT_EQ(config()->Env_white_skin_dir, "default");
    EXPECT_EQ(form_skin_dir(), root + "skin/form/default/");
    EXPECT_TRUE(w.Skin_form->SkinActive());
    EXPECT_EQ(w.Skin_form->Panel(), w.PA_main_card);
    EXPECT_EQ(w.Skin_form->BtnMenuWidth, 17);
    // A dark theme without a skin name looks for "default_dark", then falls back.
    set([](TNY_dadi_config& c) {
        c.Env_thema = 1;
        c.Env_black_skin_dir.clear();
    });
    PL_apply_skin_form(w);
    EXPECT_EQ(config()->Env_black_skin_dir, "default");

    struct Case {
        bool use_title;
        TColor setting;
        TColor expected;
    };
    const TColor title = w.Skin_form->TitleColor();
    for (const Case& k : {Case{false, clNone, gfx_color_lighten(clBlack, 96)},
                          Case{false, 0x00123456, 0x00123456}, Case{true, 0x00123456, title}}) {
        set([&](TNY_dadi_config& c) {
            c.Env_use_tit_color = k.use_title;
            c.Env_tit_form_border_color = k.setting;
            c.Env_tit_form_border_width = 3;
        });
        PL_apply_form_border(w);
        EXPECT_EQ(w.Skin_form->BorderColor, k.expected) << k.use_title << " " << k.setting;
        EXPECT_EQ(w.Skin_form->BorderWidth(), 3 + 1) << "a sizeable frame adds its grip pixel";
    }
}

TEST_F(MainSkinTest, SkinColourReachesPanelsTreesBarsAndTheFunctionBar) {
    TFM_main& w = window();
    TNY_main_layout& m = w.main_layout();
    own_contact("kim", "Kim");
    w.PL_change_visible_card_panel(mc_main, false, false);
    auto* bar = dynamic_cast<TNY_bar_panel*>(w.findChild<QWidget*>("PA_func_btns"));
    ASSERT_NE(bar, nullptr);
    // The bar follows the skin colour for $20000000; a colour of its own paints the list
    // area too; clWindow leaves both in the skin colour every panel takes.
    struct Case {
        TColor bar_setting;
        TColor bar, list_area;
    };
    const TColor skin = 0x00E0D0C0;
    for (const Case& k : {Case{clDefault, skin, skin}, Case{0x00102030, 0x00102030, 0x00102030},
                          Case{clWindow, skin, skin}}) {
        set([&](TNY_dadi_config& c) { c.Env_main_func_btns_backcolor = k.bar_setting; });
        w.PL_apply_skin_color(skin);  // as the open-window registry broadcasts it
        EXPECT_EQ(bar->Color, k.bar) << k.bar_setting;
        EXPECT_EQ(m.PA_buddy->Color, k.list_area) << k.bar_setting;
    }
    EXPECT_EQ(w.Skin_form->Color(), skin);
    // The phone find edit takes the skin colour, or bar and edit a find colour of their own.
    m.after_login();
    ASSERT_NE(m.FC_find_edit_phone, nullptr);
    EXPECT_EQ(m.FC_find_edit_phone->Color(), skin);
    set([](TNY_dadi_config& c) { c.Env_main_find_edit_color = 0x00AABBCC; });
    w.PL_apply_skin_color(skin);
    EXPECT_EQ(m.FC_find_edit_phone->Color(), 0x00AABBCC);
    EXPECT_EQ(m.PA_phone_find->Color, 0x00AABBCC);
    EXPECT_EQ(m.PA_advert->Color, skin);
    EXPECT_EQ(m.PA_buddy_bottom->Color, config()->Env_layout_panel_color);
    const TColor tree = config()->get_treeview_color();
    EXPECT_EQ(w.treeview_color, tree);
    for (TOnTreeviewWidget* t : controls<TOnTreeviewWidget>(w)) EXPECT_EQ(t->Color, tree);
    for (TOnScrollBar* s : controls<TOnScrollBar>(w)) {
        EXPECT_EQ(s->BackColor, tree);
        // The thumb: a shade of the tree colour mixed into the scroll-bar setting.
        EXPECT_EQ(s->ThumbColor, gfx_color_alpha_mix(gfx_color_shade(tree, 180),
                                                     config()->Env_scrollbar_color, 192));
    }
}

TEST_F(MainSkinTest, ScaleSetsFontsBarHeightsScrollBarsAndRowHeights) {
    TFM_main& w = window();
    TNY_main_layout& m = w.main_layout();
    for (const auto& [font, title, empty] : {std::tuple{10, 11, 10}, std::tuple{12, 12, 12}}) {
        set([font = font](TNY_dadi_config& c) { c.Env_font_size = font; });
        w.PL_apply_scale(false);
        EXPECT_EQ(m.LA_title->font().pointSize(), title);
        EXPECT_TRUE(m.LA_title->font().bold());
        EXPECT_EQ(m.PA_tab_right_users_empty->font().pointSize(), empty);
        EXPECT_EQ(m.LA_title->height(), 20);
    }
    EXPECT_EQ(m.PA_org_select->height(), 38);
    EXPECT_EQ(w.BTN_login->font().pointSize(), config()->get_font_size(0) + 2);
    for (TOnScrollBar* s : controls<TOnScrollBar>(w)) EXPECT_EQ(s->DefaultWidth, 10);

    PL_set_height_treeviews(w);
    EXPECT_EQ(m.TR_link_list->ItemHeight, 45);
    EXPECT_EQ(m.TR_phone_list->ItemHeight, 50);
    EXPECT_EQ(m.TR_agile_chat_list->ItemHeight, 10);
    EXPECT_EQ(m.TR_recv_msg_list->ItemHeight, 36);
    EXPECT_EQ(m.TR_user_buddy->ItemHeight, config()->get_treeview_item_height(1));
}

TEST_F(MainSkinTest, SavedWidthGoesToTheFormItWasAndTheLoginCardSavesNothing) {
    TFM_main& w = window();
    set([](TNY_dadi_config& c) {
        c.Env_main_full_form_width = 800;
        c.Env_main_mini_form_width = 380;
        c.Env_visible_right_tab = false;
    });
    ASSERT_EQ(w.visible_card(), mc_login);
    w.resize(520, 700);
    w.PL_save_form();
    EXPECT_EQ(config()->Env_main_mini_form_width, 380);
    EXPECT_EQ(config()->ReadInteger("form", "main_mini_form_width", -1), -1);

    w.PL_change_visible_card_panel(mc_main, false, false);
    w.resize(450, 700);
    w.PL_save_form();
    EXPECT_EQ(config()->Env_main_mini_form_width, 450);
    EXPECT_EQ(config()->Env_main_full_form_width, 800);
    EXPECT_EQ(config()->ReadInteger("form", "main_mini_form_width", -1), 450);
    EXPECT_EQ(config()->ReadInteger("form", "main_full_form_width", -1), 800);
    // Loading takes the width of the form the settings choose.
    set([](TNY_dadi_config& c) { c.Env_visible_right_tab = true; });
    w.PL_load_form();
    EXPECT_EQ(w.width(), 800);

    // The memo detail's attachment pane keeps its saved height while it fits, else shrinks
    // to the room minus the default height.
    QWidget& form = *w.main_layout().PA_tab_right_msg_form;
    QWidget title(&form), buttons(&form), files(&form);
    title.setObjectName("PA_tab_right_msg_title");
    buttons.setObjectName("PA_tab_right_msg_btns");
    files.setObjectName("PA_tab_right_msg_file");
    title.resize(100, 100);
    buttons.resize(100, 50);
    files.resize(100, 150);
    w.PL_save_panel(&files, false, false);
    for (const auto& [form_height, expected] : {std::pair{300, 150}, std::pair{260, 110 - 80}}) {
        form.setFixedHeight(form_height);
        w.PL_load_form();
        EXPECT_EQ(files.height(), expected) << form_height;
    }

    // The notice tab's buttons in a row from 5: without a count as wide as the caption and a
    // "W", with one wider by the count.
    QWidget notice_bar(&w);
    notice_bar.setObjectName("PA_tab_noti_top_menu");
    notice_bar.resize(300, 38);
    TOnGraphicButton all(&notice_bar), part(&notice_bar);
    all.setObjectName("BTN_noti_all");
    part.setObjectName("BTN_noti_part");
    all.SetCaption("All");
    part.SetCaption("Mine");
    all.resize(10, 30);
    part.resize(10, 30);
    part.hot_count_int = 3;
    w.PL_resize_form();
    const QFontMetrics metrics(w.font());
    EXPECT_EQ(notice_count_width(all), 0);
    EXPECT_GE(notice_count_width(part), 14 + 8);
    EXPECT_EQ(all.geometry(),
              QRect(5, 38 - 30 + 1,
                    metrics.horizontalAdvance("All") + metrics.horizontalAdvance("W"), 30));
    EXPECT_EQ(part.x(), all.x() + all.width() + 2);
    EXPECT_EQ(part.width(), metrics.horizontalAdvance("Mine") + metrics.horizontalAdvance("W") +
                                notice_count_width(part));
}

TEST_F(MainSkinTest, LoginCardCentresItsFieldsAndPlacesChecksAndLinks) {
    login_settings("logo_img_style=4\r\nedit_line_top=-1\r\nform_width=420\r\nform_height=640\r\n");
    set([](TNY_dadi_config& c) {
        c.Env_use_member_manage = false;
        c.Env_use_login_bottom_btn = true;
    });
    TFM_main& w = window();
    TNY_main_login& login = w.login();
    // The card's further controls come with the first server list; here made as it does.
    w.PL_change_visible_card_panel(mc_login, false, true);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    QApplication::processEvents();
    EXPECT_EQ(w.width(), 420);
    EXPECT_EQ(w.height(), 640);
    // The look sequence run again (a skin change) leaves the card's size alone.
    w.PL_apply_skin_form();
    EXPECT_EQ(w.height(), 640);
    auto* panel = w.CARD_login->findChild<QWidget*>("PA_login_main");
    ASSERT_NE(panel, nullptr);
    auto* id_box = w.CARD_login->findChild<QWidget*>("SP_user_id");
    auto* pass_box = w.CARD_login->findChild<QWidget*>("SP_pass");
    ASSERT_TRUE(id_box && pass_box);
    // The block of two lines, the button and one check box, centred in the panel.
    const int block = 2 * 24 + 40 + w.CB_auto_login->height() + 16;
    EXPECT_EQ(id_box->y(), (panel->height() - block) / 2);
    EXPECT_EQ(id_box->x(), (panel->width() - 150) / 2);
    EXPECT_EQ(id_box->size(), QSize(160, 40));
    EXPECT_EQ(w.ED_user_id->pos(), id_box->pos() + QPoint(4, 1));
    EXPECT_EQ(w.ED_user_id->width(), 140);
    EXPECT_EQ(pass_box->y(), id_box->y() + 40 + 8 + 4);
    EXPECT_EQ(w.BTN_login->y(), pass_box->y() + 40 + 8 + 12);
    EXPECT_EQ(w.BTN_login->size(), QSize(160, 40));
    // The login button waits for a password.
    EXPECT_FALSE(w.BTN_login->isEnabled());
    w.ED_password->setFocus();
    QTest::keyClicks(w.ED_password, "secret");
    EXPECT_TRUE(w.BTN_login->isEnabled());
    // A box shown later is placed again: one caption height under the button.
    w.CB_auto_login->show();
    QApplication::processEvents();
    EXPECT_EQ(w.CB_auto_login->x(), id_box->x() + 5);
    EXPECT_EQ(w.CB_auto_login->y(), w.BTN_login->y() + 40 + w.Skin_form->CaptionHeight);
    save(w, "main_login_look");

    // A shown link without the first one starts ten pixels right of the centring offset.
    if (login.LA_opt2) {
        ASSERT_FALSE(login.LA_opt1->isVisibleTo(w.CARD_login));
        const int span = login.LA_opt2->width() + 10;
        EXPECT_EQ(login.LA_opt2->x(), (panel->width() - span) / 2 + 10);
    }
}

TEST_F(MainSkinTest, LoginSkinSettingsReadColoursAndKeepTheirDefaults) {
    const TNY_login_skin_settings none = load_login_skin_settings(root + "missing.opt");
    EXPECT_EQ(none.form_width, 500);
    EXPECT_EQ(none.edit_line_color, gfx_color_darken(clWindow, 32));
    EXPECT_EQ(none.btn_login_back_color, clBtnFace);
    login_settings("edit_color=#FF0000\r\nbtn_login_back_color=clNone\r\nedit_line_width=180\r\n");
    const TNY_login_skin_settings s =
        load_login_skin_settings(root + "skin/form/default/form_set.opt");
    EXPECT_EQ(s.edit_color, 0x000000FF);
    EXPECT_EQ(s.edit_line_color, gfx_color_darken(0x000000FF, 32));
    EXPECT_EQ(s.btn_login_back_color, clNone) << "left for the card to derive";
    EXPECT_EQ(s.edit_line_width, 180);
    EXPECT_EQ(s.edit_line_height, 24);
}

TEST_F(MainSkinTest, LockCardShowsThePictureTextAndAnOkButtonThatWaitsForThePassword) {
    login_settings("btn_login_back_color=#000000\r\n");
    TFM_main& w = window();
    w.show();
    w.PL_change_visible_card_panel(mc_lock, false, false);
    ASSERT_EQ(w.visible_card(), mc_lock);
    QApplication::processEvents();
    auto* img = w.CARD_lock->findChild<QLabel*>("IMG_lock");
    auto* desc = w.CARD_lock->findChild<QLabel*>("LA_lock_desc");
    auto* edit = w.CARD_lock->findChild<QLineEdit*>("ED_lock_pass");
    auto* ok = w.CARD_lock->findChild<QPushButton*>("BT_lock_ok");
    ASSERT_TRUE(img && desc && edit && ok);
    EXPECT_EQ(img->size(), QSize(120, 120));
    EXPECT_EQ(desc->text(), dictionary_text(11000));
    EXPECT_EQ(ok->size(), QSize(150, 40));
    // Centred: the picture, the text 40 below, the box 20 below that, the button 5 under it.
    EXPECT_EQ(img->x(), (w.width() - 120) / 2);
    EXPECT_EQ(desc->y(), img->y() + 160);
    EXPECT_EQ(ok->x(), (w.width() - 150) / 2);
    // On a black button the text is light.
    const TColor text = gfx_contrast_color(clBlack, clBtnShadow);
    EXPECT_TRUE(gfx_is_light_color(text));
    EXPECT_TRUE(ok->styleSheet().contains(qcolor_name(text))) << ok->styleSheet().toStdString();
    EXPECT_FALSE(ok->isEnabled());
    edit->setFocus();
    QTest::keyClicks(edit, "pw");
    EXPECT_TRUE(ok->isEnabled());
    save(w, "main_lock_look");
    // A skin colour repaints the lock card, its text readable on it.
    w.PL_apply_skin_color(0x00302010);
    auto* panel = dynamic_cast<TOnGradientPanel*>(w.CARD_lock->findChild<QWidget*>("PA_lock_main"));
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->Color(), 0x00302010);
    EXPECT_EQ(desc->palette().color(QPalette::WindowText).name(),
              qcolor_name(gfx_contrast_color(0x00302010, clWindowText)));
}

TEST_F(MainSkinTest, BuddyCardStacksTheFixedButtonsAndTheProfileButtonOpensThePresenceMenu) {
    own_contact("kim", "Kim");
    TFM_main& w = window();
    w.resize(400, 760);
    w.show();
    w.PL_change_visible_card_panel(mc_main, false, false);
    ASSERT_EQ(w.visible_card(), mc_main);
    QApplication::processEvents();
    // The arranged card's lists take their row heights.
    EXPECT_EQ(w.main_layout().TR_link_list->ItemHeight, 45);
    EXPECT_EQ(w.minimumSize(), QSize(360, 740));
    EXPECT_TRUE(w.Skin_form->ShowPushpin());
    auto* more = w.findChild<QWidget*>("PA_func_btns_more");
    auto* bar = w.findChild<QWidget*>("PA_func_btns");
    ASSERT_TRUE(more && bar);
    struct Case {
        bool more_btn, srh, help;
        int height;
        std::vector<const char*> order;  // bottom up
    };
    for (const Case& k :
         {Case{false, false, false, 100, {"BTN_func_setup"}},
          Case{true,
               true,
               true,
               220,
               {"BTN_func_setup", "BTN_func_srh", "BTN_func_help", "BTN_func_more"}}}) {
        set([&](TNY_dadi_config& c) {
            c.Env_visible_left_more_btn = k.more_btn;
            c.Env_visible_left_srh_btn = k.srh;
            c.Env_use_help_btn = k.help;
        });
        PL_reposition_more_btn(w);
        EXPECT_EQ(more->height(), k.height);
        EXPECT_EQ(more->y(), bar->height() - k.height - 10);
        int below = more->height() - 62;
        for (const char* name : k.order) {
            auto* b = more->findChild<QWidget*>(name);
            ASSERT_TRUE(b && !b->isHidden()) << name;
            EXPECT_EQ(b->y() + b->height(), below - 10) << name;
            below = b->y();
        }
    }
    auto* profile = w.findChild<TOnGraphicButton*>("BTN_profile");
    ASSERT_NE(profile, nullptr);
    EXPECT_EQ(profile->Caption(), "Kim");
    EXPECT_TRUE(profile->InitialName) << "no picture of the user's own";
    save(w, "main_buddy_look");
    // The presence menu comes with the first server list; one of the test's stands in.
    if (!w.login().PM_user_state) w.login().PM_user_state = new QMenu(&w);
    w.login().PM_user_state->addAction("online");
    QTest::mouseClick(profile, Qt::LeftButton, {}, profile->rect().center());
    EXPECT_TRUE(w.login().PM_user_state->isVisible());
    w.login().PM_user_state->hide();
}
