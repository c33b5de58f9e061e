#pragma once
// Starting a child program with an argument vector and waiting for it to end.
// No shell and no search of the executable path: the program is the path given.
// The child inherits the environment and gets no standard input or output.
#include <functional>
#include <string>
#include <vector>

namespace corvexa {

struct StartedProcess {
  std::function<void()> wait;  // blocks until the child has ended; call at most once
  std::string error;           // set when the child could not be started
};

StartedProcess startProcess(const std::string& program, const std::vector<std::string>& args);

}  // namespace corvexa
