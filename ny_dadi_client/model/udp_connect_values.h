// What the local command interface tells the programs beside the messenger about the user:
// the own IP-phone number and trunk code, the current call's state while the phone table
// exists, and whether the notification connection is up. The main window sets it as the
// interface's ConnectValues.
#pragma once

#include "net/udp_command_server.h"

// Main thread.
[[nodiscard]] TNY_udp_connect_values udp_connect_values();
