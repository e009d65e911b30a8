// The memo windows' skinned frame.
#include "memo/memo_frame.h"

#include <QFileInfo>

#include "config/color_math.h"
#include "config/dadi_config.h"
#include "config/skin_paths.h"
#include "dialogs/dialog_common.h"
#include "forms/ny_form.h"
#include "forms/scheme_form.h"

namespace {

constexpr int kMinHeight = 450;
constexpr int kOpaque = 255;
constexpr int kSlideMin = 80;
constexpr TColor kCaptionText = 0x575049;  // #495057

}  // namespace

TOnSchemeForm* make_memo_frame(TNY_form* owner, QWidget* panel) {
    auto* s = new TOnSchemeForm(owner);
    s->setObjectName(QStringLiteral("Skin_form"));
    s->SetPanel(panel);
    s->OnCloseButton = [owner](QObject*) { owner->close(); };
    follow_frame_slider(owner, s);
    return s;
}

bool memo_frame_skinned() {
    return QFileInfo::exists(dialog_caption_file());
}

void apply_memo_skin_form(TOnSchemeForm* s, int min_width, bool menu_frame_size) {
    const auto c = config();
    apply_dialog_caption_frame(s);
    s->Scheme.SetTopGap(0);
    s->Scheme.UseBackColor = true;
    s->BtnMenuFrameSize = menu_frame_size ? c->Env_tit_skin_menu_framesize : 0;
    s->BorderIcons = biSystemMenu | biMinimize | biMaximize;
    s->Sizeable = true;
    s->SetShowAlpha(true);
    s->SetShowPushpin(true);
    s->SetFormMinWidth(min_width);
    s->SetFormMinHeight(kMinHeight);
    s->SetSlideBarMin(kSlideMin);
    s->SetSlideBarMax(kOpaque);
    s->SetSlideBarPosition(c->Env_msg_alpha > 0 ? c->Env_msg_alpha : kOpaque);
    const TColor title = s->TitleColor();
    s->BorderColor = c->Env_use_tit_color ? title : gfx_color_lighten(clBlack, 96);
    s->Caption.Font.Color = gfx_contrast_color(title, clWindowText);
    if (s->Scheme.FormIconFile().isEmpty())
        s->Scheme.SetFormIconFile(form_or_skin_image(QStringLiteral("tit_main.png")));
    s->SetSkinActive(QFileInfo::exists(s->Scheme.ActiveCaptionFile()));
    s->show();
}

void apply_memo_caption_font(TOnSchemeForm* s) {
    TNY_font& f = s->Caption.Font;
    f.Color = kCaptionText;
    f.Size = config()->Env_font_size > 0 ? config()->Env_font_size : 9;
    f.Style = fsBold;
    s->Caption.Left = 0;
}

void set_memo_frame_caption(TOnSchemeForm* s, const QString& text, const QString& icon) {
    s->Caption.Text = text;
    if (!icon.isEmpty()) s->Scheme.SetFormIconFile(form_or_skin_image(icon));
    s->update();
}
