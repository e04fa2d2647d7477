// Writing the importer's files so that a failure leaves none half-written: each goes to a
// temporary file in the target folder first and is renamed over its name only when complete.
#pragma once

#include <cstdint>
#include <string>

// Writes text to a new temporary file in folder; its path in *temp. 0, or -1 with *error
// set (and no temporary file left).
int32_t writetemporary(const std::string& folder, const std::string& text, std::string* temp,
                       std::string* error);
