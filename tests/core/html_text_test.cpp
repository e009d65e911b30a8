// Message HTML to text, entity and tag helpers, JSON literals, percent decoding, URL parts and
// the memo reply header.
#include "core/html_text.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>

#include "core/url_info.h"

namespace {

TEST(HtmlToText, BodyTextBreaksEntitiesAndDroppedBlocks) {
    const struct {
        const char* html;
        const char* text;
    } cases[] = {
        // No tags at all, and a fragment without a body: back unchanged.
        {"plain words", "plain words"},
        {"<p>no body</p>", "<p>no body</p>"},
        {"<html><head><title>T</title></head><BODY class=x>one<br>two<BR/>three</body></html>",
         "one\r\ntwo\r\nthree"},
        {"<body>a &amp; b &LT;c&gt; &quot;d&quot; &apos;e&apos;&nbsp;f</body>",
         "a & b <c> \"d\" 'e' f"},
        // Numeric and unknown entities give nothing; an unterminated one swallows to ";".
        {"<body>x&#39;y&copy;z</body>", "xyz"},
        {"<body>a &amp b; c</body>", "a  c"},
        {"<body>v<style>p{color:red}</style>w<SCRIPT>var s='&lt;';</SCRIPT>x</body>", "vwx"},
        // Block ends give no break; a CR right after a line end is dropped.
        {"<body><p>one</p><div>two</div></body>", "onetwo"},
        {"<body>a\r\n\r\nb</body>", "a\r\n\nb"},
        // Only the text after the first body tag counts; a table body is no body.
        {"pre<table><tbody><tr><td>c</td></tr></tbody></table><body>after", "after"},
        // Without a body tag nothing counts as text: the source comes back, breaks and all.
        {"<p>a<br>b &amp; c</p>", "<p>a<br>b &amp; c</p>"},
        // Blank after trimming: the part from the body tag on comes back.
        {"head<body>  </body>", "<body>  </body>"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(html_to_plain_text(QString::fromUtf8(c.html)), QString::fromUtf8(c.text))
            << c.html;
    EXPECT_EQ(html_to_text("<body>안녕<br>하세요</body>"), QStringLiteral("안녕\r\n하세요"));
}

TEST(HtmlToText, BreakBeforeBodyAndOpenEntityAcrossTags) {
    EXPECT_EQ(html_to_plain_text("<html><br><body>x<br>y"), "x\r\ny");
    // An entity left open across a tag collects up to its ";", tag text excluded.
    EXPECT_EQ(html_to_plain_text("<body>k&am<b>p;z</b></body>"), "kz");
    EXPECT_EQ(html_to_plain_text(""), "");
}

TEST(HtmlHelpers, TagsEntitiesAndPercentDecoding) {
    EXPECT_EQ(strip_html_tags("<p>a&amp;b</p>&NBSP;c&nbsp;d"), "a&amp;b c d");
    EXPECT_EQ(html_decode_entities("&AMP;lt; &amp;gt; &Quot;x&quot; &#39;y&#39; &lt;"),
              "< > \"x\" 'y' <");
    const struct {
        const char* in;
        const char* out;
    } decode[] = {
        {"a%20b+c", "a b+c"},      {"%ED%95%9C%EA%B8%80", "한글"},
        {"%uD55C-%u0041", "한-A"}, {"100%", "100"},
        {"%zz1", "zz1"},           {"%e2%82%ac", "€"},
    };
    for (const auto& d : decode)
        EXPECT_EQ(url_decode(QString::fromUtf8(d.in)), QString::fromUtf8(d.out)) << d.in;
    EXPECT_EQ(url_decode(QStringLiteral("한%20글")), QStringLiteral("한 글"));
}

TEST(HtmlHelpers, JsonStringLiteral) {
    EXPECT_EQ(json_escape_string("a\"b\\c/d"), R"("a\"b\\c\/d")");
    EXPECT_EQ(json_escape_string("\b\t\n\f\r\x01"), R"("\b\t\n\f\r\u0001")");
    EXPECT_EQ(json_escape_string(QStringLiteral("한é~")), R"("\uD55C\u00E9~")");
    EXPECT_EQ(json_escape_string(""), "\"\"");
}

TEST(HtmlHelpers, ReplyQuoteHeaderHasFourOrFiveLines) {
    const QString four =
        make_reply_quote_header("From", "Date", "Subject", "To", "Cc", "<b>Kim</b>", "Lee <lee>",
                                "", "2024-01-02", "Re: (x) <y>");
    EXPECT_EQ(four,
              "----------> Original Message <----------<br>> From : <b>Kim</b><br>"
              "> To : Lee &lt;lee&gt;<br>> Date : 2024-01-02<br>"
              "> Subject : Re: &#40;x&#41; &lt;y&gt;<br><br>");
    const QString five = make_reply_quote_header("From", "Date", "Subject", "To", "Cc", "Kim",
                                                 "Lee", "Park <p>", "d", "s");
    EXPECT_TRUE(five.contains("<br>> Cc : Park &lt;p&gt;<br>> Date : d<br>"));
    EXPECT_EQ(five.count("<br>> "), 5);  // one per labelled line
    EXPECT_EQ(four.count("<br>> "), 4);
}

TEST(UrlInfo, PartsResourceAndHostForms) {
    const TWeb_URL_info get =
        get_url_info("GET", "https://web.example:8443/app/sub/page.jsp?a=1&b=2#top", false);
    EXPECT_EQ(get.Host, "web.example");
    EXPECT_EQ(get.Port, "8443");
    EXPECT_EQ(get.HostName, "https://web.example:8443");
    EXPECT_EQ(get.Path, "/app/sub/");
    EXPECT_EQ(get.HostRest, "https://web.example:8443/app/");
    EXPECT_EQ(get.Document, "page.jsp");
    EXPECT_EQ(get.Params, "a=1&b=2");
    EXPECT_EQ(get.Resource, "/app/sub//page.jsp?a=1&b=2");  // the doubled "/"

    const TWeb_URL_info post = get_url_info("POST", "http://h/x/doc?q=1", true);
    EXPECT_EQ(post.Resource, "/x//doc");
    EXPECT_EQ(post.Params, "q=1");
    EXPECT_EQ(get_url_info("get", "http://h/doc?q", false).Resource, "//doc");  // case matters
    EXPECT_EQ(get_url_info("", "no-query-at-all", true).Params, "no-query-at-all");

    const TWeb_URL_info bare = get_url_info("GET", "http://h", false);
    EXPECT_EQ(bare.Path, "");
    EXPECT_EQ(bare.HostRest, "http://h");
    EXPECT_EQ(get_url_info("GET", "http://h/", false).HostRest, "http://h/");

    // Without the query and bookmark, one "/" between the parts.
    for (const auto& [url, cut] : std::initializer_list<std::pair<const char*, const char*>>{
             {"https://web.example:8443/app/sub/page.jsp?a=1#top",
              "https://web.example:8443/app/sub/page.jsp"},
             {"https://example.com/news/today", "https://example.com/news/today"},
             {"http://h/doc?q", "http://h/doc"},
             {"http://h", "http://h/"}})
        EXPECT_EQ(url_without_query(get_url_info("GET", url, false)), cut) << url;

    EXPECT_EQ(url_host("http://user:pw@host.example:81/p"), "host.example");
    EXPECT_EQ(url_host_port("http://host.example/p/q.html"), "host.example:80");
    EXPECT_EQ(url_host_port("http://host.example:8080"), "host.example:8080");
    EXPECT_EQ(url_host_port_path("http://h/a/b/c.html?x"), "h:80/a/b/");
    const TWeb_URL_parts parts = split_url("ftp://h:21/d/f.txt?k=v#frag");
    EXPECT_EQ(parts.protocol, "ftp");
    EXPECT_EQ(parts.bookmark, "frag");
    EXPECT_EQ(parts.query, "k=v");
}

}  // namespace
