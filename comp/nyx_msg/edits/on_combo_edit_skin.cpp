// The combo's share of the window's control walks: the edit's font and menu texts, and the
// skin's arrow picture on every combo.
#include "config/skin_paths.h"
#include "edits/on_combo_edit.h"
#include "forms/form_controls.h"

void register_combo_appliers() {
    static bool done = false;
    if (done) return;
    done = true;
    TNY_control_appliers a;
    fill_edit_appliers(a);
    a.images = [](QWidget* w) {
        auto* combo = static_cast<TOnCustomComboEdit*>(w);
        combo->ButtonGlyph().SetBitmapFile(skin_image(QStringLiteral("combo_down.png")));
        combo->LayoutChanged();
    };
    register_control_appliers("TOnCustomComboEdit", a);
}
