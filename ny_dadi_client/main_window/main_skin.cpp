// The main window's skinned frame, its border and the colours derived from the skin colour.
#include "main_window/main_skin.h"

#include <QCheckBox>
#include <QDir>
#include <QFontMetrics>
#include <QLabel>
#include <QStackedWidget>
#include <QTimer>

#include "chatview/on_chat_view.h"
#include "config/dadi_config.h"
#include "config/prog_opt.h"
#include "config/skin_paths.h"
#include "controls/gradient_panel.h"
#include "controls/graphic_button.h"
#include "controls/on_check_box.h"
#include "controls/on_scroll_bar.h"
#include "controls/on_section_label.h"
#include "controls/on_shape.h"
#include "controls/on_splitter.h"
#include "controls/on_treeview_widget.h"
#include "core/folders.h"
#include "core/log_thread.h"
#include "edits/control_colors.h"
#include "forms/form_helpers.h"
#include "forms/scheme_form.h"
#include "layout/layout_panels.h"
#include "layout/main_layout.h"
#include "main/main_form.h"
#include "main/main_layout_events.h"
#include "main_context/main_context.h"
#include "main_window/main_look.h"
#include "main_window/main_parts.h"
#include "main_window/main_skin_private.h"
#include "views/chat_tab.h"

namespace {

// Fixed colours of the window.
constexpr TColor kDarkText = 0x00292521;
constexpr TColor kGreyText = 0x008F857A;
constexpr TColor kMiddleText = 0x00575049;
constexpr TColor kSeparator = 0x00EBEBEB;
constexpr TColor kAccent = 0x00E76E3B;
constexpr TColor kLinkBlue = 0x00E1634D;
constexpr TColor kLightPanel = 0x00F8F6F4;
constexpr TColor kPalePanel = 0x00FAF9F8;
constexpr TColor kPaleBorder = 0x00DAD4CE;
constexpr TColor kTag33Panel = 0x00ED9069;

int tag_of(const QWidget* w) {
    return w->property("Tag").toInt();
}

void paint_gradient(TOnGradientPanel* p, TColor colour) {
    p->SetBeginColor(colour);
    p->SetEndColor(colour);
    p->SetColor(colour);
}

// The detail labels of the memo, link and phone panes and their text colours.
struct TNamedColour {
    const char* name;
    TColor colour;
};
constexpr TNamedColour kDetailLabels[] = {
    {"LA_msg_send_user", kDarkText},
    {"LA_msg_subject_text", kDarkText},
    {"LA_link_send_user", kDarkText},
    {"LA_msg_send_date", kGreyText},
    {"LA_msg_recv_title", kGreyText},
    {"LA_msg_refer_title", kGreyText},
    {"LA_msg_hidden_refer_title", kGreyText},
    {"LA_msg_file_title", kGreyText},
    {"LA_msg_survey", kGreyText},
    {"LA_link_send_date", kGreyText},
    {"LA_link_subject_title", kGreyText},
    {"LA_my_num_title", kGreyText},
    {"LA_call_time_title", kGreyText},
    {"LA_send_name_title", kGreyText},
    {"LA_type_title", kGreyText},
    {"LA_link_subject_text", kMiddleText},
    {"LA_msg_subject_title", kMiddleText},
    {"LA_msg_recv_user", kMiddleText},
    {"LA_msg_recv_refer_user", kMiddleText},
    {"LA_msg_recv_hidden_refer_user", kMiddleText},
    {"LA_msg_survey_detail", kMiddleText},
    {"LA_msg_filelist", kMiddleText},
};
// The separator shapes of the chat pane.
constexpr const char* kSeparatorShapes[] = {
    "SHP_chat_srh_box", "SHP_round",     "SHP_line1",     "SHP_line2",     "SHP_reaction_round",
    "SHP_reaction1",    "SHP_reaction2", "SHP_reaction3", "SHP_reaction4", "SHP_reaction5",
    "SHP_reaction6",    "SHP_reaction7", "SP_chat_line",  "SP_chat_middle"};

// Sets the form skin folder of the name; false when that folder does not exist.
bool set_frame_folder(const QString& name) {
    set_form_skin_directory(name, get_program_dir(true));
    return QDir(form_skin_dir()).exists();
}

}  // namespace

void set_font(QWidget* control, int size, bool bold) {
    if (!control) return;
    QFont font = control->font();
    if (size > 0) font.setPointSize(size);
    font.setBold(bold);
    control->setFont(font);
}

void set_text_color(QWidget* control, TColor colour) {
    if (!control) return;
    QPalette p = control->palette();
    p.setColor(QPalette::WindowText, qcolor(colour));
    p.setColor(QPalette::ButtonText, qcolor(colour));
    control->setPalette(p);
}

void set_back_color(QWidget* control, TColor colour) {
    if (!control) return;
    QPalette p = control->palette();
    p.setColor(QPalette::Window, qcolor(colour));
    control->setPalette(p);
    control->setAutoFillBackground(true);
}

int caption_w_width(const QWidget* control, const QString& caption) {
    const QFontMetrics metrics(control->font());
    return metrics.horizontalAdvance(caption + QLatin1Char('W'));
}

void PL_apply_skin_form(TFM_main& w) {
    add_log(QStringLiteral("[PL_apply_skin_form]"), 0);
    const auto c = config();
    // The frame folder of the theme's skin; a missing one falls back to the default skin.
    const bool dark = c->Env_thema != 0;
    QString name = dark ? c->Env_black_skin_dir : c->Env_white_skin_dir;
    if (name.isEmpty()) name = dark ? QStringLiteral("default_dark") : QStringLiteral("default");
    if (!set_frame_folder(name)) {
        name = QStringLiteral("default");
        set_frame_folder(name);
    }
    update_config(
        [&](TNY_dadi_config& m) { (dark ? m.Env_black_skin_dir : m.Env_white_skin_dir) = name; });
    // The function bar that is not always shown hides a moment after the pointer leaves it.
    if (!c->Env_main_func_always && !prog_opt().opt_no_visible_left_menu)
        if (QTimer* hide = w.layout_events().TM_func_hide) hide->setInterval(250);
    // The window: most of the desktop's height, no border of the window system.
    // A login or lock card that has its look keeps the size that look gave it.
    const QPoint centre = w.geometry().center();
    const TRect desktop = get_monitor_rect_at(centre.x(), centre.y());
    const bool card_sized = w.visible_card() != mc_main && w.property(kCardLook).toBool();
    if (desktop.Height() > 0 && !card_sized)
        w.resize(w.width(), desktop.Height() - desktop.Height() / 5);
    w.setAutoFillBackground(true);
    TOnSchemeForm* s = w.Skin_form;
    if (!s) return;
    s->LeftDistance = 0;
    s->Formiconleft = 8;
    s->VisibleControls(false);
    s->SetPanel(w.PA_main_card);
    s->Scheme.SetTopGap(c->Env_tit_top_gap);
    s->BtnMenuWidth = c->Env_tit_skin_menu_width;
    s->BtnMenuFrameSize = c->Env_tit_skin_menu_framesize;
    s->SetRoundValue(0);
    s->ApplyCaptionBtnFile(form_image(QStringLiteral("tit_normal_active.png")),
                           form_image(QStringLiteral("tit_normal_inactive.png")), {}, {});
    PL_apply_form_border(w);
    s->UseDrawBorder = true;
    s->Sizeable = true;
    s->SetSkinActive(true);
    s->show();
    s->ResizePanel();
}

void PL_apply_form_border(TFM_main& w) {
    TOnSchemeForm* s = w.Skin_form;
    if (!s) return;
    const auto c = config();
    if (c->Env_use_tit_color)
        s->BorderColor = s->TitleColor();
    else
        s->BorderColor = c->Env_tit_form_border_color == clNone ? gfx_color_lighten(clBlack, 96)
                                                                : c->Env_tit_form_border_color;
    s->SetBorderWidth(c->Env_tit_form_border_width);
}

void PL_apply_skin_color(TFM_main& w, TColor colour) {
    const auto c = config();
    const TColor line = gfx_color_shade(colour, 24);
    // 1. The menus' colours.
    w.TNY_form::PL_apply_skin_color(colour);
    // 3. Body, frame and the trees' colours of the form.
    w.set_bodyColor(c->get_menu_color());
    if (w.Skin_form) w.Skin_form->SetColor(colour);
    const TColor tree = c->get_treeview_color();
    w.treeview_color = tree;
    w.treeview_hot_color = c->get_select_color();
    w.treeview_selected_color = c->get_selected_color();
    w.treeview_sel_st_color = gfx_color_lighten(c->get_select_color(), 128);
    w.treeview_pen_color = gfx_color_darken(w.treeview_sel_st_color, 64);
    w.UseBackColor = c->Env_btn_use_back_color;
    // 5. Every control by kind.
    const TColor text = gfx_contrast_color(colour, clWindowText);
    for (QLabel* label : all_of<QLabel>(w)) set_text_color(label, text);
    for (TOnGraphicButton* b : all_of<TOnGraphicButton>(w)) {
        if (b->property("Tag").toInt() == 66) {
            b->hotFontColor = 0x00E76E3B;
            b->hotFontStyle = 1;
        } else {
            b->hotFontColor = c->Env_count_color;
        }
    }
    for (TOnScrollBar* bar : all_of<TOnScrollBar>(w))
        apply_scrollbar_color(bar, tree, c->Env_scrollbar_color);
    for (TOnCheckBox* box : all_of<TOnCheckBox>(w))
        apply_checkbox_color(box, colour, clWindowText, gfx_color_darken(clBtnFace, 64));
    for (TOnTreeviewWidget* t : all_of<TOnTreeviewWidget>(w)) {
        t->Color = tree;
        t->update();
    }
    for (TNY_bar_panel* p : all_of<TNY_bar_panel>(w)) {
        const QString name = p->objectName();
        if (name == QLatin1String("PA_buddy_bottom") || name == QLatin1String("PA_search_filter"))
            p->Color = c->Env_layout_panel_color;
        else if (name == QLatin1String("PA_phone_filter"))
            p->Color = kLightPanel;
        else
            p->Color = colour;
        p->update();
    }
    for (TOnGradientPanel* p : all_of<TOnGradientPanel>(w)) {
        const QString name = p->objectName();
        if (name == QLatin1String("PA_phone_filter")) {
            paint_gradient(p, kLightPanel);
        } else if (name == QLatin1String("PA_phone_count")) {
            paint_gradient(p, c->Env_layout2_panel_color);
            p->SetBorderColor(c->Env_layout2_border_color);
        } else if (tag_of(p) == 33) {
            p->SetBeginColor(kTag33Panel);
            p->SetEndColor(kTag33Panel);
        } else if (tag_of(p) == 44) {
            p->SetBorderColor(kPaleBorder);
            paint_gradient(p, kPalePanel);
        } else if (tag_of(p) == 90) {
            apply_panel_color(p, kLightPanel, kAccent);
        } else {
            apply_panel_color(p, colour, c->Env_panel_font_color);
        }
    }
    for (TOnSectionLabel* l : all_of<TOnSectionLabel>(w)) {
        TNY_font font = l->Font();
        if (tag_of(l) == 99) {
            font.Color = kLinkBlue;
            font.Style = 0;
            font.Size = 10;
            l->setCursor(Qt::PointingHandCursor);
        } else {
            font.Color = tag_of(l) == 33 ? clWhite : text;
        }
        l->SetFont(font);
    }
    for (TOnSplitter* sp : all_of<TOnSplitter>(w)) {
        sp->SetButtonHighlightColor(colour);
        sp->SetTextureColor1(colour);
        sp->SetTextureColor2(colour);
        sp->SetBorderColor(line);
    }
    for (TOnChatView* v : all_of<TOnChatView>(w)) {
        v->EmoticonInfoColor = gfx_color_shade_strong(colour, 8);
        v->ThumnailColor = v->NotifyColor = gfx_color_shade_strong(colour, 0);
        if (v->objectName() == QLatin1String("VIEW_chat")) {
            v->AcceptControlColor = gfx_color_darken(clWindow, 24);
            // 6, 22. The chat view's emoticon line and find colours.
            v->EmoticonInfoColor = gfx_color_shade_strong(colour, 16);
        } else {
            v->SelectedLineColor = c->get_select_line_color();
            v->AcceptControlColor = colour;
        }
        v->update();
    }
    TNY_main_layout& m = w.main_layout();
    // 9. The function and count bars, the advert strip.
    const TColor func = c->get_main_func_btns_backcolor();
    auto* func_bar = named<TNY_bar_panel>(w, "PA_func_btns");
    if (func != clNone && func != clWindow) {
        const TColor bar = func == clDefault ? colour : func;
        if (func_bar) func_bar->Color = bar;
        if (auto* more = named<TNY_bar_panel>(w, "PA_func_btns_more")) more->Color = bar;
        if (func != clDefault && m.PA_buddy) m.PA_buddy->Color = bar;
    }
    if (m.PA_advert) m.PA_advert->Color = colour;
    // 10. Lines and the card colours.
    for (TNY_bar_panel* p : {func_bar, m.PA_advert}) {
        if (p) p->BorderColor = line;
    }
    for (QWidget* p : {static_cast<QWidget*>(w.PA_main_card), m.PA_buddy_client})
        set_back_color(p, colour);
    // 11. The title bar's run-time buttons take the skin colour behind them.
    for (TOnGraphicButton* b :
         {m.FC_tab_visible_menu, m.FC_create_group_menu, m.FC_create_msg_menu, m.FC_tab_msg_ai_menu,
          m.FC_create_chat_menu, m.FC_open_list_menu, m.FC_chat_sort_menu, m.FC_chat_refresh_srh,
          m.FC_phone_refresh_srh, m.FC_msg_sort_menu, m.FC_msg_refresh_srh}) {
        if (b) b->BackColor = c->Env_skin_color;
    }
    // 10, 21. The memo tab's bar line; the download folder edit white on white.
    if (auto* bar = named<TOnGradientPanel>(w, "PA_inout_top_menu")) bar->SetBorderColor(line);
    if (auto* folder = named<QWidget>(w, "ED_msg_downdir"))
        folder->setStyleSheet(QStringLiteral("background:#ffffff;color:#000000;border:none;"));
    // 18, 19. The detail labels and the chat pane's separators.
    for (const TNamedColour& l : kDetailLabels) set_text_color(named<QLabel>(w, l.name), l.colour);
    if (auto* phone = named<QLabel>(w, "LA_phone_title")) set_font(phone, 11, true);
    for (const char* name : kSeparatorShapes)
        if (auto* shape = named<TShape>(w, name)) shape->SetPenColor(kSeparator);
    // 12. The phone find edit on the skin colour, or the bar and edit in their own colour.
    if (TNY_find_edit* phone = m.FC_find_edit_phone) {
        const TColor own = c->Env_main_find_edit_color;
        if (own == clNone) {
            apply_edit_color(phone, colour, false, false, false, true);
        } else {
            if (m.PA_phone_find) m.PA_phone_find->Color = own;
            apply_edit_color(phone, own, false, false, false, false);
        }
    }
    // 15. The login and lock cards' links read on the lock colour.
    auto* login_panel = named<TOnGradientPanel>(w, "PA_login_main");
    const TColor login_erase = login_panel ? login_panel->Color() : colour;
    const TColor links = gfx_contrast_color(colour, gfx_color_darken(login_erase, 128));
    for (const char* name : {"LA_opt1", "LA_setup", "LA_lock_repass"})
        set_text_color(named<QLabel>(w, name), links);
    // 15. The lock card.
    if (auto* lock = named<TOnGradientPanel>(w, "PA_lock_main")) {
        paint_gradient(lock, colour);
        set_text_color(named<QLabel>(w, "LA_lock_desc"), gfx_contrast_color(colour, clWindowText));
    }
    // The chat pane's search buttons follow the colour its title bar has now: the picture
    // pass ran before the bar was coloured.
    if (TNY_chat_tab* tab = main_chat_tab(); tab && tab->PA_tab_right_chat_top)
        PL_set_chat_search_btns(tab->PA_tab_right_chat_top->Color(), true);
    w.update();
}

namespace {

// The main window as the look calls reach it; null before it is made.
TFM_main* main_window() {
    return qobject_cast<TFM_main*>(get_main_form());
}

// A call that runs the pass on the main window while it exists.
std::function<void()> on_window(void (*pass)(TFM_main&)) {
    return [pass] {
        if (TFM_main* w = main_window()) pass(*w);
    };
}

}  // namespace

void install_main_skin_calls() {
    TNY_main_layout_calls& look = main_context().layout;
    look.apply_skin_form = on_window(&PL_apply_skin_form);
    look.apply_skin_color = [](unsigned colour) {
        if (TFM_main* w = main_window()) PL_apply_skin_color(*w, TColor(colour));
    };
    look.apply_scale = [](bool reset_hint) {
        if (TFM_main* w = main_window()) PL_apply_scale(*w, reset_hint);
    };
    look.resize_form = on_window(&PL_resize_form);
    look.load_form = on_window(&PL_load_form);
    look.save_form = on_window(&PL_save_form);
    look.apply_login_form = on_window(&PL_apply_login_form);
    look.apply_lock_form = on_window(&PL_apply_lock_form);
    look.apply_buddy_form = on_window(&PL_apply_buddy_form);
    // Once the buddy card's bars and trees are arranged (the layout's own arrangement runs
    // after this one): scroll bars, row heights and the function bar's lower part.
    look.arrange_buddy_card = [] {
        TFM_main* w = main_window();
        if (!w) return;
        QTimer::singleShot(0, w, [w] {
            PL_apply_scrollbars(*w);
            PL_set_height_treeviews(*w);
            PL_reposition_more_btn(*w);
        });
    };
}
