/*
 * Entry point: gets the arguments (UTF-8 on Windows), builds a pointer array over them, and
 * returns the convert command's exit status.
 */
#include <vector>

#include "cli/console.h"
#include "cli/convert_command.h"

int main(int argc, char** argv) {
  const std::vector<std::string> arguments = tessaline::ProgramArguments(argc, argv);
  std::vector<const char*> pointers;
  // The pointers point into arguments, which lives until main returns.
  for (const std::string& argument : arguments) pointers.push_back(argument.c_str());
  return tessaline::RunConvertCommand(static_cast<int>(pointers.size()), pointers.data());
}
