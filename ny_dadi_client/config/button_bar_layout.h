// The layout model of the two button bars: which button objects get a bar button, where each
// sits, which special buttons the main window must know, and the count badges. The painted bar
// maps these records onto its graphic buttons; this model knows no widget.
//
// Threads: main thread only (the position lookups of the list take its lock).
#pragma once

#include <QString>
#include <functional>

#include "config/color_math.h"
#include "config/dadi_buttons.h"

// The bar that holds the buttons (what the layout reads and sets of it).
struct TNY_btn_bar_panel {
    TColor FBeginColor = clNone;
    int Left = 0;
    int Width = 0;
    int Height = 0;
    bool Visible = false;
};

// One bar button, made from a button object by make_buttons.
struct TNY_btn_bar_button {
    TNY_dadi_btn_object* Object = nullptr;  // what the button shows (owned by the list)
    QString Code;                           // the object's system name
    int Tag = 0;                            // the object's list position
    QString Caption;
    QString Hint;
    QString ImageFile;
    QString HotImageFile;
    int Frames = 0;
    int Left = 0, Top = 0, Width = 0, Height = 0;
    bool Visible = false;
    bool use_caption = false;
    TColor InitialFontColor = clNone, FontColor = clNone, DownFontColor = clNone;
    bool hot_count = false;  // badge shown
    int hot_count_int = 0;   // badge number
    bool hot_count_use = false, hot_count_int_use = false, hot_count_front = false;
    bool no_down_action = false;

    [[nodiscard]] int Bottom() const { return Top + Height; }
};

// What the bars need of the windows and the count poller, which live above the settings code.
// The main window sets them; unset hooks do nothing.
struct TNY_button_bar_hooks {
    // Starts the HTTP count poller once for the program and hands it the result handler when
    // that is assigned.
    std::function<void(const TNY_HTTPActionResult&)> start_count_poller;
    // Registers one button with the poller (name, URL template, option text).
    std::function<void(const QString&, const QString&, const QString&)> add_count_poll;
    // Keeps the More menu of the function bar in step with hidden buttons.
    std::function<void(TNY_dadi_btn_object*, bool add)> add_func_more;
};
void set_button_bar_hooks(TNY_button_bar_hooks hooks);
// Sets only the More-menu hook, keeping the others.
void set_func_more_hook(std::function<void(TNY_dadi_btn_object*, bool add)> hook);
// Sets only the two count-poller hooks, keeping the others.
void set_count_poll_hooks(std::function<void(const TNY_HTTPActionResult&)> start,
                          std::function<void(const QString&, const QString&, const QString&)> add);

// The dictionary number of the standard hint of a built-in icon name (the PNG option, any
// case); 0 for other names.
[[nodiscard]] int button_hint_text(const QString& png_option);
