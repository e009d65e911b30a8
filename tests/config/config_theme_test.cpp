// Theme colours, fonts and scale of the settings object, and the colour text and arithmetic
// they stand on.
#include <gtest/gtest.h>

#include "config/color_text.h"
#include "config/dadi_config.h"
#include "config/size_globals.h"

namespace {

TEST(ColorText, NamesNumbersAndHtml) {
    const std::pair<const char*, TColor> cases[] = {
        {"clNone", clNone},           {"clwindow", clWindow},
        {"clBtnShadow", clBtnShadow}, {"clNavy", clNavy},
        {"$00436A04", 0x00436A04},    {"$1FFFFFFF", clNone},
        {"0x0000FF", clRed},          {"255", clRed},
        {"-16777211", clWindow},      {"#FF0000", clRed},
        {"#12345", clWindow},         {"#GG0000", clWindow},
        {"nonsense", clNone},         {"", clNone},
        {"$123456789", clNone},
    };
    for (auto [text, colour] : cases) EXPECT_EQ(text_to_color(QLatin1String(text)), colour) << text;
    EXPECT_EQ(color_to_text(clNone), QStringLiteral("clNone"));
    EXPECT_EQ(color_to_text(clWindowText), QStringLiteral("clWindowText"));
    EXPECT_EQ(color_to_text(0x00436A04), QStringLiteral("$00436A04"));
    EXPECT_EQ(color_to_text(0x000B9BD2), QStringLiteral("$000B9BD2"));
}

TEST(ColorMath, Arithmetic) {
    EXPECT_EQ(gfx_color_darken(make_rgb(255, 100, 0), 51), make_rgb(204, 80, 0));
    EXPECT_EQ(gfx_color_lighten(clBlack, 32), make_rgb(32, 32, 32));
    EXPECT_EQ(gfx_color_darken(clWindow, 8), make_rgb(247, 247, 247));  // system colour resolved
    EXPECT_EQ(gfx_color_multiply_blend(clWhite, clBlack, make_rgb(0, 128, 256 - 1)),
              make_rgb(0, 127, 254));
    EXPECT_TRUE(gfx_is_light_color(clWindow));
    EXPECT_FALSE(gfx_is_light_color(make_rgb(128, 128, 128)));
    EXPECT_EQ(gfx_color_shade(clWhite, 255), clBlack);
    EXPECT_EQ(gfx_color_shade(clBlack, 255), clWhite);
    EXPECT_EQ(gfx_contrast_color(clBlack, clBlack), clWhite);
    EXPECT_EQ(gfx_contrast_color(make_rgb(40, 40, 40), make_rgb(50, 50, 50)),
              make_rgb(214, 214, 214));
    EXPECT_EQ(gfx_contrast_color(clWhite, clWhite), clBlack);
    EXPECT_EQ(gfx_contrast_color(clWhite, clBlack), clBlack);
}

TEST(Theme, SkinColourByTheme) {
    TNY_dadi_config c;
    c.Env_skin_thema_white = 0x111111;
    c.Env_skin_thema_dark = 0x222222;
    c.Env_skin_thema_etc1 = 0x333333;
    c.Env_skin_thema_etc2 = 0x444444;
    const std::pair<int, TColor> cases[] = {{0, 0x111111}, {1, 0x222222}, {2, 0x333333},
                                            {3, 0x444444}, {4, 0x111111}, {-1, 0x111111}};
    for (auto [thema, colour] : cases) {
        c.Env_thema = thema;
        EXPECT_EQ(c.thema_skin_color(), colour) << thema;
    }
    c.Env_thema = 1;
    c.Env_skin_thema_dark = clNone;
    EXPECT_EQ(c.thema_skin_color(), gfx_color_darken(clBtnShadow, 174));
    EXPECT_TRUE(c.is_thema_skin_color(0x333333));
    EXPECT_FALSE(c.is_thema_skin_color(0x555555));
}

TEST(Theme, FourVariantsFallBackToBaseThenSkin) {
    TNY_dadi_config c;
    c.Env_skin_thema_etc1 = 0x0A0B0C;
    c.Env_thema = 2;
    EXPECT_EQ(c.get_main_func_btns_backcolor(), 0x0A0B0C);  // all not set: the etc1 skin colour
    c.Env_main_func_btns_backcolor = 0x010101;
    EXPECT_EQ(c.get_main_func_btns_backcolor(), 0x010101);
    c.Env_main_func_btns_backcolor_etc1 = 0x020202;
    EXPECT_EQ(c.get_main_func_btns_backcolor(), 0x020202);
    c.Env_thema = 3;
    c.Env_chat_back_color = c.Env_chat_back_color_etc2 = clNone;  // as the file's defaults
    EXPECT_EQ(c.get_chat_back_color(), clNone);
    c.Env_chat_back_color = 0x030303;
    EXPECT_EQ(c.get_chat_back_color(), 0x030303);
    c.Env_chat_back_color_etc2 = 0x040404;
    EXPECT_EQ(c.get_chat_back_color(), 0x040404);
    c.Env_thema = 9;  // unknown theme: the base field
    EXPECT_EQ(c.get_chat_back_color(), 0x030303);
}

TEST(Theme, AutoChangeColourFillsOnlyUnset) {
    TNY_dadi_config c;
    c.Env_treeview_color = QStringLiteral("clNone");
    c.Env_select_color = QStringLiteral("clNone");
    c.Env_user_color = clNone;
    c.Env_count_color = clNone;
    c.Env_group_color = 0x123456;
    c.Env_main_func_btns_backcolor = clNone;
    c.auto_change_color(clWhite);
    EXPECT_EQ(c.Env_skin_color, clWhite);
    EXPECT_EQ(c.Env_main_func_btns_backcolor, clDefault);
    EXPECT_EQ(c.Env_treeview_color, QStringLiteral("clWhite"));
    EXPECT_EQ(c.Env_select_color, color_to_text(gfx_color_shade_strong(clWhite, 128)));
    EXPECT_EQ(c.Env_user_color, gfx_contrast_color(clWhite, clWindowText));
    EXPECT_EQ(c.Env_count_color, clWindow);
    EXPECT_EQ(c.Env_group_color, 0x123456);
    EXPECT_FALSE(c.Env_btn_use_back_color);
}

TEST(Scale, FactorFontsAndHtml) {
    TNY_dadi_config c;
    c.set_scale_factor(0);
    EXPECT_EQ(c.get_scale_factor(100), 100);
    EXPECT_EQ(c.get_font_size(2), 12);
    c.set_scale_factor_index(3);
    EXPECT_EQ(c.get_scale_factor(100), 127);
    EXPECT_TRUE(c.is_over_screen_ppi());
    EXPECT_EQ(c.get_font_size(0), c.get_scale_factor(8));  // counts 2 less above 100 %
    c.set_scale_factor_index(9);                           // unknown index: unchanged
    EXPECT_EQ(c.get_scale_factor(100), 127);
    c.set_scale_factor(-1);
    EXPECT_FLOAT_EQ(c.Env_scalefactor, 0.96f);
    EXPECT_FLOAT_EQ(c.Env_scalefactor_d, 0.96f);
    EXPECT_EQ(c.get_scale_factor(37), 37);
    c.set_scale_factor(1.5f);
    EXPECT_FLOAT_EQ(c.Env_scalefactor_d, 0.96f);
    EXPECT_EQ(c.get_scale_factor(96), 150);

    c.set_scale_factor(0);
    c.Env_font_height = 20;
    check_height = 24;
    EXPECT_EQ(c.get_font_height(1), 24);
    EXPECT_EQ(c.get_font_height(2), 42);
    check_height = 0;
    EXPECT_EQ(c.get_edit_height(1), 31);
    EXPECT_EQ(TNY_dadi_config::get_current_ppi_scale_factor(96), 116);

    screen_ppi = 120.0f;
    c.set_scale_factor_index(0);
    EXPECT_FLOAT_EQ(c.Env_scalefactor, 1.16f);
    EXPECT_EQ(c.get_html_scale_factor(), 155);
    screen_ppi = 100.0f;
    EXPECT_FLOAT_EQ(TNY_dadi_config::get_scale_factor_ppi(), 1.0f);
    screen_ppi = 96.0f;
}

TEST(Scale, ClampsAndFontStyle) {
    EXPECT_EQ(clamp_0_3(3, 0), 3);
    EXPECT_EQ(clamp_0_3(4, 1), 1);
    EXPECT_EQ(clamp_0_10(-1, 5), 5);
    EXPECT_EQ(int_to_font_style(5), fs_bold | fs_underline);
    EXPECT_EQ(int_to_font_style(0x1F), 0x0F);
}

}  // namespace
