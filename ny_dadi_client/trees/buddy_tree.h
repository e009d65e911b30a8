// The buddy tree of the main window: the contacts request (6201), the model built from its
// answer and the local cache on a pool task, the view filled on the main thread, the expanded
// groups, the live filter, and the group content fetched when a kind row opens (6204, 6205)
// with the department-group list.
//
// Threads: every routine runs on the main thread except the model build, which fills a
// detached root on the pool task; the finish step swaps it in and writes the settings there.
#pragma once

#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QThreadPool>
#include <atomic>
#include <memory>
#include <vector>

struct TNY_dadi_config;
struct TNY_trees_context;
class TNY_buddy_tree_view;
class TNY_contacts_item;
class TNY_contacts_node;
class TNY_person_search;

// The address-book entries of a model's outside persons (the registry does not hold them).
using TNY_outside_entries = std::vector<std::unique_ptr<TNY_contacts_item>>;

// The kind words in tree order, each with its caption's dictionary number.
struct TNY_contacts_kind {
    const char* word;
    QString (*caption)();  // the dictionary text
    bool create_group;
};
[[nodiscard]] const std::vector<TNY_contacts_kind>& contacts_kinds();

// The 6201 request; kinds gets the comma list of the asked kinds in tree order.
[[nodiscard]] QString PL_create_contacts_json(bool callcenter, bool chat, bool dept,
                                              bool callAddress, bool agile, bool share, bool coop,
                                              QString& kinds);
// The kinds the settings ask for, as PL_create_contacts_json receives them.
struct TNY_contacts_flags {
    bool callcenter = false, chat = false, coop = false, share = false, agile = false, dept = false,
         callAddress = false;
};
[[nodiscard]] TNY_contacts_flags contacts_flags(const TNY_dadi_config& c);
// The 6204 and 6205 request of one group.
[[nodiscard]] QString PL_create_contacts_tree_json(const QString& kind, const QString& group_id);

// One part of the contacts answer added to a model (any thread, detached root). from_file:
// the document is the cached object { "<kind>": [...] }; otherwise the "data" object of the
// answer, whose part is written to the cache (its text taken as it stands from answer, the
// whole answer text, when given). Returns the member ids ("<id>|" each).
QString PL_make_user_buddy_json(TNY_contacts_node* root, const QString& kind,
                                const QJsonObject& document, bool from_file, const QString& user_id,
                                TNY_outside_entries& outside, QStringView answer = {});

class TNY_buddy_tree {
public:
    TNY_buddy_tree(TNY_trees_context& context, TNY_person_search& search);
    ~TNY_buddy_tree();  // waits for a build task
    TNY_buddy_tree(const TNY_buddy_tree&) = delete;
    TNY_buddy_tree& operator=(const TNY_buddy_tree&) = delete;

    // Runs the 6201 request; the answer stays in the person client's answer text.
    bool PL_get_user_buddy();
    // Starts a build unless one runs (or the buddy tree is switched off).
    void PL_build_user_buddy(bool clear, bool first_fill, bool friends);
    // The model of the held answer below a new root (the kind nodes at least). Any thread;
    // hashes to store are collected for the finish step.
    std::unique_ptr<TNY_contacts_node> PL_set_contacts_user_tree(const QString& answer,
                                                                 TNY_outside_entries& outside);
    void PL_task_finish_make_user_buddy_tree(bool first_fill, bool friends);
    void PL_make_user_buddy_treeview(TNY_buddy_tree_view* view, const QString& find, bool first,
                                     bool expand);
    void PL_reset_contacts();
    // Refills the buddy tree for the typed text (a lone initial consonant matches the names
    // whose syllable starts with it); a text that ends in half a character waits.
    void PL_filter_user_buddy(const QString& text);
    void PL_auto_expand_buddy_group();
    void PL_set_expand_buddy_group(const QString& code, bool add);

    // Group content when a kind row opens.
    bool PL_get_user_buddy_tree(TNY_contacts_node* node);
    void PL_make_user_buddy_tree_server(TNY_contacts_node* node);
    bool PL_get_user_buddy_tree_group(const QString& json);
    // The department list (6204 on a pool task, waited for at most dept_wait_ms).
    bool PL_get_dept_group();
    void PL_read_dept_group();

    [[nodiscard]] const QStringList& expanded_groups() const { return expanded_; }
    int dept_wait_ms = 5000;

private:
    struct HashUpdate {
        QString TNY_dadi_config::*field;
        QString key;  // without the user id
        QString value;
    };
    // Reads a cached part (its members searched first); false when the part's file is gone.
    bool PL_read_user_buddy_local(TNY_contacts_node* root, const QString& kind,
                                  TNY_outside_entries& outside);
    // Runs fn on the main thread and waits for it (at once when already there).
    void run_on_main(const std::function<void()>& fn);
    // Frees the live model (its rows and back-links first) and its outside entries.
    void free_live_model();
    // Before the user entries are freed (a logout): a build still running ends first, the
    // model it made is freed, and its finish, posted or not, installs nothing.
    void free_all_models();
    void add_hash(QString TNY_dadi_config::*field, const QString& key, const QString& value);

    TNY_trees_context& ctx_;
    TNY_person_search& search_;
    QStringList expanded_;
    std::vector<HashUpdate> hashes_;  // filled by the build task, taken by the finish step
    std::unique_ptr<TNY_contacts_node> built_;
    TNY_outside_entries built_outside_, outside_;  // of the task's model, of the live model
    std::atomic<bool> stopping_{false};
    std::atomic<bool> dropping_{false};  // free_all_models waits for the build task
    std::atomic<int> generation_{0};     // moved by free_all_models
    QThreadPool pool_;                   // the build task
    QThreadPool dept_pool_;              // the department-list request
    QObject context_;
};
