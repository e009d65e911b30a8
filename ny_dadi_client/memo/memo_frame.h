// The skinned frame both memo windows draw in place of the window system's: the caption band
// with the window's icon and text, the close, minimise, pushpin and transparency controls, and
// the border; and the look of the caption text.
//
// Threads: main thread only.
#pragma once

#include <QString>

class QWidget;
class TNY_form;
class TOnSchemeForm;

// A frame over owner that keeps panel (the window's content) below its caption; its close
// button closes the window and its slider sets the window's transparency. Without its caption
// picture the window system's frame stays.
[[nodiscard]] TOnSchemeForm* make_memo_frame(TNY_form* owner, QWidget* panel);
// Whether a frame made now draws itself (the skin has its caption picture): its window is then
// frameless.
[[nodiscard]] bool memo_frame_skinned();
// The frame settings of a memo window: pictures, buttons, the minimum size (min_width by 450),
// the border and caption colours from the title colour, and the transparency of the setting.
void apply_memo_skin_form(TOnSchemeForm* frame, int min_width, bool menu_frame_size);
// The caption font: #495057, the configured size, bold, at the left edge.
void apply_memo_caption_font(TOnSchemeForm* frame);
// The caption text and icon (a picture name of the skin, such as "tit_main.png").
void set_memo_frame_caption(TOnSchemeForm* frame, const QString& text, const QString& icon);
