/*
 * Creates and deletes temporary folders, and saves and restores DUET_HOME around one.
 */
#include "TempDir.h"

#include <cstdlib>
#include <stdexcept>
#include <string>

namespace duet::test {

TempDir::TempDir() {
    // mkdtemp replaces the XXXXXX in place, so tmpl then names the real folder.
    std::string tmpl = (std::filesystem::temp_directory_path() / "duet-test-XXXXXX").string();
    if (!::mkdtemp(tmpl.data())) throw std::runtime_error("cannot create a temporary folder");
    path_ = tmpl;
}

TempDir::~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

TempHome::TempHome() {
    // The flag tells an empty earlier value from an unset variable.
    if (const char* h = std::getenv("DUET_HOME")) previous_ = h, hadPrevious_ = true;
    ::setenv("DUET_HOME", dir_.path().c_str(), 1);
}

TempHome::~TempHome() {
    if (hadPrevious_)
        ::setenv("DUET_HOME", previous_.c_str(), 1);
    else
        ::unsetenv("DUET_HOME");
}

} // namespace duet::test
