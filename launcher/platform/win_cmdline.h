#pragma once
// Building a Windows command line from an argument vector so that the child's
// CommandLineToArgvW (and the C runtime's parser) gives back every argument unchanged.
// Works on UTF-8 text: the only bytes that matter (space, tab, quote, backslash) are
// ASCII and never occur inside a multi-byte sequence. Portable, so it is tested natively too.
#include <string>
#include <vector>

namespace corvexa {

// One argument after the program name, quoted only when it needs to be.
std::string quoteWindowsArg(const std::string& arg);

// The program path (always quoted; Windows paths cannot hold a quote) followed by the
// quoted arguments, separated by single spaces.
std::string windowsCommandLine(const std::string& program, const std::vector<std::string>& args);

}  // namespace corvexa
