// The upgrade window driven as a person would: it starts the run by itself once shown, and
// its button then restarts the client.
#include "upgrade/upgrade_form.h"

#include <QDir>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QThread>

#include "core/shell_helpers.h"
#include "core/shell_registry.h"
#include "upgrade/upgrade_work.h"
#include "upgrade_fixture.h"

namespace {

TEST_F(UpgradeInstall, WindowRunsTheUpgradeAndItsButtonRestartsTheClient) {
    const QByteArray zip = zip_bytes(scratch_zip(), {{"skin\\default\\new.png", "png"}});
    TFsPeerOptions o;
    o.upgrade.package = signed_package(marked_package({{"release.zip", "", zip}}));
    TFsPeer peer(o);
    write_settings(peer.port());
    // The frame's pictures, as they ship beside the program.
    const QDir skin(QStringLiteral(NY_PROGRAM_DIR "/skin/form/default"));
    QDir().mkpath(prog_ + "skin/form/default");
    for (const QString& f : skin.entryList({"tit_*.png"}, QDir::Files))
        QFile::copy(skin.filePath(f), prog_ + "skin/form/default/" + f);

    auto* form = new TFM_main(parse_upgrade_args({" /Tandrel6/user01/3120"}));
    form->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<TFM_main> alive(form);
    form->work().stop_wait_ms = 300;
    form->show();
    for (int i = 0; i < 200 && form->work().state() != TNY_upgrade_state::done; ++i)
        QTest::qWait(50);
    ASSERT_EQ(form->work().state(), TNY_upgrade_state::done)
        << form->hint_label->text().toStdString();
    EXPECT_EQ(form->LA_help->text(), dictionary_text(900911));
    EXPECT_EQ(form->BTN_ok->text(), dictionary_text(900904));
    EXPECT_TRUE(form->BTN_ok->isEnabled());
    EXPECT_EQ(read_bytes(prog_ + "skin/default/new.png"), "png");

    QDir().mkpath(QStringLiteral(NY_SCREENS_DIR));
    form->grab().save(QStringLiteral(NY_SCREENS_DIR "/upgrade_window.png"));

    QTest::mouseClick(form->BTN_ok, Qt::LeftButton);
    for (int i = 0; i < 40 && alive; ++i) QTest::qWait(25);
    EXPECT_TRUE(alive.isNull());  // the window closed
    EXPECT_EQ(reg_get_value(TRegRoot::current_user,
                            QString::fromUtf16(kTandrelRegKey) + get_windows_user(),
                            QStringLiteral("upgrading"), false)
                  .toString(),
              "FALSE");
    const QString args = prog_ + "args.txt";
    for (int i = 0; i < 100 && !QFile::exists(args); ++i) QThread::msleep(50);
    QThread::msleep(50);
    EXPECT_EQ(read_bytes(args), "UPGRADE\n");
}

}  // namespace
