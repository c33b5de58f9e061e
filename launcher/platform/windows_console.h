#pragma once
// The launcher is a GUI program: started from a command prompt it gets no console and its
// output (the -serve-only address, -version, usage, errors) would go nowhere. Windows only.
namespace corvexa {

// When the standard handles lead nowhere, joins the console of the parent process (if it
// has one) and sends standard output and error there; Ctrl-C in it then reaches the
// launcher. Handles that were passed in (pipes, files) are left alone.
void useParentConsole();

}  // namespace corvexa
