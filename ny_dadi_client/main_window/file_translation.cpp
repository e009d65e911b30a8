// The file translation request of a chat file or a memo attachment.
#include "main_window/file_translation.h"

#include <QPointer>
#include <memory>

#include "chatlines/chat_line_data.h"
#include "chatview/on_chat_view.h"
#include "config/dadi_config.h"
#include "core/callbacks.h"
#include "core/log_thread.h"
#include "core/process_state.h"
#include "core/text_lookup.h"
#include "dialogs/input_form.h"
#include "main_context/main_context.h"
#include "main_window/main_parts.h"
#include "msgbox/view_kinds.h"
#include "net/fs_client.h"
#include "net/fs_client_line.h"
#include "platform/event_wait.h"
#include "views/chat_tab.h"
#include "views/message_tab.h"
#include "web/hint_windows.h"

namespace {

constexpr int kHintMs = 3000;

// The request reads the file's names and address from the line; it moves no file.
class TTranslateFileLine : public TNY_ftp_line {
public:
    explicit TTranslateFileLine(const TNYChatLineInfo& line) : L_(line) {}
    QString file_name() const override { return L_.file_name; }
    QString file_svr_name() const override { return L_.extra().file_svr_name; }
    void set_file_svr_name(const QString&) override {}
    QString ftp_host() const override {
        return L_.extra().ftp_host.isEmpty() ? config()->get_fs_ip({}) : L_.extra().ftp_host;
    }
    int ftp_port() const override { return L_.ftp_port > 0 ? L_.ftp_port : config()->Env_fs_port; }
    bool ftp_p2p() const override { return L_.ftp_p2p; }
    double file_size() const override { return L_.file_size; }
    TNYChatDownloadState DownloadState() const override { return L_.DownloadState; }
    void set_DownloadState(TNYChatDownloadState) override {}
    TNYChatDownloadState ClickDownloadState() const override { return L_.ClickDownloadState; }
    void set_ClickDownloadState(TNYChatDownloadState) override {}
    void set_Subject(const QString&) override {}
    QString Linekey() const override { return L_.Linekey; }
    bool deleted() const override { return false; }
    bool working() const override { return false; }
    void set_ProgressPos(double) override {}
    void set_ProgressMax(double) override {}
    bool FormClose() const override { return false; }
    void set_RunFileWork(bool) override {}
    void AddDrawDataDrawinfo(bool, int, const QString&) override {}

private:
    const TNYChatLineInfo& L_;
};

int notice_of(const QString& result) {
    if (result == QLatin1String("SUCCESS")) return 700070;
    if (result == QLatin1String("DUPREQ")) return 700075;
    return 700069;
}

// The line the picker was opened for is still selected when its choice runs.
void request_later(bool message) {
    // The callback looks the views up again when it runs; they may have gone by then.
    static const auto alive = std::make_shared<int>(0);
    post_dadi_callback(
        QStringLiteral(
            "TFM_chat.PL_view_kind_select(Sender : TObject; Alineinfo : TNYChatLineInfo);"),
        [message] {
            TOnChatView* view = nullptr;
            if (message) {
                if (TNY_message_tab* tab = main_message_tab()) view = tab->LV_msg_files;
            } else if (TNY_chat_tab* tab = main_chat_tab()) {
                view = tab->VIEW_chat;
            }
            if (TNYChatLineInfo* line = view ? view->SelectedLineInfo() : nullptr)
                PL_request_file_translate(line, message);
        },
        alive);
}

}  // namespace

// The request of the file of line under key (kind "note" or "chat"), the dialog over owner.
static void request_translation(TNYChatLineInfo* line, const QString& kind, const QString& key,
                                TNY_form* owner) {
    TTranslateFileLine file(*line);
    TNY_ftp ftp;
    ftp.useHTTP = line->extra().ftp_host == QLatin1String("HTTP");
    ftp.set_user_id(own_user_id());
    ftp.Lineinfo = &file;
    QString answer;
    if (showmodal_input(owner, uik_translate_option_nosave, answer, dictionary_text(700055),
                        dictionary_text(21604)) != umk_ok)
        return;
    const QString source = answer.section(u'|', 0, 0);
    const QString target = answer.section(u'|', 1, 1);
    display_hint_animate(owner, dictionary_text(700058), {}, 60000, kBusyFrameCount,
                         QLatin1String(kBusyFramePrefix));
    delay(10);
    const QString result = ftp.translate_file_request(source, target, kind, key);
    add_log(QStringLiteral("[PL_request_file_translate] answer=") + result, 0);
    display_hint(owner, dictionary_text(notice_of(result)), dictionary_text(91739), kHintMs, {});
}

void PL_request_file_translate(TNYChatLineInfo* line, bool message) {
    if (!line) return;
    // The memo's key is read before the dialog: the pane may change while it is open.
    QString key;
    if (message) {
        const TNY_message_tab* tab = main_message_tab();
        if (tab && tab->FC_select_tab_msg_lineinfo) key = tab->FC_select_tab_msg_lineinfo->Linekey;
    }
    request_translation(line, message ? QStringLiteral("note") : QStringLiteral("chat"), key,
                        get_main_form());
}

void PL_request_memo_file_translate(TNYChatLineInfo* line, const QString& memo_key,
                                    TNY_form* owner) {
    if (line) request_translation(line, QStringLiteral("note"), memo_key, owner);
}

QString PL_translate(const QString& source, const QString& target, const QString& text, bool html) {
    if (target.isEmpty() || text.isEmpty()) return {};
    TNY_ftp ftp;
    ftp.ftp_port = config()->Env_fs_port;
    ftp.set_user_id(own_user_id());
    ftp.src_lang = source;
    ftp.tgt_lang = target;
    QString result = ftp.translate_text(text, html);
    result.replace(QStringLiteral("\\\""), QStringLiteral("\""));
    result.replace(QStringLiteral("\\/"), QStringLiteral("/"));
    return result;
}

QString PL_translate_file_list(TNYChatLineInfo* line, const QString& key) {
    if (!line) return {};
    TTranslateFileLine file(*line);
    TNY_ftp ftp;
    ftp.useHTTP = line->extra().ftp_host == QLatin1String("HTTP");
    ftp.set_user_id(own_user_id());
    ftp.Lineinfo = &file;
    return ftp.translate_file_list(key);
}

void PL_view_kind_file_translate(TNY_select_view_kinds_picker*, TNYChatLineInfo* picked) {
    if (picked) request_later(false);
}

void PL_view_kind_file_translate_msg(TNY_select_view_kinds_picker*, TNYChatLineInfo* picked) {
    if (picked) request_later(true);
}

void show_translation_picker(
    TNY_form* owner, TNYChatLineInfo* line, const QString& list, const QPoint& at,
    std::function<void(TNY_select_view_kinds_picker*, TNYChatLineInfo*)> on_select) {
    if (!owner || !line) return;
    // A point of the window anchors the picker; the picker frees the anchor.
    auto* anchor = new TNYPositionXY(owner);
    anchor->setGeometry(QRect(at, QSize(0, 0)));
    QPointer<TNYPositionXY> guard(anchor);
    picker_open_flag() = true;
    show_view_kinds_picker(
        owner, utvk_translate_filelist, dictionary_text(700062),
        QString::number(qint64(line->file_size)), list, anchor, false,
        [guard](TNY_select_view_kinds_picker*) {
            picker_open_flag() = false;
            if (guard) guard->deleteLater();
        },
        std::move(on_select));
}
