// The upgrade window driven as a person would: it starts the run by itself once shown, and
// its button then restarts the client.
#include "upgrade/upgrade_form.h"

#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QThread>

#include "controls/on_progressbar.h"
#include "core/shell_helpers.h"
#include "core/shell_registry.h"
#include "core/text_lookup.h"
#include "upgrade/upgrade_work.h"
#include "upgrade_fixture.h"

namespace {

// What the bar showed at each of its paints while the package came in.
struct TBarSample {
    double position, maximum;
    // tail is the column where the fill ends, percent the figure from PercentDone; both are read
    // at the same moment as position and maximum, so the test can recompute them.
    int tail, percent;
    bool edge_ok;
};

// Samples the bar from outside. An event filter sees a paint event before the widget does, so each
// sample holds the bar's values and its buffer as they stand when that paint begins.
class TBarWatch : public QObject {
public:
    explicit TBarWatch(TOnProgressbar* bar, QString caption)
        : bar_(bar), caption_(std::move(caption)) {
        bar->installEventFilter(this);
    }
    std::vector<TBarSample> samples;

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        // The bar also serves other steps under other captions, so only paints with the wanted
        // caption and a positive maximum count.
        if (e->type() != QEvent::Paint || bar_->Caption() != caption_ || bar_->Maximum() <= 0)
            return false;
        const QImage& b = bar_->Buffer();
        const int row = bar_->ProgbarRect().Top + 2, t = bar_->Tail();
        const TColor empty = color_to_rgb(bar_->Color());
        // The fill covers the columns before the tail and stops at it.
        const bool filled = t < 2 || gfx_pixel_to_rgb(b.pixel(t - 1, row)) != empty;
        // With a tail of 50, column 49 must differ from the background and column 50 must equal
        // it. With a tail of 0 or 1 there is no filled column beside the frame to test, and the
        // empty check reads column 1.
        const int after = std::max(t, 1);  // column 0 is the frame
        // Once the tail reaches the last column no empty column is left to look at, so it counts
        // as stopped and no pixel is read.
        const bool stops = after >= b.width() - 1 || gfx_pixel_to_rgb(b.pixel(after, row)) == empty;
        // One picture is kept, from a paint past the half of a maximum above 100. saved_ takes the
        // result of save, so a failed write is tried again at the next matching paint.
        if (!saved_ && bar_->Position() * 2 > bar_->Maximum() && bar_->Maximum() > 100) {
            QDir().mkpath(QStringLiteral(NY_SCREENS_DIR));
            saved_ = b.save(QStringLiteral(NY_SCREENS_DIR "/upgrade_bar_download.png"));
        }
        samples.push_back(
            {bar_->Position(), bar_->Maximum(), t, bar_->PercentDone(), filled && stops});
        // Returning false passes the event on, so the bar still paints.
        return false;
    }

private:
    TOnProgressbar* bar_;
    QString caption_;
    bool saved_ = false;
};

TEST_F(UpgradeInstall, WindowRunsTheUpgradeAndItsButtonRestartsTheClient) {
    const QByteArray zip = zip_bytes(scratch_zip(), {{"skin\\default\\new.png", "png"}});
    TFsPeerOptions o;
    o.upgrade.package = signed_package(marked_package({{"release.zip", "", zip}}));
    TFsPeer peer(o);
    // The settings can only be written now, because the peer's port is known once it has been
    // constructed.
    write_settings(peer.port());
    // The frame's pictures, as they ship beside the program.
    const QDir skin(QStringLiteral(NY_PROGRAM_DIR "/skin/form/default"));
    QDir().mkpath(prog_ + "skin/form/default");
    for (const QString& f : skin.entryList({"tit_*.png"}, QDir::Files))
        QFile::copy(skin.filePath(f), prog_ + "skin/form/default/" + f);
    QDir().mkpath(prog_ + "skin/default");
    QFile::copy(QStringLiteral(NY_PROGRAM_DIR "/skin/default/ny_dadi_prg.ico"),
                prog_ + "skin/default/ny_dadi_prg.ico");

    // The form lives on the heap because WA_DeleteOnClose deletes it when it closes; the QPointer
    // then turns null, which is how the test sees the close.
    auto* form = new TFM_main(parse_upgrade_args({" /Tandrel6/user01/3120"}));
    form->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<TFM_main> alive(form);
    // Must be set before show(), since the run starts by itself once the window is shown.
    form->work().stop_wait_ms = 300;
    form->show();
    // Waits at most 200 times 50 ms, ten seconds. qWait keeps the event loop turning, which the
    // window needs to do its work.
    for (int i = 0; i < 200 && form->work().state() != TNY_upgrade_state::done; ++i)
        QTest::qWait(50);
    ASSERT_EQ(form->work().state(), TNY_upgrade_state::done)
        << form->hint_label->text().toStdString();
    EXPECT_EQ(form->LA_help->text(), dictionary_text(900911));
    EXPECT_EQ(form->BTN_ok->text(), dictionary_text(900904));
    EXPECT_TRUE(form->BTN_ok->isEnabled());
    EXPECT_EQ(read_bytes(prog_ + "skin/default/new.png"), "png");
    // The skin's product picture fills the left of the window; the taskbar shows the icon.
    EXPECT_EQ(form->IMG_picture->pixmap().size(), QSize(170, 312));
    EXPECT_FALSE(form->windowIcon().isNull());

    QDir().mkpath(QStringLiteral(NY_SCREENS_DIR));
    form->grab().save(QStringLiteral(NY_SCREENS_DIR "/upgrade_window.png"));

    QTest::mouseClick(form->BTN_ok, Qt::LeftButton);
    // The deletion after a close goes through the event loop, hence qWait here. From this point on
    // form may dangle, so only alive is used.
    for (int i = 0; i < 40 && alive; ++i) QTest::qWait(25);
    EXPECT_TRUE(alive.isNull());  // the window closed
    EXPECT_EQ(reg_get_value(TRegRoot::current_user,
                            QString::fromUtf16(kTandrelRegKey) + get_windows_user(),
                            QStringLiteral("upgrading"), false)
                  .toString(),
              "FALSE");
    const QString args = prog_ + "args.txt";
    // The client is a process of its own, so its file is polled for. The shell creates args.txt
    // before printf fills it, which is why a short pause follows before the content is read.
    for (int i = 0; i < 100 && !QFile::exists(args); ++i) QThread::msleep(50);
    QThread::msleep(50);
    EXPECT_EQ(read_bytes(args), "UPGRADE\n");
}

// A download that goes wrong says so, and the button shows its whole new caption.
TEST_F(UpgradeInstall, AFailedDownloadSaysSoAndItsButtonShowsItsWholeCaption) {
    const struct {
        const char* name;
        QByteArray package;
        int cut_after;
    } cases[] = {{"no package", {}, -1}, {"cut short", QByteArray(4000, 'x'), 100}};
    for (const auto& c : cases) {
        TFsPeerOptions o;
        o.upgrade.package = c.package;
        o.upgrade.cut_after = c.cut_after;
        TFsPeer peer(o);
        write_settings(peer.port());
        auto* form = new TFM_main(parse_upgrade_args({" /Tandrel6/user01/3120"}));
        form->setAttribute(Qt::WA_DeleteOnClose);
        form->work().stop_wait_ms = 300;
        form->show();
        // Ends on done as well, so an unexpected success fails at the check below at once and not
        // after the full ten seconds.
        for (int i = 0; i < 200 && form->work().state() != TNY_upgrade_state::stopped &&
                        form->work().state() != TNY_upgrade_state::done;
             ++i)
            QTest::qWait(50);
        EXPECT_EQ(form->work().state(), TNY_upgrade_state::stopped) << c.name;
        EXPECT_FALSE(form->hint_label->text().isEmpty()) << c.name;
        EXPECT_GE(form->BTN_ok->width(), form->BTN_ok->sizeHint().width())
            << c.name << ": " << form->BTN_ok->text().toStdString();
        // Closing deletes the form; the wait lets that happen while the peer, local to this round,
        // still exists.
        form->close();
        QTest::qWait(50);
    }
}

TEST_F(UpgradeInstall, TheBarFollowsTheBytesOfTheDownload) {
    QByteArray big(6 * 1024 * 1024, '\0');
    // Xorshift noise hardly compresses, so the package stays at about 6 MB and its download spans
    // many paints. The fixed start value gives the same bytes on every run.
    quint32 x = 2463534242u;
    for (char& c : big) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        c = char(x);
    }
    const QByteArray zip = zip_bytes(scratch_zip(), {{"skin\\default\\big.bin", big}});
    TFsPeerOptions o;
    o.upgrade.package = signed_package(marked_package({{"release.zip", "", zip}}));
    // Taken after signing, so it is the length of everything the peer serves and the maximum the
    // bar should show during the download.
    const double size = double(o.upgrade.package.size());
    TFsPeer peer(o);
    write_settings(peer.port());
    auto form = std::make_unique<TFM_main>(parse_upgrade_args({" /Tandrel6/user01/3120"}));
    // Declared after the form, so it is destroyed before the bar it watches.
    TBarWatch watch(form->PGB_bar, dictionary_text(900905));
    form->work().stop_wait_ms = 300;
    form->show();
    for (int i = 0; i < 400 && form->work().state() != TNY_upgrade_state::done; ++i)
        QTest::qWait(50);
    ASSERT_EQ(form->work().state(), TNY_upgrade_state::done);
    // The fill can use the width less one frame column on each side.
    const int inner = form->PGB_bar->width() - 2;
    int between = 0, samples = 0;
    bool full = false;
    for (const TBarSample& s : watch.samples) {
        if (s.maximum != size) continue;  // the steps before the package came
        ++samples;
        // Both figures are rounded to the nearest whole number: with 200 inner columns and half of
        // the bytes in, the tail is 100 and the percentage 50.
        EXPECT_EQ(s.tail, int(std::lrint(s.position / size * inner))) << s.position;
        EXPECT_EQ(s.percent, int(std::lrint(s.position / size * 100))) << s.position;
        EXPECT_TRUE(s.edge_ok) << s.position;
        // Counts only paints strictly inside the download, since a bar that jumped from empty to
        // full would pass the checks above.
        if (s.position > 0 && s.position < size) ++between;
        if (s.percent == 100 && s.tail == inner) full = true;
    }
    EXPECT_GE(between, 3) << "the bar moved during the download (" << samples << " paints)";
    EXPECT_TRUE(full) << "the bar reached 100%";
}

}  // namespace
