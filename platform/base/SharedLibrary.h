#pragma once

#include <mutex>
#include <string>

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
    // A missing library or function means a broken installation (they are the program's
    // declared dependencies): the program names what is missing and stops, as the loader
    // would have done at start-up.
    void* symbol(const char* name);

    // The same for a library the program can do without: nothing when the library or the
    // function is missing; `error()` says why the library did not open.
    void* find(const char* name);
    const std::string& error() const { return error_; }

    const std::string& soname() const { return soname_; }

private:
    [[noreturn]] void fail(const std::string& why) const;

    std::string soname_;
    std::once_flag opened_;
    void* handle_ = nullptr;
    std::string error_;
};

// The function `name` of `library` as a pointer of the type `Function` (a function type).
template <class Function> Function* sharedFunction(SharedLibrary& library, const char* name) {
    return reinterpret_cast<Function*>(library.symbol(name));
}

} // namespace duet
