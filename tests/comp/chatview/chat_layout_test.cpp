// Line layout, text runs, fonts and look-ups, and a whole transcript fed and resized.
#include <gtest/gtest.h>

#include <QDir>
#include <QFontMetricsF>
#include <QTest>
#include <QWheelEvent>

#include "chat_view_fixture.h"
#include "chatview/on_chat_view_pass.h"
#include "graphics/emoticons.h"

TEST(ChatRuns, RowLimitWrapAndTags) {
    ViewFixture f;  // text rows of 464 px (the time keeps 71 beside them): 66 characters
    f.view->MaxMultiTextLine = 3;
    f.view->add_text(ViewFixture::line("a", "01"), QStringLiteral("a\nb\nc\nd\ne"), false);
    const auto* five = f.view->GetChatDrawLineInfo(0);
    EXPECT_EQ(runs_of(five, rvdtkNone).size(), 4U);
    EXPECT_TRUE(five->multitext);

    f.view->add_text(ViewFixture::line("b", "01"), QString(300, u'x'), false);
    const auto* longer = f.view->GetChatDrawLineInfo(1);
    const auto rows = runs_of(longer, rvdtkNone);
    ASSERT_EQ(rows.size(), 3U);
    EXPECT_EQ(rows[0]->Value.size(), 66);
    EXPECT_TRUE(rows[0]->AutoCR);
    EXPECT_TRUE(longer->multitext);
    EXPECT_EQ(runs_of(longer, rvdtkButton).size(), 1U);  // the "more" button

    // An emoticon counts 55 px in the wrap decision.
    TNY_emoticons table;
    table.Add_data({QStringLiteral("smile"), 1, QStringLiteral("smile.png"), 1});
    f.view->emoticon_list = &table;
    f.view->add_text(ViewFixture::line("c", "01"), QString(57, u'a') + "/smile/bb", false);
    const auto emo = runs_of(f.view->GetChatDrawLineInfo(2), rvdtkNone);
    ASSERT_EQ(emo.size(), 2U);
    EXPECT_EQ(emo[0]->Value, QString(57, u'a') + "/smile/b");
    EXPECT_EQ(emo[1]->Value, QStringLiteral("b"));
    ASSERT_EQ(f.view->GetChatDrawLineInfo(2)->EmoList.size(), 1U);
    EXPECT_EQ(f.view->GetChatDrawLineInfo(2)->EmoList[0].key, QStringLiteral("smile"));

    auto mention = ViewFixture::line("d", "01");
    mention.target_id = QStringLiteral("id1|id2");
    f.view->add_text(mention, QStringLiteral("/@kim/ hi /@lee/ /smile/"), false);
    const auto& marks = f.view->GetChatDrawLineInfo(3)->EmoList;
    ASSERT_EQ(marks.size(), 3U);
    EXPECT_EQ(marks[0].userid, QStringLiteral("id1"));
    EXPECT_EQ(marks[1].userid, QStringLiteral("id2"));
    EXPECT_TRUE(marks[2].userid.isEmpty());

    // A character wider than the row gets a row of its own instead of looping.
    f.view->MaxTextWidth = 60;  // 60 - 45 - 10 - 50 < 7
    f.view->VazuViri = true;
    f.view->refresh_force();
    f.view->add_text(ViewFixture::line("e", "01"), QStringLiteral("abc"), false);
    EXPECT_EQ(runs_of(f.view->GetChatDrawLineInfo(4), rvdtkNone).size(), 3U);
}

// Rows are measured a character at a time and drawn whole. Digits' advances are fractions of
// a pixel: a wrapped row of them still fits the width it was given, and a click just left of a
// row's last character finds that character.
TEST(ChatRuns, WrappedRowsFitWhatIsDrawn) {
    QString text;
    for (int i = 0; i < 120; ++i) text += QStringLiteral("word%1 ").arg(i);
    for (const int size : {9, 10, 11, 12}) {
        ViewFixture f;
        auto& v = *f.view;
        v.set_metrics(make_screen_chat_metrics());
        f.style.TextStyles.Items(0).FontName = QStringLiteral("DejaVu Sans");
        f.style.TextStyles.Items(0).Size = size;
        v.VazuViri = true;
        v.add_text(ViewFixture::line("a", "01"), text, false);
        const auto* R = v.GetChatDrawLineInfo(0);
        const auto rows = runs_of(R, rvdtkNone);
        ASSERT_GE(rows.size(), 5U) << size;
        QString joined;
        for (const auto* run : rows) {
            QFont font(run->font_name);
            font.setPointSize(run->font_size);
            EXPECT_LE(QFontMetricsF(font).horizontalAdvance(run->Value), run->Width + 0.5)
                << size << " " << run->Value.toStdString();
            joined += run->Value;
        }
        EXPECT_EQ(joined, text) << size;
        const int row = static_cast<int>(rows[1] - R->ChatLines.data());
        QFont font(rows[1]->font_name);
        font.setPointSize(rows[1]->font_size);
        const QString& value = rows[1]->Value;
        const double before = QFontMetricsF(font).horizontalAdvance(value.left(value.size() - 1));
        const int x = chat_run_text_left(*rows[1]) + static_cast<int>(before) + 1;
        int offs = -1, run = -1, line = -1;
        v.FindItemForSel(x, rows[1]->Top + 3, offs, run, line);
        EXPECT_EQ(line, 0) << size;
        EXPECT_EQ(run, row) << size;
        EXPECT_EQ(offs, value.size()) << size;
    }
}

TEST(ChatLayout, SeparatorCountsAndTimes) {
    ViewFixture f;
    auto sep = ViewFixture::line("", "00");
    sep.write_date = QStringLiteral("2026-12-19");
    f.view->add_break(sep, false);
    const auto* r = f.view->GetChatDrawLineInfo(0);
    EXPECT_EQ(r->Top, 4 + 5);
    EXPECT_EQ(r->Height, 14 + 10);
    EXPECT_EQ(r->CtrlHeight, r->Height + 2 + 8);

    const struct {
        int unread;
        const char* text;
    } counts[] = {{5, "5"}, {99, "99"}, {100, "99+"}, {2000, "99+"}};
    for (const auto& c : counts) {
        auto d = ViewFixture::line("a", "03");
        d.unread_count = c.unread;
        f.view->add_text(d, QStringLiteral("count"), false);
        const auto found =
            runs_of(f.view->GetChatDrawLineInfo(f.view->LineCount() - 1), rvdtkCount);
        ASSERT_EQ(found.size(), 1U);
        EXPECT_EQ(found[0]->Value, QString::fromLatin1(c.text));
    }

    // An own line of one row keeps its count within its own row, beside its time: stacked
    // above the time it stood on the line before.
    auto own = ViewFixture::line("me", "04", false);
    own.unread_count = 2;
    f.view->add_text(own, QStringLiteral("short"), false);
    const auto* row = f.view->GetChatDrawLineInfo(f.view->LineCount() - 1);
    const auto count = runs_of(row, rvdtkCount);
    const auto time = runs_of(row, rvdtkTime);
    ASSERT_EQ(count.size(), 1U);
    ASSERT_EQ(time.size(), 1U);
    EXPECT_GE(count[0]->Top, row->Top);
    EXPECT_LE(count[0]->Top + count[0]->Height, row->Top + row->Height + 1);
    EXPECT_LE(count[0]->Left + count[0]->Width, time[0]->Left);

    ViewFixture g;
    g.view->set_AllDrawDateTime(false);
    g.view->add_text(ViewFixture::line("a", "01"), QStringLiteral("one"), false);
    g.view->add_text(ViewFixture::line("a", "01"), QStringLiteral("two"), false);
    g.view->add_text(ViewFixture::line("a", "02"), QStringLiteral("three"), false);
    auto time_of = [&](int i) {
        return runs_of(g.view->GetChatDrawLineInfo(i), rvdtkTime).at(0)->Value;
    };
    EXPECT_TRUE(time_of(0).isEmpty());
    EXPECT_EQ(time_of(1), QStringLiteral("10:01"));
    EXPECT_EQ(time_of(2), QStringLiteral("10:02"));
}

TEST(ChatLayout, FilesCardsAndQueue) {
    ViewFixture f;
    const struct {
        int w, h, rw, rh;
    } pictures[] = {{600, 300, 252, 128}, {30, 20, 50, 50}, {100, 60, 102, 62}};
    for (const auto& p : pictures) {
        auto d = ViewFixture::line("a", "01");
        d.file_name = QStringLiteral("photo.png");
        d.width = p.w;
        d.height = p.h;
        f.view->add_file(d, d.file_name, false, QByteArray("bytes"));
        const auto* row = f.view->GetChatDrawLineInfo(f.view->LineCount() - 1);
        EXPECT_EQ(row->Width, p.rw) << p.w;
        EXPECT_EQ(row->Height, p.rh) << p.w;
    }

    auto card = ViewFixture::line("a", "02");
    card.AcceptKind = rdakCard;
    f.view->add_accept(card, QStringLiteral("card text"), false);
    EXPECT_EQ(f.view->GetChatDrawLineInfo(f.view->LineCount() - 1)->Width, 270);

    int queued = 0;
    f.view->OnAddFileQueue = [&](TNYChatLineInfo*, TNYChatDrawLineInfo*) { ++queued; };
    f.view->SelfUserId = QStringLiteral("me");
    auto up = ViewFixture::line("me", "03", false);
    up.file_name = QStringLiteral("report.txt");
    up.ftp_kind = rdkUp;
    up.DownloadState = rdsSending;
    f.view->add_file(up, QStringLiteral("report.txt"), false);
    f.resize(640, 400);  // measured again at the new width
    EXPECT_EQ(queued, 1);
}

TEST(ChatLayout, TextWidthAndLookups) {
    ViewFixture wide(1000, 400);
    wide.view->MaxTextWidth = 400;
    wide.view->format_chat();
    EXPECT_EQ(wide.view->TextWidth(), 400);
    ViewFixture narrow(200, 400);
    narrow.view->MinTextWidth = 300;
    narrow.view->format_chat();
    EXPECT_EQ(narrow.view->TextWidth(), 300);

    ViewFixture f;
    for (int i = 0; i < 6; ++i)
        f.view->add_text(ViewFixture::line("s" + QString::number(i), "01"), QStringLiteral("t"),
                         false);
    const auto* fifth = f.view->GetChatDrawLineInfo(4);
    const int y = fifth->CtrlTop + fifth->CtrlHeight / 2;
    EXPECT_EQ(f.view->GetDrawLineNo(y, 2), 4);
    EXPECT_EQ(f.view->GetDrawLineNo(y, 1), 3);
    ViewFixture one;
    one.view->add_text(ViewFixture::line("a", "01"), QStringLiteral("t"), false);
    for (int probe : {0, 10, 5000}) {
        EXPECT_EQ(one.view->GetDrawLineNo(probe, 1), 0);
        EXPECT_EQ(one.view->GetDrawLineNo(probe, 2), 0);
    }
}

TEST(ChatFonts, ThreeStylesFallBack) {
    ViewFixture f;
    ASSERT_EQ(f.style.TextStyles.Count(), 3);
    f.view->draw_assign_font(0, nullptr, rvdtkTime);
    EXPECT_EQ(f.view->current_font().size, f.style.TextStyles.Items(0).Size - 1);
    EXPECT_EQ(f.view->current_font().color, gfx_color_darken(clBtnShadow, 160));
    EXPECT_EQ(f.view->font_height(), f.style.TextStyles.Items(0).Size - 1 + 4);
    f.view->draw_assign_font(0, nullptr, rvdtkCount);
    EXPECT_EQ(f.view->current_font().color, clRed);
    EXPECT_FALSE(f.view->draw_assign_font(7, nullptr, rvdtkNone));
    f.view->add_text(ViewFixture::line("a", "01"), QStringLiteral("t"), false);
    const auto time = runs_of(f.view->GetChatDrawLineInfo(0), rvdtkTime);
    EXPECT_EQ(time.at(0)->font_size, f.style.TextStyles.Items(0).Size - 1);
}

// 300 lines of three senders, appended and inserted: headers only at group starts, rows in
// order without overlap, also after a resize; wheeling to the top asks for older lines once.
TEST(ChatTranscript, FeedResizeAndReadMore) {
    ViewFixture f(640, 480);
    f.view->SelfUserId = QStringLiteral("me");
    for (const char* id : {"ann", "bob"}) f.user(id);
    QTemporaryDir dir;
    const QString pic = dir.filePath(QStringLiteral("p.png"));
    QImage(400, 200, QImage::Format_RGB32).save(pic);
    const char* senders[] = {"ann", "bob", "me"};
    for (int i = 0; i < 300; ++i) {
        const char* who = senders[(i / 3) % 3];
        auto d = ViewFixture::line(who, QString::number(10 + i / 6), QString(who) != "me");
        if (i % 50 == 0) {
            d.write_date = QStringLiteral("day ") + QString::number(i);
            f.view->add_break(d, false);
        } else if (i % 37 == 0) {
            d.file_name = pic;
            f.view->add_picture(d, false);
        } else if (i % 41 == 0) {
            d.file_name = QStringLiteral("notes.txt");
            f.view->add_file(d, d.file_name, false);
        } else if (i % 43 == 0) {
            d.AcceptKind = rdakCard;
            f.view->add_accept(d, QStringLiteral("card\rline"), false);
        } else {
            f.view->add_text(d, QString("line %1 http://x.org/%1 ").arg(i) + QString(i % 90, u'w'),
                             false);
        }
    }
    f.view->insert_index = 0;
    for (int i = 0; i < 20; ++i)
        f.view->add_text(ViewFixture::line("ann", "05"), QStringLiteral("older"), true);
    f.view->format_after_insert_view();

    auto check = [&]() {
        // Rows outside the band wait for their measure; selecting all measures them.
        f.view->SelectAll();
        int last_bottom = 0;
        for (int i = 0; i < f.view->LineCount(); ++i) {
            const auto* r = f.view->GetChatDrawLineInfo(i);
            const auto* l = f.view->GetChatLineInfo(i);
            ASSERT_EQ(r->LineNo, i);
            ASSERT_GE(r->CtrlTop, last_bottom) << i;
            last_bottom = r->CtrlTop + r->CtrlHeight;
            const bool header = !runs_of(r, rvdtkSender).empty();
            ASSERT_EQ(header, l->display_left && !l->SameUser && l->person_info != nullptr &&
                                  l->StyleNo >= lk_open_graphic && l->StyleNo != lk_break &&
                                  l->StyleNo != lk_room_state)
                << i;
            // The time stands beside the bubble in the room dadi_left keeps; bubbles and
            // their runs stay inside the text width.
            for (const auto& run : r->ChatLines)
                if (run.kind != rvdtkTime && run.kind != rvdtkCount) {
                    ASSERT_LE(run.Left + run.Width, f.view->width())
                        << i << " " << run.kind << " st" << l->StyleNo << " L" << r->Left << " W"
                        << r->Width << " rl" << run.Left << " " << run.Value.toStdString() << " ak"
                        << l->AcceptKind;
                    // A row's text never reaches into the next row's box.
                    ASSERT_LE(run.Top + run.Height, r->CtrlTop + r->CtrlHeight)
                        << i << " " << run.kind;
                }
        }
        EXPECT_EQ(f.view->LastBaseline(), last_bottom + f.view->lineGap);
    };
    check();
    // The inserted block of one minute groups: one header on top.
    EXPECT_FALSE(f.view->GetChatLineInfo(0)->SameUser);
    EXPECT_TRUE(f.view->GetChatLineInfo(1)->SameUser);
    f.resize(420, 480);
    ASSERT_EQ(f.view->TextWidth(), 410);
    check();

    QDir().mkpath(QStringLiteral(NY_SCREENS_DIR));
    f.view->GotoBottom();
    f.view->grab().save(QStringLiteral(NY_SCREENS_DIR "/chatview_transcript.png"));

    int older = 0;
    f.view->OnPrevReadData = [&](QObject*) { ++older; };
    for (int i = 0; i < 2000 && f.view->VScrollPos() > 0; ++i) {
        QWheelEvent e(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, 120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(f.view.get(), &e);
    }
    for (int i = 0; i < 3; ++i) {
        QWheelEvent e(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, 120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(f.view.get(), &e);
    }
    EXPECT_EQ(f.view->VScrollPos(), 0);
    EXPECT_EQ(older, 1);
}

TEST(ChatLayout, ListRowTitleArea) {
    ViewFixture f(600, 400);
    f.view->UseViewList = true;
    f.view->UseDisplaySender = true;
    struct Case {
        const char* dept;
        const char* subject;
        int subject_top, detail_top;  // below the row's top
    };
    // A name row of 14 pixels takes 18 with its gap, the subject 18 more; the department
    // stands beside the name. The text starts below all of them.
    const Case cases[] = {{"", "", 18, 18}, {"", "topic", 18, 36}, {"sales", "topic", 18, 36}};
    for (const auto& c : cases) {
        f.view->clear_all(true);
        f.user(QStringLiteral("ann"));
        auto d = ViewFixture::line(QStringLiteral("ann"), QStringLiteral("10"));
        d.dept_name = QString::fromLatin1(c.dept);
        d.Subject = QString::fromLatin1(c.subject);
        f.view->add_acceptView(lk_list_subject, d, QStringLiteral("the last words"), false);
        f.view->format_chat();
        const auto& R = *f.view->GetChatDrawLineInfo(0);
        const int top = R.CtrlTop + f.view->ViewCtrlRowGap;
        EXPECT_EQ(R.SubjectTop - top, c.subject_top) << c.subject;
        EXPECT_EQ(R.DetailTop - top, c.detail_top) << c.subject;
        const auto subjects = runs_of(&R, rvdtkSubject);
        ASSERT_EQ(subjects.size(), *c.subject ? 1U : 0U) << c.subject;
        if (*c.subject) EXPECT_EQ(subjects[0]->Top, R.SubjectTop);
        const auto text = runs_of(&R, rvdtkNone);
        ASSERT_FALSE(text.empty());
        EXPECT_EQ(text[0]->Top, R.DetailTop) << c.subject;
        // The time stands after the name and department, on the name's row; the row holds
        // all its runs.
        const auto time = runs_of(&R, rvdtkTime);
        ASSERT_EQ(time.size(), 1U);
        const auto dept = runs_of(&R, rvdtkdept);
        const auto* name = dept.empty() ? runs_of(&R, rvdtkSender).at(0) : dept[0];
        EXPECT_EQ(time[0]->Left, name->Left + name->Width + 14) << c.dept;
        for (const auto& run : R.ChatLines)
            EXPECT_LE(run.Top + run.Height, R.CtrlTop + R.CtrlHeight) << run.kind;
    }
}

// A sender's header too long for a narrow transcript is cut, so that the time after it stays in
// the view; a short one keeps its width.
TEST(ChatLayout, ALongSenderNameLeavesTheTimeInView) {
    ViewFixture f(360, 300);
    for (const QString& name :
         {QStringLiteral("Ben"),
          QStringLiteral("Ben Demo (Velmor Demo Company | Sales and more)")}) {
        f.view->clear_all(true);
        f.user(QStringLiteral("ben"));
        auto d = ViewFixture::line(QStringLiteral("ben"), QStringLiteral("53"));
        d.sender_name = name;
        f.view->add_text(d, QStringLiteral("Ping"), false);
        f.view->format_chat();
        const auto* R = f.view->GetChatDrawLineInfo(0);
        const auto sender = runs_of(R, rvdtkSender);
        const auto time = runs_of(R, rvdtkTime);
        ASSERT_EQ(sender.size(), 1U) << name.toStdString();
        ASSERT_EQ(time.size(), 1U) << name.toStdString();
        EXPECT_LE(time[0]->Left + time[0]->Width, f.view->TextWidth()) << name.toStdString();
        // A cut name's ellipsis may run 10 pixels past its run: the time starts after that.
        const int drawn = sender[0]->Width + (name.size() < 10 ? 0 : 10);
        EXPECT_GT(time[0]->Left, sender[0]->Left + drawn) << name.toStdString();
        if (name.size() < 10)
            EXPECT_EQ(sender[0]->Width, 7 * name.size());
        else
            EXPECT_LT(sender[0]->Width, 7 * name.size());
    }
}

// A link inside the text gets its screen box on the row where it stands, also after a wrap and
// on a line on the right, and a click on it hands over its address.
TEST(ChatRuns, LinksInsideTheTextAreClickedWhereTheyStand) {
    ViewFixture f;
    f.view->OpenGraphicUse = false;
    QString url;
    f.view->OnLink = [&](QObject*, TNYChatLineInfo*, TNYChatDrawLineInfo*, const TNYChatLinkInfo*,
                         const QString&, const QString& u) { url = u; };
    struct Case {
        bool left;
        QString text;
        int run;  // the text run holding the link
        int col;  // where it starts in that run
    };
    const Case cases[] = {
        {true, QStringLiteral("see https://example.org/a now"), 0, 5},
        {false, QStringLiteral("see https://example.org/b now"), 0, 5},
        {true, QString(65, u'x') + QStringLiteral(" https://example.org/c"), 1, 1},
    };
    for (const auto& c : cases) {
        f.view->clear_all(true);
        f.view->add_text(ViewFixture::line("a", "01", c.left), c.text, false);
        f.view->format_chat();
        const auto& R = *f.view->GetChatDrawLineInfo(0);
        const auto text = runs_of(&R, rvdtkNone);
        ASSERT_EQ(R.UrlList.size(), 1U) << c.text.toStdString();
        const auto& at = R.UrlList[0];
        const int run = static_cast<int>(text[static_cast<size_t>(c.run)] - R.ChatLines.data());
        EXPECT_EQ(at.row, run);
        EXPECT_EQ(at.col, c.col);
        EXPECT_EQ(at.len, 21);  // the address without the blank after it
        const auto& holder = *text[static_cast<size_t>(c.run)];
        EXPECT_EQ(at.left, holder.Left + 7 * (c.col - 1));
        EXPECT_EQ(at.top, holder.Top);
        url.clear();
        const int v = f.view->get_vert_pos();
        QTest::mouseClick(f.view.get(), Qt::LeftButton, {},
                          QPoint(at.left + 3 * 7, at.top + 3 - v));
        EXPECT_EQ(url, at.data) << c.text.toStdString();
        EXPECT_TRUE(url.startsWith(QLatin1String("https://example.org/")));
        url.clear();
        QTest::mouseClick(f.view.get(), Qt::LeftButton, {},
                          QPoint(holder.Left + 1, at.top + 3 - v));
        if (c.col > 1) EXPECT_TRUE(url.isEmpty());
    }
    // A link cut by the wrap has a part on each row, both with the whole address.
    f.view->clear_all(true);
    f.view->add_text(ViewFixture::line("a", "01"),
                     QString(64, u'x') + QStringLiteral(" https://example.org/d"), false);
    f.view->format_chat();
    const auto& parts = f.view->GetChatDrawLineInfo(0)->UrlList;
    ASSERT_EQ(parts.size(), 2U);
    EXPECT_EQ(parts[0].len + parts[1].len, 21);
    EXPECT_EQ(parts[0].data, parts[1].data);
    EXPECT_EQ(parts[1].row, parts[0].row + 1);
}

// A search marks each whole occurrence on the row where it stands and lists each run that
// holds one; clearing it takes the marks away.
TEST(ChatRuns, SearchMarksWholeHitsAndListsTheirRuns) {
    ViewFixture f;
    f.view->OpenGraphicUse = false;
    f.view->add_text(ViewFixture::line("a", "01"), QStringLiteral("plan the plan"), false);
    f.view->add_text(ViewFixture::line("b", "02"), QStringLiteral("no match here"), false);
    f.view->add_text(ViewFixture::line("a", "03"),
                     QString(63, u'x') + QStringLiteral(" plan") + QStringLiteral("\nplan"), false);
    f.view->format_chat();
    f.view->FindWord = QStringLiteral("plan");
    EXPECT_TRUE(f.view->find_chatData());
    // Line 0: one run with two hits; line 2: the first hit is cut by the wrap, so only the
    // third row's own "plan" is marked and listed.
    ASSERT_EQ(f.view->FindChatCount(), 2);
    EXPECT_EQ(f.view->GetFindChatLineInfo(0), f.view->GetChatLineInfo(0));
    EXPECT_EQ(f.view->GetFindChatLineInfo(1), f.view->GetChatLineInfo(2));
    const auto& hits = f.view->GetChatDrawLineInfo(0)->FindList;
    ASSERT_EQ(hits.size(), 2U);
    EXPECT_EQ(hits[0].col, 1);
    EXPECT_EQ(hits[1].col, 10);
    EXPECT_EQ(hits[1].left - hits[0].left, 9 * 7);
    const auto* third = f.view->GetChatDrawLineInfo(2);
    const auto& cut = third->FindList;
    ASSERT_EQ(cut.size(), 1U);
    EXPECT_EQ(cut[0].len, 4);
    EXPECT_EQ(third->ChatLines[static_cast<size_t>(cut[0].row)].Value, QStringLiteral("plan"));
    EXPECT_TRUE(f.view->GetChatDrawLineInfo(1)->FindList.empty());
    f.view->FindWord = QStringLiteral("absent");
    EXPECT_FALSE(f.view->find_chatData());
    EXPECT_EQ(f.view->FindChatCount(), 0);
    EXPECT_TRUE(f.view->GetChatDrawLineInfo(0)->FindList.empty());
    EXPECT_TRUE(f.view->GetChatLineInfo(0)->extra().FindPosList.empty());
}
