// The row Assign routines and the locked organisation-group list.
#include "model/list_rows.h"

#include <algorithm>

#include "core/fetch_rows.h"
#include "core/log_thread.h"

void TNY_open_chatlist_item::Assign(const QString& room_key, const QString& title,
                                    const QString& desc, const QString& user_cnt,
                                    const QString& max_user_cnt, const QString& create_user_id,
                                    const QString& create_date, TNYChatLineInfo* lineinfo) {
    Froom_key = room_key;
    Ftitle = title;
    Fdescription = desc;
    Fuser_cnt = user_cnt;
    Fmax_user_cnt = max_user_cnt;
    Fcreate_user_id = create_user_id;
    Fcreate_date = create_date;
    Flineinfo = lineinfo;
}

void TNY_chatlist_item::Assign(TNYChatLineInfo* lineinfo, const TNY_line_fields& line,
                               const QString& attend_ids, bool group, bool channel) {
    Ftitle = line.Subject;
    Fuserids = attend_ids;
    Flastchat = line.caption;
    Frecvtime = line.recv_date;
    Funread = QString::number(line.unread_count);
    Fgroup = group;
    Fchannel = channel;
    Fagile_key = line.Linekey;
    Flineinfo = lineinfo;
}

void TNY_msglist_item::Assign(TNYChatLineInfo* lineinfo, const TNY_line_fields& line,
                              const QString& msg_type, const QByteArray& pic) {
    Fmsg_key = line.Linekey;
    Frecv_ids = line.read_user_ids;
    Frefer_ids = line.refer_read_user_ids;
    Fmsg_type = msg_type;
    Fsend_id = line.sender_id;
    Fdatetime = line.recv_date;
    Fcontents = line.html;
    Funread = line.unread_count > 0;
    Flineinfo = lineinfo;
    Fpic = pic;
}

void TNY_contacts_group_item::initial_rect() {
    for (TRect* r : {&Ftext_rect, &Ficon_rect, &Fcheck_rect, &Fipphone_tel_rect, &Foffice_tel_rect,
                     &Fmobile_tel_rect, &Fcomp_tel_rect, &Fmail_rect, &Fmore_rect, &Flink_rect,
                     &Flink2_rect, &Fweb_con_rect})
        *r = TRect{};
}

void TNY_contacts_group_items::add(TNY_contacts_group_item* data) {
    if (!data) return;
    std::lock_guard lock(lock_);
    if (std::find(FItems.begin(), FItems.end(), data) == FItems.end()) FItems.push_back(data);
}

void TNY_contacts_group_items::clear(const QString& key) {
    std::vector<TNY_contacts_group_item*> freed;
    {
        std::lock_guard lock(lock_);
        for (auto i = FItems.size(); i-- > 0;) {
            TNY_contacts_group_item* row = FItems[i];
            add_log(QStringLiteral("[TNY_contacts_group_items-%1] %2")
                        .arg(row->Ftreeview_name, row->FText),
                    0);
            if (!key.isEmpty() && row->Ftreeview_name != key) continue;
            if (!key.isEmpty())
                add_log(QStringLiteral("[TNY_contacts_group_items.clear-%1] %2")
                            .arg(row->Ftreeview_name, row->FText),
                        0);
            freed.push_back(row);
            FItems.erase(FItems.begin() + qsizetype(i));
        }
    }
    for (auto* row : freed) delete row;
}

int TNY_contacts_group_items::Count() const {
    std::lock_guard lock(lock_);
    return int(FItems.size());
}

bool TNY_contacts_group_items::find_group_item(TNY_search_group_kind kind, const QString& org_code,
                                               const QString& group_code, int group_parent_id,
                                               int group_seq, const QString& treeview_name) const {
    std::lock_guard lock(lock_);
    for (const TNY_contacts_group_item* row : FItems) {
        if (row->Ftreeview_name != treeview_name || row->Forg_code != org_code ||
            row->Fgroup_code != group_code || row->FParent_node_id != group_parent_id)
            continue;
        if (kind == usgk_group_seq && row->Fseq != group_seq) continue;
        add_log(QStringLiteral("[find_group_item-%1] treeview_name = %2 org_code=%3/%4 "
                               "Parent_node_id=%5/%6 seq=%7/%8")
                    .arg(kind == usgk_group_seq ? "usgk_group_seq" : "usgk_group_code",
                         treeview_name, row->Forg_code, org_code)
                    .arg(row->FParent_node_id)
                    .arg(group_parent_id)
                    .arg(row->Fseq)
                    .arg(group_seq),
                0);
        return true;
    }
    return false;
}

TNY_contacts_group_items& contacts_group_items1() {
    static TNY_contacts_group_items list;
    return list;
}

TNY_contacts_group_items& contacts_group_items2() {
    static TNY_contacts_group_items list;
    return list;
}

TNY_phone_list_data phone_call_of_row(const TNY_dadi_fetch_fields& row) {
    TNY_phone_list_data call;
    call.index = row.FieldString(QStringLiteral("index")).toInt();
    static const char* const kFields[] = {"searchPk",
                                          "ringStartDatetime",
                                          "dadiStartDatetime",
                                          "dadiDurationTime",
                                          "myPhoneNumber",
                                          "otherUserType",
                                          "otherUserId",
                                          "otherPhoneNumber",
                                          "otherUserName",
                                          "otherDeptName",
                                          "callType",
                                          "redirectType",
                                          "originalMemo",
                                          "memo",
                                          "redirectPhoneNumber",
                                          "redirectUserName",
                                          "redirectDeptName"};
    QString* const targets[] = {&call.searchPk,
                                &call.ringStartDatetime,
                                &call.dadiStartDatetime,
                                &call.dadiDurationTime,
                                &call.myPhoneNumber,
                                &call.otherUserType,
                                &call.otherUserId,
                                &call.otherPhoneNumber,
                                &call.otherUserName,
                                &call.otherDeptName,
                                &call.callType,
                                &call.redirectType,
                                &call.originalMemo,
                                &call.memo,
                                &call.redirectPhoneNumber,
                                &call.redirectUserName,
                                &call.redirectDeptName};
    for (size_t f = 0; f < std::size(kFields); ++f)
        *targets[f] = row.FieldString(QLatin1String(kFields[f]));
    return call;
}
