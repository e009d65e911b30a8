// Received memos and read confirmations: the steps from the packet to the memo store, the
// picture folder, the collection worker and the views.
#include "messages/memo_in.h"

#include <QDir>
#include <exception>

#include "config/dadi_config.h"
#include "core/cipher_hash.h"
#include "core/common_helpers_html.h"
#include "core/common_helpers_image.h"
#include "core/date_time.h"
#include "core/folders.h"
#include "core/log_thread.h"
#include "core/record_defaults.h"
#include "core/text_lookup.h"
#include "core/token_strings.h"
#include "localdb/memo_store.h"
#include "messages/window_calls.h"
#include "model/work_records.h"
#include "ns/memo_packet.h"
#include "ns/ns_client.h"

namespace {

// Each memo goes through one pass of numbered steps: split the packet, derive recipients and
// options, queue file collection, turn away refusals, retractions and strangers' memos, then
// decipher, unpack pictures and store. An early return leaves its reason in msg_result; an empty
// one means the memo went through. The store is asked for the key and kind before the main insert,
// so a repeated packet adds no second row. A read confirmation takes a shorter path: mark the memo
// read if the own user read it elsewhere, otherwise decide on a popup and an answer. Both paths
// reach the windows through tables of calls that may be unset.
constexpr int kHintMs = 3000;
constexpr int kTextRefusedMemo = 21171;  // "%s" the subject
constexpr int kTextStoreFailed = 21168;  // the sender name and the subject
constexpr int kTextNoticeTitle = 91739;
constexpr int kTextReadConfirm = 99434;  // "%s" the subject

// The kinds that may reach the insert at step 15. ADMIN, SENDER and POLL_RST are not among them,
// so such a memo can come back deciphered with an empty msg_result but is not inserted here.
const QStringList& received_kinds() {
    static const QStringList kinds{"COMMON",  "COMMON_IN",  "COMMON_PD",  "COMMON_NI",
                                   "CONFIRM", "CONFIRM_IN", "CONFIRM_PD", "CONFIRM_NI"};
    return kinds;
}

// Ids are "|"-separated; an id counts only as a whole element, so "kim" is not found in
// "kim01|".
bool has_id(const QString& ids, const QString& id) {
    // Needed because a closing "|" leaves an empty element: "kim01|" splits into "kim01" and "",
    // and an empty own id would match the second one and count as a recipient.
    if (id.isEmpty()) return false;
    const QStringList list = ids.split(u'|');
    for (const QString& e : list)
        if (e.trimmed() == id) return true;
    return false;
}

void show_hint(const QString& text) {
    auto& calls = chat_window_calls();
    if (!calls.shell.display_hint) return;
    TNY_form* form = calls.main.main_form ? calls.main.main_form() : nullptr;
    calls.shell.display_hint(form, text, dictionary_text(kTextNoticeTitle), kHintMs);
}

// The two "%s" of a dictionary text in order.
QString fill_two(QString text, const QString& first, const QString& second) {
    for (const QString& arg : {first, second}) {
        const qsizetype at = text.indexOf(QLatin1String("%s"));
        // A text with a single "%s" takes the first argument and drops the second; one without
        // placeholders is returned unchanged.
        if (at < 0) break;
        text.replace(at, 2, arg);
    }
    return text;
}

// Writes the package beside the memo's picture folder and unpacks it there (the unpacker
// deletes the package). Failures are logged and ignored.
void save_memo_pictures(const QString& key, const QByteArray& pack) {
    const QString why = save_picture_pack(folder_tree().image_msg_dir, key, pack);
    if (!why.isEmpty())
        add_log(QStringLiteral("ERROR [recieved_ns_send_msg] extact image file. (") + why +
                    QLatin1Char(')'),
                1);
}

}  // namespace

// Copies what the worker needs into a job of its own, so the caller's record may go on changing
// afterwards. Ownership moves into the queue with the push, and the file list travels as the job's
// content.
void queue_memo_collection(const TNY_info_message_record& m, int cmd) {
    auto job = std::make_unique<TNY_collection_data>();
    job->cmd = cmd;
    job->gubun = QStringLiteral("msg");
    job->msg_key = m.msg_key;
    job->send_date = m.send_date;
    job->send_id = m.send_id;
    job->send_name = m.send_name;
    job->subject = m.subject;
    job->content = m.file_list;
    push_collection_data(std::move(job));
}

void file_into_local_box(TNY_info_message_record& memo) {
    if (!config()->Env_msg_use_auto_goto_local_box) return;
    const auto& calls = memo_view_calls();
    const QString group =
        calls.include_box_group_id ? calls.include_box_group_id(memo.subject) : QString();
    if (group.isEmpty()) return;
    // Set after the caller's main insert, so the main row is written without this group id, while
    // the copy in the folder file and the record handed back to the caller carry it.
    memo.msg_group_id = group;
    QString error;
    insert_tbl_message(memo, true, error);
}

void set_memo_view_calls(const TNY_memo_view_calls& calls) {
    memo_view_calls() = calls;
}

// The table is built on first use, so installing calls during start-up does not depend on the
// initialization order of other source files. The reference is the live table, not a copy.
TNY_memo_view_calls& memo_view_calls() {
    static TNY_memo_view_calls calls;
    return calls;
}

void install_memo_read_recorder() {
    // The flag picks the memo file: false the main one, true the local folders. The confirmation
    // handler below calls the same function once with each value.
    set_memo_read_recorder(
        [](const QString& key, bool in_folder) { db_update_message_confirm(key, in_folder); });
}

TNY_info_message_record recieved_ns_send_msg(TNY_ns_packet_object& ns, const QByteArray& data,
                                             bool /*left_msg*/) {
    TNY_info_message_record m;
    init_info_message_record(m);
    const QString own_id = ns.user_id();
    // Holds the number of the stage entered last, for the log line of the catch: an exception
    // while deciphering is logged as "recieved_ns_send_msg-12".
    int step = 1;
    try {
        step = 2;
        TNY_memo_packet_fields f;
        if (!split_memo_packet(data, f)) {
            add_log(QStringLiteral("[recieved_ns_send_msg] malformed memo packet dropped, %1 bytes")
                        .arg(data.size()),
                    1);
            m.msg_result = QStringLiteral("ERROR");
            return m;
        }
        m.cmd = f.command;
        m.msg_reg_gubun = f.msg_reg_gubun;
        m.encrypt_key = f.encrypt_key;
        m.msg_key = f.msg_key;
        m.msg_gubun = f.msg_gubun;
        m.subject = f.subject;
        m.send_id = f.send_id;
        m.send_name = f.send_name;
        m.file_list = f.file_list;
        m.contents = f.content;
        m.recvnames = f.recvnames;
        m.all_recvids = f.all_recvids;
        m.recvids = f.recvids;
        m.send_date = f.send_date;
        m.recv_real_date = get_utc_now_stamp();
        m.recv_date = m.recv_real_date;
        m.res_date = f.res_date;
        // A reserved memo is dated when it arrives, not when it was written.
        if (!m.res_date.isEmpty()) m.send_date = m.recv_real_date;
        // Must follow the reserved-memo line above, so that the displayed date comes from the
        // final send_date and not from the time of writing.
        m.send_dis_date = stamp_to_display(m.send_date, QStringLiteral("ALL"), true);

        step = 3;
        const char16_t cr = u'\r';
        m.dest_recvids = get_token(1, m.all_recvids, cr);
        m.dest_refer_recvids = get_token(2, m.all_recvids, cr);
        const QString field4 = get_token(4, m.all_recvids, cr);
        // Parts 3 and 4 are both hidden recipients: "a|", "b|", "c|" and "d|" joined by CR give
        // "a|" direct, "b|" refer and "c|" CR "d|" hidden. The CR is added even when both parts
        // are empty, so isEmpty() on this field does not tell whether there are hidden recipients.
        m.dest_hidden_recvids = get_token(3, m.all_recvids, cr) + cr + field4;
        // Blank names leave the three name fields at their defaults. Names have no fourth part,
        // unlike the ids.
        if (!m.recvnames.trimmed().isEmpty()) {
            m.dest_recvnames = get_token(1, m.recvnames, cr);
            m.dest_refer_recvnames = get_token(2, m.recvnames, cr);
            m.dest_hidden_recvnames = get_token(3, m.recvnames, cr);
        }

        step = 4;
        m.json = f.option;
        m.hot_message = get_json_value(f.option, QStringLiteral("useUrgentOpt"));
        m.survey_message = get_json_value(f.option, QStringLiteral("useSurveyOpt"));
        m.send_device = get_json_value(f.option, QStringLiteral("sendDevice"));
        // Key and kind only: the memo's text stays out of the log.
        add_log(QStringLiteral("[recieved_ns_send_msg] cmd[%1] key[%2] gubun[%3]")
                    .arg(m.cmd)
                    .arg(m.msg_key, m.msg_gubun),
                3);

        step = 5;
        const bool from_other = m.send_id != own_id;
        // Stands before step 7 because that return would otherwise skip the job of a retraction. A
        // retraction is queued as cmd 3 even without files, a memo with files as cmd 2; the user's
        // own memos are not queued.
        if (from_other && (!m.file_list.isEmpty() || m.cmd == NS_SEND_RETRIEVE))
            queue_memo_collection(m, m.cmd == NS_SEND_RETRIEVE ? 3 : 2);

        step = 6;
        if (m.cmd == NS_RES_SEND_MSG_EXEED) {
            show_hint(fill_text_argument(dictionary_text(kTextRefusedMemo), m.subject));
            m.msg_result = QStringLiteral("ERROR");
            return m;
        }
        step = 7;
        if (m.cmd == NS_SEND_RETRIEVE) {
            add_log(QStringLiteral("[DEBUG] Retrieve message[") + m.msg_key + QLatin1Char('=') +
                        m.subject + QLatin1Char(']'),
                    0);
            // The stored memo is not touched here; this result tells the caller that the packet
            // was a retraction.
            m.msg_result = QStringLiteral("NS_SEND_RETRIEVE");
            return m;
        }

        step = 8;
        // Hidden parts 3 and 4 are tested separately, not through dest_hidden_recvids: there "c"
        // and "d" would stand as "c" CR "d", a single element that equals neither id.
        const bool for_me =
            has_id(m.dest_recvids, own_id) || has_id(m.dest_refer_recvids, own_id) ||
            has_id(get_token(3, m.all_recvids, cr), own_id) || has_id(field4, own_id);
        const bool admin = m.msg_gubun == QLatin1String("ADMIN");
        const bool known_reg = m.msg_reg_gubun >= 1 && m.msg_reg_gubun <= 3;

        step = 9;
        // A memo is turned away when none of the four grounds holds. One from another sender with
        // msg_reg_gubun 2 passes although the own id is in no list; it is deciphered and returned,
        // but step 15 does not store it, as for_me is false.
        if (!for_me && !admin && from_other && !known_reg) {
            const QString tag = QStringLiteral("[recieved_ns_send_msg] ");
            add_log(tag + QStringLiteral("잘못 수신된 메세지 : ") + m.subject, 1);
            add_log(tag + QStringLiteral("수신자 gubun       : ") + m.msg_gubun, 1);
            add_log(tag + QStringLiteral("수신자 IDS         : ") + m.all_recvids, 1);
            add_log(tag + QStringLiteral("수신자 IDS         : ") + m.recvids, 1);
            m.msg_result = QStringLiteral("ERROR");
            return m;
        }

        step = 10;
        add_log(QStringLiteral("FL_in_recv_ids is ") +
                    (for_me ? QStringLiteral("True") : QStringLiteral("False")),
                0);
        m.send_save = false;
        const bool own_sender = !from_other;
        // Recognises the user's own sent memo. send_kind_msg is set even when the "send" row
        // exists, send_save just when it is missing; no row is inserted here. The "send" kind
        // cannot be overwritten by "recv" below: the first ground requires !for_me, and SENDER
        // leaves at step 14.
        if ((!for_me && !admin && (m.msg_reg_gubun == 1 || m.msg_reg_gubun == 3) && own_sender) ||
            (m.msg_gubun == QLatin1String("SENDER") && own_sender)) {
            m.send_kind_msg = true;
            if (!db_exists_message(m.msg_key, QStringLiteral("send"))) {
                m.send_save = true;
                m.msg_kind = QStringLiteral("send");
                add_log(QStringLiteral("[recieved_ns_send_msg] FL_send_save[True] [") + m.send_id +
                            QStringLiteral(" = ") + own_id + QStringLiteral("] gubun[") +
                            m.msg_gubun + QLatin1Char(']'),
                        3);
            }
        }

        step = 11;
        // Ends a repeated copy of an own memo before it is deciphered and its pictures are
        // unpacked again. A memo the user also addressed to himself goes on, since for_me is true.
        if (!for_me && !m.send_save && own_sender) {
            m.msg_result = QStringLiteral("ERROR");
            return m;
        }

        step = 12;
        // Comes after the refusals, so a rejected memo is not deciphered, and before the insert,
        // which receives the whole record. contents keeps the text as received.
        m.decypt_content = decrypt_by_scheme(m.encrypt_key, config()->Env_session_key, m.contents);
        m.srh_contents = strip_tags(m.decypt_content);

        step = 13;
        if (!f.pictures.isEmpty() && m.msg_gubun != QLatin1String("POLL_RST"))
            save_memo_pictures(m.msg_key, f.pictures);

        step = 14;
        if (!received_kinds().contains(m.msg_gubun)) return m;

        step = 15;
        if (for_me) {
            m.msg_kind = QStringLiteral("recv");
            if (!db_exists_message(m.msg_key, m.msg_kind)) {
                QString error;
                insert_tbl_message(m, false, error);
                if (!error.isEmpty()) {
                    // A "unique" error means that the row is already there, so it passes silently.
                    // Other errors are shown with their text on a second line. Filing into a local
                    // folder follows a successful insert only.
                    if (!error.toLower().contains(QLatin1String("unique")))
                        show_hint(
                            fill_two(dictionary_text(kTextStoreFailed), m.send_name, m.subject) +
                            QStringLiteral("\r\n") + error);
                } else {
                    file_into_local_box(m);
                }
            }
        }
        return m;
    } catch (const std::exception& e) {
        m.msg_result = QStringLiteral("ERROR");
        add_log(QStringLiteral("[recieved_ns_send_msg-%1] %2").arg(step).arg(e.what()), 1);
        return m;
    }
}

void recieved_ns_confirm_msg(TNY_ns_packet_object& ns, const QByteArray& data, bool left_msg,
                             const TNY_memo_line_finder& view_list, bool /*popup*/) {
    try {
        TNY_memo_confirm_fields f;
        if (!read_memo_confirm_record(data, f)) {
            add_log(QStringLiteral("[recieved_ns_confirm_msg] malformed record dropped, %1 bytes")
                        .arg(data.size()),
                    1);
            return;
        }
        const QString own_id = ns.user_id();
        add_log(QStringLiteral("[recieved_ns_confirm_msg] key=") + f.msg_key +
                    QStringLiteral(", FL_str_sendid=") + f.reader_id,
                0);
        const auto& calls = memo_view_calls();
        if (calls.lookup_user) calls.lookup_user(f.reader_id);

        // Without the check for an empty own id, a confirmation with an empty reader would count
        // as the user's own.
        const bool by_me = !own_id.isEmpty() && f.reader_id == own_id;
        // Done before the left_msg return below, so a confirmation kept for later delivery still
        // marks the memo read.
        if (by_me) {
            if (calls.mark_received_read) calls.mark_received_read(f.msg_key);
            db_update_message_confirm(f.msg_key, false);
            db_update_message_confirm(f.msg_key, true);
        }

        TNY_info_message_record memo;
        init_info_message_record(memo);
        memo.msg_key = f.msg_key;
        // In this record send_id is the reader, not the memo's author; the popup receives it that
        // way.
        memo.send_id = f.reader_id;
        QString subject, second;
        // Stays true when the view has no line for the key: the popup may then appear with an
        // empty text. With a line, both the setting and a second value of "TRUE" are required.
        bool alert = true;
        if (view_list && view_list(f.msg_key, subject, second)) {
            memo.subject = subject;
            alert = config()->Env_alert_confirm_msg &&
                    second.compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0;
        }
        if (left_msg) return;
        // With the setting off this is true without asking the store; with it on, the store
        // decides for this memo.
        const bool use_receipts =
            !config()->Env_send_use_confirm_msg || db_use_send_use_confirm_msg(f.msg_key);
        const bool logging_in = calls.login_running && calls.login_running();
        if (alert && use_receipts && !logging_in && !by_me) {
            const QString text =
                memo.subject.isEmpty()
                    ? QString()
                    : fill_text_argument(dictionary_text(kTextReadConfirm), memo.subject);
            if (calls.alert_confirm) calls.alert_confirm(memo, text);
            // Sent under the same conditions as the popup, but also when alert_confirm is unset.
            send_confirm_ok(ns, f.msg_key, own_id);
        }
    } catch (const std::exception& e) {
        add_log(QStringLiteral("[recieved_ns_confirm_msg] ") + QString::fromUtf8(e.what()), 1);
    }
}
