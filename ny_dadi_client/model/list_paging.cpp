// The call-history list and the caption routines of list lines.
#include "model/list_paging.h"

#include "config/dadi_config.h"
#include "config/names_search.h"
#include "core/text_lookup.h"
#include "core/token_strings.h"
#include "model/contacts_item.h"
#include "model/user_names.h"

namespace {

constexpr int kTextChatBot = 91820;
constexpr int kTextBirthday = 500311;
constexpr int kTextDeletedLine = 600238;
constexpr int kTextConference = 700082;
constexpr int kTextPoll = 8000551;
constexpr int kTextPollEnd = 8000552;
constexpr int kTextPollDeleted = 8000553;
constexpr int kTextScheduleShare = 8000712;
constexpr int kTextScheduleRegist = 8000713;

// The fixed caption of a kind or text, or -1.
int fixed_caption_number(TNYChatViewCtrlKind kind, const QString& text) {
    switch (kind) {
        case vck_conference:
            return kTextConference;
        case vck_poll:
            return kTextPoll;
        case vck_poll_del:
            return kTextPollDeleted;
        case vck_poll_end:
            return kTextPollEnd;
        default:
            break;
    }
    if (text.contains(QLatin1String("SCHEDULE_SHARE|"))) return kTextScheduleShare;
    if (text.contains(QLatin1String("SCHEDULE_REGIST|"))) return kTextScheduleRegist;
    return -1;
}

}  // namespace

bool TNY_phone_list::add_list(TNY_phone_list_data* Aitem) {
    if (!Aitem) return false;
    bool added = false;
    with_locked([&](const auto&) {
        if (!find_list(Aitem->searchPk)) added = Push(Aitem);
    });
    return added;
}

TNY_phone_list_data* TNY_phone_list::find_list(const QString& Akey) const {
    if (Akey.isEmpty()) return nullptr;
    return with_locked([&](const auto& items) -> TNY_phone_list_data* {
        for (TNY_phone_list_data* row : items)
            if (row->searchPk == Akey) return row;
        return nullptr;
    });
}

bool TNY_phone_list::modify_list(const QString& Akey, const QString& Amemo) {
    return with_locked([&](const auto&) {
        TNY_phone_list_data* row = find_list(Akey);
        if (!row) return false;
        row->memo = Amemo;
        row->originalMemo = Amemo;
        return true;
    });
}

QString get_chat_sender_name(const TNY_contacts_item* user, const QString& user_id) {
    return get_chat_sender_name(*config(), user, user_id);
}

QString get_chat_sender_name(const TNY_dadi_config& cfg, const TNY_contacts_item* user,
                             const QString& user_id) {
    if (user_id == velmor_sys_chat_bot) return dictionary_text(kTextChatBot);
    if (user_id == velmor_sys_birthday) return dictionary_text(kTextBirthday);
    if (!user) user = find_contacts_item_of_id(user_id);
    if (!user) return {};
    QString caption = get_multi_lang_name(cfg, user->user_name);
    const QString comp = get_user_comp_name(cfg, nullptr, user);
    const QString group = get_user_group_name(cfg, nullptr, user);
    if (!comp.isEmpty() && !group.isEmpty())
        caption += QStringLiteral(" (") + comp + QStringLiteral(" | ") + group + u')';
    else if (!comp.isEmpty() || !group.isEmpty())
        caption += QStringLiteral(" (") + comp + group + u')';
    if (cfg.Env_chat_display_alias) {
        const QString alias = trim_text(user->user_aliasname);
        if (!alias.isEmpty()) caption += QStringLiteral(" - ") + alias;
    }
    return caption;
}

QString get_line_caption(TNYChatViewCtrlKind kind, const QString& text, TNYChatLineInfo* row) {
    QString caption = text;
    bool plain = false;
    if (text != dictionary_text(kTextDeletedLine)) {
        const int n = fixed_caption_number(kind, text);
        plain = n < 0;
        if (!plain) caption = dictionary_text(n);
    }
    if (row) {
        row->caption = caption;
        if (plain) {
            row->extra_w().btnimg_file1.clear();
            row->url.clear();
            row->extra_w().Button1.clear();
        }
    }
    return caption;
}
