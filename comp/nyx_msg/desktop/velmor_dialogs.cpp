// The file dialogs run for a form.
#include "desktop/velmor_dialogs.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

#include "core/text_lookup.h"
#include "desktop/open_dialog_list.h"
#include "forms/ny_form.h"

namespace {

// The owner's rectangle on the screen: a window by its frame, a control by its own area.
QRect screen_rect(const QWidget* owner) {
    if (owner->isWindow()) return owner->frameGeometry();
    return QRect(owner->mapToGlobal(QPoint(0, 0)), owner->size());
}

// The folder of the last confirmed run, where the next run starts unless its caller names one.
QString& last_folder() {
    static QString folder;
    return folder;
}

}  // namespace

TVelmor_FileDialog::TVelmor_FileDialog(QWidget* owner, bool save)
    : QFileDialog(owner), FOwner(owner), save_(save) {
    setOption(QFileDialog::DontUseNativeDialog, true);
    if (save) {
        setAcceptMode(QFileDialog::AcceptSave);
        setFileMode(QFileDialog::AnyFile);
    } else {
        setAcceptMode(QFileDialog::AcceptOpen);
        setFileMode(QFileDialog::ExistingFile);
    }
    // As the desktop's own dialogs do: the folder last chosen in, else the home folder (not the
    // program's working folder).
    const QString& last = last_folder();
    setDirectory(!last.isEmpty() && QFileInfo(last).isDir() ? last : QDir::homePath());
}

TVelmor_FileDialog::~TVelmor_FileDialog() {
    set_control_disabled(false, FC_form);
    remove_open_dialog(this);
}

QString TVelmor_FileDialog::default_title() const {
    return save_ ? dictionary_text_or(9700102, QStringLiteral("Save"))
                 : dictionary_text_or(9700101, QStringLiteral("Open"));
}

bool TVelmor_FileDialog::ExecuteDlg(QWidget* form) {
    add_open_dialog(this);
    FC_form = form;
    set_control_disabled(true, form);
    return Execute(form ? form->window() : nullptr);
}

QPoint TVelmor_FileDialog::place_on_owner(const QRect& owner, const QSize& dialog) {
    const int x = owner.left() + (owner.width() - dialog.width()) / 2;
    const int y = owner.top() + (owner.height() - dialog.height()) / 2;
    return {std::max(x, owner.left()), std::max(y, owner.top())};
}

bool TVelmor_FileDialog::Execute(QWidget* parent) {
    if (parent && parentWidget() != parent) setParent(parent, windowFlags());
    // A disabled parent disables its child windows too; the dialog must stay usable while its
    // form is switched off.
    setEnabled(true);
    // The dialog is placed and made top-most before it shows, so nothing has to look for its
    // window afterwards.
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    setWindowTitle(Title.isEmpty() ? default_title() : Title);
    if (FOwner) {
        if (!testAttribute(Qt::WA_Resized)) adjustSize();
        move(place_on_owner(screen_rect(FOwner), frameGeometry().size()));
    }
    // The dialog is a child of its window: that window closed meanwhile must not free it.
    const TNY_form::TDeleteHold hold(parentWidget());
    if (exec() != QDialog::Accepted) return false;
    last_folder() = directory().absolutePath();
    return true;
}

TVelmor_OpenDialog::TVelmor_OpenDialog(QWidget* owner) : TVelmor_FileDialog(owner, false) {}

QStringList TVelmor_OpenDialog::choose_files(QWidget* form, const QString& name_filter, bool many) {
    TVelmor_OpenDialog dialog(form);
    dialog.setFileMode(many ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    dialog.setNameFilter(name_filter);
    dialog.setSizeGripEnabled(true);
    return dialog.ExecuteDlg(form) ? dialog.selectedFiles() : QStringList();
}

TVelmor_SaveDialog::TVelmor_SaveDialog(QWidget* owner) : TVelmor_FileDialog(owner, true) {}
