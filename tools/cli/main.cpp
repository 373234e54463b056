// kestrel: the command-line host of the Kestrel DADIVA driver. The driver object is created
// in-process as the class factory creates it; everything after that goes through IDispatch.
#include <iostream>
#include <string>
#include <vector>

#include "driver/uDriver.h"
#include "kestrel_app.h"
#include "serve_command.h"

int main(int argc, char **argv) {
    std::vector<std::string> arguments(argv + 1, argv + argc);
    return cli::RunKestrel(arguments, [] { return static_cast<IDispatch *>(CreateDriverObject()); }, std::cout,
                           std::cerr, TPortSource{}, {serve::ServeCommand()});
}
