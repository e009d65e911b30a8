// The sanitizer options of the programs that hold web views, read by the sanitizer runtime at
// start (a build without sanitizers never calls them). The web engine's own code is not built
// with the sanitizers: it frees some objects through a base of another size and keeps some
// memory until exit, which would end or fail every run that closes a page.
extern "C" const char* __asan_default_options() {
    return "new_delete_type_mismatch=0";
}

extern "C" const char* __lsan_default_suppressions() {
    return "leak:libQt6WebEngineCore\nleak:libQt6WebEngineWidgets\nleak:libfontconfig\n";
}
