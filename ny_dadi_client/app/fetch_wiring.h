// Connects the query client to the running program: the server database kind the program
// options name, and the re-login notice that a job for another user shows at the main window.
#pragma once

class QWidget;

// The server database kind from the program options; after the settings step made them.
void install_fetch_db_kind();
// The account guard's notice, shown as a balloon at the main window. Any thread may raise it;
// it is shown on the main thread while the window lives. Main thread.
void install_fetch_account_notice(QWidget* main_window);
// Removes the notice before the window goes.
void release_fetch_account_notice();
