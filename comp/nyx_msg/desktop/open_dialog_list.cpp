// The process-wide list of running dialogs.
#include "desktop/open_dialog_list.h"

#include <QDialog>
#include <QPointer>
#include <algorithm>
#include <vector>

#include "forms/common_form.h"

namespace {

// Keeps the running dialogs in one vector of QPointers, so a dialog destroyed elsewhere leaves a
// null record instead of a stale pointer. Adding, removing and counting clear such records away on
// their path.
std::vector<QPointer<QDialog>>& dialogs() {
    static std::vector<QPointer<QDialog>> list;
    return list;
}

// Drops the records of dialogs that are gone.
void prune() {
    auto& list = dialogs();
    list.erase(std::remove_if(list.begin(), list.end(), [](const auto& d) { return d.isNull(); }),
               list.end());
}

bool listed(QDialog* dialog) {
    const auto& list = dialogs();
    return std::any_of(list.begin(), list.end(), [&](const auto& d) { return d == dialog; });
}

}  // namespace

void add_open_dialog(QDialog* dialog) {
    if (!dialog) return;
    prune();
    dialogs().emplace_back(dialog);
}

void remove_open_dialog(QDialog* dialog) {
    auto& list = dialogs();
    // Takes out each record of the dialog, so one entered for several runs needs a single call.
    list.erase(std::remove_if(list.begin(), list.end(),
                              [&](const auto& d) { return d.isNull() || d == dialog; }),
               list.end());
}

void free_open_dialog(QDialog* dialog) {
    if (!dialog || !listed(dialog)) return;
    // Unlisted before the delete, so the removal in the dialog's own destructor finds nothing left
    // to do.
    remove_open_dialog(dialog);
    delete dialog;
}

void close_open_dialogs() {
    // A copy: a dialog that ends may free itself or start another one.
    const std::vector<QPointer<QDialog>> list = dialogs();
    // Each QPointer is tested only at its turn, because an earlier reject may have destroyed that
    // dialog.
    for (auto it = list.rbegin(); it != list.rend(); ++it)
        if (*it) (*it)->reject();
}

int open_dialog_count() {
    prune();
    return int(dialogs().size());
}

void set_control_disabled(bool disabled, QWidget* control) {
    if (disabled)
        disable_control(control);
    else
        enable_control(control);
}
