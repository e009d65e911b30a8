// TFM_openchat_setup: the small modal window that prepares a new open chat room, a channel of an
// agile-board space, or the sharing of a buddy group's contacts with chosen users. One card per
// kind ("OPEN", "AGILE", "CONTACTS"); the caller names the kind. For open rooms and contacts the
// window hands back a JSON text that the caller sends; an agile channel is sent by the window
// itself when the user confirms.
//
// Threads: main thread only.
#pragma once

#include <QString>
#include <QStringList>
#include <vector>

#include "forms/ny_form.h"

class TOnSchemeForm;
class QComboBox;
class QLabel;
class QLineEdit;
class QStackedWidget;
class TNY_buddy_treeview;
class TNY_contacts_node;
class TOnGraphicButton;
class TOnTreeNode;
class TOnTreeviewWidget;
struct TNY_chatlist_item;

class TFM_openchat_setup : public TNY_form {
    Q_OBJECT

public:
    explicit TFM_openchat_setup(QWidget* owner = nullptr);
    ~TFM_openchat_setup() override;

    QString FC_type;                                // "OPEN", "AGILE" or "CONTACTS"
    std::vector<TNY_chatlist_item*> FC_agile_list;  // the spaces offered; not owned
    TNY_contacts_node* FC_grp_item = nullptr;       // the shared group; not owned
    QStringList FC_invite_user;                     // ids already in a card's list
    int FC_openchat_style = -1;                     // -1 none chosen, 0 public, 1 hidden
    // The picker's last selection text ("id|id|"), the agile request's destination.
    QString FC_last_selection;
    // The dictionary number of the last refusal shown (0 none), for the log and the tests.
    int last_notice = 0;

    // The skinned frame and the panel below its caption that holds everything else.
    TOnSchemeForm* Skin_form = nullptr;
    QWidget* PA_form = nullptr;
    QStackedWidget* CARD_openchat = nullptr;
    QWidget *CARD_open = nullptr, *CARD_agile = nullptr, *CARD_contacts = nullptr,
            *PA_bottom = nullptr;
    TOnGraphicButton *BTN_next = nullptr, *BTN_prev = nullptr;
    // Open card.
    TOnGraphicButton *BTN_openchat_type_all = nullptr, *BTN_openchat_type_hide = nullptr,
                     *BTN_open_plus = nullptr, *BTN_open_trash = nullptr;
    QLabel *LA_openchat_type = nullptr, *LA_openchat_info1 = nullptr, *LA_openchat_info2 = nullptr,
           *LA_openchat_title = nullptr, *LA_openchat_desc = nullptr, *LA_openchat_pass = nullptr,
           *LA_openchat_user = nullptr;
    QLineEdit *ED_openchat_title = nullptr, *ED_openchat_desc = nullptr,
              *ED_openchat_pass = nullptr;
    TOnTreeviewWidget* TR_open_userlist = nullptr;
    // Agile card.
    QLabel *LA_agile_space = nullptr, *LA_agile_channel = nullptr, *LA_agile_user = nullptr;
    QComboBox* CB_agile_space = nullptr;
    QLineEdit* ED_agile_channel = nullptr;
    TOnGraphicButton *BTN_agile_plus = nullptr, *BTN_agile_trash = nullptr;
    TOnTreeviewWidget* TR_agile_userlist = nullptr;
    // Contacts card.
    QLabel *LA_contacts = nullptr, *LA_contacts_desc = nullptr, *LA_contacts_user = nullptr;
    QLineEdit *ED_contacts = nullptr, *ED_contacts_desc = nullptr;
    TOnGraphicButton *BTN_contacts_plus = nullptr, *BTN_contacts_trash = nullptr;
    TOnTreeviewWidget* TR_contacts_userlist = nullptr;

    void PL_load_form() override;
    void PL_assign_dictionary() override;
    // tag 1 public, 3 hidden.
    void BTN_openchat_type_hideClick(int tag);
    void PL_set_open_card(bool with_password);
    // The plus button of a card's list: the user picker, its picks added once each.
    void BTN_plusClick(TOnTreeviewWidget* list);
    void BTN_trashClick(TOnTreeviewWidget* list);
    void CB_agile_spaceChange();
    void BTN_nextClick();
    void BTN_prevClick();
    // The open card's JSON for "OPEN", else the contacts JSON.
    [[nodiscard]] QString PL_make_result_json() const;
    void PL_send_create_channel();
    // The ids of a list in list order.
    [[nodiscard]] QStringList list_ids(TOnTreeviewWidget* list) const;
    // The space chosen on the agile card, or null.
    [[nodiscard]] TNY_chatlist_item* chosen_space() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // The agile and contacts cards: two labelled edits, then the labelled user list.
    struct TListCard {
        QLabel* first_label;
        QWidget* first;
        QLabel* second_label;
        QWidget* second;
        QLabel* users;
        TOnGraphicButton *plus, *trash;
        TOnTreeviewWidget* list;
    };
    void lay_out_list_card(const TListCard& card);
    void place_user_buttons(QLabel* label, TOnGraphicButton* plus, TOnGraphicButton* trash) const;
    void place_bottom();
    TOnTreeviewWidget* make_list(QWidget* card, const char* name);
    void list_changed();
    void notice(int number);
    void list_mouse_down(TOnTreeviewWidget* tree, TOnTreeNode* node, int x, int y);
    [[nodiscard]] TNY_buddy_treeview* view_of(const TOnTreeviewWidget* tree) const;
    std::vector<std::unique_ptr<TNY_buddy_treeview>> views_;
};

// Opens the window of the kind modally. group: the shared buddy group ("CONTACTS"); agile_list:
// the spaces ("AGILE"). On umk_ok of "OPEN" and "CONTACTS", json receives the request text the
// caller sends (4661 or 4857); an "AGILE" confirm has sent its request already.
TNY_modal_kind show_create_open_chat(const QString& kind,
                                     const std::vector<TNY_chatlist_item*>& agile_list,
                                     TNY_contacts_node* group, QString& json);
