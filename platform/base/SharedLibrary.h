#pragma once

#include "platform/base/Error.h"

#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

namespace duet {

// A system library opened on first use instead of at program start. The codec and network
// libraries bring well over a hundred libraries of their own; mapping and initialising them
// all before the first window is painted would triple the time to the first frame, though
// most sessions need them only later or never.
class SharedLibrary {
public:
    // `soname` is the file name the loader looks up, with its major version, or a path.
    explicit SharedLibrary(std::string soname) : soname_(std::move(soname)) {}
    SharedLibrary(const SharedLibrary&) = delete;
    SharedLibrary& operator=(const SharedLibrary&) = delete;

    // The address of the function `name`, opening the library on the first call; thread-safe.
    // A missing library or function (a broken installation: they are the program's declared
    // dependencies) throws MissingLibrary naming what is missing, so that the operation that
    // needed it fails and the program goes on.
    void* symbol(const char* name);

    // Opens the library now: an operation that needs it checks this first and fails with the
    // error, rather than meeting MissingLibrary halfway.
    Status open();

    // The same for a library the program can do without: nothing when the library or the
    // function is missing; `error()` says why the library did not open.
    void* find(const char* name);
    const std::string& error() const { return error_; }

    const std::string& soname() const { return soname_; }

    // Every library the program may open on first use (each file of entry points lists its
    // own), for diagnostics and for packaging, which must name them as dependencies.
    using Accessor = SharedLibrary& (*)();
    static bool list(Accessor library);
    static const std::vector<Accessor>& listed();

private:
    void ensureOpened();
    [[noreturn]] void fail(const std::string& why) const;
    static std::vector<Accessor>& registry();

    std::string soname_;
    std::once_flag opened_;
    void* handle_ = nullptr;
    std::string error_;
};

// What symbol() throws: "cannot load libhpdf-2.3.0.so: ...".
class MissingLibrary : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The function `name` of `library` as a pointer of the type `Function` (a function type).
template <class Function> Function* sharedFunction(SharedLibrary& library, const char* name) {
    return reinterpret_cast<Function*>(library.symbol(name));
}

} // namespace duet
