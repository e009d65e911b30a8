// The XML pull scanner: part sequence, encodings, attributes, references, normalisation, the
// document type declaration and the bounds on entity expansion.
#include "net/xml_scanner.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>

namespace {

// A copy of the parser's current part, needed because the next Scan puts new values in the same
// members. Attributes are not included; tests that need them read CurAttr while the parser still
// stands on the tag.
struct Part {
    TPartType type;
    QString name;
    QString content;
    bool operator==(const Part&) const = default;
};

// Shows the part type as its number, which is what a failing comparison prints.
void PrintTo(const Part& p, std::ostream* os) {
    *os << "{" << int(p.type) << ", " << p.name.toStdString() << ", " << p.content.toStdString()
        << "}";
}

// Sets the white space mode, goes back to the start of the loaded text and collects parts until
// Scan returns false. Because of the restart it can follow any load, or an earlier scan of the
// same text.
std::vector<Part> scan_all(TXmlParser& s, bool normalize = true) {
    s.SetNormalize(normalize);
    s.StartScan();
    std::vector<Part> parts;
    while (s.Scan()) parts.push_back({s.CurPartType, s.CurName, s.CurContent});
    return parts;
}

// A parser of its own for each text keeps preset encodings and declared entities from reaching the
// next case.
std::vector<Part> scan_text(const QString& text, bool normalize = true) {
    TXmlParser s;
    s.LoadFromString(text);
    return scan_all(s, normalize);
}

QString first_content(const QString& text) {
    for (const Part& p : scan_text(text))
        if (p.type == ptContent) return p.content;
    return QStringLiteral("<none>");
}

}  // namespace

TEST(XmlScanner, PartsInDocumentOrderAndLeadingTextDropped) {
    TXmlParser s;
    s.LoadFromString(QStringLiteral(
        "junk before<?xml version=\"1.0\" standalone=\"yes\"?><!-- note --><?pi a=\"1\"?>"
        "<r x=\"1\"><e/><f></f>text<![CDATA[<raw>&amp;]]></r>tail"));
    // Content and CDATA parts carry the name of the last tag read, not of the element around them:
    // "text" lies in r but follows </f>, so it is named "f". The "&amp;" inside CDATA stays
    // undecoded. The prolog and the comment report no content; the prolog's values are asked for
    // through XmlVersion and Standalone.
    const std::vector<Part> expected = {
        {ptXmlProlog, "", ""}, {ptComment, "", ""},      {ptPI, "pi", "a=\"1\""},
        {ptStartTag, "r", ""}, {ptEmptyTag, "e", ""},    {ptStartTag, "f", ""},
        {ptEndTag, "f", ""},   {ptContent, "f", "text"}, {ptCData, "f", "<raw>&amp;"},
        {ptEndTag, "r", ""},   {ptContent, "r", "tail"},
    };
    EXPECT_EQ(scan_all(s), expected);
    EXPECT_EQ(s.XmlVersion(), "1.0");
    EXPECT_TRUE(s.Standalone());
    EXPECT_EQ(s.Source(), "<STR>");
    EXPECT_FALSE(s.Scan());  // stays at the end
}

TEST(XmlScanner, ByteOrderMarkAndDeclaredEncodings) {
    TXmlParser s;
    // A preset encoding is overruled by the byte order mark; the mark is no content.
    s.PresetEncoding(QStringLiteral("windows-1252"));
    // The encoding is preset both before and after this load, so the mark has to win in either
    // order. No StartScan follows: a freshly loaded text can be scanned at once.
    s.SetBuffer("\xEF\xBB\xBF<a>\xC3\xA9</a>");
    s.PresetEncoding(QStringLiteral("windows-1252"));
    ASSERT_TRUE(s.Scan());
    EXPECT_EQ(s.CurPartType, ptStartTag);
    EXPECT_EQ(s.Encoding(), "UTF-8");
    ASSERT_TRUE(s.Scan());
    EXPECT_EQ(s.CurContent, QString::fromUtf8("\xC3\xA9"));

    // Bytes follow their declaration: Latin-1, and a code page read through iconv. A preset
    // encoding outlives loads until it is reset.
    s.PresetEncoding(QString());
    ASSERT_TRUE(s.LoadFromBuffer("<?xml version='1.0' encoding='iso-8859-1'?><a>\xE9</a>", -1));
    // Index 2 is the content, after the prolog at 0 and the start tag at 1. The name comes back as
    // "ISO-8859-1" although the text spells it in lower case.
    EXPECT_EQ(scan_all(s)[2].content, QString(QChar(0xE9)));
    EXPECT_EQ(s.Encoding(), "ISO-8859-1");
    EXPECT_EQ(s.CodePage(), 28591);
    ASSERT_TRUE(
        s.LoadFromBuffer("<?xml version='1.0' encoding='windows-1251'?><a b='\xC4'>"
                         "\xC4\xE0</a>",
                         -1));
    // The same parser has just read Latin-1, so the new declaration must replace the old one. In
    // windows-1251 the bytes C4 and E0 are one letter each, and those two letters take four bytes
    // in the UTF-8 literal below.
    auto parts = scan_all(s);
    EXPECT_EQ(s.CodePage(), 1251);
    EXPECT_EQ(parts[2].content, QString::fromUtf8("\xD0\x94\xD0\xB0"));  // "Да"

    // An ASCII run reads as itself, but in UTF-7, whose "+" opens an escape; ASCII and other
    // runs of one text join up.
    ASSERT_TRUE(s.LoadFromBuffer("<?xml version='1.0' encoding='utf-7'?><a>x+AOk-</a>", -1));
    // "AOk" is the base64 form of the UTF-16 unit 00E9, so "x+AOk-" comes out as two characters.
    EXPECT_EQ(scan_all(s)[2].content, QStringLiteral("x") + QChar(0xE9));
    ASSERT_TRUE(s.LoadFromBuffer("<a>ab&amp;\xC3\xA9&lt;cd</a>", -1));
    // There is no prolog here, so the content is at index 1. The pieces "ab", "&", the two-byte
    // letter, "<" and "cd" must arrive as one part of seven characters, not as several.
    EXPECT_EQ(scan_all(s)[1].content, QStringLiteral("ab&") + QChar(0xE9) + QStringLiteral("<cd"));

    // A string is UTF-8 whatever its prolog says.
    s.LoadFromString(QStringLiteral("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a>") +
                     QChar(0xE9) + QChar(0xAC00) + QStringLiteral("</a>"));
    parts = scan_all(s);
    EXPECT_EQ(s.Encoding(), "UTF-8");
    EXPECT_EQ(s.CodePage(), 65001);
    // U+AC00 has no place in ISO-8859-1, so it would not survive if the declaration in the string
    // were obeyed.
    EXPECT_EQ(parts[2].content, QString(QChar(0xE9)) + QChar(0xAC00));

    // Code page lookup on its own, without a parser. EUC-KR is given 65001, the number reported
    // for UTF-8 above.
    EXPECT_EQ(xml_code_page(QStringLiteral("us-ascii")), 20127);
    EXPECT_EQ(xml_code_page(QStringLiteral("EUC-KR")), 65001);
}

TEST(XmlScanner, EmptyAndSeparateEndTags) {
    // An empty tag is one part with no end part after it, so code that tracks depth must not open
    // a level for it. "<br></br>" has the same meaning in XML but arrives as two parts.
    EXPECT_EQ(scan_text(QStringLiteral("<br/>")), (std::vector<Part>{{ptEmptyTag, "br", ""}}));
    EXPECT_EQ(scan_text(QStringLiteral("<br a='1' />")),
              (std::vector<Part>{{ptEmptyTag, "br", ""}}));
    EXPECT_EQ(scan_text(QStringLiteral("<br></br>")),
              (std::vector<Part>{{ptStartTag, "br", ""}, {ptEndTag, "br", ""}}));
}

// Names repeat from row to row, in the same order or not, and names that begin alike or hold
// the same letters stay apart.
TEST(XmlScanner, RepeatedNamesInAnyOrder) {
    // Content parts are left out because they repeat the name of the tag before them and would
    // blur the sequence.
    std::vector<QString> names;
    for (const Part& p :
         scan_text(QStringLiteral("<rows><row><a>1</a><ab>2</ab></row><row><ba/><ab>3</ab>"
                                  "<a>4</a></row><A/><row><a>5</a><b/></row></rows>")))
        if (p.type != ptContent) names.push_back(p.name);
    // An element with separate tags shows up twice, at its start and its end, while ba, A and b
    // are empty tags and show up once. "A" must not turn into "a": names keep their case here,
    // though the reader's lookups ignore it.
    const std::vector<QString> expected = {"rows", "row", "a",  "a",  "ab", "ab",  "row",
                                           "row",  "ba",  "ab", "ab", "a",  "a",   "row",
                                           "A",    "row", "a",  "a",  "b",  "row", "rows"};
    EXPECT_EQ(names, expected);
}

TEST(XmlScanner, AttributesSortedByNameAndNormalised) {
    TXmlParser s;
    s.LoadFromString(
        QStringLiteral("<t c=\"3\" a='1' b=\"x\ty\n&lt;&#65;&zz;\" d=\"q'q\" e=plain/>"));
    ASSERT_TRUE(s.Scan());
    ASSERT_EQ(s.CurAttr.Count(), 5);
    QStringList names;
    // Indexes follow the sorted names: c is written first but sits at index 2.
    for (int i = 0; i < s.CurAttr.Count(); ++i) names << s.CurAttr.Name(i);
    EXPECT_EQ(names, QStringList({"a", "b", "c", "d", "e"}));
    // The tab and the line end each become a space, "&lt;" and "&#65;" are decoded, and the
    // undeclared "&zz;" leaves its bare name, which gives "x y <Azz".
    EXPECT_EQ(s.CurAttr.Value(QStringLiteral("b")), "x y <Azz");
    EXPECT_EQ(s.CurAttr.Value(QStringLiteral("d")), "q'q");
    // A value without quotes ends before the "/>", so the slash is not part of it.
    EXPECT_EQ(s.CurAttr.Value(QStringLiteral("e")), "plain");
    EXPECT_EQ(s.CurAttr.Node(QStringLiteral("a"))->ValueType, vtNormal);
    EXPECT_EQ(s.CurAttr.Node(QStringLiteral("zz")), nullptr);
}

TEST(XmlScanner, ReferencesInContent) {
    // An undeclared entity leaves its name, and a numeric reference that names no character
    // becomes U+00BF, one for each: four bad references between x and y give four marks. This
    // differs from the reader's get_attr_content, which keeps such references as written.
    struct Case {
        const char* text;
        QString content;
    } cases[] = {
        {"<a>&#x1F600;</a>", QString::fromUtf8("\xF0\x9F\x98\x80")},
        {"<a>&#65;&#x42;&lt;&gt;&amp;&apos;&quot;</a>", "AB<>&'\""},
        {"<a>&abc;</a>", "abc"},
        {"<a>x&#xZZ;&#;&#x110000;&#xD800;y</a>", "x\u00BF\u00BF\u00BF\u00BFy"},
        {"<a>AT&T</a>", "ATT"},     // no ";" after the "&": dropped
        {"<a>a&b&lt;</a>", "ab<"},  // the first "&" has no ";" before the next "&"
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(first_content(QString::fromUtf8(c.text)), c.content);
    }
    // The size counts UTF-16 units, and a character above U+FFFF such as U+1F600 takes a surrogate
    // pair.
    EXPECT_EQ(first_content(QStringLiteral("<a>&#x1F600;</a>")).size(), 2);
}

TEST(XmlScanner, NormalizeDecidesWhiteSpaceParts) {
    // Without normalising, every character is kept, "\r\n" included, and the white space between
    // tags forms parts of its own. With it those parts disappear, inner runs shrink to one space
    // and the ends are trimmed, so the text gives five parts instead of seven. An index into the
    // parts therefore depends on the mode.
    const QString text = QStringLiteral("<a>\n  <b> x \t\r\n y  </b> </a>");
    EXPECT_EQ(scan_text(text, false), (std::vector<Part>{{ptStartTag, "a", ""},
                                                         {ptContent, "a", "\n  "},
                                                         {ptStartTag, "b", ""},
                                                         {ptContent, "b", " x \t\r\n y  "},
                                                         {ptEndTag, "b", ""},
                                                         {ptContent, "b", " "},
                                                         {ptEndTag, "a", ""}}));
    EXPECT_EQ(scan_text(text, true), (std::vector<Part>{{ptStartTag, "a", ""},
                                                        {ptStartTag, "b", ""},
                                                        {ptContent, "b", "x y"},
                                                        {ptEndTag, "b", ""},
                                                        {ptEndTag, "a", ""}}));
}

TEST(XmlScanner, UnterminatedConstructsRunToTheEnd) {
    // A construct that the text cuts off is still delivered as a last part, with whatever was read
    // of it. The open comment bears the name "a" because that was the last tag before it, and a
    // lone "<" counts as a start tag without a name.
    const struct {
        const char* text;
        Part last;
    } cases[] = {
        {"<a><![CDATA[open", {ptCData, "a", "open"}},
        {"<a><!-- open", {ptComment, "a", ""}},
        {"<a b=\"open", {ptStartTag, "a", ""}},
        {"<?pi open", {ptPI, "pi", "open"}},
        {"<!DOCTYPE r [<!ENTITY e \"x", {ptDtdc, "", ""}},
        {"<", {ptStartTag, "", ""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto parts = scan_text(QString::fromUtf8(c.text));
        // Calling back() on an empty vector is undefined, so the case must stop here if nothing
        // was read.
        ASSERT_FALSE(parts.empty());
        EXPECT_EQ(parts.back(), c.last);
    }
    // Part holds no attributes, so the cut-off value is read from the parser itself.
    TXmlParser s;
    s.LoadFromString(QStringLiteral("<a b=\"open"));
    ASSERT_TRUE(s.Scan());
    EXPECT_EQ(s.CurAttr.Value(QStringLiteral("b")), "open");
}

namespace {
// Overrides the hook that the scanner calls for every piece it meets in a document type
// declaration, and keeps the types in order of arrival. Nothing clears the list between scans, and
// the test below relies on that to notice a second reading.
class RecordingParser : public TXmlParser {
public:
    std::vector<TDtdElemType> found;
    void DtdElementFound(const TDtdElementRec& rec) override { found.push_back(rec.ElementType); }
};
}  // namespace

TEST(XmlScanner, DocumentTypeDeclarationDeclaresEntitiesAndDefaults) {
    RecordingParser s;
    s.LoadFromString(QStringLiteral(
        "<!DOCTYPE root SYSTEM \"ext.dtd\" [\n"
        "  <!ENTITY % kinds \"a|b\">\n"
        "  <!ENTITY co \"Acme &amp; Co\">\n"
        "  <!ENTITY tag \"<b>bold</b>\">\n"
        "  <!ELEMENT root (item)*>\n"
        "  <!ELEMENT item (#PCDATA)>\n"
        "  <!ELEMENT br EMPTY>\n"
        "  <!ATTLIST item kind (%kinds;) \"a\" ver CDATA #FIXED \"2\"\n"
        "                 note CDATA #IMPLIED ids NMTOKENS #REQUIRED>\n"
        "  <!NOTATION gif PUBLIC \"-//gif\">\n"
        "  <!-- c --><?pi x?>\n"
        "] junk>"
        "<root><item ver=\"9\" note=\"n\" ids=\"  x   y \">&co;|&tag;|</item></root>"));
    auto parts = scan_all(s);
    EXPECT_EQ(s.RootName(), "root");
    // Ten well-formed pieces are reported in document order, then one error for each of the four
    // letters of "junk"; the space before it counts for none. That makes the 14 checked again at
    // the end.
    EXPECT_EQ(s.found,
              (std::vector<TDtdElemType>{deEntity, deEntity, deEntity, deElement, deElement,
                                         deElement, deAttList, deNotation, deComment, dePI, deError,
                                         deError, deError, deError}));  // "junk"
    ASSERT_NE(s.Elements.Node(QStringLiteral("root")), nullptr);
    // The content model decides the type: a list of child elements, one with #PCDATA, or the word
    // EMPTY.
    EXPECT_EQ(s.Elements.Node(QStringLiteral("root"))->ElemType, etChildren);
    EXPECT_EQ(s.Elements.Node(QStringLiteral("item"))->ElemType, etMixed);
    EXPECT_EQ(s.Elements.Node(QStringLiteral("br"))->ElemType, etEmpty);
    const TAttrDef* kind = s.Elements.Node(QStringLiteral("item"))->Node(QStringLiteral("kind"));
    ASSERT_NE(kind, nullptr);
    // The parameter entity is replaced before the type is judged, so "(%kinds;)" becomes "(a|b)"
    // and is seen as an enumeration.
    EXPECT_EQ(kind->TypeDef, "(a|b)");
    EXPECT_EQ(kind->AttrType, atEnumeration);
    // With PUBLIC alone the value is blank, and the identifier has to be fetched from the node.
    EXPECT_EQ(s.Notations.Value(QStringLiteral("gif")), "");
    EXPECT_EQ(s.Notations.Node(QStringLiteral("gif"))->PublicId, "-//gif");

    // The entity's markup is read as parts of the document.
    std::vector<Part> body(parts.begin() + 3, parts.end());
    // The three parts skipped are the declaration and the start tags of root and item. "&co;"
    // joins the "|" after it in one content part, while "&tag;" brings in a tag and so splits the
    // text. The last "|" is named "b" after the tag just closed.
    EXPECT_EQ(body, (std::vector<Part>{{ptContent, "item", "Acme & Co|"},
                                       {ptStartTag, "b", ""},
                                       {ptContent, "b", "bold"},
                                       {ptEndTag, "b", ""},
                                       {ptContent, "b", "|"},
                                       {ptEndTag, "item", ""},
                                       {ptEndTag, "root", ""}}));

    // Declared attributes are applied to the tag.
    s.StartScan();
    // Stops on the first part named "item", its start tag, since CurAttr describes the part the
    // parser stands on. If the text ran out instead, the next check would fail.
    while (s.Scan() && s.CurName != QLatin1String("item")) {
    }
    ASSERT_EQ(s.CurPartType, ptStartTag);
    // The tag does not write kind, so its value comes from the ATTLIST. The first scan stored
    // that, and restarting has not thrown it away.
    EXPECT_EQ(s.CurAttr.Value(QStringLiteral("kind")), "a");
    EXPECT_EQ(s.CurAttr.Node(QStringLiteral("kind"))->ValueType, vtDefault);
    // A #FIXED value wins over the document: the tag says "9" and the declared "2" is returned.
    EXPECT_EQ(s.CurAttr.Value(QStringLiteral("ver")), "2");
    EXPECT_EQ(s.CurAttr.Node(QStringLiteral("ver"))->ValueType, vtFixed);
    EXPECT_EQ(s.CurAttr.Node(QStringLiteral("note"))->ValueType, vtImplied);
    // NMTOKENS is a list type, so the outer spaces go and the inner run becomes a single one.
    EXPECT_EQ(s.CurAttr.Value(QStringLiteral("ids")), "x y");
    EXPECT_EQ(s.found.size(), 14u);  // the second scan skipped the declaration
}

TEST(XmlScanner, EntityExpansionIsBounded) {
    // Ten levels of ten references each would expand to 10^10 bytes.
    QString dtd = QStringLiteral("<!DOCTYPE r [<!ENTITY e0 \"0123456789\">");
    // Every level refers ten times to the one before: e0 has 10 bytes, e1 has 100 and e2 has 1000.
    // The text stays short while its expansion grows tenfold per step.
    for (int i = 1; i <= 10; ++i) {
        dtd += QStringLiteral("<!ENTITY e%1 \"").arg(i);
        for (int k = 0; k < 10; ++k) dtd += QStringLiteral("&e%1;").arg(i - 1);
        dtd += QStringLiteral("\">");
    }
    dtd += QStringLiteral("<!ENTITY self \"x&self;\">]>");
    TXmlParser s;
    s.LoadFromString(dtd + QStringLiteral("<r a=\"&e10;\">&e10;</r><s>&self;&e1;</s>"));
    s.StartScan();
    qsizetype total = 0;
    QStringList tags;
    while (s.Scan()) {
        if (s.CurPartType == ptStartTag) tags << s.CurName;
        total += s.CurContent.size();
        // The large entity is used in an attribute and in content, and both are added up, so one
        // limit has to cover them together. The text is plain ASCII, which lets a count of
        // characters stand for bytes.
        for (int i = 0; i < s.CurAttr.Count(); ++i) total += s.CurAttr.Value(i).size();
    }
    EXPECT_GT(total, 0);
    EXPECT_LE(total, TXmlParser::kMaxExpandedBytes + 100);
    EXPECT_EQ(tags, QStringList({"r", "s"}));  // the document is still read to its end

    // A recursive entity expands once and then no further.
    s.LoadFromString(QStringLiteral("<!DOCTYPE r [<!ENTITY self \"x&self;y\">]><r>&self;</r>"));
    // The reference inside the entity's own text yields nothing, but the "y" after it is still
    // read. Index 2 comes after the declaration and the start tag.
    EXPECT_EQ(scan_all(s)[2].content, "xy");
}

TEST(XmlScanner, RepeatedDeclarationsAndScansTerminate) {
    // A second document type declaration is read where it stands, never jumped back to.
    auto parts =
        scan_text(QStringLiteral("<!DOCTYPE a [<!ENTITY x \"1\">]><!DOCTYPE b "
                                 "[<!ENTITY x \"2\">]><a>&x;</a>"));
    // Two declarations, a start tag, the content and an end tag. The content at index 3 shows that
    // x takes its value from the second declaration.
    ASSERT_EQ(parts.size(), 5u);
    EXPECT_EQ(parts[3].content, "2");
}

TEST(XmlScanner, LoadingFromFilesStreamsAndBuffers) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("reply.xml"));
    {
        // The inner block closes the file, and so writes out its buffer, before the parser opens
        // the same path.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a>\xE9</a>");
    }
    TXmlParser s;
    ASSERT_TRUE(s.LoadFromFile(path));
    // Source names where the text came from: the path for a file, "<MEM>" for a stream, "<STR>"
    // for a string.
    EXPECT_EQ(s.Source(), path);
    EXPECT_EQ(scan_all(s)[2].content, QString(QChar(0xE9)));

    // A failed load does not leave the previous document in place: there is nothing to scan, and
    // the buffer is an empty string, not null.
    EXPECT_FALSE(s.LoadFromFile(dir.filePath(QStringLiteral("missing.xml"))));
    EXPECT_FALSE(s.Scan());
    EXPECT_STREQ(s.DocBuffer(), "");

    QByteArray bytes("<b>1</b>");
    QBuffer stream(&bytes);
    ASSERT_TRUE(stream.open(QIODevice::ReadOnly));
    // Moves to the middle of the text, just before "</b>". The three parts found below show that
    // loading begins at the start of the stream, wherever it stood.
    stream.seek(4);
    ASSERT_TRUE(s.LoadFromStream(stream));
    EXPECT_EQ(s.Source(), "<MEM>");
    EXPECT_EQ(scan_all(s).size(), 3u);

    // A sized buffer keeps everything up to its size; the scan ends at a NUL.
    ASSERT_TRUE(s.LoadFromBuffer("<c/>\0<d/>", 9));
    EXPECT_EQ(scan_all(s).size(), 1u);
    // Each string is followed by a line end, which gives a start tag, a line end, an end tag and
    // another line end. Normalising would drop the two white space parts, so it is turned off for
    // the count.
    s.LoadFromStrings({QStringLiteral("<e>"), QStringLiteral("</e>")});
    EXPECT_EQ(scan_all(s, false).size(), 4u);  // the line ends are content parts
}
