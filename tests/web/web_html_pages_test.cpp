// The message page template, fragment line ends, apostrophes, the local picture rewrite with
// real files in the data folder, the text of an HTML string and the hidden form page.
#include "web/web_html_pages.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "config/dadi_config.h"
#include "core/folders.h"

namespace {

void touch(const QString& path) {
    QDir().mkpath(path.section(u'/', 0, -2));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("x");
}

}  // namespace

TEST(MessagePage, TemplateLinesPlaceholdersAndBlankPage) {
    update_config([](TNY_dadi_config& c) {
        c.Env_scalefactor = 1.25f;
        c.Env_msg_font_color = QStringLiteral("clRed");
    });
    const QStringList fonts = {QStringLiteral("Gulim"), QStringLiteral("NanumGothic")};
    const QStringList sizes = {QStringLiteral("9pt"), QStringLiteral("10pt")};
    const QString page =
        make_msg_html_template(QStringLiteral("NanumGothic"), 1, clWhite,
                               QStringLiteral("hi @BGCOLOR@"), &fonts, &sizes, QString());
    const QStringList lines = page.split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), 16);
    EXPECT_FALSE(page.endsWith(QStringLiteral("\r\n")));
    EXPECT_EQ(lines[0], QStringLiteral("<HTML>"));
    EXPECT_EQ(lines[11], QStringLiteral("  <TITLE>no name</TITLE>"));
    EXPECT_TRUE(lines[3].contains(QStringLiteral("initial-scale=1.25, maximum-scale=1.25")));
    EXPECT_EQ(lines[8], QStringLiteral("    BODY {margin:0.3em; font-family:NanumGothic; "
                                       "font-size:10pt; color:#000000; "
                                       "background-position:right bottom;}"));
    // The content is put in before the colours: its own placeholder is replaced too.
    EXPECT_EQ(lines[13], QStringLiteral("<BODY background=\"@backgound_image@\" "
                                        "bgcolor=\"#FFFFFF\" style=\"BACKGROUND-REPEAT: "
                                        "no-repeat;\"> "));
    EXPECT_EQ(lines[14], QStringLiteral("hi #FFFFFF</BODY>"));

    // No size combo: 12pt; a colour switch: the message colour of the settings; clNone: the
    // window colour.
    const QString plain = make_msg_html_template(QStringLiteral("X"), 1, clNone, QString(), nullptr,
                                                 nullptr, QStringLiteral("1"));
    EXPECT_TRUE(plain.contains(QStringLiteral("font-family:X; font-size:12pt; color:#FF0000;")));
    EXPECT_TRUE(plain.contains(QStringLiteral("bgcolor=\"#FFFFFF\"")));
    EXPECT_TRUE(plain.contains(QStringLiteral("background=\"@backgound_image@\"")));

    const QStringList blank = web_blank_page().split(QStringLiteral("\r\n"));
    ASSERT_EQ(blank.size(), 8);
    EXPECT_EQ(blank[5], QStringLiteral("<BODY bgcolor=\"#ffffff\">"));
    update_config([](TNY_dadi_config& c) { c.Env_scalefactor = 1.0f; });
}

TEST(MessagePage, FragmentLineEnds) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"one\r\ntwo", "one<BR>two"},
        {"one\rtwo", "one<BR>two"},
        {"one\ntwo\nthree", "one<BR>two<BR>three"},
        {"<style>p{}</style>\r\nx", "<style>p{}</style>\r\nx"},
        {"plain", "plain"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(web_fragment_line_breaks(QString::fromLatin1(c.in)), QString::fromLatin1(c.out))
            << c.in;
    EXPECT_TRUE(web_is_fragment(QStringLiteral("<b>x</b>")));
    EXPECT_FALSE(web_is_fragment(QStringLiteral("<HTML><b>x</b>")));
    EXPECT_FALSE(web_is_fragment(QStringLiteral("x<Body>")));
}

TEST(MessagePage, ApostrophesAndTitleCut) {
    EXPECT_EQ(web_store_apostrophes(QStringLiteral("it's")), QStringLiteral("it`s"));
    EXPECT_EQ(web_restore_apostrophes(QStringLiteral("it`s")), QStringLiteral("it's"));
    EXPECT_EQ(web_text_after_title(QStringLiteral("no name\r\nbody no name")),
              QStringLiteral("\r\nbody no name"));
}

TEST(MessagePage, LocalPicturesPointAtTheDataFolder) {
    const QString root = get_home_db_dir(false);
    const QString folder = web_message_image_folder();
    touch(folder + QStringLiteral("/room1/pic one.png"));
    touch(root + QStringLiteral("bg.png"));

    const QString html = QStringLiteral(
                             "<html><body background='file:///%1bg.png'><p>it`s</p>"
                             "<img src=\"@local_image@image/a.png\">"
                             "<IMG SRC=\"file:///elsewhere/pic%20one.png\">"
                             "<img src=\"file:///elsewhere/missing.png\">"
                             "<img src=\"http://host/x.png\"></body></html>")
                             .arg(root.mid(1));
    const QString out = WEB_replace_html(html, QStringLiteral("room1"));
    EXPECT_TRUE(out.contains(QStringLiteral("<p>it's</p>")));
    EXPECT_TRUE(out.contains(QStringLiteral("src=\"") + root + QStringLiteral("image/a.png\"")));
    EXPECT_TRUE(
        out.contains(QStringLiteral("src=\"") + folder + QStringLiteral("/room1/pic one.png\"")));
    // Without the folder's file the source stays as it was.
    EXPECT_TRUE(out.contains(QStringLiteral("<img src=\"file:///elsewhere/missing.png\">")));
    EXPECT_TRUE(out.contains(QStringLiteral("<img src=\"http://host/x.png\">")));
    EXPECT_TRUE(out.contains(QStringLiteral("background=\"") + root + QStringLiteral("bg.png\"")));
    // The background template placeholder is left alone.
    const QString page = WEB_replace_html(
        QStringLiteral("<BODY background=\"@backgound_image@\">x</BODY>"), QStringLiteral("room1"));
    EXPECT_TRUE(page.contains(QStringLiteral("background=\"@backgound_image@\"")));
    // A folder name that is no plain name never becomes part of a path.
    EXPECT_TRUE(web_local_image_source(QStringLiteral("file:///x/pic%20one.png"),
                                       QStringLiteral("../room1"))
                    .isEmpty());
}

TEST(MessagePage, TextOfHtml) {
    const QString page = make_msg_html_template(
        QString(), 0, clWhite, QStringLiteral("first&nbsp;line<BR>second <b>bold</b> &amp; more"),
        nullptr, nullptr, QString());
    EXPECT_EQ(WEB_html_to_text(page, false), QStringLiteral("first line\r\nsecond bold & more"));
    EXPECT_EQ(WEB_html_to_text(QStringLiteral("<p>see http://a.b/c</p><script>x()</script>"), true),
              QStringLiteral("see a.b/c"));
}

TEST(HiddenPage, ExactTextEscapedAndDecoded) {
    const QString url = QStringLiteral("http://h/p?a=1%202&flag&x=%22%3E<b>&");
    const QString page = hidden_form_page_text(url, QStringLiteral("POST"), true);
    EXPECT_EQ(page, QStringLiteral(
                        "<!doctype html>\r\n<!-- saved from url=(0014)about:internet -->\r\n"
                        "<html><title>hidden html document></title>"
                        "<body onload=\"nyxhiddenform.submit();\">\r\n"
                        "<form name=\"nyxhiddenform\" method=\"POST\" action=\"http://h/p\">\r\n"
                        "<input type=\"hidden\" name=\"a\" value= \"1 2\">\r\n"
                        "<input type=\"hidden\" name=\"flag\" value= \"\">\r\n"
                        "<input type=\"hidden\" name=\"x\" value= \"&quot;&gt;&lt;b&gt;\">\r\n"
                        "</form></body></html>\r\n"));
    const QString raw = hidden_form_page_text(url, QStringLiteral("POST"), false);
    EXPECT_TRUE(raw.contains(QStringLiteral("name=\"a\" value= \"1%202\"")));
    // No query: a form without inputs.
    EXPECT_FALSE(hidden_form_page_text(QStringLiteral("http://h/p"), QStringLiteral("GET"), true)
                     .contains(QStringLiteral("<input")));
}
