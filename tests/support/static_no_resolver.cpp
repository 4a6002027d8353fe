// Linked into GoogleTest in statically linked builds (GF_LINK_STATIC).
//
// GoogleTest calls getaddrinfo only to stream its results to a socket
// (--gtest_stream_result_to), which no test of ours does. Drawn from a
// static glibc, the name resolver brings a linker warning into every build
// of the test programs (it would need glibc's shared libraries at run time).
// These take its place, so the resolver is never linked: asked to stream,
// GoogleTest reports that the host cannot be resolved.
#include <cerrno>
#include <netdb.h>

extern "C" int getaddrinfo(const char*, const char*, const addrinfo*, addrinfo** result) noexcept {
    *result = nullptr;
    errno = ENOSYS;
    return EAI_SYSTEM;
}

extern "C" void freeaddrinfo(addrinfo*) noexcept {}
