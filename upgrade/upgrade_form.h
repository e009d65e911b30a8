// TFM_main of the upgrade program: its one window. It shows the run (upgrade_work.h) through
// the view: the title, the progress bar with the step as its caption, the file being handled
// and the one button, whose caption says whether it cancels or confirms.
//
// The work starts from a timer once the window is shown. While the run works, the window's
// nested waits keep it painting and clickable; a close asked meanwhile (the button's cancel or
// the frame's close button) stops the stops and the download and closes the window when the
// run has returned, so the run never works on a window that is gone.
//
// Main thread only.
#pragma once

#include <QPointer>
#include <memory>

#include "forms/common_form.h"
#include "upgrade/upgrade_setup.h"

class QLabel;
class QPushButton;
class QTimer;
class TOnProgressbar;
class TOnSchemeForm;
class TNY_upgrade_work;

class TFM_main : public TNY_common_form {
    Q_OBJECT

public:
    explicit TFM_main(TNY_upgrade_args args);
    ~TFM_main() override;

    // Controls (stand-ins where the owner-drawn control is not in the library yet).
    TOnSchemeForm* Skin_form;
    QWidget* PA_form;
    QLabel* IMG_picture;
    QLabel* LA_title;
    TOnProgressbar* PGB_bar;
    QLabel* LA_help;
    QWidget* PA_buttons;
    QPushButton* BTN_ok;
    QTimer* TM_work;
    QLabel* hint_label;

    [[nodiscard]] TNY_upgrade_work& work() { return *work_; }
    [[nodiscard]] QString bar_caption() const { return bar_caption_; }

    void BTN_okClick();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // The window's texts from the dictionary.
    void PL_assign_lang();
    void PL_apply_look();
    void PL_layout();
    void TM_workTimer();
    void show_upgrade_hint(const QString& text, int ms, const QString& picture);
    void close_when_idle();
    void place_button();
    void update_bar_text();

    std::unique_ptr<TNY_upgrade_work> work_;
    QString bar_caption_;
    bool in_run_ = false;
    bool close_pending_ = false;
    bool started_ = false;
};
