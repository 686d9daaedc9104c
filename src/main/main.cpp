/*
 * Hands the process arguments to runApplication and returns its exit code.
 */
#include "application.h"

int main(int argc, char** argv) { return orvel::runApplication(argc, argv); }
