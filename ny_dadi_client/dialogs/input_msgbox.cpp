// The verification-code box: its controls, layout, the code check and the opening routine.
#include "dialogs/input_msgbox.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <memory>

#include "config/color_math.h"
#include "config/dadi_config.h"
#include "config/names_search.h"
#include "config/skin_paths.h"
#include "controls/on_bit_btn.h"
#include "controls/on_section_label.h"
#include "core/log_thread.h"
#include "core/text_lookup.h"
#include "dialogs/dialog_answerer.h"
#include "dialogs/dialog_common.h"
#include "dialogs/dialog_edit.h"
#include "dialogs/msgbox.h"
#include "forms/form_helpers.h"
#include "forms/plain_label.h"
#include "graphics/markup_text.h"
#include "graphics/picture_formats.h"
#include "graphics/picture_loading.h"
#include "web/rest_web_calls.h"

namespace {

constexpr int kTitleBarHeight = 40;
constexpr int kButtonBarHeight = 50;
constexpr int kPictureBox = 800;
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

struct TMeasure {
    QImage image{1, 1, QImage::Format_ARGB32_Premultiplied};
    TNY_canvas canvas{&image};
    explicit TMeasure(const TNY_font& font) { canvas.Font = font; }
};

}  // namespace

QString input_msgbox_service_check(const QString& code) {
    const auto c = config();
    QString answer = sms_check_code(c->Env_login_SMS_ID, c->Env_login_SMS_ACCESS_TOKEN, code);
    if (answer == QLatin1String("token_expired")) {
        const QString fresh = sms_get_access_token(c->Env_login_SMS_ID, c->Env_login_SMS_KEY);
        update_config([&](TNY_dadi_config& u) { u.Env_login_SMS_ACCESS_TOKEN = fresh; });
        answer = sms_check_code(c->Env_login_SMS_ID, fresh, code);
    }
    return answer;
}

TFM_input_msgbox::TFM_input_msgbox(QWidget* owner) : TNY_form(owner) {
    setObjectName(QStringLiteral("FM_input_msgbox"));
    prepare_dialog_window(this);
    resize(400, 250);
    setMinimumHeight(100);

    PA_form = new QWidget(this);
    PA_title = new QWidget(PA_form);
    PA_title->setObjectName(QStringLiteral("PA_title"));
    fill_dialog_background(PA_title, clWhite);
    bar_caption_ = make_dialog_label(PA_title, 12, true, clBlack);
    bar_caption_->setGeometry(15, 8, 300, 24);
    BTN_close = new TOnBitBtn(PA_title);
    BTN_close->setObjectName(QStringLiteral("BTN_close"));
    BTN_close->resize(20, 20);
    BTN_close->use_focus_rect = false;
    LA_title = make_dialog_label(PA_form, 12, true, clBlack);
    LA_title->setObjectName(QStringLiteral("LA_title"));
    LA_descript = make_dialog_label(PA_form, 11, false, TColor(0x00808080));
    LA_descript->hide();
    IMG_picture = plain_label(PA_form);
    IMG_picture->hide();
    ED_refkey = new TNY_dialog_edit(PA_form);
    ED_refkey->setObjectName(QStringLiteral("ED_refkey"));
    ED_refkey->SetEmptyText(QStringLiteral("인증번호"));
    ED_refkey->setStyleSheet(QStringLiteral("border:1px solid #cdd4da;background:white;"));
    PA_buttons = new QWidget(PA_form);
    fill_dialog_background(PA_buttons, clWhite);
    BTN_ok = make_button(PA_buttons, "BTN_ok");
    BTN_cancel = make_button(PA_buttons, "BTN_cancel");
    BTN_retry = make_button(PA_buttons, "BTN_retry");
    BTN_ok->OnClick = [this](TOnBitBtn*) { BTN_okClick(); };
    BTN_cancel->OnClick = [this](TOnBitBtn*) {
        const QString c = BTN_cancel->Caption();
        DialogResult =
            c == dictionary_text(90979) || c == dictionary_text(10001) ? umk_cancel : umk_btn2;
    };
    BTN_retry->OnClick = [this](TOnBitBtn*) { DialogResult = umk_btn3; };
    BTN_close->OnClick = [this](TOnBitBtn*) { DialogResult = umk_close; };
    ED_refkey->OnKeyDownHook = [this](int& key, Qt::KeyboardModifiers) {
        if (key != Qt::Key_Return && key != Qt::Key_Enter) return;
        key = 0;
        BTN_okClick();
    };
    PA_title->installEventFilter(this);

    PL_assign_dictionary();
    PL_load_image_file();
    PL_apply_scale(false);
    PL_apply_skin_color(config()->Env_skin_color);
    DialogResult = umk_none;
    set_caption_ok({});
    set_caption_cancel({});
    set_caption_retry({});
}

TFM_input_msgbox::~TFM_input_msgbox() {
    form_close = true;
    dialog_form_list().delete_dialog(this);
}

bool TFM_input_msgbox::picture_mode() const {
    return Fcaption_retry == QLatin1String(kMsgboxPicture) ||
           Fcaption_image == QLatin1String(kMsgboxPicture);
}

void TFM_input_msgbox::set_title(const QString& v) {
    Ftitle = v;
    LA_title->SetCaption(v);
    LA_title->setVisible(!v.isEmpty());
    LA_title->resize(LA_title->width(), QFontMetrics(LA_title->Font().to_qfont()).height() + 8);
    PL_reposition_form();
}

void TFM_input_msgbox::set_description(const QString& v) {
    Fdescription = v;
    // The description is the code edit's prompt, never a label of its own.
    LA_descript->hide();
    if (!picture_mode()) {
        ED_refkey->SetEmptyText(v);
        IMG_picture->hide();
    } else {
        IMG_picture->show();
        QByteArray stream;
        TRect size;
        gfx_hex_image_to_bitmap_stream(&stream, v, &size);
        Fdesc_bitmap = stream.isEmpty() ? QImage() : QImage::fromData(stream);
        if (Fdesc_bitmap.isNull()) {
            IMG_picture->resize(0, 0);
        } else {
            const TRect fit =
                gdi_fit_size(Fdesc_bitmap.width(), Fdesc_bitmap.height(), kPictureBox, kPictureBox);
            IMG_picture->resize(fit.Width(), fit.Height());
            IMG_picture->setPixmap(QPixmap::fromImage(Fdesc_bitmap.scaled(
                fit.Width(), fit.Height(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)));
        }
    }
    PL_reposition_form();
}

void TFM_input_msgbox::set_caption_ok(const QString& v) {
    Fcaption_ok = v;
    BTN_ok->setVisible(!v.isEmpty());
    PL_reposition_form();
}

void TFM_input_msgbox::set_caption_cancel(const QString& v) {
    Fcaption_cancel = v;
    BTN_cancel->setVisible(!v.isEmpty());
    PL_reposition_form();
}

void TFM_input_msgbox::set_caption_retry(const QString& v) {
    Fcaption_retry = v;
    BTN_retry->setVisible(!v.isEmpty() && v != QLatin1String(kMsgboxPicture));
    PL_reposition_form();
}

void TFM_input_msgbox::set_caption_image(const QString& v) {
    Fcaption_image = v;
    PL_reposition_form();
}

void TFM_input_msgbox::PL_reposition_buttons() {
    if (form_close) return;
    const std::pair<TOnBitBtn*, const QString*> buttons[] = {
        {BTN_ok, &Fcaption_ok}, {BTN_cancel, &Fcaption_cancel}, {BTN_retry, &Fcaption_retry}};
    Fbuttons_width = 0;
    int shown = 0;
    for (const auto& [b, caption] : buttons) {
        if (b->isHidden()) continue;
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
    PL_reposition_buttons();
    TMeasure title_m(LA_title->Font());
    TMeasure desc_m(LA_descript->Font());
    const TNY_emoticons* emo = &eml_emoticons();
    const int t = eml_get_markup_text_width(title_m.canvas, Ftitle, nullptr, 256, u'/', u'/', emo);
    int d = 0;
    if (!picture && !Fdescription.isEmpty())
        d = eml_get_wrap_text_extent(0, desc_m.canvas, Fdescription, 1000, 256, u'/', u'/', emo);
    int w = std::max(t, d) + 120;
    if (w < IMG_picture->width()) w = IMG_picture->width() + 80;
    if (w <= 250) w = 250;
    if (w < Fbuttons_width + 40) w = Fbuttons_width + 40;
    const int screen_w = screen_layout().monitors.front().bounds.Width();
    if (w > screen_w - 100) w = screen_w - 100;

    LA_title->move(15, kTitleBarHeight + 10);
    LA_title->resize(w - 30, LA_title->height());
    LA_descript->resize(LA_title->width(), LA_descript->height());
    const int th = Ftitle.isEmpty()
                       ? 0
                       : eml_get_wrap_text_extent(1, title_m.canvas, Ftitle, LA_title->width(), 256,
                                                  u'/', u'/', emo);
    const int dh = picture || Fdescription.isEmpty()
                       ? 0
                       : eml_get_wrap_text_extent(1, desc_m.canvas, Fdescription,
                                                  LA_descript->width(), 256, u'/', u'/', emo);
    LA_title->resize(LA_title->width(), std::max(th + 10, 24));
    int h = kTitleBarHeight + kButtonBarHeight;
    if (picture)
        h += th + IMG_picture->height() + 60 + LA_title->height() + 5;
    else
        h += 2 * LA_title->height() + (dh > 0 ? dh + 50 : 40);
    resize(w, h);
    PA_form->setGeometry(0, 0, w, h);
    PA_title->setGeometry(0, 0, w, kTitleBarHeight);
    PA_buttons->setGeometry(0, h - kButtonBarHeight, w, kButtonBarHeight);
    PL_reposition_buttons();
    BTN_close->move(w - BTN_close->width() - 10, (kTitleBarHeight - BTN_close->height()) / 2);
    bar_caption_->resize(BTN_close->x() - 25, bar_caption_->height());
    LA_title->SetCaption_left((LA_title->width() - t) / 2);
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
    QString answer = check ? check(code) : input_msgbox_service_check(code);
    add_log(QStringLiteral("[BTN_okClick] - SMS result : ") + answer, 3);
    if (answer == QLatin1String("succ")) {
        DialogResult = umk_ok;
        return;
    }
    dialog_notice(this, dictionary_text(1000122), 2000, uni_error, dictionary_text(91739));
}

void TFM_input_msgbox::PL_assign_dictionary() {
    TNY_form::PL_assign_dictionary();
    setWindowTitle(dictionary_text(1));
    BTN_ok->SetCaption(dictionary_text(10000));
    BTN_cancel->SetCaption(dictionary_text(10001));
    BTN_retry->SetCaption(dictionary_text(10006));
}

void TFM_input_msgbox::PL_apply_skin_color(TColor colour) {
    fill_dialog_background(this, colour);
    fill_dialog_background(PA_form, colour);
    const auto c = config();
    TNY_font f = LA_title->Font();
    f.Size = c->get_font_size(0) + 1;
    LA_title->SetFont(f);
    TNY_font bar = bar_caption_->Font();
    bar.Size = c->get_font_size(0) + 2;
    bar_caption_->SetFont(bar);
    BTN_ok->SetStartColor(gfx_color_lighten(kOkColour, 32));
    BTN_ok->SetEndColor(kOkColour);
    BTN_ok->SetLineColor(gfx_color_darken(kOkColour, 32));
    TNY_font okf = BTN_ok->Font;
    okf.Color = clWhite;
    BTN_ok->SetFont(okf);
    for (TOnBitBtn* b : {BTN_cancel, BTN_retry}) paint_dialog_button_plain(b, kGreyColour, clWhite);
}

void TFM_input_msgbox::PL_load_image_file() {
    const QString file = skin_image(QStringLiteral("btn_close_gray.png"));
    if (!file.isEmpty())
        BTN_close->SetBitmapFile(file);
    else
        BTN_close->SetCaption(QStringLiteral("X"));
}

void TFM_input_msgbox::PL_apply_scale(bool) {
    DoSetFont();
}

void TFM_input_msgbox::PL_load_form() {
    PL_reposition_form();
}

void TFM_input_msgbox::showEvent(QShowEvent* event) {
    TNY_form::showEvent(event);
    bar_caption_->SetCaption(windowTitle());
    PL_reposition_form();
    BTN_ok->setFocus();
}

void TFM_input_msgbox::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        DialogResult = umk_close;
        return;
    }
    TNY_form::keyPressEvent(event);
}

void TFM_input_msgbox::closeEvent(QCloseEvent* event) {
    if (auto_close || form_close)
        form_close = true;
    else if (DialogResult == umk_none)
        DialogResult = umk_close;
    event->accept();
}

bool TFM_input_msgbox::eventFilter(QObject* watched, QEvent* event) {
    // Dragged by its title bar alone.
    if (watched == PA_title) {
        if (event->type() == QEvent::MouseButtonPress) {
            auto* m = static_cast<QMouseEvent*>(event);
            if (m->button() == Qt::LeftButton) {
                dragging_ = true;
                drag_from_ = m->globalPosition().toPoint() - pos();
            }
        } else if (event->type() == QEvent::MouseMove && dragging_) {
            move(static_cast<QMouseEvent*>(event)->globalPosition().toPoint() - drag_from_);
        } else if (event->type() == QEvent::MouseButtonRelease) {
            dragging_ = false;
        }
    }
    return TNY_form::eventFilter(watched, event);
}

TNY_modal_kind showmodal_input_msgbox(QWidget* owner, QWidget* hide_ctrl, const QString& title,
                                      const QString& description, const QString& caption_ok,
                                      const QString& caption_cancel, const QString& caption_retry,
                                      const QString& caption_image, TNY_input_msgbox_check check) {
    TNY_dialog_question q;
    q.kind = udk_verify_box;
    q.owner = owner;
    q.texts = {{QStringLiteral("title"), title},
               {QStringLiteral("description"), description},
               {QStringLiteral("caption_ok"), caption_ok},
               {QStringLiteral("caption_cancel"), caption_cancel},
               {QStringLiteral("caption_retry"), caption_retry},
               {QStringLiteral("caption_image"), caption_image}};
    if (const auto a = ask_dialog_answerer(q)) return a->result;

    auto box = std::make_unique<TFM_input_msgbox>();
    add_log(QStringLiteral("[RUN showmodal_dialog-") + dialog_owner_name(owner) + u'|' + title +
                QStringLiteral("] Start...."),
            0);
    box->setWindowTitle(get_program_title());
    box->check = std::move(check);
    box->set_caption_ok(caption_ok);
    box->set_caption_cancel(caption_cancel);
    box->set_caption_retry(caption_retry);
    box->set_caption_image(caption_image);
    box->set_title(title);
    box->set_description(description);
    box->main_form = qobject_cast<TNY_form*>(owner);
    box->hide_ctrl = hide_ctrl;
    box->DrawShadow = true;
    place_dialog_window(box.get(), owner);
    return run_dialog_loop(box.get(), true);
}
