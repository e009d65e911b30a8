// The tag names of the markup and the value readers the scanner, the measurer and the painter
// share. Internal to the markup unit.
#pragma once

#include <QString>

#include "core/token_strings.h"

namespace markup_tags {

inline const char* const kSkinIcons[] = {"emo_on_off_cnt.png", "emo_mobile.png", "emo_tel.png",
                                         "emo_mail.png",       "emo_seq.png",    "search_seq.png"};
inline const char* const kTagNames[] = {"S_FILE",       "E_FILE",      "S_FONT_COLOR",
                                        "E_FONT_COLOR", "S_FONT_BOLD", "E_FONT_BOLD",
                                        "S_FONT_SIZE",  "E_FONT_SIZE"};

inline bool is_skin_icon(const QString& tag) {
    for (const char* name : kSkinIcons)
        if (tag == QLatin1String(name)) return true;
    return false;
}

inline bool has(const QString& tag, const char* word) {
    return tag.contains(QLatin1String(word));
}

// The value after "=" of a tag text.
inline QString tag_value(const QString& tag) {
    return get_token(2, tag, u'=');
}

}  // namespace markup_tags
