// The address-book tab of the main window.
#include "trees/address_tab.h"

#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QTimer>

#include "addrbook/addr_import.h"
#include "addrbook/addr_node.h"
#include "chatlines/chat_style.h"
#include "chatview/on_chat_view.h"
#include "config/dadi_config.h"
#include "controls/on_treeview_widget.h"
#include "core/common_helpers_text.h"
#include "core/log_thread.h"
#include "core/process_state.h"
#include "core/text_lookup.h"
#include "localdb/addr_store.h"
#include "model/addr_records.h"

namespace {

// Runs the address-book tab: a tree of groups and contacts beside a flat contact list, both fed
// from two node sets, the book and the flat one. bind() hooks the tree's events to the handlers
// here, which work on the selected rows and reach the rest of the program through calls. Tree rows
// hold pointers to book nodes, so rows are cleared before the node sets are created anew.
// Deleting, importing and keeping an entry end in rebuild(), while a new or renamed group is
// changed in place.
constexpr QChar kBel(7);

// Ctrl and Shift are kept for selecting several rows, so a press with either must not reduce the
// selection to one. Alt does not count: Alt with a click is still plain.
bool plain_press(Qt::KeyboardModifiers shift) {
    return !(shift & (Qt::ControlModifier | Qt::ShiftModifier));
}

// The built-in group is known by its id, not its caption, which is only display text. A null item
// is not that group, so callers may pass the result of item_of() unchecked.
bool is_all_group(const TNY_addr_item* item) {
    return item && item->addr_record.addr_id == QLatin1String(kAddrAllId);
}

}  // namespace

TNY_address_tab::TNY_address_tab() = default;

// The handlers go first, since they capture this. The view must let go of the style before
// view_style_ is destroyed with the members. Both menus were made without a parent, so nothing
// else deletes them.
TNY_address_tab::~TNY_address_tab() {
    detach();
    if (TOnChatView* view = view_) view->SetStyle(nullptr);
    delete PM_addr_list_;
    delete PopupPanel_addr_;
}

// May be called again with other widgets: detach() first unhooks the old tree, while the style and
// the menus are made once and reused. With a null tree the view and panel are still taken over,
// but no handlers or menus are set up.
void TNY_address_tab::bind(TOnTreeviewWidget* tree, TOnChatView* view, QLabel* panel) {
    detach();
    tree_ = tree;
    view_ = view;
    panel_ = panel;
    if (view) {
        if (!view_style_) view_style_ = std::make_unique<TOnChatStyle>();
        view->SetStyle(view_style_.get());
    }
    if (!tree) return;
    tree->MultiSelect = true;
    tree->OnMouseDown = [this](TOnTreeviewWidget*, Qt::MouseButton b, Qt::KeyboardModifiers s,
                               int x, int y) { TR_user_addrMouseDown(b, s, x, y); };
    tree->OnMouseMove = [this](TOnTreeviewWidget*, Qt::MouseButton, Qt::KeyboardModifiers s, int x,
                               int y) { TR_user_addrMouseMove(s, x, y); };
    tree->OnMouseUp = [this](TOnTreeviewWidget*, Qt::MouseButton b, Qt::KeyboardModifiers s, int x,
                             int y) { TR_user_addrMouseUp(b, s, x, y); };
    tree->OnDblClick = [this](TOnTreeviewWidget*) { TR_user_addrDblClick(); };
    tree->OnParentDblClick = [this](TOnTreeviewWidget*, TOnTreeNode*) { TR_user_addrDblClick(); };
    tree->OnKeyDown = [this](TOnTreeviewWidget*, int& key, Qt::KeyboardModifiers s) {
        TR_user_addrKeyDown(key, s);
    };
    tree->OnMouseLeave = [this](TOnTreeviewWidget*) { calls.tooltip({}, {}); };
    // The state image follows the row: 1 while it is open, 0 while it is closed.
    tree->OnExpanded = [](TOnTreeview*, TOnTreeNode* n) { n->SetImageIndex(n->ImageIndex, 1); };
    tree->OnCollapsed = [](TOnTreeview*, TOnTreeNode* n) { n->SetImageIndex(n->ImageIndex, 0); };
    tree->OnAddButtonClick = [this](TOnTreeviewWidget*, int, int, int, int) {
        TR_user_addrAddButtonClick();
    };
    make_menus();
}

// The handlers capture this, so a tree that outlives the tab must not keep them. Its rows are
// cleared as well because they point to book nodes. The current item and the hint row are reset
// last, as both may refer to what was just cleared. view_ and panel_ stay as they are.
void TNY_address_tab::detach() {
    if (TOnTreeviewWidget* t = tree_) {
        t->OnMouseDown = t->OnMouseMove = t->OnMouseUp = nullptr;
        t->OnDblClick = nullptr;
        t->OnParentDblClick = nullptr;
        t->OnKeyDown = nullptr;
        t->OnMouseLeave = nullptr;
        t->OnExpanded = t->OnCollapsed = nullptr;
        t->OnAddButtonClick = nullptr;
        t->Items.Clear();
    }
    tree_ = nullptr;
    FC_current_addr_item = nullptr;
    FC_hint_treenode = nullptr;
}

void TNY_address_tab::make_menus() {
    // Built on the first bind only; a second build would leak the menu and add a second set of
    // actions. What depends on settings or on the row is left to open_menu().
    if (!PM_addr_list_) {
        PM_addr_list_ = new QMenu;
        PM_addr_list_->setObjectName(QStringLiteral("PM_addr_list"));
        // The object name given here is what open_menu() compares to show or hide an entry, so a
        // renamed action must be changed in both places.
        const auto item = [this](const char* name, int text, std::function<void()> run) {
            QAction* a = PM_addr_list_->addAction(dictionary_text(text));
            a->setObjectName(QLatin1String(name));
            QObject::connect(a, &QAction::triggered, PM_addr_list_, std::move(run));
            return a;
        };
        item("PM_addr_create_top_group", 900964, [this] { PL_addr_menu_click_tag(1); });
        item("PM_addr_create_low_group", 900965, [this] { PL_addr_menu_click_tag(2); });
        item("PM_addr_enroll", 900966, [this] { PL_addr_menu_click_tag(3); });
        item("PM_addr_modify", 900980, [this] { PL_addr_rename_group(); });
        item("PM_addr_delete", 900971, [this] { PL_addr_delete_selected(); });
        item("PM_addr_mail", 21327, [this] { PL_send_addr_sms_mail(QStringLiteral("MAIL")); });
        item("PM_addr_sms", 21286, [this] { PL_send_addr_sms_mail(QStringLiteral("SMS")); });
        PM_addr_list_->addSeparator();
        item("PM_addr_upload", 900984,
             [this] { PL_addr_menu_click(QStringLiteral("BTN_add_addr_upload")); });
        item("PM_addr_save_excel", 30214, [this] { PL_addr_export_excel(); });
        item("PM_addr_load_excel", 30215, [this] { PL_addr_import_excel(); });
        item("PM_addr_load_outlook", 30108, [this] { PL_addr_import_outlook(); });
    }
    if (!PopupPanel_addr_) {
        PopupPanel_addr_ = new QMenu;
        PopupPanel_addr_->setObjectName(QStringLiteral("PopupPanel_addr"));
        QFont font = PopupPanel_addr_->font();
        font.setBold(true);
        font.setPointSize(font.pointSize() + 2);
        PopupPanel_addr_->setFont(font);
        for (auto [name, text] :
             {std::pair{"BTN_add_addr", 900964}, {"BTN_add_addr_user", 900966}}) {
            QAction* a = PopupPanel_addr_->addAction(dictionary_text(text));
            a->setObjectName(QLatin1String(name));
            // A copy for the lambda to own: the action fires long after this loop's variables are
            // gone.
            const QString button = QLatin1String(name);
            QObject::connect(a, &QAction::triggered, PopupPanel_addr_,
                             [this, button] { PL_addr_menu_click(button); });
        }
    }
}

// Goes from the row to its book node and on to the entry. Null at either step gives null, so
// callers need just one check for empty space, a missing row and a node without data.
TNY_addr_item* TNY_address_tab::item_of(TOnTreeNode* row) const {
    const TNY_addr_tree_node* node = row ? row->DataAs<TNY_addr_tree_node>() : nullptr;
    return node ? node->Data : nullptr;
}

// The rows in selection order without nulls or duplicates: selections of a, null, a, b give a, b.
// If that leaves nothing, the single selected row stands in, so commands also work after a plain
// click.
QList<TOnTreeNode*> TNY_address_tab::selected_rows() const {
    QList<TOnTreeNode*> rows;
    if (!tree_) return rows;
    for (TOnTreeNode* n : tree_->Selections)
        if (n && !rows.contains(n)) rows << n;
    if (rows.isEmpty() && tree_->Selected()) rows << tree_->Selected();
    return rows;
}

// ---- showing the book --------------------------------------------------------------------------

void TNY_address_tab::PL_show_addr_book(const QString& filter) {
    // Safe to call repeatedly: the table is loaded, the flat list filled and the tree built only
    // where needed. The filter applies to the tree alone; the flat list is filled here without
    // one.
    TOnTreeviewWidget* tree = tree_;
    if (!tree || !self_addr_node()) return;
    // The node sets outlive a logout: the next user never sees the previous user's book.
    if (book_owner_ != own_user_id()) {
        // Rows go before the nodes they point to. The emptied tree also makes the filter check
        // further down build the new user's rows, even when the filter text is the same as before.
        tree->Items.Clear();
        FC_hint_treenode = nullptr;
        FC_current_addr_item = nullptr;
        if (TNY_addr_node* flat = self_find_addr_node()) flat->Clear_view();
        create_self_addr_nodes();
        book_owner_ = own_user_id();
    }
    TNY_addr_node* book = self_addr_node();
    TNY_addr_node* flat = self_find_addr_node();
    if (!book || !flat) return;
    FC_reading_addr_list = true;
    book->SetRootNodeCaption(dictionary_text(21326));
    if (panel_) panel_->clear();
    if (TOnChatView* view = view_) {
        // A list that already has lines is only repainted, so the pages read so far are kept. An
        // empty one is filled from the start.
        if (view->LineCount() > 0) {
            view->update();
        } else {
            view->MaxViewCtrlLineCount = config()->Env_addr_viewlist_line_count;
            if (flat->RootNode() && flat->RootNode()->Empty()) flat->LoadAddrTable();
            flat->Clear_view();
            // One page: scrolling to the list's end reads the next.
            flat->ApplyList(view, {}, false);
        }
    }
    // Reads the table only when neither the tree nor the book holds anything. A search that
    // matched nothing leaves the tree empty too, but the book's root still has its nodes and is
    // not loaded again.
    if (tree->Items.Count() == 0 && book->RootNode() && book->RootNode()->Empty())
        book->LoadTable(dictionary_text(900963));
    // Rebuilds on a new filter or an empty tree. With "ab" shown, a second call with "ab" keeps
    // the rows, and with them the selection and the open groups. The hint row and current item are
    // dropped first because ApplyView() replaces what they refer to.
    if (filter != FC_old_find_addr_text || tree->Items.Count() == 0) {
        tree->hide();
        FC_old_find_addr_text = filter;
        FC_hint_treenode = nullptr;
        FC_current_addr_item = nullptr;
        book->ApplyView(tree, filter);
    }
    if (tree->Items.Count() > 0) {
        if (panel_) panel_->clear();
        tree->show();
    } else {
        // An empty result hides the tree and puts a text in the panel instead.
        tree->hide();
        if (panel_) panel_->setText(dictionary_text(500185));
    }
    FC_reading_addr_list = false;
}

// Starts again from fresh node sets after the stored book has changed. The order matters: rows and
// view lines are cleared while their nodes still exist, then the sets are created. The empty tree
// makes PL_show_addr_book() build the rows even if the last filter was empty too.
void TNY_address_tab::rebuild() {
    if (tree_) tree_->Items.Clear();
    FC_hint_treenode = nullptr;
    FC_current_addr_item = nullptr;
    if (TNY_addr_node* flat = self_find_addr_node()) flat->Clear_view();
    create_self_addr_nodes();
    PL_show_addr_book({});
}

// ---- groups ------------------------------------------------------------------------------------

bool TNY_address_tab::make_group(TOnTreeNode* parent_row) {
    // Null parent_row means a group at the top. A row without a node also falls back to the root.
    // False covers a cancelled question, a name of blanks only and a group that could not be made.
    TNY_addr_node* book = self_addr_node();
    if (!book) return false;
    QString name;
    if (!calls.ask_name(dictionary_text(11700), dictionary_text(11701), name)) return false;
    name = name.trimmed();
    if (name.isEmpty()) return false;
    TNY_addr_tree_node* parent =
        parent_row ? parent_row->DataAs<TNY_addr_tree_node>() : book->RootNode();
    if (!parent) parent = book->RootNode();
    TNY_addr_tree_node* made = book->MakeGroupNode(parent, name);
    if (!made) return false;
    // The new group shows: its parent row opens.
    if (made->Data && made->Data->TreeNode && made->Data->TreeNode->Parent())
        made->Data->TreeNode->Parent()->SetExpanded(true);
    if (tree_) tree_->update();
    return true;
}

// With nothing selected there is no group to add to, so a top group is asked for at once.
// Otherwise the small panel opens at the button's lower left corner.
void TNY_address_tab::TR_user_addrAddButtonClick() {
    TOnTreeviewWidget* tree = tree_;
    if (!tree) return;
    calls.set_current_tree(tree);
    if (!tree->Selected()) {
        make_group(nullptr);
        return;
    }
    const TRect r = tree->AddButtonRect();
    // PopupPanel_addr_ exists by now: bind() sets this handler and then calls make_menus() before
    // any event can arrive.
    PopupPanel_addr_->popup(tree->mapToGlobal(QPoint(r.Left, r.Bottom)));
}

// Translates a button name into the work name that PL_addr_group_work() knows. A name not listed
// here falls through to "create_low_group", so a new button needs its own branch.
void TNY_address_tab::PL_addr_menu_click(const QString& button_name) {
    if (PopupPanel_addr_) PopupPanel_addr_->hide();
    if (tree_) tree_->repaint();
    QString work = QStringLiteral("create_low_group");
    if (button_name == u"BTN_add_addr_user")
        work = QStringLiteral("enroll_addr");
    else if (button_name == u"BTN_add_addr")
        work = QStringLiteral("create_top_group");
    else if (button_name == u"BTN_add_addr_upload")
        work = QStringLiteral("upload_addr");
    PL_addr_group_work(work);
}

// The numbers are those make_menus() passes: 1 top group, 2 group below the selected one, 3 new
// contact. Other tags do nothing.
void TNY_address_tab::PL_addr_menu_click_tag(int tag) {
    if (tag == 1)
        PL_addr_group_work(QStringLiteral("create_top_group"));
    else if (tag == 2)
        PL_addr_group_work(QStringLiteral("create_low_group"));
    else if (tag == 3)
        PL_addr_group_work(QStringLiteral("enroll_addr"));
}

// The order of the checks sets what each work needs: upload and a top group run without a
// selection, while a lower group and a new contact need a row with an entry and otherwise show a
// notice for three seconds.
void TNY_address_tab::PL_addr_group_work(const QString& work) {
    if (work == u"upload_addr") {
        calls.shade(true, nullptr);
        calls.progress(dictionary_text(900982));
        bool ok = false;
        // An exception must not leave the window shaded or the progress text standing. It is
        // logged here, ok stays false and the clean-up below runs as after a normal failure.
        try {
            ok = calls.upload();
        } catch (const std::exception& e) {
            add_log(QStringLiteral("[PL_addr_group_work] ") + QString::fromUtf8(e.what()), 1);
        }
        calls.progress({});
        calls.shade(false, nullptr);
        add_log(QStringLiteral("[PL_addr_group_work] upload_addr ") +
                    (ok ? QStringLiteral("done") : QStringLiteral("failed")),
                0);
        return;
    }
    if (work == u"create_top_group") {
        make_group(nullptr);
        return;
    }
    TOnTreeNode* row = tree_ ? tree_->Selected() : nullptr;
    if (!row || !item_of(row)) {
        calls.notice(dictionary_text(900983), 3000);
        return;
    }
    // A contact stands for its group.
    if (item_of(row)->addr_record.addr_kind == uak_user && row->Parent()) row = row->Parent();
    if (work == u"create_low_group") make_group(row);
    // Checked again because row may have moved up to the parent, which need not have an entry.
    if (work == u"enroll_addr" && item_of(row)) calls.enroll(item_of(row)->addr_record);
}

// Copies a found entry into the user's own book as a new contact, filed under group if that is a
// real one. The contact is stored first and shown through rebuild(), so a failed insert leaves
// tree and list untouched.
bool TNY_address_tab::PL_addr_keep_entry(const TNY_addr_record& entry,
                                         const TNY_addr_record& group) {
    TNY_addr_node* book = self_addr_node();
    if (!book || !book->RootNode()) return false;
    TNY_addr_record r =
        new_imported_contact(TNY_imported_addr_ids(book->RootNode()).next(), entry.addr_name);
    // The source record keeps these values under other field names than a book contact does:
    // addr_comp_name goes to addr_company, addr_group_name to addr_dept, addr_fax to addr_tel_fax,
    // addr_email to addr_mail and addr_etc1 to addr_bigo.
    r.addr_class = entry.addr_class;
    r.addr_company = entry.addr_comp_name;
    r.addr_dept = entry.addr_group_name;
    r.addr_tel_mobile = entry.addr_tel_mobile;
    r.addr_tel_company = entry.addr_tel_company;
    r.addr_tel_fax = entry.addr_fax;
    r.addr_mail = entry.addr_email;
    r.addr_bigo = entry.addr_etc1;
    // Filed under the chosen group; the root and the group of contacts filed nowhere file it
    // nowhere.
    const bool filed = !group.addr_id.isEmpty() && group.addr_id != QLatin1String(kAddrAllId) &&
                       group.addr_id != QLatin1String(kAddrRootId);
    QString error;
    if (!db_save_addr_user_rel(udml_insert, r, filed ? &group : nullptr, error)) {
        add_log(QStringLiteral("[PL_addr_keep_entry] ") + error, 1);
        calls.notice(r.addr_caption + QStringLiteral(" : ERROR (") + error + u')', 5000);
        return false;
    }
    // rebuild() shows the whole book, so the search boxes are emptied to match it.
    calls.clear_find_texts();
    rebuild();
    // The rows are new after rebuild(), so the contact is found by its id. A row is returned only
    // when tree_ is set, which makes the use of tree_ here valid.
    if (TOnTreeNode* row = PL_choose_contact(r.addr_id)) tree_->MakeVisible(row);
    return true;
}

// Selects the entry with this id and opens the groups above it, as a row in a closed group could
// not be seen. Null when there is no tree, no such node or no row for it; the selection is then
// unchanged.
TOnTreeNode* TNY_address_tab::PL_choose_contact(const QString& id) {
    TNY_addr_node* book = self_addr_node();
    TNY_addr_tree_node* node = book && tree_ ? book->FindNode(nullptr, id, true) : nullptr;
    TOnTreeNode* row = node && node->Data ? node->Data->TreeNode : nullptr;
    if (!row) return nullptr;
    for (TOnTreeNode* p = row->Parent(); p; p = p->Parent()) p->SetExpanded(true);
    // The tree allows multiple selection, so earlier choices are dropped before the new one is
    // set.
    tree_->Selections.clear();
    tree_->SetSelectedNode(row);
    tree_->update();
    return row;
}

// Also reached by double click and Enter. For a contact it returns without a question, so those
// actions have an effect on groups only.
void TNY_address_tab::PL_addr_rename_group() {
    TOnTreeNode* row = tree_ ? tree_->Selected() : nullptr;
    TNY_addr_item* item = item_of(row);
    TNY_addr_node* book = self_addr_node();
    if (!item || !book || item->addr_record.addr_kind == uak_user || !item->addr_node) return;
    // Passed in filled, so the question starts with the present name, and read back as the answer.
    QString name = item->addr_record.addr_caption;
    if (!calls.ask_name(dictionary_text(11700), dictionary_text(11701), name)) return;
    name = name.trimmed();
    if (name.isEmpty()) return;
    // The book's node is changed first; the row keeps its own text and has to be set separately.
    book->ModifyGroup(item->addr_node, name);
    row->SetText(name);
    tree_->update();
}

void TNY_address_tab::PL_addr_delete_selected() {
    const QList<TOnTreeNode*> rows = selected_rows();
    if (rows.isEmpty()) return;
    // One group among the rows is enough for the group question, since deleting it takes its
    // contents along.
    bool group = false;
    for (TOnTreeNode* r : rows)
        if (const TNY_addr_item* i = item_of(r); i && i->addr_record.addr_kind != uak_user)
            group = true;
    if (!(group ? calls.confirm(dictionary_text(900978), dictionary_text(900979))
                : calls.confirm(dictionary_text(900976), {})))
        return;
    if (tree_) tree_->repaint();
    calls.shade(true, panel_);
    try {
        TNY_addr_node* book = self_addr_node();
        TNY_addr_node* flat = self_find_addr_node();
        // Ids first: a group's delete frees the rows and entries below it.
        QList<QPair<QString, bool>> doomed;
        for (TOnTreeNode* r : rows)
            if (const TNY_addr_item* i = item_of(r); i && !is_all_group(i))
                doomed.append({i->addr_record.addr_id, i->addr_record.addr_kind != uak_user});
        // Each id is looked up afresh, as an earlier round may have removed it. With a contact and
        // then its group selected, the group is deleted first, the contact is no longer found and
        // its round is skipped. Without both node sets nothing is deleted.
        for (int k = int(doomed.size()) - 1; k >= 0 && book && flat; --k) {
            const auto& [id, is_group] = doomed[k];
            TNY_addr_tree_node* node = book->FindNode(nullptr, id, true);
            if (!node || !node->Data) continue;
            if (is_group) {
                book->DeleteGroupNode(node);
                continue;
            }
            // A contact is in both sets. The flat copy goes first, then the book's node is
            // searched again instead of using the pointer found before that delete.
            if (TNY_addr_tree_node* copy = flat->FindNode(nullptr, id, true); copy && copy->Data)
                flat->DeleteTreeNode(copy->Data, true);
            if ((node = book->FindNode(nullptr, id, true)) && node->Data)
                book->DeleteTreeNode(node->Data, true);
        }
    } catch (const std::exception& e) {
        // The remaining entries are skipped, but the shade is still lifted and rebuild() shows
        // what is left.
        add_log(QStringLiteral("[PL_addr_delete_selected] ") + QString::fromUtf8(e.what()), 1);
    }
    calls.shade(false, panel_);
    rebuild();
}

// ---- SMS and mail ------------------------------------------------------------------------------

void TNY_address_tab::PL_send_addr_sms_mail(const QString& kind) {
    // The start of kind chooses the message and its end the source: "SMS" takes the contacts
    // selected in the tree, and a kind that ends in "VIEW_LIST" takes the lines selected in the
    // flat list. Anything not starting with "SMS" is treated as mail.
    const bool sms = kind.startsWith(u"SMS");
    std::vector<const TNY_addr_record*> entries;
    if (kind.endsWith(u"VIEW_LIST")) {
        if (TOnChatView* view = view_)
            for (const TNYChatLineInfo* line : view->SelectedLines())
                if (const TNY_addr_item* i =
                        line ? static_cast<const TNY_addr_item*>(line->ObjectData) : nullptr)
                    entries.push_back(&i->addr_record);
    } else {
        // Groups are passed over, not expanded: choosing a group alone gives no receivers.
        for (TOnTreeNode* r : selected_rows())
            if (const TNY_addr_item* i = item_of(r); i && i->addr_record.addr_kind == uak_user)
                entries.push_back(&i->addr_record);
    }
    QStringList list;
    // SMS receivers are passed as bare ids. A mail receiver is id, caption and mail address joined
    // by the BEL character; contacts with a blank address are left out. Three contacts of which
    // one has no address give two mail entries.
    for (const TNY_addr_record* r : entries) {
        if (sms)
            list << r->addr_id;
        else if (!r->addr_mail.trimmed().isEmpty())
            list << r->addr_id + kBel + r->addr_caption + kBel + r->addr_mail;
    }
    if (list.isEmpty()) return;
    if (sms)
        calls.send_sms(list);
    else
        calls.send_mail(list);
}

// ---- the mouse and the keys --------------------------------------------------------------------

void TNY_address_tab::open_menu(const QPoint& screen) {
    // Works on the tree's selected row, not on the point given, so callers select the row under
    // the mouse first.
    TOnTreeNode* row = tree_ ? tree_->Selected() : nullptr;
    const TNY_addr_item* item = item_of(row);
    if (!item || !PM_addr_list_) return;
    const auto c = config();
    const bool person = item->addr_record.addr_kind == uak_user;
    // Set anew at each opening, because both the settings and the kind of row can differ from the
    // last time. Mail and SMS need a contact, renaming needs a group.
    for (QAction* a : PM_addr_list_->actions()) {
        const QString name = a->objectName();
        if (name == u"PM_addr_delete") a->setVisible(!is_all_group(item));
        if (name == u"PM_addr_mail") a->setVisible(c->Env_prog_mail_yes && person);
        if (name == u"PM_addr_sms") a->setVisible(c->Env_send_sms_yes && person);
        if (name == u"PM_addr_modify") a->setVisible(!person);
        if (name == u"PM_addr_save_excel" || name == u"PM_addr_load_excel")
            a->setVisible(c->Env_user_use_excel);
        if (name == u"PM_addr_load_outlook") a->setVisible(c->Env_user_use_outlook_addr);
    }
    PM_addr_list_->popup(screen);
}

void TNY_address_tab::TR_user_addrMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift,
                                            int x, int y) {
    TOnTreeviewWidget* tree = tree_;
    if (!tree) return;
    calls.set_current_tree(tree);
    calls.tooltip({}, {});
    add_log(QStringLiteral("[TR_user_addrMouseDown-space]-TR_user_addr="), 0);
    TOnTreeNode* row = tree->GetNodeAt(x, y);
    TNY_addr_item* item = item_of(row);
    if (!item) return;
    // Stays on the last entry pressed; a press on empty space returns before this and does not
    // clear it.
    FC_current_addr_item = item;
    const bool in_text = item->addr_rect.contains(x, y);
    // With Ctrl or Shift held the selection stays as it is and no menu opens. The group of all
    // contacts has no menu here.
    if (button == Qt::RightButton && plain_press(shift) && in_text && !is_all_group(item)) {
        tree->SetSelectedNode(row);
        open_menu(tree->mapToGlobal(QPoint(x, y - 5)));
        return;
    }
    if (button != Qt::LeftButton) return;
    // TR_user_addrMouseMove() sets the hand over the buttons inside a row, so the cursor tells
    // whether this press is meant for one. Such a press is left to mouse up and must not open or
    // close the group.
    const bool over_button = tree->cursor().shape() == Qt::PointingHandCursor;
    if (in_text && !over_button && plain_press(shift)) {
        tree->SetSelectedNode(row);
        // One click opens or closes a group, after the control is done with the press.
        if (config()->Env_buddy_treeview_group_one_click &&
            item->addr_record.addr_kind != uak_user && row->HasChildren()) {
            // By the time the timer fires the tree may be gone or the selection changed. The row
            // pointer is compared with the selected row before it is used, and a press that became
            // a drag toggles nothing.
            QPointer<TOnTreeviewWidget> guard(tree);
            TOnTreeNode* opened = row;
            QTimer::singleShot(0, tree, [guard, opened] {
                if (guard && guard->Selected() == opened && !guard->FDragged)
                    guard->SetExpanded(opened, !opened->Expanded());
            });
        }
    }
}

void TNY_address_tab::TR_user_addrMouseMove(Qt::KeyboardModifiers, int x, int y) {
    TOnTreeviewWidget* tree = tree_;
    if (!tree) return;
    calls.list_hover(tree, QPoint(x, y));
    calls.set_current_tree(tree);
    TOnTreeNode* row = tree->GetNodeAt(x, y);
    const TNY_addr_item* item = item_of(row);
    const bool phone = calls.phone_buttons();
    bool hand = false;
    QString text;
    if (item) {
        const QPoint p(x, y);
        // The first match wins. The phone fields get the hand but no text, and only while phone
        // buttons are on; the other two have a tooltip as well.
        if (item->rect_more.contains(p)) {
            hand = true;
            text = dictionary_text(900977);
        } else if (phone &&
                   (item->rect_tel_mobile.contains(p) || item->rect_tel_company.contains(p))) {
            hand = true;
        } else if (item->rect_mail.contains(p)) {
            hand = true;
            text = dictionary_text(21327);
        }
    }
    if (hand)
        tree->setCursor(Qt::PointingHandCursor);
    else
        tree->unsetCursor();
    // Leaving a row closes its tooltip and forgets its text, so the same button on the next row
    // counts as new.
    if (row != FC_hint_treenode) {
        calls.tooltip({}, {});
        FC_hint_text.clear();
    }
    if (text.isEmpty()) {
        if (!FC_hint_text.isEmpty()) calls.tooltip({}, {});
        FC_hint_text.clear();
        FC_hint_treenode = nullptr;
        return;
    }
    // Called only when the text or the row changes. Moving within the mail button stays quiet;
    // going from it to the "more" button of the same row changes the text and shows the new one at
    // the mouse.
    if (text != FC_hint_text || row != FC_hint_treenode)
        calls.tooltip(text, tree->mapToGlobal(QPoint(x, y)));
    FC_hint_text = text;
    FC_hint_treenode = row;
}

void TNY_address_tab::TR_user_addrMouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift,
                                          int x, int y) {
    TOnTreeviewWidget* tree = tree_;
    if (!tree) return;
    calls.tooltip({}, {});
    // Forgetting the text lets the next move over the same button show its tooltip again.
    FC_hint_text.clear();
    // Reset before the button check, so a release of any mouse button ends the drag state.
    tree->FDragged = false;
    if (button != Qt::LeftButton || !plain_press(shift)) return;
    TOnTreeNode* row = tree->GetNodeAt(x, y);
    TNY_addr_item* item = item_of(row);
    if (!item) return;
    const QPoint p(x, y);
    if (item->rect_more.contains(p)) {
        tree->SetSelectedNode(row);
        open_menu(tree->mapToGlobal(p));
        return;
    }
    // Groups have the "more" button, handled above, but nothing to dial or mail.
    if (item->addr_record.addr_kind == uak_group) return;
    // Selects the row even when a call is running and only a notice appears. The second argument
    // is 1 for the company number and 0 for the mobile one.
    const auto dial = [&](const QString& number, int trunk_kind) {
        tree->SetSelectedNode(row);
        if (calls.call_active())
            calls.notice(dictionary_text(90921), 3000);
        else
            calls.dial(number, trunk_kind);
    };
    if (item->rect_tel_company.contains(p) && calls.phone_buttons()) {
        dial(item->addr_record.addr_tel_company, 1);
    } else if (item->rect_tel_mobile.contains(p)) {
        dial(item->addr_record.addr_tel_mobile, 0);
    } else if (item->rect_mail.contains(p)) {
        // The mail function takes its receivers from the tree's selection, so the row must be
        // selected first.
        tree->SetSelectedNode(row);
        PL_send_addr_sms_mail(QStringLiteral("MAIL"));
    }
}

void TNY_address_tab::TR_user_addrDblClick() {
    PL_addr_rename_group();
}

// key comes by reference: Enter and Delete go back as 0, other keys unchanged for the tree to
// handle.
void TNY_address_tab::TR_user_addrKeyDown(int& key, Qt::KeyboardModifiers) {
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        key = 0;
        PL_addr_rename_group();
    } else if (key == Qt::Key_Delete) {
        key = 0;
        PL_addr_delete_selected();
    }
}

// ---- export and import -------------------------------------------------------------------------

void TNY_address_tab::PL_addr_export_excel() {
    FC_dialog_file_open = true;
    // Its destructor clears the open-dialog flag and the progress text on each way out, including
    // a cancelled dialog, a missing view and an exception.
    struct Done {
        TNY_address_tab* tab;
        ~Done() {
            tab->FC_dialog_file_open = false;
            tab->calls.progress({});
        }
    } done{this};
    QString file = calls.save_file_name(
        file_filter_text(QStringLiteral(".xlsx"), dictionary_text(11307), dictionary_text(91730)));
    if (file.isEmpty()) return;
    calls.progress(dictionary_text(30093));
    // "book" becomes "book.xlsx", while "book.csv" keeps the ending the user typed.
    if (QFileInfo(file).suffix().isEmpty()) file += QStringLiteral(".xlsx");
    TNY_addr_node* flat = self_find_addr_node();
    TOnChatView* view = view_;
    if (!flat || !view) return;
    // The list again for the find text, whole: one record per line.
    flat->Clear_view();
    // True asks for the whole list, where PL_show_addr_book() passes false for a single page; with
    // one page the export would miss the contacts not yet scrolled to.
    flat->ApplyList(view, calls.find_text(), true);
    QList<const TNY_addr_record*> contacts;
    // Records are taken in the order of the lines shown, each found by its line key. The list
    // holds pointers into the flat nodes, so these must not be cleared before export_book()
    // returns.
    for (int i = 0; i < view->LineCount(); ++i) {
        const TNYChatLineInfo* line = view->PeekChatLineInfo(i);
        const TNY_addr_tree_node* node =
            line ? flat->FindNode(nullptr, line->Linekey, true) : nullptr;
        if (node && node->Data) contacts << &node->Data->addr_record;
    }
    if (!calls.export_book(file, contacts))
        add_log(QStringLiteral("[PL_addr_export_excel] not written: ") + file, 1);
}

void TNY_address_tab::PL_addr_import_excel() {
    (void)calls.confirm(dictionary_text(30099), dictionary_text(30100));
    const QString file = calls.open_file_name(QStringLiteral(
        "Excel CSV file (*.csv)|*.csv|Excel file (*.xlsx)|*.xlsx|Excel file (*.xls)|*.xls"));
    if (file.isEmpty()) return;
    // Hands over only the reader; import_file() does the clearing, error handling and rebuilding
    // that both imports share.
    import_file(QStringLiteral("[PL_addr_import_excel] "), file, calls.import_book);
}

void TNY_address_tab::PL_addr_import_outlook() {
    // The contacts come from a vCard file: no mail program's own book can be read here.
    const QString file =
        calls.open_file_name(dictionary_text(10000963) + QStringLiteral(" (*.vcf)|*.vcf;*.vcard"));
    if (file.isEmpty()) return;
    import_file(QStringLiteral("[PL_addr_import_outlook] "), file, calls.import_vcard);
}

// Runs one import between clearing the old view and showing the new book. rebuild() follows on
// failure too, because rows stored before an error are already in the book.
void TNY_address_tab::import_file(const QString& log_head, const QString& file,
                                  const std::function<bool(const QString&)>& work) {
    calls.shade(true, nullptr);
    calls.progress(dictionary_text(30093));
    // Emptied before the work starts: an import may process events between rows, as save_addr()
    // does, and a click then finds no row that points to a replaced node. The fresh node sets also
    // give the import a book to take its new ids from.
    if (tree_) tree_->Items.Clear();
    if (TNY_addr_node* flat = self_find_addr_node()) flat->Clear_view();
    create_self_addr_nodes();
    bool ok = false;
    try {
        ok = work(file);
    } catch (const std::exception& e) {
        // ok stays false, so the next log line says "not imported" and the shade is still lifted.
        add_log(log_head + QString::fromUtf8(e.what()), 1);
    }
    add_log(log_head + file + (ok ? QStringLiteral(" imported") : QStringLiteral(" not imported")),
            0);
    calls.progress({});
    calls.shade(false, nullptr);
    calls.clear_find_texts();
    rebuild();
}
