#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace server {

/// The operator's commands on a services database: list players and campaigns, hide, unhide and
/// delete campaigns, delete, ban and unban players.
class Admin {
public:
    /// Runs `args` (after "admin"); returns the exit code (0 done, 1 no such row, 2 usage).
    static int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
    static const char* usage();
};

}  // namespace server
