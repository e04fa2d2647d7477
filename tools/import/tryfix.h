// A fix a refusal offers: options to add to the same command, an option given there
// replacing the same option of the command. Printed as "  try: OPTIONS" once a dry run of the
// fixed command passes every check.
#pragma once

#include <string>
#include <vector>

struct importoption {
    std::string name;  // "--input-tz"
    std::string value; // empty for a flag
};

struct importfix {
    std::vector<importoption> options;
};

importfix onefix(const std::string& name, const std::string& value);
importfix twofix(const std::string& name, const std::string& value, const std::string& name2,
                 const std::string& value2);
// The options as the user types them, values quoted for the shell where needed.
std::string fixtext(const importfix& fix);
