// Captions with a soft shadow: the text's shape blurred into a halo of the shadow colour,
// blended over what the canvas shows, and the text drawn on top; also the plain text and the
// engraved look of a disabled label.
//
// Threads: main thread.
#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

#include "graphics/canvas.h"

// The shadow settings of a label; writers repaint the owner through OnChange.
class TOnShadow {
public:
    explicit TOnShadow(std::function<void()> on_change = {});

    std::function<void()> OnChange;
    bool ShadowBuffered = false;  // the caller composes the halo itself: nothing is copied back

    [[nodiscard]] TColor Color() const { return FColor; }
    void SetColor(TColor c);
    [[nodiscard]] int BlurCount() const { return FBlurCount; }
    void SetBlurCount(int n);
    // Kept for the owner; the halo is centred on the text whatever the distance.
    [[nodiscard]] int Distance() const { return FDistance; }
    void SetDistance(int d);
    [[nodiscard]] bool Use() const { return FUse; }
    void SetUse(bool v);  // repaints even when unchanged

    int FC_sr = 0, FC_sg = 0, FC_sb = 0;  // channels of the resolved colour

private:
    void changed() {
        if (OnChange) OnChange();
    }
    int FBlurCount = 4;
    int FDistance = 1;
    TColor FColor = clBlack;
    bool FUse = false;
};

// Draws the text into text_rect (format: TNY_text_flags; with tfCalcRect only measures) over
// the area (0, 0, area width, text height) of the canvas. mask is a work buffer the caller may
// keep between calls (enlarged when too small; may be null). Failures draw nothing more.
void draw_shadow_text(TNY_canvas& canvas, const QString& text, std::vector<std::uint8_t>* mask,
                      TColor text_colour, const TOnShadow& shadow, unsigned format,
                      const TRect& area, TRect& text_rect, bool enabled);
