// The list views of the settings window, apart from the rich edits: both headers declare the
// same scroll-style enumeration, so no file includes both.
#include "controls/on_list_view.h"
#include "settings_ui/setup_parts.h"

namespace setup_parts {

QWidget* list_view(QWidget* parent, const char* name, int columns) {
    auto* l = new TOnListview(parent);
    l->setObjectName(QLatin1String(name));
    l->SetViewStyle(vsReport);
    for (int i = 0; i <= columns; ++i) l->AddColumn({}, i == 0 ? 30 : 140);
    return l;
}

void set_list_columns(QWidget* list, const QStringList& titles) {
    auto* l = static_cast<TOnListview*>(list);
    for (int i = 0; i < titles.size() && i + 1 < l->ColumnCount(); ++i)
        l->Column(i + 1).Caption = titles.at(i);
    l->update();
}

}  // namespace setup_parts
