// Fuzzes the message HTML converter, the percent decoder and the URL splitter with outside
// input (received memo contents and links).
#include <cstddef>
#include <cstdint>

#include "core/html_text.h"
#include "core/url_info.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString plain = html_to_plain_text(text);
    // The result is never longer than its input plus the line ends of its break tags.
    if (plain.size() > text.size() * 2 + 2) __builtin_trap();
    (void)strip_html_tags(text);
    (void)url_decode(text);
    (void)json_escape_string(text);
    const TWeb_URL_info info = get_url_info(QStringLiteral("GET"), text, true);
    (void)url_host_port_path(text);
    (void)info;
    return 0;
}
