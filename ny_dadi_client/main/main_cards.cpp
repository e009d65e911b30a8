// The main window's three cards (login, lock, main) and the window's place for each.
#include <QStackedWidget>

#include "config/dadi_config.h"
#include "core/log_thread.h"
#include "core/process_state.h"
#include "core/rect.h"
#include "forms/form_geometry.h"
#include "forms/form_helpers.h"
#include "forms/scheme_form.h"
#include "main/main_form.h"
#include "main_context/main_context.h"
#include "main_context/work_messages.h"
#include "platform/event_wait.h"

namespace {

// Invoking an empty std::function throws, so a step that nobody has installed is skipped here.
void call(const std::function<void()>& fn) {
    if (fn) fn();
}

}  // namespace

// Asks the card stack itself, not context.card. No stack yet, or some other page in front, counts
// as the login card.
int TFM_main::visible_card() const {
    QWidget* current = PA_main_card ? PA_main_card->currentWidget() : nullptr;
    if (current == CARD_lock) return mc_lock;
    if (current == CARD_buddy) return mc_main;
    return mc_login;
}

// The stack stays hidden while the cards are swapped. keep_layout leaves the skinned frame and the
// window's place alone, and force matters only for the login card. Asking for the lock or main
// card while it already shows changes no card, but the steps after the try block still run.
void TFM_main::PL_change_visible_card_panel(int card, bool keep_layout, bool force) {
    TNY_main_context& context = main_context();
    const TNY_main_layout_calls& look = context.layout;
    PA_main_card->hide();
    if (!keep_layout && Skin_form) Skin_form->ChangeVisible(false);
    try {
        const int showing = visible_card();
        if (card == mc_login) {
            // The short path needs both the widget and context.card to say login. At the start the
            // stack can show login while the context holds another card, and then the full switch
            // must run.
            if (!force && showing == mc_login && context.card == mc_login) {
                call(look.apply_login_form);
            } else {
                add_log(QStringLiteral("[PL_change_visible_card_panel] login screen."), 3);
                PA_main_card->setCurrentWidget(CARD_login);
                context.card = mc_login;
                call(look.apply_login_form);
                // Back to normal size first, because PL_position_main_form below centres the login
                // card by width() and height().
                if (isMaximized()) showNormal();
                if (const auto& enable = context.start.enable_login_ctrls) enable(true);
            }
        } else if (card == mc_lock) {
            if (showing != mc_lock) {
                add_log(QStringLiteral("[PL_change_visible_card_panel] lock screen."), 3);
                PA_main_card->setCurrentWidget(CARD_lock);
                context.card = mc_lock;
                // The configuration and the process state carry the lock as a pair. The main
                // branch clears both the same way.
                TNY_dadi_config::set_program_lock(true);
                set_program_lock_state(true);
                call(look.apply_lock_form);
            }
        } else if (card == mc_main && showing != mc_main) {
            add_log(QStringLiteral("[PL_change_visible_card_panel] buddy screen."), 3);
            // The look is applied before the stack is switched, so visible_card() still answers
            // the old card inside these calls.
            call(look.apply_buddy_form);
            delay(0);
            if (Skin_form) Skin_form->VisibleControls(true);
            call(look.arrange_buddy_card);
            call(context.start.set_program_title);
            TNY_dadi_config::set_program_lock(false);
            set_program_lock_state(false);
            PA_main_card->setCurrentWidget(CARD_buddy);
            context.card = mc_main;
            PG_push_work_message(DATA_VELMOR_REFRESH_SELF_IMAGE_WORK, nullptr);
        }
    } catch (const std::exception& e) {
        add_log(QStringLiteral("[PL_change_visible_card_panel] ") + QString::fromUtf8(e.what()), 1);
    }
    // Whatever happened above: frame, place and tab.
    if (!keep_layout) {
        if (Skin_form) Skin_form->ChangeVisible(true);
        PL_position_main_form();
    }
    // Undoes the hide at the top. The catch above lets a failed switch get here too, so the window
    // does not stay empty.
    PA_main_card->show();
    int tab = -1;
    // Runs for whichever card was asked for. A setting of 2 gives tab 10; a value outside 0 to 2
    // keeps tab at -1, and context.tab is left as it was.
    switch (config()->Env_auto_visible_tab_idx) {
        case 0:
            tab = 0;
            break;
        case 1:
            tab = 1;
            break;
        case 2:
            tab = 10;
            break;
        default:
            break;
    }
    if (tab >= 0) {
        context.tab = tab;
        if (look.change_tab) look.change_tab(tab);
    }
}

void TFM_main::PL_position_main_form() {
    const int card = visible_card();
    if (card == mc_main || card == mc_lock) {
        move(IniLeft, IniTop);
        return;
    }
    if (config()->Env_use_parent_main) {
        // The framework's default place for this size without a parent window, 20 px higher.
        TNY_form_box box;
        box.width = width();
        box.height = height();
        box.app_has_main = true;
        box.is_main = true;
        place_form(box, nullptr, false, false, height(), width(), 0, 0);
        move(box.left, box.top - 20);
        return;
    }
    const TRect monitor = get_monitor_rect_at(IniLeft, IniTop);
    // Adding the monitor's own origin keeps the card on that monitor: with Left 1920, Width 1920
    // and a window 400 wide, x is 1920 + 760 = 2680.
    move(monitor.Left + (monitor.Width() - width()) / 2,
         monitor.Top + (monitor.Height() - height()) / 2);
}
