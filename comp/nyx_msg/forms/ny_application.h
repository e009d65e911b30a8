// The program's application object. A menu runs its item's command inside its own handling of
// the click or key, and the command may wait with events running (a question, a page load): a
// close of the menu's window meanwhile freed the menu under that handling. The window is held
// for the event, as the window's own code holds it while it waits (TNY_form::TDeleteHold).
//
// Threads: main thread only.
#pragma once

#include <QApplication>

class TNY_application : public QApplication {
public:
    TNY_application(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};
