// The start-up of the process-wide objects: a fixed list of steps, one per module, run in
// order before the main window is made; each has an end step, run in reverse order at exit,
// so every global (settings, server clients, queues, workers, lists, tree roots) exists, empty,
// before the window and is gone after it. Steps whose facility this platform lacks only log.
//
// Threads: main thread, with the application object made.
#pragma once

#include <QString>
#include <functional>
#include <vector>

struct TNY_start_step {
    QString name;
    std::function<void()> start;  // may be empty (nothing to make)
    std::function<void()> end;    // may be empty (nothing to free)
};

// Runs steps in order and their end steps in reverse; each start runs once.
class TNY_start_steps {
public:
    explicit TNY_start_steps(std::vector<TNY_start_step> steps) : steps_(std::move(steps)) {}
    // end() unless it ran.
    ~TNY_start_steps() { end(); }
    TNY_start_steps(const TNY_start_steps&) = delete;
    TNY_start_steps& operator=(const TNY_start_steps&) = delete;

    // Runs every step not yet run, logging each; a step that throws ends the start there
    // (false, logged); the steps before it stay made and are ended by end().
    bool start();
    // Runs the end steps of the steps that started, last first, once each. An end step that
    // throws is logged and the others still run.
    void end();
    [[nodiscard]] int started() const { return started_; }

private:
    std::vector<TNY_start_step> steps_;
    int started_ = 0;
};

// The client's steps, in their order.
[[nodiscard]] std::vector<TNY_start_step> client_start_steps();
