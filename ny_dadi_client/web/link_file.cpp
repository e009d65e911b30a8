// Local file links and the print footer.
#include "web/link_file.h"

#include <QFileInfo>

#include "core/html_text.h"
#include "core/shell_helpers.h"
#include "core/shell_registry.h"

namespace {

// Opens files named by links through the desktop and reads and writes the browser's print footer
// in the current user's registry branch.
const QString kPageSetupKey = QStringLiteral("Software\\Microsoft\\Internet Explorer\\PageSetup");

bool is_program(const QFileInfo& file) {
    const QString suffix = file.suffix().toLower();
    // The suffix alone is enough, so a script without execute permission counts as a program too.
    return file.isExecutable() || suffix == QLatin1String("desktop") ||
           suffix == QLatin1String("sh");
}

}  // namespace

bool open_link_file(QObject* form, const QString& link) {
    QString path = url_decode(link);
    const qsizetype at = path.indexOf(QLatin1String("file:///"), 0, Qt::CaseInsensitive);
    if (at >= 0) path = QLatin1Char('/') + path.mid(at + 8);
    const QFileInfo file(path);
    if (!file.exists() || !file.isFile()) return false;
    // absolutePath() is the folder that holds the file.
    if (is_program(file)) return shell_open(file.absolutePath(), {}, form);
    return shell_open(file.absoluteFilePath(), {}, form);
}

QString get_print_footer() {
    const QVariant value =
        reg_get_value(TRegRoot::current_user, kPageSetupKey, QStringLiteral("footer"), false);
    const QString text = value.toString();
    // A value of another type counts as not stored, like an empty one.
    return value.typeId() == QMetaType::QString && !text.isEmpty() ? text
                                                                   : QStringLiteral("&u&b&d");
}

void set_print_footer(const QString& text) {
    reg_set_value(TRegRoot::current_user, kPageSetupKey, QStringLiteral("footer"), text);
}
