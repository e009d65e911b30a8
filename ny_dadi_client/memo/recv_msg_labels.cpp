// The read window's header labels: the people of the sender and recipient labels, and the
// subject copied from a received memo.
#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QHash>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>

#include "chatlines/chat_line_data.h"
#include "config/dadi_config.h"
#include "core/common_helpers_text.h"
#include "core/folders.h"
#include "core/text_lookup.h"
#include "dialogs/dialog_common.h"
#include "memo/recv_msg_calls.h"
#include "memo/recv_msg_form.h"
#include "model/contacts_item.h"
#include "model/user_names.h"
#include "sheets/excel.h"

namespace {

// The people of a label are counted among its first ten ids.
constexpr int kCountedIds = 10;
constexpr int kSubjectCopiedMs = 2000;

}  // namespace

void TFM_recv_msg::PL_bind_labels() {
    for (QLabel* l : {LA_msg_send_user, LA_msg_recv_user, LA_msg_recv_refer_user,
                      LA_msg_recv_hidden_refer_user, IMG_msg_users})
        if (l) l->installEventFilter(this);
}

bool TFM_recv_msg::PL_label_event(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::MouseButtonRelease ||
        static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton)
        return false;
    if (watched == LA_msg_subject_text) {
        LA_msg_subject_textMouseUp();
        return false;
    }
    if (watched == IMG_msg_users) {
        IMG_msg_usersMouseUp(static_cast<QMouseEvent*>(event)->position().toPoint());
        return true;
    }
    for (QLabel* l : {LA_msg_send_user, LA_msg_recv_user, LA_msg_recv_refer_user,
                      LA_msg_recv_hidden_refer_user})
        if (l && watched == l) {
            LA_msg_recv_userClick(l);
            return true;
        }
    return false;
}

void TFM_recv_msg::LA_msg_recv_userClick(QLabel* label) {
    if (form_close || !label || !FC_select_msg_lineinfo) return;
    const TNYChatLineInfo& line = *FC_select_msg_lineinfo;
    const bool sender = label == LA_msg_send_user;
    // A memo without read states gives its recipient labels no clicks.
    if (!sender && line.extra().Value2 == u"NO_READ") return;
    const QString ids = sender                            ? line.sender_id
                        : label == LA_msg_recv_user       ? line.read_user_ids
                        : label == LA_msg_recv_refer_user ? line.extra().refer_read_user_ids
                                                          : line.extra().hidden_refer_read_user_ids;
    const QStringList list = ids.split(u'|', Qt::SkipEmptyParts);
    if (config()->Env_use_save_xls_recvs) FC_save_to_xls_users = list;
    const int kind = int(FC_msg_kind);
    const int count = kind <= 3 || kind == 7 || kind == 10
                          ? int(std::min<qsizetype>(list.size(), kCountedIds))
                          : -1;
    const auto& calls = recv_msg_calls();
    if (list.isEmpty()) return;
    if (sender || (count == 1 && FC_msg_kind != umfk_send)) {
        if (calls.show_profile)
            calls.show_profile(list.first(),
                               QRect(label->mapToGlobal(QPoint(0, 0)), label->size()));
        return;
    }
    if (!calls.show_user_list) return;
    if (FC_msg_kind == umfk_recv || FC_msg_kind == umfk_link)
        calls.show_user_list(this, false, {}, list.join(u'|') + u'|', label);
    else
        calls.show_user_list(this, true, FC_key, list.join(u'|') + u'|', label);
}

void TFM_recv_msg::IMG_msg_usersMouseUp(const QPoint& at) {
    if (form_close || !FC_select_msg_lineinfo || !IMG_msg_users) return;
    const QString id = hit_text_in_rects(FC_image_rect_list, FC_image_user_list, at.x(), at.y());
    if (id.isEmpty() || id == velmor_sys_chat_bot) return;
    {
        TNY_registry_lock lock;
        if (!find_contacts_item_of_id(id)) return;
    }
    // The card opens under the pictures: a band 5 to 10 pixels below them.
    const QPoint below = IMG_msg_users->mapToGlobal(QPoint(0, IMG_msg_users->height() + 5));
    if (const auto& show = recv_msg_calls().show_profile)
        show(id, QRect(below, QSize(IMG_msg_users->width(), 5)));
}

void TFM_recv_msg::PL_view_kind_select(bool confirmed) {
    if (!confirmed || form_close) return;
    // After the popup has closed.
    post_deferred(
        "TFM_recv_msg.PL_view_kind_select(Sender : TObject; Alineinfo : TNYChatLineInfo);",
        [this] { (void)PL_export_read_list(); });
}

bool TFM_recv_msg::PL_export_read_list() {
    if (form_close || !FC_select_msg_lineinfo) return false;
    const QString subject = FC_select_msg_lineinfo->extra().Subject;
    // The sheet is written as ".xlsx", whatever the name says.
    const QString path = ask_save_file_path(this, config()->get_download_dir(),
                                            safe_file_name(subject) + QStringLiteral(".xlsx"),
                                            QStringLiteral(".xlsx"), dictionary_text(91730), 91730);
    if (path.isEmpty()) return false;
    working_end = false;
    const QPointer<TFM_recv_msg> alive(this);
    // Each recipient's read time, when the server has one.
    QHash<QString, QString> read_at;
    if (const auto& fetch = recv_msg_calls().read_user_list; fetch.is_set())
        for (const QString& row : fetch(FC_key))
            read_at.insert(row.section(QChar(7), 0, 0), row.section(QChar(7), 1));
    if (!alive) return false;
    QStringList entries;
    for (const QString& id : FC_save_to_xls_users)
        entries << (read_at.contains(id) ? id + QChar(7) + read_at.value(id) : id);
    FC_save_to_xls_users = entries;
    TNY_xls_event& e = xls_event();
    // A window being closed hands out no more rows.
    e.FOnGetNextRecord = [alive, entries](int rec_no) {
        return alive && !alive->force_close && rec_no < entries.size();
    };
    e.FOnGetColumnValue = [alive, entries](int rec_no, const QString& column) -> QString {
        if (!alive || alive->force_close || rec_no < 0 || rec_no >= entries.size()) return {};
        const QString id = entries[rec_no].section(QChar(7), 0, 0);
        QString value;
        {
            TNY_registry_lock lock;
            if (find_contacts_item_of_id(id))
                value = column == u"recv_name"   ? get_user_names_of_ids(0, id, u',', false, {}, 0)
                        : column == u"read_date" ? entries[rec_no].section(QChar(7), 1)
                                                 : QString();
        }
        QCoreApplication::processEvents();
        return value;
    };
    const bool saved = save_excel_recv_users(this, subject, path);
    clear_xls_event();
    if (alive) working_end = true;
    return saved;
}

void TFM_recv_msg::LA_msg_subject_textMouseUp() {
    if (FC_msg_kind != umfk_recv || !FC_select_msg_lineinfo) return;
    const QString subject = FC_select_msg_lineinfo->extra().Subject;
    if (subject.isEmpty()) return;
    QGuiApplication::clipboard()->setText(subject);
    PL_hint(8000804, kSubjectCopiedMs);
}
