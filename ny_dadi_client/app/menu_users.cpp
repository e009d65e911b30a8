// The skinned menus' user lookup over the user registry.
#include "app/menu_users.h"

#include "config/dadi_config.h"
#include "config/skin_paths.h"
#include "forms/ny_form_menus.h"
#include "model/contacts_item.h"
#include "model/user_names.h"
#include "rows/persons_image.h"

void install_menu_user_lookup() {
    set_menu_user_lookup([](const QString& user_id, TNY_menu_user& user) {
        const auto c = config();
        TNY_registry_lock lock;
        const TNY_contacts_item* item = find_contacts_item_of_id(user_id);
        if (!item) return false;
        user.name = get_user_display_name(nullptr, item, 0, false, false);
        user.picture_file = user_picture_file(item);
        user.default_picture =
            user.picture_file ==
            default_person_picture(item->user_name.isEmpty() ? item->user_id : item->user_name);
        user.initials = c->Env_use_buddy_initial_name;
        user.font_size = c->Env_font_size;
        user.shape = person_shape_kind(*c);
        return true;
    });
}
