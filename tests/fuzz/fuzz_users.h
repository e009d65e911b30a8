// People of the registry for the fuzz targets: each id registered with itself as its name.
#pragma once

#include <initializer_list>

#include "model/contacts_item.h"

inline void fuzz_register_users(std::initializer_list<const char*> ids) {
    for (const char* id : ids) {
        auto* item = new TNY_contacts_item;
        item->user_id = QLatin1String(id);
        item->user_name = QLatin1String(id);
        register_contacts_item(item, false);
    }
}
