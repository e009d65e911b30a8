// The process-wide answerer and the scripted answerer of the tests.
#include "dialogs/dialog_answerer.h"

#include "core/log_thread.h"

namespace {

// Holds the process-wide answerer slot, and lets a test script take that slot for as long as it
// lives. A script installs itself when built and puts the former answerer back when destroyed, so
// nested scripts must end in reverse order. In between, each question goes from
// ask_dialog_answerer to take(), which searches the queue from its front.
TNY_dialog_answerer& installed() {
    static TNY_dialog_answerer a;
    return a;
}

}  // namespace

TNY_dialog_answerer set_dialog_answerer(TNY_dialog_answerer answerer) {
    TNY_dialog_answerer old = std::move(installed());
    installed() = std::move(answerer);
    return old;
}

std::optional<TNY_dialog_answer> ask_dialog_answerer(const TNY_dialog_question& q) {
    // A copy: the answerer may replace itself while it answers.
    const TNY_dialog_answerer a = installed();
    if (!a) return std::nullopt;
    return a(q);
}

TNY_dialog_script::TNY_dialog_script() {
    previous_ = set_dialog_answerer([this](const TNY_dialog_question& q) { return take(q); });
}

TNY_dialog_script::~TNY_dialog_script() {
    set_dialog_answerer(std::move(previous_));
}

void TNY_dialog_script::answer(TNY_modal_kind result, const QString& text,
                               std::optional<TNY_dialog_kind> kind,
                               std::function<bool(const TNY_dialog_question&)> check) {
    queue_.push_back({{result, text}, kind, std::move(check), false});
}

void TNY_dialog_script::pass(TNY_dialog_kind kind) {
    queue_.push_back({{}, kind, {}, true});
}

std::optional<TNY_dialog_answer> TNY_dialog_script::take(const TNY_dialog_question& q) {
    asked_.push_back(q);
    for (auto it = queue_.begin(); it != queue_.end(); ++it) {
        // An entry that does not fit stays queued for a later question, so answers of different
        // kinds may be taken out of their queued order.
        if (it->kind && *it->kind != q.kind) continue;
        if (it->check && !it->check(q)) continue;
        // Copied first, because erase destroys the entry.
        const TScripted s = *it;
        queue_.erase(it);
        // A pass entry is used up as well, and the question still stands in asked_.
        if (s.pass) return std::nullopt;
        return s.answer;
    }
    ++unscripted_;
    add_log(QStringLiteral("[dialog script] unscripted question of kind %1").arg(int(q.kind)), 1);
    return TNY_dialog_answer{umk_cancel, {}};
}
