// Process-wide sizes that the window layer, the skin and the settings share: the default
// window size, two skin margins, the check-box picture height and the screen resolution.
// Atomics: any thread reads them; the main thread sets them at start-up and when the skin
// changes.
#pragma once

#include <atomic>

// Default window width and height of the form framework (set from the screen at start-up).
extern std::atomic<int> default_form_width;
extern std::atomic<int> default_form_height;
// The main window opens its right part by itself when resized wider than left width + this.
extern std::atomic<int> main_right_open_margin;
// Default of the settings key "form" "main_full_form_width".
extern std::atomic<int> main_full_form_width_default;
// Height of the skin's check-box picture; the lower bound of get_font_height.
extern std::atomic<int> check_height;
// Resolution of the screen in dots per inch: 96 at start-up, the main window's later.
extern std::atomic<float> screen_ppi;
