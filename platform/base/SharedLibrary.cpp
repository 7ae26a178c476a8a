#include "platform/base/SharedLibrary.h"

#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>

namespace duet {

void* SharedLibrary::find(const char* name) {
    std::call_once(opened_, [this] {
        // RTLD_LOCAL keeps the library's symbols out of the global scope, so nothing loaded
        // later binds to them by accident; lookups go through this handle only.
        handle_ = dlopen(soname_.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle_) error_ = dlerror();
    });
    return handle_ ? dlsym(handle_, name) : nullptr;
}

void* SharedLibrary::symbol(const char* name) {
    void* address = find(name);
    if (!address) fail(handle_ ? std::string(name) + " is missing" : error_);
    return address;
}

void SharedLibrary::fail(const std::string& why) const {
    // Written straight to standard error: the console may itself be what called us, and
    // there is no way to go on without the function.
    std::fprintf(stderr, "duet: cannot load %s: %s\n", soname_.c_str(), why.c_str());
    std::abort();
}

} // namespace duet
