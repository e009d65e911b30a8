// The person trees' drags, group-row buttons and the selected-users bar joined to the main
// window: the drag pictures, the dialers, the sub-group and department pickers, the bar's
// controls.
//
// Threads: main thread only.
#pragma once

class QPoint;
class TFM_main;
class TOnTreeviewWidget;

void compose_tree_interaction(TFM_main& window);
void release_tree_interaction(TFM_main& window);
// The add button of a person tree: the popup of the add, memo and chat entries that fit the
// tree and the tab, at the screen point below the button.
void TR_user_buddyAddButtonClick(TFM_main& window, TOnTreeviewWidget* tree, const QPoint& at);
