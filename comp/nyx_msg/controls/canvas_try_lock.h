// The optional try-lock around a control's paint: taken when the control asks for it and
// released at the end if it was taken. Painting goes on whether it was taken or not; with one
// painter thread it excludes nothing.
#pragma once

#include "graphics/canvas.h"

class TOnCanvasTryLock {
public:
    TOnCanvasTryLock(TNY_canvas& canvas, bool wanted)
        : canvas_(canvas), locked_(wanted && canvas.TryLock()) {}
    ~TOnCanvasTryLock() {
        if (locked_) canvas_.Unlock();
    }
    TOnCanvasTryLock(const TOnCanvasTryLock&) = delete;
    TOnCanvasTryLock& operator=(const TOnCanvasTryLock&) = delete;

private:
    TNY_canvas& canvas_;
    bool locked_;
};
