// TNY_main_drop: the main window as one drop target for files from the desktop, text, and the
// people and groups dragged out of its own person trees. While a drag moves it decides whether
// a drop is allowed where the mouse is (and scrolls a tree whose edge the mouse reaches);
// after a drop the work runs later on the main thread (a work message, or a deferred call for
// the moves inside the buddy tree), so the drop itself returns to the source at once.
//
// What a drop does: people onto the selected-users bar join it; members onto a buddy group
// are moved or copied (the move-or-copy menu) and a group onto a group reorders the groups;
// people onto the chat tab of a group room are invited after one question (a one-to-one room
// opens a new chat with them); files and text onto people open the memo compose window for
// them; a dropped picture address is fetched and sent as a dropped file.
//
// Only drags that start in this program carry people: the program's own format offered by
// another program is read as plain text.
//
// Threads: main thread only.
#pragma once

#include <QAction>
#include <QMenu>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QStringList>

#include "desktop/on_custom_drop_target.h"

class TFM_main;
class TOnTreeNode;
class TOnTreeviewWidget;

class TNY_main_drop : public IDropHandler {
public:
    explicit TNY_main_drop(TFM_main& window);
    ~TNY_main_drop() override;
    TNY_main_drop(const TNY_main_drop&) = delete;
    TNY_main_drop& operator=(const TNY_main_drop&) = delete;

    void HandleText(const QString& text, const QPoint& point) override;
    void HandleFiles(const QStringList& files) override;
    void HandleDragEnter(const TNY_drop_keys& keys, const QPoint& point) override;
    void HandleDragOver(const TNY_drop_keys& keys, const QPoint& point,
                        Qt::DropAction& effect) override;
    void HandleDrop(const TNY_drop_keys& keys, const QPoint& point) override;
    void HandleDragLeave() override;

    // The drop work (DATA_VELMOR_DROP_FILE with files, DATA_VELMOR_DROP_TEXT without).
    void PL_data_velmor_drop_file(bool files);
    // The move-or-copy menu at the drop point (screen) for members dropped on the buddy tree.
    void PL_show_edit_contacts_menu(TOnTreeNode* source, TOnTreeNode* target, const QPoint& at);
    // PM_move_contacts (copy off) and PM_copy_contacts (copy on).
    void PM_edit_contacts_click(bool copy);

    [[nodiscard]] TOnCustomDropTarget* drop_target() const { return FC_drop_target; }
    [[nodiscard]] QMenu* edit_contacts_menu() const { return PM_edit_contacts; }
    [[nodiscard]] QAction* move_contacts_item() const { return PM_move_contacts; }
    [[nodiscard]] QAction* copy_contacts_item() const { return PM_copy_contacts; }

    // The people a drag from the person trees carries ("|"), for the room windows' drops.
    [[nodiscard]] QString dragged_users() const;

    // The dropped names and text waiting for the drop work.
    QStringList FC_drop_file;
    QString FC_drop_text;
    // The move menu's context: the dragged and the target row (compared with the tree's rows
    // before use), the drop point.
    TOnTreeNode* FC_src_node = nullptr;
    TOnTreeNode* FC_tgt_node = nullptr;
    int FC_contacts_X = 0, FC_contacts_Y = 0;
    bool FC_dragover_files = false;

private:
    // The user tree (or TR_user_addr) under a screen point; null elsewhere.
    [[nodiscard]] TOnTreeviewWidget* tree_at(const QPoint& screen) const;
    // The chat tab's transcript or input under a screen point; null elsewhere.
    [[nodiscard]] QWidget* chat_tab_at(const QPoint& screen) const;
    [[nodiscard]] bool is_user_tree(const QWidget* w) const;
    // The rules for a buddy-tree row dragged onto a row of the buddy tree; false refuses.
    [[nodiscard]] bool buddy_move_allowed(TOnTreeviewWidget* tree, TOnTreeNode* target) const;
    // Whether the row is still one of the tree's rows.
    [[nodiscard]] static bool holds(TOnTreeviewWidget* tree, const TOnTreeNode* row);
    void drop_users_on_chat_tab();
    void drop_files_on_chat_tab();
    void drop_on_people(bool files);
    void clear_flags();
    void post(const QString& name, std::function<void()> fn);

    TFM_main& w_;
    // Children of the window: gone with it when it goes first.
    QPointer<TOnCustomDropTarget> FC_drop_target;
    QPointer<QMenu> PM_edit_contacts;
    QPointer<QAction> PM_move_contacts, PM_copy_contacts;
    // What the drop handed to the work: the window under the point, the drag's source name and
    // people (copied: the drag state is cleared when the drop returns).
    QPointer<QWidget> drop_ctrl_;
    QPoint drop_point_;
    QString drop_source_, drop_ids_;
    bool drop_users_ = false;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

void compose_main_drop(TFM_main& window);
void release_main_drop();
// The composed handler, or null.
[[nodiscard]] TNY_main_drop* main_drop();
