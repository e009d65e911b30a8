// The rows a person-search result adds for one person: a node under a group of a result tree,
// or a row of a result list whose sub-items follow the list's column captions and the
// configured extra columns (FC_listview_search).
//
// Threads: main thread only, like the views.
#pragma once

#include <QString>
#include <QStringList>

class TNY_contacts_item;
class TOnTreeview;
class TOnTreeNode;

// A result list as the search fills it; the window maps it onto its list control.
class TNY_search_list_view {
public:
    virtual ~TNY_search_list_view() = default;
    [[nodiscard]] virtual QStringList column_captions() const = 0;
    // A new row for the person with an empty caption; its index.
    virtual int add_row(TNY_contacts_item* person, int image) = 0;
    virtual void add_sub_item(int row, const QString& text, int image) = 0;
};

// The person as a node under group (null: the top level): display name (decorated), the person
// as data, the presence state as image and a height of 5 rows with pictures, else 3. Null for
// a missing tree or person.
TOnTreeNode* get_search_treeview_column_value(TOnTreeview* tree, TNY_contacts_item* person,
                                              TOnTreeNode* group);
// One row for the person: a sub-item per column whose caption is one of the known column
// texts, then one per configured extra column. Nothing for a missing list or person.
void get_search_listview_column_value(TNY_search_list_view* list, TNY_contacts_item* person);
