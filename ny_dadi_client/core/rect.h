// A rectangle as painters and hit tests record it: left and top inclusive, right and bottom
// exclusive; empty when it has no width or no height. Plain data, shared by the row records
// and the canvas code.
#pragma once

#include <cstdint>

struct TRect {
    int32_t Left = 0, Top = 0, Right = 0, Bottom = 0;
    [[nodiscard]] bool is_empty() const { return Right <= Left || Bottom <= Top; }
    [[nodiscard]] int32_t Width() const { return Right - Left; }
    [[nodiscard]] int32_t Height() const { return Bottom - Top; }
    bool operator==(const TRect&) const = default;
};
