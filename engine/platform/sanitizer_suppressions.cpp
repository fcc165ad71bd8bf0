// Under LeakSanitizer: what the GL driver, X and the desktop bus keep for the life of the
// process is theirs, not ours. Read by the sanitizer runtime at exit; unused otherwise.
extern "C" const char* __lsan_default_suppressions();
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\n"
           "leak:swrast_dri.so\n"
           "leak:libGLX_mesa.so\n"
           "leak:libX11.so\n"
           "leak:libLLVM\n";
}
