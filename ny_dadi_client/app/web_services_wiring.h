// The outside web services joined to the windows that wait for them: the chat window's instant
// meeting, the account popup's pool and status check, and the emoticon packs after login.
#pragma once

// Main thread, after the list popup's calls are installed.
void install_web_services_wiring();
void release_web_services_wiring();
