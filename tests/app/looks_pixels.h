// Pixel counts and readability checks of grabbed windows, shared by the looks tests of the
// assembled client.
#pragma once

#include <gtest/gtest.h>

#include <QImage>
#include <QRect>
#include <QWidget>
#include <algorithm>
#include <cstdlib>

#include "assembled_client.h"
#include "config/color_math.h"
#include "controls/graphic_button.h"
#include "core/rect.h"

// A text stands out from its ground: black on white is 765, black on the dark list about 130.
inline constexpr int kReadable = 300;

inline QRect qrect_of(const TRect& r) {
    return {r.Left, r.Top, r.Width(), r.Height()};
}

// How many pixels of the area differ from the colour by more than least (summed over the
// channels): a faint edge differs by little, a drawn picture or a readable text by much.
inline int marked_pixels(const QImage& image, const QRect& area, QRgb back, int least = 60) {
    int n = 0;
    for (int y = std::max(area.top(), 0); y <= std::min(area.bottom(), image.height() - 1); ++y)
        for (int x = std::max(area.left(), 0); x <= std::min(area.right(), image.width() - 1);
             ++x) {
            const QRgb p = image.pixel(x, y);
            if (std::abs(qRed(p) - qRed(back)) + std::abs(qGreen(p) - qGreen(back)) +
                    std::abs(qBlue(p) - qBlue(back)) >
                least)
                ++n;
        }
    return n;
}

// The captions of the tab buttons of a strip stand out from their buttons' ground: the chosen
// one clearly, the others at least as a grey on white does. The strip is given a moment to
// take its colours after a change of tab.
inline void expect_tab_captions_stand_out(QWidget* strip) {
    const auto ink = [](TOnGraphicButton* b) {
        const QImage shot = b->grab().toImage();
        return marked_pixels(shot, QRect(0, 4, shot.width(), shot.height() - 10), shot.pixel(3, 3),
                             b->down() ? kReadable : 120);
    };
    const auto tabs = [strip] {
        QList<TOnGraphicButton*> shown;
        for (TOnGraphicButton* b : strip->findChildren<TOnGraphicButton*>())
            if (b->isVisible() && !b->Caption().isEmpty()) shown << b;
        return shown;
    };
    AssembledClient::run_until(
        [&] {
            for (TOnGraphicButton* b : tabs())
                if (ink(b) <= 20) return false;
            return tabs().size() >= 2;
        },
        3000);
    for (TOnGraphicButton* b : tabs()) {
        SCOPED_TRACE(qPrintable(b->Caption() + (b->down() ? " (chosen)" : "")));
        EXPECT_GT(ink(b), 20);
    }
    EXPECT_GE(tabs().size(), 2);
}

// The department of the chart opened by a click on its row; null when it has no such row or
// did not open.
inline TOnTreeNode* open_department(TOnTreeviewWidget* tree, const QString& name) {
    TOnTreeNode* found = nullptr;
    for (TOnTreeNode* n = tree->Items.GetFirstNode(); n && !found; n = n->GetNext())
        if (n->Text == name) found = n;
    if (!found) return nullptr;
    const TRect r = tree->DisplayRect(found);
    QTest::mouseClick(tree, Qt::LeftButton, {}, QPoint(r.Left + 40, (r.Top + r.Bottom) / 2),
                      AssembledClient::apart());
    const bool opened = AssembledClient::run_until(
        [found] { return found->Expanded() && found->HasChildren(); }, 10000);
    return opened ? found : nullptr;
}
