// The address list view: pages of matching contacts as two-line rows of a transcript view.
// Each row carries a copy of its contact's entry as object data; the copies belong to a small
// holder that lives on the view, so they go when the rows are cleared or the view dies.
#include <QBuffer>
#include <QImage>
#include <map>
#include <memory>

#include "addrbook/addr_node.h"
#include "addrbook/addr_views.h"
#include "chatview/on_chat_view.h"
#include "graphics/picture_formats.h"

namespace {

// Found by its name: without a meta-object of its own, a typed child search would take any
// other plain object the view holds (an event filter) for it.
class TNY_addr_line_objects : public QObject {
public:
    explicit TNY_addr_line_objects(QObject* view) : QObject(view) { setObjectName(name()); }
    std::map<QString, std::unique_ptr<TNY_addr_item>> items;

    static QString name() { return QStringLiteral("addr_line_objects"); }
    static TNY_addr_line_objects* of(TOnChatView* view) {
        for (QObject* child : view->children())
            if (child->objectName() == name())
                if (auto* holder = dynamic_cast<TNY_addr_line_objects*>(child)) return holder;
        return new TNY_addr_line_objects(view);
    }
};

}  // namespace

void TNY_addr_node::Clear_view() {
    FReadedIndex = -1;
    if (!FChatView) return;
    FChatView->clear_all_refresh();
    TNY_addr_line_objects::of(FChatView)->items.clear();
}

TNYChatLineInfo* TNY_addr_node::AddNodeToChatView(TNY_addr_node_ptr node) {
    if (!FChatView || !node || !node->Data) return nullptr;
    const TNY_addr_record& r = node->Data->addr_record;
    if (FChatView->find_linekey(r.addr_id, false, false)) return nullptr;

    auto user = std::make_unique<TNYChatUserInfo>();
    user->user_id = r.addr_id;
    user->user_name = user->user_name_init = r.addr_caption;
    FChatView->AddUsers(std::move(user));
    if (!r.addr_picture.trimmed().isEmpty()) {
        const QImage picture = gfx_hex_to_jpeg(r.addr_picture);
        QByteArray jpeg;
        QBuffer buffer(&jpeg);
        if (!picture.isNull() && buffer.open(QIODevice::WriteOnly) && picture.save(&buffer, "JPG"))
            FChatView->ModifyUsers(r.addr_id, jpeg);
    }

    TNYChatLineData d;
    init_chat_line_data(d);
    d.Linekey = d.sender_id = d.display_id = r.addr_id;
    d.sort_value = r.addr_caption;
    d.sender_name = r.addr_caption + QStringLiteral("  ") + r.addr_class;
    d.Subject = r.addr_company + QStringLiteral("  ") + r.addr_dept;
    d.no_info = false;
    d.Center = false;
    d.display_left = true;
    d.AcceptKind = rdakNotify;
    d.ViewCtrlKind = vck_None;
    auto copy = std::make_unique<TNY_addr_item>(r);
    copy->Assign(*node->Data);
    d.ObjectData = copy.get();

    const QString content = GetNodeChatViewContent(node);
    TNYChatLineInfo* line = FChatView->add_acceptView(lk_list_subject, d, content, false);
    if (!line) return nullptr;
    line->caption = content;
    TNY_addr_line_objects::of(FChatView)->items[r.addr_id] = std::move(copy);
    return line;
}

void TNY_addr_node::ApplyList(TOnChatView* view, const QString& find_text, bool all_data) {
    FChatView = view;
    if (!view) return;
    on_list_view_added = [this](TNY_addr_node_ptr node) {
        if (!AddNodeToChatView(node)) return;
        FChatView->SortUseInteger = false;
        FChatView->SortLines(false, 0);
        FChatView->refresh_sort();
    };
    on_list_view_removed = [this](const QString& addr_id) {
        FChatView->delete_linekey(addr_id);
        TNY_addr_line_objects::of(FChatView)->items.erase(addr_id);
    };

    view->ShowAni();
    struct StopAni {
        TOnChatView* view;
        ~StopAni() { view->StopAni(); }
    } stop{view};

    int added = 0;
    // One level of the model; paging goes by the position among siblings.
    const auto walk = [&](const auto& self, TNY_addr_node_ptr parent) -> void {
        bool stopped = false;
        const std::vector<TNY_addr_tree_node*> children = parent->Items();
        for (int i = 0; i < int(children.size()); ++i) {
            TNY_addr_node_ptr child = children[size_t(i)];
            TNY_addr_item* item = child ? child->Data : nullptr;
            if (!item) continue;
            if (item->addr_record.addr_kind == uak_group) {
                self(self, child);
                continue;
            }
            if (i <= FReadedIndex || !addr_find_match(item->addr_record, find_text)) continue;
            AddNodeToChatView(child);
            FReadedIndex = i;
            ++added;
            if (!all_data && added >= kAddrListPageSize) {
                stopped = true;
                break;
            }
        }
        if (!stopped && added == 0) view->set_LastReadData(true);  // nothing more to read
    };
    if (FRootNode) walk(walk, FRootNode);

    view->SortUseInteger = false;
    view->SortLines(false, 0);
    view->refresh_sort();
    if (!view->LastReadData && view->LineCount() >= FTotalCount) view->set_LastReadData(true);
}
