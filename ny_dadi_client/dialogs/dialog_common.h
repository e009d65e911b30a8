// What the message box, the input dialog and the confirm box share: the process's dialog list,
// the window flags of a modal box, the one modal run, the button looks, notices, and the calls
// through which the boxes reach the main window (installed by the start-up; each is skipped or
// answers its stated default while unset).
//
// Threads: main thread only, except where a call says worker thread.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <initializer_list>

#include "config/color_math.h"
#include "core/call_slot.h"
#include "forms/form_list.h"
#include "forms/ny_form.h"
#include "net/network_component.h"

class QLabel;
class QWidget;
class TOnBitBtn;
class TOnComboEdit;
class TOnSectionLabel;
class TNY_contacts_node;
struct TNY_font;

// The modal boxes that run now, by the window that opened them; logout and program end close
// them all (each box then returns umk_cancel).
[[nodiscard]] TNY_form_list_nofree& dialog_form_list();

// The component name named in a dialog's log line: the owner's, else the main window's.
[[nodiscard]] QString dialog_owner_name(const QWidget* owner);

// A borderless box above the other windows of the program, without a task-bar entry, that never
// saves or reads geometry.
void prepare_dialog_window(TNY_form* form);
// Centres the box over the owner's window (the screen when none).
void place_dialog_window(TNY_form* form, const QWidget* owner);
// Lists the box in the dialog list and runs its modal loop with the suspended and program-close
// flags; returns DialogResult. The caller frees the box.
TNY_modal_kind run_dialog_loop(TNY_form* form, bool disable_all_windows);

// Fills the widget's background with the colour.
void fill_dialog_background(QWidget* w, TColor colour);
// The texts of the labels or boxes in the colour that reads on the ground colour (black on a
// light ground, light on a dark one), their own ground transparent.
void set_readable_text(std::initializer_list<QWidget*> widgets, TColor ground);
// The configured font (the settings' font name, when set) at the size, weight and colour.
[[nodiscard]] TNY_font dialog_font(int size, bool bold, TColor colour);
// A transparent label without separator line in the configured font at the size.
[[nodiscard]] TOnSectionLabel* make_dialog_label(QWidget* parent, int size, bool bold,
                                                 TColor colour);
// A transparent plain-text label (its text is never read as markup) named name, in the
// configured font at the size, in the CSS colour.
[[nodiscard]] QLabel* make_plain_label(QWidget* parent, const char* name, int size, bool bold,
                                       const char* colour);

// Dialog button looks: the configured button colour with white text, or the disabled grey
// $00DAD4CE with black text; enabled follows.
void paint_dialog_button(TOnBitBtn* button, bool active);
void paint_dialog_button_plain(TOnBitBtn* button, TColor face, TColor text);
// Writes the caption and widens the button, never narrows it, to the caption plus one "W".
void set_button_caption(TOnBitBtn* button, const QString& caption);
// The save-file dialog over owner in folder with the proposed name and a filter of the
// extension, given with its dot (".txt"; "" for any file; one without the dot is taken as if
// it had it), described by the text filter_text; a name chosen without an extension gets
// this one. The chosen path, trimmed, or "" on cancel. Asks the dialog answerer first
// (udk_file_dialog, texts "folder", "file_name", "filter", "title").
[[nodiscard]] QString ask_save_file_path(QWidget* owner, const QString& folder,
                                         const QString& proposed_name, const QString& ext,
                                         const QString& title = {}, int filter_text = 3001);

class QLineEdit;
// Shows a download folder in its edit from its start (where files go), the whole path as the
// edit's hint.
void show_download_dir(QLineEdit* edit, const QString& folder);
// The download folder picked over owner from the folder edit shows (the dialog answerer first:
// udk_file_dialog with "mode" "folder"); a chosen folder goes into edit and into the setting
// "system"/"downloaddir" at once. False on cancel.
bool choose_download_dir(QWidget* owner, QLineEdit* edit);
// The open-after-download option, saved at once ("box"/"open_after_download").
void save_open_after_download(bool on);

// A pick-only list of the dialogs (owner-drawn combo); its keys lie in KeyItems.
[[nodiscard]] TOnComboEdit* make_dialog_list(QWidget* parent, const char* name);
// Replaces the entries (shown texts and their keys) and chooses the index (-1: none).
void set_dialog_list(TOnComboEdit* list, const QStringList& items, const QStringList& keys,
                     int index);
// The key of the chosen entry; empty when none is chosen.
[[nodiscard]] QString dialog_list_key(const TOnComboEdit* list);

class TNY_form;
class TOnSchemeForm;
// The skinned frame of a dialog with the chat caption strip and the close button alone: the
// settings' border width, caption strip, gap and menu sizes, no rounding, the caption in the
// contrast colour of the title and the caption-button and divider pictures. The caller sets
// the border colour, its sizing and activates the frame.
void apply_dialog_caption_frame(TOnSchemeForm* frame);
// The skinned frame of a window whose content lies on panel: the dialogs' caption with its
// close button (which closes owner), the window's title as caption, the title colour's border
// where the settings ask for it; the frame follows the title and lays the panel out at each
// resize. Active only where the skin has the caption picture.
TOnSchemeForm* make_dialog_frame(TNY_form* owner, QWidget* panel);
// A window without a system frame that draws its own title strip gets a 1-pixel edge in the
// dialogs' grey border colour, over its children: on a ground of the same colour it would not
// stand out from the window behind it.
void outline_frameless_window(QWidget* window);
// Below the slider's full value the window is translucent with that alpha; the full value is
// opaque.
void follow_frame_slider(QWidget* window, TOnSchemeForm* frame);
// Sizes the framed window so that its panel comes to width by height.
void resize_framed_panel(TOnSchemeForm* frame, QWidget* panel, int width, int height);
// The caption picture that frame takes (empty when the skin has none).
[[nodiscard]] QString dialog_caption_file();

// A short notice at the window: the title (dictionary text 91739 unless another is given) over
// the text, with the skin's error or information picture, hidden after ms.
enum TNY_notice_icon { uni_error, uni_info };
void dialog_notice(QWidget* at, const QString& text, int ms, TNY_notice_icon icon,
                   const QString& title = {});
// The last notice shown (text and icon), for the windows' tests and the log.
struct TNY_dialog_notice_record {
    QString text;
    TNY_notice_icon icon = uni_error;
    int count = 0;
};
[[nodiscard]] const TNY_dialog_notice_record& last_dialog_notice();

// The main window's parts that the boxes use.
struct TNY_dialog_calls {
    // The buddy tree's root for the group choice; default: none.
    TNY_call<TNY_contacts_node*()> buddy_root{"dialog", "buddy_root"};
    // Logs the user out before a history sync (main thread).
    TNY_call<void()> another_logout{"dialog", "another_logout"};
    // The history sync steps, run on the history-sync worker thread: the room list of the
    // kinds for the period (lines "room key|room kind"), one room's lines, the memos of the
    // kinds for the period. False (or an exception) marks the sync as failed.
    TNY_call<bool(const QStringList& kinds, const QString& term, QStringList& rooms)>
        sync_chat_list_all{"dialog", "sync_chat_list_all"};
    TNY_call<bool(const QString& room_key, const QString& room_kind, const QString& term)>
        sync_chat_data_all{"dialog", "sync_chat_data_all"};
    TNY_call<bool(const QStringList& kinds, const QString& term)> sync_msg_data_all{
        "dialog", "sync_msg_data_all"};
    // Ends the sync request (also after a failure): what the steps kept for it is dropped.
    TNY_call<void()> sync_finished{"dialog", "sync_finished"};
    // Certifies the held login password at the certification server; unset: refused.
    TNY_call<bool()> certify_user{"dialog", "certify_user"};
    // The held login password changed: its digest is computed again.
    TNY_call<void()> login_password_changed{"dialog", "login_password_changed"};
    // The main window's network-error handler, handed to the dispatch-server client.
    TNY_callback_network_error network_error;
    // Fetches and opens the sample member file: kind 0 chat group, 1 call group; format 0
    // CSV, 1 spreadsheet.
    TNY_call<void(int kind, int format)> down_sample{"dialog", "down_sample"};
};
void set_dialog_calls(const TNY_dialog_calls& calls);
[[nodiscard]] const TNY_dialog_calls& dialog_calls();
