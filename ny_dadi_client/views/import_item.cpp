// The import page's address (see import_item.h).
#include "views/import_item.h"

#include "config/dadi_config.h"
#include "core/cipher_hash.h"
#include "core/process_state.h"

namespace {

constexpr char kImportPath[] =
    "/nyweb/file/importing?sendID=(%USER_ID%)&roomKey=(%ROOM_KEY%)&lang=(%LANG%)";

}  // namespace

QString file_import_page_url(const QString& approval_key, const QString& room_kind) {
    const auto cfg = config();
    QString url = cfg->Env_file_importing_url;
    if (url.isEmpty()) url = cfg->Env_schedule_host + QLatin1String(kImportPath);
    url.replace(QStringLiteral("(%USER_ID%)"), own_user_id());
    url.replace(QStringLiteral("(%ROOM_KEY%)"), url_encode_path(approval_key));
    url.replace(QStringLiteral("(%LANG%)"), cfg->Env_language_name.toLower());
    url.replace(QStringLiteral("(%TYPE%)"),
                room_kind.isEmpty() ? QStringLiteral("chat") : room_kind);
    return url;
}
