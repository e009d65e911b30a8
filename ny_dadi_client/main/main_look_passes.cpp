// The main window's look passes as the open-window registry re-runs them: the layout's calls
// do the work; without them the base form's own step runs (the frame and scale steps have
// none, so they do nothing).
#include "main/main_form.h"
#include "main_context/main_context.h"

void TFM_main::PL_apply_skin_form() {
    if (const auto& pass = main_context().layout.apply_skin_form) pass();
}

void TFM_main::PL_apply_skin_color(TColor colour) {
    if (const auto& pass = main_context().layout.apply_skin_color)
        pass(colour);
    else
        TNY_form::PL_apply_skin_color(colour);
}

void TFM_main::PL_apply_scale(bool reset_hint) {
    if (const auto& pass = main_context().layout.apply_scale) pass(reset_hint);
}

void TFM_main::PL_resize_form() {
    if (const auto& pass = main_context().layout.resize_form) pass();
}

void TFM_main::PL_load_form() {
    if (const auto& pass = main_context().layout.load_form)
        pass();
    else
        TNY_form::PL_load_form();
}

void TFM_main::PL_save_form() {
    if (const auto& pass = main_context().layout.save_form)
        pass();
    else
        TNY_form::PL_save_form();
}
