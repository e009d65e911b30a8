// libFuzzer target: the XML reader over arbitrary text (both ampersand modes, every item kind)
// and the pull scanner over the raw bytes, so declared code pages are read too.
#include <QString>
#include <cstddef>
#include <cstdint>

#include "net/xml_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const char* bytes = reinterpret_cast<const char*>(data);
    TXmlParser scanner;
    scanner.LoadFromBuffer(bytes, qsizetype(size));
    scanner.StartScan();
    while (scanner.Scan()) {
    }

    const QString text = QString::fromUtf8(bytes, qsizetype(size));
    TNY_xml_parser reader;
    reader.InsertEndTag = (size & 1) != 0;
    reader.InsetDTDTag = true;
    reader.scan_xml_data(text, false);
    reader.scan_xml_data(text, true);
    const TNY_xml_node& items = reader.XmlNode();
    for (int i = 0; i < items.Count(); ++i) {
        (void)items[i]->GetContent();
        (void)TNY_xml_node::get_attr_content(items[i], QStringLiteral("id"));
    }
    return 0;
}
