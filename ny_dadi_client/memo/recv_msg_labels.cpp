// The read window's header labels: the people of the sender and recipient labels, and the
// subject copied from a received memo.
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>

#include "chatlines/chat_line_data.h"
#include "config/dadi_config.h"
#include "core/text_lookup.h"
#include "memo/recv_msg_calls.h"
#include "memo/recv_msg_form.h"

namespace {

// The people of a label are counted among its first ten ids.
constexpr int kCountedIds = 10;
constexpr int kSubjectCopiedMs = 2000;

}  // namespace

void TFM_recv_msg::PL_bind_labels() {
    for (QLabel* l : {LA_msg_send_user, LA_msg_recv_user, LA_msg_recv_refer_user,
                      LA_msg_recv_hidden_refer_user})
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
                        : label == LA_msg_recv_user       ? line.extra().read_user_ids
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

void TFM_recv_msg::LA_msg_subject_textMouseUp() {
    if (FC_msg_kind != umfk_recv || !FC_select_msg_lineinfo) return;
    const QString subject = FC_select_msg_lineinfo->extra().Subject;
    if (subject.isEmpty()) return;
    QGuiApplication::clipboard()->setText(subject);
    PL_hint(8000804, kSubjectCopiedMs);
}
