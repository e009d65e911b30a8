// The SMS window joined to the running program: its request goes out on the notification
// client's SMS channel (the etc server); users dragged from the person trees join it.
#pragma once

class TFM_main;

// Main thread.
void install_sms_wiring(TFM_main& window);
void release_sms_wiring();
