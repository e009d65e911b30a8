// The news strip of the main window's list area: made over the list area when app/ assembles
// the main window, its calls filled, the panel settings, the schedule's news command, the
// notice deletes and the debug view pointed at it.
#pragma once

class TFM_main;
class TNY_news_ticker;

// Makes the strip (once) and wires it; after compose_notice_tab.
TNY_news_ticker* compose_news_ticker(TFM_main& window);
// The strip of the running main window; null before compose_news_ticker.
[[nodiscard]] TNY_news_ticker* main_news_ticker();
// Reads the news again (the schedule's news command); nothing without the strip.
void refresh_main_news(bool clear);
// A button package arrived: the strip shown reads the news of a notice button it has not
// read yet (the buttons come after the panel settings of a first login).
void news_after_buttons();
