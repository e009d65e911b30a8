// TFM_chat: the more menu's "save contents" (a period's lines as text or a spreadsheet) and
// video conference, and the line menu's line key while the main window's debug view shows.
#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QPointer>

#include "chatview/on_chat_view.h"
#include "config/dadi_config.h"
#include "core/process_state.h"
#include "core/text_lookup.h"
#include "model/chat_room_item.h"
#include "room/chat_form.h"
#include "room/chat_form_calls.h"
#include "views/chat_tab.h"
#include "views/chat_tab_export.h"

void TFM_chat::PL_build_more_items() {
    QMenu* more = PM_new_chat_menu;
    PM_chat_video = more->addAction(dictionary_text(8000423));
    PM_chat_video->setObjectName(QStringLiteral("PM_chat_video"));
    more->insertAction(PM_chat_vote, PM_chat_video);
    PM_chat_save = new QMenu(dictionary_text(8000468), more);
    PM_chat_save->setObjectName(QStringLiteral("PM_chat_save"));
    more->insertMenu(PM_chat_configure, PM_chat_save);
    PM_chat_save_txt = PM_chat_save->addAction(dictionary_text(10000090));
    PM_chat_save_txt->setObjectName(QStringLiteral("PM_chat_save_txt"));
    PM_chat_save_xls = PM_chat_save->addAction(dictionary_text(10000091));
    PM_chat_save_xls->setObjectName(QStringLiteral("PM_chat_save_xls"));
    connect(PM_chat_video, &QAction::triggered, this, [this] { PM_chat_videoClick(); });
    connect(PM_chat_save_txt, &QAction::triggered, this, [this] { PM_chat_save_textClick(false); });
    connect(PM_chat_save_xls, &QAction::triggered, this, [this] { PM_chat_save_textClick(true); });

    PM_show_linekey = PM_chat_popup_menu->addAction(QString());
    PM_show_linekey->setObjectName(QStringLiteral("PM_show_linekey"));
    PM_show_linekey->setVisible(false);
    connect(PM_show_linekey, &QAction::triggered, this,
            [this] { QApplication::clipboard()->setText(PM_show_linekey->text()); });
}

void TFM_chat::PM_chat_save_textClick(bool xls) {
    TNY_chat_room_item* room = FC_room_item;
    if (!room || form_close || !chat_room_form_calls().get_chat_contents) return;
    TNY_chat_period_save save;
    save.owner = this;
    save.room = room;
    save.xls = xls;
    save.dialog_open = &FC_dialog_file_open;
    save.read = [room, xls](const QString& start, const QString& end, QStringList& lines) {
        if (const auto& read = chat_room_form_calls().get_chat_contents)
            read(room, start, xls ? QStringLiteral("XLS") : QStringLiteral("TXT"), lines, end);
    };
    save.notice = [this](int text, int ms, bool) { chat_hint(this, dictionary_text(text), ms); };
    // The dialogs let other events in: the window may have closed or changed rooms.
    save.still = [self = QPointer<TFM_chat>(this), room] {
        return self && !self->closing() && self->room_item() == room;
    };
    save_chat_period(save);
}

void TFM_chat::PM_chat_videoClick() {
    TNY_chat_room_item* room = FC_room_item;
    const auto& open = chat_room_form_calls().open_url;
    if (!room || form_close || !open) return;
    // The conference service knows people by their ids without the company prefix.
    open(video_conference_url(room->Fattend_ids));
}

void TFM_chat::PL_show_linekey_item(const TNYChatLineInfo* line) {
    const auto& shown = chat_room_form_calls().debug_shown;
    const bool on = line && shown && shown();
    PM_show_linekey->setVisible(on);
    if (on)
        PM_show_linekey->setText(QString::number(line->LineNo) + QStringLiteral(" - ") +
                                 line->Linekey);
}
