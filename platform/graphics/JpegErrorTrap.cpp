#include "platform/graphics/JpegErrorTrap.h"

namespace duet {

namespace {

void trapError(j_common_ptr info) {
    auto* trap = reinterpret_cast<JpegErrorTrap*>(info->err);
    info->err->format_message(info, trap->message);
    std::longjmp(trap->jump, 1);
}

void trapWarning(j_common_ptr info, int level) {
    if (level >= 0) return; // trace messages
    auto* trap = reinterpret_cast<JpegErrorTrap*>(info->err);
    trap->damaged = true;
    if (info->err->msg_code == JWRN_JPEG_EOF) trap->ranOut = true;
}

} // namespace

jpeg_error_mgr* JpegErrorTrap::install() {
    jpeg_error_mgr* errors = jpeg_std_error(&manager);
    manager.error_exit = trapError;
    manager.emit_message = trapWarning;
    return errors;
}

} // namespace duet
