// libFuzzer target: the saved buddy list reader over arbitrary text. Whatever tree it builds
// is written back, and the written document, read again, must give the same document: the
// escaping and the depth cap keep the writer and the reader in step.
#include <QHash>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "model/buddy_list_file.h"
#include "model/contacts_item.h"
#include "model/contacts_node.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Entries outlive the trees that point at them.
    QHash<QString, std::shared_ptr<TNY_contacts_item>> entries;
    const auto lookup = [&entries](const QString& id, const QString& name) -> TNY_contacts_item* {
        // Some users are unknown; the writer trims ids, so only trimmed ones are known.
        if (id.size() % 3 == 2 || id != id.trimmed()) return nullptr;
        auto& e = entries[id];
        if (!e) {
            e = std::make_shared<TNY_contacts_item>();
            e->user_id = id;
            e->user_name = name;
        }
        return e.get();
    };
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    TNY_contacts_node first;
    if (!read_save_buddy_xml(text, &first, lookup)) return 0;
    const QString written = first.get_save_buddy_xml();
    (void)first.get_save_buddy_json();

    TNY_contacts_node second;
    if (!read_save_buddy_xml(written, &second, lookup)) __builtin_trap();
    if (second.get_save_buddy_xml() != written) __builtin_trap();
    return 0;
}
