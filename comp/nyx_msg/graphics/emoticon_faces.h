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
    char32_t emoji[3];            // code points, zero-terminated
    std::string_view text_forms;  // blank-separated typed forms; may be empty
};

inline constexpr int kEmoticonSetFaces = 60;
inline constexpr int kEmoticonSetObjects = 60;
inline constexpr int kEmoticonSetSize = 26;  // pixels, square
inline constexpr std::string_view kEmoticonFacePrefix = "0";
inline constexpr std::string_view kEmoticonObjectPrefix = "10";

// clang-format off
inline constexpr std::array<TNY_emoticon_face, kEmoticonSetFaces> kEmoticonFaces{{
    {{0x1F642}, ":) :-) (:"},  // "01"
    {{0x1F603}, ":D :-D"},  // "02"
    {{0x1F609}, ";) ;-)"},  // "03"
    {{0x1F641}, ":( :-("},  // "04"
    {{0x1F61B}, ":P :-P :p"},  // "05"
    {{0x1F62E}, ":O :-O :o"},  // "06"
    {{0x1F622}, ":'("},  // "07"
    {{0x1F60E}, "B-)"},  // "08"
    {{0x1F610}, ":| :-|"},  // "09"
    {{0x1F606}, "XD xD"},  // "010"
    {{0x1F600}, ""},  // "011"
    {{0x1F604}, "^^ ^_^"},  // "012"
    {{0x1F601}, ""},  // "013"
    {{0x1F605}, "^^;"},  // "014"
    {{0x1F602}, ""},  // "015"
    {{0x1F923}, ""},  // "016"
    {{0x1F60A}, ""},  // "017"
    {{0x1F607}, "O:)"},  // "018"
    {{0x1F970}, ""},  // "019"
    {{0x1F60D}, ""},  // "020"
    {{0x1F929}, ""},  // "021"
    {{0x1F618}, ":* :-*"},  // "022"
    {{0x1F60B}, ""},  // "023"
    {{0x1F61C}, ";P"},  // "024"
    {{0x1F92A}, ""},  // "025"
    {{0x1F917}, ""},  // "026"
    {{0x1F92D}, ""},  // "027"
    {{0x1F914}, ""},  // "028"
    {{0x1F928}, ""},  // "029"
    {{0x1F611}, "-_-"},  // "030"
    {{0x1F60F}, ""},  // "031"
    {{0x1F612}, ""},  // "032"
    {{0x1F644}, ""},  // "033"
    {{0x1F62C}, ""},  // "034"
    {{0x1F60C}, ""},  // "035"
    {{0x1F614}, ""},  // "036"
    {{0x1F62A}, ""},  // "037"
    {{0x1F634}, "zzz"},  // "038"
    {{0x1F637}, ""},  // "039"
    {{0x1F912}, ""},  // "040"
    {{0x1F922}, ""},  // "041"
    {{0x1F975}, ""},  // "042"
    {{0x1F976}, ""},  // "043"
    {{0x1F635}, ""},  // "044"
    {{0x1F92F}, ""},  // "045"
    {{0x1F973}, ""},  // "046"
    {{0x1F913}, ""},  // "047"
    {{0x1F9D0}, ""},  // "048"
    {{0x1F615}, ":/ :-/"},  // "049"
    {{0x1F61F}, ""},  // "050"
    {{0x1F62F}, ""},  // "051"
    {{0x1F633}, ""},  // "052"
    {{0x1F97A}, ""},  // "053"
    {{0x1F625}, ""},  // "054"
    {{0x1F62D}, "T_T ;_;"},  // "055"
    {{0x1F631}, ""},  // "056"
    {{0x1F624}, ""},  // "057"
    {{0x1F621}, ">:("},  // "058"
    {{0x1F608}, ">:)"},  // "059"
    {{0x1F47B}, ""},  // "060"
}};
// clang-format on

// clang-format off
inline constexpr std::array<TNY_emoticon_face, kEmoticonSetObjects> kEmoticonObjects{{
    {{0x2764, 0xFE0F}, "<3"},  // "101"
    {{0x1F44D}, "(y)"},  // "102"
    {{0x1F44E}, "(n)"},  // "103"
    {{0x1F44F}, ""},  // "104"
    {{0x1F64F}, ""},  // "105"
    {{0x1F4AA}, ""},  // "106"
    {{0x1F44B}, ""},  // "107"
    {{0x270C, 0xFE0F}, ""},  // "108"
    {{0x1F44C}, ""},  // "109"
    {{0x1F91D}, ""},  // "1010"
    {{0x1F389}, ""},  // "1011"
    {{0x1F382}, ""},  // "1012"
    {{0x1F381}, ""},  // "1013"
    {{0x2615}, ""},  // "1014"
    {{0x1F37A}, ""},  // "1015"
    {{0x1F355}, ""},  // "1016"
    {{0x1F370}, ""},  // "1017"
    {{0x2B50}, ""},  // "1018"
    {{0x1F525}, ""},  // "1019"
    {{0x1F4AF}, ""},  // "1020"
    {{0x2705}, ""},  // "1021"
    {{0x274C}, ""},  // "1022"
    {{0x26A0, 0xFE0F}, ""},  // "1023"
    {{0x1F4A1}, ""},  // "1024"
    {{0x1F4CC}, ""},  // "1025"
    {{0x1F4CE}, ""},  // "1026"
    {{0x1F4C5}, ""},  // "1027"
    {{0x23F0}, ""},  // "1028"
    {{0x1F4DE}, ""},  // "1029"
    {{0x1F4BB}, ""},  // "1030"
    {{0x1F4F1}, ""},  // "1031"
    {{0x2709, 0xFE0F}, ""},  // "1032"
    {{0x1F4DD}, ""},  // "1033"
    {{0x1F4C1}, ""},  // "1034"
    {{0x1F512}, ""},  // "1035"
    {{0x1F511}, ""},  // "1036"
    {{0x1F3C6}, ""},  // "1037"
    {{0x1F3AF}, ""},  // "1038"
    {{0x1F680}, ""},  // "1039"
    {{0x2708, 0xFE0F}, ""},  // "1040"
    {{0x1F697}, ""},  // "1041"
    {{0x1F3E0}, ""},  // "1042"
    {{0x1F31E}, ""},  // "1043"
    {{0x1F319}, ""},  // "1044"
    {{0x1F327, 0xFE0F}, ""},  // "1045"
    {{0x2744, 0xFE0F}, ""},  // "1046"
    {{0x1F308}, ""},  // "1047"
    {{0x1F338}, ""},  // "1048"
    {{0x1F340}, ""},  // "1049"
    {{0x1F436}, ""},  // "1050"
    {{0x1F431}, ""},  // "1051"
    {{0x1F3B5}, ""},  // "1052"
    {{0x26BD}, ""},  // "1053"
    {{0x1F3AE}, ""},  // "1054"
    {{0x1F4B0}, ""},  // "1055"
    {{0x1F4C8}, ""},  // "1056"
    {{0x1F4C9}, ""},  // "1057"
    {{0x1F4A4}, ""},  // "1058"
    {{0x1F4AC}, ""},  // "1059"
    {{0x1F440}, ""},  // "1060"
}};
// clang-format on
