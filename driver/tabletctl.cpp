// tabletctl: reads and changes the driver's settings along key paths.
#include "driver/CTabletCtl.h"

#include <csignal>
#include <iostream>

int main(int argc, char** argv)
{
    std::signal(SIGPIPE, SIG_IGN);
    CTabletCtl control(std::cout, std::cerr);
    return control.Run(std::vector<std::string>(argv + 1, argv + argc));
}
