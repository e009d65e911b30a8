// The chat input box: pictures and their read-back, the paste rule with JPEG files in a cache
// folder, the copy ban, the mention protocol against a fake host with a list, the key-handler
// contract, blocked words, links, external scroll bars, placeholder and frame, drops, and the
// emoticon-text writers.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QVBoxLayout>

#include "controls/on_scroll_bar.h"
#include "edits/on_chat_rich_edit.h"
#include "forms/ny_form.h"
#include "graphics/emoticons.h"
#include "graphics/markup_text.h"

namespace {

// U+FFFC is the character Qt puts in a document's plain text where an inline picture stands, so
// the tests use it to count pictures and to compare text around them.
const QChar kObject(0xFFFC);

QString u8(const char* s) {
    return QString::fromUtf8(s);
}

// QImage leaves fresh pixels uninitialised, so the fill is what gives the picture defined
// contents. A qRgb colour is opaque; qRgba gives the picture an alpha.
QImage picture(QRgb colour, int w = 16, int h = 16) {
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(colour);
    return image;
}

// A host window with the box and the mention list it opens on "@".
struct Host {
    // Declared before edit and list because their initialisers pass its address as parent. The
    // window then owns both, so Host needs no destructor.
    QWidget window;
    TOnChatRichEdit* edit = new TOnChatRichEdit(&window);
    QListWidget* list = new QListWidget(&window);
    // The two lists keep the routes apart: popups takes words raised while no list is in use,
    // texts takes words raised once UsePopup is set.
    QStringList popups, texts;
    int closes = 0;
    // While this is false the popup handler leaves UsePopup off, so further letters of a mention
    // raise OnPopup again. When true, the first "@" hands the list over and later letters go to
    // OnPopupText.
    bool open_list = false;

    Host() {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(edit);
        layout->addWidget(list);
        list->addItems({"Kim", "Lee", "Park"});
        // A known starting row lets the key tests name the row that Down, End and Up must reach.
        list->setCurrentRow(0);
        window.resize(320, 200);
        edit->EnabledPopup = true;
        edit->OnPopup = [this](TOnChatRichEdit* e, const QString& word, bool&) {
            popups << word;
            if (open_list) {
                e->UsePopup = true;
                e->PopupControl = list;
            }
        };
        edit->OnPopupText = [this](TOnChatRichEdit*, const QString& word, bool&) { texts << word; };
        edit->OnPopupClose = [this](TOnChatRichEdit* e) {
            ++closes;
            e->UsePopup = false;
        };
        window.show();
        edit->setFocus();
    }
    void type(const QString& text) { QTest::keyClicks(edit, text); }
    // The records are wiped after the box is cleared, so an event raised by the clearing itself is
    // not counted in the next case. MarkPos, open_list and the list's current row stay as they
    // were.
    void reset() {
        edit->Clear();
        edit->UsePopup = false;
        popups.clear();
        texts.clear();
        closes = 0;
    }
};

// Holds the arguments of the latest paste; a new paste overwrites them and only count adds up, so
// a test has to check the strings before it pastes again.
struct PasteRecord {
    int count = 0;
    bool include_text = false;
    QString text, file_name, src;
};

// The handler keeps a reference to r, so the record must outlive the last paste into the box.
void record_pastes(TOnChatRichEdit& edit, PasteRecord& r) {
    edit.OnClipboardPaste = [&r](TOnChatRichEdit*, bool inc, const QString& text,
                                 const QString& file, const QString& src) {
        ++r.count;
        r.include_text = inc;
        r.text = text;
        r.file_name = file;
        r.src = src;
    };
}

}  // namespace

// The document built here is a, picture, b, four pictures, c, at positions 0 to 7. Reading it back
// must give keys where a picture has both a key and an index, and leave the rest as pictures.
TEST(ChatRichEdit, PicturesReadBackAsTheirKeys) {
    TOnChatRichEdit edit;
    edit.AddText("a");
    EXPECT_TRUE(edit.InsertBitmap(picture(qRgb(255, 0, 0)), "/smile/", 3));
    edit.AddText("b");
    EXPECT_TRUE(edit.InsertBitmap(picture(qRgb(255, 0, 0)), "/smile/", 3));
    EXPECT_TRUE(edit.InsertBitmap(picture(qRgb(0, 0, 255)), "@{kim}", 900));
    EXPECT_TRUE(edit.InsertBitmap(picture(qRgb(0, 255, 0)), "", 5));      // no key
    EXPECT_TRUE(edit.InsertBitmap(picture(qRgb(0, 255, 0)), "/x/", -1));  // no index
    EXPECT_FALSE(edit.InsertBitmap(QImage(), "/none/", 7));
    // Five pictures make two entries: the repeated "/smile/" shares one, "@{kim}" has the other,
    // and a missing key or an index of -1 keeps a picture off the list.
    EXPECT_EQ(edit.emoticon_list().Count(), 2);  // "/smile/" listed once
    EXPECT_EQ(edit.get_object_count(), 5);

    // Typing after a picture is text, not a further picture.
    QTest::keyClicks(&edit, "c");
    EXPECT_EQ(edit.get_object_count(), 5);

    // Position 0 is "a", so the range 1 to 2 holds exactly the first picture. The range 0 to 1
    // further down holds a letter, and asking for an object must fail.
    edit.SetSelection(1, 2, false);
    TOnRichObject object;
    ASSERT_TRUE(edit.GetSelectedObject(object, false));
    EXPECT_EQ(object.user_value, 3);
    EXPECT_EQ(object.key, "/smile/");
    EXPECT_EQ(object.size, QSize(16, 16));
    EXPECT_FALSE(edit.GetSelectedObject(object, true));
    edit.SetSelection(0, 1, false);
    EXPECT_FALSE(edit.GetSelectedObject(object, false));

    // The picture given "/x/" with index -1 comes back as a bare object character like the one
    // without a key: its key is not used.
    const QString expected = QString("a/smile/b/smile/@{kim}") + kObject + kObject + "c";
    // Reading back also changes the document: keyed pictures turn into their text and their list
    // entries go. The second call below runs on that converted document and must return the same
    // string.
    EXPECT_EQ(edit.convert_object_string(), expected);
    EXPECT_EQ(edit.emoticon_list().Count(), 0);
    EXPECT_EQ(edit.get_object_count(), 2);  // the keyless ones stay pictures
    EXPECT_EQ(edit.convert_object_string(), expected);

    // Clear has to empty the list along with the text, or an entry would be left for a picture
    // that no longer exists.
    edit.InsertBitmap(picture(qRgb(1, 2, 3)), "/a/", 1);
    edit.Clear();
    EXPECT_EQ(edit.emoticon_list().Count(), 0);
    EXPECT_EQ(edit.get_object_count(), 0);
    EXPECT_EQ(edit.Text(), "");

    // A file picture is listed once per insertion.
    QTemporaryDir dir;
    const QString file = dir.filePath("e.png");
    ASSERT_TRUE(picture(qRgb(9, 9, 9)).save(file));
    EXPECT_TRUE(edit.InsertBitmap(file, "/f/", 2));
    EXPECT_TRUE(edit.InsertBitmap(file, "/f/", 2));
    // A file that cannot be loaded returns false and leaves nothing behind, so the count stays at
    // 2 and "/m/" is absent from the read-back.
    EXPECT_FALSE(edit.InsertBitmap(dir.filePath("missing.png"), "/m/", 4));
    EXPECT_EQ(edit.emoticon_list().Count(), 2);
    EXPECT_EQ(edit.convert_object_string(), "/f//f/");
}

TEST(ChatRichEdit, PastedPicturesBecomeJpegFilesForTheHost) {
    QTemporaryDir dir;
    TOnChatRichEdit edit;
    edit.cachePath = dir.filePath("cache/clip");  // made on the first paste
    PasteRecord r;
    record_pastes(edit, r);
    QStringList logs;
    edit.OnLog = [&logs](QObject*, const QString& t) { logs << t; };
    // This text is the witness that a picture paste goes to the host and leaves the box alone; it
    // must still be the whole content at the end of the test.
    edit.AddText("keep");
    QClipboard* clip = QGuiApplication::clipboard();

    clip->setImage(picture(qRgb(200, 30, 40), 40, 30));
    QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
    ASSERT_EQ(r.count, 1);
    // With a picture alone there is no text to offer, and the path of the written file arrives in
    // src while file_name stays empty.
    EXPECT_FALSE(r.include_text);
    EXPECT_TRUE(r.file_name.isEmpty());
    const QString prefix = edit.cachePath + "/clip_";
    ASSERT_TRUE(r.src.startsWith(prefix)) << r.src.toStdString();
    EXPECT_TRUE(r.src.endsWith(".jpg"));
    // Cuts out what lies between "/clip_" and ".jpg"; the 4 is the length of that extension.
    const QString stamp = r.src.mid(prefix.size(), r.src.size() - prefix.size() - 4);
    EXPECT_EQ(stamp.size(), 17);
    EXPECT_TRUE(QRegularExpression("^\\d{17}$").match(stamp).hasMatch());
    QFile f(r.src);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // These three bytes open a JPEG stream, so the check is on the contents and not merely on the
    // file's extension.
    EXPECT_TRUE(f.read(3).startsWith("\xFF\xD8\xFF"));
    QImageReader reader(r.src);
    EXPECT_EQ(reader.format(), "jpeg");
    const QImage back = reader.read();
    EXPECT_EQ(back.size(), QSize(40, 30));
    // JPEG is lossy even at its best quality, hence a tolerance instead of equality. The point 20,
    // 15 is the middle of the 40 by 30 picture.
    EXPECT_NEAR(qRed(back.pixel(20, 15)), 200, 6);  // quality 100
    EXPECT_EQ(edit.Text(), "keep");
    EXPECT_EQ(edit.get_object_count(), 0);

    // Picture and text: the text comes cleaned, the link on one line, blank runs as one.
    const struct {
        const char *clip, *text;
    } cases[] = {
        {"  https://example.com/a\r\n/b?c=1\n  ", "https://example.com/a/b?c=1"},
        {"one\r\n\r\n \r\n\r\ntwo\n\n\nthree", "one\r\n\r\ntwo\r\n\r\nthree\r\n"},
    };
    // In the first case the outer blanks go and the break inside the link is closed up: "/a",
    // break, "/b?c=1" gives "/a/b?c=1". In the second the run between "one" and "two", with its
    // line of a single space, shrinks to one blank line, bare "\n" becomes "\r\n", and a final
    // "\r\n" is added that the link does not get.
    for (const auto& c : cases) {
        // The clipboard takes ownership of the data it is given, so a new object is made for each
        // case and none is deleted here.
        auto* mime = new QMimeData;
        mime->setImageData(picture(qRgb(1, 2, 3)));
        mime->setText(c.clip);
        clip->setMimeData(mime);
        QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
        EXPECT_TRUE(r.include_text);
        EXPECT_EQ(r.text, u8(c.text));
        EXPECT_TRUE(QFile::exists(r.src));
    }
    EXPECT_EQ(r.count, 3);
    EXPECT_EQ(edit.Text(), "keep");
    EXPECT_TRUE(logs.isEmpty());

    // A cache path that cannot be a folder: logged, and the host hears of no file.
    QFile blocker(dir.filePath("blocker"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    edit.cachePath = dir.filePath("blocker");
    clip->setImage(picture(qRgb(5, 5, 5)));
    edit.paste();
    // The host is still called when the file cannot be written, so it has to treat an empty src as
    // a failed paste.
    EXPECT_EQ(r.count, 4);
    EXPECT_TRUE(r.src.isEmpty());
    EXPECT_EQ(logs.size(), 1);

    // With objects allowed nothing is pasted at all.
    edit.AllowObjects = true;
    clip->setText("plain");
    QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(edit.Text(), "keep");
    EXPECT_EQ(r.count, 4);
}

TEST(ChatRichEdit, TextPastesAndDropsArePlainText) {
    TOnChatRichEdit edit;
    QClipboard* clip = QGuiApplication::clipboard();
    clip->setText("  a\n\n\n\nb  ");  // the box's own paste: not cleaned
    QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
    // Blanks and the four line breaks survive here, unlike the text handed to the host beside a
    // picture.
    EXPECT_EQ(edit.toPlainText(), "  a\n\n\n\nb  ");

    edit.Clear();
    auto* mime = new QMimeData;
    // The clipboard offers the same content twice. The box must take the plain form, which has
    // neither the bold nor the picture reference.
    mime->setHtml("<b>bold</b><img src='file:///etc/x.png'>");
    mime->setText("bold");
    clip->setMimeData(mime);
    edit.paste();
    EXPECT_EQ(edit.toPlainText(), "bold");
    EXPECT_EQ(edit.get_object_count(), 0);
    // toPlainText would look the same had the bold been kept, so the format of the first fragment
    // in the first block is examined too.
    EXPECT_NE(edit.document()->begin().begin().fragment().charFormat().fontWeight(), QFont::Bold);

    // A metafile has no decoder: nothing happens.
    edit.Clear();
    mime = new QMimeData;
    // The bytes need not be a real metafile: the format name is enough to make the paste do
    // nothing, and even the caption beside it is not inserted.
    mime->setData("image/x-emf", "not really");
    mime->setText("caption");
    clip->setMimeData(mime);
    edit.paste();
    EXPECT_EQ(edit.toPlainText(), "");

    // Drops: text as text at the drop point, pictures alone refused.
    QWidget window;
    auto* box = new TOnChatRichEdit(&window);
    window.resize(300, 100);
    box->resize(300, 100);
    window.show();
    box->AddText("ab");
    // Drag and drop events do not own their mime data, so it can live on the stack as long as it
    // outlasts the events.
    QMimeData drop_text;
    drop_text.setHtml("<i>x</i>");
    drop_text.setText("x");
    // Drag events reach a scroll area through its viewport, so they are sent there. The point lies
    // well to the right of "ab", which puts the dropped text at the end of the line.
    QDragEnterEvent enter(QPoint(200, 40), Qt::CopyAction, &drop_text, Qt::LeftButton,
                          Qt::NoModifier);
    QCoreApplication::sendEvent(box->viewport(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(200, 40), Qt::CopyAction, &drop_text, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(box->viewport(), &drop);
    EXPECT_EQ(box->toPlainText(), "abx");
    QMimeData drop_picture;
    drop_picture.setImageData(picture(qRgb(1, 1, 1)));
    QDragEnterEvent refused(QPoint(5, 5), Qt::CopyAction, &drop_picture, Qt::LeftButton,
                            Qt::NoModifier);
    QCoreApplication::sendEvent(box->viewport(), &refused);
    EXPECT_FALSE(refused.isAccepted());
}

TEST(ChatRichEdit, CopyGivesKeysOrNothing) {
    TOnChatRichEdit edit;
    QClipboard* clip = QGuiApplication::clipboard();
    edit.AddText("hi ");
    edit.InsertBitmap(picture(qRgb(1, 1, 1)), "/smile/", 1);
    edit.insert_chat_line();
    edit.AddText("there");
    edit.selectAll();
    QTest::keyClick(&edit, Qt::Key_C, Qt::ControlModifier);
    // The copied text has the key in place of the picture and "\r\n" for the line break, so it can
    // be pasted as text elsewhere.
    EXPECT_EQ(clip->text(), "hi /smile/\r\nthere");

    edit.no_copy = true;
    // The marker shows that a refused copy empties the clipboard instead of leaving the earlier
    // contents. It is set again below because the first attempt cleared it, and the second goes
    // through copy() without a key.
    clip->setText("before");
    QTest::keyClick(&edit, Qt::Key_C, Qt::ControlModifier);
    EXPECT_TRUE(clip->text().isEmpty());
    clip->setText("before");
    edit.copy();
    EXPECT_TRUE(clip->text().isEmpty());
    EXPECT_FALSE(clip->mimeData()->hasImage());
}

TEST(ChatRichEdit, MentionEventsFollowTheTyping) {
    Host host;
    // In "hi @k" the "h", the "i" and the blank each raise a close, which makes 3; then "@" raises
    // the popup with an empty word and "k" raises it with "k". In "x@" the sign follows a letter,
    // so no mention starts.
    const struct {
        const char* typed;
        QStringList popups;
        int closes;
    } cases[] = {
        {"@ab", {"", "a", "ab"}, 0},
        {"@", {""}, 0},
        {"x@", {}, 1},  // the close comes from the "x"
        {"hello", {}, 5},
        {"hi @k", {"", "k"}, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        host.reset();
        host.type(c.typed);
        EXPECT_EQ(host.popups, c.popups);
        EXPECT_EQ(host.closes, c.closes);
        // Nothing sets UsePopup in these cases, so the words keep going to OnPopup.
        EXPECT_TRUE(host.texts.isEmpty());
    }
    // MarkPos counts from 1 in the whole text, on the second line too.
    host.reset();
    host.type("ab");
    host.edit->insert_chat_line();
    host.type("x @k");
    // Before the second line stand "a", "b" and the break, which counts as one character; "@" is
    // the third character of its own line, giving 6.
    EXPECT_EQ(host.edit->MarkPos, 3 + 3);
    EXPECT_EQ(host.popups.last(), "k");

    // Without the mention protocol nothing is raised.
    host.reset();
    host.edit->EnabledPopup = false;
    host.type("@ab");
    EXPECT_TRUE(host.popups.isEmpty());
    EXPECT_EQ(host.closes, 0);
    host.edit->EnabledPopup = true;
}

TEST(ChatRichEdit, AnOpenListTakesTheKeysAndEnterChooses) {
    Host host;
    host.open_list = true;
    host.type("hi @");
    ASSERT_EQ(host.popups, QStringList{""});
    ASSERT_TRUE(host.edit->UsePopup);
    // The list is open by now, so the two letters must raise OnPopupText and leave popups at its
    // single entry.
    host.type("k");
    host.type("i");
    EXPECT_EQ(host.texts, (QStringList{"k", "ki"}));
    EXPECT_EQ(host.popups.size(), 1);

    int returns = 0;
    // The list activates its current item when Return reaches it, so this counter shows that the
    // box passed the key on.
    QObject::connect(host.list, &QListWidget::itemActivated, [&returns] { ++returns; });
    // The text is "hi @ki", so the caret is at 6. It must stay there while the arrow keys move the
    // list, and it later marks the end of the word to replace.
    const int caret = host.edit->textCursor().position();
    QTest::keyClick(host.edit, Qt::Key_Down);
    EXPECT_EQ(host.list->currentRow(), 1);
    EXPECT_EQ(host.edit->textCursor().position(), caret);
    // End goes to the last of the three rows, where the text box would have moved its caret to the
    // end of the line.
    QTest::keyClick(host.edit, Qt::Key_End);
    EXPECT_EQ(host.list->currentRow(), 2);
    QTest::keyClick(host.edit, Qt::Key_Up);
    EXPECT_EQ(host.list->currentRow(), 1);
    QTest::keyClick(host.edit, Qt::Key_Return);
    // Return sets SelectionPopup for the host to see, and the single block shows that it broke no
    // line.
    EXPECT_TRUE(host.edit->SelectionPopup);
    EXPECT_EQ(host.edit->document()->blockCount(), 1);
    EXPECT_EQ(returns, 1);

    // The host puts the chosen name in place of "@ki" as a tag picture.
    const QString name = host.list->currentItem()->text();
    // MarkPos counts from 1 and selections from 0: "@" is the fourth character, so the range is 3
    // to 6 and covers "@ki". The picture inserted next takes the place of that selection.
    host.edit->SetSelection(host.edit->MarkPos - 1, caret, false);
    host.edit->InsertBitmap(picture(qRgb(0, 0, 200), 30, 14), "@{" + name + "}", 900);
    host.edit->UsePopup = false;
    // This "/smile/" is plain text and not a picture; in the read-back the two look alike.
    host.edit->AddText(" see /smile/ ");
    host.edit->InsertBitmap(picture(qRgb(200, 200, 0)), "/wink/", 4);
    EXPECT_EQ(host.edit->convert_object_string(), "hi @{Lee} see /smile/ /wink/");

    // An input-method syllable: nothing while it is composed, the word once committed.
    host.reset();
    host.type("@");
    host.popups.clear();
    host.closes = 0;
    // Typing "@" has opened the list again, as open_list is still true. Switching UsePopup off
    // sends the committed word to OnPopup, where it is checked.
    host.edit->UsePopup = false;
    QInputMethodEvent composing(u8("ㄱ"), {});
    QCoreApplication::sendEvent(host.edit, &composing);
    QTest::keyClick(host.edit, Qt::Key_Shift);  // a release while composing
    EXPECT_TRUE(host.popups.isEmpty());
    EXPECT_EQ(host.closes, 0);
    // This event has no composing text, so it ends the composition as well as inserting the
    // syllable.
    QInputMethodEvent commit;
    commit.setCommitString(u8("김"));
    QCoreApplication::sendEvent(host.edit, &commit);
    EXPECT_EQ(host.popups, QStringList{u8("김")});
    // A bare consonant is a syllable not yet finished: held back.
    host.reset();
    host.open_list = false;
    host.type("@");
    host.popups.clear();
    QInputMethodEvent jamo;
    // Here the consonant is committed and not merely being composed, so the box must judge by the
    // character itself: it raises neither a popup nor a close.
    jamo.setCommitString(u8("ㄱ"));
    QCoreApplication::sendEvent(host.edit, &jamo);
    EXPECT_TRUE(host.popups.isEmpty());
    EXPECT_EQ(host.closes, 0);
}

TEST(ChatRichEdit, KeyHandlerContract) {
    TOnChatRichEdit edit;
    QStringList plain, real;
    edit.OnKeyDown = [&plain](TOnChatRichEdit*, int& key, Qt::KeyboardModifiers) {
        plain << QString::number(key);
    };
    QTest::keyClicks(&edit, "ab");
    QTest::keyClick(&edit, Qt::Key_Return);
    QTest::keyClicks(&edit, "c");
    // Only "a" and "b" were reported to OnKeyDown. No realKeyDown is set yet, so Enter keeps its
    // usual effect and breaks the line.
    EXPECT_EQ(plain.size(), 2);  // from the first Enter on keys go to realKeyDown
    EXPECT_EQ(edit.Text(), "ab\r\nc");

    // The host's own handler consumes Enter to send, so it breaks no line.
    edit.Clear();
    // Assigning the handler does not switch to it at once. The "x" typed before Enter is not
    // reported here; that Enter is the first key that is.
    edit.realKeyDown = [&real](TOnChatRichEdit*, int& key, Qt::KeyboardModifiers) {
        real << QString::number(key);
        // The key is passed by reference, and setting it to 0 tells the box to drop it, so "x" and
        // "y" end up on one line.
        if (key == Qt::Key_Return) key = 0;
    };
    QTest::keyClicks(&edit, "x");
    QTest::keyClick(&edit, Qt::Key_Return);
    QTest::keyClicks(&edit, "y");
    EXPECT_EQ(real.size(), 2);  // Enter and "y" (the "x" went to the old handler)
    EXPECT_EQ(edit.Text(), "xy");

    // Both handlers are removed so that WantReturns alone accounts for the lost Enter. After that,
    // Working makes the box ignore typed letters as well.
    edit.realKeyDown = nullptr;
    edit.OnKeyDown = nullptr;
    edit.WantReturns = false;
    QTest::keyClick(&edit, Qt::Key_Return);
    EXPECT_EQ(edit.Text(), "xy");
    edit.Working = true;
    QTest::keyClicks(&edit, "zz");
    EXPECT_EQ(edit.Text(), "xy");
}

TEST(ChatRichEdit, BlockedWordsFormatsAndLines) {
    TOnChatRichEdit edit;
    edit.AddText("Hello BadWord and more");
    QString msg;
    EXPECT_FALSE(edit.check_chat_block_words("", msg));
    EXPECT_FALSE(edit.check_chat_block_words("foo,bar", msg));
    // The list is split at commas and matched without regard to case: "badword" finds "BadWord".
    // The message carries the word as the list spells it, and the caret goes to where it begins,
    // after the six characters of "Hello ".
    ASSERT_TRUE(edit.check_chat_block_words("foo,badword", msg));
    EXPECT_EQ(msg, "badword");
    EXPECT_EQ(edit.GetSel(), 6);
    EXPECT_FALSE(edit.textCursor().hasSelection());

    edit.SetSelection(0, 5, true);
    int s = -1, e = -1;
    edit.GetSelection(s, e);
    EXPECT_EQ(s, 0);
    EXPECT_EQ(e, 5);
    TNY_font font;
    font.Name = "NanumGothic";
    font.Size = 14;
    font.Style = fsBold | fsItalic;
    font.Color = 0x0000FF;  // red
    edit.change_chat_current(font);
    // The first colour is the background and the second the text. clNone for the text does not
    // keep the red set just before but falls back to the box's font colour; clNone for the
    // background, further down, removes the brush.
    edit.change_chat_format_color(0x00FF00, clNone);
    QTextCursor c(edit.document());
    // A cursor's charFormat describes the character before it, so position 3 reads from inside
    // "Hello" and position 10 from inside "BadWord".
    c.setPosition(3);
    EXPECT_EQ(c.charFormat().fontWeight(), QFont::Bold);
    EXPECT_TRUE(c.charFormat().fontItalic());
    EXPECT_EQ(c.charFormat().fontPointSize(), 14);
    EXPECT_EQ(c.charFormat().background().color(), QColor(0, 255, 0));
    EXPECT_EQ(c.charFormat().foreground().color(), QColor(0, 0, 0));  // the box's font colour
    edit.change_chat_format_color(clNone, 0xFF0000);
    c.setPosition(3);
    EXPECT_EQ(c.charFormat().background().style(), Qt::NoBrush);
    // A TColor has red in its lowest byte, so 0xFF0000 is blue.
    EXPECT_EQ(c.charFormat().foreground().color(), QColor(0, 0, 255));
    c.setPosition(10);
    EXPECT_NE(c.charFormat().fontWeight(), QFont::Bold);  // outside the selection

    // AddText writes at the caret, not at the end: the comma lands after "Hello" and the caret
    // moves to 6. The empty string that follows changes nothing, so the break comes right after
    // the comma.
    edit.SetSelection(5, 5, false);
    edit.AddText(",");
    EXPECT_EQ(edit.GetSel(), 6);
    edit.AddText("");
    edit.insert_chat_line();
    EXPECT_EQ(edit.Text(), "Hello,\r\n BadWord and more");
}

TEST(ChatRichEdit, LinkClicksAndExternalScrollBars) {
    QWidget window;
    window.resize(260, 120);
    auto* edit = new TOnChatRichEdit(&window);
    edit->setGeometry(0, 0, 240, 100);
    auto* bar = new TOnScrollBar(&window);
    bar->SetKind(sbVertical);
    bar->setGeometry(240, 0, 12, 100);
    window.show();
    QStringList urls;
    edit->OnURLClick = [&urls](TOnChatRichEdit*, const QString& url) { urls << url; };
    edit->AddText("see https://example.com/a?b=1 now");
    const QTextCursor start(edit->document());
    QTextCursor in_link(edit->document());
    // The address starts at position 4, after "see ", so position 10 is well inside it.
    in_link.setPosition(10);
    QTest::mouseClick(edit->viewport(), Qt::LeftButton, {}, edit->cursorRect(in_link).center());
    EXPECT_EQ(urls, QStringList{"https://example.com/a?b=1"});
    // A few pixels right of the start lies the word "see", where a click must raise no event.
    QTest::mouseClick(edit->viewport(), Qt::LeftButton, {},
                      edit->cursorRect(start).center() + QPoint(3, 0));
    EXPECT_EQ(urls.size(), 1);
    edit->SetAutoURLDetect(false);
    QTest::mouseClick(edit->viewport(), Qt::LeftButton, {}, edit->cursorRect(in_link).center());
    EXPECT_EQ(urls.size(), 1);

    edit->SetVScrollBar(bar);
    // The box's own bar is hidden for good once a host bar is attached, and the host's bar stays
    // hidden and disabled as long as one line leaves nothing to scroll.
    EXPECT_EQ(edit->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_FALSE(bar->isVisible());
    EXPECT_FALSE(bar->isEnabled());
    for (int i = 0; i < 30; ++i) {
        edit->insert_chat_line();
        edit->AddText(QString("line %1").arg(i));
    }
    // Lets the layout and any queued updates settle before the ranges are compared.
    QApplication::processEvents();
    QScrollBar* native = edit->verticalScrollBar();
    ASSERT_GT(native->maximum(), 0);
    EXPECT_TRUE(bar->isVisible());
    EXPECT_TRUE(bar->isEnabled());
    // The host bar counts the last visible unit where the native one counts the last start of a
    // page. A native maximum of 300 with a page of 100 gives 399, and 399 - 100 + 1 leads back to
    // 300.
    EXPECT_EQ(bar->Max(), native->maximum() + native->pageStep() - 1);
    EXPECT_EQ(bar->PageSize(), native->pageStep());
    EXPECT_EQ(bar->Position(), native->value());

    // The link works both ways: moving the host's bar scrolls the box, and further down a native
    // change moves the host's bar.
    bar->SetPosition(40);
    EXPECT_EQ(native->value(), 40);
    // The box has put its own handlers on the bar. This one adds a single step, the other takes it
    // off again.
    bar->OnUpButtonClick(bar);
    EXPECT_EQ(native->value(), 40 + native->singleStep());
    EXPECT_EQ(bar->Position(), native->value());
    bar->OnDownButtonClick(bar);
    EXPECT_EQ(native->value(), 40);
    native->setValue(native->maximum());
    EXPECT_EQ(bar->Position(), native->maximum());

    // A horizontal bar follows unwrapped long lines.
    auto* hbar = new TOnScrollBar(&window);
    hbar->setGeometry(0, 100, 240, 12);
    // With wrapping on, the long run of letters would be folded to the width and there would be no
    // horizontal range to follow.
    edit->setLineWrapMode(QTextEdit::NoWrap);
    edit->SetHScrollBar(hbar);
    edit->AddText(QString(200, u'w'));
    QApplication::processEvents();
    QScrollBar* hnative = edit->horizontalScrollBar();
    ASSERT_GT(hnative->maximum(), 0);
    EXPECT_TRUE(hbar->isVisible());
    EXPECT_EQ(edit->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    hbar->SetPosition(25);
    EXPECT_EQ(hnative->value(), 25);

    delete bar;  // the host's bar goes first: the box lives on
    edit->AddText("more");
    QApplication::processEvents();
    // The box must notice that its bar was destroyed and forget the pointer, since adding text and
    // laying it out would otherwise reach a deleted object.
    EXPECT_EQ(edit->VScrollBar(), nullptr);
}

TEST(ChatRichEdit, PlaceholderAndFrame) {
    QWidget window;
    window.resize(300, 60);
    auto* edit = new TOnChatRichEdit(&window);
    edit->setGeometry(0, 0, 300, 60);
    TNY_font font;
    font.Name = "NanumGothic";
    font.Size = 11;
    edit->SetFont(font);
    edit->SetColor(0xF0F0F0);
    edit->SetBorderColor(0x0000C0);
    edit->SetEmptyText(u8("메시지를 입력하세요 (Enter to send)"));
    window.show();
    const TColor blended = gfx_color_blend(clBtnShadow, 0xF0F0F0, 128);
    const QRgb placeholder = gfx_rgb_to_pixel(blended);
    // Counts exact matches with the placeholder colour. Smoothed letter edges have other shades,
    // so a drawn text is only expected to give more than zero. The alpha is forced on both sides
    // so that it cannot spoil a match.
    auto count = [&](const QImage& image) {
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if ((image.pixel(x, y) | 0xFF000000) == (placeholder | 0xFF000000)) ++n;
        return n;
    };
    const QImage empty = edit->grab().toImage();
    // QImage::save does not create folders, so the target has to exist first.
    QDir().mkpath(NY_SCREENS_DIR);
    EXPECT_TRUE(empty.save(NY_SCREENS_DIR "/chat_rich_edit_empty.png"));
    // The corner pixel shows the border colour and its diagonal neighbour the background, which
    // makes the frame one pixel wide.
    EXPECT_EQ(empty.pixel(0, 0) | 0xFF000000, QColor(0xC0, 0, 0).rgb());
    EXPECT_EQ(empty.pixel(1, 1) | 0xFF000000, QColor(0xF0, 0xF0, 0xF0).rgb());
    EXPECT_GT(count(empty), 0);

    QTest::keyClicks(edit, "a");
    QApplication::processEvents();
    EXPECT_EQ(count(edit->grab().toImage()), 0);

    // Focus events come after the focus moved.
    auto* other = new QLineEdit(&window);
    other->setGeometry(0, 40, 50, 20);
    other->show();
    window.activateWindow();
    // A widget has the focus only while its window is active, so without this wait the hasFocus
    // checks below would fail for the wrong reason.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    // The other field takes the focus before the handlers are attached, so the record holds just
    // the one gain and one loss that follow.
    other->setFocus();
    QStringList focus;
    // Asking hasFocus inside the handler tests the order: an event raised before the focus had
    // moved would record "?".
    edit->OnSetFocus = [&focus](TOnChatRichEdit* e) { focus << (e->hasFocus() ? "in" : "?"); };
    edit->OnKillFocus = [&focus](TOnChatRichEdit* e) { focus << (e->hasFocus() ? "?" : "out"); };
    edit->setFocus();
    other->setFocus();
    EXPECT_EQ(focus, (QStringList{"in", "out"}));

    edit->Clear();
    edit->AddText(u8("안녕하세요 "));
    edit->InsertBitmap(picture(qRgb(240, 180, 0), 18, 18), "/smile/", 1);
    edit->AddText(" see https://example.com ");
    edit->InsertBitmap(picture(qRgb(60, 90, 220), 40, 16), "@{kim}", 900);
    QApplication::processEvents();
    EXPECT_TRUE(edit->grab().save(NY_SCREENS_DIR "/chat_rich_edit_content.png"));
}

TEST(ChatRichEdit, EmoticonTextWriters) {
    QTemporaryDir dir;
    // The table is reached by reference and outlives this test, so the entries added under 7 are
    // cleared at the end; their files vanish with the temporary folder.
    TNY_emoticons& table = eml_emoticons();
    const QString png = dir.filePath("smile.png"), bmp = dir.filePath("wink.bmp");
    ASSERT_TRUE(picture(qRgba(255, 200, 0, 128), 20, 20).save(png));
    ASSERT_TRUE(picture(qRgb(0, 120, 255), 12, 12).save(bmp));
    table.add_emoticon(7, "smile", png, 501);
    table.add_emoticon(7, "wink", bmp, 502);

    TOnChatRichEdit edit;
    // The result names the picture's file format. A code not in the table or a null box gives an
    // empty string and inserts nothing, which is why two objects are expected.
    EXPECT_EQ(insert_richedit_emoticon(&edit, clWhite, "smile", 501), "PNG");
    EXPECT_EQ(insert_richedit_emoticon(&edit, 0x00FF00, "wink", 502), "BMP");
    EXPECT_EQ(insert_richedit_emoticon(&edit, clWhite, "unknown", 503), "");
    EXPECT_EQ(insert_richedit_emoticon(nullptr, clWhite, "smile", 501), "");
    const std::vector<TOnRichObject> objects = edit.objects();
    ASSERT_EQ(objects.size(), 2u);
    EXPECT_EQ(objects[0].key, "/smile/");
    EXPECT_EQ(objects[1].key, "/wink/");
    EXPECT_EQ(objects[1].user_value, 502);
    // The drawn picture has the table's size, its back colour around the smaller picture.
    EXPECT_EQ(objects[1].size, QSize(table.width, table.height));
    EXPECT_EQ(edit.convert_object_string(), "/smile//wink/");

    // "//wink/" keeps its first slash as text. In "/smile/smile/" the first match uses up the
    // middle slash, so "smile/" stays text. "/nokey/" is not in the table, and the run of 101
    // letters stays text too. That makes three pictures.
    const QString text = "a/smile/b //wink/ /nokey/ /smile/smile/ /" + QString(101, u'x') + "/";
    edit.AddText("old");
    // Replaces the whole content, so "old" must be gone and the text must start with "a".
    set_richedit_emoticon_text(text, &edit);
    EXPECT_EQ(edit.get_object_count(), 3);
    EXPECT_EQ(edit.toPlainText().count(kObject), 3);
    EXPECT_TRUE(edit.toPlainText().startsWith(QString("a") + kObject + "b /" + kObject));
    // Reading back restores the input exactly, so pictures and unmatched slashes survive the round
    // trip.
    EXPECT_EQ(edit.convert_object_string(), text);
    table.Clear(7);

    // The canvas is given the surface's address, so the surface is declared first and is destroyed
    // after it.
    QImage surface = gfx_new_bitmap(10, 10);
    TNY_canvas canvas(&surface);
    canvas.Font.Size = 9;
    const int small = get_canvas_line_height(canvas);
    EXPECT_GE(small, canvas.TextHeight("Wg"));
    canvas.Font.Size = 18;
    EXPECT_GT(get_canvas_line_height(canvas), small);
}

// The host of a pasted picture closes the window the box is in (asking about the picture ran
// events, and the person closed it); the deferred frees run, as a deeper loop runs them. The
// window goes once the key is handled, not under the box's text control.
TEST(ChatRichEdit, AWindowClosedWhileAPasteIsHandledGoesOnceTheKeyIsDone) {
    QTemporaryDir dir;
    // The window frees itself, so it is made on the heap, and QPointer turns null when that
    // happens, which lets the test ask whether it is still there.
    QPointer<TNY_form> window = new TNY_form;
    auto* edit = new TOnChatRichEdit(window);
    edit->cachePath = dir.path();
    window->resize(300, 120);
    edit->resize(280, 100);
    window->show();
    edit->setFocus();
    QGuiApplication::clipboard()->setImage(picture(qRgb(0, 128, 0)));
    bool alive_after_close = false;
    edit->OnClipboardPaste = [&](TOnChatRichEdit*, bool, const QString&, const QString&,
                                 const QString&) {
        window->deleteLater();
        // Naming DeferredDelete makes the pending deletions run right here, inside the paste
        // handler. A plain widget would be destroyed at this point, with the box still busy with
        // the key.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Noted at this moment because the window may be gone by the time control returns to the
        // test.
        alive_after_close = !window.isNull();
    };
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    EXPECT_TRUE(alive_after_close);
    // Runs the event loop so that the postponed deletion can happen. The box goes with its window,
    // so edit must not be used after this.
    QTest::qWait(20);
    EXPECT_TRUE(window.isNull());
}
