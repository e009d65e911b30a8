// Organisation codes and the two organisation indexes.
#include "core/org_codes.h"

#include <array>
#include <atomic>
#include <mutex>

namespace {

std::mutex g_lock;
std::array<QString, kOrgCodeCount> g_codes;
std::atomic<int> g_shown{0};
std::atomic<int> g_selected{0};

// Only the first three organisations can be shown or chosen.
QString code_of_choice(int index) {
    // Index 4 has a slot in g_codes but gives an empty text here, like the starting 0.
    return index >= 1 && index <= 3 ? org_code(index) : QString();
}

}  // namespace

QString org_code(int index) {
    if (index < 1 || index > kOrgCodeCount) return {};
    std::lock_guard g(g_lock);
    // The returned copy is made before the lock is released; organisation 1 sits in slot 0.
    return g_codes[size_t(index - 1)];
}

void set_org_code(int index, const QString& code) {
    if (index < 1 || index > kOrgCodeCount) return;
    std::lock_guard g(g_lock);
    g_codes[size_t(index - 1)] = code;
}

int shown_org_index() {
    return g_shown.load();
}

void set_shown_org_index(int index) {
    // Stored unchecked: 7 reads back as 7, while shown_org_code then gives an empty text.
    g_shown.store(index);
}

int selected_org_index() {
    return g_selected.load();
}

void set_selected_org_index(int index) {
    g_selected.store(index);
}

QString shown_org_code() {
    return code_of_choice(shown_org_index());
}

QString selected_org_code() {
    return code_of_choice(selected_org_index());
}

void clear_org_codes() {
    {
        // The lock ends with this block, before the indexes are reset, so a reader in between can
        // find an old index with an already emptied code.
        std::lock_guard g(g_lock);
        for (QString& c : g_codes) c.clear();
    }
    g_shown.store(0);
    g_selected.store(0);
}
