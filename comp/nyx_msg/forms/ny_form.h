// TNY_form: the window class every window of the client derives from. On top of the common
// form it keeps the window's key (which names its geometry file), the overridable steps
// through which language, skin, scale, configuration and pictures reach a window, the
// menu skin colours, the flags of the program's own pop-up and modal loops, and the close
// rule: a window refuses to close until it has finished showing and while a deferred
// callback runs; when it closes it saves its geometry unless NoSaveForm.
//
// A window is made by its opener, which sets form_key and registers it with the open-window
// list (form_list.h); destroying it takes it out of the list. objectName() is the window's
// component name.
//
// Threads: main thread only.
#pragma once

#include <QPointer>
#include <QString>
#include <functional>

#include "config/color_math.h"
#include "core/rect.h"
#include "forms/common_form.h"

class QAction;
class QCloseEvent;
class QMenu;
class TNY_menu_style;
class QShowEvent;
class TNY_emoticons;
struct TNY_form_box;

// The kinds of registered windows, in this order (0 to 14).
enum TNY_form_type {
    uft_backup,
    uft_modal,
    uft_modaless,
    uft_thread,
    uft_chat,
    uft_message,
    uft_web,
    uft_recv_message,
    uft_alert,
    uft_survey,
    utf_search,
    uft_sms,
    uft_addr,
    uft_sip,
    uft_profile
};

enum TNY_modal_kind { umk_none, umk_ok, umk_cancel, umk_close, umk_btn2, umk_btn3 };

// The modal result a button hands its window (0: none); the modal loops end on any other.
enum TModalResult : int {
    mrNone = 0,
    mrOk = 1,
    mrCancel = 2,
    mrAbort = 3,
    mrRetry = 4,
    mrIgnore = 5,
    mrYes = 6,
    mrNo = 7,
    mrAll = 12
};

class TNY_form;
// Asked before a pop-up loop ends; setting close to false keeps it running.
using TNY_form_close = std::function<void(TNY_form* sender, bool& close)>;

class TNY_form : public TNY_common_form {
    Q_OBJECT

public:
    explicit TNY_form(QWidget* owner = nullptr);
    ~TNY_form() override;

    // ---- properties (defaults as the constructor sets them) ------------------------------
    bool NoSaveForm = false;  // geometry not saved at close
    bool NoReadForm = false;  // geometry not loaded at show
    bool DrawShadow = false;
    TNY_form_type form_type = uft_modaless;
    TColor frameColor = clWindow;
    TColor textColor = clWindowText;
    TColor backColor = clWindow;
    TColor select_frameColor = clBlack;
    TColor select_bodyColor = gfx_color_lighten(clBlack, 64);
    TColor select_textColor = clWindow;
    bool ownerdraw = true;
    bool gradation = false;
    TNY_emoticons* emoticons = nullptr;  // not owned
    void* images = nullptr;              // not owned
    int menuItemHeight = 0;
    bool use_parent = false;
    bool activating = false;
    bool no_deactive = false;
    bool use_form = false;
    bool recreate_form = false;
    bool no_mouse_move = false;
    int popup_position = 1;
    bool pos_left = false;
    TRect pos_rect;
    int edge = 0;
    QPoint pos_at;
    bool form_close = false;
    bool use_auto_close = false;
    bool working = false;
    bool resizing = false;
    QPointer<QWidget> PopupAtControl;
    QPointer<TNY_form> main_form;  // reference window for placement
    QPointer<QWidget> hide_ctrl;
    QPointer<TNY_form> parent_form;
    bool use_parent_main = false;
    // Kept out of the desktop's taskbar and pager (dialogs, pop-ups, alerts): a tool window
    // alone is not, as panels that list utility windows show it.
    bool no_taskbar_button = false;
    bool cascade = true;
    QString CheckImageFile, RadioImageFile, UnCheckImageFile, RadioOffImageFile;
    // The picture at the right of items with sub-items (empty: the style's own arrow).
    QString menu_arrow_file;
    bool looping = false;
    TNY_modal_kind DialogResult = umk_none;
    int ModalResult = mrNone;  // set by the window's buttons
    // Shows a help context; without it help buttons click as ordinary buttons.
    std::function<void(int help_context)> OnHelp;
    bool no_save_form = false;      // placed from defaults only
    bool no_set_mini_form = false;  // no default minimum size
    QPointer<TNY_form> related_form;
    // Why the last pop-up loop ended (a "break-..." text) and whether it closed the window.
    QString popup_break_reason;
    bool popup_closed_at_end = false;
    bool force_close = false;
    QString ParentName;
    bool auto_close = false;
    bool UseBackColor = false;
    TColor treeview_color = clWindow;
    TColor treeview_hot_color = gfx_color_darken(clWindow, 8);
    TColor treeview_pen_color = gfx_color_darken(gfx_color_darken(clWindow, 8), 8);
    TColor treeview_sel_st_color = gfx_color_lighten(gfx_color_darken(clWindow, 8), 192);
    TColor treeview_selected_color = 0;
    TNY_form_close OnPopupLoopBreak;
    int IniLeft = 0, IniTop = 0;
    bool alert_click = false, unread_data = false;
    int separator_height = 8;
    bool skin_applied = false;

    [[nodiscard]] TColor bodyColor() const { return body_color_; }
    // Also derives the selection colours: a readable text colour for the body lightened by
    // 64 as the selection body, and the text colour readable on that.
    void set_bodyColor(TColor colour);
    [[nodiscard]] const QString& form_key() const { return form_key_; }
    // Names the geometry file after the key (a key that is no safe file name names none) and
    // reads IniLeft and IniTop from it; a first "dial_phone" file starts 270 wide.
    void set_form_key(const QString& key);
    [[nodiscard]] const QString& config_file() const { return config_file_; }
    [[nodiscard]] int work_width() const;
    // How far the menu bar's items were painted (right, bottom); reset when the bar measures.
    [[nodiscard]] QPoint menu_bar_extent() const { return {menu_last_right_, menu_last_bottom_}; }
    [[nodiscard]] int work_height() const;

    // ---- overridable steps ---------------------------------------------------------------
    // The abstract ones report a programming error when a window that can be reached through
    // them does not override them.
    virtual void PL_room_display_users();
    virtual void PL_display_attended_users(QObject* sender, const QString& user_id);
    virtual void PL_alert_state_change(const QString& user_id, int state);
    virtual void PL_assign_dictionary();
    virtual void PL_apply_skin_color(TColor colour);
    virtual void PL_apply_skin_form();
    virtual void PL_apply_scale(bool apply_to_main);
    virtual void PL_apply_form();
    virtual void PL_load_image_file();
    // The look passes of a window's creation in their usual order: pictures, dictionary
    // texts, scale, skinned frame, settings, skin colour (the setting's).
    void PL_apply_looks(bool apply_to_main);
    virtual void PL_load_form();
    // Moves the window off another shown window of its kind that stands at the same place,
    // 30 pixels right and down at a time, and into the work area; only with cascade.
    void PL_cascade_over_own_kind();
    // Moves the window (its frame) inside the work area of the monitor it stands on.
    void PL_keep_in_work_area();
    virtual void PL_save_form();
    virtual void PL_skin_menus();
    virtual void PL_resize_form();
    virtual void PL_dpi_changed_form(int x_dpi, int y_dpi) {}
    virtual void PL_enable_form();
    virtual void PL_toggle_skin_form(bool on);
    virtual void PL_set_menu_skin_color();
    // Hands the menu bars (when flag), the edits' context menus (when owner_draw) and the
    // pop-up menus among the control's children to the window's menu style (ny_form_menus.h).
    virtual void PL_ownerdraw_menubar(QWidget* control, bool owner_draw, bool flag);
    virtual void PL_mouse_enter() {}
    virtual void PL_mouse_leave() {}

    // ---- other operations ------------------------------------------------------------------
    // The close rule (the window stays open when false); saves the geometry when it closes.
    virtual bool CloseQuery();
    // Scales the window from the previous to the current scale factor, applies the
    // configured font and sets the menu item heights.
    void DoSetFont();
    void close_auto();
    // Geometry of a first start: size and placement, only while no geometry file exists.
    void PL_default_form(int width, int height);
    void PL_save_panel(QWidget* panel, bool check_zero, bool mini);
    void PL_load_panel_height(QWidget* panel, int fallback, bool mini);
    void PL_load_panel_width(QWidget* panel, int fallback);

    // ---- skinned menus (ny_form_menus.cpp) ---------------------------------------------------
    // Marks the item as measured and painted by the window (on) or by the base style (off).
    void PL_menu_activate(QAction* item, bool on);
    void PL_menu_itrate(QAction* item, bool on);  // with its sub-items
    void PL_popup_menu_itrate(QMenu* menu, bool on);
    void PL_skin_popup_menus(QWidget* parent);

    // ---- the program's own modal and pop-up loops (ny_form_loops.cpp) ----------------------
    // Runs the window as a modal dialog in a nested event loop until DialogResult is set, a
    // close command or a modal result arrives, form_close is set, the power-suspend argument
    // or state is on (umk_close), or the program closes (left at once, DialogResult as it
    // was). Other windows keep painting and timers run. The windows it disabled and hide_ctrl
    // are enabled again on every path. A window hidden or destroyed while the loop runs ends it
    // with umk_cancel. A second call while the loop runs returns at once. Returns the result
    // (umk_cancel for a destroyed window), also left in DialogResult.
    TNY_modal_kind ShowModalDelay(bool disable_task, bool power_suspend, bool top_most,
                                  bool program_close);
    // Shows the window as a pop-up at the screen point and, when anchored (PopupAtControl or
    // recreate_form), runs loop_messages; while the loop runs it only moves the window.
    void PL_popup(int x, int y);
    // A screen corner of the taskbar's monitor by popup_position (1 bottom-left, 2 top-right,
    // 3 top-left, other bottom-right); _parent moves it by the height of parent_form.
    void PL_popup_at_screen();
    void PL_popup_at_screen_parent();
    void PL_popup_at_mouse();
    // Under (or, when it does not fit, above) the screen rectangle.
    void PL_popup_at(const TRect& screen_rect);
    void PL_popup_at_control(QWidget* control);
    void PL_popup_at_rect(QWidget* control, const TRect& client_rect);
    void PL_popup_at_side(QWidget* control, const TRect& client_rect);
    // Places an ordinary window at the centre of the work area nearest the control.
    void set_position_at_center(QWidget* control);
    // Places the window right of the control (left when there is no room), optionally as high,
    // cascading windows of the same form type 30 pixels apart.
    void set_position_at_side(QWidget* control, bool height_adjust, bool cascade);

    // The window's bounds and constraints as the placement rules read them, and back.
    [[nodiscard]] TNY_form_box form_box() const;
    void apply_form_box(const TNY_form_box& box);

    // Held while code of the window waits with events running (a page's answer): a close
    // during the wait frees the window once the last hold ends, not under the waiting code.
    class TDeleteHold {
    public:
        explicit TDeleteHold(QWidget* inside);
        ~TDeleteHold();
        TDeleteHold(const TDeleteHold&) = delete;
        TDeleteHold& operator=(const TDeleteHold&) = delete;

    private:
        QPointer<TNY_form> form_;
    };
    // Frees the window now, or once the last hold ends when one is up.
    void free_unless_held();

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    // The show step: the first time, places the window (unless NoReadForm) and skins its menus.
    virtual void DoShow();

protected:
    // The pop-up loop; run by PL_popup only.
    void loop_messages();

private:
    friend class TNY_menu_style;
    void abstract_called(const char* name) const;
    TColor body_color_ = clWindow;
    QString form_key_, config_file_;
    int menu_last_right_ = 0, menu_last_bottom_ = 0;
    bool menus_skinned_ = false;
    bool placed_ = false;
    int delete_holds_ = 0;
    bool delete_pending_ = false;
    bool modal_running_ = false;
    QPointer<TNY_menu_style> menu_style_;
};

// Takes the window out of the open-window list (logs the count left). caller names the
// caller in the list's report.
void remove_form_window(TNY_form* form, const QString& caller);

// The reference window for placement (the main window when windows are placed relative to
// it, else none); set by the rule step, read by PL_apply_form.
[[nodiscard]] TNY_form* reference_form();
void set_reference_form(TNY_form* form);

// The folder of the geometry files: the data folder's "cache/form" unless set (tests).
[[nodiscard]] QString form_cache_dir();
void set_form_cache_dir(const QString& dir);

// The minimum size of windows without one of their own.
inline constexpr int kDefaultMinHeight = 450;
inline constexpr int kDefaultMinWidth = 300;
