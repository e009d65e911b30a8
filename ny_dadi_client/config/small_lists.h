// The small per-user lists that windows and packet handlers share: highlight keywords,
// video-meeting accounts, received surveys and survey answers, recommended answers, text hot
// keys and pending buddy requests. Each list owns its entries (a removed entry is freed) and
// finds, adds, updates and deletes by a key that compares exactly unless said otherwise.
// The recommendation and hot-key lists also read and write themselves as an INI file named by
// their Filename (nothing is written while it is empty).
//
// The lists are not locked: main thread only.
#pragma once

#include <QRect>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

struct TNY_keyword_info {
    QString keyword, gubun, color;
    QRect close_rect;  // hit area a view draws for the keyword
};

// A video-meeting account as the server delivers it; client_secret and the tokens are secrets.
struct TNY_zoom {
    QString zoom_id, account_id, client_secret, client_id, group_name, access_token, refresh_token,
        status;
};

struct TNY_survey_record {
    QString survey_sender, survey_key, survey_seq, survey_multi_opt, survey_item, survey_title,
        survey_type;
};

struct TNY_survey_recv_item {
    QString msg_key, msg_kind;
    std::vector<TNY_survey_record> survey_list;
    // The first record with that survey_key, or null.
    [[nodiscard]] TNY_survey_record* find_survey_key(const QString& key);
};

struct TNY_survey_answer_record {
    QString survey_type, survey_seq, survey_count, survey_item_seq, survey_answer_text,
        survey_answer_userid;
};

struct TNY_survey_answer_item {
    QString msg_key, survey_key, survey_all_cnt, survey_all_list, survey_parti_cnt,
        survey_parti_list;
    std::vector<TNY_survey_answer_record> survey_answer_list;
};

struct TNY_recommend_info {
    QString key, keyword, contents, gubun;
};

struct TNY_hotkey_info {
    QString key, gubun, subject, contents, shortcut;
    QString method = QStringLiteral("AES");
};

struct TNY_req_buddy_item {
    QString user_id, user_name, comp_name, group_name;
    int req_id = -1;
    QString g_id;
    QString status;  // "W" while the request waits
};

// An owning list of entries in insertion order.
template <typename T>
class TNY_owned_list {
public:
    [[nodiscard]] int Count() const { return int(items_.size()); }
    [[nodiscard]] T* Items(int i) const {
        return i >= 0 && i < Count() ? items_[size_t(i)].get() : nullptr;
    }
    void Clear() { items_.clear(); }

protected:
    std::vector<std::unique_ptr<T>> items_;
};

class TNY_keyword_list : public TNY_owned_list<TNY_keyword_info> {
public:
    [[nodiscard]] TNY_keyword_info* find_keyword(const QString& keyword) const;
    // Adds an entry unless the keyword is blank or present; returns the new entry or null.
    TNY_keyword_info* add_keyword(const QString& gubun, const QString& keyword,
                                  const QString& color);
    bool delete_keyword(const QString& keyword);
};

class TNY_zoom_list : public TNY_owned_list<TNY_zoom> {
public:
    [[nodiscard]] TNY_zoom* find_zoom_id(const QString& id) const;
    TNY_zoom* add_zoom_id(const QString& id, const QString& account_id, const QString& group_name,
                          const QString& client_id, const QString& client_secret);
    // Any account, each equally likely (cryptographic generator); null for an empty list.
    [[nodiscard]] TNY_zoom* get_random_zoom_id() const;
};

class TNY_recommend_list : public TNY_owned_list<TNY_recommend_info> {
public:
    QString Filename;

    [[nodiscard]] TNY_recommend_info* find_recommend(const QString& key) const;
    // Adds an entry unless the key is blank or present; returns the new entry or null.
    TNY_recommend_info* add_recommend(const QString& key, const QString& keyword,
                                      const QString& gubun, const QString& contents);
    // For the entry of key: keyword, contents and kind, and the key when new_key is not empty.
    TNY_recommend_info* update_recommend(const QString& key, const QString& keyword,
                                         const QString& new_key, const QString& gubun,
                                         const QString& contents);
    bool delete_recommend(const QString& key);

    // Replaces the file with sections "recommend<i>" for the entries whose keyword is not
    // blank and the total count in [info]. False (logged) when it cannot be written.
    bool SaveFile() const;
    // Adds the file's entries (kind "ADD"), skipping blank and repeated keys. False when the
    // file is missing or unreadable.
    bool LoadFile();
    bool UpdateString(const QString& section, const QString& name, const QString& value) const;
};

class TNY_hotkey_list : public TNY_owned_list<TNY_hotkey_info> {
public:
    QString Filename;

    [[nodiscard]] TNY_hotkey_info* find_hotkey(const QString& key) const;
    TNY_hotkey_info* add_hotkey(const QString& key, const QString& gubun, const QString& method,
                                const QString& shortcut, const QString& contents,
                                const QString& subject);
    // Leaves method and the key unchanged.
    TNY_hotkey_info* update_hotkey(const QString& key, const QString& gubun,
                                   const QString& shortcut, const QString& contents,
                                   const QString& subject);
    bool delete_hotkey(const QString& key);

    // Sections "hotkey<i>" for the entries whose key is not blank, then the count in [info].
    bool SaveFile() const;
    bool LoadFile();
    bool UpdateString(const QString& section, const QString& name, const QString& value) const;
};

// The hot-key file of the client: "nyx_hotkey_file.ver" in the buttons folder of the data
// folder (empty before the folder tree is made).
[[nodiscard]] QString hotkey_file_name();
// A phrase's stored text: AES under the built-in key when its method is "AES", else base64;
// the stored text itself when it does not decode.
[[nodiscard]] QString hotkey_phrase_text(const TNY_hotkey_info& entry);
// The shortcut text a phrase's key is stored as ("Ctrl+3", "Alt+3"): a digit with Ctrl or Alt
// alone; empty for any other key.
[[nodiscard]] QString hotkey_shortcut_text(int key, Qt::KeyboardModifiers modifiers);
// The phrase of the kind ("chat", "note") stored under that shortcut text in the phrase file;
// none when no phrase of the kind has it.
[[nodiscard]] std::optional<QString> hotkey_phrase_of_shortcut(const QString& kind,
                                                               const QString& shortcut);

class TNY_req_buddy_list : public TNY_owned_list<TNY_req_buddy_item> {
public:
    // User ids compare with ASCII case ignored.
    [[nodiscard]] TNY_req_buddy_item* FindById(const QString& user_id) const;
    // Refuses (and frees) a request for a user id already present: false. Otherwise appends.
    bool AddReqItem(std::unique_ptr<TNY_req_buddy_item> item);
    // Removes the last request of that user id.
    bool RemoveById(const QString& user_id);
    [[nodiscard]] int GetWaitCount() const;
    // The user ids in order, "|"-separated, no trailing delimiter.
    [[nodiscard]] QString GetAllUserIds() const;
};
