// The compose window's paste and its attachment menu: HTML without its pictures where pictures
// may not go into the body, office HTML with its class rules carried into the pasted cells,
// clipboard files after one question with their count (a folder gives its own files only),
// pictures into the body; the menu deletes and moves lines.
#include <QClipboard>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QMenu>
#include <QMimeData>
#include <QRegularExpression>
#include <QUrl>
#include <QWebEngineView>

#include "chatlines/chat_line_data.h"
#include "chatview/on_chat_view.h"
#include "core/folders.h"
#include "core/text_lookup.h"
#include "memo/send_msg_body.h"
#include "memo/send_msg_form.h"
#include "memo_fixture.h"
#include "platform/drag_format.h"

namespace {

// Adds clipboard and file helpers to the memo fixture. The clipboard belongs to the whole
// application and outlives a test, so a test sets its own contents before it pastes.
class MemoPaste : public MemoFixture {
protected:
    // Creates missing parent folders first, then writes size bytes of the letter x. The content is
    // therefore no real picture even when the name ends in .png, which later tests rely on. The
    // result is an empty string when the file cannot be opened.
    static QString make_file(const QString& path, int size) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly)) return {};
        f.write(QByteArray(size, 'x'));
        return path;
    }
    // The clipboard takes ownership of the mime data, so it is not deleted here. The data carries
    // HTML and no separate plain text or image.
    static void put_html(const QString& html) {
        auto* data = new QMimeData;
        data->setHtml(html);
        QGuiApplication::clipboard()->setMimeData(data);
    }
    // Paths are turned into file URLs without a look at the disk, so folders and names that don't
    // exist can be put on the clipboard too.
    static void put_files(const QStringList& paths) {
        auto* data = new QMimeData;
        QList<QUrl> urls;
        for (const QString& p : paths) urls << QUrl::fromLocalFile(p);
        data->setUrls(urls);
        QGuiApplication::clipboard()->setMimeData(data);
    }
    // Waits up to two seconds for showing_end, so that a test works on a window that has finished
    // opening. ASSERT macros can't be used in a function that returns a value, so a failure is
    // recorded here and the caller still has to check the pointer before using it.
    TFM_send_msg* shown() {
        TFM_send_msg* w = open("lee");
        EXPECT_TRUE(w && wait_until(2000, [&] { return w->showing_end; }));
        return w;
    }
};

TEST_F(MemoPaste, HtmlLosesItsPicturesWhereTheBodyTakesNoneAndOfficeCellsKeepTheirClassLook) {
    update_config([](TNY_dadi_config& c) { c.Env_use_msg_addimg = false; });
    TFM_send_msg* w = shown();
    ASSERT_TRUE(w);
    // The body should keep both outer paragraphs. The block named atcImg has to go together with
    // its content, so the word inside serves as the marker for it.
    put_html(
        "<p>Before</p><img src=\"x.png\"><div name=\"atcImg\"><p>inside</p></div><p>After</p>");
    w->PM_popup_pasteClick();
    QString html = w->DED_content->html();
    EXPECT_TRUE(html.contains("Before") && html.contains("After")) << html.toStdString();
    EXPECT_FALSE(html.contains("<img"));
    EXPECT_FALSE(html.contains("inside"));
    EXPECT_TRUE(w->FC_change_content);

    // Empties the body so that the next checks see the result of the second paste alone.
    w->DED_content->replace_html({});
    // The cell has a class and no style of its own. Centred text in the pasted cell can therefore
    // come only from the rule for xl65 in the head.
    put_html(
        "<html><head><meta name=Generator content=\"Microsoft Excel 15\">"
        "<style>.xl65{color:#FF0000;font-weight:700;text-align:center}</style></head><body>"
        "<table><tr><td class=xl65>Cell text</td></tr></table></body></html>");
    w->PM_popup_pasteClick();
    html = w->DED_content->html();
    EXPECT_TRUE(html.contains("Cell text")) << html.toStdString();
    // Either form counts as centred: a text-align style in the cell's tag or an align attribute.
    // The pattern stops at the tag's closing bracket, so a rule left in a style sheet would not
    // satisfy it.
    EXPECT_TRUE(html.contains(QRegularExpression("<td[^>]*(text-align: ?center|align=\"center\")",
                                                 QRegularExpression::CaseInsensitiveOption)))
        << html.toStdString();
}

TEST_F(MemoPaste, ClipboardFilesAskOnceWithTheirCountAndAFolderGivesItsOwnFilesOnly) {
    update_config([](TNY_dadi_config& c) {
        c.Env_send_file_yes = true;
        c.Env_use_msg_addimg = true;
    });
    TFM_send_msg* w = shown();
    ASSERT_TRUE(w);
    const QString a = make_file(dir.path() + "/clip/a.txt", 100);
    const QString b = make_file(dir.path() + "/clip/b.txt", 200);
    make_file(dir.path() + "/clip/folder/c.txt", 300);
    make_file(dir.path() + "/clip/folder/d.txt", 400);
    make_file(dir.path() + "/clip/folder/.hidden", 10);
    make_file(dir.path() + "/clip/folder/sub/e.txt", 500);
    // Four files should come out of these four entries: a.txt and b.txt directly, c.txt and d.txt
    // from the folder. The hidden file, e.txt in the subfolder and the missing path add nothing.
    put_files({a, b, dir.path() + "/clip/folder", dir.path() + "/clip/missing.txt"});

    // The answer is queued before the paste, because the question is asked and answered inside the
    // call.
    script->answer(umk_cancel);
    w->PL_paste_files(false);
    EXPECT_EQ(w->LV_files->LineCount(), 0) << "cancelled";
    ASSERT_EQ(script->asked().size(), 1u);
    // Both placeholder forms are replaced, so the check holds whichever of them the dictionary
    // text uses for the number.
    EXPECT_EQ(script->asked()[0].text("title"),
              dictionary_text(10068).replace("%s", "4").replace("%d", "4"));

    // The clipboard still holds the same entries after the cancelled attempt, so the paste can be
    // repeated without filling it again.
    script->answer(umk_ok);
    w->PL_paste_files(false);
    QStringList names;
    for (const TNYChatLineInfo* L : w->file_lines()) names << QFileInfo(L->url).fileName();
    EXPECT_EQ(names, (QStringList{"a.txt", "b.txt", "c.txt", "d.txt"}));

    // The menu: the second line up, then deleted, then all of them.
    w->LV_files->SetSelectedLineInfo(w->LV_files->GetChatLineInfo(1));
    // The popup handler runs after the line is selected and before the actions are read, since
    // their enabled state depends on the selection and on the list.
    w->PM_file_menuPopup();
    EXPECT_TRUE(w->PM_file_up->isEnabled());
    EXPECT_TRUE(w->PM_file_paste->isEnabled());
    w->PM_file_up->trigger();
    // The order goes from a, b, c, d to b, a, c, d. The visible list and FC_file_list hold the
    // same files separately, so a move or a deletion has to reach both.
    EXPECT_TRUE(w->LV_files->GetChatLineInfo(0)->url.endsWith("b.txt"));
    EXPECT_TRUE(w->FC_file_list.value(0).endsWith("b.txt"));
    w->PM_file_del_all->trigger();
    EXPECT_EQ(w->LV_files->LineCount(), 0);
    EXPECT_TRUE(w->FC_file_list.isEmpty());
    // The handler runs again on the empty list, and with no line left the action that deletes all
    // of them must be disabled.
    w->PM_file_menuPopup();
    EXPECT_FALSE(w->PM_file_del_all->isEnabled());

    // Pictures pasted into the body: a fitted BMP copy of the memo cache.
    QImage big(1600, 400, QImage::Format_RGB32);
    big.fill(Qt::blue);
    ASSERT_TRUE(big.save(dir.path() + "/clip/wide.png"));
    put_files({dir.path() + "/clip/wide.png"});
    script->answer(umk_ok);
    w->PM_popup_pasteClick();
    // The body is polled because the inserted picture need not show up in its HTML at once.
    EXPECT_TRUE(wait_until(2000, [&] { return w->DED_content->html().contains("wide.bmp"); }))
        << w->DED_content->html().toStdString();
    // 1600 by 400 becomes 800 by 200: both sides are halved, so the proportions stay. The copy
    // keeps the base name wide and changes the extension.
    EXPECT_EQ(QImageReader(QDir(folder_tree().msg_cache_dir).filePath("wide.bmp")).size(),
              QSize(800, 200));
    EXPECT_EQ(w->LV_files->LineCount(), 0);
    // A file only its name calls a picture is attached instead (it went nowhere).
    put_files({make_file(dir.path() + "/clip/scan.png", 300)});
    script->answer(umk_ok);
    w->PM_popup_pasteClick();
    ASSERT_EQ(w->LV_files->LineCount(), 1);
    EXPECT_EQ(w->LV_files->GetChatLineInfo(0)->Text, "scan.png");
}

TEST_F(MemoPaste, WithFileLinksEachAttachmentGetsItsLinkInTheBody) {
    update_config([](TNY_dadi_config& c) {
        c.Env_send_file_yes = true;
        c.Env_use_message_file_link = true;
    });
    TFM_send_msg* w = shown();
    ASSERT_TRUE(w);
    // The quote would end an attribute and the angle brackets would open a tag if the name went
    // into the body unescaped. Such a name needs a file system that accepts these characters,
    // which Windows does not.
    const QString f = make_file(dir.path() + "/files/a\"<b>.txt", 100);
    EXPECT_TRUE(w->PL_add_file_to_listview(f, true, false));
    EXPECT_TRUE(w->PL_add_file_to_listview(f, true, false)) << "a duplicate is skipped";
    EXPECT_EQ(w->LV_files->LineCount(), 1);
    const QString html = w->DED_content->html();
    // The second call reports success for the duplicate, so the single link shows that it was
    // skipped in the body as well as in the list.
    EXPECT_EQ(html.count("uflink://"), 1) << html.toStdString();
    // The name stays inside its attribute and its text.
    EXPECT_TRUE(html.contains("<a href=\"uflink://a&quot;<b>.txt\" target=\"_blank\">"))
        << html.toStdString();
    // In text the angle brackets are escaped and the quote may stay, the reverse of the attribute
    // above, where the quote is the dangerous character.
    EXPECT_TRUE(html.contains("[" + dictionary_text(60111) + "] a\"&lt;b&gt;.txt"))
        << html.toStdString();
}

TEST_F(MemoPaste, AfterAPastedPictureTheCaretGoesByTheSettingAndAnEnterFollows) {
    const struct {
        int focus;
        bool break_first;  // the Enter's new line before the picture
    } cases[] = {{0, false}, {3, true}};
    // With focus 0 the line break follows the picture, with focus 3 it comes before it. The
    // setting is written before the window opens.
    for (const auto& k : cases) {
        update_config([&](TNY_dadi_config& c) {
            c.Env_use_msg_addimg = true;
            c.Env_paste_image_focus = k.focus;
        });
        TFM_send_msg* w = shown();
        ASSERT_TRUE(w);
        QImage picture(60, 40, QImage::Format_RGB32);
        picture.fill(Qt::red);
        QGuiApplication::clipboard()->setImage(picture);
        ASSERT_TRUE(w->PL_capture_to_file(true));
        QString html;
        // Waits for both tags, because a missing one would give index -1 and make the comparison
        // of positions below meaningless. The HTML of the last poll is kept for that comparison.
        ASSERT_TRUE(wait_until(3000, [&] {
            html = w->DED_content->html();
            return html.contains("<img") && html.contains("<br>");
        })) << html.toStdString();
        EXPECT_EQ(html.indexOf("<br>") < html.indexOf("<img"), k.break_first)
            << k.focus << " " << html.toStdString();
        // Closes this round's window before the next round changes the setting and opens another.
        delete w;
    }
}

TEST_F(MemoPaste, DroppedFilesAreAttachedOnceAndAPictureOverTheBodyGoesIntoIt) {
    update_config([](TNY_dadi_config& c) {
        c.Env_send_file_yes = true;
        c.Env_use_msg_addimg = true;
    });
    TFM_send_msg* w = shown();
    ASSERT_TRUE(w);
    w->resize(760, 620);
    // Sends the enter event before the drop, as a real drag does. The events only point to the
    // mime data and sendEvent returns after handling, so the data is deleted last.
    const auto drop = [&](const QStringList& paths, const QPoint& at) {
        auto* data = new QMimeData;
        QList<QUrl> urls;
        for (const QString& p : paths) urls << QUrl::fromLocalFile(p);
        data->setUrls(urls);
        QDragEnterEvent enter(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(w, &enter);
        QDropEvent event(QPointF(at), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(w, &event);
        delete data;
    };
    const QString one = make_file(dir.path() + "/drop/one.txt", 100);
    const QString two = make_file(dir.path() + "/drop/two.txt", 200);
    // A point near the window's corner, away from the body, so that files dropped there become
    // attachments.
    const QPoint outside(5, 5);
    drop({one, two}, outside);
    drop({one, two}, outside);
    EXPECT_EQ(w->LV_files->LineCount(), 2) << "the same files dropped twice";

    QImage big(1000, 1000, QImage::Format_RGB32);
    big.fill(Qt::darkGreen);
    ASSERT_TRUE(big.save(dir.path() + "/drop/square.png"));
    // Event positions are in the window's coordinates, so the centre of the body's view has to be
    // mapped to the window. The window was resized earlier, which settles the layout this point
    // depends on.
    const QPoint over_body =
        w->DED_content->view()->mapTo(w, w->DED_content->view()->rect().center());
    drop({dir.path() + "/drop/square.png"}, over_body);
    // The dropped PNG appears in the body under a .jpg name, whereas the clipboard paste above
    // gives a .bmp copy.
    EXPECT_TRUE(wait_until(2000, [&] { return w->DED_content->html().contains("square.jpg"); }))
        << w->DED_content->html().toStdString();
    EXPECT_EQ(w->LV_files->LineCount(), 2);
    // A file only its name calls a picture cannot go into the body: it is attached, not lost.
    const QString fake = make_file(dir.path() + "/drop/scan.png", 300);
    drop({fake}, over_body);
    ASSERT_EQ(w->LV_files->LineCount(), 3);
    EXPECT_EQ(w->LV_files->GetChatLineInfo(2)->Text, "scan.png");
    // The check stops at the dot, so it covers the original name as well as a converted copy such
    // as scan.jpg.
    EXPECT_FALSE(w->DED_content->html().contains("scan."));

    // Text goes into the body; people dragged from the program's lists are no text.
    const auto drop_data = [&](QMimeData* data) {
        QDragEnterEvent enter(outside, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(w, &enter);
        QDropEvent event(QPointF(outside), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(w, &event);
        delete data;
    };
    auto* people = new QMimeData;
    people->setData(QString::fromLatin1(kNYDadiFormatName), "lee|park");
    drop_data(people);
    EXPECT_FALSE(w->DED_content->text().contains("park"));
    auto* words = new QMimeData;
    words->setText("Dropped words");
    drop_data(words);
    // Runs of white space, non-breaking blanks included, are folded to one blank, so it doesn't
    // matter how the body stores the gap between the words.
    EXPECT_TRUE(wait_until(2000, [&] {
        return w->DED_content->text().simplified().contains("Dropped words");
    })) << w->DED_content->html().toStdString();
}

TEST(MemoOpensFolder, ProgramsAndScriptsOpenTheirFolder) {
    QTemporaryDir dir;
    // The file is closed before its permissions change. The owner's execute bit is added to the
    // permissions it already has.
    const auto file = [&](const char* name, bool exec) {
        const QString p = dir.path() + "/" + name;
        QFile f(p);
        f.open(QIODevice::WriteOnly);
        f.write("x");
        f.close();
        if (exec) f.setPermissions(f.permissions() | QFile::ExeOwner);
        return p;
    };
    // The first four files have no execute bit set here, so the extension alone decides. The file
    // named plain has no extension and is recognised by the bit; notes.txt has neither sign.
    EXPECT_TRUE(memo_opens_folder(file("setup.exe", false)));
    EXPECT_TRUE(memo_opens_folder(file("run.sh", false)));
    EXPECT_TRUE(memo_opens_folder(file("app.desktop", false)));
    EXPECT_TRUE(memo_opens_folder(file("tool.AppImage", false)));
    EXPECT_TRUE(memo_opens_folder(file("plain", true)));
    EXPECT_FALSE(memo_opens_folder(file("notes.txt", false)));
}

}  // namespace

TEST_F(MemoPaste, ADroppedPictureAddressComesDownAndIsAttachedOtherAddressesStayText) {
    update_config([](TNY_dadi_config& c) {
        c.Env_send_file_yes = true;
        c.Env_use_msg_addimg = true;
    });
    QStringList fetched;
    // Starts from the calls already installed and replaces just the download, so the other
    // replacements stay in force.
    TNY_memo_window_calls calls = memo_window_calls();
    // Stands in for the network: it records the address and saves a small real picture in the
    // folder it is given. An empty string reports that saving failed.
    calls.download_picture = [&](const QString& url, const QString& folder) {
        fetched << url;
        QImage picture(40, 30, QImage::Format_RGB32);
        picture.fill(Qt::darkRed);
        const QString file = folder + "/cat.png";
        return picture.save(file) ? file : QString();
    };
    set_memo_window_calls(calls);
    TFM_send_msg* w = shown();
    ASSERT_TRUE(w);
    w->resize(760, 620);
    const QPoint outside(5, 5);
    const auto drop_text = [&](const QString& text) {
        auto* data = new QMimeData;
        data->setText(text);
        QDragEnterEvent enter(outside, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(w, &enter);
        QDropEvent event(QPointF(outside), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(w, &event);
        delete data;
    };
    // Its query names no picture: the address loses it.
    drop_text("https://pics.example/img/cat.png?size=2");
    // The query is cut off before the download. No waiting is needed here, because the download
    // and the attaching happen while the drop event is handled.
    ASSERT_EQ(fetched, QStringList{"https://pics.example/img/cat.png"});
    ASSERT_EQ(w->LV_files->LineCount(), 1);
    EXPECT_TRUE(w->LV_files->GetChatLineInfo(0)->file_name.endsWith("cache/web/cat.png"));
    // A page is no picture: it goes into the body as text.
    drop_text("https://pics.example/about.html");
    EXPECT_EQ(fetched.size(), 1);
    EXPECT_TRUE(wait_until(2000, [&] {
        return w->DED_content->text().contains("https://pics.example/about.html");
    })) << w->DED_content->html().toStdString();
    EXPECT_EQ(w->LV_files->LineCount(), 1);
}
