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
    if (type == QEvent::MouseButtonRelease || type == QEvent::KeyPress)
        if (const auto* menu = qobject_cast<QMenu*>(receiver))
            if (QWidget* owner = menu_owner(menu)) {
                const TNY_form::TDeleteHold hold(owner);
                return QApplication::notify(receiver, event);
            }
    return QApplication::notify(receiver, event);
}
