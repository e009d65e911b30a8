// The skinned menus' user entries take the name, picture and shape of the registry's user.
#include "app/menu_users.h"

#include <gtest/gtest.h>

#include "config/dadi_config.h"
#include "config/skin_paths.h"
#include "forms/ny_form_menus.h"
#include "model/contacts_item.h"

namespace {

TEST(MenuUsers, UserEntriesComeFromTheRegistry) {
    free_all_contacts_items();
    update_config([](TNY_dadi_config& c) {
        c.Env_main_view_pic_shape = 3;
        c.Env_font_size = 12;
        c.Env_use_buddy_initial_name = true;
    });
    auto* kim = new TNY_contacts_item;
    kim->user_id = QStringLiteral("kim");
    kim->user_name = QStringLiteral("Kim Minji");
    ASSERT_FALSE(register_contacts_item(kim, false));
    install_menu_user_lookup();

    TNY_menu_user user;
    ASSERT_TRUE(find_menu_user(QStringLiteral("kim"), user));
    EXPECT_TRUE(user.name.contains(QStringLiteral("Kim Minji")));
    EXPECT_EQ(user.picture_file, default_person_picture(QStringLiteral("Kim Minji")));
    EXPECT_TRUE(user.default_picture);  // no picture of her own: the initials go on it
    EXPECT_TRUE(user.initials);
    EXPECT_EQ(user.font_size, 12);
    EXPECT_EQ(user.shape, 3);
    EXPECT_FALSE(find_menu_user(QStringLiteral("nobody"), user));

    set_menu_user_lookup(nullptr);
    EXPECT_FALSE(find_menu_user(QStringLiteral("kim"), user));
    free_all_contacts_items();
    update_config([](TNY_dadi_config& c) { c = TNY_dadi_config(); });
}

}  // namespace
