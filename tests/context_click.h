// What a person's right click at a point of a widget brings: its context menu event (a mouse
// press sent straight to a widget brings none). A scroll area takes it on its viewport.
#pragma once

#include <QApplication>
#include <QContextMenuEvent>
#include <QWidget>

inline void context_click(QWidget* w, QPoint at) {
    QContextMenuEvent e(QContextMenuEvent::Mouse, at, w->mapToGlobal(at));
    QApplication::sendEvent(w, &e);
}
