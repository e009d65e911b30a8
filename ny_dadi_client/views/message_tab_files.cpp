// The attachment list of the memo detail pane: its links and transfers go through the
// transcript's line handlers (targets, save dialogs, the FS transfer on the list's file
// thread, the follow-up notices and work messages); the double click opens a temporary copy
// and the button downloads every file.
#include <QCheckBox>
#include <QFileInfo>

#include "chatview/on_chat_view.h"
#include "config/dadi_config.h"
#include "config/dadi_rules_globals.h"
#include "core/log_thread.h"
#include "core/shell_helpers.h"
#include "core/text_lookup.h"
#include "forms/ny_form.h"
#include "views/line_handlers.h"
#include "views/message_tab.h"

void TNY_message_tab::hook_files() {
    LV_msg_files->OnNYChatDblClick = [this](QObject*, const QString&, TNYChatDrawLineInfo* R, int) {
        const int no = R ? R->LineNo : -1;
        LV_msg_filesDblClick(no >= 0 ? LV_msg_files->GetChatLineInfo(no) : nullptr);
    };
    LV_msg_files->OnAddBtnClick = [this](QObject*) { LV_msg_filesAddBtnClick(); };
    hook_files_link();
}

void TNY_message_tab::hook_files_link() {
    // The list's own lines are file-list lines: their links take the file path; a preview
    // goes to the document viewer of notes.
    LV_msg_files->OnLink = [this](QObject*, TNYChatLineInfo* L, TNYChatDrawLineInfo* R,
                                  const TNYChatLinkInfo* link, const QString&, const QString&) {
        if (link && link->kind == rvlkPreview) return LV_msg_filesPreview(L);
        if (TNY_line_handlers* h = file_handlers()) h->VIEW_filelistLink(L, R, link);
    };
}

TNY_line_handlers* TNY_message_tab::file_handlers() {
    // Made with the first memo shown: the program's call set is complete by then.
    if (!FC_file_handlers && ctl.host) {
        FC_file_handlers = new TNY_line_handlers(
            ctl.host, LV_msg_files, [] { return nullptr; }, line_handler_calls());
        FC_file_handlers->bind();
        hook_files_link();
    }
    return FC_file_handlers;
}

bool TNY_message_tab::PL_all_heavy_file() const {
    for (int i = 0; i < LV_msg_files->LineCount(); ++i)
        if (!LV_msg_files->PeekChatLineInfo(i)->heavy_file) return false;
    return true;
}

bool TNY_message_tab::files_transferring() const {
    return LV_msg_files && (LV_msg_files->IsFileWorking() || LV_msg_files->RunFileWork);
}

void TNY_message_tab::LV_msg_filesDblClick(TNYChatLineInfo* L) {
    if (!config()->Env_download_file_yes) {
        notice(8000570, 3000, false);
        return;
    }
    if (!L || !file_handlers() || L->DownloadState == rdsDownloading) return;
    if (L->DownloadState == rdsExpire) {
        notice(8000575, 3000, false);
        return;
    }
    // A temporary copy, opened when it has arrived.
    TNYChatLinkInfo link;
    link.kind = rvlkTempSave;
    link.LineNo = L->LineNo;
    link.LineKey = L->Linekey;
    L->file_dbl_click = true;
    file_handlers()->VIEW_filelistLink(L, L->DrawLineInfo, &link);
}

void TNY_message_tab::LV_msg_filesAddBtnClick() {
    const auto c = config();
    if (!c->Env_download_file_yes) {
        notice(8000570, 3000, false);
        return;
    }
    if (find_local_ip_in_list()) {
        notice(8000539, 5000, true);
        return;
    }
    if (!c->Env_permit_file) {
        notice(8000570, 3000, false);
        return;
    }
    if (FC_select_tab_msg_lineinfo && calls.search_ps)
        calls.search_ps(FC_select_tab_msg_lineinfo->sender_id);
    if (LV_msg_files->LineCount() == 0) return;
    QString folder;
    if (!c->Env_auto_make_folder) {
        folder = c->get_download_dir();
        if (!folder.endsWith(u'/')) folder += u'/';
    }
    const int queued = LV_msg_files->send_file_all(rdsDownloading, true, folder);
    if (queued > 0 && c->Env_open_after_download && file_handlers()) {
        const TNYChatLineInfo* first = LV_msg_files->PeekChatLineInfo(0);
        const QString open =
            folder.isEmpty() && first ? QFileInfo(first->downurl).absolutePath() : folder;
        if (const auto& shell = FC_file_handlers->calls.shell_open)
            shell(open);
        else
            shell_open(open);
    }
}

void TNY_message_tab::LV_msg_filesPreview(TNYChatLineInfo* L) {
    TNY_line_handlers* h = L ? file_handlers() : nullptr;
    if (!h) return;
    const TNY_line_handler_calls& c = h->calls;
    if (!c.mobile_viewer) return;
    const QString code = c.mobile_viewer(
        L, QStringLiteral("note"),
        FC_select_tab_msg_lineinfo ? FC_select_tab_msg_lineinfo->Linekey : QString());
    if (code != u"200" && calls.hint)
        calls.hint(c.check_viewer_error_code ? c.check_viewer_error_code(code) : code,
                   dictionary_text(91739), 5000, true);
}
