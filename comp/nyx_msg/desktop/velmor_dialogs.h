// The open and save dialogs run for a form. The form is disabled from ExecuteDlg until the
// dialog object is destroyed (so nothing on it can be clicked between the end of the run and
// the caller's free_open_dialog), the dialog is listed among the open dialogs so that logout
// can close it, and each run is placed before it shows: centred on the owner control, never
// left of or above it, and above the client's top-most windows.
//
// They are Qt's own file dialogs (never the desktop's native one, which could not be placed
// or kept on top); callers set filters, folders and names through the QFileDialog API and read
// selectedFiles() after a confirmed run. A dialog whose caller names no folder starts in the
// folder of the last confirmed run, or the home folder before any.
//
// Threads: main thread only.
#pragma once

#include <QFileDialog>
#include <QPointer>
#include <QString>

class TVelmor_FileDialog : public QFileDialog {
    Q_OBJECT

public:
    // Re-enables the form that ran the dialog and takes the dialog out of the open-dialog list.
    ~TVelmor_FileDialog() override;

    // The window title of the runs; an empty title shows the dialog's default ("Open" or
    // "Save").
    QString Title;

    // Lists the dialog, disables the form and runs the dialog with the form's window as its
    // parent. True when the user confirmed.
    bool ExecuteDlg(QWidget* form);
    // One run with the window as parent (none: a top-level dialog): title, placement, then the
    // modal run. True when the user confirmed.
    bool Execute(QWidget* parent);

    // Where a run places a dialog of the size: centred on the owner's screen rectangle, each
    // coordinate at least the owner's left or top.
    [[nodiscard]] static QPoint place_on_owner(const QRect& owner, const QSize& dialog);

    [[nodiscard]] QWidget* owner_control() const { return FOwner; }
    [[nodiscard]] QWidget* form() const { return FC_form; }

protected:
    TVelmor_FileDialog(QWidget* owner, bool save);

private:
    [[nodiscard]] QString default_title() const;
    QPointer<QWidget> FOwner;
    QPointer<QWidget> FC_form;
    bool save_ = false;
};

class TVelmor_OpenDialog : public TVelmor_FileDialog {
    Q_OBJECT

public:
    // owner: the control the runs are centred on (none: Qt centres the dialog on its parent);
    // it also owns the dialog until a run moves it to the running form's window.
    explicit TVelmor_OpenDialog(QWidget* owner = nullptr);

    // Runs a resizable open dialog for form: the files chosen of the name filter's kinds (one,
    // or several with many); none when cancelled.
    [[nodiscard]] static QStringList choose_files(QWidget* form, const QString& name_filter,
                                                  bool many);
};

class TVelmor_SaveDialog : public TVelmor_FileDialog {
    Q_OBJECT

public:
    explicit TVelmor_SaveDialog(QWidget* owner = nullptr);
};
