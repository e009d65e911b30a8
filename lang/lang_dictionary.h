// The C interface of libTandrel_lang.so, the language dictionary library. The client binds
// these four functions by name with dlopen/dlsym; nothing but C types crosses the boundary.
//
// Texts: folder names and language names are NUL-ended UTF-8; looked-up texts are UTF-16
// (char16_t) so the client copies them straight into its strings. Every output goes into a
// buffer the caller owns, with its capacity in units, and is always NUL-ended when the
// capacity is at least 1; a routine reports the full length so the caller can retry with a
// larger buffer.
//
// A dictionary is one UTF-8 file "<name>.lng" in the language folder:
//   # comment                 (also blank lines)
//   @name=English             the language's display name (required, first "@name" wins)
//   1234=Text with \n a line feed, \r a return, \t a tab and \\ a backslash
// Numbers are decimal, 0 to 2147483647, each once. A file that is not valid UTF-8, has no
// name or is larger than 16 MB is not a usable dictionary; unreadable lines inside a usable
// one are skipped and counted.
//
// Once loaded a dictionary is never changed: lookups from any thread take their own reference
// to it, and load_dictionary and free_dictionary swap in another or none.
#pragma once

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// True (1) when the folder holds at least one usable dictionary. With names given, the
// display names of the usable ones, each ended by '\n', go into names (capacity bytes);
// *needed (when given) receives the bytes the full list takes, NUL included.
int available_dictionary(char* names, int capacity, int* needed, const char* folder);

// Loads the dictionary whose display name or file base name equals language (ASCII case
// ignored). On success returns 1 and replaces language (capacity bytes) with the dictionary's
// display name; *bad_lines (when given) receives the number of skipped lines. On failure
// returns 0 and the dictionary loaded before stays.
int load_dictionary(char* language, int capacity, const char* folder, int* bad_lines);

// The text of number into text (capacity UTF-16 units), or the unassigned text
// "No Assigned.(code : <number>)" when the loaded dictionary lacks it or none is loaded.
// Returns the text's length in units, NUL excluded.
int set_dictionary(char16_t* text, int capacity, int32_t number);

// Releases the loaded dictionary; lookups then give the unassigned text.
void free_dictionary(void);

#ifdef __cplusplus
}
#endif
