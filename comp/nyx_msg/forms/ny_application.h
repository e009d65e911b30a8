// The program's application object. A control runs its command inside its own handling of a
// click, key or context menu request (a menu its item's, a label or list its handler's, a
// window its own menu's), and the command may wait with events running (a question, a page
// load, a window shown): a close of the control's window meanwhile freed the control under that
// handling. The window (a menu's: the window it was made for) is held for the event, as the
// window's own code holds it while it waits (TNY_form::TDeleteHold).
//
// Threads: main thread only.
#pragma once

#include <QApplication>

class TNY_application : public QApplication {
public:
    TNY_application(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};
