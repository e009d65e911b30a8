// The skin-colour helpers of the controls.
#include "edits/control_colors.h"

#include "config/dadi_config.h"
#include "controls/gradient_panel.h"
#include "controls/on_bit_btn.h"
#include "controls/on_check_box.h"
#include "controls/on_scroll_bar.h"
#include "controls/on_section_label.h"
#include "controls/on_splitter.h"
#include "core/common_helpers_text.h"
#include "edits/on_combo_edit.h"
#include "edits/on_custom_edit.h"

namespace {

// Spreads one skin colour over a control: fills take it as given, while borders, highlights and
// thumbs take shades of it. Where text must stay readable on a computed background, its colour
// goes through a contrast function. Edits, memos and combos share edit_base_colors and then
// edit_border_colors; the second overwrites colours the first has set, so the order matters.
// Scroll bars get their geometry and their colours from separate functions.
constexpr int kKeepHideModeTag = 40;
constexpr int kBarWidth = 10;

// Steps shared by the edit and the combo: colours, style and disabled colours.
void edit_base_colors(TOnCustomEdit* edit, TColor colour) {
    edit->SetColor(colour);
    edit->SetFontColor(gfx_contrast_color(colour, clWindowText));
    TOnEditStyle& style = edit->EditStyle();
    // Focus, kill and border colours all start as the background, so the border blends in unless
    // edit_border_colors changes it afterwards.
    style.SetFocusColor(colour);
    style.SetKillColor(colour);
    style.SetBorderColor(colour);
    edit->EditLabel().SetColor(colour);
    edit->EditLabel().SetStyle(edit_lsNone);
    const TColor disabled = gfx_color_shade_strong(colour, 92);
    edit->EditDisableColor().SetBackColor(disabled);
    // Contrast is measured against the disabled shade, not the normal background, since that is
    // what lies behind the text then.
    edit->EditDisableColor().SetTextColor(gfx_contrast_color(disabled, clWindowText));
}

void edit_border_colors(TOnCustomEdit* edit, TColor colour, bool single_border,
                        bool focus_highlight) {
    TOnEditStyle& style = edit->EditStyle();
    if (single_border) {
        style.SetBorderStyle(edit_bsSingle);
        style.SetBorderHotStyle(edit_bsSingle);
        style.SetBorderColor(gfx_color_shade(colour, 16));
    }
    if (focus_highlight) {
        style.SetFocusColor(gfx_color_shade_strong(colour, 8));
        style.SetBorderHotColor(gfx_color_shade(colour, 64));
    }
}

}  // namespace

void apply_scrollbar_style(TOnScrollBar* bar, bool hidden, bool transparent, QWidget* parent) {
    if (!bar) return;
    // The tag protects only this flag; the geometry below still follows hidden.
    if (bar->property("Tag").toInt() != kKeepHideModeTag) bar->UseHideScoll = hidden;
    const int width = config()->get_scale_factor(kBarWidth);
    if (hidden) {
        if (parent && bar->parentWidget() != parent) bar->setParent(parent);
        // Parked just past the right edge: in a parent of 300 by 200 the bar gets x 300, width 0
        // and height 200.
        if (QWidget* p = bar->parentWidget()) bar->setGeometry(p->width(), 0, 0, p->height());
    } else if (QWidget* p = bar->parentWidget()) {
        // Only x and width change here. With a scaled width of 10 in a parent 300 wide, x becomes
        // 290.
        bar->setGeometry(p->width() - width, bar->y(), width, bar->height());
    } else {
        bar->resize(width, bar->height());
    }
    bar->SetCanFocused(true);
    // Set in both modes: a hidden bar has no width of its own, so its scaled width is kept here.
    bar->DefaultWidth = width;
    bar->SmallChange = bar->LargeChange = 5;
    bar->Transparent = transparent;
    bar->update();
}

void set_scrollbar_default_width(TOnScrollBar* bar, int width) {
    if (bar) bar->DefaultWidth = width;
}

void apply_scrollbar_color(TOnScrollBar* bar, TColor colour, TColor blend) {
    if (!bar) return;
    bar->BackColor = colour;
    // Both thumb colours use the same blend weight and differ only in the shade step, 180 at rest
    // and 196 when active.
    bar->ThumbColor = gfx_color_alpha_mix(gfx_color_shade(colour, 180), blend, 192);
    bar->ThumbActiveColor = gfx_color_alpha_mix(gfx_color_shade(colour, 196), blend, 192);
    bar->update();
}

void apply_checkbox_color(TOnCheckBox* box, TColor back, TColor text, TColor disabled_text) {
    if (!box) return;
    TNY_font font = box->Font();
    // The font is read, recoloured and set back, so its other properties stay as they were.
    font.Color = gfx_contrast_color(back, text);
    box->SetFont(font);
    box->BackColor = back;
    box->SetColorDisableFont(gfx_contrast_color(back, disabled_text));
    box->UseBackColor = config()->Env_btn_use_back_color;
    box->update();
}

void apply_panel_color(TOnGradientPanel* panel, TColor colour, TColor font_colour) {
    if (!panel) return;
    panel->SetColor(colour);
    // Equal begin and end colours make the gradient a flat fill.
    panel->SetBeginColor(colour);
    panel->SetEndColor(colour);
    panel->Font.Color = font_colour;
    panel->SetBorderColor(gfx_color_shade(colour, 24));
}

void apply_edit_color(TOnCustomEdit* edit, TColor colour, bool single_border, bool keep_hot,
                      bool keep_edges, bool focus_highlight) {
    if (!edit) return;
    edit_base_colors(edit, colour);
    edit_border_colors(edit, colour, single_border, focus_highlight);
    // Hot tracking is only switched on here, never off: with keep_hot, or without focus_highlight,
    // the style keeps the state it had.
    if (focus_highlight && !keep_hot) edit->EditStyle().SetHotTrack(true);
    if (!keep_edges) edit->EditStyle().SetEdges(0);
    edit->update();
}

void apply_memo_color(TOnCustomEdit* memo, TColor colour, bool single_border, bool keep_hot,
                      bool keep_edges, bool focus_highlight) {
    apply_edit_color(memo, colour, single_border, keep_hot, keep_edges, focus_highlight);
}

void apply_combo_color(TOnCustomComboEdit* combo, TColor colour, bool single_border,
                       bool keep_edges, bool focus_highlight) {
    if (!combo) return;
    edit_base_colors(combo, colour);
    combo->EditStyle().SetBorderHotColor(colour);
    // The drop-down list: its back is the focus colour, the chosen row a lighter one.
    combo->PopupBorderColor = colour;
    TOnComboStyle& list = combo->EditComboStyle();
    list.ColorBar = gfx_color_lighten(colour, 64);
    TNY_font bar_font = list.BarFont();
    // The row's text is contrasted with the lightened bar colour, not with the edit's background.
    bar_font.Color = gfx_contrast_color(list.ColorBar, clWindowText);
    list.SetBarFont(bar_font);
    // Must follow the plain hot border colour set above; in the other order the highlight of
    // focus_highlight would be lost.
    edit_border_colors(combo, colour, single_border, focus_highlight);
    if (!keep_edges) combo->EditStyle().SetEdges(0);
    combo->update();
}

void apply_tab_button_color(TOnBitBtn* button, bool selected) {
    if (!button) return;
    button->setFocusPolicy(Qt::NoFocus);
    const TColor face = selected ? config()->Env_org_tab_select_color : clWhite;
    button->SetStartColor(face);
    button->SetEndColor(face);
    // Blue sits in the high byte of a TColor: 0xE6 is blue 230, 0xE2 green 226 and 0xDE red 222.
    button->SetLineColor(0xE6E2DE);  // (222, 226, 230)
    TNY_font f = button->Font;
    f.Size = 9;
    // The selected face comes from the configuration and may be dark, so its text colour is
    // computed; the other face is fixed white, so black will do.
    f.Color = selected ? TColor(contrast_text_color(std::int32_t(face))) : clBlack;
    button->SetFont(f);
    button->setProperty("Tag", selected ? 99 : 0);
}

void apply_splitter_color(TOnSplitter* splitter, TColor colour) {
    if (!splitter) return;
    splitter->SetTextureColor1(colour);
    splitter->SetTextureColor2(colour);
    // The button highlight is the one colour that differs from the flat texture.
    splitter->SetButtonHighlightColor(gfx_color_darken(colour, 16));
}

void apply_section_label_color(TOnSectionLabel* label, TColor colour, TColor line_colour) {
    if (!label) return;
    label->SetStartColor(colour);
    label->SetEndColor(colour);
    label->SetLineColor(line_colour);
    TNY_font font = label->Font();
    // Only the text is adapted to the background; line_colour is used as the caller gave it.
    font.Color = gfx_contrast_color(colour, clWindowText);
    label->SetFont(font);
}
