#include "cli/convert_command.h"

int main(int argc, char** argv) { return tessaline::RunConvertCommand(argc, argv); }
