/*
 * Reads errno values as text from the generic category and recognises ENOSPC and EDQUOT.
 */
#include "core/files/file_error.h"

#include <cerrno>
#include <system_error>

namespace vantreo {

std::string ErrorWords(int error) { return std::generic_category().message(error); }

bool IsOutOfSpace(int error) { return error == ENOSPC || error == EDQUOT; }

}  // namespace vantreo
