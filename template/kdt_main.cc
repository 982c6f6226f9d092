// kdt: the template tool (see template/kdtTool.h).
#include <iostream>

#include "template/kdtTool.h"

int main(int argc, char** argv) {
  return kdtTool(argc, argv, std::cout, std::cerr);
}
