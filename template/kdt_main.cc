// kdt: the template tool (see template/kdtTool.h), with the converter's `infer` command.
#include <iostream>

#include "app/frameInferCommand.h"
#include "template/kdtTool.h"

int main(int argc, char** argv) {
  static constexpr kdtToolCommand kMore[] = {{"infer", frameInferCommand}};
  return kdtTool(argc, argv, std::cout, std::cerr, kMore);
}
