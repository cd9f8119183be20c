// The shared temporary-folder helper of the file tests.
#include "files/temp_dir.cpp"
