// The shared contact group offer joined to the running program: the JSON router's offer opens
// the offer window, whose accept takes a free buddy-group name and goes out on the
// notification connection.
#pragma once

class TFM_main;

// Main thread, after the room JSON commands are installed.
void install_contacts_offer_wiring(TFM_main& window);
void release_contacts_offer_wiring();
