#include "tests/rig/Redirect.h"

namespace {

void* Patch(void** slot, void* function)
{
    DWORD protection;
    VirtualProtect(slot, sizeof *slot, PAGE_EXECUTE_READWRITE, &protection);
    void* previous = InterlockedExchangePointer(slot, function);
    VirtualProtect(slot, sizeof *slot, protection, &protection);
    return previous;
}

template <typename T>
T* At(HMODULE module, ULONG_PTR offset)
{
    return reinterpret_cast<T*>(reinterpret_cast<BYTE*>(module) + offset);
}

} // namespace

void** FindImport(HMODULE module, const char* function)
{
    if (!module)
        module = GetModuleHandleA(nullptr);

    const auto* headers = At<IMAGE_NT_HEADERS>(module, At<IMAGE_DOS_HEADER>(module, 0)->e_lfanew);
    const DWORD imports = headers->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT].VirtualAddress;
    for (const auto* library = At<IMAGE_IMPORT_DESCRIPTOR>(module, imports); library->Name; ++library) {
        void** slot = At<void*>(module, library->FirstThunk);
        for (const auto* name = At<ULONG_PTR>(module, library->OriginalFirstThunk); *name; ++name, ++slot) {
            if (!IMAGE_SNAP_BY_ORDINAL(*name) &&
                std::strcmp(At<char>(module, *name + offsetof(IMAGE_IMPORT_BY_NAME, Name)), function) == 0)
                return slot;
        }
    }
    return nullptr;
}

Redirection::Redirection(void** slot, void* function, std::shared_ptr<void> state)
    : m_slot(slot), m_original(Patch(slot, function)), m_state(std::move(state))
{
}

Redirection::Redirection(Redirection&& other) noexcept
    : m_slot(std::exchange(other.m_slot, nullptr)), m_original(other.m_original), m_state(std::move(other.m_state))
{
}

Redirection::~Redirection()
{
    if (m_slot)
        Patch(m_slot, m_original);
}
