// The user entries of the skinned menus: name, picture and picture shape from the user
// registry and the settings.
#pragma once

// Installs the menus' user lookup. Main thread, once at start.
void install_menu_user_lookup();
