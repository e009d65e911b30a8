// The shared context's call helpers: each call is skipped while the window layer left it unset.
#include "trees/tree_calls.h"

#include "core/text_lookup.h"
#include "model/contacts_node.h"

void TNY_trees_context::notice(const QString& text, int ms) const {
    if (calls.notice.show_notice) calls.notice.show_notice(text, dictionary_text(91739), ms);
}

void TNY_trees_context::hide_notice() const {
    if (calls.notice.hide_notice) calls.notice.hide_notice();
}

void TNY_trees_context::wait_animation(const void* control, bool on) const {
    if (calls.wait.wait_animation) calls.wait.wait_animation(control, on);
}

bool TNY_trees_context::send_json_cmd(int command, const QString& json) const {
    return calls.ns.send_json_cmd && calls.ns.send_json_cmd(command, json);
}

void TNY_trees_context::NodeFree::operator()(TNY_contacts_node* node) const {
    delete node;
}
