// The person trees' drags, group-row buttons and the selected-users bar of the main window.
#include "app/tree_interaction_wiring.h"

#include <QLabel>
#include <QPointer>

#include "app/buddy_commands.h"
#include "app/compose_ns_connection.h"
#include "app/main_commands.h"
#include "config/dadi_config.h"
#include "controls/on_treeview_widget.h"
#include "dialogs/phone_packet.h"
#include "dialogs/select_user.h"
#include "graphics/canvas.h"
#include "graphics/markup_pictures.h"
#include "layout/main_layout.h"
#include "main/main_form.h"
#include "main_context/main_context.h"
#include "trees/person_trees.h"
#include "web/drag_images.h"
#include "web/web_link_openers.h"

void compose_tree_interaction(TFM_main& window) {
    const QPointer<TFM_main> form(&window);
    TNY_main_layout& m = window.main_layout();
    TNY_selected_users& bar = window.person_trees().selected_users;
    bar.bind(m.TR_selected_users, m.LA_selected_users, m.PA_tab_right_users_form,
             m.PA_tab_right_users_empty);
    bar.right_pane_shown = [form] { return form && form->main_layout().FC_tab_right_visible; };
    bar.layout_right = [form] {
        if (!form) return;
        TNY_main_layout& layout = form->main_layout();
        layout.PA_tab_right_users_empty->hide();
        layout.PA_tab_right_users_form->raise();
    };
    TNY_tree_interaction_calls& c = window.person_trees().interaction.calls;
    c.selected_ids = [](TOnTreeviewWidget* tree) { return selected_user_ids(tree); };
    c.drag_picture = [](TOnTreeviewWidget* tree, bool group, const QString& name,
                        const QString& ids, QPixmap& picture) {
        TNY_image_list card;
        TNY_font font;
        font.Name = config()->Env_font_name;
        font.Size = config()->Env_font_size;
        (void)tree;
        if (!make_drag_image(card, font, clWindow, group, {}, group ? name : QString(),
                             QStringLiteral("|"), ids))
            return false;
        if (!card.Images.empty()) picture = QPixmap::fromImage(card.Images.front());
        return true;
    };
    c.open_phone_url = [form](const QString& url) {
        if (form && !url.trimmed().isEmpty())
            PL_run_explorer(form, url, {}, {}, QStringLiteral("GET"), {});
    };
    c.dial = [](const QString& number) {
        if (!number.isEmpty()) make_call({}, number, false, true);
    };
    c.new_sub_group = [form](TOnTreeviewWidget*, TOnTreeNode* row) {
        if (form) PL_create_buddy_sub_group(form, row);
    };
    c.pick_departments = [form](TOnTreeviewWidget*, TOnTreeNode*) {
        if (form)
            (void)PL_show_select_user_form(form, usuk_add_group, false, get_main_topmost(), nullptr,
                                           nullptr, {}, ns_connection_parts().buddy_rows, false,
                                           {});
    };
}

void release_tree_interaction(TFM_main& window) {
    window.person_trees().interaction.calls = {};
    window.person_trees().interaction.clear_drag();
    TNY_selected_users& bar = window.person_trees().selected_users;
    bar.right_pane_shown = nullptr;
    bar.layout_right = nullptr;
}
