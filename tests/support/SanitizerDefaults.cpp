// The sanitizers' settings, built into every executable of the sanitizer build (WB_SANITIZE),
// so that tests, fuzz targets and the programs behave alike however they are started. Options
// given in ASAN_OPTIONS, LSAN_OPTIONS or UBSAN_OPTIONS still take precedence.
//
// Leak suppressions name only the two places that hand fontconfig allocations it keeps for the
// life of the process, matched by their frames (full stacks: fast unwinding on malloc stops
// inside fontconfig and would leave only the library's name); any other fontconfig object our
// code leaks is reported. Fuzz targets unwind fast for speed and so name the library itself.
// Each entry says what it is and where it shows.
extern "C" {

const char *__asan_default_options() {
#if defined(WB_FUZZ_TARGET)
    // Fuzz targets keep a quarantine of 4 MB, what a few inputs free (an input holds about
    // 1 MB at its peak): it still catches a use after free within an input, stays under the
    // fuzzer's memory limit when pictures are decoded, and keeps the memory it recycles in the
    // processor's cache (at 32 MB the editing targets ran a tenth slower). They unwind fast on
    // malloc, and keep ten frames of it: full stacks made every input several times slower.
    // Freed memory goes back to the system at the sanitizer's usual pace: at 200 ms the page
    // flushes took a tenth of the time. Every throw scans the stack of returned frames whole,
    // and the readers throw to refuse most inputs: 64 KB of it per frame size in place of 1 MB
    // (a tenth of the graphic handler's time went to those scans).
    return "detect_leaks=1:strict_init_order=1:detect_stack_use_after_return=1:"
           "fast_unwind_on_malloc=1:malloc_context_size=10:quarantine_size_mb=4:"
           "max_uar_stack_size_log=16";
#else
    return "detect_leaks=1:strict_init_order=1:detect_stack_use_after_return=1:"
           "fast_unwind_on_malloc=0";
#endif
}

// Thread-local storage is not scanned for pointers: this compiler's leak checker keeps the
// address of glibc's dynamic TLS vector, which glibc moves once enough loaded libraries have
// thread-local data (Qt's image plugins and what they load), and the check at exit then crashed
// reading the old one. What libraries keep only through thread-local pointers is suppressed
// below by name. The programs' own error output stays theirs: no list of the suppressions used.
const char *__lsan_default_options() {
    return "use_tls=0:print_suppressions=0";
}

const char *__ubsan_default_options() {
    return "print_stacktrace=1:halt_on_error=1";
}

const char *__lsan_default_suppressions() {
    // fontconfig's configuration and font set, built once when the application's fonts are
    // registered and when Qt first asks fontconfig for a fallback font, and deliberately never
    // freed: seen in every test that draws text.
    return "leak:gfx::EnsureApplicationFonts\n"
           "leak:QFontEngineMultiFontConfig::getMatchPatternForFallback\n"
           // A glyph Qt's FreeType engine loads for its glyph cache and then drops unreferenced
           // when a metafile's text is drawn at some sizes: a few bytes once per glyph, however
           // often it is drawn again (seen by the metafile fuzz target).
           "leak:QFontEngineFT::loadGlyph\n"
           // Kept through thread-local pointers, which are not scanned: glib's slice magazines
           // and hash tables made when it is loaded, and CUPS's per-thread globals.
           "leak:libglib-2.0.so\n"
           "leak:_cupsGlobals\n"
           // Ours, kept the same way: the texts text shaping keeps per thread (64 slots, freed
           // when the thread ends), and glibc's note of the destructor of any thread-local
           // object. The fuzzer's check after a new input found them whenever an input first
           // shaped a text that needs HarfBuzz (seen by the metafile and graphic handler fuzz
           // targets). What shaping puts into a caller's text is the caller's: a caller that
           // leaks it is still reported through the object that holds it.
           "leak:gfx::ShapeText\n"
           // Kept through our own thread-local pointers, for the same reason: the text analyses
           // the script-string routines keep for reuse (with what they hold), the stack of
           // documents a native-format read or write is inside (its storage stays after the
           // outermost returns), and glibc's list of those thread-locals' destructors. Seen at
           // the exit of a program that lays out text and reads and writes tables' cells (the
           // editor-program fuzz target).
           "leak:RecycleAnalysis\n"
           "leak:std::vector<vizivodu::TCustomVDData const*\n"
           "leak:__cxa_thread_atexit_impl\n"
           // The names of the style templates one collection holds, counted per thread to name
           // new templates quickly (kept until the thread ends). Seen when a program of the
           // editor-program fuzz target first adds a template to a sheet.
           "leak:CountedNames\n"
           "leak:UpdateNameCounts<\n"
           // The deflate state a ZIP archive's writer keeps per thread (freed when the thread
           // ends). Seen when an input of the layout fuzz target first wrote a DOCX.
           "leak:TThreadDeflater\n"
#if defined(WB_FUZZ_TARGET)
           // With fast unwinding the same allocations' stacks end inside the library.
           "leak:libfontconfig.so\n"
           "leak:deflateInit2_\n"
#endif
        ;
}

} // extern "C"
