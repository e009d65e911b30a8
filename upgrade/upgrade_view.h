// What the upgrade run shows while it works: the progress bar, the help line, the button and
// hints. The window fills these in; tests record them. Every member may be left unset.
// Main thread.
#pragma once

#include <QString>
#include <functional>

struct TNY_upgrade_view {
    std::function<void(const QString&)> bar_caption;
    std::function<void(qint64)> bar_max;
    std::function<void(qint64)> bar_pos;
    std::function<void(const QString&)> help;
    std::function<void(const QString&)> button;
    std::function<void(bool)> button_enabled;
    // text, click caption (may be empty), duration in ms, picture file
    std::function<void(const QString&, const QString&, int, const QString&)> hint;
    // Lets the window paint between files.
    std::function<void()> pump;

    void set_caption(const QString& t) const {
        if (bar_caption) bar_caption(t);
    }
    void set_max(qint64 v) const {
        if (bar_max) bar_max(v);
    }
    void set_pos(qint64 v) const {
        if (bar_pos) bar_pos(v);
    }
    void set_help(const QString& t) const {
        if (help) help(t);
    }
    void set_button(const QString& t) const {
        if (button) button(t);
    }
    void enable_button(bool on) const {
        if (button_enabled) button_enabled(on);
    }
    void show_hint(const QString& t, const QString& click, int ms, const QString& pic) const {
        if (hint) hint(t, click, ms, pic);
    }
    void paint() const {
        if (pump) pump();
    }
};
