// The SMS window, wired.
#include "app/sms_wiring.h"

#include <QPointer>

#include "addons/sms_form.h"
#include "main/main_form.h"
#include "main_context/main_context.h"
#include "ns/ns_client.h"
#include "ns/ns_phone.h"
#include "trees/person_trees.h"

// Fills the SMS window's table of calls with functions that read the main window's drag state and
// send the request through the notification client. Each drag function looks the state up when it
// is called and holds the window through a guarded pointer, so once the window is gone it gives an
// empty result or does nothing. release_sms_wiring empties the whole table again.
void install_sms_wiring(TFM_main& window) {
    const QPointer<TFM_main> form(&window);
    TNY_sms_calls& c = sms_calls();
    c.drag_source = [form] {
        return form ? form->person_trees().interaction.Self_drag_source_ctrl_name : QString();
    };
    c.dragged_users = [form] {
        if (!form) return QString();
        const TNY_tree_interaction& drag = form->person_trees().interaction;
        return drag.FC_treeview_dragging ? drag.FC_drag_ids : QString();
    };
    // The address book's drags carry one record per entry, its id first before BEL.
    c.dragged_addr_ids = [form] {
        QStringList ids;
        if (!form) return ids;
        // A record whose first field is blank after trimming adds no id.
        for (const QString& line : form->person_trees().interaction.FC_drag_user.drag_user())
            if (const QString id = line.section(QChar(7), 0, 0).trimmed(); !id.isEmpty()) ids << id;
        return ids;
    };
    c.clear_drag = [form] {
        if (form) form->person_trees().interaction.clear_drag();
    };
    sms_calls().send_sms_data = [](const QString& key, const QString& text, const QString& user_id,
                                   int dml) {
        TNY_ns_packet_object* ns = ns_client();
        // Without a client this gives false and sends nothing.
        return ns && send_sms_data(*ns, 7714, key, dml, user_id, text);
    };
}

void release_sms_wiring() {
    sms_calls() = {};
}
