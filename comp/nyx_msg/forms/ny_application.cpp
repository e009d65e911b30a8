/*
 * Delivers each event as QApplication does, but holds the window concerned while a widget handles
 * a mouse button, key or context menu event. For a menu, the hold goes to the widget its outermost
 * menu was made for.
 */
#include "forms/ny_application.h"

#include <QMenu>

#include "forms/ny_form.h"

namespace {

// The widget the menu was made for: a submenu's is its top menu's.
QWidget* menu_owner(const QMenu* menu) {
    QWidget* w = menu->parentWidget();
    while (auto* up = qobject_cast<QMenu*>(w)) w = up->parentWidget();
    return w;
}

}  // namespace

TNY_application::TNY_application(int& argc, char** argv) : QApplication(argc, argv) {}

bool TNY_application::notify(QObject* receiver, QEvent* event) {
    const QEvent::Type type = event->type();
    const bool input = type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease ||
                       type == QEvent::MouseButtonDblClick || type == QEvent::KeyPress ||
                       type == QEvent::ContextMenu;
    if (!input || !receiver->isWidgetType()) return QApplication::notify(receiver, event);
    auto* widget = static_cast<QWidget*>(receiver);
    QWidget* held = widget;
    if (const auto* menu = qobject_cast<QMenu*>(widget)) held = menu_owner(menu);
    // Destroyed only after notify has returned its result, so a freeing put off meanwhile starts
    // once the delivery is over.
    const TNY_form::TDeleteHold hold(held);
    return QApplication::notify(receiver, event);
}
