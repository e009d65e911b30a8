// HTML clean-up patterns and JSON lookups.
#include "core/common_helpers_html.h"

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>

namespace {

TEST(CommonHtml, StripPatterns) {
    // Tag names match in either case, and a self-closed tag goes like an open one.
    EXPECT_EQ(strip_img_tags("a<IMG src=\"x\">b<img/>c"), "abc");
    EXPECT_EQ(strip_tags("<p>Hi <b>there</b></p>"), "Hi there");
    EXPECT_EQ(remove_whitespace(" a \t b\r\nc "), "abc");
    // A slash, the text after it and the next slash go together: "/x/" and "/y/" vanish and a, b,
    // c remain. A slash with no partner stays, as the third case shows.
    EXPECT_EQ(strip_slash_segments("a/x/b/y/c"), "abc");
    EXPECT_EQ(strip_slash_segments("a/X/b"), "ab");
    EXPECT_EQ(strip_slash_segments("no/slash pair"), "no/slash pair");
}

TEST(CommonHtml, ImageSourceNames) {
    // The result is the last image's file name, percent-decoded, then a bar and the number of
    // images: two%2Bx.jpg becomes two+x.jpg, and two tags give 2.
    const QString html =
        "<img src=\"file:///C:/Users/kim/My%20Pics/one.png\"><IMG SRC=\"http://h/p/two%2Bx.jpg\">";
    EXPECT_EQ(extract_img_src_name(html), "two+x.jpg|2");
    EXPECT_EQ(extract_img_src_name("<img src=\"C:\\dir\\a.gif\">"), "a.gif|1");
    EXPECT_EQ(extract_img_src_name("<p>none</p>"), "");
}

TEST(CommonHtml, EditorImageHostRewrite) {
    // The target holds \1 and $x, which a regex replacement could take for group references. Both
    // must reach the output unchanged.
    const QString target = "https://files.example/\\1$x";
    EXPECT_EQ(rewrite_editor_img_host(
                  "<img alt=\"img/parse-target\" src=\"http://old.host/a/b.png\">", target),
              "<img alt=\"img/parse-target\" src=\"https://files.example/\\1$x/a/b.png\">");
    // The port goes with the old host, while the quote style and the path stay. The alt marker may
    // come before or after src.
    EXPECT_EQ(rewrite_editor_img_host("<IMG src='https://old:8080/p.png' alt='img/parse-target'>",
                                      "https://n"),
              "<IMG src='https://n/p.png' alt='img/parse-target'>");
    // Without the marker in alt the tag comes back untouched.
    const QString other = "<img src=\"http://old/p.png\" alt=\"photo\">";
    EXPECT_EQ(rewrite_editor_img_host(other, "https://n"), other);
}

TEST(CommonHtml, RemoveTagBlocks) {
    // The search ignores case. The inner div pair has to be counted, or the block would end at the
    // first closing tag and leave "k</div>b" behind.
    EXPECT_EQ(remove_tag_blocks("a<div x=1>NEEDLE<div>in</div>k</div>b", "div", "needle"), "ab");
    // The nearest "<" is a closing tag: only the needle goes.
    EXPECT_EQ(remove_tag_blocks("<div>x</div>needle", "div", "needle"), "<div>x</div>");
    EXPECT_EQ(remove_tag_blocks("<p>NEEDLE and needle</p>", "div", "needle"), "<p> and </p>");
    // A block that is never closed is removed up to the end of the text.
    EXPECT_EQ(remove_tag_blocks("x<div>needle", "div", "needle"), "x");
    EXPECT_EQ(remove_tag_blocks("text", "div", ""), "text");
}

TEST(CommonHtml, JsonLookups) {
    // This is a raw string, so \/ reaches the parser as JSON's escape for a plain slash.
    const QString json = R"({"a":{"b":[1,{"c":"x\/y"}],"n":null,"k":42,"t":true},"s":"plain"})";
    EXPECT_EQ(get_json_value(json, "a.b[1].c"), "x/y");
    // With true the value comes back as JSON text, so strings keep their quotes. Only this form
    // tells a null member from a missing one; the plain form gives "" for both.
    EXPECT_EQ(get_json_value(json, "a.b[1].c", true), "\"x/y\"");
    EXPECT_EQ(get_json_value(json, "a.k"), "42");
    EXPECT_EQ(get_json_value(json, "a.t"), "true");
    EXPECT_EQ(get_json_value(json, "a.n"), "");
    EXPECT_EQ(get_json_value(json, "a.n", true), "null");
    EXPECT_EQ(get_json_value(json, "a.b"), "[1,{\"c\":\"x/y\"}]");
    EXPECT_EQ(get_json_value(json, "a.b[9]"), "");
    EXPECT_EQ(get_json_value(json, "missing"), "");
    // A member name cannot be looked up in a root that is an array, so the result is empty.
    EXPECT_EQ(get_json_value("[1,2]", "a"), "");
    EXPECT_EQ(get_json_value("  ", "a"), "");

    const QJsonObject o =
        QJsonDocument::fromJson(R"({"item_seq":7,"name":"Kim","v":1.5})").object();
    EXPECT_EQ(json_member_text(o, "name"), "Kim");
    EXPECT_EQ(json_member_text(o, "v"), "1.5");
    EXPECT_EQ(json_member_text(o, "none"), "");
    EXPECT_EQ(json_item_seq(o), 7);
    // 2147483647, the largest int, is the answer when there is no numeric item_seq: here for a
    // value that is no object, next for a number stored as a string.
    EXPECT_EQ(json_item_seq(QJsonValue("7")), 2147483647);
    EXPECT_EQ(json_item_seq(QJsonObject{{"item_seq", "7"}}), 2147483647);
    EXPECT_TRUE(json_name_equals(o, "KIM"));
    EXPECT_FALSE(json_name_equals(o, "Lee"));
}

}  // namespace

TEST(CommonHtml, LinkTestAndPictureSources) {
    struct Case {
        const char* text;
        bool plain, with_scheme;
    } cases[] = {
        {"www.example", true, true},      {"abc.def.ghi.jkl", true, true},
        {"12.34.56.78.90", false, false}, {"http://a", false, true},
        {"ftp://host.x", false, true},    {"ftp://hostname.x/y", true, true},
        {"a b c.d.e.f.g", false, false},  {"www", false, false},
        {"youtu.be/xyz", true, true},     {"http://127.0.0.1:80/a", false, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsCheckURL(QString::fromLatin1(c.text), false), c.plain) << c.text;
        EXPECT_EQ(IsCheckURL(QString::fromLatin1(c.text), true), c.with_scheme) << c.text;
    }
    // The picture inside the HTML comment must not be listed, "about:" is cut from the front of
    // blank.gif, and an img without src adds nothing.
    const QString html = QStringLiteral(
        "<p><IMG alt=x SRC=\"a.png\"><!-- <img src=\"hidden.png\"> -->"
        "<img src='b&amp;c.jpg'><img src=about:blank.gif><img></p>");
    EXPECT_EQ(get_html_image_urls(html), QStringList({"a.png", "blank.gif"}));
    EXPECT_TRUE(get_html_image_urls(QStringLiteral("  ")).isEmpty());
}
