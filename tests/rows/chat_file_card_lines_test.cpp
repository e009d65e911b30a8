// File, picture and emoticon lines, the memo and translated-document file lists, and the card
// and notice lines, built through add_chat (or the list builders) on an offscreen view.
#include <QBuffer>
#include <QImage>
#include <QUrl>

#include "chat_lines_fixture.h"
#include "model/chat_line_text.h"
#include "rows/chat_file_lines.h"
#include "rows/chat_line_builders.h"

namespace {

using FileLines = ChatLinesFixture;
using CardLines = ChatLinesFixture;

// Encodes a solid red picture as JPEG in memory and returns it as hex, the form in which the
// records below carry a thumbnail. It needs Qt's JPEG image support: without it the string stays
// empty and the thumbnail expectations fail.
QString jpeg_hex(int w, int h) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG");
    return QString::fromLatin1(bytes.toHex());
}

// States the same facts twice: joined with pipes in the data text, as name, size, F, host;port and
// server path, and again in separate fields. A test that changes one side must decide about the
// other. The size is 2048 whatever the local file holds, so a different size on a line shows that
// it was measured on disk.
TNY_chat_params file_rec(const QString& key, const QString& sender, const QString& file) {
    TNY_chat_params p =
        ChatLinesFixture::rec(key, "R", sender, file + "|2048|F|10.0.0.9;9100|/srv/a1");
    p.viewctrl_kind = vck_file;
    p.chat_filename = file;
    p.chat_svr_filename = "/srv/a1";
    p.chat_svr_filesize = 2048;
    p.ftp_host = "10.0.0.9";
    p.ftp_port = 9100;
    return p;
}

TEST_F(FileLines, TransferKindFollowsTheOwnUploadAndItsLocalFile) {
    const QString local = dir("up") + "/report.pdf";
    // 3000 bytes, against the 2048 that file_rec states, so file_size tells which source the line
    // used.
    write_file(local, QByteArray(3000, 'r'));
    TNY_chat_params up = file_rec("F1", "me", local);
    TNYChatLineInfo* line = add_keep(up);
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->StyleNo, lk_file);
    EXPECT_EQ(line->ftp_kind, rdkUp);
    EXPECT_EQ(line->DownloadState, rdsSending);
    EXPECT_EQ(line->file_size, 3000);
    EXPECT_EQ(line->Text, local) << "field 1 of the chat data";
    EXPECT_EQ(line->image_index, kFileKindIcon) << "the card shows the icon of its kind";

    // With the file gone, the next record differs from F1 in its key alone, so the change from
    // upload to download comes from the missing local file.
    QFile::remove(local);
    TNYChatLineInfo* gone = add(file_rec("F2", "me", local));
    ASSERT_NE(gone, nullptr);
    EXPECT_EQ(gone->ftp_kind, rdkDown) << "shown as a download of the server copy";
    EXPECT_EQ(gone->DownloadState, rdsNoDown);
    EXPECT_EQ(gone->extra().ftp_host, QStringLiteral("10.0.0.9"));
    EXPECT_EQ(gone->file_size, 2048);
    // The record names a full local path, and just its last part, report.pdf, is appended to the
    // download folder. No separator is added here, so get_download_dir() has to end with one.
    EXPECT_EQ(gone->downurl, config()->get_download_dir() + "report.pdf");

    // Same key as the line already in the view, so no line comes back. This is why the other
    // records take a fresh key.
    EXPECT_EQ(add(file_rec("F2", "me", local)), nullptr) << "a duplicate";
    TNY_chat_params inserted = file_rec("F3", "me", local);
    // The local file is put back, so its absence cannot be the reason why the next line is a
    // download.
    write_file(local);
    view->insert_index = 0;
    EXPECT_EQ(add_keep(inserted, true)->ftp_kind, rdkDown) << "inserted history never uploads";
}

TEST_F(FileLines, DecodedFileRecordsAndTheMobileViewer) {
    // A description split at BEL although its thumbnail text holds a CR; a PDF keeps none.
    const QString hex = jpeg_hex(8, 8);
    // One data text with the values expected from it; thumbnail says whether any picture text may
    // survive the split.
    struct Case {
        QString text;
        QString file, display;
        bool thumbnail;
    } cases[] = {
        {"shot.png|512|F|10.0.0.9;9100|/s/p" + QString(QChar(7)) + hex.left(10) + "\r" +
             hex.mid(10),
         "shot.png", fill_text_argument(dictionary_text(8000133), "shot.png"), true},
        {"plan.pdf|2,048|F|10.0.0.9;9100|/s/d\r" + hex, "plan.pdf",
         fill_text_argument(dictionary_text(8000138), "plan.pdf"), false},
    };
    for (const Case& c : cases) {
        // Declared inside the loop so that a value left over from the first case cannot satisfy
        // the second.
        QString file, svr, kind, ip, display, image;
        long double size = 0;
        int port = 0;
        split_chat_file_info("R", c.text, {}, file, svr, size, image, kind, ip, port, false,
                             display);
        EXPECT_EQ(file, c.file);
        EXPECT_EQ(display, c.display);
        EXPECT_EQ(!image.isEmpty(), c.thumbnail) << file.toStdString();
        EXPECT_EQ(port, 9100);
        // Both server paths, /s/p and /s/d, are four characters long. A fifth would mean that the
        // BEL or CR, or thumbnail text behind it, was taken into the name.
        EXPECT_EQ(svr.size(), 4) << "the server name ends at the separator";
    }

    // A line that just arrived holds the room list's text of it: the card names the file, as
    // the line read back from the store does.
    for (const int listed : {8000138, 8000133}) {
        // The dictionary number is part of the key, giving LIVE8000138 and LIVE8000133, so the
        // second pass is not dropped as a duplicate.
        TNY_chat_params live = file_rec(QStringLiteral("LIVE%1").arg(listed), "kim", "plan.pdf");
        // Both data texts are replaced by the list's sentence, which has no pipes to split. The
        // plain name remains in chat_filename alone.
        live.chat_data = live.last_chat_data =
            fill_text_argument(dictionary_text(listed), "plan.pdf");
        TNYChatLineInfo* line = add(live);
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->Text, "plan.pdf");
    }
    TNY_chat_params stored = file_rec("STORED", "kim", "plan.pdf");
    EXPECT_EQ(add(stored)->Text, "plan.pdf");

    // With the list "pdf,hwp", plan.pdf is marked V for the viewer and plan.zip is left unmarked.
    chat_settings([this](TNY_dadi_config& c) {
        c.Env_downloadDir = dir("down");
        c.Env_use_mobile_viewer = true;
        c.Env_mobile_viewer_ext = "pdf,hwp";
    });
    TNY_chat_params doc = file_rec("MV1", "kim", "plan.pdf");
    EXPECT_EQ(add(doc)->send_device, QStringLiteral("V"));
    EXPECT_TRUE(add(file_rec("MV2", "kim", "plan.zip"))->send_device.isEmpty());
}

TEST_F(FileLines, KeepDaysSavedPathsAndThumbnails) {
    chat_settings([this](TNY_dadi_config& c) {
        c.Env_save_file_day = 7;
        c.Env_downloadDir = dir("down");
    });
    TNY_chat_params old = file_rec("OLD1", "kim", "old.txt");
    old.last_line_numdate = stamp_of(10, 9);  // nine days before the fixed today
    TNYChatLineInfo* line = add(old);
    ASSERT_NE(line, nullptr);
    // Seven days kept less nine days of age gives -2, and a line below zero is shown as expired.
    EXPECT_EQ(line->file_day, -2);
    EXPECT_EQ(line->DownloadState, rdsExpire);

    // A saved path whose file exists marks the line downloaded; a stale one is deleted.
    const QString saved = dir("elsewhere") + "/kept.txt";
    write_file(saved);
    // The saved path lives in the room's cache folder in a text file named after the line key,
    // here SV1.txt. The newline after the path has to be trimmed, or the lookup of the saved file
    // would miss.
    write_file(room->Froom_cache_db_dir + "/SV1.txt", saved.toUtf8() + "\n");
    TNYChatLineInfo* done = add(file_rec("SV1", "kim", "kept.txt"));
    EXPECT_EQ(done->downurl, saved);
    EXPECT_EQ(done->DownloadState, rdsComplete);
    EXPECT_TRUE(done->savefile);
    write_file(room->Froom_cache_db_dir + "/SV2.txt", "/nowhere/lost.txt");
    TNYChatLineInfo* stale = add(file_rec("SV2", "kim", "lost.txt"));
    EXPECT_EQ(stale->DownloadState, rdsNoDown);
    EXPECT_FALSE(QFileInfo::exists(room->Froom_cache_db_dir + "/SV2.txt"));
    // A line key that is no plain name never names a file.
    write_file(dir("cache2") + "/x.txt", saved.toUtf8());
    // From this folder the key ../x would lead to cache2/x.txt, which exists and names a file that
    // exists too. If the key were used as a path, the line would come out complete instead of
    // rdsNoDown.
    room->Froom_cache_db_dir = dir("cache2") + "/sub";
    EXPECT_EQ(add(file_rec("../x", "kim", "kept.txt"))->DownloadState, rdsNoDown);
    TNYChatLineInfo* evil = add(file_rec("EV1", "kim", "../../etc/passwd"));
    EXPECT_EQ(evil->downurl, config()->get_download_dir() + "passwd") << "base name only";

    TNY_chat_params pic = file_rec("PIC1", "lee", "photo.jpg");
    pic.viewctrl_kind = vck_picture;
    // The sides differ from one another and from the 140 by 140 placeholder, so swapped or
    // substituted measures show up.
    pic.chat_image_data = jpeg_hex(48, 32);
    TNYChatLineInfo* thumb = add(pic);
    EXPECT_EQ(thumb->width, 48);
    EXPECT_EQ(thumb->height, 32);
    // The setting touches thumbnails by sender: lee's picture falls back to the placeholder, while
    // the same picture sent by kim keeps its 48 pixels.
    chat_settings([](TNY_dadi_config& c) { c.Env_no_use_image_thumnail = true; });
    pic.line_key = "PIC2";
    TNYChatLineInfo* other_org = add(pic);
    EXPECT_EQ(other_org->width, 140) << "the placeholder for another organisation";
    EXPECT_EQ(other_org->height, 140);
    pic.line_key = "PIC3";
    pic.send_id = "kim";
    EXPECT_EQ(add(pic)->width, 48) << "the own organisation keeps its thumbnail";
}

TEST_F(FileLines, EmoticonsBigAnimatedAndMissing) {
    const QString group = emoticon_dir() + "/cats";
    QDir().mkpath(group);
    QImage(20, 20, QImage::Format_ARGB32).save(group + "/smile.png");
    // Just the GIF signature with no frame behind it, so the type has to be found without decoding
    // a picture.
    write_file(group + "/wave.gif", "GIF89a");
    TNY_chat_params e = rec("E1", "E", "kim", "");
    e.viewctrl_kind = vck_emo;
    e.chat_filename = group + "/smile.png";
    TNYChatLineInfo* small = add(e);
    ASSERT_NE(small, nullptr);
    EXPECT_EQ(small->StyleNo, lk_emoticon);
    EXPECT_FALSE(small->bigemoticon);
    // A file named big in the group's folder. It must be written after E1 is added, since that
    // line is expected to be small, and before E2, which is expected to be big.
    write_file(group + "/big");
    e.line_key = "E2";
    e.chat_filename = group + "/wave.gif";
    TNYChatLineInfo* big = add(e);
    EXPECT_TRUE(big->bigemoticon);
    EXPECT_EQ(big->graphic_type.toUpper(), QStringLiteral("GIF"));

    e.line_key = "E3";
    e.chat_filename = group + "/missing.png";
    // A file that cannot be shown still gives a line; its url points at the skin's failure
    // picture.
    TNYChatLineInfo* missing = add(e);
    EXPECT_EQ(missing->url, skin_image("view_emo_load_fail.png"));
    // A file outside the emoticon folder is refused the same way.
    const QString outside = dir("outside") + "/smile.png";
    // A real, loadable image, so its place outside the folder is the one reason left for refusing
    // it.
    QImage(20, 20, QImage::Format_ARGB32).save(outside);
    e.line_key = "E4";
    e.chat_filename = outside;
    EXPECT_EQ(add(e)->url, skin_image("view_emo_load_fail.png"));
    e.line_key = "E5";
    // The path starts with the emoticon folder, but two steps up from cats leave it again.
    // Comparing the unresolved text with the folder's name would accept it, so the path must be
    // resolved before the check.
    e.chat_filename = emoticon_dir() + "/cats/../../outside/smile.png";
    EXPECT_EQ(add(e)->url, skin_image("view_emo_load_fail.png"));
}

TEST_F(FileLines, DownloadListsOfMemos) {
    const QString root = dir("memo");
    write_file(root + "/have.txt");
    // Four fields make one file: server, name, size and server path. The server field comes in
    // four forms: P2P_SERVER or HEAVY_SERVER with host and port, the bare word HTTP, and a plain
    // host;port. Sizes may carry thousands separators, so 3,000 is read as 3000.
    const QString text =
        "P2P_SERVER;10.1.1.1;7000|have.txt|3,000|/s/1|HEAVY_SERVER;10.2.2.2;7100|big.iso|"
        "5242880|/s/2|HTTP|page.pdf|12|/s/3|10.3.3.3;9100|doc.hwp|2048|/s/4|";
    QStringList downloaded;
    TNY_file_list_result r =
        make_download_files(view, text, root + "/", {}, &downloaded, {}, false, "P");
    ASSERT_EQ(view->LineCount(), 4) << "a trailing | adds nothing";
    EXPECT_EQ(r.added, 4);
    const TNYChatLineInfo* p2p = view->GetChatLineInfo(0);
    EXPECT_TRUE(p2p->ftp_p2p);
    EXPECT_EQ(p2p->extra().ftp_host, QStringLiteral("10.1.1.1"));
    EXPECT_EQ(p2p->ftp_port, 7000);
    EXPECT_EQ(p2p->file_size, 3000);
    // have.txt was written to the memo folder above, and a file found there counts as already
    // downloaded.
    EXPECT_EQ(p2p->DownloadState, rdsComplete);
    EXPECT_EQ(p2p->file_name, root + "/have.txt");
    const TNYChatLineInfo* heavy = view->GetChatLineInfo(1);
    EXPECT_TRUE(heavy->heavy_file);
    EXPECT_EQ(heavy->extra().ftp_all_host, QStringLiteral("10.2.2.2"));
    const TNYChatLineInfo* http = view->GetChatLineInfo(2);
    EXPECT_EQ(http->extra().ftp_host, QStringLiteral("HTTP"));
    EXPECT_TRUE(http->extra().ftp_all_host.isEmpty());
    EXPECT_EQ(http->ftp_port, 0);
    EXPECT_EQ(view->GetChatLineInfo(3)->ftp_port, 9100);
    // The list gets an entry for each of the four files, not just for the one found on disk.
    EXPECT_EQ(downloaded.size(), 4);
    // 3000 + 5242880 + 12 + 2048 is 5247940 bytes, a little over 5 times 1048576, and the fraction
    // is not shown.
    EXPECT_EQ(r.total_size_text, QStringLiteral("5 MB"));
    EXPECT_TRUE(r.use_add_button);
    EXPECT_TRUE(r.file_queue);

    chat_settings([](TNY_dadi_config& c) { c.Env_save_file_day = 7; });
    // Nine days of age against seven days kept. The loop below covers the whole view and expects
    // every line expired, so expiry outranks have.txt still being on disk, and no line of the
    // first call may remain with its old state.
    r = make_download_files(view, text, root, stamp_of(10, 9), nullptr, {}, false, "P");
    EXPECT_TRUE(r.expired);
    EXPECT_FALSE(r.use_add_button);
    for (int i = 0; i < view->LineCount(); ++i)
        EXPECT_EQ(view->GetChatLineInfo(i)->DownloadState, rdsExpire);
    chat_settings([](TNY_dadi_config& c) { c.Env_save_file_day = 0; });
    r = make_download_files(view, text, root, stamp_of(10, 9), nullptr, {}, false, "P");
    EXPECT_FALSE(r.expired) << "0 never expires";

    // The unit changes at 1024 bytes, and MB is the largest one expected: 1536000 bytes are about
    // 1.46 MB and give "1 MB", while 3500 MB stay in MB with a thousands separator.
    const struct {
        double bytes;
        const char* text;
    } sizes[] = {{0, "0 Bytes"},
                 {1023, "1,023 Bytes"},
                 {1024, "1 Kb"},
                 {1536000, "1 MB"},
                 {3.5 * 1048576 * 1000, "3,500 MB"}};
    for (const auto& s : sizes) EXPECT_EQ(format_byte_size(s.bytes), QString::fromLatin1(s.text));

    EXPECT_EQ(make_download_files(view, " ", root, {}, nullptr, {}, false, "P").added, 0);
}

TEST_F(FileLines, TranslatedDocuments) {
    // In the raw string the backslashes reach the JSON parser, which turns \/ into a plain slash,
    // as the downurl expectation shows.
    const QString json = R"([{"source_lang":"ko","target_lang":"en","file_name":"a.docx",
        "state":"1","url":"http:\/\/files\/a.docx"},
        {"source_lang":"ko","target_lang":"ja","file_name":"b.docx","state":"0"}])";
    TNY_file_list_result r = add_translated_file_list(view, json, "1200");
    ASSERT_EQ(r.added, 2);
    const TNYChatLineInfo* ready = view->GetChatLineInfo(0);
    // The url field holds the caption here: a dictionary text filled with the target language,
    // then the file name. The real address goes to downurl.
    EXPECT_EQ(ready->url, fill_text_argument(dictionary_text(700067), "en") + "a.docx");
    EXPECT_EQ(ready->downurl, QStringLiteral("http://files/a.docx"));
    EXPECT_EQ(ready->DownloadState, rdsNoDown);
    EXPECT_EQ(ready->line_type, QStringLiteral("en"));
    const TNYChatLineInfo* failed = view->GetChatLineInfo(1);
    EXPECT_EQ(failed->url, fill_text_argument(dictionary_text(700066), "ja") + "b.docx");
    // State 0 comes without an address, and the line reuses the expired state so that it does not
    // appear as waiting for download.
    EXPECT_EQ(failed->DownloadState, rdsExpire);
    EXPECT_EQ(add_translated_file_list(view, "", "1").added, 0);
}

// ---- cards ----------------------------------------------------------------------------------

TEST_F(CardLines, CallAndRemotePcCards) {
    // The data names entry 91776, but on an own line the card shows 91775, so the number is not
    // simply looked up.
    TNYChatLineInfo* own_cancel = add(rec("C1", "SN", "me", "91776"));
    ASSERT_NE(own_cancel, nullptr);
    EXPECT_EQ(own_cancel->extra().Subject, dictionary_text(91775));
    EXPECT_EQ(own_cancel->AcceptKind, rdakSipVoice);
    EXPECT_EQ(own_cancel->unread_count, 0);
    EXPECT_EQ(add(rec("C2", "SA", "kim", ""))->extra().Subject, dictionary_text(91774));
    EXPECT_EQ(add(rec("C3", "VC", "kim", "55555555"))->extra().Subject, QStringLiteral("55555555"))
        << "an unassigned number shows the data itself";
    EXPECT_EQ(add(rec("C4", "VA", "kim", ""))->AcceptKind, rdakSipVideo);

    TNYChatLineInfo* invite = add(rec("R1", "RI", "kim", ""));
    EXPECT_EQ(invite->extra().Button1, dictionary_text(2561));
    EXPECT_EQ(invite->extra().Button2, dictionary_text(2562));
    EXPECT_EQ(invite->AcceptKind, rdakRemote);
    // The buttons answer an invitation, so the sender's own copy has none.
    TNYChatLineInfo* own = add(rec("R2", "RI", "me", ""));
    EXPECT_FALSE(own->IsButton());
    EXPECT_EQ(add(rec("R3", "RA", "kim", ""))->Text, dictionary_text(2573));
}

TEST_F(CardLines, MeetingCardsFromJson) {
    // The marker #$A, letter included, becomes a line break: "Weekly#$Async" splits into "Weekly"
    // and "sync". The title takes precedence over contents, whose "x" must not appear.
    const QString video =
        R"({"contents":"x","startDate":"2026-12-20T00:00:00Z","password":"4321","type":"NY_VIDEO","title":"Weekly#$Async"})";
    TNYChatLineInfo* v = add(rec("M1", "VM", "kim", video));
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->AcceptKind, rdakConference);
    EXPECT_EQ(v->Text, QStringLiteral("Weekly\r\nsync"));
    EXPECT_EQ(v->extra().Subject, dictionary_text(700081));
    // Midnight UTC has to appear as 09:00 on the same day, nine hours later.
    EXPECT_EQ(v->extra().subContent,
              format_date_time("yyyy-mm-dd t",
                               to_tdatetime(QDateTime(QDate(2026, 12, 20), QTime(9, 0)))));
    // Both sides of the comparison above go through format_date_time, so this fixed date guards
    // against an error they would share.
    EXPECT_TRUE(v->extra().subContent.startsWith("2026-12-20"));
    EXPECT_EQ(v->extra().subContent2, QStringLiteral("4321"));
    EXPECT_EQ(v->maxLineCount, 3);
    EXPECT_TRUE(v->extra().Button2.isEmpty());

    // Without a title the text comes from contents, with the same marker replaced.
    TNYChatLineInfo* plain = add(rec("M2", "ZM", "kim", R"({"contents":"Plan#$Aroom 3"})"));
    EXPECT_EQ(plain->Text, QStringLiteral("Plan\r\nroom 3"));
    EXPECT_EQ(plain->extra().Button2, dictionary_text(10000013));
    EXPECT_EQ(plain->extra().subContentCaption, dictionary_text(10000015));
    // Data that does not parse still gives a card, with a dictionary text in place of the title.
    EXPECT_EQ(add(rec("M3", "VM", "kim", "not json"))->Text, dictionary_text(700082));
}

TEST_F(CardLines, PollScheduleAndDocumentCards) {
    TNYChatLineInfo* poll = add(rec("P1", "P", "kim", "Lunch?|http://poll/1|"));
    ASSERT_NE(poll, nullptr);
    EXPECT_EQ(poll->Text, QStringLiteral("Q. Lunch?"));
    EXPECT_EQ(poll->url, QStringLiteral("http://poll/1"));
    EXPECT_EQ(poll->AcceptKind, rdakCard);
    EXPECT_EQ(add(rec("P2", "PE", "kim", "Lunch?|l|Noodles"))->Text,
              "Q. Lunch?\r" + dictionary_text(600304) + " : Noodles");

    // Percent-encoding turns the pipes between the options into %7C, so the record still splits
    // into three fields. The options are decoded and split in a second step.
    const QString options = QUrl::toPercentEncoding("Mon|Tue|Wed");
    TNYChatLineInfo* own = add(rec("S1", "SS", "me", "t|" + options + "|http://s"));
    EXPECT_EQ(own->Text, QStringLiteral("1. Mon\r2. Tue\r3. Wed\r"));
    EXPECT_EQ(own->maxLineCount, 5);
    EXPECT_EQ(own->extra().Button1, dictionary_text(8000709));
    EXPECT_TRUE(
        add(rec("S2", "SS", "kim", "t|" + options + "|http://s"))->extra().Button1.isEmpty());

    // The four fields are name, size, address and a value kept in Value5. A BC record has the same
    // layout, but its second field goes to workerName.
    TNYChatLineInfo* doc = add(rec("DB1", "DB", "kim", "Budget|2 MB|http://d|77"));
    EXPECT_EQ(doc->extra().docfileSize, QStringLiteral("2 MB"));
    EXPECT_EQ(doc->extra().Value5, QStringLiteral("77"));
    EXPECT_EQ(add(rec("BC1", "BC", "kim", "Post|Park|http://b"))->extra().workerName,
              QStringLiteral("Park"));
}

// A board's work card and document, own and another's: the texts stand inside the card, and
// the workers and the size show once, in their captioned row.
TEST_F(CardLines, BoardCardsHoldTheirTextsAndShowTheirSecondFieldOnce) {
    for (const char* sender : {"me", "kim"})
        for (const char* kind : {"BC", "DB"}) {
            SCOPED_TRACE(std::string(sender) + " " + kind);
            // Kind and sender together give four different keys, so no pass is dropped as a
            // duplicate.
            const QString key = QStringLiteral("%1_%2").arg(kind, sender);
            TNYChatLineInfo* line = add(rec(key, kind, sender, "Box design|Cleo Demo|http://b|7"));
            ASSERT_NE(line, nullptr);
            // Positions and widths belong to the layout, so the view is formatted before the runs
            // are read.
            view->format_view(false, true);
            const auto* row = view->GetChatDrawLineInfo(view->LineCount() - 1);
            ASSERT_NE(row, nullptr);
            int seconds = 0;
            for (const auto& run : row->ChatLines) {
                // Time and count runs are exempt from the bounds check; the remaining text has to
                // lie within the row's left and right edges.
                if (run.Value.isEmpty() || run.kind == rvdtkTime || run.kind == rvdtkCount)
                    continue;
                EXPECT_GE(run.Left, row->Left) << qPrintable(run.Value);
                EXPECT_LE(run.Left + run.Width, row->Left + row->Width) << qPrintable(run.Value);
                if (run.Value == u"Cleo Demo") ++seconds;
            }
            // Exactly one: zero would mean that the second field was lost, two that it was also
            // drawn outside its captioned row.
            EXPECT_EQ(seconds, 1);
        }
}

TEST_F(CardLines, InvitesLeavesAndRemovals) {
    // Twenty-five fields: the known users among the first twenty are named.
    QStringList ids;
    // The ids run from u0 to u24, so the twentieth and last one named is User 19. The count in
    // brackets is the full 25, not the five left out.
    for (int i = 0; i < 25; ++i) ids << QStringLiteral("u%1").arg(i);
    for (int i = 0; i < 25; ++i)
        add_user(qPrintable(ids[i]), qPrintable(QStringLiteral("User %1").arg(i)), "ORG1");
    TNYChatLineInfo* invite = add(rec("I1", "I", "kim", ids.join('|')));
    ASSERT_NE(invite, nullptr);
    EXPECT_EQ(invite->room_state, rvrsInvite);
    EXPECT_TRUE(invite->Text.contains("User 19"));
    EXPECT_FALSE(invite->Text.contains("User 20"));
    QString more = dictionary_text(91721);
    more.replace("%d", "25");
    EXPECT_TRUE(invite->Text.contains("User 19...\r\n[" + more + "]"));
    EXPECT_TRUE(invite->Text.startsWith("Kim Minji"));

    // Lee still listed as a member: leaving gives the no-invite state.
    TNYChatLineInfo* listed = add(rec("O1", "O", "lee", ""));
    EXPECT_EQ(listed->room_state, rvrsleaveNoinvite);
    TNYChatLineInfo* gone = add(rec("O2", "O", "u3", ""));
    EXPECT_EQ(gone->room_state, rvrsleave);
    // The new invite changes the state of the earlier leave line in place. The test reads it
    // through the old pointer, so lines must keep their address when others are added. The first
    // invite also named u3, but it came before the leave and had no such effect.
    add(rec("I2", "I", "kim", "u3"));
    EXPECT_EQ(gone->room_state, rvrsleaveNoinvite) << "a later invite of the user";
    EXPECT_EQ(add(rec("O3", "O", "", "")), nullptr);

    // The removed user's id stands after the CR. Without that part, as in FO3, no line is made.
    TNYChatLineInfo* removal = add(rec("FO1", "FO", "kim", "x\rlee"));
    ASSERT_NE(removal, nullptr);
    EXPECT_EQ(removal->Text, fill_text_arguments(dictionary_text(8000345), "Lee Jun", "Kim Minji"));
    // The room kind selects another sentence and also swaps the arguments: before, the removed
    // user comes first, and in a chat room the remover does.
    room->Fchat_gubun = "chat";
    EXPECT_EQ(add(rec("FO2", "FO", "kim", "x\rlee"))->Text,
              fill_text_arguments(dictionary_text(10000018), "Kim Minji", "Lee Jun"));
    EXPECT_EQ(add(rec("FO3", "FO", "kim", "x")), nullptr);
    // Neither id is a known user, so one no-user text replaces the names, once for both.
    EXPECT_EQ(add(rec("I3", "I", "kim", "ghost1|ghost2"))->Text,
              fill_text_arguments(dictionary_text(91623), "Kim Minji", no_user_text()));
}

}  // namespace
