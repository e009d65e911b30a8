// The frame of the message boxes: its controls, setters, measures, keys, closes and drag, and
// the opening routine both boxes end in.
#include "dialogs/msgbox_frame.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>

#include "config/dadi_config.h"
#include "config/names_search.h"
#include "config/skin_paths.h"
#include "controls/on_bit_btn.h"
#include "controls/on_section_label.h"
#include "core/log_thread.h"
#include "core/text_lookup.h"
#include "dialogs/dialog_common.h"
#include "forms/form_helpers.h"
#include "forms/form_list.h"
#include "forms/plain_label.h"
#include "graphics/markup_text.h"
#include "graphics/picture_formats.h"
#include "graphics/picture_loading.h"

namespace {

// The longest width and height, in pixels, that a picture in the description may take.
constexpr int kPictureBox = 800;

// Measures markup on a scratch canvas in the label's font.
struct TMeasure {
    // Declared before canvas, which is built with a pointer to it; members are initialised in this
    // order. One pixel is enough because the canvas is used for measuring.
    QImage image{1, 1, QImage::Format_ARGB32_Premultiplied};
    TNY_canvas canvas{&image};
    explicit TMeasure(const TNY_font& font) { canvas.Font = font; }
};

}  // namespace

// Builds the parts shared by the boxes. The bar and its buttons are left to the derived class,
// which must make them and then call PL_start.
TFM_msgbox_frame::TFM_msgbox_frame(QWidget* owner, const char* name, int width, int height)
    : TNY_form(owner) {
    setObjectName(QLatin1String(name));
    prepare_dialog_window(this);
    resize(width, height);
    setMinimumHeight(100);

    PA_form = new QWidget(this);
    PA_title = new QWidget(PA_form);
    PA_title->setObjectName(QStringLiteral("PA_title"));
    fill_dialog_background(PA_title, clWhite);
    LA_top_title = make_dialog_label(PA_title, 12, true, clBlack);
    BTN_close = new TOnBitBtn(PA_title);
    BTN_close->setObjectName(QStringLiteral("BTN_close"));
    BTN_close->resize(20, 20);
    BTN_close->use_focus_rect = false;
    LA_title = make_dialog_label(PA_form, 12, true, clBlack);
    LA_title->setObjectName(QStringLiteral("LA_title"));
    LA_descript = make_dialog_label(PA_form, 11, false, TColor(0x00808080));
    IMG_picture = plain_label(PA_form);
    IMG_picture->hide();
}

// Sets form_close first, so a late layout call finds the box closing, then takes the box out of
// the dialog list, which would otherwise keep a pointer to a destroyed form.
TFM_msgbox_frame::~TFM_msgbox_frame() {
    form_close = true;
    dialog_form_list().delete_dialog(this);
}

void TFM_msgbox_frame::PL_make_button_bar() {
    PA_buttons = new QWidget(PA_form);
    fill_dialog_background(PA_buttons, clWhite);
}

// Call once the three buttons exist, as the handlers and setters here use them without a null
// test.
void TFM_msgbox_frame::PL_start() {
    BTN_ok->OnClick = [this](TOnBitBtn*) { BTN_okClick(); };
    BTN_cancel->OnClick = [this](TOnBitBtn*) {
        // The caption is read at the click, so the answer follows the text the button shows then:
        // the two dictionary texts mean cancel, any other caption means the second choice.
        const QString c = BTN_cancel->Caption();
        DialogResult =
            c == dictionary_text(90979) || c == dictionary_text(10001) ? umk_cancel : umk_btn2;
    };
    BTN_retry->OnClick = [this](TOnBitBtn*) { DialogResult = umk_btn3; };
    BTN_close->OnClick = [this](TOnBitBtn*) { DialogResult = umk_close; };

    PL_assign_dictionary();
    PL_load_image_file();
    PL_apply_scale(false);
    PL_apply_skin_color(config()->Env_skin_color);
    DialogResult = umk_none;
    // Empty captions hide the three buttons until run_msgbox_frame sets the caller's texts.
    set_caption_ok({});
    set_caption_cancel({});
    set_caption_retry({});
}

void TFM_msgbox_frame::BTN_okClick() {
    DialogResult = umk_ok;
}

// Either caption can carry the marker. With it the description holds a picture in hex, so it must
// not be measured or shown as text.
bool TFM_msgbox_frame::picture_mode() const {
    return Fcaption_retry == QLatin1String(kMsgboxPicture) ||
           Fcaption_image == QLatin1String(kMsgboxPicture);
}

void TFM_msgbox_frame::set_title(const QString& v) {
    Ftitle = v;
    LA_title->SetCaption(v);
    LA_title->setVisible(!v.isEmpty());
    // One line of the title font plus 8 is a provisional height; the layout call that follows sets
    // the wrapped height.
    LA_title->resize(LA_title->width(), QFontMetrics(LA_title->Font().to_qfont()).height() + 8);
    PL_reposition_form();
}

void TFM_msgbox_frame::set_top_title(const QString& v) {
    Ftop_title = v;
    LA_top_title->SetCaption(v);
    PL_reposition_form();
}

// The caption also decides whether the button is shown, and the layout goes by that visibility, so
// it is updated before the new layout.
void TFM_msgbox_frame::set_caption_ok(const QString& v) {
    Fcaption_ok = v;
    BTN_ok->setVisible(!v.isEmpty());
    PL_reposition_form();
}

void TFM_msgbox_frame::set_caption_cancel(const QString& v) {
    Fcaption_cancel = v;
    BTN_cancel->setVisible(!v.isEmpty());
    PL_reposition_form();
}

void TFM_msgbox_frame::set_caption_retry(const QString& v) {
    Fcaption_retry = v;
    // The picture marker travels in this caption too but is no button text, so it does not bring
    // up the third button.
    BTN_retry->setVisible(!v.isEmpty() && v != QLatin1String(kMsgboxPicture));
    PL_reposition_form();
}

void TFM_msgbox_frame::set_caption_image(const QString& v) {
    Fcaption_image = v;
    PL_reposition_form();
}

void TFM_msgbox_frame::PL_draw_picture(const QString& hex) {
    QByteArray stream;
    TRect size;
    gfx_hex_image_to_bitmap_stream(&stream, hex, &size);
    Fdesc_bitmap = gfx_load_picture_stream(stream);
    // A picture that cannot be loaded shrinks the label to nothing and clears it, so no earlier
    // picture stays and the layout reserves no room for one.
    if (Fdesc_bitmap.isNull()) {
        IMG_picture->resize(0, 0);
        IMG_picture->clear();
        return;
    }
    // Scaled into a square of 800 by 800. The new label size feeds PL_fit_width and the height in
    // PL_reposition_form, so drawing comes before layout.
    const TRect fit =
        gdi_fit_size(Fdesc_bitmap.width(), Fdesc_bitmap.height(), kPictureBox, kPictureBox);
    IMG_picture->resize(fit.Width(), fit.Height());
    IMG_picture->setPixmap(QPixmap::fromImage(Fdesc_bitmap.scaled(
        fit.Width(), fit.Height(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)));
}

// Returns the form width and hands back the one-line title width for centring. The limits are
// applied in turn, and the screen limit comes last so that it wins over the others.
int TFM_msgbox_frame::PL_fit_width(int* title_width) const {
    TMeasure title_m(LA_title->Font());
    TMeasure desc_m(LA_descript->Font());
    const TNY_emoticons* emo = &eml_emoticons();
    const int t = eml_get_markup_text_width(title_m.canvas, Ftitle, nullptr, 256, u'/', u'/', emo);
    int d = 0;
    if (!picture_mode() && !Fdescription.isEmpty())
        d = eml_get_wrap_text_extent(0, desc_m.canvas, Fdescription, 1000, 256, u'/', u'/', emo);
    // The wider text plus 120: a title of 200 and a description of 300 give 420.
    int w = std::max(t, d) + 120;
    // A picture of 500 with a title of 200 gives 320 at first, which is too narrow, so the width
    // becomes 580.
    if (w < IMG_picture->width()) w = IMG_picture->width() + 80;
    if (w <= 250) w = 250;
    // Keeps 20 pixels on either side of the button row: a row of 222 lifts the minimum of 250 to
    // 262.
    if (w < Fbuttons_width + 40) w = Fbuttons_width + 40;
    // Measured on the first monitor in the list: a width of 1920 caps the form at 1820, and longer
    // text wraps.
    const int screen_w = screen_layout().monitors.front().bounds.Width();
    if (w > screen_w - 100) w = screen_w - 100;
    *title_width = t;
    return w;
}

// Wraps the texts to the present label widths, so the labels must be sized first. An empty text
// gives 0, as does the description in picture mode, and PL_reposition_form then leaves out its
// area.
void TFM_msgbox_frame::PL_text_heights(int* title_height, int* descript_height) const {
    TMeasure title_m(LA_title->Font());
    TMeasure desc_m(LA_descript->Font());
    const TNY_emoticons* emo = &eml_emoticons();
    *title_height = Ftitle.isEmpty()
                        ? 0
                        : eml_get_wrap_text_extent(1, title_m.canvas, Ftitle, LA_title->width(),
                                                   256, u'/', u'/', emo);
    *descript_height = picture_mode() || Fdescription.isEmpty()
                           ? 0
                           : eml_get_wrap_text_extent(1, desc_m.canvas, Fdescription,
                                                      LA_descript->width(), 256, u'/', u'/', emo);
}

void TFM_msgbox_frame::PL_assign_dictionary() {
    TNY_form::PL_assign_dictionary();
    BTN_retry->SetCaption(dictionary_text(10006));
}

void TFM_msgbox_frame::PL_apply_skin_color(TColor colour) {
    fill_dialog_background(this, colour);
    fill_dialog_background(PA_form, colour);
    TNY_font f = LA_title->Font();
    // One size above the configured base size. The measures take the label's font, so the change
    // is picked up at the next layout.
    f.Size = config()->get_font_size(0) + 1;
    LA_title->SetFont(f);
}

void TFM_msgbox_frame::PL_load_image_file() {
    const QString file = skin_image(QStringLiteral("btn_close_gray.png"));
    // Without the skin picture the button shows a plain X, so the box can still be closed by
    // mouse.
    if (!file.isEmpty())
        BTN_close->SetBitmapFile(file);
    else
        BTN_close->SetCaption(QStringLiteral("X"));
}

void TFM_msgbox_frame::PL_apply_scale(bool) {
    DoSetFont();
}

void TFM_msgbox_frame::PL_load_form() {
    PL_reposition_form();
}

// Lays the form out again as it is shown, after the base class has handled the event.
void TFM_msgbox_frame::showEvent(QShowEvent* event) {
    TNY_form::showEvent(event);
    PL_reposition_form();
    // The OK button holds the focus when the box opens: Enter answers it (the first button in
    // the window, the top bar's close or Cancel, took it and Enter pressed that one).
    if (BTN_ok && BTN_ok->isVisibleTo(this)) BTN_ok->setFocus();
}

void TFM_msgbox_frame::keyPressEvent(QKeyEvent* event) {
    // Esc gives the same answer as the close button and is not passed on to the base class.
    if (event->key() == Qt::Key_Escape) {
        DialogResult = umk_close;
        return;
    }
    TNY_form::keyPressEvent(event);
}

// An answer already given stays, because umk_close is filled in only while the result is still
// umk_none. The program's own close leaves DialogResult untouched here and sets form_close, which
// also stops the button layout.
void TFM_msgbox_frame::closeEvent(QCloseEvent* event) {
    // The program's own close requests (the dialog list) cancel; a close of the window system
    // (Alt+F4) counts as the close button.
    if (auto_close || form_close)
        form_close = true;
    else if (DialogResult == umk_none)
        DialogResult = umk_close;
    event->accept();
}

// An event filter sees the events of the widget it is installed on, not those of its children, so
// the labels have to be listed beside the panels they lie on.
void TFM_msgbox_frame::PL_drag_by(std::initializer_list<QWidget*> handles) {
    for (QWidget* w : handles) w->installEventFilter(this);
}

bool TFM_msgbox_frame::eventFilter(QObject* watched, QEvent* event) {
    // The box filters only its drag handles.
    if (event->type() == QEvent::MouseButtonPress) {
        auto* m = static_cast<QMouseEvent*>(event);
        if (m->button() == Qt::LeftButton) {
            dragging_ = true;
            // Keeps the pointer's offset from the window corner. With the pointer at (500, 400)
            // and the box at (300, 350) it is (200, 50); a move to (510, 390) puts the box at
            // (310, 340). Global positions are used because the widget moves along with the
            // pointer.
            drag_from_ = m->globalPosition().toPoint() - pos();
        }
    } else if (event->type() == QEvent::MouseMove && dragging_) {
        move(static_cast<QMouseEvent*>(event)->globalPosition().toPoint() - drag_from_);
    } else if (event->type() == QEvent::MouseButtonRelease) {
        dragging_ = false;
    }
    return TNY_form::eventFilter(watched, event);
}

// The keys in texts are the names an answerer looks the texts up by, so renaming one here changes
// what it finds.
TNY_dialog_question msgbox_frame_question(TNY_dialog_kind kind, QWidget* owner,
                                          const QString& title, const QString& description,
                                          const QString& caption_ok, const QString& caption_cancel,
                                          const QString& caption_retry,
                                          const QString& caption_image) {
    TNY_dialog_question q;
    q.kind = kind;
    q.owner = owner;
    q.texts = {{QStringLiteral("title"), title},
               {QStringLiteral("description"), description},
               {QStringLiteral("caption_ok"), caption_ok},
               {QStringLiteral("caption_cancel"), caption_cancel},
               {QStringLiteral("caption_retry"), caption_retry},
               {QStringLiteral("caption_image"), caption_image}};
    return q;
}

// Fills the box, places it and runs it. The caller keeps ownership of the box and must keep it
// alive until this returns.
TNY_modal_kind run_msgbox_frame(TFM_msgbox_frame* box, QWidget* owner, QWidget* hide_ctrl,
                                const QString& title, const QString& description,
                                const QString& caption_ok, const QString& caption_cancel,
                                const QString& caption_retry, const QString& caption_image) {
    add_log(QStringLiteral("[RUN showmodal_dialog-") + dialog_owner_name(owner) + u'|' + title +
                QStringLiteral("] Start...."),
            0);
    box->setWindowTitle(get_program_title());
    // The captions go in before the title and description because set_description asks
    // picture_mode(), which reads the retry and image captions. With the order reversed, picture
    // data would be laid out as text.
    box->set_caption_ok(caption_ok);
    box->set_caption_cancel(caption_cancel);
    box->set_caption_retry(caption_retry);
    box->set_caption_image(caption_image);
    box->set_title(title);
    box->set_description(description);
    // Null when there is no owner or the owner is not a TNY_form.
    box->main_form = qobject_cast<TNY_form*>(owner);
    box->hide_ctrl = hide_ctrl;
    box->DrawShadow = true;
    // Comes after the texts, when the box has its size from the last layout.
    place_dialog_window(box, owner);
    return run_dialog_loop(box, true);
}
