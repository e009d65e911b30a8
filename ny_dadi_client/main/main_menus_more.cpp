// The overflow menu of the function bar: its fixed items, the user's buttons placed there and
// the buttons the bar had no room for; the investment page and the post-it program.
#include <QAction>
#include <QCoreApplication>
#include <QFileInfo>
#include <QMenu>
#include <QProcess>

#include "config/dadi_buttons.h"
#include "config/dadi_config.h"
#include "config/names_search.h"
#include "core/cipher_hash.h"
#include "core/folders.h"
#include "core/log_thread.h"
#include "core/process_state.h"
#include "core/shell_process.h"
#include "core/text_lookup.h"
#include "main/main_form.h"
#include "main/main_menus.h"
#include "main/main_menus_items.h"

namespace {

constexpr TNY_main_menu_item kMore[] = {
    {&TNY_main_menus::PM_passchange, "PM_passchange", 8000154},
    {&TNY_main_menus::PM_archive, "PM_archive", 10000153},
    {&TNY_main_menus::PM_inout_box, "PM_inout_box", 8000882},
    {&TNY_main_menus::PM_dialpad, "PM_dialpad", 8000622},
    {&TNY_main_menus::PM_investment, "PM_investment", 8000739},
    {&TNY_main_menus::PM_postit, "PM_postit", 8000593},
};

// Field n (1-based) of a "|" text.
QString field(const QString& text, int n) {
    return text.section(u'|', n - 1, n - 1);
}

}  // namespace

void TNY_main_menus::make_func_more_menu() {
    PM_func_more = new QMenu(&w_);
    PM_func_more->setObjectName(QStringLiteral("PM_func_more"));
    for (const TNY_main_menu_item& it : kMore) {
        QAction* item = PM_func_more->addAction(dictionary_text(it.text));
        item->setObjectName(QString::fromLatin1(it.name));
        this->*it.field = item;
    }
    PM_func_gubun = PM_func_more->addSeparator();
    PM_func_gubun->setObjectName(QStringLiteral("PM_func_gubun"));
    const auto web = [this](QAction* item, QString TNY_dadi_config::*url,
                            QString TNY_dadi_config::*options) {
        QObject::connect(item, &QAction::triggered, PM_func_more, [this, url, options] {
            const auto c = config();
            if (calls.run_web) calls.run_web((*c).*url, (*c).*options);
        });
    };
    web(PM_passchange, &TNY_dadi_config::Env_memeber_pass_url,
        &TNY_dadi_config::Env_memeber_pass_url_opt);
    web(PM_archive, &TNY_dadi_config::Env_tandrel_archive_url,
        &TNY_dadi_config::Env_tandrel_archive_opt);
    QObject::connect(PM_inout_box, &QAction::triggered, PM_func_more, [this] {
        if (calls.shortcut_inout) calls.shortcut_inout();
    });
    QObject::connect(PM_dialpad, &QAction::triggered, PM_func_more, [this] {
        if (calls.show_dial_pad) calls.show_dial_pad();
    });
    QObject::connect(PM_investment, &QAction::triggered, PM_func_more,
                     [this] { PM_investmentClick(); });
    QObject::connect(PM_postit, &QAction::triggered, PM_func_more,
                     [this] { (void)PM_postitClick(); });
    QObject::connect(PM_func_more, &QMenu::aboutToShow, PM_func_more,
                     [this] { PM_func_morePopup(); });
    w_.PL_popup_menu_itrate(PM_func_more, true);
}

void TNY_main_menus::assign_more_dictionary() {
    for (const TNY_main_menu_item& it : kMore) (this->*it.field)->setText(dictionary_text(it.text));
}

void TNY_main_menus::PM_func_morePopup() {
    const auto c = config();
    PM_passchange->setVisible(!c->Env_memeber_pass_url.isEmpty());
    PM_archive->setVisible(!c->Env_tandrel_archive_url.isEmpty());
    PM_inout_box->setVisible(c->Env_use_inout_box);
    PM_dialpad->setVisible(c->Env_use_gnb_pad);
    PM_investment->setVisible(!c->Env_investment_url.isEmpty());
    PM_postit->setVisible(c->Env_use_memo);
}

void TNY_main_menus::PL_popup_func_more(QWidget* button) {
    if (!button) return;
    PM_func_morePopup();
    const QSize size = PM_func_more->sizeHint();
    PM_func_more->popup(
        button->mapToGlobal(QPoint(button->width(), button->height() - size.height())));
}

QAction* TNY_main_menus::add_more_item(const QString& caption, const QString& hint) {
    QAction* item = PM_func_more->addAction(get_multi_lang_name(caption));
    item->setObjectName(QStringLiteral("PM_func_more_") + field(hint, 1));
    item->setData(hint);
    QObject::connect(item, &QAction::triggered, PM_func_more,
                     [this, item] { PL_click_func_btn_more(item); });
    return item;
}

void TNY_main_menus::PL_make_func_more() {
    for (QAction* item : PM_func_more->actions())
        if (field(item->data().toString(), 2) == u"MORE") delete item;
    const QStringList lines = user_button_list();
    for (auto it = lines.crbegin(); it != lines.crend(); ++it) {
        const QString code = field(*it, 1);
        if (field(*it, 3) != u"MORE" || code.isEmpty() || !func_btn_list().find_button(code))
            continue;
        bool present = false;
        for (const QAction* item : PM_func_more->actions())
            if (field(item->data().toString(), 1) == code) present = true;
        if (!present) (void)add_more_item(field(*it, 2), code + QStringLiteral("|MORE"));
    }
}

void TNY_main_menus::PL_add_func_more(const QString& code, const QString& caption, bool add) {
    if (is_logged_out()) return;
    const QString key = code + u'|' + caption + QStringLiteral("|MORE2");
    if (add) {
        if (more2_keys_.contains(key)) return;
        more2_keys_ << key;
        (void)add_more_item(caption, key);
        return;
    }
    const qsizetype at = more2_keys_.lastIndexOf(key);
    if (at < 0) return;
    more2_keys_.removeAt(at);
    for (QAction* item : PM_func_more->actions())
        if (item->data().toString().compare(key, Qt::CaseInsensitive) == 0) {
            delete item;
            break;
        }
}

void TNY_main_menus::PL_click_func_btn_more(QAction* item) {
    if (!item) return;
    const QString code = field(item->data().toString(), 1);
    if (code.isEmpty() || !func_btn_list().find_button(code)) return;
    if (calls.click_func_btn) calls.click_func_btn(code);
}

void TNY_main_menus::PM_investmentClick() {
    const auto c = config();
    QString url = c->Env_investment_url;
    if (url.isEmpty()) return;
    url.replace(QLatin1String("(%USER_ID%)"), own_user_id());
    url.replace(QLatin1String("(%LANG%)"), c->Env_language_name.toLower());
    const QString& options = c->Env_investment_url_opt;
    // "EDGEBROWSER=Y" among the options picks the other web window.
    bool edge = false;
    for (const QString& part : options.split(u','))
        if (part.section(u'=', 0, 0)
                .trimmed()
                .compare(QLatin1String("EDGEBROWSER"), Qt::CaseInsensitive) == 0)
            edge = part.section(u'=', 1).trimmed().toUpper() == u"Y";
    if (calls.open_web_window) calls.open_web_window(url, options, edge ? 6 : 4);
}

namespace {

const QString kPostitProgram = QStringLiteral("Tandrel_postit");

QString postit_folder() {
    return get_program_dir(true) + QStringLiteral("post_it/");
}

}  // namespace

bool TNY_main_menus::PM_postitClick() {
    const QString folder = postit_folder();
    const QString program = folder + kPostitProgram;
    add_log(QStringLiteral("call post_it. path=%1, file=%2").arg(folder, program), 3);
    if (!QFileInfo(program).isExecutable()) {
        add_log(QStringLiteral("[PM_postitClick] the post-it program is missing: ") + program, 1);
        return false;
    }
    const QByteArray key = config()->Env_encrypt_Key.toUtf8();
    const QString id = aes_cbc_encrypt_text(key, own_user_id());
    if (id.isEmpty()) {
        add_log(QStringLiteral("[PM_postitClick] the user id could not be enciphered"), 1);
        return false;
    }
    // An argument list: the id goes to the program as one word, never through a shell.
    return QProcess::startDetached(program, {QStringLiteral("ENC(%1)").arg(id)}, folder);
}

void TNY_main_menus::PL_close_postit() {
    if (!process_name_runs(kPostitProgram)) return;
    const QString folder = postit_folder();
    const QString program = folder + kPostitProgram;
    add_log(QStringLiteral("[PL_close_postit] ") + program, 3);
    if (!QProcess::startDetached(program, {QStringLiteral("MEMOQUIT")}, folder))
        add_log(QStringLiteral("[PL_close_postit] the post-it program did not start: ") + program,
                1);
}
