// The small per-user lists and the INI files of the recommendation and hot-key lists.
#include "config/small_lists.h"

#include <QDir>
#include <QFile>
#include <algorithm>
#include <functional>
#include <map>

#include "config/ini_file.h"
#include "core/builtin_keys.h"
#include "core/cipher_hash.h"
#include "core/folders.h"
#include "core/log_thread.h"
#include "core/secure_random.h"
#include "core/token_strings.h"

namespace {

template <typename T, typename Key>
T* find_first(const std::vector<std::unique_ptr<T>>& items, Key key) {
    for (const auto& item : items)
        if (key(*item)) return item.get();
    return nullptr;
}

template <typename T, typename Key>
bool erase_first(std::vector<std::unique_ptr<T>>& items, Key key) {
    auto it = std::find_if(items.begin(), items.end(), [&](const auto& p) { return key(*p); });
    if (it == items.end()) return false;
    items.erase(it);
    return true;
}

// One entry as INI values: nullopt-like empty list for an entry that is not written.
using RowValues = std::function<QStringList(int index)>;

// Writes a fresh file: section prefix<i> with keys = values for every row that gives values,
// then [info] count = count. The old file goes first; the new one is put in place atomically.
bool save_list_file(const QString& file, const QString& prefix, const QStringList& keys, int count,
                    const RowValues& row, const char* who) {
    if (file.isEmpty()) return false;
    if (QFile::exists(file)) QFile::remove(file);
    TNY_ini_file ini(file);
    for (int i = 0; i < count; ++i) {
        const QStringList values = row(i);
        if (values.isEmpty()) continue;
        const QString section = prefix + QString::number(i);
        for (int k = 0; k < keys.size(); ++k) ini.write_string(section, keys[k], values.value(k));
    }
    ini.write_integer(QStringLiteral("info"), QStringLiteral("count"), count);
    if (ini.save() != TNY_ini_file::Status::ok) {
        add_log(QStringLiteral("[%1.SaveFile] error=cannot write %2").arg(QLatin1String(who), file),
                1);
        return false;
    }
    return true;
}

// Calls add(values) for the sections prefix<i>, i below the file's count, in order. Only the
// sections present are read: a missing one would give an entry with a blank key, which the
// add operations skip anyway, and a huge count in a damaged file costs nothing.
bool load_list_file(const QString& file, const QString& prefix, const QStringList& keys,
                    const std::function<void(const QStringList&)>& add) {
    if (file.isEmpty() || !QFile::exists(file)) return false;
    TNY_ini_file ini;
    if (ini.load(file) != TNY_ini_file::Status::ok) return false;
    const int count = ini.read_integer(QStringLiteral("info"), QStringLiteral("count"), -1);
    if (count < 0) return true;
    std::map<int, QString> sections;
    for (const QString& name : ini.sections()) {
        if (!name.startsWith(prefix, Qt::CaseInsensitive)) continue;
        const QString digits = name.mid(prefix.size());
        bool ok = false;
        const int i = digits.toInt(&ok);
        if (ok && is_all_digits(digits) && i < count && !sections.count(i)) sections[i] = name;
    }
    for (const auto& [i, section] : sections) {
        QStringList values;
        for (const QString& key : keys) values << ini.read_string(section, key);
        add(values);
    }
    return true;
}

bool update_list_file(const QString& file, const QString& section, const QString& name,
                      const QString& value, const char* who) {
    if (file.isEmpty()) return false;
    TNY_ini_file ini;
    const auto status = ini.load(file);
    ini.set_path(file);
    bool ok = status == TNY_ini_file::Status::ok || status == TNY_ini_file::Status::missing;
    ok = ok && ini.write_string(section, name, value) && ini.save() == TNY_ini_file::Status::ok;
    if (!ok)
        add_log(QStringLiteral("[%1.UpdateString] error=cannot write %2 [%3] %4")
                    .arg(QLatin1String(who), file, section, name),
                1);
    return ok;
}

const QStringList kRecommendKeys = {QStringLiteral("key"), QStringLiteral("keyword"),
                                    QStringLiteral("contents")};
const QStringList kHotkeyKeys = {QStringLiteral("key"),      QStringLiteral("gubun"),
                                 QStringLiteral("subject"),  QStringLiteral("contents"),
                                 QStringLiteral("shortcut"), QStringLiteral("method")};

}  // namespace

// ---- surveys ----------------------------------------------------------------------------------

TNY_survey_record* TNY_survey_recv_item::find_survey_key(const QString& key) {
    for (auto& r : survey_list)
        if (r.survey_key == key) return &r;
    return nullptr;
}

// ---- keywords ---------------------------------------------------------------------------------

TNY_keyword_info* TNY_keyword_list::find_keyword(const QString& keyword) const {
    return find_first(items_, [&](const TNY_keyword_info& e) { return e.keyword == keyword; });
}

TNY_keyword_info* TNY_keyword_list::add_keyword(const QString& gubun, const QString& keyword,
                                                const QString& color) {
    if (is_blank(keyword) || find_keyword(keyword)) return nullptr;
    auto entry = std::make_unique<TNY_keyword_info>();
    entry->gubun = gubun;
    entry->keyword = keyword;
    entry->color = color;
    items_.push_back(std::move(entry));
    return items_.back().get();
}

bool TNY_keyword_list::delete_keyword(const QString& keyword) {
    return erase_first(items_, [&](const TNY_keyword_info& e) { return e.keyword == keyword; });
}

// ---- video-meeting accounts -------------------------------------------------------------------

TNY_zoom* TNY_zoom_list::find_zoom_id(const QString& id) const {
    return find_first(items_, [&](const TNY_zoom& e) { return e.zoom_id == id; });
}

TNY_zoom* TNY_zoom_list::add_zoom_id(const QString& id, const QString& account_id,
                                     const QString& group_name, const QString& client_id,
                                     const QString& client_secret) {
    if (find_zoom_id(id)) return nullptr;
    auto entry = std::make_unique<TNY_zoom>();
    entry->zoom_id = id;
    entry->account_id = account_id;
    entry->group_name = group_name;
    entry->client_id = client_id;
    entry->client_secret = client_secret;
    items_.push_back(std::move(entry));
    return items_.back().get();
}

TNY_zoom* TNY_zoom_list::get_random_zoom_id() const {
    if (items_.empty()) return nullptr;
    // Every account may be chosen, so the load spreads over all of them.
    return items_[secure_random_below(uint32_t(items_.size()))].get();
}

// ---- recommended answers ----------------------------------------------------------------------

TNY_recommend_info* TNY_recommend_list::find_recommend(const QString& key) const {
    return find_first(items_, [&](const TNY_recommend_info& e) { return e.key == key; });
}

TNY_recommend_info* TNY_recommend_list::add_recommend(const QString& key, const QString& keyword,
                                                      const QString& gubun,
                                                      const QString& contents) {
    if (is_blank(key) || find_recommend(key)) return nullptr;
    auto entry = std::make_unique<TNY_recommend_info>();
    entry->key = key;
    entry->keyword = keyword;
    entry->gubun = gubun;
    entry->contents = contents;
    items_.push_back(std::move(entry));
    return items_.back().get();
}

TNY_recommend_info* TNY_recommend_list::update_recommend(const QString& key, const QString& keyword,
                                                         const QString& new_key,
                                                         const QString& gubun,
                                                         const QString& contents) {
    TNY_recommend_info* entry = find_recommend(key);
    if (!entry) return nullptr;
    entry->keyword = keyword;
    entry->contents = contents;
    entry->gubun = gubun;
    if (!new_key.isEmpty()) entry->key = new_key;
    return entry;
}

bool TNY_recommend_list::delete_recommend(const QString& key) {
    return erase_first(items_, [&](const TNY_recommend_info& e) { return e.key == key; });
}

bool TNY_recommend_list::SaveFile() const {
    return save_list_file(
        Filename, QStringLiteral("recommend"), kRecommendKeys, Count(),
        [&](int i) {
            const TNY_recommend_info& e = *items_[size_t(i)];
            if (is_blank(e.keyword)) return QStringList();
            return QStringList{e.key, e.keyword, e.contents};
        },
        "TNY_recommend_list");
}

bool TNY_recommend_list::LoadFile() {
    return load_list_file(
        Filename, QStringLiteral("recommend"), kRecommendKeys,
        [&](const QStringList& v) { add_recommend(v[0], v[1], QStringLiteral("ADD"), v[2]); });
}

bool TNY_recommend_list::UpdateString(const QString& section, const QString& name,
                                      const QString& value) const {
    return update_list_file(Filename, section, name, value, "TNY_recommend_list");
}

// ---- hot keys ---------------------------------------------------------------------------------

TNY_hotkey_info* TNY_hotkey_list::find_hotkey(const QString& key) const {
    return find_first(items_, [&](const TNY_hotkey_info& e) { return e.key == key; });
}

TNY_hotkey_info* TNY_hotkey_list::add_hotkey(const QString& key, const QString& gubun,
                                             const QString& method, const QString& shortcut,
                                             const QString& contents, const QString& subject) {
    if (is_blank(key) || find_hotkey(key)) return nullptr;
    auto entry = std::make_unique<TNY_hotkey_info>();
    entry->key = key;
    entry->gubun = gubun;
    entry->method = method;
    entry->shortcut = shortcut;
    entry->contents = contents;
    entry->subject = subject;
    items_.push_back(std::move(entry));
    return items_.back().get();
}

TNY_hotkey_info* TNY_hotkey_list::update_hotkey(const QString& key, const QString& gubun,
                                                const QString& shortcut, const QString& contents,
                                                const QString& subject) {
    TNY_hotkey_info* entry = find_hotkey(key);
    if (!entry) return nullptr;
    entry->gubun = gubun;
    entry->shortcut = shortcut;
    entry->contents = contents;
    entry->subject = subject;
    return entry;
}

bool TNY_hotkey_list::delete_hotkey(const QString& key) {
    return erase_first(items_, [&](const TNY_hotkey_info& e) { return e.key == key; });
}

bool TNY_hotkey_list::SaveFile() const {
    return save_list_file(
        Filename, QStringLiteral("hotkey"), kHotkeyKeys, Count(),
        [&](int i) {
            const TNY_hotkey_info& e = *items_[size_t(i)];
            if (is_blank(e.key)) return QStringList();
            return QStringList{e.key, e.gubun, e.subject, e.contents, e.shortcut, e.method};
        },
        "TNY_hotkey_list");
}

bool TNY_hotkey_list::LoadFile() {
    return load_list_file(Filename, QStringLiteral("hotkey"), kHotkeyKeys,
                          [&](const QStringList& v) {
                              // key, gubun, subject, contents, shortcut, method
                              add_hotkey(v[0], v[1], v[5], v[4], v[3], v[2]);
                          });
}

bool TNY_hotkey_list::UpdateString(const QString& section, const QString& name,
                                   const QString& value) const {
    return update_list_file(Filename, section, name, value, "TNY_hotkey_list");
}

QString hotkey_file_name() {
    const QString buttons = folder_tree().buttons_dir;
    if (buttons.isEmpty()) return {};
    return QDir(buttons).filePath(QStringLiteral("nyx_hotkey_file.ver"));
}

QString hotkey_phrase_text(const TNY_hotkey_info& entry) {
    QString text;
    if (entry.method.compare(QLatin1String("AES"), Qt::CaseInsensitive) == 0)
        text = aes_cbc_decrypt_text(builtin_keys()->aes_key.toUtf8(), entry.contents);
    else
        text = QString::fromUtf8(QByteArray::fromBase64(entry.contents.toLatin1(),
                                                        QByteArray::AbortOnBase64DecodingErrors));
    return text.isEmpty() ? entry.contents : text;
}

QString hotkey_shortcut_text(int key, Qt::KeyboardModifiers modifiers) {
    const Qt::KeyboardModifiers held =
        modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier | Qt::MetaModifier);
    if (key < Qt::Key_0 || key > Qt::Key_9) return {};
    const QChar digit(u'0' + (key - Qt::Key_0));
    if (held == Qt::ControlModifier) return QStringLiteral("Ctrl+") + digit;
    if (held == Qt::AltModifier) return QStringLiteral("Alt+") + digit;
    return {};
}

std::optional<QString> hotkey_phrase_of_shortcut(const QString& kind, const QString& shortcut) {
    if (shortcut.isEmpty()) return std::nullopt;
    TNY_hotkey_list phrases;
    phrases.Filename = hotkey_file_name();
    if (phrases.Filename.isEmpty() || !phrases.LoadFile()) return std::nullopt;
    const auto plain = [](QString text) { return text.remove(u' '); };
    for (int i = 0; i < phrases.Count(); ++i) {
        const TNY_hotkey_info* entry = phrases.Items(i);
        if (entry && entry->gubun == kind &&
            plain(entry->shortcut).compare(shortcut, Qt::CaseInsensitive) == 0)
            return hotkey_phrase_text(*entry);
    }
    return std::nullopt;
}

// ---- buddy requests ---------------------------------------------------------------------------

TNY_req_buddy_item* TNY_req_buddy_list::FindById(const QString& user_id) const {
    return find_first(
        items_, [&](const TNY_req_buddy_item& e) { return ascii_equal_ci(e.user_id, user_id); });
}

bool TNY_req_buddy_list::AddReqItem(std::unique_ptr<TNY_req_buddy_item> item) {
    if (!item || FindById(item->user_id)) return false;
    items_.push_back(std::move(item));
    return true;
}

bool TNY_req_buddy_list::RemoveById(const QString& user_id) {
    for (auto it = items_.rbegin(); it != items_.rend(); ++it)
        if (ascii_equal_ci((*it)->user_id, user_id)) {
            items_.erase(std::next(it).base());
            return true;
        }
    return false;
}

int TNY_req_buddy_list::GetWaitCount() const {
    return int(std::count_if(items_.begin(), items_.end(),
                             [](const auto& e) { return e->status == QLatin1String("W"); }));
}

QString TNY_req_buddy_list::GetAllUserIds() const {
    QStringList ids;
    for (const auto& e : items_) ids << e->user_id;
    return ids.join(QLatin1Char('|'));
}
