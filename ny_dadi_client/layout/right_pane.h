// The right-hand pane of the main window and its two widths: in mini mode only the lists
// show; in full mode a splitter and the pane with the detail of the selected row. The toggle
// button of the title bar switches the mode; the choice and the full width are stored in the
// settings file, and the window is kept inside its monitor's work area.
//
// Threads: main thread only.
#pragma once

class TNY_main_layout;

class TNY_right_pane {
public:
    explicit TNY_right_pane(TNY_main_layout& m) : m_(m) {}

    // The base minimum width of the window and the minimum width of the pane.
    static constexpr int kMinFormWidth = 380;
    static constexpr int kMinRightWidth = 480;
    // The narrowest the lists are dragged beside the pane.
    static constexpr int kMinListWidth = 340;

    void PL_click_tab_visible_menu();
    // Shows or hides the pane without changing the window width.
    void PL_set_tab_right_visible(bool visible);
    void PL_change_form_mode(bool hide_lists, bool keep_width);
    void PL_keep_form_in_screen();
    void PL_apply_view_list_options();
    // The title bar follows the list area's width: once the first layout is done, that width
    // is the mini form's, and the window with the pane keeps room for both.
    void PA_buddy_titleResize();
    // The splitter beside the pane was dragged: the lists' width is kept.
    void SPLIT_tab_right_partMoved();

    // The hint of the toggle button: 8000139 collapse (full mode), 600407 expand.
    [[nodiscard]] bool collapse_look() const { return collapse_; }

private:
    void align_full();
    void align_mini();
    bool collapse_ = false;
    bool changing_mode_ = false;
    TNY_main_layout& m_;
};
