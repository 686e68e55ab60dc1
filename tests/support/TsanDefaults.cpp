// ThreadSanitizer's settings, built into every executable of the thread-sanitizer build
// (WB_TSAN, scripts/tsan.sh). Options given in TSAN_OPTIONS still take precedence.
extern "C" {

const char *__tsan_default_options() {
    return "halt_on_error=0:second_deadlock_stack=1:history_size=4";
}

// Qt is not built for the thread sanitizer: its locks are futexes the sanitizer does not see,
// so memory that Qt allocates on one thread and frees on another after passing it through its
// own lock (a posted event, made by the thread that posts it and freed by the event loop) looks
// like a race. Only the allocation calls made inside Qt's core library are ignored; our code's
// accesses are all checked.
const char *__tsan_default_suppressions() {
    return "called_from_lib:libQt6Core.so.6\n";
}

} // extern "C"
