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

// The GL driver is loaded at run time and keeps thread-local blocks that the sanitizer's
// leak pass, following its own record of __tls_get_addr, reads past and crashes on at exit
// ("Tracer caught signal 11"). Without that record the pass still scans every thread's
// static TLS and stacks.
extern "C" const char* __asan_default_options();
extern "C" const char* __asan_default_options() { return "intercept_tls_get_addr=0"; }
