// The transcript line builders on any peer line: the fields a received chat record carries
// (type, text, file names and sizes, the thumbnail's hex picture text, file and card options,
// keys, sender, reply fields) come from the input, separated by 0x1E bytes, behind a first byte
// that picks the room kind, the control kind and the insertion end. The line is added to an
// offscreen transcript view, which then lays out and paints it (thumbnails, cards, previews).
// A file line's local path lies in the download folder, whatever name the peer sent.
#include <QDir>
#include <QFileInfo>
#include <QWidget>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "chatview/on_chat_view.h"
#include "config/dadi_config.h"
#include "config/skin_paths.h"
#include "core/process_state.h"
#include "fuzz_gui.h"
#include "model/chat_line_record.h"
#include "model/chat_room_item.h"
#include "model/contacts_item.h"
#include "rows/chat_line_builder.h"

namespace {

const char* const kTypes[] = {"U",  "R",  "D",  "I",  "O",  "FO", "J",  "OM", "SA", "VA",
                              "RI", "RE", "VM", "ZM", "TM", "TO", "TA", "NT", "LA", "DB",
                              "P",  "PD", "PE", "SS", "SR", "BC", "HC", "CO", "AC", "OC"};
const char* const kSenders[] = {"me", "kim", "lee", "stranger"};

struct World {
    TOnChatStyle style;  // outlives the view
    std::unique_ptr<QWidget> form;
    TOnChatView* view = nullptr;
    std::unique_ptr<TNY_chat_room_item> room;
    QString downloads, cache;

    World() {
        fuzz_gui_application();
        const QString root = fuzz_temp_root();
        fuzz_user_set_up(QStringLiteral("me"));
        downloads = root + QStringLiteral("/down");
        cache = root + QStringLiteral("/cache");
        QDir().mkpath(downloads);
        QDir().mkpath(cache);
        update_config([this](TNY_dadi_config& c) {
            c.Env_downloadDir = downloads;
            c.Env_use_save_option = 3;  // server only: no room cache file
            c.Env_chat_open_join = c.Env_chat_open_invite = true;
            c.Env_chat_open_leave = c.Env_chat_open_kick = true;
            c.Env_use_offline_chat = true;
            c.Env_save_file_day = 100;
            c.Env_auto_make_folder = false;
        });
        set_image_directory(QStringLiteral("default"), root + QStringLiteral("/prog/"),
                            root + QStringLiteral("/data/"));
        for (const char* id : {"me", "kim", "lee"}) {
            auto* u = new TNY_contacts_item;
            u->user_id = QString::fromLatin1(id);
            u->user_name = QString::fromLatin1(id).toUpper();
            u->user_org_code = QString::fromLatin1(id == std::string("lee") ? "ORG2" : "ORG1");
            register_contacts_item(u, false);
        }
        room = std::make_unique<TNY_chat_room_item>(nullptr);
        room->Fattend_ids = QStringLiteral("me|kim|lee");
        room->Fattend_ids_noself = QStringLiteral("kim|lee");
        room->Froom_cache_db_dir = cache;
        form = std::make_unique<QWidget>();
        form->resize(520, 640);
        view = new TOnChatView(form.get());
        view->setGeometry(0, 0, 500, 620);
        view->SelfUserId = QStringLiteral("me");
        view->SetStyle(&style);
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static World w;
    if (size < 2) return 0;
    const std::uint8_t pick = data[0];
    const QList<QByteArray> parts =
        QByteArray(reinterpret_cast<const char*>(data) + 1, qsizetype(size - 1)).split('\x1e');
    const auto field = [&](int i) { return QString::fromUtf8(parts.value(i)); };

    TNY_chat_params p;
    p.room_type = (pick & 3) == 0 ? 1 : 2;
    w.room->Froom_type = p.room_type;
    p.send_ctrl_kind = pick & 4 ? ukscc_auto : ukscc_none;
    p.viewctrl_kind = TNYChatViewCtrlKind((pick >> 3) % (vck_remote_pc + 1));
    const bool insert = pick & 0x80;
    const QString type = field(0);
    p.chat_type = type.size() == 1 && type[0].unicode() < std::size(kTypes)
                      ? QString::fromLatin1(kTypes[type[0].unicode()])
                      : type;
    p.chat_data = field(1);
    p.last_chat_data = field(2).isEmpty() ? p.chat_data : field(2);
    p.chat_filename = field(3);
    p.chat_svr_filename = field(4);
    p.chat_svr_filesize = p.chat_filesize = field(5).toDouble();
    p.chat_image_data = field(6);
    p.file_info = field(7);
    p.line_key = field(8).isEmpty() ? QStringLiteral("20261219090000001") : field(8);
    p.real_line_key = p.line_key;
    const QString sender = field(9);
    p.send_id = sender.size() == 1 && sender[0].unicode() < std::size(kSenders)
                    ? QString::fromLatin1(kSenders[sender[0].unicode()])
                    : sender;
    p.send_name = field(10);
    p.utc_line_numdate = p.last_line_numdate = p.line_numdate =
        field(11).isEmpty() ? QStringLiteral("20261219090000000") : field(11);
    p.replyLine = !field(12).isEmpty();
    p.replyLineKey = field(12);
    p.replyText = field(13);
    p.replySender = field(14);
    p.target_id = field(15);
    p.chat_like = field(16);
    p.unread_count = 1;
    p.room_cache_db_dir = w.cache;

    if (TNYChatLineInfo* line = add_chat(w.view, w.room.get(), p, nullptr, insert)) {
        if (!line->downurl.isEmpty() && line->StyleNo == lk_file &&
            QDir::cleanPath(QFileInfo(line->downurl).absolutePath()) !=
                QDir::cleanPath(w.downloads))
            __builtin_trap();
    }
    // Lays out and paints what was added, the thumbnails and cards included.
    (void)w.form->grab();
    if (w.view->LineCount() > 40) w.view->clear_all(true);
    return 0;
}
