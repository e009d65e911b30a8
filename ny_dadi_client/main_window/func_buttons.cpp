// The clicks of the function and count buttons (see func_buttons.h).
#include "main_window/func_buttons.h"

#include <unistd.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>
#include <QStringDecoder>
#include <atomic>
#include <thread>

#include "chatview/on_chat_view.h"
#include "config/button_bar_layout.h"
#include "config/dadi_buttons.h"
#include "config/dadi_config.h"
#include "config/login_identity.h"
#include "config/names_search.h"
#include "controls/graphic_button.h"
#include "controls/on_treeview_widget.h"
#include "core/cipher_hash.h"
#include "core/common_helpers_text.h"
#include "core/folders.h"
#include "core/log_thread.h"
#include "core/path_names.h"
#include "core/private_pages.h"
#include "core/process_state.h"
#include "core/shell_helpers.h"
#include "core/shell_process.h"
#include "core/text_lookup.h"
#include "core/token_strings.h"
#include "dialogs/input_form.h"
#include "dialogs/msgbox.h"
#include "dispatch/change_handlers.h"
#include "dispatch/json_commands.h"
#include "layout/list_tabs.h"
#include "layout/main_layout.h"
#include "layout/title_tab_buttons.h"
#include "main/main_form.h"
#include "main/main_lock.h"
#include "main/main_menus.h"
#include "main_context/main_context.h"
#include "main_window/compose_ns_connection.h"
#include "main_window/line_services.h"
#include "main_window/main_parts.h"
#include "memo/recv_msg_form.h"
#include "memo/recv_msg_open.h"
#include "messages/chat_out.h"
#include "model/buddy_treeview.h"
#include "model/contacts_item.h"
#include "model/friends.h"
#include "model/model_routines.h"
#include "model/select_users.h"
#include "model/user_names.h"
#include "net/fs_client.h"
#include "ns/chat_packet.h"
#include "ns/ns_client.h"
#include "views/chat_tab.h"
#include "views/line_handlers.h"
#include "views/message_tab.h"
#include "web/hint_windows.h"
#include "web/url_template.h"
#include "web/web_link_openers.h"

namespace {

// Brings up the newest memo read window that waits blinking, if any.
void show_waiting_memo() {
    TFM_recv_msg* newest = nullptr;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* memo = qobject_cast<TFM_recv_msg*>(top);
            memo && memo->blink_form && !memo->form_close && memo->isVisible())
            newest = memo;
    if (newest) newest->PL_blinked_msg_show(get_main_topmost(), false);
}

bool default_start(const QString& program, const QStringList& arguments, bool admin) {
    int pid = 0;
    // Raised rights go through the elevator, which asks the user for them.
    if (admin)
        return start_program(QStringLiteral("pkexec"), QStringList{program} + arguments, &pid) == 0;
    return start_program(program, arguments, &pid) == 0;
}

TNY_func_btn_starter& starter() {
    static TNY_func_btn_starter s;
    return s;
}

bool start(const QString& program, const QStringList& arguments, bool admin) {
    const auto& f = starter().start;
    return f ? f(program, arguments, admin) : default_start(program, arguments, admin);
}

// The message balloon with a dictionary text ("%s" takes arg) for ms.
void balloon(TFM_main& w, int text, int ms, const QString& arg = {}) {
    QString t = dictionary_text(text);
    if (!arg.isNull()) t.replace(QLatin1String("%s"), arg);
    display_hint(&w, t, dictionary_text(91739), ms, {});
}

bool on(const TNY_dadi_btn_object& b, const char* key) {
    return b.url_option_on(QLatin1String(key));
}
bool on_upper(const TNY_dadi_btn_object& b, const char* key) {
    return b.url_option(QLatin1String(key)).toUpper() == QLatin1String("Y");
}

// A title option, UTF-8 decoded when its bytes are valid UTF-8.
QString title_option(const TNY_dadi_btn_object& b) {
    const QString title = b.url_option(QStringLiteral("TITLE"));
    const QByteArray bytes = title.toLatin1();
    if (title.isEmpty() || QString::fromLatin1(bytes) != title) return title;
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString decoded = utf8(bytes);
    return utf8.hasError() ? title : decoded;
}

// A page of a button opens only as http or https.
bool web_address(const QString& url) {
    const QString u = url.trimmed().toLower();
    return u.startsWith(QLatin1String("http://")) || u.startsWith(QLatin1String("https://"));
}

// secret: a password, token or another secret was filled into url (owner-only page then).
void open_page(const QString& url, bool secret = false) {
    if (!web_address(url)) {
        add_log(QStringLiteral("[PL_click_main_func_btn] not a web address"), 1);
        return;
    }
    const TSecretLinkScope private_link(secret);
    (void)shell_open_url(url);
}

// The web view window of a page beside the main window.
void show_web_view(TFM_main& w, const QString& url, const QString& options, bool edge) {
    if (!web_address(url)) return;
    (void)show_recv_msg_form_kind(&w, QStringLiteral("NY_WEB"), {}, url, options, false,
                                  edge ? umfk_web_edge : umfk_web, {});
}

// The value of key in an option text ("KEY=VALUE" items separated by ",").
QString option_value(const QString& text, const QString& key) {
    return find_key_value(text, key, QStringLiteral(","), QStringLiteral("="));
}

const QString kServerButton = QStringLiteral("BTN_func_server");

// Marks the button at tag pressed (none for -1): every other one raised.
void mark_down(TFM_main& w, int tag) {
    auto* bar = w.findChild<QWidget*>(QStringLiteral("PA_func_btns"));
    remembered_buttons().pressed_func_button = nullptr;
    if (bar)
        for (auto* b : bar->findChildren<TOnGraphicButton*>(kServerButton))
            b->Setdown(b->property("Tag").toInt() == tag);
    for (const auto& btn : func_btn_list().Fbuttons)
        if (btn->Tag == tag) remembered_buttons().pressed_func_button = btn.get();
}

void mark(TFM_main& w, int tag) {
    w.main_layout().tabs().PL_reset_top_buttons_down(false);
    mark_down(w, tag);
}

int tag_of(const TNY_dadi_btn_object* button) {
    if (!button) return -1;
    const TNY_dadi_btn_list& list = func_btn_list();
    for (int i = 0; i < list.Count(); ++i)
        if (list.get_btn_info(i) == button) return i;
    return -1;
}

// ---- the package download --------------------------------------------------------------------

std::atomic<bool> g_downloading{false};
// The running package download, for a cancel from the lock.
std::weak_ptr<TNY_ftp> g_download;

// The folder and full path of a program button (step 13 of the click).
struct TProgramPlace {
    QString folder, full_path;
};

TProgramPlace program_place(const TNY_dadi_btn_object& b, const QString& program) {
    TProgramPlace p;
    p.folder = fill_program_dir(b.url_option(QStringLiteral("PROGRAM_DIR")));
    const QString prog = QDir::fromNativeSeparators(program);
    if (!p.folder.isEmpty())
        p.full_path = QDir(p.folder).filePath(prog);
    else if (prog.contains(u'/'))
        p.full_path = prog;
    else if (!b.Flocal_path.isEmpty())
        p.full_path = QDir(QDir::fromNativeSeparators(b.Flocal_path)).filePath(prog);
    // The caption names a folder of the data root here: a caption that is no single safe name
    // (a "..", a separator) gives no place rather than one outside the plugin folder.
    else if (is_safe_path_name(b.Fcaption) && is_safe_path_name(prog))
        p.full_path = QDir(get_home_db_dir(true))
                          .filePath(QStringLiteral("plugin/") + b.Fcaption + u'/' + prog);
    return p;
}

// The program that starts for a full path: a Windows program name stands for the Linux build
// of the same name without its extension in the same folder.
QString linux_build(const QString& full_path) {
    if (!is_executable_file(full_path)) return full_path;
    const QFileInfo f(full_path);
    return f.absolutePath() + u'/' + f.completeBaseName();
}

// Parameter text into arguments, never through a shell.
QStringList arguments_of(const QString& text) {
    return QProcess::splitCommand(text);
}

}  // namespace

TNY_func_btn_calls& func_btn_calls() {
    static TNY_func_btn_calls calls;
    return calls;
}

// The user's own processes whose program is exactly that file (other users' processes and
// programs of the same name elsewhere are never touched).
QList<int> own_processes_of(const QString& program) {
    QList<int> pids;
    const QString target = QFileInfo(program).canonicalFilePath();
    if (target.isEmpty()) return pids;
    const uint uid = ::getuid();
    const QDir proc(QStringLiteral("/proc"));
    for (const QString& entry : proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool ok = false;
        const int pid = entry.toInt(&ok);
        if (!ok || pid == int(QCoreApplication::applicationPid())) continue;
        // /proc/<pid> belongs to the process's user.
        if (QFileInfo(proc.filePath(entry)).ownerId() != uid) continue;
        if (QFileInfo(proc.filePath(entry + QStringLiteral("/exe"))).symLinkTarget() == target)
            pids << pid;
    }
    return pids;
}

void set_func_btn_starter(TNY_func_btn_starter s) {
    starter() = std::move(s);
}

TNY_func_btn_choice func_btn_choice(const TNY_dadi_btn_object& b) {
    using C = TNY_func_btn_choice;
    struct Row {
        const char* key;
        C choice;
    };
    static constexpr Row kRows[] = {
        {"PROGRAM_ADDR", C::addr},
        {"PROGRAM_TODO", C::collaboration},
        {"PROGRAM_PROJECT", C::collaboration},
        {"PROGRAM_CONFERENCE", C::collaboration},
        {"PROGRAM_SCHEDULE", C::collaboration},
        {"PROGRAM_RESOURCE", C::collaboration},
        {"PROGRAM_NOTICEBOARD", C::collaboration},
        {"PROGRAM_LINKLIST", C::link_list},
        {"PROGRAM_LINK", C::link},
        {"PROGRAM_CHATLIST", C::chat_list},
        {"PROGRAM_PHONELIST", C::phone_list},
        {"PROGRAM_MSGLIST", C::msg_list},
        {"PROGRAM_ORGLIST", C::org_list},
        {"PROGRAM_CHATBOT", C::chatbot},
        {"PROGRAM_NO_SERVICE", C::no_service},
        {"PROGRAM_NONE", C::none},
        {"PROGRAM_SVC", C::svc},
        {"PROGRAM_INOUT_BOX_WEB", C::inout_box_web},
        {"PROGRAM_INOUT_BOX", C::inout_box},
        {"PROGRAM_ALRAM_BOX", C::alram_box},
        {"PROGRAM_NOTICE", C::notice},
        {"PROGRAM_SETUP", C::setup},
        {"PROGRAM_FILEBOX", C::filebox},
        {"PROGRAM_MSG_VIEWER", C::msg_viewer},
        {"PROGRAM_MESSAGE", C::message},
        {"PROGRAM_CHAT", C::chat},
    };
    for (const Row& r : kRows)
        if (on(b, r.key)) return r.choice;
    return C::program;
}

QString fill_chatbot_url(QString url, const QString& user_name, const QString& user_id) {
    const auto enc = [](const QString& v) {
        return url_encode_path(QString::fromLatin1(v.toUtf8().toBase64()));
    };
    url.replace(QLatin1String("(%USER_NAME%)"), enc(user_name));
    url.replace(QLatin1String("(%USER_ID%)"), enc(user_id));
    return url;
}

QString fill_program_dir(QString dir) {
    if (dir.isEmpty()) return dir;
    const auto loc = [](QStandardPaths::StandardLocation l) {
        return QStandardPaths::writableLocation(l);
    };
    QString prog = get_program_dir(true);
    while (prog.endsWith(u'/')) prog.chop(1);
    // Windows folders have no counterpart here: the user's own application folders stand in.
    const QString apps = loc(QStandardPaths::AppDataLocation);
    dir.replace(QLatin1String("(%VELMOR_MESSENGER_DIR%)"), prog);
    dir.replace(QLatin1String("(%PROGRAM_FILES_DIR%)"), apps);
    dir.replace(QLatin1String("(%WINDOWS_DIR%)"), apps);
    dir.replace(QLatin1String("(%MY_DOCUMENTS%)"), loc(QStandardPaths::DocumentsLocation));
    dir.replace(QLatin1String("(%MY_DOCUMENTS_MESSENGER%)"), get_program_data_dir(true));
    dir.replace(QLatin1String("(%MY_HOME%)"),
                loc(QStandardPaths::HomeLocation) + u'/' +
                    QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName() + u'/');
    return QDir::cleanPath(QDir::fromNativeSeparators(dir));
}

TNY_url_params_item dest_user_record(const QStringList& user_ids, const QString& scanned,
                                     const QString& delimiter, bool include_self) {
    TNY_url_params_item record;
    fill_dest_url_params(QStringLiteral("CLEAR"), record, {}, {}, nullptr);
    const QString self = own_user_id();
    // Each user goes in front: from the last to the first gives tree order.
    for (int i = int(user_ids.size()) - 1; i >= 0; --i) {
        const QString& id = user_ids[i];
        if (!include_self && id.compare(self, Qt::CaseInsensitive) == 0) continue;
        TNY_select_users user;
        if (const TNY_contacts_item* item = find_contacts_item_of_id(id))
            user.assign_contact_item(item);
        else
            user.user_id = id;
        fill_dest_url_params(QStringLiteral("ASSIGN"), record, scanned, delimiter, &user);
    }
    fill_dest_url_params(QStringLiteral("LAST"), record, scanned, delimiter, nullptr);
    return record;
}

QStringList PL_get_users_of_current_tree(TFM_main& w, const QString& filter) {
    TNY_main_layout& m = w.main_layout();
    std::vector<TNY_contacts_item*> users;
    TOnTreeviewWidget* bar = m.TR_selected_users;
    if (bar && bar->isVisible() && bar->Items.Count() > 0)
        (void)get_treeview_user_ids(bar, &users, false);
    else if (TOnTreeviewWidget* tree = m.FC_current_treeview) {
        std::vector<const TOnTreeNode*> rows(tree->Selections.begin(), tree->Selections.end());
        if (rows.empty() && tree->Selected()) rows.push_back(tree->Selected());
        for (const TOnTreeNode* row : rows)
            if (TNY_contacts_item* user = TNY_buddy_treeview::node_user(row)) users.push_back(user);
    }
    const QString self = own_user_id();
    QStringList ids;
    for (const TNY_contacts_item* u : users) {
        if (!u || u->user_id == QLatin1String("velmor_sys_birthday")) continue;
        const bool is_self = u->user_id.compare(self, Qt::CaseInsensitive) == 0;
        if (filter == QLatin1String("online or noself")) {
            if (is_self || !is_chat_state(false, u->user_state)) continue;
        } else if (filter == QLatin1String("no_offline")) {
            if (is_self || u->user_state == kStateOffline) continue;
        } else if (filter != QLatin1String("all")) {
            continue;
        }
        if (!ids.contains(u->user_id)) ids << u->user_id;
    }
    return ids;
}

void raise_func_buttons(TFM_main& w) {
    mark_down(w, -1);
}

void press_org_func_button(TFM_main& w) {
    const TNY_dadi_btn_list& list = func_btn_list();
    if (const TNY_btn_bar_button* pressed = remembered_buttons().pressed_func_button)
        if (const TNY_dadi_btn_object* b = list.get_btn_info(pressed->Tag);
            b && func_btn_choice(*b) == TNY_func_btn_choice::org_list)
            return;
    for (int i = 0; i < list.Count(); ++i)
        if (const TNY_dadi_btn_object* b = list.get_btn_info(i);
            b && func_btn_choice(*b) == TNY_func_btn_choice::org_list) {
            mark_down(w, i);
            return;
        }
}

void PL_click_main_func_btn(TFM_main& w, int tag) {
    PL_click_main_func_btn(w, func_btn_list().get_btn_info(tag));
}

void PL_click_main_func_btn(TFM_main& w, TNY_dadi_btn_object* bp) {
    // 1.
    TNY_main_layout& m = w.main_layout();
    if (!bp || m.FC_loading) return;
    TNY_dadi_btn_object& b = *bp;
    const int tag = tag_of(bp);
    const auto c = config();
    TNY_list_tabs& tabs = m.tabs();
    const auto clear_users = [&w] {
        if (const auto& clear = func_btn_calls().clear_selected_users) clear();
    };
    // 3.
    if (bp == remembered_buttons().logout_btn) w.menus().PM_main_logoutClick();
    // 4. The first option that matches decides.
    using C = TNY_func_btn_choice;
    switch (func_btn_choice(b)) {
        case C::addr:
            mark(w, tag);
            tabs.PL_click_btn_top_addr();
            return;
        case C::collaboration: {
            const auto& get = func_btn_calls().get_ny_token;
            const bool token = get ? get() : !rest_tokens().user_jwt.isEmpty();
            if (!token) {
                balloon(w, 8000866, 3000);
                return;
            }
            const QString url = fill_login_values(b.Furl);
            if (!on_upper(b, "NY_WEB"))
                open_page(url);
            else
                show_web_view(w, url, b.Furl_opt, true);
            return;
        }
        case C::link_list:
            if (c->Env_use_link_box && func_btn_calls().show_link_box) {
                func_btn_calls().show_link_box();
                return;
            }
            mark(w, tag);
            tabs.PL_click_btn_top_alert();
            clear_users();
            return;
        case C::link:
            if (!on_upper(b, "NY_WEB"))
                open_page(b.Furl);
            else
                show_web_view(w, b.Furl, b.Furl_opt, on_upper(b, "EDGEBROWSER"));
            return;
        case C::chat_list:
            mark(w, tag);
            m.title_tabs().PL_reposition_title_chat_tab_button();
            tabs.PL_click_btn_top_chat();
            clear_users();
            return;
        case C::phone_list:
            mark(w, tag);
            tabs.PL_click_btn_top_phone();
            clear_users();
            return;
        case C::msg_list:
            mark(w, tag);
            m.title_tabs().PL_reposition_title_msg_tab_button();
            tabs.PL_click_btn_top_inout();
            clear_users();
            // The button carries the unread count: a memo waiting in its blinking window comes
            // up with it.
            show_waiting_memo();
            return;
        case C::org_list:
            mark(w, tag);
            // Forgotten, so that the first tab is chosen again even when it was the last one.
            m.title_tabs().FC_current_org_btn = nullptr;
            tabs.PL_click_btn_top_org();
            if (m.TR_user_buddy) m.TR_user_buddy->TopScroll();
            return;
        case C::chatbot:
            open_page(
                fill_chatbot_url(b.Furl, get_multi_lang_name(own_user_name()), own_user_id()));
            return;
        case C::no_service:
            if (b.Furl_opt.contains(QLatin1String("004"))) {
                if (const auto& search = func_btn_calls().show_search) search();
                return;
            }
            b.Fbtn_imageindex = 4;
            mark(w, tag);
            tabs.PL_change_visible_card_tab_panel(utstk_phone);
            return;
        case C::none:
            return;
        case C::svc:
            mark(w, tag);
            tabs.hide_create_buttons();
            tabs.PL_change_visible_card_tab_panel(utstk_svc);
            main_parts_calls().show_service_tab(w);
            return;
        case C::inout_box_web:
            if (const auto& open = main_context().open_inout_box) open(9, {});
            return;
        case C::inout_box:
        case C::alram_box: {
            const bool inout = func_btn_choice(b) == C::inout_box;
            if (c->Env_main_topbtn_open_inout_box) {
                mark(w, tag);
                if (inout)
                    tabs.PL_click_btn_top_inout();
                else
                    tabs.PL_click_btn_top_alram_box();
            } else if (const auto& open = main_context().open_inout_box) {
                open(inout ? main_parts_calls().shortcut_inout_kind(w) : 6, {});
            }
            return;
        }
        case C::notice:
            mark(w, tag);
            tabs.PL_click_btn_top_notice();
            return;
        case C::setup:
            w.menus().PM_main_setupClick();
            return;
        case C::filebox:
            PL_call_filebox(w);
            return;
        case C::msg_viewer:
            PL_call_msg_viewer(w, b);
            return;
        case C::message:
            if (!c->Env_no_include_user_func_click && on(b, "SELECT_USER")) {
                if (const auto& send = func_btn_calls().PL_send_msg_to_selected) send();
            } else if (const auto& open = w.menus().calls.new_msg) {
                open();
            }
            return;
        case C::chat:
            if (on(b, "SELECT_USER")) {
                if (const auto& chat = func_btn_calls().PL_chat_with_selected) chat();
            } else if (const auto& open = w.menus().calls.new_chat) {
                open();
            }
            return;
        case C::program:
            break;
    }

    // 5. A program or page button.
    QString program = b.Furl == QLatin1String("NO") ? QString() : b.Furl;
    if (b.Fbtn_run_type == utbrt_exe && b.Fserver_use) {
        program = b.Fafter_dn_run_file.trimmed();
        if (program.isEmpty()) program = b.Furl;
    }
    QString params = b.Furl_opt;
    const QString& options = b.Furl_opt;
    const QString self = own_user_id();
    // 6.
    if (on(b, "PROGRAM_MIGRATION")) {
        c->UpdateString(QStringLiteral("system"), QStringLiteral("mig_run"), QStringLiteral("1"));
        (void)start(linux_build(program), {QStringLiteral(",") + self}, false);
        return;
    }
    // 7.
    if (on(b, "PROGRAM_TANDREL")) {
        const QString exe = linux_build(program);
        if (!QFileInfo::exists(exe)) {
            balloon(w, 700060, 3000, program);
            return;
        }
        QString param = b.url_option(QStringLiteral("PARAM"));
        param.replace(QLatin1String("(%USER_ID_NODOMAIN%)"), self.section(u'@', 0, 0));
        param.replace(QLatin1String("(%TANDREL_LANG%)"), dictionary_text(4));
        (void)start(exe, arguments_of(param), false);
        return;
    }
    // 8. A top-level group of another tree is refused.
    if (on_upper(b, "TOP_CHECK") && m.FC_current_treeview &&
        m.FC_current_treeview != m.TR_user_buddy) {
        const TOnTreeNode* top = m.FC_current_treeview->TopItem();
        if (top && top->Selected() && top->Level() == 0 && !get_treenode_user_item(top)) {
            balloon(w, 99426, 3000);
            return;
        }
    }
    // 9.
    QString scanned;
    if (b.Fbtn_run_type == utbrt_exe) {
        const QString dest = options.contains(QLatin1String("PARAMS_DEST="))
                                 ? b.url_option(QStringLiteral("PARAMS_DEST"))
                                 : QString();
        params = options.contains(QLatin1String("PARAMS=")) ? b.url_option(QStringLiteral("PARAMS"))
                                                            : QString();
        scanned = dest.isEmpty() ? params : dest;
    } else {
        params = program.isEmpty() ? b.Fpopup_url : program;
        scanned = params;
    }
    // 10.
    const bool include_self = on(b, "INCLUDE_SELF");
    const bool admin = b.url_option(QStringLiteral("RUN_ADMIN")).toUpper() == u"TRUE";
    add_log(QStringLiteral("[OPTION] ") + options, 3);
    // 11.
    QString filter;
    switch (b.Fpopup_select_opt) {
        case utbpso_online:
            filter = QStringLiteral("online or noself");
            break;
        case utbpso_all:
            filter = QStringLiteral("all");
            break;
        case utbpso_login:
            filter = QStringLiteral("no_offline");
            break;
        default:
            break;
    }
    const QStringList users =
        filter.isEmpty() ? QStringList() : PL_get_users_of_current_tree(w, filter);
    const TNY_url_params_item record =
        dest_user_record(users, scanned, b.Fbtn_delimeter, include_self);

    // 12. A page.
    if (b.Fbtn_run_type == utbrt_url) {
        const QString action = b.url_option(QStringLiteral("PROGRAM_RUN"));
        if (b.Furl_run_opt == utbro_in_messenger) {
            const bool popup = !b.Fpopup_caption.isEmpty() && !b.Fpopup_url.isEmpty();
            const QString url = popup ? b.Fpopup_url : b.Furl;
            const QString opt = popup ? b.Fpopup_url_opt : b.Furl_opt;
            bool secret = false;
            const QString page = make_link_url(url, opt, record, {}, &secret);
            if (option_value(opt, QStringLiteral("NY_WEB")).toUpper() != u"Y")
                open_page(page, secret);
            else
                show_web_view(w, page, opt, false);
        } else {
            tabs.PL_change_visible_card_tab_panel(utstk_web);
            mark(w, tag);
            if (!b.Furl.isEmpty()) {
                bool secret = false;
                const QString page = make_link_url(b.Furl, b.Furl_opt, record, {}, &secret);
                open_page(page, secret);
            }
        }
        add_log(QStringLiteral("[DEBUG] action = ") + action, 0);
        if (!action.trimmed().isEmpty()) (void)shell_open(action.trimmed(), {}, &w, admin);
        return;
    }

    // 13. A program, only while no package download runs.
    if (func_btn_download_running()) return;
    if (!params.isEmpty()) {
        // The own group values the engine does not know; the rest through the engine (its
        // joined forms included). The filled text is never logged: it may hold a password.
        if (const TNY_contacts_item* own = find_contacts_item_of_id(self)) {
            params.replace(QLatin1String("(%USER_GROUP_CODE%)"), own->user_group_code);
            params.replace(QLatin1String("(%USER_GROUP_NAME%)"),
                           get_multi_lang_name(own->user_group_name));
        }
        params = make_link_url(params, {}, record);
    }
    const TProgramPlace place = program_place(b, program);
    if (place.full_path.isEmpty()) {
        add_log(QStringLiteral("[PL_click_main_func_btn] no place for the program"), 1);
        return;
    }
    QString folder = place.folder;
    add_log(QStringLiteral("[FILEPATH] ") + folder + QStringLiteral(", FL_btn_info.local_path=") +
                b.Flocal_path,
            0);
    add_log(QStringLiteral("[EXE] ") + program, 0);
    add_log(QStringLiteral("[PL_click_main_func_btn] ") + place.full_path, 0);
    add_log(QStringLiteral("[PL_click_main_func_btn] local_ver : ") + b.Fversion +
                QStringLiteral("  server_ver : ") + b.Fversion_server +
                QStringLiteral("  server_use : ") +
                (b.Fserver_use ? QStringLiteral("True") : QStringLiteral("False")),
            0);
    QString full_path = place.full_path;
    const QString started = linux_build(full_path);
    if (b.Fserver_use && (b.Fversion != b.Fversion_server || !QFileInfo::exists(started))) {
        // 13.5 The package goes into the program's folder.
        if (folder.isEmpty()) folder = QFileInfo(full_path).absolutePath();
        add_log(QStringLiteral("[CREATE DIR-4] ") + folder, 0);
        if (!QDir().mkpath(folder)) return;
        const QString running = QFileInfo(linux_build(b.Fafter_dn_run_file.trimmed())).fileName();
        if (!running.isEmpty())
            for (const int pid : own_processes_of(QDir(folder).filePath(running)))
                (void)kill_process(pid, true);
        const QString server_file = b.Fserver_file;
        if (!is_safe_path_name(QFileInfo(server_file).fileName())) return;
        const QString local = QDir(folder).filePath(QFileInfo(server_file).fileName());
        if (!PL_download_button_program(w, server_file, local)) return;
        b.Fversion = b.Fversion_server;
        TNY_dadi_btn_list& list = func_btn_list();
        list.UpdateString(b.Fbtn_code, QStringLiteral("btn_local_path"), folder);
        list.UpdateString(b.Fbtn_code, QStringLiteral("btn_local_ver"), b.Fversion);
        b.Flocal_path = folder;
        if (on(b, "INSTALL_PROGRAM")) {
            QString chosen = folder;
            if (showmodal_input(&w, uik_input, chosen, dictionary_text(11703),
                                dictionary_text(21505)) == umk_ok &&
                !chosen.trimmed().isEmpty()) {
                folder = QDir::cleanPath(chosen.trimmed());
                b.Flocal_path = folder;
                list.UpdateString(b.Fbtn_code, QStringLiteral("btn_local_path"), folder);
            }
        }
        if (QFile::exists(local) && local.toUpper().endsWith(QLatin1String(".ZIP"))) {
            add_log(QStringLiteral("[DELETE ZIP] ") + local, 0);
            QFile::remove(local);
        }
        // The extractor keeps no file modes: the program just unpacked becomes runnable for
        // the user alone, and only when it lies in the package's folder.
        const QString exe = linux_build(full_path);
        if (QFileInfo(exe).absolutePath() == QFileInfo(folder + u'/').absolutePath() &&
            QFileInfo::exists(exe))
            QFile::setPermissions(exe, QFile::permissions(exe) | QFile::ExeOwner);
    }
    // 13.6
    add_log(QStringLiteral("[PL_click_main_func_btn] version=") + b.Fversion +
                QStringLiteral(", version_server=") + b.Fversion_server,
            0);
    add_log(QStringLiteral("[PL_click_main_func_btn] FL_filepath=") + folder, 0);
    add_log(QStringLiteral("[PL_click_main_func_btn] FL_svr_run_file=") + full_path, 0);
    // 13.7
    if (on_upper(b, "PROGRAM_NO_RUN")) {
        (void)shell_open(QDir::fromNativeSeparators(b.Flocal_path), {}, &w);
        return;
    }
    if (on_upper(b, "CMD")) {
        add_log(QStringLiteral("[RUN] cmd ") + program, 0);
        return;
    }
    if (on(b, "PROGRAM_SMS") || on(b, "PROGRAGM_FILE_BOX")) return;
    if (is_executable_file(full_path)) {
        const QString exe = linux_build(full_path);
        add_log(QStringLiteral("[shell_execute_with_dlg] ") + exe, 0);
        if (!QFileInfo(exe).isFile()) {
            balloon(w, 21025, 5000, full_path);
            return;
        }
        (void)start(exe, arguments_of(params), admin);
        return;
    }
    (void)shell_open(full_path, {}, &w);
}

bool func_btn_download_running() {
    return g_downloading.load();
}

bool PL_download_button_program(TFM_main& w, const QString& server_file,
                                const QString& local_file) {
    // 1.
    if (is_program_close() || g_downloading.exchange(true)) return false;
    struct TEnd {
        ~TEnd() { g_downloading = false; }
    } end;
    const auto c = config();
    // 2.
    w.setEnabled(false);
    auto ftp = std::make_shared<TNY_ftp>();
    ftp->set_user_id(own_user_id());
    ftp->enrypt_method = c->Env_file_encrypt_method;
    ftp->session_key = chat_session_key();
    ftp->filetype = uftp_svr_down_plugin;
    ftp->server_file = server_file;
    ftp->local_file = local_file;
    ftp->ftp_port = c->get_fs_port();
    std::weak_ptr<TNY_ftp> weak = ftp;
    g_download = ftp;
    display_download_animate(&w, dictionary_text(500320), dictionary_text(500322), true, nullptr,
                             [weak](TOnHelpWindow*, bool clicked) {
                                 if (auto f = weak.lock(); f && clicked) f->Cancel_click = true;
                             });
    std::atomic<int> percent{-1};
    ftp->OnError = [](TNY_ftp*, const QString& text, TNY_error_position at) {
        add_log(at == uep_error ? QStringLiteral("[Error] ") + text : text, 3);
    };
    ftp->OnProgress = [&percent](TNY_ftp*, TNYChatDownloadState, double done, double size) {
        if (size > 0) percent = int(done * 100 / size);
    };
    add_log(QStringLiteral("start file[%1]=%2").arg(c->Env_file_encrypt_method, server_file), 3);
    // 3. The transfer runs on its own thread; the window keeps answering meanwhile.
    std::atomic<bool> done{false};
    bool complete = false;
    std::thread worker([&] {
        ftp->download_file(false);
        done = true;
    });
    int shown = -1;
    while (!done) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        if (const int p = percent; p != shown && p >= 0) {
            shown = p;
            display_download_animate(&w,
                                     QStringLiteral("%1 /S_FONT_COLOR=$00D0D0D0/%2%/E_FONT_COLOR/")
                                         .arg(dictionary_text(500320))
                                         .arg(p),
                                     dictionary_text(500322), true, nullptr,
                                     [weak](TOnHelpWindow*, bool clicked) {
                                         if (auto f = weak.lock(); f && clicked)
                                             f->Cancel_click = true;
                                     });
        }
    }
    worker.join();
    hide_download_hint(true);
    w.setEnabled(true);
    complete = !ftp->Cancel_click && QFileInfo::exists(local_file);
    if (!complete) {
        QFile::remove(local_file);
        add_log(QStringLiteral("end file[") + server_file + u']', 3);
        return false;
    }
    bool ok = true;
    if (local_file.toUpper().endsWith(QLatin1String(".ZIP"))) {
        QString error;
        ok = unzip_file(local_file, QFileInfo(local_file).absolutePath(), &error);
        if (!ok) add_log(QStringLiteral("[unzip_file] ") + error, 1);
    }
    add_log(QStringLiteral("end file[") + server_file + u']', 3);
    return ok;
}

void PL_click_count_btn(TFM_main& w, int tag) {
    const TNY_dadi_btn_object* b = tag < 0 ? nullptr : count_btn_list().get_btn_info(tag);
    if (!b) return;
    const QString& opt = b->Fcount_view_url_opt;
    if (option_value(opt, QStringLiteral("INOUT_BOX")) != u"Y") {
        if (web_address(b->Fcount_view_url))
            PL_run_explorer(&w, b->Fcount_view_url, opt, {}, QStringLiteral("GET"), {});
        return;
    }
    if (const auto& open = main_context().open_inout_box)
        open(6, option_value(opt, QStringLiteral("INOUT_TARGET")));
}

void PL_call_filebox(TFM_main&) {
    const auto c = config();
    const QString params =
        make_link_url(QStringLiteral(",(%USER_ID%),(%USER_ORG_CODE%),") + c->Env_filebox_ip + u',' +
                          QString::number(c->Env_filebox_port),
                      {});
    const QString exe = linux_build(QDir(get_program_dir(true)).filePath("Tandrel_filebox.exe"));
    if (QFileInfo(exe).isFile()) (void)start(exe, {params}, false);
}

void PL_call_msg_viewer(TFM_main& w, const TNY_dadi_btn_object& b) {
    const auto c = config();
    const QString& opt = b.Furl_opt;
    const auto value = [&opt](const char* key) { return option_value(opt, QLatin1String(key)); };
    const QString upper = opt.toUpper();
    // 2.
    const QString version = value("VERSION");
    QString path = value("PATH");
    const QString caption = get_multi_lang_name(b.Fcaption);
    const QString prefix = option_value(upper, QStringLiteral("USERID_BEFORE_CHAR_ADD"));
    const QString suffix = option_value(upper, QStringLiteral("USERID_AFTER_CHAR_ADD"));
    // 3.
    if (path == QLatin1String("USER")) {
        if (!c->Env_tandrel_viewer_use) {
            balloon(w, 6000008, 3000);
            add_log(
                QStringLiteral("[TFM_main.PL_call_msg_viewer] [tandrel_viewer]FL_path : ") + path +
                    QStringLiteral(", tandrel_viewer_use : ") +
                    (c->Env_tandrel_viewer_use ? QStringLiteral("True") : QStringLiteral("False")),
                0);
            return;
        }
        if (c->Env_viewer_dir.isEmpty()) {
            balloon(w, 6000007, 3000);
            add_log(QStringLiteral("[TFM_main.PL_call_msg_viewer] [tandrel_viewer]DIR null"), 0);
            return;
        }
        if (!QFileInfo(c->Env_viewer_dir).isDir()) {
            balloon(w, 6000006, 3000);
            add_log(QStringLiteral("[TFM_main.PL_call_msg_viewer] [tandrel_viewer]DIR : ") +
                        c->Env_viewer_dir + QStringLiteral(" is Exist"),
                    0);
            return;
        }
        path = c->Env_viewer_dir;
        add_log(QStringLiteral("[TFM_main.PL_call_msg_viewer] [tandrel_viewer]DIR : ") + path +
                    QStringLiteral(" is OK"),
                3);
    }
    // 4.
    const QString tail = u',' + version + u',' + path + u',' + caption;
    QString param;
    if (prefix.isEmpty() && suffix.isEmpty())
        param = QStringLiteral(",(%USER_ID%),") + version + u',' + path + u',' + caption;
    else
        param = u',' + prefix + QStringLiteral("(%USER_ID%)") + suffix + tail;
    param = make_link_url(param, {});
    add_log(QStringLiteral("[TFM_main.PL_call_msg_viewer] [tandrel_viewer]FL_param:") + param, 0);
    // 5.
    const QString exe = linux_build(QDir(get_program_dir(true)).filePath("Tandrel_viewer.exe"));
    if (!own_processes_of(exe).isEmpty()) return;
    if (QFileInfo(exe).isFile()) (void)start(exe, {param}, false);
}

void BTN_func_helpClick(TFM_main& w) {
    const QString help = QDir(get_program_dir(true)).filePath(QStringLiteral("help.pdf"));
    if (!QFileInfo(help).isFile()) {
        balloon(w, 10000212, 2000);
        return;
    }
    (void)shell_open(help, {}, &w);
}

void BTN_nudgeClick(TFM_main& w, TNY_chat_room_item* room) {
    if (config()->Env_use_chat_nudge_popup &&
        showmodal_dialog(&w, nullptr, dictionary_text(91739), dictionary_text(10000188),
                         dictionary_text(90978), dictionary_text(90979)) != umk_ok)
        return;
    TNY_ns_packet_object* ns = ns_client();
    if (!room || !ns) return;
    if (send_shake_chat(*ns, room)) balloon(w, 2526, 3000);
}

void install_func_button_calls(TFM_main& window) {
    QPointer<TFM_main> form(&window);
    if (TNY_chat_tab* tab = main_chat_tab(); tab && tab->BTN_nudge)
        tab->BTN_nudge->OnClick = [form, tab](QObject*) {
            if (form) BTN_nudgeClick(*form, tab->chat_tab_room);
        };
    func_btn_calls().get_ny_token = [] { return PL_get_ny_token(); };
    TNY_main_lock_calls& lock = main_lock_calls();
    lock.click_func_btn = [form](int tag) {
        if (form) PL_click_main_func_btn(*form, tag);
    };
    lock.cancel_file_transfer = [] {
        if (auto ftp = g_download.lock()) ftp->Cancel_click = true;
        // The transcripts' own queues stop too: nothing of the user who leaves goes on
        // arriving (their rows offer the transfer again).
        TNY_chat_tab* chat = main_chat_tab();
        TNY_message_tab* memo = main_message_tab();
        for (TOnChatView* view :
             {chat ? chat->VIEW_chat : nullptr, memo ? memo->LV_msg_files : nullptr})
            if (view && view->IsFileWork()) view->cancel_filequeue(true);
    };
    // The lock card's controls come with its look: wired right after it ran.
    TNY_main_layout_calls& look = main_context().layout;
    look.apply_lock_form = [form, earlier = look.apply_lock_form] {
        if (earlier) earlier();
        if (form) PL_wire_lock_card(*form);
    };
    set_json_cmd_handler(QStringLiteral("SEND_CHANGE_PASS"), [form](const QString& json) {
        if (form) PL_recv_change_pass(*form, json);
    });
    if (TNY_change_handlers* handlers = ns_connection_parts().handlers) {
        handlers->calls.click_main_func_btn = [form](TNY_dadi_btn_object* button) {
            if (form) PL_click_main_func_btn(*form, button);
        };
        handlers->calls.first_user_of_current_tree = [form]() -> QString {
            if (!form) return {};
            const QStringList ids = PL_get_users_of_current_tree(*form, QStringLiteral("all"));
            const TNY_contacts_item* user =
                ids.isEmpty() ? nullptr : find_contacts_item_of_id(ids.first());
            return user ? get_user_display_name(nullptr, user, 0, false, false) : QString();
        };
    }
}

void release_func_button_calls() {
    func_btn_calls() = TNY_func_btn_calls();
    main_lock_calls() = TNY_main_lock_calls();
    set_json_cmd_handler(QStringLiteral("SEND_CHANGE_PASS"), {});
}
