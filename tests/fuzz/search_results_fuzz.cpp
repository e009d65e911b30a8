// The people search window's result reading on any answer of a loopback PS peer: the first
// input byte picks the search (the text search of the one field, the detailed search, the
// field form) and the settings that choose the answer's reader; the rest is the answer. The
// window reads it into its result list, a page at a time, and pages on and back: no fault,
// and never more rows than a page.
#include <QLineEdit>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>

#include "controls/on_list_view.h"
#include "core/folders.h"
#include "fuzz_gui.h"
#include "localdb/db_files.h"
#include "model/contacts_item.h"
#include "model/ps_tree.h"
#include "peers/ps_peer.h"
#include "search/search_form.h"
#include "trees/person_search.h"
#include "trees/tree_calls.h"

namespace {

constexpr int kPage = 5;

struct World {
    std::mutex lock;
    QByteArray answer;  // under lock: the peer answers on its own thread
    TPsPeer peer{{[this](const TPsPeerRequest& r) {
        std::lock_guard g(lock);
        return std::vector<TPsPeerReply>{{r.command, answer}};
    }}};
    TNY_ps_tree search_view{"TR_user_search"};
    TNY_trees_context ctx;
    std::unique_ptr<TNY_person_search> search;
    TFM_srh_user* window = nullptr;
    World() {
        fuzz_gui_application();
        fuzz_user_set_up(QStringLiteral("kim"));
        make_folder_tree();
        const int port = peer.port();
        update_config([port](TNY_dadi_config& c) {
            c.Env_ps_ip = QStringLiteral("127.0.0.1");
            c.Env_ps_port = port;
            c.Env_use_proxy = false;
            c.Env_use_search_all = true;
            c.Env_listview_max_count = kPage;
            c.Env_max_search_length = 2;
        });
        for (const char* id : {"kim", "lee", "park"}) {
            auto* item = new TNY_contacts_item;
            item->user_id = QLatin1String(id);
            item->user_name = QLatin1String(id);
            register_contacts_item(item, false);
        }
        db_create_components();
        db_create_all_tables();
        ctx.search_view = &search_view;
        search = std::make_unique<TNY_person_search>(ctx);
        TNY_srh_user_calls calls;
        calls.search_user = [this](int command, const QString& json, const QString& kind) {
            return search->PL_search_user(command, json, {}, false, false, {}, kind);
        };
        calls.search_ps = [](const QString&) {};
        calls.display_hint = [](QWidget*, const QString&, int, bool) {};
        calls.display_wait = [](QWidget*, const QString&) {};
        calls.hide_hint = [] {};
        set_srh_user_calls(calls);
        window = new TFM_srh_user;
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    static World w;
    const std::uint8_t pick = data[0];
    {
        std::lock_guard g(w.lock);
        w.answer = QByteArray(reinterpret_cast<const char*>(data) + 1, qsizetype(size - 1));
    }
    update_config([pick](TNY_dadi_config& c) {
        c.Env_use_search_all_dual = pick & 0x04;
        c.Env_use_search_common = pick & 0x08;
    });
    static const char* const kKinds[] = {"ALL", "DETAIL", "FIELD"};
    const QString kind = QLatin1String(kKinds[(pick & 3) % 3]);
    w.window->ED_all->setText(QStringLiteral("lee"));
    w.window->ED_name->setText(QStringLiteral("lee"));
    w.window->PL_search(
        kind == u"DETAIL"
            ? QStringLiteral(R"({"search_list":[{"search_field":"name","search_word":"lee"}]})")
            : QString(),
        kind == u"FIELD" ? QString() : kind);
    for (int i = 0; i < 3; ++i) {
        if (w.window->LV_result->ItemCount() > kPage) __builtin_trap();
        if (pick & 0x10)
            w.window->BTN_prevClick();
        else
            w.window->BTN_nextClick();
    }
    if (w.window->LV_result->ItemCount() > kPage) __builtin_trap();
    // The people the window kept for the rows of the unknown go with the next search.
    w.window->BTN_resetClick();
    QCoreApplication::processEvents();
    return 0;
}
