// The windows of which at most one is open at a time (the message box, the search window, the
// link box): their opening (made once, registered with the open-window list, placed from its
// geometry file, shown and activated), their stay-on-top pin, and the panel and card stack
// their content lies on.
//
// Threads: main thread only.
#pragma once

#include <QPointer>
#include <QString>
#include <exception>
#include <functional>

#include "core/log_thread.h"
#include "forms/form_list.h"
#include "forms/ny_form.h"

class QStackedWidget;
class QVBoxLayout;
class QWidget;

// What differs between the one windows as they open; each step may be unset.
template <class F>
struct TNY_one_window_steps {
    std::function<void(F*)> setup;   // after making, before the open-window list takes it
    std::function<void(F*)> listed;  // after the open-window list, before the geometry file
    std::function<void(F*)> loaded;  // after the geometry file, before the first show
    std::function<void(F*)> shown;   // after the first show and the activation
};

// Opens the one window of slot when slot holds none: make() makes it, then steps.setup, the
// open-window list (as modeless, enabled as said), steps.listed, the geometry file,
// steps.loaded, the first show and the activation, steps.shown. Any failure on the way is
// logged under name and leaves no window (slot null). The window made by this call; null when
// one was open already or the making failed.
template <class F>
F* open_one_window(QPointer<F>& slot, const char* name, bool enabled,
                   const std::function<F*()>& make, const TNY_one_window_steps<F>& steps) {
    if (slot) return nullptr;
    F* w = nullptr;
    try {
        w = make();
        slot = w;
        if (steps.setup) steps.setup(w);
        if (TNY_form_list* list = form_list())
            list->add_form(uft_modaless, w, enabled, w->form_key());
        if (steps.listed) steps.listed(w);
        w->PL_load_form();
        if (steps.loaded) steps.loaded(w);
        w->ShowDelay(false);
        w->activateWindow();
        if (steps.shown) steps.shown(w);
        return w;
    } catch (...) {
        QString text = QStringLiteral("unknown error");
        try {
            throw;
        } catch (const std::exception& e) {
            text = QString::fromUtf8(e.what());
        } catch (...) {
        }
        add_log(QStringLiteral("[ERROR] [%1] ").arg(QLatin1String(name)) + text, 1);
        slot = nullptr;
        delete w;
        return nullptr;
    }
}

// Pins the window above the others (its top_most set) and shows it again with the pin.
inline void pin_one_window_on_top(TNY_form* window) {
    window->top_most = true;
    window->setWindowFlag(Qt::WindowStaysOnTopHint, true);
    window->show();
}

// The panel a window's content lies on: a child of owner named "PA_form" (in panel), holding a
// column without margins or spacing, which is returned.
QVBoxLayout* make_one_window_panel(QWidget* owner, QWidget*& panel);
// The card stack named name on the panel, stretched in its column.
QStackedWidget* add_one_window_cards(QVBoxLayout* column, QWidget* panel, const char* name);
// A card of the stack: a page named name, added last.
QWidget* add_one_window_card(QStackedWidget* cards, const char* name);
