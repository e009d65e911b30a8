// TNY_chat_tab: the chat pane's look - the shown room's background (plain colour, pattern or
// picture, reaching under the input or not), the bubble colours, the chat font, and the
// colours the title bar, the panels, the send button and the input buttons take from it.
#include <QFileInfo>

#include "chatlines/chat_style.h"
#include "chatview/on_chat_view.h"
#include "config/color_text.h"
#include "config/dadi_config.h"
#include "config/skin_paths.h"
#include "controls/gradient_panel.h"
#include "controls/graphic_button.h"
#include "core/log_thread.h"
#include "edits/on_chat_rich_edit.h"
#include "graphics/picture_cache.h"
#include "model/chat_room_item.h"
#include "model/chat_room_setup.h"
#include "views/chat_send.h"
#include "views/chat_tab.h"

namespace {

constexpr TColor kPanelBorder = 15167035;

// A background file as stored in the room's settings: a path, or a name of the skin.
QString background_file(const QString& name) {
    // An existing path wins over a skin name, and an empty name stays empty instead of being
    // looked up in the skin.
    if (name.isEmpty() || QFileInfo::exists(name)) return name;
    return skin_image(name);
}

// Kinds 1 and 3 are picture backgrounds, 2 a pattern, 0 a plain colour.
bool is_picture_kind(int kind) {
    return kind == 1 || kind == 3;
}

}  // namespace

// Applies the shown room's look in order: background, bubbles, then font. With room_colours false
// the bubbles take the configured defaults, while background and font still come from the room.
void TNY_chat_tab::PL_setup_chat_form_at_right(bool room_colours) {
    TNY_chat_room_item* room = chat_tab_room;
    if (!room) return;
    const auto c = config();
    PA_tab_right_chat_top->SetBorderBottom(true);
    const bool loaded = room->load_setup_info();
    // A reference into the room, so the colours written to it further down change the room's own
    // record.
    TNY_chat_setup& setup = room->chat_setup_info();
    const auto bubbles = [&](bool own) {
        // The left colour decides for both sides: when it is empty, a right colour alone is not
        // used and both defaults apply.
        const bool room_set = own && room_colours && !setup.select_left_color.isEmpty();
        PL_set_bubble_color_at_chat_tab(true, room_set
                                                  ? setup.select_left_color
                                                  : color_to_text(c->Env_chat_default_color_left));
        PL_set_bubble_color_at_chat_tab(
            false,
            room_set ? setup.select_right_color : color_to_text(c->Env_chat_default_color_right));
    };
    if (c->Env_use_apply_chat_form_background) {
        if (loaded) {
            // The setters take edit in the opposite sense of select_edit, hence the negations. A
            // kind other than 1, 2 or 3 falls through to the plain colour.
            if (setup.select_kind == 2)
                PL_set_pattern_at_chat_tab(background_file(setup.select_pattern),
                                           setup.select_splite, !setup.select_edit);
            else if (is_picture_kind(setup.select_kind))
                PL_set_picture_at_chat_tab(background_file(setup.select_picture),
                                           !setup.select_edit, setup.select_pic_kind == 1);
            else
                PL_set_color_at_chat_tab(text_to_color(setup.select_color), !setup.select_edit);
            bubbles(true);
        } else {
            PL_set_color_at_chat_tab(clWhite, false);
            bubbles(false);
            // The defaults become the room's own colours.
            setup.select_left_color = color_to_text(c->Env_chat_default_color_left);
            setup.select_right_color = color_to_text(c->Env_chat_default_color_right);
        }
    } else {
        // With room backgrounds switched off the skin colour fills the pane, yet a room with
        // loaded settings may still keep its own bubble colours.
        PL_set_color_at_chat_tab(c->Env_skin_color, false);
        bubbles(loaded);
    }
    // The chat font of the room.
    TNYChatViewFontInfo& font = sender->FC_chat_font;
    // This record lives in sender and is handed over with text sent from the tab. An empty name or
    // a size of 0 or less falls back to the configured font, an empty colour to black.
    font.FontName = setup.select_fontname.isEmpty() ? c->Env_font_name : setup.select_fontname;
    font.FontSize = setup.select_fontsize > 0 ? setup.select_fontsize : c->Env_font_size;
    font.FontStyle = setup.select_fontstyle;
    font.FontColor =
        setup.select_fontcolor.isEmpty() ? clBlack : text_to_color(setup.select_fontcolor);
    TNY_font f = ED_chat->Font();
    f.Name = font.FontName;
    f.Style = font.FontStyle;
    f.Color = TColor(font.FontColor);
    // Scaling touches the input's font alone; FC_chat_font keeps the unscaled size that is passed
    // on when sending.
    f.Size = c->Env_change_font_size ? font.FontSize : c->get_scale_factor(font.FontSize);
    ED_chat->SetFont(f);
    if (c->Env_change_font_size) ED_chat->SetEmptyFont(f);
    // Comes last because it applies the font the input has at this moment.
    PL_check_block_words_at_chat_tab();
}

void TNY_chat_tab::PL_set_bubble_color_at_chat_tab(bool left, const QString& colour) {
    VIEW_chat->set_bubble_color(left, config()->Env_skin_color, text_to_color(colour));
}

// Gives the pane a plain background and drops any pattern or picture. The colour passed on at the
// end is read back from the form panel, so the panel's own colours have to be set before that.
void TNY_chat_tab::PL_set_color_at_chat_tab(unsigned colour, bool edit) {
    const auto c = config();
    const TColor C = TColor(colour);
    const TColor back = c->get_chat_back_color();
    // The skin colour alone is exchanged for the configured back colour; a room that chose another
    // colour keeps it. With room backgrounds switched off nothing is exchanged.
    const bool apply_back =
        back != clNone && C == c->Env_skin_color && c->Env_use_apply_chat_form_background;
    const TColor top = c->Env_use_chat_top_bitmap && apply_back ? back : C;
    PA_tab_right_chat_top->SetBeginColor(top);
    PA_tab_right_chat_top->SetEndColor(top);
    // The form panel and the transcript each hold a background of their own. Both are cleared, or
    // the picture of the room shown before would stay behind the lines.
    PA_tab_right_chat_form->SetBackImageFile({});
    PA_tab_right_chat_form->SetBackgroundStyle(bsNoBitmap);
    VIEW_chat->BackgroundBitmap = {};
    VIEW_chat->BackgroundStyle = bsNoBitmap;
    const TColor form = apply_back ? back : C;
    PA_tab_right_chat_form->SetBeginColor(form);
    PA_tab_right_chat_form->SetEndColor(form);
    PA_tab_right_chat_edit->SetBorderStyle(bsNone);
    ED_chat->SetColor(c->Env_chat_edit_color);
    TNY_font f = ED_chat->Font();
    // The text colour is matched to the input's new back colour, so that it stays readable on it.
    f.Color = gfx_contrast_color(c->Env_chat_edit_color, f.Color);
    ED_chat->SetFont(f);
    PL_check_block_words_at_chat_tab();
    // Undoes the transparency that PL_edit_backcolor_at_chat_tab gives these panels when a
    // background reaches under the input.
    if (!edit) {
        PA_tab_right_chat_bottom->SetTransparent(false);
        PA_tab_right_chat_btns->SetTransparent(false);
    }
    PA_tab_right_chat_view->SetBorderBottom(true);
    PA_tab_right_chat_bottom->SetBorderTop(true);
    PL_set_chat_tab_colors(PA_tab_right_chat_form->erase_color());
}

void TNY_chat_tab::PL_set_pattern_at_chat_tab(const QString& pattern, bool splite, bool edit) {
    (void)edit;  // the room's select_edit decides below
    // Set before PL_edit_backcolor_at_chat_tab runs, which reads this style back to choose how far
    // down the background goes.
    PA_tab_right_chat_form->SetBackgroundStyle(splite ? bsSplite : bsTiled);
    PA_tab_right_chat_form->SetBackgroundLeft(1);
    PA_tab_right_chat_form->SetBackgroundTop(1);
    PA_tab_right_chat_form->SetBackImageFile(pattern);
    // The transcript shows the tiles behind its lines.
    VIEW_chat->BackgroundBitmap = gfx_cached_picture(pattern);
    VIEW_chat->BackgroundStyle = bsTiled;
    PA_tab_right_chat_form->SetTransparent(false);
    PA_tab_right_chat_form->RefreshSize();
    PL_edit_backcolor_at_chat_tab();
    PL_set_chat_tab_colors(PA_tab_right_chat_form->erase_color());
}

void TNY_chat_tab::PL_set_picture_at_chat_tab(const QString& file, bool edit, bool fill) {
    (void)edit;
    // fill stretches the picture in the panel and in the transcript alike; without it both tile,
    // so the two layers keep the same manner of drawing.
    PA_tab_right_chat_form->SetBackgroundStyle(fill ? bsResizeFill : bsTiled);
    PA_tab_right_chat_form->SetBackgroundLeft(0);
    PA_tab_right_chat_form->SetBackgroundTop(0);
    PA_tab_right_chat_form->SetBackImageFile(file);
    VIEW_chat->BackgroundBitmap = gfx_cached_picture(file);
    VIEW_chat->BackgroundStyle = fill ? bsStretched : bsTiled;
    PA_tab_right_chat_form->SetTransparent(false);
    PA_tab_right_chat_form->RefreshSize();
    PL_edit_backcolor_at_chat_tab();
    PL_set_chat_tab_colors(PA_tab_right_chat_form->erase_color());
}

// Settles the input's side of a pattern or picture. A plain colour returns early, since
// PL_set_color_at_chat_tab has coloured the input itself.
void TNY_chat_tab::PL_edit_backcolor_at_chat_tab() {
    TNY_chat_room_item* room = chat_tab_room;
    if (!room) return;
    const TNY_chat_setup& setup = room->chat_setup_info();
    if (setup.select_kind != 2 && !is_picture_kind(setup.select_kind)) return;
    if (setup.select_edit) {
        // The background reaches under the input, which takes its bottom colour.
        PA_tab_right_chat_form->SetBackgroundBottom(0);
        const TColor bottom = PA_tab_right_chat_form->erase_bottom_color();
        PA_tab_right_chat_edit->SetBorderStyle(bsSingle);
        PA_tab_right_chat_edit->SetBorderColor(gfx_color_shade(bottom, 32));
        ED_chat->SetColor(bottom);
        PA_tab_right_chat_view->SetBorderBottom(false);
        PA_tab_right_chat_bottom->SetBorderTop(false);
        // The bottom panels lie over the form's background and would cover it if they stayed
        // opaque.
        PA_tab_right_chat_bottom->SetTransparent(true);
        PA_tab_right_chat_btns->SetTransparent(true);
    } else {
        const bool split = PA_tab_right_chat_form->BackgroundStyle() == bsSplite;
        // A split background ends above the input: with a bottom panel 120 high, 120 is kept free
        // below it. The other styles use 0 and run on behind the opaque panels.
        PA_tab_right_chat_form->SetBackgroundBottom(split ? PA_tab_right_chat_bottom->height() : 0);
        PA_tab_right_chat_edit->SetBorderStyle(bsNone);
        PA_tab_right_chat_bottom->SetBorderTop(true);
        PA_tab_right_chat_view->SetBorderBottom(true);
        const TColor edit = config()->get_edit_color();
        ED_chat->SetColor(edit);
        for (TOnGradientPanel* p : {PA_tab_right_chat_bottom, PA_tab_right_chat_btns}) {
            p->SetBeginColor(edit);
            p->SetEndColor(edit);
            p->SetBorderColor(kPanelBorder);
            p->SetTransparent(false);
        }
        add_log(QStringLiteral("[PL_edit_backcolor_at_chat_tab] select_kind[%1] select_edit[%2]")
                    .arg(setup.select_kind)
                    .arg(setup.select_edit ? QStringLiteral("True") : QStringLiteral("False")),
                0);
    }
    PL_check_block_words_at_chat_tab();
}

// Last step of the three background setters: derives the title bar, borders and send button from
// one colour. The input must have its colour by then, because the lower panels copy it from
// ED_chat.
void TNY_chat_tab::PL_set_chat_tab_colors(unsigned colour) {
    const auto c = config();
    const TColor A = TColor(colour);
    set_chat_style_color(*style_, A, c->Env_skin_color, true);
    PA_tab_right_chat_top->SetBeginColor(A);
    PA_tab_right_chat_top->SetEndColor(A);
    PA_tab_right_chat_top->SetBorderColor(kPanelBorder);
    for (TOnGradientPanel* p :
         {PA_tab_right_chat_view, PA_tab_right_chat_bottom, PA_tab_right_chat_btns})
        p->SetBorderColor(gfx_color_shade(A, 24));
    const TColor send_back = gfx_color_darken(A, 10);
    // A send button with a picture keeps its fill and line colours; its text colour is still
    // chosen against send_back.
    if (!c->Env_chat_use_send_backimg) {
        BTN_send->StartColor = BTN_send->EndColor = BTN_send->BackColor = send_back;
        BTN_send->LineColor = gfx_color_shade(A, 24);
    }
    BTN_send->Font.Color = gfx_contrast_color(send_back, c->get_btn_send_chat_color());
    // Setting the bit with an or leaves the other style bits alone and does no harm when repeated
    // for the next room.
    BTN_send->Font.Style |= 1;
    for (TOnGradientPanel* p : {PA_tab_right_chat_bottom, PA_tab_right_chat_btns}) {
        p->SetBeginColor(ED_chat->Color());
        p->SetEndColor(ED_chat->Color());
    }
    VIEW_chat->refresh_all();
    // Follows the loop above because it may read the bottom panel's new begin colour.
    PL_set_btn_backcolor_at_chat_tab();
}

void TNY_chat_tab::PL_set_btn_backcolor_at_chat_tab() {
    ED_chat->change_chat_format_color(clNone, clNone);
    // With the background under the input the bottom panel is transparent, so the buttons match
    // its erase colour; otherwise they match the panel's own begin colour.
    const bool edit = chat_tab_room && chat_tab_room->chat_setup_info().select_edit;
    const TColor back =
        edit ? gfx_color_shade_strong(PA_tab_right_chat_bottom->erase_color(), int(clWindow & 0xFF))
             : gfx_color_shade_strong(PA_tab_right_chat_bottom->BeginColor(),
                                      int(clWindowText & 0xFF));
    for (TOnGraphicButton* b : {BTN_emo, BTN_emoji, BTN_font, BTN_file, BTN_nudge, BTN_capture,
                                BTN_remote_pc, BTN_conference, BTN_schedule, BTN_zoom, BTN_workcard,
                                BTN_workdoc, BTN_text_trans, BTN_save, BTN_text_trans_ai})
        b->BackColor = back;
}

// Does nothing when no block words are configured. Otherwise it clears the format colours and then
// puts the input's current font back, which is why callers set font and colour first.
void TNY_chat_tab::PL_check_block_words_at_chat_tab() {
    if (config()->Env_chat_block_words.trimmed().isEmpty()) return;
    ED_chat->change_chat_format_color(clNone, clNone);
    ED_chat->change_chat_current(ED_chat->Font());
}
