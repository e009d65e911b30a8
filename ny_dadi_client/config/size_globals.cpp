// Start values of the shared size globals.
#include "config/size_globals.h"

std::atomic<int> default_form_width{550};
std::atomic<int> default_form_height{600};
std::atomic<int> main_right_open_margin{100};
std::atomic<int> main_full_form_width_default{800};
std::atomic<int> check_height{0};
std::atomic<float> screen_ppi{96.0f};
