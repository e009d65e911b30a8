// TNY_line_handlers: binding to the view, the dispatch of link clicks, the action, information
// and remote-PC cards, the unread list, reactions, the jump to a quoted line, the sender card
// and the safe opening of addresses.
#include "views/line_handlers.h"

#include <QApplication>
#include <QClipboard>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QUrl>

#include "chatview/on_chat_view.h"
#include "config/dadi_config.h"
#include "core/cipher_hash.h"
#include "core/common_helpers_text.h"
#include "core/log_thread.h"
#include "core/private_pages.h"
#include "core/process_state.h"
#include "core/shell_helpers.h"
#include "core/text_lookup.h"
#include "dialogs/msgbox.h"
#include "edits/on_chat_rich_edit.h"
#include "forms/ny_form.h"
#include "messages/chat_out.h"
#include "messages/window_calls.h"
#include "model/chat_room_item.h"
#include "ns/ns_client.h"
#include "ns/ns_commands.h"
#include "platform/context_post.h"
#include "views/chat_send.h"

namespace {

// The quoted line of a reply is not reachable. (8000890 names the link filter's "I" level.)
constexpr int kQuotedLineGone = 8000897;
// A line's address that is not opened: "%s" is the text.
constexpr int kNotAnAddress = 8000951;

constexpr int kRemoteAccept = 15013;
constexpr int kRemoteReject = 15014;
const QString kChatBot = QStringLiteral("velmor_sys_chat_bot");

bool is_card_with_json(const TNYChatLineInfo* L) {
    return L->StyleNo == lk_accept && (L->AcceptKind == rdakPoll || L->AcceptKind == rdakLadder ||
                                       L->AcceptKind == rdakConference);
}

// A JSON value as its text with every double quote removed (strings keep their text).
QString json_text(const QJsonObject& o, const char* key) {
    const QJsonValue v = o.value(QLatin1String(key));
    if (v.isString()) return v.toString().remove(u'"');
    if (v.isUndefined() || v.isNull()) return {};
    if (v.isBool()) return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    if (v.isDouble()) return QString::number(v.toDouble());
    return QString::fromUtf8(QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact))
        .remove(u'"');
}

// The address a login token may be appended to, normalised; invalid when no token may go
// there. Why each rule: a browser reads "\" in the authority as "/", so
// "https://evil\@trusted/" reaches "evil" while a URL parser names "trusted" as the host;
// "@" (or a percent form of it) turns what precedes it into user info. So the authority as
// written holds none of "\", "@" and "%", the scheme is https, and the host compared with
// Env_token_trusted_hosts is the one of the URL that is handed on.
QUrl token_address(const QString& text) {
    const QString t = text.trimmed();
    const qsizetype at = t.indexOf(QLatin1String("://"));
    if (at < 0) return {};
    qsizetype end = at + 3;
    while (end < t.size() && t[end] != u'/' && t[end] != u'?' && t[end] != u'#') ++end;
    const QStringView authority = QStringView(t).mid(at + 3, end - at - 3);
    if (authority.contains(u'\\') || authority.contains(u'@') || authority.contains(u'%'))
        return {};
    const QUrl url(t);
    if (!url.isValid() || url.scheme() != QLatin1String("https") || !url.userInfo().isEmpty() ||
        url.host().isEmpty())
        return {};
    const QString host = url.host().toLower();
    for (const QString& h : config()->Env_token_trusted_hosts.split(u',', Qt::SkipEmptyParts))
        if (h.trimmed().toLower() == host) return url;
    return {};
}

// The trusted address with the login values of tail appended, encoded; empty when the whole
// no longer names the same trusted host (a tail after an address without a path would).
QString with_tokens(const QUrl& address, const QString& tail) {
    const QUrl whole =
        token_address(QString::fromLatin1(address.toEncoded()) + fill_login_values(tail));
    if (!whole.isValid() || whole.host() != address.host()) return {};
    return QString::fromLatin1(whole.toEncoded());
}

TNY_line_handler_calls g_calls;

}  // namespace

QString fill_login_values(QString url) {
    const TNY_rest_tokens t = rest_tokens();
    url.replace(QLatin1String("(%USER_STR_ID%)"), t.user_str_id);
    url.replace(QLatin1String("(%USER_JWT%)"), t.user_jwt);
    url.replace(QLatin1String("(%USER_REFRESH_JWT%)"), t.user_refresh_jwt);
    url.replace(QLatin1String("(%LANG%)"), language_code(config()->Env_language_name));
    return url;
}

void set_line_handler_calls(const TNY_line_handler_calls& calls) {
    g_calls = calls;
}

TNY_line_handler_calls& line_handler_calls() {
    return g_calls;
}

TNY_line_handlers::TNY_line_handlers(TNY_form* host, TOnChatView* view,
                                     std::function<TNY_chat_room_item*()> room_of,
                                     TNY_line_handler_calls c)
    : QObject(host), calls(std::move(c)), host_(host), view_(view), room_of_(std::move(room_of)) {}

TNY_line_handlers::~TNY_line_handlers() {
    if (!view_) return;
    view_->FormClose = true;
    view_->set_IsFileQueue(false);  // joins the thread after the running transfer returns
    view_->OnLink = nullptr;
    view_->OnFileIconClick = nullptr;
    view_->OnPersonClick = nullptr;
    view_->OnNYChatFileExecute = nullptr;
    view_->OnNYChatFileExecuteFinal = nullptr;
    view_->OnPrevReadData = nullptr;
}

void TNY_line_handlers::bind() {
    if (!view_) return;
    TOnChatView* v = view_;
    v->OnLink = [this](QObject*, TNYChatLineInfo* L, TNYChatDrawLineInfo* R,
                       const TNYChatLinkInfo* link, const QString& data,
                       const QString& url) { VIEW_chatLink(L, R, link, data, url); };
    v->OnFileIconClick = [this](QObject*, TNYChatDrawLineInfo* R, TNYChatLineInfo* L) {
        chatFileLink(R, L);
    };
    v->OnPersonClick = [this](QObject*, const TNYChatPersonInfo* p, int, int) {
        VIEW_chatPersonClick(p);
    };
    v->OnPrevReadData = [this](QObject*) {
        if (OnPrevReadData) OnPrevReadData();
    };
    v->OnNYChatFileExecute = [this](QObject*, TNYChatLineInfo* L, TNYChatDrawLineInfo* R) {
        VIEW_chatNYChatFileExecute(L, R);
    };
    v->OnNYChatFileExecuteFinal = [this](QObject*, TNYChatLineInfo* L, TNYChatDrawLineInfo* R) {
        VIEW_chatNYChatFileExecuteFinal(L, R);
    };
    // The transfers report the bytes done against the file size, not a percentage; set here,
    // before the worker exists, since the worker's rows are painted with it.
    v->FileProgressPercent = false;
    v->set_IsFileQueue(true);
}

TNY_form* TNY_line_handlers::host() const {
    return host_;
}

TOnChatView* TNY_line_handlers::view() const {
    return view_;
}

bool TNY_line_handlers::closing() const {
    // The view's flag is the one the file thread may read; the host's is main-thread state.
    return view_.isNull() || view_->FormClose;
}

void TNY_line_handlers::notice(int text_no, int ms, TNY_hint_icon icon, bool title) {
    const QString text = dictionary_text(text_no);
    const QString head = title ? dictionary_text(91739) : QString();
    if (calls.hint) {
        calls.hint(host_, text, head, ms, icon);
        return;
    }
    if (const auto& hint = chat_window_calls().shell.display_hint) hint(host_, text, head, ms);
}

void TNY_line_handlers::post_main(std::function<void()> fn) {
    post_to_context(this, [this, fn = std::move(fn)] {
        if (!closing()) fn();
    });
}

bool TNY_line_handlers::hover_allowed(const TNYChatLineInfo* L) {
    if (L == nullptr) return false;
    const int k = L->StyleNo;
    if (k != lk_text && k != lk_file && k != lk_accept && k != lk_emoticon) return false;
    return L->AcceptKind != rdakConference && L->line_type != QLatin1String("D");
}

// ---- link clicks ------------------------------------------------------------------------------

void TNY_line_handlers::VIEW_chatLink(TNYChatLineInfo* L, TNYChatDrawLineInfo* R,
                                      const TNYChatLinkInfo* link, const QString&,
                                      const QString& url) {
    if (L == nullptr || link == nullptr || closing()) return;
    const TNYChatLinkKind kind = link->kind;
    if (refuses_download(L, kind)) return;
    switch (kind) {
        case rvlkLink:
            if (R != nullptr && R->multitext && !L->extra().link_dadi.Use_dadi &&
                link->url == QLatin1String("MULTITEXT")) {
                L->Text.remove(QStringLiteral("/obj59/"));
                if (calls.show_text_viewer) calls.show_text_viewer(L);
                return;
            }
            if (L->line_type != QLatin1String("D")) open_line_address(url);
            return;
        case rvlkInvite:
            if (R != nullptr && R->room_state == rvrsleave) {
                TNY_chat_room_item* r = room();
                const QString id = L->sender_id.trimmed();
                if (r == nullptr || id.isEmpty() ||
                    r->Fattend_ids.split(u'|', Qt::SkipEmptyParts).contains(id))
                    return;
                r->set_attend_ids(r->Fattend_ids + u'|' + id);
                if (TNY_ns_packet_object* ns = calls.ns ? calls.ns() : nullptr)
                    send_invite_user(*ns, r, id, host_, true);
                return;
            }
            break;
        case rvlkReaction:
            reaction_toggle(L, link);
            return;
        case rvlkReactionList:
            reaction_list(L, link);
            return;
        case rvlkLineGroupButton:
            // The button's text goes into the host's input, ready to be sent or changed.
            if (calls.set_input_text) calls.set_input_text(link->url);
            break;
        case rvlkUnreadCount:
            unread_list(L, link);
            return;
        case rvlkError:
            // An own text line shown as not sent: its error button sends it again.
            if (L->StyleNo == lk_text && L->DownloadState == rdsError) {
                resend_unsent(L, link);
                return;
            }
            break;
        case rvlkCenterButton:
            if (link->url == QLatin1String("AISUMMARY") && view_ &&
                view_->GetChatLineInfo(L->LineNo + 1) != nullptr && calls.show_ai)
                calls.show_ai(view_->GetChatLineInfo(L->LineNo + 1)->Linekey,
                              dictionary_text(10000115), host_);
            break;
        default:
            break;
    }
    // The general path, by the line.
    if (is_card_with_json(L)) {
        action_card(L, link);
    } else if (L->StyleNo == lk_accept && L->AcceptKind == rdakCard) {
        info_card(L);
    } else if (L->StyleNo == lk_accept && L->AcceptKind == rdakRemote) {
        remote_card(L, R, link);
    } else if (R != nullptr && R->StyleNo == lk_file) {
        file_actions(L, R, link);
    } else if (kind == rvlkAll && !L->extra().replyLineKey.isEmpty()) {
        PL_reply_jump(L->extra().replyLineKey);
    }
}

void TNY_line_handlers::resend_unsent(TNYChatLineInfo* L, const TNYChatLinkInfo* link) {
    TNY_ns_packet_object* ns = calls.ns ? calls.ns() : nullptr;
    TNY_chat_room_item* r = room();
    if (!ns || !ns->Connected() || !r) {
        notice(500324, 3000, uhi_error);
        return;
    }
    if (view_) {
        const QRect box = link->GetHintRect(view_->get_vert_pos());
        view_->display_hint(TRect{box.left(), box.top(), box.right() + 1, box.top() + 1},
                            L->extra().Subject, false);
    }
    // Shown as sent again while it goes; one that cannot be queued is marked again.
    L->DownloadState = L->ClickDownloadState = rdsComplete;
    const QString key = L->Linekey;
    const bool queued = send_line_again(*ns, r, key, L->Text, false);
    if (!view_) return;
    TNYChatLineInfo* line = view_->find_linekey(key, false, false);
    if (!line) return;
    if (!queued) line->DownloadState = line->ClickDownloadState = rdsError;
    view_->ReformatDrawInfo(line->DrawLineInfo);
}

bool TNY_line_handlers::refuses_download(const TNYChatLineInfo* L, TNYChatLinkKind kind) {
    const bool transfer_kind = kind == rvlkTempSave || kind == rvlkSave || kind == rvlkSaveOther ||
                               kind == rvlkRetry ||
                               (kind == rvlkImage && L->DownloadState == rdsNoDown);
    if (config()->Env_download_file_yes || !transfer_kind) return false;
    notice(8000570, 3000, uhi_info);
    return true;
}

void TNY_line_handlers::VIEW_filelistLink(TNYChatLineInfo* L, TNYChatDrawLineInfo* R,
                                          const TNYChatLinkInfo* link) {
    if (L == nullptr || R == nullptr || link == nullptr || closing()) return;
    if (refuses_download(L, link->kind)) return;
    // A file-list line shows its file name; the targets are named after it.
    if (L->caption.trimmed().isEmpty()) L->caption = QFileInfo(L->url).fileName();
    file_actions(L, R, link);
}

void TNY_line_handlers::open_line_address(const QString& url) {
    if (url.trimmed().isEmpty()) return;
    // Why: an address in a line comes from another person. A bare word would start the program
    // of that name, a path or another scheme some other handler; such a text is only shown.
    const QString address = outside_address(url);
    if (address.isEmpty()) {
        showmodal_dialog(host_, nullptr, dictionary_text(91739),
                         fill_text_argument(dictionary_text(kNotAnAddress), url.trimmed()),
                         dictionary_text(90980), {});
        return;
    }
    if (calls.shell_open)
        calls.shell_open(address);
    else
        shell_open_url(address);
}

QString TNY_line_handlers::with_login_tokens(const QString& url, const QString& tail) {
    // Why: the login tokens go only to hosts the organisation named; any other host gets the
    // address as the line had it.
    const QUrl address = token_address(url);
    if (!address.isValid()) return url;
    const bool token =
        calls.get_ny_token ? calls.get_ny_token() : !rest_tokens().user_jwt.isEmpty();
    if (!token) {
        notice(8000866, 3000, uhi_error, false);
        return {};
    }
    const QString filled = with_tokens(address, tail);
    return filled.isEmpty() ? url : filled;
}

void TNY_line_handlers::open_with_login_tokens(const QString& url, const QString& tail) {
    const QString address = with_login_tokens(url, tail);
    if (address.isEmpty()) return;
    const TSecretLinkScope private_link(address != url);
    open_line_address(address);
}

// ---- cards ------------------------------------------------------------------------------------

void TNY_line_handlers::action_card(TNYChatLineInfo* L, const TNYChatLinkInfo* link) {
    const QJsonDocument doc = QJsonDocument::fromJson(L->url.toUtf8());
    TNY_chat_room_item* r = room();
    if (!doc.isObject()) {
        if (calls.show_poll_line && r) calls.show_poll_line(r->room_key(), L, host_);
        return;
    }
    const QJsonObject o = doc.object();
    // Only the JSON string "true" marks a conference; a JSON boolean does not.
    const QJsonValue flag = o.value(QLatin1String("is_conference"));
    const bool conference = flag.isString() && flag.toString() == QLatin1String("true");
    const QString type = json_text(o, "type"), key = json_text(o, "key"),
                  title = json_text(o, "title"), start_url = json_text(o, "start_url"),
                  join_url = json_text(o, "join_url");
    auto explorer = [&](const QString& address, const QString& options) {
        if (calls.run_explorer) calls.run_explorer(host_, address, options, QStringLiteral("GET"));
    };
    // A card's address goes to the link opener in its encoded form: its text is a peer's, and
    // the opener would fill placeholders such as "(%USER_PASS%)" in it (encoded, none is left).
    auto peer_address = [&](const QString& address, const QString& options) {
        const QString encoded = outside_address(address);
        if (!encoded.isEmpty()) explorer(encoded, options);
    };
    if (link->kind == rvlkBtn1 && conference) {
        if (type == QLatin1String("ZOOM")) {
            peer_address(L->sender_id == own_user_id() ? start_url : join_url, {});
        } else if (type == QLatin1String("NY_VIDEO")) {
            const bool token =
                calls.get_ny_token ? calls.get_ny_token() : !rest_tokens().user_jwt.isEmpty();
            if (!token) {
                notice(8000866, 3000, uhi_error, false);
                return;
            }
            const QString tail = QStringLiteral(
                "&storageId=(%USER_STR_ID%)&JWT=(%USER_JWT%)&refreshJWT=(%USER_REFRESH_JWT%)"
                "&lang=(%LANG%)");
            // Why: the tokens go only to trusted hosts; others get the address alone.
            const QUrl trusted = token_address(join_url);
            const QString filled = trusted.isValid() ? with_tokens(trusted, tail) : QString();
            const TSecretLinkScope private_link(!filled.isEmpty());
            peer_address(filled.isEmpty() ? join_url : filled, QStringLiteral("NY_JWT=VIDEO"));
        } else {
            QString address = config()->Env_conference_join_url;
            if (address.isEmpty()) {
                notice(10000017, 3000, uhi_error);
            } else {
                address.replace(QLatin1String("(%CONFERENCE_KEY%)"), key);
                address.replace(QLatin1String("(%CONFERENCE_TITLE%)"), title);
                explorer(address, {});
            }
        }
    }
    if (link->kind == rvlkBtn2) {
        QApplication::clipboard()->setText(join_url);
        notice(10000014, 3000, uhi_error);
    }
}

void TNY_line_handlers::info_card(TNYChatLineInfo* L) {
    const auto cfg = config();
    const QString& t = L->line_type;
    TNY_chat_room_item* r = room();
    auto web = [&](const QString& address, const QString& options, const QString& key) {
        if (calls.show_web_window) calls.show_web_window(address, options, key, host_);
    };
    if (t == QLatin1String("NT")) {
        if (calls.show_notice_form && r) calls.show_notice_form(L, r->room_key(), host_);
    } else if (t == QLatin1String("SR")) {
        if (calls.call_schedule) {
            calls.call_schedule();
        } else if (r && !cfg->Env_schedule_call_url.isEmpty()) {
            web(fill_schedule_url(cfg->Env_schedule_call_url, *r),
                QStringLiteral("UM=GET,WD=300,HG=500,WEB=SCHEDULE"), {});
        }
    } else if (t == QLatin1String("VM") || t == QLatin1String("ZM")) {
        if (L->url.isEmpty()) return;
        // Opened once: a second opening would show the meeting twice.
        open_with_login_tokens(
            L->url, QStringLiteral("&lang=(%LANG%)&JWT=(%USER_JWT%)&refreshJWT=(%USER_REFRESH_JWT%)"
                                   "&storageId=(%USER_STR_ID%)"));
    } else if (t == QLatin1String("SS")) {
        QString address = L->url;
        address.replace(QLatin1String("(%PC_ACCESS_IP%)"), cfg->Env_ds_ip);
        address.replace(QLatin1String("(%LANG%)"), cfg->Env_language_name.toLower());
        address.replace(QLatin1String("(%USER_ID%)"), own_user_id());
        web(address, cfg->Env_schedule_add_url_opt, {});
    } else if (t == QLatin1String("LA")) {
        const QString options =
            (cfg->Env_ladder_opt.isEmpty() ? QStringLiteral("UM=GET,WD=680,HG=650,WEB=LADDER")
                                           : cfg->Env_ladder_opt) +
            QStringLiteral(",WEB=LADDER");
        web(L->url, options, {});
    } else if (t == QLatin1String("DB")) {
        if (L->extra().Value5 == QLatin1String("L")) {
            open_line_address(L->url);
        } else if (calls.down_doc && r) {
            calls.down_doc(r->Fagile_code, r->room_key(), L->Text, cfg->get_download_dir(),
                           L->extra().Value5, L->url,
                           calls.get_seed_data ? calls.get_seed_data() : QString());
        }
    } else if (t == QLatin1String("BC")) {
        // The card's address in its encoded form: the link opener fills no placeholder of a
        // peer's text.
        const QString address = outside_address(L->url);
        const QString seed = calls.get_seed_data ? calls.get_seed_data() : QString();
        if (calls.run_explorer && !address.isEmpty())
            calls.run_explorer(host_, address + QStringLiteral("&empNo=") + url_encode_path(seed),
                               {}, QStringLiteral("GET"));
    } else {
        QString options = QStringLiteral("UM=GET");
        if (t == QLatin1String("P")) options = QStringLiteral("UM=GET,WEB=POLL_JOIN");
        if (t == QLatin1String("PE")) options = QStringLiteral("UM=GET,WEB=POLL_END");
        QString address = L->url;
        address.replace(QLatin1String("(%USER_ID%)"), own_user_id());
        web(address, options, L->Linekey);
    }
}

void TNY_line_handlers::remote_card(TNYChatLineInfo*, TNYChatDrawLineInfo* R,
                                    const TNYChatLinkInfo* link) {
    if (link->kind != rvlkBtn1 && link->kind != rvlkBtn2) return;
    TNY_chat_room_item* r = room();
    TNY_ns_packet_object* ns = calls.ns ? calls.ns() : nullptr;
    const TNY_remote_info pending = remote_info();
    int command = kRemoteReject;
    if (link->kind == rvlkBtn1) {
        const bool started = calls.start_pcshare && calls.start_pcshare(r, pending.user_id);
        if (started)
            command = config()->Env_rs_company == QLatin1String("LINUX") ? 0 : kRemoteAccept;
    }
    if (ns && r && command != 0)
        send_remote_pc(*ns, command, r, host_, true, nullptr,
                       command == kRemoteReject ? pending.chat_data : QString());
    if (view_ && R) view_->delete_drawinfo(R);
}

void TNY_line_handlers::unread_list(TNYChatLineInfo* L, const TNYChatLinkInfo* link) {
    bool ok = false;
    int limit = config()->Env_unread_line_limit_cnt.trimmed().toInt(&ok);
    if (!ok) limit = 20;
    if (L->unread_count > limit) {
        const QString text = fill_text_argument(dictionary_text(8000867), QString::number(limit));
        if (calls.hint)
            calls.hint(host_, text, {}, 3000, uhi_error);
        else if (const auto& hint = chat_window_calls().shell.display_hint)
            hint(host_, text, {}, 3000);
        return;
    }
    TNY_chat_room_item* r = room();
    if (!r || !calls.view_unread_count_list) return;
    const int query = r->Fchat_gubun == QLatin1String("agile")  ? 25033
                      : r->Fchat_gubun == QLatin1String("open") ? 25034
                                                                : 25023;
    calls.view_unread_count_list(query, host_, link->MouseY, link->MouseX, L->Linekey, r, view_);
}

void put_into_input(TOnChatRichEdit* input, const QString& text) {
    if (!input) return;
    input->Clear();
    input->AddText(text);
    input->setFocus();
}

void TNY_line_handlers::reaction_toggle(TNYChatLineInfo* L, const TNYChatLinkInfo* link) {
    TNY_chat_room_item* r = room();
    if (!r) return;
    const QString reaction = link->Caption.section(u'=', 0, 0);
    const QString action =
        reaction == L->extra().my_like ? QStringLiteral("DEL") : QStringLiteral("SAVE");
    PL_send_reaction_packet(r->room_key(), L->Linekey, reaction, L->real_date, action,
                            r->Fattend_ids, r->Fchat_gubun);
}

void TNY_line_handlers::reaction_list(TNYChatLineInfo* L, const TNYChatLinkInfo* link) {
    TNY_chat_room_item* r = room();
    if (!r || !calls.get_reaction_list) return;
    const QString list = calls.get_reaction_list(r->room_key(), L->Linekey, r->Fchat_gubun);
    if (list.isEmpty() || !calls.show_reaction_list) return;
    const int x = link->Left + link->Width;
    const int y = link->Top - (view_ ? view_->get_vert_pos() : 0);
    calls.show_reaction_list(list, x, y, view_);
}

void TNY_line_handlers::PL_send_reaction_packet(const QString& room_key, const QString& line_key,
                                                const QString& reaction, const QString& send_date,
                                                const QString& action, const QString& ids,
                                                const QString& gubun) {
    if (calls.send_reaction) {
        calls.send_reaction(room_key, line_key, reaction, send_date, action, ids, gubun);
        return;
    }
    if (TNY_ns_packet_object* ns = calls.ns ? calls.ns() : nullptr)
        send_reaction(*ns, room_key, line_key, reaction, send_date, action, ids, gubun);
}

// ---- reply jump and the sender card -----------------------------------------------------------

void TNY_line_handlers::PL_reply_jump(const QString& line_key) {
    if (!view_ || line_key.isEmpty() || closing()) return;
    if (TNYChatLineInfo* found = view_->find_linekey(line_key, true, false)) {
        view_->Twist(found->DrawLineInfo, found->line_type != QLatin1String("NT"));
        return;
    }
    TNY_chat_room_item* r = room();
    if (!r) return;
    const int has = calls.move_linekey ? calls.move_linekey(r->room_key(), line_key) : -1;
    // A line the server says is gone is not reloaded for: the reload would show nothing new.
    if (has != 1) {
        notice(kQuotedLineGone, 3000, uhi_error);
        return;
    }
    if (calls.push_work)
        calls.push_work(DATA_VELMOR_GET_CHAT_HISTORY, nullptr, r->room_key() + u'|' + line_key,
                        history_form, QStringLiteral("FALSE"));
}

void TNY_line_handlers::VIEW_chatPersonClick(const TNYChatPersonInfo* p) {
    if (p == nullptr || p->user_id == kChatBot || !view_ || closing()) return;
    const auto& lookup = chat_window_calls().main.get_contacts_item_userid;
    if (lookup && lookup(p->user_id, true) == nullptr) return;
    const int scroll = view_->get_vert_pos();
    const QRect rect(
        QPoint(p->Left + view_->person_width() + 5, p->Top - scroll - view_->person_height()),
        QPoint(p->Left + p->Width, p->Top + p->Height - scroll - view_->person_height()));
    FC_user_id = p->user_id;
    if (calls.show_profile) calls.show_profile(p->user_id, rect, view_);
}
