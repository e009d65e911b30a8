// Sending a memo: the checks in their order, the memo key, the uploads, the recipient texts,
// the notification client's 4011, the local store, the file history, the reply mark, the main
// window's lists and the close afterwards. A failed attempt leaves the window editable with
// nothing marked sent and no memo key.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimer>
#include <nlohmann/json.hpp>

#include "chatlines/chat_line_data.h"
#include "config/dadi_config.h"
#include "controls/on_check_box.h"
#include "core/common_helpers_image.h"
#include "core/date_time.h"
#include "core/folders.h"
#include "core/log_thread.h"
#include "core/process_state.h"
#include "core/shell_helpers.h"
#include "core/text_lookup.h"
#include "core/token_strings.h"
#include "dialogs/msgbox.h"
#include "edits/on_custom_edit.h"
#include "edits/on_list_editor.h"
#include "edits/on_timer_picker.h"
#include "localdb/memo_store.h"
#include "main_context/main_context.h"
#include "memo/send_msg_body.h"
#include "memo/send_msg_form.h"
#include "memo/send_msg_texts.h"
#include "model/contacts_item.h"
#include "ns/memo_packet.h"
#include "ns/ns_client.h"
#include "ns/ns_requests.h"

namespace {

constexpr int kConfirmAbove = 100;
const QString kVirtualGroup = QStringLiteral("VIRTUAL_GROUP");

// Joins the non-empty parts of a recipient group with its members from a virtual group.
QString join_group(const QString& own, const QString& more, QChar sep) {
    if (more.isEmpty()) return own;
    if (own.isEmpty()) return more;
    return own + sep + more;
}

}  // namespace

void TFM_send_msg::BTN_sendClick() {
    LV_filesWorkBtnClick();
}

void TFM_send_msg::PM_shortcut_sendClick() {
    // The editor page's export is part of taking the content.
    LV_filesWorkBtnClick();
}

void TFM_send_msg::LV_filesWorkBtnClick() {
    if (FC_sending) return;
    if (!config()->Env_msg_notice_enroll && FC_msg_gubun != u"SEND_NOTICE" &&
        ED_dest_user->Count() == 0) {
        PL_hint(dictionary_text(10000019));
        ED_dest_user->setFocus();
        return;
    }
    FC_sending = true;
    // The send lets events run (uploads, checks, the server's answer, questions): a close
    // meanwhile frees the window only once the send is done with it.
    const TDeleteHold hold(this);
    FC_send_ok = PL_send_message();
    if (FC_send_ok && FC_msg_gubun != u"SEND_NOTICE" && FC_msg_gubun != u"SEND_DEST_NOTICE")
        PL_after_send_ok();
    if (FC_send_ok)
        PL_close_request();
    else
        FC_sending = false;
}

void TFM_send_msg::PL_after_send_ok() {
    const auto& calls = memo_window_calls();
    const bool reservation = CB_send_book->Checked();
    QString res_date;
    if (reservation) res_date = PL_book_stamp_utc();
    if (CB_send_hot->Checked()) FC_info_msg.hot_message = QStringLiteral("1");
    if (calls.append_sent_lists) calls.append_sent_lists(FC_info_msg, res_date);
    if (calls.msgbox_add_msg_list)
        calls.msgbox_add_msg_list(FC_info_msg,
                                  reservation ? QStringLiteral("res") : QStringLiteral("send"));
}

QString TFM_send_msg::PL_book_stamp_utc() const {
    return datetime_to_stamp(false, local_to_utc(DTP_book_picker->SelectedTime())).left(12) +
           QStringLiteral("00");
}

QString TFM_send_msg::PL_editor_ids(TOnListEditor* editor, bool groups) const {
    return editor->GetInputUserid(QStringLiteral("|"), groups);
}

bool TFM_send_msg::PL_take_content() {
    // The editor page gives its body by its export.
    if (DED_content->editor_page() && !DED_content->export_page())
        add_log(QStringLiteral("[PL_take_content] the editor page gave no export"), 1);
    FC_contents = DED_content->html();
    FC_srh_contents = DED_content->text();
    QString last_picture;
    const int pictures = DED_content->picture_count(&last_picture);
    const bool has_text = !FC_srh_contents.trimmed().isEmpty();
    if (!has_text && pictures > 0)
        FC_srh_contents = last_picture + u'|' + QString::number(pictures);

    QString subject = ED_subject->Text().trimmed();
    const std::vector<const TNYChatLineInfo*> attached = file_lines();
    if (!subject.isEmpty() || has_text || attached.empty()) {
        if (!has_text && pictures > 0 && subject.isEmpty()) {
            FC_srh_contents =
                pictures == 1 ? fill_memo_arguments(dictionary_text(10000176), {last_picture})
                              : fill_memo_arguments(dictionary_text(10000175),
                                                    {last_picture, QString::number(pictures - 1)});
            subject = cut_subject(FC_srh_contents);
        } else if (subject.isEmpty() && has_text) {
            for (const QString& line : FC_srh_contents.split(u'\n'))
                if (!line.trimmed().isEmpty()) {
                    subject = cut_subject(line.trimmed());
                    break;
                }
        }
    } else {
        const QString first = QFileInfo(attached.front()->file_name).fileName();
        const QString text =
            attached.size() == 1
                ? fill_memo_arguments(dictionary_text(3107), {first})
                : fill_memo_arguments(dictionary_text(3106),
                                      {first, QString::number(int(attached.size()) - 1)});
        FC_srh_contents = text;
        DED_content->append_html(text.toHtmlEscaped());
        FC_contents = DED_content->html();
        subject = cut_subject(text);
    }
    ED_subject->SetText(subject);
    if (FC_srh_contents.trimmed().isEmpty() && pictures == 0) {
        PL_hint(dictionary_text(3101));
        DED_content->caret_to_start();
        return false;
    }
    return true;
}

bool TFM_send_msg::PL_check_send_fields() {
    const auto c = config();
    const QString subject = cut_subject(ED_subject->Text().trimmed());
    if (subject.isEmpty()) {
        PL_hint(dictionary_text(3113));
        ED_subject->setFocus();
        return false;
    }
    ED_subject->SetText(subject);
    if (!c->Env_msg_block_words.isEmpty()) {
        const QString word = find_block_word(DED_content->text(), c->Env_msg_block_words, false);
        if (!word.isEmpty()) {
            QApplication::beep();
            PL_hint(fill_memo_arguments(dictionary_text(60201), {word}));
            return false;
        }
    }
    const bool reservation = !CB_send_book->isHidden() && CB_send_book->Checked();
    if (CB_send_book->Checked() && CB_send_hot->Checked()) {
        PL_hint(dictionary_text(8000353));
        return false;
    }
    if (reservation) {
        const QString booked = PL_book_stamp_utc();
        const QString now = get_utc_now_stamp();
        if (booked < now) {
            add_log(QStringLiteral("예약시간 : ") + booked + QStringLiteral(", 현재시간 : ") + now,
                    0);
            PL_hint(dictionary_text(700019));
            ED_subject->setFocus();
            return false;
        }
    }
    if (c->Env_send_msg_data_size > 0 && FC_contents.size() > c->Env_send_msg_data_size) {
        PL_hint(fill_memo_arguments(dictionary_text(3104),
                                    {QString::number(c->Env_send_msg_data_size)}));
        ED_subject->setFocus();
        DED_content->caret_to_end();
        return false;
    }
    return PL_check_dest_count(true, 0);
}

bool TFM_send_msg::PL_has_unlimit_file() const {
    if (!config()->Env_send_unlimit_file) return false;
    for (const TNYChatLineInfo* line : file_lines())
        if (line->heavy_file) return true;
    return false;
}

bool TFM_send_msg::PL_check_wall_list() {
    QString ids = PL_editor_ids(ED_dest_user, true);
    if (ED_dest_refer_user->Count() > 0)
        ids += u'\r' + PL_editor_ids(ED_dest_refer_user, true) + u'\r' +
               PL_editor_ids(ED_dest_hidden_user, true);
    if (ids.isEmpty()) return true;
    nlohmann::ordered_json j;
    j["user_id"] = own_user_id().toStdString();
    j["dest_id"] = ids.toStdString();
    j["msg_key"] = "CWALLMESSAGE";
    const QString request = QString::fromStdString(j.dump());
    if (const auto& check = memo_window_calls().get_wall_check_list; check.is_set())
        return check(request);
    // No answer in time counts as refused.
    TNY_ns_packet_object* ns = ns_client();
    return ns && get_wall_check_list(*ns, 4658, request);
}

bool TFM_send_msg::PL_collect_recipients(QString& ids, QString& names, bool& ask) {
    const auto c = config();
    TOnListEditor* editors[3] = {ED_dest_user, ED_dest_refer_user, ED_dest_hidden_user};
    QStringList members[3];
    QStringList member_names[3];
    ask = false;
    if (!c->Env_virtual_group_list.isEmpty()) {
        nlohmann::ordered_json groups = nlohmann::ordered_json::array();
        const char* group_names[3] = {"recv", "cc", "bcc"};
        for (int i = 0; i < 3; ++i) {
            const QString entries = editors[i]->GetInputGroupid(QStringLiteral("|"));
            if (entries.isEmpty()) continue;
            nlohmann::ordered_json element;
            element["group_name"] = group_names[i];
            element["items"] = nlohmann::ordered_json::array();
            for (const QString& entry : entries.split(u'|', Qt::SkipEmptyParts)) {
                const QStringList f = entry.split(QChar(7));
                nlohmann::ordered_json item;
                item["group_code"] = f.value(3).toStdString();
                item["org_group_code"] = f.value(2).toStdString();
                element["items"].push_back(item);
            }
            groups.push_back(element);
        }
        if (!groups.empty()) {
            ask = true;
            nlohmann::ordered_json request;
            request["user_id"] = own_user_id().toStdString();
            request["last_depth"] = "Y";
            request["search_group"] = groups;
            QString answer;
            if (const auto& get = memo_window_calls().get_virtual_group_user)
                answer = get(QString::fromStdString(request.dump()));
            const QStringList parts = answer.split(u'\r');
            for (int i = 0; i < 3; ++i) {
                members[i] = parts.value(i).split(u'|', Qt::SkipEmptyParts);
                for (const QString& id : members[i])
                    if (TNY_contacts_item* u = find_contacts_item_of_id(id))
                        member_names[i] << u->user_name;
            }
        }
    }
    QString to_ids = PL_editor_ids(ED_dest_user, false);
    QString to_names = PL_get_editor_user_names(ED_dest_user, false);
    to_ids = join_group(to_ids, members[0].join(u'|'), u'|');
    to_names = join_group(to_names, member_names[0].join(u','), u',');
    if (FC_msg_gubun == u"SEND_DEST_NOTICE" && !to_ids.split(u'|').contains(own_user_id())) {
        to_ids = join_group(to_ids, own_user_id(), u'|');
        to_names = join_group(to_names, own_user_name(), u',');
    }
    ids = to_ids;
    names = to_names;
    if (c->Env_refer_msg_use) {
        const QString cc =
            join_group(PL_editor_ids(ED_dest_refer_user, false), members[1].join(u'|'), u'|');
        const QString bcc =
            join_group(PL_editor_ids(ED_dest_hidden_user, false), members[2].join(u'|'), u'|');
        const QString cc_names = join_group(PL_get_editor_user_names(ED_dest_refer_user, false),
                                            member_names[1].join(u','), u',');
        const QString bcc_names = join_group(PL_get_editor_user_names(ED_dest_hidden_user, false),
                                             member_names[2].join(u','), u',');
        if (!cc.isEmpty()) {
            ids += u'\r' + cc;
            names += u'\r' + cc_names;
        }
        if (!bcc.isEmpty()) {
            ids += (cc.isEmpty() ? QStringLiteral("\r\r") : QStringLiteral("\r")) + bcc;
            names += (cc.isEmpty() ? QStringLiteral("\r\r") : QStringLiteral("\r")) + bcc_names;
        }
    }
    if (ED_dest_user->Count() + ED_dest_refer_user->Count() + ED_dest_hidden_user->Count() >
        kConfirmAbove)
        ask = true;
    return true;
}

bool TFM_send_msg::PL_send_message() {
    FC_send_survey = false;
    const auto c = config();
    if (FC_msg_gubun != u"SEND_NOTICE" &&
        ED_dest_user->Count() + ED_dest_refer_user->Count() + ED_dest_hidden_user->Count() == 0) {
        PL_hint(dictionary_text(3102));
        ED_dest_user->setFocus();
        return false;
    }
    if (!PL_take_content() || !PL_check_send_fields() || !PL_check_notice_period()) return false;
    if (FC_use_poll && !FC_share_survey) {
        if (!PL_survey_null_check()) {
            PL_hint(dictionary_text(8000852), 3000, true, false);
            return false;
        }
        FC_send_survey = true;
    }

    FC_unlimit_file_send = PL_has_unlimit_file();
    if (FC_unlimit_file_send &&
        ED_dest_user->Count() + ED_dest_refer_user->Count() + ED_dest_hidden_user->Count() != 1) {
        PL_hint(dictionary_text(8000775), 3000, false, false);
        return false;
    }
    // From here the editors stay still; whatever happens, they come back and the key goes.
    if (FC_unlimit_file_send) {
        ED_dest_user->setEnabled(false);
    } else {
        PA_dest_users->setEnabled(false);
        PA_check->setEnabled(false);
    }
    struct TRestore {
        TFM_send_msg* w;
        ~TRestore() {
            w->PA_dest_users->setEnabled(true);
            w->PA_check->setEnabled(true);
            w->ED_dest_user->setEnabled(true);
            w->FC_msg_key.clear();
        }
    } restore{this};

    if (c->Env_comp_company == u"KESTRUM_GS" && !PL_check_wall_list()) {
        PL_hint(dictionary_text(8000688), 5000, true, false);
        return false;
    }
    FC_msg_key = make_memo_key(own_user_id(), get_utc_now_stamp(true));

    const std::vector<const TNYChatLineInfo*> lines = file_lines();
    const QString all_files =
        make_file_list_text(lines, c->get_fs_ip(QStringLiteral("ALL")), false);
    add_log(QStringLiteral("[FILES] ") + all_files, 0);
    bool to_upload = false;
    for (const TNYChatLineInfo* line : lines)
        to_upload |= line->DownloadState != rdsComplete && !line->forward_file;
    if (!all_files.isEmpty() && to_upload) {
        const int sent = PL_send_all_files();
        if (sent == 0) return false;
        if (sent < 0) {
            add_log(QStringLiteral("[PL_send_message] PL_send_file error. : ") + all_files, 0);
            return false;
        }
    }

    QString ids, names;
    bool ask = false;
    PL_collect_recipients(ids, names, ask);
    if (ask && showmodal_dialog(this, nullptr, dictionary_text(10000151), dictionary_text(10000152),
                                dictionary_text(10064), dictionary_text(90979)) != umk_ok)
        return false;

    FC_info_msg.msg_gubun =
        FC_notice_message ? QStringLiteral("NO_READ") : QStringLiteral("CONFIRM");
    // An option whose box is hidden goes out as its default, never as an earlier attempt left it.
    FC_info_msg.send_use_confirm_msg = false;
    const QByteArray pictures = PL_make_image_package(FC_msg_key);
    FC_info_msg.use_binary = !pictures.isEmpty();
    const bool urgent = CB_send_hot->Checked();
    if (urgent) FC_info_msg.hot_message = QStringLiteral("1");
    const bool survey = FC_send_survey || FC_share_survey;
    // The sent lists' new row shows the memo's survey (and opens it) as a row read back does.
    if (survey) FC_info_msg.survey_message = QStringLiteral("1");
    TNY_memo_options options;
    options.sender_ip = get_local_ip(false);
    options.urgent = urgent;
    options.survey = survey;
    if (!FC_reply_key.isEmpty()) {
        options.reply_key = FC_reply_key;
        options.reply_type = FC_reply_type;
    }
    const QString files = make_file_list_text(lines, c->get_fs_ip(QStringLiteral("ALL")), true);
    add_log(QStringLiteral("[FILES] ") + files, 0);

    TNY_ns_packet_object* ns = ns_client();
    const bool reservation = !CB_send_book->isHidden() && CB_send_book->Checked();
    const bool product = !CB_save_other->isHidden() && CB_save_other->Checked();
    const bool ok = ns && send_msg_data(*ns, FC_msg_key, CB_recv_ok->Checked(), product,
                                        reservation, ids, names, ED_subject->Text(), FC_contents,
                                        files, pictures, DTP_book_picker->SelectedTime(), false,
                                        FC_info_msg, make_memo_option_json(options));
    if (!ok) return false;
    if (survey) PL_send_vote_data(FC_share_survey);
    FC_info_msg.send_use_confirm_msg = !CB_use_confirm->isHidden() && CB_use_confirm->Checked();
    if (FC_info_msg.msg_gubun != u"COMMON_NI" && FC_info_msg.msg_gubun != u"CONFIRM_NI") {
        QString error;
        if (!insert_tbl_message(FC_info_msg, false, error))
            add_log(QStringLiteral("[PL_send_message] insert_tbl_message failed"), 1);
    }
    if (c->Env_use_send_file_histroy) {
        const QString sent_names = make_sent_file_names(lines);
        if (!sent_names.isEmpty())
            send_file_history(*ns, sent_names, QStringLiteral("1"),
                              QString(ids).replace(u'\r', u'|'));
    }
    if (!FC_reply_key.isEmpty())
        if (const auto& mark = memo_window_calls().send_msg_reply)
            mark(FC_reply_key, FC_reply_type);
    return true;
}

QByteArray TFM_send_msg::PL_make_image_package(const QString& key) {
    // Only pictures of this machine go in the package; the editor page's pictures live on the
    // picture service already.
    if (DED_content->editor_page() || key.isEmpty()) return {};
    const QStringList files = DED_content->document_files();
    if (files.isEmpty()) return {};
    const QString folder = folder_tree().image_msg_dir;
    const QString package = QDir(folder).filePath(key + QStringLiteral(".dat"));
    if (!QDir().mkpath(folder) || pack_images(package, key, files) <= 0) {
        add_log(QStringLiteral("[PL_make_image_package] the picture package was not written"), 1);
        return {};
    }
    QByteArray bytes;
    QFile f(package);
    if (f.open(QIODevice::ReadOnly)) bytes = f.readAll();
    f.close();
    const int limit_kb = config()->Env_msg_insert_image_max_size;
    if (limit_kb > 0 && bytes.size() > qint64(limit_kb) * 1024) {
        // The memo still goes, without its pictures.
        (void)showmodal_dialog(
            this, nullptr, fill_memo_arguments(dictionary_text(99930), {QString::number(limit_kb)}),
            {}, dictionary_text(90980), {});
        return {};
    }
    return bytes;
}

void TFM_send_msg::PL_close_request() {
    const auto& calls = memo_window_calls();
    if (config()->Env_msg_show_dialog) {
        if (calls.is_pc_suspended && calls.is_pc_suspended()) return;
        if (calls.display_hint)
            calls.display_hint(nullptr, dictionary_text(90982), dictionary_text(91739), 2000,
                               false);
        QPointer<TFM_send_msg> self(this);
        QTimer::singleShot(2000, this, [self] {
            if (self && !self->form_close) {
                self->FC_close = true;
                self->close();
            }
        });
        return;
    }
    if (!form_close) close();
}
