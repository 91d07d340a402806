// Linked into every program of a sanitizer or fuzzing build. The leak checker reports at exit what the
// system's font configuration (loaded by Qt's font database) and Qt's offscreen platform keep for the
// life of the process; neither is this program's to free, and the report would turn every clean run of
// a sanitized program into a failure (exit status 1 instead of its own). These leaks are left out here,
// so that a run needs no LSAN_OPTIONS; any other leak is still reported.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n"
           "leak:libqoffscreen.so\n"
           "leak:QOffscreenIntegration\n";
}
