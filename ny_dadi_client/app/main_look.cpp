// The main window's look steps as the running program fills them.
#include "app/main_look.h"

#include <QDir>

#include "config/skin_paths.h"
#include "core/folders.h"
#include "forms/ny_form.h"
#include "main_context/main_context.h"

namespace {

constexpr char kSkinName[] = "default";

}  // namespace

void install_main_look_calls() {
    TNY_main_layout_calls& look = main_context().layout;
    // Every window's pictures are looked up in the skin folders set here, so they are set
    // before the main window gives its controls their pictures.
    look.load_image_file = [] {
        const QString program = get_program_dir(true);
        const QString skin = QString::fromLatin1(kSkinName);
        set_form_skin_directory(skin, program);
        set_image_directory(skin, program, get_home_db_dir(false));
        if (TNY_form* window = get_main_form()) window->PL_load_image_file();
    };
    look.assign_dictionary = [] {
        if (TNY_form* window = get_main_form()) window->PL_assign_dictionary();
    };
}
