// The main window's application-wide keys.
#include "main_window/main_hotkeys.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QPointer>

#include "config/dadi_config.h"
#include "controls/on_treeview_widget.h"
#include "core/text_lookup.h"
#include "dialogs/dial_pad.h"
#include "edits/on_chat_rich_edit.h"
#include "main/main_form.h"
#include "main/main_menus.h"
#include "main_context/main_context.h"
#include "main_window/main_parts.h"
#include "search/search_form.h"
#include "treenodes/tree_nodes.h"
#include "views/chat_input.h"
#include "views/chat_tab.h"
#include "views/message_tab.h"
#include "web/control_factories.h"
#include "web/hint_windows.h"

namespace {

// Watches the keys of every widget while the main window is the active window.
class TMainHotKeys : public QObject {
public:
    // The window is the parent, so Qt deletes the filter with it, and nothing else has to free or
    // remove it.
    explicit TMainHotKeys(TFM_main& window) : QObject(&window), window_(&window) {}

protected:
    // Installed on the application, this sees an event before its receiver does. Returning true
    // ends the key's journey here; false lets it go on to the focused widget. The isWidgetType
    // test also drops the copy of a key press that Qt first sends to the native window object, and
    // makes the cast below valid.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress || !window_ || !watched->isWidgetType()) return false;
        auto* w = static_cast<QWidget*>(watched);
        // Both tests are needed: a key typed in a dialog or popup belongs to another top-level
        // widget, even when the main window is its owner.
        if (w->window() != window_ || QApplication::activeWindow() != window_) return false;
        return PL_main_hot_key(*window_, *static_cast<QKeyEvent*>(event));
    }

private:
    QPointer<TFM_main> window_;
};

// The focus may sit on the editor or on a widget inside it. isAncestorOf is false for the editor
// itself, so equality is tested separately.
bool chat_input_focused() {
    const TNY_chat_tab* tab = main_chat_tab();
    const QWidget* focus = QApplication::focusWidget();
    return tab && tab->ED_chat && focus &&
           (focus == tab->ED_chat || tab->ED_chat->isAncestorOf(focus));
}

// Ctrl+R: a reply to the memo selected in the received-memo tree when that tree is in use.
void reply_selected_memo() {
    TNY_message_tab* m = main_message_tab();
    TOnTreeviewWidget* tree = m ? m->ctl.TR_recv_msg_list : nullptr;
    // Without a reply to start this simply returns, yet PL_main_hot_key still reports Ctrl+R as
    // handled, so the key goes no further.
    if (!tree || m->FC_current_treeview != tree || !tree->Selected()) return;
    m->PM_view_msg_reply_msgClick();
}

}  // namespace

bool PL_main_hot_key(TFM_main& w, const QKeyEvent& key) {
    // The mask drops the keypad and Meta flags, and the comparisons below want exactly one
    // modifier. Ctrl+Shift+F gives Control|Shift, so neither ctrl nor alt is true and the key
    // passes on.
    const Qt::KeyboardModifiers mods =
        key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier);
    const bool ctrl = mods == Qt::ControlModifier, alt = mods == Qt::AltModifier;
    const auto cfg = config();
    const bool login = w.visible_card() == mc_login;
    switch (key.key()) {
        case Qt::Key_F:
            if (!ctrl) return false;
            if (!cfg->Env_permit_member) {
                // The key stays with the other handlers.
                display_hint(&w, dictionary_text(8000571), dictionary_text(91739), 2000, {});
                return false;
            }
            (void)show_srh_user(true);
            return true;
        case Qt::Key_X:
            if (!alt) return false;
            w.menus().PM_main_closeClick();
            return true;
        case Qt::Key_N:
            if (!alt) return false;
            w.menus().PM_main_logoutClick();
            return true;
        case Qt::Key_R:
            if (!ctrl) return false;
            reply_selected_memo();
            return true;
        case Qt::Key_F2:
        case Qt::Key_F3:
            if (!ctrl) return false;
            (void)show_shade_frame(key.key() == Qt::Key_F3, &w, clBtnShadow);
            return true;
        case Qt::Key_L:
            // While the chat input has the focus Ctrl+L is left to the editor, and with the lock
            // setting off it is left to everyone.
            if (!ctrl || chat_input_focused() || !cfg->Env_use_lock) return false;
            w.menus().PM_main_lock_progClick();
            return true;
        case Qt::Key_T:
            // The dial pad also stays shut while the login card is shown; the key then passes on.
            if (!ctrl || !cfg->Env_use_dial_pad || login) return false;
            (void)show_dial_pad(&w, {}, get_main_topmost(), false);
            return true;
        default:
            return false;
    }
}

void wire_main_hotkeys(TFM_main& window) {
    // A filter on the window alone would miss keys that a focused child accepts, hence the
    // application object.
    qApp->installEventFilter(new TMainHotKeys(window));
}
