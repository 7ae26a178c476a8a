#include "platform/base/SharedLibrary.h"

#include <dlfcn.h>

namespace duet {

void SharedLibrary::ensureOpened() {
    std::call_once(opened_, [this] {
        // RTLD_LOCAL keeps the library's symbols out of the global scope, so nothing loaded
        // later binds to them by accident; lookups go through this handle only.
        handle_ = dlopen(soname_.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle_) error_ = dlerror();
    });
}

void* SharedLibrary::find(const char* name) {
    ensureOpened();
    return handle_ ? dlsym(handle_, name) : nullptr;
}

void* SharedLibrary::symbol(const char* name) {
    void* address = find(name);
    if (!address) fail(handle_ ? std::string(name) + " is missing" : error_);
    return address;
}

Status SharedLibrary::open() {
    ensureOpened();
    if (handle_) return success();
    return Error{"SharedLibrary", 1, "cannot load " + soname_ + ": " + error_};
}

void SharedLibrary::fail(const std::string& why) const {
    throw MissingLibrary("cannot load " + soname_ + ": " + why);
}

std::vector<SharedLibrary::Accessor>& SharedLibrary::registry() {
    static std::vector<Accessor> all;
    return all;
}

bool SharedLibrary::list(Accessor library) {
    registry().push_back(library);
    return true;
}

const std::vector<SharedLibrary::Accessor>& SharedLibrary::listed() {
    return registry();
}

} // namespace duet
