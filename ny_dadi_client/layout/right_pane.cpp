// The right-hand pane: the toggle, the full and mini modes with their widths and minimum
// sizes, the show and hide of the pane and the rule that keeps the window on its screen.
#include "layout/right_pane.h"

#include <QLabel>
#include <QScopeGuard>
#include <QStackedWidget>

#include "config/dadi_config.h"
#include "config/skin_paths.h"
#include "controls/align_layout.h"
#include "controls/graphic_button.h"
#include "controls/on_treeview_widget.h"
#include "core/log_thread.h"
#include "core/rect.h"
#include "core/text_lookup.h"
#include "forms/form_helpers.h"
#include "forms/scheme_form.h"
#include "layout/layout_panels.h"
#include "layout/list_tabs.h"
#include "layout/main_layout.h"
#include "layout/title_find_bars.h"
#include "layout/title_tab_buttons.h"
#include "platform/event_wait.h"

namespace {

void call(const std::function<void()>& fn) {
    if (fn) fn();
}

void set_width(QWidget* w, int width) {
    if (TNY_align_layout* l = TNY_align_layout::of(w); l && l->alignOf(w) == alLeft)
        l->setExtent(w, width);
    else
        w->resize(width, w->height());
}

// The window's minimum width, kept by its skinned frame too: the frame sets its own minimum
// again when the window comes back from the taskbar.
void set_min_width(QWidget* form, int width) {
    form->setMinimumWidth(width);
    if (TOnSchemeForm* frame = skin_frame(form)) frame->SetFormMinWidth(width);
}

}  // namespace

// PA_buddy on the left, the splitter after it, the pane in the rest.
void TNY_right_pane::align_full() {
    TNY_main_layout::realign(m_.PA_buddy, alLeft);
    TNY_main_layout::realign(m_.SPLIT_tab_right_part, alLeft);
    TNY_main_layout::realign(m_.PA_tab_right_part, alClient);
}

void TNY_right_pane::SPLIT_tab_right_partMoved() {
    TNY_main_layout& m = m_;
    if (!m.FC_tab_right_visible || m.FC_no_right_part) return;
    const int width = m.PA_buddy->width();
    m.FC_saved_buddy_width = width;
    update_config([width](TNY_dadi_config& c) { c.Env_main_left_form_width = width; });
    config()->UpdateInteger(QStringLiteral("form"), QStringLiteral("main_left_form_width"), width);
}

void TNY_right_pane::align_mini() {
    TNY_main_layout::realign(m_.PA_buddy, alClient);
}

void TNY_right_pane::PL_click_tab_visible_menu() {
    TNY_main_layout& m = m_;
    call(m.calls.hide_chat_help);
    if (!m.FC_tab_visible_menu) return;
    m.FC_click_right_menu = true;
    m.FC_tab_right_visible = !m.FC_tab_right_visible;
    m.FC_tab_visible_menu->show();
    m.FC_no_right_part = false;
    const bool on = m.FC_tab_right_visible;
    update_config([on](TNY_dadi_config& c) {
        c.Env_visible_right_tab = on;
        c.Env_tab_right_part_visible = on;
    });
    config()->UpdateBool(QStringLiteral("program"), QStringLiteral("visible_right_tab"), on);
    try {
        PL_change_form_mode(false, false);
    } catch (const std::exception& e) {
        add_log(QStringLiteral("[PL_click_tab_visible_menu] ") + QString::fromUtf8(e.what()), 1);
    }
    m.FC_click_right_menu = false;
    if (m.TR_selected_users->Items.Count() > 0 && m.FC_tab_right_visible) {
        // The selected users take the whole users card.
        m.PA_tab_right_users_form->show();
        m.PA_tab_right_users_form->raise();
        m.TR_selected_users->show();
        QLabel* label = m.LA_selected_users;
        QWidget* top = m.PA_tab_right_users_top;
        label->setGeometry(label->x(), (top->height() - label->height()) / 2, top->width() - 20,
                           label->height());
        m.TR_selected_users->ItemHeight = std::max(config()->Env_font_height, 20);
        m.TR_selected_users->update();
    }
}

void TNY_right_pane::PL_set_tab_right_visible(bool visible) {
    TNY_main_layout& m = m_;
    if (!m.FC_tab_visible_menu) return;
    call(m.calls.hide_chat_help);
    m.FC_tab_right_visible = visible;
    if (visible) {
        m.FC_no_right_part = false;
        m.PA_tab_right_part->show();
        align_full();
        set_width(m.PA_buddy, m.FC_saved_buddy_width);
        m.FC_tab_visible_menu->show();
        m.SPLIT_tab_right_part->show();
    } else {
        m.FC_no_right_part = true;
        m.PA_tab_right_part->hide();
        m.FC_tab_visible_menu->hide();
        align_mini();
        m.SPLIT_tab_right_part->hide();
    }
}

void TNY_right_pane::PL_change_form_mode(bool hide_lists, bool keep_width) {
    TNY_main_layout& m = m_;
    // The widths the mode change gives the list area are its own, not the user's.
    const bool was_changing = changing_mode_;
    changing_mode_ = true;
    const auto done = qScopeGuard([this, was_changing] { changing_mode_ = was_changing; });
    QWidget* form = m.FM_main;
    if (m.FC_tab_right_visible) {
        const bool hidden = hide_lists && !m.PA_buddy_client->isHidden();
        if (hidden) m.PA_buddy_client->hide();
        try {
            m.SPLIT_tab_right_part->hide();
            m.PA_tab_right_part->hide();
            m.PA_tab_right->hide();
            const int mini = config()->Env_main_mini_form_width;
            int full = config()->Env_main_full_form_width;
            // The pane needs its minimum beside the lists.
            if (full - mini < kMinRightWidth) full = mini + kMinRightWidth;
            update_config([full](TNY_dadi_config& c) { c.Env_main_full_form_width = full; });
            form->resize(full, form->height());
            config()->UpdateInteger(QStringLiteral("form"), QStringLiteral("main_full_form_width"),
                                    full);
            m.PA_buddy_client->resize(mini - 15, m.PA_buddy_client->height());
            delay(0);
            align_full();
            set_width(m.PA_buddy, mini - 15);
            m.SPLIT_tab_right_part->show();
            m.PA_tab_right_part->show();
            m.PA_tab_right->show();
            delay(0);
            m.tabs().PL_change_visible_card_tab_right();
            m.FC_saved_buddy_width = m.PA_buddy->width();
            collapse_ = true;
            m.FC_tab_visible_menu->SetBitmapFile(skin_image(QString::fromLatin1(kCollapsePicture)));
            m.FC_tab_visible_menu->setToolTip(dictionary_text(8000139));
            QWidget* right = m.PA_tab_right->currentWidget();
            if (right == m.CARD_tab_right_chat) {
                m.PA_tab_right_chat_form->show();
                m.PA_tab_right_chat_empty->show();
            } else if (right == m.CARD_tab_right_msg) {
                m.PA_tab_right_msg_form->show();
                m.PA_tab_right_msg_empty->show();
            }
        } catch (const std::exception& e) {
            add_log(QStringLiteral("[PL_change_form_mode] ") + QString::fromUtf8(e.what()), 1);
        }
        if (hidden) m.PA_buddy_client->show();
        delay(0);
        PL_keep_form_in_screen();
        call(m.calls.reposition_right_chat_title);
        set_min_width(form, config()->Env_main_mini_form_width + kMinRightWidth);
    } else {
        m.PA_tab_right_part->hide();
        delay(0);
        set_min_width(form, kMinFormWidth);
        if (!keep_width && m.FC_click_right_menu) {
            const int mini = config()->Env_main_mini_form_width;
            form->resize(mini, form->height());
            m.PA_buddy->resize(mini, m.PA_buddy->height());
        }
        collapse_ = false;
        m.FC_tab_visible_menu->SetBitmapFile(skin_image(QString::fromLatin1(kExpandPicture)));
        m.FC_tab_visible_menu->setToolTip(dictionary_text(600407));
        delay(0);
        align_mini();
        m.SPLIT_tab_right_part->hide();
        delay(0);
        // The detail shown goes with the pane.
        call(m.calls.forget_chat_tab_room);
        m.FC_select_tab_msg_lineinfo = nullptr;
        m.FC_select_tab_link_lineinfo = nullptr;
        call(m.calls.clear_chat_view);
    }
    m.FC_first_load = false;
    PL_apply_view_list_options();
    m.title_tabs().PL_reposition_title_top_tab_button();
    m.title_tabs().PL_reposition_title_chat_tab_button();
    m.title_tabs().PL_reposition_title_msg_tab_button();
}

void TNY_right_pane::PA_buddy_titleResize() {
    TNY_main_layout& m = m_;
    QWidget* form = m.FM_main;
    if (m.FC_first_load || changing_mode_ || !form || !m.PA_buddy->isVisible()) return;
    // The window around the list area (its frame) belongs to the mini form's width too:
    // without it the width would shrink by the frame at every resize and every start.
    const int width = m.PA_buddy->width() + form->width() - m.CARD_buddy->width();
    if (width != config()->Env_main_mini_form_width) {
        update_config([width](TNY_dadi_config& c) { c.Env_main_mini_form_width = width; });
        config()->UpdateInteger(QStringLiteral("form"), QStringLiteral("main_mini_form_width"),
                                width);
    }
    // Only beside the pane: a list area that fills the window would grow with the minimum.
    const TNY_align_layout* layout = TNY_align_layout::of(m.PA_buddy);
    const bool beside_pane = layout && layout->alignOf(m.PA_buddy) == alLeft;
    if (m.FC_tab_right_visible && !m.FC_no_right_part && beside_pane &&
        form->minimumWidth() != width + kMinRightWidth)
        set_min_width(form, width + kMinRightWidth);
}

void TNY_right_pane::PL_keep_form_in_screen() {
    QWidget* form = m_.FM_main;
    const TRect area = get_form_work_area(form);
    const int right = area.Right;
    const int left = form->x();
    if (right < left + form->width()) form->move(left + right - (left + form->width()), form->y());
}

void TNY_right_pane::PL_apply_view_list_options() {
    const auto c = config();
    const bool hide = (c->Env_use_list_hide_topbutton && m_.FC_tab_right_visible) ||
                      c->Env_main_viewlist_no_visible_on_mouseover;
    if (m_.calls.apply_view_list_options)
        m_.calls.apply_view_list_options(hide, c->Env_use_view_list_time_right);
}
