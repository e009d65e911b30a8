// The per-window geometry files and the placement rules that turn a saved or default
// geometry into a position on the right monitor.
//
// A geometry file is an INI file per window key: section [<key>] holds Top, Left, Width and
// Height (min_Width and min_Height in mini mode); section [panel] holds panel heights and
// widths under "<parent>_<panel>_Height" and "_width" (read back as "_Width": keys compare
// without regard to case). Values are decimal pixels. Read and write errors are ignored: the
// defaults stay in force.
//
// The placement works on a TNY_form_box, a plain record of a window's bounds and size
// constraints, so the rules run and are tested without a window; TNY_form copies the result
// onto itself. Monitors come from screen_layout() (form_helpers.h).
#pragma once

#include <QString>

#include "core/rect.h"

// A window's bounds and constraints (0: no constraint).
struct TNY_form_box {
    int left = 0, top = 0, width = 0, height = 0;
    int min_width = 0, min_height = 0, max_width = 0, max_height = 0;
    // Whether the program has a main window and whether this is it.
    bool app_has_main = false, is_main = false;
    [[nodiscard]] TRect rect() const { return {left, top, left + width, top + height}; }
    // The size set as a window takes it: kept within the constraints.
    void set_size(int w, int h);
};

// Default size of a window without geometry, set at start from the primary work area: 40 %
// of its width (at most 550) and 60 % of its height.
void set_default_form_size_from_work_area();

// Writes Top, Left and Width, Height (min_Width, min_Height with mini) of the box into the
// section, only when normal (neither minimised nor maximised). False when nothing was written.
bool save_form_ini(const QString& file, const QString& section, const TNY_form_box& box,
                   bool normal, bool mini);

// Reads the geometry of the section (or takes the defaults when the file is missing) and
// places the box: see place_form and place_form_at_screen_corner. corner_kind 1..4 (5: the
// centre) puts the window at a screen corner; below 1 none. reference (may be null) is the
// window to centre on.
void load_form_ini(bool use_default_size, const TRect& default_rect, const QString& file,
                   int corner_kind, bool keep_position, bool mini, bool center_on_reference,
                   const TNY_form_box* reference, TNY_form_box& box, const QString& section);

// Places the box of the given size at (left, top): a saved place off every monitor is
// brought back and centred, an unset (0) coordinate is centred on the reference window or the
// monitor, a window below the monitor's bottom is lifted above it. Sets box's size and
// position.
void place_form(TNY_form_box& box, const TNY_form_box* reference, bool center_on_reference,
                bool from_file, int height, int width, int top, int left);

// Moves the box to a corner of the reference's monitor (or of the taskbar's work area): kind
// 1 bottom-right, 2 bottom-left, 3 top-right, 4 top-left, any other the centre.
void place_form_at_screen_corner(TNY_form_box& box, const TNY_form_box* reference, int kind);

// Panel sizes. save_panel writes "<name>_Height" and "<name>_width" (the "_min_" keys with
// mini; with check_zero only values above 0). load_panel_* answer the stored value, or the
// default when the file or key is missing or the value is 0 or less (a default of 0 or less
// becomes 100 when the file exists).
void save_panel(const QString& file, const QString& section, const QString& name, int height,
                int width, bool mini, bool check_zero);
[[nodiscard]] int load_panel_height(const QString& file, const QString& section,
                                    const QString& name, bool mini, int fallback);
[[nodiscard]] int load_panel_width(const QString& file, const QString& section, const QString& name,
                                   int fallback);
