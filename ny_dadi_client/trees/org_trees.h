// TNY_org_trees: the main window's organisation trees (TR_org1_buddy to TR_org4_buddy), built
// from person-server requests: the top classes of an organisation (6009, or 6106 with the
// manager option), the children of a class when its row opens (6013), the own department and
// the department lists of the user, and a person looked for by name (6030, with the path of
// classes down to a hit, 6031). The person client fills one data tree per organisation tree
// (TNY_ps_tree); its new rows are shown in the tree control after each request.
//
// Also the organisation tab buttons' selection (which card and tree a tab shows) and the open
// and close of their rows. What the layout does around it (the card switch, the title and find
// bar, notices) comes through TNY_org_tree_calls, which app/ fills; each is skipped while
// unset.
//
// Threads: main thread only; the requests are synchronous calls of the person client.
#pragma once

#include <QHash>
#include <QPointer>
#include <QString>
#include <memory>

#include "core/call_slot.h"
#include "model/ps_readers.h"

class TOnTreeNode;
class TOnTreeviewWidget;
class TNY_ps_tree;
class TNY_ps_tree_node;
class TNY_contacts_item;

struct TNY_org_tree_calls {
    // Switches the list card to a tab kind (the kinds of layout/main_tab_kind.h).
    TNY_call<void(int kind)> show_tab{"org_tree", "show_tab"};
    // The organisation name labels show the current slot's tab.
    TNY_call<void()> show_org_tab{"org_tree", "show_org_tab"};
    // After a selection: the title and find bar again, the tree's scroll bar hidden, the tree
    // repainted.
    TNY_call<void()> after_select{"org_tree", "after_select"};
    // The tree the tab shows now (FC_current_treeview).
    TNY_call<TOnTreeviewWidget*()> current_tree{"org_tree", "current_tree"};
    // A short notice of a text at the main window.
    TNY_call<void(const QString& text, int ms)> notice{"org_tree", "notice"};
    // The people found are watched for their presence ("|" ids).
    TNY_call<void(const QString& ids)> register_friends{"org_tree", "register_friends"};
    // The text of the find box over the organisation trees.
    TNY_call<QString()> find_box_text{"org_tree", "find_box_text"};
    // A person the request read (its state before it), or the end of the request's people
    // (no person): their pictures are asked for and the tree repainted as they come.
    TNY_call<void(int prev_state, TNY_contacts_item* user, TNY_ps_read_after_kind kind)> after_read{
        "org_tree", "after_read"};
};

class TNY_org_trees {
public:
    TNY_org_trees();
    ~TNY_org_trees();
    TNY_org_trees(const TNY_org_trees&) = delete;
    TNY_org_trees& operator=(const TNY_org_trees&) = delete;

    TNY_org_tree_calls calls;

    // The four tree controls (slots 1 to 4); rows they show are made here.
    void bind(TOnTreeviewWidget* org1, TOnTreeviewWidget* org2, TOnTreeviewWidget* org3,
              TOnTreeviewWidget* org4);
    // Empties every tree and its data (logout, a rebuild of all trees).
    void clear_all();
    [[nodiscard]] bool holds(const TOnTreeviewWidget* tree) const;
    // The person-search result: the data tree the person search fills (its rows are made in
    // the tree control by PL_show_search_result), and emptied.
    TNY_ps_tree* bind_search(TOnTreeviewWidget* tree);
    void PL_show_search_result();
    void PL_clear_search_result();

    // An organisation tab button was pressed: its code, its tag and its caption.
    void PL_click_btn_org_select(const QString& code, int tag, const QString& caption);
    // What slot n's tab builds: the own department, the department lists or the organisation.
    void PL_org_slot_action(int n);
    // The organisation code: kind 1 the own-department slot's, 2 the department-lists slot's,
    // 0 the tree's slot (trees other than 2 and 3 count as slot 1). Empty for another slot.
    [[nodiscard]] QString PL_get_org_code(int kind, const TOnTreeviewWidget* tree) const;
    // The top classes of the organisation into the current tree (once, unless clear).
    void PL_build_self_org(bool clear, bool find_self);
    // "MYORG": the own group and the concurrent departments; "DYNAMIC": the department lists.
    void PL_build_org(const QString& kind);
    // One request into the tree: the top classes (6009/6106) or the path to a user (6031).
    bool PL_get_parent_buddy(TOnTreeviewWidget* tree, int command, const QString& user_id,
                             int class_id, const QString& org_code);
    // The children of a class row (or of a group code); true when people came back. done, when
    // given, tells whether the request itself succeeded.
    bool PL_get_child_buddy(TOnTreeviewWidget* tree, TOnTreeNode* row, const QString& org_code,
                            const QString& group_code, bool* done = nullptr);
    // Opens or closes a group row, reading its children the first time.
    void PL_buddy_treeview_selected_node_action(TOnTreeviewWidget* tree, TOnTreeNode* row,
                                                bool keep_open);
    // Finds a person by a text in the tree and selects the row (action 0: the person's group).
    void PL_org_treeview_find_buddy(const QString& text, TOnTreeviewWidget* tree, int action);
    // The organisation tree (1 to 3) that shows the chart of an organisation code: the first
    // whose code it is, never the own-department tree; 0 for none.
    [[nodiscard]] int PL_org_tree_of_code(const QString& org_code) const;
    // Opens the tree down to the class of seq: from the top row, each class row on the way opens
    // (its children read the first time), for at most 5000 ms. The class's row is selected,
    // opened with all below it and its parent open; null when it was not reached.
    TOnTreeNode* PL_org_treeview_open_group(int seq, TOnTreeviewWidget* tree);

    // An organisation request runs. The requests share one event holder, so none starts while
    // another runs, from whichever entry point (tab buttons, row opens, finds, builds).
    bool self_read_org_server = false;
    // The people the last organisation find matched, one item each.
    TNY_ps_popup_menu PM_find_org;
    // Raised while a row is being opened (releases in the trees are ignored meanwhile): the
    // person trees' flag, which app/ points here.
    bool* FC_expanded_treeview = nullptr;
    QString FC_selected_org_caption;
    // The minimum length of a find text (its display length: ASCII 1, others 2).
    int max_search_length = 2;

private:
    struct Slot;
    [[nodiscard]] Slot* slot_of(const TOnTreeviewWidget* tree) const;
    // One organisation request into the slot's data; false (nothing sent) while another runs.
    bool search(int command, Slot& slot, TNY_ps_tree_node* parent, int class_id,
                const QString& code, const QString& org_code, const QString& user_id, QString* ids,
                TNY_ps_popup_menu* menu = nullptr);
    // The first row from the top whose item's class id is seq, walked for at most 5000 ms.
    TOnTreeNode* find_row(TOnTreeviewWidget* tree, int seq) const;
    // The data rows not shown yet become rows of the control, under row.
    void mirror(Slot& slot, TOnTreeNode* row, const TNY_ps_tree_node* parent);
    // The control row of one data row, under parent.
    TOnTreeNode* show_row(Slot& slot, TOnTreeNode* parent, TNY_ps_tree_node& node);
    void clear(Slot& slot);
    void set_expanding(bool on);
    TNY_ps_tree_node* add_top_row(Slot& slot, const QString& org_code);
    std::unique_ptr<Slot> slots_[4];
    std::unique_ptr<Slot> search_;
};
