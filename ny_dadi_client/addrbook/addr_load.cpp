// The address-book tree filled from the address database: the group and contact tables into
// the tree instance, the contact table alone into the flat instance.
#include "addrbook/addr_node.h"
#include "addrbook/addr_node_support.h"
#include "core/log_thread.h"
#include "core/process_state.h"
#include "localdb/db_files.h"

namespace {

// Reads the logged-in user's groups and contacts from the database and hangs them in the tree.
// Both loads pass a row-reading callback to load_with, which holds the session, resets the total
// and puts off sorting until the rows are in. LoadTable adds the groups first and then places
// contacts under them; LoadAddrTable puts each contact straight under the root, with further
// columns such as the note and the picture. A failure is logged, and rows added before it stay in
// the tree.
const char kGroups[] =
    "SELECT a.* FROM tbl_group a WHERE a.owner_id = :owner "
    "ORDER BY a.level, a.upper_group_id, a.group_order";
// A contact in two groups comes back as two rows, one without a group as a single row with an
// empty rel_group_id. The order by group keeps the rows of a group together, which the look-up in
// LoadTable relies on.
const char kContacts[] =
    "SELECT a.*, b.group_id AS rel_group_id FROM tbl_users a "
    "LEFT OUTER JOIN tbl_users_rel b ON (a.user_id = b.user_id "
    "AND b.user_owner_id = a.user_owner_id) WHERE a.user_owner_id = :owner "
    "ORDER BY b.group_id";
const char kFlatContacts[] = "SELECT a.* FROM tbl_users a WHERE a.user_owner_id = :owner";

// The columns both loads read into a contact.
void read_contact(const TNY_sqlite_statement& st, TNY_addr_record& r) {
    init_addr_record(r);
    r.addr_kind = uak_user;
    r.addr_id = st.text("user_id");
    r.addr_caption = st.text("user_name");
    r.addr_class = st.text("class_name");
    r.addr_dept = st.text("user_company_dept");
    r.addr_mail = st.text("user_email");
    r.addr_tel_home = st.text("user_tel_home");
    r.addr_tel_company = st.text("user_tel_office");
    r.addr_tel_mobile = st.text("user_tel_mobile");
    r.addr_tel_fax = st.text("user_tel_fax");
}

// Closes the address connection's session when the load ends, on every path.
struct TAddrSessionEnd {
    ~TAddrSessionEnd() { db_disconnect_session(&addr_connection()); }
};

}  // namespace

void TNY_addr_node::sort_all() {
    FRootNode->Sort(addr_model_compare, true);
}

QString TNY_addr_node::load_with(const std::function<QString(TNY_db_session&)>& rows) {
    QString failure;
    {
        // Declared before the session, so it is destroyed after it: the connection is closed once
        // s is gone.
        TAddrSessionEnd end;
        TNY_db_session s(addr_connection());
        FTotalCount = 0;
        // One sort at the end instead of one per row.
        defer_sort_ = true;
        failure = s ? rows(s) : s.error();
        defer_sort_ = false;
    }
    sort_all();
    return failure;
}

void TNY_addr_node::LoadTable(const QString& all_caption) {
    const QString root_id = QString::fromLatin1(kAddrRootId);
    const QString all_id = QString::fromLatin1(kAddrAllId);
    const QString failure = load_with([&](TNY_db_session& s) {
        TNY_sqlite_statement groups = s.prepare(QString::fromLatin1(kGroups));
        groups.bind("owner", own_user_id());
        while (groups.next()) {
            const QString id = groups.text("group_id");
            if (id == root_id) continue;
            const QString stored = groups.text("group_name");
            TNY_addr_record r;
            init_addr_record(r);
            r.addr_kind = uak_group;
            r.addr_seq = int(groups.int64("group_order"));
            r.addr_id = id;
            r.addr_group_id = id;
            // The all group shows the caller's caption unless it was renamed. With all_caption
            // "Everyone", a stored "ALL" becomes "Everyone", while a stored "Friends" stays
            // "Friends".
            r.addr_caption =
                id == all_id && (stored == all_caption || stored == "ALL") ? all_caption : stored;
            // The query sorts by level, so a parent of a lower level is already in the tree when
            // its children arrive. A group whose parent is not found goes under the root.
            const TNY_addr_node_ptr parent = FindNode(nullptr, groups.text("upper_group_id"), true);
            const TNY_addr_node_ptr node = AddChild(parent ? parent : FRootNode, r);
            if (!parent && id == all_id) FEtcNode = node;
            ++FTotalCount;
        }
        if (!groups.error().isEmpty()) return groups.error();

        TNY_sqlite_statement contacts = s.prepare(QString::fromLatin1(kContacts));
        contacts.bind("owner", own_user_id());
        QString previous;
        TNY_addr_node_ptr previous_node = nullptr;
        TNY_addr_node_ptr all_node = nullptr;
        bool all_looked_up = false;
        while (contacts.next()) {
            // Without this check AddChild would make up an id for the row.
            if (contacts.text("user_id").isEmpty()) continue;
            const QString rel = contacts.text("rel_group_id");
            if (!rel.isEmpty()) {
                // One look-up per run of equal ids: rows of g1, g1, g2 cost two. previous and
                // previous_node must change together, or contacts land in the wrong group.
                if (rel != previous) {
                    previous = rel == root_id ? all_id : rel;
                    previous_node = FindNode(nullptr, previous, true);
                }
            } else {
                if (!all_looked_up) {
                    all_node = FindNode(nullptr, all_id, true);
                    all_looked_up = true;
                }
                previous = all_id;
                previous_node = all_node;
            }
            TNY_addr_record r;
            read_contact(contacts, r);
            r.addr_group_id = rel;
            // AddChild overwrites addr_group_id with the id of the actual parent, so this field is
            // what keeps the database's group. If group g7 is not found, the contact sits under
            // the root and still has g7 here.
            r.addr_group_id_db = previous;
            AddChild(previous_node ? previous_node : FRootNode, r);
            ++FTotalCount;
        }
        return contacts.error();
    });
    if (!failure.isEmpty()) add_log("[LoadTable] " + failure, 1);
    BuildCount();
}

void TNY_addr_node::LoadAddrTable() {
    const QString failure = load_with([this](TNY_db_session& s) {
        TNY_sqlite_statement st = s.prepare(QString::fromLatin1(kFlatContacts));
        st.bind("owner", own_user_id());
        while (st.next()) {
            TNY_addr_record r;
            read_contact(st, r);
            if (r.addr_id.isEmpty()) continue;
            r.addr_group_id = st.text("group_id");
            r.addr_group_id_db = r.addr_group_id;
            r.addr_company = st.text("user_company");
            r.addr_home_addr_code = st.text("user_addr_no");
            r.addr_home_addr = st.text("user_address");
            r.addr_comp_addr_code = st.text("user_office_addr_no");
            r.addr_comp_addr = st.text("user_office_address");
            r.addr_birth = st.text("user_birthday");
            r.addr_birth_gubun = st.text("user_birth_gubun");
            r.addr_bigo = st.text("user_bigo");
            r.addr_picture = st.text("user_picture");
            AddChild(FRootNode, r);
            // ApplyList compares the view's line count with this total to tell that nothing is
            // left to read.
            ++FTotalCount;
        }
        return st.error();
    });
    if (!failure.isEmpty()) add_log("[LoadAddrTable] " + failure, 1);
}
