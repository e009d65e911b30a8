// Local file links (only existing regular files open; programs are shown in their folder),
// the print footer in the registry stand-in, and the clipboard readers.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QMimeData>
#include <QTemporaryDir>
#include <QThread>

#include "core/shell_helpers.h"
#include "platform/registry.h"
#include "web/link_file.h"
#include "web/web_clipboard.h"
#include "web_test_support.h"

namespace {

// A small script stands in for the desktop's opener and records the argument it was started with,
// so the tests see what would have been opened. The registry file lies in the temporary folder,
// which gives each test an empty one.
class LinkFile : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        opener = dir.path() + "/opener";
        QFile f(opener);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The script writes to a temporary name and then renames it. A rename shows the file
        // complete or not at all, so opened() cannot read half a line.
        f.write("#!/bin/sh\nprintf '%s\\n' \"$1\" > \"$0.tmp\"; mv \"$0.tmp\" \"$0.out\"\n");
        f.close();
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        set_shell_programs(opener, "pkexec");
        set_registry_file(TRegRoot::current_user, dir.path() + "/registry.ini");
    }
    void TearDown() override {
        set_shell_programs("xdg-open", "pkexec");
        set_registry_file(TRegRoot::current_user, {});
    }
    // The opener runs as a process of its own, so the result is polled for up to 3 seconds. The
    // file is removed after reading, otherwise the next call would return the former path at once.
    QString opened() {
        QFile f(opener + ".out");
        QElapsedTimer t;
        t.start();
        while (!f.exists() && t.elapsed() < 3000) QThread::msleep(5);
        if (!f.open(QIODevice::ReadOnly)) return "<nothing>";
        const QString line = QString::fromUtf8(f.readAll()).trimmed();
        f.close();
        f.remove();
        return line;
    }
    QString make_file(const QString& name, bool executable) {
        const QString path = dir.path() + "/" + name;
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
        f.close();
        if (executable) f.setPermissions(f.permissions() | QFile::ExeOwner);
        return path;
    }
    QTemporaryDir dir;
    QString opener;
};

TEST_F(LinkFile, OpensDocumentsAndShowsProgramsInTheirFolder) {
    const QString doc = make_file("my report.txt", false);
    // The link carries the space as %20, and the opener must receive the real path.
    EXPECT_TRUE(open_link_file(nullptr, "file://" + QString(doc).replace(" ", "%20")));
    EXPECT_EQ(opened(), doc);
    // Both files are made without the execute bit, so it is their name that marks them as
    // programs. The scheme in capitals must work too.
    for (const QString& name : {QStringLiteral("run.sh"), QStringLiteral("app.desktop")}) {
        const QString program = make_file(name, false);
        EXPECT_TRUE(open_link_file(nullptr, "FILE://" + program));
        EXPECT_EQ(opened(), dir.path()) << name.toStdString();
    }
    // This one has no telling suffix: the execute bit alone makes it a program, and a plain path
    // without a scheme is accepted.
    const QString binary = make_file("tool", true);
    EXPECT_TRUE(open_link_file(nullptr, binary));
    EXPECT_EQ(opened(), dir.path());
    // Nothing opens for a folder or a missing file.
    EXPECT_FALSE(open_link_file(nullptr, "file://" + dir.path()));
    EXPECT_FALSE(open_link_file(nullptr, "file://" + dir.path() + "/missing.txt"));
}

TEST_F(LinkFile, PrintFooterDefaultsAndIsStored) {
    EXPECT_EQ(get_print_footer(), "&u&b&d");
    set_print_footer("&b&p");
    EXPECT_EQ(get_print_footer(), "&b&p");
}

TEST(Clipboard, HtmlFromItsHtmlTagAndTextWithFilledEmptyLines) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    // The clipboard takes ownership of the data in setMimeData, so the test must not delete it.
    auto* data = new QMimeData;
    data->setData("text/html",
                  QByteArray("<meta charset=utf-8><html><body>한<b>x</b></body></html>"));
    clipboard->setMimeData(data);
    EXPECT_EQ(get_clipboard_html(), QStringLiteral("<html><body>한<b>x</b></body></html>"));
    auto* fragment = new QMimeData;
    fragment->setData("text/html", QByteArray("<b>bold</b>"));
    clipboard->setMimeData(fragment);
    EXPECT_EQ(get_clipboard_html(), "<b>bold</b>");  // nothing cut
    // Each empty line gets one space, and the line ends stay as they were, "\r\n" or "\n".
    clipboard->setText("a\r\n\r\n\r\nb\n\nc");
    EXPECT_EQ(get_clipboard_text(), "a\r\n \r\n \r\nb\n \nc");
    // Setting plain text replaces the HTML put there before, so there is no HTML left to return.
    clipboard->setText("plain");
    EXPECT_EQ(get_clipboard_html(), "");
}

}  // namespace
