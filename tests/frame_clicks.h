// Clicks on a skinned window frame's caption buttons, as the pointer does.
#pragma once

#include <QTest>

#include "forms/scheme_form.h"

// Clicks the caption button of the kind (1 close, 4 pin) on a window's frame; false when the
// frame has none.
inline bool click_frame_button(TOnSchemeForm* frame, int kind) {
    for (int i = 0; i < frame->BtnsCount(); ++i)
        if (frame->Button(i).kind == kind) {
            const TRect& r = frame->Button(i).R;
            QTest::mouseClick(frame, Qt::LeftButton, {},
                              QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2));
            return true;
        }
    return false;
}
