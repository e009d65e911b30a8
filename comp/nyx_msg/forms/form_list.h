// The lists that know which windows are open: the open-window registry TNY_form_list (every
// window its opener registers, by key and kind), the dialog list TNY_form_list_nofree
// (modal dialogs by the window that opened them) and the picker registry
// TNY_select_picker_list (pop-up pickers with their pop-up windows).
//
// Records hold QPointers: a window that is gone is never reached through a list; records
// whose window is gone are skipped until the window's destructor removes them.
//
// Threads: main thread. The registry and the picker registry take their own re-entrant lock
// for every operation, so a window that calls the same list again from inside a broadcast or
// a close does not block.
#pragma once

#include <QPointer>
#include <QRecursiveMutex>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "config/color_math.h"
#include "forms/ny_form.h"

struct TNY_form_data {
    QString form_key;
    TNY_form_type form_type = uft_modaless;
    QPointer<TNY_form> form;  // not owned
    bool enabled = false;     // takes part in the skin-toggle broadcast
};

// The close kinds of close_windows, in this order (0 to 11).
enum TNY_form_close_type {
    ufct_modal,
    ufct_modaless,
    ufct_chat,
    uft_mini_chat,
    ufct_message,
    ufct_recv_message,
    ufct_web,
    ufct_profile,
    ufct_alert,
    ufct_search,
    ufct_sms,
    ufct_all
};

class TNY_form_list {
public:
    // The list's reports and errors (Sender, text); the main window logs them.
    std::function<void(QObject* sender, const QString& text)> OnError;
    QPointer<TNY_form> MainForm;

    // Sets the window's form_type and appends a record.
    void add_form(TNY_form_type type, TNY_form* form, bool enabled, const QString& key);
    // First record whose key equals key exactly (letter case counts).
    [[nodiscard]] TNY_form* find_form(const QString& key);
    [[nodiscard]] TNY_form* find_profile_form(const QString& key);
    [[nodiscard]] int find_form_type(TNY_form_type type);
    // Appends every window of the kind that has not been asked to close (form_close).
    void find_form_list(std::vector<TNY_form*>& list, TNY_form_type type);
    // First window whose component name contains name, any letter case.
    [[nodiscard]] TNY_form* find_form_name(const QString& name);
    // Removes the record of the window (a destroyed window calls it).
    void remove_window(TNY_form* form, const QString& caller);
    // Closes (or, for uft_mini_chat, minimises) the windows of the kind, last first; backup
    // windows are never closed. Each window's own close rule still applies.
    void close_windows(TNY_form_close_type kind, const QString& caller);
    // Closes the window of the key even when it has not finished showing.
    void close_form(const QString& key);
    // Closes the windows kind by kind; chat and message windows stay open at a power suspend
    // when the settings keep them, unless force.
    void close_all_forms(bool force);
    // PL_display_attended_users on every window but modeless and profile windows.
    void change_picture(const QString& user_id);
    void resize_form_type(TNY_form_type type, int width, int height);
    // Drops every record; the windows stay.
    void Clear();
    [[nodiscard]] int count();

    // Broadcasts, the main window (MainForm) first; the skin colour skips the settings
    // window.
    void apply_dictionary_windows(int kind);
    void apply_image_file_windows();
    void apply_scale(bool apply_to_main);
    void apply_skin_color_windows(TColor colour);
    bool apply_toggle_skin_form_windows(bool on);
    void apply_form(const QString& data);

private:
    void report(const QString& text);
    // Copies of the records, last first or in order, the gone ones left out. A copy, since the
    // windows run events as they are told (a close, a new look), in which others may go: a
    // caller tests each copy's window before it uses it.
    std::vector<TNY_form_data> live(bool reverse);
    QRecursiveMutex lock_;
    std::vector<std::unique_ptr<TNY_form_data>> records_;
};

// The one registry; null until set at start-up (tests set their own).
[[nodiscard]] TNY_form_list* form_list();
void set_form_list(TNY_form_list* list);

// Modal dialogs by the window that opened them; owns nothing, no lock, main thread only.
class TNY_form_list_nofree {
public:
    void add_dialog(TNY_form* form);
    void delete_dialog(TNY_form* form);
    // close_auto on every listed dialog, then empties the list.
    void close_dialogs();
    // Brings to the front every dialog whose ParentName is the window's component name.
    void show_dialogs(TNY_form* form);
    [[nodiscard]] int count() const { return int(dialogs_.size()); }

private:
    std::vector<QPointer<TNY_form>> dialogs_;
};

struct TNY_picker_data {
    QString form_key;
    QPointer<QObject> picker;        // the component that makes and places the pop-up
    QPointer<TNY_form> picker_form;  // the pop-up window
};

class TNY_select_picker_list {
public:
    ~TNY_select_picker_list();
    void add_picker(QObject* picker, const QString& key, TNY_form* form);
    [[nodiscard]] QObject* find_picker(const QString& key);
    // Ends every pop-up: a use_form window is closed, others are asked to end their loop.
    void close_picker();
    // The first record whose picker or pop-up window is the component: frees the picker and
    // the record. Nothing for an unknown component.
    void remove_picker(QObject* component);
    void remove_picker_key(const QString& key);
    // Drops every record; the pickers stay.
    void ClearPickers();
    [[nodiscard]] int count();
    // The live pop-up windows, in order (a copy, so callers may change the list meanwhile).
    [[nodiscard]] std::vector<QPointer<TNY_form>> picker_forms();

private:
    QRecursiveMutex lock_;
    std::vector<std::unique_ptr<TNY_picker_data>> records_;
};
