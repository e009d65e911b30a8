// The skinned frame of the wide windows that list and search the stored conversations (the
// message box and the search window): a caption with the maximise, transparency and pushpin
// buttons and no minimise button, sizeable, bordered in the title colour or a dark grey.
//
// Threads: main thread only.
#pragma once

#include "config/color_math.h"

class QWidget;
class TOnSchemeForm;

// Frame settings over the memo windows' caption band: the minimum size, the transparency of
// the chat windows' setting, the border colour and a caption readable on the title colour.
void apply_box_skin_form(TOnSchemeForm* frame, int min_width, int min_height);
// The widget paints its own background in the colour, and its texts in text when given.
void fill_box_colour(QWidget* w, TColor colour, TColor text = clNone);
