// All that the DLLs need of the C++ library besides new and delete. They are linked without it: it would bring an
// exception and a thread runtime into every game, and with them an exception handler for the whole process.
#include <cstdlib>
#include <new>

const std::nothrow_t std::nothrow{};

extern "C" void __cxa_pure_virtual()
{
    std::abort();
}
