// TFM_chat: the skinned frame around the window's panel (caption, border, stay-on-top pin and
// the transparency slider) and what its events do; the reply-thread window's frame.
#include <QFileInfo>
#include <QVBoxLayout>

#include "config/color_math.h"
#include "config/dadi_config.h"
#include "config/skin_paths.h"
#include "core/log_thread.h"
#include "dialogs/dialog_common.h"
#include "forms/scheme_form.h"
#include "room/chat_form.h"
#include "room/chat_setup_form.h"

namespace {

constexpr int kChatFormMinWidth = 450;
constexpr int kChatFormMinHeight = 400;
constexpr int kThreadFormMinWidth = 800;
constexpr int kThreadFormMinHeight = 600;
constexpr int kOpaque = 255;

}  // namespace

TOnSchemeForm* build_room_frame(TNY_form* owner, QWidget* panel, bool chat_window) {
    const auto c = config();
    auto* s = new TOnSchemeForm(owner);
    s->setObjectName(QStringLiteral("Skin_form"));
    s->SetBorderWidth(c->Env_tit_form_border_width);
    s->LeftDistance = 0;
    s->Formiconleft = 10;
    s->OnlyPng = true;
    s->Scheme.SetFormIconFile(form_or_skin_image(QStringLiteral("tit_main.png")));
    s->Scheme.SetActiveCaptionFile(form_image(QStringLiteral("tit_chat_center.png")));
    s->Scheme.SetInactiveCaptionFile(form_image(QStringLiteral("tit_chat_center.png")));
    s->Scheme.SetTopGap(c->Env_tit_top_gap);
    s->Scheme.SetUseTopButton(true);
    s->BtnMenuWidth = c->Env_tit_skin_menu_width;
    s->BtnMenuFrameSize = c->Env_tit_skin_menu_framesize;
    s->ShowCaption = true;
    s->Menuenable = false;
    // A thread window has neither the transparency slider nor the stay-on-top pin.
    s->SetShowAlpha(chat_window);
    s->SetShowPushpin(chat_window);
    s->SetShowMini(false);
    s->SetFormMinWidth(chat_window ? kChatFormMinWidth : kThreadFormMinWidth);
    s->SetFormMinHeight(chat_window ? kChatFormMinHeight : kThreadFormMinHeight);
    s->SetRoundValue(0);
    s->SlidebarColor = clNone;
    if (chat_window) s->UseBlendColor = c->Env_chat_user_top_blend_color;
    const TColor title = s->TitleColor();
    s->BorderColor = chat_window || c->Env_use_tit_color ? title : gfx_color_lighten(clBlack, 96);
    s->inactive_color = clNone;
    s->Caption.Font.Color = gfx_contrast_color(title, clWindowText);
    s->ApplyCaptionBtnFile(form_image(QStringLiteral("tit_chat_active.png")),
                           form_image(QStringLiteral("tit_chat_inactive.png")), {}, {});
    s->ApplySlidePosFile(form_image(QStringLiteral("btn_divider_bright.png")),
                         form_image(QStringLiteral("btn_divider.png")));
    s->SetSlideBarMin(80);
    s->SetSlideBarMax(kOpaque);
    s->SetSlideBarPosition(c->Env_chat_alpha > 0 ? c->Env_chat_alpha : kOpaque);
    s->SetPanel(panel);
    // Without its caption picture the frame would have no band to move the window by: the
    // window system's own frame stays then.
    s->SetSkinActive(QFileInfo::exists(s->Scheme.ActiveCaptionFile()));
    return s;
}

void TFM_chat::build_frame() {
    Skin_form = build_room_frame(this, PA_form, true);
    // A skinned chat window draws its title from the caption picture (in memory only).
    if (!config()->Env_use_chat_top_bitmap)
        update_config([](TNY_dadi_config& cfg) { cfg.Env_use_chat_top_bitmap = true; });
    frame_events();
}

void TFM_chat::place_setup_form() {
    TFM_chat_setup* setup = form_close ? nullptr : chat_setup_form_of(FC_room_item);
    if (!setup || !setup->isVisible()) return;
    add_log(QStringLiteral("[TFM_chat.Skin_formTitleMove].................."), 0);
    setup->set_position_at_side(this, false, false);
}

void TFM_chat::moveEvent(QMoveEvent* event) {
    TNY_form::moveEvent(event);
    place_setup_form();
}

void TFM_chat::PL_show_related_forms() {
    TFM_chat_setup* setup = form_close ? nullptr : chat_setup_form_of(FC_room_item);
    if (!setup) return;
    setup->show();
    setup->raise();
    setup->set_position_at_side(this, false, false);
}

void TFM_chat::frame_events() {
    auto* s = Skin_form;
    s->OnCloseButton = [this](QObject*) { close(); };
    s->OnSized = [this](QObject*, bool&) {
        if (!showing_end) PL_resize_form();
    };
    s->OnExistSize = [this](QObject*) {
        add_log(QStringLiteral("[TFM_chat.Skin_formExistSize].................."), 0);
        PL_resize_form();
        place_setup_form();
    };
    // The room's settings window goes while the room window is minimised and comes back with
    // it (it follows the window's moves: moveEvent).
    s->OnTitleUp = [this](QObject*, int, int, Qt::MouseButton) {
        add_log(QStringLiteral("[Skin_formTitleUp] ..."), 0);
        if (!isMinimized()) PL_show_related_forms();
    };
    s->OnRestoreForm = [this](QObject*) {
        add_log(QStringLiteral("[TFM_chat.Skin_formRestoreForm].................."), 0);
        if (!blink_mode) PL_show_related_forms();
    };
    s->OnMinimizeButton = [this](QObject*) {
        add_log(QStringLiteral("[TFM_chat.Skin_formMinimizeButton].................."), 0);
        if (TFM_chat_setup* setup = chat_setup_form_of(FC_room_item)) setup->hide();
    };
    follow_frame_slider(this, s);
    s->OnLog = [](QObject*, const QString& text) { add_log(text, 0); };
}

void TFM_chat::resizeEvent(QResizeEvent* event) {
    TNY_form::resizeEvent(event);
    // The panel follows the window also while the window system draws the frame.
    PL_resize_form();
}
