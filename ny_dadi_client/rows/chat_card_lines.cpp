// Card lines (calls, remote-PC sessions, meetings, polls, ladders, schedules, documents, board
// posts, notices) and the centred notice lines of a room (invites, joins, leaves, removals,
// offline members, vacations), plus the automatic translation placed under its source line.
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimeZone>
#include <QUrl>

#include "chatview/on_chat_view.h"
#include "config/dadi_config.h"
#include "config/skin_paths.h"
#include "core/date_time.h"
#include "core/text_lookup.h"
#include "core/token_strings.h"
#include "model/chat_line_record.h"
#include "model/contacts_item.h"
#include "model/user_names.h"
#include "rows/chat_line_builder.h"
#include "rows/chat_line_builders.h"

namespace {

constexpr TColor kAcceptColor = 0xFFFFFF;
constexpr TColor kAcceptTitleColor = 0xFBE4DB;
constexpr int kInviteNamesShown = 20;

QString& zone_setting() {
    static QString zone = QStringLiteral("Asia/Seoul");
    return zone;
}

// The display name of a registered user; empty for an unknown id.
QString known_name(const QString& id) {
    TNY_registry_lock lock;
    const TNY_contacts_item* u = find_contacts_item_of_id(id);
    return u ? get_user_display_name(nullptr, u, 0, false, false) : QString();
}

// The names of the registered users among the ids, joined with sep.
QString known_names(const QString& ids, const QString& sep) {
    QStringList names;
    for (const QString& id : ids.split(u'|', Qt::SkipEmptyParts))
        if (const QString n = known_name(id.trimmed()); !n.isEmpty()) names << n;
    return names.join(sep);
}

QString url_decoded(const QString& text) {
    QString t = text;
    t.replace(u'+', u' ');
    return QUrl::fromPercentEncoding(t.toUtf8());
}

// The card texts copied into the line, and the line added with its body.
TNYChatLineInfo* add_card(TOnChatView* view, TNYChatLineData& d, const TOnChatAccept& a,
                          bool Ainsert) {
    d.Subject = a.Title;
    d.url = a.click_url;
    d.Button1 = a.Btn_caption1;
    d.Button2 = a.Btn_caption2;
    d.btnimg_subject = a.btnimg_subject;
    d.btnimg_file1 = a.Btn_file1;
    d.btnimg_file2 = a.Btn_file2;
    d.subContent = a.sub_contents;
    return view->add_accept(d, a.Content, Ainsert);
}

void set_card_colors(TNYChatLineData& d) {
    d.lineAcceptColor = kAcceptColor;
    d.lineAcceptTitleColor = kAcceptTitleColor;
}

// A card of a sender: cleared record, common fields, colours.
TNYChatLineData card_data(TOnChatView* view, const TNY_chat_params& p, bool Ainsert) {
    TNYChatLineData d;
    init_chat_line_data(d);
    set_common_line_fields(view, d, p, Ainsert);
    d.room_state = rvrsNone;
    return d;
}

// A centred notice line of the record (no sender card).
TNYChatLineData notice_data(const TNY_chat_params& p, bool Ainsert) {
    TNYChatLineData d;
    init_chat_line_data(d);
    d.Linekey = p.line_key;
    d.Center = true;
    d.no_info = false;
    d.ftp_p2p = false;
    d.history = Ainsert;
    set_line_dates(d, p, false);
    return d;
}

TNYChatLineInfo* add_notice(TOnChatView* view, const TNY_chat_params& p, bool Ainsert,
                            const QString& text) {
    if (Ainsert && has_chat_line_key(view, p.line_key, true)) return nullptr;
    TNYChatLineData d = notice_data(p, Ainsert);
    d.room_state = rvrsInvite;
    return view->add_invite(d, text, Ainsert);
}

int line_index_of_key(TOnChatView* view, const QString& key) {
    for (int i = view->LineCount() - 1; i >= 0; --i)
        if (const TNYChatLineInfo* line = view->GetChatLineInfo(i); line && line->Linekey == key)
            return i;
    return -1;
}

// The "yyyy-mm-dd t" text of an ISO 8601 start in the meeting time zone; a start without an
// offset is UTC.
QString meeting_start_text(const QString& iso) {
    QDateTime start = QDateTime::fromString(iso, Qt::ISODateWithMs);
    if (!start.isValid()) start = QDateTime::fromString(iso, Qt::ISODate);
    if (!start.isValid()) return {};
    if (start.timeSpec() == Qt::LocalTime) start.setTimeZone(QTimeZone::utc());
    QTimeZone zone(zone_setting().toUtf8());
    if (!zone.isValid()) zone = QTimeZone::utc();
    return format_date_time(QStringLiteral("yyyy-mm-dd t"), to_tdatetime(start.toTimeZone(zone)));
}

QString poll_content(const QString& data) {
    QString text = QStringLiteral("Q. ") + get_token(1, data, u'|');
    const QString closing = get_token(3, data, u'|');
    if (!closing.isEmpty())
        text += u'\r' + dictionary_text(600304) + QStringLiteral(" : ") + closing;
    return text;
}

// "1. " .. "5. " options, one per row; empty options are skipped.
QString schedule_options(const QString& encoded) {
    const QString decoded = url_decoded(encoded);
    const QStringList options = decoded.split(u'|');
    QString text;
    for (int i = 0; i < 5 && i < options.size(); ++i) {
        const QString& o = options[i];
        if (o.isEmpty()) {
            if (i == 0) text = decoded;  // the decoded text stays in front
            continue;
        }
        const QString row = QString::number(i + 1) + QStringLiteral(". ") + o;
        if (i == 0)
            text = row + u'\r';
        else
            text += i == 4 ? row : row + u'\r';
    }
    return text;
}

}  // namespace

QString meeting_time_zone() {
    return zone_setting();
}
void set_meeting_time_zone(const QString& zone_id) {
    zone_setting() = zone_id.isEmpty() ? QStringLiteral("Asia/Seoul") : zone_id;
}

// ---- calls and remote-PC sessions -----------------------------------------------------------

TNYChatLineInfo* add_chat_call_line(TOnChatView* view, TNY_chat_params& p, bool Ainsert) {
    if (Ainsert && has_chat_line_key(view, p.line_key, true)) return nullptr;
    TOnChatAccept a;
    const QString& t = p.chat_type;
    a.Title_code = p.chat_data.trimmed();
    if (!a.Title_code.isEmpty()) {
        get_dictionary_text(a.Title_code.toInt(), a.Title);
        if (is_unassigned_text(a.Title)) {
            a.Title = p.chat_data;
            a.Title_code.clear();
        }
    }
    const bool missing = a.Title_code.isEmpty();
    if (t == u"SN" || t == u"VN") {
        if (missing || (is_own_user_id(p.send_id) &&
                        (a.Title_code == u"91776" || a.Title_code == dictionary_text(91776)))) {
            a.Title = dictionary_text(91775);
            a.Title_code = QStringLiteral("91775");
        }
    } else if (t == u"SA" && missing) {
        a.Title = dictionary_text(91774);
    } else if (t == u"VA" && missing) {
        a.Title = dictionary_text(91780);
    }
    const bool voice = t.startsWith(u'S');
    const char* picture = t == u"SN"   ? "chat_voice_cancel.png"
                          : voice      ? "chat_voice_time.png"
                          : t == u"VN" ? "chat_face_cancel.png"
                                       : "chat_face_time.png";
    a.btnimg_subject = skin_image(QString::fromLatin1(picture));
    TNYChatLineData d = card_data(view, p, Ainsert);
    d.AcceptKind = voice ? rdakSipVoice : rdakSipVideo;
    d.unread_count = 0;
    track_line_day(view, p, Ainsert);
    return add_card(view, d, a, Ainsert);
}

TNYChatLineInfo* add_chat_remote_pc_line(TOnChatView* view, TNY_chat_params& p, bool Ainsert) {
    if (Ainsert && has_chat_line_key(view, p.line_key, true)) return nullptr;
    TOnChatAccept a;
    a.Title = a.subject = dictionary_text(2542);
    const QString& t = p.chat_type;
    if (t == u"RI") {
        a.Content = dictionary_text(2570);
        if (!is_own_user_id(p.send_id)) {
            a.Btn_caption1 = dictionary_text(2561);
            a.Btn_caption2 = dictionary_text(2562);
        }
    } else if (t == u"RA") {
        a.Content = dictionary_text(2573);
    } else if (t == u"RC") {
        a.Content = dictionary_text(2575);
    } else {
        a.Content = dictionary_text(2577);
    }
    TNYChatLineData d = card_data(view, p, Ainsert);
    d.AcceptKind = rdakRemote;
    d.unread_count = 0;
    set_card_colors(d);
    track_line_day(view, p, Ainsert);
    TNYChatLineInfo* line = add_card(view, d, a, Ainsert);
    if (!Ainsert && !p.history) view->format_view(false, true);
    return line;
}

// ---- meetings -------------------------------------------------------------------------------

TNYChatLineInfo* add_chat_meeting_card(TOnChatView* view, TNY_chat_params& p, bool Ainsert) {
    if (Ainsert && has_chat_line_key(view, p.line_key, true)) return nullptr;
    TOnChatAccept a;
    const QJsonObject o = QJsonDocument::fromJson(p.chat_data.toUtf8()).object();
    QString start, password;
    bool video = false;
    if (o.contains(u"contents")) {
        a.Content = o.value(u"contents").toVariant().toString();
        start = o.value(u"startDate").toVariant().toString();
        password = o.value(u"password").toVariant().toString();
        video = o.value(u"type").toVariant().toString() == u"NY_VIDEO";
        if (video) a.Content = o.value(u"title").toVariant().toString();
        a.Content.replace(QStringLiteral("#$A"), QStringLiteral("\r\n"));
    } else {
        a.Content = dictionary_text(700082);
    }
    if (const QString title = o.value(u"title").toVariant().toString(); !title.isEmpty())
        a.sub_contents = title;
    a.click_url = p.chat_data;
    a.subject = a.Title = dictionary_text(10000016);
    a.Btn_caption1 = dictionary_text(700083);
    const QString button2 = dictionary_text(10000013);

    TNYChatLineData d = card_data(view, p, Ainsert);
    d.AcceptKind = rdakConference;
    d.unread_count = p.unread_count;
    d.maxLineCount = 3;
    set_card_colors(d);
    if (video) {
        a.Title = dictionary_text(700081);
        if (!start.isEmpty()) a.sub_contents = meeting_start_text(start);
        d.subContent2 = password;
        d.subContentCaption = dictionary_text(10000098);
        d.subContentCaption2 = dictionary_text(10000099);
    } else {
        a.Btn_caption2 = button2;
        d.subContentCaption = dictionary_text(10000015);
    }
    track_line_day(view, p, Ainsert);
    TNYChatLineInfo* line = add_card(view, d, a, Ainsert);
    if (!Ainsert && !p.history) view->format_view(false, true);
    return line;
}

// ---- cards of add_chat_card_line ------------------------------------------------------------

TNYChatLineInfo* add_chat_card_line(TOnChatView* view, TNY_chat_params& p, bool Ainsert) {
    TOnChatAccept a;
    const QString& t = p.chat_type;
    const QString& data = p.chat_data;
    TNYChatLineData d = card_data(view, p, Ainsert);
    d.history = false;
    d.line_type = t;
    d.AcceptKind = rdakCard;
    d.maxLineCount = 3;
    if (t == u"NT") {
        a.Title = dictionary_text(8000308);
        a.Btn_caption1 = dictionary_text(8000311);
        a.Content = data;
    } else if (t == u"P" || t == u"PD" || t == u"PE") {
        a.Title = t == u"P"    ? dictionary_text(600301)
                  : t == u"PD" ? dictionary_text(600302)
                               : dictionary_text(600303);
        if (t == u"P") a.Btn_caption1 = dictionary_text(600305);
        if (t == u"PE") a.Btn_caption1 = dictionary_text(600306);
        a.Content = poll_content(data);
        a.click_url = get_token(2, data, u'|');
    } else if (t == u"LA") {
        a.Title = dictionary_text(8000471);
        a.Btn_caption1 = dictionary_text(8000472);
        a.Content = get_token(1, data, u'|');
        a.click_url = get_token(2, data, u'|');
    } else if (t == u"SR") {
        a.Title = dictionary_text(8000710);
        a.Content = get_token(2, data, u'|') + u'\r' + url_decoded(get_token(3, data, u'|'));
    } else if (t == u"DB" || t == u"BC") {
        a.Title = t == u"DB" ? dictionary_text(8000310) : dictionary_text(8000309);
        a.Btn_caption1 = dictionary_text(8000312);
        a.Content = get_token(1, data, u'|');
        a.click_url = get_token(3, data, u'|');
        // The size or the workers show once, in their own row with its caption (as a second,
        // uncaptioned row too they were shown twice).
        if (t == u"DB") {
            d.docfileSize = get_token(2, data, u'|');
            d.Value5 = get_token(4, data, u'|');
        } else {
            d.workerName = get_token(2, data, u'|');
        }
    } else if (t == u"SS") {
        a.Title = dictionary_text(8000708);
        if (is_own_user_id(p.send_id)) a.Btn_caption1 = dictionary_text(8000709);
        // The option list is itself "|"-separated: field 2 is the encoded list, field 3 the link.
        a.Content = schedule_options(get_token(2, data, u'|'));
        a.click_url = get_token(3, data, u'|');
        d.Value5 = get_token(2, data, u'|');
        d.maxLineCount = 5;
    } else {
        return nullptr;
    }
    d.unread_count = p.unread_count;
    set_card_colors(d);
    TNYChatLineInfo* line = add_card(view, d, a, Ainsert);
    if (!p.history) view->format_view(false, true);
    return line;
}

// ---- automatic translation ------------------------------------------------------------------

TNYChatLineInfo* add_chat_auto_translate_line(TOnChatView* view, TNY_chat_params& p) {
    if (!view || p.line_key.isEmpty() || p.real_line_key.isEmpty()) return nullptr;
    const int source = line_index_of_key(view, p.real_line_key);
    if (source < 0) return nullptr;
    const bool inserted = source != view->LineCount() - 1;
    if (inserted) view->insert_index = source + 1;
    if (has_chat_line_key(view, p.line_key, inserted)) return nullptr;
    const auto c = config();
    const bool own = is_own_user_id(p.send_id);
    derive_use_dadi(p.link_dadi);
    TNYChatLineData d;
    init_chat_line_data(d);
    d.Linekey = p.line_key;
    d.Center = false;
    d.line_type = p.chat_type;
    d.history = inserted;
    set_line_dates(d, p, c->Env_use_viewlist_time);
    d.display_left = !own;
    d.link_dadi = p.link_dadi;
    d.unread_count = 0;
    d.image_index = -1;
    d.width = 0;
    p.font_info.FontStyle = kFontStyleBold;
    p.font_info.FontColor = 0xD6521A;
    p.font_info.FontSize -= 1;
    d.AssignFont(p.font_info, 4);
    QString text = p.last_chat_data;
    if (text.contains(u"RE_KEY") && text.contains(u"RE_TYPE"))
        text = text.section(QStringLiteral("|CONTENTS="), 1);
    TNYChatLineInfo* line = view->add_text(d, QStringLiteral("/obj59/") + text, inserted);
    if (inserted)
        view->format_insert();
    else
        view->format_view(own, true);
    view->format_view(false, true);
    return line;
}

// ---- notices --------------------------------------------------------------------------------

TNYChatLineInfo* add_chat_offline_notice_line(TOnChatView* view, TNY_chat_params& p, bool Ainsert) {
    const QString names = get_user_names_of_ids(0, p.chat_data, u',', false, {}, 0);
    return add_notice(view, p, Ainsert, fill_text_arguments(dictionary_text(8000653), names));
}

TNYChatLineInfo* add_chat_vacation_notice_line(TOnChatView* view, TNY_chat_params& p,
                                               bool Ainsert) {
    const QString names = known_names(p.chat_data, QStringLiteral(", "));
    return add_notice(view, p, Ainsert, fill_text_arguments(dictionary_text(8000652), names));
}

TNYChatLineInfo* add_chat_notice_line(TOnChatView* view, TNY_chat_params& p, bool Ainsert) {
    return add_notice(view, p, Ainsert,
                      fill_text_arguments(dictionary_text(8000248), p.last_chat_data));
}

TNYChatLineInfo* add_chat_join_line(TOnChatView* view, TNY_chat_params& p, bool Ainsert) {
    const QString names = known_names(p.send_id, QStringLiteral(","));
    return add_notice(view, p, Ainsert, fill_text_arguments(dictionary_text(8000276), names));
}

TNYChatLineInfo* add_chat_member_line(TOnChatView* view, TNY_chat_params& p, bool Ainsert) {
    const QString name = known_name(p.chat_data.trimmed());
    return add_notice(view, p, Ainsert, fill_text_arguments(dictionary_text(8000352), name));
}

TNYChatLineInfo* add_chat_invite_line(TOnChatView* view, TNY_chat_params& p, bool Ainsert) {
    if (!view || p.last_chat_data.isEmpty()) return nullptr;
    if (Ainsert && has_chat_line_key(view, p.line_key, true)) return nullptr;
    const QStringList fields = p.last_chat_data.split(u'|');
    QString names;
    QStringList listed;
    for (int i = 0; i < fields.size(); ++i) {
        const QString id = fields[i].trimmed();
        if (id.isEmpty() || id == p.send_id) continue;
        const QString name = known_name(id);
        if (name.isEmpty()) continue;
        listed << id;
        if (i + 1 > kInviteNamesShown) continue;
        names += names.isEmpty() ? name : QStringLiteral(", ") + name;
    }
    if (!Ainsert)
        for (const QString& id : listed) change_room_state_user_id(view, id, rvrsleave);
    if (names.isEmpty()) names = no_user_text();
    const int count = count_tokens(p.last_chat_data, u'|');
    if (count > kInviteNamesShown) {
        QString more = dictionary_text(91721);
        more.replace(QStringLiteral("%d"), QString::number(count));
        names += QStringLiteral("...\r\n[") + more + u']';
    }
    QString sender = known_name(p.send_id);
    if (sender.isEmpty()) sender = p.send_name;
    const QString text = sender.isEmpty()
                             ? fill_text_arguments(dictionary_text(2519), names)
                             : fill_text_arguments(dictionary_text(91623), sender, names);
    TNYChatLineData d = notice_data(p, Ainsert);
    d.room_state = rvrsInvite;
    track_line_day(view, p, Ainsert);
    return view->add_invite(d, text, Ainsert);
}

TNYChatLineInfo* add_chat_leave_line(TOnChatView* view, TNY_chat_params& p,
                                     const QString& member_ids, bool Ainsert,
                                     const QString& room_kind) {
    if (!view || p.send_id.isEmpty()) return nullptr;
    const bool removal = p.chat_type == u"FO";
    const QString removed = p.last_chat_data.section(u'\r', 1, 1).trimmed();
    if (removal && removed.isEmpty()) return nullptr;
    if (Ainsert && has_chat_line_key(view, p.line_key, true)) return nullptr;
    QString sender = known_name(p.send_id);
    if (sender.isEmpty() && !removal) sender = p.send_name;
    QString text;
    // A removal line names the users known now: callers look unknown users up beforehand.
    if (!removal)
        text = fill_text_arguments(dictionary_text(2520), sender);
    else if (room_kind == u"chat")
        text = fill_text_arguments(dictionary_text(10000018), sender, known_name(removed));
    else
        text = fill_text_arguments(dictionary_text(8000345), known_name(removed), sender);
    const QString leaver = removal ? removed : p.send_id;
    TNYChatLineData d = notice_data(p, Ainsert);
    d.sender_id = removal ? QString() : p.send_id;
    const QStringList members = member_ids.split(u'|', Qt::SkipEmptyParts);
    d.room_state = members.contains(leaver) ? rvrsleaveNoinvite : rvrsleave;
    track_line_day(view, p, Ainsert);
    return view->add_leave(d, text, Ainsert);
}
