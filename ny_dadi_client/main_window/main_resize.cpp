// The main window's size: the saved geometry and pane heights, the width of the full or mini
// form, and the small layouts that follow a change of size.
#include <QFontMetrics>
#include <QImage>
#include <QLayout>

#include "config/dadi_config.h"
#include "config/skin_paths.h"
#include "controls/graphic_button.h"
#include "forms/window_helpers.h"
#include "graphics/canvas.h"
#include "layout/layout_panels.h"
#include "layout/main_layout.h"
#include "main/main_form.h"
#include "main_context/main_context.h"
#include "main_window/main_skin.h"
#include "main_window/main_skin_private.h"

namespace {

// A pane of a layout keeps a height only as its fixed height; a free pane is resized.
void set_pane_height(QWidget* pane, int height) {
    if (!pane) return;
    if (pane->parentWidget() && pane->parentWidget()->layout())
        pane->setFixedHeight(height);
    else
        pane->resize(pane->width(), height);
}

[[nodiscard]] bool use_right(const TNY_main_layout& m) {
    return m.FC_tab_right_visible && !m.FC_no_right_part;
}

}  // namespace

void PL_load_form(TFM_main& w) {
    const auto c = config();
    // 1. Place and size from the window's own file.
    w.TNY_form::PL_load_form();
    // 2, 3. The attachment pane of the memo detail: its saved height, never more than the
    // detail pane's room.
    QWidget* files = named<QWidget>(w, "PA_tab_right_msg_file");
    if (files) {
        w.PL_load_panel_height(files, c->Env_recv_msg_file_height, false);
        int height = files->height();
        if (QWidget* form = named<QWidget>(w, "PA_tab_right_msg_form")) {
            auto* title = named<QWidget>(w, "PA_tab_right_msg_title");
            auto* buttons = named<QWidget>(w, "PA_tab_right_msg_btns");
            const int room =
                form->height() - (title ? title->height() : 0) - (buttons ? buttons->height() : 0);
            if (room < height) height = room - c->Env_recv_msg_file_height;
        }
        set_pane_height(files, std::max(height, 0));
    }
    // 5. The width of the full or the mini form.
    w.resize(c->Env_visible_right_tab ? c->Env_main_full_form_width : c->Env_main_mini_form_width,
             w.height());
}

void PL_save_form(TFM_main& w) {
    // 1. The login card's size is not the messenger's.
    if (w.visible_card() == mc_login) return;
    // 2. Place and size (not while minimised).
    w.TNY_form::PL_save_form();
    TNY_main_layout& m = w.main_layout();
    // 3. The list area and, with the right-hand pane, the attachment pane.
    w.PL_save_panel(m.PA_buddy, false, false);
    if (use_right(m)) w.PL_save_panel(named<QWidget>(w, "PA_tab_right_msg_file"), false, false);
    // 4, 5. The width goes into the setting of the form it was, both are written.
    if (w.visible_card() == mc_main) {
        const int width = w.width();
        update_config([width](TNY_dadi_config& c) {
            (c.Env_visible_right_tab ? c.Env_main_full_form_width : c.Env_main_mini_form_width) =
                width;
        });
    }
    const auto c = config();
    c->UpdateInteger(QStringLiteral("form"), QStringLiteral("main_full_form_width"),
                     c->Env_main_full_form_width);
    c->UpdateInteger(QStringLiteral("form"), QStringLiteral("main_mini_form_width"),
                     c->Env_main_mini_form_width);
}

int notice_count_width(const TOnGraphicButton& button) {
    if (button.hot_count_int <= 0) return 0;
    int width =
        QFontMetrics(button.font()).horizontalAdvance(QString::number(button.hot_count_int));
    const QImage badge(skin_image(QStringLiteral("noti_badge.png")));
    if (badge.width() > width) width = badge.width() + 8;
    return width + 14;
}

void PL_resize_form(TFM_main& w) {
    // 1, 2. The notice tab's two tab buttons, each as wide as its caption and its count.
    auto* all = named<TOnGraphicButton>(w, "BTN_noti_all");
    auto* part = named<TOnGraphicButton>(w, "BTN_noti_part");
    auto* bar = named<QWidget>(w, "PA_tab_noti_top_menu");
    int left = 5;
    if (all) {
        stack_control_horizontal(&w, all, nullptr, true, notice_count_width(*all), left,
                                 all->Caption());
        if (bar) all->move(all->x(), bar->height() - all->height() + 1);
    }
    if (part) {
        stack_control_horizontal(&w, part, all, false, notice_count_width(*part), left,
                                 part->Caption());
        if (bar && all) part->move(part->x(), bar->height() - all->height() + 1);
    }
    // 3. The chat-list card's input line is one line of the font high (its buttons follow in
    // the bar's own row).
    if (auto* input = named<QWidget>(w, "ED_chat_data"))
        input->setFixedHeight(config()->get_font_height(1) + 2);
}
