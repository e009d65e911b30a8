// The XML reader on the two largest replies it meets: a 500-user presence reply and a
// 2,000-entry rule list, against Qt's QXmlStreamReader reading the same text into the same
// facts (names, attributes, texts) in the same run. The counter "ratio" is our time divided by
// the baseline's; bytes/s counts the UTF-8 size of the text.
#include <benchmark/benchmark.h>

#include <QString>
#include <QXmlStreamReader>
#include <chrono>
#include <functional>

#include "bench_support.h"
#include "net/xml_reader.h"

namespace {

QString presence_reply() {
    QString x =
        QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<RESULT code=\"0\">\r\n");
    for (int i = 0; i < 500; ++i) {
        x += QStringLiteral(
                 "  <USER ID=\"user%1\" STATE=\"%2\" DEVICE=\"PC\" LOGIN=\"20240101%3\">"
                 "<NAME>Kim &amp; Lee %1</NAME><DEPT>Sales team %4</DEPT>"
                 "<MEMO><![CDATA[Out of office <until> Monday]]></MEMO>"
                 "<PHONE>010-1234-%3</PHONE><STATUS_TEXT>null</STATUS_TEXT>"
                 "<EMPTY/></USER>\r\n")
                 .arg(i)
                 .arg(i % 7)
                 .arg(1000 + i)
                 .arg(i % 40);
    }
    return x + QStringLiteral("</RESULT>\r\n");
}

QString rule_list() {
    QString x = QStringLiteral("<?xml version=\"1.0\"?>\r\n<RULES version=\"12\">\r\n");
    for (int i = 0; i < 2000; ++i) {
        x += QStringLiteral(
                 "<RULE code=\"%1\" type=\"S\" lang=\"ko\"><VALUE>opt%1=Y,limit=%2,"
                 "url=http://intra/x?a=1&amp;b=%1</VALUE><DESC>") +
             QString(QChar(0xADDC)) + QStringLiteral("%1 rule text</DESC></RULE>\r\n");
        x = x.arg(i).arg(i * 3);
    }
    return x + QStringLiteral("</RULES>\r\n");
}

// What a caller takes from the items: every name, content and attribute value.
qsizetype walk_reader(TNY_xml_parser& reader, const QString& text) {
    reader.scan_xml_data(text);
    qsizetype n = 0;
    const TNY_xml_node& items = reader.XmlNode();
    for (int i = 0; i < items.Count(); ++i) {
        const TNY_xml_node_item* it = items[i];
        n += it->NameTag().size() + it->GetContent().size();
        for (const QString& v : it->AttrValue) n += v.size();
    }
    return n;
}

qsizetype walk_qt(const QString& text) {
    QXmlStreamReader xml(text);
    qsizetype n = 0;
    while (!xml.atEnd()) {
        switch (xml.readNext()) {
            case QXmlStreamReader::StartElement:
                n += xml.name().size();
                for (const auto& a : xml.attributes()) n += a.value().size();
                break;
            case QXmlStreamReader::Characters:
                n += xml.text().toString().size();
                break;
            default:
                break;
        }
    }
    return n;
}

void run_against_qt(benchmark::State& state, const QString& text) {
    TNY_xml_parser reader;
    reader.InsertEndTag = true;
    double ours = 0;
    for (auto _ : state)
        ours += seconds_of([&] { benchmark::DoNotOptimize(walk_reader(reader, text)); });
    double base = 0;
    for (int i = 0; i < int(state.iterations()); ++i)
        base += seconds_of([&] { benchmark::DoNotOptimize(walk_qt(text)); });
    state.SetBytesProcessed(state.iterations() * text.toUtf8().size());
    state.counters["items"] = reader.XmlNode().Count();
    state.counters["ratio"] = ours / base;
}

void BM_XmlPresenceReplyVsQt(benchmark::State& state) {
    static const QString text = presence_reply();
    run_against_qt(state, text);
}
BENCHMARK(BM_XmlPresenceReplyVsQt)->Unit(benchmark::kMillisecond);

void BM_XmlRuleListVsQt(benchmark::State& state) {
    static const QString text = rule_list();
    run_against_qt(state, text);
}
BENCHMARK(BM_XmlRuleListVsQt)->Unit(benchmark::kMillisecond);

}  // namespace
