// TFM_main's creation: the environment (folders, log, settings, language), the controls and
// cards, the wiring of the queues and the notification client, and the look, in that order.
#include "main/main_form.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QVBoxLayout>
#include <atomic>

#include "config/dadi_buttons.h"
#include "config/dadi_config.h"
#include "controls/on_treeview_widget.h"
#include "core/folders.h"
#include "core/log_thread.h"
#include "core/process_state.h"
#include "core/slow_calls.h"
#include "core/text_lookup.h"
#include "core/work_queue.h"
#include "desktop/on_auto_run.h"
#include "forms/form_list.h"
#include "forms/plain_label.h"
#include "forms/scheme_form.h"
#include "layout/main_layout.h"
#include "localdb/db_files.h"
#include "main/main_auto_login.h"
#include "main/main_badges.h"
#include "main/main_close.h"
#include "main/main_events.h"
#include "main/main_layout_events.h"
#include "main/main_login.h"
#include "main/main_menus.h"
#include "main_context/main_context.h"
#include "main_context/work_messages.h"
#include "net/udp_command_server.h"
#include "ns/ns_client.h"
#include "trees/org_trees.h"
#include "trees/person_trees.h"

namespace {

std::atomic<bool> g_terminate{false};

void creation_step(const char* step) {
    // A report for whoever listens (tests); nobody listening is not a fault.
    if (const auto& report = main_context().start.creation_step; report.is_set())
        report(QString::fromLatin1(step));
}

void show_start_message(const QString& text) {
    if (const auto& show = main_context().start.show_message) {
        show(text);
        return;
    }
    QMessageBox::information(nullptr, QStringLiteral("TANDREL"), text);
}

}  // namespace

bool application_terminate_requested() {
    return g_terminate.load();
}

void Application_Terminate() {
    if (g_terminate.exchange(true)) return;
    // Quitting before the loop runs does nothing: the request waits in the queue instead, so
    // the loop ends as soon as it starts.
    QTimer::singleShot(0, qApp, [] { QCoreApplication::quit(); });
}

void clear_application_terminate() {
    g_terminate.store(false);
}

TFM_main::TFM_main(QWidget* owner) : TNY_form(owner) {
    setObjectName(QStringLiteral("FM_main"));
    FormCreate();
}

TFM_main::~TFM_main() {
    // The NS workers push into the pumps and reach this window's handlers: joined first.
    if (TNY_ns_packet_object* ns = ns_client()) ns->end_link();
    free_recv_queue_timer();
    free_callback_queue_timer();
    if (TNY_ns_packet_object* ns = ns_client()) ns->FOnProcessRecieved = nullptr;
    if (form_list() && form_list()->MainForm == this) form_list()->OnError = nullptr;
}

void TFM_main::FormCreate() {
    // 1. The window's own geometry is not read; the process knows its main window.
    NoReadForm = true;
    set_main_form(this, this);
    set_main_topmost_getter([this] { return Skin_form && Skin_form->TopmostPushed(); });
    // 2. Folders, log, settings and language.
    load_environment();
    // 3. Form key and controls.
    set_form_key(QStringLiteral("main_form"));
    build_controls();
    FC_login = std::make_unique<TNY_main_login>(*this);
    FC_auto_login = std::make_unique<TNY_main_auto_login>(*this);
    FC_close = std::make_unique<TNY_main_close>(*this);
    // 4. Wiring.
    PL_initialize_main();
    FC_events = std::make_unique<TNY_main_events>(*this);
    // 5. The look.
    PL_apply_look();
    // 6. Layout of the form.
    if (const auto& resize = main_context().layout.resize_form) resize();
    // 7. The hover hint timer of the trees.
    FC_HoverTimer = new QTimer(this);
    FC_HoverTimer->setInterval(500);
    FC_HoverTimer->setSingleShot(true);
    // 9. Tray icon, login controls, the login card.
    TRAY_velmor = new QSystemTrayIcon(windowIcon(), this);
    TRAY_velmor->setContextMenu(FC_menus->PM_tray_menu);
    // A double click on the icon brings the window back; trays that report only a click
    // (the desktops' status-item trays) give it as the icon's trigger.
    connect(TRAY_velmor, &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason why) {
                if (why == QSystemTrayIcon::DoubleClick || why == QSystemTrayIcon::Trigger)
                    PL_show_main();
            });
    // Shown once it has its picture (the skin's, set with the window's pictures), also before
    // the desktop's tray is there: it goes into a tray that starts later (a panel started after
    // the client at the session's start).
    if (!TRAY_velmor->icon().isNull()) TRAY_velmor->show();
    if (const auto& enable = main_context().start.enable_login_ctrls) enable(true);
    PL_change_visible_card_panel(mc_login, false, true);
}

void TFM_main::load_environment() {
    // The data folders and the version files of the server button packages.
    make_folder_tree();
    set_button_ver_files();
    const TNY_folder_tree folders = folder_tree();
    if (!current_log())
        PL_create_log(folders.error_dir, {}, [](TNY_dadi_log_thread& log) {
            log.Visible = false;
            // The debug view shows the log while it is open.
            log.Memo = [](const QString& line) { TNY_main_layout_events::log_line(line); };
        });
    // The window thread's slow calls go into the log with their stacks when asked for.
    if (const int slow_ms = slow_call_threshold_from_environment()) start_slow_call_log(slow_ms);
    // The scale starts from the screen the window opens on.
    update_config([](TNY_dadi_config& c) {
        c.set_scale_factor(1.0f);
        c.LoadFromFile();
    });
    creation_step("settings");
    // The saved user's file key takes a few hundred milliseconds to derive: it is made while
    // the window is built and shown, before the login asks for it.
    db_prepare_session_key(config()->Env_userid);
    add_log(QStringLiteral("[LANGUAGE] ") + lang_library_path(), 1);
    add_log(QStringLiteral("[VERSION] 48 2026-03-03"), 1);

    set_lang_message_handler(show_start_message);
    QString language = config()->Env_language_name;
    creation_step("language");
    if (!start_language_dictionary(language)) {
        Application_Terminate();
        return;
    }
    update_config([&language](TNY_dadi_config& c) { c.Env_language_name = language; });
}

void TFM_main::build_controls() {
    Skin_form = new TOnSchemeForm(this);
    Skin_form->OnActivate = [this](QObject*) { Skin_formActivate(); };
    Skin_form->OnDeActivate = [](QObject*) {
        if (const auto& activation = main_context().window_activation) activation(false);
    };
    // The frame's own close stops at its tray flag: its close button goes through the close
    // query, which sends the window to the tray, or to the task bar on a desktop without one.
    Skin_form->OnCloseButton = [this](QObject*) { close(); };
    PA_main_card = new QStackedWidget(this);
    PA_main_card->setObjectName(QStringLiteral("PA_main_card"));
    Skin_form->SetPanel(PA_main_card);
    build_login_card();
    CARD_lock = new QWidget(PA_main_card);
    CARD_lock->setObjectName(QStringLiteral("CARD_lock"));
    CARD_buddy = new QWidget(PA_main_card);
    CARD_buddy->setObjectName(QStringLiteral("CARD_buddy"));
    // The buddy card's lists, title and find bars and the right-hand pane.
    FC_layout = std::make_unique<TNY_main_layout>(this, CARD_buddy);
    FC_badges = std::make_unique<TNY_main_badges>(*this);
    FC_layout_events = std::make_unique<TNY_main_layout_events>(*this);
    FC_menus = std::make_unique<TNY_main_menus>(*this);
    FC_person_trees = std::make_unique<TNY_person_trees>();
    FC_org_trees = std::make_unique<TNY_org_trees>();
    PA_tab_card = FC_layout->PA_tab_card;
    TR_user_buddy = FC_layout->TR_user_buddy;
    TR_org1_buddy = FC_layout->TR_org1_buddy;
    TR_user_search = FC_layout->TR_user_search;
    PA_main_card->addWidget(CARD_login);
    PA_main_card->addWidget(CARD_lock);
    PA_main_card->addWidget(CARD_buddy);
    PA_main_card->setCurrentWidget(CARD_login);
    resize(380, 640);
}

void TFM_main::build_login_card() {
    CARD_login = new QWidget(PA_main_card);
    CARD_login->setObjectName(QStringLiteral("CARD_login"));
    auto* layout = new QVBoxLayout(CARD_login);
    layout->addStretch(2);
    auto* title = plain_label(QStringLiteral("TANDREL"), CARD_login);
    title->setAlignment(Qt::AlignCenter);
    QFont font = title->font();
    font.setPointSize(font.pointSize() * 2);
    font.setBold(true);
    title->setFont(font);
    layout->addWidget(title);
    SP_edit_box = new QFrame(CARD_login);
    SP_edit_box->setObjectName(QStringLiteral("SP_edit_box"));
    auto* boxes = new QVBoxLayout(SP_edit_box);
    layout->addWidget(SP_edit_box);
    ED_user_id = new QLineEdit(CARD_login);
    ED_user_id->setObjectName(QStringLiteral("ED_user_id"));
    ED_user_id->setPlaceholderText(dictionary_text_or(91801, QStringLiteral("User ID")));
    ED_user_id->setText(config()->Env_userid);
    boxes->addWidget(ED_user_id);
    ED_password = new QLineEdit(CARD_login);
    ED_password->setObjectName(QStringLiteral("ED_password"));
    ED_password->setEchoMode(QLineEdit::Password);
    ED_password->setPlaceholderText(dictionary_text_or(91802, QStringLiteral("Password")));
    boxes->addWidget(ED_password);
    CB_auto_login = new QCheckBox(dictionary_text_or(91803, QStringLiteral("Log in automatically")),
                                  CARD_login);
    CB_auto_login->setObjectName(QStringLiteral("CB_auto_login"));
    layout->addWidget(CB_auto_login);
    BTN_login = new QPushButton(dictionary_text_or(91804, QStringLiteral("Log in")), CARD_login);
    BTN_login->setObjectName(QStringLiteral("BTN_login"));
    layout->addWidget(BTN_login);
    layout->addStretch(3);
    LB_version = plain_label(QStringLiteral("48"), CARD_login);
    LB_version->setAlignment(Qt::AlignRight);
    layout->addWidget(LB_version);
}

void TFM_main::PL_initialize_main() {
    // 1. Markers of the buddy screen.
    FC_func_btns_more_height = 180;
    FC_first = FC_state = FC_first_load = true;
    // 2. No logon-session notices on this platform; the flags start cleared.
    FC_sessionNotification = false;
    FC_loading_web_msg_doc = false;
    // 3. The resolution-change question waits for its timer.
    TM_dpi = new QTimer(this);
    TM_dpi->setSingleShot(true);
    TM_dpi->setInterval(5000);
    // 4. The global objects that report to the main window.
    if (TNY_form_list* list = form_list()) {
        list->MainForm = this;
        list->OnError = [](QObject*, const QString& text) {
            add_log(text, 3);
            add_log(QStringLiteral("[GL_var_form_list] ") + text, 3);
        };
    }
    creation_step("wiring");
    // 6. The two queue pumps: first the packets' and work messages', then the callbacks'.
    create_recv_queue_timer(
        this, [](TNY_recv_queue* queue) { set_recv_queue_timer(false, false); },
        [](TNY_recv_queue* queue) {
            // A record queued while one runs waits for the pump's own re-arm: no nested turn.
            if (!queue->Use.load()) set_recv_queue_timer(true, false);
        },
        [this] { PL_queue_timer(); });
    create_callback_queue_timer(
        this, [](TNY_callback_queue*) { set_callback_queue_timer(false, false); },
        [](TNY_callback_queue* queue) {
            if (!queue->Use.load()) set_callback_queue_timer(true, false);
        },
        [this] { PL_callback_timer(); });
    // 7. The notification client.
    wire_notification_client();
    // 8. The local command server, listening only after login.
    FC_udp_inf = new TNY_udp_interface_server(this);
    // 9. The session-start entry follows the setting.
    AUTO_run = new TOnAutoRun(this);
    AUTO_run->set_Title(QStringLiteral("Tandrel6"));
    AUTO_run->set_Active(config()->Env_autorun_windows);
}

void TFM_main::wire_notification_client() {
    TNY_ns_packet_object* ns = ns_client();
    if (!ns) return;
    ns->Fhide_login.store(false);
    ns->set_user_id(config()->Env_userid);
    ns->FOnProcessRecieved = [this](TNY_ns_packet_object* sender,
                                    TNY_message_recieved_data& record) {
        PL_ns_processRecieved(sender, record);
    };
}

void TFM_main::PL_apply_look() {
    const TNY_main_layout_calls& look = main_context().layout;
    PL_load_image_file();
    PL_assign_dictionary();
    if (look.apply_skin_form) look.apply_skin_form();
    PL_apply_form();
    if (look.apply_scale) look.apply_scale(true);
    if (look.apply_skin_color) look.apply_skin_color(config()->Env_skin_color);
}

void TFM_main::PL_load_image_file() {
    TNY_form::PL_load_image_file();
    if (const auto& pass = main_context().layout.load_image_file) pass();
}

void TFM_main::PL_assign_dictionary() {
    TNY_form::PL_assign_dictionary();
    if (const auto& pass = main_context().layout.assign_dictionary) pass();
}

void TFM_main::PL_apply_form() {
    TNY_form::PL_apply_form();
    if (const auto& pass = main_context().layout.apply_form) pass();
}

void TFM_main::PL_ns_processRecieved(TNY_ns_packet_object*, TNY_message_recieved_data& record) {
    if (record.cmd == DATA_VELMOR_FORM_SHOW && record.size == 0) {
        PL_data_velmor_form_show();
        return;
    }
    if (const auto& dispatch = main_context().dispatch) {
        dispatch(record);
        return;
    }
    add_log(QStringLiteral("[PL_ns_processRecieved] no handler for ") + QString::number(record.cmd),
            3);
}

void TFM_main::PL_copy_data(const QString& text) {
    const QStringList fields = text.split(QLatin1Char('|'));
    if (fields.value(0) == QLatin1String("NYX_CAPTURE")) {
        // The capture answer belongs to the chat tab.
        PL_show_main();
        if (const auto& answer = main_context().capture_answer)
            answer(fields.value(1) == QLatin1String("TRUE"), fields.value(2));
        return;
    }
    PL_show_main();
    PG_push_work_message(DATA_VELMOR_RESTART_APP_WORK, nullptr, text);
}

void TFM_main::PL_recv_copydata(std::uint64_t window, const QByteArray& data, std::int64_t pid) {
    if (const auto& route = main_context().window_copy_data; route && route(window, data, pid))
        return;
    const qsizetype end = data.indexOf('\0');
    PL_copy_data(QString::fromUtf8(end < 0 ? data : data.left(end)));
}

void TFM_main::PL_show_main() {
    SetTray(false);
}

void TFM_main::Skin_formActivate() {
    if (Tray()) SetTray(false);
    add_log(QStringLiteral("[Skin_formActivate-FM_main]"), 3);
    if (const auto& activation = main_context().window_activation) activation(true);
}

void TFM_main::resizeEvent(QResizeEvent* event) {
    TNY_form::resizeEvent(event);
    if (Skin_form) Skin_form->ResizePanel();
}

void TFM_main::closeEvent(QCloseEvent* event) {
    // The close button only sends the window to the tray unless the program asked to close.
    if (FC_close->finalized() || !FC_close->FormCloseQuery()) {
        event->ignore();
        return;
    }
    event->accept();
    FC_close->FormClose();
}

void TFM_main::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier &&
        FC_events->CM_dialog_key_escape()) {
        event->accept();
        return;
    }
    TNY_form::keyPressEvent(event);
}

void TFM_main::PL_dpi_changed_form(int x_dpi, int y_dpi) {
    FC_events->PL_dpi_changed_form(x_dpi, y_dpi);
}
