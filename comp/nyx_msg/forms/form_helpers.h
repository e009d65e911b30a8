// Small window helpers shared by every window of the three programs: the monitor and
// work-area layout (through one replaceable source, so tests can feed any arrangement of
// monitors), the taskbar, pop-up and drop-down fitting, point and rectangle tests, the
// locale test, hit-test codes and key posting.
//
// Rectangles are TRect (right and bottom exclusive), on the virtual desktop.
// Threads: main thread, except the pure geometry and locale routines.
#pragma once

#include <QString>
#include <functional>
#include <vector>

#include "core/rect.h"

class QWidget;

// ---- monitors -----------------------------------------------------------------------------

struct TNY_monitor {
    TRect bounds;  // the whole monitor
    TRect work;    // without panels and docks
};

// The arrangement of monitors; the first one is the primary monitor. The taskbar is the
// panel the desktop keeps on the primary monitor (empty and edge -1 when there is none).
struct TNY_screen_layout {
    std::vector<TNY_monitor> monitors;
    TRect taskbar;
    int taskbar_edge = -1;  // 0 left, 1 top, 2 right, 3 bottom
};

// The current layout: the one set by set_screen_layout, else the screens Qt reports (the
// taskbar taken as the widest band of the primary monitor outside its work area). Never
// empty: without any screen one 1024 x 768 monitor.
[[nodiscard]] TNY_screen_layout screen_layout();
// Replaces the screens Qt reports (tests, a fixed layout); an empty layout restores them.
void set_screen_layout(const TNY_screen_layout& layout);

[[nodiscard]] int get_desktop_width();  // the bounding box of every monitor
[[nodiscard]] int get_desktop_height();
[[nodiscard]] int get_work_area_width();  // the primary work area
[[nodiscard]] int get_work_area_height();
[[nodiscard]] TRect get_primary_work_area();

// The monitor holding the point, else the nearest one (0-based index into the layout).
[[nodiscard]] int nearest_monitor(int x, int y);
// The work area of the monitor nearest the point.
[[nodiscard]] TRect get_work_area_at(int x, int y);
// 1-based index of the monitor whose work area is the one nearest the point.
[[nodiscard]] int get_monitor_index_at(int x, int y);
[[nodiscard]] TRect get_monitor_rect_at(int x, int y);
// The work area of the monitor holding the window's top-left corner.
[[nodiscard]] TRect get_form_work_area(const QWidget* window);
// ((work width - width) / 2, (work height - height) / 2 - 5) from the work area's own origin;
// monitor is 1-based, -1 (or out of range) the primary one.
void get_center_in_work_area(int width, int height, int monitor, int& x, int& y);

[[nodiscard]] TRect get_taskbar_rect();
[[nodiscard]] TRect get_taskbar_work_area();
[[nodiscard]] int get_taskbar_edge();
// The work area as seen from the taskbar's side; empty without a taskbar.
[[nodiscard]] TRect get_taskbar_area();

// 70 % of the primary work area, the width kept to max_width when that is above 0 and less.
void fit_form_to_work_area(QWidget* window, int max_width);
// Keeps a pop-up of the size at (x, y) inside the work area nearest the point: moved left
// (moved_left set) when it passes the right edge, above the anchor by height + extra when it
// passes the bottom. Returns 1 when it went above, 3 when it fits below.
int fit_popup_to_work_area(bool& moved_left, int& x, int& y, int width, int extra, int height);
// The same for a drop-down list under an edit: it opens above (by height + extra) when it
// would pass the bottom.
void fit_dropdown_to_work_area(int& x, int& y, int width, int height, int extra);

// ---- points and rectangles ----------------------------------------------------------------

// Inside: left and top included, right and bottom excluded.
[[nodiscard]] bool point_in_rect(int x, int y, const TRect& r);
// Inside with every edge included.
[[nodiscard]] bool pt_in_rect_inclusive(int x, int y, const TRect& r);
// Inside the ellipse the rectangle bounds.
[[nodiscard]] bool point_in_ellipse(int x, int y, const TRect& r);
[[nodiscard]] inline int rect_width(const TRect& r) {
    return r.Right - r.Left;
}
[[nodiscard]] inline int rect_height(const TRect& r) {
    return r.Bottom - r.Top;
}

// Hit-test codes of window edges and corners, as the frame and its callers name them.
enum TNY_hit_test : int {
    HTNOWHERE = 0,
    HTCLIENT = 1,
    HTCAPTION = 2,
    HTLEFT = 10,
    HTRIGHT = 11,
    HTTOP = 12,
    HTTOPLEFT = 13,
    HTTOPRIGHT = 14,
    HTBOTTOM = 15,
    HTBOTTOMLEFT = 16,
    HTBOTTOMRIGHT = 17,
};
// Corner 0 top-left, 1 top-right, 2 bottom-left, 3 bottom-right (HTNOWHERE for others).
[[nodiscard]] int hit_test_by_corner(int corner);
// The screen point relative to the window's outer top-left corner.
void screen_to_window_point(const QWidget* window, int& x, int& y);

// ---- locale -------------------------------------------------------------------------------

// The English name of the user's UI language in upper case ("KOREAN", "ENGLISH").
[[nodiscard]] QString get_user_language_name();
[[nodiscard]] bool is_korean_locale();
// A language counts as Korean by name ("korean", "korea", "한국어", any case) or by code
// page 949.
[[nodiscard]] bool is_korean_language(const QString& language_name, int code_page);

// ---- keys ---------------------------------------------------------------------------------

// Modifier bits of post_key_to_window.
enum TNY_key_modifier : int {
    kmShift = 1,
    kmAlt = 2,
    kmCtrl = 4,
    kmLeft = 8,
    kmRight = 16,
    kmMiddle = 32
};
// Posts a key press and release (Qt key code) with the modifiers to a live window's focus
// widget (or the window), then lets the application handle them.
void post_key_to_window(QWidget* window, int key, int modifiers, bool extended = false);

// ---- hints ------------------------------------------------------------------------------

// How long a control's tooltip stays up, for the whole program; 0 or less leaves Qt's own
// time (which grows with the text).
void set_hint_hide_pause(int ms);
[[nodiscard]] int hint_hide_pause();
