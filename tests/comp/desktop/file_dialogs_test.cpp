// The file dialogs run for a form and the open-dialog list: the form stays switched off from
// the run until the dialog is freed, runs are placed on their owner and kept on top, logout
// closes every running dialog last first, and only listed dialogs are freed.
#include <gtest/gtest.h>

#include <QDir>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>

#include "desktop/open_dialog_list.h"
#include "desktop/velmor_dialogs.h"
#include "forms/ny_form.h"

namespace {

// Runs the step inside the next dialog's modal loop.
void while_running(std::function<void()> step) {
    QTimer::singleShot(0, std::move(step));
}

struct FormWithButton {
    QWidget form;
    QPushButton* button = new QPushButton(QStringLiteral("Send"), &form);
    int clicks = 0;
    FormWithButton() {
        form.setGeometry(300, 200, 500, 400);
        button->setGeometry(10, 10, 80, 30);
        QObject::connect(button, &QPushButton::clicked, [this] { ++clicks; });
        form.show();
    }
};

}  // namespace

TEST(FileDialogs, OpenRunDisablesItsFormUntilFreedAndAnswersTheTypedFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("report.txt"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();

    FormWithButton f;
    auto* dialog = new TVelmor_OpenDialog(&f.form);
    dialog->setDirectory(dir.path());
    bool form_enabled_during_run = true;
    QString title;
    Qt::WindowFlags flags;
    while_running([&] {
        form_enabled_during_run = f.form.isEnabled();
        title = dialog->windowTitle();
        flags = dialog->windowFlags();
        QDir().mkpath(NY_SCREENS_DIR);
        EXPECT_TRUE(dialog->grab().save(NY_SCREENS_DIR "/forms_open_dialog.png"));
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(name, nullptr);
        QTest::keyClicks(name, QStringLiteral("report.txt"));
        QTest::keyClick(name, Qt::Key_Return);
    });
    ASSERT_TRUE(dialog->ExecuteDlg(&f.form));
    EXPECT_FALSE(form_enabled_during_run);
    EXPECT_EQ(title, QStringLiteral("Open"));
    EXPECT_TRUE(flags & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(dialog->selectedFiles(), QStringList{path});

    // Between the run and the free the form still cannot be clicked.
    EXPECT_FALSE(f.form.isEnabled());
    QTest::mouseClick(f.button, Qt::LeftButton);
    EXPECT_EQ(f.clicks, 0);
    EXPECT_EQ(open_dialog_count(), 1);
    QPointer<QDialog> alive(dialog);
    free_open_dialog(dialog);
    EXPECT_TRUE(alive.isNull());
    EXPECT_EQ(open_dialog_count(), 0);
    EXPECT_TRUE(f.form.isEnabled());
    QTest::mouseClick(f.button, Qt::LeftButton);
    EXPECT_EQ(f.clicks, 1);
}

// A dialog whose caller names no folder starts in the folder of the last confirmed run, the
// home folder before any (not the program's working folder); a cancelled run changes nothing.
TEST(FileDialogs, ARunStartsWhereTheLastConfirmedRunEnded) {
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("photos"));
    ASSERT_TRUE(QDir().mkpath(folder));
    QFile file(folder + QStringLiteral("/beach.jpg"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    FormWithButton f;
    // A run that goes to the folder and picks the file there, or one that is cancelled.
    const auto run = [&](bool pick) {
        auto* dialog = new TVelmor_OpenDialog(&f.form);
        const QString start = dialog->directory().absolutePath();
        while_running([dialog, pick, folder] {
            auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            ASSERT_NE(name, nullptr);
            if (!pick) return dialog->reject();
            dialog->setDirectory(folder);
            QTest::keyClicks(name, QStringLiteral("beach.jpg"));
            QTest::keyClick(name, Qt::Key_Return);
        });
        (void)dialog->ExecuteDlg(&f.form);
        free_open_dialog(dialog);
        return start;
    };
    EXPECT_EQ(run(true), QDir::homePath());
    EXPECT_EQ(run(false), QDir(folder).absolutePath());
    EXPECT_EQ(run(false), QDir(folder).absolutePath());
}

TEST(FileDialogs, RunIsCentredOnItsOwnerNeverAboveOrLeftOfIt) {
    // Centred; taller than the owner: at its top; wider and taller: at its top-left corner.
    const QRect owner(300, 200, 500, 400);
    EXPECT_EQ(TVelmor_FileDialog::place_on_owner(owner, {300, 200}), QPoint(400, 300));
    EXPECT_EQ(TVelmor_FileDialog::place_on_owner(owner, {301, 700}), QPoint(399, 200));
    EXPECT_EQ(TVelmor_FileDialog::place_on_owner(owner, {900, 700}), QPoint(300, 200));

    FormWithButton f;
    TVelmor_SaveDialog dialog(f.button);
    dialog.Title = QStringLiteral("Export the list");
    dialog.resize(600, 450);
    QPoint at;
    QString title;
    while_running([&] {
        at = dialog.pos();
        title = dialog.windowTitle();
        dialog.reject();
    });
    EXPECT_FALSE(dialog.Execute(&f.form));
    // The button's screen rectangle is (310, 210) 80 x 30: the dialog starts at its corner.
    EXPECT_EQ(at, f.button->mapToGlobal(QPoint(0, 0)));
    EXPECT_EQ(title, QStringLiteral("Export the list"));
    EXPECT_EQ(open_dialog_count(), 0);  // a bare run is not listed
}

TEST(FileDialogs, CloseOpenDialogsCancelsEveryRunLastFirst) {
    FormWithButton f;
    auto* first = new TVelmor_OpenDialog(&f.form);
    auto* second = new TVelmor_SaveDialog(&f.form);
    QStringList ended;
    QObject::connect(first, &QDialog::finished, [&] { ended << QStringLiteral("open"); });
    QObject::connect(second, &QDialog::finished, [&] { ended << QStringLiteral("save"); });
    QString second_title;
    bool second_result = true;
    while_running([&] {
        while_running([&] {
            second_title = second->windowTitle();
            EXPECT_EQ(open_dialog_count(), 2);
            close_open_dialogs();
        });
        second_result = second->ExecuteDlg(&f.form);
    });
    EXPECT_FALSE(first->ExecuteDlg(&f.form));
    EXPECT_FALSE(second_result);
    EXPECT_EQ(second_title, QStringLiteral("Save"));
    EXPECT_EQ(ended, (QStringList{QStringLiteral("save"), QStringLiteral("open")}));
    free_open_dialog(second);
    free_open_dialog(first);
    EXPECT_EQ(open_dialog_count(), 0);
    EXPECT_TRUE(f.form.isEnabled());
}

TEST(FileDialogs, OnlyListedDialogsAreFreed) {
    QPointer<QDialog> unlisted(new TVelmor_OpenDialog);
    free_open_dialog(unlisted);
    free_open_dialog(nullptr);
    ASSERT_FALSE(unlisted.isNull());
    add_open_dialog(unlisted);
    add_open_dialog(nullptr);
    EXPECT_EQ(open_dialog_count(), 1);
    free_open_dialog(unlisted);
    EXPECT_TRUE(unlisted.isNull());

    // A dialog its owner took with it leaves the list by itself.
    auto* owner = new QWidget;
    add_open_dialog(new TVelmor_SaveDialog(owner));
    EXPECT_EQ(open_dialog_count(), 1);
    delete owner;
    EXPECT_EQ(open_dialog_count(), 0);
}

// The run stands on its window: a window closed and let go meanwhile (a logout closes them all)
// goes only once the run has ended, not under the dialog on the caller's stack.
TEST(FileDialogs, AWindowLetGoDuringARunGoesOnceTheRunEnds) {
    auto* form = new TNY_form;
    form->show();
    const QPointer<TNY_form> alive(form);
    bool kept = false, answered = false;
    {
        TVelmor_OpenDialog dialog(form);
        while_running([&] {
            alive->deleteLater();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            kept = !alive.isNull();
            dialog.reject();
            answered = true;
        });
        EXPECT_FALSE(dialog.ExecuteDlg(form));
    }
    ASSERT_TRUE(answered);
    EXPECT_TRUE(kept) << "freed under its dialog";
    EXPECT_TRUE(QTest::qWaitFor([&] { return alive.isNull(); }, 2000));
}
