// Drops synthesised onto a test window reach its handler: files and folders, texts, the own
// format, sources the window cannot read; the format rule; the effects offered and reported.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QFile>
#include <QMimeData>
#include <QTemporaryDir>
#include <QUrl>
#include <QWidget>
#include <QWindow>

#include "desktop/on_custom_drop_target.h"
#include "forms/form_message_box.h"
#include "platform/ansi_codec.h"

namespace {

// Hand-made drag events go to a real window, and what its drop target passes on is written down in
// order. The fixture joins three parts: the window, this recording handler and the
// TOnCustomDropTarget between them, whose log and information hooks fill two lists. One helper
// sends enter, move and drop and keeps the action or acceptance of each event. The tests then
// compare the calls, the data handed over and the actions reported to the source. Calls pile up
// over several drags, so a test that drags again clears them first.
struct Recorder : IDropHandler {
    QStringList calls;
    QStringList files;
    QString text;
    QPoint text_point;
    Qt::DropAction over_effect = Qt::IgnoreAction;
    bool refuse_over = false;
    void HandleText(const QString& t, const QPoint& point) override {
        calls << QStringLiteral("text");
        text = t;
        text_point = point;
    }
    void HandleFiles(const QStringList& f) override {
        calls << QStringLiteral("files");
        files = f;
    }
    void HandleDragEnter(const TNY_drop_keys&, const QPoint&) override {
        calls << QStringLiteral("enter");
    }
    // The effect comes in as the target's offer and goes out as the handler's answer, so the offer
    // is noted before a refusal overwrites it.
    void HandleDragOver(const TNY_drop_keys&, const QPoint&, Qt::DropAction& effect) override {
        calls << QStringLiteral("over");
        over_effect = effect;
        if (refuse_over) effect = Qt::IgnoreAction;
    }
    void HandleDrop(const TNY_drop_keys&, const QPoint&) override {
        calls << QStringLiteral("drop");
    }
    void HandleDragLeave() override { calls << QStringLiteral("leave"); }
};

struct DropWindow : ::testing::Test {
    QWidget window;
    Recorder handler;
    // Declared after the window and the handler it points to, so it is built after them and
    // destroyed before them.
    TOnCustomDropTarget target{&window, &handler};
    QStringList logs, infos;
    // The starting values are the opposite of what most checks expect, so an event that leaves no
    // action behind does not pass by chance.
    Qt::DropAction entered = Qt::IgnoreAction, reported = Qt::CopyAction;
    bool over_accepted = false;

    DropWindow() {
        window.resize(300, 200);
        // Showing the widget creates its native window; before that windowHandle() is null and the
        // events would have no receiver.
        window.show();
        target.OnLog = [this](QObject*, const QString& t) { logs << t; };
        target.OnInformation = [this](const QString& t) { infos << t; };
    }
    // Enter, one move and a drop at (20, 30), delivered to the window as a drag from another
    // program is.
    void drag_and_drop(const QMimeData& data,
                       Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction) {
        const QPointF at(20, 30);
        QDragEnterEvent enter(at.toPoint(), actions, &data, Qt::LeftButton, Qt::NoModifier);
        // sendEvent delivers at once, so the answer can be read from the event on the next line.
        // The event goes to the window handle, and Qt passes it on to the widget under the point.
        QCoreApplication::sendEvent(window.windowHandle(), &enter);
        entered = enter.dropAction();
        QDragMoveEvent move(at.toPoint(), actions, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(window.windowHandle(), &move);
        over_accepted = move.isAccepted();
        // The drop is sent even when the move was refused, so a test of a refusal has to look at
        // over_accepted.
        QDropEvent drop(at, actions, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(window.windowHandle(), &drop);
        reported = drop.dropAction();
    }
};

// The caller owns the result. Formats are added in the given order, which the rules about the
// first and the last offered format depend on.
QMimeData* mime(const std::vector<std::pair<QString, QByteArray>>& formats) {
    auto* data = new QMimeData;
    for (const auto& [name, bytes] : formats) data->setData(name, bytes);
    return data;
}

void touch(const QString& path) {
    QFile f(path);
    // A failed ASSERT here leaves this helper and not the test that called it; the test runs on,
    // already marked as failed.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
}

}  // namespace

TEST(DropFormat, FirstStopFormatElseTheLastOffered) {
    // The own format and an unknown one do not stop the search: own then image/png gives the other
    // format, image/png then own gives the own one. Texts, HTML and file lists do stop it, so HTML
    // offered before plain text wins. The last row shows that letter case and quotes around the
    // charset do not matter.
    const QString own = QLatin1String(kNYDadiFormatName);
    const struct {
        std::vector<QString> formats;
        int code;
    } cases[] = {
        {{}, kDropNothing},
        {{"image/png", own}, kDropOwnFormat},
        {{own, "text/plain;charset=utf-8"}, kDropUnicodeText},
        {{own, "image/png"}, kDropOtherFormat},
        {{"text/plain;charset=cp949", "text/plain"}, kDropAnsiText},
        {{"application/x-qt-image", "text/html", "text/plain"}, kDropHtmlFormat},
        {{"image/png", "text/uri-list", own}, kDropFileList},
        {{"image/x-emf"}, kDropEnhMetafile},
        {{"TEXT/PLAIN; charset=\"UTF-16\""}, kDropUnicodeText},
    };
    for (const auto& c : cases) {
        std::vector<std::pair<QString, QByteArray>> formats;
        // A file list gets a real file address as its data, because a list of web addresses
        // without a local file does not count as a file drop.
        for (const QString& f : c.formats)
            formats.emplace_back(
                f, f == u"text/uri-list" ? QByteArray("file:///tmp/x\r\n") : QByteArray("x"));
        std::unique_ptr<QMimeData> data(mime(formats));
        EXPECT_EQ(TOnCustomDropTarget::find_drop_format(data.get()), c.code)
            << c.formats.size() << " formats, last "
            << (c.formats.empty() ? "" : c.formats.back().toStdString());
    }
}

TEST_F(DropWindow, FilesAndAFolderListItsFilesOnly) {
    QTemporaryDir dir;
    const QString a = dir.filePath("a.txt"), b = dir.filePath("b.txt");
    const QString folder = dir.filePath("folder");
    touch(a);
    touch(b);
    ASSERT_TRUE(QDir().mkpath(folder + "/sub"));
    touch(folder + "/c.txt");
    touch(folder + "/sub/deep.txt");
    touch(folder + "/.hidden");
    // The folder is read one level deep: c.txt is expected, while sub/deep.txt, .hidden and this
    // link are left out.
    ASSERT_TRUE(QFile::link(a, folder + "/link.txt"));
    // The folder name of 240 and the file name of 200 characters each fit the usual limit of 255
    // for one name, but the path they form is over 440 long and still has to arrive uncut.
    const QString long_name = QString(240, QLatin1Char('n'));
    ASSERT_TRUE(QDir().mkpath(dir.filePath(long_name)));
    const QString long_path = dir.filePath(long_name + "/" + QString(200, QLatin1Char('f')));
    touch(long_path);

    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(a), QUrl::fromLocalFile(b), QUrl::fromLocalFile(folder),
                  QUrl::fromLocalFile(dir.filePath("gone.txt")), QUrl("https://example.org/x"),
                  QUrl::fromLocalFile(long_path)});
    drag_and_drop(data);
    EXPECT_EQ(handler.calls, (QStringList{"enter", "over", "files", "drop"}));
    // The order follows the dragged addresses, with the folder replaced by its files. The missing
    // file and the web address drop out without stopping the rest.
    EXPECT_EQ(handler.files, (QStringList{a, b, folder + "/c.txt", long_path}));
    EXPECT_TRUE(target.IsFileDrop());
    EXPECT_FALSE(target.IsTextDrop());
    EXPECT_EQ(entered, Qt::CopyAction);
    EXPECT_EQ(reported, Qt::IgnoreAction);  // the source keeps what it dragged
    // The format is worked out before anything else is logged for the drag.
    EXPECT_EQ(logs.first(), QStringLiteral("[CanDrop] Format=15"));
    EXPECT_TRUE(logs.contains(QStringLiteral("[DragEnter] dwEffect=1")));
}

// A link dragged from a browser (addresses with no file among them, its text beside them) comes
// in as its text; one local file among the addresses makes it a file drop.
TEST_F(DropWindow, ABrowsersLinkComesInAsItsText) {
    const QString link = QStringLiteral("https://example.org/pics/cat.png?size=2");
    QMimeData data;
    data.setUrls({QUrl(link)});
    data.setText(link);
    drag_and_drop(data);
    EXPECT_EQ(handler.calls, (QStringList{"enter", "over", "text", "drop"}));
    EXPECT_EQ(handler.text, link);
    EXPECT_TRUE(target.IsTextDrop());

    QTemporaryDir dir;
    const QString file = dir.filePath("a.txt");
    touch(file);
    handler.calls.clear();
    // setUrls replaces the addresses and leaves the text from before in place, so this also shows
    // that a local file wins over a text offered with it. The web address beside the file is
    // dropped.
    data.setUrls({QUrl(link), QUrl::fromLocalFile(file)});
    drag_and_drop(data);
    EXPECT_EQ(handler.calls, (QStringList{"enter", "over", "files", "drop"}));
    EXPECT_EQ(handler.files, QStringList{file});
}

TEST_F(DropWindow, TextsArriveDecodedByTheirFormat) {
    // The Korean rows are encoded with to_ansi and marked cp949, so the expected texts hold only
    // under this code page.
    ASSERT_EQ(ansi_code_page(), QByteArray("CP949"));
    // The BEL characters separate the fields and have to come through the decoding unchanged.
    const QString line = QStringLiteral("홍길동\x07hong\x07개발팀");
    // The first row ends its bytes with a NUL that must not show up in the text. The UTF-16 row
    // has 6 bytes, a byte order mark and two syllables of 2 bytes each, and the mark is dropped as
    // well.
    const struct {
        std::vector<std::pair<QString, QByteArray>> formats;
        QString text;
    } cases[] = {
        // The own format offered last is read in the ANSI code page.
        {{{"image/png", "png"}, {kNYDadiFormatName, to_ansi(line) + '\0'}}, line},
        // Every writer of the own format encodes it one way: the drop reads what was written.
        {{{"image/png", "png"}, {kNYDadiFormatName, encode_own_drag_text(line)}}, line},
        // Offered before a text, the text wins.
        {{{kNYDadiFormatName, to_ansi(line)}, {"text/plain;charset=utf-8", "plain"}}, "plain"},
        {{{"text/plain;charset=cp949", to_ansi(QStringLiteral("안녕"))}}, QStringLiteral("안녕")},
        {{{"text/html", QStringLiteral("<b>굵게</b>").toUtf8()}}, QStringLiteral("<b>굵게</b>")},
        {{{"text/plain;charset=utf-16",
           QByteArray(reinterpret_cast<const char*>(u"\xFEFF가나"), 6)}},
         QStringLiteral("가나")},
        // Dropped text is only handed on, whatever it looks like.
        {{{"text/plain", "rm -rf ~; file:///etc/passwd"}}, "rm -rf ~; file:///etc/passwd"},
    };
    for (const auto& c : cases) {
        handler.calls.clear();
        std::unique_ptr<QMimeData> data(mime(c.formats));
        drag_and_drop(*data);
        EXPECT_EQ(handler.calls, (QStringList{"enter", "over", "text", "drop"}));
        EXPECT_EQ(handler.text, c.text);
        // The handler gets screen coordinates, although the event carries the point (20, 30) of
        // the window.
        EXPECT_EQ(handler.text_point, window.mapToGlobal(QPoint(20, 30)));
        EXPECT_TRUE(target.IsTextDrop());
        EXPECT_EQ(reported, Qt::IgnoreAction);
    }
}

TEST_F(DropWindow, MetafileCanBeDraggedOverButIsNotSupported) {
    std::unique_ptr<QMimeData> data(mime({{"image/x-emf", "EMF"}}));
    drag_and_drop(*data);
    EXPECT_EQ(entered, Qt::CopyAction);
    EXPECT_TRUE(over_accepted);
    // The format is known, so copy is offered and the drag accepted, but no text or files are
    // handed over. HandleDrop is still called.
    EXPECT_EQ(handler.calls, (QStringList{"enter", "over", "drop"}));
    EXPECT_EQ(infos, QStringList{QStringLiteral("Drop data object not supported")});
    EXPECT_EQ(reported, Qt::IgnoreAction);
}

// Without a handler of its own the note goes to the controls' message box, after the drop.
TEST_F(DropWindow, WithoutAnInformationHandlerTheNoteGoesToTheMessageBox) {
    QStringList shown;
    // The replacement box holds references to this test's locals, so it has to be taken out again
    // before the test returns.
    set_form_message_box([&](QWidget*, TNY_form_box_kind kind, const QString& text) {
        EXPECT_EQ(kind, fbk_information);
        shown << text;
    });
    target.OnInformation = nullptr;
    std::unique_ptr<QMimeData> data(mime({{"image/x-emf", "EMF"}}));
    drag_and_drop(*data);
    EXPECT_TRUE(shown.isEmpty());  // not inside the drop
    // The note waits in the event queue, so that no box opens while the drag source is still
    // waiting for its drop to finish.
    QCoreApplication::processEvents();
    EXPECT_EQ(shown, QStringList{QStringLiteral("Drop data object not supported")});
    set_form_message_box({});
}

TEST_F(DropWindow, EffectsFollowTheSourceAndTheHandler) {
    std::unique_ptr<QMimeData> text(mime({{"text/plain", "hello"}}));
    // Link only: processed as a link drop.
    drag_and_drop(*text, Qt::LinkAction);
    // Copy is not among the allowed actions here, so the offer falls to link, and the text is
    // still handed over.
    EXPECT_EQ(entered, Qt::LinkAction);
    EXPECT_TRUE(handler.calls.contains("text"));
    // Move only: offered while dragging, but the drop processes nothing.
    handler.calls.clear();
    drag_and_drop(*text, Qt::MoveAction);
    EXPECT_EQ(entered, Qt::MoveAction);
    // HandleDrop comes without a HandleText before it: a move offer alone does not deliver the
    // data.
    EXPECT_EQ(handler.calls, (QStringList{"enter", "over", "drop"}));
    // A format the window cannot read: move is still offered, copy never.
    std::unique_ptr<QMimeData> png(mime({{"image/png", "png"}}));
    handler.calls.clear();
    drag_and_drop(*png);
    // The source allows copy as well, so the missing copy offer comes from the format and not from
    // the source.
    EXPECT_EQ(entered, Qt::MoveAction);
    EXPECT_EQ(handler.calls, (QStringList{"enter", "over", "drop"}));
    // An unreadable format passes without a note, unlike the metafile, which is recognised and
    // then reported as not supported.
    EXPECT_TRUE(infos.isEmpty());
    // The handler refuses the drag over the window.
    handler.refuse_over = true;
    drag_and_drop(*text);
    // This is the offer as it reached the handler, before the handler set it to ignore.
    EXPECT_EQ(handler.over_effect, Qt::CopyAction);
    EXPECT_FALSE(over_accepted);

    // A drag that leaves again.
    handler.calls.clear();
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, text.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window.windowHandle(), &enter);
    QDragLeaveEvent leave;
    QCoreApplication::sendEvent(window.windowHandle(), &leave);
    // Leaving straight after entering brings neither an over nor a drop call.
    EXPECT_EQ(handler.calls, (QStringList{"enter", "leave"}));
}
