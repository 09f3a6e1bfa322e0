// What the statically linked tests call instead of glibc's getaddrinfo, by
// the link option --wrap=getaddrinfo. GoogleTest is its one caller, to
// stream results to a socket, which no test run asks for; glibc's own,
// linked statically, would need glibc's shared libraries at run time, and
// the linker warns of that at every link.
#include <netdb.h>

// NOLINTBEGIN(bugprone-reserved-identifier, cert-dcl37-c, cert-dcl51-cpp, readability-identifier-naming)
extern "C" int __wrap_getaddrinfo(const char* /*node*/, const char* /*service*/, const addrinfo* /*hints*/,
                                  addrinfo** /*found*/) {
    return EAI_FAIL;
}
// NOLINTEND(bugprone-reserved-identifier, cert-dcl37-c, cert-dcl51-cpp, readability-identifier-naming)
