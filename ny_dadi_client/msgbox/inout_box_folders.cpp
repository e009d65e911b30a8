// The message box's memo folders: the heading above the folder tree and its menu (add,
// rename, delete, the auto-sort switch), the tree of the user's folders, and copying the
// chosen memos of the list into a folder. A folder holds copies of memo records under its
// group id; deleting a folder deletes those copies only.
#include <QDropEvent>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include "config/alert_groups.h"
#include "config/dadi_config.h"
#include "controls/graphic_button.h"
#include "controls/on_treeview_widget.h"
#include "core/log_thread.h"
#include "core/text_lookup.h"
#include "dialogs/input_form.h"
#include "dialogs/msgbox.h"
#include "forms/common_form.h"
#include "forms/plain_label.h"
#include "localdb/memo_store.h"
#include "model/list_rows.h"
#include "msgbox/inout_box.h"
#include "platform/drag_format.h"
#include "platform/event_wait.h"
#include "rows/row_frame.h"
#include "trees/tree_interaction.h"

// Needs TR_msg_box to exist already, so build_msg_folders calls it only once the tree is in its
// layout. With this object installed as event filter, the tree's events pass through the form
// before the tree handles them.
void TFM_inout_box::PL_init_drag_drop() {
    // Memo rows dragged from the list (or from the main window) drop on a folder.
    TR_msg_box->setAcceptDrops(true);
    TR_msg_box->installEventFilter(this);
}

// Wires the folder part into a column that already holds TR_msg_box: the heading, drop handling,
// the menu, the rows and their painter. The tree must be in the layout beforehand, because the
// heading takes the tree's index and so lands directly above it; if the tree were missing, indexOf
// would give -1 and the heading would go to the end.
void TFM_inout_box::build_msg_folders(QWidget* left, QVBoxLayout* layout) {
    PA_card_msg_kind_user_btns = plain_label(dictionary_text(900935), left);
    PA_card_msg_kind_user_btns->setObjectName(QStringLiteral("PA_card_msg_kind_user_btns"));
    PA_card_msg_kind_user_btns->setCursor(Qt::PointingHandCursor);
    PA_card_msg_kind_user_btns->setContentsMargins(10, 6, 10, 6);
    PA_card_msg_kind_user_btns->setToolTip(dictionary_text(900954));
    PA_card_msg_kind_user_btns->installEventFilter(this);
    layout->insertWidget(layout->indexOf(TR_msg_box), PA_card_msg_kind_user_btns);
    PL_init_drag_drop();
    // FC_curr_msg_treenode is the folder last clicked. FC_cur_msg_treenode, one letter shorter, is
    // the folder under a drag; the two are set and cleared independently.
    TR_msg_box->OnClick = [this](TOnTreeviewWidget*) {
        FC_curr_msg_treenode = TR_msg_box->Selected();
    };
    PM_msg_rule = new QMenu(this);
    PM_msg_rule->setObjectName(QStringLiteral("PM_msg_rule"));
    // The action pointer is taken by reference, so each call fills the member that the menu's
    // opening code later enables or checks.
    const auto item = [this](QAction*& a, const char* name, int text, std::function<void()> click) {
        a = add_menu_item(PM_msg_rule, name, text, std::move(click));
    };
    item(PM_msg_rule_add, "PM_msg_rule_add", 900930, [this] { BTN_msg_box_addClick(); });
    item(PM_msg_rule_mod, "PM_msg_rule_mod", 900932, [this] { PM_msg_rule_modClick(); });
    item(PM_msg_rule_del, "PM_msg_rule_del", 900933, [this] { BTN_msg_box_delClick(); });
    PM_msg_rule->addSeparator();
    item(PM_msg_rule_auto_goto, "PM_msg_rule_auto_goto", 900931,
         [this] { PM_msg_rule_auto_gotoClick(); });
    PM_msg_rule_auto_goto->setCheckable(true);
    // Folders are the user's data, kept by owner in the folder file: the list is read once.
    if (inout_box_infos().Count() == 0) (void)dml_select_message_group(inout_box_infos());
    // Has to follow the load above, since the rows are built from the folder list in memory and
    // not from the database.
    PL_display_msg_boxes();
    hook_folder_row_painter();
    // The setting only hides the heading and the tree. Both are still built and filled, so the
    // other methods can use their pointers either way.
    const bool shown = !config()->Env_no_msg_rule_box;
    PA_card_msg_kind_user_btns->setVisible(shown);
    TR_msg_box->setVisible(shown);
}

// Rebuilds the tree from the folder list, in list order. The clicked node is forgotten because
// Clear has removed it; a caller that wants a selection afterwards must make it again.
void TFM_inout_box::PL_display_msg_boxes() {
    TR_msg_box->FClearing = true;
    TR_msg_box->Items.Clear();
    TR_msg_box->FClearing = false;
    FC_curr_msg_treenode = nullptr;
    TNY_inout_box_infos& folders = inout_box_infos();
    for (int i = 0; i < folders.Count(); ++i) {
        TNY_inout_box_info* folder = folders.Items(i);
        TOnTreeNode* node = TR_msg_box->Items.Add(nullptr, folder->group_caption);
        // The node keeps a plain pointer to the entry in the shared folder list, which must
        // therefore outlive the node or be removed after it, as BTN_msg_box_delClick does.
        node->SetData(folder);
    }
    TR_msg_box->update();
}

// Brings the menu up to date each time it opens: rename and delete need a selected folder, and the
// tick is read from the configuration. It pops up 5 pixels in from the heading's left edge and
// overlaps its bottom by 2.
void TFM_inout_box::PA_card_msg_kind_user_btnsClick() {
    const bool chosen = TR_msg_box->Selected() != nullptr;
    PM_msg_rule_mod->setEnabled(chosen);
    PM_msg_rule_del->setEnabled(chosen);
    PM_msg_rule_auto_goto->setChecked(config()->Env_msg_use_auto_goto_local_box);
    const QWidget* p = PA_card_msg_kind_user_btns;
    PM_msg_rule->popup(p->mapToGlobal(QPoint(5, p->height() - 2)));
}

// Adds the folder to the list in memory first, because the insert works on that entry, and
// rebuilds the tree only once the database has taken it. A cancelled dialog or a caption of spaces
// alone changes nothing; otherwise the caption is kept as typed, outer spaces included.
void TFM_inout_box::BTN_msg_box_addClick() {
    QString caption;
    if (showmodal_input(this, uik_input, caption, dictionary_text(900930),
                        dictionary_text(900934)) != umk_ok ||
        caption.trimmed().isEmpty())
        return;
    TNY_inout_box_infos& folders = inout_box_infos();
    TNY_inout_box_info* folder = folders.AddBox({}, caption);
    folder->group_order = 0;
    folder->group_type = 1;
    if (!dml_insert_message_group(*folder)) {
        add_log(QStringLiteral("DB error - dml_insert_message_group [key : ") + caption +
                    QStringLiteral("] "),
                1);
        // Takes the entry out again, so that the list does not show a folder the database lacks.
        folders.DeleteBox(folder);
        return;
    }
    PL_display_msg_boxes();
}

void TFM_inout_box::PM_msg_rule_modClick() {
    TOnTreeNode* node = TR_msg_box->Selected();
    TNY_inout_box_info* folder = node ? node->DataAs<TNY_inout_box_info>() : nullptr;
    if (!folder) return;
    QString caption = node->Text;
    if (showmodal_input(this, uik_input, caption, dictionary_text(900932),
                        dictionary_text(900934)) != umk_ok ||
        caption.trimmed().isEmpty())
        return;
    // The update reads the new caption from the folder itself, so the old one is kept to put back
    // if the database refuses. The node's text changes only after success, which keeps tree, list
    // and database in step.
    const QString before = folder->group_caption;
    folder->group_caption = caption;
    if (!dml_update_message_group(*folder)) {
        folder->group_caption = before;
        return;
    }
    node->Text = caption;
    TR_msg_box->update();
}

// Deletes in a fixed order: database, then node, then list entry. A failed database call leaves
// the tree and the list untouched.
void TFM_inout_box::BTN_msg_box_delClick() {
    TOnTreeNode* node = TR_msg_box->Selected();
    if (!node) {
        hint(dictionary_text(900941), 3000, false);
        return;
    }
    if (showmodal_dialog(this, nullptr, dictionary_text(900937), dictionary_text(900938),
                         dictionary_text(90978), dictionary_text(90979)) != umk_ok)
        return;
    TNY_inout_box_info* folder = node->DataAs<TNY_inout_box_info>();
    if (!folder) return;
    // The folder's copies go with it; the memos stay in their boxes.
    if (!dml_delete_message_group(*folder)) {
        add_log(QStringLiteral("DB error - dml_delete_message_group."), 1);
        return;
    }
    // Cleared before the node goes, so the member is not left pointing at a deleted node.
    if (FC_curr_msg_treenode == node) FC_curr_msg_treenode = nullptr;
    // The node goes before the folder entry, because its data points to that entry.
    node->Delete();
    inout_box_infos().DeleteBox(folder);
    TR_msg_box->update();
}

void TFM_inout_box::PM_msg_rule_auto_gotoClick() {
    // The new state comes from the configuration and not from the action's own tick, which a
    // checkable action flips by itself when triggered.
    const bool on = !config()->Env_msg_use_auto_goto_local_box;
    // In memory only: the switch lasts until the program ends.
    update_config([on](TNY_dadi_config& c) { c.Env_msg_use_auto_goto_local_box = on; });
    PM_msg_rule_auto_goto->setChecked(on);
}

// Walks the whole list instead of reading Selections, so the keys come in list order and a node
// that is both selected and in Selections is still taken once. Rows without a memo record are
// skipped.
QStringList TFM_inout_box::chosen_msg_keys() const {
    QStringList keys;
    for (TOnTreeNode* node : TR_msg_list->Items.Nodes()) {
        const bool chosen = node->Selected() || std::find(TR_msg_list->Selections.begin(),
                                                          TR_msg_list->Selections.end(),
                                                          node) != TR_msg_list->Selections.end();
        const auto* row = chosen ? node->DataAs<TNY_msglist_item>() : nullptr;
        if (row && row->Flineinfo) keys << row->Flineinfo->Linekey;
    }
    return keys;
}

// Returns false without touching the database if the group id is unknown or no memo is chosen.
// FC_working is set for the length of the call, and the form is disabled only for two or more
// memos; both are undone whether or not the copy succeeds.
bool TFM_inout_box::PL_copy_msgs_to_box(const QString& group_id) {
    if (!inout_box_infos().findBox(group_id)) return false;
    const QStringList keys = chosen_msg_keys();
    if (keys.isEmpty()) return false;
    FC_working = true;
    const bool many = keys.size() > 1;
    if (many) disable_control(PA_form);
    const bool ok = db_update_group_id_message_data(keys, group_id);
    if (many) enable_control(PA_form);
    FC_working = false;
    return ok;
}

namespace {

// The own drag format carries the memo keys after this mark, "|" between them.
const QByteArray kMemoKeysMark = "MEMO_KEYS:";

// Reverses the packing in PL_drag_msg_rows: "MEMO_KEYS:12|15" gives "12" and "15". Data without
// the mark gives an empty list, which msg_box_drop refuses. A key must not contain "|", or it
// would be split in two.
QStringList dropped_memo_keys(const QMimeData* data) {
    const QByteArray bytes = data ? data->data(QLatin1String(kNYDadiFormatName)) : QByteArray();
    if (!bytes.startsWith(kMemoKeysMark)) return {};
    return QString::fromUtf8(bytes.mid(kMemoKeysMark.size())).split(u'|', Qt::SkipEmptyParts);
}

}  // namespace

void TFM_inout_box::PL_drag_msg_rows() {
    const QStringList keys = chosen_msg_keys();
    if (keys.isEmpty()) return;
    auto* data = new QMimeData;
    data->setData(QLatin1String(kNYDadiFormatName), kMemoKeysMark + keys.join(u'|').toUtf8());
    // The system's drag loop, or the runner of a platform without one.
    const Qt::DropAction result = run_tree_drag(TR_msg_list, data, {}, Qt::CopyAction);
    // The drag is over here, however it ended, so the drop highlight is removed.
    FC_cur_msg_treenode = nullptr;
    TR_msg_box->update();
    add_log(
        QStringLiteral("[@@TFM_inout_box-DROP_text_srcAfterDrop@@] DragResult=%1").arg(int(result)),
        0);
}

// Expects drag enter, move, leave and drop events only. Leave is handled first because its event
// class does not derive from QDropEvent, so the cast below would be invalid for it; the enter and
// move classes do derive from it.
bool TFM_inout_box::msg_box_drop(QEvent* event) {
    if (event->type() == QEvent::DragLeave) {
        FC_cur_msg_treenode = nullptr;
        TR_msg_box->update();
        return false;
    }
    auto* e = static_cast<QDropEvent*>(event);
    const QPoint p = e->position().toPoint();
    TOnTreeNode* node = TR_msg_box->GetNodeAt(p.x(), p.y());
    TNY_inout_box_info* folder = node ? node->DataAs<TNY_inout_box_info>() : nullptr;
    // Only memo rows count, only over a folder, and never while a file dialog is open.
    const QStringList keys = dropped_memo_keys(e->mimeData());
    if (FC_dialog_file_open || keys.isEmpty() || !folder) {
        e->ignore();
        return true;
    }
    FC_cur_msg_treenode = node;
    TR_msg_box->update();
    // Enter and move must be accepted for Qt to go on and deliver the drop; nothing is copied yet.
    if (event->type() != QEvent::Drop) {
        e->acceptProposedAction();
        return true;
    }
    e->setDropAction(Qt::CopyAction);
    e->accept();
    // The id is copied out because the queued task runs later, when the folder may have been
    // deleted. The task therefore looks the id up again, and does nothing if the message box
    // itself is gone.
    const QString group_id = folder->group_id;
    FC_cur_msg_treenode = nullptr;
    // After the drag source's own loop has ended.
    queue_to_main_thread([box = QPointer<TFM_inout_box>(this), keys, group_id] {
        if (box && inout_box_infos().findBox(group_id))
            (void)db_update_group_id_message_data(keys, group_id);
        if (box) box->TR_msg_box->update();
    });
    return true;
}

void TFM_inout_box::hook_folder_row_painter() {
    hook_row_painter(TR_msg_box, [this](TOnTreeviewWidget* tree, TOnTreeNode* node,
                                        TNY_canvas& canvas, const TRect& row, unsigned state,
                                        int stage, bool& images, bool& draw) {
        const TNY_row_scope scope(tree, node, canvas, row, stage, rsk_expanding, images, draw);
        QPainter* p = scope.paint() ? canvas.painter() : nullptr;
        if (!p) return;
        // The captions line up with the kind buttons above the tree.
        const int inset =
            BTN_msg_recv ? std::max(0, (PA_card_msg_kind_btns->width() - BTN_msg_recv->width()) / 2)
                         : 0;
        const QRect r(row.Left + inset, row.Top, row.Width() - 2 * inset, row.Height() - 4);
        // The second test keeps a null node from matching when no drag is over the tree. A drop
        // target outranks a selected row in the choice of colour below.
        const bool drop = node == FC_cur_msg_treenode && FC_cur_msg_treenode;
        const bool chosen = (state & cdsSelected) != 0;
        const TColor back = tree->Color;
        const TColor text = gfx_contrast_color(back, clBlack);
        const TColor mark = drop ? TColor(33023) : chosen ? config()->Env_btn_tab_down_color : text;
        p->fillRect(QRect(row.Left, row.Top, row.Width(), row.Height()), box_qcolor(back));
        QFont font = p->font();
        font.setBold(drop || chosen);
        p->setFont(font);
        p->setPen(box_qcolor(drop || chosen ? mark : text));
        // The text has 4 pixels of margin on each side, hence the 8 taken off the width when the
        // caption is shortened.
        p->drawText(r.adjusted(4, 0, -4, 0), Qt::AlignLeft | Qt::AlignVCenter,
                    p->fontMetrics().elidedText(node->Text, Qt::ElideRight, r.width() - 8));
        // The bar fills the last 4 pixel lines of the inset rectangle: with a height of 24 from 0,
        // bottom() is 23 and the bar covers 20 to 23.
        if (drop || chosen)
            p->fillRect(QRect(r.left(), r.bottom() - 3, r.width(), 4), box_qcolor(mark));
    });
}
