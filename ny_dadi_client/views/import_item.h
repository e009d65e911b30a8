// The import item of a transcript's or an attachment list's menu, set from the approval check
// of a file brought in from a mobile device.
#pragma once

#include <QAction>
#include <QString>

// Shown, with the check's caption; its hint the state in upper case, which the command reads,
// and its Tag (the item's data) 25 for "APPROVE", 24 for "DENIED" and 22 for any other state.
// The import page of a mobile client's file (approval key: room key, "|", line key): the
// setting's address, else the organisation's web server's, its placeholders filled.
[[nodiscard]] QString file_import_page_url(const QString& approval_key, const QString& room_kind);

inline void set_import_item(QAction* item, const QString& caption, const QString& state) {
    const QString upper = state.toUpper();
    item->setText(caption);
    item->setToolTip(upper);
    item->setData(upper == u"APPROVE" ? 25 : upper == u"DENIED" ? 24 : 22);
    item->setVisible(true);
}
