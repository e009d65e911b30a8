// TFM_main: the one main window of the client. Its creation loads the settings and the
// language, wires the process's queues and notification client to the window and applies the
// look; it holds the three top-level cards (login, lock, main) in one card panel, the login
// card's controls, the tray icon and the two main-thread queue pumps. Later concerns reach it
// through get_main_form and the shared context (main_context/main_context.h).
//
// Threads: main thread only.
#pragma once

#include <QPointer>
#include <QString>
#include <QStringList>
#include <memory>

#include "forms/ny_form.h"

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QSystemTrayIcon;
class QTimer;
class TNY_message_recieved_data;
class TNY_ns_packet_object;
class TNY_udp_interface_server;
class TOnAutoRun;
class TOnSchemeForm;
class TNY_main_login;
class TNY_main_auto_login;
class TNY_main_close;
class TNY_main_events;
class TNY_main_layout;
class TNY_main_badges;
class TNY_main_layout_events;
class TNY_main_menus;
class TNY_person_trees;
class TNY_org_trees;

// The client exits as soon as its message loop starts (missing language library, failed
// dictionary); set by the creation of the main window.
[[nodiscard]] bool application_terminate_requested();
// Asks the application to end: the creation goes on, the message loop then ends at once.
void Application_Terminate();
// Back to normal (tests).
void clear_application_terminate();

class TFM_main : public TNY_form {
    Q_OBJECT

public:
    // Runs the creation steps (FormCreate).
    explicit TFM_main(QWidget* owner = nullptr);
    ~TFM_main() override;

    // ---- the cards ---------------------------------------------------------------------------
    QStackedWidget* PA_main_card = nullptr;
    QWidget* CARD_login = nullptr;
    QWidget* CARD_lock = nullptr;
    QWidget* CARD_buddy = nullptr;
    // The frame around the id and password boxes.
    QFrame* SP_edit_box = nullptr;
    QLineEdit* ED_user_id = nullptr;
    QLineEdit* ED_password = nullptr;
    QCheckBox* CB_auto_login = nullptr;
    QPushButton* BTN_login = nullptr;
    QLabel* LB_version = nullptr;
    // The main card's tab card and its trees (filled by the tree and layout concerns).
    QStackedWidget* PA_tab_card = nullptr;
    QWidget* TR_user_buddy = nullptr;
    QWidget* TR_org1_buddy = nullptr;
    QWidget* TR_user_search = nullptr;
    TOnSchemeForm* Skin_form = nullptr;
    QSystemTrayIcon* TRAY_velmor = nullptr;
    QTimer* TM_dpi = nullptr;
    QTimer* FC_HoverTimer = nullptr;
    TOnAutoRun* AUTO_run = nullptr;  // the session-start entry

    // ---- state shared by the main window's parts ---------------------------------------------
    bool FC_restart = false;
    bool FC_sessionNotification = false;
    bool FC_loading_web_msg_doc = false;
    int FC_func_btns_more_height = 180;
    bool FC_first = true, FC_state = true, FC_first_load = true;
    // The start button ran in this login.
    bool FC_final_work = false;
    QStringList FC_temporary_file;
    TNY_udp_interface_server* FC_udp_inf = nullptr;
    // The login concern: login, login card set-up, logout, upgrade, close and restart.
    [[nodiscard]] TNY_main_login& login() const { return *FC_login; }
    // The other ways into the login and the command words; the close and teardown; the
    // desktop's notices.
    [[nodiscard]] TNY_main_auto_login& auto_login() const { return *FC_auto_login; }
    [[nodiscard]] TNY_main_close& closing() const { return *FC_close; }
    [[nodiscard]] TNY_main_events& events() const { return *FC_events; }
    // The buddy card's layout: list tabs, title and find bars, tab buttons, right-hand pane.
    [[nodiscard]] TNY_main_layout& main_layout() const { return *FC_layout; }
    // The unread-count badges and the small work messages of the core; the layout events.
    [[nodiscard]] TNY_main_badges& badges() const { return *FC_badges; }
    [[nodiscard]] TNY_main_layout_events& layout_events() const { return *FC_layout_events; }
    // The main menu and the settings menu; the person trees' mouse and key handlers.
    [[nodiscard]] TNY_main_menus& menus() const { return *FC_menus; }
    [[nodiscard]] TNY_person_trees& person_trees() const { return *FC_person_trees; }
    // The organisation trees' requests and rows.
    [[nodiscard]] TNY_org_trees& org_trees() const { return *FC_org_trees; }
    void PL_dpi_changed_form(int x_dpi, int y_dpi) override;
    // The look passes as the open-window registry re-runs them: each runs the layout's call
    // of the same name (main_context/main_context.h), the base form's own while it is unset.
    void PL_apply_skin_form() override;
    void PL_apply_skin_color(TColor colour) override;
    void PL_apply_scale(bool reset_hint) override;
    void PL_resize_form() override;
    void PL_load_form() override;
    void PL_save_form() override;

    // ---- look ----------------------------------------------------------------------------------
    // Pictures, texts and options: the base operation, then the main window's own pass (the
    // shared context's look calls). The open-window list re-runs them on a skin, language or
    // settings change.
    void PL_load_image_file() override;
    void PL_assign_dictionary() override;
    void PL_apply_form() override;
    // The whole look sequence again (after app/ composed the window's parts).
    void PL_apply_look();
    // Raised by the settings-change handler while it re-applies the settings: the option pass
    // then runs only its base operation.
    bool FC_change_apply_env = false;
    QString FC_form_caption;
    // The first show has passed (FormShow queues DATA_VELMOR_FORM_SHOW once).
    [[nodiscard]] bool first_show_done() const { return !first_show_; }

    // ---- creation ----------------------------------------------------------------------------
    void PL_initialize_main();

    // ---- first show --------------------------------------------------------------------------
    void PL_data_velmor_form_show();
    void PL_new_upgrade_file_copy();

    // ---- cards and placement -----------------------------------------------------------------
    // card: 0 login, 1 lock, 2 main.
    void PL_change_visible_card_panel(int card, bool keep_layout, bool force);
    void PL_position_main_form();
    [[nodiscard]] int visible_card() const;

    // ---- the pumps ---------------------------------------------------------------------------
    // One turn of the packet and work-message queue.
    void PL_queue_timer();
    // One turn of the deferred-callback queue.
    void PL_callback_timer();

    // ---- records and messages ----------------------------------------------------------------
    // The dispatcher's entry: the records the notification client hands over.
    void PL_ns_processRecieved(TNY_ns_packet_object* sender, TNY_message_recieved_data& record);
    // A text handed over by a second start (or the capture tool).
    void PL_copy_data(const QString& text);
    // A copied-data message: a chat window's own when it waits for it, else the text.
    void PL_recv_copydata(std::uint64_t window, const QByteArray& data, std::int64_t pid);
    // Comes back from the tray.
    void PL_show_main();
    // The window became the active one.
    void Skin_formActivate();

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void FormCreate();
    void load_environment();
    void build_controls();
    void build_login_card();
    void wire_notification_client();
    bool first_show_ = true;
    std::unique_ptr<TNY_main_login> FC_login;
    std::unique_ptr<TNY_main_auto_login> FC_auto_login;
    std::unique_ptr<TNY_main_close> FC_close;
    std::unique_ptr<TNY_main_events> FC_events;
    std::unique_ptr<TNY_main_layout> FC_layout;
    std::unique_ptr<TNY_main_badges> FC_badges;
    std::unique_ptr<TNY_main_layout_events> FC_layout_events;
    std::unique_ptr<TNY_main_menus> FC_menus;
    std::unique_ptr<TNY_person_trees> FC_person_trees;
    std::unique_ptr<TNY_org_trees> FC_org_trees;
};
