// The main window core's badges, small work messages and layout events: their calls filled
// from the windows that exist and their rows registered, when app/ composes the main window.
#pragma once

class TFM_main;

void compose_main_badges(TFM_main& window);
