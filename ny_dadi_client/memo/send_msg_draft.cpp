// Unsent memos kept as drafts: the draft file, and the compose window's save on close.
#include <QDir>
#include <QSaveFile>

#include "config/dadi_config.h"
#include "core/cipher_hash.h"
#include "core/date_time.h"
#include "core/folders.h"
#include "core/log_thread.h"
#include "core/process_state.h"
#include "memo/send_msg_body.h"
#include "memo/send_msg_form.h"
#include "memo/send_msg_texts.h"

QString write_memo_draft(const QString& folder, const QString& stamp, const QString& title,
                         const QString& owner_id, const QString& html, const QString& key) {
    if (folder.isEmpty() || !QDir().mkpath(folder)) return {};
    const QString path = QDir(folder).filePath(stamp + QStringLiteral(".msg"));
    // Characters, not display units: a Hangul syllable counts one.
    QString cut = title;
    if (cut.size() > 100) {
        cut.truncate(100);
        if (cut.back().isHighSurrogate()) cut.chop(1);
    }
    const QString first = rc4_encrypt_text(cut, key, false, true);
    // The draft list parts the owner's id from the body at the body's first tag: a body that
    // begins with text (as the editor gives plain typing) goes inside one.
    const QString body = html.trimmed();
    const QString second = rc4_encrypt_text(
        owner_id + (body.startsWith(u'<') ? body : QStringLiteral("<div>") + body + "</div>"), key,
        false, true);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return {};
    // The draft folder is shared by the PC's users: a draft is its writer's alone.
    if (!file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) return {};
    file.write(first.toLatin1());
    file.write("\r");
    file.write(second.toLatin1());
    return file.commit() ? path : QString();
}

void TFM_send_msg::PL_save_temp_msg() {
    if (const auto& save = memo_window_calls().save_temp_msg; save.is_set()) {
        save(this, DED_content->html());
        return;
    }
    QString folder = folder_tree().msg_tmp_dir;
    if (folder.isEmpty())
        folder = QDir(get_home_db_dir(false)).filePath(QStringLiteral("cache/msg_tmp"));
    const QString path = write_memo_draft(
        folder, get_now_stamp(true),
        DED_content->editor_page() ? DED_content->page_title() : DED_content->text().trimmed(),
        own_user_id(), DED_content->html(), config()->Env_temp_msg_key);
    // A draft that could not be written is dropped; the window closes all the same.
    add_log(path.isEmpty() ? QStringLiteral("[PL_save_temp_msg] the draft was not written")
                           : QStringLiteral("[PL_save_temp_msg] ") + path,
            path.isEmpty() ? 1 : 0);
}
