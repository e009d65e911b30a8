// TNY_tree_interaction: the drags out of the main window's person trees and the buttons of
// their group rows.
//
// A left press on a row arms a drag; once the mouse leaves the drag distance with the button
// held, the chosen people (or the group, for a top-level row) travel in the program's own drag
// format with a picture of their names, and the drop handler of the window under the mouse
// reads the drag state kept here (the source tree's name, the dragged row, the people's ids).
// A release on a group row's link, note, "more" or remote button runs that button: a phone
// link, a dial, a new sub-group or the department picker, through the calls that app/ fills.
//
// Threads: main thread only.
#pragma once

#include <QPixmap>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <functional>

#include "core/call_slot.h"
#include "model/user_drag_format.h"

class QMimeData;
class QWidget;
class TOnTreeNode;
class TOnTreeviewWidget;
class TNY_contacts_node;

// Runs the drag of data out of source and returns what the target did. Unset, the system's drag
// loop runs (QDrag); a platform without one (offscreen windows) and window tests install a
// runner that hands the drag events to the window under the mouse. The runner takes data.
using TNY_tree_drag_runner = std::function<Qt::DropAction(
    QWidget* source, QMimeData* data, const QPixmap& picture, Qt::DropActions actions)>;
// Installs the runner (empty removes it); returns the one it replaced.
TNY_tree_drag_runner set_tree_drag_runner(TNY_tree_drag_runner runner);
// Runs a drag through the installed runner, else the system's drag loop.
Qt::DropAction run_tree_drag(QWidget* source, QMimeData* data, const QPixmap& picture,
                             Qt::DropActions actions);

struct TNY_tree_interaction_calls {
    // The ids ("|") of the people chosen in the tree: the selected persons, a group's people.
    TNY_call<QString(TOnTreeviewWidget* tree)> selected_ids{"tree_interaction", "selected_ids"};
    // The drag picture: the group's name, else the people's names (at most 5, then "...");
    // false when it cannot be made.
    TNY_call<bool(TOnTreeviewWidget* tree, bool group, const QString& name, const QString& ids,
                  QPixmap& picture)>
        drag_picture{"tree_interaction", "drag_picture"};
    // The group-row buttons: a phone link opened, a number dialled (dial characters only), a
    // sub-group asked for and created below the row, the department picker over the row.
    TNY_call<void(const QString& url)> open_phone_url{"tree_interaction", "open_phone_url"};
    TNY_call<void(const QString& number)> dial{"tree_interaction", "dial"};
    TNY_call<void(TOnTreeviewWidget* tree, TOnTreeNode* row)> new_sub_group{"tree_interaction",
                                                                            "new_sub_group"};
    TNY_call<void(TOnTreeviewWidget* tree, TOnTreeNode* row)> pick_departments{"tree_interaction",
                                                                               "pick_departments"};
};

class TNY_tree_interaction {
public:
    TNY_tree_interaction_calls calls;

    // ---- drags ---------------------------------------------------------------------------------
    // A left press on row at (x, y) arms the drag detection.
    void arm(TOnTreeviewWidget* tree, TOnTreeNode* row, int x, int y);
    // A move: with the left button held beyond the drag distance the drag starts (and runs
    // until it is dropped); true when it did.
    bool drag_detect(TOnTreeviewWidget* tree, int x, int y, bool left_held);
    // A release: the armed drag is forgotten.
    void release(TOnTreeviewWidget* tree);
    // Starts the drag of the tree's chosen people, or of the row's group when it is a
    // top-level row. False when nothing was dragged (the flags are cleared again).
    bool start_drag(TOnTreeviewWidget* tree, TOnTreeNode* row);
    // Every drag flag and the source name cleared (a drop or a leave).
    void clear_drag();

    // The name of the control where the current drag started (Self_drag_source_ctrl_name).
    QString Self_drag_source_ctrl_name;
    TNY_user_DataFormat FC_drag_user;
    QString FC_drag_user_text;  // the group's name or the people's ids
    QString FC_drag_ids;        // the dragged people's ids ("|"), empty for a group drag
    bool FC_treeview_dragging = false;
    bool FC_dragging_group = false;
    // The dragged row; not owned, compared only once the drag ended.
    TOnTreeNode* FC_current_treenode = nullptr;
    QPointer<TOnTreeviewWidget> FC_drag_tree;

    // ---- group-row buttons ---------------------------------------------------------------------
    // A left release at x on a group row (outside its check box): runs the button under x;
    // true when one acted.
    bool group_zone(TOnTreeviewWidget* tree, TOnTreeNode* row, TNY_contacts_node* group, int x);

private:
    QPointer<TOnTreeviewWidget> armed_tree_;
    TOnTreeNode* armed_row_ = nullptr;
    QPoint armed_at_;
};
