// How long the user has left the computer alone, and whether the screen is locked or the
// screen saver runs: what decides away states and whether popups may show.
//
// The process has one current source (any thread may ask it). The default one asks the X
// server's screen-saver extension (libXss, loaded at run time) when a display is there, and
// otherwise counts from the last input our own windows saw, which they report with
// note_user_input().
#pragma once

#include <QString>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>

class TNY_idle_source {
public:
    virtual ~TNY_idle_source() = default;
    // Seconds since the user's last keyboard or mouse input. Any thread.
    [[nodiscard]] virtual std::int64_t idle_seconds() = 0;
    // The same in milliseconds; sources that know no finer time give the seconds. Any thread.
    [[nodiscard]] virtual std::int64_t idle_milliseconds() { return idle_seconds() * 1000; }
    // The screen saver is showing. Any thread.
    [[nodiscard]] virtual bool screen_saver_active() = 0;
    // The session's screen is locked (the input desktop is not the user's). Any thread.
    [[nodiscard]] virtual bool desktop_locked() = 0;
};

// Milliseconds of a steady clock; replaceable for tests.
using TNY_tick_clock = std::function<std::int64_t()>;
[[nodiscard]] std::int64_t steady_ms();

// Input seen by our own windows. Windows call note_user_input() on every key and mouse event;
// the time is kept in an atomic, so any thread may call it.
void note_user_input();
// Milliseconds (of steady_ms) of the last noted input; the process start when none.
[[nodiscard]] std::int64_t last_user_input_ms();

// Counts from note_user_input(); knows no screen saver. desktop_locked is what the session
// layer last reported with set_desktop_locked().
class TNY_input_idle_source : public TNY_idle_source {
public:
    explicit TNY_input_idle_source(TNY_tick_clock clock = steady_ms) : clock_(std::move(clock)) {}
    [[nodiscard]] std::int64_t idle_seconds() override;
    [[nodiscard]] std::int64_t idle_milliseconds() override;
    [[nodiscard]] bool screen_saver_active() override { return false; }
    [[nodiscard]] bool desktop_locked() override;

private:
    TNY_tick_clock clock_;
};

// The X screen-saver extension, falling back to TNY_input_idle_source when there is no
// display, no libXss or no extension. display_name empty means $DISPLAY.
class TNY_x_idle_source : public TNY_idle_source {
public:
    explicit TNY_x_idle_source(const QString& display_name = {}, TNY_tick_clock clock = steady_ms);
    ~TNY_x_idle_source() override;
    TNY_x_idle_source(const TNY_x_idle_source&) = delete;
    TNY_x_idle_source& operator=(const TNY_x_idle_source&) = delete;

    [[nodiscard]] std::int64_t idle_seconds() override;
    [[nodiscard]] std::int64_t idle_milliseconds() override;
    [[nodiscard]] bool screen_saver_active() override;
    [[nodiscard]] bool desktop_locked() override;
    // True when the X extension answers (false: every answer comes from the fallback).
    [[nodiscard]] bool uses_x() const;

private:
    struct X;
    std::unique_ptr<X> x_;
    TNY_input_idle_source fallback_;
};

// The locked state of the session, as the session layer (screen-lock notices) reports it.
void set_desktop_locked(bool locked);

// The current source (a TNY_x_idle_source made on first use); set_idle_source replaces it
// (null restores the default). Any thread.
[[nodiscard]] std::shared_ptr<TNY_idle_source> idle_source();
void set_idle_source(std::shared_ptr<TNY_idle_source> source);

// Shorthands over the current source.
[[nodiscard]] std::int64_t idle_seconds();
// Milliseconds since the user's last keyboard or mouse input.
[[nodiscard]] std::uint32_t idle_msec();
[[nodiscard]] bool is_screen_saver_running();
[[nodiscard]] bool is_desktop_locked();
