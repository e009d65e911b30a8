// The shipped emoticon set: what each numbered picture of the default set shows (a colour emoji
// by its code points) and the plain text forms people type for it. The skin maker draws the
// pictures from this table; the emoticon table reads the text forms from it, so a typed ":)"
// and the set's own key name the same picture.
//
// The set has kEmoticonSetFaces faces and kEmoticonSetObjects objects. Their files are the face
// or object name prefix followed by the number without leading zeros and ".png" ("01.png" is
// face 1 with the prefix "0", "101.png" object 1 with the prefix "10").
#pragma once

#include <array>
#include <string_view>

struct TNY_emoticon_face {
    char32_t emoji[3];             // code points, zero-terminated
    std::string_view text_forms;   // blank-separated typed forms; may be empty
};

inline constexpr int kEmoticonSetFaces = 60;
inline constexpr int kEmoticonSetObjects = 60;
inline constexpr int kEmoticonSetSize = 26;  // pixels, square
inline constexpr std::string_view kEmoticonFacePrefix = "0";
inline constexpr std::string_view kEmoticonObjectPrefix = "10";

inline constexpr std::array<TNY_emoticon_face, kEmoticonSetFaces> kEmoticonFaces{{
    {{0x1F642}, ":) :-) (:"},
    {{0x1F603}, ":D :-D"},
    {{0x1F609}, ";) ;-)"},
    {{0x1F641}, ":( :-("},
    {{0x1F61B}, ":P :-P :p"},
    {{0x1F62E}, ":O :-O :o"},
    {{0x1F622}, ":'("},
    {{0x1F60E}, "B) 8)"},
    {{0x1F610}, ":| :-|"},
    {{0x1F606}, "XD xD"},
    {{0x1F600}, ""},
    {{0x1F604}, "^^ ^_^"},
    {{0x1F601}, ""},
    {{0x1F605}, "^^;"},
    {{0x1F602}, ""},
    {{0x1F923}, ""},
    {{0x1F60A}, ""},
    {{0x1F607}, "O:)"},
    {{0x1F970}, ""},
    {{0x1F60D}, ""},
    {{0x1F929}, ""},
    {{0x1F618}, ":* :-*"},
    {{0x1F60B}, ""},
    {{0x1F61C}, ";P"},
    {{0x1F92A}, ""},
    {{0x1F917}, ""},
    {{0x1F92D}, ""},
    {{0x1F914}, ""},
    {{0x1F928}, ""},
    {{0x1F611}, "-_-"},
    {{0x1F60F}, ""},
    {{0x1F612}, ""},
    {{0x1F644}, ""},
    {{0x1F62C}, ""},
    {{0x1F60C}, ""},
    {{0x1F614}, ""},
    {{0x1F62A}, ""},
    {{0x1F634}, "zzz"},
    {{0x1F637}, ""},
    {{0x1F912}, ""},
    {{0x1F922}, ""},
    {{0x1F975}, ""},
    {{0x1F976}, ""},
    {{0x1F635}, ""},
    {{0x1F92F}, ""},
    {{0x1F973}, ""},
    {{0x1F913}, ""},
    {{0x1F9D0}, ""},
    {{0x1F615}, ":/ :-/"},
    {{0x1F61F}, ""},
    {{0x1F62F}, ""},
    {{0x1F633}, ""},
    {{0x1F97A}, ""},
    {{0x1F625}, ""},
    {{0x1F62D}, "T_T ;_;"},
    {{0x1F631}, ""},
    {{0x1F624}, ""},
    {{0x1F621}, ">:("},
    {{0x1F608}, ">:)"},
    {{0x1F47B}, ""},
}};

inline constexpr std::array<TNY_emoticon_face, kEmoticonSetObjects> kEmoticonObjects{{
    {{0x2764, 0xFE0F}, "<3"},
    {{0x1F44D}, "(y)"},
    {{0x1F44E}, "(n)"},
    {{0x1F44F}, ""},
    {{0x1F64F}, ""},
    {{0x1F4AA}, ""},
    {{0x1F44B}, ""},
    {{0x270C, 0xFE0F}, ""},
    {{0x1F44C}, ""},
    {{0x1F91D}, ""},
    {{0x1F389}, ""},
    {{0x1F382}, ""},
    {{0x1F381}, ""},
    {{0x2615}, ""},
    {{0x1F37A}, ""},
    {{0x1F355}, ""},
    {{0x1F370}, ""},
    {{0x2B50}, ""},
    {{0x1F525}, ""},
    {{0x1F4AF}, ""},
    {{0x2705}, ""},
    {{0x274C}, ""},
    {{0x26A0, 0xFE0F}, ""},
    {{0x1F4A1}, ""},
    {{0x1F4CC}, ""},
    {{0x1F4CE}, ""},
    {{0x1F4C5}, ""},
    {{0x23F0}, ""},
    {{0x1F4DE}, ""},
    {{0x1F4BB}, ""},
    {{0x1F4F1}, ""},
    {{0x2709, 0xFE0F}, ""},
    {{0x1F4DD}, ""},
    {{0x1F4C1}, ""},
    {{0x1F512}, ""},
    {{0x1F511}, ""},
    {{0x1F3C6}, ""},
    {{0x1F3AF}, ""},
    {{0x1F680}, ""},
    {{0x2708, 0xFE0F}, ""},
    {{0x1F697}, ""},
    {{0x1F3E0}, ""},
    {{0x1F31E}, ""},
    {{0x1F319}, ""},
    {{0x1F327, 0xFE0F}, ""},
    {{0x2744, 0xFE0F}, ""},
    {{0x1F308}, ""},
    {{0x1F338}, ""},
    {{0x1F340}, ""},
    {{0x1F436}, ""},
    {{0x1F431}, ""},
    {{0x1F3B5}, ""},
    {{0x26BD}, ""},
    {{0x1F3AE}, ""},
    {{0x1F4B0}, ""},
    {{0x1F4C8}, ""},
    {{0x1F4C9}, ""},
    {{0x1F4A4}, ""},
    {{0x1F4AC}, ""},
    {{0x1F440}, ""},
}};
