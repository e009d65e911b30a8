// The selected-users bar.
#include "trees/selected_users.h"

#include <QLabel>
#include <QRegularExpression>

#include "config/dadi_config.h"
#include "controls/on_treeview_widget.h"
#include "core/text_lookup.h"
#include "model/buddy_treeview.h"
#include "model/contacts_item.h"
#include "model/contacts_node.h"

namespace {

// Numbers of dictionary texts, looked up again at each use. The count text also stands alone,
// without a number, in the empty look.
constexpr int kEmptyText = 500181;
constexpr int kCountText = 500183;

}  // namespace

// Keeps guarded pointers only and shows nothing itself. Each one reads as null once its widget is
// destroyed, so the other methods test a pointer before using it.
void TNY_selected_users::bind(TOnTreeviewWidget* bar, QLabel* count, QWidget* form, QLabel* empty) {
    bar_ = bar;
    count_ = count;
    form_ = form;
    empty_ = empty;
}

QString TNY_selected_users::count_text(int n) {
    return dictionary_text(kCountText) +
           QStringLiteral("  /S_FONT_COLOR=$008F857A/%1/E_FONT_COLOR/ ").arg(n);
}

QString TNY_selected_users::count_label_text(int n) {
    // The label is a plain one: the count's colour tag becomes its rich-text colour (the tag's
    // $00BBGGRR is blue, green, red).
    static const QRegularExpression colour(
        QStringLiteral("/S_FONT_COLOR=\\$00([0-9A-Fa-f]{2})([0-9A-Fa-f]{2})([0-9A-Fa-f]{2})/"));
    // Escaping comes first, so that the span tags added below stay markup while the dictionary
    // text cannot become any. The colour tags hold no character that escaping changes, so they are
    // still found afterwards.
    QString html = count_text(n).toHtmlEscaped();
    // The three byte pairs are written back in reverse: $008F857A is captured as 8F, 85, 7A and
    // becomes #7A858F.
    html.replace(colour, QStringLiteral("<span style=\"color:#\\3\\2\\1\">"));
    html.replace(QStringLiteral("/E_FONT_COLOR/"), QStringLiteral("</span>"));
    html.replace(QStringLiteral("  "), QStringLiteral("&nbsp;&nbsp;"));
    return html;
}

void TNY_selected_users::update_count() {
    if (!count_ || !bar_) return;
    count_->setTextFormat(Qt::RichText);
    count_->setText(count_label_text(bar_->Items.Count()));
}

// People are compared by id, not by pointer, so another object of the same person counts as
// already present. Rows without a person are passed over.
bool TNY_selected_users::PL_is_selected_user(const QString& user_id) const {
    if (!bar_) return false;
    for (TOnTreeNode* n = bar_->Items.GetFirstNode(); n; n = n->getNextSibling())
        if (const TNY_contacts_item* user = TNY_buddy_treeview::node_user(n);
            user && user->user_id == user_id)
            return true;
    return false;
}

void TNY_selected_users::PL_add_selected_user(TNY_contacts_item* user, bool scroll_back) {
    if (!bar_ || !user || user->user_id == velmor_sys_chat_bot ||
        user->user_id == velmor_sys_birthday || PL_is_selected_user(user->user_id))
        return;
    if (empty_) empty_->clear();
    TOnTreeNode* row = bar_->Items.AddChild(nullptr, user->user_name);
    row->SetData(user);
    row->SetImageIndex(user->user_state, user->user_state);
    row->SetHeight(config()->Env_view_use_pic ? 5 : 3);
    // isHidden() looks at the bar's own flag, so a bar that is only inside a hidden parent is not
    // shown again. While the right-hand pane is not shown, the row is still added and counted, but
    // the bar stays hidden.
    if (bar_->isHidden() && right_pane_shown && right_pane_shown()) {
        bar_->show();
        if (form_) form_->show();
        if (layout_right) layout_right();
    }
    update_count();
    if (scroll_back) bar_->SetTopUnits(0);
    bar_->update();
}

void TNY_selected_users::PL_add_selected_users_by_ids(const QString& ids) {
    std::vector<TNY_contacts_item*> users;
    {
        // The lock covers the lookups only and is released before the rows are added. Unknown ids
        // drop out here, and an id listed twice is refused at its second add.
        TNY_registry_lock lock;
        for (const QString& id : ids.split(u'|', Qt::SkipEmptyParts))
            if (TNY_contacts_item* user = find_contacts_item_of_id(id)) users.push_back(user);
    }
    for (TNY_contacts_item* user : users) PL_add_selected_user(user);
    if (bar_) bar_->SetTopUnits(0);
}

void TNY_selected_users::PL_add_selected_user_node(const TOnTreeNode* row) {
    PL_add_selected_user(TNY_buddy_treeview::node_user(row));
}

// The count label gets its bare text here, with no number behind it.
void TNY_selected_users::show_empty() {
    if (empty_) empty_->setText(dictionary_text(kEmptyText));
    if (count_) count_->setText(dictionary_text(kCountText));
    if (bar_) bar_->hide();
    if (form_) form_->hide();
}

void TNY_selected_users::PL_delete_selected_user_node(TOnTreeNode* row) {
    if (!bar_ || !row) return;
    bar_->Items.Delete(row);
    update_count();
    // After the last row the empty look replaces the count of 0 that update_count() has just
    // written.
    if (bar_->Items.Count() == 0) show_empty();
    bar_->update();
}

void TNY_selected_users::btn_clear_usersClick() {
    if (bar_) bar_->Items.Clear();
    show_empty();
    // show_empty() sets the label's text but does not make the label visible.
    if (empty_) empty_->show();
}

// Joins with the separator that PL_add_selected_users_by_ids() splits on; an unbound or empty bar
// gives an empty string.
QString TNY_selected_users::user_ids() const {
    QStringList ids;
    if (!bar_) return {};
    for (TOnTreeNode* n = bar_->Items.GetFirstNode(); n; n = n->getNextSibling())
        if (const TNY_contacts_item* user = TNY_buddy_treeview::node_user(n)) ids << user->user_id;
    return ids.join(u'|');
}
