// kelo: the project command line. Runs one project command, or a batch, against a project folder
// and prints the result envelope as JSON.
#include <cstdio>
#include <string>

namespace {

void PrintHelp() {
  std::printf(
      "Kelo %s — project command line\n\n"
      "usage: kelo <command> [options]\n\n"
      "commands:\n"
      "  version      print the version\n"
      "  help         print this help\n",
      KELO_VERSION);
}

}  // namespace

int main(int argc, char** argv) {
  std::string command = argc > 1 ? argv[1] : "help";
  if (command == "version" || command == "--version") {
    std::printf("kelo %s\n", KELO_VERSION);
    return 0;
  }
  if (command == "help" || command == "--help" || command == "-h") {
    PrintHelp();
    return 0;
  }
  std::fprintf(stderr, "kelo: unknown command \"%s\" (try: kelo help)\n", command.c_str());
  return 1;
}
