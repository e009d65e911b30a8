// The address-book tab of the main window, wired.
#include "app/address_tab_wiring.h"

#include <QPointer>
#include <QTimer>
#include <memory>

#include "addons/sms_form.h"
#include "addrbook/addr_node.h"
#include "addrbook/addr_row.h"
#include "addrbook/vcard_import.h"
#include "chatview/on_chat_view.h"
#include "config/dadi_config.h"
#include "config/phone_rules.h"
#include "config/skin_paths.h"
#include "controls/on_treeview_widget.h"
#include "core/process_state.h"
#include "core/text_lookup.h"
#include "desktop/velmor_dialogs.h"
#include "dialogs/dialog_answerer.h"
#include "dialogs/input_form.h"
#include "dialogs/msgbox.h"
#include "dialogs/phone_packet.h"
#include "dispatch/memo_helpers.h"
#include "layout/layout_panels.h"
#include "layout/main_layout.h"
#include "main/main_form.h"
#include "main/main_layout_events.h"
#include "memo/addr_form.h"
#include "model/model_routines.h"
#include "rows/row_frame.h"
#include "sheets/excel.h"
#include "trees/address_tab.h"
#include "web/control_factories.h"
#include "web/hint_windows.h"

namespace {

// Null before compose_address_tab and after release_address_tab. Callbacks held by the layout, the
// find edit and open entry editors can run outside that span, so those that use the tab test this
// pointer at the time of the call.
std::unique_ptr<TNY_address_tab> g_tab;

// A file through the answering seam or the file dialog; empty on Cancel.
QString ask_file(QWidget* owner, bool save, const QString& filter) {
    TNY_dialog_question q;
    q.kind = udk_file_dialog;
    q.owner = owner;
    q.texts = {
        {QStringLiteral("mode"), save ? QStringLiteral("save_file") : QStringLiteral("open_file")},
        {QStringLiteral("filter"), filter}};
    // An answer settles the question here whatever its result: umk_ok gives its text, any other
    // result counts as Cancel, and no dialog is made. Only without an answer does the real dialog
    // open.
    if (const auto answer = ask_dialog_answerer(q))
        return answer->result == umk_ok ? answer->text : QString();
    std::unique_ptr<TVelmor_FileDialog> dialog;
    if (save)
        dialog = std::make_unique<TVelmor_SaveDialog>(owner);
    else
        dialog = std::make_unique<TVelmor_OpenDialog>(owner);
    // "description|*.ext|..." in the dialog's own form.
    const QStringList parts = filter.split(u'|');
    // The filter holds pairs of description and patterns. "Books|*.xls;*.xlsx" becomes "Books
    // (*.xls *.xlsx)", because Qt separates patterns by blanks. A last part without a partner is
    // left out, since the loop needs both i and i + 1.
    QStringList filters;
    for (int i = 0; i + 1 < parts.size(); i += 2)
        filters << parts[i] + QStringLiteral(" (") + QString(parts[i + 1]).replace(u';', u' ') +
                       u')';
    dialog->setNameFilters(filters);
    // Saving must accept a name that does not exist yet, while opening takes only a file that is
    // there.
    dialog->setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog->setSizeGripEnabled(true);
    if (!dialog->ExecuteDlg(owner ? owner->window() : nullptr)) return {};
    const QStringList files = dialog->selectedFiles();
    // An empty selection gives an empty string, which callers read the same way as Cancel.
    return files.value(0);
}

// Closures that use the main window hold their own copy of the QPointer and test it when they run,
// so a call that comes after the window is destroyed does nothing or answers false or empty.
void fill_calls(TNY_address_tab_calls& c, const QPointer<TFM_main>& form) {
    c.ask_name = [form](const QString& title, const QString& prompt, QString& text) {
        return form && showmodal_input(form, uik_input, text, title, prompt) == umk_ok;
    };
    c.confirm = [form](const QString& message, const QString& extra) {
        return form && showmodal_dialog(form, nullptr, message, extra, dictionary_text(90978),
                                        dictionary_text(90979)) == umk_ok;
    };
    c.notice = [form](const QString& text, int ms) {
        if (form) display_hint(form, text, dictionary_text(91739), ms, {});
    };
    c.shade = [form](bool on, QWidget* over) {
        if (!form) return;
        // With a widget given, only that widget is shaded; without one, the shade covers the main
        // window.
        if (over)
            show_shade_frame(on, over, clBlack);
        else
            show_main_shade_frame(on, form);
    };
    c.progress = [form](const QString& text) {
        if (!form) return;
        // An empty text is the request to end the progress notice, so a caller that has shown
        // progress must finish with an empty one.
        if (text.isEmpty())
            hide_hint(true);
        else
            display_hint_animate(form, text, {}, 60000, kBusyFrameCount,
                                 QLatin1String(kBusyFramePrefix));
    };
    c.upload = [] { return PL_dml_execute_fetch(26000, {}, {}, {}); };
    c.send_sms = [form](const QStringList& ids) {
        if (form) (void)show_sms(form, {}, ids, false);
    };
    c.send_mail = [form](const QStringList& lines) {
        if (form) send_mailto_users(form, lines);
    };
    // Both conditions must hold: with the IP phone enabled but Env_send_iphone_use_state set, the
    // answer is still false.
    c.phone_buttons = [] { return enable_ipphone() && !config()->Env_send_iphone_use_state; };
    c.call_active = [] { return is_call_active(); };
    c.dial = [](const QString& number, int) {
        // Trimming serves only the blank test; the number is dialled as it was passed in.
        if (!number.trimmed().isEmpty()) make_call(own_user_id(), number, false, false);
    };
    c.tooltip = [form](const QString& text, const QPoint& screen) {
        // An empty text means "hide". A window that is gone takes the same way, as there is no
        // tree left to place the tooltip on.
        if (text.isEmpty() || !form) {
            hide_tooltip();
            return;
        }
        TOnTreeviewWidget* tree = form->main_layout().TR_user_addr;
        // The tab reports a screen position, and the tooltip is placed relative to the tree, so
        // the point is converted first.
        const QPoint p = tree->mapFromGlobal(screen);
        display_tooltip(tree, text, p.x(), p.y(), false);
    };
    c.list_hover = [form](TOnTreeviewWidget* tree, const QPoint& pos) {
        if (form) form->layout_events().PL_show_list_hover(tree, pos);
    };
    c.set_current_tree = [form](TOnTreeviewWidget* tree) {
        if (form) form->main_layout().FC_current_treeview = tree;
    };
    c.find_text = [form]() -> QString {
        return form ? form->main_layout().ED_find_addr->Text() : QString();
    };
    c.clear_find_texts = [form] {
        if (!form) return;
        TNY_main_layout& m = form->main_layout();
        if (m.FC_find_edit) m.FC_find_edit->SetText({});
        m.ED_find_addr->SetText({});
    };
    c.save_file_name = [form](const QString& filter) { return ask_file(form, true, filter); };
    c.open_file_name = [form](const QString& filter) { return ask_file(form, false, filter); };
    // The spreadsheet library pulls the export's rows through its event and stores the
    // import's contacts itself.
    c.export_book = [form](const QString& file, const QList<const TNY_addr_record*>& contacts) {
        TNY_xls_event& e = xls_event();
        // Both handlers hold the contact list by reference, so they are valid only while this call
        // runs. Rows count from 0: with three contacts, 0 to 2 are present and 3 answers false,
        // which marks the end.
        e.FOnGetNextRecord = [&contacts](int n) { return n >= 0 && n < contacts.size(); };
        e.FOnGetColumnValue = [&contacts](int n, const QString& column) {
            return n >= 0 && n < contacts.size() ? excel_addr_value(*contacts[n], column)
                                                 : QString();
        };
        const bool ok = save_excel(form, file);
        // Must follow save_excel on success and failure alike: the event is shared, and handlers
        // left in it would refer to a contact list that ends with this call.
        clear_xls_event();
        return ok;
    };
    c.import_book = [form](const QString& file) { return import_excel_addr(form, file); };
    c.import_vcard = [form](const QString& file) {
        TNY_vcard_import_calls v;
        v.ask = [form](const QString& title, const QString& first, const QString& second,
                       const QString& third) {
            // When nothing can ask the question, the import is told that it was closed, the same
            // answer as for a result outside the three choices below.
            if (!form || !sheet_calls().ask) return uva_closed;
            switch (sheet_calls().ask(form, title, first, second, third)) {
                case usa_first:
                    return uva_first;
                case usa_second:
                    return uva_second;
                case usa_third:
                    return uva_third;
                default:
                    return uva_closed;
            }
        };
        // Shown once the import's progress notice is gone, which would hide it at once.
        v.notice = [form](const QString& text, int ms) {
            // The window is also the timer's context, so the notice is dropped if the window is
            // destroyed before the event loop gets to it. Text and duration are copied, as the
            // import has returned by then.
            QTimer::singleShot(0, form, [form, text, ms] {
                if (form)
                    display_hint(form, text, dictionary_text(91739), ms,
                                 skin_image(QStringLiteral("help_error.png")));
            });
        };
        // Only a negative result is a failure; an import that returns 0 still reports success.
        return import_outlook_contacts(nullptr, file, v) >= 0;
    };
    c.enroll = [form](const TNY_addr_record& group) {
        if (!form) return;
        TFM_addr_form* editor = show_user_addr(form, {}, {}, false, nullptr);
        if (!editor) return;
        // Runs when the editor keeps an entry, long after this call, so the group is captured by
        // value. If the tab has been released meanwhile, the entry is refused with false.
        editor->FC_keep = [group](const TNY_addr_record& entry) {
            return g_tab && g_tab->PL_addr_keep_entry(entry, group);
        };
    };
}

}  // namespace

void compose_address_tab(TFM_main& window) {
    g_tab = std::make_unique<TNY_address_tab>();
    TNY_address_tab& tab = *g_tab;
    set_address_tab(&tab);
    const QPointer<TFM_main> form(&window);
    TNY_main_layout& m = window.main_layout();
    // The calls are filled before bind, so they are in place from the moment the tab has its
    // controls.
    fill_calls(tab.calls, form);
    tab.bind(m.TR_user_addr, m.VIEW_addr_list, m.PA_user_addr_treeview);
    // The row menu belongs to no window: the main window's drawing splits its captions into
    // text and picture, as in its own menus.
    window.PL_popup_menu_itrate(tab.PM_addr_list(), true);
    hook_row_painter(
        m.TR_user_addr, [](TOnTreeviewWidget* t, TOnTreeNode* n, TNY_canvas& canvas, const TRect& r,
                           unsigned state, int stage, bool& pictures, bool& plain) {
            // While the program closes, the painter returns before it touches the node or the
            // drawing flags.
            if (is_program_close()) return;
            TNY_addr_paint_args args;
            args.dragging = t->FDragged;
            custom_drawitem_treeview_addr(args, t, n, canvas, r, state, stage, pictures, plain);
        });
    // Typing in the find edit filters the tree.
    m.ED_find_addr->OnChange = [form] {
        if (form && g_tab) g_tab->PL_show_addr_book(form->main_layout().ED_find_addr->Text());
    };
    TNY_layout_calls& l = m.calls;
    l.addr_book_exists = [] { return self_addr_node() != nullptr; };
    l.addr_book_loading = [] { return g_tab && g_tab->FC_reading_addr_list; };
    // Uses the text now in the find edit, so showing the list again keeps the current filter; an
    // empty edit passes an empty filter.
    l.show_addr_list = [form] {
        if (form && g_tab) g_tab->PL_show_addr_book(form->main_layout().ED_find_addr->Text());
    };
}

void release_address_tab() {
    if (!g_tab) return;
    // The order matters: the tab is first withdrawn from address_tab(), then loses its calls and
    // its controls, and is destroyed last, so nobody can fetch it half taken down. A second
    // release finds g_tab null and returns.
    set_address_tab(nullptr);
    g_tab->calls = {};
    g_tab->detach();
    g_tab.reset();
}
