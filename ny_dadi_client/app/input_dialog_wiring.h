// The input dialog's and the verification-code box's reach into the main window: the
// certification and the held password's digest for the password card, the network-error
// handler, the sample member files, the login's password input and its SMS code box.
//
// Threads: main thread only.
#pragma once

#include <QPointer>

class TFM_main;

void install_input_dialog_calls(const QPointer<TFM_main>& form);
void release_input_dialog_calls();
