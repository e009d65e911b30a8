// A person's click on a part of a transcript line: the mouse moved onto the line's first link
// box of a kind, where the view shows it, and pressed there.
#pragma once

#include <QTest>

#include "chatlines/chat_line_data.h"
#include "chatlines/chat_line_rows.h"
#include "chatview/on_chat_view.h"

// False when the line has no box of the kind.
inline bool click_link_box(TOnChatView* view, TNYChatLineInfo* line, TNYChatLinkKind kind) {
    view->GotoLine(line, false, false);
    view->repaint();
    const auto* boxes = view->GetLinkinfo(line->LineNo);
    if (!boxes) return false;
    for (const auto& box : *boxes) {
        if (box.kind != kind || box.LineNo != line->LineNo) continue;
        const QPoint at(box.Left + box.Width / 2, box.Top + box.Height / 2 - view->get_vert_pos());
        QTest::mouseMove(view, at);
        QTest::mouseClick(view, Qt::LeftButton, {}, at);
        return true;
    }
    return false;
}
