// The four notice windows of the process (message balloon, tooltip, download progress and the
// AI window's balloon) and the routines with which every window shows and hides notices on
// them. Each instance shows one notice at a time: a new notice replaces the one on screen.
//
// Every routine does nothing while its instance does not exist (before start_hint_windows or
// after free_hint_windows).
//
// Threads: main thread only.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

#include "core/rect.h"

class QWidget;
class TOnHelpWindow;
class TOnWorkAnimater;

// The skin's busy animation: its frame prefix and number of frames.
inline constexpr char kBusyFramePrefix[] = "loading_och_big_";
inline constexpr int kBusyFrameCount = 18;
// The delay before a tooltip shows.
inline constexpr int kTooltipShowDelay = 500;

// Creates the instances in the order message, tooltip, download, AI, with their colours, and
// applies the fonts and the scale of the settings; frees them in the same order.
void start_hint_windows();
void free_hint_windows();
[[nodiscard]] TOnHelpWindow* message_hint_window();
[[nodiscard]] TOnHelpWindow* tooltip_window();
[[nodiscard]] TOnHelpWindow* download_hint_window();
[[nodiscard]] TOnHelpWindow* ai_hint_window();

void apply_hint_fonts();
void apply_hint_scale();

// The frame files prefix + "01" ... that exist, in ascending order (a missing number is
// skipped); a relative prefix is read in the skin folder.
[[nodiscard]] QStringList hint_frame_files(const QString& prefix, int count);

// The message balloon. The title is accepted and not shown; a nil control lets the window
// place itself.
void display_hint(QWidget* control, const QString& text, const QString& title, int interval,
                  const QString& icon_file);
void hide_hint(bool hide_work);
void display_hint_image(QWidget* control, const QString& click_caption, const QString& image_file,
                        int interval);
void display_hint_animate(QWidget* control, const QString& text, const QString& click_caption,
                          int interval, int frame_count, const QString& frame_prefix);
void delay_show_hint();

// The download balloon: stays until hidden (the caller refreshes its percentage text).
void display_download_animate(QWidget* control, const QString& text, const QString& click_caption,
                              bool hide_work,
                              std::function<void(TOnHelpWindow*, bool&)> before_hide,
                              std::function<void(TOnHelpWindow*, bool)> on_hide);
void hide_download_hint(bool hide_work);

// The AI window's balloon, with the message balloon's rules on its own instance.
void display_ai_hint(QWidget* control, const QString& text, const QString& title, int interval,
                     const QString& icon_file);
void hide_ai_hint(bool hide_work);
void display_ai_hint_animate(QWidget* control, const QString& text, const QString& click_caption,
                             int interval, int frame_count, const QString& frame_prefix);

// Tooltips over painted elements: (x, y) in the control's coordinates; nothing for a blank
// text or while the user switched tooltips off.
void display_tooltip(QWidget* control, const QString& text, int x, int y, bool display_left);
void display_tooltip_rect(const TRect& screen_rect, const QString& text, int interval,
                          bool display_left);
void hide_tooltip();
void clear_tooltip(QWidget* control);

// The busy animation over parent (top above 0 fixes its top); off stops it.
void set_work_animater(TOnWorkAnimater* animater, bool on, QWidget* parent, int top);
