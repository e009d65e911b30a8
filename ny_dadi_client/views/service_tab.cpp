// The service tab: its tree of service buttons and the running of a row.
#include "views/service_tab.h"

#include <QStringDecoder>
#include <utility>

#include "config/dadi_buttons.h"
#include "config/dadi_config.h"
#include "config/names_search.h"
#include "controls/on_treeview_widget.h"
#include "core/log_thread.h"
#include "core/token_strings.h"

namespace {

QString option_of(const QString& options, const char* key) {
    return find_key_value(options, QLatin1String(key), QStringLiteral(","), QStringLiteral("="))
        .trimmed();
}

// True when the button's options put it on the service tab.
bool on_service_tab(const TNY_dadi_btn_object& b) {
    return b.url_option(QStringLiteral("SVC_TAB")).trimmed().toUpper() == u"TRUE";
}

}  // namespace

QString service_title(const QString& options) {
    const QString title = option_of(options, "TITLE");
    QString text = title;
    // A title of bytes that read as UTF-8 is taken as UTF-8.
    const QByteArray bytes = title.toLatin1();
    if (!title.isEmpty() && QString::fromLatin1(bytes) == title) {
        QStringDecoder utf8(QStringDecoder::Utf8);
        const QString decoded = utf8(bytes);
        if (!utf8.hasError()) text = decoded;
    }
    return get_multi_lang_name(text);
}

TNY_service_tab::TNY_service_tab(TOnTreeviewWidget* tree) : tree_(tree) {
    if (!tree) return;
    tree->OnDblClick = [this](TOnTreeviewWidget*) { TR_svcDblClick(); };
    // A double click comes in place of its second press: a press starts a new gesture.
    tree->OnMouseDown = [this](TOnTreeviewWidget*, Qt::MouseButton, Qt::KeyboardModifiers, int,
                               int) { ran_in_gesture_ = false; };
    tree->OnMouseUp = [this](TOnTreeviewWidget*, Qt::MouseButton, Qt::KeyboardModifiers, int, int) {
        TR_svcMouseUp();
    };
    tree->OnAddButtonClick = [this](TOnTreeviewWidget*, int, int, int, int) {
        TR_svcAddButtonClick();
    };
}

void TNY_service_tab::TR_svcAddButtonClick() {
    add_log(QStringLiteral("[TR_svcAddButtonClick]"), 0);
    if (calls.call_login_url) calls.call_login_url();
}

void TNY_service_tab::build_service_tab() {
    TOnTreeviewWidget* tree = tree_.data();
    if (!tree) return;
    rows_.clear();
    tree->Items.BeginUpdate();
    tree->Items.Clear();
    for (TNY_dadi_btn_list* list : {&func_btn_list(), &count_btn_list()}) {
        const bool count = list == &count_btn_list();
        for (int i = 0; i < list->Count(); ++i) {
            const TNY_dadi_btn_object* b = list->get_btn_info(i);
            if (!b || !on_service_tab(*b)) continue;
            TOnTreeNode* node = tree->Items.Add(nullptr, b->Fbtn_aliasname);
            node->ImageIndex = node->SelectedIndex = 0;
            // A row of three of the tree's units: one line of text with room around it.
            tree->SetItemHeight(node, 3);
            rows_.push_back({node, count, b->Fbtn_code});
        }
    }
    tree->Items.EndUpdate();
    tree->update();
}

void TNY_service_tab::TR_svcDblClick() {
    after_double_ = true;
    if (!config()->Env_svc_run_onclick) run_selected();
}

void TNY_service_tab::TR_svcMouseUp() {
    if (!config()->Env_svc_run_onclick) return;
    // The release that ends a double click: its first release ran the row already.
    const bool second = std::exchange(after_double_, false) && ran_in_gesture_;
    if (second) return;
    ran_in_gesture_ = true;
    run_selected();
}

void TNY_service_tab::run_selected() {
    const TOnTreeviewWidget* tree = tree_.data();
    const TOnTreeNode* node = tree ? tree->Selected() : nullptr;
    if (!node) return;
    for (const TRow& row : rows_) {
        if (row.node != node) continue;
        TNY_dadi_btn_list& list = row.count ? count_btn_list() : func_btn_list();
        // A copy: the page may open a window whose loop lets a package replace the list.
        const TNY_dadi_btn_object* b = list.find_button(row.code);
        if (!b) return;
        const TNY_dadi_btn_object button = *b;
        PL_run_service(button);
        return;
    }
}

void TNY_service_tab::PL_run_service(const TNY_dadi_btn_object& button) {
    const QString url = button.Fcount_view_url, options = button.Fcount_view_url_opt;
    add_log(QStringLiteral("[TR_svc] ") + button.Fbtn_code, 0);
    if (option_of(options, "REFRESH_TOKEN").toUpper() == u"TRUE" && calls.get_tevra_token)
        calls.get_tevra_token();
    if (option_of(options, "NY_WEB").toUpper() != u"Y") {
        if (calls.run_explorer) calls.run_explorer(url, options);
        return;
    }
    if (calls.open_web) calls.open_web(url, service_title(options), options);
}
