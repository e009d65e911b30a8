// The main window core's badges, small work messages and layout events: their calls filled
// from the windows that exist and their rows registered, when app/ composes the main window.
#pragma once

class TFM_main;

void compose_main_badges(TFM_main& window);
// The phone events' calls that the dial pad answers (the popups come with their windows).
void compose_main_phone_events(TFM_main& window);
