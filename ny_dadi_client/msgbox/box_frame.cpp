// The wide windows' skinned frame.
#include "msgbox/box_frame.h"

#include <QFileInfo>
#include <QPalette>
#include <QWidget>

#include "config/color_math.h"
#include "config/color_text.h"
#include "config/dadi_config.h"
#include "config/skin_paths.h"
#include "dialogs/dialog_common.h"
#include "forms/scheme_form.h"

namespace {

// The slide bar's upper end, and the position taken when the settings hold no usable transparency.
constexpr int kOpaque = 255;
constexpr int kSlideMin = 80;

}  // namespace

// The common caption settings go in first; the lines after them set this frame's own values on
// top, so that call has to stay ahead.
void apply_box_skin_form(TOnSchemeForm* s, int min_width, int min_height) {
    const auto c = config();
    apply_dialog_caption_frame(s);
    s->Scheme.SetTopGap(0);
    s->Scheme.UseBackColor = true;
    s->BorderIcons = biSystemMenu | biMaximize;
    s->SetShowMini(false);
    s->SetShowMaximize(true);
    s->SetShowAlpha(true);
    s->SetShowPushpin(true);
    s->Sizeable = true;
    s->SetFormMinWidth(min_width);
    s->SetFormMinHeight(min_height);
    s->SetSlideBarMin(kSlideMin);
    s->SetSlideBarMax(kOpaque);
    // A stored value of 0 or less counts as opaque: 0 gives 255, while 200 stays 200.
    s->SetSlideBarPosition(c->Env_chat_alpha > 0 ? c->Env_chat_alpha : kOpaque);
    const TColor title = s->TitleColor();
    s->BorderColor = c->Env_use_tit_color ? title : gfx_color_lighten(clBlack, 96);
    s->Caption.Font.Color = gfx_contrast_color(title, clWindowText);
    // An icon that the scheme already carries is kept.
    if (s->Scheme.FormIconFile().isEmpty())
        s->Scheme.SetFormIconFile(form_or_skin_image(QStringLiteral("tit_main.png")));
    s->SetSkinActive(QFileInfo::exists(s->Scheme.ActiveCaptionFile()));
    s->show();
}

void fill_box_colour(QWidget* w, TColor colour, TColor text) {
    if (!w) return;
    QPalette p = w->palette();
    p.setColor(QPalette::Window, QColor(gfx_color_to_html(colour)));
    // With clNone the palette keeps the text colour it had.
    if (text != clNone) p.setColor(QPalette::WindowText, QColor(gfx_color_to_html(text)));
    w->setPalette(p);
    // Qt does not fill a plain child widget from its Window colour unless this is set.
    w->setAutoFillBackground(true);
}
