// TNY_address_tab: the address-book tab of the main window. The tree TR_user_addr shows the
// personal address book (self_addr_node) and the list VIEW_addr_list its find copy
// (self_find_addr_node). Here: the tree's mouse, key and add-button handlers, its menu
// PM_addr_list, and the commands they reach: groups made and renamed, entries deleted, SMS and
// mail to entries, the upload to the server, the spreadsheet export and import.
//
// What lies outside the trees (dialogs, the shade, notices, tooltips, the phone, the SMS and
// mail windows, the upload request, file dialogs and spreadsheet files) comes through
// TNY_address_tab_calls, which app/ fills.
//
// Threads: main thread only.
#pragma once

#include <QList>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

#include "core/call_slot.h"

class QLabel;
class QMenu;
class QWidget;
class TOnChatStyle;
class TOnChatView;
class TOnTreeNode;
class TOnTreeviewWidget;
class TNY_addr_item;
struct TNY_addr_record;

struct TNY_address_tab_calls {
    // Asks for a group name (text holds the start text, then the answer); true on OK.
    TNY_call<bool(const QString& title, const QString& prompt, QString& text)> ask_name{
        "address_tab", "ask_name"};
    // The shared message box with OK and Cancel; true on OK.
    TNY_call<bool(const QString& message, const QString& extra)> confirm{"address_tab", "confirm"};
    // A short notice (title 91739) for ms.
    TNY_call<void(const QString& text, int ms)> notice{"address_tab", "notice"};
    // The shade over the main window (or over the address tree's panel) while work runs.
    TNY_call<void(bool on, QWidget* over)> shade{"address_tab", "shade"};
    // The progress notice of a text; an empty text hides it.
    TNY_call<void(const QString& text)> progress{"address_tab", "progress"};
    // The local address book to the server (26000); true on success.
    TNY_call<bool()> upload{"address_tab", "upload"};
    // The SMS window for the entries' ids; the mail link for "<id>" BEL "<name>" BEL "<mail>".
    TNY_call<void(const QStringList& ids)> send_sms{"address_tab", "send_sms"};
    TNY_call<void(const QStringList& lines)> send_mail{"address_tab", "send_mail"};
    // The phone: whether IP-phone calling is on (and the phone is not sent by state), whether
    // a call runs, and a dial of a number (trunk kind 1: the company number's trunk prefix).
    TNY_call<bool()> phone_buttons{"address_tab", "phone_buttons"};
    TNY_call<bool()> call_active{"address_tab", "call_active"};
    TNY_call<void(const QString& number, int trunk_kind)> dial{"address_tab", "dial"};
    // The tooltip at a screen point; hidden by an empty text.
    TNY_call<void(const QString& text, const QPoint& screen)> tooltip{"address_tab", "tooltip"};
    // The main window's list hover over the tree (the function bar at its top).
    TNY_call<void(TOnTreeviewWidget* tree, const QPoint& pos)> list_hover{"address_tab",
                                                                          "list_hover"};
    // The tree becomes the current and selected tree of the main window.
    TNY_call<void(TOnTreeviewWidget* tree)> set_current_tree{"address_tab", "set_current_tree"};
    // The find texts: the address find edit's text, and both find edits emptied.
    TNY_call<QString()> find_text{"address_tab", "find_text"};
    TNY_call<void()> clear_find_texts{"address_tab", "clear_find_texts"};
    // File dialogs: a file to save or to open with the filter; empty on Cancel.
    TNY_call<QString(const QString& filter)> save_file_name{"address_tab", "save_file_name"};
    TNY_call<QString(const QString& filter)> open_file_name{"address_tab", "open_file_name"};
    // Spreadsheet files: the contacts written to a file (one row each), or the contacts of a
    // spreadsheet or CSV file stored into the address book; false on failure or when the
    // person ended the import.
    TNY_call<bool(const QString& file, const QList<const TNY_addr_record*>& contacts)> export_book{
        "address_tab", "export_book"};
    TNY_call<bool(const QString& file)> import_book{"address_tab", "import_book"};
    // The contacts of a vCard file stored into the address book; false when the file was not
    // read or the person ended the import.
    TNY_call<bool(const QString& file)> import_vcard{"address_tab", "import_vcard"};
    // Opens the entry editor for a new contact of the group (the book's own group record); the
    // editor hands the entry to PL_addr_keep_entry. Default: nothing opens.
    TNY_call<void(const TNY_addr_record& group)> enroll{"address_tab", "enroll"};
};

class TNY_address_tab {
public:
    TNY_address_tab();
    ~TNY_address_tab();
    TNY_address_tab(const TNY_address_tab&) = delete;
    TNY_address_tab& operator=(const TNY_address_tab&) = delete;

    TNY_address_tab_calls calls;

    // The controls of the tab (made by the layout); their handlers are set here, the menus
    // made. The panel holds the tree and shows the no-result text in its place.
    void bind(TOnTreeviewWidget* tree, TOnChatView* view, QLabel* panel);
    void detach();

    // Shows the address book: the find list filled once, the groups loaded once, the tree
    // filled again when the filter changed or it is empty.
    void PL_show_addr_book(const QString& filter);

    // ---- commands
    void TR_user_addrAddButtonClick();
    // A button of the add panel by its name, or an item of PM_addr_list by its tag.
    void PL_addr_menu_click(const QString& button_name);
    void PL_addr_menu_click_tag(int tag);
    // "upload_addr", "create_top_group", "create_low_group", "enroll_addr".
    void PL_addr_group_work(const QString& work);
    void PL_addr_rename_group();
    void PL_addr_delete_selected();
    // "SMS", "MAIL", "SMS_VIEW_LIST", "MAIL_VIEW_LIST".
    void PL_send_addr_sms_mail(const QString& kind);
    void PL_addr_export_excel();
    void PL_addr_import_excel();
    void PL_addr_import_outlook();
    // Keeps an entry of the entry editor (name, rank, company, department, numbers, mail,
    // note) as a new contact of the group, and shows the book again with it chosen; false
    // (with a notice) when it could not be stored.
    bool PL_addr_keep_entry(const TNY_addr_record& entry, const TNY_addr_record& group);
    // The contact's row of the tree chosen alone, its groups open; null when the tree has none.
    TOnTreeNode* PL_choose_contact(const QString& id);

    // ---- handlers of TR_user_addr (client coordinates)
    void TR_user_addrMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
    void TR_user_addrMouseMove(Qt::KeyboardModifiers shift, int x, int y);
    void TR_user_addrMouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
    void TR_user_addrDblClick();
    void TR_user_addrKeyDown(int& key, Qt::KeyboardModifiers shift);

    [[nodiscard]] QMenu* PM_addr_list() const { return PM_addr_list_; }
    [[nodiscard]] QMenu* PopupPanel_addr() const { return PopupPanel_addr_; }

    // The entry under the mouse at the last press (the menus act on it).
    TNY_addr_item* FC_current_addr_item = nullptr;
    QString FC_old_find_addr_text;
    bool FC_reading_addr_list = false;
    bool FC_dialog_file_open = false;

private:
    [[nodiscard]] TNY_addr_item* item_of(TOnTreeNode* row) const;
    [[nodiscard]] QList<TOnTreeNode*> selected_rows() const;
    // Empties the views and makes both node sets anew, then shows the book again.
    void rebuild();
    // An import of the file under the shade and the progress notice, the views emptied before
    // and the book shown again after.
    void import_file(const QString& log_head, const QString& file,
                     const std::function<bool(const QString&)>& work);
    // A group named by the person under parent (the root when null); false on Cancel.
    bool make_group(TOnTreeNode* parent_row);
    void make_menus();
    void open_menu(const QPoint& screen);
    QPointer<TOnTreeviewWidget> tree_;
    QPointer<TOnChatView> view_;
    std::unique_ptr<TOnChatStyle> view_style_;  // the find list's line style
    QPointer<QLabel> panel_;
    // Owned: top-level menus, freed with the tab.
    QMenu *PM_addr_list_ = nullptr, *PopupPanel_addr_ = nullptr;
    TOnTreeNode* FC_hint_treenode = nullptr;
    QString FC_hint_text;
    QString book_owner_;  // whose book the node sets hold
};
