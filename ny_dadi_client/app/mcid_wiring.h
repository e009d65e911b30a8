// The caller-information popup joined to the running program: the phone events open it (a
// call's party, a recorded call's address) and switch it to the in-call look; its buttons
// answer and end the call, open the chat and memo windows and add the caller to the buddies.
#pragma once

class TFM_main;

// Main thread, after the phone events' calls are installed.
void install_mcid_wiring(TFM_main& window);
void release_mcid_wiring();
