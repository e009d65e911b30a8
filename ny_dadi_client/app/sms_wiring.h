// The SMS window joined to the running program: its request goes out on the notification
// client's SMS channel (the etc server).
#pragma once

// Main thread.
void install_sms_wiring();
void release_sms_wiring();
