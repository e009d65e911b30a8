// The state of one paint pass of the transcript view, shared by the row painter, the picture
// painters and the run painter: the buffer canvas, the offsets, the selection and the state of
// the row being painted.
//
// Threads: main thread only (a pass runs inside the view's paint).
#pragma once

#include "chatview/on_chat_view.h"
#include "graphics/canvas.h"

struct TOnChatPass {
    TNY_canvas* c = nullptr;   // the buffer canvas
    QImage* buffer = nullptr;  // what c paints on
    bool paint = true;         // window paint (false: a capture render)
    int hoff = 0, voff = 0;    // content position of the buffer's top-left corner
    int width = 0, height = 0;
    // Selection, first row first.
    int sel_first = -1, sel_last = -1, sel_start_offs = 0, sel_end_offs = 0;
    bool draw_selected = false;
    // Only some tiles are repainted: each gets its own background, the rest of the buffer
    // keeps what it showed.
    bool tiles_only = false;
    TRect clip;
    // The row being painted.
    int index = -1;
    bool in_selection = false, picture_row = false, highlighted = false;
    TColor row_colour = clWindow;
    int hover = 0;  // 0 none, 1 selected, 2 under the mouse, 4 selected and highlighted
    TRect box;      // the row box in buffer coordinates
};

// Shared small helpers of the paint files.
[[nodiscard]] inline TRect chat_rect(int left, int top, int width, int height) {
    return TRect{left, top, left + width, top + height};
}

// Where the characters of a run start: a run with a picture draws it before its text. The
// selection painting and the character hit test share it.
[[nodiscard]] inline int chat_run_text_left(const TNYChatDrawText& run) {
    return run.Left + (run.Imgfile.isEmpty() ? 0 : run.ImgWidth + 4);
}
