// The standard edit's context menu: the seven text commands, the commands of items an owner
// adds (read-only toggle, load and save through file dialogs, two owner items), where the
// menu opens, and its captions from the dictionary.
#include <QContextMenuEvent>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QSaveFile>

#include "core/cipher_hash.h"
#include "core/text_lookup.h"
#include "desktop/open_dialog_list.h"
#include "desktop/velmor_dialogs.h"
#include "edits/on_custom_edit.h"
#include "edits/on_edit_window.h"
#include "forms/form_message_box.h"

namespace {

// The tag goes into the action as its data, and the handler in build_menu passes on negative tags
// alone, so an entry added here needs a negative tag to have an effect.
struct MenuEntry {
    const char16_t* caption;
    int tag;
};
// The built-in items in menu order; separators stand after the first and the fifth.
constexpr MenuEntry kEntries[7] = {
    {u"실행 취소(&U)", emt_undo},     {u"자르기(&T)", emt_cut},  {u"복사(&C)", emt_copy},
    {u"붙이기(&P)", emt_paste},       {u"삭제(&D)", emt_delete}, {u"모두삭제(&E)", emt_delete_all},
    {u"모두선택(&A)", emt_select_all}};

// A widget shows a pop-up menu of its own: a custom menu handler or actions of its own.
bool has_own_popup_menu(const QWidget* w) {
    // The actions policy with no actions would open nothing, so such a widget does not count as
    // having a menu.
    const Qt::ContextMenuPolicy p = w->contextMenuPolicy();
    return p == Qt::CustomContextMenu || (p == Qt::ActionsContextMenu && !w->actions().isEmpty());
}

// "caption|pattern|caption|pattern" as a file dialog's filter list.
QString dialog_filter(const QString& filter) {
    // "Text|*.txt;*.log|All|*.*" becomes "Text (*.txt *.log);;All (*)". A last caption without a
    // pattern is dropped, and an empty filter gives an empty string.
    const QStringList parts = filter.split(u'|');
    QStringList out;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        // "*.*" means every file; as a pattern here it would ask for a dot in the name.
        QString patterns = QString(parts[i + 1]).replace(u';', u' ');
        patterns.replace(QLatin1String("*.*"), QLatin1String("*"));
        out << parts[i] + QStringLiteral(" (") + patterns + u')';
    }
    return out.join(QStringLiteral(";;"));
}

}  // namespace

// The position in kEntries is also the index into menu_items_, which the caption setters and
// update_menu_state use as plain numbers: reordering the table means changing them too. Separators
// are not stored, so they do not shift the indices.
void TOnCustomEdit::build_menu() {
    FEditPopupMenu = new QMenu(this);
    for (int i = 0; i < 7; ++i) {
        if (i == 1 || i == 5) FEditPopupMenu->addSeparator();
        menu_items_[i] = FEditPopupMenu->addAction(QString::fromUtf16(kEntries[i].caption));
        menu_items_[i]->setData(kEntries[i].tag);
    }
    // The signal also comes for actions an owner has added to this menu. An action without integer
    // data leaves ok false, and one with a tag of zero or more is passed over, so neither reaches
    // MenuCommand.
    QObject::connect(FEditPopupMenu, &QMenu::triggered, this, [this](QAction* a) {
        bool ok = false;
        const int tag = a->data().toInt(&ok);
        if (ok && tag < 0) MenuCommand(tag);
    });
}

// Changes the caption alone; the tag stays, so the command does not depend on the language. Like
// the six setters below, it needs build_menu to have filled menu_items_.
void TOnCustomEdit::SetEditCancel(const QString& v) {
    menu_items_[0]->setText(v);
}
void TOnCustomEdit::SetEditCut(const QString& v) {
    menu_items_[1]->setText(v);
}
void TOnCustomEdit::SetEditCopy(const QString& v) {
    menu_items_[2]->setText(v);
}
void TOnCustomEdit::SetEditPaste(const QString& v) {
    menu_items_[3]->setText(v);
}
void TOnCustomEdit::SetEditDelete(const QString& v) {
    menu_items_[4]->setText(v);
}
void TOnCustomEdit::SetEditDeleteAll(const QString& v) {
    menu_items_[5]->setText(v);
}
void TOnCustomEdit::SetEditSelectAll(const QString& v) {
    menu_items_[6]->setText(v);
}

// Runs right before the menu opens, so the states are those of that moment. With a password
// character set, cut and copy are off because they would put the hidden text on the clipboard;
// deleting a selection reveals nothing and stays possible.
void TOnCustomEdit::update_menu_state() {
    const bool selected = !SelText().isEmpty();
    const bool masked = !FPasswordChar.isNull();
    menu_items_[0]->setEnabled(CanUndo());
    menu_items_[1]->setEnabled(selected && CanModify() && !masked);
    menu_items_[2]->setEnabled(selected && !masked);
    menu_items_[3]->setEnabled(CanPaste());
    menu_items_[4]->setEnabled(selected && CanModify());
    menu_items_[5]->setEnabled(!Text().isEmpty());
    // Off when the selection already covers the text, which includes the empty edit, where both
    // lengths are 0.
    menu_items_[6]->setEnabled(SelLength() != Text().size());
}

void TOnCustomEdit::native_context_menu(QContextMenuEvent* event) {
    // A menu of the edit or of a parent wins: the event goes on to it.
    for (const QWidget* w = this; w; w = w->isWindow() ? nullptr : w->parentWidget())
        if (has_own_popup_menu(w)) return event->ignore();
    // Accepted before the position is tested: a click outside the text widget opens no menu and
    // does not travel on to the parent either.
    event->accept();
    QWidget* edit = EditWindow().widget();
    QPoint at;
    // The menu key has no mouse position, so the menu opens under the caret. The x is capped at
    // the widget's width: a caret at 250 in an edit 200 wide opens it at 200.
    if (event->reason() == QContextMenuEvent::Keyboard) {
        const QRect caret = EditWindow().caret_rect();
        at = edit->mapToGlobal(QPoint(qMin(caret.left(), edit->width()), caret.bottom()));
    } else {
        if (!edit->rect().contains(event->pos())) return;
        at = event->globalPos();
    }
    update_menu_state();
    FEditPopupMenu->popup(at);
}

// Carries out a command by its tag; an unknown tag does nothing. The password test for cut and
// copy is repeated here, so it also holds for a tag that arrives without the menu's enabled
// states.
void TOnCustomEdit::MenuCommand(int tag) {
    switch (tag) {
        case emt_undo:
            Undo();
            break;
        case emt_cut:
            if (FPasswordChar.isNull()) CutToClipboard();
            break;
        case emt_copy:
            if (FPasswordChar.isNull()) CopyToClipboard();
            break;
        case emt_paste:
            PasteFromClipboard();
            break;
        case emt_delete:
            ClearSelection();
            break;
        case emt_delete_all:
            Clear();
            break;
        case emt_select_all:
            SelectAll();
            break;
        case emt_toggle_read_only:
            SetReadOnly(!ReadOnly());
            break;
        case emt_load_file:
            load_text_file();
            break;
        case emt_save_file:
            save_text_file();
            break;
        case emt_add_menu1:
            if (OnAddPopupMenu1) OnAddPopupMenu1();
            break;
        case emt_add_menu2:
            if (OnAddPopupMenu2) OnAddPopupMenu2();
            break;
        default:
            break;
    }
}

// Replaces the text with a chosen file's content. A cancelled dialog or a failed read leaves the
// old text in place, because SetText comes last.
void TOnCustomEdit::load_text_file() {
    const QString path = choose_edit_file(false, dialog_filter(FileDialogFilter));
    if (path.isEmpty()) return;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        show_form_message(this, fbk_warning, file.errorString() + QStringLiteral(": ") + path);
        return;
    }
    const QByteArray bytes = file.readAll();
    // readAll has no error result of its own: after a failure it returns what it got so far, so
    // the file's error state decides.
    if (file.error() != QFileDevice::NoError) {
        show_form_message(this, fbk_warning, file.errorString() + QStringLiteral(": ") + path);
        return;
    }
    QString text = ansi_or_utf8_to_text(bytes);
    // Line ends are unified before the last one is cut; the other way round "a\r\n" would keep its
    // "\r". One final line end goes: "a\r\nb\r\n" loads as "a\nb", and "a\n\n" keeps its empty
    // line.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    if (text.endsWith(u'\n')) text.chop(1);  // the lines, joined
    SetText(text);
}

void TOnCustomEdit::save_text_file() {
    const QString path = choose_edit_file(true, dialog_filter(FileDialogFilter));
    if (path.isEmpty()) return;
    // QSaveFile writes to a temporary file and replaces the target in commit, so a failure on the
    // way leaves an existing file as it was.
    QSaveFile file(path);
    // The steps run left to right and stop at the first failure, whose reason errorString then
    // gives. The added line end is the one load_text_file takes off, so "a\nb" comes back
    // unchanged.
    if (!file.open(QIODevice::WriteOnly) || file.write((Text() + u'\n').toUtf8()) < 0 ||
        !file.commit())
        show_form_message(this, fbk_warning, file.errorString() + QStringLiteral(": ") + path);
}

// Gives the seven built-in items their captions from the dictionary; a null edit is ignored.
void assign_edit_menu_dictionary(TOnCustomEdit* edit) {
    if (!edit) return;
    edit->SetEditCancel(dictionary_text(20006));
    edit->SetEditCut(dictionary_text(20007));
    edit->SetEditCopy(dictionary_text(20001));
    edit->SetEditPaste(dictionary_text(20005));
    edit->SetEditDelete(dictionary_text(20009));
    edit->SetEditDeleteAll(dictionary_text(20010));
    edit->SetEditSelectAll(dictionary_text(20003));
}

// Answers the chosen path, or an empty string when the dialog was cancelled, nothing was selected
// or the dialog was destroyed while open.
QString TOnCustomEdit::choose_edit_file(bool save, const QString& filter) {
    TVelmor_FileDialog* dialog =
        save ? static_cast<TVelmor_FileDialog*>(new TVelmor_SaveDialog(this))
             : new TVelmor_OpenDialog(this);
    // The dialog is a child of this edit, and its event loop may destroy both. The guarded pointer
    // then turns null, the path stays empty, and the callers return before they touch a member.
    const QPointer<QDialog> alive(dialog);
    // Takes apart again what dialog_filter joined with ";;".
    dialog->setNameFilters(filter.split(QStringLiteral(";;")));
    const bool confirmed = dialog->ExecuteDlg(window());
    QString path;
    if (alive && confirmed && !dialog->selectedFiles().isEmpty())
        path = dialog->selectedFiles().constFirst();
    if (alive) free_open_dialog(dialog);
    return path;
}
