// The shared message box: its controls, setters, layout and the opening routine.
#include "dialogs/msgbox.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <memory>
#include <vector>

#include "config/dadi_config.h"
#include "config/names_search.h"
#include "config/skin_paths.h"
#include "controls/on_bit_btn.h"
#include "controls/on_section_label.h"
#include "core/log_thread.h"
#include "core/text_lookup.h"
#include "dialogs/dialog_answerer.h"
#include "dialogs/dialog_common.h"
#include "forms/form_helpers.h"
#include "forms/form_list.h"
#include "forms/form_message_box.h"
#include "forms/plain_label.h"
#include "graphics/markup_text.h"
#include "graphics/picture_formats.h"
#include "graphics/picture_loading.h"

namespace {

constexpr TColor kOkColour = 0x00E76E3B;
constexpr TColor kGreyColour = 0x00DAD4CE;
constexpr int kTitleBarHeight = 40;
constexpr int kButtonBarHeight = 50;
constexpr int kPictureBox = 800;

TOnBitBtn* make_button(QWidget* parent, int width, TColor face) {
    auto* b = new TOnBitBtn(parent);
    b->resize(width, 35);
    b->use_focus_rect = false;
    TNY_font f = b->Font;
    f.Size = 10;
    f.Style = fsBold;
    f.Color = clWhite;
    b->SetFont(f);
    paint_dialog_button_plain(b, face, clWhite);
    return b;
}

// Measures markup on a scratch canvas in the label's font.
struct TMeasure {
    QImage image{1, 1, QImage::Format_ARGB32_Premultiplied};
    TNY_canvas canvas{&image};
    explicit TMeasure(const TNY_font& font) { canvas.Font = font; }
};

}  // namespace

TFM_msgbox::TFM_msgbox(QWidget* owner) : TNY_form(owner) {
    setObjectName(QStringLiteral("FM_msgbox"));
    prepare_dialog_window(this);
    resize(400, 293);
    setMinimumHeight(100);

    PA_form = new QWidget(this);
    PA_title = new QWidget(PA_form);
    fill_dialog_background(PA_title, clWhite);
    LA_top_title = make_dialog_label(PA_title, 12, true, clBlack);
    BTN_close = new TOnBitBtn(PA_title);
    BTN_close->setObjectName(QStringLiteral("BTN_close"));
    BTN_close->resize(20, 20);
    BTN_close->use_focus_rect = false;
    BTN_close->hide();
    LA_title = make_dialog_label(PA_form, 12, true, clBlack);
    LA_title->setObjectName(QStringLiteral("LA_title"));
    LA_descript = make_dialog_label(PA_form, 11, false, TColor(0x00808080));
    LA_descript->setObjectName(QStringLiteral("LA_descript"));
    LA_descript->Setwordbreak(true);
    LA_descript->SetcommentAlign(taLeftJustify);
    for (TOnSectionLabel* l : {LA_title, LA_descript}) {
        l->Setemoticon(true);
        l->Setemoticon_start(QStringLiteral("/"));
        l->Setemoticon_end(QStringLiteral("/"));
        l->emoticon_list = &eml_emoticons();
    }
    IMG_picture = plain_label(PA_form);
    IMG_picture->resize(105, 105);
    IMG_picture->hide();
    PA_buttons = new QWidget(PA_form);
    fill_dialog_background(PA_buttons, clWhite);
    BTN_cancel = make_button(PA_buttons, 105, kGreyColour);
    BTN_cancel->setObjectName(QStringLiteral("BTN_cancel"));
    BTN_ok = make_button(PA_buttons, 107, kOkColour);
    BTN_ok->setObjectName(QStringLiteral("BTN_ok"));
    BTN_retry = make_button(PA_buttons, 105, kGreyColour);
    BTN_retry->setObjectName(QStringLiteral("BTN_retry"));

    BTN_ok->OnClick = [this](TOnBitBtn*) { DialogResult = umk_ok; };
    BTN_cancel->OnClick = [this](TOnBitBtn*) {
        const QString c = BTN_cancel->Caption();
        DialogResult =
            c == dictionary_text(90979) || c == dictionary_text(10001) ? umk_cancel : umk_btn2;
    };
    BTN_retry->OnClick = [this](TOnBitBtn*) { DialogResult = umk_btn3; };
    BTN_close->OnClick = [this](TOnBitBtn*) { DialogResult = umk_close; };
    for (QWidget* w : {static_cast<QWidget*>(PA_form), PA_title, static_cast<QWidget*>(LA_title),
                       static_cast<QWidget*>(LA_descript), PA_buttons})
        w->installEventFilter(this);

    PL_assign_dictionary();
    PL_load_image_file();
    PL_apply_scale(false);
    PL_apply_skin_color(config()->Env_skin_color);
    Fbuttons_width = 0;
    DialogResult = umk_none;
    set_caption_ok({});
    set_caption_cancel({});
    set_caption_retry({});
    PL_reposition_form();
}

TFM_msgbox::~TFM_msgbox() {
    form_close = true;
    dialog_form_list().delete_dialog(this);
}

bool TFM_msgbox::picture_mode() const {
    return Fcaption_retry == QLatin1String(kMsgboxPicture) ||
           Fcaption_image == QLatin1String(kMsgboxPicture);
}

void TFM_msgbox::set_title(const QString& v) {
    Ftitle = v;
    LA_title->SetCaption(v);
    LA_title->setVisible(!v.isEmpty());
    LA_title->resize(LA_title->width(), QFontMetrics(LA_title->Font().to_qfont()).height() + 8);
    PL_reposition_form();
}

void TFM_msgbox::set_top_title(const QString& v) {
    Ftop_title = v;
    LA_top_title->SetCaption(v);
    PL_reposition_form();
}

void TFM_msgbox::set_caption_ok(const QString& v) {
    Fcaption_ok = v;
    BTN_ok->setVisible(!v.isEmpty());
    PL_reposition_form();
}

void TFM_msgbox::set_caption_cancel(const QString& v) {
    Fcaption_cancel = v;
    BTN_cancel->setVisible(!v.isEmpty());
    PL_reposition_form();
}

void TFM_msgbox::set_caption_retry(const QString& v) {
    Fcaption_retry = v;
    if (v == QLatin1String(kMsgboxPicture)) {
        BTN_retry->hide();
        return;
    }
    BTN_retry->setVisible(!v.isEmpty());
    PL_reposition_form();
}

void TFM_msgbox::set_caption_image(const QString& v) {
    Fcaption_image = v;
    BTN_retry->setVisible(!Fcaption_retry.isEmpty() &&
                          Fcaption_retry != QLatin1String(kMsgboxPicture));
    PL_reposition_form();
}

void TFM_msgbox::set_description(const QString& v) {
    Fdescription = v;
    if (!picture_mode()) {
        LA_descript->show();
        IMG_picture->hide();
        LA_descript->SetCaption_comment(v);
    } else {
        LA_descript->hide();
        IMG_picture->show();
        QByteArray stream;
        TRect size;
        gfx_hex_image_to_bitmap_stream(&stream, v, &size);
        // A text that decodes to no picture leaves a zero-size picture.
        Fdesc_bitmap = stream.isEmpty() ? QImage() : QImage::fromData(stream);
        PL_draw_picture();
    }
    PL_reposition_form();
}

void TFM_msgbox::set_descript_left(bool v) {
    Fdescript_left = v;
    PL_reposition_form();
}

void TFM_msgbox::PL_draw_picture() {
    if (Fdesc_bitmap.isNull()) {
        IMG_picture->resize(0, 0);
        IMG_picture->clear();
        return;
    }
    const TRect fit =
        gdi_fit_size(Fdesc_bitmap.width(), Fdesc_bitmap.height(), kPictureBox, kPictureBox);
    IMG_picture->resize(fit.Width(), fit.Height());
    IMG_picture->setPixmap(QPixmap::fromImage(Fdesc_bitmap.scaled(
        fit.Width(), fit.Height(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)));
}

void TFM_msgbox::PL_reposition_buttons() {
    if (form_close) return;
    const std::pair<TOnBitBtn*, const QString*> buttons[] = {
        {BTN_ok, &Fcaption_ok}, {BTN_cancel, &Fcaption_cancel}, {BTN_retry, &Fcaption_retry}};
    for (const auto& [b, caption] : buttons)
        if (!b->isHidden() && !caption->isEmpty()) set_button_caption(b, *caption);
    const bool third = !BTN_retry->isHidden();
    Fbuttons_width = BTN_ok->width();
    if (third)
        Fbuttons_width = BTN_ok->width() + BTN_cancel->width() + BTN_retry->width() + 20;
    else if (!BTN_cancel->isHidden())
        Fbuttons_width = BTN_ok->width() + BTN_cancel->width() + 10;
    int left = (PA_buttons->width() - Fbuttons_width) / 2;
    const std::vector<TOnBitBtn*> order =
        third ? std::vector<TOnBitBtn*>{BTN_cancel, BTN_retry, BTN_ok}
              : std::vector<TOnBitBtn*>{BTN_cancel, BTN_ok};
    for (TOnBitBtn* b : order) {
        b->move(left, 5);
        if (!b->isHidden()) left += b->width() + 10;
    }
    if (third) {
        const TColor c = config()->Env_btns_color;
        paint_dialog_button_plain(BTN_ok, c, clWhite);
        paint_dialog_button_plain(BTN_retry, clWhite, clBlack);
        paint_dialog_button_plain(BTN_cancel, clWhite, clBlack);
    } else {
        paint_dialog_button_plain(BTN_ok, kOkColour, clWhite);
        paint_dialog_button_plain(BTN_cancel, kGreyColour, clWhite);
    }
}

void TFM_msgbox::PL_reposition_form() {
    const bool picture = picture_mode();
    const int title_h = !BTN_retry->isHidden() || !Ftop_title.isEmpty() ? kTitleBarHeight : 0;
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

    LA_top_title->move(15, (title_h - LA_top_title->height()) / 2);
    LA_top_title->resize(w - 60, std::max(LA_top_title->height(), 24));
    LA_title->move(15, title_h + 10);
    LA_title->resize(w - 30, LA_title->height());
    LA_descript->move(15, LA_descript->y());
    LA_descript->resize(LA_title->width() - 15, LA_descript->height());
    const int th = Ftitle.isEmpty()
                       ? 0
                       : eml_get_wrap_text_extent(1, title_m.canvas, Ftitle, LA_title->width(), 256,
                                                  u'/', u'/', emo);
    const int dh = picture || Fdescription.isEmpty()
                       ? 0
                       : eml_get_wrap_text_extent(1, desc_m.canvas, Fdescription,
                                                  LA_descript->width(), 256, u'/', u'/', emo);
    int h = th + title_h + kButtonBarHeight;
    h += picture ? IMG_picture->height() + 60 : (dh > 0 ? dh + 50 : 40);
    resize(w, h);
    PA_form->setGeometry(0, 0, w, h);
    PA_title->setGeometry(0, 0, w, title_h);
    PA_title->setVisible(title_h > 0);
    BTN_close->setVisible(title_h > 0);
    PA_buttons->setGeometry(0, h - kButtonBarHeight, w, kButtonBarHeight);
    // The button row is centred on the width just chosen.
    PL_reposition_buttons();
    BTN_close->move(w - BTN_close->width() - 5, (title_h - BTN_close->height()) / 2);
    LA_title->SetCaption_left((LA_title->width() - t) / 2);
    LA_descript->Setuse_width_center(!Fdescript_left);
    LA_title->resize(LA_title->width(), th + 10);
    if (picture) {
        IMG_picture->move((w - IMG_picture->width()) / 2, LA_title->geometry().bottom() + 11);
    } else if (dh > 0) {
        LA_descript->move(15, LA_title->geometry().bottom() + 1);
        LA_descript->resize(LA_descript->width(), dh + 20);
    } else {
        LA_descript->resize(LA_descript->width(), 0);
    }
}

void TFM_msgbox::PL_assign_dictionary() {
    TNY_form::PL_assign_dictionary();
    BTN_ok->SetCaption(dictionary_text(800111));
    BTN_cancel->SetCaption(dictionary_text(800112));
    BTN_retry->SetCaption(dictionary_text(10006));
}

void TFM_msgbox::PL_apply_skin_color(TColor colour) {
    fill_dialog_background(this, colour);
    fill_dialog_background(PA_form, colour);
    TNY_font f = LA_title->Font();
    f.Size = config()->get_font_size(0) + 1;
    LA_title->SetFont(f);
    LA_top_title->SetFont(f);
}

void TFM_msgbox::PL_load_image_file() {
    const QString file = skin_image(QStringLiteral("btn_close_gray.png"));
    if (!file.isEmpty())
        BTN_close->SetBitmapFile(file);
    else
        BTN_close->SetCaption(QStringLiteral("X"));
}

void TFM_msgbox::PL_apply_scale(bool) {
    DoSetFont();
}

void TFM_msgbox::PL_load_form() {
    PL_reposition_form();
}

void TFM_msgbox::showEvent(QShowEvent* event) {
    TNY_form::showEvent(event);
    PL_reposition_form();
}

void TFM_msgbox::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        DialogResult = umk_close;
        return;
    }
    TNY_form::keyPressEvent(event);
}

void TFM_msgbox::closeEvent(QCloseEvent* event) {
    // The program's own close requests (the dialog list) cancel; a close of the window system
    // (Alt+F4) counts as the close button.
    if (auto_close || form_close)
        form_close = true;
    else if (DialogResult == umk_none)
        DialogResult = umk_close;
    event->accept();
}

bool TFM_msgbox::eventFilter(QObject* watched, QEvent* event) {
    // The box is moved by dragging its panels and labels.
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
    return TNY_form::eventFilter(watched, event);
}

TNY_modal_kind showmodal_dialog(QWidget* owner, QWidget* hide_ctrl, const QString& title,
                                const QString& description, const QString& caption_ok,
                                const QString& caption_cancel, const QString& caption_retry,
                                const QString& caption_image, const QString& top_title,
                                bool descript_left) {
    TNY_dialog_question q;
    q.kind = udk_message_box;
    q.owner = owner;
    q.texts = {{QStringLiteral("title"), title},
               {QStringLiteral("description"), description},
               {QStringLiteral("caption_ok"), caption_ok},
               {QStringLiteral("caption_cancel"), caption_cancel},
               {QStringLiteral("caption_retry"), caption_retry},
               {QStringLiteral("caption_image"), caption_image},
               {QStringLiteral("top_title"), top_title}};
    if (const auto a = ask_dialog_answerer(q)) return a->result;

    auto box = std::make_unique<TFM_msgbox>();
    add_log(QStringLiteral("[RUN showmodal_dialog-") + dialog_owner_name(owner) + u'|' + title +
                QStringLiteral("] Start...."),
            0);
    box->setWindowTitle(get_program_title());
    box->set_caption_ok(caption_ok);
    box->set_caption_cancel(caption_cancel);
    box->set_caption_retry(caption_retry);
    box->set_caption_image(caption_image);
    box->set_title(title);
    box->set_top_title(top_title);
    box->set_description(description);
    box->set_descript_left(descript_left);
    box->main_form = qobject_cast<TNY_form*>(owner);
    box->hide_ctrl = hide_ctrl;
    box->DrawShadow = true;
    place_dialog_window(box.get(), owner);
    return run_dialog_loop(box.get(), true);
}

void install_dialog_message_box() {
    set_form_message_box([](QWidget* owner, TNY_form_box_kind, const QString& text) {
        (void)showmodal_dialog(owner, nullptr, text, {}, dictionary_text(800111), {});
    });
}
