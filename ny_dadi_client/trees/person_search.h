// Person searches of the main window: a search for a list of user ids on the main thread, on
// a background thread, and as a bounded wait with one retry; the text search of the search
// tab with its three request forms; the members of virtual groups.
//
// Threads: main thread only. A background search runs its request on a PS thread and clears
// FC_loading_user_buddy on the main thread when it ends.
#pragma once

#include <QObject>
#include <QString>
#include <memory>
#include <vector>

#include "model/ps_requests.h"  // TNY_ps_event, TNY_ps_thread, TNY_picture_thread_type

struct TNY_dadi_config;
struct TNY_trees_context;

// Where a search shows its results and its wait animation: the tree the readers fill (may be
// null) and the control that carries the animation (the tree when null).
struct TNY_search_view {
    TNY_ps_tree* tree = nullptr;
    const void* control = nullptr;
};

// ---- request texts of the text search -------------------------------------------------------

// Field list form, sent as 6053 (kind "GROUP": 6054).
[[nodiscard]] QString PL_make_ps_json_field_data(const TNY_dadi_config& c, const QString& text,
                                                 const QString& kind, const QString& company);
// General or detail form, sent as 6056.
[[nodiscard]] QString PL_make_ps_json_field_data_all(const TNY_dadi_config& c, const QString& text,
                                                     const QString& kind, bool detail,
                                                     const QString& company);
// Common search form with paging, sent as 6059.
[[nodiscard]] QString PL_make_ps_json_field_data_users(const TNY_dadi_config& c,
                                                       const QString& text, const QString& kind,
                                                       bool detail, const QString& company);
// The request text and command the settings choose for a text search.
[[nodiscard]] QString text_search_json(const TNY_dadi_config& c, const QString& text,
                                       const QString& kind, const QString& company);
[[nodiscard]] int text_search_command(const TNY_dadi_config& c, const QString& kind);
// "<recv>\r<cc>\r<bcc>" from a 6057 answer; all ids found go to ids ("|"-joined).
[[nodiscard]] QString virtual_group_text(const QString& answer, QString& ids);
// The first max_ids ids of a "|" list (all for max_ids <= 0), empty ones dropped.
[[nodiscard]] QString first_user_ids(const QString& ids, int max_ids);

class TNY_person_search {
public:
    explicit TNY_person_search(TNY_trees_context& context);
    ~TNY_person_search();  // waits for a background search
    TNY_person_search(const TNY_person_search&) = delete;
    TNY_person_search& operator=(const TNY_person_search&) = delete;

    // One search on this thread. False while closing or for an empty id list (nothing sent).
    // The animation is stopped and the event freed also on failure.
    bool PL_search_ps(int command, bool buddy_user, int max_ids, bool wait_animation,
                      TNY_search_view view, TNY_picture_thread_type picture, const QString& kind,
                      const QString& ids);
    // One search on a PS thread; returns at once. FC_loading_user_buddy stays set until the
    // thread's end reached the main thread. A second call while one runs waits for the first.
    void PL_search_ps_thread(int command, bool buddy_user, int max_ids, bool wait_animation,
                             TNY_search_view view, TNY_picture_thread_type picture,
                             const QString& ids);
    // A 6005 search with one retry inside a bounded wait (30,000 ms). The result is that of
    // the last attempt; with check_count an answer without records counts as a failure.
    bool PL_search_ps_wait(int command, bool check_count, bool wait_animation, TNY_search_view view,
                           TNY_picture_thread_type picture, const QString& ids, bool buddy_user);
    bool PL_search_user(int command, const QString& json, const QString& retry_kind,
                        bool show_error, bool wait_animation, TNY_search_view view,
                        const QString& kind);
    // The search tab's text search.
    void PL_user_search_buddy(const QString& text, const QString& kind, const QString& company);
    // The members of virtual groups as "<recv ids>\r<cc ids>\r<bcc ids>"; their records are
    // loaded with a 6005 search.
    QString PL_get_virtual_group_user(const QString& json);

    // The main window's own event of background searches.
    TNY_ps_event FC_ps_event;
    // Pause after a failed attempt of PL_search_ps_wait.
    int retry_pause_ms = 500;

private:
    void setup_event(TNY_ps_event& event) const;

    TNY_trees_context& ctx_;
    std::unique_ptr<TNY_ps_thread> thread_;
    // Searches replaced while still out: each ends on its own and goes at the next search.
    std::vector<std::unique_ptr<TNY_ps_thread>> retired_;
    QObject context_;
};
