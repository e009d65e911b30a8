// The skin-colour helpers on real controls: what each derives from one colour.
#include "edits/control_colors.h"

#include <gtest/gtest.h>

#include <QWidget>

#include "config/dadi_config.h"
#include "controls/gradient_panel.h"
#include "controls/on_bit_btn.h"
#include "controls/on_check_box.h"
#include "controls/on_scroll_bar.h"
#include "controls/on_section_label.h"
#include "edits/on_combo_edit.h"
#include "edits/on_custom_edit.h"

namespace {

constexpr TColor kSkin = 0x00F4E8DC;  // a light skin colour
constexpr TColor kDark = 0x00402010;

TEST(ControlColors, ScrollBarsTakeTheColourAndAThumbMixedIntoTheBlend) {
    QWidget parent;
    parent.resize(200, 100);
    TOnScrollBar bar(&parent);
    apply_scrollbar_color(&bar, kSkin, 0x00E7E7E7);
    EXPECT_EQ(bar.BackColor, kSkin);
    // The thumb colour takes two steps: the skin is shaded by 180, then mixed at alpha 192 with
    // the blend colour passed in. A change to either number in the helper has to be repeated here.
    EXPECT_EQ(bar.ThumbColor, gfx_color_alpha_mix(gfx_color_shade(kSkin, 180), 0x00E7E7E7, 192));
    EXPECT_NE(bar.ThumbActiveColor, bar.ThumbColor);

    // Cleared first, so that finding it true after the call shows the helper set it.
    bar.UseHideScoll = false;
    apply_scrollbar_style(&bar, true, true, &parent);
    EXPECT_TRUE(bar.UseHideScoll);
    // With both flags true the bar folds to no width and sits at the parent's right edge, x 200
    // for this 200 by 100 parent.
    EXPECT_EQ(bar.width(), 0);
    EXPECT_EQ(bar.x(), parent.width());
    EXPECT_EQ(bar.height(), parent.height());
    EXPECT_TRUE(bar.Transparent);
    EXPECT_EQ(bar.SmallChange, 5);
    // A bar tagged 40 keeps its hide mode.
    bar.setProperty("Tag", 40);
    apply_scrollbar_style(&bar, false, false, &parent);
    EXPECT_TRUE(bar.UseHideScoll);
    EXPECT_EQ(bar.width(), config()->get_scale_factor(10));
    // Once the bar has a width it is moved left by as much, so it lies inside the parent instead
    // of starting at its edge.
    EXPECT_EQ(bar.x() + bar.width(), parent.width());
}

TEST(ControlColors, PanelsCheckBoxesAndSectionLabelsReadOnTheirColour) {
    TOnGradientPanel panel;
    apply_panel_color(&panel, kDark, clWhite);
    EXPECT_EQ(panel.Color(), kDark);
    // Begin and end get the same colour, so the gradient has nothing to blend and looks flat.
    EXPECT_EQ(panel.BeginColor(), kDark);
    EXPECT_EQ(panel.EndColor(), kDark);
    EXPECT_EQ(panel.Font.Color, clWhite);
    EXPECT_EQ(panel.BorderColor(), gfx_color_shade(kDark, 24));

    TOnCheckBox box;
    apply_checkbox_color(&box, kDark, clWindowText, gfx_color_darken(clBtnFace, 64));
    EXPECT_EQ(box.BackColor, kDark);
    // This alone would still pass if gfx_contrast_color handed its input back, so the next check
    // looks at the resolved RGB as well.
    EXPECT_EQ(box.Font().Color, gfx_contrast_color(kDark, clWindowText));
    EXPECT_NE(color_to_rgb(box.Font().Color), clBlack);  // black text does not read on dark

    TOnSectionLabel label;
    apply_section_label_color(&label, kDark, 0x00FF0000);
    EXPECT_EQ(label.StartColor(), kDark);
    EXPECT_EQ(label.LineColor(), 0x00FF0000);
    EXPECT_EQ(label.Font().Color, gfx_contrast_color(kDark, clWindowText));
}

TEST(ControlColors, EditsTakeTheColourWithTheirBorderAndFocusRules) {
    TOnCustomEdit edit;
    // The four flags are positional; here the first and the last are on. The focus colour is a
    // stronger shade, while the kill colour stays the plain skin.
    apply_edit_color(&edit, kSkin, true, false, false, true);
    EXPECT_EQ(edit.Color(), kSkin);
    EXPECT_EQ(edit.EditStyle().BorderStyle(), edit_bsSingle);
    EXPECT_EQ(edit.EditStyle().BorderColor(), gfx_color_shade(kSkin, 16));
    EXPECT_EQ(edit.EditStyle().FocusColor(), gfx_color_shade_strong(kSkin, 8));
    EXPECT_EQ(edit.EditStyle().KillColor(), kSkin);
    EXPECT_EQ(edit.EditStyle().BorderHotColor(), gfx_color_shade(kSkin, 64));
    EXPECT_EQ(edit.EditStyle().Edges(), 0u);
    EXPECT_EQ(edit.EditLabel().Style(), edit_lsNone);
    EXPECT_EQ(edit.EditDisableColor().BackColor(), gfx_color_shade_strong(kSkin, 92));

    // Without the options the border stays the colour and the edges stay.
    TOnCustomEdit plain;
    // Set beforehand, so that finding the edges again shows the call left them alone.
    plain.EditStyle().SetEdges(kAllEdges);
    apply_edit_color(&plain, kSkin, false, false, true, false);
    EXPECT_EQ(plain.EditStyle().BorderColor(), kSkin);
    EXPECT_EQ(plain.EditStyle().FocusColor(), kSkin);
    EXPECT_EQ(plain.EditStyle().Edges(), kAllEdges);

    TOnComboEdit combo;
    apply_combo_color(&combo, kSkin, false, false, false);
    EXPECT_EQ(combo.PopupBorderColor, kSkin);
    EXPECT_EQ(combo.EditComboStyle().ColorBar, gfx_color_lighten(kSkin, 64));
}

TEST(ControlColors, ASelectedTabOnADarkColourGetsWhiteText) {
    // The helper takes no colour argument, so the dark colour must be in the configuration before
    // it runs.
    update_config([](TNY_dadi_config& c) { c.Env_org_tab_select_color = kDark; });
    TOnBitBtn tab;
    apply_tab_button_color(&tab, true);
    EXPECT_EQ(tab.Font.Color, clWhite);
    // The Tag property follows the selected state: 99 while selected, back to 0 by the second
    // call.
    EXPECT_EQ(tab.property("Tag").toInt(), 99);
    apply_tab_button_color(&tab, false);
    EXPECT_EQ(tab.Font.Color, clBlack);
    EXPECT_EQ(tab.property("Tag").toInt(), 0);
}

}  // namespace
