// The program's set of the transcript handlers' calls (views/line_handlers.h), which every
// host window copies when it binds its transcript: the notices, the notification client, work
// messages, the outside opener, the read windows of web pages, polls and room notices, the
// remote-PC share and the profile card.
//
// Threads: main thread only.
#pragma once

// After install_phone_window_calls (the profile card looks contacts up through it); once.
void install_line_handler_calls();
void release_line_handler_calls();
