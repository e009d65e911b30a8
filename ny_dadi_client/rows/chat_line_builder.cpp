// add_chat and the steps every builder shares: duplicates near the insertion end, day
// separators, sender cards, the common line fields, the text line, and the small lines and
// unread-count helpers of the chat windows.
#include "rows/chat_line_builder.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRandomGenerator>
#include <array>
#include <cstdint>
#include <memory>

#include "chatview/on_chat_view.h"
#include "config/color_math.h"
#include "config/dadi_config.h"
#include "config/skin_paths.h"
#include "core/date_time.h"
#include "core/log_thread.h"
#include "core/process_state.h"
#include "core/stamp_texts.h"
#include "core/text_lookup.h"
#include "graphics/emoticons.h"
#include "model/chat_line_record.h"
#include "model/chat_room_item.h"
#include "model/contacts_item.h"
#include "model/list_paging.h"
#include "model/user_names.h"
#include "rows/chat_line_builders.h"
#include "rows/persons_image.h"

namespace {

constexpr int kFirstLinesChecked = 5;  // inserting above: duplicates among the first lines
constexpr int kLastLinesChecked = 10;  // appending: among the last lines

bool line_key_matches(const TNYChatLineInfo& line, const QString& key, bool day) {
    if (line.Linekey == key) return true;
    return day && line.StyleNo == lk_break && line.Linekey.left(8) == key.left(8);
}

bool has_line_near_end(TOnChatView* view, const QString& key, bool at_top, bool day) {
    if (!view || key.isEmpty()) return false;
    const int n = view->LineCount();
    const int from = at_top ? 0 : std::max(0, n - kLastLinesChecked);
    const int to = at_top ? std::min(n, kFirstLinesChecked) : n;
    for (int i = from; i < to; ++i)
        if (const TNYChatLineInfo* line = view->PeekChatLineInfo(i);
            line && line_key_matches(*line, key, day))
            return true;
    return false;
}

// The literals' lengths are known where they are written: no length is counted a line.
bool is_one_of(const QString& t, std::initializer_list<QStringView> types) {
    for (const QStringView x : types)
        if (t == x) return true;
    return false;
}

// Whether the type may be one of the types add_chat hands to a builder of its own (or "D"):
// those are one or two letters, beginning with one of these.
bool may_be_special_type(const QString& t) {
    if (t.isEmpty() || t.size() > 2) return false;
    static constexpr QStringView kFirst = u"SVRZTNLDPBJHOCIAF";
    return kFirst.contains(t.front());
}

TNYChatLineInfo* text_line(const TNY_line_context& ctx, TOnChatView* view, TNY_chat_params& p,
                           bool Ainsert, bool check);

// A type of the literal's length and letters; the length is known where it is written.
template <size_t N>
bool is_type(const QString& t, const char16_t (&literal)[N]) {
    constexpr auto n = qsizetype(N - 1);
    return t.size() == n && QStringView(t) == QStringView(literal, n);
}

// Whether the texts speak Korean: read once per settings object (settings are replaced by a
// changed copy, never changed in place; the one seen is kept so that its address is not reused).
bool korean_texts(const std::shared_ptr<const TNY_dadi_config>& cfg) {
    thread_local std::shared_ptr<const TNY_dadi_config> seen;
    thread_local bool korean = false;
    if (seen != cfg) {
        seen = cfg;
        korean = QString::compare(cfg->Env_language_name, u"KOREAN", Qt::CaseInsensitive) == 0;
    }
    return korean;
}

// A link record with nothing in it: a line's own fresh record is the same.
static_assert(sizeof(TNYVazuViri) <= 13 * sizeof(QString) + sizeof(void*),
              "a new link field: is_empty_link reads every field");
bool is_empty_link(const TNYVazuViri& l) {
    return !l.Use_dadi && is_type(l.Dadi_kind, u"0") && l.linekey.isEmpty() &&
           l.system_name.isEmpty() && l.sender.isEmpty() && l.subject.isEmpty() &&
           l.contents.isEmpty() && l.url.isEmpty() && l.option.isEmpty() &&
           l.SystemName_URL.isEmpty() && l.SystemName_HOME_URL.isEmpty() &&
           l.Dadi_Picture_URL.isEmpty() && l.Dadi_URL_Name.isEmpty() && l.Dadi_URL.isEmpty();
}

// The mobile-viewer rule: the upper-cased extension is one of the comma-separated entries.
bool use_mobile_viewer(const TNY_dadi_config& c, const QString& file_name) {
    if (!c.Env_use_mobile_viewer) return false;
    const QString ext = QFileInfo(file_name).suffix().toUpper();
    if (ext.isEmpty()) return false;
    const QStringList entries = c.Env_mobile_viewer_ext.toUpper().split(u',');
    for (const QString& e : entries)
        if (e.trimmed() == ext) return true;
    return false;
}

// The fields of a reply text "RE_KEY=..|RE_TYPE=..|RE_SENDER=..|RE_TEXT=..|CONTENTS=..". A
// field without one of the keys belongs to the value before it (a quoted text with "|").
struct TReplyText {
    QString key, type, sender, text, contents;
};
TReplyText parse_reply_text(const QString& text) {
    TReplyText r;
    static const QString kContents = QStringLiteral("|CONTENTS=");
    const int at = text.indexOf(kContents);
    const QString head = at < 0 ? text : text.left(at);
    r.contents = at < 0 ? QString() : text.mid(at + kContents.size());
    QString* last = nullptr;
    for (const QString& field : head.split(u'|')) {
        const QString name = field.section(u'=', 0, 0);
        const QString value = field.section(u'=', 1);
        QString* target = name == u"RE_KEY"      ? &r.key
                          : name == u"RE_TYPE"   ? &r.type
                          : name == u"RE_SENDER" ? &r.sender
                          : name == u"RE_TEXT"   ? &r.text
                                                 : nullptr;
        if (target) {
            *target = value;
            last = target;
        } else if (last) {
            *last += u'|' + field;
        }
    }
    return r;
}

// The shown part of a translated or reply text.
QString shown_part_of_reply(const QString& text) {
    if (!text.contains(u"RE_KEY") || !text.contains(u"RE_TYPE")) return text;
    return parse_reply_text(text).contents;
}

TNYChatLineInfo* make_chat_info_line(TOnChatView* view, const QString& text,
                                     const QString& picture_file, bool Ainsert,
                                     const QString& line_key) {
    if (!view) return nullptr;
    if (!line_key.isEmpty() && find_chat_line_of_key(view, line_key)) {
        if (line_key == u"PREV_NO_LINE_KEY") return nullptr;
        view->delete_linekey(line_key);  // one line per key: the earlier one goes
    }
    const QString stamp = get_now_stamp(true);
    TNYChatLineData d;
    init_chat_line_data(d);
    d.Linekey = line_key.isEmpty() ? unique_key_text(false) : line_key;
    d.Center = true;
    d.history = Ainsert;
    d.height = 20;
    d.width = 100;
    const TColor base = view->Style() ? view->Style()->Color : clWindow;
    d.BackColor = gfx_color_darken(base, 32);
    d.write_date = relative_date_text(stamp, true, false);
    d.write_time = chat_get_time(stamp, false, false);
    d.file_name = picture_file;
    TNYChatLineInfo* line = view->add_info(d, text, {}, Ainsert);
    if (Ainsert) view->refresh_all(rf_None);
    return line;
}

void set_relative_now(TNYChatLineData& d) {
    const QString now = get_now_stamp(true);
    d.write_time = d.write_date = relative_date_text(now, true, false);
}

}  // namespace

// ---- shared steps ---------------------------------------------------------------------------

int chat_view_tag(const TOnChatView* view) {
    return view ? view->property("Tag").toInt() : 0;
}

bool is_own_user_id(const QString& id) {
    return !id.isEmpty() && id == own_user_id();
}

TNY_line_context current_line_context() {
    return {config(), own_user_id()};
}

namespace {

// The caption of a registered sender, kept per thread and sender: a transcript's lines come
// from a few senders, and making a caption splits the names and joins them anew. A kept
// caption holds for the settings object, the registry's entries (an entry is freed only with
// all of them) and the entry's name fields it was made from.
struct TKeptCaption {
    QString id;
    const TNY_contacts_item* user = nullptr;
    QString name, comp, group, field3, alias, caption;
    [[nodiscard]] bool made_from(const TNY_contacts_item& u) const {
        return name == u.user_name && comp == u.user_comp_name && group == u.user_group_name &&
               field3 == u.user_field3 && alias == u.user_aliasname;
    }
};
struct TKeptCaptions {
    std::shared_ptr<const TNY_dadi_config> cfg;
    std::uint64_t generation = 0;
    // A sender's place by a hash of its id; one whose place another took is made again.
    std::array<TKeptCaption, 64> places;
};

size_t caption_place(const QString& id) {
    std::uint64_t h = 14695981039346656037ull;  // FNV-1a: ids are short
    for (const QChar ch : id) h = (h ^ ch.unicode()) * 1099511628211ull;
    return size_t(h % 64);
}

QString registered_caption(const TNY_line_context& ctx, const QString& id) {
    // The bots' captions are dictionary texts.
    if (id == velmor_sys_chat_bot || id == velmor_sys_birthday)
        return get_chat_sender_name(*ctx.cfg, nullptr, id);
    thread_local TKeptCaptions kept;
    const std::uint64_t generation = contacts_entries_generation();
    if (kept.cfg != ctx.cfg || kept.generation != generation) {
        kept.places = {};
        kept.cfg = ctx.cfg;
        kept.generation = generation;
    }
    TKeptCaption& place = kept.places[caption_place(id)];
    TNY_registry_lock lock;
    if (place.user && place.id == id && place.made_from(*place.user)) return place.caption;
    const TNY_contacts_item* user = find_contacts_item_of_id(id);
    QString caption = get_chat_sender_name(*ctx.cfg, user, id);
    // A sender not registered yet may be soon: nothing is kept of it.
    if (user)
        place = TKeptCaption{id,
                             user,
                             user->user_name,
                             user->user_comp_name,
                             user->user_group_name,
                             user->user_field3,
                             user->user_aliasname,
                             caption};
    return caption;
}

QString sender_caption(const TNY_line_context& ctx, const TNY_chat_params& p) {
    QString caption = registered_caption(ctx, p.send_id);
    return caption.isEmpty() ? p.send_name : caption;
}

}  // namespace

QString chat_sender_caption(const TNY_chat_params& p) {
    return sender_caption(current_line_context(), p);
}

void set_common_line_fields(TOnChatView* view, TNYChatLineData& d, const TNY_chat_params& p,
                            bool Ainsert, bool with_time) {
    set_common_line_fields(current_line_context(), view, d, p, Ainsert, with_time);
}

void set_common_line_fields(const TNY_line_context& ctx, TOnChatView* view, TNYChatLineData& d,
                            const TNY_chat_params& p, bool Ainsert, bool with_time, bool use_date) {
    const TNY_dadi_config& c = *ctx.cfg;
    d.Linekey = p.line_key;
    d.ftp_p2p = d.no_info = d.Center = false;
    d.history = Ainsert;
    set_line_dates(d, p, use_date, with_time);
    d.sender_id = p.send_id;
    d.sender_name = sender_caption(ctx, p);
    d.display_left = c.Env_use_chat_only_left || !ctx.is_own(p.send_id);
    // A sender with a card in the view (every line but its first) needs no registry look-up:
    // the view keeps the first card of a sender.
    if (d.display_left && !view->FindUsers(p.send_id))
        add_chat_view_user(view, p.send_id, false, p.send_name);
    d.unread_count = p.unread_count;
    d.target_id = p.target_id;
    d.chat_like = p.chat_like;
    d.my_like = p.my_like;
    d.send_device = p.send_device;
    d.UseLinekeyOfPerson = false;
}

void set_line_dates(TNYChatLineData& d, const TNY_chat_params& p, bool use_date, bool with_time) {
    d.utc_date = p.utc_line_numdate;
    d.real_date = p.last_line_numdate;
    if (!with_time) {
        d.write_date = relative_date_text(p.last_line_numdate, true, false);
        return;
    }
    // The day and the time of one stamp read at once.
    TNY_stamp_texts texts = relative_day_and_short_time(p.last_line_numdate);
    d.write_date = std::move(texts.relative_day);
    d.write_time = chat_time_of(p.last_line_numdate, std::move(texts.short_time), use_date, false);
}

void track_line_day(TOnChatView* view, TNY_chat_params& p, bool Ainsert) {
    if (Ainsert || chat_view_tag(view) == kChatViewTagNoBuilderBreaks) return;
    track_chat_day(view, p.last_line_numdate, false, p.history_last_date);
}

int file_days_left(const QString& real_date) {
    return config()->Env_save_file_day - days_between_stamps(real_date, get_today_stamp(false));
}

void derive_use_dadi(TNYVazuViri& link) {
    bool ok = false;
    const QStringView text = QStringView(link.Dadi_kind).trimmed();
    // The kinds are single digits; the number parser is left for any other text.
    const int kind = text.size() == 1 && text[0] >= u'0' && text[0] <= u'9'
                         ? (ok = true, text[0].unicode() - u'0')
                         : text.toInt(&ok);
    link.Use_dadi = ok && kind > 0;
}

QString fill_text_arguments(const QString& text, const QString& first, const QString& second) {
    QString out;
    int from = 0, n = 0;
    while (true) {
        const int at = text.indexOf(QLatin1String("%s"), from);
        if (at < 0 || n == 2) break;
        out += text.mid(from, at - from) + (n == 0 ? first : second);
        from = at + 2;
        ++n;
    }
    return out + text.mid(from);
}

// ---- look-ups and separators ----------------------------------------------------------------

bool has_chat_date_line(TOnChatView* view, const QString& key, bool at_top) {
    return has_line_near_end(view, key, at_top, true);
}

bool has_chat_line_key(TOnChatView* view, const QString& key, bool at_top) {
    return has_line_near_end(view, key, at_top, false);
}

void track_chat_day(TOnChatView* view, const QString& stamp, bool Ainsert, QString& last_day) {
    const QString day_stamp = stamp.isEmpty() ? get_today_stamp() : stamp;
    if (day_stamp.left(8) == last_day) return;
    add_chat_date_break(view, Ainsert, day_stamp, {});
    last_day = day_stamp.left(8);
}

TNYChatLineInfo* add_chat_date_break(TOnChatView* view, bool Ainsert, const QString& stamp,
                                     const QString& real_date) {
    if (!view || chat_view_tag(view) == kChatViewTagNoBreaks) return nullptr;
    if (!Ainsert && has_chat_date_line(view, stamp, false)) return nullptr;
    TNYChatLineData d;
    init_chat_line_data(d);
    const QString day = stamp_or_now(stamp);
    d.Linekey = stamp;
    d.Center = true;
    d.history = Ainsert;
    d.real_date = real_date.isEmpty() ? day : real_date;
    d.write_time = d.write_date = chat_day_text(day);
    return view->add_break(d, Ainsert);
}

TNYChatLineInfo* find_chat_line_of_key(TOnChatView* view, const QString& key) {
    if (!view || key.isEmpty()) return nullptr;
    for (int i = view->LineCount() - 1; i >= 0; --i)
        if (TNYChatLineInfo* line = view->GetChatLineInfo(i); line && line->Linekey == key)
            return line;
    return nullptr;
}

QString chat_day_text(const QString& stamp) {
    return relative_date_text(stamp, true, true);
}

QString chat_get_time(const QString& stamp, bool use_date, bool with_seconds) {
    // A line's own stamp is read once, without the value's round trip.
    return chat_time_of(stamp, with_seconds ? QString() : short_time_of_stamp(stamp), use_date,
                        with_seconds);
}

QString chat_time_of(const QString& stamp, QString time, bool use_date, bool with_seconds) {
    const auto value = [&] { return stamp_to_datetime_plain(stamp_or_now(stamp)); };
    if (time.isNull()) time = time_of_day_text(with_seconds, value());
    if (use_date && stamp.left(8) < get_today_stamp())
        return format_date_time(QStringLiteral("yyyy-mm-dd"), value()) + u' ' + time;
    return time;
}

// ---- sender cards ---------------------------------------------------------------------------

TNYChatUserInfo* add_chat_view_user(TOnChatView* view, const QString& user_id,
                                    bool use_text_as_dept, const QString& text, bool append_text) {
    if (!view || user_id.isEmpty()) return nullptr;
    TNY_registry_lock lock;
    const TNY_contacts_item* user = find_contacts_item_of_id(user_id);
    // A sender the view has a card of (every line of a transcript but its first) makes none.
    if (user && view->FindUsers(user_id)) return nullptr;
    auto card = std::make_unique<TNYChatUserInfo>();
    card->user_id = user_id;
    if (user) {
        card->sort_value = user->user_name;
        card->user_name = get_user_display_name(nullptr, user, 2, false, false);
        card->user_name_init = get_user_display_name(nullptr, user, 0, false, false);
        if (use_text_as_dept && !append_text) {
            card->user_deptname = text;
        } else {
            card->user_deptname =
                user->user_comp_name.isEmpty()
                    ? user->user_group_name
                    : user->user_comp_name + QStringLiteral(" | ") + user->user_group_name;
            if (append_text) card->user_deptname += u' ' + text;
        }
        card->image_file = user_picture_file(user);
    } else {
        // Without a registry entry the card names the sender as the line knows it.
        const QString name = text.isEmpty() ? user_id : text;
        card->user_name = name + u' ' + dictionary_text(8000737);
        card->user_name_init = user_id;
        card->image_file = skin_slot(TNY_skin_slot::no_person);
    }
    view->AddUsers(std::move(card));
    return view->FindUsers(user_id);
}

// ---- add_chat -------------------------------------------------------------------------------

TNYChatLineInfo* add_chat(TOnChatView* view, TNY_chat_room_item* room, TNY_chat_params& p,
                          TNY_contacts_item*, bool Ainsert, int) {
    auto c = config();
    if (room && (room->Froom_type == 8 || room->Froom_type == 9)) p.unread_count = 0;
    if (c->Env_no_display_unread_count) p.unread_count = 0;
    if (!room || !view) return nullptr;
    if (room->Froom_type == 1 && is_own_user_id(room->Fattend_ids_noself)) p.unread_count = 0;

    if (p.viewctrl_kind == vck_file || p.viewctrl_kind == vck_picture) {
        const bool fresh_upload = is_own_user_id(p.send_id) && !Ainsert && !p.send_to_me;
        p.ftp_kind = fresh_upload && QFileInfo::exists(p.chat_filename) ? rdkUp : rdkDown;
        add_log(
            QStringLiteral("[add_chat] viewer check - use viewer(%1), filename - %2")
                .arg(c->Env_use_mobile_viewer ? QStringLiteral("True") : QStringLiteral("False"),
                     p.chat_filename),
            0);
        if (use_mobile_viewer(*c, p.chat_filename)) p.send_device = QStringLiteral("V");
        p.room_cache_db_dir = room->Froom_cache_db_dir;
        return add_chat_file(view, p, Ainsert, true);
    }
    if (p.viewctrl_kind == vck_emo) return add_chat_emoticon_line(view, p, Ainsert, true);

    const QString& t = p.chat_type;
    // Ordinary text lines ("U" and any type no builder of its own takes) skip the list.
    if (!may_be_special_type(t)) {
        if (p.last_chat_data.isEmpty()) return nullptr;
        return text_line(TNY_line_context{std::move(c), own_user_id()}, view, p, Ainsert, true);
    }
    const bool group_room = room->Froom_type != 1;
    if (is_one_of(t, {u"SA", u"SC", u"SN", u"VA", u"VC", u"VN"}))
        return add_chat_call_line(view, p, Ainsert);
    if (is_one_of(t, {u"RI", u"RC", u"RA", u"RE"}))
        return add_chat_remote_pc_line(view, p, Ainsert);
    if (is_one_of(t, {u"VM", u"ZM"})) return add_chat_meeting_card(view, p, Ainsert);
    if (is_one_of(t, {u"TM", u"TO"})) return add_chat_text_line(view, p, false, false);
    if (t == u"TA") return add_chat_auto_translate_line(view, p);
    if (is_one_of(t, {u"NT", u"LA", u"DB", u"P", u"PD", u"PE", u"SS", u"SR", u"BC"}))
        return add_chat_card_line(view, p, Ainsert);
    if (t == u"J") return c->Env_chat_open_join ? add_chat_join_line(view, p, Ainsert) : nullptr;
    if (t == u"HC") return add_chat_vacation_notice_line(view, p, Ainsert);
    if (t == u"OM")
        return c->Env_use_offline_chat ? add_chat_offline_notice_line(view, p, Ainsert) : nullptr;
    if (t == u"CO") return add_chat_member_line(view, p, Ainsert);
    if (t == u"I")
        return group_room && c->Env_chat_open_invite ? add_chat_invite_line(view, p, Ainsert)
                                                     : nullptr;
    if (is_one_of(t, {u"AC", u"OC"})) return add_chat_notice_line(view, p, Ainsert);
    if (t == u"O")
        return group_room && c->Env_chat_open_leave
                   ? add_chat_leave_line(view, p, room->Fattend_ids, Ainsert, {})
                   : nullptr;
    if (t == u"FO")
        return group_room && c->Env_chat_open_kick
                   ? add_chat_leave_line(view, p, room->Fattend_ids, Ainsert, room->Fchat_gubun)
                   : nullptr;
    if (t == u"D") p.last_chat_data = dictionary_text(600238);
    if (p.last_chat_data.isEmpty()) return nullptr;
    return text_line(TNY_line_context{c, own_user_id()}, view, p, Ainsert, true);
}

// ---- the text line --------------------------------------------------------------------------

bool fill_chat_text_line(const TNY_line_context& ctx, TOnChatView* view, TNY_chat_params& p,
                         bool Ainsert, TNYChatLineData& d, QString& text) {
    const TNY_dadi_config& c = *ctx.cfg;
    const bool own = ctx.is_own(p.send_id);
    const bool translate = is_type(p.chat_type, u"TM") || is_type(p.chat_type, u"TO");
    const bool right = translate ? is_type(p.chat_type, u"TM") : own && !c.Env_use_chat_only_left;

    // In Korean texts the time is chat_get_time's, read with the day; otherwise set below.
    const bool korean = korean_texts(ctx.cfg);
    set_common_line_fields(ctx, view, d, p, Ainsert, korean, c.Env_use_viewlist_time);
    // The side of a translation follows its type whatever the only-left setting says.
    if (translate && d.display_left == right) {
        d.display_left = !right;
        if (d.display_left) add_chat_view_user(view, p.send_id, false, p.send_name);
    }
    derive_use_dadi(p.link_dadi);
    d.line_type = p.chat_type;
    if (!is_empty_link(p.link_dadi)) d.link_dadi = p.link_dadi;
    d.image_index = -1;
    d.width = 0;
    d.file_name.clear();
    d.ready = p.ready;
    d.translateLine = translate;
    if (!korean) d.write_time = date_text_by_locale(p.last_line_numdate, true, true, false);
    if (p.viewctrl_kind == vck_file) {
        d.file_name = p.chat_filename;
        d.image_index = kFileKindIcon;
    }
    if (p.viewctrl_kind == vck_file || p.viewctrl_kind == vck_picture)
        d.file_day = file_days_left(d.real_date);

    text = p.last_chat_data;
    p.font_info.FontName = c.Env_chat_font_name;
    if (!c.Env_change_font_size) p.font_info.FontSize = c.Env_chat_font_size;
    bool emoticon_reply = false;
    if (is_type(p.chat_type, u"TR")) {
        p.font_info.FontStyle = kFontStyleBold;
        p.font_info.FontColor = 0x800000;
        p.font_info.FontSize -= 1;
        d.AssignFont(p.font_info, 4);
        d.sender_id.clear();
        d.sender_name.clear();
        text = QStringLiteral("/obj59/") + shown_part_of_reply(text);
    } else if (is_type(p.chat_type, u"RP") || is_type(p.chat_type, u"TA")) {
        d.AssignFont(p.font_info, 4);
        d.replyLine = true;
        d.Threadkey = p.threadKey;
        const TReplyText reply = parse_reply_text(text);
        d.replyLineKey = reply.key;
        d.replySender = reply.sender;
        if (ctx.is_own(reply.sender)) {
            d.replySender += u'|' + dictionary_text(500113);
        } else {
            TNY_registry_lock lock;
            if (const TNY_contacts_item* u = find_contacts_item_of_id(reply.sender))
                d.replySender += u'|' + get_user_display_name(nullptr, u, 0, false, false);
        }
        d.replyText = reply.text;
        text = reply.contents;
        if (!p.chat_filename.isEmpty()) {
            d.url = d.downurl = p.chat_filename;
            d.file_name = QFileInfo(p.chat_filename).fileName();
            emoticon_reply = true;
        }
    } else {
        d.AssignFont(p.font_info, 4);
    }
    if (p.link_dadi.Use_dadi) d.btnimg_file1 = skin_image(QStringLiteral("view_chat_url_link.png"));
    // Typed forms such as ":)" show as the pictures of their emoticons.
    if (view->emoticon_list)
        text = eml_text_forms_to_tags(text, *view->emoticon_list, view->emoticon_start,
                                      view->emoticon_end);
    return emoticon_reply;
}

namespace {

TNYChatLineInfo* text_line(const TNY_line_context& ctx, TOnChatView* view, TNY_chat_params& p,
                           bool Ainsert, bool check) {
    if (!view) return nullptr;
    if ((Ainsert || check) && has_chat_line_key(view, p.line_key, Ainsert)) return nullptr;
    TNYChatLineData d;  // made with its defaults: no second reset a line
    QString text;
    const bool emoticon_reply = fill_chat_text_line(ctx, view, p, Ainsert, d, text);
    track_line_day(view, p, Ainsert);
    const bool translate = d.translateLine;
    if (translate) Ainsert = view->LineCount() != view->insert_index;
    if (Ainsert && p.hand_over && !translate && !emoticon_reply) {
        view->add_text(std::make_unique<TNYChatLineData>(std::move(d)), text, true);
        return nullptr;
    }
    TNYChatLineInfo* line =
        emoticon_reply ? view->add_emoticon(d, text, Ainsert) : view->add_text(d, text, Ainsert);
    if (translate) {
        if (Ainsert)
            view->format_insert();
        else
            view->format_view(ctx.is_own(p.send_id), true);
    }
    return line;
}

}  // namespace

TNYChatLineInfo* add_chat_text_line(TOnChatView* view, TNY_chat_params& p, bool Ainsert,
                                    bool check) {
    return text_line(current_line_context(), view, p, Ainsert, check);
}

// ---- small lines of the chat windows --------------------------------------------------------

TNYChatLineInfo* add_chat_info_line(TOnChatView* view, const QString& text,
                                    const QString& picture_file, bool Ainsert,
                                    const QString& line_key) {
    return make_chat_info_line(view, text, picture_file, Ainsert, line_key);
}

TNYChatLineInfo* add_chat_new_line_marker(TOnChatView* view, bool Ainsert, const QString& text,
                                          const QString& line_key) {
    if (!view) return nullptr;
    TNYChatLineData d;
    init_chat_line_data(d);
    d.Linekey = line_key;
    d.Center = d.drawUiline = true;
    d.history = Ainsert;
    set_relative_now(d);
    d.font_info.FontColor = config()->Env_chat_new_line_color;
    return view->add_break_new_line(text, d, Ainsert);
}

TNYChatLineInfo* add_chat_center_button(TOnChatView* view, bool Ainsert, const QString& text) {
    if (!view) return nullptr;
    TNYChatLineData d;
    init_chat_line_data(d);
    // One process-wide generator: a reseed per call would repeat keys within a clock tick.
    d.Linekey = QString::number(QRandomGenerator::global()->bounded(quint64(2808348671)));
    d.Center = true;
    d.history = Ainsert;
    set_relative_now(d);
    d.font_info.FontColor = config()->Env_chat_center_color;
    return view->add_center_button(text, d, Ainsert);
}

// ---- unread counts --------------------------------------------------------------------------

bool set_unread_count_of_linekey(TOnChatView* view, const QString& line_key,
                                 const QString& reader_id, bool refresh, int& count) {
    TNYChatLineInfo* line = find_chat_line_of_key(view, line_key);
    if (!line) return false;
    count = line->unread_count;
    if (line->unread_count <= 0) return false;
    const QStringList readers = line->read_user_ids.split(u'|', Qt::SkipEmptyParts);
    if (!reader_id.isEmpty() && readers.contains(reader_id)) return false;
    if (!reader_id.isEmpty()) line->read_user_ids += reader_id + u'|';
    count = --line->unread_count;
    // The count the row shows goes with it: the row is not laid out again for a receipt.
    view->show_unread_count(*line);
    if (refresh) view->refresh_all(rf_None);
    return true;
}

int apply_unread_line_keys(TOnChatView* view, TNY_chat_room_item* room, const QString& line_key,
                           const QString& keys, const QString& reader_id) {
    if (!view || !room || line_key.trimmed().isEmpty()) return 0;
    int changed = 0;
    if (line_key != u"ALL_UNREAD_KEY") {
        int count = 0;
        if (set_unread_count_of_linekey(view, line_key, reader_id, true, count)) changed = 1;
        save_line_unread_count(room, line_key, count);
        if (is_own_user_id(reader_id) && changed > 0) room->dec_new_count(changed);
        return changed;
    }
    {
        for (const QString& key : keys.split(u'|', Qt::SkipEmptyParts)) {
            int count = 0;
            if (!set_unread_count_of_linekey(view, key, reader_id, false, count)) continue;
            save_line_unread_count(room, key, count);
            ++changed;
        }
        view->refresh_all(rf_None);
    }
    // A key list lowers the room's count once, whoever read: a second lowering for the own
    // reader would count the same lines twice.
    if (changed > 0) room->dec_new_count(changed);
    return changed;
}

void change_room_state_user_id(TOnChatView* view, const QString& user_id, TNYChatRoomState state) {
    if (!view || user_id.isEmpty()) return;
    const TNYChatRoomState from = state == rvrsleave ? rvrsleave : rvrsleaveNoinvite;
    const TNYChatRoomState to = state == rvrsleave ? rvrsleaveNoinvite : rvrsleave;
    if (state != rvrsleave && state != rvrsleaveNoinvite) return;
    for (int i = 0; i < view->LineCount(); ++i) {
        TNYChatLineInfo* line = view->GetChatLineInfo(i);
        if (line && line->sender_id == user_id && line->room_state == from) line->room_state = to;
    }
    view->refresh_all(rf_None);
}

namespace {

// The presence picture of a state index (14 and 15: connected from a mobile device only),
// read once per index: presence changes come many a second.
const QByteArray& state_picture(int index) {
    static QHash<int, QByteArray> pictures;
    auto it = pictures.find(index);
    if (it == pictures.end()) {
        const QString name = state_list_picture(index);
        QFile f(skin_image(name));
        it = pictures.insert(index, f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray());
    }
    return *it;
}

}  // namespace

void modify_chat_user_state(TOnChatView* view, const QString& user_id, int state, bool refresh) {
    if (!view) return;
    int index = state;
    {
        TNY_registry_lock lock;
        const TNY_contacts_item* user = find_contacts_item_of_id(user_id);
        if (user && user->connect_type_only_mobile())
            index = config()->Env_use_mobile_back_fore_state && user->user_state == 2 ? 15 : 14;
    }
    view->ModifyUserState(user_id, state_picture(index), refresh);
}
