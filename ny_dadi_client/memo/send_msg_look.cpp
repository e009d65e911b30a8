// The memo windows' skin pictures. The compose window: the picture strips of the fold, file
// and send buttons, the check boxes' state pictures and the font boxes' drop-down glyph. The
// read window: the pictures of its button bar. A strip holds the button's looks left to right:
// normal, hover, pressed, disabled; a single picture serves every state. Without the skin's
// file a button keeps its caption look.
#include <QFileInfo>
#include <QFontMetrics>
#include <QImage>
#include <algorithm>

#include "config/dadi_config.h"
#include "config/skin_paths.h"
#include "controls/on_bit_btn.h"
#include "controls/on_check_box.h"
#include "graphics/canvas.h"
#include "graphics/picture_cache.h"
#include "memo/recv_msg_form.h"
#include "memo/send_msg_form.h"

namespace {

constexpr int kStripFrames = 4;
constexpr int kButtonMargin = 6;
constexpr TColor kButtonLine = 0xDAD4CE;  // #CED4DA
constexpr char kStripProperty[] = "StripPicture";

// The frame of the strip for the button's state now.
int strip_frame(const TOnBitBtn* b, unsigned state) {
    if (state & odsDisabled) return 3;
    if (state & odsSelected) return 2;
    return b->MouseInControl() ? 1 : 0;
}

// Paints the button's face, then the strip frame of its state; a caption stands right of the
// picture, the two centred together.
void paint_strip_button(TOnBitBtn* b, const TOnBitBtnDrawItem& item) {
    const QImage strip = gfx_cached_picture(b->property(kStripProperty).toString());
    if (strip.isNull()) {
        b->DrawButton(item);
        return;
    }
    TRect content;
    b->DrawButtonFrame(item, content);
    b->DrawButtonGradient();
    // A single picture (an older skin) stands for every state.
    const int frames = strip.width() >= strip.height() * kStripFrames ? kStripFrames : 1;
    const int frame_width = strip.width() / frames;
    const QImage frame = strip.copy(frame_width * (frames == 1 ? 0 : strip_frame(b, item.State)), 0,
                                    frame_width, strip.height());
    const QString caption = b->Caption();
    TNY_canvas& canvas = *item.Canvas;
    canvas.Font = b->Font;
    const int text_width = caption.isEmpty() ? 0 : canvas.TextWidth(caption);
    const int gap = caption.isEmpty() ? 0 : 2;
    const int left = (item.Rect.Width() - frame.width() - gap - text_width) / 2;
    canvas.Draw(left, (item.Rect.Height() - frame.height()) / 2, frame);
    if (!caption.isEmpty()) {
        const int x = left + frame.width() + gap;
        const int top = (item.Rect.Height() - canvas.TextHeight(caption)) / 2;
        b->DrawButtonText({x, top, x + text_width, top + canvas.TextHeight(caption)},
                          b->isEnabled());
    }
}

}  // namespace

void set_strip_picture(TOnBitBtn* button, const QString& file) {
    if (!button) return;
    button->setProperty(kStripProperty, file);
    button->OnButtonDraw = paint_strip_button;
    button->SetOwnerDraw(true);
    // The strip has a hover frame: the pointer's coming and going repaints.
    button->OnMouseEnter = button->OnMouseLeave = [](TOnBitBtn* b) { b->update(); };
    button->update();
}

QString strip_picture(const TOnBitBtn* button) {
    return button ? button->property(kStripProperty).toString() : QString();
}

bool strip_picture_shown(const TOnBitBtn* button) {
    return !gfx_cached_picture(strip_picture(button)).isNull();
}

void TFM_send_msg::PL_load_image_file() {
    TNY_form::PL_load_image_file();
    PL_load_memo_pictures();
}

void TFM_send_msg::PL_load_memo_pictures() {
    PL_show_refer_strip();
    PL_draw_file_toggle(BTN_file->property("Tag").toInt() == 1);
    set_strip_picture(BTN_msg_send, skin_image(QStringLiteral("btn_send_msg.png")));
    for (TOnCheckBox* box : {CB_recv_ok, CB_send_self, CB_use_confirm, CB_send_sms, CB_send_book,
                             CB_send_hot, CB_individual, CB_save_other})
        if (box)
            box->SetStatePictures(skin_image(QStringLiteral("btn_check_on.png")),
                                  skin_image(QStringLiteral("btn_check_off.png")));
    // The font boxes' glyph only where the skin has it (the colours pass draws it).
    const QString drop = skin_image(QStringLiteral("dropdown_icon.png"));
    FC_dropdown_icon = QFileInfo::exists(drop) ? drop : QString();
}

void TFM_send_msg::PL_show_refer_strip() {
    const bool open = BTN_refer->property("Tag").toInt() == 1;
    set_strip_picture(BTN_refer, skin_image(open ? QStringLiteral("btn_chat_srh_up.png")
                                                 : QStringLiteral("btn_chat_srh_down.png")));
}

void TFM_recv_msg::PL_look_msg_buttons() {
    const struct {
        TOnBitBtn* button;
        const char* picture;
    } bar[] = {
        {BTN_reply_all_msg, "btn_msg_reply_all.png"},     {BTN_reply_msg, "btn_msg_reply.png"},
        {BTN_resend_msg, "btn_msg_resend.png"},           {BTN_forward_msg, "btn_msg_forward.png"},
        {BTN_delete_msg, "btn_msg_delete.png"},           {BTN_edit_msg, "btn_msg_res_edit.png"},
        {BTN_cancel_msg, "btn_msg_res_cancel.png"},       {BTN_more_msg, "btn_msg_more.png"},
        {BTN_msg_content_summary, "btn_msg_summary.png"}, {BTN_link_url, "btn_msg_url.png"}};
    const auto c = config();
    for (const auto& [b, picture] : bar) {
        if (!b) continue;
        b->SetBoxStyle(obs_roundrect);
        b->SetLineColor(kButtonLine);
        TNY_font font = b->Font;
        font.Name = c->Env_font_name;
        font.Size = 10;
        b->SetFont(font);
        // The caption is the hint too.
        b->setToolTip(b->Caption());
        set_strip_picture(b, skin_image(QLatin1String(picture)));
        if (!strip_picture_shown(b)) continue;
        // As wide as the picture, its gap and the caption with a margin on each side.
        const QImage shown = gfx_cached_picture(strip_picture(b));
        const int caption = b->Caption().isEmpty()
                                ? 0
                                : QFontMetrics(font.to_qfont()).horizontalAdvance(b->Caption()) + 2;
        b->setFixedWidth(std::max(b->height(), shown.width() + caption + 2 * kButtonMargin));
    }
}
