// The main window's skinned frame, its border and the colours derived from the skin colour.
#include "app/main_skin.h"

#include <QCheckBox>
#include <QDir>
#include <QFontMetrics>
#include <QLabel>
#include <QStackedWidget>

#include "app/main_skin_private.h"
#include "config/dadi_config.h"
#include "config/skin_paths.h"
#include "controls/graphic_button.h"
#include "controls/on_scroll_bar.h"
#include "controls/on_treeview_widget.h"
#include "core/folders.h"
#include "core/log_thread.h"
#include "forms/form_helpers.h"
#include "forms/scheme_form.h"
#include "layout/layout_panels.h"
#include "layout/main_layout.h"
#include "main/main_form.h"
#include "main_context/main_context.h"

namespace {

// Fixed colours of the window's panels.
constexpr TColor kLightPanel = 0x00F8F6F4;

// Sets the form skin folder of the name; false when that folder does not exist.
bool set_frame_folder(const QString& name) {
    // The folder has to be set before it is tested, because form_skin_dir() reads back what was
    // just set. On a false result the missing folder stays set, so the caller must set another
    // name.
    set_form_skin_directory(name, get_program_dir(true));
    return QDir(form_skin_dir()).exists();
}

}  // namespace

// Changes a copy of the control's present font, so its family and other traits stay. A size of 0
// or less keeps the present size and alters the weight alone.
void set_font(QWidget* control, int size, bool bold) {
    if (!control) return;
    QFont font = control->font();
    if (size > 0) font.setPointSize(size);
    font.setBold(bold);
    control->setFont(font);
}

// Sets two palette roles because Qt labels draw their text with WindowText and push buttons with
// ButtonText; one routine then serves both.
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
    // Without this a child widget normally leaves its background to the parent, and the Window
    // colour set above would not show.
    control->setAutoFillBackground(true);
}

// Measures the caption with one extra W, which leaves room that grows with the control's font.
// Unlike the setters above it needs a control that is not null.
int caption_w_width(const QWidget* control, const QString& caption) {
    const QFontMetrics metrics(control->font());
    return metrics.horizontalAdvance(caption + QLatin1Char('W'));
}

void PL_apply_skin_form(TFM_main& w) {
    add_log(QStringLiteral("[PL_apply_skin_form]"), 0);
    const auto c = config();
    // The frame folder of the theme's skin; a missing one falls back to the default skin.
    const bool dark = c->Env_thema != 0;
    // Each theme has its own folder setting. An empty one gives default_dark for the dark theme
    // and default for the light one.
    QString name = dark ? c->Env_black_skin_dir : c->Env_white_skin_dir;
    if (name.isEmpty()) name = dark ? QStringLiteral("default_dark") : QStringLiteral("default");
    // If the folder is missing, both themes fall back to default, so a dark theme without its
    // folder gets the light frame pictures. This must be settled before form_image() is asked for
    // the caption pictures below.
    if (!set_frame_folder(name)) {
        name = QStringLiteral("default");
        set_frame_folder(name);
    }
    // Stores the name that was really used, after any fallback, in the setting of the active
    // theme; the other theme's setting is left as it was.
    update_config(
        [&](TNY_dadi_config& m) { (dark ? m.Env_black_skin_dir : m.Env_white_skin_dir) = name; });
    // The window: most of the desktop's height, no border of the window system.
    const QPoint centre = w.geometry().center();
    // The monitor is chosen by the window's centre, so a window lying across two screens is sized
    // for the one that holds its middle.
    const TRect desktop = get_monitor_rect_at(centre.x(), centre.y());
    // Four fifths of the monitor's height: 1080 gives 1080 - 216 = 864. The width is kept, and an
    // empty rectangle leaves the size alone.
    if (desktop.Height() > 0) w.resize(w.width(), desktop.Height() - desktop.Height() / 5);
    w.setAutoFillBackground(true);
    TOnSchemeForm* s = w.Skin_form;
    // A window without the skin frame still gets its folder, height and background fill;
    // everything after this concerns the frame.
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
    // The border's colour and width are set before border drawing is switched on and the frame
    // becomes active and visible; ResizePanel comes last, when these measures are known.
    PL_apply_form_border(w);
    s->UseDrawBorder = true;
    s->Sizeable = true;
    s->SetSkinActive(true);
    s->show();
    s->ResizePanel();
}

// The border follows the title colour if the setting asks for it. Otherwise the configured border
// colour is used, and clNone there means none was chosen, which gives a black lightened by 96.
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

// Runs from the general to the particular: the base form's colours, then every control by its
// type, then named bars and cards that replace what the type loops gave them. Moving a later step
// ahead of the loops would lose its colour.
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
    // Two steps that depend on each other: this is the select colour lightened by 128, and the pen
    // colour on the next line is darkened by 64 from this result, not from the select colour.
    w.treeview_sel_st_color = gfx_color_lighten(c->get_select_color(), 128);
    w.treeview_pen_color = gfx_color_darken(w.treeview_sel_st_color, 64);
    w.UseBackColor = c->Env_btn_use_back_color;
    // 5. Every control by kind.
    const TColor text = gfx_contrast_color(colour, clWindowText);
    for (QLabel* label : all_of<QLabel>(w)) set_text_color(label, text);
    for (TOnGraphicButton* b : all_of<TOnGraphicButton>(w)) {
        // A button without a Tag property reads as 0 here and so takes the count colour when hot;
        // only tag 66 gets the fixed colour and style.
        if (b->property("Tag").toInt() == 66) {
            b->hotFontColor = 0x00E76E3B;
            b->hotFontStyle = 1;
        } else {
            b->hotFontColor = c->Env_count_color;
        }
    }
    for (TOnScrollBar* bar : all_of<TOnScrollBar>(w)) {
        bar->BackColor = tree;
        bar->ThumbColor = c->Env_scrollbar_color;
        bar->update();
    }
    for (TOnTreeviewWidget* t : all_of<TOnTreeviewWidget>(w)) {
        t->Color = tree;
        t->update();
    }
    for (TNY_bar_panel* p : all_of<TNY_bar_panel>(w)) {
        // Panels are told apart by object name, so renaming one in the layout silently moves it to
        // the plain skin colour. The function bars, the buddy panel, the advert strip and the lock
        // card are coloured again further down.
        const QString name = p->objectName();
        if (name == QLatin1String("PA_buddy_bottom") || name == QLatin1String("PA_search_filter"))
            p->Color = c->Env_layout_panel_color;
        else if (name == QLatin1String("PA_phone_filter"))
            p->Color = kLightPanel;
        else
            p->Color = colour;
        p->update();
    }
    TNY_main_layout& m = w.main_layout();
    // 9. The function and count bars, the advert strip.
    const TColor func = c->get_main_func_btns_backcolor();
    auto* func_bar = named<TNY_bar_panel>(w, "PA_func_btns");
    // clNone and clWindow leave the bars as the panel loop coloured them. clDefault gives them the
    // skin colour, and any other value is used as it is and also reaches PA_buddy.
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
    // These two are coloured through the palette, not through a Color field as the bar panels are.
    for (QWidget* p : {static_cast<QWidget*>(w.PA_main_card), m.PA_buddy_client})
        set_back_color(p, colour);
    // 11. The title bar's run-time buttons take the skin colour behind them.
    for (TOnGraphicButton* b :
         {m.FC_tab_visible_menu, m.FC_create_group_menu, m.FC_create_msg_menu, m.FC_tab_msg_ai_menu,
          m.FC_create_chat_menu, m.FC_open_list_menu, m.FC_chat_sort_menu, m.FC_chat_refresh_srh,
          m.FC_phone_refresh_srh, m.FC_msg_sort_menu, m.FC_msg_refresh_srh}) {
        if (b) b->BackColor = c->Env_skin_color;
    }
    // 15. The lock card.
    if (auto* lock = named<TNY_bar_panel>(w, "PA_lock_main")) {
        lock->Color = colour;
        set_text_color(named<QLabel>(w, "LA_lock_desc"), gfx_contrast_color(colour, clWindowText));
    }
    w.update();
}

namespace {

// The main window as the look calls reach it; null before it is made.
TFM_main* main_window() {
    // The cast yields null both when there is no main form and when the form is of another type,
    // so callers need one test only.
    return qobject_cast<TFM_main*>(get_main_form());
}

// A call that runs the pass on the main window while it exists.
std::function<void()> on_window(void (*pass)(TFM_main&)) {
    // The window is looked up on each call and not captured, so the calls can be installed before
    // it is made and do nothing until then.
    return [pass] {
        if (TFM_main* w = main_window()) pass(*w);
    };
}

}  // namespace

// Passes that take just the window go through on_window; the colour and scale passes carry an
// argument of their own and need separate lambdas with the same null test.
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
}
