// Process-wide values set by the rule application; see dadi_rules_globals.h.
#include "config/dadi_rules_globals.h"

#include <QMutex>
#include <QMutexLocker>
#include <QStringList>
#include <array>

#include "config/dadi_config.h"
#include "core/log_thread.h"
#include "core/process_state.h"
#include "core/shell_helpers.h"
#include "core/token_strings.h"

std::atomic<int> self_dept_tab{0};
std::atomic<int> org_list_tab{0};
QObject* placement_parent_form = nullptr;
std::atomic<int> fetch_page_count{10};
std::atomic<int> chat_page_data_count{20};
std::atomic<int> chat_page_data_first_count{20};

namespace {

struct Texts {
    QMutex lock;
    QString tab_name2, tab_name3, self_caption, list_caption, member_class, office;
    std::array<QString, 3> tab_opt, add_group;
};

Texts& texts() {
    static Texts t;
    return t;
}

QString read(QString Texts::*field) {
    Texts& t = texts();
    QMutexLocker guard(&t.lock);
    return t.*field;
}

void write(QString Texts::*field, const QString& value) {
    Texts& t = texts();
    QMutexLocker guard(&t.lock);
    t.*field = value;
}

QString read_at(std::array<QString, 3> Texts::*field, int n) {
    if (n < 1 || n > 3) return {};
    Texts& t = texts();
    QMutexLocker guard(&t.lock);
    return (t.*field)[n - 1];
}

void write_at(std::array<QString, 3> Texts::*field, int n, const QString& value) {
    if (n < 1 || n > 3) return;
    Texts& t = texts();
    QMutexLocker guard(&t.lock);
    (t.*field)[n - 1] = value;
}

}  // namespace

QString org_tab_name2() {
    return read(&Texts::tab_name2);
}
QString org_tab_name3() {
    return read(&Texts::tab_name3);
}
void set_org_tab_name2(const QString& code) {
    write(&Texts::tab_name2, code);
}
void set_org_tab_name3(const QString& code) {
    write(&Texts::tab_name3, code);
}
QString org_tab_opt(int n) {
    return read_at(&Texts::tab_opt, n);
}
void set_org_tab_opt(int n, const QString& caption) {
    write_at(&Texts::tab_opt, n, caption);
}
QString self_dept_caption() {
    return read(&Texts::self_caption);
}
void set_self_dept_caption(const QString& caption) {
    write(&Texts::self_caption, caption);
}
QString org_list_caption() {
    return read(&Texts::list_caption);
}
void set_org_list_caption(const QString& caption) {
    write(&Texts::list_caption, caption);
}
QString own_add_group_code(int n) {
    return read_at(&Texts::add_group, n);
}
void set_own_add_group_code(int n, const QString& code) {
    write_at(&Texts::add_group, n, code);
}
QString own_member_class() {
    return read(&Texts::member_class);
}
void set_own_member_class(const QString& member_class) {
    write(&Texts::member_class, member_class);
}
QString office_ip() {
    return read(&Texts::office);
}

bool find_local_ip_in_list(const QString& local_ips) {
    write(&Texts::office, {});
    const QStringList prefixes = office_ip_prefixes();
    if (prefixes.isEmpty()) return false;
    const QString all = local_ips.isEmpty() ? get_local_ip(true) : local_ips;
    for (const QString& piece : all.split(u',')) {
        const QString ip = trim_text(piece);
        const qsizetype dot = ip.lastIndexOf(u'.');
        if (dot <= 0) continue;
        if (prefixes.contains(ip.left(dot))) {
            write(&Texts::office, ip);
            return true;
        }
    }
    return false;
}

bool check_blocked_ip(const QString& local_ips) {
    const QString all = local_ips.isEmpty() ? get_local_ip(true) : local_ips;
    for (const QString& entry : blocked_ips()) {
        add_log(QStringLiteral("block_ip - ") + entry + QStringLiteral(", FL_self_ip - ") + all, 3);
        // An empty entry occurs in every text; it blocks nothing.
        if (!entry.isEmpty() && all.contains(entry)) {
            update_config([](TNY_dadi_config& c) {
                c.Env_send_file_yes = false;
                c.Env_download_file_yes = false;
            });
            return true;
        }
    }
    return false;
}

void reset_rules_globals() {
    self_dept_tab = 0;
    org_list_tab = 0;
    placement_parent_form = nullptr;
    fetch_page_count = 10;
    chat_page_data_count = 20;
    chat_page_data_first_count = 20;
    Texts& t = texts();
    QMutexLocker guard(&t.lock);
    t.tab_name2.clear();
    t.tab_name3.clear();
    t.self_caption.clear();
    t.list_caption.clear();
    t.member_class.clear();
    t.office.clear();
    t.tab_opt = {};
    t.add_group = {};
}
