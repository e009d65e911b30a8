// The person trees' drags, group-row buttons and the selected-users bar joined to the main
// window: the drag pictures, the dialers, the sub-group and department pickers, the bar's
// controls.
//
// Threads: main thread only.
#pragma once

class TFM_main;

void compose_tree_interaction(TFM_main& window);
void release_tree_interaction(TFM_main& window);
