// TNY_selected_users: the selected-users bar of the main window's right-hand pane
// (TR_selected_users), which collects people for a group action: one row per person, with his
// presence picture; a count label above it; the empty look (a text, the bar hidden) when it
// holds nobody.
//
// Threads: main thread only.
#pragma once

#include <QPointer>
#include <QString>

#include "core/call_slot.h"

class QLabel;
class QWidget;
class TOnTreeNode;
class TOnTreeviewWidget;
class TNY_contacts_item;

class TNY_selected_users {
public:
    // The bar, its count label, the panel that holds it and the panel's empty text.
    void bind(TOnTreeviewWidget* bar, QLabel* count, QWidget* form, QLabel* empty);

    // Whether the right-hand pane is shown (the bar shows with it).
    TNY_call<bool()> right_pane_shown{"selected_users", "right_pane_shown"};
    // The pane laid out at the right once the bar shows.
    TNY_call<void()> layout_right{"selected_users", "layout_right"};

    [[nodiscard]] bool PL_is_selected_user(const QString& user_id) const;
    // Nothing for null, for a person already in the bar, the chat bot or the birthday row.
    void PL_add_selected_user(TNY_contacts_item* user, bool scroll_back = false);
    // Every known id of the "|" list; the bar scrolls back to its top afterwards.
    void PL_add_selected_users_by_ids(const QString& ids);
    void PL_add_selected_user_node(const TOnTreeNode* row);
    void PL_delete_selected_user_node(TOnTreeNode* row);
    // All rows removed and the empty look shown.
    void btn_clear_usersClick();
    // The ids of the bar's people ("|"), in row order.
    [[nodiscard]] QString user_ids() const;

    // The count label's text for n people.
    [[nodiscard]] static QString count_text(int n);
    // count_text as the bar's plain label shows it: rich text, the count in its colour.
    [[nodiscard]] static QString count_label_text(int n);

private:
    void update_count();
    void show_empty();

    QPointer<TOnTreeviewWidget> bar_;
    QPointer<QLabel> count_;
    QPointer<QWidget> form_;
    QPointer<QLabel> empty_;
};
