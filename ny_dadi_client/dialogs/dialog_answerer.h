// The one answering seam of the modal dialogs. Every routine that asks the user through a
// modal dialog (the message box, the input dialog, the confirm box, and the user picker, the
// verification-code box and the file dialogs when they come) first hands its question to the
// process-wide answerer. An answerer that answers ends the call with that result and text and
// nothing is shown; one that declines (or none installed) lets the real dialog run.
//
// Window tests install a TNY_dialog_script: it answers each question from a queue of scripted
// answers and records what was asked, so no test ever waits in a modal loop. A question the
// script has no answer for is cancelled (never shown) and counted as unscripted.
//
// Threads: main thread only.
#pragma once

#include <QHash>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

#include "forms/ny_form.h"  // TNY_modal_kind

// Which dialog asks. New dialogs add their kind at the end.
enum TNY_dialog_kind {
    udk_message_box,
    udk_input,
    udk_confirm_box,
    udk_verify_box,
    udk_select_users,
    udk_file_dialog,
    // The print preview of a memo: "title" and the composed "html" it would print.
    udk_print_preview
};

// One question as the dialog's routine received it. The texts are named by the routine's own
// argument names ("title", "description", "caption_ok", "in_text", "card_type", ...), so later
// dialogs add names without changing this record.
struct TNY_dialog_question {
    TNY_dialog_kind kind = udk_message_box;
    // The dialog's own variant: the input kind of the input dialog; -1 where there is none.
    int variant = -1;
    QPointer<QWidget> owner;
    QHash<QString, QString> texts;
    [[nodiscard]] QString text(const QString& name) const { return texts.value(name); }
};

struct TNY_dialog_answer {
    TNY_modal_kind result = umk_none;
    // The result text of dialogs that hand one back (input dialog, confirm box, pickers).
    QString text;
};

// Answers a question, or declines with nullopt so that the real dialog runs.
using TNY_dialog_answerer =
    std::function<std::optional<TNY_dialog_answer>(const TNY_dialog_question&)>;

// Installs the answerer (empty removes it); returns the one it replaced.
TNY_dialog_answerer set_dialog_answerer(TNY_dialog_answerer answerer);
// The answer of the installed answerer; nullopt without one or when it declines. Every modal
// dialog routine calls it before it makes its window.
[[nodiscard]] std::optional<TNY_dialog_answer> ask_dialog_answerer(const TNY_dialog_question& q);

// A scripted answerer for tests: installed while it lives (the previous one comes back when it
// goes). Each question takes the first queued answer whose kind matches (any kind when the
// answer was queued without one).
class TNY_dialog_script {
public:
    TNY_dialog_script();
    ~TNY_dialog_script();
    TNY_dialog_script(const TNY_dialog_script&) = delete;
    TNY_dialog_script& operator=(const TNY_dialog_script&) = delete;

    // Queues an answer; with a check, the answer is taken only by a question that passes it.
    void answer(TNY_modal_kind result, const QString& text = {},
                std::optional<TNY_dialog_kind> kind = std::nullopt,
                std::function<bool(const TNY_dialog_question&)> check = {});
    // Lets the real dialog run for the next question of the kind (the dialogs' own tests).
    void pass(TNY_dialog_kind kind);

    [[nodiscard]] const std::vector<TNY_dialog_question>& asked() const { return asked_; }
    // Questions that found no scripted answer (they were cancelled).
    [[nodiscard]] int unscripted() const { return unscripted_; }
    [[nodiscard]] int pending() const { return int(queue_.size()); }

private:
    struct TScripted {
        TNY_dialog_answer answer;
        std::optional<TNY_dialog_kind> kind;
        std::function<bool(const TNY_dialog_question&)> check;
        bool pass = false;
    };
    std::optional<TNY_dialog_answer> take(const TNY_dialog_question& q);
    std::deque<TScripted> queue_;
    std::vector<TNY_dialog_question> asked_;
    int unscripted_ = 0;
    TNY_dialog_answerer previous_;
};
