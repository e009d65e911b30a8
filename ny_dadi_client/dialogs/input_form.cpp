// The input dialog's frame, its kind table, the plain line and two-line cards, and the opening
// routine.
#include "dialogs/input_form.h"

#include <QCloseEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QStackedWidget>
#include <memory>

#include "config/dadi_config.h"
#include "config/skin_paths.h"
#include "controls/on_bit_btn.h"
#include "controls/on_section_label.h"
#include "core/log_thread.h"
#include "core/text_lookup.h"
#include "dialogs/dialog_answerer.h"
#include "dialogs/dialog_common.h"
#include "dialogs/dialog_edit.h"
#include "dialogs/input_form_parts.h"
#include "forms/plain_label.h"
#include "forms/scheme_form.h"
#include "graphics/canvas.h"

namespace {

// The four characters the second line refuses.
bool is_bracket(QChar c) {
    return c == u'(' || c == u')' || c == u'<' || c == u'>';
}

}  // namespace

// ---- the parts every card uses ---------------------------------------------------------------

QFrame* make_input_shape(QWidget* card, int x, int y, int w, int h) {
    auto* s = new QFrame(card);
    s->setFrameShape(QFrame::Box);
    s->setStyleSheet(QStringLiteral("QFrame{border:1px solid #cdd4da;background:white;}"));
    s->setGeometry(x, y, w, h);
    return s;
}

TNY_dialog_edit* make_input_edit(QFrame* shape, int height) {
    auto* e = new TNY_dialog_edit(shape->parentWidget());
    e->setGeometry(shape->x() + 12, shape->y() + 8, shape->width() - 24, height);
    e->raise();
    return e;
}

TOnBitBtn* make_input_button(QWidget* card, const QString& caption, bool ok) {
    auto* b = new TOnBitBtn(card);
    b->resize(80, 30);
    b->use_focus_rect = false;
    TNY_font f = b->Font;
    f.Size = 10;
    b->SetFont(f);
    set_button_caption(b, caption);
    if (ok)
        paint_dialog_button(b, true);
    else
        paint_dialog_button_plain(b, TColor(0x00DAD4CE), clBlack);
    return b;
}

QLabel* make_wrapped_label(QWidget* parent, const QString& text) {
    auto* l = plain_label(text, parent);
    l->setWordWrap(true);
    l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    l->setTextFormat(Qt::PlainText);
    return l;
}

void set_label_font(QLabel* label, const TNY_font& font) {
    label->setFont(font.to_qfont());
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, QColor::fromRgb(gfx_rgb_to_pixel(font.Color)));
    label->setPalette(p);
}

void place_ok_cancel(TOnBitBtn* ok, TOnBitBtn* cancel, int right, int top) {
    ok->move(right - ok->width(), top);
    cancel->move(ok->x() - 10 - cancel->width(), top);
}

// ---- kinds -----------------------------------------------------------------------------------

int input_kind_width(TNY_input_kind kind) {
    switch (kind) {
        case uik_input:
        case uik_conference:
        case uik_conference_nopass:
        case uik_meet:
            return 280;
        case uik_input2:
        case uik_search:
        case uik_search_local:
            return 380;
        case uik_chat_group:
        case uik_call_group:
            return 400;
        case uik_change_pass:
        case uik_change_default_pass:
        case uik_auto_translate_option:
            return 300;
        case uik_translate_option_nosave:
        case uik_translate_ai:
        case uik_translate_option:
        case uik_translate_text:
            return 500;
        case uik_funcbtn:
            return 350;
        case uik_srh_box:
            return 360;
        case uik_memo:
        case uik_contacts:
            return config()->get_scale_factor(350);
    }
    return 450;
}

bool input_kind_has_card(TNY_input_kind kind) {
    return kind >= uik_input && kind <= uik_contacts;
}

// ---- the frame -------------------------------------------------------------------------------

TFM_input::TFM_input(QWidget* owner) : TNY_form(owner) {
    setObjectName(QStringLiteral("FM_input"));
    set_form_key(QStringLiteral("FM_input"));
    prepare_dialog_window(this);
    setMinimumHeight(150);

    PA_form = new QWidget(this);
    PA_form->setObjectName(QStringLiteral("PA_form"));
    PA_main_card_panel = new QStackedWidget(PA_form);
    apply_skin_form();

    build_plain_cards();
    build_note_cards();
    build_search_cards();
    build_pass_cards();
    build_more_cards();

    PL_assign_dictionary();
    PL_apply_skin_color(config()->Env_skin_color);
    DialogResult = umk_none;
    resize(FC_form_width, FC_form_height);
}

TFM_input::~TFM_input() {
    form_close = true;
    dialog_form_list().delete_dialog(this);
}

void TFM_input::apply_skin_form() {
    // A borderless skinned frame around PA_form with the close button alone.
    Skin_form = new TOnSchemeForm(this);
    Skin_form->Scheme.SetActiveCaptionFile(form_image(QStringLiteral("tit_center_big.png")));
    Skin_form->Scheme.SetInactiveCaptionFile(form_image(QStringLiteral("tit_center_big.png")));
    Skin_form->ApplyCaptionBtnFile(form_image(QStringLiteral("tit_normal_active.png")),
                                   form_image(QStringLiteral("tit_normal_inactive.png")), {}, {});
    // The strip's pictures lie after its menu cell, as wide as the program says.
    Skin_form->BtnMenuWidth = config()->Env_tit_skin_menu_width;
    Skin_form->BtnMenuFrameSize = config()->Env_tit_skin_menu_framesize;
    Skin_form->BorderIcons = biSystemMenu;
    Skin_form->Sizeable = false;
    Skin_form->SetBorderWidth(1);
    Skin_form->SetFormMinHeight(150);
    Skin_form->SetFormMinWidth(120);  // the narrowest card is 280 wide
    Skin_form->Scheme.SetFormIconFile({});
    TNY_font& cf = Skin_form->Caption.Font;
    cf.Name = config()->Env_font_name;
    cf.Size = config()->Env_font_size;
    cf.Style = fsBold;
    cf.Color = TColor(0x00575049);
    Skin_form->Caption.Left = 10;
    Skin_form->OnCloseButton = [this](QObject*) { cancel(); };
    Skin_form->SetPanel(PA_form);
    Skin_form->SetSkinActive(true);
}

int TFM_input::caption_height() const {
    Skin_form->PaintFrame(true);
    return Skin_form->CaptionHeight;
}

void TFM_input::set_title(const QString& title) {
    setWindowTitle(title);
    Skin_form->Caption.Text = title;
    Skin_form->update();
}

void TFM_input::set_input_kind(TNY_input_kind kind) {
    Finput_kind = kind;
    layout_card();
}

void TFM_input::fit_form(int width, const QWidget* lowest) {
    FC_form_width = width;
    const int caption = caption_height();
    FC_form_height = lowest->geometry().bottom() + 1 + caption + 20;
    resize(FC_form_width, FC_form_height);
    Skin_form->ResizePanel();
    PA_main_card_panel->setGeometry(0, 0, PA_form->width(), PA_form->height());
}

void TFM_input::layout_card() {
    if (form_close) return;
    const int w = input_kind_width(Finput_kind);
    switch (Finput_kind) {
        case uik_input:
            PA_main_card_panel->setCurrentWidget(CARD_input);
            place_ok_cancel(BTN_input_ok, BTN_input_cancel, SP_input->geometry().right() + 1,
                            ED_input->geometry().bottom() + 1 + 40);
            fit_form(w, BTN_input_ok);
            break;
        case uik_input2:
            PA_main_card_panel->setCurrentWidget(CARD_input2);
            place_ok_cancel(BTN_input2_ok, BTN_input2_cancel, SP_input2_sub->geometry().right() + 1,
                            ED_input2_sub->geometry().bottom() + 1 + 40);
            fit_form(w, BTN_input2_ok);
            break;
        case uik_memo:
        case uik_contacts:
            layout_note_card();
            break;
        case uik_search:
        case uik_search_local:
            layout_date_card();
            break;
        case uik_srh_box:
            layout_srh_card();
            break;
        case uik_change_pass:
        case uik_change_default_pass:
            layout_pass_card();
            break;
        case uik_conference:
        case uik_conference_nopass:
            layout_conference_card();
            break;
        case uik_meet:
            layout_meet_card();
            break;
        case uik_translate_option_nosave:
        case uik_translate_ai:
        case uik_auto_translate_option:
        case uik_translate_option:
        case uik_translate_text:
            layout_translate_card();
            break;
        case uik_funcbtn:
            layout_funcbtn_card();
            break;
        case uik_chat_group:
        case uik_call_group:
            layout_group_card();
            break;
    }
}

void TFM_input::prepare_card() {
    switch (Finput_kind) {
        case uik_input:
            ED_input->SetEmptyText(empty_text);
            if (!result_input.isEmpty()) {
                ED_input->SetText(result_input);
                ED_input->SelectAll();
            }
            ED_input->setFocus();
            update_input_ok();
            break;
        case uik_input2:
            ED_input2->SetEmptyText(empty_text.section(u'|', 0, 0));
            ED_input2_sub->SetEmptyText(empty_text.section(u'|', 1, 1));
            ED_input2->setFocus();
            break;
        case uik_memo:
        case uik_contacts:
            prepare_note_card();
            break;
        case uik_srh_box:
            if (!input_srh_data.isEmpty()) fill_srh_fields();
            layout_card();
            break;
        case uik_change_pass:
        case uik_change_default_pass:
            layout_card();
            (Finput_kind == uik_change_pass ? ED_profile_pass_curr : ED_profile_pass_new)
                ->setFocus();
            break;
        case uik_conference:
        case uik_conference_nopass:
            layout_card();
            ED_conference_title->setFocus();
            break;
        case uik_meet:
            prepare_meet_card();
            break;
        case uik_translate_option_nosave:
        case uik_translate_ai:
        case uik_auto_translate_option:
        case uik_translate_option:
        case uik_translate_text:
            prepare_translate_card();
            break;
        default:
            layout_card();
            break;
    }
}

void TFM_input::showEvent(QShowEvent* event) {
    TNY_form::showEvent(event);
    showing_end = true;
    prepare_card();
}

void TFM_input::cancel() {
    DialogResult = umk_cancel;
}

void TFM_input::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        if (!form_close) {
            form_close = true;
            close();
        }
        return;
    }
    // The date card is lists only: an Enter no open list took is its OK.
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && (Finput_kind == uik_search || Finput_kind == uik_search_local)) {
        BTN_search_okClick();
        return;
    }
    TNY_form::keyPressEvent(event);
}

void TFM_input::closeEvent(QCloseEvent* event) {
    // The dialog ends only through its result or form_close; a close request from outside
    // (the dialog list closing all dialogs) leaves it open.
    event->ignore();
}

void TFM_input::PL_assign_dictionary() {
    TNY_form::PL_assign_dictionary();
    setWindowTitle(dictionary_text(500126));
}

void TFM_input::PL_apply_skin_color(TColor colour) {
    for (QWidget* w : {static_cast<QWidget*>(this), PA_form}) fill_dialog_background(w, colour);
    Skin_form->SetColor(colour);
}

// ---- plain line and two lines ----------------------------------------------------------------

void TFM_input::build_plain_cards() {
    CARD_input = new QWidget(PA_main_card_panel);
    PA_main_card_panel->addWidget(CARD_input);
    SP_input = make_input_shape(CARD_input, 20, 16, 240, 36);
    ED_input = make_input_edit(SP_input, 20);
    ED_input->setObjectName(QStringLiteral("ED_input"));
    BTN_input_ok = make_input_button(CARD_input, dictionary_text(10000), true);
    BTN_input_cancel = make_input_button(CARD_input, dictionary_text(10001), false);
    ED_input->OnChange = [this] { update_input_ok(); };
    ED_input->OnKeyDownHook = [this](int& key, Qt::KeyboardModifiers) {
        if (key != Qt::Key_Return && key != Qt::Key_Enter) return;
        key = 0;
        if (!ED_input->Text().isEmpty()) BTN_input_okClick();
    };
    BTN_input_ok->OnClick = [this](TOnBitBtn*) { BTN_input_okClick(); };
    BTN_input_cancel->OnClick = [this](TOnBitBtn*) { cancel(); };

    CARD_input2 = new QWidget(PA_main_card_panel);
    PA_main_card_panel->addWidget(CARD_input2);
    SP_input2 = make_input_shape(CARD_input2, 20, 16, 330, 36);
    SP_input2_sub = make_input_shape(CARD_input2, 20, 16 + 36 + 26, 330, 36);
    ED_input2 = make_input_edit(SP_input2, 20);
    ED_input2->setObjectName(QStringLiteral("ED_input2"));
    ED_input2_sub = make_input_edit(SP_input2_sub, 20);
    ED_input2_sub->setObjectName(QStringLiteral("ED_input2_sub"));
    BTN_input2_ok = make_input_button(CARD_input2, dictionary_text(10000), true);
    BTN_input2_cancel = make_input_button(CARD_input2, dictionary_text(10001), false);
    ED_input2_sub->OnKeyChar = [this](QChar& ch) {
        if (!is_bracket(ch)) return;
        dialog_notice(this, dictionary_text(10000180).replace(QLatin1String("%s"), QString(ch)),
                      3000, uni_error);
        ch = QChar();
    };
    ED_input2_sub->OnChange = [this] {
        const QString text = ED_input2_sub->Text();
        QString kept;
        int caret = ED_input2_sub->SelStart();
        for (int i = 0; i < text.size(); ++i) {
            if (!is_bracket(text[i]))
                kept += text[i];
            else if (i < caret)
                --caret;
        }
        if (kept == text) return;
        ED_input2_sub->SetText(kept);
        ED_input2_sub->SetSelStart(caret);
    };
    BTN_input2_ok->OnClick = [this](TOnBitBtn*) { BTN_input2_okClick(); };
    BTN_input2_cancel->OnClick = [this](TOnBitBtn*) { cancel(); };
}

void TFM_input::update_input_ok() {
    paint_dialog_button(BTN_input_ok, !ED_input->Text().isEmpty());
}

void TFM_input::BTN_input_okClick() {
    if (ED_input->Text().isEmpty()) return;
    result_input = ED_input->Text();
    DialogResult = umk_ok;
}

void TFM_input::BTN_input2_okClick() {
    result_input = ED_input2->Text() + u'|' + ED_input2_sub->Text();
    DialogResult = umk_ok;
}

// ---- opening ---------------------------------------------------------------------------------

TNY_modal_kind showmodal_input(QWidget* owner, TNY_input_kind kind, QString& text,
                               const QString& title, const QString& empty_text,
                               const QString& search_data) {
    if (!owner) return umk_cancel;
    TNY_dialog_question q;
    q.kind = udk_input;
    q.variant = int(kind);
    q.owner = owner;
    q.texts = {{QStringLiteral("in_text"), text},
               {QStringLiteral("title"), title},
               {QStringLiteral("empty_text"), empty_text},
               {QStringLiteral("search_data"), search_data}};
    if (const auto a = ask_dialog_answerer(q)) {
        // As with the real dialog, a question not answered with OK leaves the in-text.
        if (a->result == umk_ok) text = a->text;
        return a->result;
    }
    auto form = std::make_unique<TFM_input>();
    add_log(QStringLiteral("[RUN showmodal_input-") + dialog_owner_name(owner) +
                QStringLiteral("] Start...."),
            0);
    form->set_title(title);
    form->empty_text = empty_text;
    form->set_input_kind(kind);
    form->hide_ctrl = owner;
    form->main_form = qobject_cast<TNY_form*>(owner);
    form->result_input = text;
    form->input_srh_data = search_data;
    place_dialog_window(form.get(), owner);
    const TNY_modal_kind result = run_dialog_loop(form.get(), false);
    text = form->result_input;
    return result;
}
