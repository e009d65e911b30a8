// The whole upgrade run in a temporary installation against the file-server peer: download,
// checks, install, log, and the restart of the client.
#include "upgrade/upgrade_work.h"

#include <QCryptographicHash>
#include <QThread>

#include "core/shell_helpers.h"
#include "core/shell_registry.h"
#include "upgrade_fixture.h"

namespace {

// Runs the upgrade against a local file server and records what it shows. A test calls serve()
// first, then make(), then start(), because the work object reads its settings when it is created
// and needs the peer's port in them.
class UpgradeRun : public UpgradeInstall {
protected:
    // An empty hash lets the peer send the MD5 of the package it holds; a given one replaces it.
    // Each call starts a new peer and drops the previous one, so a loop over cases gets fresh
    // download records and a fresh port in the settings.
    void serve(const QByteArray& package, const QString& more_settings = {}, QByteArray hash = {}) {
        TFsPeerOptions o;
        o.upgrade.package = package;
        o.upgrade.hash = hash;
        peer_ = std::make_unique<TFsPeer>(o);
        write_settings(peer_->port(), more_settings);
    }
    // The view callbacks write into this fixture. Captions, hints and enabled states pile up in
    // order, while button_ keeps just the latest text. A test that makes several runs has to clear
    // hints_ between them.
    std::unique_ptr<TNY_upgrade_work> make(const QStringList& args = {" /Tandrel6/user01/3120"}) {
        TNY_upgrade_view v;
        v.bar_caption = [this](const QString& t) { captions_ << t; };
        v.button = [this](const QString& t) { button_ = t; };
        v.button_enabled = [this](bool on) { enabled_.push_back(on); };
        v.hint = [this](const QString& t, const QString&, int, const QString&) { hints_ << t; };
        auto w = std::make_unique<TNY_upgrade_work>(parse_upgrade_args(args), v);
        w->stop_wait_ms = 500;
        return w;
    }
    // Reads the per-user registry value that confirming a finished run sets to "FALSE". It is
    // empty when a run never got that far.
    QString upgrading() const {
        return reg_get_value(TRegRoot::current_user,
                             QString::fromUtf16(kTandrelRegKey) + get_windows_user(),
                             QStringLiteral("upgrading"), false)
            .toString();
    }
    // The stand-in client's recorded arguments, waiting for it to run.
    QStringList client_args() {
        const QString f = prog_ + "args.txt";
        // The client is a separate process, so its file is polled for up to 100 times 50 ms, about
        // five seconds.
        for (int i = 0; i < 100 && !QFile::exists(f); ++i) QThread::msleep(50);
        // The file can exist before its content is written, hence one more short wait before
        // reading it.
        QThread::msleep(50);
        return QString::fromUtf8(read_bytes(f)).split(u'\n', Qt::SkipEmptyParts);
    }
    // The inner archive mixes path styles and names the upgrade program itself. The backslash
    // entry must land in nested folders as skin/default/new.png, and the Tandrel6_upgrade entry
    // must not be unpacked. The archive is then wrapped as release.zip in the marked outer
    // package.
    QByteArray release() {
        const QByteArray zip = zip_bytes(scratch_zip(), {{"skin\\default\\new.png", "png"},
                                                         {"emoticons/e.png", "emo"},
                                                         {"Tandrel6_upgrade", "self"}});
        return marked_package({{"release.zip", "", zip}});
    }

    std::unique_ptr<TFsPeer> peer_;
    QStringList captions_, hints_;
    QString button_;
    std::vector<bool> enabled_;
};

TEST_F(UpgradeRun, SignedPackageInstallsLogsAndRestartsTheClient) {
    serve(signed_package(release()));
    auto w = make();
    w->start();
    // start() returns when the run has ended, so the state can be read at once. The collected
    // hints are printed on failure because they say why a run stopped.
    ASSERT_EQ(w->state(), TNY_upgrade_state::done) << hints_.join(" | ").toStdString();
    EXPECT_EQ(read_bytes(prog_ + "skin/default/new.png"), "png");
    EXPECT_EQ(read_bytes(prog_ + "emoticons/e.png"), "emo");  // the data folder is the program's
    EXPECT_FALSE(QFile::exists(prog_ + "Tandrel6_upgrade"));
    EXPECT_EQ(button_, dictionary_text(900904));
    // Disabled from the end of the download until the run ended.
    EXPECT_EQ(enabled_, (std::vector<bool>{false, true}));
    const QStringList log = QString::fromUtf8(read_bytes(prog_ + "nyx_update.log")).split("\r\n");
    EXPECT_TRUE(log.first().contains("[PL_load_config] Tandrel6"));
    EXPECT_FALSE(log.filter("[PL_overwrite_file] src_file=").isEmpty());
    EXPECT_TRUE(captions_.contains(dictionary_text(900909)));
    // The peer was asked in the new exchange for this user and version.
    EXPECT_EQ(peer_->wait_downloads(1).at(0).request, 7019);

    write_bytes(prog_ + "nyx_config.ini", "");  // settings are read once, at creation
    EXPECT_TRUE(w->confirm());
    // The registry value is reset by confirm(), not by the install itself.
    EXPECT_EQ(upgrading(), "FALSE");
    EXPECT_EQ(client_args(), QStringList{"UPGRADE"});
}

TEST_F(UpgradeRun, HostileOrUnsignedPackagesAreRefusedAndDeleted) {
    // One good package serves as the base, so each case breaks a single thing: the bytes, the
    // signature, the installed key or the checksum.
    const QByteArray good = signed_package(release());
    QByteArray changed = good;
    changed[200] = char(changed[200] ^ 0x20);
    QByteArray other_pk, other_sk;
    ASSERT_TRUE(make_upgrade_key_pair(other_pk, other_sk));
    const struct {
        const char* what;
        QByteArray package;
        QString security;  // the options' security lines
        QByteArray hash;   // sent in place of the package's MD5
        int text;
    } cases[] = {
        // A hostile server: its MD5 matches what it sends.
        {"one byte changed", changed, {}, {}, 900891},
        {"unsigned", release(), {}, {}, 900891},
        {"no key installed", good, "other=1", {}, 900891},
        {"another key", good, "upgrade_sign_public_key=" + other_pk.toBase64(), {}, 900891},
        {"checksum mismatch", good, {}, QByteArray(32, 'a'), 8000745},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // An empty security text stands for the normal installation with its own public key. Other
        // texts replace the options, which is how a case gets no key or another key.
        if (!c.security.isEmpty())
            write_options(c.security);
        else
            write_options("upgrade_sign_public_key=" + public_key_.toBase64());
        // Except in the checksum case the MD5 agrees with the bytes sent, so those refusals can
        // come from the signature check alone. The last case turns this round: its signature is
        // good and 32 letters "a" stand where the MD5 belongs.
        serve(c.package, {}, c.hash);
        hints_.clear();
        auto w = make();
        w->start();
        EXPECT_EQ(w->state(), TNY_upgrade_state::stopped);
        // Taking last() of an empty list is undefined, so the test stops here if no hint came.
        ASSERT_FALSE(hints_.isEmpty());
        EXPECT_EQ(hints_.last(), dictionary_text(c.text));
        EXPECT_FALSE(QFile::exists(w->package_file()));
        EXPECT_FALSE(QFile::exists(prog_ + "skin/default/new.png"));
        // The log is written by the install step. Its absence shows that the refusal came before
        // any file was touched.
        EXPECT_FALSE(QFile::exists(prog_ + "nyx_update.log"));
        EXPECT_EQ(button_, dictionary_text(900904));
    }
}

// Whoever answers in the file server's place may hand out any release that was ever signed:
// an older one (signed with its release number) or one signed before the number was. Both are
// refused and deleted; the same and a newer release install.
TEST_F(UpgradeRun, AnOlderSignedReleaseIsRefusedAndSoIsAPackageWithoutASignedRelease) {
    const quint32 installed = installed_release();
    // This package is validly signed for the release just below the installed one, and its number
    // is then altered in place.
    QByteArray raised = signed_package(release(), installed - 1);
    // The release number changed after signing: the signature covers it.
    const qsizetype number_at = raised.size() - kUpgradeSigTrailerBytes;
    // The number starts at the first byte of the trailer. Raising that byte without signing again
    // must give text 900891, as for any changed package, and not 900893 for an older release: the
    // signature is judged before the number is compared.
    raised[number_at] = char(raised[number_at] + 2);
    // Release 0 is a valid signed number that is simply lower than the installed one, so it gets
    // the text of an older release. A package signed without a number has a text of its own,
    // 900894.
    const struct {
        const char* what;
        QByteArray package;
        int text;  // 0: installs
    } cases[] = {
        {"older release", signed_package(release(), installed - 1), 900893},
        {"release 0", signed_package(release(), 0), 900893},
        {"signed without a release", first_format_package(release()), 900894},
        {"release raised after signing", raised, 900891},
        {"same release", signed_package(release(), installed), 0},
        {"newer release", signed_package(release(), installed + 1), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Both files are removed before each case. Otherwise the newer release could pass on the
        // file that the same release had just installed.
        QFile::remove(prog_ + "skin/default/new.png");
        QFile::remove(prog_ + "nyx_update.log");
        serve(c.package);
        hints_.clear();
        auto w = make();
        w->start();
        if (c.text == 0) {
            EXPECT_EQ(w->state(), TNY_upgrade_state::done) << hints_.join(" | ").toStdString();
            EXPECT_EQ(read_bytes(prog_ + "skin/default/new.png"), "png");
            // The accepted cases end here; what follows holds for refused packages.
            continue;
        }
        EXPECT_EQ(w->state(), TNY_upgrade_state::stopped);
        ASSERT_FALSE(hints_.isEmpty());
        EXPECT_EQ(hints_.last(), dictionary_text(c.text));
        EXPECT_FALSE(QFile::exists(w->package_file()));
        EXPECT_FALSE(QFile::exists(prog_ + "skin/default/new.png"));
    }
}

TEST_F(UpgradeRun, OldExchangeSkipsTheChecksumButNotTheSignature) {
    // The first setting selects the old exchange, seen below as request 7013 where the normal run
    // sends 7019. The second one turns off the program start after the upgrade.
    serve(signed_package(release()), "upgrade_old_ver=1\nupgrade_after_run_program=NO\n");
    auto w = make();
    w->start();
    ASSERT_EQ(w->state(), TNY_upgrade_state::done) << hints_.join(" | ").toStdString();
    EXPECT_EQ(peer_->wait_downloads(1).at(0).request, 7013);
    // This caption belongs to the checksum step, so its absence shows that the step was skipped.
    EXPECT_FALSE(captions_.contains(dictionary_text(8000720)));
    // "NO": confirming starts nothing.
    EXPECT_TRUE(w->confirm());
    EXPECT_TRUE(w->started_program.isEmpty());
    // The registry value is reset even though no program is started.
    EXPECT_EQ(upgrading(), "FALSE");
}

TEST_F(UpgradeRun, PackageWithTheSetupProgramRunsItOnConfirm) {
    // The script writes its argument count beside itself. The file thus proves both that the setup
    // program ran from the program folder and that it received no arguments.
    const QByteArray setup = "#!/bin/sh\necho \"$#\" > \"$(dirname \"$0\")/setup_ran.txt\"\n";
    const QByteArray zip = zip_bytes(scratch_zip(), {{"tandrel_setup", setup}, {"a.txt", "a"}});
    serve(signed_package(marked_package({{"release.zip", "", zip}})));
    auto w = make();
    w->start();
    ASSERT_EQ(w->state(), TNY_upgrade_state::done) << hints_.join(" | ").toStdString();
    EXPECT_TRUE(w->setup_run());
    EXPECT_TRUE(w->confirm());
    const QString ran = prog_ + "setup_ran.txt";
    // Waits for content and not for existence: the shell creates the output file before echo fills
    // it, and an early read would give an empty text.
    for (int i = 0; i < 100 && read_bytes(ran).isEmpty(); ++i) QThread::msleep(50);
    EXPECT_EQ(read_bytes(ran), "0\n");  // started without arguments
    // The setup program takes the place of the client, which must not be started as well.
    EXPECT_FALSE(QFile::exists(prog_ + "args.txt"));
}

TEST_F(UpgradeRun, AFailedDownloadLeavesTheCancelButtonThatStartsNothing) {
    write_settings(1);  // nothing listens there
    auto w = make();
    w->start();
    EXPECT_EQ(w->state(), TNY_upgrade_state::stopped);
    // A failed download ends with another button text, 900903, than a finished or refused run,
    // which shows 900904.
    EXPECT_EQ(button_, dictionary_text(900903));
    EXPECT_EQ(hints_.last(), dictionary_text(99341));
    // confirm() still returns true here, so its result does not tell whether a program was
    // started; started_program does.
    EXPECT_TRUE(w->confirm());
    EXPECT_TRUE(w->started_program.isEmpty());
    // Unlike the confirmed runs above, this one leaves the registry value unwritten.
    EXPECT_TRUE(upgrading().isEmpty());
    EXPECT_FALSE(QFile::exists(prog_ + "nyx_update.log"));
}

TEST_F(UpgradeRun, InvalidCommandLinesStopBeforeAnything) {
    // The peer offers a package that would install, so a command line wrongly let through would
    // show up as a connection.
    serve(signed_package(release()));
    const struct {
        QStringList args;
        // A malformed parameter is quoted whole, including its leading blank. A bad version is
        // quoted alone: "31x0" has digits but is no number.
        QString hint;
    } cases[] = {
        {{"noslash"}, "The parameter is invalid. (noslash)"},
        {{" /../evil/user01/3120"}, "The parameter is invalid. ( /../evil/user01/3120)"},
        {{" /Tandrel6/user01/31x0"}, fill_text_argument(dictionary_text(900892), "31x0")},
    };
    for (const auto& c : cases) {
        hints_.clear();
        auto w = make(c.args);
        w->start();
        // The state stays idle instead of stopped, because the arguments are judged before the run
        // begins.
        EXPECT_EQ(w->state(), TNY_upgrade_state::idle);
        EXPECT_EQ(hints_, QStringList{c.hint});
    }
    // The peer saw no connection from any of the three runs.
    EXPECT_EQ(peer_->accepted(), 0);
}

TEST(UpgradeArgs, ParameterTextSplitsAtSlashes) {
    const TNY_upgrade_args a = parse_upgrade_args({" /Tandrel6.exe/user01/3120"});
    EXPECT_TRUE(a.valid);
    EXPECT_EQ(a.run_program, "Tandrel6.exe");
    EXPECT_EQ(a.user_id, "user01");
    EXPECT_EQ(a.version, "3120");
    EXPECT_TRUE(a.version_is_number());
    // Split over several arguments, blanks around the fields.
    const TNY_upgrade_args b = parse_upgrade_args({"/", "Tandrel6", "/ u 1 /", "7"});
    // The pieces are joined before splitting. Blanks at the ends of a field are trimmed and inner
    // ones stay, so "/ u 1 /" gives the user "u 1".
    EXPECT_EQ(b.run_program, "Tandrel6");
    EXPECT_EQ(b.user_id, "u 1");
    EXPECT_EQ(b.version, "7");
    const TNY_upgrade_args c = parse_upgrade_args({"plain"});
    EXPECT_FALSE(c.valid);
    // Without a slash there are no fields to read. The program name falls back to its default, and
    // the first argument is kept so that the message can quote it.
    EXPECT_EQ(c.run_program, "Tandrel6");
    EXPECT_EQ(c.first_argument, "plain");
    // A minus sign is enough to make the version no number, although -3 would parse as an integer.
    EXPECT_FALSE(parse_upgrade_args({" /a/b/-3"}).version_is_number());
}

}  // namespace
