// Text lookup by number. Every visible text of the client comes from the language dictionary
// library (libTandrel_lang.so beside the programs), which reads the dictionaries of the
// language folder; this file binds the library, loads the configured language at start-up and
// offers get_dictionary_text. A number the dictionary lacks yields the unassigned text
// "No Assigned.(code : <n>)", which callers replace with a built-in text of their own.
//
// The call pattern: code looks a text up with `get_dictionary_text(<n>, ...)`,
// `dictionary_text(<n>)` or `dictionary_text_or(<n>, ...)`, the number <n> written as a
// decimal literal first argument. A test scans the sources for exactly these forms and checks
// that every number has a line in both shipped dictionaries, so never pass a text number
// through a variable where a literal would do.
//
// Also here: the input-method hints of edit controls, as plain routines over a callback that
// the window layer supplies (core knows no widgets).
//
// Threads: get_dictionary_text, dictionary_text, no_user_text and loaded_language_name from
// any thread; the loading, listing and release routines on the main thread.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

// The library's file name.
inline constexpr char kLangLibraryName[] = "libTandrel_lang.so";

// Where the library is looked for; empty restores the program folder. Set before binding
// (start-up or tests); the first successful bind is kept for the life of the process.
void set_lang_library_dir(const QString& dir);
// Where the dictionaries are read from; empty restores "<program folder>skin/default/language".
void set_language_folder(const QString& dir);
[[nodiscard]] QString lang_library_path();
[[nodiscard]] QString language_folder();

// How the start-up messages reach the user: the window layer installs a confirmation box.
// Every message is logged (type 1) as well; without a handler it is only logged.
void set_lang_message_handler(std::function<void(const QString& text)> handler);

// With an empty folder: true when the library file exists in its folder. With a folder given:
// true without looking (the caller has just tested the file itself).
[[nodiscard]] bool is_lang_dll_present(const QString& folder = {});
// Binds the library (once): false, with one log line, when it cannot be opened or lacks one
// of its functions.
bool bind_lang_library();

// Loads the language named by language_name (the setting Env_language_name) from
// language_folder(). The library may change the name (its display spelling): the caller
// stores it back in the settings. On failure shows a start-up message and returns false; a
// dictionary loaded before stays (at start-up there is none: lookups give the unassigned
// text and the no-user text is "NO user").
bool load_language_dictionary(QString& language_name);
// The start-up sequence of the main window: the library file exists (message "The language
// dictionary dll file do not exist.[<path>]"), is_lang_dll_present, load_language_dictionary.
// False when one fails: the program then ends.
bool start_language_dictionary(QString& language_name);
// Fills list with the display names of the dictionaries in folder (empty: language_folder()).
// False when the folder holds none or the library is not bound.
bool list_dictionaries(QStringList& list, const QString& folder = {});
// Releases the loaded dictionary (once, when the main window finishes).
void release_dictionary();

// The text of number, or the unassigned text of the number.
void get_dictionary_text(int number, QString& text);
[[nodiscard]] QString dictionary_text(int number);
// "No Assigned.(code : <n>)", the number in decimal.
[[nodiscard]] QString unassigned_text(int number);
// True when the text holds the words "No Assigned" (the unassigned text of any number).
[[nodiscard]] bool is_unassigned_text(const QString& text);
// dictionary_text(number), or fallback when the dictionary lacks the number.
[[nodiscard]] QString dictionary_text_or(int number, const QString& fallback);

// The text lists show when there is no user: text 3, "NO user" when it is unassigned.
[[nodiscard]] QString no_user_text();
// The display name of the loaded dictionary; empty before a load succeeds.
[[nodiscard]] QString loaded_language_name();

// ---- input-method hints ------------------------------------------------------------------

// Asks one edit control for plain alphanumeric input (the window layer sets its latin-only
// input-method hint).
using TNY_ime_hint = std::function<void()>;
// mode 1 asks for alphanumeric input. mode 0 asks for native (Hangul) input: an application
// cannot force an input method's conversion mode here, so it is only logged (trace). Other
// modes change nothing.
void set_ime_hangul(const TNY_ime_hint& latin_only, int mode);
// conversion_mode 0 is alphanumeric input; a mode with the native bit (1) set asks for Hangul
// and, as in set_ime_hangul, is only logged.
void set_ime_mode(const TNY_ime_hint& latin_only, int conversion_mode);

// A dictionary text with its one argument in place of the first "%s"; the text as it is
// without one.
[[nodiscard]] QString fill_text_argument(const QString& text, const QString& argument);
