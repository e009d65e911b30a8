// Shared by the form tests: the temporary geometry folder and the two-monitor layout (the
// primary 1920 x 1080 with a 40-pixel bottom taskbar, a 1280 x 1024 monitor left of it).
#pragma once

#include <QString>

#include "forms/form_helpers.h"

extern QString forms_temp_dir;
void use_two_monitors();
