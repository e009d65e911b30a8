// The settings window as a whole: the opener, creation, showing, the page list and the page
// switch, the close rule, Esc, the save button and the window's look.
#include "settings_ui/setup_form.h"

#include <QApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QStackedWidget>
#include <QTimer>
#include <QWindow>

#include "config/dadi_buttons.h"
#include "config/dadi_config.h"
#include "config/skin_paths.h"
#include "config/small_lists.h"
#include "controls/gradient_panel.h"
#include "controls/graphic_button.h"
#include "controls/on_bit_btn.h"
#include "controls/on_check_box.h"
#include "controls/on_radio_btn.h"
#include "controls/on_scroll_bar.h"
#include "controls/on_scroll_box.h"
#include "controls/on_section_label.h"
#include "controls/on_slide_bar.h"
#include "core/log_thread.h"
#include "core/process_state.h"
#include "core/text_lookup.h"
#include "dialogs/dialog_common.h"
#include "edits/on_chat_rich_edit.h"
#include "edits/on_combo_edit.h"
#include "edits/on_custom_edit.h"
#include "forms/form_controls.h"
#include "forms/form_helpers.h"
#include "forms/scheme_form.h"
#include "settings_ui/setup_calls.h"
#include "settings_ui/setup_parts.h"
#include "web/control_factories.h"

using namespace setup_parts;

namespace {

QPointer<TFM_setup>& open_slot() {
    static QPointer<TFM_setup> f;
    return f;
}

}  // namespace

void set_transient_owner(QWidget* dialog, QWidget* owner) {
    // Not a Qt child: the owner is disabled while the dialog runs, and a child would be too.
    if (!owner || !owner->window()->windowHandle()) return;
    dialog->winId();
    if (QWindow* w = dialog->windowHandle()) w->setTransientParent(owner->window()->windowHandle());
}

TFM_setup* open_setup_form() {
    return open_slot();
}

TFM_setup::TFM_setup(QWidget* owner) : TNY_form(owner) {
    setObjectName(QStringLiteral("FM_setup"));
    FormCreate();
}

TFM_setup::~TFM_setup() {
    form_close = true;
    if (open_slot() == this) open_slot() = nullptr;
    if (!auto_close) dialog_form_list().delete_dialog(this);
    if (setup_calls().show_dummy_form) setup_calls().show_dummy_form(false);
}

const TFM_setup::Page* TFM_setup::page_of(const TOnGraphicButton* button) const {
    for (const Page& p : pages)
        if (p.button == button && p.name != QLatin1String("funcbtn")) return &p;
    return nullptr;
}

TOnScrollBox* TFM_setup::box_of(const QString& page) const {
    for (const Page& p : pages)
        if (p.name == page) return p.box;
    return nullptr;
}

QWidget* TFM_setup::active_card() const {
    return CARD_kind->currentWidget();
}

std::vector<TOnCheckBox*> TFM_setup::view_columns() const {
    return {CB_view_id,          CB_view_paycl,     CB_view_payra,  CB_view_class,
            CB_view_alias,       CB_view_groupname, CB_view_mobile, CB_view_tel_direct,
            CB_view_tel_company, CB_view_company,   CB_view_email,  CB_view_memo};
}

// ---- creation and showing ---------------------------------------------------------------

void TFM_setup::FormCreate() {
    const auto c = config();
    // The pages' hints are long: they stay up longer while the window is open.
    set_hint_hide_pause(c->Env_setup_HintInterval);
    // A dialog without a task-bar entry; the main window is its transient parent.
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    no_taskbar_button = true;
    setAttribute(Qt::WA_DeleteOnClose, false);
    set_form_key(QStringLiteral("FM_setup"));
    NoSaveForm = no_save_form = true;
    NoReadForm = true;
    form_type = uft_modal;
    FC_first = true;
    PL_build_controls();
    PL_apply_charset();
    PL_apply_looks(false);
    PL_layout_side_list();
    DialogResult = umk_none;
}

void TFM_setup::showEvent(QShowEvent* event) {
    TNY_form::showEvent(event);
    if (FC_first) FormShow();
}

void TFM_setup::FormShow() {
    showing_end = true;
    PL_fill_normal_visibility();
    PL_layout_side_list();
    PL_fill_normal_page();
    PL_fill_profile_page();
    PL_fill_chat_page();
    PL_fill_msg_page();
    PL_fill_hotkey_page();
    PL_fill_recommend_page(true);
    PL_fill_alram_page();
    PL_fill_view_page();
    PL_fill_buddy_page();
    PL_fill_phone_page();
    PL_fill_coninfo_page();
    FC_first = false;
    if (config()->Env_use_func_user) {
        (void)load_btnlist(QStringLiteral("PL_load_func"));
        FC_func_btn_change = false;
    }
    if (FC_loginScreen)
        PL_select_page(BTN_coninfo);
    else if (FC_goto_page == kSetupPageProfileCaret || FC_goto_page == kSetupPageProfile)
        PL_select_page(BTN_profile);
    else if (FC_goto_page == kSetupPagePhone)
        PL_select_page(BTN_phone);
    else if (FC_goto_page == kSetupPageBuddy)
        PL_select_page(BTN_buddy);
    else
        PL_select_page(BTN_normal);
    FC_working_end = true;
}

// ---- page switch --------------------------------------------------------------------------

void TFM_setup::PL_select_page(TOnGraphicButton* button) {
    const Page* page = page_of(button);
    if (!page) return;
    for (auto* b :
         PA_list->findChildren<TOnGraphicButton*>(QString(), Qt::FindDirectChildrenOnly)) {
        b->Setdown(b == button);
        b->Font.Style = b == button ? fsBold : 0;
        b->update();
    }
    const QString& n = page->name;
    if (n == QLatin1String("normal"))
        PL_layout_normal_page();
    else if (n == QLatin1String("profile"))
        PL_layout_profile_page();
    else if (n == QLatin1String("chat"))
        PL_layout_chat_page();
    else if (n == QLatin1String("msg"))
        PL_layout_msg_page();
    else if (n == QLatin1String("alram"))
        PL_layout_alram_page();
    else if (n == QLatin1String("hotkey"))
        PL_layout_hotkey_page();
    else if (n == QLatin1String("recommend"))
        PL_layout_recommend_page();
    else if (n == QLatin1String("buddy"))
        PL_layout_buddy_page();
    else if (n == QLatin1String("view"))
        PL_layout_view_page();
    else if (n == QLatin1String("phone"))
        PL_layout_phone_page();
    else if (n == QLatin1String("coninfo"))
        PL_layout_coninfo_page();
    else if (n == QLatin1String("funcbtn_new"))
        PL_make_funcbtn_page();
    PL_apply_text_colours();
    CARD_kind->setCurrentWidget(page->card);
    if (button == BTN_normal && page->box) page->box->setFocus();
    if (button == BTN_profile && FC_goto_page == kSetupPageProfileCaret)
        ED_profile_state->setFocus();
}

// ---- closing ----------------------------------------------------------------------------

bool TFM_setup::CloseQuery() {
    if (!showing_end || !FC_working_end || working) {
        Skin_form->NoClose();
        return false;
    }
    set_hint_hide_pause(config()->Env_HintInterval);
    form_close = true;
    return true;
}

void TFM_setup::closeEvent(QCloseEvent* event) {
    if (!CloseQuery()) {
        event->ignore();
        return;
    }
    FormClose();
    TNY_form::closeEvent(event);
}

void TFM_setup::FormClose() {
    if (closed_) return;
    closed_ = true;
    const auto c = config();
    if (!c->Env_setup_save_button_use) PL_save_all_pages();
    // The function-button page changed the user's buttons: the main window rebuilds its bar.
    if (c->Env_use_func_user && FC_func_btn_change &&
        load_btnlist(QStringLiteral("PL_save_func")) && setup_calls().rebuild_function_bar)
        setup_calls().rebuild_function_bar();
    if (open_slot() == this) open_slot() = nullptr;
    if (setup_calls().show_dummy_form) setup_calls().show_dummy_form(false);
}

void TFM_setup::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        if (!form_close) {
            force_close = true;
            close();
        }
        return;
    }
    TNY_form::keyPressEvent(event);
}

void TFM_setup::BTN_saveClick() {
    if (FC_saving) return;
    FC_saving = true;
    bool applied = true;
    try {
        PL_save_all_pages();
        applied = setup_calls().apply_phone_config.is_set() ? setup_calls().apply_phone_config()
                                                            : PL_apply_phone_config();
    } catch (...) {
        applied = false;
    }
    FC_saving = false;
    if (applied) {
        dialog_notice(this, dictionary_text(700142), 2000, uni_error);
        QPointer<TFM_setup> self(this);
        // The notice stays readable for a moment; events keep flowing meanwhile.
        QEventLoop wait;
        QTimer::singleShot(1000, &wait, &QEventLoop::quit);
        wait.exec();
        if (self) self->close();
    } else {
        dialog_notice(this, dictionary_text(10000162), 2000, uni_error);
    }
}

// ---- look -------------------------------------------------------------------------------

void TFM_setup::PL_layout_side_list() {
    if (form_close) return;
    const auto c = config();
    resize(c->get_scale_factor(620), c->get_scale_factor(700));
    // The frame lays PA_form out below its caption.
    Skin_form->ResizePanel();
    PA_list->setGeometry(0, 0, 115, PA_form->height());
    PA_page->setGeometry(115, 0, PA_form->width() - 115, PA_form->height());
    CARD_kind->setGeometry(1, 1, PA_page->width() - 2, PA_page->height() - 2);
    SP_right->setGeometry(PA_list->width() - 1, 0, 1, PA_list->height());
    // Each card: its scroll box with the page's bar along the right edge.
    constexpr int kBarWidth = 12;
    for (Page& p : pages) {
        if (!p.box) continue;
        p.card->setGeometry(0, 0, CARD_kind->width(), CARD_kind->height());
        p.box->setGeometry(0, 0, CARD_kind->width() - kBarWidth, CARD_kind->height());
        p.bar->setGeometry(CARD_kind->width() - kBarWidth, 0, kBarWidth, CARD_kind->height());
    }
    for (Page& p : pages) {
        if (p.button) p.button->setGeometry(0, p.button->y(), PA_list->width() - 1, 46);
        if (p.line) p.line->setGeometry(0, p.line->y(), PA_list->width() - 1, 1);
    }
    BTN_save->move(BTN_normal->width() / 2 - BTN_save->width() / 2, BTN_save->y());
    const auto line_of = [this](TOnGraphicButton* b) -> TShape* {
        for (const Page& p : pages)
            if (p.button == b) return p.line;
        return nullptr;
    };
    const auto show_pair = [&](TOnGraphicButton* b, bool on) {
        b->setVisible(on);
        if (TShape* l = line_of(b)) l->setVisible(on);
    };
    if (FC_loginScreen) {
        for (Page& p : pages)
            if (p.button) show_pair(p.button, p.button == BTN_coninfo);
        BTN_coninfo->move(0, 0);
        line_of(BTN_coninfo)->move(0, BTN_coninfo->height());
    } else {
        // Visibility first, so that hidden entries take no room in the column.
        show_pair(BTN_phone, c->Env_use_setup_phone);
        show_pair(BTN_coninfo, false);
        int top = 0;
        for (TOnGraphicButton* b :
             {BTN_normal, BTN_profile, BTN_chat, BTN_msg, BTN_hotkey, BTN_recommend, BTN_alram,
              BTN_view, BTN_buddy, BTN_phone, BTN_funcbtn}) {
            if (b == BTN_funcbtn) show_pair(b, c->Env_use_func_user);
            if (b->isHidden()) continue;
            b->move(0, top);
            top += b->height();
            if (TShape* l = line_of(b)) l->move(0, top - 1);
        }
        BTN_save->move(BTN_save->x(), PA_list->height() - BTN_save->height() - 20);
    }
    show_pair(BTN_funcbtn, c->Env_use_func_user && !FC_loginScreen);
    BTN_save->setVisible(c->Env_setup_save_button_use && !FC_loginScreen);
    BTN_device->hide();
    paint_dialog_button_plain(BTN_save, c->Env_btns_color, clWhite);
    PL_layout_profile_page();
}

void TFM_setup::PL_apply_charset() {
    // The keyboard's code page: a Korean desktop types in code page 949.
    const int code_page = is_korean_locale() ? 949 : 0;
    apply_form_charset(code_page, config()->Env_language_name.toLower(), this);
}

void TFM_setup::PL_apply_skin_form() {
    const auto c = config();
    auto* s = Skin_form;
    s->Scheme.UseBackColor = true;  // before the caption colour is read from the title
    apply_dialog_caption_frame(s);
    s->Sizeable = false;
    s->BorderColor = c->Env_use_tit_color ? gfx_color_brighten_dark(s->TitleColor())
                                          : gfx_color_lighten(clBlack, 96);
    s->SetSlideBarMin(80);
    s->SetSlideBarMax(255);
    for (TOnSlideBar* bar : {SLBAR_chat_trans, SLBAR_msg_trans}) {
        bar->SetMax(s->SlideBarMax());
        bar->SetMin(s->SlideBarMin());
    }
    s->SetSkinActive(true);
    s->show();
}

void TFM_setup::PL_apply_form() {
    TNY_form::PL_apply_form();
    const auto c = config();
    for (auto* r : findChildren<TOnRadioButton*>()) {
        r->Setimage_check(true);
        r->SetColorDisableFont(clSilver);
    }
    for (auto* b : descendants<TOnScrollBar>(this)) b->SmallChange = c->get_font_height(1) + 10;
    for (auto* b : findChildren<TOnGraphicButton*>()) {
        const int tag = tag_of(b);
        b->UseCaption = true;
        if (tag == kTagAction) {
            // A rounded box, so that the action reads as a button and not as a heading.
            b->BoxStyle = obs_roundrect;
            b->LineColor = TColor(0x00DAD4CE);
            b->Font.Size = c->Env_font_size > 10 ? c->Env_font_size : 10;
            b->Font.Style = fsBold;
            b->Font.Color = clBlack;
            b->use_press = false;
        } else {
            b->UseBackTextColor = false;
            if (tag == kTagPicture) b->UseNoBoxRect = true;
            if ((tag == kTagPageButton || tag == kTagHeading) && c->Env_btn_tab_down_use_line) {
                b->SetUseSelectLine(true);
                b->UseNoBoxRect = true;
            }
        }
    }
    ED_con_ds_ip->setEnabled(!c->Env_ds_ip_no_edit);
    ED_con_ds_port->setEnabled(!c->Env_ds_ip_no_edit);
    for (TOnEdit* e : {ED_con_ds_ip, ED_con_proxy_ip, ED_con_proxy_user, ED_con_proxy_pass})
        e->setInputMethodHints(Qt::ImhLatinOnly);
    BTN_device->hide();
    for (QWidget* w : {static_cast<QWidget*>(LA_card_normal_lang), frame_of(CB_card_normal_lang)})
        w->hide();
    for (TOnBitBtn* b : {BTN_hotkey_save, BTN_recommend_save})
        paint_dialog_button_plain(b, c->Env_btns_color, clWhite);
    for (TOnBitBtn* b : {BTN_hotkey_edit, BTN_hotkey_del, BTN_recommend_edit, BTN_recommend_del})
        paint_dialog_button_plain(b, clWhite, clBlack);
    paint_dialog_button_plain(BTN_phone_apply, c->Env_btns_color, clWhite);
    for (QWidget* l : {LV_hotkey, LV_recommend, LV_buddy})
        draw_setup_rows(l, c->Env_select_item_color, c->Env_link_text_other_color);
}

void TFM_setup::PL_apply_skin_color(TColor colour) {
    TNY_form::PL_apply_skin_color(colour);
    const auto c = config();
    fill_dialog_background(this, colour);
    fill_dialog_background(PA_form, colour);
    Skin_form->SetColor(colour);
    fill_dialog_background(PA_list, colour);
    const TColor s24 = gfx_color_shade(colour, 24);
    for (auto* s : findChildren<TShape*>()) s->SetPenColor(TColor(0x00DAD4CE));
    for (auto* p : findChildren<TOnGradientPanel*>()) {
        p->SetColor(clWhite);
        p->SetBeginColor(clWhite);
        p->SetEndColor(clWhite);
        p->SetBorderColor(clWhite);
        if (tag_of(p) == kTagHeading) p->setCursor(Qt::PointingHandCursor);
    }
    for (auto* b : descendants<TOnScrollBox>(this)) fill_dialog_background(b, colour);
    for (auto* b : findChildren<TOnCheckBox*>()) apply_check_style(b, colour);
    for (auto* l : findChildren<TOnSectionLabel*>()) apply_label_style(l, c->Env_font_size);
    FC_skin_colour = colour;
    PL_apply_text_colours();
    for (auto* e : descendants<TOnChatRichEdit>(this)) e->SetColor(clWindow);
    for (auto* b : findChildren<TOnGraphicButton*>()) {
        b->StartColor = colour;
        b->EndColor = b->BackColor = b->LineColor = s24;
        b->DownFontColor = gfx_contrast_color(colour, clBlack);
        if (tag_of(b) != kTagAction) b->Font.Color = gfx_contrast_color(colour, b->Font.Color);
    }
    ED_phone_fwd->setEnabled(false);
    static_cast<TShape*>(frame_of(ED_phone_fwd))->SetBrushColor(TColor(0x00F0F0F0));
}

void TFM_setup::PL_apply_text_colours() {
    if (FC_skin_colour == clNone) return;
    // From the colour each text was made in (kept the first time): kept where it reads on the
    // ground, lightened on a dark one.
    const auto made = [](QWidget* w, TColor now) {
        const QVariant kept = w->property("made_ink");
        if (kept.isValid()) return TColor(kept.toInt());
        w->setProperty("made_ink", int(now));
        return now;
    };
    const auto recolour = [&](auto* control) {
        TNY_font f = control->Font();
        f.Color = gfx_contrast_color(ground_of(control, FC_skin_colour), made(control, f.Color));
        control->SetFont(f);
        return f;
    };
    for (auto* b : findChildren<TOnCheckBox*>()) recolour(b);
    for (auto* r : findChildren<TOnRadioButton*>()) recolour(r);
    for (auto* l : findChildren<TOnSectionLabel*>()) l->SetCaption_font(recolour(l));
}

void TFM_setup::PL_load_image_file() {
    TNY_form::PL_load_image_file();
    for (auto* r : findChildren<TOnRadioButton*>()) {
        r->Setimage_check(true);
        r->SetStatePictures(skin_image(QStringLiteral("btn_radio_on.png")),
                            skin_image(QStringLiteral("btn_radio_off.png")));
    }
    for (TOnSlideBar* s : {SLBAR_chat_trans, SLBAR_msg_trans})
        s->SetPosImgFile(skin_image(QStringLiteral("btn_divider.png")));
    set_image_button(BTN_state_emo, {}, skin_image(QStringLiteral("btn_msg_emoticon.png")), true,
                     false, ilLeft, false, 24, 24, 1);
    set_image_button(BTN_chg_self_pic, {}, skin_image(QStringLiteral("setup_chg_pic.png")), true,
                     false, ilLeft, false, 28, 28, 1);
    BTN_chg_self_pic->UseBackTextColor = false;
    // The arrow panels of the drop-down boxes (named PA_ inside their SP_ frames). The panel is
    // the box's arrow: the box's own button draws none, which would show beside a panel that
    // stands further in.
    const QString arrow = skin_image(QStringLiteral("combo_down.png"));
    for (auto* s : findChildren<TShape*>()) {
        const auto panels =
            s->findChildren<TOnGradientPanel*>(QString(), Qt::FindDirectChildrenOnly);
        for (auto* p : panels) p->SetBackImageFile(arrow);
        if (panels.isEmpty()) continue;
        for (auto* c : s->findChildren<TOnComboEdit*>(QString(), Qt::FindDirectChildrenOnly)) {
            c->SetButtonKind(edit_bkGlyph);
            c->ButtonGlyph().SetBitmapFile({});
            c->LayoutChanged();
        }
    }
}

void TFM_setup::PL_apply_scale(bool) {
    const auto c = config();
    TNY_font& f = Skin_form->Caption.Font;
    f.Name = c->Env_font_name;
    f.Size = c->Env_font_size;
    f.Style = fsBold;
    for (auto* b : findChildren<TOnCheckControl*>())
        b->resize(text_width(b, b->Caption(), false) + 40, b->height());
    for (auto* l : findChildren<TOnSectionLabel*>())
        l->resize(text_width(l, l->Caption(), false) + 60, l->height());
}

void TFM_setup::PL_keep_on_screen() {
    if (!main_form) return;
    const QPoint centre = frameGeometry().center();
    const TRect work = get_work_area_at(centre.x(), centre.y());
    // The placement stops a window that would pass the edge at the edge: that one too.
    if (x() + width() >= work.Right) move(work.Right - width() - 10, y());
}

// ---- the opener -------------------------------------------------------------------------

TNY_modal_kind showmodal_setup(QWidget* main_form, bool top_most, bool login_screen, int page) {
    if (TFM_setup* open = open_slot()) {
        restore_and_focus_form(open);
        return umk_none;
    }
    auto* form = new TFM_setup(nullptr);
    add_log(QStringLiteral("[RUN showmodal_setup-FM_setup] Start...."), 0);
    auto* main = qobject_cast<TNY_form*>(main_form);
    if (main_form) {
        form->ParentName = main_form->objectName();
        set_transient_owner(form, main_form);
    }
    form->FC_loginScreen = login_screen;
    form->FC_goto_page = page;
    form->hide_ctrl = main_form;
    form->main_form = main;
    if (main) main->related_form = form;
    open_slot() = form;
    if (login_screen) form->PL_layout_side_list();
    place_dialog_window(form, main_form);
    form->PL_keep_on_screen();
    dialog_form_list().add_dialog(form);
    const TNY_modal_kind result =
        form->ShowModalDelay(false, is_pc_suspended(), top_most, is_program_close());
    if (open_slot() == form) open_slot() = nullptr;
    delete form;
    return result;
}
