// Login identity, saved credentials and login programs.
#include "config/login_identity.h"

#include <QFileInfo>
#include <QMetaObject>
#include <QMutex>
#include <QMutexLocker>
#include <QObject>
#include <QProcess>
#include <atomic>

#include "config/dadi_config.h"
#include "core/cipher_hash.h"
#include "core/log_thread.h"
#include "core/process_state.h"
#include "core/shell_helpers.h"
#include "core/shell_process.h"
#include "core/shell_registry.h"
#include "core/token_strings.h"

namespace {

struct LoginTexts {
    QMutex lock;
    QString user_pass, bare_user_id, search_user_id, empno;
    TNY_login_program_starter starter;
};

LoginTexts& login_texts() {
    static LoginTexts t;
    return t;
}

std::atomic<int> g_domain_index{-1};

QString read_text(QString LoginTexts::*field) {
    LoginTexts& t = login_texts();
    QMutexLocker guard(&t.lock);
    return t.*field;
}

void write_text(QString LoginTexts::*field, const QString& value) {
    LoginTexts& t = login_texts();
    QMutexLocker guard(&t.lock);
    t.*field = value;
}

// A command line that QProcess::splitCommand reads back as exactly these arguments (each in
// double quotes, a quote inside written as three).
QString quoted_command_line(const QStringList& arguments) {
    QStringList out;
    for (const QString& a : arguments)
        out << u'"' + QString(a).replace(u'"', QStringLiteral("\"\"\"")) + u'"';
    return out.join(u' ');
}

bool default_starter(const QString& program, const QStringList& arguments, bool as_admin) {
    if (as_admin) {
        // The elevator takes a parameter line; quoting keeps every argument whole.
        shell_execute_admin(nullptr, program, quoted_command_line(arguments), false);
        return true;
    }
    return run_program_args(program, arguments) > 0;
}

bool start_login_program(const QString& program, const QStringList& arguments, bool as_admin) {
    TNY_login_program_starter starter;
    {
        LoginTexts& t = login_texts();
        QMutexLocker guard(&t.lock);
        starter = t.starter;
    }
    return starter ? starter(program, arguments, as_admin)
                   : default_starter(program, arguments, as_admin);
}

void write_saved_password(const QString& user_id, const QString& value) {
    // A failed write leaves the previous value; reg_set_value logs it (without the value).
    reg_set_value(TRegRoot::current_user, saved_password_key(), user_id, value);
}

}  // namespace

// ---- login texts ----------------------------------------------------------------------------

QString own_user_pass() {
    return read_text(&LoginTexts::user_pass);
}
void set_own_user_pass(const QString& password) {
    write_text(&LoginTexts::user_pass, password);
}
QString own_bare_user_id() {
    return read_text(&LoginTexts::bare_user_id);
}
QString search_user_id() {
    return read_text(&LoginTexts::search_user_id);
}
int domain_index() {
    return g_domain_index.load();
}
void set_domain_index(int index) {
    g_domain_index.store(index);
}
QString own_empno() {
    return read_text(&LoginTexts::empno);
}
void set_own_empno(const QString& empno) {
    write_text(&LoginTexts::empno, empno);
}

// ---- domain and user id ---------------------------------------------------------------------

QString get_domain_sep(const TNY_dadi_config& c) {
    return c.Env_domain_sep.isEmpty() ? QStringLiteral("@") : c.Env_domain_sep;
}

QChar get_domain_sep_char(const TNY_dadi_config& c) {
    return c.Env_domain_sep.isEmpty() ? QChar(u'@') : c.Env_domain_sep.at(0);
}

int get_domain_position(const TNY_dadi_config& c) {
    return c.Env_domain_position;
}

bool include_domain_user_id(const TNY_dadi_config& c) {
    return c.Env_user_domain_sep != get_domain_sep(c);
}

bool get_domain_visible(const TNY_dadi_config& c) {
    if (c.Env_domain_option || c.Env_no_login_screen) return false;
    return !c.FC_domain_items.isEmpty();
}

QString get_user_domain(const TNY_dadi_config& c, const QString& id) {
    const QChar sep = get_domain_sep_char(c);
    if (get_domain_position(c) == 1)
        return id.contains(get_domain_sep(c)) ? get_token(1, id, sep) : QString();
    return get_token(2, id, sep);
}

QString get_auth_method(const TNY_dadi_config& c, int index) {
    QString method;
    if (c.FC_domain_auth_kind.isEmpty())
        method = c.Env_cert_user_method;
    else if (index >= 0 && index < c.FC_domain_auth_kind.size())
        method = c.FC_domain_auth_kind.at(index);
    if (c.Env_local_certify) method = QStringLiteral("LOCAL");
    add_log(QStringLiteral("[get_auth_method] kinds[%1] index[%2] method[%3]")
                .arg(c.FC_domain_auth_kind.join(u','))
                .arg(index)
                .arg(method),
            0);
    return method;
}

bool get_change_password(const TNY_dadi_config& c) {
    return c.Env_use_member_pass_manage || c.Env_member_chg_pass;
}

bool use_self_user_empno(const TNY_dadi_config& c, bool need_empno) {
    if (!need_empno) return c.Env_use_self_user_empno;
    return c.Env_use_self_user_empno && !own_empno().isEmpty();
}

QString make_domain_user_id(const TNY_dadi_config& c, const QString& id, bool keep) {
    if (!c.FC_domain_key_items.isEmpty() && !id.contains(get_domain_sep(c))) return id;
    if (keep && include_domain_user_id(c)) return id;
    return get_token(get_domain_position(c) == 1 ? 2 : 1, id, get_domain_sep_char(c));
}

void set_login_user_id(const TNY_dadi_config& c, const QString& typed_id, bool clear,
                       bool with_prefix, QString& login_id, const QString& prefix) {
    login_id = typed_id;
    if (typed_id.contains(get_domain_sep(c)) && c.Env_userid_text_use &&
        (get_domain_visible(c) || c.Env_domain_use))
        login_id = make_domain_user_id(c, typed_id, false);

    QString own = with_prefix ? prefix + typed_id : typed_id;
    QString bare = make_domain_user_id(c, own, false);
    QString search = own;
    if (c.Env_no_domain_user_id_search)
        search = get_domain_position(c) == 1 ? u'%' + bare : bare + u'%';

    if (c.Env_save_user_id_show && !c.Env_autologin && clear && !c.Env_save_user_id) {
        own.clear();
        bare.clear();
        search.clear();
        login_id.clear();
    }
    set_own_user_id(own);
    write_text(&LoginTexts::bare_user_id, bare);
    write_text(&LoginTexts::search_user_id, search);
}

// ---- saved credentials and login flags ------------------------------------------------------

QString saved_password_key() {
    return QString::fromUtf16(kTandrelRegKey) + windows_user();
}

void save_user_info(const TNY_dadi_config& c) {
    const QString id = own_user_id();
    c.UpdateString(QStringLiteral("system"), QStringLiteral("userid"), des_encrypt_text(id));
    const QString pass = own_user_pass();
    write_saved_password(id, pass.isEmpty()
                                 ? QString()
                                 : aes_cbc_encrypt_text(c.Env_builtin_aes_key.toUtf8(), pass));
    if (c.Env_change_login_checkbox) check_user_info(c);
}

void check_user_info(const TNY_dadi_config& c) {
    if (!c.Env_save_user_id)
        c.UpdateString(QStringLiteral("system"), QStringLiteral("userid"), QString());
    if (!c.Env_save_user_pass) write_saved_password(own_user_id(), QString());
}

QString read_saved_user_pass(const TNY_dadi_config& c, const QString& user_id) {
    const QString stored =
        reg_get_value(TRegRoot::current_user, saved_password_key(), user_id, false).toString();
    if (stored.isEmpty()) return {};
    return aes_cbc_decrypt_text(c.Env_builtin_aes_key.toUtf8(), stored);
}

void save_login_info(const TNY_dadi_config& c) {
    if (c.Env_save_user_id_show)
        c.UpdateBool(QStringLiteral("general"), QStringLiteral("save_user_id"), c.Env_save_user_id);
    if (c.Env_save_user_pass_show)
        c.UpdateBool(QStringLiteral("general"), QStringLiteral("save_user_pass"),
                     c.Env_save_user_pass);
}

void save_auto_login(TNY_dadi_config& c, bool flag) {
    c.Env_autologin = flag;
    c.UpdateBool(QStringLiteral("general"), QStringLiteral("autologin"), flag);
}

void login_check(TNY_dadi_config& c, bool flag) {
    c.Env_login_check = flag;
    c.UpdateBool(QStringLiteral("general"), QStringLiteral("login_check"), flag);
}

void save_offline_login(TNY_dadi_config& c, bool flag) {
    c.Env_use_offline_login = flag;
    c.UpdateBool(QStringLiteral("system"), QStringLiteral("use_offline_login"), flag);
}

// ---- login programs -------------------------------------------------------------------------

void set_login_program_starter(TNY_login_program_starter starter) {
    LoginTexts& t = login_texts();
    QMutexLocker guard(&t.lock);
    t.starter = std::move(starter);
}

QStringList login_program_arguments(const QString& program_opt, const QString& user_id,
                                    const QString& user_pass) {
    QStringList args = QProcess::splitCommand(u',' + program_opt);
    for (QString& a : args)
        a.replace(QStringLiteral("(%USER_ID%)"), user_id)
            .replace(QStringLiteral("(%USER_PASS%)"), user_pass);
    return args;
}

void run_login_programs(const TNY_dadi_config& c) {
    const QChar cr(u'\r');
    for (const QString& entry : c.FC_login_programs) {
        const QString trimmed = trim_text(entry);
        // The options are read upper-cased; the path keeps its case, which a Linux file
        // system does not ignore.
        const QString path = get_token(1, trimmed, cr);
        const QString options = ascii_upper(get_token(2, trimmed, cr));
        const QString comma = QStringLiteral(","), eq = QStringLiteral("=");
        const QString kind = find_key_value(options, QStringLiteral("GUBUN"), comma, eq);
        const QString program_opt =
            find_key_value(options, QStringLiteral("PROGRAM_OPT"), comma, eq);
        const bool as_admin =
            find_key_value(options, QStringLiteral("RUN_ADMIN"), comma, eq) == u"TRUE";

        if (kind == u"KILL") {
            kill_process_by_name(trim_text(path));
        } else if (kind == u"CHECK" || kind == u"CHECK_CLOSE") {
            if (find_process_id(path) == 0) continue;
            if (kind == u"CHECK_CLOSE" && c.FC_main_form)
                QMetaObject::invokeMethod(c.FC_main_form, "close", Qt::QueuedConnection);
            return;
        } else if (kind == u"RUN") {
            add_log(path, 0);
            if (!QFileInfo::exists(path)) continue;
            // The filled-in parameters may hold the password: they are never logged.
            start_login_program(
                path, login_program_arguments(program_opt, own_user_id(), own_user_pass()),
                as_admin);
        }
    }
}
