// The wiring of the main window's other ways into the login, its command words, the desktop's
// notices and the close.
#pragma once

#include <QStringList>

class TFM_main;

// After compose_main_dispatch. start_words: the first start's command-line words;
// desktop_notices: listen for the sleep, lock and session-end notices of the desktop.
void compose_auto_login(TFM_main& window, const QStringList& start_words, bool desktop_notices);
void release_auto_login();
