// The verification-code box: its controls, layout, the code check and the opening routine.
#include "dialogs/input_msgbox.h"

#include <QLabel>
#include <memory>

#include "config/color_math.h"
#include "config/dadi_config.h"
#include "controls/on_bit_btn.h"
#include "controls/on_section_label.h"
#include "core/log_thread.h"
#include "core/text_lookup.h"
#include "dialogs/dialog_answerer.h"
#include "dialogs/dialog_common.h"
#include "dialogs/dialog_edit.h"
#include "web/rest_web_calls.h"

namespace {

// Lays out and runs a message-box variant that asks for a verification code. The constructor
// builds the edit and three buttons on the shared frame, and each description or caption change
// flows into PL_reposition_form, which recomputes the whole geometry. OK or Enter sends the
// trimmed code through check, or through the SMS service when check is unset, and only the answer
// "succ" sets DialogResult to umk_ok. Any other answer shows a notice and leaves the result unset.
// showmodal_input_msgbox asks the installed answerer first and builds a box only when there is no
// answer.
constexpr int kTitleBarHeight = 40;
constexpr int kButtonBarHeight = 50;
// TColor keeps blue in the high byte, so this is red CE, green D4, blue DA.
constexpr TColor kGreyColour = 0x00DAD4CE;
// A fixed dark blue: navy darkened a little.
constexpr TColor kOkColour = gfx_color_darken(0x00800000, 8);

TOnBitBtn* make_button(QWidget* parent, const char* name) {
    auto* b = new TOnBitBtn(parent);
    b->setObjectName(QLatin1String(name));
    b->resize(75, 30);
    b->use_focus_rect = false;
    TNY_font f = b->Font;
    f.Size = 10;
    f.Style = fsBold;
    b->SetFont(f);
    return b;
}

}  // namespace

// Renews at most once: a second "token_expired" is returned as it is, and BTN_okClick treats it as
// a refusal.
QString input_msgbox_service_check(const QString& code) {
    const auto c = config();
    QString answer = sms_check_code(c->Env_login_SMS_ID, c->Env_login_SMS_ACCESS_TOKEN, code);
    if (answer == QLatin1String("token_expired")) {
        const QString fresh = sms_get_access_token(c->Env_login_SMS_ID, c->Env_login_SMS_KEY);
        update_config([&](TNY_dadi_config& u) { u.Env_login_SMS_ACCESS_TOKEN = fresh; });
        // Passes fresh directly instead of reading the token through c, which was fetched before
        // the update.
        answer = sms_check_code(c->Env_login_SMS_ID, fresh, code);
    }
    return answer;
}

TFM_input_msgbox::TFM_input_msgbox(QWidget* owner)
    : TFM_msgbox_frame(owner, "FM_input_msgbox", 400, 250) {
    LA_top_title->setGeometry(15, 8, 300, 24);
    LA_descript->hide();
    // The overrides below use ED_refkey and the buttons without null checks, so all four must
    // exist before PL_start or any layout call.
    ED_refkey = new TNY_dialog_edit(PA_form);
    ED_refkey->setObjectName(QStringLiteral("ED_refkey"));
    ED_refkey->SetEmptyText(QStringLiteral("인증번호"));
    ED_refkey->setStyleSheet(QStringLiteral("border:1px solid #cdd4da;background:white;"));
    PL_make_button_bar();
    BTN_ok = make_button(PA_buttons, "BTN_ok");
    BTN_cancel = make_button(PA_buttons, "BTN_cancel");
    BTN_retry = make_button(PA_buttons, "BTN_retry");
    ED_refkey->OnKeyDownHook = [this](int& key, Qt::KeyboardModifiers) {
        if (key != Qt::Key_Return && key != Qt::Key_Enter) return;
        // key is a reference, so the edit's caller sees 0 instead of Enter once the click has been
        // handled.
        key = 0;
        BTN_okClick();
    };
    PL_drag_by({PA_title});  // the title bar alone
    PL_start();
}

// In picture mode v goes to PL_draw_picture and the edit keeps its earlier prompt; otherwise v
// becomes the prompt. Repositioning comes last because the form height depends on the picture's
// height.
void TFM_input_msgbox::set_description(const QString& v) {
    Fdescription = v;
    LA_descript->hide();
    if (!picture_mode()) {
        ED_refkey->SetEmptyText(v);
        IMG_picture->hide();
    } else {
        IMG_picture->show();
        PL_draw_picture(v);
    }
    PL_reposition_form();
}

// Measures the buttons that are not hidden, then centres them as one row with gaps of 10. Three
// buttons of 75 give 225 + 20 = 245; in a bar 400 wide they start at 77, 162 and 247.
void TFM_input_msgbox::PL_reposition_buttons() {
    if (form_close) return;
    const std::pair<TOnBitBtn*, const QString*> buttons[] = {
        {BTN_ok, &Fcaption_ok}, {BTN_cancel, &Fcaption_cancel}, {BTN_retry, &Fcaption_retry}};
    Fbuttons_width = 0;
    int shown = 0;
    for (const auto& [b, caption] : buttons) {
        // isHidden is true only for an explicitly hidden button; isVisible would also be false
        // before the window is shown and would drop every button from the sum.
        if (b->isHidden()) continue;
        // The caption is set before the width is added, so the sum uses the button's current size.
        // An empty caption keeps the existing text.
        if (!caption->isEmpty()) set_button_caption(b, *caption);
        Fbuttons_width += b->width();
        ++shown;
    }
    if (shown > 1) Fbuttons_width += 10 * (shown - 1);
    int left = (PA_buttons->width() - Fbuttons_width) / 2;
    for (const auto& [b, caption] : buttons) {
        b->move(left, (kButtonBarHeight - b->height()) / 2);
        if (!b->isHidden()) left += b->width() + 10;
    }
}

void TFM_input_msgbox::PL_reposition_form() {
    const bool picture = picture_mode();
    // Run first so that Fbuttons_width is current before the form's width is fitted.
    PL_reposition_buttons();
    int t = 0;
    const int w = PL_fit_width(&t);

    LA_title->move(15, kTitleBarHeight + 10);
    LA_title->resize(w - 30, LA_title->height());
    LA_descript->resize(LA_title->width(), LA_descript->height());
    int th = 0, dh = 0;
    PL_text_heights(&th, &dh);
    LA_title->resize(LA_title->width(), std::max(th + 10, 24));
    // Without picture or description text, th = 20 gives a title of 30 and a height of 90 + 60 +
    // 40 = 190. The title spans 50 to 80, the edit 85 to 115, and the button bar starts at 140.
    int h = kTitleBarHeight + kButtonBarHeight;
    if (picture)
        h += th + IMG_picture->height() + 60 + LA_title->height() + 5;
    else
        h += 2 * LA_title->height() + (dh > 0 ? dh + 50 : 40);
    resize(w, h);
    PA_form->setGeometry(0, 0, w, h);
    PA_title->setGeometry(0, 0, w, kTitleBarHeight);
    PA_buttons->setGeometry(0, h - kButtonBarHeight, w, kButtonBarHeight);
    // Second pass: PA_buttons has its final width only now, and the row is centred on it.
    PL_reposition_buttons();
    BTN_close->move(w - BTN_close->width() - 10, (kTitleBarHeight - BTN_close->height()) / 2);
    LA_top_title->resize(BTN_close->x() - 25, LA_top_title->height());
    LA_title->SetCaption_left((LA_title->width() - t) / 2);
    // QRect's bottom() is y + height - 1, hence the + 1 before the gap of 5.
    int edit_top = LA_title->geometry().bottom() + 1 + 5;
    if (picture) {
        IMG_picture->move((w - IMG_picture->width()) / 2, LA_title->geometry().bottom() + 11);
        edit_top = IMG_picture->geometry().bottom() + 1 + 5;
    } else if (dh > 0) {
        LA_descript->move(15, LA_title->geometry().bottom() + 1);
        LA_descript->resize(LA_descript->width(), dh / 2);
        edit_top = LA_descript->geometry().bottom() + 1 + 5;
    }
    ED_refkey->setGeometry(LA_title->x(), edit_top, LA_title->width(), LA_title->height());
}

void TFM_input_msgbox::BTN_okClick() {
    const QString code = ED_refkey->Text().trimmed();
    if (code.isEmpty()) {
        dialog_notice(this, dictionary_text(1000121), 2000, uni_error, dictionary_text(91739));
        return;
    }
    // An empty answer, as from an unreachable service, ends in the same notice as a wrong code.
    QString answer = check ? check(code) : input_msgbox_service_check(code);
    add_log(QStringLiteral("[BTN_okClick] - SMS result : ") + answer, 3);
    if (answer == QLatin1String("succ")) {
        DialogResult = umk_ok;
        return;
    }
    dialog_notice(this, dictionary_text(1000122), 2000, uni_error, dictionary_text(91739));
}

void TFM_input_msgbox::PL_assign_dictionary() {
    TFM_msgbox_frame::PL_assign_dictionary();
    setWindowTitle(dictionary_text(1));
    BTN_ok->SetCaption(dictionary_text(10000));
    BTN_cancel->SetCaption(dictionary_text(10001));
}

void TFM_input_msgbox::PL_apply_skin_color(TColor colour) {
    TFM_msgbox_frame::PL_apply_skin_color(colour);
    // Copies the font the base class left and changes only its size, so the other attributes stay.
    TNY_font bar = LA_top_title->Font();
    bar.Size = config()->get_font_size(0) + 2;
    LA_top_title->SetFont(bar);
    BTN_ok->SetStartColor(gfx_color_lighten(kOkColour, 32));
    BTN_ok->SetEndColor(kOkColour);
    BTN_ok->SetLineColor(gfx_color_darken(kOkColour, 32));
    TNY_font okf = BTN_ok->Font;
    okf.Color = clWhite;
    BTN_ok->SetFont(okf);
    for (TOnBitBtn* b : {BTN_cancel, BTN_retry}) paint_dialog_button_plain(b, kGreyColour, clWhite);
}

void TFM_input_msgbox::showEvent(QShowEvent* event) {
    // Copied at show time, so a window title set after construction still reaches the bar.
    LA_top_title->SetCaption(windowTitle());
    TFM_msgbox_frame::showEvent(event);
}

TNY_modal_kind showmodal_input_msgbox(QWidget* owner, QWidget* hide_ctrl, const QString& title,
                                      const QString& description, const QString& caption_ok,
                                      const QString& caption_cancel, const QString& caption_retry,
                                      const QString& caption_image, TNY_input_msgbox_check check) {
    const TNY_dialog_question q =
        msgbox_frame_question(udk_verify_box, owner, title, description, caption_ok, caption_cancel,
                              caption_retry, caption_image);
    // An answerer's result returns before any box exists, and check is then not called.
    if (const auto a = ask_dialog_answerer(q)) return a->result;

    auto box = std::make_unique<TFM_input_msgbox>();
    box->check = std::move(check);
    // The box has no parent; unique_ptr owns it and destroys it after the modal result has been
    // obtained.
    return run_msgbox_frame(box.get(), owner, hide_ctrl, title, description, caption_ok,
                            caption_cancel, caption_retry, caption_image);
}
